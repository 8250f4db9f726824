/*
 * Writes and reads the share module's section: its load line, then the resync and privacy
 * settings, in the order the target version's sample file uses. emitSection prefixes every setting
 * with "#set " when the load box is clear, and readSection reads the settings in the same
 * per-version order after reading the load line, passing on whether the module was loaded.
 */
#include "sharepage.h"

#include "linewriter.h"
#include "sectionreader.h"

SharePage::SharePage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet13"), QStringLiteral("Share"));
}

void SharePage::build()
{
    ui.setupUi(sheet(0));
}

void SharePage::emitSection(LineWriter &w) const
{
    w.moduleBanner("SHARE");
    w.load(ui.CheckBox93, "share");
    // A module that is not loaded keeps its settings in the file, commented
    // out, with the values chosen on the page.
    const QString set = ui.CheckBox93->isChecked() ? "set " : "#set ";
    // Both branches write the same four settings; only their order differs.
    if (w.target() == BotVersion::Eggdrop110) {
        // Eggdrop 1.10's sample orders them anew.
        w.spacedFlag(ui.CheckBox94, set + "allow-resync");
        w.spaced(set + "resync-time " + ui.Edit95->text());
        w.spacedFlag(ui.CheckBox95, set + "private-global");
        w.spaced(set + "private-globals \"" + ui.Edit96->text() + "\"");
    } else {
        w.spaced(set + "resync-time " + ui.Edit95->text());
        w.spaced(set + "private-globals \"" + ui.Edit96->text() + "\"");
        w.spacedFlag(ui.CheckBox94, set + "allow-resync");
        w.spacedFlag(ui.CheckBox95, set + "private-global");
    }
    // These two close the section for both versions.
    w.spacedFlag(ui.CheckBox96, set + "private-user");
    w.spacedFlag(ui.CheckBox97, set + "override-bots");
}

void SharePage::readSection(SectionReader &r)
{
    r.load(ui.CheckBox93, "share");
    // Taken after the load line is read, so it reflects the file; each setting is then read with
    // this state.
    const bool loaded = ui.CheckBox93->isChecked();
    if (r.target() == BotVersion::Eggdrop110) {
        r.flag("allow-resync", ui.CheckBox94, loaded);
        r.bare("resync-time", ui.Edit95, loaded);
        r.flag("private-global", ui.CheckBox95, loaded);
        r.quoted("private-globals", ui.Edit96, loaded);
    } else {
        r.bare("resync-time", ui.Edit95, loaded);
        r.quoted("private-globals", ui.Edit96, loaded);
        r.flag("allow-resync", ui.CheckBox94, loaded);
        r.flag("private-global", ui.CheckBox95, loaded);
    }
    r.flag("private-user", ui.CheckBox96, loaded);
    r.flag("override-bots", ui.CheckBox97, loaded);
}
