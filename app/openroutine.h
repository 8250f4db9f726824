#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "configreader.h"
#include "sectionreader.h"

class QFileDialog;
class TForm1;

// Opening a configuration file into the main window: every page reads the
// commands its section writes, the kept-lines page takes the rest, and the
// user is told what happened. An open applies entirely or not at all.
namespace OpenRoutine {

// Asks for a file in `*dialog` (created on first use as a child of
// `window`; it remembers its folder) and opens it.
void chooseAndOpen(TForm1 *window, QFileDialog *&dialog);

// Told how far an open is, from 0 to 1000, every few milliseconds; returns
// false to cancel it.
using Progress = std::function<bool(int permille)>;

// The pages read `bytes`, all of it or, when it cannot be read, nothing:
// returns false with `error` set, and then no control has changed. The
// check runs on the text as it was opened, for the report (unless `check`
// is false: the benchmarks measure it apart). With `progress`, the open
// can be cancelled (error->cancelled): then too every control is as it
// was. The part of opening that shows nothing.
bool readInto(TForm1 *window, const QByteArray &bytes, OpenReport *report,
              ConfigReader::Error *error, const Progress &progress = {}, bool check = true);

// Opens `path`. Problems are shown in a message box naming the file, and
// then nothing in the window has changed; returns true when it was opened.
// An open that takes more than half a second shows its progress, with a
// Cancel button (objectName "OpenProgress").
bool openFile(TForm1 *window, const QString &path);

} // namespace OpenRoutine
