/*
 * Builds the "Basic Settings" sheet, whose ComboBox2 picks the bot version for the whole file, and
 * moves identity, language and virtual-host values to and from the file. A version change runs
 * ComboBox2Change, which retargets every page through botTarget()->set and keeps the returned list
 * in m_lost. If the user made the choice, ComboBox2Select shows that list once; otherwise a queued
 * call clears it. retarget carries the virtual host across versions: 1.8's my-hostname/my-ip pair,
 * and 1.10's vhost4/vhost6/prefer-ipv6. enableVirtualHost greys out whichever set the current
 * target lacks.
 */
#include "basicpage.h"

#include <QMessageBox>

#include "bottarget.h"
#include "linewriter.h"
#include "sectionreader.h"
#include "targetchange.h"

// Registers the sheet; its widgets are created only when build runs.
BasicPage::BasicPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet1"), QStringLiteral("Basic Settings"));
}

void BasicPage::build()
{
    // setupUi fills the ui pointers that the connects below need.
    ui.setupUi(sheet(0));
    connect(ui.CheckBox1, &QCheckBox::toggled, this, &BasicPage::CheckBox1Click);
    connect(ui.CheckBox2, &QCheckBox::toggled, this, &BasicPage::CheckBox2Click);
    connect(ui.CheckBox210, &QCheckBox::toggled, this, &BasicPage::CheckBox210Click);
    connect(ui.CheckBox211, &QCheckBox::toggled, this, &BasicPage::CheckBox211Click);
    // currentIndexChanged fires on any change and activated only on the user's pick, so the
    // retarget and the message are split between them.
    connect(ui.ComboBox2, &QComboBox::currentIndexChanged, this, &BasicPage::ComboBox2Change);
    connect(ui.ComboBox2, &QComboBox::activated, this, &BasicPage::ComboBox2Select);
}

// The bot the file is for: every page turns to it, however it was chosen.
void BasicPage::ComboBox2Change()
{
    // Index 1 means Eggdrop 1.10; any other index, including -1 for an empty combo, means 1.8.
    const BotVersion version =
        ui.ComboBox2->currentIndex() == 1 ? BotVersion::Eggdrop110 : BotVersion::Eggdrop18;
    m_lost = botTarget()->set(version);
    // The user's choice is answered at once (ComboBox2Select); a change the
    // program made is not the user's to be told of.
    QMetaObject::invokeMethod(this, [this] { m_lost.clear(); }, Qt::QueuedConnection);
}

// Chosen by the user: what the other version could not take is said in one
// message.
void BasicPage::ComboBox2Select()
{
    // exchange empties m_lost even when a message is shown, so a later choice never repeats an old
    // report.
    const QStringList lost = std::exchange(m_lost, {});
    if (lost.isEmpty())
        return;
    // Parented to the sheet's window, so the modal box sits over the main window; the combo's text
    // names the version in the message.
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
                    QStringLiteral("%1 cannot take every value set here. These became:\n\n%2")
                        .arg(ui.ComboBox2->currentText(), lost.join(QLatin1Char('\n'))),
                    QMessageBox::Ok, sheet(0)->window());
    box.setObjectName(QStringLiteral("TargetReport"));
    box.exec();
}

