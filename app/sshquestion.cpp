/*
 * Builds a dialog for one ssh prompt. Host-key questions get Trust This Host and Cancel; any other
 * prompt gets a hidden-text line edit. ask() runs it modally and turns acceptance into the answer:
 * the typed text, or "yes" for a host key. install() hands ask() to the askpass bridge, so each
 * prompt a step on a host receives opens this dialog.
 */
#include "sshquestion.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "askpass.h"

SshQuestion::SshQuestion(QWidget *parent, const QString &host, const QString &prompt) : QDialog(parent)
{
    setObjectName(QStringLiteral("SshQuestion"));
    setWindowTitle(QStringLiteral("%1 \u2014 %2").arg(QCoreApplication::applicationName(), host));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(prompt.trimmed(), this);
    text->setObjectName(QStringLiteral("PromptLabel"));
    // Plain text, so nothing in ssh's prompt is taken as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // Selectable so the fingerprint can be copied to compare it.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(this);
    if (isHostKeyQuestion(prompt)) {
        QPushButton *trust = buttons->addButton(QStringLiteral("Trust This Host"), QDialogButtonBox::AcceptRole);
        trust->setObjectName(QStringLiteral("TrustButton"));
        buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
        // Trusting a key takes a deliberate click, not Enter.
        trust->setAutoDefault(false);
        buttons->button(QDialogButtonBox::Cancel)->setDefault(true);
    } else {
        AnswerEdit = new QLineEdit(this);
        AnswerEdit->setObjectName(QStringLiteral("AnswerEdit"));
        AnswerEdit->setEchoMode(QLineEdit::Password);
        // The trimmed prompt names the field for screen readers, and the buddy lets the label's
        // shortcut focus it.
        AnswerEdit->setAccessibleName(prompt.trimmed());
        text->setBuddy(AnswerEdit);
        layout->addWidget(AnswerEdit);
        buttons->addButton(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
        buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    }
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(460);
}

bool SshQuestion::isHostKeyQuestion(const QString &prompt)
{
    // Either phrase marks the host-key question, as in "continue connecting
    // (yes/no/[fingerprint])?".
    return prompt.contains(QLatin1String("continue connecting")) || prompt.contains(QLatin1String("(yes/no"));
}

std::optional<QString> SshQuestion::ask(QWidget *parent, const QString &host, const QString &prompt)
{
    SshQuestion question(parent, host, prompt);
    if (question.exec() != QDialog::Accepted)
        return std::nullopt;
    // With no edit the dialog was the host-key question, and "yes" is the answer ssh takes for it.
    return question.AnswerEdit ? question.AnswerEdit->text() : QStringLiteral("yes");
}

void SshQuestion::install(QWidget *parent)
{
    // A QPointer turns a deleted parent into null rather than a dangling pointer, so the dialog
    // then opens without a parent.
    Place::AskpassBridge::instance().setAsker([window = QPointer<QWidget>(parent)](const QString &host,
                                                                                const QString &prompt) {
        // Over the dialog the step was started from, if one is open.
        QWidget *over = QApplication::activeModalWidget();
        return ask(over ? over : window.data(), host, prompt);
    });
}
