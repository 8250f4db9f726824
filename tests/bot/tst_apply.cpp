// Apply on the real bots, running: each bot version started in the
// background with a good file, as its owner starts it; then a change given
// to `quillmarsh --apply`, and the same change given to a second bot by
// hand (the file written, SIGHUP sent) to see what the bot itself does.
// Apply says the bot took the file exactly where the bot keeps running and
// loads its user file, and refuses exactly where the bot stops, leaving the
// running bot and its file as they were; what it says a rehash leaves for
// later, the bot holds but does not act on yet. The same on a host, over
// the kit's sshd; and a bot that stopped anyway started again as it was
// started.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "Unit1.h"
#include "Unit2.h"
#include "botkit.h"
#include "hostplace.h"
#include "sshkit.h"
#include "startup.h"
#include "testkit.h"

using namespace testkit;
using namespace botkit;

namespace {

constexpr char Loaded[] = "Userfile loaded, unpacking...";

bool alive(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    return status.open(QIODevice::ReadOnly) && !status.readAll().contains("State:\tZ");
}

void writeAs(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QVERIFY(giveToBot(path));
}

struct Running
{
    QTemporaryDir folder;
    qint64 pid = 0;
    QString conf() const { return QDir(folder.path()).filePath("LamestBot.conf"); }
    QString log() const { return QDir(folder.path()).filePath("bot.log"); }
    ~Running() { stopBot(pid); }
};

struct Result
{
    int status = -1;
    QByteArray out, err;
};

// The program, copied where the bot's user may run it (the build tree may
// be in a folder only its owner enters).
QString programForTheBot()
{
    static QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("quillmarsh-program-XXXXXX")));
    static const QString copy = [] {
        const QString path = dir.filePath(QStringLiteral("quillmarsh"));
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        return dir.isValid() && QFile::copy(QStringLiteral(QUILLMARSH_PROGRAM), path)
                       && QFile::setPermissions(path, all) && QFile::setPermissions(dir.path(), all)
                   ? path
                   : QString();
    }();
    return copy;
}

Result quillmarsh(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QUILLMARSH_PROGRAM), args);
    Result r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

class ApplyTest : public QObject
{
    Q_OBJECT

    Bot m_bots[2];
    QString m_why[2];
    QByteArray m_good[2]; // a file each bot runs with, made with the window

    std::unique_ptr<sshkit::Host> m_host;

    // Starts a bot on `text` in a folder of its own.
    void start(BotVersion version, const QByteArray &text, Running *bot)
    {
        prepare(version, text, bot);
        if (QTest::currentTestFailed())
            return;
        QString problem;
        bot->pid = startInBackground(m_bots[version == BotVersion::Eggdrop110], bot->folder.path(),
                                     "LamestBot.conf", &problem, false);
        QVERIFY2(bot->pid > 0, qPrintable(problem));
    }

    // A bot folder for `text`, as its owner leaves it before starting it.
    void prepare(BotVersion version, const QByteArray &text, Running *bot)
    {
        const Bot &b = m_bots[version == BotVersion::Eggdrop110];
        QVERIFY(bot->folder.isValid());
        QVERIFY(makeBotFolder(b, bot->folder.path(), true));
        QVERIFY(QDir(bot->folder.path()).mkdir("scripts-own"));
        writeAs(QDir(bot->folder.path()).filePath("scripts-own/fails.tcl"), "error \"boom\"\n");
        writeAs(bot->conf(), text);
        // A user file, as a bot has once its owner has introduced himself.
        writeAs(QDir(bot->folder.path()).filePath("LamestBot.user"),
                "#4v: eggdrop v1.8.4 -- LamestBot -- written Sun Dec 13 2026\n");
    }

    // The kit's host, started for the first test that needs it; its logins
    // give up on a host that does not answer after two seconds.
    sshkit::Host *host()
    {
        if (!m_host) {
            m_host = std::make_unique<sshkit::Host>();
            qputenv("QUILLMARSH_SSH", (m_host->sshCommand() + " -o ConnectTimeout=2").toLocal8Bit());
        }
        return m_host->started() ? m_host.get() : nullptr;
    }