// Eggdrop 1.8's virtual host is my-hostname and my-ip, which the bot reads
// as the IPv4 host, the later line winning; 1.10 has vhost4 and vhost6.
void BasicPage::retarget(BotVersion from, BotVersion to, QStringList &lost)
{
    {
        // The blocker keeps currentIndexChanged silent, so showing the new version does not run
        // ComboBox2Change and set() a second time.
        const QSignalBlocker quiet(ui.ComboBox2); // shown, not chosen
        ui.ComboBox2->setCurrentIndex(to == BotVersion::Eggdrop110 ? 1 : 0);
    }
    // Values are copied only between the two different versions; a retarget to the same version
    // just updates the combo and the enabled states.
    if (from == BotVersion::Eggdrop18 && to == BotVersion::Eggdrop110) {
        ui.CheckBox210->setChecked(ui.CheckBox2->isChecked());
        if (ui.CheckBox2->isChecked()) {
            ui.Edit190->setText(ui.Edit9->text());
            if (ui.Edit8->text() != ui.Edit9->text())
                lost.append(QStringLiteral("Virtual Hostname: \"%1\" is not written for %2: the IPv4 "
                                           "Host takes the IP, \"%3\", which the bot kept of the two")
                                .arg(ui.Edit8->text(), TargetChange::botName(to), ui.Edit9->text()));
        }
    } else if (from == BotVersion::Eggdrop110 && to == BotVersion::Eggdrop18) {
        // Going back to 1.8, vhost4 fills both the hostname and the IP. vhost6 has no 1.8 setting,
        // so a ticked vhost6 is reported, and prefer-ipv6 goes through notWritten.
        ui.CheckBox2->setChecked(ui.CheckBox210->isChecked());
        if (ui.CheckBox210->isChecked()) {
            ui.Edit8->setText(ui.Edit190->text());
            ui.Edit9->setText(ui.Edit190->text());
        }
        if (ui.CheckBox211->isChecked())
            lost.append(QStringLiteral("IPv6 Host: \"%1\" is not written for %2")
                            .arg(ui.Edit191->text(), TargetChange::botName(to)));
        TargetChange::notWritten(botTarget()->defaults(), to, {{ui.CheckBox212, "Prefer IPv6"}}, lost);
    }
    // Runs after the copies, so the enabled states follow both the new target and the box states
    // just set.
    enableVirtualHost();
}

void BasicPage::CheckBox1Click()
{
    ui.Edit7->setEnabled(ui.CheckBox1->isChecked());
}

void BasicPage::CheckBox2Click()
{
    enableVirtualHost();
}

void BasicPage::CheckBox210Click()
{
    enableVirtualHost();
}

void BasicPage::CheckBox211Click()
{
    enableVirtualHost();
}

void BasicPage::enableVirtualHost()
{
    // Any target other than 1.8 counts as 1.10 here.
    const bool v18 = target() == BotVersion::Eggdrop18;
    ui.CheckBox2->setEnabled(v18);
    ui.Edit8->setEnabled(v18 && ui.CheckBox2->isChecked());
    ui.Edit9->setEnabled(v18 && ui.CheckBox2->isChecked());
    for (QWidget *w : {ui.CheckBox210, ui.CheckBox211, ui.CheckBox212})
        w->setEnabled(!v18);
    ui.Edit190->setEnabled(!v18 && ui.CheckBox210->isChecked());
    ui.Edit191->setEnabled(!v18 && ui.CheckBox211->isChecked());
}

void BasicPage::emitSection(LineWriter &w) const
{
    // The shebang line comes before the banner, as the first line of the file.
    w.spaced("#!" + ui.Edit1->text());
    w.sectionBanner("BASIC SETTINGS");
    w.spaced("set username \"" + ui.Edit2->text() + "\"");
    w.spaced("set admin \"" + ui.Edit3->text() + "\"");
    w.spaced("set network \"" + ui.Edit4->text() + "\"");
    w.spaced("set timezone \"" + ui.Edit5->text() + "\"");
    w.spaced("set offset \"" + ui.Edit6->text() + "\"");
    // 1.10's host lines come before addlang, while 1.8's pair comes after it.
    if (w.target() == BotVersion::Eggdrop110) {
        if (ui.CheckBox210->isChecked())
            w.spaced("set vhost4 \"" + ui.Edit190->text() + "\"");
        if (ui.CheckBox211->isChecked())
            w.spaced("set vhost6 \"" + ui.Edit191->text() + "\"");
        w.spacedFlag(ui.CheckBox212, "set prefer-ipv6");
    }
    if (ui.CheckBox1->isChecked())
        w.spaced("addlang \"" + ui.Edit7->text() + "\"");
    // The pair is written only for 1.8 and only when ticked; for 1.10 these edits write nothing.
    if (w.target() == BotVersion::Eggdrop18 && ui.CheckBox2->isChecked()) {
        w.plain("set my-hostname \"" + ui.Edit8->text() + "\"");
        w.spaced("set my-ip \"" + ui.Edit9->text() + "\"");
    }
}

