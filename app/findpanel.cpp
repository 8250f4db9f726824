/*
 * Gives the settings window a find field and a What Changed button, whose results show in a list
 * that floats over the window just above the field. As each page is built, pageBuilt adds its
 * settings to m_index and records the starting values of its tables and memos; fileOpened later
 * snapshots every indexed value. search and showChanges first have the window build every page,
 * then fill the list with rows whose UserRole holds an index into m_index.settings(). Choosing a
 * row calls goTo, which brings the setting's pages to the front, focuses the control and frames it
 * for a moment.
 */
#include "findpanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "bottarget.h"
#include "helppanel.h"
#include "multirowtabs.h"
#include "sectionreader.h"
#include "settingspage.h"

namespace {

// Pixel limits on the floating list; it is made shorter when fewer rows fill it.
constexpr int ListWidth = 600;
constexpr int ListHeight = 240;
constexpr int MarkTime = 1500; // ms
constexpr qsizetype MaxShown = 40; // rows of settings found; typing more narrows them

// A value as the list shows it: short, on one line.
QString shown(const QString &value)
{
    QString line = value;
    line.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    if (line.size() > 60)
        line = line.left(57) + QStringLiteral("...");
    return line.isEmpty() ? QStringLiteral("(empty)") : line;
}

QString nameOf(const IndexedSetting &s)
{
    // Names ["a", "b"] give "  [a, b]"; a setting with no names adds nothing to its row.
    return s.names.isEmpty() ? QString() : QStringLiteral("  [%1]").arg(s.names.join(QStringLiteral(", ")));
}

} // namespace

FindPanel::FindPanel(const Window &window, QObject *parent) : QObject(parent), m_window(window)
{
    // The field and button are children of the window rather than of this panel, so addTo can
    // place them in any of the window's layouts.
    FindEdit = new QLineEdit(window.window);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setPlaceholderText(QStringLiteral("Find a setting by its caption or the bot's name (Ctrl+F)"));
    FindEdit->setAccessibleName(QStringLiteral("Find a setting"));
    // Reached by Ctrl+F: Tab keeps going from the buttons to the pages.
    FindEdit->setFocusPolicy(Qt::ClickFocus);
    // The filter lets Down move into the list and Escape close it; see eventFilter.
    FindEdit->installEventFilter(this);
    ChangesButton = new QPushButton(QStringLiteral("What C&hanged"), window.window);
    ChangesButton->setObjectName(QStringLiteral("ChangesButton"));
    ChangesButton->setFocusPolicy(Qt::ClickFocus);
    ChangesButton->setAutoDefault(false);
    ChangesButton->setToolTip(QStringLiteral("Every setting that differs from its default, or from the "
                                             "opened file once one is opened (Alt+H)"));

    connect(FindEdit, &QLineEdit::textEdited, this, &FindPanel::search);
    // Return takes the first row shown, whatever row is current in the list.
    connect(FindEdit, &QLineEdit::returnPressed, this, [this] { takeCurrent(0); });
    connect(ChangesButton, &QPushButton::clicked, this, &FindPanel::showChanges);

    // The list goes when the keyboard goes elsewhere in the window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Only a move to some other widget in this same window hides the list; losing focus to
        // another window, or to nothing, leaves it open.
        if (listShown() && now && now != FindEdit && now != m_list && now->window() == m_window.window)
            hideList();
    });

    auto *find = new QShortcut(QKeySequence::Find, window.window);
    connect(find, &QShortcut::activated, this, &FindPanel::focusField);
    // Where the platform's Find key is not Ctrl+F, a second shortcut makes Ctrl+F, which the
    // placeholder text names, work as well.
    if (QKeySequence(QKeySequence::Find) != QKeySequence(Qt::CTRL | Qt::Key_F)) {
        auto *ctrlF = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), window.window);
        connect(ctrlF, &QShortcut::activated, this, &FindPanel::focusField);
    }
}

// The list and the mark are made on first use: start-up makes neither.
QListWidget *FindPanel::list()
{
    if (!m_list) {
        m_list = new QListWidget(m_window.window);
        m_list->setObjectName(QStringLiteral("FindList"));
        m_list->setAccessibleName(QStringLiteral("Settings found"));
        // Reached from the field: Tab keeps going from the buttons to the pages.
        m_list->setFocusPolicy(Qt::ClickFocus);
        m_list->installEventFilter(this);
        m_list->hide();
        connect(m_list, &QListWidget::itemClicked, this,
                [this](QListWidgetItem *item) { takeCurrent(m_list->row(item)); });
    }
    return m_list;
}

