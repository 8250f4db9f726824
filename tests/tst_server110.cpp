// The server side for Eggdrop 1.10: the server, ctcp, irc and twitch
// sections as 1.10's sample writes them, the SASL/IRCv3 sheet, turning
// from one bot version to the other and back, and 1.10's forms read back.
#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include "Unit1.h"
#include "settingspage.h"
#include "startup.h"
#include "testkit.h"

using namespace testkit;
using Action = std::function<void()>;
// Registers the std::function alias with Qt's meta-type system so that QTest data columns can hold
// callbacks and QFETCH can take them back out in the test functions.
Q_DECLARE_METATYPE(Action)

namespace {

// The values double as item indexes, since chooseVersion passes one straight to chooseItem on
// ComboBox2: 0 picks the first Bot Version item and 1 the second.
enum Version { Eggdrop18 = 0, Eggdrop110 = 1 };

// Chooses the Bot Version as a user does; returns the lines of the message
// that says which values the other version could not take (none when no
// message came).
QStringList chooseVersion(Version version)
{
    // Shared pointer because the lambda is copied into the connection; the copy and this function
    // both see one string, and it outlives the connection.
    auto said = std::make_shared<QString>();
    // Choosing a version can open a modal message box that blocks inside chooseItem, so a timer
    // polls every 5 ms from within that box's event loop to read and close it.
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [said] {
        // Acts only when the active modal widget is a QMessageBox; any other modal window is left
        // alone.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Only the box named TargetReport has its text kept; any other message box is closed
            // without recording anything.
            if (box->objectName() == "TargetReport")
                *said = box->text();
            // Accepting closes the box, which lets the blocked chooseItem call return.
            box->accept();
        }
    });
    timer.start();
    // The version is picked by index, which is why Version's values must match ComboBox2's item
    // order.
    chooseItem("ComboBox2", version);
    // Stopped at once so that later message boxes in the test are not answered automatically.
    timer.stop();
    if (said->isEmpty())
        return {};
    // Drops the heading before the first blank line and returns each remaining line: text
    // "Heading\n\nA\nB" gives {"A", "B"}.
    return said->section("\n\n", 1).split('\n');
}

// Every section of these pages, as one text.
QByteArray ownSections(const QByteArray &file)
{
    // Cuts the generated file from the server module heading up to the transfer heading; the
    // expected texts here stop after the twitch section, so the transfer heading is not part of
    // what is compared.
    return section(file, "# SERVER MODULE #", "# TRANSFER MODULE #");
}

// Lines, each followed by an empty one, as most of the file's settings are.
QByteArray spaced(std::initializer_list<const char *> list)
{
    // Each entry becomes its line plus an empty line, both ended with CRLF as the generated file
    // is: {"a", "b"} gives "a\r\n\r\nb\r\n\r\n".
    QByteArray out;
    for (const char *l : list)
        out += QByteArray(l) + "\r\n\r\n";
    return out;
}

// The expected server section for 1.10; a line starting "#set" is a setting that is written inside
// a comment, so its value is shown but not applied.
const QByteArray DefaultServer110 =
    spaced({"# SERVER MODULE #", "loadmodule server", "set net-type \"EFnet\"", "set nick \"LamestBot\"",
            "set altnick \"L?m?stB?t\"", "set realname \"/msg LamestBot hello\"", "set default-port 6667",
            "#set sasl 0", "#set sasl-mechanism 0", "#set sasl-username \"llamabot\"",
            "#set sasl-password \"password\"", "#set sasl-ecdsa-key \"eggdrop-ecdsa.pem\"",
            "#set sasl-continue 1", "#set sasl-timeout 15", "set account-notify 1", "set extended-join 1",
            "#set invite-notify 0", "#set message-tags 0", "#set account-tag 0", "#set cap-request \"\"",
            "set keep-nick 1", "set quiet-reject 1", "set lowercase-ctcp 0", "set answer-ctcp 3",
            "set flood-msg 5:60", "set flood-ctcp 3:60", "set server-cycle-wait 60", "set server-timeout 60",
            "set check-stoned 1", "set serverror-quit 1", "set max-queue-msg 300", "set trigger-on-ignore 0",
            "set double-mode 0", "set double-server 0", "set double-help 0", "set optimize-kicks 1",
            "set use-penalties 1", "#set check-mode-r 0", "#set nick-len 9"});
// The ctcp section has only its heading, the loadmodule line and ctcp-mode, each followed by an
// empty line.
const QByteArray DefaultCtcp110 = spaced({"# CTCP MODULE #", "loadmodule ctcp", "set ctcp-mode 0"});
// The irc section mixes spaced lines with a bind block written through lines(), where the block's
// lines are not spaced and the "" entries place its empty lines.
const QByteArray DefaultIrc110 =
    spaced({"# IRC MODULE #", "loadmodule irc", "set bounce-bans 1", "set bounce-exempts 0",
            "set bounce-invites 0", "set bounce-modes 0", "#set use-exempts 0", "#set use-invites 0",
            "set learn-users 0", "set wait-split 600", "set wait-info 180", "set mode-buf-length 200"})
    + lines({"unbind msg - hello *msg:hello", "bind msg - myword *msg:hello", "",
             "unbind msg - ident *msg:ident", "", "unbind msg - addhost *msg:addhost", ""})
    + spaced({"set no-chanrec-info 0", "set prevent-mixing 1", "set max-modes 30", "set max-bans 20",
              "set max-exempts 20", "set max-invites 20", "#set kick-method 1", "#set include-lk 1",
              "#set use-354 0", "#set rfc-compliant 1", "#set modes-per-line 3"});
// By default the twitch module is written only as a comment; the Twitch network rows expect it
// uncommented.
const QByteArray DefaultTwitch110 = spaced({"# TWITCH MODULE #", "#loadmodule twitch"});
// The four sections joined in the order 1.10's sample uses; ownSections of a fresh 1.10 file must
// equal this byte for byte.
const QByteArray DefaultSections110 = DefaultServer110 + DefaultCtcp110 + DefaultIrc110 + DefaultTwitch110;

