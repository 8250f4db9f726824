#include "openroutine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QThread>

#include <memory>
#include <optional>

#include "Unit1.h"
#include "bottarget.h"
#include "configcheck.h"
#include "linewriter.h"
#include "document.h"
#include "openedfile.h"
#include "pagelist.h"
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
        constexpr qint64 MiB = 1024 * 1024;
        showProblem(window, path,
                    QStringLiteral("at %1 MB it is too large to be a configuration file")
                        .arg((info.size() + MiB - 1) / MiB));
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

// A report lists this many lines of a kind, and then how many more.
constexpr int ListedLines = 100;

void showReport(TForm1 *window, const QString &path, const OpenReport &report)
{
    const QString name = QFileInfo(path).fileName();
    QStringList summary;
    summary << QStringLiteral("Opened %1.").arg(name);
    // First of all, what the file brought with it.
    if (report.botStopsAt > 0)
        summary << QStringLiteral("The bot would stop with this file as it was opened, at line %1: %2.")
                       .arg(report.botStopsAt)
                       .arg(report.botStops);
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
        summary << QStringLiteral("%1 no page writes: saved in place, the file keeps them; in "
                                  "Quillmarsh's own layout they are dropped.")
                       .arg(plural(report.comments, "comment line", "comment lines"));
    if (!report.defaults.isEmpty())
        summary << QStringLiteral("%1 not in the file and took the pages' defaults.")
                       .arg(plural(report.defaults.size(), "setting was", "settings were"));
    if (report.latin1)
        summary << QStringLiteral("The file is not UTF-8: it was read, and is saved in place, as Latin-1.");
    if (report.byteOrderMark)
        summary << QStringLiteral("It begins with a byte order mark, which only a save in place keeps.");
    summary << QStringLiteral("The first save over %1 keeps its original as %2.")
                   .arg(name, QFileInfo(OpenedFile::backupName(path)).fileName());

    QStringList details;
    if (report.botStopsAt > 0)
        details << QStringLiteral("The bot stops with the file as it was opened:")
                << QStringLiteral("  line %1: %2").arg(report.botStopsAt).arg(report.botStops)
                << QString();
    auto section = [&details](const QString &title, const QList<OpenReport::Line> &lines) {
        if (lines.isEmpty())
            return;
        details << title;
        for (const OpenReport::Line &l : lines.first(std::min<qsizetype>(lines.size(), ListedLines)))
            details << QStringLiteral("  line %1: %2").arg(l.line).arg(firstLine(l.text));
        if (lines.size() > ListedLines)
            details << QStringLiteral("  and %1 more").arg(lines.size() - ListedLines);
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

// Work on a thread of its own, with a stack big enough for Tcl. Work that
// is given up ends by itself: it touches nothing of the caller's.
class Aside
{
public:
    explicit Aside(std::function<void()> work) : m_thread(QThread::create(std::move(work)))
    {
        m_thread->setStackSize(32 * 1024 * 1024);
        m_thread->start();
    }
    ~Aside()
    {
        if (m_thread)
            giveUp();
    }
    Aside(const Aside &) = delete;
    Aside &operator=(const Aside &) = delete;

    // Waits for the work, calling `tick` every few milliseconds: false, and
    // the work given up, when tick says stop.
    bool wait(const std::function<bool()> &tick)
    {
        while (!m_thread->wait(tick ? QDeadlineTimer(15) : QDeadlineTimer(QDeadlineTimer::Forever))) {
            if (!tick()) {
                giveUp();
                return false;
            }
        }
        delete m_thread;
        m_thread = nullptr;
        return true;
    }

private:
    void giveUp()
    {
        QThread *thread = std::exchange(m_thread, nullptr);
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, thread, [thread] { thread->wait(); });
        if (thread->isFinished())
            delete thread;
    }

    QThread *m_thread;
};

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
              ConfigReader::Error *error, const Progress &progress, bool check)
{
    auto cancelled = [error] {
        *error = {0, QString(), true};
        return false;
    };
    // The reader pass: the first 40 % of the way.
    ConfigReader::File file;
    ConfigReader::Progress reading;
    if (progress)
        reading = [&progress](qint64 done, qint64 total) {
            return progress(int(total > 0 ? done * 400 / total : 400));
        };
    if (!ConfigReader::read(bytes, &file, error, reading))
        return false;
    // The bot the file is written for, by its forms.
    const BotVersion target = BotTarget::ofFile(file);
    // The check of the text as it was opened, against that bot. It forks,
    // and Tcl's locks must be free then: nothing else uses Tcl while it
    // starts.
    auto findings = std::make_shared<QList<ConfigCheck::Finding>>();
    if (check) {
        Aside checking([findings, target, text = file.text] {
            *findings = ConfigCheck::check(text, target);
        });
        std::function<bool()> tick;
        if (progress)
            tick = [&progress] { return progress(550); };
        if (!checking.wait(tick))
            return cancelled();
    }

    // From here on nothing can fail; but the user may cancel, and then what
    // the controls held is put back.
    const QList<SettingsPage *> &pages = window->settingsPages();
    std::optional<ControlState> before;
    if (progress)
        before.emplace(pages);
    // The pages turn to the bot the file is written for, then read.
    const BotVersion previous = window->botTarget()->value();
    window->botTarget()->set(target);
    SectionReader reader(file, window->controlDefaults(), target);
    int permille = 700;
    bool goOn = true;
    if (progress)
        reader.setTick([&] { return goOn = goOn && progress(permille); });
    SettingsPage *rest = nullptr;
    for (int i = 0; i < pages.size() && goOn; ++i) {
        if (pages[i]->keepsTheRest())
            rest = pages[i];
        else
            pages[i]->read(reader);
        permille = 700 + int(250 * (i + 1) / pages.size());
        reader.tick();
    }
    if (rest) {
        // What the other pages write now, for the lines of the file that
        // they write anyway.
        reader.setPagesText([&pages, target] {
            LineWriter w;
            w.setTarget(target);
            for (SettingsPage *page : pages)
                if (!page->keepsTheRest())
                    page->write(w);
            return w.text();
        });
        if (goOn)
            rest->read(reader);
        reader.tick();
    }
    if (!goOn) {
        window->botTarget()->set(previous);
        before->restore();
        return cancelled();
    }
    *report = reader.report();
    report->targetChanged = target != previous;
    // The opened file is the document that saving edits: its bytes, its
    // commands, and the pages' own text of what they read from it.
    LineWriter own;
    own.reserve(bytes.size() + 16 * 1024);
    writeFile(pages, own);
    LineWriter other;
    other.reserve(bytes.size() + 16 * 1024);
    writeFile(pages, other,
              target == BotVersion::Eggdrop18 ? BotVersion::Eggdrop110 : BotVersion::Eggdrop18);
    QSet<int> replaced;
    for (const OpenReport::Line &l : std::as_const(report->replaced))
        replaced.insert(l.line);
    window->opened()->setDocument(Document::make(bytes, file, own.text(), target, replaced, other.text()));
    for (const ConfigCheck::Finding &f : std::as_const(*findings)) {
        if (f.severity == ConfigCheck::Finding::Severity::Error) {
            report->botStopsAt = f.line;
            report->botStops = f.message;
            break;
        }
    }
    return true;
}

