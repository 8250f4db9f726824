/*
 * Builds the "Log Files" sheet, writes its settings and log file list into the configuration, and
 * reads them back from an opened file. build() puts a ListEditor over the grid with three inputs:
 * channel, settings and file name. emitSection and readSection go through the same settings in the
 * same order for each target. Eggdrop 1.10 gets the logfile lines right after max-logsize and no
 * quick-logs line, while other targets get the logfile lines last. Grid rows hold {channel, modes,
 * file}, and the bot's line is "logfile MODES CHANNEL "FILE"", so writing and parsing swap the
 * first two fields.
 */
#include "logfilespage.h"

#include "bottarget.h"
#include "linewriter.h"
#include "sectionreader.h"
#include "targetchange.h"

LogFilesPage::LogFilesPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet2"), QStringLiteral("Log Files"));
}

void LogFilesPage::build()
{
    ui.setupUi(sheet(0));
    // Three inputs make three columns, each 100 wide. The column order matches the header that
    // formShow writes: channel, settings, file name.
    m_logFiles = new ListEditor(ui.StringGrid1, {ui.Edit12, ui.Edit15, ui.Edit16}, 100, this);
    connect(ui.Button1, &QPushButton::clicked, this, &LogFilesPage::Button1Click);
    connect(ui.Button2, &QPushButton::clicked, this, &LogFilesPage::Button2Click);
    // The grid signals (row, column) but selectCell takes (column, row), so the lambda swaps them.
    connect(ui.StringGrid1, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { StringGrid1SelectCell(column, row); });
}

void LogFilesPage::formShow()
{
    m_logFiles->fill({"Channel", "Settings", "Filename"});
    // Row 0 is the header, so row 1 is the first entry.
    m_logFiles->setSelectedRow(1);
}

// Eggdrop 1.10 has no quick-logs, and its sample orders the rest anew.
void LogFilesPage::retarget(BotVersion, BotVersion to, QStringList &lost)
{
    // Only a switch to 1.10 reports the quick-logs box to notWritten, with the target's defaults
    // and the caller's lost list. enableFor runs on every switch.
    if (to == BotVersion::Eggdrop110)
        TargetChange::notWritten(botTarget()->defaults(), to, {{ui.CheckBox3, "Quick Logs", "quick-logs"}},
                                 lost);
    TargetChange::enableFor(to, BotVersion::Eggdrop18, {ui.CheckBox3});
}

void LogFilesPage::emitSection(LineWriter &w) const
{
    w.sectionBanner("LOG FILES");
    w.spaced("set max-logs " + ui.Edit10->text());
    w.spaced("set max-logsize " + ui.Edit11->text());
    // The 1.10 layout writes the list early and has no quick-logs line. The return keeps the other
    // targets' lines out.
    if (w.target() == BotVersion::Eggdrop110) {
        writeLogFiles(w);
        w.spacedFlag(ui.CheckBox4, "set log-time");
        w.spacedFlag(ui.CheckBox5, "set keep-all-logs");
        w.spaced("set logfile-suffix \"" + ui.Edit13->text() + "\"");
        w.spaced("set switch-logfiles-at " + ui.Edit14->text());
        w.spacedFlag(ui.CheckBox6, "set quiet-save");
        return;
    }
    w.spacedFlag(ui.CheckBox3, "set quick-logs");
    w.spacedFlag(ui.CheckBox4, "set log-time");
    w.spacedFlag(ui.CheckBox6, "set quiet-save");
    w.spaced("set switch-logfiles-at " + ui.Edit14->text());
    w.spacedFlag(ui.CheckBox5, "set keep-all-logs");
    w.spaced("set logfile-suffix \"" + ui.Edit13->text() + "\"");
    writeLogFiles(w);
}

