/*
 * Finds, signals and restarts the bot through a Place by running small shell scripts there and
 * reading what they print. FindScript prints one record a line; records() splits the lines and
 * findRunningBot() folds them into candidates, one a pid file, then picks the one whose process
 * runs the configuration file in the folder. signalBot() and startBotAgain() take the RunningBot
 * found: its pid and start time guard the signal, and its command line, working folder and user
 * drive the restart, which then polls findRunningBot() until a new process shows up.
 */
#include "runningbot.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QThread>

namespace Place {

namespace {

// What the script found, one record a line: a word, a blank, a value
// (in hexadecimal where it may hold any byte).
const char FindScript[] = R"sh(
hex() { od -An -tx1 -v | tr -d ' \n'; echo; }
cd -- "$1" 2>/dev/null || { echo nofolder; exit 0; }
printf 'folder '; printf '%s' "$(pwd -P)" | hex
printf 'config '; printf '%s' "$(readlink -f -- "$2" || printf '%s' "$2")" | hex
[ -n "$4" ] && [ -e "$4" ] && echo 'userfile 1'
for f in "$3" pid.*; do
    [ -n "$f" ] && [ -f "$f" ] || continue
    printf 'pidfile '; printf '%s' "$f" | hex
    pid=$(head -c 9 -- "$f" | sed -n '1s/^[[:space:]]*\([0-9]*\).*/\1/p')
    echo "pid ${pid:-0}"
    [ -n "$pid" ] && [ -r "/proc/$pid/stat" ] || continue
    printf 'start '; sed 's/.*) //' "/proc/$pid/stat" | cut -d' ' -f20
    printf 'uid '; sed -n 's/^Uid:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$pid/status"
    printf 'cwd '; printf '%s' "$(readlink "/proc/$pid/cwd" 2>/dev/null)" | hex
    printf 'cmdline '; hex <"/proc/$pid/cmdline"
    if kill -0 "$pid" 2>/dev/null; then echo 'signal 1'; else echo 'signal 0'; fi
done
)sh";

// Signals the process only while it is the one found.
const char SignalScript[] = R"sh(
[ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20)" = "$2" ] || { echo gone; exit 0; }
kill -s "$3" "$1" && echo sent
)sh";

// Starts the bot as the user $1, in the folder $2, with the command line
// that follows: in a session of its own when setsid is there (the bot only
// leaves for its own process group), nothing on its standard streams.
const char StartScript[] = R"sh(
uid=$1 dir=$2
shift 2
me=$(id -u)
[ "$me" = "$uid" ] || { echo "user $me"; exit 0; }
cd -- "$dir" 2>/dev/null || { echo nofolder; exit 0; }
if command -v setsid >/dev/null 2>&1; then
    setsid "$@" </dev/null >/dev/null 2>&1 &
else
    "$@" </dev/null >/dev/null 2>&1 &
fi
echo started
)sh";

struct Record
{
    QByteArray key;
    QByteArray value;
};

QList<Record> records(const QByteArray &output)
{
    QList<Record> out;
    for (const QByteArray &line : output.split('\n')) {
        // A line that starts with a blank is kept whole as its key, and empty lines, such as the
        // one after the last newline, are dropped: "pid 123" gives "pid" and "123", "nofolder" a
        // key alone.
        const qsizetype blank = line.indexOf(' ');
        if (blank > 0)
            out.append({line.left(blank), line.mid(blank + 1)});
        else if (!line.isEmpty())
            out.append({line, {}});
    }
    return out;
}

// Paths come hex-encoded so that any byte, even a newline, survives the line format; the bytes
// become a name through Qt's file name encoding.
QString fromHex(const QByteArray &hex)
{
    return QFile::decodeName(QByteArray::fromHex(hex));
}

// One pid file and the process it names, as the script saw them.
struct Candidate
{
    QString pidFile;
    qint64 pid = 0;
    bool alive = false; // /proc knows the process
    // Field 22 of /proc/PID/stat as the script printed it, compared only as text.
    QByteArray startTime;
    uint uid = 0;
    QString cwd;
    QStringList commandLine;
    bool mayBeSignalled = false;
};

