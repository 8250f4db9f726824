#include "basicpage.h"

#include <QMessageBox>

#include "bottarget.h"
#include "linewriter.h"
#include "sectionreader.h"

BasicPage::BasicPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet1"), QStringLiteral("Basic Settings"));
}

void BasicPage::build()
{
    ui.setupUi(sheet(0));
    connect(ui.CheckBox1, &QCheckBox::toggled, this, &BasicPage::CheckBox1Click);
    connect(ui.CheckBox2, &QCheckBox::toggled, this, &BasicPage::CheckBox2Click);
    connect(ui.ComboBox2, &QComboBox::currentIndexChanged, this, &BasicPage::ComboBox2Change);
}

// The bot the file is for: every page turns to it, and what the other
// version could not take is said in one message.
void BasicPage::ComboBox2Change()
{
    const BotVersion version =
        ui.ComboBox2->currentIndex() == 1 ? BotVersion::Eggdrop110 : BotVersion::Eggdrop18;
    const QStringList lost = botTarget()->set(version);
    if (lost.isEmpty())
        return;
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
                    QStringLiteral("%1 cannot take every value set here. These became:\n\n%2")
                        .arg(ui.ComboBox2->currentText(), lost.join(QLatin1Char('\n'))),
                    QMessageBox::Ok, sheet(0)->window());
    box.setObjectName(QStringLiteral("TargetReport"));
    box.exec();
}

void BasicPage::retarget(BotVersion, BotVersion to, QStringList &)
{
    const QSignalBlocker quiet(ui.ComboBox2); // shown, not chosen
    ui.ComboBox2->setCurrentIndex(to == BotVersion::Eggdrop110 ? 1 : 0);
}

void BasicPage::CheckBox1Click()
{
    ui.Edit7->setEnabled(ui.CheckBox1->isChecked());
}

void BasicPage::CheckBox2Click()
{
    ui.Edit8->setEnabled(ui.CheckBox2->isChecked());
    ui.Edit9->setEnabled(ui.CheckBox2->isChecked());
}

void BasicPage::emitSection(LineWriter &w) const
{
    w.spaced("#!" + ui.Edit1->text());
    w.sectionBanner("BASIC SETTINGS");
    w.spaced("set username \"" + ui.Edit2->text() + "\"");
    w.spaced("set admin \"" + ui.Edit3->text() + "\"");
    w.spaced("set network \"" + ui.Edit4->text() + "\"");
    w.spaced("set timezone \"" + ui.Edit5->text() + "\"");
    w.spaced("set offset \"" + ui.Edit6->text() + "\"");
    if (ui.CheckBox1->isChecked())
        w.spaced("addlang \"" + ui.Edit7->text() + "\"");
    if (ui.CheckBox2->isChecked()) {
        w.plain("set my-hostname \"" + ui.Edit8->text() + "\"");
        w.spaced("set my-ip \"" + ui.Edit9->text() + "\"");
    }
}

void BasicPage::readSection(SectionReader &r)
{
    r.shebang(ui.Edit1);
    r.quoted("username", ui.Edit2);
    r.quoted("admin", ui.Edit3);
    r.quoted("network", ui.Edit4);
    r.quoted("timezone", ui.Edit5);
    r.quoted("offset", ui.Edit6);
    // One language fits the page; more calls are kept as they are.
    const QList<int> languages = r.unclaimed("addlang");
    const QString language =
        languages.size() == 1 ? r.quotedAfter(r.command(languages[0]), "addlang ") : QString();
    r.setChecked(ui.CheckBox1, !language.isNull());
    if (language.isNull()) {
        r.setDefault(ui.Edit7);
    } else {
        r.setText(ui.Edit7, language);
        r.hold(languages[0]);
    }
    // The host name and the address are written together, or not at all.
    const QList<int> host = r.unclaimed("set", "my-hostname");
    const QList<int> ip = r.unclaimed("set", "my-ip");
    const QString hostValue = host.isEmpty() ? QString() : r.quotedValue(r.command(host.last()), "my-hostname");
    const QString ipValue = ip.isEmpty() ? QString() : r.quotedValue(r.command(ip.last()), "my-ip");
    const bool virtualHost = (!host.isEmpty() || !ip.isEmpty())
                             && (host.isEmpty() || !hostValue.isNull())
                             && (ip.isEmpty() || !ipValue.isNull());
    r.setChecked(ui.CheckBox2, virtualHost);
    hostValue.isNull() || !virtualHost ? r.setDefault(ui.Edit8) : r.setText(ui.Edit8, hostValue);
    ipValue.isNull() || !virtualHost ? r.setDefault(ui.Edit9) : r.setText(ui.Edit9, ipValue);
    if (virtualHost) {
        for (const QList<int> &lines : {host, ip}) {
            if (lines.isEmpty())
                continue;
            r.hold(lines.last());
            r.replace(lines.first(lines.size() - 1));
        }
        if (host.isEmpty())
            r.tookDefault("my-hostname");
        if (ip.isEmpty())
            r.tookDefault("my-ip");
    }
}
