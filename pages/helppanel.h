#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;

// A help panel: prose beside a group of settings, on the button face, in an
// ordinary editable text box. Most panels sit on pages the user never opens,
// and a text box is among the costliest widgets to build, so the panel is a
// bare widget that makes its text box when it is first shown (or asked for
// it), and until then keeps its text and answers the layout as the text box
// would.
class HelpPanel : public QWidget
{
    Q_OBJECT
public:
    explicit HelpPanel(QWidget *parent = nullptr);

    void setPlainText(const QString &text);
    QString toPlainText() const;
    void setVerticalScrollBarPolicy(Qt::ScrollBarPolicy policy);

    // The text box, made on first use.
    QPlainTextEdit *textBox();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPlainTextEdit *m_textBox = nullptr;
    QString m_text;
    Qt::ScrollBarPolicy m_vertical = Qt::ScrollBarAsNeeded;
};