    // What the bot itself does when given `text` by hand: whether it runs on
    // and says it loaded its user file.
    bool botTakes(BotVersion version, const QByteArray &base, const QByteArray &text, QByteArray *said)
    {
        Running bot;
        start(version, base, &bot);
        if (QTest::currentTestFailed())
            return false;
        const qint64 offset = readFile(bot.log()).size();
        writeAs(bot.conf(), text);
        ::kill(pid_t(bot.pid), SIGHUP);
        // 1.10 logs a line at a time: it says when it has loaded its user
        // file again; 1.8 writes its log out every few minutes only, and
        // runs on or stops within a second or two.
        const bool says = version == BotVersion::Eggdrop110;
        for (QDeadlineTimer d(says ? 10000 : 4000); !d.hasExpired(); QThread::msleep(50)) {
            *said = readFile(bot.log()).mid(offset);
            if (!alive(bot.pid))
                return false;
            if (said->contains(Loaded)) {
                QThread::msleep(1000);
                return alive(bot.pid);
            }
        }
        return !says && alive(bot.pid);
    }

private slots:
    void initTestCase()
    {
        for (BotVersion v : {BotVersion::Eggdrop18, BotVersion::Eggdrop110}) {
            const int i = v == BotVersion::Eggdrop110;
            if (!findBot(v, &m_bots[i], &m_why[i]))
                continue;
            startApp();
            if (i)
                chooseBotVersion(1);
            typicalSetup();
            type("Edit18", "help/");
            type("Edit19", "text/");
            type("Edit25", "modules/");
            QTemporaryDir dir;
            const QString path = QDir(dir.path()).filePath("LamestBot.conf");
            saveWithMainWindow(path);
            stopApp();
            // A log of the bot's misc events, where it says what it did.
            m_good[i] = readFile(path).replace("set max-logs 5\r", "set max-logs 20\r")
                        + "logfile mco * \"bot.log\"\n";
            QVERIFY(m_good[i].contains("set max-logs 20\r"));
        }
    }

    void agreesWithTheBot_data()
    {
        QTest::addColumn<BotVersion>("version");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<int>("status");
        for (BotVersion v : {BotVersion::Eggdrop18, BotVersion::Eggdrop110}) {
            const char *name = v == BotVersion::Eggdrop110 ? "1.10: " : "1.8: ";
            const auto row = [&](const char *what, const QByteArray &from, const QByteArray &to, int status) {
                QTest::newRow(qPrintable(name + QString::fromLatin1(what))) << v << from << to << status;
            };
            row("a setting changed", "", "set realname \"Another\"\n", 0);
            row("max-logs raised", "", "set max-logs 30\n", 0);
            row("max-logs lowered", "", "set max-logs 10\n", 1);
            row("max-logs lowered, then raised", "", "set max-logs 10\nset max-logs 40\n", 1);
            row("a user file not there", "", "set userfile \"Other.user\"\n", 1);
            row("a die line", "", "die \"not yet\"\n", 1);
            row("a quote in the nick", "", "set nick \"Lam\"est\"\n", 1);
            if (v == BotVersion::Eggdrop110) {
                row("an address given to an open port", "listen 3333 all\n", "listen 127.0.0.1 3333 all\n", 1);
                row("the same port, no address", "listen 3333 all\n", "listen 3333 all\n", 0);
                row("all interfaces given to a port open at an address", "listen 127.0.0.1 3344 all\n",
                    "listen 3344 all\n", 1);
            }
        }
    }
    void agreesWithTheBot()
    {
        QFETCH(BotVersion, version);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(int, status);
        const int i = version == BotVersion::Eggdrop110;
        if (m_good[i].isEmpty())
            QSKIP(qPrintable("the bot cannot be run here: " + m_why[i]));
        const QByteArray base = m_good[i] + from;
        const QByteArray changed = base + to;

        QByteArray said;
        const bool takes = botTakes(version, base, changed, &said);
        QVERIFY2(takes == (status == 0), said);

        Running bot;
        start(version, base, &bot);
        QTemporaryDir scratch;
        const QString next = tempFile(scratch, "next.conf", changed);
        const Result r = quillmarsh({"--apply", bot.conf(), next});
        QVERIFY2(r.status == status, r.out + r.err);
        QVERIFY(alive(bot.pid));
        if (status == 0) {
            QVERIFY2(r.out.contains(version == BotVersion::Eggdrop110 ? "The bot took the file at "
                                                                      : "The bot still runs 10 seconds after"),
                     r.out);
            QCOMPARE(readFile(bot.conf()), changed);
            QCOMPARE(readFile(bot.conf() + ".bak"), base);
        } else {
            QVERIFY2(r.out.contains("Nothing was written and nothing sent"), r.out);
            QCOMPARE(readFile(bot.conf()), base);
        }
    }

