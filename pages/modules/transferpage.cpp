#include "transferpage.h"

#include "linewriter.h"
#include "sectionreader.h"

TransferPage::TransferPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet12"), QStringLiteral("Transfer/Compress"));
}

void TransferPage::build()
{
    ui.setupUi(sheet(0));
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
    r.flag("copy-to-tmp", ui.CheckBox91);
    r.load(ui.CheckBox92, "compress");
    r.flag("share-compressed", ui.CheckBox189);
    r.bare("compress-level", ui.Edit94);
}
