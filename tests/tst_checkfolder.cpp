// The check in a bot's folder, decided from facts of the folder made by
// hand: no file system is read. What each fault of the folder makes the
// check say, and which paths the check asks about for a text. That the
// script gathers such facts from a real folder is tests/tst_folderfacts.cpp.
#include <QTest>

#include "configcheck.h"
#include "folderfacts.h"

using ConfigCheck::Finding;
// Registers the three types with Qt's meta-types, so that QTest::addColumn and QFETCH can carry
// them as row data.
Q_DECLARE_METATYPE(BotVersion)
Q_DECLARE_METATYPE(FolderFacts)
Q_DECLARE_METATYPE(FolderQuestions)

namespace {

// A small file the bot starts with in a folder holding what it needs; each
// case adds its lines after it, from line 5 on.
const QString Working = QStringLiteral("set owner \"me\"; set userfile \"Bot.user\"; set nick \"Bot\"\n"
                                       "loadmodule blowfish\n"
                                       "loadmodule server\n"
                                       "set servers {127.0.0.1:6667}\n");

// A readable plain file with the given first line and PEM labels; the default first line is in the
// form the check takes as a current user file, since "#3v:" in one row gets "old form" and other
// bytes before "#4v" get "not a user file".
FileFacts file(const QByteArray &firstLine = "#4v: eggdrop v1.10.0 -- Bot -- written\n",
               const QList<QByteArray> &pemLabels = {})
{
    // The fields go in the order type, readable, first line, PEM labels.
    return {FileFacts::Type::File, true, firstLine, pemLabels};
}

// Facts of a path whose content was not read: no first line and no labels. The rows show the check
// then says nothing of the content, as for the unreadable user file and key.
FileFacts ofType(FileFacts::Type type, bool readable = true)
{
    return {type, readable, std::nullopt, std::nullopt};
}

// The working folder, with `changes` over it (a path to Missing takes it
// away).
FolderFacts folder(const QHash<QString, FileFacts> &changes = {})
{
    FolderFacts facts;
    facts.folder = QStringLiteral("/home/bot/eggdrop");
    // Each path first gets the user-file first line; the four inserts below then overwrite their
    // own entries, since QHash::insert replaces a key already there, so "both.pem" ends with an
    // empty first line and both labels.
    for (const char *path : {"modules/blowfish.so", "modules/server.so", "modules/channels.so", "scripts/lame.tcl",
                             "bot.crt", "bot.key", "both.pem"})
        facts.files.insert(QString::fromLatin1(path), file());
    facts.files.insert(QStringLiteral("Bot.user"), file());
    facts.files.insert(QStringLiteral("both.pem"), file("", {"PRIVATE KEY", "CERTIFICATE"}));
    facts.files.insert(QStringLiteral("bot.crt"), file("", {"CERTIFICATE"}));
    facts.files.insert(QStringLiteral("bot.key"), file("", {"RSA PRIVATE KEY"}));
    // "." is the folder itself: a channel or pid file named with no slash has it as its folder,
    // which is why "the channel file in the folder itself" passes.
    for (const char *path : {".", "logs", "/var/run"})
        facts.files.insert(QString::fromLatin1(path), ofType(FileFacts::Type::Folder));
    // Named, but read by neither group nor others, so the password warning stays off unless
    // withConfigFile sets these.
    facts.configFile = ConfigFileFacts{QStringLiteral("bot.conf"), false, false};
    // Applied last, so a row's entry replaces the working one.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        facts.files.insert(it.key(), it.value());
    return facts;
}

// The password rows pick which warning, if any, appears through these two read bits.
FolderFacts withConfigFile(bool groupReads, bool othersRead)
{
    FolderFacts facts = folder();
    facts.configFile = ConfigFileFacts{QStringLiteral("bot.conf"), groupReads, othersRead};
    return facts;
}

// "5 error: words": the findings in order, each with its line and kind.
QStringList described(const QList<Finding> &findings)
{
    QStringList out;
    for (const Finding &f : findings)
        out << QStringLiteral("%1 %2: %3")
                   .arg(f.line)
                   .arg(f.severity == Finding::Severity::Error ? "error" : "warning", f.message);
    return out;
}

} // namespace

