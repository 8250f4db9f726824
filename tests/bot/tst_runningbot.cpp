// The bot that runs a file is found as the bot leaves itself in its folder,
// and only that bot: each bot version started in the background as its
// owner starts it, then its pid file pointed at a process that is gone, at
// another program, at a bot of another folder, and taken away.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

#include "botfiles.h"
#include "botkit.h"
#include "localplace.h"
#include "runningbot.h"
#include "testkit.h"

using namespace testkit;
using namespace botkit;
using Place::RunningBot;

namespace {

ConfigReader::File commandsOf(const QByteArray &text)
{
    ConfigReader::File file;
    ConfigReader::Error error;
    if (!ConfigReader::read(text, &file, &error))
        qWarning("not read: %s", qPrintable(error.message));
    return file;
}

// A file the bot runs with, saved through the window into a bot folder.
void saveRunnableFile(BotVersion version, const QString &path)
{
    if (version == BotVersion::Eggdrop110)
        chooseBotVersion(1);
    typicalSetup();
    type("Edit18", "help/");
    type("Edit19", "text/");
    type("Edit25", "modules/");
    saveWithMainWindow(path);
}

void writePidFile(const QString &path, qint64 pid)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::number(pid) + '\n');
}

} // namespace

class RunningBotTest : public QObject
{
    Q_OBJECT

    struct Found
    {
        RunningBot bot;
        QString error;
    };
    Found find(const QString &folder, const QString &pidFile = QStringLiteral("pid.LamestBot"))
    {
        Place::LocalPlace here;
        Found found;
        const Place::Outcome outcome = Place::findRunningBot(
            here, folder, QDir(folder).filePath("LamestBot.conf"), pidFile, m_userFile, &found.bot);
        found.error = outcome.error;
        return found;
    }

