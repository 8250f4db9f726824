// Every page, as the user sees it: no control clipped, overlapping another
// or standing outside its page, and every tab caption in sight.
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

#include "Unit1.h"
#include "helppanel.h"
#include "multirowtabs.h"
#include "settingspage.h"
#include "startup.h"
#include "testkit.h"

using namespace testkit;

namespace {

// A widget counts as a control only when it has an object name that does not begin with qt_ and is
// one of the kinds below; unnamed widgets are never checked, and a plain QFrame subclass counts
// too.
bool isControl(const QWidget *w)
{
    if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QGroupBox *>(w)
           || qobject_cast<const QTabWidget *>(w) || qobject_cast<const HelpPanel *>(w)
           || w->inherits("QFrame");
}

// Gives the name, class and geometry in parent coordinates, such as "Edit63 (QLineEdit) at 10,20
// 120x24", for the failure text.
QString describe(const QWidget *w)
{
    const QRect g = w->geometry();
    return QStringLiteral("%1 (%2) at %3,%4 %5x%6")
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
        .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

// What a control needs to show itself whole.
QSize needed(const QWidget *w)
{
    // A line edit need only be four 'x' widths wide rather than its full size hint, but it must be
    // as tall as its minimum hint.
    if (qobject_cast<const QLineEdit *>(w))
        return QSize(w->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 4,
                     w->minimumSizeHint().height());
    // Scrolling and containing widgets need their minimum hint capped at 60x40: a minimum hint of
    // 200x30 becomes 60x30.
    if (qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QTabWidget *>(w)
        || qobject_cast<const QGroupBox *>(w) || qobject_cast<const HelpPanel *>(w))
        return w->minimumSizeHint().boundedTo(QSize(60, 40));
    // A word-wrapped label needs no width, but at its current width it needs the height its
    // wrapped text takes, so narrowing it can make it too short.
    if (auto *label = qobject_cast<const QLabel *>(w); label && label->wordWrap())
        return QSize(0, label->heightForWidth(label->width()));
    // A combo box must reach its full size hint.
    if (qobject_cast<const QComboBox *>(w))
        return w->sizeHint();
    // A frame that is no label and none of the kinds above needs only 1x1, so only a collapsed
    // frame fails.
    if (w->inherits("QFrame") && !qobject_cast<const QLabel *>(w))
        return QSize(1, 1);
    return w->sizeHint();
}

// Gathers every visible control at any depth under the sheet and reports each one that leaves the
// sheet, is smaller than needed(), or overlaps a sibling; it returns the whole list instead of
// stopping at the first problem.
QStringList problemsOn(QWidget *sheet)
{
    QStringList problems;
    const auto all = sheet->findChildren<QWidget *>();
    QList<QWidget *> controls;
    for (QWidget *w : all)
        if (w->isVisible() && isControl(w))
            controls.append(w);

    for (QWidget *w : std::as_const(controls)) {
        // mapTo puts a nested control's origin in sheet coordinates, so a control inside a group
        // box is checked against the page, not against its box.
        const QRect onSheet(w->mapTo(sheet, QPoint(0, 0)), w->size());
        if (!sheet->rect().contains(onSheet))
            problems << QStringLiteral("outside its page: %1").arg(describe(w));
        const QSize need = needed(w);
        if (w->width() < need.width() || w->height() < need.height())
            problems << QStringLiteral("clipped: %1 needs %2x%3")
                            .arg(describe(w)).arg(need.width()).arg(need.height());
        for (QWidget *other : std::as_const(controls)) {
            // Geometries are in parent coordinates, so only siblings can be compared; the pointer
            // order visits each pair once and never pairs a widget with itself.
            if (other <= w || other->parentWidget() != w->parentWidget())
                continue;
            if (w->geometry().intersects(other->geometry()))
                problems << QStringLiteral("overlap: %1 and %2").arg(describe(w), describe(other));
        }
    }
    return problems;
}

} // namespace

class LayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { startApp(); }
    void cleanup() { stopApp(); }