    // What apply says a rehash leaves for later (the rules' `rehash later`
    // lines), and the bot after the rehash: it runs on and holds the change,
    // but does not act on it yet. A line of the good file taken out, or
    // lines added; a Tcl command the bot runs a second after it read the
    // new file says what it holds.
    void leftForLater_data()
    {
        QTest::addColumn<BotVersion>("version");
        QTest::addColumn<QByteArray>("drop");
        QTest::addColumn<QByteArray>("add");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QByteArray>("ask");
        QTest::addColumn<QByteArray>("holds");
        for (BotVersion v : {BotVersion::Eggdrop18, BotVersion::Eggdrop110}) {
            const char *name = v == BotVersion::Eggdrop110 ? "1.10: " : "1.8: ";
            const auto row = [&](const char *what, const QByteArray &drop, const QByteArray &add, const char *note,
                                 const QByteArray &ask, const QByteArray &holds) {
                QTest::newRow(qPrintable(name + QString::fromLatin1(what)))
                    << v << drop << add << QString::fromLatin1(note) << ask << holds;
            };
            row("a setting for the next connection", "", "set realname \"Another\"\n",
                "realname changed: the bot uses it from its next connection", "set realname", "Another");
            row("a pid file named anew", "", "set pidfile \"pid.Other\"\n",
                "pidfile changed: the bot takes it only when it starts", "file exists pid.Other", "0");
            row("a module no longer loaded", "loadmodule seen\r\n", "",
                "loadmodule seen changed: the module stays loaded until the bot is restarted",
                "expr {[lsearch -index 0 [modules] seen] >= 0}", "1");
            row("a port no longer listened on", "listen 3333 all\r\n", "",
                "listen 3333 changed: the port stays open until the bot is restarted",
                "string match {*lstn  3333*} [dcclist]", "1");
            if (v == BotVersion::Eggdrop110)
                row("a server added", "", "server add 127.0.0.2 6669\n",
                    "server add changed: the bot uses it from its next connection",
                    "expr {[lsearch -index 0 [server list] 127.0.0.2] >= 0}", "1");
        }
    }
    void leftForLater()
    {
        QFETCH(BotVersion, version);
        QFETCH(QByteArray, drop);
        QFETCH(QByteArray, add);
        QFETCH(QString, note);
        QFETCH(QByteArray, ask);
        QFETCH(QByteArray, holds);
        const int i = version == BotVersion::Eggdrop110;
        if (m_good[i].isEmpty())
            QSKIP(qPrintable("the bot cannot be run here: " + m_why[i]));
        QVERIFY(m_good[i].contains(drop));
        Running bot;
        start(version, m_good[i], &bot);
        writeAs(QDir(bot.folder.path()).filePath("scripts-own/ask.tcl"),
                "utimer 1 {set f [open asked.new w]; puts -nonewline $f [" + ask
                    + "]; close $f; file rename asked.new asked}\n");
        QTemporaryDir scratch;
        const QString next = tempFile(scratch, "next.conf",
                                      QByteArray(m_good[i]).replace(drop, "") + add
                                          + "source scripts-own/ask.tcl\n");
        const Result r = quillmarsh({"--apply", bot.conf(), next});
        QVERIFY2(r.status == 0, r.out + r.err);
        QVERIFY2(r.out.contains(note.toUtf8()), r.out);
        const QString asked = QDir(bot.folder.path()).filePath("asked");
        for (QDeadlineTimer d(15000); !QFile::exists(asked) && !d.hasExpired(); QThread::msleep(50)) {
        }
        QCOMPARE(readFile(asked), holds);
        QVERIFY(alive(bot.pid));
    }

