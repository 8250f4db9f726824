// The pages for Eggdrop 1.10 (all but the server, irc and dns/ctcp pages):
// the sections as 1.10's sample writes them, the controls only one version
// has, switching the bot version both ways with the message it gives, 1.10's
// forms read back, and every state of these pages coming back byte for byte.
//
// The default file for 1.10 is the golden file tests/data/default-1.10.conf.
// After a deliberate change of it, write it anew with
//     QUILLMARSH_WRITE_GOLDEN=1 QT_QPA_PLATFORM=offscreen build-ci/tests/tst_pages110 defaultFile
// and look at the difference before committing it.
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include "Unit1.h"
#include "testkit.h"

using namespace testkit;
using Action = std::function<void()>;
// Registers std::function<void()> with the meta-type system, which QTest::addColumn and QFETCH
// need so that data rows can carry an action to run.
Q_DECLARE_METATYPE(Action)

namespace {

// The controls only one version has: disabled while the other is the target.
const QStringList Only110 = {"CheckBox210", "CheckBox211", "CheckBox212", "CheckBox213", "CheckBox214",
                             "CheckBox215", "CheckBox216", "CheckBox217", "Edit192",     "Edit193",
                             "Edit194",     "ComboBox7",   "ComboBox8"};
// These are the counterparts of Only110, enabled only while 1.8 is the target; switching checks
// each name in both lists after every change of version.
const QStringList Only18 = {"CheckBox2",  "CheckBox3",  "CheckBox7",  "Edit20",     "Edit39",
                            "CheckBox23", "CheckBox21", "CheckBox20", "CheckBox91", "CheckBox185"};

// The sheets of the pages tested here: all but server, irc and dns/ctcp.
const QStringList Sheets = {"TabSheet1",  "TabSheet2",  "TabSheet3",  "TabSheet4",  "TabSheet5",
                            "TabSheet7",  "TabSheet8",  "TabSheet18", "TabSheet12", "TabSheet13",
                            "TabSheet14", "TabSheet15", "TabSheet16", "TabSheet17"};

// Chooses the bot version in Basic Settings as a user does, and returns the
// text of the message that follows (empty when there is none), closing it.
QString chooseVersion(bool v110)
{
    // The timer's slot fills this with the message text; it stays empty when no box named
    // TargetReport appears before the function returns.
    QString shown;
    // A modal box runs its own event loop, so a timer started before the choice can still fire
    // inside that loop and close the box; watch is local, and destroying it at return ends the
    // polling.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Only the box named TargetReport is read and accepted; any other modal widget is left
        // open.
        if (box && box->objectName() == "TargetReport") {
            shown = box->text();
            box->accept();
        }
    });
    watch.start();
    // Index 1 of ComboBox2 is 1.10 and index 0 is 1.8, the same mapping the file-reading tests
    // check through currentIndex.
    chooseItem("ComboBox2", v110 ? 1 : 0);
    // One more pass over pending events, so a timeout already due runs before the text is
    // returned.
    QCoreApplication::processEvents();
    return shown;
}

// The lines the message lists, after its heading and the empty line.
QStringList messageLines(const QString &text)
{
    // The heading ends at the first blank line. For example, "Heading\n\nA\nB" gives {"A", "B"}. A
    // text with no blank line, including the empty text when no message came, gives an empty list,
    // which is what rows expecting no message compare against.
    const qsizetype body = text.indexOf("\n\n");
    return body < 0 ? QStringList() : text.mid(body + 2).split('\n');
}

// Takes a C string so that test rows and loops over literals can name a combo directly; the name
// is converted as Latin-1.
void choose(const char *combo, int index)
{
    chooseItem(QString::fromLatin1(combo), index);
}

// Generates the whole file from the current state of the controls and cuts out one part of it. As
// the rows' expected values show, the part starts at the line given as first and stops before the
// line given as next.
QByteArray part(const QByteArray &first, const QByteArray &next)
{
    return section(generate(), first, next);
}

// What a value can hold: the characters that matter to Tcl and to the
// reader, blanks at either end, nothing at all, other scripts.
const QStringList Pieces = {"",  "a",  "Quill", "1",      "0", " ",  "\"", "$owner", "[",   "]",
                            "{", "}",  "\\",    "é",      "日本", "#", "x y", ":",      "+6697", "%d",
                            "'", "\\\"", "{a b}", "SHA256"};

// bounded(4) yields 0 to 3, so a value joins up to three pieces and can be empty. For example, the
// pieces "$owner" and " " give "$owner ", with a trailing blank.
QString randomValue(QRandomGenerator &random)
{
    QString value;
    for (int n = int(random.bounded(4)); n > 0; --n)
        value += Pieces[random.bounded(Pieces.size())];
    return value;
}

