#pragma once

#include "listeditor.h"
#include "settingspage.h"
#include "ui_server2page.h"
#include "ui_server3page.h"
#include "ui_serverpage.h"

// The networks the bot knows by net-type. Eggdrop 1.8 numbers the first six
// (net-type 0 to 5); 1.10 names them all but the +e/+I hybrid EFnet, and
// adds the rest.
enum class Network {
    EFnet,
    IRCnet,
    Undernet,
    DALnet,
    HybridEFnet,
    Other,
    Libera,
    Freenode,
    QuakeNet,
    Rizon,
    Twitch,
};

// "Server", "Server #2" and "SASL/IRCv3": the server module, the network
// type, the list of IRC servers, and the login and capabilities 1.10 asks
// for while it connects.
class ServerPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit ServerPage(QObject *parent = nullptr);
    Placement placement() const override { return Placement::ModulesPage; }
    void formShow() override;
    void emitSection(LineWriter &w) const override;
    void readSection(SectionReader &r) override;
    void retarget(BotVersion from, BotVersion to, QStringList &lost) override;

    // The network chosen. The irc module's section reads it too, whether
    // or not this page has been opened.
    Network networkType()
    {
        ensureBuilt();
        return chosenNetwork();
    }

    // The offer beside the network type: the chosen network's servers,
    // and its SASL login where it asks for one.
    void NetworkOfferClick();

    void Button8Click() { m_servers->add(); }
    void Button9Click() { m_servers->remove(); }
    void StringGrid4SelectCell(int column, int row) { m_servers->selectCell(column, row); }

protected:
    void build() override;

private:
    Network chosenNetwork() const;
    // The net-type choices the version takes, and the controls it has.
    void showVersion(BotVersion version);
    QList<QWidget *> only18() const;
    QList<QWidget *> only110() const;
    static void setDefaults(SectionReader &r, const QList<QWidget *> &controls);
    void readCheckModeR(SectionReader &r, bool other, const QString &comment);
    void emitSection18(LineWriter &w) const;
    void emitSection110(LineWriter &w) const;
    void readSection18(SectionReader &r);
    void readSection110(SectionReader &r);
    void readNetworkType(SectionReader &r);
    void readServers(SectionReader &r);
    void readServerAdds(SectionReader &r);
    // One row of the server list: its cells joined by ":", empty ones left out.
    QString serverEntry(int row) const;
    // The same as 1.10 adds it: "server add HOST ?PORT? ?PASSWORD?".
    QString serverAddLine(int row) const;
    void retargetServers(BotVersion to, QStringList &lost);
    // Offers the network the user chose, if its servers are known.
    void offerNetwork();

    Ui::ServerPage ui;
    Ui::Server2Page ui2;
    Ui::Server3Page ui3;
    ListEditor *m_servers = nullptr;
    BotVersion m_shown = BotVersion::Eggdrop18;
};