// The configuration file a command line of the bot's names, and whether it
// was started in the foreground. The bot takes its options first, each
// letter alone or several after one dash, then the file (eggdrop.conf when
// none is given).
std::pair<QString, bool> configOf(const QStringList &commandLine)
{
    // Index 0 is the program; the first word that is not an option, a lone "-" included, is the
    // file. So ./eggdrop -nt my.conf gives ("my.conf", true), and ./eggdrop -m gives
    // ("eggdrop.conf", false).
    bool foreground = false;
    for (qsizetype i = 1; i < commandLine.size(); ++i) {
        const QString &arg = commandLine[i];
        if (!arg.startsWith(QLatin1Char('-')) || arg.size() == 1)
            return {arg, foreground};
        // Any option word holding n or t marks the foreground, also among other letters, as in
        // -mn.
        foreground = foreground || arg.contains(QLatin1Char('n')) || arg.contains(QLatin1Char('t'));
    }
    return {QStringLiteral("eggdrop.conf"), foreground};
}

} // namespace

Outcome findRunningBot(Place &place, const QString &folder, const QString &configFile,
                       const QString &pidFile, const QString &userFile, RunningBot *bot,
                       const KeepWaiting &wait)
{
    QByteArray output;
    int status = 0;
    // These are $1 to $4 of FindScript; the named pid file comes first in its loop, so its
    // candidate, when it exists, precedes the pid.* ones.
    const Outcome ran = place.run(FindScript, {folder, configFile, pidFile, userFile}, {}, &output,
                                  &status, wait);
    if (!ran)
        return ran;
    // A non-zero exit means the script itself failed; findings such as a missing folder still exit
    // 0 and are told by the records.
    if (status != 0)
        return Outcome::failure(QStringLiteral("Cannot look for the bot in %1.").arg(place.where(folder)));

    QString realFolder, realConfig;
    bool userFileThere = false;
    QList<Candidate> candidates;
    bool again = false; // the named pid file, found again among pid.*
    for (const Record &r : records(output)) {
        // nofolder is then the script's only record, and it is a finding rather than a failure, so
        // the Outcome stays a success.
        if (r.key == "nofolder") {
            *bot = {};
            bot->finding = RunningBot::Finding::NoFolder;
            bot->message = QStringLiteral("The bot's folder %1 is not there.").arg(place.where(folder));
            return {};
        }
        if (r.key == "folder")
            realFolder = fromHex(r.value);
        else if (r.key == "config")
            realConfig = fromHex(r.value);
        else if (r.key == "userfile")
            userFileThere = true;
        else if (r.key == "pidfile") {
            const QString name = fromHex(r.value);
            // The named pid file is listed again by pid.* when its name fits that pattern; the
            // repeat's records are skipped until the next pidfile record, so it is not counted
            // twice.
            again = std::any_of(candidates.cbegin(), candidates.cend(),
                                [&name](const Candidate &c) { return c.pidFile == name; });
            if (!again) {
                candidates.append(Candidate());
                candidates.last().pidFile = name;
            }
        } else if (candidates.isEmpty() || again)
            continue;
        else if (r.key == "pid")
            candidates.last().pid = r.value.toLongLong();
        else if (r.key == "start") {
            // Only this record makes a candidate alive: the script prints it only when
            // /proc/PID/stat is readable. Records before the first pidfile, other than folder,
            // config and userfile, are ignored.
            candidates.last().alive = true;
            candidates.last().startTime = r.value;
        } else if (r.key == "uid")
            candidates.last().uid = r.value.toUInt();
        else if (r.key == "cwd")
            candidates.last().cwd = fromHex(r.value);
        else if (r.key == "cmdline") {
            QByteArray bytes = QByteArray::fromHex(r.value);
            // /proc's cmdline ends each word with a NUL; dropping the last one keeps split() from
            // adding an empty word, so "./eggdrop NUL bot.conf NUL" gives two words.
            if (bytes.endsWith('\0'))
                bytes.chop(1);
            for (const QByteArray &arg : bytes.split('\0'))
                candidates.last().commandLine << QFile::decodeName(arg);
        } else if (r.key == "signal")
            candidates.last().mayBeSignalled = r.value == "1";
    }

    // The bare name gives a second match: a command line naming the file within the folder counts
    // even when the script's readlink -f resolved it elsewhere, as cleanPath() follows no links.
    const QString configName = QFileInfo(configFile).fileName();
    const auto runsThisFile = [&](const Candidate &c) {
        if (!c.alive || c.cwd != realFolder || c.commandLine.isEmpty())
            return false;
        // A relative file in the command line is taken from the process's working folder: cwd
        // /srv/bot with ./eggdrop -m bot.conf gives /srv/bot/bot.conf.
        const QString named = QDir::cleanPath(QDir(c.cwd).filePath(configOf(c.commandLine).first));
        return named == realConfig || named == QDir(realFolder).filePath(configName);
    };

    *bot = {};
    bot->userFileThere = userFileThere;
    // The first candidate that runs the file wins; when none does, the first candidate, the named
    // pid file when it exists, decides between Stale and OtherBot.
    const auto it = std::find_if(candidates.cbegin(), candidates.cend(), runsThisFile);
    if (it == candidates.cend()) {
        // The start hint adds -m only when a user file is named and is not in the folder.
        const QString start = QStringLiteral("./eggdrop %1%2").arg(
            !userFile.isEmpty() && !userFileThere ? QStringLiteral("-m ") : QString(), configName);
        if (candidates.isEmpty()) {
            bot->finding = RunningBot::Finding::NoPidFile;
            bot->pidFile = pidFile;
            bot->message = QStringLiteral("No bot runs %1: there is no pid file%2 in %3. Start the bot "
                                          "there with: %4")
                               .arg(place.where(configFile),
                                    pidFile.isEmpty() ? QString() : QStringLiteral(" %1").arg(pidFile),
                                    place.where(folder), start);
            return {};
        }
        const Candidate &first = candidates.constFirst();
        bot->pidFile = first.pidFile;
        bot->pid = first.pid;
        bot->commandLine = first.commandLine;
        bot->workingFolder = first.cwd;
        if (!first.alive) {
            bot->finding = RunningBot::Finding::Stale;
            bot->message = QStringLiteral("No bot runs %1: its pid file %2 names process %3, which is not "
                                          "running. Start the bot there with: %4")
                               .arg(place.where(configFile), first.pidFile)
                               .arg(first.pid)
                               .arg(start);
        } else {
            bot->finding = RunningBot::Finding::OtherBot;
            bot->message = QStringLiteral("The pid file %1 in %2 names process %3, which does not run %4 "
                                          "from that folder: it is left alone.")
                               .arg(first.pidFile, place.where(folder))
                               .arg(first.pid)
                               .arg(configName);
        }
        return {};
    }
    bot->pidFile = it->pidFile;
    bot->pid = it->pid;
    bot->startTime = it->startTime;
    bot->commandLine = it->commandLine;
    bot->workingFolder = it->cwd;
    bot->uid = it->uid;
    bot->foreground = configOf(it->commandLine).second;
    // Runs needs the script's kill -0 to have succeeded; otherwise the bot is this file's but
    // NotAllowed, and only that case gets a message here.
    bot->finding = it->mayBeSignalled ? RunningBot::Finding::Runs : RunningBot::Finding::NotAllowed;
    if (!it->mayBeSignalled)
        bot->message = QStringLiteral("The bot running %1 (process %2) belongs to another user: run "
                                      "Quillmarsh as that user to make it read the file.")
                           .arg(place.where(configFile))
                           .arg(it->pid);
    return {};
}

