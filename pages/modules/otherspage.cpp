#include "otherspage.h"

#include "bottarget.h"
#include "linewriter.h"
#include "sectionreader.h"
#include "targetchange.h"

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

// Eggdrop 1.10's sample: the modules without settings in its order, after
// the encryption modules and before ident. It has no wire module.
constexpr OtherModule Modules110[] = {
    {"WOOBIE", &Ui::OthersPage::CheckBox186, "woobie", "loadmodule"},
    {"SEEN", &Ui::OthersPage::CheckBox183, "seen", "loadmodule"},
    {"ASSOC", &Ui::OthersPage::CheckBox180, "assoc", "loadmodule"},
    {"UPTIME", &Ui::OthersPage::CheckBox184, "uptime", "loadmodule"},
};

// The values a list offers, as the file writes them, in the list's order.
const QStringList BlowfishModes = {QStringLiteral("cbc"), QStringLiteral("ecb")};
const QStringList IdentMethods = {QStringLiteral("0"), QStringLiteral("1")};

} // namespace

// Eggdrop 1.8 has blowfish alone for the passwords; 1.10 has pbkdf2, the
// ident module and remove-pass, and no wire module.
void OthersPage::retarget(BotVersion, BotVersion to, QStringList &lost)
{
    const ControlDefaults *defaults = botTarget()->defaults();
    if (to == BotVersion::Eggdrop110) {
        TargetChange::notWritten(defaults, to, {{ui.CheckBox185, "Load Module Wire", "wire module"}}, lost);
    } else {
        TargetChange::notWritten(defaults, to,
                                 {{ui.CheckBox215, "Load Module PBKDF2", "pbkdf2 module"},
                                  {ui.Edit192, "PBKDF2 Method", "pbkdf2-method"},
                                  {ui.Edit193, "PBKDF2 Rounds", "pbkdf2-rounds"},
                                  {ui.CheckBox216, "Remove Pass", "remove-pass"},
                                  {ui.ComboBox7, "Blowfish Mode", ""},
                                  {ui.CheckBox217, "Load Module Ident", "ident module"},
                                  {ui.ComboBox8, "Ident Method", "ident-method"},
                                  {ui.Edit194, "Ident Port", "ident-port"}},
                                 lost);
    }
    TargetChange::enableFor(to, BotVersion::Eggdrop18, {ui.CheckBox185});
    TargetChange::enableFor(to, BotVersion::Eggdrop110,
                            {ui.CheckBox215, ui.Edit192, ui.Edit193, ui.CheckBox216, ui.ComboBox7,
                             ui.CheckBox217, ui.ComboBox8, ui.Edit194});
}

void OthersPage::emitSection(LineWriter &w) const
{
    if (w.target() == BotVersion::Eggdrop110) {
        emitSection110(w);
        return;
    }
    for (const OtherModule &m : Modules) {
        w.moduleBanner(m.banner);
        w.load(ui.*m.box, m.module, m.command);
    }
}

// The settings of a module that is not loaded are written commented out,
// as the sample has them; remove-pass is the bot's own.
void OthersPage::emitSection110(LineWriter &w) const
{
    const auto set = [](const QCheckBox *loaded) { return loaded->isChecked() ? "set " : "#set "; };
    w.moduleBanner("PBKDF2");
    w.load(ui.CheckBox215, "pbkdf2");
    w.spaced(set(ui.CheckBox215) + QStringLiteral("pbkdf2-method \"") + ui.Edit192->text() + "\"");
    w.spaced(set(ui.CheckBox215) + QStringLiteral("pbkdf2-rounds ") + ui.Edit193->text());
    w.spacedFlag(ui.CheckBox216, "set remove-pass");
    w.moduleBanner("BLOWFISH");
    w.load(ui.CheckBox182, "blowfish");
    w.spaced(set(ui.CheckBox182) + QStringLiteral("blowfish-use-mode ")
             + BlowfishModes.value(ui.ComboBox7->currentIndex()));
    for (const OtherModule &m : Modules110) {
        w.moduleBanner(m.banner);
        w.load(ui.*m.box, m.module, m.command);
    }
    w.moduleBanner("IDENT");
    w.load(ui.CheckBox217, "ident");
    w.spaced(set(ui.CheckBox217) + QStringLiteral("ident-method ")
             + IdentMethods.value(ui.ComboBox8->currentIndex()));
    w.spaced(set(ui.CheckBox217) + QStringLiteral("ident-port ") + ui.Edit194->text());
}