void LogFilesPage::writeLogFiles(LineWriter &w) const
{
    // Only the first entry decides: later rows are written as they stand,
    // empty ones included. The bot's order is flags, channel, file name.
    if (!m_logFiles->isEmpty()) {
        // Starts at 1 to skip the header row. For example, the row {"#c", "jk", "x.log"} becomes:
        // logfile jk #c "x.log".
        for (int r = 1; r < m_logFiles->rowCount(); ++r)
            w.plain("logfile " + m_logFiles->cell(1, r) + " " + m_logFiles->cell(0, r) + " \""
                    + m_logFiles->cell(2, r) + "\"");
        // A blank line follows the block only when the list was written.
        w.empty();
    }
}

namespace {
// "logfile MODES CHANNEL "FILE"" as the program writes it, or the same
// three words however quoted: the row {channel, modes, file}.
QStringList logFileRow(const SectionReader::Command &c)
{
    const QString line = c.singleLine();
    if (line.startsWith(QLatin1String("logfile ")) && line.endsWith(QLatin1Char('"'))) {
        // Drops "logfile " (8 characters) and the closing quote. For example, logfile jk #c "x
        // y.log" leaves the body: jk #c "x y.log
        const QString body = line.mid(8).chopped(1);
        // Tries each blank-quote pair from the left, and the first one with a blank before it
        // decides the row. In the body jk #c "x y.log, the pair is at 5, before is "jk #c" with a
        // blank at 2, and the row is {"#c", "jk", "x y.log"}.
        for (int quote = int(body.indexOf(QLatin1String(" \""))); quote >= 0;
             quote = int(body.indexOf(QLatin1String(" \""), quote + 1))) {
            const QString before = body.left(quote);
            const int blank = int(before.indexOf(QLatin1Char(' ')));
            if (blank >= 0)
                return {before.mid(blank + 1), before.left(blank), body.mid(quote + 2)};
        }
    }
    // Otherwise the line must be read as words, not by line, and have exactly four words. Modes
    // and channel must be unquoted.
    if (c.byLine || c.words.size() != 4)
        return {};
    for (int i = 1; i < 3; ++i)
        if (c.words[i].quoting != ConfigReader::Word::Quoting::Bare)
            return {};
    // The file must be a quoted word after exactly "logfile MODES CHANNEL ". A null result rejects
    // the line.
    const QString file = SectionReader::quotedAfter(c, QStringLiteral("logfile %1 %2 ")
                                                           .arg(c.words[1].text, c.words[2].text));
    if (file.isNull())
        return {};
    // Words 1 and 2 swap here into the grid's order: channel, modes, file.
    return {c.words[2].text, c.words[1].text, file};
}
} // namespace

void LogFilesPage::readSection(SectionReader &r)
{
    r.bare("max-logs", ui.Edit10);
    r.bare("max-logsize", ui.Edit11);
    // Mirrors emitSection's order for each target.
    if (r.target() == BotVersion::Eggdrop110) {
        r.setDefault(ui.CheckBox3); // a quick-logs line is kept as it stands
        readLogFiles(r);
        r.flag("log-time", ui.CheckBox4);
        r.flag("keep-all-logs", ui.CheckBox5);
        r.quoted("logfile-suffix", ui.Edit13);
        r.bare("switch-logfiles-at", ui.Edit14);
        r.flag("quiet-save", ui.CheckBox6);
        return;
    }
    r.flag("quick-logs", ui.CheckBox3);
    r.flag("log-time", ui.CheckBox4);
    r.flag("quiet-save", ui.CheckBox6);
    r.bare("switch-logfiles-at", ui.Edit14);
    r.flag("keep-all-logs", ui.CheckBox5);
    r.quoted("logfile-suffix", ui.Edit13);
    readLogFiles(r);
}

void LogFilesPage::readLogFiles(SectionReader &r)
{
    // Every logfile line the page can write goes into the list.
    QList<QStringList> rows;
    QList<int> lines;
    // Only lines not yet claimed are tried. A line that logFileRow rejects is skipped and not
    // passed on.
    for (int i : r.unclaimed("logfile")) {
        QStringList row = logFileRow(r.command(i));
        if (row.isEmpty())
            continue;
        rows.append(std::move(row));
        lines.append(i);
    }
    // rows and lines run in parallel: rows[i] was parsed from command lines[i].
    r.setList(m_logFiles, rows, lines);
}