Outcome signalBot(Place &place, const RunningBot &bot, const QString &signal, const KeepWaiting &wait)
{
    QByteArray output;
    int status = 0;
    // The script first compares the process's current start time with the recorded one, so a pid
    // reused by another program gets "gone" instead of a signal.
    const Outcome ran = place.run(SignalScript,
                                  {QString::number(bot.pid), QString::fromLatin1(bot.startTime), signal},
                                  {}, &output, &status, wait);
    if (!ran)
        return ran;
    if (output.startsWith("gone"))
        return Outcome::failure(QStringLiteral("The bot (process %1) is no longer running: nothing was sent.")
                                    .arg(bot.pid));
    if (!output.startsWith("sent"))
        return Outcome::failure(QStringLiteral("Cannot send the bot (process %1) a signal.").arg(bot.pid));
    return {};
}

QString startCommand(const RunningBot &bot)
{
    const auto quoted = [](const QString &word) { return QString::fromLocal8Bit(shellQuoted(word.toLocal8Bit())); };
    QStringList words;
    for (const QString &arg : bot.commandLine)
        words << quoted(arg);
    // Each word goes through shellQuoted in the local encoding: folder /srv/my bot and ./eggdrop
    // bot.conf give cd '/srv/my bot' && './eggdrop' 'bot.conf'.
    return QStringLiteral("cd %1 && %2").arg(quoted(bot.workingFolder), words.join(QLatin1Char(' ')));
}

