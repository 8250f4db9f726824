/*
 * A tab bar that wraps its captions onto several rows, a tab widget that pairs it with a stack of
 * pages, and the accessibility interfaces that present the bar. MultiRowTabBar keeps the captions,
 * the current index and the tab rectangles laid out for its width; adding or selecting a tab,
 * resizing, and font or style changes recompute the rectangles, and painting, hit testing and
 * accessibility read them. MultiRowTabWidget passes the bar's currentChanged on to its stack, so
 * the page shown follows the tab chosen. A factory installed by the first bar built gives each bar
 * a TabRowAccessible, which registers one PageTabAccessible per tab as they are asked for.
 */
#include "multirowtabs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

// One tab of the row to assistive technology, as Qt presents a QTabBar's:
// a page tab named by its caption, selected when current, which the press
// action makes current. It has no QObject of its own.
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PageTabAccessible(MultiRowTabBar *bar, int index) : m_bar(bar), m_index(index) {}

    // The bar is held by QPointer, so the tab turns invalid once the bar is destroyed or once the
    // index passes its tab count.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject *object() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    // The parent is the bar's own interface, the TabRowAccessible the factory makes for it.
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_bar.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_bar->tabText(m_index) : QString();
    }

    // An invalid tab reports only invalid; otherwise only the current tab is selected, and it is
    // focused only while the bar itself has keyboard focus.
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        s.selected = m_index == m_bar->currentIndex();
        s.focused = s.selected && m_bar->hasFocus();
        s.invisible = !m_bar->isVisible();
        return s;
    }

    // Assistive technology expects screen coordinates, so the tab's rectangle in the bar is moved
    // by mapping its top-left corner to global.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_bar->tabRect(m_index);
        return QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }

    // Only the action interface is offered; every other interface type gets null.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    // Pressing goes through the bar's setCurrentIndex, so it emits currentChanged and the
    // accessibility events as a click would.
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid())
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<MultiRowTabBar> m_bar;
    int m_index;
};

// The row as a list of page tabs, named after its tab widget (the
// "Modules" row) unless given a name of its own.
class TabRowAccessible : public QAccessibleWidget
{
public:
    explicit TabRowAccessible(MultiRowTabBar *bar) : QAccessibleWidget(bar, QAccessible::PageTabList)
    {}

    // The tab interfaces made in child() are registered with QAccessible and removed by id here,
    // so they live as long as this row interface.
    ~TabRowAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return bar()->count(); }

    // Creates tab interfaces on demand for every index up to the one asked for, so m_tabs[i]
    // always stands for tab i. Example: asking first for child 2 with none cached registers tabs
    // 0, 1 and 2.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= bar()->count())
            return nullptr;
        while (m_tabs.size() <= index) {
            auto *tab = new PageTabAccessible(bar(), int(m_tabs.size()));
            m_tabs.append(QAccessible::registerAccessibleInterface(tab));
        }
        return QAccessible::accessibleInterface(m_tabs.at(index));
    }

    // Only cached interfaces are searched, so a tab that child() has not yet made gives -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < m_tabs.size(); ++i) {
            if (QAccessible::accessibleInterface(m_tabs.at(i)) == child)
                return i;
        }
        return -1;
    }

    // x and y are screen coordinates, mapped into the bar before the tab rectangles are hit
    // tested.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = bar()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < bar()->count(); ++i) {
            if (bar()->tabRect(i).contains(at))
                return child(i);
        }
        return nullptr;
    }

    // With no current tab, currentIndex is -1 and child(-1) returns null.
    QAccessibleInterface *focusChild() const override
    {
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }

    // A bar with no accessible name of its own takes its parent widget's, such as that of the tab
    // widget that holds it.
    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty() && bar()->parentWidget())
            text = bar()->parentWidget()->accessibleName();
        return text;
    }

