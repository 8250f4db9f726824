// Finding a setting: the search field FindEdit and its list, by captions,
// help words and the bot's own names, landing on the control with the
// keyboard; the tooltips that say what each control writes; what changed
// since the defaults or the opened file.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "Unit1.h"
#include "findpanel.h"
#include "multirowtabs.h"
#include "sectionreader.h"
#include "settingspage.h"
#include "startup.h"
#include "testkit.h"

using namespace testkit;

namespace {

FindPanel *panel() { return Form1->findPanel(); }
QLineEdit *findEdit() { return edit("FindEdit"); }
QListWidget *findList() { return control<QListWidget>("FindList"); }

// Ctrl+F, then the query typed key by key.
void search(const QString &query)
{
    Form1->activateWindow();
    QTest::keyClick(Form1, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), findEdit());
    findEdit()->selectAll();
    QTest::keyClick(findEdit(), Qt::Key_Delete);
    typeChars(findEdit(), query);
}

// The objectNames of the controls the list shows, in its order.
QStringList listed()
{
    QStringList names;
    for (int row = 0; row < findList()->count(); ++row) {
        const QVariant setting = findList()->item(row)->data(Qt::UserRole);
        if (setting.isValid())
            names.append(panel()->index().settings()[setting.toInt()].control->objectName());
    }
    return names;
}

// The page in front, innermost: the Modules sub-page when Modules is in front.
QWidget *pageInFront()
{
    QWidget *top = Form1->Pages->currentWidget();
    return top == Form1->TabSheet6 ? Form1->PageControl1->currentWidget() : top;
}

} // namespace

class FindTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { startApp(); }
    void cleanup() { stopApp(); }

    // Enter takes the first setting found: its page comes to the front and
    // its control has the keyboard, marked for a moment.
    void enterLandsOnTheControl_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("page");
        QTest::newRow("bot's name") << "flood-msg" << "Edit75" << "TabSheet19";
        QTest::newRow("bot's name, words") << "flood msg" << "Edit75" << "TabSheet19";
        QTest::newRow("other case and order") << "MSG Flood" << "Edit75" << "TabSheet19";
        QTest::newRow("caption") << "Resync Time" << "Edit95" << "TabSheet13";
        QTest::newRow("caption, words begun") << "resy ti" << "Edit95" << "TabSheet13";
        QTest::newRow("exact name first") << "nick" << "Edit63" << "TabSheet9";
        QTest::newRow("module") << "share" << "CheckBox93" << "TabSheet13";
        QTest::newRow("channel setting under its names") << "ban-time" << "Edit50" << "TabSheet8";
        QTest::newRow("global name") << "global-flood-chan" << "Edit53" << "TabSheet8";
        QTest::newRow("chanset flag") << "global chanset autoop" << "CheckBox35" << "TabSheet18";
        QTest::newRow("net type") << "net-type" << "ComboBox1" << "TabSheet9";
        QTest::newRow("list") << "server add" << "StringGrid4" << "TabSheet19";
        QTest::newRow("a top page") << "max-logs" << "Edit10" << "TabSheet2";
        QTest::newRow("help words only") << "connection died" << "CheckBox60" << "TabSheet9";
        QTest::newRow("call") << "unbind dcc n tcl" << "CheckBox18" << "TabSheet5";
        QTest::newRow("an Enable box by its setting") << "enable hello" << "CheckBox19" << "TabSheet11";
    }
    void enterLandsOnTheControl()
    {
        QFETCH(QString, query);
        QFETCH(QString, control);
        QFETCH(QString, page);
        search(query);
        QVERIFY(findList()->isVisible());
        QCOMPARE(listed().value(0), control);
        QTest::keyClick(findEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), find(control));
        QCOMPARE(pageInFront()->objectName(), page);
        QVERIFY(!findList()->isVisible());
        QWidget *mark = find("FindMark");
        QVERIFY(mark->isVisible());
        QVERIFY(mark->geometry().contains(QRect(find(control)->mapTo(Form1, QPoint()), find(control)->size())));
        if (QTest::currentDataTag() == QByteArray("bot's name"))
            QTRY_VERIFY_WITH_TIMEOUT(!mark->isVisible(), 3000);
    }

    // The field and its button stand below the buttons, in the window; the
    // list opens above the field, over the pages, inside the window.
    void theFindRowFitsTheWindow()
    {
        for (QWidget *w : {find("FindEdit"), find("ChangesButton")}) {
            QVERIFY(Form1->rect().contains(w->geometry()));
            QVERIFY(w->y() >= Form1->Button13->geometry().bottom());
            QVERIFY(w->width() >= w->minimumSizeHint().width());
        }
        search("time");
        QVERIFY(Form1->rect().contains(findList()->geometry()));
        QVERIFY(findList()->geometry().bottom() < findEdit()->y());
    }

    // Each row says where the setting is, its bot's name and its value now.
    void theListSaysWhereWhatAndHowMuch()
    {
        type("Edit75", "7:30");
        search("flood-msg");
        const QString row = findList()->item(0)->text();
        for (const char *part : {"Flood Msg", "Modules > Server #2", "flood-msg", "7:30"})
            QVERIFY2(row.contains(part), qPrintable(row));
        search("no such setting anywhere");
        QCOMPARE(findList()->count(), 1);
        QVERIFY(listed().isEmpty());
        QTest::keyClick(findEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), findEdit());
    }

    // Down goes into the list, Enter takes the row there; a click takes any.
    void anyRowByKeyboardOrMouse()
    {
        search("flood");
        const QStringList names = listed();
        QVERIFY(names.size() > 3);
        QTest::keyClick(findEdit(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), findList());
        QTest::keyClick(findList(), Qt::Key_Down);
        QTest::keyClick(findList(), Qt::Key_Down);
        QTest::keyClick(findList(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), find(names[2]));

        search("flood");
        QListWidget *list = findList();
        const QRect row = list->visualItemRect(list->item(3));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(QApplication::focusWidget(), find(names[3]));

        // Escape closes the list and leaves the field with the keyboard.
        search("flood");
        QTest::keyClick(findEdit(), Qt::Key_Escape);
        QVERIFY(!findList()->isVisible());
        QCOMPARE(QApplication::focusWidget(), findEdit());
        // So does the keyboard going elsewhere.
        search("flood");
        Form1->Button14->setFocus();
        QVERIFY(!findList()->isVisible());
    }

    // A setting the chosen bot does not have is listed as such and not
    // focused; with the other bot chosen, it is.
    void aSettingTheBotLacks()
    {
        search("sasl-username");
        QCOMPARE(listed().value(0), "Edit162");
        QVERIFY2(findList()->item(0)->text().contains("not in Eggdrop 1.8"), qPrintable(findList()->item(0)->text()));
        QTest::keyClick(findEdit(), Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != find("Edit162"));
        QCOMPARE(pageInFront()->objectName(), "TabSheet34");

        chooseBotVersion(1);
        search("sasl-username");
        QVERIFY(!findList()->item(0)->text().contains("not in"));
        QTest::keyClick(findEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), find("Edit162"));

        search("servlimit");
        QVERIFY(findList()->item(0)->text().contains("not in Eggdrop 1.10"));
    }

    // Every control the index knows a bot's name for is found by it, that
    // name first among what is found; one that only it writes is landed on.
    void everySettingIsFoundByItsBotsName_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("Eggdrop 1.8") << 0;
        QTest::newRow("Eggdrop 1.10") << 1;
    }
    void everySettingIsFoundByItsBotsName()
    {
        QFETCH(int, version);
        if (version == 1)
            chooseBotVersion(1);
        const BotVersion bot = version == 1 ? BotVersion::Eggdrop110 : BotVersion::Eggdrop18;
        const QList<IndexedSetting> settings = panel()->index().settings();
        QHash<QString, int> writers;
        for (const IndexedSetting &s : settings)
            for (const QString &n : s.names)
                ++writers[n];
        int landed = 0;
        for (const IndexedSetting &s : settings) {
            for (const QString &name : s.names) {
                search(name);
                const QStringList found = listed();
                const int at = int(found.indexOf(s.control->objectName()));
                QVERIFY2(at >= 0 && at < writers[name], qPrintable(name + " " + s.control->objectName()));
                if (writers[name] > 1 || !s.inVersion(bot) || !s.control->isEnabled())
                    continue;
                QTest::keyClick(findEdit(), Qt::Key_Return);
                QVERIFY2(QApplication::focusWidget() == s.control, qPrintable(name));
                ++landed;
            }
        }
        QVERIFY(landed > 150);
    }

    // The tooltip of every control that writes a line names it, and the
    // bot that alone has it.
    void tooltipsSayWhatEachControlWrites_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tip");
        QTest::newRow("set") << "Edit75" << "Writes: set flood-msg";
        QTest::newRow("module") << "CheckBox93" << "Writes: loadmodule share";
        QTest::newRow("list") << "StringGrid4" << "Writes: set servers, server add";
        QTest::newRow("1.10's") << "CheckBox190" << "Writes: set sasl (Eggdrop 1.10 only)";
        QTest::newRow("1.8's") << "Edit73" << "Writes: set servlimit (Eggdrop 1.8 only)";
        QTest::newRow("names of one setting") << "Edit53" << "Writes: set global-flood-chan, set default-flood-chan";
        QTest::newRow("a call") << "CheckBox17" << "Writes: unbind dcc n set *dcc:set";
        QTest::newRow("fixed comment") << "CheckBox72" << "Writes: set check-mode-r";
        QTest::newRow("a list's input") << "Edit79" << "Goes into the list below with ADD, which writes: set servers, server add";
        QTest::newRow("after a module's other form") << "ComboBox7" << "Writes: set blowfish-use-mode (Eggdrop 1.10 only)";
    }
    void tooltipsSayWhatEachControlWrites()
    {
        QFETCH(QString, control);
        QFETCH(QString, tip);
        QCOMPARE(find(control)->toolTip(), tip);
        int named = 0;
        for (const IndexedSetting &s : panel()->index().settings()) {
            QVERIFY2(!s.control->toolTip().isEmpty(), qPrintable(s.control->objectName()));
            for (const QString &line : s.lines)
                QVERIFY2(s.control->toolTip().contains(line), qPrintable(s.control->objectName()));
            named += !s.lines.isEmpty();
        }
        QVERIFY(named > 250);
    }

    // Reading the pages for the index sets nothing: the file stays as it
    // was, in any state.
    void indexingChangesNothing()
    {
        QRandomGenerator random(22);
        for (QLineEdit *e : Form1->findChildren<QLineEdit *>())
            if (e->window() == Form1 && e != findEdit() && random.bounded(3) == 0)
                e->setText(QString::number(random.bounded(1000)));
        for (QAbstractButton *b : Form1->findChildren<QAbstractButton *>())
            if (b->window() == Form1 && b->isCheckable() && random.bounded(3) == 0)
                b->toggle();
        for (int version : {0, 1}) {
            const QByteArray before = generate();
            for (SettingsPage *page : Form1->settingsPages())
                for (BotVersion v : {BotVersion::Eggdrop18, BotVersion::Eggdrop110})
                    SectionReader::trace(page, v, [](QWidget *, const QStringList &, bool) {});
            QCOMPARE(generate(), before);
            if (version == 0)
                chooseBotVersion(1);
        }
    }

    // The program builds what the search needs when it is first used, and
    // the file is the default one after it.
    void theSearchBuildsThePagesOnFirstUse()
    {
        stopApp();
        createWindows(QStringLiteral(QUILLMARSH_TEST_HELP));
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        int built = 0;
        for (SettingsPage *page : Form1->settingsPages())
            built += page->isBuilt();
        QCOMPARE(built, 1);
        // A page opened before comes in its place among the others.
        showPageOf(find("TabSheet19"));
        search("flood-msg");
        for (SettingsPage *page : Form1->settingsPages())
            QVERIFY(page->isBuilt());
        QCOMPARE(listed().value(0), "Edit75");
        search("flood");
        QList<int> places;
        for (int row = 0; row < findList()->count(); ++row)
            places.append(panel()->index().settings()[findList()->item(row)->data(Qt::UserRole).toInt()].place);
        QVERIFY(places.size() > 5);
        QVERIFY(std::is_sorted(places.cbegin(), places.cend()));
        QCOMPARE(generate(), golden("default.conf"));
    }

    // What changed: every setting that differs from its default, with the
    // value before and now; each entry goes to its control.
    void whatChangedSinceTheDefaults()
    {
        QPushButton *changes = button("ChangesButton");
        QTest::mouseClick(changes, Qt::LeftButton);
        QVERIFY(findList()->isVisible());
        QVERIFY(listed().isEmpty());
        QVERIFY(findList()->item(0)->text().contains("default"));

        type("Edit75", "3:30");
        setChecked("CheckBox93", false);
        addServer("irc.example.net", "+6697");
        QTest::mouseClick(changes, Qt::LeftButton);
        const QStringList found = listed();
        QCOMPARE(QSet<QString>(found.cbegin(), found.cend()), QSet<QString>({"Edit75", "CheckBox93", "StringGrid4"}));
        const QString row = findList()->item(int(listed().indexOf("Edit75")))->text();
        QVERIFY2(row.contains("was 5:60") && row.contains("now 3:30"), qPrintable(row));
        // By the keyboard alone: Alt+H, then the list has it.
        QTest::keyClick(Form1, Qt::Key_H, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), findList());
        findList()->setCurrentRow(int(listed().indexOf("CheckBox93")));
        QTest::keyClick(findList(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), find("CheckBox93"));
    }

    // Over random states: what changed lists every setting the user
    // changed, and nothing that holds its default.
    void whatChangedListsExactlyTheChangedSettings()
    {
        QRandomGenerator random(2222);
        QHash<const QWidget *, QString> start;
        for (const IndexedSetting &s : panel()->index().settings())
            start.insert(s.control, SettingIndex::valueOf(s.control));
        for (int round = 0; round < 5; ++round) {
            QSet<QString> changed;
            for (const IndexedSetting &s : panel()->index().settings()) {
                if (s.lines.isEmpty() || !s.control->isEnabled() || random.bounded(4) != 0)
                    continue;
                // An edit's text only grows; a box toggled twice is back.
                if (auto *e = qobject_cast<QLineEdit *>(s.control)) {
                    e->setText(e->text() + QString::number(round));
                    changed.insert(s.control->objectName());
                } else if (auto *b = qobject_cast<QCheckBox *>(s.control)) {
                    b->toggle();
                }
            }
            QSet<QString> differ;
            for (const IndexedSetting &s : panel()->index().settings())
                if (!(s.lines.isEmpty() && qobject_cast<QLineEdit *>(s.control))
                    && SettingIndex::valueOf(s.control) != start.value(s.control))
                    differ.insert(s.control->objectName());
            QTest::mouseClick(button("ChangesButton"), Qt::LeftButton);
            const QStringList found = listed();
            const QSet<QString> shown(found.cbegin(), found.cend());
            QVERIFY2(changed.size() > 5, qPrintable(QString::number(changed.size())));
            QVERIFY(shown.contains(changed));
            QCOMPARE(shown, differ);
        }
    }

    // Once a file is opened, what changed is counted from what it set.
    void whatChangedSinceTheOpenedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("bot.conf");
        type("Edit75", "9:90");
        saveWithMainWindow(path);
        stopApp();
        startApp();
        openWithMainWindow(path);
        QTest::mouseClick(button("ChangesButton"), Qt::LeftButton);
        QVERIFY(listed().isEmpty());
        type("Edit75", "8:80");
        QTest::mouseClick(button("ChangesButton"), Qt::LeftButton);
        QCOMPARE(listed(), QStringList({"Edit75"}));
        QVERIFY(findList()->item(0)->text().contains("was 9:90, now 8:80"));
    }
};

QTEST_MAIN(FindTest)
#include "tst_find.moc"
