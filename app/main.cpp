/*
 * Starts the program. A process started as ssh's askpass helper answers and exits before anything
 * else. Command-line actions that need no window run under a QCoreApplication. Otherwise a display
 * must be named, the QApplication is made under a handler that turns a fatal Qt message into a
 * plain exit, and then the windows are created, the main one shown with the file asked for, the
 * event loop run and the windows destroyed.
 */
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "Unit1.h"
#include "askpass.h"
#include "commandline.h"
#include "startup.h"

namespace {

bool displayNamed()
{
    // Any one of these set and non-empty counts as a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

void noDisplay()
{
    std::fputs("quillmarsh: cannot open a window: no display is available.\n"
               "Start it from a desktop session (DISPLAY or WAYLAND_DISPLAY must be set).\n",
               stderr);
    // Ends with status 1.
    std::exit(1);
}

// Qt ends the process with abort() when its window system cannot be
// reached; say so plainly and exit instead.
void startupMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "quillmarsh: %s\n", qPrintable(message));
        noDisplay();
    }
    // Warnings and errors are printed; debug and info messages are dropped during startup.
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    // Started by ssh to ask the user something: the program that runs ssh asks.
    if (Place::isAskpassChild())
        return Place::askpassChild(argc, argv);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine::Request request = CommandLine::parse(arguments);
    if (request.action != CommandLine::Request::Action::OpenWindows) {
        QCoreApplication app(argc, argv);
        return CommandLine::runWithoutWindow(request, applicationTitle());
    }

    if (!displayNamed() && !request.platformNamed)
        noDisplay();
    qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    // From here on, messages go to Qt's default handling.
    qInstallMessageHandler(nullptr);

    createWindows(QStringLiteral(QUILLMARSH_HELP_FILE));
    showMainWindow(request.file);
    const int result = app.exec();
    // Runs after the event loop returns and before the QApplication is destroyed.
    destroyWindows();
    return result;
}