// Puts the pages tested here in a random state through their controls, as
// a user would: boxes pressed, edits typed into, lists chosen from.
void randomState(quint32 seed)
{
    // Seeding makes each seed reproduce the same state on every run, so a failing roundTrip row
    // can be rerun as it was. The order of the draws below is part of that: reordering them
    // changes the state that every seed gives.
    QRandomGenerator random(seed);
    for (const QString &sheetName : Sheets) {
        // Only the sheets in Sheets are walked, so the server, irc and dns/ctcp pages keep their
        // defaults in every random state.
        QWidget *sheet = find(sheetName);
        // Each checkable, enabled, named button is pressed with one chance in two. Disabled
        // buttons belong to the version that is not the target, and unnamed ones cannot be reached
        // by press, which goes by name.
        for (QAbstractButton *b : sheet->findChildren<QAbstractButton *>())
            if (b->isCheckable() && b->isEnabled() && !b->objectName().isEmpty() && random.bounded(2))
                press(b->objectName());
        // Each enabled, named edit that is not skipped gets a random value with two chances in
        // three, since bounded(3) is nonzero for 1 and 2.
        for (QLineEdit *e : sheet->findChildren<QLineEdit *>()) {
            // The list inputs are written only through ADD; a listen port
            // with a blank inside reads as an address.
            static const QStringList skip = {"Edit12", "Edit15", "Edit16", "Edit46", "Edit47",
                                             "Edit28", "Edit29", "Edit30"};
            if (e->isEnabled() && !e->objectName().isEmpty() && !skip.contains(e->objectName())
                && random.bounded(3))
                type(e->objectName(), randomValue(random));
        }
    }
    // These are the two combos only 1.10 has; they are handled apart from the sheet walk, which
    // covers only buttons and line edits. They are chosen only when enabled, that is, when 1.10 is
    // the target.
    for (const char *combo : {"ComboBox7", "ComboBox8"})
        if (control<QComboBox>(combo)->isEnabled())
            choose(combo, int(random.bounded(2)));
    // Zero to two log files, each with random channel, flags and path, and then zero or one
    // script, added through testkit's helpers rather than the skipped list inputs.
    for (int n = int(random.bounded(3)); n > 0; --n)
        addLogFile(randomValue(random), randomValue(random), randomValue(random));
    for (int n = int(random.bounded(2)); n > 0; --n)
        addScript(randomValue(random));
}

