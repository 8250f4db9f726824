#include "saveroutine.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <cstring>

#include "document.h"
#include "localplace.h"
#include "openedfile.h"
#include "typedtext.h"

namespace SaveRoutine {

QByteArray fileBytes(const QTextDocument *document)
{
    // The raw text, in one piece: the blocks' own characters (toPlainText()
    // would turn no-break spaces into blanks), each block ended by U+2029
    // but the last. A last block that is empty is the one after a final
    // line break, and ends nothing.
    const QString raw = document->toRawText();
    const bool endsWithBreak = raw.isEmpty() || raw.back() == QChar::ParagraphSeparator;
#ifdef Q_OS_UNIX
    // Qt's 8-bit encoding is UTF-8 here, whatever the locale: encode once,
    // then turn each encoded U+2029 (E2 80 A9) into CR LF.
    const QByteArray encoded = raw.toUtf8();
    QByteArray bytes(encoded.size() + 2, Qt::Uninitialized);
    char *out = bytes.data();
    const char *in = encoded.constData();
    const char *const end = in + encoded.size();
    while (in < end) {
        const char *lead = static_cast<const char *>(std::memchr(in, '\xE2', end - in));
        if (!lead)
            lead = end;
        std::memcpy(out, in, lead - in);
        out += lead - in;
        in = lead;
        if (in == end)
            break;
        if (end - in >= 3 && in[1] == '\x80' && in[2] == '\xA9') {
            *out++ = '\r';
            *out++ = '\n';
            in += 3;
        } else {
            *out++ = *in++;
        }
    }
    if (!endsWithBreak) {
        *out++ = '\r';
        *out++ = '\n';
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
#else
    QString text = raw;
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    if (!endsWithBreak)
        text += QLatin1String("\r\n");
    return text.toLocal8Bit();
#endif
}

QByteArray memoBytes(const QPlainTextEdit *memo, const OpenedFile *opened)
{
    if (opened->rendered())
        return opened->bytesOf(typedText(memo->document()));
    return fileBytes(memo->document());
}

Result writeFile(const QString &path, const QByteArray &bytes, bool secret)
{
    switch (Place::replaceFile(path, bytes, secret)) {
    case Place::Replaced::Written:
        return Result::Written;
    case Place::Replaced::CannotCreate:
        return Result::CannotCreate;
    case Place::Replaced::WriteError:
        return Result::WriteError;
    }
    return Result::WriteError;
}

namespace {

void createDialog(QWidget *window, QFileDialog *&dialog)
{
    if (!dialog) {
        dialog = new QFileDialog(window);
        dialog->setObjectName(QStringLiteral("SaveDialog1"));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // All files are listed, nothing is added to the name, and an
        // existing file is replaced without a question. The platform's own
        // dialog is used where its theme has one (GTK, KDE); elsewhere this
        // is Qt's.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
}

} // namespace

void offerName(QWidget *window, QFileDialog *&dialog, const QString &path)
{
    createDialog(window, dialog);
    dialog->setProperty("lastFileName", path);
}

bool saveMemo(QWidget *window, QFileDialog *&dialog, const QPlainTextEdit *memo,
              OpenedFile *opened)
{
    createDialog(window, dialog);
    const QString last = dialog->property("lastFileName").toString();
    if (!last.isEmpty())
        dialog->selectFile(last);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        // A name typed and then cancelled was never chosen. The last chosen
        // one is offered again above; with none chosen yet, only a new
        // dialog is as empty as the first (a dialog cannot be given an
        // empty name, and a native one keeps what was typed in it).
        if (last.isEmpty()) {
            delete dialog;
            dialog = nullptr;
        }
        return false;
    }
    const QString path = dialog->selectedFiles().constFirst();
    dialog->setProperty("lastFileName", path);
    if (!opened->keepOriginal(window, path))
        return false;

    switch (writeFile(path, memoBytes(memo, opened), holdsPassword(typedText(memo->document())))) {
    case Result::Written:
        return true;
    case Result::CannotCreate:
        QMessageBox::critical(window, QCoreApplication::applicationName(),
                              QStringLiteral("Cannot create file %1.").arg(path));
        return false;
    case Result::WriteError:
        QMessageBox::critical(window, QCoreApplication::applicationName(), QStringLiteral("Stream write error."));
        return false;
    }
    return false;
}

} // namespace SaveRoutine
