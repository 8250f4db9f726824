// Pages built when first needed: the tabs are there from the start, a page's
// controls come the first time its tab is shown (by mouse, key or code) or
// its section is written or read, and none of that shows: the file, the
// defaults, the layout and the tab order are those of a page built at once.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>

#include "Unit1.h"
#include "multirowtabs.h"
#include "settingspage.h"
#include "startup.h"
#include "testkit.h"

using namespace testkit;

namespace {

// Start-up as the program runs it, with no page built but the one shown.
void startAsTheProgramDoes()
{
    createWindows(QStringLiteral(QUILLMARSH_TEST_HELP));
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        qFatal("the main window was not shown");
}

QStringList sheetNames()
{
    QStringList names;
    for (const SettingsPage *page : Form1->settingsPages())
        for (const QWidget *sheet : page->sheets())
            names << sheet->objectName();
    return names;
}

QWidget *sheetNamed(const QString &name)
{
    for (const SettingsPage *page : Form1->settingsPages())
        for (QWidget *sheet : page->sheets())
            if (sheet->objectName() == name)
                return sheet;
    qFatal("no sheet %s", qPrintable(name));
}

SettingsPage *pageOf(const QWidget *sheet)
{
    for (SettingsPage *page : Form1->settingsPages())
        if (page->sheets().contains(sheet))
            return page;
    qFatal("no page holds %s", qPrintable(sheet->objectName()));
}

QList<SettingsPage *> builtPages()
{
    QList<SettingsPage *> built;
    for (SettingsPage *page : Form1->settingsPages())
        if (page->isBuilt())
            built << page;
    return built;
}

// The pages shown at start-up: the first top page; and the first module
// page, shown whenever the Modules tab is.
SettingsPage *firstPage()
{
    return pageOf(Form1->Pages->widget(0));
}
SettingsPage *firstModulePage()
{
    return pageOf(Form1->PageControl1->widget(0));
}

// Clicks the sheet's tab, and the Modules tab first for a module page.
void clickTabOf(QWidget *sheet)
{
    QTabBar *top = Form1->Pages->tabBar();
    MultiRowTabBar *modules = Form1->PageControl1->tabBar();
    int index = Form1->Pages->indexOf(sheet);
    if (index < 0) {
        QTest::mouseClick(top, Qt::LeftButton, {},
                          top->tabRect(Form1->Pages->indexOf(Form1->TabSheet6)).center());
        index = Form1->PageControl1->indexOf(sheet);
        QTest::mouseClick(modules, Qt::LeftButton, {}, modules->tabRect(index).center());
    } else {
        QTest::mouseClick(top, Qt::LeftButton, {}, top->tabRect(index).center());
    }
    QCoreApplication::processEvents();
}

// Where every named control of the sheet stands, and whether it is seen.
QStringList layoutOf(const QWidget *sheet)
{
    QStringList out;
    const auto controls = sheet->findChildren<QWidget *>();
    for (const QWidget *w : controls) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect r(w->mapTo(sheet, QPoint(0, 0)), w->size());
        out << QStringLiteral("%1 %2,%3 %4x%5 %6")
                   .arg(w->objectName())
                   .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                   .arg(w->isVisible() ? "shown" : "hidden");
    }
    out.sort();
    return out;
}

// The name and caption of each tab sheet as its .ui file gives them: the
// root widget's name and windowTitle.
QMap<QString, QString> captionsInUiFiles()
{
    QMap<QString, QString> captions;
    QDirIterator it(QStringLiteral(QUILLMARSH_PAGES_DIR), {QStringLiteral("*.ui")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        QXmlStreamReader xml(&file);
        QString name;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (name.isEmpty() && xml.name() == QLatin1String("widget")) {
                name = xml.attributes().value(QLatin1String("name")).toString();
            } else if (xml.name() == QLatin1String("property")
                       && xml.attributes().value(QLatin1String("name")) == QLatin1String("windowTitle")) {
                xml.readNextStartElement();
                captions.insert(name, xml.readElementText());
                break;
            }
        }
    }
    return captions;
}

} // namespace

class LazyPagesTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { stopApp(); }

    // Before any page is built each tab has the caption and each sheet the
    // name that its .ui file gives it.
    void tabsAreNamedAndCaptionedBeforeTheirPagesAreBuilt()
    {
        createWindows(QStringLiteral(QUILLMARSH_TEST_HELP));
        QVERIFY(builtPages().isEmpty());
        QMap<QString, QString> shown;
        for (int i = 0; i < Form1->Pages->count(); ++i)
            shown.insert(Form1->Pages->widget(i)->objectName(), Form1->Pages->tabText(i));
        for (int i = 0; i < Form1->PageControl1->count(); ++i)
            shown.insert(Form1->PageControl1->widget(i)->objectName(), Form1->PageControl1->tabText(i));
        shown.remove(Form1->TabSheet6->objectName()); // the Modules page has no .ui
        QCOMPARE(shown, captionsInUiFiles());
        for (const SettingsPage *page : Form1->settingsPages())
            for (const QWidget *sheet : page->sheets())
                QVERIFY2(sheet->children().isEmpty(), qPrintable(sheet->objectName()));
    }

    // The first page is built before the window is first painted, and is
    // then the only one.
    void theFirstPageIsBuiltBeforeTheFirstPaint()
    {
        createWindows(QStringLiteral(QUILLMARSH_TEST_HELP));
        bool builtAtPaint = false;
        bool controlsShown = false;
        struct AtFirstPaint : QObject
        {
            std::function<void()> seen;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::Paint && seen) {
                    seen();
                    seen = nullptr;
                }
                return false;
            }
        } atFirstPaint;
        atFirstPaint.seen = [&] {
            builtAtPaint = firstPage()->isBuilt();
            controlsShown = !firstPage()->sheets()[0]->children().isEmpty();
            const auto controls = firstPage()->sheets()[0]->findChildren<QWidget *>(
                Qt::FindDirectChildrenOnly);
            for (const QWidget *w : controls)
                controlsShown = controlsShown && w->isVisible();
        };
        Form1->installEventFilter(&atFirstPaint);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QTRY_VERIFY(!atFirstPaint.seen);
        Form1->removeEventFilter(&atFirstPaint);
        QVERIFY(builtAtPaint);
        QVERIFY(controlsShown);
        QCOMPARE(builtPages(), QList<SettingsPage *>{firstPage()});
    }

    // Opening a tab builds its page and no other, and the page looks as
    // it does when built before it is shown.
    void openingATabBuildsItsPageAlone_data()
    {
        QTest::addColumn<QString>("sheet");
        createWindows(QStringLiteral(QUILLMARSH_TEST_HELP));
        for (const QString &name : sheetNames())
            QTest::newRow(qPrintable(name)) << name;
        destroyWindows();
    }
    void openingATabBuildsItsPageAlone()
    {
        QFETCH(QString, sheet);
        startApp(); // every page built before it is shown
        clickTabOf(sheetNamed(sheet));
        const QStringList builtFirst = layoutOf(sheetNamed(sheet));
        stopApp();

        startAsTheProgramDoes();
        QWidget *opened = sheetNamed(sheet);
        clickTabOf(opened);
        QVERIFY(opened->isVisible());
        QList<SettingsPage *> expected{firstPage(), pageOf(opened)};
        if (Form1->PageControl1->indexOf(opened) >= 0)
            expected << firstModulePage();
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        QList<SettingsPage *> built = builtPages();
        std::sort(built.begin(), built.end());
        QCOMPARE(built, expected);
        QCOMPARE(layoutOf(opened), builtFirst);
    }

    // Ctrl+Tab through the top row, and through the Modules row, builds
    // each page as it comes to the front, lists filled.
    void ctrlTabBuildsEachPageItReaches()
    {
        startAsTheProgramDoes();
        auto ctrlTab = [] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QCoreApplication::processEvents();
        };
        Form1->activateWindow();
        edit("Edit1")->setFocus();
        for (int i = 1; i < Form1->Pages->count(); ++i) {
            // from the top row itself: inside the Modules page the keys move its own row
            if (i > 1)
                Form1->Pages->tabBar()->setFocus();
            ctrlTab();
            QCOMPARE(Form1->Pages->currentIndex(), i);
            QWidget *sheet = Form1->Pages->currentWidget();
            if (sheet == Form1->TabSheet6)
                sheet = Form1->PageControl1->currentWidget();
            QVERIFY2(pageOf(sheet)->isBuilt(), qPrintable(sheet->objectName()));
            QVERIFY(!sheet->children().isEmpty());
        }
        // one page for each top tab, the Modules tab's being its first module page
        QCOMPARE(builtPages().size(), Form1->Pages->count());
        // The log files' list came with its header row: the page's first-show part ran.
        QCOMPARE(grid("StringGrid1")->item(0, 0)->text(), "Channel");

        clickTabOf(Form1->PageControl1->widget(0));
        for (int i = 1; i < Form1->PageControl1->count(); ++i) {
            QWidget *current = Form1->PageControl1->currentWidget();
            const auto controls = current->findChildren<QWidget *>();
            auto focusable = std::find_if(controls.cbegin(), controls.cend(), [](QWidget *w) {
                return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
            });
            QVERIFY(focusable != controls.cend());
            (*focusable)->setFocus();
            ctrlTab();
            QCOMPARE(Form1->PageControl1->currentIndex(), i);
            QVERIFY(pageOf(Form1->PageControl1->currentWidget())->isBuilt());
        }
        QCOMPARE(builtPages().size(), Form1->settingsPages().size());
    }

    // Whatever was opened, and in whatever order, the file is the default
    // one: nothing opened, nothing even shown, and random orders of
    // opening with the file generated halfway.
    void theFileIsTheSameWhateverWasOpened_data()
    {
        QTest::addColumn<int>("seed"); // 0: nothing opened; -1: the window not shown
        QTest::newRow("nothing opened") << 0;
        QTest::newRow("window not shown") << -1;
        for (int seed = 1; seed <= 12; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("random order %1").arg(seed))) << seed;
    }
    void theFileIsTheSameWhateverWasOpened()
    {
        QFETCH(int, seed);
        const QByteArray expected = golden(QStringLiteral("default.conf"));
        if (seed < 0) {
            createWindows(QStringLiteral(QUILLMARSH_TEST_HELP));
            QCOMPARE(generate(), expected);
            return;
        }
        startAsTheProgramDoes();
        if (seed == 0) {
            QCOMPARE(generate(), expected);
            QCOMPARE(builtPages().size(), Form1->settingsPages().size());
            return;
        }
        QRandomGenerator random{quint32(seed)};
        QStringList order = sheetNames();
        std::shuffle(order.begin(), order.end(), random);
        const qsizetype half = random.bounded(int(order.size()) + 1);
        for (const QString &name : order.first(half))
            clickTabOf(sheetNamed(name));
        QCOMPARE(generate(), expected);
        for (const QString &name : order.sliced(half))
            clickTabOf(sheetNamed(name));
        QCOMPARE(generate(), expected);
    }

    // A setting an opened file lacks takes its page's default: for a page
    // built at start-up, for one built later by opening it, and for one
    // first built by the opening itself; whatever the user had typed.
    void settingsAFileLacksTakeTheDefaultsOfPagesBuiltLate()
    {
        startAsTheProgramDoes();
        type(QStringLiteral("Edit2"), QStringLiteral("typed at start")); // username, first page
        clickTabOf(sheetNamed(QStringLiteral("TabSheet9")));
        type(QStringLiteral("Edit63"), QStringLiteral("typed later")); // nick, the server page
        const SettingsPage *notes = pageOf(sheetNamed(QStringLiteral("TabSheet15")));
        QVERIFY(!notes->isBuilt());

        const QByteArray full = golden(QStringLiteral("default.conf"));
        QByteArray lacking = full;
        for (const QByteArray &line : {QByteArray("set username \"Lamest\""),
                                       QByteArray("set nick \"LamestBot\""),
                                       QByteArray("set notefile \"LamestBot.notes\"")})
            lacking = withLine(lacking, line, {}); // a blank line in its place
        QVERIFY(lacking.size() < full.size());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("lacking.conf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(lacking), lacking.size());
        file.close();

        QString details;
        openWithMainWindow(path, &details);
        for (const char *setting : {"username", "nick", "notefile"})
            QVERIFY2(details.contains(QLatin1String(setting)), qPrintable(details));
        QVERIFY(notes->isBuilt());
        QCOMPARE(edit("Edit2")->text(), "Lamest");
        QCOMPARE(edit("Edit63")->text(), "LamestBot");
        chooseOwnLayout(true);
        QCOMPARE(generate(), full);
    }

    // Tab from the buttons comes round to the top row of tabs, and
    // Shift+Tab from the first button goes back into the page in front:
    // the controls of a page built late stand between the tabs and the
    // buttons, as those of a page built at once.
    void theTabOrderOfAPageBuiltLate_data() { openingATabBuildsItsPageAlone_data(); }
    void theTabOrderOfAPageBuiltLate()
    {
        QFETCH(QString, sheet);
        startAsTheProgramDoes();
        QWidget *opened = sheetNamed(sheet);
        clickTabOf(opened);
        Form1->activateWindow();
        Form1->Button13->setFocus();
        QTest::keyClick(Form1->Button13, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form1->Pages->tabBar());
        Form1->Button14->setFocus();
        QTest::keyClick(Form1->Button14, Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget *back = QApplication::focusWidget();
        QVERIFY2(back && opened->isAncestorOf(back),
                 qPrintable(back ? back->objectName() + " of " + back->window()->objectName()
                                 : QStringLiteral("nothing")));
    }
};

QTEST_MAIN(LazyPagesTest)
#include "tst_lazypages.moc"
