/*
 * Writes and reads the console module's section of the bot's file: a banner, the load line, then
 * three on/off settings, each tied to one checkbox of the page's single sheet.
 */
#include "consolemodulepage.h"

#include "linewriter.h"
#include "sectionreader.h"

ConsoleModulePage::ConsoleModulePage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet16"), QStringLiteral("Console"));
}

void ConsoleModulePage::build()
{
    ui.setupUi(sheet(0));
}

void ConsoleModulePage::emitSection(LineWriter &w) const
{
    w.moduleBanner("CONSOLE");
    w.load(ui.CheckBox181, "console");
    w.spacedFlag(ui.CheckBox178, "set console-autosave");
    w.spacedFlag(ui.CheckBox177, "set force-channel");
    w.spacedFlag(ui.CheckBox179, "set info-party");
}

// Reads in emitSection's order, naming each setting without the "set " that the writer adds.
void ConsoleModulePage::readSection(SectionReader &r)
{
    r.load(ui.CheckBox181, "console");
    r.flag("console-autosave", ui.CheckBox178);
    r.flag("force-channel", ui.CheckBox177);
    r.flag("info-party", ui.CheckBox179);
}