bool openFile(TForm1 *window, const QString &path)
{
    // One open at a time: the progress of one lets events through.
    static bool opening = false;
    if (opening)
        return false;
    const QScopedValueRollback busy(opening, true);
    const QByteArray bytes = readBytes(window, path);
    if (bytes.isNull())
        return false;
    // An open that takes more than half a second shows how far it is.
    std::unique_ptr<QProgressDialog> dialog;
    QElapsedTimer clock;
    clock.start();
    const Progress progress = [&](int permille) {
        if (!dialog && clock.elapsed() >= 500) {
            dialog = std::make_unique<QProgressDialog>(
                QStringLiteral("Opening %1…").arg(QFileInfo(path).fileName()),
                QStringLiteral("Cancel"), 0, 1000, window);
            dialog->setObjectName(QStringLiteral("OpenProgress"));
            dialog->setWindowTitle(QCoreApplication::applicationName());
            dialog->setWindowModality(Qt::WindowModal);
            dialog->setAutoReset(false);
            dialog->setAutoClose(false);
            dialog->setMinimumDuration(0);
            dialog->show();
        }
        if (!dialog)
            return true;
        dialog->setValue(permille);
        QCoreApplication::processEvents();
        return !dialog->wasCanceled();
    };
    OpenReport report;
    ConfigReader::Error error;
    const bool opened = readInto(window, bytes, &report, &error, progress);
    dialog.reset();
    if (!opened) {
        if (!error.cancelled)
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