    // Each sheet is shown before it is checked so that its geometry is laid out, and problems from
    // all sheets are collected so one failure lists them all.
    void everyPageShowsItsControlsWhole()
    {
        QStringList problems;
        int sheets = 0;
        for (SettingsPage *page : Form1->settingsPages()) {
            for (QWidget *sheet : page->sheets()) {
                showPageOf(sheet);
                QVERIFY2(sheet->isVisible(), qPrintable(sheet->objectName()));
                const QSize min = sheet->minimumSizeHint();
                if (min.width() > sheet->width() || min.height() > sheet->height())
                    problems << QStringLiteral("%1: its layout needs %2x%3, the page is %4x%5")
                                    .arg(sheet->objectName())
                                    .arg(min.width()).arg(min.height())
                                    .arg(sheet->width()).arg(sheet->height());
                for (const QString &p : problemsOn(sheet))
                    problems << sheet->objectName() + QStringLiteral(": ") + p;
                ++sheets;
            }
        }
        // A sheet added or dropped changes this count and fails the test even when every layout is
        // sound.
        QCOMPARE(sheets, 21); // seven top pages and fourteen module pages
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A help panel makes its text box when its page is first shown; until
    // then, and after, the layout sees it as that text box.
    void helpPanelsStandInForTheirTextBoxes()
    {
        const auto panels = Form1->findChildren<HelpPanel *>();
        QVERIFY(panels.size() > 50);
        QStringList problems;
        for (HelpPanel *panel : panels) {
            // This runs before any showPageOf below, so a panel on a page not yet shown must still
            // be without its text box.
            if (!panel->isVisible() && panel->findChild<QPlainTextEdit *>())
                problems << panel->objectName() + " made its text box on a page not shown";
        }
        for (HelpPanel *panel : panels) {
            // Text and hints are read before the page is shown, so the panel must report what its
            // box later reports.
            const QString text = panel->toPlainText();
            const QSize hint = panel->sizeHint();
            const QSize minimum = panel->minimumSizeHint();
            showPageOf(panel);
            auto *box = panel->findChild<QPlainTextEdit *>();
            if (!box || !box->isVisible()) {
                problems << panel->objectName() + " shows no text box";
                continue;
            }
            if (box->geometry() != panel->rect() || box->toPlainText() != text || text.isEmpty()
                || box->sizeHint() != hint || box->minimumSizeHint() != minimum
                || box->sizePolicy() != panel->sizePolicy() || box->font() != panel->font())
                problems << panel->objectName() + " differs from its text box";
            // The box must come straight after the panel in the focus chain.
            if (box->previousInFocusChain() != panel) // Tab reaches it where the panel stands
                problems << panel->objectName() + "'s text box is out of the tab order";
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    void everyTabCaptionIsInSight()
    {
        QTabBar *bar = Form1->Pages->tabBar();
        // Every tab rect must lie inside the bar, and the bar's hint must fit the tab widget, so
        // no caption is out of sight.
        for (int i = 0; i < bar->count(); ++i)
            QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(bar->tabText(i)));
        QVERIFY(bar->sizeHint().width() <= Form1->Pages->width());

        MultiRowTabBar *modules = Form1->PageControl1->tabBar();
        showPageOf(Form1->PageControl1);
        // The module tabs must wrap onto at least two rows, and each tab must be wider than its
        // caption's text.
        QVERIFY(modules->rowCount() >= 2);
        for (int i = 0; i < modules->count(); ++i) {
            const QRect r = modules->tabRect(i);
            QVERIFY2(modules->rect().contains(r), qPrintable(modules->tabText(i)));
            const int textWidth = modules->fontMetrics().horizontalAdvance(modules->tabText(i));
            QVERIFY2(r.width() > textWidth, qPrintable(modules->tabText(i)));
        }
    }

    void theBottomRowFitsTheWindow()
    {
        // The three bottom buttons must lie inside the window, be at least their hint's width, and
        // stay clear of the pages.
        for (QPushButton *b : {Form1->Button12, Form1->Button7, Form1->Button13}) {
            QVERIFY(Form1->rect().contains(b->geometry()));
            QVERIFY(b->width() >= b->sizeHint().width());
            QVERIFY(!b->geometry().intersects(Form1->Pages->geometry()));
        }
    }
};

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
