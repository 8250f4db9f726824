/*
 * Writes and reads the notes module's section: the banner and load line, the note file path in
 * double quotes, two numbers written as typed, and three on/off settings, in the same order both
 * ways.
 */
#include "notespage.h"

#include "linewriter.h"
#include "sectionreader.h"

NotesPage::NotesPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet15"), QStringLiteral("Notes"));
}

void NotesPage::build()
{
    ui.setupUi(sheet(0));
}

void NotesPage::emitSection(LineWriter &w) const
{
    w.moduleBanner("NOTES");
    w.load(ui.CheckBox100, "notes");
    w.spaced("set notefile \"" + ui.Edit102->text() + "\"");
    w.spaced("set max-notes " + ui.Edit103->text());
    w.spaced("set note-life " + ui.Edit104->text());
    w.spacedFlag(ui.CheckBox101, "set allow-fwd");
    w.spacedFlag(ui.CheckBox102, "set notify-users");
    w.spacedFlag(ui.CheckBox103, "set notify-onjoin");
}

// Reads the lines in the order emitSection writes them, so the two methods must change together.
void NotesPage::readSection(SectionReader &r)
{
    r.load(ui.CheckBox100, "notes");
    r.quoted("notefile", ui.Edit102);
    r.bare("max-notes", ui.Edit103);
    r.bare("note-life", ui.Edit104);
    r.flag("allow-fwd", ui.CheckBox101);
    r.flag("notify-users", ui.CheckBox102);
    r.flag("notify-onjoin", ui.CheckBox103);
}
