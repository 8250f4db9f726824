#pragma once

#include "settingspage.h"
#include "ui_irc2page.h"
#include "ui_ircpage.h"

class ServerPage;
enum class Network;

// "Irc" and "Irc #2": the irc module, its message commands, and the
// settings that belong to IRCnet (net-type 1) or to other networks
// (net-type 5, "Other" for 1.10). For 1.10 it writes the twitch module's
// section too, whose load follows the network type: the bot refuses the
// module on any other network.
class IrcPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit IrcPage(ServerPage &server, QObject *parent = nullptr);
    Placement placement() const override { return Placement::ModulesPage; }
    void emitSection(LineWriter &w) const override;
    void readSection(SectionReader &r) override;
    void retarget(BotVersion from, BotVersion to, QStringList &lost) override;

protected:
    void build() override;

private:
    void showVersion(BotVersion version);
    void emitSection18(LineWriter &w) const;
    void emitSection110(LineWriter &w) const;
    void emitMessageCommands(LineWriter &w) const;
    void emitExemptsAndInvites(LineWriter &w, Network network) const;
    void readExemptsAndInvites(SectionReader &r, Network network);
    void readOtherSwitches(SectionReader &r, bool other);
    Network networkRead(const SectionReader &r);
    void readSection18(SectionReader &r);
    void readSection110(SectionReader &r);
    void readMessageCommands(SectionReader &r);
    void readTwitch(SectionReader &r, bool twitch);
    void readMessageCommand(SectionReader &r, const QString &name, QCheckBox *box,
                            QLineEdit *word, bool unbindOnlyToRename);
    ServerPage &m_server;
    Ui::IrcPage ui;
    Ui::Irc2Page ui2;
};
