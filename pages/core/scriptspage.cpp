/*
 * Builds the "Scripts" sheet with two single-column ListEditors, one for scripts and one for help
 * files. emitSection writes a "source" line for each script row and a "loadhelp" line for each
 * help row. readSection turns the unclaimed lines of those two commands back into rows. formShow
 * fills in the headers and a default set of entries.
 */
#include "scriptspage.h"

#include "linewriter.h"
#include "sectionreader.h"

ScriptsPage::ScriptsPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet7"), QStringLiteral("Scripts"));
}

void ScriptsPage::build()
{
    ui.setupUi(sheet(0));
    // One input each, so each list has one column, 360 wide.
    m_scripts = new ListEditor(ui.StringGrid2, {ui.Edit46}, 360, this);
    m_helpFiles = new ListEditor(ui.StringGrid3, {ui.Edit47}, 360, this);

    connect(ui.Button4, &QPushButton::clicked, this, &ScriptsPage::Button4Click);
    connect(ui.Button3, &QPushButton::clicked, this, &ScriptsPage::Button3Click);
    connect(ui.StringGrid2, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { StringGrid2SelectCell(column, row); });
    connect(ui.Button5, &QPushButton::clicked, this, &ScriptsPage::Button5Click);
    connect(ui.Button6, &QPushButton::clicked, this, &ScriptsPage::Button6Click);
    connect(ui.StringGrid3, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { StringGrid3SelectCell(column, row); });
}

void ScriptsPage::formShow()
{
    // The four defaults go into rows 1 to 4, below the header in row 0.
    m_scripts->fill({"Script Path And Name"},
                    {{"scripts/alltools.tcl"}, {"scripts/action.fix.tcl"},
                     {"scripts/compat.tcl"}, {"scripts/userinfo.tcl"}});
    m_helpFiles->fill({"HelpFile Name"}, {{"userinfo.help"}});
    m_scripts->setSelectedRow(1);
    m_helpFiles->setSelectedRow(1);
}

void ScriptsPage::emitSection(LineWriter &w) const
{
    w.sectionBanner("SCRIPTS");
    // An empty first cell in row 1 suppresses the whole block, even when later rows hold text.
    if (!m_scripts->isEmpty()) {
        for (int r = 1; r < m_scripts->rowCount(); ++r)
            w.plain("source " + m_scripts->cell(0, r));
        w.empty();
    }
    if (!m_helpFiles->isEmpty()) {
        for (int r = 1; r < m_helpFiles->rowCount(); ++r)
            w.plain("loadhelp " + m_helpFiles->cell(0, r));
        w.empty();
    }
}

namespace {
// Every "source PATH" (or "loadhelp NAME") line, one row each, the path as
// written.
void readRows(SectionReader &r, const QString &command, ListEditor *list)
{
    QList<QStringList> rows;
    QList<int> lines;
    for (int i : r.unclaimed(command)) {
        // Takes the bare word after "source " or "loadhelp ". A null result skips the line, so it
        // gets no row.
        const QString path = r.bareAfter(r.command(i), command + QLatin1Char(' '));
        if (path.isNull())
            continue;
        rows.append({path});
        lines.append(i);
    }
    r.setList(list, rows, lines);
}
} // namespace

void ScriptsPage::readSection(SectionReader &r)
{
    // Scripts are read before help files. Each call looks only at lines of its own command.
    readRows(r, QStringLiteral("source"), m_scripts);
    readRows(r, QStringLiteral("loadhelp"), m_helpFiles);
}
