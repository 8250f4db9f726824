#include "findpanel.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include "bottarget.h"
#include "multirowtabs.h"
#include "settingspage.h"

namespace {

constexpr int ListWidth = 600;
constexpr int ListHeight = 240;
constexpr int MarkTime = 1500; // ms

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
    return s.names.isEmpty() ? QString() : QStringLiteral("  [%1]").arg(s.names.join(QStringLiteral(", ")));
}

} // namespace

FindPanel::FindPanel(const Window &window, QObject *parent) : QObject(parent), m_window(window)
{
    FindEdit = new QLineEdit(window.window);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setPlaceholderText(QStringLiteral("Find a setting by its caption or the bot's name (Ctrl+F)"));
    FindEdit->setAccessibleName(QStringLiteral("Find a setting"));
    FindEdit->setClearButtonEnabled(true);
    // Reached by Ctrl+F: Tab keeps going from the buttons to the pages.
    FindEdit->setFocusPolicy(Qt::ClickFocus);
    FindEdit->installEventFilter(this);
    ChangesButton = new QPushButton(QStringLiteral("What C&hanged"), window.window);
    ChangesButton->setObjectName(QStringLiteral("ChangesButton"));
    ChangesButton->setFocusPolicy(Qt::ClickFocus);
    ChangesButton->setAutoDefault(false);
    ChangesButton->setToolTip(QStringLiteral("Every setting that differs from its default, or from the "
                                             "opened file once one is opened (Alt+H)"));

    FindList = new QListWidget(window.window);
    FindList->setObjectName(QStringLiteral("FindList"));
    FindList->setAccessibleName(QStringLiteral("Settings found"));
    FindList->setFocusPolicy(Qt::ClickFocus);
    FindList->installEventFilter(this);
    FindList->hide();

    FindMark = new QWidget(window.window);
    FindMark->setObjectName(QStringLiteral("FindMark"));
    FindMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    FindMark->setStyleSheet(QStringLiteral("#FindMark { border: 2px solid palette(highlight); }"));
    FindMark->hide();
    m_markTimer = new QTimer(this);
    m_markTimer->setSingleShot(true);
    m_markTimer->setInterval(MarkTime);
    connect(m_markTimer, &QTimer::timeout, FindMark, &QWidget::hide);

    connect(FindEdit, &QLineEdit::textEdited, this, &FindPanel::search);
    connect(FindEdit, &QLineEdit::returnPressed, this, [this] { takeCurrent(0); });
    connect(ChangesButton, &QPushButton::clicked, this, &FindPanel::showChanges);
    connect(FindList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { takeCurrent(FindList->row(item)); });

    auto *find = new QShortcut(QKeySequence::Find, window.window);
    connect(find, &QShortcut::activated, this, &FindPanel::focusField);
    if (QKeySequence(QKeySequence::Find) != QKeySequence(Qt::CTRL | Qt::Key_F)) {
        auto *ctrlF = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), window.window);
        connect(ctrlF, &QShortcut::activated, this, &FindPanel::focusField);
    }
}

void FindPanel::addTo(QBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(FindEdit, 1);
    row->addWidget(ChangesButton);
    layout->addLayout(row);
}

void FindPanel::pageBuilt(SettingsPage *page)
{
    const qsizetype from = m_index.settings().size();
    m_index.addPage(page);
    for (qsizetype i = from; i < m_index.settings().size(); ++i) {
        const QWidget *control = m_index.settings()[i].control;
        m_defaults.insert(control, SettingIndex::valueOf(control));
    }
}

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
    if (!FindEdit->text().isEmpty())
        search(FindEdit->text());
}

void FindPanel::search(const QString &text)
{
    m_window.buildAll();
    FindList->clear();
    const BotVersion target = m_window.target->value();
    for (int i : m_index.find(text)) {
        const IndexedSetting &s = m_index.settings()[i];
        QString line = s.caption + QStringLiteral("  -  ") + s.page + nameOf(s);
        if (s.inVersion(target))
            line += QStringLiteral("  =  ") + shown(SettingIndex::valueOf(s.control));
        else
            line += target == BotVersion::Eggdrop110 ? QStringLiteral("  (not in Eggdrop 1.10)")
                                                     : QStringLiteral("  (not in Eggdrop 1.8)");
        auto *item = new QListWidgetItem(line, FindList);
        item->setData(Qt::UserRole, i);
        item->setToolTip(s.help);
    }
    if (FindList->count() == 0 && !text.trimmed().isEmpty()) {
        auto *none = new QListWidgetItem(QStringLiteral("No setting found"), FindList);
        none->setFlags(Qt::NoItemFlags);
    }
    if (FindList->count() == 0)
        hideList();
    else
        showList();
}

void FindPanel::showChanges()
{
    m_window.buildAll();
    FindList->clear();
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
                                         FindList);
        item->setData(Qt::UserRole, i);
    }
    if (FindList->count() == 0) {
        auto *none = new QListWidgetItem(m_fileOpened ? QStringLiteral("Nothing changed since the file was opened")
                                                      : QStringLiteral("Every setting has its default"),
                                         FindList);
        none->setFlags(Qt::NoItemFlags);
    }
    showList();
    FindList->setFocus(Qt::OtherFocusReason);
    FindList->setCurrentRow(0);
}

QString FindPanel::before(const IndexedSetting &s) const
{
    if (m_fileOpened)
        return m_opened.value(s.control);
    return m_defaults.value(s.control);
}

void FindPanel::showList()
{
    QWidget *window = m_window.window;
    const int rows = std::max(1, FindList->count());
    const int height = std::min(ListHeight, rows * FindList->sizeHintForRow(0) + 2 * FindList->frameWidth() + 2);
    const QPoint at = FindEdit->mapTo(window, QPoint(0, 0));
    FindList->setGeometry(at.x(), at.y() - height, std::min(ListWidth, window->width() - at.x()), height);
    FindList->raise();
    FindList->show();
    if (FindList->currentRow() < 0 && FindList->count() > 0)
        FindList->setCurrentRow(0);
}

void FindPanel::hideList()
{
    FindList->hide();
}

void FindPanel::takeCurrent(int row)
{
    if (!FindList->isVisible() || row < 0 || row >= FindList->count())
        return;
    const QVariant setting = FindList->item(row)->data(Qt::UserRole);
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
    FindMark->setGeometry(r.adjusted(-3, -3, 3, 3));
    FindMark->raise();
    FindMark->show();
    m_markTimer->start();
}

bool FindPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == FindEdit) {
        if (key == Qt::Key_Down && FindList->isVisible()) {
            FindList->setFocus(Qt::OtherFocusReason);
            FindList->setCurrentRow(0);
            return true;
        }
        if (key == Qt::Key_Escape && FindList->isVisible()) {
            hideList();
            return true;
        }
    } else if (watched == FindList) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeCurrent(FindList->currentRow());
            return true;
        }
        if (key == Qt::Key_Escape || (key == Qt::Key_Up && FindList->currentRow() <= 0)) {
            if (key == Qt::Key_Escape)
                hideList();
            FindEdit->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
