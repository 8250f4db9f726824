// "Scripts": the two lists, worked through their buttons and grid clicks,
// and the section that closes the file.
#include <QHeaderView>
#include <QTabWidget>

#include "testkit.h"

using namespace testkit;
using Action = std::function<void()>;
// Lets a std::function be a QTest data column, so each row of section_data carries the steps it
// performs.
Q_DECLARE_METATYPE(Action)

namespace {

const QByteArray Banner = "### SCRIPTS ###";

// The last section: from its banner to the end of the file.
QByteArray scriptsSection()
{
    // The file is generated anew on every call, so the section reflects the lists as they stand at
    // that moment.
    return section(generate(), Banner);
}

// Reads every row, including row 0, which holds the heading text. A row with no item gives an
// empty string instead of dereferencing null.
QStringList column0(const QString &gridName)
{
    QStringList cells;
    QTableWidget *g = grid(gridName);
    for (int r = 0; r < g->rowCount(); ++r)
        cells << (g->item(r, 0) ? g->item(r, 0)->text() : QString());
    return cells;
}

} // namespace

class ScriptsPageTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { startApp(); }
    void cleanup() { stopApp(); }

    // The checks pin where the Scripts tab sits, which caption and default text each input has,
    // and how the two grids start.
    void shouldHaveDefaultValues()
    {
        auto *pages = control<QTabWidget>("Pages");
        QCOMPARE(pages->tabText(pages->indexOf(find("TabSheet7"))), "Scripts");
        // Only the Custom page's tab comes after it.
        QCOMPARE(pages->indexOf(find("TabSheet7")), pages->count() - 2);

        for (const auto &[name, caption, text] :
             {std::tuple{"Edit46", "Script Path And Name :", "scripts/script.tcl"},
              std::tuple{"Edit47", "HelpFile Name :", "helpfile.help"}}) {
            QCOMPARE(edit(name)->text(), QString::fromLatin1(text));
            QVERIFY2(!labelOf(name).isNull(), name);
            QCOMPARE(labelOf(name), QString::fromLatin1(caption));
        }
        showPageOf(find("TabSheet7"));
        // ADD must lie entirely to the left of its DELETE button. Button3 and Button6 are the
        // DELETE buttons whose effects section_data checks on the scripts and help lists.
        for (const auto &[addName, deleteName] : {std::pair{"Button4", "Button3"}, {"Button5", "Button6"}}) {
            QCOMPARE(button(addName)->text(), "ADD");
            QCOMPARE(button(deleteName)->text(), "DELETE");
            QVERIFY(button(addName)->geometry().right() < button(deleteName)->geometry().left());
        }
        QCOMPARE(column0("StringGrid2"),
                 QStringList({"Script Path And Name", "scripts/alltools.tcl", "scripts/action.fix.tcl",
                              "scripts/compat.tcl", "scripts/userinfo.tcl"}));
        QCOMPARE(column0("StringGrid3"), QStringList({"HelpFile Name", "userinfo.help"}));
        for (const char *name : {"StringGrid2", "StringGrid3"}) {
            QCOMPARE(grid(name)->columnCount(), 1);
            // Row 0 is the heading, so the selection starts on the first entry.
            QCOMPARE(grid(name)->currentRow(), 1);
        }
    }

    void defaultSectionIsTheDefaultFiles()
    {
        QCOMPARE(scriptsSection(), testkit::section(golden("default.conf"), Banner));
        QCOMPARE(scriptsSection(), lines({"### SCRIPTS ###", "",
                                          "source scripts/alltools.tcl",
                                          "source scripts/action.fix.tcl",
                                          "source scripts/compat.tcl",
                                          "source scripts/userinfo.tcl", "",
                                          "loadhelp userinfo.help", ""}));
    }

    void section_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray scripts = lines({"source scripts/alltools.tcl", "source scripts/action.fix.tcl",
                                          "source scripts/compat.tcl", "source scripts/userinfo.tcl"});
        const QByteArray help = lines({"loadhelp userinfo.help", ""});
        const QByteArray banner = lines({"### SCRIPTS ###", ""});

        // The help grid holds one entry, so one DELETE empties it. The loadhelp block and its
        // blank line are then dropped, leaving one CRLF after the scripts.
        QTest::newRow("help list emptied by DELETE: no loadhelp, no second empty line")
            << Action([] { press("Button6"); }) << banner + scripts + "\r\n";
        // A second DELETE on an emptied list changes nothing.
        QTest::newRow("DELETE twice on one entry leaves it empty")
            << Action([] { press("Button6"); press("Button6"); }) << banner + scripts + "\r\n";
        // Four DELETEs remove all four scripts, leaving only the banner and its blank line.
        QTest::newRow("both lists emptied: banner and one empty line")
            << Action([] {
                   press("Button6");
                   for (int i = 0; i < 4; ++i)
                       press("Button3");
               })
            << banner;
        // Worked case: with row 1 current, the first DELETE removes alltools. Two more remove the
        // last rows, userinfo and then compat, leaving action.fix.tcl.
        QTest::newRow("DELETE at start removes row 1, then the last rows: one entry left")
            << Action([] {
                   for (int i = 0; i < 3; ++i)
                       press("Button3");
               })
            << banner + lines({"source scripts/action.fix.tcl", ""}) + help;
        // A click on row 2 makes the first DELETE remove action.fix.tcl. The second DELETE removes
        // the last row, userinfo.
        QTest::newRow("DELETE after a click removes the clicked row, then the last row")
            << Action([] {
                   clickCell("StringGrid2", 2);
                   press("Button3");
                   press("Button3");
               })
            << banner + lines({"source scripts/alltools.tcl", "source scripts/compat.tcl", ""}) + help;
        // After row 3 (compat) is clicked, a header click keeps the selection there, so DELETE
        // removes compat.
        QTest::newRow("a click on the header changes nothing")
            << Action([] {
                   clickCell("StringGrid2", 3);
                   QHeaderView *header = grid("StringGrid2")->horizontalHeader();
                   QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->height() / 2));
                   press("Button3");
               })
            << banner + lines({"source scripts/alltools.tcl", "source scripts/action.fix.tcl",
                               "source scripts/userinfo.tcl", ""}) + help;
        // Up, Ctrl+Home and PageUp from row 1 all stay on row 1, never the heading. Two Downs then
        // reach row 3, compat, which DELETE removes.
        QTest::newRow("keys move the selection, never onto the header")
            << Action([] {
                   QTableWidget *g = grid("StringGrid2");
                   showPageOf(g);
                   g->setFocus();
                   QTest::keyClick(g, Qt::Key_Up);
                   QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
                   QTest::keyClick(g, Qt::Key_PageUp);
                   QTest::keyClick(g, Qt::Key_Down);
                   QTest::keyClick(g, Qt::Key_Down);
                   press("Button3");
               })
            << banner + lines({"source scripts/alltools.tcl", "source scripts/action.fix.tcl",
                               "source scripts/userinfo.tcl", ""}) + help;
        // An empty input still adds a row, written as "source " with its trailing blank.
        QTest::newRow("ADD with an empty input after a filled row: source alone")
            << Action([] { addScript(""); })
            << banner + scripts + lines({"source ", ""}) + help;
        // The empty row left by the first ADD is filled by the next ADD instead of a new row being
        // appended.
        QTest::newRow("the next ADD fills that empty row")
            << Action([] {
                   addScript("");
                   addScript("scripts/seen.tcl");
               })
            << banner + scripts + lines({"source scripts/seen.tcl", ""}) + help;
        // Button4 is pressed again with the same text still in the input, so the duplicate is
        // kept. Leading and trailing blanks survive, giving two blanks after "source".
        QTest::newRow("ADD twice: duplicates kept, blanks kept, no quotes")
            << Action([] {
                   addScript(" my scripts/a b.tcl ");
                   press("Button4");
               })
            << banner + scripts
                   + lines({"source  my scripts/a b.tcl ", "source  my scripts/a b.tcl ", ""}) + help;
        // Help files are appended after userinfo.help, and an empty input is written as "loadhelp
        // ".
        QTest::newRow("help files added after the one there")
            << Action([] {
                   addHelpFile("seen.help");
                   addHelpFile("");
               })
            << banner + scripts + "\r\n" + lines({"loadhelp userinfo.help", "loadhelp seen.help", "loadhelp ", ""});
        QTest::newRow("ADD on an emptied list fills row 1")
            << Action([] {
                   press("Button6");
                   addHelpFile("mine.help");
               })
            << banner + scripts + "\r\n" + lines({"loadhelp mine.help", ""});
        // Deleting row 1 leaves only the empty row, and a list holding just an empty entry is not
        // written at all.
        QTest::newRow("row 1 deleted, an empty row 2 moves up: the list is not written")
            << Action([] {
                   addHelpFile("");
                   clickCell("StringGrid3", 1);
                   press("Button6");
               })
            << banner + scripts + "\r\n";
        // Emptying the scripts keeps the help block directly after the banner's blank line.
        QTest::newRow("an emptied script list leaves the help files")
            << Action([] {
                   for (int i = 0; i < 4; ++i)
                       press("Button3");
               })
            << banner + help;
    }

    // Whatever the lists hold, the file ends with exactly one blank line: "\r\n\r\n" but never
    // three CRLFs.
    void section()
    {
        QFETCH(Action, action);
        QFETCH(QByteArray, expected);
        action();
        const QByteArray file = generate();
        QCOMPARE(testkit::section(file, Banner), expected);
        QVERIFY(file.endsWith("\r\n\r\n"));
        QVERIFY(!file.endsWith("\r\n\r\n\r\n"));
    }

    // Generating twice must give equal bytes and leave the grid's content and current row 3
    // unchanged, so generating reads the lists without moving the selection.
    void generatingLeavesTheListsAlone()
    {
        clickCell("StringGrid2", 3);
        const QStringList before = column0("StringGrid2");
        const QByteArray first = generate();
        QCOMPARE(generate(), first);
        QCOMPARE(column0("StringGrid2"), before);
        QCOMPARE(grid("StringGrid2")->currentRow(), 3);
    }
};

QTEST_MAIN(ScriptsPageTest)
#include "tst_scriptspage.moc"