void BasicPage::readSection(SectionReader &r)
{
    // The executable is read from the shebang, matching the first line emitSection writes.
    r.shebang(ui.Edit1);
    r.quoted("username", ui.Edit2);
    r.quoted("admin", ui.Edit3);
    r.quoted("network", ui.Edit4);
    r.quoted("timezone", ui.Edit5);
    r.quoted("offset", ui.Edit6);
    // Each version's virtual host is read for it alone: the other's lines
    // are not written for it, and are kept as they stand.
    if (r.target() == BotVersion::Eggdrop110)
        readVirtualHost110(r);
    // One language fits the page; more calls are kept as they are.
    const QList<int> languages = r.unclaimed("addlang");
    // Only exactly one addlang call is taken. Zero calls, two or more calls, or one that
    // quotedAfter cannot read all leave language null.
    const QString language =
        languages.size() == 1 ? r.quotedAfter(r.command(languages[0]), "addlang ") : QString();
    // A null language unticks the box and gives the edit its default.
    r.setChecked(ui.CheckBox1, !language.isNull());
    if (language.isNull()) {
        r.setDefault(ui.Edit7);
    } else {
        r.setText(ui.Edit7, language);
        // The line is held only when its value was taken; otherwise it stays unclaimed.
        r.hold(languages[0]);
    }
    // The 1.8 pair is read after addlang, mirroring the order emit writes it in.
    if (r.target() == BotVersion::Eggdrop18)
        readVirtualHost18(r);
}

void BasicPage::readVirtualHost110(SectionReader &r)
{
    r.optionalQuoted("vhost4", ui.CheckBox210, ui.Edit190);
    r.optionalQuoted("vhost6", ui.CheckBox211, ui.Edit191);
    r.flag("prefer-ipv6", ui.CheckBox212);
    // The 1.8 controls go to their defaults, so nothing left over from an earlier file remains.
    r.setDefault(ui.CheckBox2);
    r.setDefault(ui.Edit8);
    r.setDefault(ui.Edit9);
}

void BasicPage::readVirtualHost18(SectionReader &r)
{
    // The 1.10 controls go to their defaults when a 1.8 file is read.
    for (QAbstractButton *box : {ui.CheckBox210, ui.CheckBox211, ui.CheckBox212})
        r.setDefault(box);
    r.setDefault(ui.Edit190);
    r.setDefault(ui.Edit191);
    // The host name and the address are written together, or not at all.
    const QList<int> host = r.unclaimed("set", "my-hostname");
    const QList<int> ip = r.unclaimed("set", "my-ip");
    // The last line of each kind gives the value, matching the bot keeping the later one.
    const QString hostValue = host.isEmpty() ? QString() : r.quotedValue(r.command(host.last()), "my-hostname");
    const QString ipValue = ip.isEmpty() ? QString() : r.quotedValue(r.command(ip.last()), "my-ip");
    // True only if at least one of the two lines exists and each line present could be read. For
    // example, a my-ip line alone gives true, while an unreadable my-hostname makes both false.
    const bool virtualHost = (!host.isEmpty() || !ip.isEmpty())
                             && (host.isEmpty() || !hostValue.isNull())
                             && (ip.isEmpty() || !ipValue.isNull());
    r.setChecked(ui.CheckBox2, virtualHost);
    // An edit with no readable line, or with the virtual host off, takes its default.
    hostValue.isNull() || !virtualHost ? r.setDefault(ui.Edit8) : r.setText(ui.Edit8, hostValue);
    ipValue.isNull() || !virtualHost ? r.setDefault(ui.Edit9) : r.setText(ui.Edit9, ipValue);
    if (virtualHost) {
        // For each kind present, the last line is held and any earlier ones go to replace; a
        // single line gives an empty list to replace.
        for (const QList<int> &lines : {host, ip}) {
            if (lines.isEmpty())
                continue;
            r.hold(lines.last());
            r.replace(lines.first(lines.size() - 1));
        }
        // A missing half of the pair has its name passed to tookDefault.
        if (host.isEmpty())
            r.tookDefault("my-hostname");
        if (ip.isEmpty())
            r.tookDefault("my-ip");
    }
}