void OthersPage::readSection(SectionReader &r)
{
    if (r.target() == BotVersion::Eggdrop110) {
        readSection110(r);
        return;
    }
    // The other version's lines are kept as they stand.
    for (QAbstractButton *box : {ui.CheckBox215, ui.CheckBox216, ui.CheckBox217})
        r.setDefault(box);
    for (QLineEdit *edit : {ui.Edit192, ui.Edit193, ui.Edit194})
        r.setDefault(edit);
    for (QComboBox *combo : {ui.ComboBox7, ui.ComboBox8})
        r.setIndex(combo, r.defaults().index(combo));
    for (const OtherModule &m : Modules)
        r.load(ui.*m.box, m.module, m.command);
}

void OthersPage::readSection110(SectionReader &r)
{
    r.setDefault(ui.CheckBox185); // a wire line is kept as it stands
    r.load(ui.CheckBox215, "pbkdf2");
    r.quoted("pbkdf2-method", ui.Edit192, ui.CheckBox215->isChecked());
    r.bare("pbkdf2-rounds", ui.Edit193, ui.CheckBox215->isChecked());
    r.flag("remove-pass", ui.CheckBox216);
    r.load(ui.CheckBox182, "blowfish");
    if (!ui.CheckBox182->isChecked() && !r.tracing()) {
        // Eggdrop 1.8's form loads it too (the box's line is loadmodule).
        for (int i : r.unclaimed("checkmodule", "blowfish")) {
            const SectionReader::Command &c = r.command(i);
            if (c.words.size() == 2 && !c.byLine) {
                r.setChecked(ui.CheckBox182, true);
                r.hold(i, QStringLiteral("checkmodule blowfish is written as loadmodule blowfish"));
                break;
            }
        }
    }
    readChoice(r, "blowfish-use-mode", ui.ComboBox7, BlowfishModes, ui.CheckBox182->isChecked());
    for (const OtherModule &m : Modules110)
        r.load(ui.*m.box, m.module, m.command);
    r.load(ui.CheckBox217, "ident");
    readChoice(r, "ident-method", ui.ComboBox8, IdentMethods, ui.CheckBox217->isChecked());
    r.bare("ident-port", ui.Edit194, ui.CheckBox217->isChecked());
}

// "set NAME VALUE" (or "#set NAME VALUE" when the page writes it commented
// out) with one of the values the list offers.
void OthersPage::readChoice(SectionReader &r, const QString &name, QComboBox *combo,
                            const QStringList &values, bool live)
{
    const QString prefix = (live ? QStringLiteral("set ") : QStringLiteral("#set ")) + name + QLatin1Char(' ');
    const QList<int> lines = r.unclaimed(live ? QStringLiteral("set") : QStringLiteral("#set"), name);
    int index = -1;
    if (live) {
        if (!lines.isEmpty())
            index = int(values.indexOf(r.bareAfter(r.command(lines.last()), prefix)));
        if (index >= 0)
            r.holdLast(lines);
        else if (lines.isEmpty())
            r.tookDefault(name);
    } else {
        for (int i : lines) {
            if (const int v = int(values.indexOf(r.bareAfter(r.command(i), prefix))); v >= 0) {
                index = v;
                r.own(i);
            }
        }
    }
    r.setIndex(combo, index >= 0 ? index : r.defaults().index(combo));
}
