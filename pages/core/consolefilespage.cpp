/*
 * Builds the "Console - Files/Directories" sheet and moves the console mode, the user file, the
 * pid file and the bot's paths to and from the file. 1.10 writes its own order and has no
 * sort-users or temp-path. retarget reports those two when moving to 1.10, and enables them only
 * for 1.8. readSection reads in each version's order.
 */
#include "consolefilespage.h"

#include "bottarget.h"
#include "linewriter.h"
#include "sectionreader.h"
#include "targetchange.h"

ConsoleFilesPage::ConsoleFilesPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet3"), QStringLiteral("Console - Files/Directories"));
}

void ConsoleFilesPage::build()
{
    ui.setupUi(sheet(0));
}

// Eggdrop 1.10 sorts no user file and copies to no temporary folder.
void ConsoleFilesPage::retarget(BotVersion, BotVersion to, QStringList &lost)
{
    // Only the move to 1.10 reports anything; going back to 1.8 loses no value.
    if (to == BotVersion::Eggdrop110)
        TargetChange::notWritten(botTarget()->defaults(), to,
                                 {{ui.CheckBox7, "Sort Users", "sort-users"},
                                  {ui.Edit20, "Temp Path", "temp-path"}},
                                 lost);
    // Runs on every retarget, so the two controls are enabled again when 1.8 returns.
    TargetChange::enableFor(to, BotVersion::Eggdrop18, {ui.CheckBox7, ui.Edit20});
}

void ConsoleFilesPage::emitSection(LineWriter &w) const
{
    w.sectionBanner("CONSOLE");
    w.spaced("set console \"" + ui.Edit26->text() + "\"");
    w.sectionBanner("FILES AND DIRECTORIES");
    w.spaced("set userfile \"" + ui.Edit17->text() + "\"");
    w.spaced("set pidfile \"" + ui.Edit23->text() + "\"");
    // 1.10 puts userfile-perm after the text files and writes no sort-users or temp-path line.
    if (w.target() == BotVersion::Eggdrop110) {
        w.spaced("set help-path \"" + ui.Edit18->text() + "\"");
        w.spaced("set text-path \"" + ui.Edit19->text() + "\"");
        w.spaced("set motd \"" + ui.Edit21->text() + "\"");
        w.spaced("set telnet-banner \"" + ui.Edit22->text() + "\"");
        w.spaced("set userfile-perm " + ui.Edit24->text());
        w.spaced("set mod-path \"" + ui.Edit25->text() + "\"");
        return;
    }
    // Octal digits, as typed: the leading zero is the bot's to read.
    w.spaced("set userfile-perm " + ui.Edit24->text());
    // The sort-users flag and temp-path are written on this 1.8 path only.
    w.spacedFlag(ui.CheckBox7, "set sort-users");
    w.spaced("set help-path \"" + ui.Edit18->text() + "\"");
    w.spaced("set text-path \"" + ui.Edit19->text() + "\"");
    w.spaced("set mod-path \"" + ui.Edit25->text() + "\"");
    w.spaced("set temp-path \"" + ui.Edit20->text() + "\"");
    w.spaced("set motd \"" + ui.Edit21->text() + "\"");
    w.spaced("set telnet-banner \"" + ui.Edit22->text() + "\"");
}

void ConsoleFilesPage::readSection(SectionReader &r)
{
    r.quoted("console", ui.Edit26);
    r.quoted("userfile", ui.Edit17);
    r.quoted("pidfile", ui.Edit23);
    // In 1.10 the two 1.8-only controls take their defaults before the rest is read.
    if (r.target() == BotVersion::Eggdrop110) {
        // sort-users and temp-path lines are kept as they stand
        r.setDefault(ui.CheckBox7);
        r.setDefault(ui.Edit20);
        r.quoted("help-path", ui.Edit18);
        r.quoted("text-path", ui.Edit19);
        r.quoted("motd", ui.Edit21);
        r.quoted("telnet-banner", ui.Edit22);
        r.bare("userfile-perm", ui.Edit24);
        r.quoted("mod-path", ui.Edit25);
        return;
    }
    // The 1.8 order, matching emitSection's, with userfile-perm read bare as typed.
    r.bare("userfile-perm", ui.Edit24);
    r.flag("sort-users", ui.CheckBox7);
    r.quoted("help-path", ui.Edit18);
    r.quoted("text-path", ui.Edit19);
    r.quoted("mod-path", ui.Edit25);
    r.quoted("temp-path", ui.Edit20);
    r.quoted("motd", ui.Edit21);
    r.quoted("telnet-banner", ui.Edit22);
}
