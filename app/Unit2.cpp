/*
 * The preview window: a non-modal, always-on-top dialog whose editable text is regenerated from
 * the pages through the Generator. Regeneration happens each time the window is shown, when the
 * layout box is toggled while it is shown, and when a file is opened while it is shown. For an
 * opened file with the box unchecked, the generated text is rendered into that file's document,
 * and the rendering is stored in the shared OpenedFile. Every text change or bot change restarts a
 * 300 ms single-shot timer. When it fires, the text is checked and the list of findings refilled,
 * and choosing a finding moves the cursor to its line. freshMemo and applyToBot let the main
 * window use the same text while this window is hidden.
 */
#include "Unit2.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include "applyroutine.h"
#include "bottarget.h"
#include "configcheck.h"
#include "linewriter.h"
#include "openedfile.h"
#include "saveroutine.h"
#include "typedtext.h"

namespace {

// Milliseconds of quiet typing before the text is checked again.
constexpr int CheckDelay = 300;

} // namespace

TForm2::TForm2(Generator generate, OpenedFile *opened, const BotTarget *target, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint),
      m_generate(std::move(generate)), m_opened(opened), m_target(target)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Preview Eggdrop Config File ! ! !"));
    setModal(false);
    // Closing the preview must not end the program; only the main window's closeEvent quits.
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The editor's base colour is set to the button colour, so the text area takes the window's
    // background tone rather than the usual white.
    Memo1->setBackgroundRole(QPalette::Button);
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    Memo1->setPalette(pal);

    Button7 = new QPushButton(QStringLiteral("Save Config File ! ! !"), this);
    Button7->setObjectName(QStringLiteral("Button7"));
    Button7->setAutoDefault(false);
    Button7->setFixedHeight(25);

    OwnLayoutBox = new QCheckBox(QStringLiteral("Write in Quillmarsh's own layout"), this);
    OwnLayoutBox->setObjectName(QStringLiteral("OwnLayoutBox"));
    OwnLayoutBox->setEnabled(false);
    OwnLayoutBox->setToolTip(QStringLiteral(
        "Unchecked, an opened file is saved as it was, changed only where a setting was "
        "changed; checked, it is written anew in the program's layout."));

    ApplyButton = new QPushButton(QStringLiteral("Apply to Bot"), this);
    ApplyButton->setObjectName(QStringLiteral("ApplyButton"));
    ApplyButton->setAutoDefault(false);
    ApplyButton->setToolTip(QStringLiteral(
        "Saves the opened file where it came from and makes the bot that runs it read it "
        "(Ctrl+Shift+R); nothing is sent when the bot would stop on it."));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(6);
    layout->addWidget(Memo1, 1);
    // The list of findings sits between the text and the row holding the layout box and the apply
    // button.
    addCheckList(layout);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(6, 0, 6, 0);
    row->addWidget(OwnLayoutBox);
    row->addStretch(1);
    row->addWidget(ApplyButton);
    layout->addLayout(row);
    layout->addWidget(Button7);
    setFixedSize(552, 440);

    connect(Button7, &QPushButton::clicked, this, &TForm2::Button7Click);
    connect(ApplyButton, &QPushButton::clicked, this, &TForm2::ApplyButtonClick);
    auto *save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, [this] { SaveRoutine::saveBack(this, SaveDialog1, Memo1, m_opened); });
    auto *apply = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), this);
    connect(apply, &QShortcut::activated, this, &TForm2::ApplyButtonClick);
    // Each open reported by the shared OpenedFile runs fileOpened, whether this window is shown or
    // not.
    connect(m_opened, &OpenedFile::opened, this, &TForm2::fileOpened);
    // A toggle regenerates only while the window is shown; a hidden window regenerates anyway on
    // its next show.
    connect(OwnLayoutBox, &QCheckBox::toggled, this, [this] {
        if (isVisible())
            CreateMemo();
    });
}

void TForm2::addCheckList(QVBoxLayout *layout)
{
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedHeight(84);
    ListBox1->setAccessibleName(QStringLiteral("What the bot will make of this file"));
    layout->addWidget(ListBox1);
    connect(ListBox1, &QListWidget::itemClicked, this, &TForm2::ListBox1Click);
    // Clicks, Enter and arrow-key moves all lead to ListBox1Click, so the cursor follows the
    // finding chosen by any of them.
    connect(ListBox1, &QListWidget::itemActivated, this, &TForm2::ListBox1Click);
    connect(ListBox1, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *item) { ListBox1Click(item); });

    // The check runs once typing pauses, and once the new text is on the
    // screen, so that neither typing nor opening waits for it.
    m_checkTimer = new QTimer(this);
    m_checkTimer->setSingleShot(true);
    m_checkTimer->setInterval(CheckDelay);
    connect(m_checkTimer, &QTimer::timeout, this, &TForm2::CheckMemo);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TForm2::Memo1Change);
    // Another bot reads the same text differently.
    connect(m_target, &BotTarget::changed, this, &TForm2::Memo1Change);
}

