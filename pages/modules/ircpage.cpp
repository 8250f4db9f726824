#include "ircpage.h"

#include "linewriter.h"
#include "sectionreader.h"
#include "serverpage.h"

IrcPage::IrcPage(ServerPage &server, QObject *parent) : SettingsPage(parent), m_server(server)
{
    addSheet(QStringLiteral("TabSheet11"), QStringLiteral("Irc"));
    addSheet(QStringLiteral("TabSheet20"), QStringLiteral("Irc #2"));
}

void IrcPage::build()
{
    ui.setupUi(sheet(0));
    ui2.setupUi(sheet(1));
    showVersion(BotVersion::Eggdrop18);
}

// kick-fun and ban-fun are settings of old bots that neither 1.8 nor 1.10
// knows: 1.8's file has always had them, 1.10's does not.
void IrcPage::showVersion(BotVersion version)
{
    const bool older = version == BotVersion::Eggdrop18;
    ui.CheckBox78->setEnabled(older);
    ui.CheckBox79->setEnabled(older);
}

void IrcPage::retarget(BotVersion, BotVersion to, QStringList &)
{
    showVersion(to);
}

void IrcPage::emitSection(LineWriter &w) const
{
    if (w.target() == BotVersion::Eggdrop110)
        emitSection110(w);
    else
        emitSection18(w);
}

// Every setting is written live even when the module is not loaded: only the
// load line is commented out. The settings of one network type are commented
// out for the others, with a fixed value in place of the box's.
void IrcPage::emitSection18(LineWriter &w) const
{
    const Network network = m_server.networkType();

    w.moduleBanner("IRC");
    w.load(ui.CheckBox75, "irc");
    w.spacedFlag(ui.CheckBox76, "set bounce-bans");
    w.spacedFlag(ui.CheckBox77, "set bounce-modes");
    w.spacedFlag(ui.CheckBox78, "set kick-fun");
    w.spacedFlag(ui.CheckBox79, "set ban-fun");
    w.spacedFlag(ui.CheckBox80, "set learn-users");
    w.spacedFlag(ui.CheckBox81, "set no-chanrec-info");
    w.spaced("set max-modes " + ui.Edit81->text());
    w.spaced("set max-bans " + ui.Edit82->text());
    w.spaced("set wait-split " + ui.Edit83->text());
    w.spaced("set wait-info " + ui.Edit84->text());
    w.spaced("set mode-buf-length " + ui.Edit85->text());
    emitMessageCommands(w);

    w.spacedFlag(ui2.CheckBox82, "set bounce-exempts");
    w.spacedFlag(ui2.CheckBox83, "set bounce-invites");
    emitExemptsAndInvites(w, network);
    w.spacedFlag(ui2.CheckBox89, "set prevent-mixing");
    w.spaced("set max-exempts " + ui2.Edit88->text());
    w.spaced("set max-invites " + ui2.Edit89->text());

    if (network == Network::Other) {
        w.spacedFlag(ui2.CheckBox86, "set include-lk");
        w.spacedFlag(ui2.CheckBox87, "set use-354");
        w.switchLine(ui2.CheckBox90, "set rfc-compliant 1", "set rfc-compliant 0");
        w.spaced("set kick-method " + ui2.Edit91->text());
        w.spaced("set modes-per-line " + ui2.Edit90->text());
    } else {
        w.spaced("#set include-lk 1");
        w.spaced("#set use-354 0");
        w.plain("#set rfc-compliant 1");
        w.spaced("#set kick-method " + ui2.Edit91->text());
        w.spaced("#set modes-per-line " + ui2.Edit90->text());
    }
}

