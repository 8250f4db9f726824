#include "helppanel.h"

#include <QPlainTextEdit>

namespace {

// What a text box tells the layout. It depends on the style's frame and
// scroll bar metrics alone, not on the text or the font, so one text box,
// made once, answers for all.
struct TextBoxHints
{
    QSize size;
    QSize minimum;
    QSizePolicy policy;
    Qt::FocusPolicy focus;
};

const TextBoxHints &textBoxHints()
{
    static const TextBoxHints hints = [] {
        QPlainTextEdit probe;
        return TextBoxHints{probe.sizeHint(), probe.minimumSizeHint(), probe.sizePolicy(),
                            probe.focusPolicy()};
    }();
    return hints;
}

} // namespace

HelpPanel::HelpPanel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(textBoxHints().policy);
    // Takes the focus as its text box will, so that it holds the text box's
    // place in the window's tab order.
    setFocusPolicy(textBoxHints().focus);
    // Two lines at least; the rest of the text is a scroll away.
    setMinimumHeight(2 * fontMetrics().lineSpacing() + 8);
}

void HelpPanel::setPlainText(const QString &text)
{
    if (m_textBox)
        m_textBox->setPlainText(text);
    else
        m_text = text;
}

QString HelpPanel::toPlainText() const
{
    return m_textBox ? m_textBox->toPlainText() : m_text;
}

void HelpPanel::setVerticalScrollBarPolicy(Qt::ScrollBarPolicy policy)
{
    m_vertical = policy;
    if (m_textBox)
        m_textBox->setVerticalScrollBarPolicy(policy);
}

QPlainTextEdit *HelpPanel::textBox()
{
    if (m_textBox)
        return m_textBox;
    m_textBox = new QPlainTextEdit(this);
    m_textBox->setAccessibleName(QStringLiteral("Help"));
    QPalette pal = m_textBox->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    m_textBox->setPalette(pal);
    m_textBox->setSizePolicy(sizePolicy());
    m_textBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textBox->setVerticalScrollBarPolicy(m_vertical);
    m_textBox->setGeometry(rect());
    m_textBox->setPlainText(m_text);
    m_text.clear();
    // The text box takes the panel's place in the tab order (made now, it
    // would come last in the window's, after the buttons), and the focus
    // given to the panel.
    setTabOrder(this, m_textBox);
    setFocusProxy(m_textBox);
    m_textBox->show();
    return m_textBox;
}

QSize HelpPanel::sizeHint() const
{
    return textBoxHints().size;
}

QSize HelpPanel::minimumSizeHint() const
{
    return textBoxHints().minimum;
}

void HelpPanel::showEvent(QShowEvent *event)
{
    textBox();
    QWidget::showEvent(event);
}

void HelpPanel::resizeEvent(QResizeEvent *event)
{
    if (m_textBox)
        m_textBox->setGeometry(rect());
    QWidget::resizeEvent(event);
}
