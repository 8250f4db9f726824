/*
 * Holds the channels module settings over two sheets, ui and ui2, and writes and reads them for
 * each target. For Eggdrop 1.10 it writes the defaults as one block of default- lines, then a
 * default-chanset block sorted two to a line. Other targets get global- lines one at a time and a
 * global-chanset block with one flag per line. channelDefaults pairs each default with its control
 * and kind. Reading accepts every name a setting goes by, and takes the flag block only if it
 * gives each flag exactly once.
 */
#include "channelspage.h"

#include <QRegularExpression>

#include <algorithm>

#include "linewriter.h"
#include "sectionreader.h"

namespace {

// The global flag block: each flag's check box, in the order the flags are
// written (alphabetical, except that greet comes before dynamicinvites).
struct ChannelFlag
{
    // A pointer to a member of Ui::Channels2Page keeps the table constexpr; it is applied to ui2
    // when used.
    QCheckBox *Ui::Channels2Page::*box;
    const char *name;
};

// 23 entries. readGlobalFlags needs a block of exactly this many flags.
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
    // The first sheet holds the times, floods and chanmode. The second holds the flag boxes,
    // idle-kick, stopnethack-mode and revenge-mode.
    ui2.setupUi(sheet(1));
}

// The defaults of new channels, in Eggdrop 1.10's sample's order. The bot
// takes each under a global- and a default- name (the times also under a
// bare name); Eggdrop 1.8's file writes the global- names, 1.10's sample
// the default- names.
QList<ChannelsPage::ChannelDefault> ChannelsPage::channelDefaults() const
{
    // Names carry no prefix. The kind decides how a value is written and read, and value() and
    // readDefault cast the control by kind. So Bare and Quoted need a QLineEdit, and Flag needs a
    // button.
    return {
        {"flood-chan", Kind::Bare, ui.Edit53},         {"flood-deop", Kind::Bare, ui.Edit54},
        {"flood-kick", Kind::Bare, ui.Edit55},         {"flood-join", Kind::Bare, ui.Edit58},
        {"flood-ctcp", Kind::Bare, ui.Edit57},         {"flood-nick", Kind::Bare, ui.Edit56},
        {"aop-delay", Kind::Bare, ui.Edit59},          {"idle-kick", Kind::Flag, ui2.CheckBox32},
        {"chanmode", Kind::Quoted, ui.Edit60},         {"stopnethack-mode", Kind::Bare, ui2.Edit61},
        {"revenge-mode", Kind::Bare, ui2.Edit62},      {"ban-time", Kind::Bare, ui.Edit50},
        {"exempt-time", Kind::Bare, ui.Edit51},        {"invite-time", Kind::Bare, ui.Edit52},
    };
}