QWidget *FindPanel::mark()
{
    if (!m_mark) {
        m_mark = new QWidget(m_window.window);
        m_mark->setObjectName(QStringLiteral("FindMark"));
        // The frame lets clicks through to the control it surrounds.
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark->setStyleSheet(QStringLiteral("#FindMark { border: 2px solid palette(highlight); }"));
        // One single-shot timer serves every mark; goTo restarts it, so a new mark hides 1500 ms
        // after the latest jump.
        m_markTimer = new QTimer(this);
        m_markTimer->setSingleShot(true);
        m_markTimer->setInterval(MarkTime);
        connect(m_markTimer, &QTimer::timeout, m_mark, &QWidget::hide);
    }
    return m_mark;
}

bool FindPanel::listShown() const
{
    return m_list && m_list->isVisible();
}

QHBoxLayout *FindPanel::addTo(QBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(FindEdit, 1);
    row->addWidget(ChangesButton);
    layout->addLayout(row);
    return row;
}

void FindPanel::pageBuilt(SettingsPage *page)
{
    // The page's position in settingsPages goes into the index along with the page.
    m_index.addPage(page, int(m_window.settingsPages->indexOf(page)));
    // The defaults of what ControlDefaults does not hold: the lists, the
    // Custom page's commands.
    for (QWidget *sheet : page->sheets()) {
        for (const QTableWidget *grid : sheet->findChildren<QTableWidget *>())
            m_defaults.insert(grid, SettingIndex::valueOf(grid));
        // Read-only memos and the text of help panels hold no setting, so they get no default.
        for (const QPlainTextEdit *memo : sheet->findChildren<QPlainTextEdit *>())
            if (!memo->isReadOnly() && !qobject_cast<HelpPanel *>(memo->parentWidget()))
                m_defaults.insert(memo, SettingIndex::valueOf(memo));
    }
}

// From here on, before() compares with this snapshot instead of the defaults; nothing clears
// m_fileOpened again.
void FindPanel::fileOpened()
{
    m_fileOpened = true;
    m_opened.clear();
    for (const IndexedSetting &s : m_index.settings())
        m_opened.insert(s.control, SettingIndex::valueOf(s.control));
}

void FindPanel::focusField()
{
    m_window.buildAll();
    FindEdit->setFocus(Qt::ShortcutFocusReason);
    FindEdit->selectAll();
    // Refills the list from the kept text, so Ctrl+F brings back the last results.
    if (!FindEdit->text().isEmpty())
        search(FindEdit->text());
}

void FindPanel::search(const QString &text)
{
    m_window.buildAll();
    list()->clear();
    const BotVersion target = m_window.target->value();
    const QList<int> found = m_index.find(text);
    // At most MaxShown rows, in the order find returns them.
    for (int i : found.first(std::min<qsizetype>(found.size(), MaxShown))) {
        const IndexedSetting &s = m_index.settings()[i];
        QString line = s.caption + QStringLiteral("  -  ") + s.page + nameOf(s);
        if (auto *memo = qobject_cast<const QPlainTextEdit *>(s.control))
            line += QStringLiteral("  =  %1 lines").arg(memo->document()->isEmpty() ? 0 : memo->document()->blockCount());
        else if (s.inVersion(target))
            line += QStringLiteral("  =  ") + shown(SettingIndex::valueOf(s.control));
        else
            line += target == BotVersion::Eggdrop110 ? QStringLiteral("  (not in Eggdrop 1.10)")
                                                     : QStringLiteral("  (not in Eggdrop 1.8)");
        auto *item = new QListWidgetItem(line, list());
        // The row remembers its setting for takeCurrent; the "more" and "none" rows have no such
        // data and no item flags, so they cannot be taken.
        item->setData(Qt::UserRole, i);
        item->setToolTip(s.help);
    }
    if (found.size() > MaxShown) {
        auto *more = new QListWidgetItem(
            QStringLiteral("... and %1 more: type more words").arg(found.size() - MaxShown), list());
        more->setFlags(Qt::NoItemFlags);
    }
    if (list()->count() == 0 && !text.trimmed().isEmpty()) {
        auto *none = new QListWidgetItem(QStringLiteral("No setting found"), list());
        none->setFlags(Qt::NoItemFlags);
    }
    // Empty text that found nothing closes the list rather than saying nothing was found.
    if (list()->count() == 0)
        hideList();
    else
        showList();
}

