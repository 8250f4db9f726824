// Apply on the real bots, running: each bot version started in the
// background with a good file, as its owner starts it; then a change given
// to `quillmarsh --apply`, and the same change given to a second bot by
// hand (the file written, SIGHUP sent) to see what the bot itself does.
// Apply says the bot took the file exactly where the bot keeps running and
// loads its user file, and refuses exactly where the bot stops, leaving the
// running bot and its file as they were.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>

#include "Unit1.h"
#include "Unit2.h"
#include "botkit.h"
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

    // Starts a bot on `text` in a folder of its own.
    void start(BotVersion version, const QByteArray &text, Running *bot)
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
        QString problem;
        bot->pid = startInBackground(b, bot->folder.path(), "LamestBot.conf", &problem, false);
        QVERIFY2(bot->pid > 0, qPrintable(problem));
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

    // From the window: the file the bot runs opened, a setting changed, and
    // Apply to Bot pressed in the preview, or Ctrl+Shift+R in the main
    // window; one message says what happened.
    void fromTheWindow_data()
    {
        QTest::addColumn<QString>("maxLogs");
        QTest::addColumn<bool>("fromPreview");
        QTest::addColumn<QString>("said");
        QTest::newRow("taken, from the preview") << "30" << true << "The bot took the file at ";
        QTest::newRow("refused, from the main window")
            << "10" << false << "Nothing was written and nothing sent";
    }
    void fromTheWindow()
    {
        QFETCH(QString, maxLogs);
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
        QString title, text, details;
        answerMessageBox(&title, &text, &details);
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
