/*
 * Apply to Bot refuses first when no file is open, and then when the opened file changed on disk
 * since it was opened. Otherwise it builds a Place::ApplyRequest from the memo's bytes, a check
 * callback and a callback that keeps the original, and runs Place::apply while a progress window
 * stays drawn. The bytes are recorded as saved only when the bot took them or gave no answer. One
 * message box then reports the outcome, and for a bot stopped in the background it offers to start
 * the bot again, which runs under its own progress window and box.
 */
#include "applyroutine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "apply.h"
#include "foldercheck.h"
#include "runningbot.h"
#include "openedfile.h"
#include "saveroutine.h"
#include "shownprogress.h"

namespace ApplyRoutine {

namespace {

// The report's lines below its first: the errors that keep the bot from
// reading the file, then what a rehash leaves for later.
QString findingsOf(const Place::ApplyReport &report)
{
    QStringList lines;
    // Only error findings are listed; warnings do not appear in this box.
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

// Shows what happened; true when the bot stopped and the user asked to
// start it again.
bool show(QWidget *window, const Place::ApplyReport &report)
{
    using Result = Place::ApplyReport::Result;
    QMessageBox box(window);
    box.setObjectName(QStringLiteral("ApplyReport"));
    box.setWindowTitle(QCoreApplication::applicationName());
    // Taken shows as information, Stopped or Unreadable as critical, and every other result as a
    // warning.
    box.setIcon(report.result == Result::Taken      ? QMessageBox::Information
                : report.result == Result::Stopped || report.result == Result::Unreadable
                    ? QMessageBox::Critical
                    : QMessageBox::Warning);
    box.setText(report.line);
    box.setInformativeText(findingsOf(report));
    if (!report.botSaid.isEmpty())
        box.setDetailedText(QStringLiteral("What the bot logged:\n") + report.botSaid.join(QLatin1Char('\n')));
    box.setStandardButtons(QMessageBox::Ok);
    // A bot that ran in the background is started again as it was; one in
    // the foreground belongs to its terminal or service, which the line
    // names.
    QPushButton *startAgain = nullptr;
    // The Start Bot Again button is offered only for a stopped bot that ran in the background.
    if (report.result == Result::Stopped && !report.bot.foreground) {
        startAgain = box.addButton(QStringLiteral("Start Bot Again"), QMessageBox::ActionRole);
        startAgain->setObjectName(QStringLiteral("StartAgainButton"));
    }
    box.exec();
    // Only a click on that button returns true; Ok or closing the box returns false.
    return startAgain && box.clickedButton() == startAgain;
}

void startAgain(QWidget *window, Place::Place &place, const Place::RunningBot &bot)
{
    ShownProgress shown(window, QStringLiteral("Starting the bot again..."), QStringLiteral("StartAgainProgress"), 0,
                        false);
    // The outcome's runs flag picks an information or a warning box, and its line is the box's
    // text.
    const Place::StartedAgain started = Place::startBotAgain(place, bot, shown.keepWaiting());
    shown.close();
    QMessageBox box(started.runs ? QMessageBox::Information : QMessageBox::Warning,
                    QCoreApplication::applicationName(), started.line, QMessageBox::Ok, window);
    box.setObjectName(QStringLiteral("StartAgainReport"));
    box.exec();
}

} // namespace

void applyMemo(QWidget *window, const QPlainTextEdit *memo, OpenedFile *opened, BotVersion version)
{
    // Nothing is checked or sent without an opened file; a new file can only be saved.
    if (!opened->isOpen()) {
        QMessageBox::information(window, QCoreApplication::applicationName(),
                                 QStringLiteral("Apply to Bot makes a running bot read the file it runs. "
                                                "Open that file first (Ctrl+O, or Ctrl+Shift+O on a host), "
                                                "in the bot's folder; a new file can only be saved."));
        return;
    }
    const Location &file = opened->location();
    const QString folder = file.folder().path;
    const std::shared_ptr<Place::Place> place = Place::placeOf(file);

    // The bot is given some seconds to answer: the window stays drawn.
    ShownProgress shown(window, QStringLiteral("Waiting for the bot to read %1...").arg(file.shortName()),
                        QStringLiteral("ApplyProgress"), 0, false);
    // The on-disk check comes before any write. A file that changed since it was opened stops
    // everything, with nothing written.
    if (opened->changedSince(shown.keepWaiting())) {
        shown.close();
        QMessageBox::warning(window, QCoreApplication::applicationName(),
                             QStringLiteral("%1 changed since it was opened, so the bot may run other than "
                                            "what was opened. Nothing was written and nothing sent: open "
                                            "the file again to see it as it is now.")
                                 .arg(file.displayName()));
        return;
    }
    Place::ApplyRequest request;
    request.file = file.path;
    request.botFolder = folder;
    request.version = version;
    request.newBytes = SaveRoutine::memoBytes(memo, opened);
    // The callback captures place, folder and the progress window by reference, so it must not
    // outlive this call.
    request.check = [&](const QByteArray &bytes) {
        QList<ConfigCheck::Finding> findings;
        // If the check cannot run in the bot's folder, the bytes are checked alone, against the
        // same version.
        if (!Place::checkInFolder(*place, folder, bytes, version, &findings, shown.keepWaiting()))
            findings = ConfigCheck::checkBytes(bytes, version);
        return findings;
    };
    request.keepOriginal = [&] { return opened->keepOriginal(file, shown.keepWaiting()); };
    const Place::ApplyReport report = Place::apply(*place, request, shown.keepWaiting());
    shown.close();
    using Result = Place::ApplyReport::Result;
    // Any other result leaves the OpenedFile's record of saved bytes as it was.
    if (report.result == Result::Taken || report.result == Result::NoAnswer)
        opened->saved(*request.newBytes);
    if (show(window, report))
        startAgain(window, *place, report.bot);
}

} // namespace ApplyRoutine
