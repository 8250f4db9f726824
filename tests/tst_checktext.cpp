// The check of a configuration file on texts: what it finds, at which line,
// and that valid Tcl the bot runs gives nothing. Which verdicts agree with
// the bot itself is shown in tests/bot/tst_botrun.cpp.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "botrules.h"
#include "configcheck.h"
#include "foldercheck.h"
#include "localplace.h"
#include "testkit.h"
#include "versionofforms.h"

using ConfigCheck::Finding;
// Lets BotVersion be a column of the data rows and a QFETCH value.
Q_DECLARE_METATYPE(BotVersion)

namespace {

// A small file the bot starts with; each case adds its lines after it,
// from line 6 on.
// (the user file on the owner's line, so that the lines keep their numbers)
const QString Working = QStringLiteral("set owner \"me\"; set userfile \"Bot.user\"\n"
                                       "set nick \"Bot\"\n"
                                       "loadmodule blowfish\n"
                                       "loadmodule server\n"
                                       "set servers {127.0.0.1:6667}\n");

// "6 error, 7 warning": the findings, line and kind, in order.
QString outline(const QList<Finding> &findings)
{
    // No findings give an empty string, which the rows of valid text expect.
    QStringList parts;
    for (const Finding &f : findings)
        parts << QStringLiteral("%1 %2").arg(f.line).arg(
            f.severity == Finding::Severity::Error ? "error" : "warning");
    return parts.join(QStringLiteral(", "));
}

// Gives a failure message listing every finding as "line: message", one to a line.
QString describe(const QList<Finding> &findings)
{
    QStringList parts;
    for (const Finding &f : findings)
        parts << QStringLiteral("%1: %2").arg(f.line).arg(f.message);
    return parts.join(QLatin1Char('\n'));
}

} // namespace

