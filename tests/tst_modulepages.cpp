// The module pages Share to Others: their default sections, their captions,
// and that every control changes its own line of the file and nothing else.
#include <QTabBar>
#include <QTabWidget>

#include "testkit.h"

using namespace testkit;
using Action = std::function<void()>;
// Registers the step type with Qt's meta-type system so that a std::function can sit in a QTest
// data column and be pulled out again with QFETCH; each row then carries the very action to
// perform.
Q_DECLARE_METATYPE(Action)

namespace {

// Acts, then checks that the file changed only in that `from` (whole lines)
// became `to`.
void expectOnlyChange(const Action &action, const QByteArray &from, const QByteArray &to)
{
    // The whole file is generated before acting, so the later comparison covers every line and not
    // just the one expected to change.
    const QByteArray before = generate();
    // Prefixing the line break makes `from` match only where a line begins, so "#loadmodule share"
    // can never be mistaken for the "loadmodule share" inside it.
    const QByteArray old = "\r\n" + from;
    // Exactly one match is required: with none the replace below would do nothing, and with two it
    // would rewrite both, so the check would prove nothing.
    QCOMPARE(before.count(old), 1);
    action();
    QByteArray expected = before;
    expected.replace(old, "\r\n" + to);
    // Comparing the whole regenerated file with the edited copy fails if any other line moved,
    // appeared or vanished.
    QCOMPARE(generate(), expected);
}

// Column names must match the QFETCH names in loadLines and settings, which both hand their rows
// to expectOnlyChange.
void addChangeColumns()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
}

} // namespace

class ModulePagesTest : public QObject
{
    Q_OBJECT
private slots:
    // A fresh window for every row, so a press from an earlier row never changes the default that
    // the next row starts from.
    void init() { startApp(); }
    void cleanup() { stopApp(); }