// `text` with each pair's first line replaced by its second (which may be
// several lines, or none).
QByteArray changed(QByteArray text, const QList<std::pair<QByteArray, QByteArray>> &changes)
{
    // Pairs are applied in order, each to the text the earlier ones left, so a later pair can
    // match a line an earlier one wrote.
    for (const auto &[from, to] : changes)
        text = withLine(text, from, to);
    return text;
}

// The controls that only 1.10 has, and those only 1.8 has.
const QStringList Only110 = {"CheckBox190", "ComboBox3",   "Edit162",     "Edit163",     "Edit164",
                             "CheckBox191", "Edit165",     "CheckBox192", "CheckBox193", "CheckBox194",
                             "CheckBox195", "CheckBox196", "Edit166"};
// Both lists are checked for enablement after each version switch: one set must be usable exactly
// when the other is not.
const QStringList Only18 = {"CheckBox58", "CheckBox59", "Edit73", "CheckBox62", "CheckBox63",
                            "CheckBox64", "CheckBox73", "CheckBox78", "CheckBox79"};

// The order is the order of ComboBox1's items under 1.10, since tests choose by index: 4 is
// Libera, 7 Rizon, 8 Twitch and 9 Other.
const QStringList Networks110 = {"EFnet",    "IRCnet", "Undernet", "DALnet", "Libera",
                                 "freenode", "QuakeNet", "Rizon",  "Twitch", "Other"};

// The lines of two texts compared, so that a difference is shown where it is.
void compareLines(const QByteArray &actual, const QByteArray &expected)
{
    // Splitting on '\n' lets QCOMPARE report the first differing line instead of two whole blobs;
    // the '\r' of each CRLF stays at the end of its line and is compared too.
    QCOMPARE(actual.split('\n'), expected.split('\n'));
}

// Writes `bytes` to `name` inside the temporary directory and returns the full path; the file is
// removed when `dir` is destroyed.
QString writeTemp(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // A failed open or a short write ends the whole test run through qFatal rather than failing
    // just one test.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Reads StringGrid4 row by row from row 1 on, skipping row 0: two rows of host, port and password
// give six strings.
QStringList serverCells()
{
    QStringList all;
    QTableWidget *g = grid("StringGrid4");
    for (int r = 1; r < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount(); ++c)
            all << (g->item(r, c) ? g->item(r, c)->text() : QString());
    return all;
}

QString keptLines()
{
    // Memo79 holds the lines of an opened file that no control took; reading tests compare them
    // with their `kept` column.
    return control<QPlainTextEdit>("Memo79")->toPlainText();
}

// What a value can hold: Tcl's special characters, quotes, blanks, other
// scripts.
const QStringList Pieces = {"",  "a", "Quill", "1", "0", " ", "\"", "$owner", "$", "[", "]",
                            "[string toupper x]", "{", "}", "\\", "é", "日本", "#", "x y", ":",
                            "+6697", "*", "{a b}", "::1", "2001:db8::"};
// A server's host, port and password are words of one command for 1.10:
// no blanks, and nothing Tcl reads as more than a plain word.
const QStringList ServerPieces = {"", "a", "irc", ".", "net", "1", ":", "::1", "2001", "db8", "+",
                                  "6697", "-", "_", "é", "日本", "#", "*", "'", "\"\"", "pw"};

// Joins 0 to 4 random pieces, so the result may be empty: drawing "$" then "[" gives "$[".
QString randomValue(QRandomGenerator &random, const QStringList &pieces)
{
    QString value;
    for (int n = int(random.bounded(5)); n > 0; --n)
        value += pieces[random.bounded(pieces.size())];
    return value;
}

// A random state of this side's controls, set as a user would: only what
// the version in force leaves enabled. `networks` are the items of Net
// Type to choose from.
void randomState(quint32 seed, const QList<int> &networks)
{
    // Seeded per data row, so each row rebuilds the same state on every run.
    QRandomGenerator random(seed);
    // `networks` holds item indexes, not names; the caller passes only those indexes the test may
    // pick.
    chooseItem("ComboBox1", networks[random.bounded(networks.size())]);
    // ComboBox3 is used only while enabled, and then one of its first three items is picked.
    if (find("ComboBox3")->isEnabled())
        chooseItem("ComboBox3", int(random.bounded(3)));
    // Each box is pressed on a coin flip; the flip is drawn before the isEnabled check, so a
    // disabled box still uses up one draw.
    for (const char *name :
         {"CheckBox33", "CheckBox34", "CheckBox58", "CheckBox59", "CheckBox60", "CheckBox61", "CheckBox62",
          "CheckBox63", "CheckBox64", "CheckBox65", "CheckBox66", "CheckBox67", "CheckBox68", "CheckBox69",
          "CheckBox70", "CheckBox71", "CheckBox72", "CheckBox190", "CheckBox191", "CheckBox192", "CheckBox193",
          "CheckBox194", "CheckBox195", "CheckBox196", "CheckBox73", "CheckBox74", "CheckBox75", "CheckBox76",
          "CheckBox77", "CheckBox78", "CheckBox79", "CheckBox80", "CheckBox81", "CheckBox82", "CheckBox83",
          "CheckBox84", "CheckBox86", "CheckBox87", "CheckBox88", "CheckBox89", "CheckBox90", "CheckBox19",
          "CheckBox187", "CheckBox188"})
        if (random.bounded(2) && find(name)->isEnabled())
            press(name);
    // Each enabled line edit is typed into two times in three; the draw again comes before the
    // enablement check.
    for (const char *name : {"Edit63", "Edit64", "Edit65", "Edit66", "Edit67", "Edit72", "Edit73", "Edit70",
                             "Edit71", "Edit48", "Edit74", "Edit75", "Edit76", "Edit162", "Edit163", "Edit164",
                             "Edit165", "Edit166", "Edit80", "Edit81", "Edit82", "Edit83", "Edit84", "Edit85",
                             "Edit88", "Edit89", "Edit90", "Edit91"})
        if (random.bounded(3) && find(name)->isEnabled())
            type(name, randomValue(random, Pieces));
    // Adds 0 to 4 servers with random host, port and password words, any of which may be empty.
    for (int n = int(random.bounded(5)); n > 0; --n)
        addServer(randomValue(random, ServerPieces), randomValue(random, ServerPieces),
                  randomValue(random, ServerPieces));
}

} // namespace