// 1.10's sample file: the bounces together, the exempts and invites of
// IRCnet, the message commands, then the limits and the settings of network
// type Other; then the twitch module, loaded exactly when the network is
// Twitch.
void IrcPage::emitSection110(LineWriter &w) const
{
    const Network network = m_server.networkType();
    const bool other = network == Network::Other;

    w.moduleBanner("IRC");
    w.load(ui.CheckBox75, "irc");
    w.spacedFlag(ui.CheckBox76, "set bounce-bans");
    w.spacedFlag(ui2.CheckBox82, "set bounce-exempts");
    w.spacedFlag(ui2.CheckBox83, "set bounce-invites");
    w.spacedFlag(ui.CheckBox77, "set bounce-modes");
    emitExemptsAndInvites(w, network);
    w.spacedFlag(ui.CheckBox80, "set learn-users");
    w.spaced("set wait-split " + ui.Edit83->text());
    w.spaced("set wait-info " + ui.Edit84->text());
    w.spaced("set mode-buf-length " + ui.Edit85->text());
    emitMessageCommands(w);
    w.spacedFlag(ui.CheckBox81, "set no-chanrec-info");
    w.spacedFlag(ui2.CheckBox89, "set prevent-mixing");
    w.spaced("set max-modes " + ui.Edit81->text());
    w.spaced("set max-bans " + ui.Edit82->text());
    w.spaced("set max-exempts " + ui2.Edit88->text());
    w.spaced("set max-invites " + ui2.Edit89->text());
    const QString off = other ? QString() : QStringLiteral("#");
    w.spaced(off + "set kick-method " + ui2.Edit91->text());
    if (other) {
        w.spacedFlag(ui2.CheckBox86, "set include-lk");
        w.spacedFlag(ui2.CheckBox87, "set use-354");
        w.spacedFlag(ui2.CheckBox90, "set rfc-compliant");
    } else {
        w.spaced("#set include-lk 1");
        w.spaced("#set use-354 0");
        w.spaced("#set rfc-compliant 1");
    }
    w.spaced(off + "set modes-per-line " + ui2.Edit90->text());

    w.moduleBanner("TWITCH");
    w.spaced((network == Network::Twitch ? "" : "#") + QStringLiteral("loadmodule twitch"));
}

// hello is left alone unless renamed; ident and addhost are always unbound,
// and bound again only under a new word.
void IrcPage::emitMessageCommands(LineWriter &w) const
{
    if (ui.CheckBox19->isChecked()) {
        w.plain("unbind msg - hello *msg:hello");
        w.spaced("bind msg - " + ui.Edit86->text() + " *msg:hello");
    }
    w.plain("unbind msg - ident *msg:ident");
    if (ui.CheckBox187->isChecked())
        w.plain("bind msg - " + ui.Edit87->text() + " *msg:ident");
    w.empty();
    w.plain("unbind msg - addhost *msg:addhost");
    if (ui.CheckBox188->isChecked())
        w.plain("bind msg - " + ui.Edit161->text() + " *msg:addhost");
    w.empty();
}

// use-exempts and use-invites: live on IRCnet, commented out with fixed
// values elsewhere.
void IrcPage::emitExemptsAndInvites(LineWriter &w, Network network) const
{
    if (network == Network::IRCnet) {
        w.spacedFlag(ui2.CheckBox84, "set use-exempts");
        w.spacedFlag(ui2.CheckBox88, "set use-invites");
    } else {
        w.spaced("#set use-exempts 0");
        w.spaced("#set use-invites 0");
    }
}

void IrcPage::readExemptsAndInvites(SectionReader &r, Network network)
{
    if (network == Network::IRCnet) {
        r.flag("use-exempts", ui2.CheckBox84);
        r.flag("use-invites", ui2.CheckBox88);
    } else {
        r.fixedComment("#set use-exempts 0");
        r.fixedComment("#set use-invites 0");
        r.setDefault(ui2.CheckBox84);
        r.setDefault(ui2.CheckBox88);
    }
}

// include-lk, use-354 and rfc-compliant: live for network type Other,
// commented out with fixed values for the others.
void IrcPage::readOtherSwitches(SectionReader &r, bool other)
{
    if (other) {
        r.flag("include-lk", ui2.CheckBox86);
        r.flag("use-354", ui2.CheckBox87);
        r.flag("rfc-compliant", ui2.CheckBox90);
    } else {
        r.fixedComment("#set include-lk 1");
        r.fixedComment("#set use-354 0");
        r.fixedComment("#set rfc-compliant 1");
        for (QCheckBox *box : {ui2.CheckBox86, ui2.CheckBox87, ui2.CheckBox90})
            r.setDefault(box);
    }
}

void IrcPage::readSection(SectionReader &r)
{
    if (r.target() == BotVersion::Eggdrop110)
        readSection110(r);
    else
        readSection18(r);
}

// The network the server page read before this page. A trace (which reads
// no file) builds no other page for it: every network's lines name the
// same settings.
Network IrcPage::networkRead(const SectionReader &r)
{
    return r.tracing() ? Network::EFnet : m_server.networkType();
}