    void defaultSections_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("next");
        // Each row bounds one module's section by its own heading and the next heading. For
        // example, "notes" compares the text from "# NOTES MODULE #" up to "# CONSOLE MODULE #",
        // and the last row runs to "### SCRIPTS ###".
        QTest::newRow("file system") << QByteArray("# FILESYSTEM MODULE #") << QByteArray("# NOTES MODULE #");
        QTest::newRow("notes") << QByteArray("# NOTES MODULE #") << QByteArray("# CONSOLE MODULE #");
        QTest::newRow("console") << QByteArray("# CONSOLE MODULE #") << QByteArray("# ASSOC MODULE #");
        QTest::newRow("others") << QByteArray("# ASSOC MODULE #") << QByteArray("### SCRIPTS ###");
    }

    void defaultSections()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, next);
        const QByteArray expected = section(golden("default.conf"), first, next);
        // Without this check, a heading missing from the golden file would give two empty sections
        // that compare equal.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(section(generate(), first, next), expected);
    }

    void everyOtherModuleLoaded()
    {
        // These five boxes are off by default, as the loadLines rows show; seen's box
        // (CheckBox183) starts on, so its line stays uncommented without a press, and blowfish is
        // written with checkmodule, not loadmodule.
        for (const char *name : {"CheckBox180", "CheckBox182", "CheckBox184", "CheckBox185", "CheckBox186"})
            press(name);
        QCOMPARE(section(generate(), "# ASSOC MODULE #", "### SCRIPTS ###"),
                 lines({"# ASSOC MODULE #", "", "loadmodule assoc", "",
                        "# BLOWFISH MODULE #", "", "checkmodule blowfish", "",
                        "# SEEN MODULE #", "", "loadmodule seen", "",
                        "# UPTIME MODULE #", "", "loadmodule uptime", "",
                        "# WIRE MODULE #", "", "loadmodule wire", "",
                        "# WOOBIE MODULE #", "", "loadmodule woobie", ""}));
    }

    // Each load box, pressed once from its default. Only Share's box takes
    // its settings along.
    void loadLines_data()
    {
        addChangeColumns();
        // The box name is a string literal captured by value, so the action stays valid when
        // QFETCH runs it long after this function has returned.
        const auto row = [](const char *box, QByteArray from, QByteArray to) {
            QTest::newRow(box) << Action([box] { press(box); }) << from << to;
        };
        // Share's box comments out its load line and every setting below it, while the blank lines
        // between them stay as they are.
        row("CheckBox93",
            lines({"loadmodule share", "", "set resync-time 900", "", "set private-globals \"mnot\"", "",
                   "set allow-resync 0", "", "set private-global 0", "", "set private-user 0", "",
                   "set override-bots 0"}),
            lines({"#loadmodule share", "", "#set resync-time 900", "", "#set private-globals \"mnot\"", "",
                   "#set allow-resync 0", "", "#set private-global 0", "", "#set private-user 0", "",
                   "#set override-bots 0"}));
        row("CheckBox98", lines({"loadmodule filesys"}), lines({"#loadmodule filesys"}));
        row("CheckBox100", lines({"loadmodule notes"}), lines({"#loadmodule notes"}));
        row("CheckBox181", lines({"loadmodule console"}), lines({"#loadmodule console"}));
        // These modules start commented out, so a single press removes the "#" instead of adding
        // it.
        row("CheckBox180", lines({"#loadmodule assoc"}), lines({"loadmodule assoc"}));
        row("CheckBox182", lines({"#checkmodule blowfish"}), lines({"checkmodule blowfish"}));
        row("CheckBox183", lines({"loadmodule seen"}), lines({"#loadmodule seen"}));
        row("CheckBox184", lines({"#loadmodule uptime"}), lines({"loadmodule uptime"}));
        row("CheckBox185", lines({"#loadmodule wire"}), lines({"loadmodule wire"}));
        row("CheckBox186", lines({"#loadmodule woobie"}), lines({"loadmodule woobie"}));
    }

    void loadLines()
    {
        QFETCH(Action, action);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        expectOnlyChange(action, from, to);
    }

    void settings_data()
    {
        addChangeColumns();
        // Emptying an edit drops only the value: quoted settings keep their empty quotes, and
        // numeric ones keep the name and the trailing blank, as in "set max-file-users ".
        const auto emptied = [](const char *edit, const char *from, const char *to) {
            QTest::newRow(edit) << Action([edit] { type(edit, ""); }) << lines({from}) << lines({to});
        };
        const auto pressed = [](const char *box, const char *from, const char *to) {
            QTest::newRow(box) << Action([box] { press(box); }) << lines({from}) << lines({to});
        };
        emptied("Edit97", "set files-path \"/home/mydir/eggdrop/filesys\"", "set files-path \"\"");
        emptied("Edit98", "set incoming-path \"/home/mydir/eggdrop/filesys/incoming\"", "set incoming-path \"\"");
        emptied("Edit100", "set max-file-users 20", "set max-file-users ");
        emptied("Edit101", "set max-filesize 1024", "set max-filesize ");
        emptied("Edit102", "set notefile \"LamestBot.notes\"", "set notefile \"\"");
        emptied("Edit103", "set max-notes 50", "set max-notes ");
        emptied("Edit104", "set note-life 60", "set note-life ");
        // Filedb Path starts empty, so this edit is tested by typing into it rather than by
        // emptying it.
        QTest::newRow("Edit99 typed") << Action([] { type("Edit99", "/home/mydir/filedb"); })
                                      << lines({"set filedb-path \"\""})
                                      << lines({"set filedb-path \"/home/mydir/filedb\""});
        // The value is written exactly as typed, with the inner double quote unescaped and the
        // blanks at both ends kept.
        QTest::newRow("values as typed: quote, blanks")
            << Action([] { type("Edit98", " in\"coming "); })
            << lines({"set incoming-path \"/home/mydir/eggdrop/filesys/incoming\""})
            << lines({"set incoming-path \" in\"coming \""});
        pressed("CheckBox99", "set upload-to-pwd 0", "set upload-to-pwd 1");
        pressed("CheckBox101", "set allow-fwd 0", "set allow-fwd 1");
        pressed("CheckBox102", "set notify-users 1", "set notify-users 0");
        pressed("CheckBox103", "set notify-onjoin 1", "set notify-onjoin 0");
        pressed("CheckBox178", "set console-autosave 1", "set console-autosave 0");
        pressed("CheckBox177", "set force-channel 0", "set force-channel 1");
        pressed("CheckBox179", "set info-party 0", "set info-party 1");
    }

    void settings()
    {
        QFETCH(Action, action);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        expectOnlyChange(action, from, to);
    }

    void captions()
    {
        // Every tab sheet and control on the module pages is paired with its expected caption; the
        // "Load Module" boxes are told apart only by their object names.
        const QList<std::pair<const char *, const char *>> captions = {
            {"TabSheet13", "Share"},   {"TabSheet14", "File System"}, {"TabSheet15", "Notes"},
            {"TabSheet16", "Console"}, {"TabSheet17", "Others"},
            {"CheckBox93", "Load Module"},  {"Edit95", "Resync Time :"},  {"Edit96", "Private Globals :"},
            {"CheckBox94", "Allow Resync"}, {"CheckBox95", "Private Global"},
            {"CheckBox96", "Private User"}, {"CheckBox97", "Override Bots"},
            {"CheckBox98", "Load Module"},  {"Edit97", "Files Path :"},   {"Edit98", "Incoming Path :"},
            {"Edit99", "Filedb Path :"},    {"Edit100", "Max File Users :"}, {"Edit101", "Max Filesize :"},
            {"CheckBox99", "Upload To Pwd"},
            {"CheckBox100", "Load Module"}, {"Edit102", "Notefile :"},    {"Edit103", "Max Notes :"},
            {"Edit104", "Note Life :"},     {"CheckBox101", "Allow Fwd"}, {"CheckBox102", "Notify Users"},
            {"CheckBox103", "Notify Onjoin"},
            {"CheckBox181", "Load Module"}, {"CheckBox178", "Console Autosave"},
            {"CheckBox177", "Force Channel"}, {"CheckBox179", "Info Party"},
            {"CheckBox180", "Load Module Assoc"}, {"CheckBox182", "Load Module Blowfish"},
            {"CheckBox183", "Load Module Seen"},  {"CheckBox184", "Load Module Uptime"},
            {"CheckBox185", "Load Module Wire"},  {"CheckBox186", "Load Module Woobie"},
        };
        for (const auto &[name, caption] : captions) {
            // A null caption means the control has none, which is a different failure from a wrong
            // caption; the control's name is given so the failure points to it.
            QVERIFY2(!captionOf(name).isNull(), name);
            QCOMPARE(captionOf(name), QString::fromLatin1(caption));
            // Every control listed is expected to be enabled in the default state.
            QVERIFY2(find(name)->isEnabled(), name);
        }
    }

    void consoleSubPageShowsItsControlsWithoutInnerTabs()
    {
        // The Console sheet wraps an inner tab widget with a single visible page; the inner page
        // must fill the sheet from its origin, with no room left for a hidden tab bar.
        QWidget *sheet = find("TabSheet16");
        showPageOf(sheet);
        auto *inner = control<QTabWidget>("PageControl2");
        QVERIFY(sheet->isVisible());
        QCOMPARE(inner->currentWidget(), find("TabSheet32"));
        QVERIFY(!inner->tabBar()->isVisible());
        QCOMPARE(find("TabSheet32")->mapTo(sheet, QPoint(0, 0)), QPoint(0, 0));
        for (const char *name : {"CheckBox181", "CheckBox178", "CheckBox177", "CheckBox179", "Memo71", "Memo69"})
            QVERIFY2(find(name)->isVisible(), name);
    }

    // The help on the console settings is headed by the lines the defaults write.
    void consoleHelpHeadingsAreTheDefaultLines()
    {
        const QByteArray written = section(generate(), "# CONSOLE MODULE #", "# ASSOC MODULE #");
        QStringList headings;
        showPageOf(find("Memo69")); // as the user reads it
        // Only lines beginning with "set " count as headings; there must be exactly these three,
        // in the order shown.
        for (const QString &line : helpText("Memo69").split('\n'))
            if (line.startsWith("set "))
                headings << line;
        QCOMPARE(headings, QStringList({"set console-autosave 1", "set force-channel 0", "set info-party 0"}));
        // Wrapping each heading in line breaks checks that it appears as a whole line in the
        // generated console section, not as part of a longer line.
        for (const QString &heading : headings)
            QVERIFY2(written.contains("\r\n" + heading.toLatin1() + "\r\n"), qPrintable(heading));
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(ModulePagesTest)
#include "tst_modulepages.moc"
