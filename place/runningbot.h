#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "place.h"

// The bot that runs a configuration file, found in the bot's folder as the
// bot leaves itself there: its pid file (the one the file names, else any
// pid.* beside it), the process alive, and that process an Eggdrop started
// on this very file in this very folder (its command line and working
// folder, from /proc). The process's start time is kept, so that a pid the
// system gave to another program meanwhile is never signalled. Everything
// is asked in one script through the place, here or on a host.
namespace Place {

struct RunningBot
{
    enum class Finding {
        Runs,       // this bot, and this user may signal it
        NoPidFile,  // no pid file: the bot is not running (or not from here)
        Stale,      // the pid file names a process that is gone
        OtherBot,   // the pid file names a process that does not run this file here
        NotAllowed, // this bot, but another user's to signal
        NoFolder,   // the bot's folder is not there
    };
    Finding finding = Finding::NoPidFile;
    QString pidFile;          // its name in the folder
    qint64 pid = 0;
    QByteArray startTime;     // /proc/PID/stat's start time, in clock ticks since boot
    QStringList commandLine;  // as the bot was started
    QString workingFolder;    // where it was started
    uint uid = 0;             // whom it runs as
    // Started in the foreground (-n, -t), from a terminal or a service
    // manager: not for this program to start again.
    bool foreground = false;
    // The user file the caller named is in the folder.
    bool userFileThere = false;
    // A plain message for everything but Runs, naming the place and saying
    // what to do.
    QString message;
};

// Looks in `folder` for the bot that runs `configFile` (a path in that
// folder, or absolute). `pidFile` and `userFile` are the names the file
// gives (see BotFiles; empty when not settled).
Outcome findRunningBot(Place &place, const QString &folder, const QString &configFile,
                       const QString &pidFile, const QString &userFile, RunningBot *bot,
                       const KeepWaiting &wait = {});

// Sends `signal` (a name kill(1) takes: HUP, TERM...) to the bot found, if
// it is still the same process (its pid and start time).
Outcome signalBot(Place &place, const RunningBot &bot, const QString &signal,
                  const KeepWaiting &wait = {});

// What became of starting a bot again.
struct StartedAgain
{
    bool runs = false;       // a new process runs this file in its folder (started, or already there)
    bool cancelled = false;  // the wait was cancelled (the bot may still come up)
    RunningBot bot;          // as found running
    QString line;            // what happened, in one line: the new process, or why not
};

// Starts the bot `recorded` (found running before, now stopped) again as it
// was started: its command line, in its working folder, detached from this
// program (a session of its own, no terminal, its output dropped: the bot
// logs itself). Only as the user it ran as, when that is the place's user.
// A bot started in the foreground is not started: the line says where to
// start it. Then waits, ten seconds at most, for a new pid file whose
// process runs the same file in that folder.
StartedAgain startBotAgain(Place &place, const RunningBot &recorded, const KeepWaiting &wait = {});

// The command that starts the bot as it was started: "cd FOLDER && COMMAND",
// its words quoted for a POSIX shell.
QString startCommand(const RunningBot &bot);

} // namespace Place