void TForm2::Memo1Change()
{
    // start() on a running timer restarts it. Keystrokes 100 ms apart therefore give a single
    // check, 300 ms after the last one.
    m_checkTimer->start();
}

void TForm2::CheckMemo()
{
    const QList<ConfigCheck::Finding> findings =
        ConfigCheck::check(typedText(Memo1->document()), m_target->value());
    const QSignalBlocker quiet(ListBox1); // refilling is not choosing
    ListBox1->clear();
    for (const ConfigCheck::Finding &f : findings) {
        const bool error = f.severity == ConfigCheck::Finding::Severity::Error;
        auto *item = new QListWidgetItem(
            style()->standardIcon(error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning),
            QStringLiteral("Line %1: %2").arg(f.line).arg(f.message), ListBox1);
        // The finding's line number is stored on the item, counted from 1, since ListBox1Click
        // subtracts one to find the block.
        item->setData(Qt::UserRole, f.line);
        item->setData(Qt::AccessibleTextRole,
                      QStringLiteral("%1: %2").arg(error ? QStringLiteral("Error") : QStringLiteral("Warning"),
                                                   item->text()));
        item->setToolTip(item->text());
    }
    // The all-clear item carries no line data, so choosing it moves nothing.
    if (findings.isEmpty())
        new QListWidgetItem(style()->standardIcon(QStyle::SP_DialogApplyButton),
                            ConfigCheck::allClear(), ListBox1);
}

void TForm2::ListBox1Click(QListWidgetItem *item)
{
    if (!item || !item->data(Qt::UserRole).isValid())
        return;
    const QTextBlock block = Memo1->document()->findBlockByNumber(item->data(Qt::UserRole).toInt() - 1);
    if (!block.isValid())
        return;
    Memo1->setTextCursor(QTextCursor(block));
    Memo1->centerCursor();
}

void TForm2::CreateMemo()
{
    LineWriter w;
    const Document *document = m_opened->document();
    // The writer reserves the opened file's size plus 16 KiB: 56384 bytes for a 40000-byte file,
    // or 16384 when there is no document.
    w.reserve(document ? document->bytes().size() + 16 * 1024 : 16 * 1024);
    m_generate(w);
    // An opened file: the file itself, changed where the pages changed.
    std::optional<Document::Rendered> rendering;
    if (document && !OwnLayoutBox->isChecked())
        rendering = document->render(w.text(), w.target());
    // The editor shows the rendering when there is one, otherwise the plain generated text (no
    // document, or own layout checked). The OpenedFile gets the rendering, or none, each time.
    Memo1->setPlainText(rendering ? rendering->text : w.text());
    m_opened->setRendering(std::move(rendering));
}

void TForm2::showPreview()
{
    // An already visible window is only raised and activated, with no regeneration, so edits typed
    // into it stay.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
}

const QPlainTextEdit *TForm2::freshMemo()
{
    // Regenerating replaces any text typed into the editor, so a save from the main window writes
    // what the pages hold now.
    CreateMemo();
    return Memo1;
}

void TForm2::fileOpened(const Location &location)
{
    // The layout box is enabled only when the opened file has a document to render into.
    OwnLayoutBox->setEnabled(m_opened->document() != nullptr);
    SaveRoutine::offerName(this, SaveDialog1, location);
    // A hidden window does not regenerate here; its next show does.
    if (isVisible())
        CreateMemo();
}

void TForm2::showEvent(QShowEvent *event)
{
    // Runs before the window is drawn, each time it goes from hidden to visible.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TForm2::hideEvent(QHideEvent *event)
{
    // Reopen where the user left the window rather than centred again.
    if (!event->spontaneous())
        move(pos());
    QDialog::hideEvent(event);
}

void TForm2::FormShow()
{
    CreateMemo();
}

void TForm2::Button7Click()
{
    SaveRoutine::saveMemo(this, SaveDialog1, Memo1, m_opened);
}

void TForm2::ApplyButtonClick()
{
    ApplyRoutine::applyMemo(this, Memo1, m_opened, m_target->value());
}

void TForm2::applyToBot()
{
    // When shown, the text as the user sees it, edits included, is applied. When hidden, it is
    // first regenerated, and the message boxes are parented to the dialog's parent rather than to
    // the hidden dialog.
    if (isVisible()) {
        ApplyButtonClick();
        return;
    }
    CreateMemo();
    ApplyRoutine::applyMemo(parentWidget(), Memo1, m_opened, m_target->value());
}
