#include "dnsctcppage.h"

#include "linewriter.h"
#include "sectionreader.h"

DnsCtcpPage::DnsCtcpPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet10"), QStringLiteral("Dns/Ctcp"));
}

void DnsCtcpPage::build()
{
    ui.setupUi(sheet(0));
}

void DnsCtcpPage::retarget(BotVersion, BotVersion to, QStringList &)
{
    ui.CheckBox73->setEnabled(to == BotVersion::Eggdrop18);
}

// The mode is written live even when the ctcp module is not loaded: only
// the load line is commented out.
void DnsCtcpPage::emitSection(LineWriter &w) const
{
    if (w.target() == BotVersion::Eggdrop18) {
        w.moduleBanner("DNS");
        w.load(ui.CheckBox73, "dns");
    }
    w.moduleBanner("CTCP");
    w.load(ui.CheckBox74, "ctcp");
    w.spaced("set ctcp-mode " + ui.Edit80->text());
}

void DnsCtcpPage::readSection(SectionReader &r)
{
    // A dns module loaded in a file for 1.10 stays as it is in the file.
    if (r.target() == BotVersion::Eggdrop18)
        r.load(ui.CheckBox73, "dns");
    else
        r.setDefault(ui.CheckBox73);
    r.load(ui.CheckBox74, "ctcp");
    r.bare("ctcp-mode", ui.Edit80);
}
