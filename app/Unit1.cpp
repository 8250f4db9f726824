/*
 * The main settings window. It holds a fixed-size tab widget filled with each settings page's
 * sheets, and the sheets of modules pages go into one nested multi-row "Modules" tab. Below it are
 * the open, preview, save and help buttons, and a find panel with a button for opening a file on a
 * host. Pages make their controls lazily, and each page's built signal runs pageBuilt. That
 * installs guards on the new controls, records their defaults, tells the find panel, and moves the
 * buttons after the new controls in the Tab order. Save and apply, by button or shortcut, go
 * through the preview set by setPreview, so it must be set before they are used. Opening a file
 * updates the title, the save dialog's offered name, the shared OpenedFile and the find panel, in
 * that order.
 */
#include "Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QHBoxLayout>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "bottarget.h"
#include "findpanel.h"
#include "helpviewer.h"
#include "hostdialog.h"
#include "multirowtabs.h"
#include "openedfile.h"
#include "openroutine.h"
#include "pagekeys.h"
#include "pagelist.h"
#include "preview.h"
#include "saveroutine.h"
#include "settingspage.h"
#include "singleline.h"

namespace {

// Tabs a little narrower than the style's own, so that the seven page
// captions fit side by side in one row.
class CompactTabStyle : public QProxyStyle
{
public:
    // Only the horizontal padding of a tab is changed, capped at 10 pixels: a style that asks for
    // 16 gets 10, and one that asks for 6 keeps 6. Every other metric passes through unchanged.
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return std::min(QProxyStyle::pixelMetric(metric, option, widget), 10);
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Fixed size of the tab widget in pixels; the window's starting size in the constructor is derived
// from these two.
constexpr int PagesWidth = 625;
constexpr int PagesHeight = 409;
// Each of the four bottom buttons gets exactly this size, and the height also enters the window's
// starting height.
constexpr int ButtonWidth = 150;
constexpr int ButtonHeight = 25;
constexpr int ButtonSpacing = 8;

// The one local file a drag carries, or an empty string.
QString droppedFile(const QMimeData *data)
{
    // Exactly one URL is accepted: a drag of two files gives an empty string, and so does a single
    // URL that is not a local file.
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}
} // namespace

TForm1::TForm1(const QString &title, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_target(new BotTarget(this)), m_title(title), m_opened(new OpenedFile(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(title);
    // The window's font, and so that of every child that inherits it, is set to 8 points.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    // With no scroll buttons and no eliding, every caption is laid out whole; that is why the tab
    // bar gets the narrower padding below.
    Pages->setUsesScrollButtons(false);
    Pages->setElideMode(Qt::ElideNone);
    Pages->setFixedSize(PagesWidth, PagesHeight);
    // The style is parented to the window so that it is deleted with it, because QWidget::setStyle
    // does not take ownership of the style.
    auto *tabStyle = new CompactTabStyle;
    tabStyle->setParent(this);
    Pages->tabBar()->setStyle(tabStyle);

    m_pages = createSettingsPages(this, m_target);
    // The target is handed the defaults object now, while it is still empty; pageBuilt fills it as
    // each page makes its controls.
    m_target->setDefaults(&m_defaults);
    // Sheets of pages placed LastTopPage are held back here and added after every other top-level
    // tab. With pages A (last), B and C in that order, the tabs come out as B, C, A.
    QList<QWidget *> lastSheets;
    for (SettingsPage *page : std::as_const(m_pages)) {
        if (page->placement() == SettingsPage::Placement::LastTopPage) {
            lastSheets += page->sheets();
            continue;
        }
        // The first ModulesPage page creates the Modules tab at its own position among the
        // top-level tabs, and later ones reuse it. If no page has that placement, PageControl1
        // stays null, and that is the value the find panel is given below.
        if (page->placement() == SettingsPage::Placement::ModulesPage && !TabSheet6) {
            TabSheet6 = new QWidget;
            TabSheet6->setObjectName(QStringLiteral("TabSheet6"));
            PageControl1 = new MultiRowTabWidget(TabSheet6);
            PageControl1->setObjectName(QStringLiteral("PageControl1"));
            PageControl1->setAccessibleName(QStringLiteral("Modules"));
            auto *fill = new QVBoxLayout(TabSheet6);
            fill->setContentsMargins(2, 2, 2, 2);
            fill->addWidget(PageControl1);
            Pages->addTab(TabSheet6, QStringLiteral("Modules"));
        }
        for (QWidget *sheet : page->sheets()) {
            if (page->placement() == SettingsPage::Placement::ModulesPage)
                PageControl1->addTab(sheet, sheet->windowTitle());
            else
                Pages->addTab(sheet, sheet->windowTitle());
        }
    }
    for (QWidget *sheet : std::as_const(lastSheets))
        Pages->addTab(sheet, sheet->windowTitle());
    // Connected only after every tab exists. Each page's built signal calls pageBuilt with that
    // page.
    for (SettingsPage *page : std::as_const(m_pages))
        connect(page, &SettingsPage::built, this, [this, page] { pageBuilt(page); });
    PageKeys::install(this);

    Button14 = new QPushButton(QStringLiteral("Open Config File ! ! !"), this);
    Button14->setObjectName(QStringLiteral("Button14"));
    Button12 = new QPushButton(QStringLiteral("Preview Config File ! ! !"), this);
    Button12->setObjectName(QStringLiteral("Button12"));
    Button7 = new QPushButton(QStringLiteral("Save Config File ! ! !"), this);
    Button7->setObjectName(QStringLiteral("Button7"));
    Button13 = new QPushButton(QStringLiteral("Help"), this);
    Button13->setObjectName(QStringLiteral("Button13"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(ButtonSpacing);
    // All four buttons get the same fixed size and do not act as default buttons; the stretch
    // after them keeps the row packed to the left.
    for (QPushButton *b : {Button14, Button12, Button7, Button13}) {
        b->setFixedSize(ButtonWidth, ButtonHeight);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    // The find panel gets the window, both tab widgets, the target and the page list, plus a
    // callback through which it can have every page's controls made.
    m_find = new FindPanel({this, Pages, PageControl1, m_target, &m_pages, [this] { buildAllPages(); }}, this);
    HostButton = new QPushButton(QStringLiteral("Open on a Host..."), this);
    HostButton->setObjectName(QStringLiteral("HostButton"));
    // ClickFocus lets the host button take focus only by a click, so Tab never stops on it and
    // putButtonsAfter leaves it out.
    HostButton->setFocusPolicy(Qt::ClickFocus);
    HostButton->setAutoDefault(false);
    HostButton->setToolTip(QStringLiteral("Opens the configuration file where the bot runs, on a host reached "
                                          "with ssh (Ctrl+Shift+O); Ctrl+S saves it back there."));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(6);
    layout->addWidget(Pages);
    layout->addLayout(buttons);
    // The host button goes into the layout that the find panel returns from adding itself.
    m_find->addTo(layout)->addWidget(HostButton);
    layout->addStretch(1);
    // The starting size is 626 by 478: 409 for the pages, plus 2 × 25 for the button rows, plus
    // 19.
    resize(PagesWidth + 1, PagesHeight + 2 * ButtonHeight + 19);

    // Before any page has made its controls, the buttons follow the tab widget itself in the Tab
    // order.
    putButtonsAfter(Pages);

    connect(Button14, &QPushButton::clicked, this, &TForm1::Button14Click);
    connect(Button12, &QPushButton::clicked, this, &TForm1::Button12Click);
    connect(Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
    connect(Button13, &QPushButton::clicked, this, &TForm1::Button13Click);
    connect(HostButton, &QPushButton::clicked, this, &TForm1::HostButtonClick);
    // F1 anywhere in this window, but not in the preview window above it.
    auto *f1 = new QShortcut(QKeySequence::HelpContents, this, nullptr, nullptr,
                             Qt::WidgetWithChildrenShortcut);
    connect(f1, &QShortcut::activated, this, &TForm1::helpRequested);
    auto *open = new QShortcut(QKeySequence::Open, this);
    // Ctrl+O does the same as the open button.
    connect(open, &QShortcut::activated, this, &TForm1::Button14Click);
    auto *host = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this);
    connect(host, &QShortcut::activated, this, &TForm1::HostButtonClick);
    auto *save = new QShortcut(QKeySequence::Save, this);
    // Ctrl+S writes back with a memo freshly regenerated from the pages. It dereferences
    // m_preview, which setPreview must have set.
    connect(save, &QShortcut::activated, this, [this] {
        SaveRoutine::saveBack(this, SaveDialog1, m_preview->freshMemo(), m_opened);
    });
    auto *apply = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), this);
    // Ctrl+Shift+R goes through the preview, which regenerates the text itself when it is hidden.
    connect(apply, &QShortcut::activated, this, [this] { m_preview->applyToBot(); });
    // Drops are enabled for the whole window; dragEnterEvent decides which drags are accepted.
    setAcceptDrops(true);
}

void TForm1::buildAllPages()
{
    // Each page is asked to make its controls; by the header's contract, pages already built are
    // left as they are.
    for (SettingsPage *page : std::as_const(m_pages))
        page->ensureBuilt();
}

void TForm1::pageBuilt(SettingsPage *page)
{
    // Defaults are captured as the controls stand right after building, so any value a control
    // holds at that moment counts as its page's default.
    for (QWidget *sheet : page->sheets()) {
        SingleLineGuard::install(sheet);
        m_defaults.capture(sheet);
    }
    m_find->pageBuilt(page);
    // The page's controls joined the end of the window's focus chain, after
    // the buttons, which were made before them: Tab is to go from the last
    // control of a page to the buttons, so they move after it.
    for (QWidget *w = previousInFocusChain(); w != this && w != Button13; w = w->previousInFocusChain()) {
        // The walk starts at the last widget in the window's focus chain and goes backwards,
        // skipping widgets that take no focus. It stops at the help button or the window itself,
        // and then the order is left as it was. For a page that appended an edit and then a label,
        // the label is skipped and the buttons move after the edit.
        if (w->focusPolicy() != Qt::NoFocus) {
            putButtonsAfter(w);
            return;
        }
    }
}

void TForm1::putButtonsAfter(QWidget *w)
{
    // The pages first, then open, then save before preview although it
    // stands to its right.
    setTabOrder(w, Button14);
    // The resulting chain is w, open, save, preview, help. HostButton is not in it because it only
    // takes click focus.
    setTabOrder(Button14, Button7);
    setTabOrder(Button7, Button12);
    setTabOrder(Button12, Button13);
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, such as a restore from minimized, are ignored, so only the first show
    // from the program centres the window and later ones keep where it was moved.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // On an available area of 1920 by 1040 at the origin, the area's centre is (959, 519) and
        // the window's own rect centre is (312, 238), so the window moves to (647, 281).
        move(area.center() - rect().center());
    }
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program, preview window and all.
    event->accept();
    QCoreApplication::quit();
}

void TForm1::Button14Click()
{
    // The dialog member is passed by reference-style use so that it can be created on first use
    // and reused after (see the header's note).
    OpenRoutine::chooseAndOpen(this, OpenDialog1);
}

bool TForm1::openFile(const QString &path)
{
    return OpenRoutine::openFile(this, path);
}

void TForm1::HostButtonClick()
{
    // A cancelled host dialog does nothing. A host is remembered only when opening the file there
    // succeeds.
    if (const std::optional<Location> chosen = HostDialog::choose(this)) {
        if (OpenRoutine::openLocation(this, *chosen))
            HostDialog::remember(*chosen);
    }
}

void TForm1::setOpenedFile(const Location &location, const QByteArray &bytes)
{
    // The title becomes "<short name> - <application title>"; m_title keeps the bare title for the
    // next file.
    setWindowTitle(QStringLiteral("%1 - %2").arg(location.shortName(), m_title));
    SaveRoutine::offerName(this, SaveDialog1, location);
    m_opened->set(location, bytes);
    m_find->fileOpened();
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag that is not accepted here is refused, so only a single local file shows a drop
    // cursor.
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Opening shows message boxes: let the drag finish first.
    QMetaObject::invokeMethod(this, [this, path] { openFile(path); }, Qt::QueuedConnection);
}

void TForm1::Button12Click()
{
    m_preview->showPreview();
}

void TForm1::Button7Click()
{
    SaveRoutine::saveMemo(this, SaveDialog1, m_preview->freshMemo(), m_opened);
}

void TForm1::Button13Click()
{
    HelpViewer::showHelp(this, QStringLiteral("Contents"));
}

void TForm1::helpRequested()
{
    // F1 on the help button opens the Contents topic; F1 anywhere else in the window opens the
    // Index.
    HelpViewer::showHelp(this, focusWidget() == Button13 ? QStringLiteral("Contents")
                                                         : QStringLiteral("Index"));
}