// Each row hands the check facts built in memory, so a fault of the folder is one changed entry of
// folder().
class CheckFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void faultsOfTheFolder_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<FolderFacts>("facts");
        QTest::addColumn<QStringList>("expected"); // "LINE KIND: words in the message"
        // Default-made facts are what the rows give for a path that is not there.
        const FileFacts missing;
        const FileFacts aFolder = ofType(FileFacts::Type::Folder);
        const auto tls = [](const char *key, const char *certificate) {
            return QStringLiteral("set ssl-privatekey \"%1\"\nset ssl-certificate \"%2\"").arg(key, certificate);
        };

        QTest::newRow("all there") << "source scripts/lame.tcl" << folder() << QStringList{};
        QTest::newRow("a script not there")
            << "source scripts/lame.tcl" << folder({{"scripts/lame.tcl", missing}})
            << QStringList{"5 error: couldn't read file \"scripts/lame.tcl\": no such file or directory"};
        QTest::newRow("a script that is a folder")
            << "source scripts/lame.tcl" << folder({{"scripts/lame.tcl", aFolder}})
            << QStringList{"5 error: couldn't read file"};
        QTest::newRow("a module not there, as the mod-path says")
            << "set mod-path \"lib/\"\nloadmodule channels" << folder({{"lib/channels.so", missing}})
            << QStringList{"6 warning: the bot cannot load the module \"channels\": "
                           "/home/bot/eggdrop/lib/channels.so is not there"};
        // A user file not there yet is only a warning, while one of a wrong form is an error.
        QTest::newRow("the user file not there")
            << "" << folder({{"Bot.user", missing}})
            << QStringList{"1 warning: the user file \"Bot.user\" is not there yet"};
        QTest::newRow("a user file of an old form")
            << "" << folder({{"Bot.user", file("#3v: eggdrop v1.2\n")}})
            << QStringList{"1 error: the user file \"Bot.user\" is in an old form"};
        QTest::newRow("no user file")
            << "" << folder({{"Bot.user", file("\xff\xfe#4v\n")}})
            << QStringList{"1 error: \"Bot.user\" is not a user file"};
        QTest::newRow("an empty user file") << "" << folder({{"Bot.user", file("")}}) << QStringList{};
        QTest::newRow("a user file the bot cannot read")
            << "" << folder({{"Bot.user", ofType(FileFacts::Type::File, false)}}) << QStringList{};
        QTest::newRow("key and certificate in one file") << tls("both.pem", "both.pem") << folder() << QStringList{};
        QTest::newRow("the certificate not there")
            << tls("bot.key", "nosuch.crt") << folder({{"nosuch.crt", missing}})
            << QStringList{"6 error: the TLS certificate \"nosuch.crt\" is not in the bot's folder"};
        QTest::newRow("the key not there")
            << tls("nosuch.key", "bot.crt") << folder({{"nosuch.key", missing}})
            << QStringList{"5 error: the TLS private key \"nosuch.key\" is not in the bot's folder"};
        // "bot.key" carries only "RSA PRIVATE KEY", which passes as a key in other rows but is
        // refused where a certificate goes.
        QTest::newRow("a key where the certificate goes")
            << tls("bot.key", "bot.key") << folder()
            << QStringList{"6 error: \"bot.key\" holds no certificate"};
        QTest::newRow("a key of ssh's own form")
            << tls("ssh.key", "bot.crt") << folder({{"ssh.key", file("", {"OPENSSH PRIVATE KEY"})}})
            << QStringList{"5 error: \"ssh.key\" holds no private key"};
        // With no labels to judge, an unreadable key is let pass.
        QTest::newRow("a key the bot cannot read passes")
            << tls("bot.key", "bot.crt") << folder({{"bot.key", ofType(FileFacts::Type::File, false)}})
            << QStringList{};
        QTest::newRow("certificate authorities not there")
            << "set ssl-cafile \"ca.pem\"" << folder({{"ca.pem", missing}})
            << QStringList{"5 warning: the file of certificate authorities \"ca.pem\" is not there"};
        // The folder "data" must be there; the channel file itself may be absent.
        QTest::newRow("the channel file's folder not there")
            << "loadmodule channels\nset chanfile \"data/bot.chan\"" << folder({{"data", missing}})
            << QStringList{"6 warning: the folder of the channel file is not there"};
        QTest::newRow("the channel file in the folder itself")
            << "loadmodule channels\nset chanfile \"bot.chan\"" << folder() << QStringList{};
        QTest::newRow("the pid file's folder not there")
            << "set pidfile \"run/bot.pid\"" << folder({{"run", missing}})
            << QStringList{"5 warning: the folder of the pid file is not there"};
        // A path that is there but a plain file gives the same warning as one that is absent.
        QTest::newRow("the pid file's folder is a file")
            << "set pidfile \"/var/run/bot.pid\"" << folder({{"/var/run", file()}})
            << QStringList{"5 warning: the folder of the pid file is not there"};
        // The third field of a server entry is its password, which brings in the permission
        // warnings below.
        const QString password = QStringLiteral("set servers {a:6667:secret}");
        QTest::newRow("a password the user's alone") << password << withConfigFile(false, false) << QStringList{};
        QTest::newRow("a password the group reads")
            << password << withConfigFile(true, false)
            << QStringList{"5 warning: this file holds a password, and the file's group can read it (bot.conf)"};
        QTest::newRow("a password everyone reads")
            << password << withConfigFile(true, true)
            << QStringList{"5 warning: this file holds a password, and every user can read it (bot.conf): "
                           "make it the bot's user's alone (chmod 600 bot.conf)"};
        // A configuration file with no name counts as outside the bot's folder, and then no
        // warning comes even though everyone reads it.
        FolderFacts elsewhere = withConfigFile(true, true);
        elsewhere.configFile->name.clear();
        QTest::newRow("a password in a file outside the folder") << password << elsewhere << QStringList{};
    }

    void faultsOfTheFolder()
    {
        QFETCH(QString, lines);
        QFETCH(FolderFacts, facts);
        QFETCH(QStringList, expected);
        // Filled by the check with the paths it wanted but found no facts for.
        FolderQuestions unanswered;
        const QStringList found =
            described(ConfigCheck::check(Working + lines + QLatin1Char('\n'), BotVersion::Eggdrop110, facts,
                                         &unanswered));
        QCOMPARE(found.size(), expected.size());
        for (qsizetype i = 0; i < found.size(); ++i)
            QVERIFY2(found[i].startsWith(expected[i]), qPrintable(found[i]));
        // Each row's facts cover every path its text names, present or absent, so nothing may be
        // left unanswered.
        QVERIFY(unanswered.isEmpty());
    }

    // What the check asks of the folder for a text: the cheap pass
    // foretells every path its plain commands name, with what is needed of
    // each, and the file holding the text when it gives a password; what is
    // built from a variable the check itself names as unanswered.
    void questionsOfAText_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<FolderQuestions>("foreseen");
        QTest::addColumn<FolderQuestions>("unforeseen");
        // With working, the questions of Working are added: both module files asked for their kind
        // only, the user file for its first line too; configFile tells whether the configuration
        // file's permissions are asked.
        const auto asked = [](const QMap<QString, int> &paths, bool working = false, bool configFile = false) {
            FolderQuestions q;
            q.configFile = configFile;
            if (working) {
                q.ask(QStringLiteral("modules/blowfish.so"), FolderQuestions::Kind);
                q.ask(QStringLiteral("modules/server.so"), FolderQuestions::Kind);
                q.ask(QStringLiteral("Bot.user"), FolderQuestions::Kind | FolderQuestions::FirstLine);
            }
            for (auto it = paths.begin(); it != paths.end(); ++it)
                q.ask(it.key(), it.value());
            return q;
        };
        const int kind = FolderQuestions::Kind;
        QTest::newRow("the working file") << QString() << asked({}, true) << asked({});
        // Only the braced path is foreseen; "$dir/a b.tcl" is known once the check runs the set,
        // so it comes back unanswered as "my scripts/a b.tcl".
        QTest::newRow("scripts, one named by a variable")
            << "set dir \"my scripts\"\nsource \"$dir/a b.tcl\"\nsource {scripts/x y.tcl}"
            << asked({{"scripts/x y.tcl", kind}}, true) << asked({{"my scripts/a b.tcl", kind}});
        QTest::newRow("key and certificate")
            << "set ssl-privatekey \"k.pem\"\nset ssl-certificate \"c.pem\""
            << asked({{"k.pem", FolderQuestions::PemLabels}, {"c.pem", FolderQuestions::PemLabels}}, true)
            << asked({});
        // For files the bot writes the question is their folder: "data" for the channel file, "."
        // for a pid file named with no slash.
        QTest::newRow("the folders of the files the bot writes")
            << "loadmodule channels\nset chanfile \"data/x.chan\"\nset pidfile \"x.pid\""
            << asked({{"modules/channels.so", kind}, {"data", kind}, {".", kind}}, true) << asked({});
        QTest::newRow("a module and those it needs, from the mod-path")
            << "set mod-path \"lib/\"\nloadmodule share"
            << asked({{"lib/share.so", kind}, {"lib/transfer.so", kind}, {"lib/channels.so", kind}, {".", kind}},
                     true)
            << asked({});
        // With no mod-path the module is looked for under "modules/", and only once "$m" is known.
        QTest::newRow("a module named by a variable")
            << "set m seen\nloadmodule $m" << asked({}, true) << asked({{"modules/seen.so", kind}});
        QTest::newRow("a server's password")
            << "set servers {a:6667 [::1]:6697:s3cret}" << asked({}, true, true) << asked({});
        // A password reaching sasl-password through a variable shows only when the text runs, so
        // the configuration file question is left unanswered.
        QTest::newRow("a password from a variable")
            << "set p s3cret\nset sasl-password $p" << asked({}, true) << asked({}, false, true);
        QTest::newRow("a server added with a password")
            << "server add irc.example.net 6667 s3cret" << asked({}, true, true) << asked({});
    }

    void questionsOfAText()
    {
        QFETCH(QString, lines);
        QFETCH(FolderQuestions, foreseen);
        QFETCH(FolderQuestions, unforeseen);
        const QString text = Working + lines + QLatin1Char('\n');
        // The cheap pass must name exactly the foreseen paths, with what is needed of each.
        QCOMPARE(ConfigCheck::questionsFor(text, BotVersion::Eggdrop110), foreseen);
        // Answered as the bot would like: files there, folders too.
        FolderFacts facts;
        facts.folder = QStringLiteral("/bot");
        // A path whose last part holds a dot, other than ".", becomes a readable file with a
        // user-file first line and both labels; the rest become folders, so "lib/share.so" is a
        // file and "data" a folder.
        for (auto it = foreseen.paths.begin(); it != foreseen.paths.end(); ++it)
            facts.files.insert(it.key(), it.key() != QLatin1String(".") && it.key().section(QLatin1Char('/'), -1).contains(QLatin1Char('.'))
                                             ? file("#4v\n", {"CERTIFICATE", "PRIVATE KEY"})
                                             : ofType(FileFacts::Type::Folder));
        if (foreseen.configFile)
            facts.configFile = ConfigFileFacts{};
        FolderQuestions unanswered;
        // Given these answers, the check must still want exactly the unforeseen questions, those
        // only running the text shows.
        ConfigCheck::check(text, BotVersion::Eggdrop110, facts, &unanswered);
        QCOMPARE(unanswered, unforeseen);
        // With no folder the check asks nothing.
        ConfigCheck::check(text, BotVersion::Eggdrop110, FolderFacts(), &unanswered);
        QVERIFY(unanswered.isEmpty());
    }
};

// The tests need no widgets, so no GUI application is made.
QTEST_GUILESS_MAIN(CheckFolderTest)
#include "tst_checkfolder.moc"
