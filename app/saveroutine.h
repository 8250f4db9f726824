#pragma once

#include <QByteArray>
#include <QString>

class OpenedFile;
struct Location;
class QFileDialog;
class QPlainTextEdit;
class QTextDocument;
class QWidget;

// Saving the preview memo, for both windows: each window keeps its own save
// dialog, which remembers the last name chosen in it.
namespace SaveRoutine {

enum class Result { Written, CannotCreate, WriteError };

// The memo's text as it goes to disk: every line ended by CR LF, in the
// locale's 8-bit encoding, no byte-order mark. A line break at the very end
// of the text ends the last line rather than starting an empty one; an empty
// memo gives no bytes at all.
QByteArray fileBytes(const QTextDocument *document);

// The bytes the save writes for the memo: its text as fileBytes() makes it,
// or, while it holds the opened file rendered, the document's bytes of it.
QByteArray memoBytes(const QPlainTextEdit *memo, const OpenedFile *opened);

// Replaces `path` with `bytes` through a temporary file, so that a failed
// write leaves whatever was there before intact. A file it replaces keeps
// its mode, and its owner and group where the user may give them; a new
// file that holds a password (`secret`) is readable by its owner only.
Result writeFile(const QString &path, const QByteArray &bytes, bool secret = false);

// "Save Config File ! ! !": asks for a file name in `*dialog` (created on
// first use as a child of `window`; it offers the last name chosen in it,
// or none, whatever was typed in it and cancelled) and writes the memo to
// it. With a file from a host open, asks first (objectName
// "SaveWhereQuestion"): save it back there, or choose a local file. Every
// save asks before it replaces the opened file that changed since it was
// opened (objectName "ChangedQuestion"), keeps the original of the opened
// file before the first save over it, and writes, while the memo holds the
// opened file rendered (OpenedFile::rendered), the document's bytes. A save
// on a host that fails offers a local copy. Errors are shown in a message
// box; returns true when the file was written.
bool saveMemo(QWidget *window, QFileDialog *&dialog, const QPlainTextEdit *memo,
              OpenedFile *opened);

// Ctrl+S: the memo over the opened file where it came from, here or on a
// host, without a dialog; with no file open, as saveMemo.
bool saveBack(QWidget *window, QFileDialog *&dialog, const QPlainTextEdit *memo, OpenedFile *opened);

// Makes the window's save dialog offer the opened file next, as if it had
// been chosen there: a file here by its path; the dialog is for files here,
// so a file from a host by its name only.
void offerName(QWidget *window, QFileDialog *&dialog, const Location &opened);

} // namespace SaveRoutine