StartedAgain startBotAgain(Place &place, const RunningBot &recorded, const KeepWaiting &wait)
{
    StartedAgain again;
    // Sets the line and the cancel flag and returns a copy of again, so runs and bot set just
    // before still reach the caller.
    const auto notStarted = [&again](const QString &line, bool cancelled = false) {
        again.line = line;
        again.cancelled = cancelled;
        return again;
    };
    if (recorded.commandLine.isEmpty() || recorded.workingFolder.isEmpty())
        return notStarted(QStringLiteral("Not started again: how the bot was started is not known."));
    const QString start = startCommand(recorded);
    if (recorded.foreground)
        return notStarted(QStringLiteral("Not started again: the bot ran in the foreground (from a terminal "
                                         "or a service manager). Start it there as before: %1")
                              .arg(start));

    // The bot's file, as its command line names it.
    const QString config = configOf(recorded.commandLine).first;
    // Looks with the file the command line named, the recorded pid file and no user file, so
    // userFileThere plays no part here.
    const auto find = [&](RunningBot *found) {
        return findRunningBot(place, recorded.workingFolder, config, recorded.pidFile, {}, found, wait);
    };
    // A process counts as new only when it runs this file and differs from the recorded one in pid
    // or start time; the recorded process itself, still running, does not.
    const auto isNew = [&recorded](const RunningBot &found) {
        return found.finding == RunningBot::Finding::Runs
               && (found.pid != recorded.pid || found.startTime != recorded.startTime);
    };
    RunningBot before;
    if (const Outcome looked = find(&before); !looked)
        return notStarted(QStringLiteral("Not started again: %1").arg(looked.error), looked.cancelled);
    if (isNew(before)) {
        again.runs = true;
        again.bot = before;
        return notStarted(QStringLiteral("Not started again: it runs already, process %1.").arg(before.pid));
    }

    QByteArray output;
    int status = 0;
    // StartScript takes the uid and folder as $1 and $2, shifts them off and runs the rest as the
    // command.
    const Outcome ran = place.run(StartScript,
                                  QStringList{QString::number(recorded.uid), recorded.workingFolder}
                                      + recorded.commandLine,
                                  {}, &output, &status, wait);
    if (!ran)
        return notStarted(QStringLiteral("Not started again: %1").arg(ran.error), ran.cancelled);
    // The script prints "user" and this login's uid when it differs from the recorded one; mid(5)
    // skips "user " to name that uid.
    if (output.startsWith("user "))
        return notStarted(QStringLiteral("Not started again: the bot ran as user %1, and %2 runs as user "
                                         "%3. Start it as its user with: %4")
                              .arg(recorded.uid)
                              .arg(place.isLocal() ? QStringLiteral("this program")
                                                   : QStringLiteral("the login to %1").arg(place.host()))
                              .arg(QString::fromLatin1(output.mid(5).trimmed()), start));
    if (output.startsWith("nofolder"))
        return notStarted(QStringLiteral("Not started again: the bot's folder %1 is not there.")
                              .arg(place.where(recorded.workingFolder)));
    if (!output.startsWith("started"))
        return notStarted(QStringLiteral("Not started again: it could not be started in %1.")
                              .arg(place.where(recorded.workingFolder)));

    // It runs once a new pid file names a process that runs its file there.
    for (QDeadlineTimer deadline(10000);; QThread::msleep(100)) {
        // A look that fails ends the wait at once; the deadline is checked after each look, with
        // 100 ms between looks, the first one right after the start.
        RunningBot found;
        if (const Outcome looked = find(&found); !looked)
            return notStarted(QStringLiteral("Started again, but not seen running: %1").arg(looked.error),
                              looked.cancelled);
        if (isNew(found)) {
            again.runs = true;
            again.bot = found;
            again.line = QStringLiteral("Started again, process %1.").arg(found.pid);
            return again;
        }
        if (deadline.hasExpired())
            return notStarted(QStringLiteral("Started again, but no bot runs %1 ten seconds later: its log "
                                             "in %2 says why.")
                                  .arg(config, place.where(recorded.workingFolder)));
    }
}

} // namespace Place
