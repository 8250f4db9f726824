#include "applyroutine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>

#include "apply.h"
#include "foldercheck.h"
#include "localplace.h"
#include "openedfile.h"
#include "saveroutine.h"

namespace ApplyRoutine {

namespace {

// The report's lines below its first: the errors that keep the bot from
// reading the file, then what a rehash leaves for later.
QString findingsOf(const Place::ApplyReport &report)
{
    QStringList lines;
    for (const ConfigCheck::Finding &f : report.findings)
        if (f.severity == ConfigCheck::Finding::Severity::Error)
            lines << QStringLiteral("Line %1: %2").arg(f.line).arg(f.message);
    if (report.result == Place::ApplyReport::Result::Taken
        || report.result == Place::ApplyReport::Result::NoAnswer)
        for (const RehashCheck::NotApplied &n : report.notApplied)
            lines << (n.line ? QStringLiteral("Line %1: %2 changed: %3").arg(n.line).arg(n.what, n.advice)
                             : QStringLiteral("%1 changed: %2").arg(n.what, n.advice));
    return lines.join(QLatin1Char('\n'));
}

void show(QWidget *window, const Place::ApplyReport &report)
{
    using Result = Place::ApplyReport::Result;
    QMessageBox box(window);
    box.setObjectName(QStringLiteral("ApplyReport"));
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setIcon(report.result == Result::Taken      ? QMessageBox::Information
                : report.result == Result::Stopped || report.result == Result::Unreadable
                    ? QMessageBox::Critical
                    : QMessageBox::Warning);
    box.setText(report.line);
    box.setInformativeText(findingsOf(report));
    if (!report.botSaid.isEmpty())
        box.setDetailedText(QStringLiteral("What the bot logged:\n") + report.botSaid.join(QLatin1Char('\n')));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

} // namespace

void applyMemo(QWidget *window, const QPlainTextEdit *memo, OpenedFile *opened, BotVersion version)
{
    const QString path = opened->path();
    if (path.isEmpty()) {
        QMessageBox::information(window, QCoreApplication::applicationName(),
                                 QStringLiteral("Apply to Bot makes a running bot read the file it runs. "
                                                "Open that file first (Ctrl+O), in the bot's folder; "
                                                "a new file can only be saved."));
        return;
    }
    const QString folder = QFileInfo(path).absolutePath();
    Place::LocalPlace here;
    Place::ApplyRequest request;
    request.file = path;
    request.botFolder = folder;
    request.version = version;
    request.newBytes = SaveRoutine::memoBytes(memo, opened);
    request.check = [&](const QByteArray &bytes) {
        QList<ConfigCheck::Finding> findings;
        if (!Place::checkInFolder(here, folder, bytes, version, &findings))
            findings = ConfigCheck::checkBytes(bytes, version);
        return findings;
    };
    request.keepOriginal = [&]() -> Place::Outcome {
        if (opened->keepOriginal(window, path))
            return {};
        return Place::Outcome::failure(QStringLiteral("The original of %1 could not be kept.")
                                           .arg(QDir::toNativeSeparators(path)));
    };

    // The bot is given some seconds to answer: the window stays drawn.
    QProgressDialog progress(QStringLiteral("Waiting for the bot to read %1...").arg(QFileInfo(path).fileName()),
                             QString(), 0, 0, window);
    progress.setObjectName(QStringLiteral("ApplyProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(500);
    const Place::ApplyReport report = Place::apply(here, request, [&progress] {
        progress.setValue(0);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    });
    progress.reset();
    show(window, report);
}

} // namespace ApplyRoutine
