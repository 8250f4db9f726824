#include "pagekeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>

#include "multirowtabs.h"

namespace PageKeys {

namespace {

// +1 for the next page, -1 for the previous one, 0 for any other key.
int stepOf(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    if (mods != Qt::ControlModifier && !shift)
        return 0;
    switch (event->key()) {
    case Qt::Key_Tab:
        return shift ? -1 : 1;
    case Qt::Key_Backtab:
        return shift ? -1 : 0;
    case Qt::Key_PageDown:
        return shift ? 0 : 1;
    case Qt::Key_PageUp:
        return shift ? 0 : -1;
    default:
        return 0;
    }
}

// The page `step` away from `from` among `count`, round the ends, skipping
// those `enabled` refuses; `from` when there is no other.
template <class Enabled>
int stepped(int from, int step, int count, Enabled enabled)
{
    for (int i = 1; i < count; ++i) {
        const int page = ((from + i * step) % count + count) % count;
        if (enabled(page))
            return page;
    }
    return from;
}

// Moves the innermost tab widget holding `w` that shows its tabs (the
// console module's one-page tab widget hides them); false when there is
// none.
bool movePages(QWidget *w, int step)
{
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        auto *tabs = qobject_cast<QTabWidget *>(w);
        if (tabs && !tabs->tabBar()->isHidden()) {
            tabs->setCurrentIndex(stepped(tabs->currentIndex(), step, tabs->count(),
                                          [tabs](int i) { return tabs->isTabEnabled(i); }));
            return true;
        }
        if (auto *tabs = qobject_cast<MultiRowTabWidget *>(w)) {
            tabs->setCurrentIndex(
                stepped(tabs->currentIndex(), step, tabs->count(), [](int) { return true; }));
            return true;
        }
    }
    return false;
}

class Filter : public QObject
{
public:
    explicit Filter(QWidget *window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        const int step = stepOf(static_cast<QKeyEvent *>(event));
        if (!step || w->window() != m_window)
            return false;
        return movePages(w, step);
    }

private:
    QWidget *m_window;
};

} // namespace

void install(QWidget *window)
{
    // Key presses go to the focused control first: only the application
    // sees them before it.
    qApp->installEventFilter(new Filter(window));
}

} // namespace PageKeys
