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

#include "bottarget.h"
#include "configcheck.h"
#include "linewriter.h"
#include "document.h"
#include "openedfile.h"
#include "pagelist.h"
#include "settingspage.h"
#include "shownprogress.h"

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

// The bytes of a file on a host, fetched over its connection, or a null
// array after saying why there are none (nothing said when the user
// cancelled).
QByteArray fetchBytes(QWidget *window, const Location &location, ShownProgress &shown)
{
    QByteArray bytes;
    const Place::Outcome read =
        Place::placeOf(location)->read(location.path, ConfigReader::MaxFileSize, &bytes, shown.keepWaiting());
    if (!read) {
        shown.close();
        if (!read.cancelled)
            QMessageBox::critical(window, QCoreApplication::applicationName(),
                                  QStringLiteral("Cannot open %1.\n%2").arg(location.shortName(), read.error));
        return {};
    }
    if (bytes.isNull())
        bytes = QByteArray("");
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

// The report's first lines: what the file brought with it, what went where,
// and what saving it will do.
QStringList summaryOf(const Location &location, const OpenReport &report)
{
    const QString name = location.shortName();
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
                   .arg(name, Location{{}, 0, OpenedFile::backupName(*Place::placeOf(location), location.path)}
                                  .fileName());
    return summary;
}

// The report's details: the lines of each kind, by number.
QStringList detailsOf(const OpenReport &report)
{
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
    return details;
}

void showReport(QWidget *parent, const Location &location, const OpenReport &report)
{
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
                    summaryOf(location, report).join(QLatin1Char('\n')), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("OpenReport"));
    box.setDetailedText(detailsOf(report).join(QLatin1Char('\n')));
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

// An open the user cancelled: false, and the error says so.
bool cancelled(ConfigReader::Error *error)
{
    *error = {0, QString(), true};
    return false;
}

// The reader pass: the first 40 % of the way.
bool readCommands(const QByteArray &bytes, ConfigReader::File *file, ConfigReader::Error *error,
                  const Progress &progress)
{
    ConfigReader::Progress reading;
    if (progress)
        reading = [&progress](qint64 done, qint64 total) {
            return progress(int(total > 0 ? done * 400 / total : 400));
        };
    return ConfigReader::read(bytes, file, error, reading);
}

// The check of the text as it was opened, against the bot it is written
// for, into `findings`; false when the user cancelled it. It forks, and
// Tcl's locks must be free then: nothing else uses Tcl while it starts.
bool checkAside(const ConfigReader::File &file, BotVersion target,
                const std::shared_ptr<QList<ConfigCheck::Finding>> &findings, const Progress &progress)
{
    Aside checking([findings, target, text = file.text] {
        *findings = ConfigCheck::check(text, target);
    });
    std::function<bool()> tick;
    if (progress)
        tick = [&progress] { return progress(550); };
    return checking.wait(tick);
}

// What the pages other than the kept-lines page write now, for the lines
// of the file that they write anyway.
std::function<QString()> pagesText(const QList<SettingsPage *> &pages, BotVersion target)
{
    return [&pages, target] {
        LineWriter w;
        w.setTarget(target);
        for (SettingsPage *page : pages)
            if (!page->keepsTheRest())
                page->write(w);
        return w.text();
    };
}

// Every page reads its section, the kept-lines page last, from 70 % to
// 95 % of the way; false when the user cancelled on the way.
bool readPages(const QList<SettingsPage *> &pages, SectionReader &reader, BotVersion target,
               const Progress &progress)
{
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
        reader.setPagesText(pagesText(pages, target));
        if (goOn)
            rest->read(reader);
        reader.tick();
    }
    reader.setTick({}); // what it counted on ends here
    return goOn;
}

// The pages turn to the bot the file is written for, then read it. When
// the user cancels, what the controls held is put back, the bot included,
// and the answer is false.
bool readIntoPages(OpenTarget *window, const ConfigReader::File &file, BotVersion target,
                   OpenReport *report, const Progress &progress)
{
    const QList<SettingsPage *> &pages = window->settingsPages();
    std::optional<ControlState> before;
    if (progress)
        before.emplace(pages);
    const BotVersion previous = window->botTarget()->value();
    window->botTarget()->set(target);
    SectionReader reader(file, window->controlDefaults(), target);
    if (!readPages(pages, reader, target, progress)) {
        window->botTarget()->set(previous);
        before->restore();
        return false;
    }
    *report = reader.report();
    report->targetChanged = target != previous;
    return true;
}