QString ChannelsPage::ChannelDefault::value() const
{
    // A flag becomes 1 or 0. A quoted value is wrapped in double quotes, so the text +nt becomes
    // "+nt".
    if (kind == Kind::Flag)
        return static_cast<const QAbstractButton *>(control)->isChecked() ? QStringLiteral("1")
                                                                          : QStringLiteral("0");
    const QString text = static_cast<const QLineEdit *>(control)->text();
    return kind == Kind::Quoted ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

void ChannelsPage::emitSection(LineWriter &w) const
{
    w.sectionBanner("MODULES");
    w.moduleBanner("CHANNELS");
    w.load(ui.CheckBox28, "channels");
    w.spaced("set chanfile \"" + ui.Edit49->text() + "\"");
    if (w.target() == BotVersion::Eggdrop110) {
        w.spacedFlag(ui.CheckBox29, "set force-expire");
        w.spacedFlag(ui.CheckBox30, "set share-greet");
        w.spacedFlag(ui.CheckBox31, "set use-info");
        // One block of lines, as the sample has them.
        for (const ChannelDefault &d : channelDefaults())
            w.plain(QLatin1String("set default-") + QLatin1String(d.name) + QLatin1Char(' ') + d.value());
        w.empty();
        writeDefaultFlags(w);
        return;
    }
    // The times go under their bare names here, and the other defaults follow in an order of their
    // own, not the table's.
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
    writeGlobalFlags(w);
}

// Eggdrop 1.8: one flag a line, in the page's order.
void ChannelsPage::writeGlobalFlags(LineWriter &w) const
{
    w.plain("set global-chanset {");
    for (const ChannelFlag &flag : GlobalFlags)
        w.plain(QLatin1String((ui2.*flag.box)->isChecked() ? "  +" : "  -") + QLatin1String(flag.name));
    w.spaced("}");
}

// Eggdrop 1.10's sample: the flags in alphabetical order, two to a line,
// the second in a column of its own.
void ChannelsPage::writeDefaultFlags(LineWriter &w) const
{
    QList<const ChannelFlag *> flags;
    for (const ChannelFlag &flag : GlobalFlags)
        flags.append(&flag);
    // Sorting by name moves greet to after enforcebans. That is the only change from the table's
    // order.
    std::ranges::sort(flags, [](const ChannelFlag *a, const ChannelFlag *b) {
        return qstrcmp(a->name, b->name) < 0;
    });
    auto word = [this](const ChannelFlag *flag) {
        return QLatin1String((ui2.*flag->box)->isChecked() ? "+" : "-") + QLatin1String(flag->name);
    };
    w.plain("set default-chanset {");
    // 23 flags make twelve lines, and the last line holds one word.
    for (qsizetype i = 0; i < flags.size(); i += 2) {
        QString line = QStringLiteral("        ") + word(flags[i]);
        if (i + 1 < flags.size())
            line = line.leftJustified(8 + 15) + QLatin1Char(' ') + word(flags[i + 1]);
        w.plain(line);
    }
    w.spaced("}");
}

void ChannelsPage::readSection(SectionReader &r)
{
    r.load(ui.CheckBox28, "channels");
    r.quoted("chanfile", ui.Edit49);
    // Under 1.10 each default is tried as default-, then global-, then the bare name. The bare
    // name is used only for the times.
    if (r.target() == BotVersion::Eggdrop110) {
        r.flag("force-expire", ui.CheckBox29);
        r.flag("share-greet", ui.CheckBox30);
        r.flag("use-info", ui.CheckBox31);
        for (const ChannelDefault &d : channelDefaults())
            readDefault(r, d, {"default-", "global-", ""});
        readGlobalFlags(r, {"default-chanset", "global-chanset"});
        return;
    }
    // Same order as the 1.8 branch of emitSection. The times list their bare name first, because
    // that is what the page writes.
    const QList<ChannelDefault> defaults = channelDefaults();
    auto read = [&](const char *name, const QStringList &prefixes) {
        for (const ChannelDefault &d : defaults)
            if (qstrcmp(d.name, name) == 0)
                readDefault(r, d, prefixes);
    };
    for (const char *time : {"ban-time", "exempt-time", "invite-time"})
        read(time, {"", "global-", "default-"});
    r.flag("force-expire", ui.CheckBox29);
    r.flag("share-greet", ui.CheckBox30);
    r.flag("use-info", ui.CheckBox31);
    for (const char *name : {"flood-chan", "flood-join", "flood-kick", "flood-nick", "flood-deop",
                             "flood-ctcp", "aop-delay", "chanmode", "idle-kick", "stopnethack-mode",
                             "revenge-mode"})
        read(name, {"global-", "default-"});
    readGlobalFlags(r, {"global-chanset", "default-chanset"});
}

// Every name the bot takes counts, the last line deciding; a bare name only
// for the times, which have one. The first prefix is the page's own.
void ChannelsPage::readDefault(SectionReader &r, const ChannelDefault &d, const QStringList &prefixes)
{
    // Only ban-time, exempt-time and invite-time end in "-time".
    const bool time = QByteArrayView(d.name).endsWith("-time");
    QStringList names;
    for (const QString &prefix : prefixes)
        if (!prefix.isEmpty() || time)
            names.append(prefix + QLatin1String(d.name));
    r.aliased(names, [&](const QString &name) {
        switch (d.kind) {
        case Kind::Bare:
            r.bare(name, static_cast<QLineEdit *>(d.control));
            break;
        case Kind::Quoted:
            r.quoted(name, static_cast<QLineEdit *>(d.control));
            break;
        case Kind::Flag:
            r.flag(name, static_cast<QAbstractButton *>(d.control));
            break;
        }
    });
}

void ChannelsPage::readGlobalFlags(SectionReader &r, const QStringList &names)
{
    // The page holds a block that gives every flag once, each with its +
    // or -, in any order and layout (the bot takes them one by one). Any
    // other list is kept as it stands.
    r.aliased(names, [&](const QString &name) {
        // Only the last unclaimed set line with this name is examined.
        const QList<int> lines = r.unclaimed("set", name);
        QHash<QString, bool> given;
        bool whole = false;
        if (!lines.isEmpty()) {
            const SectionReader::Command &c = r.command(lines.last());
            // The line needs exactly three words (set, the name and the block) and must be read as
            // words. The block text is split on whitespace, with empty parts dropped, so each flag
            // word has at least one character.
            const QStringList flags =
                c.words.size() == 3 && !c.byLine
                    ? c.words[2].text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)
                    : QStringList();
            // The count must match the table first.
            whole = flags.size() == std::ssize(GlobalFlags);
            for (const QString &f : flags) {
                const QString flag = f.mid(1);
                // Each word needs a + or - sign. A repeated flag name ends the check as not whole.
                if ((f[0] != u'+' && f[0] != u'-') || given.contains(flag)) {
                    whole = false;
                    break;
                }
                given.insert(flag, f[0] == u'+');
            }
            // Every table flag must appear. With 23 words, an unknown name leaves some flag
            // missing, and the block is not whole.
            for (const ChannelFlag &flag : GlobalFlags)
                whole = whole && given.contains(QLatin1String(flag.name));
        }
        // When the block is not whole, every box returns to its default. tookDefault is told the
        // name only when no such line exists at all.
        if (!whole) {
            for (const ChannelFlag &flag : GlobalFlags)
                r.setDefault(ui2.*flag.box);
            if (lines.isEmpty())
                r.tookDefault(name);
            return;
        }
        for (const ChannelFlag &flag : GlobalFlags)
            r.setChecked(ui2.*flag.box, given.value(QLatin1String(flag.name)));
        // Another order or layout gives the bot other words, with the same
        // flags: the report says so.
        LineWriter own;
        // Writes the block the page would write for this target and compares it with the read
        // line. trimmed() drops the whitespace around the generated text.
        r.target() == BotVersion::Eggdrop110 ? writeDefaultFlags(own) : writeGlobalFlags(own);
        const bool same = r.command(lines.last()).text == own.text().trimmed();
        // An empty note means the text is identical. Otherwise the note names the block that gets
        // rewritten in the page's layout.
        r.holdLast(lines, same ? QString()
                               : QStringLiteral("%1's flags are written in the page's order and layout")
                                     .arg(name));
    });
}