private:
    MultiRowTabBar *bar() const { return static_cast<MultiRowTabBar *>(widget()); }

    // Mutable because the const child() fills it; entry i is the id of tab i's interface.
    mutable QList<QAccessible::Id> m_tabs;
};

// Answers only for MultiRowTabBar objects; for any other class it returns null, leaving them to
// other factories and Qt's defaults.
QAccessibleInterface *tabRowFactory(const QString &className, QObject *object)
{
    auto *bar = qobject_cast<MultiRowTabBar *>(object);
    if (bar && className == QLatin1String("MultiRowTabBar"))
        return new TabRowAccessible(bar);
    return nullptr;
}

} // namespace

MultiRowTabBar::MultiRowTabBar(QWidget *parent) : QWidget(parent)
{
    // The static local runs the install exactly once per process, on the first bar built, however
    // many bars follow.
    static const bool accessible = (QAccessible::installFactory(tabRowFactory), true);
    Q_UNUSED(accessible);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Makes Qt repaint the bar when the mouse enters or leaves it, so paintEvent can add or drop
    // the hover look.
    setAttribute(Qt::WA_Hover);
}

int MultiRowTabBar::addTab(const QString &text)
{
    m_texts.append(text);
    // The first tab added becomes current without emitting currentChanged.
    if (m_current < 0)
        m_current = 0;
    relayout();
    return count() - 1;
}

void MultiRowTabBar::setCurrentIndex(int index)
{
    // Out-of-range indexes, such as Left on tab 0 or Right on the last tab, and the index already
    // current, are ignored, so no signal or event fires.
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    // A layout pass is needed because the current tab's row moves to the bottom.
    relayout();
    if (QAccessible::isActive()) {
        // The focus event is sent only while the bar has keyboard focus; the selection event
        // whenever accessibility is active.
        if (hasFocus()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            focus.setChild(index);
            QAccessible::updateAccessibility(&focus);
        }
        QAccessibleEvent selection(this, QAccessible::Selection);
        selection.setChild(index);
        QAccessible::updateAccessibility(&selection);
    }
    emit currentChanged(index);
}

// Reads the last layout; an index out of range gives an empty QRect.
QRect MultiRowTabBar::tabRect(int index) const
{
    return m_rects.value(index);
}

// Counts changes of top edge along the tabs in order. The current row is moved to the bottom, so
// tops are not sorted, but each row's tabs are adjacent and share a top, so each row counts once;
// no tabs gives 0.
int MultiRowTabBar::rowCount() const
{
    int rows = 0;
    int lastTop = -1;
    for (const QRect &r : m_rects) {
        if (r.top() != lastTop) {
            ++rows;
            lastTop = r.top();
        }
    }
    return rows;
}

// Text width plus the style's horizontal tab spacing and text height plus its vertical spacing,
// then the style's sizeFromContents adds the frame of a top tab.
QSize MultiRowTabBar::tabSize(int index) const
{
    const QFontMetrics fm = fontMetrics();
    const int hspace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this);
    const int vspace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, this);
    QStyleOptionTab opt;
    opt.initFrom(this);
    opt.text = m_texts.at(index);
    opt.shape = QTabBar::RoundedNorth;
    const QSize contents(fm.horizontalAdvance(m_texts.at(index)) + hspace, fm.height() + vspace);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &opt, contents, this);
}