// The opened file is the document that saving edits: its bytes, its
// commands, and the pages' own text of what they read from it, for its
// bot and for the other.
void keepDocument(OpenedFile *opened, const QList<SettingsPage *> &pages, const QByteArray &bytes,
                  const ConfigReader::File &file, BotVersion target, const OpenReport &report)
{
    LineWriter own;
    own.reserve(bytes.size() + 16 * 1024);
    writeFile(pages, own);
    LineWriter other;
    other.reserve(bytes.size() + 16 * 1024);
    writeFile(pages, other,
              target == BotVersion::Eggdrop18 ? BotVersion::Eggdrop110 : BotVersion::Eggdrop18);
    QSet<int> replaced;
    for (const OpenReport::Line &l : std::as_const(report.replaced))
        replaced.insert(l.line);
    opened->setDocument(Document::make(bytes, file, own.text(), target, replaced, other.text()));
}

// Where the bot stops with the file as it was opened: the check's first
// error.
void noteWhereTheBotStops(const QList<ConfigCheck::Finding> &findings, OpenReport *report)
{
    for (const ConfigCheck::Finding &f : findings) {
        if (f.severity == ConfigCheck::Finding::Severity::Error) {
            report->botStopsAt = f.line;
            report->botStops = f.message;
            return;
        }
    }
}

} // namespace

void chooseAndOpen(OpenTarget *window, QFileDialog *&dialog)
{
    if (!dialog) {
        dialog = new QFileDialog(window->dialogParent());
        dialog->setObjectName(QStringLiteral("OpenDialog1"));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setWindowTitle(QStringLiteral("Open Config File"));
        if (const Location &opened = window->opened()->location(); opened.isLocal() && !opened.path.isEmpty())
            dialog->setDirectory(QFileInfo(opened.path).absolutePath());
    }
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    // Next time in the same folder, however the name was given.
    dialog->setDirectory(QFileInfo(path).absolutePath());
    openFile(window, path);
}

bool readInto(OpenTarget *window, const QByteArray &bytes, OpenReport *report,
              ConfigReader::Error *error, const Progress &progress, bool check)
{
    ConfigReader::File file;
    if (!readCommands(bytes, &file, error, progress))
        return false;
    // The bot the file is written for, by its forms.
    const BotVersion target = BotTarget::ofFile(file);
    auto findings = std::make_shared<QList<ConfigCheck::Finding>>();
    if (check && !checkAside(file, target, findings, progress))
        return cancelled(error);
    // From here on nothing can fail; but the user may cancel, and then what
    // the controls held is put back.
    if (!readIntoPages(window, file, target, report, progress))
        return cancelled(error);
    keepDocument(window->opened(), window->settingsPages(), bytes, file, target, *report);
    noteWhereTheBotStops(*findings, report);
    return true;
}

bool openFile(OpenTarget *window, const QString &path)
{
    QString error;
    const std::optional<Location> location = Location::parse(path, &error);
    if (!location) {
        showProblem(window->dialogParent(), path, error);
        return false;
    }
    return openLocation(window, *location);
}

bool openLocation(OpenTarget *window, const Location &location)
{
    // One open at a time: the progress of one lets events through.
    static bool opening = false;
    if (opening)
        return false;
    const QScopedValueRollback busy(opening, true);
    QWidget *parent = window->dialogParent();
    // An open that takes more than half a second shows how far it is,
    // fetching from a host included.
    ShownProgress shown(parent, QStringLiteral("Opening %1…").arg(location.shortName()),
                        QStringLiteral("OpenProgress"));
    const QByteArray bytes = location.isLocal() ? readBytes(parent, location.path)
                                                : fetchBytes(parent, location, shown);
    if (bytes.isNull())
        return false;
    OpenReport report;
    ConfigReader::Error error;
    const bool opened =
        readInto(window, bytes, &report, &error, [&shown](int permille) { return shown.tell(permille); });
    shown.close();
    if (!opened) {
        if (!error.cancelled)
            showProblem(parent, location.displayName(),
                        error.line > 0 ? QStringLiteral("line %1: %2").arg(error.line).arg(error.message)
                                       : error.message);
        return false;
    }
    // The title, both save dialogs and a preview that is shown follow.
    window->setOpenedFile(location, bytes);
    showReport(parent, location, report);
    return true;
}

} // namespace OpenRoutine
