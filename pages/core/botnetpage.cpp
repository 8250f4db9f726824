/*
 * Builds the "Botnet/Dcc/Telnet" sheet, enables the port edits by the listen choice and the
 * botnet-nick edit by its box, and moves the sheet to and from the file. readListen and
 * readRemoteBoots take only the line shapes the page itself writes; anything else is left
 * unclaimed, and the choice is cleared or set to its defaults. The flags and time-outs are written
 * and read in each version's own order, with 1.10 taking its branch and returning early.
 */
#include "botnetpage.h"

#include "linewriter.h"
#include "sectionreader.h"

BotnetPage::BotnetPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet4"), QStringLiteral("Botnet/Dcc/Telnet"));
}

void BotnetPage::build()
{
    ui.setupUi(sheet(0));
    connect(ui.CheckBox8, &QCheckBox::toggled, this, &BotnetPage::CheckBox8Click);
    // toggled also fires for the button losing its check, so each handler returns unless its own
    // button became checked.
    connect(ui.RadioButton1, &QRadioButton::toggled, this, &BotnetPage::RadioButton1Click);
    connect(ui.RadioButton2, &QRadioButton::toggled, this, &BotnetPage::RadioButton2Click);
}

void BotnetPage::CheckBox8Click()
{
    ui.Edit27->setEnabled(ui.CheckBox8->isChecked());
}

// The port edits follow the listen choice; the one being left keeps its
// text, ready for when it is chosen again.
void BotnetPage::RadioButton1Click()
{
    if (!ui.RadioButton1->isChecked())
        return;
    // Only the edits in use are enabled; the others keep their text.
    ui.Edit28->setEnabled(true);
    ui.Edit29->setEnabled(false);
    ui.Edit30->setEnabled(false);
}

void BotnetPage::RadioButton2Click()
{
    if (!ui.RadioButton2->isChecked())
        return;
    ui.Edit28->setEnabled(false);
    ui.Edit29->setEnabled(true);
    ui.Edit30->setEnabled(true);
}

void BotnetPage::emitSection(LineWriter &w) const
{
    w.sectionBanner("BOTNET/DCC/TELNET");
    if (ui.CheckBox8->isChecked())
        w.spaced("set botnet-nick \"" + ui.Edit27->text() + "\"");
    // With neither button checked, as after uncheckAll in readListen, no listen line is written.
    if (ui.RadioButton1->isChecked()) {
        w.plain("listen " + ui.Edit28->text() + " all");
    } else if (ui.RadioButton2->isChecked()) {
        w.plain("listen " + ui.Edit29->text() + " bots");
        w.plain("listen " + ui.Edit30->text() + " users");
    }
    w.empty();
    // Each radio writes remote-boots 0, 1 or 2; with none checked, nothing is written.
    if (ui.RadioButton3->isChecked())
        w.plain("set remote-boots 0");
    else if (ui.RadioButton4->isChecked())
        w.plain("set remote-boots 1");
    else if (ui.RadioButton5->isChecked())
        w.plain("set remote-boots 2");
    w.empty();
    w.spacedFlag(ui.CheckBox9, "set share-unlinks");
    w.spacedFlag(ui.CheckBox10, "set protect-telnet");
    // The same settings in 1.10's order, then an early return, so the 1.8 lines below are skipped.
    if (w.target() == BotVersion::Eggdrop110) {
        // Eggdrop 1.10's sample orders these anew.
        w.spacedFlag(ui.CheckBox11, "set dcc-sanitycheck");
        w.spaced("set ident-timeout " + ui.Edit31->text());
        w.spacedFlag(ui.CheckBox12, "set require-p");
        w.spacedFlag(ui.CheckBox13, "set open-telnets");
        w.spacedFlag(ui.CheckBox14, "set stealth-telnets");
        w.spacedFlag(ui.CheckBox15, "set use-telnet-banner");
        w.spaced("set connect-timeout " + ui.Edit32->text());
        w.spaced("set dcc-flood-thr " + ui.Edit33->text());
        w.spaced("set telnet-flood " + ui.Edit34->text());
        w.spacedFlag(ui.CheckBox16, "set paranoid-telnet-flood");
        w.spaced("set resolve-timeout " + ui.Edit35->text());
        return;
    }
    w.spacedFlag(ui.CheckBox12, "set require-p");
    w.spacedFlag(ui.CheckBox11, "set dcc-sanitycheck");
    w.spacedFlag(ui.CheckBox13, "set open-telnets");
    w.spacedFlag(ui.CheckBox14, "set stealth-telnets");
    w.spacedFlag(ui.CheckBox16, "set paranoid-telnet-flood");
    w.spacedFlag(ui.CheckBox15, "set use-telnet-banner");
    w.spaced("set ident-timeout " + ui.Edit31->text());
    w.spaced("set connect-timeout " + ui.Edit32->text());
    w.spaced("set dcc-flood-thr " + ui.Edit33->text());
    w.spaced("set telnet-flood " + ui.Edit34->text());
    w.spaced("set resolve-timeout " + ui.Edit35->text());
}