QList<QRect> MultiRowTabBar::layoutTabs(int width) const
{
    // Fill rows left to right and widen the tabs of each row so that every
    // row spans the whole bar. The row of the current tab goes to the bottom,
    // next to its page, as multi-row tabs do.
    QList<QRect> rects;
    QList<int> rowOf;
    rects.reserve(count());
    rowOf.reserve(count());
    int x = 0;
    int row = 0;
    int tabHeight = 0;
    for (int i = 0; i < count(); ++i) {
        const QSize size = tabSize(i);
        tabHeight = std::max(tabHeight, size.height());
        // Wraps only when the row already holds a tab, so a tab wider than the bar still gets a
        // row of its own and overflows it.
        if (x > 0 && x + size.width() > width) {
            ++row;
            x = 0;
        }
        // Every top is 0 here; the second pass sets each tab's vertical place.
        rects.append(QRect(QPoint(x, 0), size));
        rowOf.append(row);
        x += size.width();
    }
    const int rows = count() ? row + 1 : 0;
    // With no current tab the last row counts as current, so the rows keep their order.
    const int currentRow = m_current >= 0 && m_current < count() ? rowOf[m_current] : rows - 1;
    for (int r = 0; r < rows; ++r) {
        // Rows were filled in order, so each row's tabs form one run from first to last.
        int first = int(rowOf.indexOf(r));
        int last = int(rowOf.lastIndexOf(r));
        const int n = last - first + 1;
        // The space left at the row's right end; 0 for a single tab wider than the bar.
        const int extra = std::max(0, width - (rects[last].right() + 1));
        // Rows keep their order, except that the current one moves to the bottom.
        const int line = r == currentRow ? rows - 1 : (r > currentRow ? r - 1 : r);
        int shift = 0;
        for (int i = first; i <= last; ++i) {
            const int k = i - first;
            // Splits extra so the parts sum to it exactly: extra 10 over n 3 gives 3, 3 and 4.
            const int grow = extra * (k + 1) / n - extra * k / n;
            // Each tab moves right by what the tabs before it in its row grew, and every tab takes
            // the tallest tab's height so the rows line up.
            rects[i] = QRect(rects[i].x() + shift, line * tabHeight, rects[i].width() + grow, tabHeight);
            shift += grow;
        }
    }
    return rects;
}

void MultiRowTabBar::relayout()
{
    m_rects = layoutTabs(width());
    updateGeometry();
    update();
}

// Lays out for the asked width without touching m_rects; the height is the lowest bottom edge,
// that is rows times tab height, and 0 with no tabs.
int MultiRowTabBar::heightForWidth(int width) const
{
    const QList<QRect> rects = layoutTabs(width);
    int bottom = 0;
    for (const QRect &r : rects)
        bottom = std::max(bottom, r.bottom() + 1);
    return bottom;
}

// The width is that of the widest tab, the narrowest at which every tab fits whole; the height is
// for the current width, or for that width before the bar has been sized.
QSize MultiRowTabBar::sizeHint() const
{
    int w = 0;
    for (int i = 0; i < count(); ++i)
        w = std::max(w, tabSize(i).width());
    return QSize(w, heightForWidth(width() > 0 ? width() : w));
}

// The same as sizeHint, so layouts do not squeeze the bar below its widest tab.
QSize MultiRowTabBar::minimumSizeHint() const
{
    return sizeHint();
}

// Only recomputes the rectangles, since Qt repaints a resized widget; updateGeometry because a new
// width can change the row count and so the height.
void MultiRowTabBar::resizeEvent(QResizeEvent *)
{
    m_rects = layoutTabs(width());
    updateGeometry();
}

// Both change tab sizes, so the layout is redone.
void MultiRowTabBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout();
    QWidget::changeEvent(event);
}

