/*
 * Builds every settings page in the order of the tabs and of the file's sections, gives each the
 * same bot target, and tells the target the whole list. writeFile sets the writer's target version
 * first and then lets each page write its section in that order, so a page's place in the list is
 * its place in the file.
 */
#include "pagelist.h"

#include "bottarget.h"
#include "linewriter.h"
#include "settingspage.h"

#include "pages/core/advancedpage.h"
#include "pages/core/basicpage.h"
#include "pages/core/botnetpage.h"
#include "pages/core/consolefilespage.h"
#include "pages/core/keptpage.h"
#include "pages/core/logfilespage.h"
#include "pages/core/scriptspage.h"
#include "pages/modules/channelspage.h"
#include "pages/modules/consolemodulepage.h"
#include "pages/modules/dnsctcppage.h"
#include "pages/modules/filesystempage.h"
#include "pages/modules/ircpage.h"
#include "pages/modules/notespage.h"
#include "pages/modules/otherspage.h"
#include "pages/modules/serverpage.h"
#include "pages/modules/sharepage.h"
#include "pages/modules/transferpage.h"

QList<SettingsPage *> createSettingsPages(QObject *owner, BotTarget *target)
{
    // Made before the list because IrcPage is given it by reference, to read its network type.
    auto *server = new ServerPage(owner);
    const QList<SettingsPage *> pages = {
        new BasicPage(owner),
        new LogFilesPage(owner),
        new ConsoleFilesPage(owner),
        new BotnetPage(owner),
        new AdvancedPage(owner),
        // the Modules page
        new ChannelsPage(owner),
        server,
        new DnsCtcpPage(owner),
        new IrcPage(*server, owner),
        new TransferPage(owner),
        new SharePage(owner),
        new FileSystemPage(owner),
        new NotesPage(owner),
        new ConsoleModulePage(owner),
        new OthersPage(owner),
        // the commands of an opened file that no page holds: its tab comes
        // last, its section just before the scripts, which may use it
        new KeptPage(owner),
        // last in the file
        new ScriptsPage(owner),
    };
    // Every page gets the same target, which is then given the whole list.
    for (SettingsPage *page : pages)
        page->setBotTarget(target);
    target->setPages(pages);
    return pages;
}

void writeFile(const QList<SettingsPage *> &pages, LineWriter &w)
{
    // With no pages the version is 1.8; otherwise it is the one the first page reports.
    writeFile(pages, w, pages.isEmpty() ? BotVersion::Eggdrop18 : pages.constFirst()->target());
}

void writeFile(const QList<SettingsPage *> &pages, LineWriter &w, BotVersion target)
{
    // Set before any page writes, since pages choose their lines by w.target().
    w.setTarget(target);
    for (SettingsPage *page : pages)
        page->write(w);
}