// Runs the check on texts alone, with no folder, under each bot's rules.
class CheckTextTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row appends its text to Working; the outline must match exactly, while the words are
    // looked for in the first message only.
    void findings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // outline()
        QTest::addColumn<QString>("words");    // in the first message

        // Valid Tcl that the bot runs: nothing to say.
        QTest::newRow("nothing added") << QString() << "" << "";
        QTest::newRow("braces inside a quoted value") << "set admin \"a {b} c\"" << "" << "";
        QTest::newRow("a variable set before") << "set notify-newusers \"$owner\"" << "" << "";
        QTest::newRow("a command in a value") << "set realname \"[string toupper $nick]\"" << "" << "";
        QTest::newRow("a closing bracket inside quotes") << "set admin \"a ] b\"" << "" << "";
        QTest::newRow("file exists") << "if {[file exists aclocal.m4]} {\n  source aclocal.m4\n}" << "" << "";
        QTest::newRow("a proc and a bind")
            << "proc hi {nick uhost hand text} {\n  putserv \"PRIVMSG $nick :hi\"\n}\nbind msg - hi hi"
            << "" << "";
        QTest::newRow("channels") << "loadmodule channels\nchannel add #lame {idle-kick 0}\nsetudef flag x"
                                  << "" << "";
        QTest::newRow("timers, logs, a number as an expression")
            << "utimer 5 [list putlog hi]\nlogfile mco * \"logs/x.log\"\nset max-logs 2+4" << "" << "";
        // A backslash at the end of a line joins the next one, so the command is whole and valid.
        QTest::newRow("a line continued") << "set admin \\\n  \"x\"" << "" << "";

        // Tcl that does not parse: at the line where the command starts.
        QTest::newRow("a quote inside a quoted value") << "set admin \"a\"b\"" << "6 error"
                                                       << "extra characters after close-quote";
        QTest::newRow("an unbalanced quote") << "\nset admin \"a\nset x 1" << "7 error" << "missing \"";
        QTest::newRow("an unbalanced brace") << "set admin {a\n\n" << "6 error" << "missing close-brace";
        QTest::newRow("an unbalanced bracket") << "set admin [string toupper a" << "6 error"
                                               << "missing close-bracket";
        // The backslash before the closing quote escapes it, so the quote never closes and the
        // message is of a missing quote.
        QTest::newRow("a trailing backslash") << "set admin \"C:\\dir\\\"\nset x 1" << "6 error"
                                              << "missing \"";

        // Tcl that fails as the bot runs it.
        QTest::newRow("a variable not set yet") << "set admin \"$nosuch\"" << "6 error"
                                                << "no such variable";
        QTest::newRow("a command the bot lacks") << "set admin [nosuch]" << "6 error"
                                                 << "invalid command name";
        QTest::newRow("an unknown command") << "\n\nnosuch x" << "8 error" << "invalid command name";
        QTest::newRow("an error inside a body: the line of the command")
            << "if {1} {\n\n  set x $nosuch\n}" << "6 error" << "no such variable";
        // channel comes from the channels module, which Working never loads.
        QTest::newRow("a module's command before it is loaded") << "channel add #x" << "6 error"
                                                                << "invalid command name";
        QTest::newRow("a bind type before its module")
            << "unloadmodule server\nbind pub - hi hi" << "7 error" << "bad type";
        QTest::newRow("too many arguments") << "loadmodule a b" << "6 error" << "wrong # args";

        // Values the bot refuses.
        QTest::newRow("a word for a number") << "set max-logsize abc" << "6 error" << "number";
        // The same value is refused for a module's setting once its module is loaded.
        QTest::newRow("a module's number, once loaded") << "loadmodule channels\nset ban-time x"
                                                        << "7 error" << "number";
        // Yet "2+4" in an earlier row passes, as an expression giving 6.
        QTest::newRow("max-logs below 5") << "set max-logs 3" << "6 error" << "less than 5";
        QTest::newRow("not octal permissions") << "set userfile-perm 0999" << "6 error" << "octal";
        QTest::newRow("the bot's own variable") << "set version 2" << "6 error" << "read-only";
        QTest::newRow("an empty nick") << "set nick \"\"" << "6 error" << "no name";
        QTest::newRow("a listen type the bot lacks") << "listen 3333 everyone" << "6 error"
                                                     << "invalid listen type";

        // The bot's own reasons to stop.
        QTest::newRow("die") << "die \"edit me\"\nnosuch" << "6 error" << "die";
        QTest::newRow("exit") << "exit" << "6 error" << "exit";
        QTest::newRow("no servers left") << "set servers {}" << "4 error" << "no server";
        // The loop never ends in the bot, so the check has to stop it and report it at its line.
        QTest::newRow("a loop that never ends") << "while 1 {}" << "6 error" << "loop";

        // What starts but cannot work.
        QTest::newRow("a listen port clash") << "listen 3333 bots\n\nlisten 3333 users"
                                             << "8 warning" << "line 6";
        QTest::newRow("a port that is no port") << "listen abc all" << "6 warning" << "port";
        // A missing owner or module lets the bot start, so these are warnings.
        QTest::newRow("no owner") << "set owner \"\"" << "6 warning" << "owner";
        QTest::newRow("a module the bot lacks") << "loadmodule nosuch" << "6 warning" << "no module";
    }

    void findings()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QString, words);
        // No version is named here; eachBotByItsRules shows this gives 1.8's findings.
        const QList<Finding> found = ConfigCheck::check(Working + text);
        QVERIFY2(outline(found) == expected, qPrintable(describe(found)));
        if (!found.isEmpty())
            QVERIFY2(found.first().message.contains(words), qPrintable(describe(found)));
        // Warnings alone let the bot start; any error in the outline means it does not.
        QCOMPARE(ConfigCheck::botStarts(found), !expected.contains(QLatin1String("error")));
    }

    // One text, each bot's rules: what one takes the other may refuse.
    void eachBotByItsRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("for18");  // outline()
        QTest::addColumn<QString>("for110");
        QTest::newRow("a network's name for net-type") << "set net-type \"EFnet\"" << "6 error" << "";
        QTest::newRow("either case") << "set net-type \"libera\"" << "6 error" << "";
        // An old number is taken by 1.8 and only warned of by 1.10.
        QTest::newRow("a net-type's old number") << "set net-type 0" << "" << "6 warning";
        QTest::newRow("a net-type no bot knows") << "set net-type \"Lamenet\"\nnosuch" << "6 error" << "6 error";
        QTest::newRow("server add") << "server add 127.0.0.1 6667" << "6 error" << "";
        QTest::newRow("the old my-ip") << "set my-ip \"10.0.0.1\"" << "6 warning" << "6 warning";
        QTest::newRow("nat-ip that is no address") << "set nat-ip \"home\"" << "" << "6 error";
        QTest::newRow("pbkdf2") << "loadmodule pbkdf2" << "6 warning" << "";
        // This module gets a warning under 1.8 and an error under 1.10, unless, as the next row
        // shows, net-type names it first.
        QTest::newRow("twitch without its net-type") << "loadmodule twitch" << "6 warning" << "6 error";
        QTest::newRow("twitch after its net-type")
            << "set net-type \"Twitch\"\nloadmodule twitch" << "6 error" << "";
        QTest::newRow("a 1.10 bind type") << "bind rawt - * x" << "6 error" << "";
        QTest::newRow("listen on an address") << "listen 127.0.0.1 3333 users" << "6 error" << "";
        // Out of range is a warning for 1.8 but an error for 1.10.
        QTest::newRow("a listen port out of range") << "listen 70000 users" << "6 warning" << "6 error";
    }

    void eachBotByItsRules()
    {
        QFETCH(QString, text);
        QFETCH(QString, for18);
        QFETCH(QString, for110);
        const QList<Finding> old = ConfigCheck::check(Working + text, BotVersion::Eggdrop18);
        QVERIFY2(outline(old) == for18, qPrintable(describe(old)));
        const QList<Finding> now = ConfigCheck::check(Working + text, BotVersion::Eggdrop110);
        QVERIFY2(outline(now) == for110, qPrintable(describe(now)));
        // With no version named the check follows 1.8's rules, giving the same findings as the
        // first call.
        QCOMPARE(ConfigCheck::check(Working + text), old);
    }

    // Which bot a text is for, from the two bots' rules: each setting,
    // module and command only 1.10 has makes a file 1.10's; those both
    // have, and the default file, leave it 1.8's.
    void theVersionOfATextIsToldByItsForms()
    {
        const BotRules::Rules &old = BotRules::rules(BotVersion::Eggdrop18);
        const BotRules::Rules &now = BotRules::rules(BotVersion::Eggdrop110);
        // The default file uses nothing that only 1.10 has.
        QCOMPARE(versionOfForms(testkit::golden("default.conf")), BotVersion::Eggdrop18);
        int onlyNew = 0;
        for (const BotRules::Setting &s : now.settings) {
            // Each 1.10 setting is written in braces with its 1.10 initial value and appended to
            // Working.
            const QString line = QStringLiteral("set %1 {%2}\n").arg(QString::fromStdString(s.name),
                                                                    QString::fromStdString(s.initial));
            const bool newer = !old.findSetting(s.name);
            onlyNew += newer;
            // A setting both bots have must leave the text 1.8's, unless 1.8 would refuse the 1.10
            // initial value, which is then allowed to tell 1.10.
            QVERIFY2(versionOfText(Working + line) == (newer ? BotVersion::Eggdrop110 : BotVersion::Eggdrop18)
                         || (!newer && !BotRules::mayTake(*old.findSetting(s.name), s.initial)),
                     qPrintable(line));
        }
        // At least one setting is 1.10's alone, so the loop did test that branch.
        QVERIFY(onlyNew > 0);
        for (const BotRules::Module &m : now.modules)
            QCOMPARE(versionOfText(Working + QStringLiteral("loadmodule %1\n").arg(QString::fromStdString(m.name))),
                     old.findModule(m.name) ? BotVersion::Eggdrop18 : BotVersion::Eggdrop110);
        // Each 1.8 command alone on a line, with no arguments, still reads as 1.8.
        for (const BotRules::Command &c : old.commands)
            QCOMPARE(versionOfText(Working + QString::fromStdString(c.name) + QLatin1Char('\n')),
                     BotVersion::Eggdrop18);
        // Inside a body, or worked out when the file runs: not told.
        QCOMPARE(versionOfText(Working + "proc p {} {\n  server add x\n}\n"), BotVersion::Eggdrop18);
        QCOMPARE(versionOfText(Working + "set net-type $x\n"), BotVersion::Eggdrop18);
        // A network's name for net-type is a 1.10 form, as eachBotByItsRules shows 1.8 refusing
        // it.
        QCOMPARE(versionOfText(Working + "set net-type \"IRCnet\"\n"), BotVersion::Eggdrop110);
        QCOMPARE(versionOfText(Working + "# server add x\n"), BotVersion::Eggdrop18);
    }

    // These texts stand without Working, so each lacks something the bot needs to start.
    void theBotsReasonsAloneAreErrors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("modules without encryption")
            << "set nick x\nset owner y; set userfile u\nloadmodule server\nset servers {a}" << "3 error";
        QTest::newRow("encryption and a server module without servers")
            << "set nick x\nset owner y; set userfile u\nloadmodule blowfish\nloadmodule server" << "4 error";
        // The bot wants an encryption module even when it loads no module.
        QTest::newRow("no module at all: no encryption, and never on IRC")
            << "set nick x\nset owner y; set userfile u" << "1 error, 1 warning";
        QTest::newRow("no user file named: the bot has none to read or make")
            << "set nick x\nset owner y\nloadmodule blowfish\nloadmodule server\nset servers {a}"
            << "1 error";
        QTest::newRow("irc brings the server module, and so needs a server")
            << "set nick x\nset owner y; set userfile u\nloadmodule blowfish\nloadmodule irc" << "4 error";
    }

    void theBotsReasonsAloneAreErrors()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QList<Finding> found = ConfigCheck::check(text);
        QVERIFY2(outline(found) == expected, qPrintable(describe(found)));
    }

    void theDefaultFileStopsForTheBotsTwoReasons()
    {
        const QList<Finding> found = ConfigCheck::checkBytes(testkit::golden("default.conf"));
        QVERIFY2(outline(found) == "130 error, 196 error", qPrintable(describe(found)));
        QVERIFY(found[0].message.contains("encryption"));
        QVERIFY(found[1].message.contains("no server"));
    }

    void linesEndingsAndEncodingsGiveTheSameFindings()
    {
        const QString text = Working + QStringLiteral("set admin \"caf\u00e9\"\nset realname \"b\"c\"\n");
        const QList<Finding> lf = ConfigCheck::check(text);
        QCOMPARE(outline(lf), "7 error");
        QByteArray crlf = text.toUtf8();
        // CRLF line ends must not shift the line numbers.
        crlf.replace("\n", "\r\n");
        QCOMPARE(ConfigCheck::checkBytes(crlf), lf);
        // In Latin-1 the accented letter is a single byte that is not valid UTF-8, yet the
        // findings must match.
        QCOMPARE(ConfigCheck::checkBytes(text.toLatin1()), lf);
    }

    // Any text at all: findings, never a crash or a hang, each at a line of
    // the text, and at most one Tcl error (the bot stops at the first).
    void anyMangledFileGivesFindingsInsideIt()
    {
        const QString original = QString::fromUtf8(testkit::golden("default.conf"));
        // Characters that bear on how Tcl splits a text, along with plain ones.
        const QString troublemakers = QStringLiteral("\"{}[]\\$;\n #x");
        // A fixed seed, so a failing round gives the same texts when run again.
        QRandomGenerator random(20240611);
        for (int round = 0; round < 200; ++round) {
            QString text = original;
            // One to four edits a round, each an insert of one character or a removal of one to
            // three.
            for (int edits = 1 + random.bounded(4); edits > 0; --edits) {
                const int at = random.bounded(text.size());
                if (random.bounded(2))
                    text.insert(at, troublemakers[random.bounded(troublemakers.size())]);
                else
                    text.remove(at, 1 + random.bounded(3));
            }
            QElapsedTimer clock;
            clock.start();
            const QList<Finding> found = ConfigCheck::check(text);
            // A hang shows as a round over 15 seconds; the text is printed so it can be run again.
            QVERIFY2(clock.elapsed() < 15000, qPrintable(text));
            // A text with n newlines has n+1 lines, so "a\nb" gives 2.
            const int lines = int(text.count(QLatin1Char('\n'))) + 1;
            for (const Finding &f : found)
                QVERIFY2(f.line >= 1 && f.line <= lines && !f.message.isEmpty(), qPrintable(describe(found)));
            // Errors first, then warnings, each in the order of the lines.
            for (qsizetype i = 1; i < found.size(); ++i)
                QVERIFY(std::pair(found[i - 1].severity, found[i - 1].line)
                        <= std::pair(found[i].severity, found[i].line));
        }
    }

    // Text that asks for more memory than a configuration file can have
    // stops where it asks, as a finding, and the program goes on: Tcl itself
    // would end the whole process there.
    void greedyTextIsAFindingNotACrash()
    {
        const QList<Finding> found =
            ConfigCheck::check(Working + QStringLiteral("set x a; while 1 {append x $x}\n"));
        const int line = int(Working.count(QLatin1Char('\n'))) + 1;
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].line, line);
        QCOMPARE(found[0].severity, Finding::Severity::Error);
        QVERIFY2(found[0].message.contains("more memory"), qPrintable(found[0].message));
        // After that stop, checking Working alone must still work and let the bot start.
        QVERIFY(ConfigCheck::botStarts(ConfigCheck::check(Working)));
    }

    // Nothing in the text reaches the machine.
    void theTextReachesNoFileNorProcess_data()
    {
        QTest::addColumn<QString>("text");
        // Each row would make the proof file if the text reached the machine; the socket row only
        // has to return.
        QTest::newRow("open") << "set f [open /tmp/quillmarsh-check-proof w]; puts $f x; close $f";
        QTest::newRow("exec") << "exec touch /tmp/quillmarsh-check-proof";
        QTest::newRow("a child interpreter")
            << "interp create i\ni eval {exec touch /tmp/quillmarsh-check-proof}";
        QTest::newRow("file") << "file mkdir /tmp/quillmarsh-check-proof";
        QTest::newRow("socket") << "socket 127.0.0.1 9";
    }

    void theTextReachesNoFileNorProcess()
    {
        QFETCH(QString, text);
        const QString proof = QStringLiteral("/tmp/quillmarsh-check-proof");
        // Removed first, so a file left from an earlier run cannot fail the test.
        QFile::remove(proof);
        ConfigCheck::check(Working + text);
        QVERIFY(!QFile::exists(proof));
    }

    // A file in the bot's folder holding a password is the bot user's
    // alone: the check warns at the password's line while its group or
    // everyone may read it, and not once it is the user's alone.
    void aPasswordOthersCanReadIsAWarning_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<int>("line"); // of the password; 0: none
        QTest::addColumn<BotVersion>("version");
        const BotVersion v18 = BotVersion::Eggdrop18, v110 = BotVersion::Eggdrop110;
        // The third field of an entry is its password; the rows below show a bracketed address
        // keeps its colons from counting as fields.
        QTest::newRow("a server's password") << "set servers {a:6667 b:6667:secret}" << 6 << v18;
        QTest::newRow("an IPv6 server's password") << "set servers {[::1]:6667:secret}" << 6 << v18;
        // Entries with a port only, or with neither, hold no password.
        QTest::newRow("servers without one") << "set servers {a:6667 [::1]:6667 b}" << 0 << v18;
        QTest::newRow("a sasl password") << "set x 1\nset sasl-password \"s3cret\"" << 7 << v110;
        // An empty password counts as none, so nothing is warned.
        QTest::newRow("an empty sasl password") << "set sasl-password \"\"" << 0 << v110;
        QTest::newRow("server add with a password") << "server add a 6667 secret" << 6 << v110;
    }

    void aPasswordOthersCanReadIsAWarning()
    {
        QFETCH(QString, lines);
        QFETCH(int, line);
        QFETCH(BotVersion, version);
        QTemporaryDir folder;
        // The file is written with CRLF ends, and the password lines must not move.
        const QByteArray text = (Working + lines + '\n').toUtf8().replace("\n", "\r\n");
        const QString path = folder.filePath(QStringLiteral("LamestBot.conf"));
        QFile file(path);
        // The write must give all bytes, or the check would see another text.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        file.close();
        // The modules the file loads are there too, as in a bot's folder.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("modules")));
        for (const char *module : {"blowfish", "server"}) {
            QFile so(folder.filePath(QStringLiteral("modules/%1.so").arg(QLatin1String(module))));
            QVERIFY(so.open(QIODevice::WriteOnly));
        }
        // Runs the check in the folder on the local machine and gives the lines of password
        // warnings; {-1} when the check cannot run, so the comparison fails.
        const auto warnedAt = [&] {
            QList<int> at;
            QList<Finding> found;
            Place::LocalPlace here;
            if (!Place::checkInFolder(here, folder.path(), text, version, &found))
                return QList<int>{-1};
            for (const Finding &f : std::as_const(found))
                if (f.message.contains(QStringLiteral("holds a password")))
                    at << f.line;
            return at;
        };
        // Group read and other read are each enough for the warning at the password's line.
        for (const auto others : {QFileDevice::ReadGroup, QFileDevice::ReadOther}) {
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | others));
            QCOMPARE(warnedAt(), line ? QList<int>{line} : QList<int>{});
        }
        // With owner-only read and write no warning comes, even where there is a password.
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(warnedAt(), QList<int>{});
    }
};

QTEST_GUILESS_MAIN(CheckTextTest)
#include "tst_checktext.moc"
