/*
 * Builds the "Advance" sheet, keeps three optional network edits enabled only while their boxes
 * are ticked, and moves the sheet's values to and from the advanced section of a config file.
 * emitSection and readSection each branch on the target version: Eggdrop 1.10 goes through
 * emitSection110 and readSection110, which follow that version's order and settings, while every
 * other target takes the 1.8 path. retarget runs when the bot version changes. It passes the
 * controls the new version has no setting for to TargetChange::notWritten, which may add entries
 * to lost, and then sets which controls are enabled for the new target.
 */
#include "advancedpage.h"

#include "bottarget.h"
#include "linewriter.h"
#include "sectionreader.h"
#include "targetchange.h"

// Only registers the sheet by object name and tab title; its widgets are made later, in build.
AdvancedPage::AdvancedPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet5"), QStringLiteral("Advance"));
}

void AdvancedPage::build()
{
    // setupUi must come before the connects, since the ui pointers are only filled in by it.
    ui.setupUi(sheet(0));
    // Connecting to toggled rather than clicked makes the edit follow its box also when a read or
    // a restore ticks it in code.
    connect(ui.CheckBox25, &QCheckBox::toggled, this, &AdvancedPage::CheckBox25Click);
    connect(ui.CheckBox26, &QCheckBox::toggled, this, &AdvancedPage::CheckBox26Click);
    connect(ui.CheckBox27, &QCheckBox::toggled, this, &AdvancedPage::CheckBox27Click);
}

void AdvancedPage::CheckBox25Click()
{
    // Disabling keeps the edit's text, so it is written again as soon as the box is ticked.
    ui.Edit45->setEnabled(ui.CheckBox25->isChecked());
}

void AdvancedPage::CheckBox26Click()
{
    ui.Edit43->setEnabled(ui.CheckBox26->isChecked());
}

void AdvancedPage::CheckBox27Click()
{
    ui.Edit44->setEnabled(ui.CheckBox27->isChecked());
}

// Eggdrop 1.10 has show-uname, and none of max-dcc, enable-simul,
// die-on-sigterm and die-on-sighup.
void AdvancedPage::retarget(BotVersion, BotVersion to, QStringList &lost)
{
    // For 1.10 the four 1.8-only controls are listed with their label and setting name; for any
    // other target the 1.10-only show-uname box is listed instead.
    if (to == BotVersion::Eggdrop110)
        TargetChange::notWritten(botTarget()->defaults(), to,
                                 {{ui.Edit39, "Max Dcc", "max-dcc"},
                                  {ui.CheckBox23, "Enable Simul", "enable-simul"},
                                  {ui.CheckBox21, "Die On Sigterm", "die-on-sigterm"},
                                  {ui.CheckBox20, "Die On Sighup", "die-on-sighup"}},
                                 lost);
    else
        TargetChange::notWritten(botTarget()->defaults(), to, {{ui.CheckBox213, "Show Uname", "show-uname"}},
                                 lost);
    // Both groups are passed on every retarget, whichever way it goes, each with the version it
    // belongs to.
    TargetChange::enableFor(to, BotVersion::Eggdrop18, {ui.Edit39, ui.CheckBox23, ui.CheckBox21, ui.CheckBox20});
    TargetChange::enableFor(to, BotVersion::Eggdrop110, {ui.CheckBox213});
}

void AdvancedPage::emitSection(LineWriter &w) const
{
    // The banner is written once for both versions, before the branch.
    w.sectionBanner("MORE ADVANCED SETTINGS");
    if (w.target() == BotVersion::Eggdrop110) {
        emitSection110(w);
        return;
    }
    // Names and text go in quotes; numeric values such as ignore-time are written bare, exactly as
    // typed.
    w.spaced("set owner \"" + ui.Edit36->text() + "\"");
    w.spaced("set ignore-time " + ui.Edit38->text());
    w.spaced("set hourly-updates " + ui.Edit37->text());
    w.spaced("set max-dcc " + ui.Edit39->text());
    w.spaced("set notify-newusers \"" + ui.Edit159->text() + "\"");
    w.spaced("set default-flags \"" + ui.Edit41->text() + "\"");
    w.spaced("set whois-fields \"" + ui.Edit42->text() + "\"");
    w.spaced("set dupwait-timeout " + ui.Edit40->text());
    w.spaced("set must-be-owner " + ui.Edit160->text());
    // Checked keeps the partyline command; unchecked switches it off.
    if (!ui.CheckBox17->isChecked())
        w.spaced("unbind dcc n set *dcc:set");
    // Same inverted rule as above: an unticked box writes an unbind line, and a ticked one writes
    // nothing.
    if (!ui.CheckBox18->isChecked())
        w.spaced("unbind dcc n tcl *dcc:tcl");
    if (!ui.CheckBox22->isChecked())
        w.spaced("unbind dcc n simul *dcc:simul");
    // enable-simul and the two die-on flags are written only on this 1.8 path.
    w.spacedFlag(ui.CheckBox23, "set enable-simul");
    w.spacedFlag(ui.CheckBox24, "set allow-dk-cmds");
    w.spacedFlag(ui.CheckBox21, "set die-on-sigterm");
    w.spacedFlag(ui.CheckBox20, "set die-on-sighup");
    // An unticked optional setting writes no line at all, rather than an empty value.
    if (ui.CheckBox25->isChecked())
        w.spaced("set reserved-portrange " + ui.Edit45->text());
    if (ui.CheckBox26->isChecked())
        w.spaced("set firewall \"" + ui.Edit43->text() + "\"");
    if (ui.CheckBox27->isChecked())
        w.spaced("set nat-ip \"" + ui.Edit44->text() + "\"");
    w.empty();
}

