/*
 * Writes and reads the file system module's section: the banner and load line, three paths in
 * double quotes read back with quoted, two numbers read back with bare, and the upload-to-pwd
 * flag, whose place depends on the bot version.
 */
#include "filesystempage.h"

#include "linewriter.h"
#include "sectionreader.h"

FileSystemPage::FileSystemPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet14"), QStringLiteral("File System"));
}

void FileSystemPage::build()
{
    ui.setupUi(sheet(0));
}

void FileSystemPage::emitSection(LineWriter &w) const
{
    w.moduleBanner("FILESYSTEM");
    w.load(ui.CheckBox98, "filesys");
    w.spaced("set files-path \"" + ui.Edit97->text() + "\"");
    w.spaced("set incoming-path \"" + ui.Edit98->text() + "\"");
    // Eggdrop 1.10's sample has upload-to-pwd third.
    if (w.target() == BotVersion::Eggdrop110)
        w.spacedFlag(ui.CheckBox99, "set upload-to-pwd");
    w.spaced("set filedb-path \"" + ui.Edit99->text() + "\"");
    w.spaced("set max-file-users " + ui.Edit100->text());
    w.spaced("set max-filesize " + ui.Edit101->text());
    // Eggdrop 1.8 puts upload-to-pwd last, after max-filesize, so each of the two targets writes
    // the flag once, at its own place.
    if (w.target() == BotVersion::Eggdrop18)
        w.spacedFlag(ui.CheckBox99, "set upload-to-pwd");
}

void FileSystemPage::readSection(SectionReader &r)
{
    r.load(ui.CheckBox98, "filesys");
    r.quoted("files-path", ui.Edit97);
    r.quoted("incoming-path", ui.Edit98);
    if (r.target() == BotVersion::Eggdrop110)
        r.flag("upload-to-pwd", ui.CheckBox99);
    r.quoted("filedb-path", ui.Edit99);
    r.bare("max-file-users", ui.Edit100);
    r.bare("max-filesize", ui.Edit101);
    // The flag is looked for at the same place the target's writer puts it.
    if (r.target() == BotVersion::Eggdrop18)
        r.flag("upload-to-pwd", ui.CheckBox99);
}
