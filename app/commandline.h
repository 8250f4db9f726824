#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "location.h"

// What the program was asked to do on its command line. It is decided
// before any window or display is touched, so that the requests that need
// no window (--help, --version, a mistake in the options) work anywhere.
namespace CommandLine {

struct Request
{
    enum class Action {
        OpenWindows,  // the settings window, opening `file` when one is named
        PrintHelp,    // the options, on standard output; exit 0
        PrintVersion, // the name and version, on standard output; exit 0
        Fail,         // `error` on standard error; exit 2
        Check,        // what the bot will make of `file`, on standard output
        Apply,        // the bot running `file` reads it (or `newFile` put over it)
    };
    Action action = Action::OpenWindows;
    QString file;
    QString newFile;    // --apply's NEW
    QString botVersion; // --bot-version: "1.8" or "1.10", or empty
    std::optional<Location> botDir; // --bot-dir: a folder here, or on a host
    bool startAgain = false;        // --start-again: start the bot again when it stopped on --apply
    QString error;
    bool platformNamed = false; // Qt's -platform option was given
};

// `arguments` as the program received them, the program's own name first.
// Qt's own window options (-style Fusion, -platform offscreen, -reverse)
// are left for QApplication. Needs no application object.
Request parse(const QStringList &arguments);

// Carries out a request that opens no window, under a QCoreApplication;
// returns the exit status. `title` is the application's, for --version.
int runWithoutWindow(const Request &request, const QString &title);

} // namespace CommandLine