void BotnetPage::readSection(SectionReader &r)
{
    // Read order matches the order emitSection writes for each version.
    r.optionalQuoted("botnet-nick", ui.CheckBox8, ui.Edit27);
    readListen(r);
    readRemoteBoots(r);
    r.flag("share-unlinks", ui.CheckBox9);
    r.flag("protect-telnet", ui.CheckBox10);
    if (r.target() == BotVersion::Eggdrop110) {
        r.flag("dcc-sanitycheck", ui.CheckBox11);
        r.bare("ident-timeout", ui.Edit31);
        r.flag("require-p", ui.CheckBox12);
        r.flag("open-telnets", ui.CheckBox13);
        r.flag("stealth-telnets", ui.CheckBox14);
        r.flag("use-telnet-banner", ui.CheckBox15);
        r.bare("connect-timeout", ui.Edit32);
        r.bare("dcc-flood-thr", ui.Edit33);
        r.bare("telnet-flood", ui.Edit34);
        r.flag("paranoid-telnet-flood", ui.CheckBox16);
        r.bare("resolve-timeout", ui.Edit35);
        return;
    }
    r.flag("require-p", ui.CheckBox12);
    r.flag("dcc-sanitycheck", ui.CheckBox11);
    r.flag("open-telnets", ui.CheckBox13);
    r.flag("stealth-telnets", ui.CheckBox14);
    r.flag("paranoid-telnet-flood", ui.CheckBox16);
    r.flag("use-telnet-banner", ui.CheckBox15);
    r.bare("ident-timeout", ui.Edit31);
    r.bare("connect-timeout", ui.Edit32);
    r.bare("dcc-flood-thr", ui.Edit33);
    r.bare("telnet-flood", ui.Edit34);
    r.bare("resolve-timeout", ui.Edit35);
}

void BotnetPage::readListen(SectionReader &r)
{
    // "listen PORT all", or "listen PORT bots" with "listen PORT users":
    // the port as written between the words. Any other listen (one with an
    // address before the port, a third port) is kept with the rest, and
    // then the page writes none of its own.
    const QList<int> lines = r.unclaimed("listen");
    auto port = [&](int i, const QString &type) {
        const QString line = r.command(i).singleLine();
        const QString end = QLatin1Char(' ') + type;
        if (!line.startsWith(QLatin1String("listen ")) || !line.endsWith(end)
            || line.size() < 7 + end.size())
            return QString();
        const QString port = line.mid(7, line.size() - 7 - end.size());
        return port.trimmed().contains(QLatin1Char(' ')) ? QString() : port;
    };
    // All three edits are reset first, so those the match below leaves alone hold their defaults.
    for (QLineEdit *edit : {ui.Edit28, ui.Edit29, ui.Edit30})
        r.setDefault(edit);
    // A single line must have the "all" shape to check Same.
    if (lines.size() == 1 && !port(lines[0], "all").isNull()) {
        r.setChecked(ui.RadioButton1, true);
        r.setText(ui.Edit28, port(lines[0], "all"));
        r.hold(lines[0]);
        return;
    }
    if (lines.size() == 2) {
        for (int bots : {0, 1}) {
            const QString botsPort = port(lines[bots], "bots");
            const QString usersPort = port(lines[1 - bots], "users");
            if (botsPort.isNull() || usersPort.isNull())
                continue;
            r.setChecked(ui.RadioButton2, true);
            r.setText(ui.Edit29, botsPort);
            r.setText(ui.Edit30, usersPort);
            r.hold(lines[0]);
            r.hold(lines[1]);
            return;
        }
    }
    // No shape matched: neither radio is checked, so emit writes no listen of its own, and the
    // lines stay unclaimed.
    r.uncheckAll(ui.ListenGroup);
}

void BotnetPage::readRemoteBoots(SectionReader &r)
{
    QRadioButton *const choices[] = {ui.RadioButton3, ui.RadioButton4, ui.RadioButton5};
    const QList<int> lines = r.unclaimed("set", "remote-boots");
    // The last remote-boots line decides; with no line, choice is -1.
    const int choice = lines.isEmpty() ? -1 : r.flagValue(r.command(lines.last()), "remote-boots", 2);
    // No line, or a value outside 0 to 2, gives all three radios their defaults.
    if (choice < 0 || choice > 2) {
        for (QRadioButton *radio : choices)
            r.setDefault(radio);
        // tookDefault is called only when there was no line at all; an unreadable line is not
        // recorded.
        if (lines.isEmpty())
            r.tookDefault("remote-boots");
        return;
    }
    r.setChecked(choices[choice], true);
    // The radio index equals the value written back, so choices[0] writes remote-boots 0.
    r.holdLast(lines);
}