// Eggdrop 1.10's sample begins with the firewall settings.
void AdvancedPage::emitSection110(LineWriter &w) const
{
    // 1.10 starts with the three optional network settings, writes no max-dcc, enable-simul or
    // die-on lines, and ends with show-uname.
    if (ui.CheckBox26->isChecked())
        w.spaced("set firewall \"" + ui.Edit43->text() + "\"");
    if (ui.CheckBox27->isChecked())
        w.spaced("set nat-ip \"" + ui.Edit44->text() + "\"");
    if (ui.CheckBox25->isChecked())
        w.spaced("set reserved-portrange " + ui.Edit45->text());
    w.spaced("set ignore-time " + ui.Edit38->text());
    w.spaced("set hourly-updates " + ui.Edit37->text());
    w.spaced("set owner \"" + ui.Edit36->text() + "\"");
    w.spaced("set notify-newusers \"" + ui.Edit159->text() + "\"");
    w.spaced("set default-flags \"" + ui.Edit41->text() + "\"");
    w.spaced("set whois-fields \"" + ui.Edit42->text() + "\"");
    if (!ui.CheckBox18->isChecked())
        w.spaced("unbind dcc n tcl *dcc:tcl");
    if (!ui.CheckBox17->isChecked())
        w.spaced("unbind dcc n set *dcc:set");
    w.spaced("set must-be-owner " + ui.Edit160->text());
    if (!ui.CheckBox22->isChecked())
        w.spaced("unbind dcc n simul *dcc:simul");
    w.spacedFlag(ui.CheckBox24, "set allow-dk-cmds");
    w.spaced("set dupwait-timeout " + ui.Edit40->text());
    w.spacedFlag(ui.CheckBox213, "set show-uname");
    w.empty();
}

// Settings are read in the same order emitSection writes them for the target.
void AdvancedPage::readSection(SectionReader &r)
{
    if (r.target() == BotVersion::Eggdrop110) {
        readSection110(r);
        return;
    }
    // 1.8 has no show-uname, so its box takes the captured default instead of being read.
    r.setDefault(ui.CheckBox213); // a show-uname line is kept as it stands
    r.quoted("owner", ui.Edit36);
    r.bare("ignore-time", ui.Edit38);
    r.bare("hourly-updates", ui.Edit37);
    r.bare("max-dcc", ui.Edit39);
    r.quoted("notify-newusers", ui.Edit159);
    r.quoted("default-flags", ui.Edit41);
    r.quoted("whois-fields", ui.Edit42);
    r.bare("dupwait-timeout", ui.Edit40);
    r.bare("must-be-owner", ui.Edit160);
    // Reading inverts emit: a present unbind call unticks the box, and no such call leaves it
    // ticked.
    r.setChecked(ui.CheckBox17, !r.call("unbind dcc n set *dcc:set"));
    r.setChecked(ui.CheckBox18, !r.call("unbind dcc n tcl *dcc:tcl"));
    r.setChecked(ui.CheckBox22, !r.call("unbind dcc n simul *dcc:simul"));
    r.flag("enable-simul", ui.CheckBox23);
    r.flag("allow-dk-cmds", ui.CheckBox24);
    r.flag("die-on-sigterm", ui.CheckBox21);
    r.flag("die-on-sighup", ui.CheckBox20);
    // Each optional reader sets the box and its edit together from a single line.
    r.optionalBare("reserved-portrange", ui.CheckBox25, ui.Edit45);
    r.optionalQuoted("firewall", ui.CheckBox26, ui.Edit43);
    r.optionalQuoted("nat-ip", ui.CheckBox27, ui.Edit44);
}

// Mirrors emitSection110, line for line in the same order.
void AdvancedPage::readSection110(SectionReader &r)
{
    // max-dcc, enable-simul and the die-on lines are kept as they stand.
    r.setDefault(ui.Edit39);
    // These 1.8-only boxes take their defaults, so whatever 1.10 file is read leaves them in their
    // starting state.
    for (QAbstractButton *box : {ui.CheckBox23, ui.CheckBox21, ui.CheckBox20})
        r.setDefault(box);
    r.optionalQuoted("firewall", ui.CheckBox26, ui.Edit43);
    r.optionalQuoted("nat-ip", ui.CheckBox27, ui.Edit44);
    r.optionalBare("reserved-portrange", ui.CheckBox25, ui.Edit45);
    r.bare("ignore-time", ui.Edit38);
    r.bare("hourly-updates", ui.Edit37);
    r.quoted("owner", ui.Edit36);
    r.quoted("notify-newusers", ui.Edit159);
    r.quoted("default-flags", ui.Edit41);
    r.quoted("whois-fields", ui.Edit42);
    r.setChecked(ui.CheckBox18, !r.call("unbind dcc n tcl *dcc:tcl"));
    r.setChecked(ui.CheckBox17, !r.call("unbind dcc n set *dcc:set"));
    r.bare("must-be-owner", ui.Edit160);
    r.setChecked(ui.CheckBox22, !r.call("unbind dcc n simul *dcc:simul"));
    r.flag("allow-dk-cmds", ui.CheckBox24);
    r.bare("dupwait-timeout", ui.Edit40);
    // show-uname is read only on this path; readSection sets it to its default.
    r.flag("show-uname", ui.CheckBox213);
}