void MultiRowTabBar::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab opt;
        opt.initFrom(this);
        opt.rect = m_rects.value(i);
        opt.text = m_texts.at(i);
        opt.shape = QTabBar::RoundedNorth;
        opt.row = 0;
        // Judged from the rectangle's edges: rows are widened to the bar's full width, so the last
        // tab of every row counts as End.
        const bool rowStart = opt.rect.left() == 0;
        const bool rowEnd = opt.rect.right() + 1 >= width();
        opt.position = rowStart && rowEnd ? QStyleOptionTab::OnlyOneTab
                       : rowStart         ? QStyleOptionTab::Beginning
                       : rowEnd           ? QStyleOptionTab::End
                                          : QStyleOptionTab::Middle;
        // Clears the states initFrom took from the whole widget, so selection, focus and hover are
        // set per tab.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        if (i == m_current) {
            opt.state |= QStyle::State_Selected;
            if (hasFocus())
                opt.state |= QStyle::State_HasFocus;
        }
        // The bar keeps no hovered index, so the cursor's current position is tested against this
        // tab.
        if (underMouse() && opt.rect.contains(mapFromGlobal(QCursor::pos())))
            opt.state |= QStyle::State_MouseOver;
        painter.drawControl(QStyle::CE_TabBarTab, opt);
        if (i == m_current && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The focus frame is drawn 3 pixels inside the current tab.
            focus.rect = opt.rect.adjusted(3, 3, -3, -3);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
}

void MultiRowTabBar::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored, and a press outside every tab changes nothing.
    if (event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < m_rects.size(); ++i) {
        if (m_rects[i].contains(event->position().toPoint())) {
            setCurrentIndex(i);
            return;
        }
    }
}

void MultiRowTabBar::keyPressEvent(QKeyEvent *event)
{
    // Left and Right step through tabs in caption order, not by row; at either end setCurrentIndex
    // ignores the step.
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrentIndex(m_current - 1);
        break;
    case Qt::Key_Right:
        setCurrentIndex(m_current + 1);
        break;
    case Qt::Key_Home:
        setCurrentIndex(0);
        break;
    case Qt::Key_End:
        setCurrentIndex(count() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Repaints even when the index did not change.
    update();
}

// The bar sits above the stack, which takes all extra height inside a 2-pixel margin that leaves
// room for the frame drawn in paintEvent.
MultiRowTabWidget::MultiRowTabWidget(QWidget *parent)
    : QWidget(parent), m_bar(new MultiRowTabBar(this)), m_stack(new QStackedWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    auto *frame = new QVBoxLayout;
    frame->setContentsMargins(2, 2, 2, 2);
    frame->addWidget(m_stack);
    layout->addLayout(frame, 1);
    // Re-emitted here, so the widget's signal fires for clicks, keys, accessibility presses and
    // setCurrentIndex alike.
    connect(m_bar, &MultiRowTabBar::currentChanged, this, [this](int index) {
        m_stack->setCurrentIndex(index);
        emit currentChanged(index);
    });
}

// Page and caption are added together, so bar and stack indexes match; the first page becomes
// current in both, in the stack by QStackedWidget's default and in the bar by its addTab.
int MultiRowTabWidget::addTab(QWidget *page, const QString &text)
{
    m_stack->addWidget(page);
    return m_bar->addTab(text);
}

int MultiRowTabWidget::count() const
{
    return m_stack->count();
}

QWidget *MultiRowTabWidget::widget(int index) const
{
    return m_stack->widget(index);
}

int MultiRowTabWidget::indexOf(const QWidget *page) const
{
    return m_stack->indexOf(page);
}

// The bar decides the current index; the stack is kept in step by the connection made in the
// constructor.
int MultiRowTabWidget::currentIndex() const
{
    return m_bar->currentIndex();
}

QWidget *MultiRowTabWidget::currentWidget() const
{
    return m_stack->currentWidget();
}

void MultiRowTabWidget::setCurrentIndex(int index)
{
    m_bar->setCurrentIndex(index);
}

// A page not in the stack gives -1, which the bar ignores.
void MultiRowTabWidget::setCurrentWidget(QWidget *page)
{
    setCurrentIndex(m_stack->indexOf(page));
}

void MultiRowTabWidget::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    // The frame starts one pixel above the bar's bottom edge, so it meets the tabs, and covers the
    // rest of the widget.
    opt.rect = QRect(0, m_bar->height() - 1, width(), height() - m_bar->height() + 1);
    opt.shape = QTabBar::RoundedNorth;
    opt.tabBarSize = QSize(width(), m_bar->height());
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, opt);
}
