#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

// What ssh asks while a step on a host waits, asked in a dialog of the
// program: whether to trust a host key it has never seen (the prompt,
// fingerprint and all, with Trust This Host and Cancel), or a key's
// passphrase, a password or a one-time code (typed unseen).
class SshQuestion : public QDialog
{
    Q_OBJECT
public:
    SshQuestion(QWidget *parent, const QString &host, const QString &prompt);

    // Makes ssh's questions come to this dialog, over `parent` (or over
    // the dialog that is open then).
    static void install(QWidget *parent);
    // Asks `prompt` of the user: the answer, or nullopt when cancelled.
    static std::optional<QString> ask(QWidget *parent, const QString &host, const QString &prompt);

    // ssh's question whether to trust a host key it has not seen.
    static bool isHostKeyQuestion(const QString &prompt);

private:
    QLineEdit *AnswerEdit = nullptr; // none for a host key
};
