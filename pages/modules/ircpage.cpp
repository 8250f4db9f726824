#include "ircpage.h"

#include "linewriter.h"
#include "sectionreader.h"
#include "serverpage.h"

namespace {
constexpr int IrcNet = 1;
constexpr int OtherNetworks = 5;
} // namespace

IrcPage::IrcPage(ServerPage &server, QObject *parent) : SettingsPage(parent), m_server(server)
{
    addSheet(QStringLiteral("TabSheet11"), QStringLiteral("Irc"));
    addSheet(QStringLiteral("TabSheet20"), QStringLiteral("Irc #2"));
}

void IrcPage::build()
{
    ui.setupUi(sheet(0));
    ui2.setupUi(sheet(1));
}

// Every setting is written live even when the module is not loaded: only the
// load line is commented out. The settings of one network type are commented
// out for the others, with a fixed value in place of the box's.
void IrcPage::emitSection(LineWriter &w) const
{
    const int netType = m_server.networkType();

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

    // hello is left alone unless renamed; ident and addhost are always
    // unbound, and bound again only under a new word.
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

    w.spacedFlag(ui2.CheckBox82, "set bounce-exempts");
    w.spacedFlag(ui2.CheckBox83, "set bounce-invites");
    if (netType == IrcNet) {
        w.spacedFlag(ui2.CheckBox84, "set use-exempts");
        w.spacedFlag(ui2.CheckBox88, "set use-invites");
    } else {
        w.spaced("#set use-exempts 0");
        w.spaced("#set use-invites 0");
    }
    w.spacedFlag(ui2.CheckBox89, "set prevent-mixing");
    w.spaced("set max-exempts " + ui2.Edit88->text());
    w.spaced("set max-invites " + ui2.Edit89->text());

    if (netType == OtherNetworks) {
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

void IrcPage::readSection(SectionReader &r)
{
    const int netType = m_server.networkType(); // read before this page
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
    readMessageCommand(r, "hello", ui.CheckBox19, ui.Edit86, true);
    readMessageCommand(r, "ident", ui.CheckBox187, ui.Edit87, false);
    readMessageCommand(r, "addhost", ui.CheckBox188, ui.Edit161, false);
    r.flag("bounce-exempts", ui2.CheckBox82);
    r.flag("bounce-invites", ui2.CheckBox83);
    if (netType == IrcNet) {
        r.flag("use-exempts", ui2.CheckBox84);
        r.flag("use-invites", ui2.CheckBox88);
    } else {
        r.fixedComment("#set use-exempts 0");
        r.fixedComment("#set use-invites 0");
        r.setDefault(ui2.CheckBox84);
        r.setDefault(ui2.CheckBox88);
    }
    r.flag("prevent-mixing", ui2.CheckBox89);
    r.bare("max-exempts", ui2.Edit88);
    r.bare("max-invites", ui2.Edit89);
    const bool others = netType == OtherNetworks;
    if (others) {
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
    r.bare("kick-method", ui2.Edit91, others);
    r.bare("modes-per-line", ui2.Edit90, others);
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
