#include "openroutine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "Unit1.h"
#include "bottarget.h"
#include "openedfile.h"
#include "saveroutine.h"
#include "settingspage.h"

namespace OpenRoutine {

namespace {

void showProblem(QWidget *window, const QString &path, const QString &problem)
{
    QMessageBox::critical(window, QCoreApplication::applicationName(),
                          QStringLiteral("Cannot open %1: %2.")
                              .arg(QDir::toNativeSeparators(path), problem));
}

// The file's bytes, or a null array after saying why there are none.
QByteArray readBytes(QWidget *window, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        showProblem(window, path, QStringLiteral("there is no such file"));
        return {};
    }
    if (info.isDir()) {
        showProblem(window, path, QStringLiteral("it is a folder, not a file"));
        return {};
    }
    if (!info.isFile()) {
        showProblem(window, path, QStringLiteral("it is not an ordinary file"));
        return {};
    }
    if (info.size() > ConfigReader::MaxFileSize) {
        showProblem(window, path,
                    QStringLiteral("at %1 MB it is too large to be a configuration file")
                        .arg(info.size() / (1024 * 1024)));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showProblem(window, path, file.errorString().toLower());
        return {};
    }
    QByteArray bytes = file.read(ConfigReader::MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        showProblem(window, path, file.errorString().toLower());
        return {};
    }
    if (bytes.isNull())
        bytes = QByteArray(""); // empty, but read
    return bytes;
}

QString firstLine(const QString &text)
{
    const int br = int(text.indexOf(QLatin1Char('\n')));
    return br < 0 ? text : text.left(br) + QStringLiteral(" …");
}

QString plural(qsizetype n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

void showReport(TForm1 *window, const QString &path, const OpenReport &report)
{
    const QString name = QFileInfo(path).fileName();
    QStringList summary;
    summary << QStringLiteral("Opened %1.").arg(name);
    if (report.target == BotVersion::Eggdrop110 || report.targetChanged)
        summary << QStringLiteral("It is written for %1: the Bot Version is set to it.")
                       .arg(report.target == BotVersion::Eggdrop110 ? QStringLiteral("Eggdrop 1.10")
                                                                    : QStringLiteral("Eggdrop 1.8"));
    summary << QStringLiteral("%1 went to their controls.")
                   .arg(plural(report.settings, "setting", "settings"));
    summary << (report.kept.isEmpty()
                    ? QStringLiteral("No command had to be kept on the Custom page.")
                    : QStringLiteral("%1 no page holds %2 kept word for word on the Custom page.")
                          .arg(plural(report.kept.size(), "command", "commands"),
                               QLatin1String(report.kept.size() == 1 ? "is" : "are")));
    if (report.comments > 0)
        summary << QStringLiteral("%1 dropped.")
                       .arg(plural(report.comments, "comment line was", "comment lines were"));
    if (!report.defaults.isEmpty())
        summary << QStringLiteral("%1 not in the file and took the pages' defaults.")
                       .arg(plural(report.defaults.size(), "setting was", "settings were"));
    if (report.latin1)
        summary << QStringLiteral("The file is not UTF-8: it was read as Latin-1.");
    if (report.byteOrderMark)
        summary << QStringLiteral("The byte order mark at its start was dropped.");
    summary << QStringLiteral("The first save over %1 keeps its original as %2.")
                   .arg(name, QFileInfo(OpenedFile::backupName(path)).fileName());

    QStringList details;
    auto section = [&details](const QString &title, const QList<OpenReport::Line> &lines) {
        if (lines.isEmpty())
            return;
        details << title;
        for (const OpenReport::Line &l : lines)
            details << QStringLiteral("  line %1: %2").arg(l.line).arg(firstLine(l.text));
        details << QString();
    };
    section(QStringLiteral("Kept on the Custom page:"), report.kept);
    section(QStringLiteral("Set again further on (the later line counts):"), report.replaced);
    section(QStringLiteral("Taken with a change of form:"), report.notes);
    if (!report.defaults.isEmpty())
        details << QStringLiteral("Not in the file, so at the pages' defaults:")
                << QStringLiteral("  ") + report.defaults.join(QStringLiteral(", "));

    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(), summary.join(QLatin1Char('\n')),
                    QMessageBox::Ok, window);
    box.setObjectName(QStringLiteral("OpenReport"));
    box.setDetailedText(details.join(QLatin1Char('\n')));
    box.exec();
}

} // namespace

void chooseAndOpen(TForm1 *window, QFileDialog *&dialog)
{
    if (!dialog) {
        dialog = new QFileDialog(window);
        dialog->setObjectName(QStringLiteral("OpenDialog1"));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setWindowTitle(QStringLiteral("Open Config File"));
        if (!window->openedFile().isEmpty())
            dialog->setDirectory(QFileInfo(window->openedFile()).absolutePath());
    }
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    // Next time in the same folder, however the name was given.
    dialog->setDirectory(QFileInfo(path).absolutePath());
    openFile(window, path);
}

bool readInto(TForm1 *window, const QByteArray &bytes, OpenReport *report,
              ConfigReader::Error *error)
{
    ConfigReader::File file;
    if (!ConfigReader::read(bytes, &file, error))
        return false;
    // From here on nothing can fail: the pages turn to the bot the file is
    // written for, and set their controls.
    const BotVersion target = BotTarget::ofFile(file);
    const bool targetChanged = target != window->botTarget()->value();
    window->botTarget()->set(target);
    SectionReader reader(file, window->controlDefaults(), target);
    SettingsPage *rest = nullptr;
    for (SettingsPage *page : window->settingsPages()) {
        if (page->keepsTheRest())
            rest = page;
        else
            page->read(reader);
    }
    if (rest)
        rest->read(reader);
    *report = reader.report();
    report->targetChanged = targetChanged;
    return true;
}

bool openFile(TForm1 *window, const QString &path)
{
    const QByteArray bytes = readBytes(window, path);
    if (bytes.isNull())
        return false;
    OpenReport report;
    ConfigReader::Error error;
    if (!readInto(window, bytes, &report, &error)) {
        showProblem(window, path,
                    error.line > 0 ? QStringLiteral("line %1: %2").arg(error.line).arg(error.message)
                                   : error.message);
        return false;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The title, both save dialogs and a preview that is shown follow.
    window->setOpenedFile(absolute);
    showReport(window, absolute, report);
    return true;
}

} // namespace OpenRoutine
