#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

#include "configreader.h"
#include "location.h"
#include "sectionreader.h"

class BotTarget;
class OpenedFile;
class QFileDialog;
class QWidget;
class SettingsPage;

// What an open needs of the window it opens into; the main window gives it.
class OpenTarget
{
public:
    // The pages that read the file, in the order of its sections.
    virtual const QList<SettingsPage *> &settingsPages() const = 0;
    // The bot the pages follow: set to the one the file is written for.
    virtual BotTarget *botTarget() const = 0;
    // What a setting the file does not have takes.
    virtual const ControlDefaults &controlDefaults() const = 0;
    // The file opened last: it keeps the document an open makes.
    virtual OpenedFile *opened() const = 0;
    // Where the open's dialogs and message boxes stand.
    virtual QWidget *dialogParent() = 0;
    // Told once a file is opened, with the bytes it was opened with.
    virtual void setOpenedFile(const Location &location, const QByteArray &bytes) = 0;

protected:
    ~OpenTarget() = default;
};

// Opening a configuration file into the main window: every page reads the
// commands its section writes, the kept-lines page takes the rest, and the
// user is told what happened. An open applies entirely or not at all.
namespace OpenRoutine {

// Asks for a file in `*dialog` (created on first use as a child of the
// window; it remembers its folder) and opens it.
void chooseAndOpen(OpenTarget *window, QFileDialog *&dialog);

// Told how far an open is, from 0 to 1000, every few milliseconds; returns
// false to cancel it.
using Progress = std::function<bool(int permille)>;

// The pages read `bytes`, all of it or, when it cannot be read, nothing:
// returns false with `error` set, and then no control has changed. The
// check runs on the text as it was opened, for the report (unless `check`
// is false: the benchmarks measure it apart). With `progress`, the open
// can be cancelled (error->cancelled): then too every control is as it
// was. The part of opening that shows nothing.
bool readInto(OpenTarget *window, const QByteArray &bytes, OpenReport *report,
              ConfigReader::Error *error, const Progress &progress = {}, bool check = true);

// Opens the file at `location`, here or on a host. Problems are shown in a
// message box naming the file (and the host), and then nothing in the
// window has changed; returns true when it was opened. An open that takes
// more than half a second shows its progress, with a Cancel button
// (objectName "OpenProgress").
bool openLocation(OpenTarget *window, const Location &location);
// The same for what the user typed or named on the command line: a local
// path, or a location on a host (see Location::parse).
bool openFile(OpenTarget *window, const QString &path);

} // namespace OpenRoutine