void IrcPage::readSection18(SectionReader &r)
{
    const Network network = networkRead(r);
    r.load(ui.CheckBox75, "irc");
    r.flag("bounce-bans", ui.CheckBox76);
    r.flag("bounce-modes", ui.CheckBox77);
    r.flag("kick-fun", ui.CheckBox78);
    r.flag("ban-fun", ui.CheckBox79);
    r.flag("learn-users", ui.CheckBox80);
    r.flag("no-chanrec-info", ui.CheckBox81);
    r.bare("max-modes", ui.Edit81);
    r.bare("max-bans", ui.Edit82);
    r.bare("wait-split", ui.Edit83);
    r.bare("wait-info", ui.Edit84);
    r.bare("mode-buf-length", ui.Edit85);
    readMessageCommands(r);
    r.flag("bounce-exempts", ui2.CheckBox82);
    r.flag("bounce-invites", ui2.CheckBox83);
    readExemptsAndInvites(r, network);
    r.flag("prevent-mixing", ui2.CheckBox89);
    r.bare("max-exempts", ui2.Edit88);
    r.bare("max-invites", ui2.Edit89);
    const bool others = network == Network::Other;
    readOtherSwitches(r, others);
    r.bare("kick-method", ui2.Edit91, others);
    r.bare("modes-per-line", ui2.Edit90, others);
}

// The section as emitSection110 writes it, line for line.
void IrcPage::readSection110(SectionReader &r)
{
    const Network network = networkRead(r);
    const bool other = network == Network::Other;
    r.load(ui.CheckBox75, "irc");
    r.flag("bounce-bans", ui.CheckBox76);
    r.flag("bounce-exempts", ui2.CheckBox82);
    r.flag("bounce-invites", ui2.CheckBox83);
    r.flag("bounce-modes", ui.CheckBox77);
    readExemptsAndInvites(r, network);
    r.flag("learn-users", ui.CheckBox80);
    r.bare("wait-split", ui.Edit83);
    r.bare("wait-info", ui.Edit84);
    r.bare("mode-buf-length", ui.Edit85);
    readMessageCommands(r);
    r.flag("no-chanrec-info", ui.CheckBox81);
    r.flag("prevent-mixing", ui2.CheckBox89);
    r.bare("max-modes", ui.Edit81);
    r.bare("max-bans", ui.Edit82);
    r.bare("max-exempts", ui2.Edit88);
    r.bare("max-invites", ui2.Edit89);
    r.bare("kick-method", ui2.Edit91, other);
    readOtherSwitches(r, other);
    r.bare("modes-per-line", ui2.Edit90, other);
    // Settings neither bot knows, which 1.10's file leaves out: a line in
    // the file setting one is kept as it stands.
    r.setDefault(ui.CheckBox78);
    r.setDefault(ui.CheckBox79);
    readTwitch(r, network == Network::Twitch);
}

void IrcPage::readTwitch(SectionReader &r, bool twitch)
{
    // Loaded exactly when the network is Twitch. A load the page would not
    // write (on another network, where the bot refuses the module) stays
    // as it is in the file, for the check to point out.
    if (!twitch) {
        r.fixedComment("#loadmodule twitch");
        return;
    }
    for (int i : r.unclaimed("loadmodule", "twitch")) {
        if (r.command(i).words.size() == 2 && !r.command(i).byLine) {
            r.hold(i);
            return;
        }
    }
    r.tookDefault("loadmodule twitch");
}

void IrcPage::readMessageCommands(SectionReader &r)
{
    readMessageCommand(r, "hello", ui.CheckBox19, ui.Edit86, true);
    readMessageCommand(r, "ident", ui.CheckBox187, ui.Edit87, false);
    readMessageCommand(r, "addhost", ui.CheckBox188, ui.Edit161, false);
}
void IrcPage::readMessageCommand(SectionReader &r, const QString &name, QCheckBox *box,
                                 QLineEdit *word, bool unbindOnlyToRename)
{
    // "unbind msg - NAME *msg:NAME", then "bind msg - WORD *msg:NAME" when
    // the command answers to a word of the user's. hello is unbound only
    // to be renamed; ident and addhost are always unbound.
    const QString handler = QLatin1String(" *msg:") + name;
    const QString unbind = QLatin1String("unbind msg - ") + name + handler;
    QString renamed;
    int bind = -1;
    for (int i : r.unclaimed("bind", "msg")) {
        QString rest = r.bareAfter(r.command(i), QStringLiteral("bind msg - "));
        if (!rest.endsWith(handler)) // a comment after it
            rest = r.bareAfter(r.command(i), QStringLiteral("bind msg - "), false);
        if (rest.endsWith(handler)) {
            // The first: the others stay after it, kept as they stand.
            renamed = rest.chopped(handler.size());
            bind = i;
            break;
        }
    }
    bool unbound = false;
    if (!unbindOnlyToRename || bind >= 0)
        unbound = r.call(unbind);
    if (unbindOnlyToRename && !unbound)
        bind = -1; // a bind without its unbind: the page cannot write that
    r.setChecked(box, bind >= 0);
    if (bind < 0) {
        r.setDefault(word);
        if (!unbindOnlyToRename && !unbound)
            r.tookDefault(unbind);
        return;
    }
    r.setText(word, renamed);
    r.hold(bind);
}
