// The main window to a screen reader and to the keyboard: every control a
// user can act on has a name, the Modules row is a list of named page tabs
// that can be pressed, and Ctrl+Tab / Ctrl+PageDown and their reverses
// move between the pages of the innermost row around the focus.
#include <QAccessible>
#include <QTabBar>
#include <QTabWidget>

#include "Unit1.h"
#include "multirowtabs.h"
#include "startup.h"
#include "testkit.h"

using namespace testkit;

namespace {

// Roles a user acts on or reads by name.
bool needsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::EditableText:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Button: // also PushButton, the same value
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Table:
        return true;
    default:
        return false;
    }
}

QString describe(QAccessibleInterface *iface)
{
    QObject *o = iface->object();
    QString where = o ? o->objectName() : QString();
    if (where.isEmpty() && iface->parent() && iface->parent()->object())
        where = iface->parent()->object()->objectName() + "/#" + QString::number(iface->parent()->indexOfChild(iface));
    return QStringLiteral("%1 (role 0x%2)").arg(where).arg(int(iface->role()), 0, 16);
}

// Walks what is on screen below `iface`, noting each control without a name.
void collectNameless(QAccessibleInterface *iface, QStringList *nameless)
{
    if (iface->state().invisible)
        return;
    if (needsName(iface->role()) && iface->text(QAccessible::Name).trimmed().isEmpty())
        nameless->append(describe(iface));
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface *child = iface->child(i))
            collectNameless(child, nameless);
    }
}

QAccessibleInterface *modulesRow()
{
    return QAccessible::queryAccessibleInterface(Form1->PageControl1->tabBar());
}

QAccessibleInterface *modulesTab(int index)
{
    return modulesRow()->child(index);
}

// The innermost row of pages around `w` whose tabs are in sight.
QWidget *rowAround(QWidget *w)
{
    for (w = w->parentWidget(); w; w = w->parentWidget()) {
        auto *tabs = qobject_cast<QTabWidget *>(w);
        if ((tabs && tabs->tabBar()->isVisible()) || qobject_cast<MultiRowTabWidget *>(w))
            return w;
    }
    return nullptr;
}

// The first control on `page` that takes the focus from the keyboard and
// has `row` as its innermost row of pages.
QWidget *firstControlOn(QWidget *page, QWidget *row)
{
    const auto children = page->findChildren<QWidget *>();
    for (QWidget *w : children) {
        // a help panel hands the focus to its text box, which comes next
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible() && !w->focusProxy()
            && rowAround(w) == row && !qobject_cast<QTabWidget *>(w))
            return w;
    }
    qFatal("no control on %s", qPrintable(page->objectName()));
}

int modulesPage()
{
    return Form1->Pages->indexOf(Form1->PageControl1->parentWidget());
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        startApp();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    void cleanup() { stopApp(); }

    void everyControlOnEveryPageHasAName()
    {
        QTabWidget *pages = Form1->Pages;
        MultiRowTabWidget *modules = Form1->PageControl1;
        QStringList nameless;
        for (int p = 0; p < pages->count(); ++p) {
            pages->setCurrentIndex(p);
            const int subPages = p == modulesPage() ? modules->count() : 1;
            for (int m = 0; m < subPages; ++m) {
                if (p == modulesPage())
                    modules->setCurrentIndex(m);
                QCoreApplication::processEvents();
                collectNameless(QAccessible::queryAccessibleInterface(Form1), &nameless);
            }
        }
        nameless.removeDuplicates(); // the buttons below the pages, seen on every page
        QVERIFY2(nameless.isEmpty(), qPrintable("no name: " + nameless.join(", ")));
    }

    void theModulesRowIsAListOfNamedPageTabs()
    {
        MultiRowTabWidget *modules = Form1->PageControl1;
        QAccessibleInterface *row = modulesRow();
        QCOMPARE(row->role(), QAccessible::PageTabList);
        QCOMPARE(row->text(QAccessible::Name), "Modules");
        QCOMPARE(row->childCount(), modules->count());
        QCOMPARE(modules->count(), 14);
        for (int i = 0; i < modules->count(); ++i) {
            QAccessibleInterface *tab = modulesTab(i);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), modules->widget(i)->windowTitle());
            QCOMPARE(tab->parent(), row);
            QCOMPARE(row->indexOfChild(tab), i);
        }
    }

    void pressingAPageTabBringsItsPageToTheFront()
    {
        MultiRowTabWidget *modules = Form1->PageControl1;
        Form1->Pages->setCurrentIndex(modulesPage());
        QCoreApplication::processEvents();
        // every tab, in an order that goes back and forth
        for (int k = 0; k < modules->count(); ++k) {
            const int i = (k * 5 + 3) % modules->count();
            QAccessibleActionInterface *actions = modulesTab(i)->actionInterface();
            QVERIFY(actions);
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
            actions->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(modules->currentIndex(), i);
            QVERIFY(modules->widget(i)->isVisible());
            for (int j = 0; j < modules->count(); ++j)
                QCOMPARE(modulesTab(j)->state().selected, j == i);
            // where a screen reader's pointer finds it
            const QRect r = modulesTab(i)->rect();
            QCOMPARE(modulesRow()->childAt(r.center().x(), r.center().y()), modulesTab(i));
        }
    }

    void ctrlKeysMoveTheInnermostRow_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("step");
        const int ctrl = Qt::ControlModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        const struct { const char *name; int key; int modifiers; int step; } keys[] = {
            {"Ctrl+Tab", Qt::Key_Tab, ctrl, 1},
            {"Ctrl+Shift+Tab", Qt::Key_Backtab, ctrlShift, -1},
            {"Ctrl+PageDown", Qt::Key_PageDown, ctrl, 1},
            {"Ctrl+PageUp", Qt::Key_PageUp, ctrl, -1},
        };
        // focus: a control on a top page, the top row itself, a control on
        // a module page, the Modules row itself
        for (const char *focus : {"top page", "top row", "module page", "modules row"}) {
            for (const auto &k : keys)
                QTest::addRow("%s, %s", k.name, focus) << focus << k.key << k.modifiers << k.step;
        }
    }

    void ctrlKeysMoveTheInnermostRow()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, step);
        QTabWidget *pages = Form1->Pages;
        MultiRowTabWidget *modules = Form1->PageControl1;
        const bool inModules = focus.startsWith("module");
        // every start, the ends included, so that the wrap round is seen
        const int count = inModules ? modules->count() : pages->count();
        for (int start = 0; start < count; ++start) {
            pages->setCurrentIndex(inModules ? modulesPage() : start);
            if (inModules)
                modules->setCurrentIndex(start);
            QCoreApplication::processEvents();
            QWidget *page = inModules ? modules->currentWidget() : pages->currentWidget();
            if (focus == "top page" && page == modules->parentWidget())
                continue; // what is on it is the module-page case
            QWidget *target = focus == "top row"       ? static_cast<QWidget *>(pages->tabBar())
                              : focus == "modules row" ? static_cast<QWidget *>(modules->tabBar())
                              : firstControlOn(page, inModules ? static_cast<QWidget *>(modules)
                                                               : static_cast<QWidget *>(pages));
            target->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), target);
            const int otherBefore = inModules ? pages->currentIndex() : modules->currentIndex();

            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            const int expected = ((start + step) % count + count) % count;
            QCOMPARE(inModules ? modules->currentIndex() : pages->currentIndex(), expected);
            QCOMPARE(inModules ? pages->currentIndex() : modules->currentIndex(), otherBefore);
            // the focus stays on the window, on the row or the new page
            QVERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget()->window(), static_cast<QWidget *>(Form1));
        }
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
