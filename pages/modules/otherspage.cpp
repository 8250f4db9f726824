#include "otherspage.h"

#include "linewriter.h"
#include "sectionreader.h"

OthersPage::OthersPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet17"), QStringLiteral("Others"));
}

void OthersPage::build()
{
    ui.setupUi(sheet(0));
}

namespace {

// Each module is a banner and a load line. Blowfish, the encryption module,
// is checked for rather than loaded.
struct OtherModule
{
    const char *banner;
    QCheckBox *Ui::OthersPage::*box;
    const char *module;
    const char *command;
};

constexpr OtherModule Modules[] = {
    {"ASSOC", &Ui::OthersPage::CheckBox180, "assoc", "loadmodule"},
    {"BLOWFISH", &Ui::OthersPage::CheckBox182, "blowfish", "checkmodule"},
    {"SEEN", &Ui::OthersPage::CheckBox183, "seen", "loadmodule"},
    {"UPTIME", &Ui::OthersPage::CheckBox184, "uptime", "loadmodule"},
    {"WIRE", &Ui::OthersPage::CheckBox185, "wire", "loadmodule"},
    {"WOOBIE", &Ui::OthersPage::CheckBox186, "woobie", "loadmodule"},
};

} // namespace

void OthersPage::emitSection(LineWriter &w) const
{
    for (const OtherModule &m : Modules) {
        w.moduleBanner(m.banner);
        w.load(ui.*m.box, m.module, m.command);
    }
}

void OthersPage::readSection(SectionReader &r)
{
    for (const OtherModule &m : Modules)
        r.load(ui.*m.box, m.module, m.command);
}
