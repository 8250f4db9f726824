#include "apply.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTime>

#include <algorithm>

#include "botfiles.h"
#include "configreader.h"
#include "document.h"

namespace Place {

namespace {

// The size of each log file now (0: not there yet), in the bot's folder.
const char LogSizesScript[] = R"sh(
cd -- "$1" || exit 1
shift
for f; do if [ -f "$f" ]; then wc -c <"$f"; else echo 0; fi; done
)sh";

// Whether the bot is still the process found, and what each log file has
// gained since its offset (in hexadecimal).
const char WatchScript[] = R"sh(
cd -- "$1" || exit 1
pid=$2 start=$3
shift 3
if [ "$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f20)" = "$start" ] &&
    ! grep -q '^State:[[:space:]]*Z' "/proc/$pid/status" 2>/dev/null; then
    echo alive
else
    echo gone
fi
while [ $# -ge 2 ]; do
    if [ -f "$1" ]; then tail -c +$(($2 + 1)) -- "$1" | od -An -tx1 -v | tr -d ' \n'; fi
    echo
    shift 2
done
)sh";

constexpr char Loaded[] = "Userfile loaded, unpacking...";

ConfigReader::File commandsOf(const QByteArray &bytes)
{
    ConfigReader::File file;
    ConfigReader::Error error;
    if (!ConfigReader::read(bytes, &file, &error))
        return {};
    return file;
}

// The log files that log the bot's misc events (flag o), as either file
// names them: the old ones are open when the signal comes, the new ones
// once the file is read.
QStringList miscLogs(const ConfigReader::File &running, const ConfigReader::File &next)
{
    QStringList logs;
    for (const ConfigReader::File *file : {&running, &next})
        for (const ConfigReader::Command &c : file->commands)
            if (!c.comment && c.word(0) == QLatin1String("logfile") && c.words.size() >= 4
                && c.word(1).contains(QLatin1Char('o')) && !logs.contains(c.word(3)))
                logs << c.word(3);
    return logs;
}

struct Watched
{
    bool alive = false;
    QByteArray logged; // what the logs gained, one after the other
};

Outcome watch(Place &place, const ApplyRequest &request, const RunningBot &bot, const QStringList &logs,
              const QList<qint64> &offsets, Watched *seen, const KeepWaiting &wait)
{
    QStringList args = {request.botFolder, QString::number(bot.pid), QString::fromLatin1(bot.startTime)};
    for (qsizetype i = 0; i < logs.size(); ++i)
        args << logs[i] << QString::number(offsets.value(i));
    QByteArray output;
    int status = 0;
    const Outcome ran = place.run(WatchScript, args, {}, &output, &status, wait);
    if (!ran)
        return ran;
    const QList<QByteArray> lines = output.split('\n');
    seen->alive = lines.value(0) == "alive";
    seen->logged.clear();
    for (qsizetype i = 1; i < lines.size(); ++i)
        seen->logged += QByteArray::fromHex(lines[i]);
    return {};
}

QStringList linesOf(const QByteArray &logged)
{
    QStringList lines = QString::fromLocal8Bit(logged).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// A copy of the file beside it, under the first free of NAME.bak,
// NAME.2.bak, NAME.3.bak...
Outcome keepCopy(Place &place, const QString &path, bool secret, const KeepWaiting &wait)
{
    for (int n = 1; n < 1000; ++n) {
        const QString backup = n == 1 ? path + QStringLiteral(".bak") : QStringLiteral("%1.%2.bak").arg(path).arg(n);
        FileStat there;
        if (const Outcome s = place.stat(backup, false, &there, wait); !s)
            return s;
        if (!there.exists)
            return place.keepCopy(path, backup, secret, wait);
    }
    return Outcome::failure(QStringLiteral("No free name to keep the original of %1 under.")
                                .arg(place.where(path)));
}

} // namespace

int ApplyReport::exitCode() const
{
    switch (result) {
    case Result::Taken:
    case Result::NoAnswer: return 0;
    case Result::Refused:
    case Result::Stopped: return 1;
    case Result::Unreadable: return 2;
    case Result::NoBot: return 3;
    }
    return 1;
}

ApplyReport apply(Place &place, const ApplyRequest &request, const KeepWaiting &wait)
{
    ApplyReport report;
    const auto failed = [&report](ApplyReport::Result result, const QString &line) {
        report.result = result;
        report.line = line;
        return report;
    };

    // The file the bot runs, and the one it is to read.
    QByteArray running;
    if (const Outcome read = place.read(request.file, ConfigReader::MaxFileSize, &running, wait); !read)
        return failed(ApplyReport::Result::Unreadable, read.error);
    const QByteArray next = request.newBytes.value_or(running);
    const ConfigReader::File runningFile = commandsOf(running);
    const ConfigReader::File nextFile = commandsOf(next);

    // What the bot makes of it as it starts.
    report.findings = request.check(next);

    // The bot that runs it.
    const BotFiles runningNames = botFiles(runningFile);
    const BotFiles nextNames = botFiles(nextFile);
    if (const Outcome found = findRunningBot(place, request.botFolder, request.file, runningNames.pidFile,
                                             nextNames.userFile, &report.bot, wait);
        !found)
        return failed(ApplyReport::Result::Unreadable, found.error);
    if (report.bot.finding != RunningBot::Finding::Runs)
        return failed(ApplyReport::Result::NoBot, report.bot.message);

    // Whether it would keep running.
    RehashCheck::Running now;
    now.file = &runningFile;
    now.newUserFileThere = nextNames.userFile.isEmpty() || report.bot.userFileThere;
    now.configName = QFileInfo(request.file).fileName();
    report.findings += RehashCheck::refusals(now, nextFile, request.version);
    std::stable_sort(report.findings.begin(), report.findings.end(), [](const auto &a, const auto &b) {
        return a.severity != b.severity ? a.severity == ConfigCheck::Finding::Severity::Error
                                        : a.line < b.line;
    });
    report.notApplied = RehashCheck::notApplied(runningFile, nextFile, request.version);
    if (!ConfigCheck::botStarts(report.findings))
        return failed(ApplyReport::Result::Refused,
                      QStringLiteral("Nothing was written and nothing sent: the bot would stop on this "
                                     "file, as the errors say."));

    // The new text in place, the old one kept beside it.
    const bool secret = holdsPassword(ConfigCheck::textOfBytes(next));
    if (next != running) {
        const Outcome kept = request.keepOriginal ? request.keepOriginal()
                                                  : keepCopy(place, request.file, secret, wait);
        if (!kept)
            return failed(ApplyReport::Result::Unreadable,
                          kept.error + QStringLiteral(" Nothing was written and nothing sent."));
        if (const Outcome written = place.write(request.file, next, {secret}, wait); !written)
            return failed(ApplyReport::Result::Unreadable,
                          written.error + QStringLiteral(" Nothing was sent."));
    }

    // Where the bot will say what it made of it.
    const QStringList logs = miscLogs(runningFile, nextFile);
    QList<qint64> offsets;
    if (!logs.isEmpty()) {
        QByteArray sizes;
        int status = 0;
        if (place.run(LogSizesScript, QStringList{request.botFolder} + logs, {}, &sizes, &status, wait))
            for (const QByteArray &size : sizes.split('\n'))
                if (!size.trimmed().isEmpty())
                    offsets << size.trimmed().toLongLong();
    }

    if (const Outcome sent = signalBot(place, report.bot, QStringLiteral("HUP"), wait); !sent)
        return failed(ApplyReport::Result::NoBot, sent.error);

    // What it does with it.
    Watched seen;
    std::optional<QTime> loadedAt;
    for (QDeadlineTimer deadline(request.answerMs);; QThread::msleep(100)) {
        if (const Outcome w = watch(place, request, report.bot, logs, offsets, &seen, wait); !w)
            return failed(ApplyReport::Result::Unreadable, w.error);
        report.botSaid = linesOf(seen.logged);
        if (!seen.alive)
            break;
        if (!loadedAt && seen.logged.contains(Loaded)) {
            loadedAt = QTime::currentTime();
            deadline = QDeadlineTimer(request.stayMs);
        }
        if (deadline.hasExpired())
            break;
    }

    if (seen.alive) {
        if (loadedAt)
            return failed(ApplyReport::Result::Taken,
                          QStringLiteral("The bot took the file at %1.").arg(loadedAt->toString(u"HH:mm:ss")));
        // A bot with no user file yet (started with -m, no one introduced)
        // loads none; Eggdrop 1.8 writes its logs out every few minutes
        // only; a file may log no misc events at all.
        return failed(ApplyReport::Result::NoAnswer,
                      QStringLiteral("The bot still runs %1 seconds after it was told to read the file "
                                     "(process %2), but %3.")
                          .arg(request.answerMs / 1000)
                          .arg(report.bot.pid)
                          .arg(logs.isEmpty()
                                   ? QStringLiteral("no log file of its misc events shows more (a logfile "
                                                    "line with the o flag would)")
                                   : seen.logged.isEmpty()
                                   ? QStringLiteral("its log shows nothing yet")
                                   : QStringLiteral("its log does not show its user file loaded")));
    }

    // It stopped: the file it ran goes back, and how to start it again.
    QString restored;
    if (next != running) {
        const Outcome back = place.write(request.file, running, {holdsPassword(ConfigCheck::textOfBytes(running))},
                                         wait);
        restored = back ? QStringLiteral(" Its old file is back in %1.").arg(place.where(request.file))
                        : QStringLiteral(" Its old file could not be put back (%1): it is kept as %2.bak.")
                              .arg(back.error, request.file);
    }
    report.startAgain = report.bot.foreground ? QString() : startCommand(report.bot);
    return failed(ApplyReport::Result::Stopped,
                  QStringLiteral("The bot stopped on the file.%1 %2")
                      .arg(restored,
                           report.bot.foreground
                               ? QStringLiteral("It ran in the foreground: start it again where it ran.")
                               : QStringLiteral("Start it again with: %1").arg(report.startAgain)));
}

} // namespace Place