// Each private slot is a test function; the ones ending in _data fill rows that QTest runs one by
// one through the matching slot.
class Server110Test : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls init before each test function and each of its data rows, so every row starts
    // from a fresh application in its first state.
    void init() { startApp(); }
    // Called after each row, even a failed one, so no state leaks into the next row.
    void cleanup() { stopApp(); }

    // The default state for 1.10: the sections in the order and form of
    // 1.10's sample, without the dns module 1.10 does not load and without
    // the settings it does not have.
    void defaultSections()
    {
        // From the defaults every value can be carried to 1.10, so the switch must raise no
        // report.
        QVERIFY(chooseVersion(Eggdrop110).isEmpty());
        // Besides checking the sections, the whole file is searched for the dns module and for
        // settings 1.10 lacks.
        const QByteArray file = generate();
        QCOMPARE(ownSections(file), DefaultSections110);
        QVERIFY(!file.contains("# DNS MODULE #"));
        // Each name is passed as the failure message, so a failing check names the setting that is
        // still present.
        for (const char *gone : {"strict-servernames", "never-give-up", "servlimit", "use-console-r",
                                 "debug-output", "strict-host", "kick-fun", "ban-fun", "set servers"})
            QVERIFY2(!file.contains(gone), gone);
    }

    // Pages built after 1.10 was chosen, as the program builds them when
    // first needed, turn to it as they are built.
    void pagesBuiltLaterFollowTheVersion()
    {
        // Drops the application init started and builds the windows again, so that the server page
        // has not been built yet when the version changes.
        stopApp();
        createWindows(QStringLiteral(QUILLMARSH_TEST_HELP));
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        // The server page is found by the name of its first sheet, TabSheet9, and must still be
        // unbuilt at this point.
        for (const SettingsPage *page : Form1->settingsPages())
            if (page->sheets().constFirst()->objectName() == "TabSheet9")
                QVERIFY(!page->isBuilt()); // the server page
        // Choosing 1.10 here is what forces the page to be built.
        QVERIFY(chooseVersion(Eggdrop110).isEmpty());
        // After the page is built under 1.10 it must write the same sections as a page that
        // existed before the switch.
        QCOMPARE(ownSections(generate()), DefaultSections110);
        for (const QString &name : Only110)
            QVERIFY2(find(name)->isEnabled(), qPrintable(name));
        for (const QString &name : Only18)
            QVERIFY2(!find(name)->isEnabled(), qPrintable(name));
        // The network list must already hold all ten 1.10 items, not the six 1.8 offers.
        QCOMPARE(control<QComboBox>("ComboBox1")->count(), Networks110.size());
    }

    // Each row pairs an action on the 1.10 controls with the sections expected afterwards, built
    // as changes to the default text.
    void controls_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QByteArray>("expected");
        // Every row starts from the unchanged 1.10 default sections.
        const QByteArray base = DefaultSections110;
        // Helper that adds a row whose expected text is `base` with the given line changes
        // applied.
        auto row = [&](const char *name, Action a, const QList<std::pair<QByteArray, QByteArray>> &c) {
            QTest::newRow(name) << a << changed(base, c);
        };

        // Every network by 1.10's name, and the lines that follow it.
        for (int i = 0; i < Networks110.size(); ++i) {
            // Each network changes the net-type line; some networks also turn commented settings
            // into live ones.
            QList<std::pair<QByteArray, QByteArray>> c = {
                {"set net-type \"EFnet\"", "set net-type \"" + Networks110[i].toLatin1() + "\""}};
            // IRCnet uncomments use-exempts and use-invites, keeping their values.
            if (Networks110[i] == "IRCnet")
                c += {{"#set use-exempts 0", "set use-exempts 0"}, {"#set use-invites 0", "set use-invites 0"}};
            // Twitch loads its module.
            if (Networks110[i] == "Twitch")
                c += {{"#loadmodule twitch", "loadmodule twitch"}};
            // Other makes all seven commented per-network settings live with their default values.
            if (Networks110[i] == "Other")
                c += {{"#set check-mode-r 0", "set check-mode-r 0"}, {"#set nick-len 9", "set nick-len 9"},
                      {"#set kick-method 1", "set kick-method 1"}, {"#set include-lk 1", "set include-lk 1"},
                      {"#set use-354 0", "set use-354 0"}, {"#set rfc-compliant 1", "set rfc-compliant 1"},
                      {"#set modes-per-line 3", "set modes-per-line 3"}};
            // The lambda captures the index by value so each row chooses its own network when it
            // runs later.
            QTest::newRow(qPrintable("net-type " + Networks110[i]))
                << Action([i] { chooseItem("ComboBox1", i); }) << changed(base, c);
        }
        // Under Other the per-network values become live: CheckBox72 turns check-mode-r to 1,
        // Edit48 gives nick-len 30 and Edit91 gives kick-method 4.
        row("Other: its boxes and values", [] {
            chooseItem("ComboBox1", 9);
            press("CheckBox72");
            type("Edit48", "30");
            type("Edit91", "4");
        }, {{"#set check-mode-r 0", "set check-mode-r 1"}, {"#set nick-len 9", "set nick-len 30"},
            {"#set kick-method 1", "set kick-method 4"}, {"#set include-lk 1", "set include-lk 1"},
            {"#set use-354 0", "set use-354 0"}, {"#set rfc-compliant 1", "set rfc-compliant 1"},
            {"#set modes-per-line 3", "set modes-per-line 3"}, {"set net-type \"EFnet\"", "set net-type \"Other\""}});
        // Under Libera the same controls still write commented lines: the typed nick length shows
        // in its comment, while the check-mode-r line stays as in the default.
        row("Libera: check mode r and nick len stay in their comments", [] {
            chooseItem("ComboBox1", 4);
            press("CheckBox72");
            type("Edit48", "16");
        }, {{"set net-type \"EFnet\"", "set net-type \"Libera\""}, {"#set nick-len 9", "#set nick-len 16"}});

        // The login: live when on, its values kept in the comments when off.
        row("SASL on", [] { press("CheckBox190"); },
            {{"#set sasl 0", "set sasl 1"}, {"#set sasl-mechanism 0", "set sasl-mechanism 0"},
             {"#set sasl-username \"llamabot\"", "set sasl-username \"llamabot\""},
             {"#set sasl-password \"password\"", "set sasl-password \"password\""},
             {"#set sasl-ecdsa-key \"eggdrop-ecdsa.pem\"", "set sasl-ecdsa-key \"eggdrop-ecdsa.pem\""},
             {"#set sasl-continue 1", "set sasl-continue 1"}, {"#set sasl-timeout 15", "set sasl-timeout 15"}});
        // Mechanism item 2 with CheckBox191 pressed gives sasl-mechanism 2 and sasl-continue 0;
        // Edit165 sets the timeout.
        row("SASL on: EXTERNAL, no going on without it", [] {
            press("CheckBox190");
            chooseItem("ComboBox3", 2);
            press("CheckBox191");
            type("Edit165", "30");
        }, {{"#set sasl 0", "set sasl 1"}, {"#set sasl-mechanism 0", "set sasl-mechanism 2"},
            {"#set sasl-username \"llamabot\"", "set sasl-username \"llamabot\""},
            {"#set sasl-password \"password\"", "set sasl-password \"password\""},
            {"#set sasl-ecdsa-key \"eggdrop-ecdsa.pem\"", "set sasl-ecdsa-key \"eggdrop-ecdsa.pem\""},
            {"#set sasl-continue 1", "set sasl-continue 0"}, {"#set sasl-timeout 15", "set sasl-timeout 30"}});
        // With SASL off, ECDSA (item 1) and the typed values still appear inside the commented
        // lines; the password keeps its quote, dollar and brackets as typed.
        row("SASL off: ECDSA and typed values in the comments", [] {
            chooseItem("ComboBox3", 1);
            type("Edit162", "quill");
            type("Edit163", "se\"cr$t [x]");
            type("Edit164", "keys/bot.pem");
        }, {{"#set sasl-mechanism 0", "#set sasl-mechanism 1"},
            {"#set sasl-username \"llamabot\"", "#set sasl-username \"quill\""},
            {"#set sasl-password \"password\"", "#set sasl-password \"se\"cr$t [x]\""},
            {"#set sasl-ecdsa-key \"eggdrop-ecdsa.pem\"", "#set sasl-ecdsa-key \"keys/bot.pem\""}});

        // The capabilities.
        row("capabilities turned", [] {
            // Each press toggles one capability: account-notify and extended-join go from 1 to 0,
            // and the three commented 0 settings become live with 1.
            for (const char *b : {"CheckBox192", "CheckBox193", "CheckBox194", "CheckBox195", "CheckBox196"})
                press(b);
        }, {{"set account-notify 1", "set account-notify 0"}, {"set extended-join 1", "set extended-join 0"},
            {"#set invite-notify 0", "set invite-notify 1"}, {"#set message-tags 0", "set message-tags 1"},
            {"#set account-tag 0", "set account-tag 1"}});
        // A typed request makes the cap-request line live with the text in quotes.
        row("Cap Request", [] { type("Edit166", "server-time chghost"); },
            {{"#set cap-request \"\"", "set cap-request \"server-time chghost\""}});

        // The server list: server add lines in list order after the port.
        const QByteArray port = "set default-port 6667";
        // The whole port line is replaced by itself, an empty line and the server add lines;
        // chopped(2) drops the last CRLF so the line ending that followed the port line now ends
        // the last server.
        row("servers: plain, TLS, IPv6, password", [] {
            addServer("irc.libera.chat", "6667");
            addServer("irc.libera.chat", "+6697", "secret");
            addServer("2001:db8::1", "6697");
            // Colons in a password and bare IPv6 hosts are written as they stand.
            addServer("::1", "+7000", "pw:with:colons");
        }, {{port, lines({"set default-port 6667", "", "server add irc.libera.chat 6667",
                          "server add irc.libera.chat +6697 secret", "server add 2001:db8::1 6697",
                          "server add ::1 +7000 pw:with:colons"}).chopped(2)}});
        // A missing port is left out when no password follows, but written as "" before a password
        // so the password keeps its place.
        row("servers: no port, and a password with no port", [] {
            addServer("a.net", "");
            addServer("b.net", "", "pw");
        }, {{port, lines({"set default-port 6667", "", "server add a.net", "server add b.net \"\" pw"}).chopped(2)}});
        // A row with nothing in it writes no line, while a row with only a port still writes one
        // with "" for the host.
        row("servers: an empty row writes no line, a nameless one an empty word", [] {
            addServer("a.net", "6667");
            addServer("", "", "");
            addServer("", "6669");
        }, {{port, lines({"set default-port 6667", "", "server add a.net 6667", "server add \"\" 6669"}).chopped(2)}});
        // An empty list of changes means the expected text is the unchanged default, so not even a
        // port-only first row adds a server line.
        row("servers: none while the first row names none", [] { addServer("", "6667"); }, {});
        // Twitch is item 8; the token goes into the password cell and is written as the third word
        // of the server line.
        row("Twitch with its server and token", [] {
            chooseItem("ComboBox1", 8);
            addServer("irc.chat.twitch.tv", "6667", "oauth:j9irk4vs28b0obz9easys4w2ystji3u");
        }, {{"set net-type \"EFnet\"", "set net-type \"Twitch\""}, {"#loadmodule twitch", "loadmodule twitch"},
            {port, lines({"set default-port 6667", "",
                          "server add irc.chat.twitch.tv 6667 oauth:j9irk4vs28b0obz9easys4w2ystji3u"}).chopped(2)}});

        // The settings both versions have move with 1.10's order.
        row("server settings in 1.10's places", [] {
            // CheckBox34 turns keep-nick off, Edit70 sets max-queue-msg, and CheckBox71 and
            // CheckBox69 toggle use-penalties and double-server.
            press("CheckBox34");
            type("Edit70", "500");
            press("CheckBox71");
            press("CheckBox69");
        }, {{"set keep-nick 1", "set keep-nick 0"}, {"set max-queue-msg 300", "set max-queue-msg 500"},
            {"set use-penalties 1", "set use-penalties 0"}, {"set double-server 0", "set double-server 1"}});
        // CheckBox82, Edit81 and CheckBox89 change bounce-exempts, max-modes and prevent-mixing;
        // CheckBox187, set on rather than toggled, adds a bind line right after the ident unbind.
        row("irc settings in 1.10's places", [] {
            press("CheckBox82");
            type("Edit81", "6");
            press("CheckBox89");
            setChecked("CheckBox187", true);
        }, {{"set bounce-exempts 0", "set bounce-exempts 1"}, {"set max-modes 30", "set max-modes 6"},
            {"set prevent-mixing 1", "set prevent-mixing 0"},
            {"unbind msg - ident *msg:ident", "unbind msg - ident *msg:ident\r\nbind msg - identword *msg:ident"}});
        // Unchecking the three module boxes turns each loadmodule line into a comment and leaves
        // the settings beneath them as they are.
        row("modules unloaded", [] {
            press("CheckBox33");
            press("CheckBox74");
            press("CheckBox75");
        }, {{"loadmodule server", "#loadmodule server"}, {"loadmodule ctcp", "#loadmodule ctcp"},
            {"loadmodule irc", "#loadmodule irc"}});
    }

    // Switches to 1.10 before the action, so each action works on the 1.10 controls; any report
    // from that switch is ignored here.
    void controls()
    {
        QFETCH(Action, action);
        QFETCH(QByteArray, expected);
        chooseVersion(Eggdrop110);
        action();
        // Only the server-to-twitch sections are compared; the rest of the file is not checked
        // here.
        compareLines(ownSections(generate()), expected);
    }

    // Which controls can be used follows the version, and so do the
    // network types offered; choosing a network enables nothing.
    void controlsFollowTheVersion()
    {
        // After init the bot version is 1.8, so this first reading records 1.8's network items.
        auto *networks = control<QComboBox>("ComboBox1");
        auto items = [networks] {
            QStringList all;
            for (int i = 0; i < networks->count(); ++i)
                all << networks->itemText(i);
            return all;
        };
        // Stored so the second switch back to 1.8 can be checked against the first state.
        const QStringList items18 = items();
        QCOMPARE(items18, QStringList({"EFnet (non +e/+I hybrid)", "IRCnet", "Undernet", "DALnet",
                                       "EFnet +e/+I hybrid", "Others"}));
        // Two rounds show that going back to 1.8 restores both enablement and items, and that
        // switching again works the same.
        for (int round = 0; round < 2; ++round) {
            for (const QString &name : Only110)
                QVERIFY2(!find(name)->isEnabled(), qPrintable(name));
            for (const QString &name : Only18)
                QVERIFY2(find(name)->isEnabled(), qPrintable(name));
            chooseVersion(Eggdrop110);
            QCOMPARE(items(), Networks110);
            // Every 1.10 network is chosen in turn and the enablement checked again, since
            // choosing a network must not enable or disable these controls.
            for (int i = 0; i < Networks110.size(); ++i) {
                chooseItem("ComboBox1", i);
                for (const QString &name : Only110)
                    QVERIFY2(find(name)->isEnabled(), qPrintable(name));
                for (const QString &name : Only18)
                    QVERIFY2(!find(name)->isEnabled(), qPrintable(name));
            }
            // Index 0 exists under both versions, so the switch back starts from a network 1.8 can
            // hold.
            chooseItem("ComboBox1", 0);
            chooseVersion(Eggdrop18);
            QCOMPARE(items(), items18);
        }
    }

    // Whatever is set on the controls only 1.10 has, 1.8's file is the one
    // the program has always written; back on 1.10 the values are there.
    void eighteenKeepsItsFile()
    {
        // Sets SASL, ECDSA, a username, a cap request and two capability toggles, none of which
        // 1.8 can write.
        chooseVersion(Eggdrop110);
        press("CheckBox190");
        chooseItem("ComboBox3", 1);
        type("Edit162", "quill");
        type("Edit166", "server-time");
        press("CheckBox194");
        press("CheckBox192");
        // Saved to prove the 1.10 values survive the trip to 1.8 and back.
        const QByteArray sections110 = ownSections(generate());
        // The report lists exactly the values changed here; untouched 1.10-only values such as the
        // password do not appear in it.
        QCOMPARE(chooseVersion(Eggdrop18),
                 QStringList({"Log In With SASL: on is not written for Eggdrop 1.8, which has no sasl",
                              "Mechanism: ECDSA-NIST256P-CHALLENGE is not written for Eggdrop 1.8, which has no "
                              "sasl-mechanism",
                              "Username: \"quill\" is not written for Eggdrop 1.8, which has no sasl-username",
                              "Account Notify: off is not written for Eggdrop 1.8, which has no account-notify",
                              "Invite Notify: on is not written for Eggdrop 1.8, which has no invite-notify",
                              "Cap Request: \"server-time\" is not written for Eggdrop 1.8, which has no "
                              "cap-request"}));
        // The whole 1.8 file must equal the stored default.conf byte for byte, so the hidden 1.10
        // values leave no trace in it.
        QCOMPARE(generate(), golden("default.conf"));
        // Back on 1.10 nothing is reported and the sections match those saved before the trip.
        QVERIFY(chooseVersion(Eggdrop110).isEmpty());
        QCOMPARE(ownSections(generate()), sections110);
    }

    // Turning the version: every value the other version can express is
    // kept; the others are named, in one message, with what they became.
    void switching_data()
    {
        // `from` is the starting version, `said` the expected report lines, `network` ComboBox1's
        // text after the switch, and `cells` the expected grid, left unchecked when empty.
        QTest::addColumn<int>("from");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QString>("network");
        QTest::addColumn<QStringList>("cells");

        const QStringList none;
        // 1.8's network items in combo order; the loop below maps them to 1.10 names by index.
        const QStringList items18 = {"EFnet (non +e/+I hybrid)", "IRCnet", "Undernet", "DALnet",
                                     "EFnet +e/+I hybrid", "Others"};
        // 1.8's numbers that 1.10 names, and back.
        for (int i : {0, 1, 2, 3, 5}) {
            // Each pair runs in both directions with no report, since both versions have the
            // network.
            const QString name = Networks110[i == 5 ? 9 : i];
            QTest::addRow("1.8 %s to 1.10", qPrintable(items18[i]))
                << int(Eggdrop18) << Action([i] { chooseItem("ComboBox1", i); }) << none << name << none;
            QTest::addRow("1.10 %s to 1.8", qPrintable(name))
                << int(Eggdrop110) << Action([name] { chooseItem("ComboBox1", int(Networks110.indexOf(name))); })
                << none << items18[i] << none;
        }
        // 1.8's hybrid EFnet has no 1.10 item, so it becomes plain EFnet and the report says so.
        QTest::newRow("1.8 hybrid EFnet to 1.10")
            << int(Eggdrop18) << Action([] { chooseItem("ComboBox1", 4); })
            << QStringList({"Net Type: EFnet +e/+I hybrid became EFnet"}) << "EFnet" << none;
        // The five networks only 1.10 names each become Others, with one report line naming the
        // old and new value.
        for (const QString name : {"Libera", "freenode", "QuakeNet", "Rizon", "Twitch"})
            QTest::addRow("1.10 %s to 1.8", qPrintable(name))
                << int(Eggdrop110) << Action([name] { chooseItem("ComboBox1", int(Networks110.indexOf(name))); })
                << QStringList({"Net Type: " + name + " became Others"}) << "Others" << none;

        // The servers: an IPv6 address in brackets for 1.8's list, bare
        // for 1.10's server add; everything else as it is.
        QTest::newRow("1.10 servers to 1.8")
            << int(Eggdrop110) << Action([] {
                   // Only the two IPv6 hosts get brackets for 1.8, each with a report line; the
                   // empty ports and passwords stay empty in the nine cells.
                   addServer("irc.a.net", "+6697", "pw:x");
                   addServer("2001:db8::1", "6667");
                   addServer("::1", "");
               })
            << QStringList({"Server 2001:db8::1 became [2001:db8::1]", "Server ::1 became [::1]"})
            << "EFnet (non +e/+I hybrid)"
            << QStringList({"irc.a.net", "+6697", "pw:x", "[2001:db8::1]", "6667", "", "[::1]", "", ""});
        // Going the other way the brackets are taken off and reported; the plain host and its
        // password are unchanged.
        QTest::newRow("1.8 servers to 1.10")
            << int(Eggdrop18) << Action([] {
                   addServer("[2001:db8::1]", "6667");
                   addServer("irc.a.net", "7000", "pw");
               })
            << QStringList({"Server [2001:db8::1] became 2001:db8::1"}) << "EFnet"
            << QStringList({"2001:db8::1", "6667", "", "irc.a.net", "7000", "pw"});
        // Rizon is item 7; the network change and the bracketed server are reported together in
        // one message of two lines.
        QTest::newRow("1.10 Rizon and an IPv6 server: one message")
            << int(Eggdrop110) << Action([] {
                   chooseItem("ComboBox1", 7);
                   addServer("fe80::1", "6667");
               })
            << QStringList({"Net Type: Rizon became Others", "Server fe80::1 became [fe80::1]"}) << "Others"
            << QStringList({"[fe80::1]", "6667", ""});
    }

    // Runs one row: optional switch to the start version, the action, the switch with its report,
    // then a trip back and forth again.
    void switching()
    {
        QFETCH(int, from);
        QFETCH(Action, action);
        QFETCH(QStringList, said);
        QFETCH(QString, network);
        QFETCH(QStringList, cells);
        // Tests always go to the version that `from` is not.
        const Version to = from == Eggdrop18 ? Eggdrop110 : Eggdrop18;
        // Only 1.10 needs choosing, since each row begins under 1.8 after init.
        if (from == Eggdrop110)
            chooseVersion(Eggdrop110);
        action();
        // The report must match line for line, and an empty list means no message box came up at
        // all.
        QCOMPARE(chooseVersion(to), said);
        QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), network);
        // Rows without servers pass an empty list and skip the grid check.
        if (!cells.isEmpty())
            QCOMPARE(serverCells(), cells);
        // What came over goes back unchanged.
        const QString there = network;
        // Returning first: a Rizon row comes back as Other, not Rizon, since only the converted
        // value is kept.
        chooseVersion(Version(from));
        // A trip that raised no report must raise none the second time; otherwise the report is
        // not checked again.
        if (said.isEmpty())
            QCOMPARE(chooseVersion(to), QStringList());
        else
            chooseVersion(to);
        // The second arrival must show the same network as the first: Rizon to Others, back to
        // Other, then to Others again.
        QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), there);
    }

    // There and back: with a network both versions have, every value comes
    // back as it was, whatever else the other version said of it (an IPv6
    // server's brackets).
    void thereAndBack_data()
    {
        // Eight seeds for each starting version, sixteen rows in all.
        QTest::addColumn<int>("from");
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 8; ++seed) {
            QTest::addRow("1.8, random state %u", seed) << int(Eggdrop18) << seed;
            QTest::addRow("1.10, random state %u", seed) << int(Eggdrop110) << seed;
        }
    }
    void thereAndBack()
    {
        QFETCH(int, from);
        QFETCH(quint32, seed);
        // The other version is the target, as in switching.
        const Version to = from == Eggdrop18 ? Eggdrop110 : Eggdrop18;
        chooseVersion(Version(from));
        // Only networks both versions hold are drawn, so a network never changes across the trip;
        // 1.8's hybrid (4) and 1.10's own networks are left out.
        randomState(seed, from == Eggdrop18 ? QList<int>{0, 1, 2, 3, 5} : QList<int>{0, 1, 2, 3, 9});
        // The whole file is compared, not just this side's sections.
        const QByteArray before = generate();
        // Report lines are allowed, but each must be one of the two kinds checked below.
        const QStringList said = chooseVersion(to);
        // a server's brackets, or a value the other version does not write
        for (const QString &line : said)
            QVERIFY2(line.startsWith("Server ") || line.contains(" is not written for Eggdrop "),
                     qPrintable(line));
        chooseVersion(Version(from));
        // After the trip back the file must equal the one written before the switch, line for
        // line.
        compareLines(generate(), before);
    }

    // Files in 1.10's forms, as people write them: opened, they set the
    // controls, and what the pages write comes back as it stood.
    void reading_data()
    {
        // `written` holds lines that must appear in the saved file, `kept` the lines Memo79 must
        // hold, and `note` text that must appear in the details.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Action>("check");
        QTest::addColumn<QByteArrayList>("written");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("note");

        // Turning SASL on also makes the pages write the mechanism line, with value 0, though the
        // file had none.
        QTest::newRow("Libera, TLS and SASL PLAIN")
            << lines({"set net-type \"Libera\"", "server add irc.libera.chat +6697", "set sasl 1",
                      "set sasl-username \"quill\"", "set sasl-password \"s3cret\""})
            << Action([] {
                   QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), "Libera");
                   QVERIFY(box("CheckBox190")->isChecked());
                   QCOMPARE(edit("Edit162")->text(), "quill");
                   QCOMPARE(serverCells(), QStringList({"irc.libera.chat", "+6697", ""}));
               })
            << QByteArrayList{"set net-type \"Libera\"", "server add irc.libera.chat +6697", "set sasl 1",
                              "set sasl-mechanism 0", "set sasl-username \"quill\"", "set sasl-password \"s3cret\""}
            << QStringList() << QString();
        // The sample's cap-request example is commented out, so it is not taken into Edit166 and
        // the pages write the empty commented default.
        QTest::newRow("the sample's servers and capabilities")
            << lines({"set net-type \"EFnet\"", "server add you.need.to.change.this 6667",
                      "server add another.example.com 6669 password",
                      "server add 2001:db8:618:5c0:263:: 6669 password", "server add ssl.example.net +7000",
                      "#set sasl 0", "#set sasl-mechanism 0", "#set sasl-username \"llamabot\"",
                      "set account-notify 1", "set extended-join 1", "#set invite-notify 0",
                      "#set cap-request \"feature1 feature2 feature3\""})
            << Action([] {
                   // An IPv6 host ending in "::" is read whole as the host, with the next two
                   // words as port and password.
                   QCOMPARE(serverCells(), QStringList({"you.need.to.change.this", "6667", "",
                                                        "another.example.com", "6669", "password",
                                                        "2001:db8:618:5c0:263::", "6669", "password",
                                                        "ssl.example.net", "+7000", ""}));
                   QVERIFY(!box("CheckBox190")->isChecked());
                   QCOMPARE(edit("Edit166")->text(), ""); // the example stays an example
               })
            << QByteArrayList{"server add 2001:db8:618:5c0:263:: 6669 password", "#set cap-request \"\""}
            << QStringList() << QString();
        // The network name is matched regardless of case and without quotes, and the details note
        // how it will be written.
        QTest::newRow("net-type in other case and unquoted")
            << lines({"set net-type quakenet", "server add irc.quakenet.org"})
            << Action([] { QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), "QuakeNet"); })
            << QByteArrayList{"set net-type \"QuakeNet\"", "server add irc.quakenet.org"} << QStringList()
            << "net-type quakenet is written as \"QuakeNet\"";
        // 1.8's number 5 is read as Other, so the Other settings become live, nick-len among them.
        QTest::newRow("net-type by 1.8's number in a 1.10 file")
            << lines({"set net-type 5", "server add irc.a.net"})
            << Action([] { QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), "Other"); })
            << QByteArrayList{"set net-type \"Other\"", "set nick-len 9"} << QStringList()
            << "net-type 5 is written as \"Other\"";
        // In the first line braces and quotes around whole words are removed and the note says so;
        // the second line's words are held exactly as written.
        QTest::newRow("Tcl's quoting of a server")
            << lines({"server add {irc.a.net}  \"6697\" {}", "server add {irc.b.net} +6697 {}"})
            << Action([] {
                   QCOMPARE(serverCells(), QStringList({"irc.a.net", "6697", "", "{irc.b.net}", "+6697", "{}"}));
               })
            << QByteArrayList{"server add irc.a.net 6697", "server add {irc.b.net} +6697 {}"} << QStringList()
            << "server add is written as server add irc.a.net 6697";
        // `set servers` replaces the servers added before it, gone.net here, and later server add
        // lines are appended; "[::1]:+6697:pw" splits into host ::1, port +6697 and password pw.
        QTest::newRow("set servers, then server add: one list")
            << lines({"server add gone.net", "set servers {a.net:6667 [::1]:+6697:pw}", "server add b.net 7000"})
            << Action([] {
                   QCOMPARE(serverCells(), QStringList({"a.net", "6667", "", "::1", "+6697", "pw", "b.net",
                                                        "7000", ""}));
               })
            << QByteArrayList{"server add a.net 6667", "server add ::1 +6697 pw", "server add b.net 7000"}
            << QStringList() << "set servers is written as server add lines";
        // "pass word" is one word too many for a grid row, so no server line is taken: the grid
        // keeps one empty row and all three lines go to Memo79.
        QTest::newRow("a server add the list cannot write: all stay as they are")
            << lines({"server add a.net 6667", "server add b.net 6667 pass word", "server add c.net"})
            << Action([] { QCOMPARE(serverCells(), QStringList({"", "", ""})); })
            << QByteArrayList{} << QStringList({"server add a.net 6667", "server add b.net 6667 pass word",
                                                "server add c.net"})
            << QString();
        // A live "set sasl 0" and mechanism 3, out of the three items, are both kept as written;
        // the combo stays at 0 and the pages write their own commented sasl line.
        QTest::newRow("SASL set off live, and a mechanism the bot refuses")
            << lines({"set sasl 0", "set sasl-mechanism 3", "set net-type \"EFnet\""})
            << Action([] {
                   QVERIFY(!box("CheckBox190")->isChecked());
                   QCOMPARE(control<QComboBox>("ComboBox3")->currentIndex(), 0);
               })
            << QByteArrayList{"#set sasl 0"} << QStringList({"set sasl 0", "set sasl-mechanism 3"}) << QString();
        // Rizon with ECDSA: continue 0 leaves CheckBox191 unchecked and the timeout lands in
        // Edit165.
        QTest::newRow("SASL ECDSA")
            << lines({"set net-type \"Rizon\"", "set sasl 1", "set sasl-mechanism 1",
                      "set sasl-ecdsa-key \"keys/bot.pem\"", "set sasl-continue 0", "set sasl-timeout 20"})
            << Action([] {
                   QCOMPARE(control<QComboBox>("ComboBox3")->currentIndex(), 1);
                   QVERIFY(!box("CheckBox191")->isChecked());
                   QCOMPARE(edit("Edit165")->text(), "20");
               })
            << QByteArrayList{"set sasl-mechanism 1", "set sasl-ecdsa-key \"keys/bot.pem\"",
                              "set sasl-continue 0", "set sasl-timeout 20"}
            << QStringList() << QString();
        // Each capability and the request are read into their controls and written back live.
        QTest::newRow("capabilities and a request")
            << lines({"set net-type \"Libera\"", "set account-notify 0", "set invite-notify 1", "set message-tags 1",
                      "set account-tag 1", "set cap-request \"server-time\""})
            << Action([] {
                   QVERIFY(!box("CheckBox192")->isChecked());
                   QVERIFY(box("CheckBox196")->isChecked());
                   QCOMPARE(edit("Edit166")->text(), "server-time");
               })
            << QByteArrayList{"set account-notify 0", "set invite-notify 1", "set message-tags 1",
                              "set account-tag 1", "set cap-request \"server-time\""}
            << QStringList() << QString();
        // Under Twitch the loadmodule line belongs to the pages and nothing is kept.
        QTest::newRow("Twitch and its module")
            << lines({"set net-type \"Twitch\"", "loadmodule twitch"})
            << Action([] { QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), "Twitch"); })
            << QByteArrayList{"loadmodule twitch"} << QStringList() << QString();
        // On another network the pages write the module commented, so the file's live line is kept
        // as well.
        QTest::newRow("the twitch module on another network stays as it is")
            << lines({"set net-type \"Libera\"", "loadmodule twitch"}) << Action([] {})
            << QByteArrayList{"#loadmodule twitch"} << QStringList({"loadmodule twitch"}) << QString();
        // Lines that belong to no 1.10 setting are kept in order; the 1.8-only boxes CheckBox64
        // and CheckBox73 must still hold the states checked here.
        QTest::newRow("what 1.10 does not have stays as it is")
            << lines({"set net-type \"EFnet\"", "loadmodule dns", "set strict-host 1", "set kick-fun 1"})
            << Action([] {
                   QVERIFY(!box("CheckBox64")->isChecked());
                   QVERIFY(box("CheckBox73")->isChecked());
               })
            << QByteArrayList{} << QStringList({"loadmodule dns", "set strict-host 1", "set kick-fun 1"})
            << QString();
    }

    // Opens the row's file through the main window, checks the controls, saves, then opens the
    // saved file and writes again.
    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(Action, check);
        QFETCH(QByteArrayList, written);
        QFETCH(QStringList, kept);
        QFETCH(QString, note);
        QTemporaryDir dir;
        QString details;
        // The returned report is checked for the version; `details` receives the longer text the
        // note is looked up in.
        const QString report = openWithMainWindow(writeTemp(dir, "bot.conf", file), &details);
        // The report must say the file was recognised as 1.10, and ComboBox2 must show it.
        QVERIFY2(report.contains("It is written for Eggdrop 1.10"), qPrintable(report));
        QCOMPARE(control<QComboBox>("ComboBox2")->currentIndex(), 1);
        check();
        // Called before the file is written and searched.
        chooseOwnLayout(true);
        const QByteArray saved = generate();
        // Matching between CRLFs requires a whole line: "set sasl 0" is not found inside "\r\n#set
        // sasl 0\r\n".
        for (const QByteArray &line : written)
            QVERIFY2(saved.contains("\r\n" + line + "\r\n"), line.constData());
        // The kept lines are compared as one text joined by '\n', so an empty list means Memo79
        // must be empty.
        QCOMPARE(keptLines(), kept.join('\n'));
        if (!note.isEmpty())
            QVERIFY2(details.contains(note), qPrintable(details));
        // Saved and opened again, nothing changes.
        openWithMainWindow(writeTemp(dir, "again.conf", saved));
        QCOMPARE(generate(), saved);
    }

    // Write, read, write for 1.10: for random states of this side's
    // controls, the file opened and written again is the same to the byte,
    // every line of it held by a control.
    void roundTrip_data()
    {
        // Seed 0 means the defaults; seeds 1 to 16 are random states.
        QTest::addColumn<quint32>("seed");
        QTest::newRow("defaults") << quint32(0);
        for (quint32 seed = 1; seed <= 16; ++seed)
            QTest::addRow("random state %u", seed) << seed;
    }
    void roundTrip()
    {
        QFETCH(quint32, seed);
        chooseVersion(Eggdrop110);
        // All ten networks may be drawn here, since no version switch follows.
        if (seed)
            randomState(seed, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        const QByteArray written = generate();
        QTemporaryDir dir;
        const QString report = openWithMainWindow(writeTemp(dir, "bot.conf", written));
        // No line of the written file may end up in Memo79; the kept lines are added to the
        // failure message to show which.
        QVERIFY2(report.contains("No command had to be kept"), qPrintable(report + keptLines()));
        // No setting may be missing from the file, which would make the reader fall back on the
        // pages' defaults.
        QVERIFY2(!report.contains("took the pages' defaults"), qPrintable(report));
        // The file written after reading must equal the first one line for line.
        compareLines(generate(), written);
    }
};

// QTEST_MAIN supplies main(), which builds the application object and runs every test slot of
// Server110Test.
QTEST_MAIN(Server110Test)
#include "tst_server110.moc"