    // A fault the check cannot see (a script it sources fails when run):
    // the bot stops, and its old file is put back as it was.
    void theOldFileComesBackWhenTheBotStops_data()
    {
        QTest::addColumn<BotVersion>("version");
        QTest::newRow("1.8") << BotVersion::Eggdrop18;
        QTest::newRow("1.10") << BotVersion::Eggdrop110;
    }
    void theOldFileComesBackWhenTheBotStops()
    {
        QFETCH(BotVersion, version);
        const int i = version == BotVersion::Eggdrop110;
        if (m_good[i].isEmpty())
            QSKIP(qPrintable("the bot cannot be run here: " + m_why[i]));
        Running bot;
        start(version, m_good[i], &bot);
        QFile::setPermissions(bot.conf(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        const auto mode = QFile::permissions(bot.conf());
        QTemporaryDir scratch;
        const QString next = tempFile(scratch, "next.conf", m_good[i] + "source scripts-own/fails.tcl\n");
        const Result r = quillmarsh({"--apply", bot.conf(), next});
        QVERIFY2(r.status == 1, r.out + r.err);
        QVERIFY2(r.out.contains("The bot stopped on the file. Its old file is back in"), r.out);
        QVERIFY2(r.out.contains("boom"), r.out);
        QVERIFY2(r.out.contains("Start it again with: cd "), r.out);
        QCOMPARE(readFile(bot.conf()), m_good[i]);
        QCOMPARE(QFile::permissions(bot.conf()), mode);
    }

    // Apply to a bot on a host (the kit's, which sees this machine's files):
    // the file read, the bot found, checked, signalled and heard there, as
    // the login to the host; the messages name the host.
    void onAHost_data()
    {
        QTest::addColumn<BotVersion>("version");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("location"); // %1: the bot's folder
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        const BotVersion v18 = BotVersion::Eggdrop18, v110 = BotVersion::Eggdrop110;
        const QString file = QStringLiteral("ssh://bothost%1/LamestBot.conf");
        const QByteArray realname = "set realname \"Another\"\n";
        QTest::newRow("1.10: taken") << v110 << true << file << realname << 0 << "The bot took the file at ";
        QTest::newRow("1.8: runs on, as host:path")
            << v18 << true << "bothost:%1/LamestBot.conf" << realname << 0 << "The bot still runs 10 seconds after";
        QTest::newRow("1.10: refused") << v110 << true << file << QByteArray("set max-logs 10\n") << 1
                                       << "Nothing was written and nothing sent";
        QTest::newRow("1.10: stopped, another user's to start")
            << v110 << true << file << QByteArray("source scripts-own/fails.tcl\n") << 1
            << "Not started again: the bot ran as user ";
        QTest::newRow("1.10: no bot") << v110 << false << file << realname << 3
                                      << "No bot runs %1/LamestBot.conf on bothost";
        QTest::newRow("no such file") << v110 << false << "ssh://bothost%1/Other.conf" << realname << 2
                                      << "%1/Other.conf on bothost is not there";
        QTest::newRow("a host that does not answer")
            << v110 << false << "ssh://silent%1/LamestBot.conf" << realname << 2
            << "silent did not answer in time (for %1/LamestBot.conf)";
    }
    void onAHost()
    {
        QFETCH(BotVersion, version);
        QFETCH(bool, running);
        QFETCH(QString, location);
        QFETCH(QByteArray, change);
        QFETCH(int, status);
        QFETCH(QString, said);
        const int i = version == BotVersion::Eggdrop110;
        if (m_good[i].isEmpty())
            QSKIP(qPrintable("the bot cannot be run here: " + m_why[i]));
        if (!host())
            QSKIP(qPrintable("no host for the test: " + m_host->whyNot()));
        // A script that fails when run stops the bot; as root the login is
        // not the bot's user, and as the bot's user it would start the bot
        // outside the tests' sandbox.
        const bool stops = change.contains("fails.tcl");
        if (stops && ::geteuid() != 0)
            QSKIP("the login to the host is the bot's user: a bot it started again would run outside "
                  "the sandbox the tests run bots in");
        Running bot;
        if (running) {
            start(version, m_good[i], &bot);
            // The login shares the bot's folder and file through their group:
            // as root it is root without the capabilities that pass over
            // permissions, and the bot runs as nobody.
            for (const QString &path : {bot.folder.path(), bot.conf()}) {
                const QByteArray name = QFile::encodeName(path);
                QVERIFY(::chown(name.constData(), uid_t(-1), ::getegid()) == 0
                        && ::chmod(name.constData(), path == bot.conf() ? 0660 : 0770) == 0);
            }
            Place::HostPlace login(QStringLiteral("bothost"));
            QByteArray out;
            int seen = -1;
            QVERIFY(login.run("readlink \"/proc/$1/cwd\" && kill -0 \"$1\"", {QString::number(bot.pid)}, {}, &out,
                              &seen));
            if (seen != 0)
                QSKIP("the login to the host cannot see the bot's process in /proc or signal it");
        } else {
            QVERIFY(bot.folder.isValid());
            tempFile(bot.folder, "LamestBot.conf", m_good[i]);
        }
        QTemporaryDir scratch;
        const QString next = tempFile(scratch, "next.conf", m_good[i] + change);
        const Result r = quillmarsh({"--apply", "--start-again", location.arg(bot.folder.path()), next});
        QVERIFY2(r.status == status, r.out + r.err);
        QVERIFY2((r.out + r.err).contains(said.replace("%1", bot.folder.path()).toUtf8()), r.out + r.err);
        QCOMPARE(readFile(bot.conf()), status == 0 ? m_good[i] + change : m_good[i]);
        QCOMPARE(QFile::exists(bot.conf() + ".bak"), status == 0 || stops);
        QCOMPARE(running && alive(bot.pid), running && !stops);
    }

    // A fault the check cannot see stops the bot: its old file goes back,
    // and --start-again starts it as it was started, there and on that
    // file; not a bot that ran in the foreground. The bot and the program
    // run in one sandbox, as one user in one namespace, so that the program
    // sees the bot's folder in /proc, and the bot it starts runs as the
    // tests run a bot.
    void startedAgain_data()
    {
        QTest::addColumn<BotVersion>("version");
        QTest::addColumn<QString>("how"); // how the bot is started
        QTest::addColumn<QString>("said");
        QTest::newRow("1.10") << BotVersion::Eggdrop110 << "" << "Started again, process ";
        QTest::newRow("1.8") << BotVersion::Eggdrop18 << "" << "Started again, process ";
        QTest::newRow("1.10 in the foreground")
            << BotVersion::Eggdrop110 << "-n" << "Not started again: the bot ran in the foreground";
    }
    void startedAgain()
    {
        QFETCH(BotVersion, version);
        QFETCH(QString, how);
        QFETCH(QString, said);
        const int i = version == BotVersion::Eggdrop110;
        if (m_good[i].isEmpty())
            QSKIP(qPrintable("the bot cannot be run here: " + m_why[i]));
        QVERIFY(!programForTheBot().isEmpty());
        Running bot;
        prepare(version, m_good[i], &bot);
        const QString next = QDir(bot.folder.path()).filePath("next.conf");
        writeAs(next, m_good[i] + "source scripts-own/fails.tcl\n");
        // The bot started (in the background it leaves; in the foreground
        // it runs on), and once it wrote its pid file, the program.
        static const char script[] = R"sh(
bot=$1 how=$2
shift 2
if [ -n "$how" ]; then "$bot" "$how" LamestBot.conf </dev/null >/dev/null 2>&1 &
else "$bot" LamestBot.conf </dev/null >/dev/null 2>&1 || exit 125; fi
n=0
until [ -s pid.LamestBot ] || [ $n -ge 100 ]; do sleep 0.1; n=$((n + 1)); done
exec "$@"
)sh";
        QProcess run;
        run.setWorkingDirectory(bot.folder.path());
        run.start(QStringLiteral(QUILLMARSH_SCRIPTS "/sandbox"),
                  {"sh", "-c", script, "sh", m_bots[i].program, how, programForTheBot(), "--apply",
                   "--start-again", bot.conf(), next});
        QVERIFY(run.waitForFinished(60000));
        const QByteArray out = run.readAllStandardOutput();
        // Whichever bot runs there now is ended with the test.
        bot.pid = readFile(QDir(bot.folder.path()).filePath("pid.LamestBot")).trimmed().toLongLong();
        QVERIFY2(run.exitCode() == 1, out + run.readAllStandardError());
        QVERIFY2(out.contains("The bot stopped on the file. Its old file is back in"), out);
        const qsizetype at = out.indexOf(said.toUtf8());
        QVERIFY2(at >= 0, out);
        QCOMPARE(readFile(bot.conf()), m_good[i]);
        if (!how.isEmpty()) {
            QCOMPARE(bot.pid, 0);
            return;
        }
        // The new bot: its pid file, the process, its folder and file.
        QCOMPARE(bot.pid, out.mid(at + said.size()).split('.').value(0).toLongLong());
        QVERIFY2(alive(bot.pid), out);
        QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(bot.pid)).symLinkTarget(),
                 QFileInfo(bot.folder.path()).canonicalFilePath());
        QVERIFY(readFile(QStringLiteral("/proc/%1/cmdline").arg(bot.pid)).split('\0').contains("LamestBot.conf"));
    }

    // From the window: the file the bot runs opened, a setting changed, and
    // Apply to Bot pressed in the preview, or Ctrl+Shift+R in the main
    // window; one message says what happened.
    void fromTheWindow_data()
    {
        QTest::addColumn<QString>("maxLogs");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("fromPreview");
        QTest::addColumn<QString>("said");
        QTest::newRow("taken, from the preview") << "30" << QString() << true << "The bot took the file at ";
        QTest::newRow("refused, from the main window")
            << "10" << QString() << false << "Nothing was written and nothing sent";
        QTest::newRow("stopped, from the preview: offered to start again")
            << "30" << "scripts-own/fails.tcl" << true << "The bot stopped on the file. Its old file is back in";
    }
    void fromTheWindow()
    {
        QFETCH(QString, maxLogs);
        QFETCH(QString, script);
        QFETCH(bool, fromPreview);
        QFETCH(QString, said);
        if (m_good[1].isEmpty())
            QSKIP(qPrintable("the bot cannot be run here: " + m_why[1]));
        Running bot;
        start(BotVersion::Eggdrop110, m_good[1], &bot);
        startApp();
        const auto stop = qScopeGuard([] { stopApp(); });
        QVERIFY2(openWithMainWindow(bot.conf()).startsWith("Opened "), "not opened");
        type("Edit10", maxLogs);
        if (!script.isEmpty())
            addScript(script);
        QString title, text, details, startedAgain;
        QStringList buttons;
        // Run as root, the window may start again only a bot of its own
        // user: this one is nobody's, and the report says so.
        const bool startAgain = !script.isEmpty() && ::getuid() == 0;
        if (startAgain) {
            answerMessageBox(QStringLiteral("ApplyReport"), QStringLiteral("Start Bot Again"), &text);
            answerMessageBox(QStringLiteral("StartAgainReport"), QStringLiteral("OK"), &startedAgain);
            buttons << QStringLiteral("Start Bot Again");
        } else {
            answerMessageBox(&title, &text, &details, &buttons);
        }
        if (fromPreview) {
            QTest::mouseClick(Form1->Button12, Qt::LeftButton);
            QVERIFY(Form2->isVisible());
            QCOMPARE(Form2->ApplyButton->text(), QStringLiteral("Apply to Bot"));
            QTest::mouseClick(Form2->ApplyButton, Qt::LeftButton);
        } else {
            Form1->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(Form1));
            edit("Edit10")->setFocus();
            QTest::keyClick(edit("Edit10"), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        }
        QVERIFY2(text.startsWith(said), qPrintable(text));
        const bool stopped = said.startsWith("The bot stopped");
        QCOMPARE(buttons.contains("Start Bot Again"), stopped);
        if (stopped) {
            QCOMPARE(readFile(bot.conf()), m_good[1]);
            if (startAgain)
                QVERIFY2(startedAgain.startsWith("Not started again: the bot ran as user "), qPrintable(startedAgain));
            return;
        }
        QVERIFY(alive(bot.pid));
        const QByteArray now = readFile(bot.conf());
        QCOMPARE(now.contains(("set max-logs " + maxLogs + "\r").toUtf8()), said.startsWith("The bot took"));
    }

    // No bot runs the file: nothing is written, nothing sent.
    void noBotNoChange()
    {
        const int i = m_good[1].isEmpty() ? 0 : 1;
        if (m_good[i].isEmpty())
            QSKIP("no bot can be run here");
        QTemporaryDir folder;
        const QString conf = tempFile(folder, "LamestBot.conf", m_good[i]);
        const QString next = tempFile(folder, "next.conf", m_good[i] + "set realname \"Another\"\n");
        const Result r = quillmarsh({"--apply", conf, next});
        QVERIFY2(r.status == 3, r.out + r.err);
        QVERIFY2(r.out.contains("No bot runs") && r.out.contains("./eggdrop -m LamestBot.conf"), r.out);
        QCOMPARE(readFile(conf), m_good[i]);
        QVERIFY(!QFile::exists(conf + ".bak"));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_apply.moc"