    QString m_userFile;

private slots:
    // The pid file's and user file's names, as the bot makes them.
    void namesFromTheFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("pidFile");
        QTest::addColumn<QString>("userFile");
        QTest::newRow("nick") << QByteArray("set nick \"Lamest\"\nset userfile Lamest.user\n")
                              << "pid.Lamest" << "Lamest.user";
        QTest::newRow("botnet nick first")
            << QByteArray("set nick Lamest\nset botnet-nick {Hub}\n") << "pid.Hub" << "";
        QTest::newRow("pidfile first")
            << QByteArray("set nick Lamest\nset pidfile \"run/bot.pid\"\n") << "run/bot.pid" << "";
        QTest::newRow("an empty pidfile is the bot's own choice")
            << QByteArray("set nick Lamest\nset pidfile \"\"\n") << "pid.Lamest" << "";
        QTest::newRow("a setting read by another")
            << QByteArray("set nick Lamest\nset botnet-nick \"${nick}2\"\nset userfile \"$nick.user\"\n")
            << "pid.Lamest2" << "Lamest.user";
        QTest::newRow("the last line counts")
            << QByteArray("set nick One\nset nick Two\n") << "pid.Two" << "";
        QTest::newRow("commented out") << QByteArray("set nick One\n#set nick Two\n") << "pid.One" << "";
        QTest::newRow("not settled without running the file")
            << QByteArray("set nick [exec hostname]\nset userfile $home/x.user\n") << "" << "";
        QTest::newRow("a pidfile not settled hides the nick")
            << QByteArray("set nick Lamest\nset pidfile $env(PID)\n") << "" << "";
    }
    void namesFromTheFile()
    {
        QFETCH(QByteArray, text);
        const BotFiles files = botFiles(commandsOf(text));
        QTEST(files.pidFile, "pidFile");
        QTEST(files.userFile, "userFile");
    }

    void findsOnlyTheBotThatRunsTheFile_data()
    {
        QTest::addColumn<BotVersion>("version");
        QTest::newRow("1.8") << BotVersion::Eggdrop18;
        QTest::newRow("1.10") << BotVersion::Eggdrop110;
    }
    void findsOnlyTheBotThatRunsTheFile()
    {
        QFETCH(BotVersion, version);
        Bot bot;
        QString why;
        if (!findBot(version, &bot, &why))
            QSKIP(qPrintable("the bot cannot be run here: " + why));
        startApp();
        QTemporaryDir folder;
        QVERIFY(makeBotFolder(bot, folder.path(), true));
        const QString conf = QDir(folder.path()).filePath("LamestBot.conf");
        saveRunnableFile(version, conf);
        stopApp();
        QVERIFY(giveToBot(conf));
        const BotFiles names = botFiles(commandsOf(readFile(conf)));
        QCOMPARE(names.pidFile, QStringLiteral("pid.LamestBot"));
        m_userFile = names.userFile;
        QVERIFY(!m_userFile.isEmpty());

        // Missing, before it starts: the command that starts it, with -m
        // since it has no user file yet.
        Found found = find(folder.path(), names.pidFile);
        QVERIFY2(found.error.isEmpty(), qPrintable(found.error));
        QCOMPARE(found.bot.finding, RunningBot::Finding::NoPidFile);
        QVERIFY2(found.bot.message.endsWith("Start the bot there with: ./eggdrop -m LamestBot.conf"),
                 qPrintable(found.bot.message));

        QString problem;
        const qint64 pid = startInBackground(bot, folder.path(), "LamestBot.conf", &problem);
        QVERIFY2(pid > 0, qPrintable(problem));
        const auto stop = qScopeGuard([pid] { stopBot(pid); });

        found = find(folder.path(), names.pidFile);
        QCOMPARE(found.bot.finding, RunningBot::Finding::Runs);
        QCOMPARE(found.bot.pid, pid);
        QCOMPARE(found.bot.pidFile, names.pidFile);
        QVERIFY(!found.bot.foreground);
        QVERIFY(!found.bot.startTime.isEmpty());
        QCOMPARE(found.bot.commandLine.constLast(), QStringLiteral("LamestBot.conf"));
        // Found among the folder's pid files when the file does not settle
        // the name.
        QCOMPARE(find(folder.path(), QString()).bot.pid, pid);
        const RunningBot running = found.bot;

        // A signal goes to that process only while it is the one found.
        RunningBot reused = running;
        reused.startTime = "1";
        Place::LocalPlace here;
        QVERIFY(!Place::signalBot(here, reused, "HUP"));
        QVERIFY(Place::signalBot(here, running, "CONT"));

        const QString pidPath = QDir(folder.path()).filePath(names.pidFile);
        const QString aside = QDir(folder.path()).filePath("aside");
        QVERIFY(QFile::rename(pidPath, aside));
        // Stale: the pid of a process that has ended.
        QProcess ended;
        ended.start("true");
        QVERIFY(ended.waitForStarted());
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished());
        writePidFile(pidPath, endedPid);
        found = find(folder.path(), names.pidFile);
        QCOMPARE(found.bot.finding, RunningBot::Finding::Stale);
        // Once the bot has a user file, without -m.
        QFile userFile(QDir(folder.path()).filePath(m_userFile));
        QVERIFY(userFile.open(QIODevice::WriteOnly));
        userFile.close();
        found = find(folder.path(), names.pidFile);
        QVERIFY2(found.bot.message.endsWith("Start the bot there with: ./eggdrop LamestBot.conf"),
                 qPrintable(found.bot.message));

        // Another program under that pid: left alone.
        QProcess other;
        other.start("sleep", {"60"});
        QVERIFY(other.waitForStarted());
        writePidFile(pidPath, other.processId());
        found = find(folder.path(), names.pidFile);
        QCOMPARE(found.bot.finding, RunningBot::Finding::OtherBot);
        other.kill();
        other.waitForFinished();

        // The same bot, seen from another folder with the same file name.
        QTemporaryDir elsewhere;
        QVERIFY(QFile::copy(conf, QDir(elsewhere.path()).filePath("LamestBot.conf")));
        writePidFile(QDir(elsewhere.path()).filePath(names.pidFile), pid);
        QCOMPARE(find(elsewhere.path(), names.pidFile).bot.finding, RunningBot::Finding::OtherBot);

        // No pid file at all.
        QVERIFY(QFile::remove(pidPath));
        QCOMPARE(find(folder.path(), names.pidFile).bot.finding, RunningBot::Finding::NoPidFile);
        QVERIFY(QFile::rename(aside, pidPath));
        QCOMPARE(find(folder.path(), names.pidFile).bot.finding, RunningBot::Finding::Runs);

        // No folder.
        QCOMPARE(find(folder.filePath("gone")).bot.finding, RunningBot::Finding::NoFolder);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    RunningBotTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runningbot.moc"
