// The saved file loaded by the bots themselves (Debian's Eggdrop 1.8.4, and
// the 1.10.0 the build makes), each run as an unprivileged user from a
// scratch bot folder, inside a network namespace of its own where only
// loopback exists: nothing it does can leave the machine. With a server and
// the encryption module Debian's reaches its main loop; with the defaults it
// stops, but only for the two reasons the bot is known to give. The
// program's check agrees with each bot, and the rules it holds of each are
// the bot's.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include "botkit.h"
#include "botrules.h"
#include "botversion.h"
#include <QComboBox>
#include <QTimer>
#include "testkit.h"

using namespace testkit;
using namespace botkit;
using Action = std::function<void()>;
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(BotVersion)

namespace {

// What the bot prints as it tries the server, once in its main loop.
const QByteArray TryingServer = "Trying server [127.0.0.1]:6667";
// What the bot prints when it cannot use the file.
const QList<QByteArray> BadLines = {"Tcl error", "CONFIG FILE NOT LOADED", "Can't load modules"};

// The two bots, and why one cannot be run here.
Bot bots[2];
QString whyNot[2];

int index(BotVersion version)
{
    return version == BotVersion::Eggdrop110 ? 1 : 0;
}

// What the bot printed, on one line a paragraph as the rules hold its
// warnings: timestamps off, lines joined, blanks squeezed.
QString flattened(const QByteArray &output)
{
    static const QRegularExpression stamp(QStringLiteral("^\\[[0-9:]+\\] "),
                                          QRegularExpression::MultilineOption);
    QString text = QString::fromLocal8Bit(output);
    text.remove(stamp);
    return text.simplified();
}

} // namespace

class BotRunTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    Bot m_bot;

    // Makes the scratch bot folder for the bot of `version`, its program in
    // it as `eggdrop`, as where the bot was installed: the check asks it
    // its version. Skips when that bot cannot be run here.
    bool useBot(BotVersion version)
    {
        const int i = index(version);
        if (!whyNot[i].isEmpty()) {
            QTest::qSkip(qPrintable(QStringLiteral("Eggdrop %1 cannot be run here: %2")
                                        .arg(versionNumber(version), whyNot[i])),
                         __FILE__, __LINE__);
            return false;
        }
        m_bot = bots[i];
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid() || !makeBotFolder(m_bot, m_dir->path(), true)) {
            QTest::qFail("cannot make the bot folder", __FILE__, __LINE__);
            return false;
        }
        m_file = QDir(m_dir->path()).filePath(QStringLiteral("LamestBot.conf"));
        return true;
    }

    // Saves the file into the bot folder as the user would, and checks that
    // every path the bot reads from it is there, relative to that folder.
    void saveIntoBotFolder()
    {
        saveWithMainWindow(m_file);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(giveToBot(m_file));
        const QDir folder(m_dir->path());
        for (const QByteArray &raw : readFile(m_file).split('\n')) {
            const QByteArray line = raw.trimmed();
            QByteArray path;
            if (line.startsWith("source ") || line.startsWith("loadhelp "))
                path = line.mid(line.indexOf(' ') + 1);
            else if (line.startsWith("set mod-path ") || line.startsWith("set help-path ")
                     || line.startsWith("set text-path ") || line.startsWith("set motd ")
                     || line.startsWith("set telnet-banner "))
                path = line.mid(line.indexOf('"') + 1).chopped(1);
            if (line.startsWith("loadhelp "))
                path.prepend("help/");
            if (!path.isEmpty())
                QVERIFY2(QFileInfo::exists(folder.filePath(QString::fromLocal8Bit(path))),
                         line.constData());
        }
    }

    // Runs the bot on the file until it stops, or until it has reached its
    // main loop (and tried the server, with `tryServer`); then ends its
    // whole process group. When `ownPidFile` the file is the program's,
    // which has the bot write its pid file into the bot folder.
    BotRun run(bool ownPidFile, bool tryServer = false)
    {
        const BotRun run = runBot(m_bot, m_dir->path(), QFileInfo(m_file).fileName(),
                                  tryServer ? TryingServer : QByteArray());
        [&] { QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem)); }();
        const QByteArray pid = readFile(QDir(m_dir->path()).filePath(QStringLiteral("pid.LamestBot")));
        if (!run.stopped && ownPidFile)
            [&] { QCOMPARE(pid.trimmed(), QByteArray::number(run.group)); }();
        return run;
    }

    // Saves the file into the bot folder and runs the bot on it. Check
    // QTest::currentTestFailed() before looking at the run.
    BotRun saveAndRunBot()
    {
        saveIntoBotFolder();
        if (QTest::currentTestFailed())
            return {};
        return run(true, true);
    }

    // Puts `bytes` into the bot folder as its file, owned by the bot's user.
    void placeFile(const QByteArray &bytes)
    {
        QFile out(m_file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        out.close();
        QVERIFY(giveToBot(m_file));
    }

    // What the program's --check says of the file in the bot folder.
    struct Verdict
    {
        bool starts = false;
        int firstErrorLine = 0; // 0: none
        QStringList warned;     // what the bot warns of, as the check says
        QString output;
    };
    Verdict checkWithProgram(const QStringList &options = {})
    {
        QProcess check;
        check.start(QStringLiteral(QUILLMARSH_PROGRAM), QStringList{"--check"} + options + QStringList{m_file});
        check.waitForFinished(60000);
        Verdict v;
        v.output = QString::fromUtf8(check.readAllStandardOutput());
        v.starts = check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
        const QString errorMark = m_file + ':';
        const QString warnMark = QStringLiteral(": warning: the bot warns: ");
        for (const QString &line : v.output.split('\n')) {
            if (line.startsWith(errorMark) && line.contains(": error: ") && !v.firstErrorLine)
                v.firstErrorLine = line.mid(errorMark.size()).section(':', 0, 0).toInt();
            if (line.startsWith(errorMark) && line.contains(warnMark))
                v.warned << line.mid(line.indexOf(warnMark) + warnMark.size());
        }
        return v;
    }

    // Runs the file in the bot folder through the check and the bot: both
    // must say whether the bot starts, name the same line for a Tcl error
    // the bot reports, and tell the same warnings the bot prints of those
    // its rules know.
    void compareCheckWithBot()
    {
        const Verdict verdict = checkWithProgram();
        const BotRun bot = run(false);
        if (QTest::currentTestFailed())
            return;
        const QString both = verdict.output + "\n--- the bot:\n" + QString::fromLocal8Bit(bot.output);
        QVERIFY2(verdict.output.contains(QStringLiteral("Eggdrop %1").arg(versionNumber(m_bot.version))),
                 qPrintable(both));
        QVERIFY2(verdict.starts == bot.reachedLoop, qPrintable(both));
        static const QRegularExpression named(QStringLiteral("\\(file \"[^\"]*\" line (\\d+)\\)"));
        const QRegularExpressionMatch m = named.match(QString::fromLocal8Bit(bot.output));
        if (m.hasMatch())
            QVERIFY2(verdict.firstErrorLine == m.captured(1).toInt(), qPrintable(both));
        const QString printed = flattened(bot.output);
        // What the check quotes the bot as printing, the bot printed.
        static const QRegularExpression quoted(QStringLiteral("the bot (?:says|warns \\() ?\"([^\"]+)\""));
        for (auto it = quoted.globalMatch(verdict.output); it.hasNext();) {
            const QString words = it.next().captured(1).simplified();
            QVERIFY2(printed.contains(words), qPrintable(words + "\n" + both));
        }
        for (const BotRules::Warning &w : BotRules::rules(m_bot.version).warnings) {
            const QString message = QString::fromStdString(w.message);
            QVERIFY2(printed.contains(message) == verdict.warned.contains(message), qPrintable(both));
        }
    }

    void addBothBots(const char *name, const auto &value)
    {
        QTest::newRow(qPrintable(QStringLiteral("1.8: %1").arg(QLatin1String(name))))
            << BotVersion::Eggdrop18 << value;
        QTest::newRow(qPrintable(QStringLiteral("1.10: %1").arg(QLatin1String(name))))
            << BotVersion::Eggdrop110 << value;
    }

private slots:
    void init()
    {
        startApp();
        const QStringList missing = missingControls(
            {"CheckBox182", "Edit79", "Edit78", "Edit77", "Button8"});
        QVERIFY2(missing.isEmpty(),
                 qPrintable("the pages holding these controls are missing: " + missing.join(' ')));
    }
    void cleanup()
    {
        stopApp();
        m_dir.reset();
    }

    void runsWithTheTypicalSetup()
    {
        if (!useBot(BotVersion::Eggdrop18))
            return;
        typicalSetup();
        const BotRun run = saveAndRunBot();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!run.stopped, run.output.constData());
        QVERIFY2(run.output.contains(MainLoop) && run.output.contains(TryingServer), run.output.constData());
        for (const QByteArray &bad : BadLines)
            QVERIFY2(!run.output.contains(bad), run.output.constData());
        // The channel file too lands in the bot folder.
        QVERIFY(QFileInfo::exists(QDir(m_dir->path()).filePath(QStringLiteral("LamestBot.chan"))));
    }

    // Setups a user makes through the program for Eggdrop 1.10, as today's
    // guides have them: each reaches the 1.10 bot's main loop and tries its
    // server, and the check says the bot starts.
    void runs110Setups_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QByteArray>("trying");
        const auto network = [](const char *name) {
            auto *combo = control<QComboBox>("ComboBox1");
            chooseItem("ComboBox1", combo->findText(QLatin1String(name)));
            QCOMPARE(combo->currentText(), QLatin1String(name));
        };
        QTest::newRow("Libera, pbkdf2 for the passwords")
            << Action([network] {
                   network("Libera");
                   QVERIFY(box("CheckBox215")->isChecked()); // loadmodule pbkdf2
                   addServer("127.0.0.1", "6667");
               })
            << QByteArray("Trying server 127.0.0.1:6667");
        QTest::newRow("a TLS server")
            << Action([network] {
                   network("Libera");
                   addServer("127.0.0.1", "+6697");
               })
            << QByteArray("Trying server 127.0.0.1:+6697");
        QTest::newRow("SASL PLAIN")
            << Action([network] {
                   network("Libera");
                   press("CheckBox190");
                   chooseItem("ComboBox3", 0);
                   type("Edit162", "quillbot");
                   type("Edit163", "s3cret");
                   addServer("127.0.0.1", "+6697");
               })
            << QByteArray("Trying server 127.0.0.1:+6697");
        QTest::newRow("Libera's servers and SASL as the Server page offers them")
            << Action([network] {
                   network("Libera");
                   press("NetworkOffer");
                   type("Edit163", "s3cret");
                   addServer("127.0.0.1", "+6697"); // the one it can reach here
               })
            << QByteArray("Trying server irc.libera.chat:+6697");
        QTest::newRow("pbkdf2 with blowfish for an old user file")
            << Action([] {
                   setChecked("CheckBox182", true);
                   type("Edit193", "20000");
                   addServer("127.0.0.1", "6667");
               })
            << QByteArray("Trying server 127.0.0.1:6667");
    }

    void runs110Setups()
    {
        QFETCH(Action, action);
        QFETCH(QByteArray, trying);
        if (!useBot(BotVersion::Eggdrop110))
            return;
        // Whatever the switch has to say is answered, as a user would.
        QTimer answer;
        answer.setInterval(5);
        connect(&answer, &QTimer::timeout, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        answer.start();
        chooseItem("ComboBox2", 1);
        answer.stop();
        action();
        saveIntoBotFolder();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(readFile(m_file).contains("server add 127.0.0.1 "));
        const Verdict verdict = checkWithProgram();
        QVERIFY2(verdict.starts, qPrintable(verdict.output));
        const BotRun run = runBot(m_bot, m_dir->path(), QFileInfo(m_file).fileName(), trying);
        QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem));
        QVERIFY2(!run.stopped, run.output.constData());
        QVERIFY2(run.output.contains(MainLoop) && run.output.contains(trying), run.output.constData());
        for (const QByteArray &bad : BadLines)
            QVERIFY2(!run.output.contains(bad), run.output.constData());
    }

    void stopsOnlyForWhatIsMissing_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("defaults: no server") << Action([] {}) << QByteArray("* NO SERVERS ADDED.");
        QTest::newRow("a server, no encryption module")
            << Action([] { addServer("127.0.0.1", "6667"); })
            << QByteArray("You have installed modules but have not selected an encryption");
    }

    void stopsOnlyForWhatIsMissing()
    {
        QFETCH(Action, action);
        QFETCH(QByteArray, reason);
        if (!useBot(BotVersion::Eggdrop18))
            return;
        action();
        const BotRun run = saveAndRunBot();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(run.stopped, run.output.constData());
        QVERIFY2(run.output.contains(reason), run.output.constData());
        QVERIFY2(!run.output.contains(MainLoop), run.output.constData());
        for (const QByteArray &bad : BadLines)
            QVERIFY2(!run.output.contains(bad), run.output.constData());
    }

    // Files made with the controls and the preview, working and broken in
    // each way the check knows: the check and each bot agree on each.
    void checkAgreesWithTheBot_data()
    {
        QTest::addColumn<BotVersion>("version");
        QTest::addColumn<Action>("action");
        const auto typical = [](Action more) {
            return Action([more] {
                typicalSetup();
                more();
            });
        };
        addBothBots("the working setup", typical([] {}));
        addBothBots("the defaults", Action([] {}));
        addBothBots("a server, no encryption", Action([] { addServer("127.0.0.1", "6667"); }));
        addBothBots("a double quote in the nick", typical([] { type("Edit63", "Lam\"estBot"); }));
        addBothBots("an empty nick", typical([] { type("Edit63", ""); }));
        addBothBots("a word for a number", typical([] { type("Edit10", "five"); }));
        addBothBots("max-logs below 5", typical([] { type("Edit10", "3"); }));
        addBothBots("not octal permissions", typical([] { type("Edit24", "0999"); }));
        addBothBots("a variable not set", typical([] { type("Edit2", "$nosuch"); }));
        addBothBots("a command the bot lacks", typical([] { type("Edit2", "[nosuch]"); }));
        addBothBots("an unbalanced bracket", typical([] { type("Edit2", "[string toupper x"); }));
        addBothBots("a trailing backslash", typical([] { type("Edit2", "C:\\bot\\"); }));
        addBothBots("a command that works in a value",
                    typical([] { type("Edit2", "[string toupper lamest]"); }));
        addBothBots("braces and a bracket inside the quotes", typical([] { type("Edit2", "{a} ]"); }));
        addBothBots("$owner in a value", typical([] { type("Edit2", "$owner"); }));
        addBothBots("no owner", typical([] { type("Edit36", ""); }));
        addBothBots("no user file named", typical([] { type("Edit17", ""); }));
        addBothBots("two listens on one port", typical([] {
            press("RadioButton2");
            type("Edit29", "3333");
            type("Edit30", "3333");
        }));
        addBothBots("a listen port that is no number", typical([] { type("Edit28", "telnet"); }));
    }

    void checkAgreesWithTheBot()
    {
        QFETCH(BotVersion, version);
        QFETCH(Action, action);
        if (!useBot(version))
            return;
        action();
        saveIntoBotFolder();
        if (!QTest::currentTestFailed())
            compareCheckWithBot();
    }

    // Hand edits in the preview, saved from there; among them the forms
    // one bot takes and the other does not, and what the bots warn of.
    void checkAgreesWithTheBotOnHandEdits_data()
    {
        QTest::addColumn<BotVersion>("version");
        QTest::addColumn<QByteArrayList>("edit"); // from, to, and files beside it
        const auto edit = [](const QByteArray &from, const QByteArray &to) { return QByteArrayList{from, to}; };
        const char *scripts = "### SCRIPTS ###";
        addBothBots("die", edit("set username \"Lamest\"", "set username \"Lamest\"\r\ndie \"not yet\""));
        addBothBots("an unknown command", edit("set ignore-time 15", "set ignore-time 15\r\nsetignore 15"));
        addBothBots("an error inside a body",
                    edit("set ignore-time 15", "set ignore-time 15\r\nif {1} {\r\n\r\n  set x $nosuch\r\n}"));
        addBothBots("a proc, a bind, a channel, file exists",
                    edit(scripts, "proc hi {n u h t} {\r\n  putserv \"PRIVMSG $n :hi\"\r\n}\r\n"
                                  "bind msg - hi hi\r\nchannel add #lamest {idle-kick 0}\r\n"
                                  "if {[file exists aclocal.m4]} {\r\n  die\r\n}\r\n### SCRIPTS ###"));
        addBothBots("a loop that never ends", edit(scripts, "while 1 {}\r\n### SCRIPTS ###"));
        addBothBots("a network's name for net-type", edit("set net-type 0", "set net-type \"EFnet\""));
        addBothBots("a net-type neither bot knows", edit("set net-type 0", "set net-type \"Nonsense\""));
        addBothBots("server add", edit("set servers {", "server add 127.0.0.1 6667\r\nset servers {"));
        addBothBots("the old my-ip", edit("set username \"Lamest\"", "set username \"Lamest\"\r\nset my-ip \"127.0.0.1\""));
        addBothBots("the old my-hostname",
                    edit("set username \"Lamest\"", "set username \"Lamest\"\r\nset my-hostname \"localhost\""));
        addBothBots("a nat-ip that is no address", edit("set username \"Lamest\"", "set username \"Lamest\"\r\nset nat-ip \"home\""));
        addBothBots("pbkdf2", edit(scripts, "loadmodule pbkdf2\r\n### SCRIPTS ###"));
        addBothBots("twitch without its net-type", edit(scripts, "loadmodule twitch\r\n### SCRIPTS ###"));
        addBothBots("a sasl setting", edit(scripts, "set sasl-username \"lamest\"\r\n### SCRIPTS ###"));
        addBothBots("a module the folder lacks", edit(scripts, "loadmodule wire\r\n### SCRIPTS ###"));
        addBothBots("a script the folder lacks", edit(scripts, "source scripts/nosuch.tcl\r\n### SCRIPTS ###"));
        // Channel settings in each form the bots take or refuse.
        for (const char *flood : {"4:D", "2a:4", "-1:8", "4", ":3", "3:", "53:75:86", "0", "0:0",
                                  "253:42", "+3:4", "0x3:4", "00", "1"})
            addBothBots(qPrintable(QStringLiteral("flood-deop %1").arg(QLatin1String(flood))),
                        edit(scripts, "channel add #eggtest { flood-deop " + QByteArray(flood)
                                          + " }\r\n### SCRIPTS ###"));
        const auto channelLines = [&](const char *name, const char *lines) {
            addBothBots(name, edit(scripts, "channel add #eggtest\r\n" + QByteArray(lines)
                                                + "\r\n### SCRIPTS ###"));
        };
        channelLines("channel set of a channel not added", "channel set #other +bitch");
        channelLines("channel set in other letters", "channel set #EggTest +bitch");
        channelLines("an option no bot has", "channel set #eggtest nosuch 1");
        channelLines("a flag no bot has", "channel set #eggtest +nosuch");
        channelLines("a flood type no bot has", "channel set #eggtest flood-xyz 3:4");
        channelLines("a setting without its value", "channel set #eggtest idle-kick");
        channelLines("a word for a number the bot reads as 0", "channel set #eggtest idle-kick abc");
        channelLines("aop-delay by a longer name", "channel set #eggtest aop-delayed 3:9");
        channelLines("old flags the bot ignores", "channel set #eggtest +stopnethack dont-idle-kick -clearbans");
        channelLines("user settings", "setudef flag quiet\r\nsetudef int limit\r\nsetudef str topic\r\n"
                                      "channel set #eggtest +QUIET limit 3 topic {a b} +udef-flag-loud");
        channelLines("a user setting without its value", "setudef int limit\r\nchannel set #eggtest limit");
        channelLines("a user setting type no bot has", "setudef number limit");
        channelLines("options that are no list", "channel add #more \"{\"");
        channelLines("an empty option", "channel set #eggtest {} +bitch");
        channelLines("no channel prefix", "channel add eggtest");
        channelLines("a comma in the name", "channel add #egg,test");
        channelLines("a channel removed", "channel remove #eggtest\r\nchannel set #eggtest +bitch");
        channelLines("an unknown subcommand", "channel rename #eggtest #new");
        channelLines("channel add with too many words", "channel add #a {} more");
        // The global and default settings take any value; the channels
        // added after them take what the bot made of it.
        addBothBots("a global flood value no channel set takes",
                    edit("set global-flood-deop 3:10", "set global-flood-deop 4:D\r\nchannel add #eggtest"));
        addBothBots("a default flood value no channel set takes",
                    edit("set global-flood-deop 3:10", "set default-flood-deop 2a:4\r\nchannel add #eggtest"));
        addBothBots("a flag no bot has in the global chanset",
                    edit("set global-chanset {", "set global-chanset {\r\n        +nosuch"));
        // The files the bot opens as it starts.
        const char *user = "set username \"Lamest\"";
        const auto after = [&](const char *name, const char *lines) {
            addBothBots(name, edit(user, QByteArray(user) + "\r\n" + lines));
        };
        after("a TLS key, no certificate", "set ssl-privatekey \"sdfsdf.key\"");
        after("a TLS certificate, no key", "set ssl-certificate \"sdfsdf.crt\"");
        after("a TLS key and certificate not there",
              "set ssl-privatekey \"sdfsdf.key\"\r\nset ssl-certificate \"sdfsdf.crt\"");
        // A key and its certificate, made here: the bots load them as PEM.
        QTemporaryDir pairDir;
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                  "-nodes", "-subj", "/CN=LamestBot", "-days", "2", "-keyout",
                                  pairDir.filePath("bot.key"), "-out", pairDir.filePath("bot.crt")});
        if (openssl.waitForFinished(60000) && openssl.exitCode() == 0) {
            const QByteArray key = readFile(pairDir.filePath("bot.key")), cert = readFile(pairDir.filePath("bot.crt"));
            const auto tls = [&](const char *name, const QByteArray &keyBytes, const QByteArray &certBytes) {
                addBothBots(name, QByteArrayList{user, QByteArray(user) + "\r\nset ssl-privatekey \"bot.key\"\r\n"
                                                                          "set ssl-certificate \"bot.crt\"",
                                                 "bot.key", keyBytes, "bot.crt", certBytes});
            };
            tls("a TLS key and its certificate", key, cert);
            tls("a TLS key and its certificate, both in each file", key + cert, cert + key);
            tls("a TLS certificate that is the key", key, key);
            tls("a TLS key that is the certificate", cert, cert);
            tls("a TLS certificate that is no PEM", key, "not a certificate\n");
            tls("a TLS key in ssh's form", "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjEAAAAA\n"
                                           "-----END OPENSSH PRIVATE KEY-----\n", cert);
        } else {
            qWarning("openssl cannot make a key and certificate: the rows of TLS files are left out");
        }
        after("a file of certificate authorities not there", "set ssl-cafile \"nosuch.pem\"");
        after("a folder of certificate authorities not there", "set ssl-capath \"/nosuch/\"");
        addBothBots("the channel file's folder not there",
                    edit("set chanfile \"LamestBot.chan\"", "set chanfile \"nosuch/LamestBot.chan\""));
        // A user file there already: the bot reads its first line first.
        const auto userFile = [&](const char *name, const QByteArray &firstLines) {
            addBothBots(name, QByteArrayList{"set userfile \"LamestBot.user\"", "set userfile \"old.user\"",
                                             "old.user", firstLines});
        };
        userFile("a user file of this form", "#4v: eggdrop v1.8.4 -- LamestBot -- written Sun Dec 13 2026\n");
        userFile("a user file of an old form", "#3v: eggdrop v1.3.28 -- LamestBot -- written\n");
        userFile("an empty user file", "");
        userFile("a user file of another form", "#5v: eggdrop\n");
        userFile("a user file whose mark is no digit", "#\xE9v: eggdrop\n");
        userFile("a user file of one short line", "#4\n");
        addBothBots("the configuration file as its own user file",
                    edit("set userfile \"LamestBot.user\"", "set userfile \"LamestBot.conf\""));
        addBothBots("the pid file's folder not there",
                    edit("set pidfile \"pid.LamestBot\"", "set pidfile \"nosuch/pid.LamestBot\""));
        after("a log file's folder not there", "logfile mco * \"nosuch/eggdrop.log\"");
        after("text files not there", "set motd \"nosuch/motd\"\r\nset telnet-banner \"nosuch/banner\"");
    }

    void checkAgreesWithTheBotOnHandEdits()
    {
        QFETCH(BotVersion, version);
        QFETCH(QByteArrayList, edit);
        if (!useBot(version))
            return;
        typicalSetup();
        const QByteArray file = generate();
        QVERIFY2(file.contains(edit[0]), edit[0].constData());
        placeFile(withLine(file, edit[0], edit[1]));
        for (qsizetype i = 2; i + 1 < edit.size(); i += 2) { // files beside it: name, bytes
            const QString other = QDir(m_dir->path()).filePath(QString::fromUtf8(edit[i]));
            QFile out(other);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(edit[i + 1]) == edit[i + 1].size());
            out.close();
            QVERIFY(giveToBot(other));
        }
        if (!QTest::currentTestFailed())
            compareCheckWithBot();
    }

    // A new bot has no user file: it starts only with -m, which makes one,
    // and the check says so at the userfile line, with how to start it.
    void theFirstStartNeedsMinusM_data() { theRulesAreTheBots_data(); }
    void theFirstStartNeedsMinusM()
    {
        QFETCH(BotVersion, version);
        if (!useBot(version))
            return;
        typicalSetup();
        saveIntoBotFolder();
        if (QTest::currentTestFailed())
            return;
        const Verdict verdict = checkWithProgram();
        const QByteArray saved = readFile(m_file);
        const int userfileLine = int(saved.left(saved.indexOf("set userfile ")).count('\n')) + 1;
        QVERIFY2(verdict.starts, qPrintable(verdict.output));
        QVERIFY2(verdict.output.contains(QStringLiteral("%1:%2: warning: ").arg(m_file).arg(userfileLine))
                     && verdict.output.contains(QStringLiteral("./eggdrop -m")),
                 qPrintable(verdict.output));
        const BotRun without = runBot(m_bot, m_dir->path(), QFileInfo(m_file).fileName(), {}, false);
        QVERIFY2(without.stopped && !without.reachedLoop, without.output.constData());
        QVERIFY2(without.output.contains("USER FILE NOT FOUND"), without.output.constData());
        const BotRun with = run(true, true);
        QVERIFY2(with.reachedLoop, with.output.constData());
    }

    // The bots' own sample files: the check finds what the bot does with
    // them (Debian's for 1.8, those installed with 1.10).
    void checkAgreesWithTheBotOnTheSamples_data()
    {
        QTest::addColumn<BotVersion>("version");
        QTest::addColumn<QString>("sample");
        const QDir debian(QStringLiteral("/usr/share/doc/eggdrop-data/examples"));
        for (const QString &name : debian.entryList({"*.conf"}, QDir::Files))
            QTest::newRow(qPrintable("1.8: " + name)) << BotVersion::Eggdrop18 << debian.filePath(name);
        const QDir installed(eggdrop110Dir());
        for (const QString &name : installed.entryList({"*.conf"}, QDir::Files))
            QTest::newRow(qPrintable("1.10: " + name)) << BotVersion::Eggdrop110 << installed.filePath(name);
        if (debian.entryList({"*.conf"}, QDir::Files).isEmpty() && eggdrop110Dir().isEmpty())
            QSKIP("no sample files of either bot");
    }

    void checkAgreesWithTheBotOnTheSamples()
    {
        QFETCH(BotVersion, version);
        QFETCH(QString, sample);
        if (!useBot(version))
            return;
        placeFile(readFile(sample));
        if (!QTest::currentTestFailed())
            compareCheckWithBot();
    }

    void theRulesAreTheBots_data()
    {
        QTest::addColumn<BotVersion>("version");
        QTest::newRow("1.8") << BotVersion::Eggdrop18;
        QTest::newRow("1.10") << BotVersion::Eggdrop110;
    }

    // Every row of the check's rules of each bot, asked of that bot: each
    // command's usage, each setting's value as the bot starts, whether it
    // refuses a word, and (for a number from a least value on) the value
    // below; each module's needs and bind tables.
    void theRulesAreTheBots()
    {
        QFETCH(BotVersion, version);
        if (!useBot(version))
            return;
        const BotRules::Rules &rules = BotRules::rules(version);
        QByteArray probe = "proc ::types {} {catch {bind ~none~ - x y} m; return [lsort [split "
                           "[string map {{, } { }} [lindex [split $m :] 1]]]]}\n"
                           "set ::before [::types]\n";
        const auto rows = [&probe, &rules](const std::string &module) {
            for (const BotRules::Command &c : rules.commands) {
                if (c.module != module || c.usage.empty())
                    continue;
                probe += "if {![catch {" + QByteArray::fromStdString(c.name) + QByteArray(" a").repeated(40)
                         + "} m] || $m ne {wrong # args: should be \"" + QByteArray::fromStdString(c.usage)
                         + "\"}} {puts \"RULE MISMATCH: command " + QByteArray::fromStdString(c.name) + ": $m\"}\n";
            }
            for (const BotRules::Setting &s : rules.settings) {
                if (s.module != module)
                    continue;
                const QByteArray name = QByteArray::fromStdString(s.name);
                if (s.kind != BotRules::Kind::ReadOnly && s.kind != BotRules::Kind::OneOf
                    && s.kind != BotRules::Kind::Address4)
                    probe += "if {[set {" + name + "}] ne {" + QByteArray::fromStdString(s.initial)
                             + "}} {puts \"RULE MISMATCH: value " + name + ": [set {" + name + "}]\"}\n";
                if (s.kind == BotRules::Kind::OneOf || s.kind == BotRules::Kind::Address4)
                    continue; // a value refused ends the bot: ask-bot-rules asks one a run
                const bool refuses = s.kind != BotRules::Kind::Text;
                // and the value is put back, for what comes after it
                probe += "set o [set {" + name + "}]; if {[catch {set {" + name + "} ${o}x} m] != "
                         + (refuses ? "1" : "0") + "} {puts \"RULE MISMATCH: kind " + name
                         + ": $m\"}; catch {set {" + name + "} $o}\n";
                if (s.hasLeast)
                    probe += "if {![catch {set {" + name + "} " + QByteArray::number(qlonglong(s.least) - 1)
                             + "}] || [catch {set {" + name + "} " + QByteArray::number(qlonglong(s.least))
                             + "}]} {puts \"RULE MISMATCH: least " + name + "\"}; catch {set {" + name + "} $o}\n";
            }
        };
        rows("core");
        for (const BotRules::Module &m : rules.modules) {
            const QByteArray name = QByteArray::fromStdString(m.name);
            if (!m.requiredSetting.empty())
                probe += "set {" + QByteArray::fromStdString(m.requiredSetting) + "} {"
                         + QByteArray::fromStdString(m.requiredValue) + "}\n";
            QByteArray types;
            for (const std::string &t : m.bindTypes)
                types += QByteArray::fromStdString(t) + ' ';
            QByteArray needs;
            for (const std::string &n : m.needs)
                needs += QByteArray::fromStdString(n) + ' ';
            probe += "puts \"NEEDS " + name + ": " + needs.trimmed() + "\"\nloadmodule " + name
                     + "\nset now [::types]; set new {}; foreach t $now {if {$t ni $::before} {lappend new $t}}"
                       "; set ::before $now\nif {[lsort $new] ne [lsort {" + types
                     + "}]} {puts \"RULE MISMATCH: bind types " + name + ": $new\"}\n";
            rows(m.name);
        }
        probe += "puts \"RULES CHECKED\"\ndie\n";
        placeFile(probe);
        const BotRun bot = run(false);
        const qsizetype error = bot.output.indexOf("Tcl error");
        QVERIFY2(bot.output.contains("RULES CHECKED"),
                 bot.output.mid(error < 0 ? bot.output.size() - 3000 : error, 3000).constData());
        QByteArray mismatches;
        for (const QByteArray &line : bot.output.split('\n'))
            if (line.contains("RULE MISMATCH"))
                mismatches += line + '\n';
        QVERIFY2(mismatches.isEmpty(), mismatches.constData());
        // What each loadmodule loaded, in the bot's own words, before the module.
        const QString printed = QString::fromLocal8Bit(bot.output);
        for (const BotRules::Module &m : rules.modules) {
            const QString name = QString::fromStdString(m.name);
            const qsizetype at = printed.indexOf("NEEDS " + name + ":");
            const qsizetype loaded = printed.indexOf(QRegularExpression("Module loaded: " + name + "\\b"), at);
            QVERIFY2(at >= 0 && loaded > at, qPrintable(name));
            for (const std::string &need : m.needs)
                QVERIFY2(printed.indexOf("Module loaded: " + QString::fromStdString(need), at) < loaded
                             || printed.indexOf("Module loaded: " + QString::fromStdString(need)) < at,
                         qPrintable(name + " needs " + QString::fromStdString(need)));
        }
    }

    // The rules file is what scripts/ask-bot-rules writes from the bot now:
    // every row, the stops, the warnings and the values one run each.
    void theRulesFileIsWhatTheBotSays()
    {
        QFETCH(BotVersion, version);
        if (!useBot(version))
            return;
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments = {QStringLiteral(QUILLMARSH_SCRIPTS "/ask-bot-rules"), m_bot.program,
                                 m_bot.folders.value("modules")};
        if (m_bot.folders.contains("language"))
            arguments << m_bot.folders.value("language");
        script.start(QStringLiteral("bash"), arguments);
        QVERIFY(script.waitForFinished(600000));
        QCOMPARE(script.exitCode(), 0);
        const QString name = QStringLiteral(QUILLMARSH_RULES "/eggdrop-%1.rules")
                                 .arg(QString::fromStdString(BotRules::rules(version).version));
        const QList<QByteArray> now = script.readAllStandardOutput().split('\n');
        const QList<QByteArray> kept = readFile(name).split('\n');
        for (qsizetype i = 0; i < std::max(now.size(), kept.size()); ++i)
            QVERIFY2(now.value(i) == kept.value(i),
                     qPrintable(QStringLiteral("%1:%2: the bot says now:\n%3\nthe file:\n%4")
                                    .arg(name).arg(i + 1)
                                    .arg(QString::fromLocal8Bit(now.value(i)),
                                         QString::fromLocal8Bit(kept.value(i)))));
    }
    void theRulesFileIsWhatTheBotSays_data() { theRulesAreTheBots_data(); }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    for (BotVersion version : {BotVersion::Eggdrop18, BotVersion::Eggdrop110})
        findBot(version, &bots[index(version)], &whyNot[index(version)]);
    if (!whyNot[0].isEmpty() && !whyNot[1].isEmpty()) {
        std::printf("SKIP: no bot can be run here: %s; %s\n", qPrintable(whyNot[0]),
                    qPrintable(whyNot[1]));
        return 77;
    }
    BotRunTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_botrun.moc"