// Always writes bot.conf in the given directory, so a second call overwrites the first. A failed
// open or a short write stops the whole run with qFatal, not just the current test.
QString writeTemp(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath("bot.conf");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

// Each test function, and each data row of one, starts the program afresh in init and stops it in
// cleanup, so no state of the controls carries from one row to the next.
class Pages110Test : public QObject
{
    Q_OBJECT
private slots:
    void init() { startApp(); }
    void cleanup() { stopApp(); }

    // The default state written for 1.10.
    void defaultFile()
    {
        // From the default 1.8 state, choosing 1.10 must bring up no message, since nothing 1.10
        // cannot take has been set.
        QCOMPARE(chooseVersion(true), QString());
        const QByteArray file = generate();
        // With the variable set, the golden file is rewritten from this run before the comparison,
        // so that comparison passes by construction. The path is a string literal macro joined
        // with the file name.
        if (qEnvironmentVariableIsSet("QUILLMARSH_WRITE_GOLDEN")) {
            QFile out(QStringLiteral(QUILLMARSH_TEST_DATA "/default-1.10.conf"));
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        }
        QCOMPARE(file, golden("default-1.10.conf"));
    }

    // Sections written for 1.10 after a user's changes: the sample's order,
    // names and forms.
    void sections_data()
    {
        // Each row gives an action done after switching to 1.10, the lines that bound the section,
        // and the exact bytes expected between them.
        QTest::addColumn<Action>("action");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("next");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("virtual hosts, then the language")
            << Action([] {
                   press("CheckBox210");
                   type("Edit190", "198.51.100.7");
                   press("CheckBox211");
                   type("Edit191", "2001:db8::7");
                   press("CheckBox212");
                   press("CheckBox1");
               })
            << QByteArray("set offset \"5\"") << QByteArray("### LOG FILES ###")
            << lines({"set offset \"5\"", "", "set vhost4 \"198.51.100.7\"", "", "set vhost6 \"2001:db8::7\"", "",
                      "set prefer-ipv6 1", "", "addlang \"English\"", ""});
        // Only the IPv6 box is pressed, so no vhost4 line is written. The vhost6 line carries the
        // edit's default text, and prefer-ipv6 is still written, as 0.
        QTest::newRow("one virtual host alone")
            << Action([] { press("CheckBox211"); }) << QByteArray("set offset \"5\"")
            << QByteArray("### LOG FILES ###")
            << lines({"set offset \"5\"", "", "set vhost6 \"my.ipv6.host.com\"", "", "set prefer-ipv6 0", ""});
        // The logfile lines come in the order they were added, after max-logs and max-logsize;
        // 1.10's section has no quick-logs line.
        QTest::newRow("log files after the sizes, no quick-logs")
            << Action([] {
                   addLogFile("*", "mco", "logs/eggdrop.log");
                   addLogFile("#quill", "jpk", "logs/quill.log");
               })
            << QByteArray("### LOG FILES ###") << QByteArray("### CONSOLE ###")
            << lines({"### LOG FILES ###", "", "set max-logs 5", "", "set max-logsize 0", "",
                      "logfile mco * \"logs/eggdrop.log\"", "logfile jpk #quill \"logs/quill.log\"", "",
                      "set log-time 0", "", "set keep-all-logs 0", "", "set logfile-suffix \".%d%b%Y\"", "",
                      "set switch-logfiles-at 300", "", "set quiet-save 0", ""});
        QTest::newRow("the firewall first, the commands kept, no uname")
            << Action([] {
                   press("CheckBox25");
                   press("CheckBox26");
                   press("CheckBox27");
                   press("CheckBox17");
                   press("CheckBox22");
                   press("CheckBox213");
                   type("Edit36", "Quill");
               })
            << QByteArray("### MORE ADVANCED SETTINGS ###") << QByteArray("### MODULES ###")
            << lines({"### MORE ADVANCED SETTINGS ###", "", "set firewall \"!sun-barr.ebay:3666\"", "",
                      "set nat-ip \"127.0.0.1\"", "", "set reserved-portrange 2010:2020", "",
                      "set ignore-time 15", "", "set hourly-updates 00", "", "set owner \"Quill\"", "",
                      "set notify-newusers \"$owner\"", "", "set default-flags \"hp\"", "",
                      "set whois-fields \"url birthday\"", "", "unbind dcc n tcl *dcc:tcl", "",
                      "set must-be-owner 1", "", "set allow-dk-cmds 0", "", "set dupwait-timeout 5", "",
                      "set show-uname 0", "", ""});
        // The expected chanset block pairs the flags two to a line in padded columns, with the odd
        // one, -userinvites, alone on the last line.
        QTest::newRow("channel defaults by their default- names, flags two to a line")
            << Action([] {
                   press("CheckBox35");
                   press("CheckBox57");
                   press("CheckBox32");
                   type("Edit50", "30");
                   type("Edit60", "+nt-k");
               })
            << QByteArray("set use-info 1") << QByteArray("# SERVER MODULE #")
            << lines({"set use-info 1", "", "set default-flood-chan 10:60", "set default-flood-deop 3:10",
                      "set default-flood-kick 3:10", "set default-flood-join 5:60", "set default-flood-ctcp 3:60",
                      "set default-flood-nick 5:60", "set default-aop-delay 5:30", "set default-idle-kick 1",
                      "set default-chanmode \"+nt-k\"", "set default-stopnethack-mode 0",
                      "set default-revenge-mode 1", "set default-ban-time 30", "set default-exempt-time 60",
                      "set default-invite-time 60", "", "set default-chanset {",
                      "        +autoop         -autovoice", "        -bitch          +cycle",
                      "        +dontkickops    +dynamicbans", "        +dynamicexempts +dynamicinvites",
                      "        -enforcebans    +greet", "        -inactive       -nodesynch",
                      "        -protectfriends +protectops", "        -revenge        -revengebot",
                      "        -secret         -seen", "        +shared         +statuslog",
                      "        +userbans       +userexempts", "        -userinvites", "}", ""});
        QTest::newRow("sharefail-unlink, no copy-to-tmp")
            << Action([] { press("CheckBox214"); }) << QByteArray("# TRANSFER MODULE #")
            << QByteArray("# COMPRESS MODULE #")
            << lines({"# TRANSFER MODULE #", "", "#loadmodule transfer", "", "set max-dloads 3", "",
                      "set dcc-block 1024", "", "set xfer-timeout 30", "", "set sharefail-unlink 0", ""});
        // The expected lines show share's settings kept behind a leading # rather than dropped, in
        // the sample's order.
        QTest::newRow("share not loaded: the sample's order, commented out")
            << Action([] { press("CheckBox93"); }) << QByteArray("# SHARE MODULE #")
            << QByteArray("# FILESYSTEM MODULE #")
            << lines({"# SHARE MODULE #", "", "#loadmodule share", "", "#set allow-resync 0", "",
                      "#set resync-time 900", "", "#set private-global 0", "", "#set private-globals \"mnot\"", "",
                      "#set private-user 0", "", "#set override-bots 0", ""});
        QTest::newRow("file area: upload-to-pwd third")
            << Action([] { press("CheckBox99"); }) << QByteArray("# FILESYSTEM MODULE #")
            << QByteArray("# NOTES MODULE #")
            << lines({"# FILESYSTEM MODULE #", "", "loadmodule filesys", "",
                      "set files-path \"/home/mydir/eggdrop/filesys\"", "",
                      "set incoming-path \"/home/mydir/eggdrop/filesys/incoming\"", "", "set upload-to-pwd 1", "",
                      "set filedb-path \"\"", "", "set max-file-users 20", "", "set max-filesize 1024", ""});
        QTest::newRow("blowfish beside pbkdf2 for an old user file")
            << Action([] {
                   press("CheckBox182");
                   choose("ComboBox7", 1);
               })
            << QByteArray("# PBKDF2 MODULE #") << QByteArray("# WOOBIE MODULE #")
            << lines({"# PBKDF2 MODULE #", "", "loadmodule pbkdf2", "", "set pbkdf2-method \"SHA256\"", "",
                      "set pbkdf2-rounds 16000", "", "set remove-pass 0", "", "# BLOWFISH MODULE #", "",
                      "loadmodule blowfish", "", "set blowfish-use-mode ecb", ""});
        // In the expected lines, the pbkdf2 settings are commented out together with the
        // loadmodule line, while remove-pass stays a live line because the bot itself reads it.
        QTest::newRow("pbkdf2 not loaded: its settings commented out, remove-pass the bot's")
            << Action([] {
                   press("CheckBox215");
                   type("Edit192", "SHA512");
                   type("Edit193", "32000");
                   press("CheckBox216");
               })
            << QByteArray("# PBKDF2 MODULE #") << QByteArray("# BLOWFISH MODULE #")
            << lines({"# PBKDF2 MODULE #", "", "#loadmodule pbkdf2", "", "#set pbkdf2-method \"SHA512\"", "",
                      "#set pbkdf2-rounds 32000", "", "set remove-pass 1", ""});
        // The expected lines put ident last and have no wire section, because 1.10's file writes
        // none.
        QTest::newRow("the modules in the sample's order, ident last, no wire")
            << Action([] {
                   press("CheckBox217");
                   choose("ComboBox8", 1);
                   type("Edit194", "1113");
                   press("CheckBox186");
               })
            << QByteArray("# WOOBIE MODULE #") << QByteArray("### SCRIPTS ###")
            << lines({"# WOOBIE MODULE #", "", "loadmodule woobie", "", "# SEEN MODULE #", "", "loadmodule seen",
                      "", "# ASSOC MODULE #", "", "#loadmodule assoc", "", "# UPTIME MODULE #", "",
                      "#loadmodule uptime", "", "# IDENT MODULE #", "", "loadmodule ident", "",
                      "set ident-method 1", "", "set ident-port 1113", ""});
    }
    // Every row first switches to 1.10 and requires that no message came. The action then runs on
    // the 1.10 pages, and the cut section must match byte for byte.
    void sections()
    {
        QFETCH(Action, action);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, next);
        QFETCH(QByteArray, expected);
        QCOMPARE(chooseVersion(true), QString());
        action();
        QCOMPARE(part(first, next), expected);
    }

    // Whatever the controls only 1.10 has hold, the file for 1.8 is the one
    // the program has always written; and the other way round.
    void theOtherVersionsControlsWriteNothing()
    {
        // The state starts from the 1.10 defaults, and each control only 1.10 has is changed from
        // them.
        chooseVersion(true);
        press("CheckBox211");
        press("CheckBox212");
        press("CheckBox213");
        press("CheckBox214");
        press("CheckBox215");
        press("CheckBox216");
        press("CheckBox217");
        choose("ComboBox7", 1);
        choose("ComboBox8", 1);
        type("Edit191", "2001:db8::7");
        type("Edit192", "SHA512");
        type("Edit194", "1113");
        // Leaving 1.10 with those values set must produce a message; yet the 1.8 file must equal
        // the 1.8 golden file, so none of the values reaches it.
        QVERIFY(!chooseVersion(false).isEmpty());
        QCOMPARE(generate(), golden("default.conf"));
    }

    // Switching as a user does: the controls each version has, the values
    // carried over, and one message listing what the new version cannot
    // take; then back again.
    void switching_data()
    {
        // from110 is the starting version, there and back are the message lines expected on each
        // switch, and sameFileBack says whether the file after going there and back must equal the
        // one before.
        QTest::addColumn<bool>("from110");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("there");
        QTest::addColumn<QStringList>("back");
        QTest::addColumn<bool>("sameFileBack");

        // From the 1.8 defaults, there and back again, neither switch shows a message and the file
        // is unchanged.
        QTest::newRow("defaults: nothing to say either way")
            << false << Action([] {}) << QStringList() << QStringList() << true;
        QTest::newRow("1.8's settings that 1.10 lacks")
            << false << Action([] {
                   press("CheckBox3");
                   press("CheckBox7");
                   type("Edit20", "/var/tmp");
                   type("Edit39", "20");
                   press("CheckBox23");
                   press("CheckBox21");
                   press("CheckBox20");
                   press("CheckBox91");
                   press("CheckBox185");
                   press("CheckBox182");
               })
            << QStringList{"Quick Logs: on is not written for Eggdrop 1.10, which has no quick-logs",
                           "Sort Users: on is not written for Eggdrop 1.10, which has no sort-users",
                           "Temp Path: \"/var/tmp\" is not written for Eggdrop 1.10, which has no temp-path",
                           "Max Dcc: \"20\" is not written for Eggdrop 1.10, which has no max-dcc",
                           "Enable Simul: on is not written for Eggdrop 1.10, which has no enable-simul",
                           "Die On Sigterm: on is not written for Eggdrop 1.10, which has no die-on-sigterm",
                           "Die On Sighup: on is not written for Eggdrop 1.10, which has no die-on-sighup",
                           "Copy To Tmp: on is not written for Eggdrop 1.10, which has no copy-to-tmp",
                           "Load Module Wire: on is not written for Eggdrop 1.10, which has no wire module"}
            << QStringList() << true;
        // The host name has no place in 1.10, so only the IP is carried over. Coming back, the
        // file is not expected to be the same, which is why sameFileBack is false here.
        QTest::newRow("1.8's virtual host becomes vhost4, the line the bot kept")
            << false << Action([] {
                   press("CheckBox2");
                   type("Edit8", "host.example.org");
                   type("Edit9", "192.0.2.1");
               })
            << QStringList{"Virtual Hostname: \"host.example.org\" is not written for Eggdrop 1.10: the IPv4 "
                           "Host takes the IP, \"192.0.2.1\", which the bot kept of the two"}
            << QStringList() << false;
        // With the same address in both edits nothing is lost, so there is no message and the file
        // comes back unchanged.
        QTest::newRow("1.8's virtual host, one address")
            << false << Action([] {
                   press("CheckBox2");
                   type("Edit8", "192.0.2.1");
                   type("Edit9", "192.0.2.1");
                   press("CheckBox182");
               })
            << QStringList() << QStringList() << true;
        QTest::newRow("1.10's settings that 1.8 lacks")
            << true << Action([] {
                   press("CheckBox210");
                   type("Edit190", "198.51.100.7");
                   press("CheckBox211");
                   type("Edit191", "2001:db8::7");
                   press("CheckBox212");
                   press("CheckBox213");
                   press("CheckBox214");
                   press("CheckBox216");
                   type("Edit192", "SHA512");
                   type("Edit193", "5000");
                   press("CheckBox182");
                   choose("ComboBox7", 1);
                   press("CheckBox217");
                   choose("ComboBox8", 1);
                   type("Edit194", "1113");
               })
            << QStringList{"IPv6 Host: \"2001:db8::7\" is not written for Eggdrop 1.8",
                           "Prefer IPv6: on is not written for Eggdrop 1.8",
                           "Show Uname: off is not written for Eggdrop 1.8, which has no show-uname",
                           "Sharefail Unlink: off is not written for Eggdrop 1.8, which has no sharefail-unlink",
                           "PBKDF2 Method: \"SHA512\" is not written for Eggdrop 1.8, which has no pbkdf2-method",
                           "PBKDF2 Rounds: \"5000\" is not written for Eggdrop 1.8, which has no pbkdf2-rounds",
                           "Remove Pass: on is not written for Eggdrop 1.8, which has no remove-pass",
                           "Blowfish Mode: ecb is not written for Eggdrop 1.8",
                           "Load Module Ident: on is not written for Eggdrop 1.8, which has no ident module",
                           "Ident Method: 1 - Builtin is not written for Eggdrop 1.8, which has no ident-method",
                           "Ident Port: \"1113\" is not written for Eggdrop 1.8, which has no ident-port"}
            << QStringList() << true;
    }
    void switching()
    {
        QFETCH(bool, from110);
        QFETCH(Action, action);
        QFETCH(QStringList, there);
        QFETCH(QStringList, back);
        QFETCH(bool, sameFileBack);
        // QVERIFY2 inside this lambda returns from the lambda only, not from switching. Each name
        // is checked with its name as the failure text.
        auto enabledAs = [](bool v110) {
            for (const QString &name : Only110)
                QVERIFY2(find(name)->isEnabled() == v110, qPrintable(name));
            for (const QString &name : Only18)
                QVERIFY2(find(name)->isEnabled() == !v110, qPrintable(name));
        };
        if (from110)
            chooseVersion(true);
        enabledAs(from110);
        action();
        // The file is taken after the action but before any switch, so sameFileBack compares the
        // state the user set with the state after going there and back.
        const QByteArray before = generate();
        // The message on the way there must list exactly the expected lines, in order. With no
        // message, the list is empty.
        QCOMPARE(messageLines(chooseVersion(!from110)), there);
        enabledAs(!from110);
        // Coming back to the starting version, the rows expect no lines at all.
        QCOMPARE(messageLines(chooseVersion(from110)), back);
        enabledAs(from110);
        if (sameFileBack)
            QCOMPARE(generate(), before);
    }

    // The virtual host goes over as the IPv4 host and comes back as both
    // of 1.8's lines, and its edits follow their boxes and the version.
    void virtualHostBothWays()
    {
        // This starts from the 1.8 defaults with the virtual host box on and only its IP edit
        // typed into.
        press("CheckBox2");
        type("Edit9", "192.0.2.1");
        chooseVersion(true);
        // On switching to 1.10, the IPv4 box and edit take 1.8's IP. The IPv6 edit stays disabled
        // because its box is unchecked, and 1.8's two edits are disabled because they belong to
        // the other version.
        QVERIFY(box("CheckBox210")->isChecked());
        QCOMPARE(edit("Edit190")->text(), "192.0.2.1");
        QVERIFY(edit("Edit190")->isEnabled() && !edit("Edit191")->isEnabled());
        QVERIFY(!edit("Edit8")->isEnabled() && !edit("Edit9")->isEnabled());
        // A changed IPv4 host comes back into both of 1.8's edits, name and IP alike.
        type("Edit190", "198.51.100.7");
        chooseVersion(false);
        QVERIFY(box("CheckBox2")->isChecked());
        QCOMPARE(edit("Edit8")->text(), "198.51.100.7");
        QCOMPARE(edit("Edit9")->text(), "198.51.100.7");
        QVERIFY(edit("Edit8")->isEnabled() && !edit("Edit190")->isEnabled());
        // Unchecking 1.8's box before switching leaves 1.10's IPv4 box unchecked and its edit
        // disabled.
        press("CheckBox2");
        chooseVersion(true);
        QVERIFY(!box("CheckBox210")->isChecked() && !edit("Edit190")->isEnabled());
    }

    // A file in 1.10's forms, as its sample and documentation write them:
    // each line goes to its control, a name the bot takes for the same
    // setting is read too, and what the file for 1.10 does not write is kept.
    void readsTheFormsOf110()
    {
        // The file mixes 1.10's forms with lines the 1.10 file does not write, such as quick-logs,
        // my-ip, max-dcc and loadmodule wire. Those lines must end up kept in Memo79, in file
        // order.
        QTemporaryDir dir;
        const QString path = writeTemp(
            dir, lines({"#! /path/to/eggdrop", "set vhost4 \"198.51.100.7\"", "set prefer-ipv6 1",
                        "set max-logs 20", "set quick-logs 1", "logfile mco * \"logs/eggdrop.log\"",
                        "set my-ip \"192.0.2.1\"", "set global-flood-chan 1:1", "set default-flood-chan 15:60",
                        "set ban-time 90", "set default-chanset {", "        -autoop         -autovoice",
                        "        -bitch          +cycle", "        +dontkickops    +dynamicbans",
                        "        +dynamicexempts +dynamicinvites", "        -enforcebans    +greet",
                        "        -inactive       -nodesynch", "        -protectfriends +protectops",
                        "        -revenge        -revengebot", "        -secret         -seen",
                        "        +shared         -statuslog", "        +userbans       +userexempts",
                        "        +userinvites", "}", "loadmodule pbkdf2", "set pbkdf2-rounds 20000",
                        "checkmodule blowfish", "set blowfish-use-mode ecb", "set remove-pass 1",
                        "loadmodule ident", "set ident-method 1", "set ident-port 1113",
                        "set sharefail-unlink 0", "set max-dcc 10", "set show-uname 0", "loadmodule wire"}));
        QString details;
        // openWithMainWindow returns a summary report and fills details with per-line notes, which
        // the checks below search.
        const QString report = openWithMainWindow(path, &details);
        // The version comes from the file itself; 1.10 must also be selected in ComboBox2.
        QVERIFY2(report.contains("It is written for Eggdrop 1.10"), qPrintable(report));
        QCOMPARE(control<QComboBox>("ComboBox2")->currentIndex(), 1);
        // pbkdf2-method is absent from the file, so Edit192 keeps its default, SHA256.
        // default-flood-chan fills Edit53 even though global-flood-chan also appears, and that
        // earlier line is reported in details.
        const QList<std::pair<const char *, QString>> edits = {
            {"Edit190", "198.51.100.7"}, {"Edit10", "20"},      {"Edit53", "15:60"}, {"Edit50", "90"},
            {"Edit193", "20000"},        {"Edit192", "SHA256"}, {"Edit194", "1113"},
        };
        for (const auto &[name, value] : edits)
            QCOMPARE(edit(name)->text(), value);
        const QList<std::pair<const char *, bool>> boxes = {
            {"CheckBox210", true}, {"CheckBox211", false}, {"CheckBox212", true},  {"CheckBox3", false},
            {"CheckBox2", false},  {"CheckBox54", false},  {"CheckBox35", false},  {"CheckBox38", true},
            {"CheckBox215", true}, {"CheckBox182", true},  {"CheckBox216", true},  {"CheckBox217", true},
            {"CheckBox214", false}, {"CheckBox213", false}, {"CheckBox185", false},
        };
        for (const auto &[name, checked] : boxes)
            QVERIFY2(control<QAbstractButton>(name)->isChecked() == checked, name);
        QCOMPARE(control<QComboBox>("ComboBox7")->currentIndex(), 1);
        QCOMPARE(control<QComboBox>("ComboBox8")->currentIndex(), 1);
        QCOMPARE(control<QPlainTextEdit>("Memo79")->toPlainText(),
                 "set quick-logs 1\nset my-ip \"192.0.2.1\"\nset max-dcc 10\nloadmodule wire");
        // The line numbers in details count from the file's first line, the #! line.
        QVERIFY2(details.contains("line 8: set global-flood-chan 1:1"), qPrintable(details));
        QVERIFY2(details.contains("line 10: ban-time is written as default-ban-time"), qPrintable(details));
        QVERIFY2(details.contains("line 27: checkmodule blowfish is written as loadmodule blowfish"),
                 qPrintable(details));

        // Saved unchanged in the program's own layout and opened again, it
        // stays as it was saved.
        chooseOwnLayout(true);
        const QByteArray saved = generate();
        QVERIFY(saved.contains("\r\nset default-ban-time 90\r\n"));
        QVERIFY(saved.contains("\r\nloadmodule blowfish\r\n"));
        // This overwrites the first file in the same directory. Reopening what was saved must give
        // the same bytes again.
        const QString again = writeTemp(dir, saved);
        openWithMainWindow(again);
        QCOMPARE(generate(), saved);
    }

    // A setting only 1.10 has, which its file always writes, is enough to
    // tell a file for 1.10.
    void settingsOnly110HasTellTheVersion_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("v110");
        QTest::newRow("show-uname") << QByteArray("set show-uname 0") << true;
        QTest::newRow("remove-pass") << QByteArray("set remove-pass 1") << true;
        QTest::newRow("sharefail-unlink") << QByteArray("set sharefail-unlink 0") << true;
        // vhost4 and prefer-ipv6 exist in 1.8 too, so either alone must leave the version at 1.8.
        QTest::newRow("vhost4, which 1.8 has too") << QByteArray("set vhost4 \"192.0.2.1\"") << false;
        QTest::newRow("prefer-ipv6, which 1.8 has too") << QByteArray("set prefer-ipv6 1") << false;
    }
    void settingsOnly110HasTellTheVersion()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, v110);
        QTemporaryDir dir;
        // Each row's file is a single line ending in CRLF.
        const QString report = openWithMainWindow(writeTemp(dir, line + "\r\n"));
        QVERIFY2(report.contains("It is written for Eggdrop 1.10") == v110, qPrintable(report));
        QCOMPARE(control<QComboBox>("ComboBox2")->currentIndex(), v110 ? 1 : 0);
        // Memo79 is empty exactly when 1.10 is recognised. Read under 1.8, the line is kept aside
        // there instead, as readsTheOtherNamesFor18 also shows for vhost4 and prefer-ipv6.
        QCOMPARE(control<QPlainTextEdit>("Memo79")->toPlainText().isEmpty(), v110);
    }

    // In a file for 1.8, the forms of 1.10's settings are kept as they
    // stand (the file for 1.8 writes none of them); the names the bot
    // takes for the same setting go to their controls.
    void readsTheOtherNamesFor18()
    {
        QTemporaryDir dir;
        const QString path = writeTemp(dir, lines({"set vhost4 \"198.51.100.7\"", "set prefer-ipv6 1",
                                                    "set default-flood-join 2:2", "set default-chanmode \"+s\"",
                                                    "set global-exempt-time 30", "loadmodule blowfish"}));
        QString details;
        const QString report = openWithMainWindow(path, &details);
        // With no setting only 1.10 has, the report carries no version sentence at all, and 1.8
        // stays selected.
        QVERIFY2(!report.contains("It is written for"), qPrintable(report));
        QCOMPARE(control<QComboBox>("ComboBox2")->currentIndex(), 0);
        // The 1.10 names default-flood-join, default-chanmode and global-exempt-time land in 1.8's
        // edits, while vhost4 does not tick 1.10's box.
        QCOMPARE(edit("Edit58")->text(), "2:2");
        QCOMPARE(edit("Edit60")->text(), "+s");
        QCOMPARE(edit("Edit51")->text(), "30");
        QVERIFY(!box("CheckBox210")->isChecked());
        QCOMPARE(control<QPlainTextEdit>("Memo79")->toPlainText(),
                 "set vhost4 \"198.51.100.7\"\nset prefer-ipv6 1\nloadmodule blowfish");
        QVERIFY2(details.contains("default-flood-join is written as global-flood-join"), qPrintable(details));
        // Saved for 1.8, the names come back in 1.8's forms: default-flood-join as
        // global-flood-join, and global-exempt-time as exempt-time.
        chooseOwnLayout(true);
        const QByteArray file = generate();
        QVERIFY(file.contains("\r\nset global-flood-join 2:2\r\n"));
        QVERIFY(file.contains("\r\nset exempt-time 30\r\n"));
    }

    // The channel flags in any order and layout go to their boxes; a
    // block the boxes cannot hold exactly is kept.
    void channelFlagBlocks_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("held");
        // The block holds all 23 flags of the default chanset on one line, in another order, with
        // -statuslog set against the default.
        QByteArray all = "set global-chanset {";
        for (const char *flag : {"+userinvites", "-autoop", "-autovoice", "-bitch", "+cycle", "+dontkickops",
                                 "+dynamicbans", "+dynamicexempts", "+greet", "+dynamicinvites", "-enforcebans",
                                 "-inactive", "-nodesynch", "-protectfriends", "+protectops", "-revenge",
                                 "-revengebot", "-secret", "-seen", "+shared", "-statuslog", "+userbans",
                                 "+userexempts"})
            all += QByteArray(" ") + flag;
        all += " }";
        QTest::newRow("another order, one line") << all << true;
        // Putting +cycle in place of -seen leaves cycle twice and seen missing, so the boxes
        // cannot hold the block exactly.
        QTest::newRow("a flag twice") << QByteArray(all).replace("-seen", "+cycle") << false;
        QTest::newRow("a flag the boxes lack") << QByteArray(all).replace("-seen", "-static") << false;
        // The leading space is removed with the flag, so the rest stays single-spaced.
        QTest::newRow("a flag missing") << QByteArray(all).replace(" -seen", "") << false;
        QTest::newRow("a flag without its sign") << QByteArray(all).replace("-seen", "seen") << false;
    }
    void channelFlagBlocks()
    {
        QFETCH(QByteArray, block);
        QFETCH(bool, held);
        QTemporaryDir dir;
        // The block line alone is written with CRLF and opened. When held, Memo79 is empty because
        // the flags went to their boxes; otherwise the block is kept there.
        openWithMainWindow(writeTemp(dir, block + "\r\n"));
        QCOMPARE(control<QPlainTextEdit>("Memo79")->toPlainText().isEmpty(), held);
        // CheckBox57 is expected checked in every row, held or not.
        QCOMPARE(box("CheckBox57")->isChecked(), true);
        QCOMPARE(box("CheckBox54")->isChecked(), !held); // statuslog: off in the block, on by default
    }

    // Write, read, write, for both versions, over random states of these
    // pages: the file comes back byte for byte, and nothing of it is kept
    // aside or taken from the defaults.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("v110");
        QTest::addColumn<quint32>("seed");
        // For each version there is one row with seed 0 for the defaults, then seeds 1 to 10 for
        // 1.10 and seeds 1 to 4 for 1.8.
        for (bool v110 : {true, false}) {
            const char *version = v110 ? "1.10" : "1.8";
            QTest::newRow(qPrintable(QStringLiteral("%1 defaults").arg(version))) << v110 << quint32(0);
            for (quint32 seed = 1; seed <= (v110 ? 10 : 4); ++seed)
                QTest::newRow(qPrintable(QStringLiteral("%1 random state %2").arg(version).arg(seed)))
                    << v110 << seed;
        }
    }
    void roundTrip()
    {
        QFETCH(bool, v110);
        QFETCH(quint32, seed);
        if (v110)
            chooseVersion(true);
        // Seed 0 skips randomState, so that row writes the defaults of the chosen version.
        if (seed)
            randomState(seed);
        QTemporaryDir dir;
        const QString path = dir.filePath("bot.conf");
        // The file is written through the main window's save and read back as raw bytes, which the
        // final comparison uses.
        saveWithMainWindow(path);
        const QByteArray written = readFile(path);

        // The program is restarted, so the reading starts from fresh defaults and nothing of the
        // state that was written remains in the controls.
        stopApp();
        startApp();
        const QString report = openWithMainWindow(path);
        QVERIFY2(report.contains("It is written for Eggdrop 1.10") == v110, qPrintable(report));
        // The report must say that no setting was taken from the pages' defaults and that no
        // command was kept aside; together these mean every line went to a control.
        QVERIFY2(!report.contains("took the pages' defaults"), qPrintable(report));
        QVERIFY2(report.contains("No command had to be kept"), qPrintable(report));
        // Regenerating from what was read must give the bytes that were written.
        QCOMPARE(generate(), written);
    }
};

QTEST_MAIN(Pages110Test)
#include "tst_pages110.moc"