void FindPanel::showChanges()
{
    m_window.buildAll();
    list()->clear();
    for (int i = 0; i < m_index.settings().size(); ++i) {
        const IndexedSetting &s = m_index.settings()[i];
        // A list's input edits write nothing themselves.
        if (s.lines.isEmpty() && qobject_cast<QLineEdit *>(s.control))
            continue;
        const QString was = before(s);
        const QString now = SettingIndex::valueOf(s.control);
        if (was == now)
            continue;
        auto *item = new QListWidgetItem(QStringLiteral("%1  -  %2%3  was %4, now %5")
                                             .arg(s.caption, s.page, nameOf(s), shown(was), shown(now)),
                                         list());
        item->setData(Qt::UserRole, i);
    }
    if (list()->count() == 0) {
        auto *none = new QListWidgetItem(m_fileOpened ? QStringLiteral("Nothing changed since the file was opened")
                                                      : QStringLiteral("Every setting has its default"),
                                         list());
        none->setFlags(Qt::NoItemFlags);
    }
    showList();
    list()->setFocus(Qt::OtherFocusReason);
    // Focus goes straight to the first row, so the keyboard can move through the changes at once.
    list()->setCurrentRow(0);
}

// Picks the value a setting is compared with: the opened file's snapshot, or else the target's
// defaults by control kind (a check box as "on"/"off", a combo box as the text at its default
// index), and for tables and memos the value recorded in pageBuilt.
QString FindPanel::before(const IndexedSetting &s) const
{
    if (m_fileOpened)
        return m_opened.value(s.control);
    const ControlDefaults &defaults = *m_window.target->defaults();
    if (auto *edit = qobject_cast<const QLineEdit *>(s.control))
        return defaults.text(edit);
    if (auto *box = qobject_cast<const QAbstractButton *>(s.control))
        return defaults.checked(box) ? QStringLiteral("on") : QStringLiteral("off");
    if (auto *combo = qobject_cast<const QComboBox *>(s.control))
        return combo->itemText(defaults.index(combo));
    return m_defaults.value(s.control);
}

void FindPanel::showList()
{
    QWidget *window = m_window.window;
    // At least one row's height even when the list is empty; e.g. 3 rows of 20 px with a 1 px
    // frame give 60 + 2 + 2 = 64, capped at ListHeight.
    const int rows = std::max(1, list()->count());
    const int height = std::min(ListHeight, rows * list()->sizeHintForRow(0) + 2 * list()->frameWidth() + 2);
    const QPoint at = FindEdit->mapTo(window, QPoint(0, 0));
    // The list's bottom edge sits on the field's top edge, and its width stops at the window's
    // right edge.
    list()->setGeometry(at.x(), at.y() - height, std::min(ListWidth, window->width() - at.x()), height);
    list()->raise();
    list()->show();
    if (list()->currentRow() < 0 && list()->count() > 0)
        list()->setCurrentRow(0);
}

void FindPanel::hideList()
{
    if (m_list)
        m_list->hide();
}

void FindPanel::takeCurrent(int row)
{
    // Rows beyond the list, and any row while the list is hidden, do nothing.
    if (!listShown() || row < 0 || row >= m_list->count())
        return;
    const QVariant setting = m_list->item(row)->data(Qt::UserRole);
    if (setting.isValid())
        goTo(setting.toInt());
}

void FindPanel::goTo(int setting)
{
    const IndexedSetting &s = m_index.settings()[setting];
    // Each page around the control in front, the innermost last.
    for (QWidget *w = s.control; w && w != m_window.window; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!stack)
            continue;
        if (stack->parentWidget() == m_window.pages)
            m_window.pages->setCurrentWidget(w);
        else if (m_window.modules && m_window.modules->isAncestorOf(stack))
            m_window.modules->setCurrentWidget(w);
    }
    // A setting the chosen Eggdrop version lacks still has its page shown and marked, but the list
    // stays open and the focus stays where it was.
    const bool here = s.inVersion(m_window.target->value());
    if (here) {
        hideList();
        s.control->setFocus(Qt::OtherFocusReason);
    }
    // Laid out once its page is in front.
    if (s.sheet->layout())
        s.sheet->layout()->activate();
    QWidget *window = m_window.window;
    QWidget *control = s.control;
    const QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
    // 3 px larger on each side than the control, so the 2 px border surrounds it instead of
    // covering it.
    mark()->setGeometry(r.adjusted(-3, -3, 3, 3));
    m_mark->raise();
    m_mark->show();
    m_markTimer->start();
}

bool FindPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled; every other event passes on unchanged.
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == FindEdit) {
        // Down and Escape are kept from the field only while the list is open; otherwise the line
        // edit gets them.
        if (key == Qt::Key_Down && listShown()) {
            m_list->setFocus(Qt::OtherFocusReason);
            m_list->setCurrentRow(0);
            return true;
        }
        if (key == Qt::Key_Escape && listShown()) {
            hideList();
            return true;
        }
    } else if (m_list && watched == m_list) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeCurrent(m_list->currentRow());
            return true;
        }
        // Up on the first row, or Escape, returns to the field; only Escape also closes the list.
        if (key == Qt::Key_Escape || (key == Qt::Key_Up && m_list->currentRow() <= 0)) {
            if (key == Qt::Key_Escape)
                hideList();
            FindEdit->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
