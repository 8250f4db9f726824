#pragma once

// What the checks of the generated file on its real readers share: saving
// the file through the main window as a user does, the setup of a bot that
// runs, and reading a file with Tcl.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include "botversion.h"

namespace botkit {

// The controls these checks drive; the pages that hold them must exist.
// Returns the names missing from the main window (empty when all are there).
QStringList missingControls(const QStringList &names);

// The least a bot needs to run: the Blowfish encryption module and one
// server, 127.0.0.1 on port 6667.
void typicalSetup();

// The path of tclsh, or empty when the machine has none.
QString tclsh();

// What Tcl made of a file, read by tests/bot/sourceconf.tcl.
struct TclResult
{
    bool finished = false;       // the driver ran to its end
    QString error;               // Tcl's message when it stopped on the file
    QString errorInfo;           // and where
    QMap<QString, QString> vars; // every global variable the file set
    QStringList arrays;          // and every array
    QList<QStringList> calls;    // every call of a bot command: name, arguments
    QString output;              // the driver's output, for messages

    // The calls of the given commands, in order.
    QList<QStringList> callsOf(const QStringList &commands) const;
};
// With `anyCommand`, the commands that are neither Tcl's nor stubbed are
// recorded as calls too, and do not stop the file.
TclResult readWithTcl(const QString &path, bool anyCommand = false);

// --- The bots themselves: Debian's Eggdrop 1.8.4 and the 1.10.0 the build
// makes (the setup test eggdrop110), each run as the tests run a bot
// (scripts/sandbox): from a scratch bot folder, as nobody when the tests run
// as root and else as the tests' user, in a network namespace of its own
// where only loopback exists. What the bot reads lives where its user can
// reach it, wherever the checkout is.

// The 1.10 bot's install folder in the build tree (its program, modules,
// help, text, scripts, language), or empty when it was not built. A bot
// found by findBot() runs from a copy the bot's user can reach.
QString eggdrop110Dir();

struct Bot
{
    BotVersion version = BotVersion::Eggdrop18;
    QString program;
    // What a bot folder links to: "modules", "help", "text", "scripts",
    // and "language" for a bot that does not find its own.
    QMap<QString, QString> folders;
};

// The bot of `version`, or why it cannot be run here (then `why` is set).
// Checks once that a program can run in the sandbox at all.
bool findBot(BotVersion version, Bot *bot, QString *why);

// Makes `path` a bot folder for the bot: its folders linked, and with
// `withProgram` its program linked as `eggdrop` too, as in a folder the bot
// was installed to; owned by the bot's user.
bool makeBotFolder(const Bot &bot, const QString &path, bool withProgram = false);

// Gives a file in a bot folder to the bot's user.
bool giveToBot(const QString &path);

struct BotRun
{
    QByteArray output;       // what it printed
    bool stopped = false;    // by itself, before it was ended
    bool reachedLoop = false; // "main: entering loop"
    qint64 group = 0;        // its process group, ended when it did not stop
    QString problem;         // why it could not be run, or left a process
};

// Runs the bot on `file` (a name in `folder`) until it stops, or until it
// has reached its main loop and printed `enough` (when not empty); then
// ends its whole process group. With `makeUserFile` the bot is started
// with -m, as a new bot must be the first time, and makes its user file.
BotRun runBot(const Bot &bot, const QString &folder, const QString &file,
              const QByteArray &enough = {}, bool makeUserFile = true);

// Starts the bot on `file` (a name in `folder`) as its owner does, in the
// background (no -n): it leaves for the background, writes its pid file and
// runs on. Returns its pid as the pid file gives it, or 0 with `problem`
// set (and what it printed). With `makeUserFile` it is started with -m.
qint64 startInBackground(const Bot &bot, const QString &folder, const QString &file,
                         QString *problem, bool makeUserFile = true);

// Ends a bot started in the background, and waits until it is gone.
void stopBot(qint64 pid);

// What the bot reaches once the file is loaded and it runs.
inline constexpr char MainLoop[] = "main: entering loop";

} // namespace botkit
