#include "transferpage.h"

#include "bottarget.h"
#include "linewriter.h"
#include "sectionreader.h"
#include "targetchange.h"

TransferPage::TransferPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet12"), QStringLiteral("Transfer/Compress"));
}

void TransferPage::build()
{
    ui.setupUi(sheet(0));
}

// Eggdrop 1.10 copies to no temporary place, and may keep a bot linked
// whose user file transfer failed.
void TransferPage::retarget(BotVersion, BotVersion to, QStringList &lost)
{
    TargetChange::notWritten(botTarget()->defaults(), to,
                             {to == BotVersion::Eggdrop110
                                  ? TargetChange::Value{ui.CheckBox91, "Copy To Tmp", "copy-to-tmp"}
                                  : TargetChange::Value{ui.CheckBox214, "Sharefail Unlink", "sharefail-unlink"}},
                             lost);
    TargetChange::enableFor(to, BotVersion::Eggdrop18, {ui.CheckBox91});
    TargetChange::enableFor(to, BotVersion::Eggdrop110, {ui.CheckBox214});
}

// The settings are written live even when their module is not loaded: only
// the load lines are commented out.
void TransferPage::emitSection(LineWriter &w) const
{
    w.moduleBanner("TRANSFER");
    w.load(ui.CheckBox85, "transfer");
    w.spaced("set max-dloads " + ui.Edit68->text());
    w.spaced("set dcc-block " + ui.Edit69->text());
    w.spaced("set xfer-timeout " + ui.Edit92->text());
    if (w.target() == BotVersion::Eggdrop110)
        w.spacedFlag(ui.CheckBox214, "set sharefail-unlink");
    else
        w.spacedFlag(ui.CheckBox91, "set copy-to-tmp");

    w.moduleBanner("COMPRESS");
    w.load(ui.CheckBox92, "compress");
    w.spacedFlag(ui.CheckBox189, "set share-compressed");
    w.spaced("set compress-level " + ui.Edit94->text());
}

void TransferPage::readSection(SectionReader &r)
{
    r.load(ui.CheckBox85, "transfer");
    r.bare("max-dloads", ui.Edit68);
    r.bare("dcc-block", ui.Edit69);
    r.bare("xfer-timeout", ui.Edit92);
    // The other version's line is kept as it stands.
    if (r.target() == BotVersion::Eggdrop110) {
        r.setDefault(ui.CheckBox91);
        r.flag("sharefail-unlink", ui.CheckBox214);
    } else {
        r.setDefault(ui.CheckBox214);
        r.flag("copy-to-tmp", ui.CheckBox91);
    }
    r.load(ui.CheckBox92, "compress");
    r.flag("share-compressed", ui.CheckBox189);
    r.bare("compress-level", ui.Edit94);
}
