#include "channelspage.h"

#include <QRegularExpression>

#include "linewriter.h"
#include "sectionreader.h"

namespace {

// The global flag block: each flag's check box, in the order the flags are
// written (alphabetical, except that greet comes before dynamicinvites).
struct ChannelFlag
{
    QCheckBox *Ui::Channels2Page::*box;
    const char *name;
};

constexpr ChannelFlag GlobalFlags[] = {
    {&Ui::Channels2Page::CheckBox35, "autoop"},
    {&Ui::Channels2Page::CheckBox36, "autovoice"},
    {&Ui::Channels2Page::CheckBox37, "bitch"},
    {&Ui::Channels2Page::CheckBox38, "cycle"},
    {&Ui::Channels2Page::CheckBox39, "dontkickops"},
    {&Ui::Channels2Page::CheckBox40, "dynamicbans"},
    {&Ui::Channels2Page::CheckBox41, "dynamicexempts"},
    {&Ui::Channels2Page::CheckBox44, "greet"},
    {&Ui::Channels2Page::CheckBox42, "dynamicinvites"},
    {&Ui::Channels2Page::CheckBox43, "enforcebans"},
    {&Ui::Channels2Page::CheckBox45, "inactive"},
    {&Ui::Channels2Page::CheckBox46, "nodesynch"},
    {&Ui::Channels2Page::CheckBox47, "protectfriends"},
    {&Ui::Channels2Page::CheckBox48, "protectops"},
    {&Ui::Channels2Page::CheckBox49, "revenge"},
    {&Ui::Channels2Page::CheckBox50, "revengebot"},
    {&Ui::Channels2Page::CheckBox51, "secret"},
    {&Ui::Channels2Page::CheckBox52, "seen"},
    {&Ui::Channels2Page::CheckBox53, "shared"},
    {&Ui::Channels2Page::CheckBox54, "statuslog"},
    {&Ui::Channels2Page::CheckBox55, "userbans"},
    {&Ui::Channels2Page::CheckBox56, "userexempts"},
    {&Ui::Channels2Page::CheckBox57, "userinvites"},
};

} // namespace

ChannelsPage::ChannelsPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet8"), QStringLiteral("Channels"));
    addSheet(QStringLiteral("TabSheet18"), QStringLiteral("Channels #2"));
}

void ChannelsPage::build()
{
    ui.setupUi(sheet(0));
    ui2.setupUi(sheet(1));
}

void ChannelsPage::emitSection(LineWriter &w) const
{
    w.sectionBanner("MODULES");
    w.moduleBanner("CHANNELS");
    w.load(ui.CheckBox28, "channels");
    w.spaced("set chanfile \"" + ui.Edit49->text() + "\"");
    w.spaced("set ban-time " + ui.Edit50->text());
    w.spaced("set exempt-time " + ui.Edit51->text());
    w.spaced("set invite-time " + ui.Edit52->text());
    w.spacedFlag(ui.CheckBox29, "set force-expire");
    w.spacedFlag(ui.CheckBox30, "set share-greet");
    w.spacedFlag(ui.CheckBox31, "set use-info");
    w.spaced("set global-flood-chan " + ui.Edit53->text());
    w.spaced("set global-flood-join " + ui.Edit58->text());
    w.spaced("set global-flood-kick " + ui.Edit55->text());
    w.spaced("set global-flood-nick " + ui.Edit56->text());
    w.spaced("set global-flood-deop " + ui.Edit54->text());
    w.spaced("set global-flood-ctcp " + ui.Edit57->text());
    w.spaced("set global-aop-delay " + ui.Edit59->text());
    w.spaced("set global-chanmode \"" + ui.Edit60->text() + "\"");
    w.spacedFlag(ui2.CheckBox32, "set global-idle-kick");
    w.spaced("set global-stopnethack-mode " + ui2.Edit61->text());
    w.spaced("set global-revenge-mode " + ui2.Edit62->text());
    w.plain("set global-chanset {");
    for (const ChannelFlag &flag : GlobalFlags)
        w.plain(QLatin1String((ui2.*flag.box)->isChecked() ? "  +" : "  -") + QLatin1String(flag.name));
    w.spaced("}");
}

void ChannelsPage::readSection(SectionReader &r)
{
    r.load(ui.CheckBox28, "channels");
    r.quoted("chanfile", ui.Edit49);
    r.bare("ban-time", ui.Edit50);
    r.bare("exempt-time", ui.Edit51);
    r.bare("invite-time", ui.Edit52);
    r.flag("force-expire", ui.CheckBox29);
    r.flag("share-greet", ui.CheckBox30);
    r.flag("use-info", ui.CheckBox31);
    r.bare("global-flood-chan", ui.Edit53);
    r.bare("global-flood-join", ui.Edit58);
    r.bare("global-flood-kick", ui.Edit55);
    r.bare("global-flood-nick", ui.Edit56);
    r.bare("global-flood-deop", ui.Edit54);
    r.bare("global-flood-ctcp", ui.Edit57);
    r.bare("global-aop-delay", ui.Edit59);
    r.quoted("global-chanmode", ui.Edit60);
    r.flag("global-idle-kick", ui2.CheckBox32);
    r.bare("global-stopnethack-mode", ui2.Edit61);
    r.bare("global-revenge-mode", ui2.Edit62);
    readGlobalFlags(r);
}

void ChannelsPage::readGlobalFlags(SectionReader &r)
{
    // The page holds the block it writes: every flag once, in its order,
    // each with its + or -. Any other list is kept as it stands.
    const QList<int> lines = r.unclaimed("set", "global-chanset");
    QList<bool> on;
    if (!lines.isEmpty()) {
        const SectionReader::Command &c = r.command(lines.last());
        const QStringList flags = c.words.size() == 3 && !c.byLine
                                      ? c.words[2].text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)
                                      : QStringList();
        if (flags.size() == std::ssize(GlobalFlags)) {
            for (qsizetype i = 0; i < flags.size(); ++i) {
                const QString &f = flags[i];
                if ((f[0] != u'+' && f[0] != u'-') || QStringView(f).mid(1) != QLatin1String(GlobalFlags[i].name))
                    break;
                on.append(f[0] == u'+');
            }
        }
    }
    if (on.size() != std::ssize(GlobalFlags)) {
        for (const ChannelFlag &flag : GlobalFlags)
            r.setDefault(ui2.*flag.box);
        if (lines.isEmpty())
            r.tookDefault("global-chanset");
        return;
    }
    for (qsizetype i = 0; i < on.size(); ++i)
        r.setChecked(ui2.*GlobalFlags[i].box, on[i]);
    r.holdLast(lines);
}
