#include "saveroutine.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include <cstring>

#include "document.h"
#include "localplace.h"
#include "openedfile.h"
#include "shownprogress.h"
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

void offerName(QWidget *window, QFileDialog *&dialog, const Location &opened)
{
    createDialog(window, dialog);
    dialog->setProperty("lastFileName", opened.isLocal() ? opened.path : opened.fileName());
}

namespace {

// Asked before a save replaces the opened file that someone else (the bot's
// owner on the host, another editor) changed since it was opened.
bool mayReplace(QWidget *window, const Location &target, const OpenedFile *opened, ShownProgress &shown)
{
    if (!opened->is(target) || !opened->changedSince(shown.keepWaiting()))
        return true;
    shown.close();
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
                    QStringLiteral("%1 changed since it was opened.").arg(target.displayName()), QMessageBox::NoButton,
                    window);
    box.setObjectName(QStringLiteral("ChangedQuestion"));
    box.setInformativeText(QStringLiteral("Someone else, or the bot, changed it meanwhile. Overwrite it with "
                                          "this text, or cancel and keep the window as it is?"));
    QPushButton *overwrite = box.addButton(QStringLiteral("Overwrite"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == overwrite;
}

bool writeHere(QWidget *window, const QString &path, const QByteArray &bytes, bool secret)
{
    switch (writeFile(path, bytes, secret)) {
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

enum class OnHost { Written, Failed, LocalCopy };

// A save on a host that failed: the window keeps every value and the text,
// and offers to save a local copy instead.
OnHost failedOnHost(QWidget *window, const Location &target, const Place::Outcome &failed)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    failed.cancelled ? QStringLiteral("Saving %1 was cancelled. The file there is whole: as it "
                                                      "was, or with the new text if it had just arrived.")
                                           .arg(target.displayName())
                                     : failed.error,
                    QMessageBox::NoButton, window);
    box.setObjectName(QStringLiteral("SaveProblem"));
    box.setInformativeText(QStringLiteral("Every setting and the preview's text are as they were."));
    QPushButton *copy = box.addButton(QStringLiteral("Save a Local Copy..."), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Close);
    box.exec();
    return box.clickedButton() == copy ? OnHost::LocalCopy : OnHost::Failed;
}

// Keeps the opened file's original, then writes `bytes` over `target`.
OnHost writeOnHost(QWidget *window, const Location &target, const QByteArray &bytes, bool secret,
                   OpenedFile *opened, ShownProgress &shown)
{
    Place::Outcome written = opened->keepOriginal(target, shown.keepWaiting());
    if (written)
        written = Place::placeOf(target)->write(target.path, bytes, Place::WriteOptions{secret}, shown.keepWaiting());
    shown.close();
    return written ? OnHost::Written : failedOnHost(window, target, written);
}

// The memo written to `target`, here or on a host, as every save writes:
// asked first when it replaces the opened file changed meanwhile, the
// opened file's original kept before the first save over it.
bool writeMemo(QWidget *window, QFileDialog *&dialog, const Location &target, const QPlainTextEdit *memo,
               OpenedFile *opened);

// Asks for a local file name and writes the memo to it.
bool chooseAndWrite(QWidget *window, QFileDialog *&dialog, const QPlainTextEdit *memo, OpenedFile *opened)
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
    return writeMemo(window, dialog, Location{{}, 0, path}, memo, opened);
}

bool writeMemo(QWidget *window, QFileDialog *&dialog, const Location &target, const QPlainTextEdit *memo,
               OpenedFile *opened)
{
    ShownProgress shown(window, QStringLiteral("Saving %1…").arg(target.shortName()), QStringLiteral("SaveProgress"),
                        0);
    if (!mayReplace(window, target, opened, shown))
        return false;
    const QByteArray bytes = memoBytes(memo, opened);
    const bool secret = holdsPassword(typedText(memo->document()));
    if (target.isLocal()) {
        if (const Place::Outcome kept = opened->keepOriginal(target); !kept) {
            QMessageBox::critical(window, QCoreApplication::applicationName(), kept.error);
            return false;
        }
        if (!writeHere(window, target.path, bytes, secret))
            return false;
    } else {
        switch (writeOnHost(window, target, bytes, secret, opened, shown)) {
        case OnHost::Written:
            break;
        case OnHost::Failed:
            return false;
        case OnHost::LocalCopy:
            return chooseAndWrite(window, dialog, memo, opened);
        }
    }
    if (opened->is(target))
        opened->saved(bytes);
    return true;
}

} // namespace

bool saveMemo(QWidget *window, QFileDialog *&dialog, const QPlainTextEdit *memo, OpenedFile *opened)
{
    const Location &from = opened->location();
    if (!opened->isOpen() || from.isLocal())
        return chooseAndWrite(window, dialog, memo, opened);
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                    QStringLiteral("%1 came from %2.").arg(from.fileName(), from.hostName()), QMessageBox::NoButton,
                    window);
    box.setObjectName(QStringLiteral("SaveWhereQuestion"));
    box.setInformativeText(QStringLiteral("Save it back there (%1), or choose a local file?").arg(from.displayName()));
    QPushButton *back = box.addButton(QStringLiteral("Save on the Host"), QMessageBox::AcceptRole);
    QPushButton *local = box.addButton(QStringLiteral("Choose a Local File..."), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(back);
    box.exec();
    if (box.clickedButton() == back)
        return writeMemo(window, dialog, from, memo, opened);
    if (box.clickedButton() == local)
        return chooseAndWrite(window, dialog, memo, opened);
    return false;
}

bool saveBack(QWidget *window, QFileDialog *&dialog, const QPlainTextEdit *memo, OpenedFile *opened)
{
    if (!opened->isOpen())
        return chooseAndWrite(window, dialog, memo, opened);
    return writeMemo(window, dialog, opened->location(), memo, opened);
}

} // namespace SaveRoutine
