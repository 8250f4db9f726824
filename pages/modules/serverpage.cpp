#include "serverpage.h"

#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>

#include <optional>

#include "bottarget.h"
#include "linewriter.h"
#include "sectionreader.h"
#include "targetchange.h"

namespace {

// The net-type choices of each version, in the order of ComboBox1. 1.8's
// are its numbers 0 to 5; 1.10 lists the four oldest networks in the
// same places, then the rest as its sample file does.
constexpr Network Networks18[] = {Network::EFnet,  Network::IRCnet,      Network::Undernet,
                                  Network::DALnet, Network::HybridEFnet, Network::Other};
constexpr struct
{
    Network network;
    const char *name;
} Networks110[] = {
    {Network::EFnet, "EFnet"},   {Network::IRCnet, "IRCnet"},     {Network::Undernet, "Undernet"},
    {Network::DALnet, "DALnet"}, {Network::Libera, "Libera"},     {Network::Freenode, "freenode"},
    {Network::QuakeNet, "QuakeNet"}, {Network::Rizon, "Rizon"},   {Network::Twitch, "Twitch"},
    {Network::Other, "Other"},
};
// What 1.8's list shows for its six, as the .ui has them.
const char *const Items18[] = {"EFnet (non +e/+I hybrid)", "IRCnet", "Undernet",
                               "DALnet", "EFnet +e/+I hybrid", "Others"};

QString networkName(Network n)
{
    for (const auto &entry : Networks110)
        if (entry.network == n)
            return QString::fromLatin1(entry.name);
    return {};
}

int index110(Network n)
{
    for (int i = 0; i < int(std::size(Networks110)); ++i)
        if (Networks110[i].network == n)
            return i;
    return -1;
}

// An IPv6 address: 1.8's list writes it in brackets, 1.10's server add bare.
bool isBareIPv6(const QString &host)
{
    return host.count(QLatin1Char(':')) > 1 && !host.startsWith(QLatin1Char('['));
}
bool isBracketedIPv6(const QString &host)
{
    return host.size() > 2 && host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))
           && host.count(QLatin1Char(':')) > 1;
}

// Written in place of an empty host or port that a later word follows.
const QString EmptyWord = QStringLiteral("\"\"");

// "server add HOST ?PORT? ?PASSWORD?" as 1.10 takes a server; an empty
// host or port before a word that follows is an empty word.
QString serverAddText(const QString &host, const QString &port, const QString &password)
{
    QString line = QLatin1String("server add ") + (host.isEmpty() ? EmptyWord : host);
    if (!port.isEmpty() || !password.isEmpty())
        line += QLatin1Char(' ') + (port.isEmpty() ? EmptyWord : port);
    if (!password.isEmpty())
        line += QLatin1Char(' ') + password;
    return line;
}

// A network whose servers the page offers, as pages/networks.txt has it.
struct KnownNetwork
{
    QString name;
    QList<QStringList> servers; // rows of the servers list
    bool sasl = false;
    QStringList documented;
};

const QList<KnownNetwork> &knownNetworks()
{
    static const QList<KnownNetwork> networks = [] {
        QList<KnownNetwork> list;
        QFile file(QStringLiteral(":/pages/networks.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return list;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (line.startsWith(QLatin1Char('#')) || fields.size() != 4)
                continue;
            KnownNetwork n{fields[0], {}, fields[2] == QLatin1String("sasl"),
                           fields[3].split(QLatin1Char(' '), Qt::SkipEmptyParts)};
            for (const QString &server : fields[1].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList parts = server.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                n.servers.append({parts.value(0), parts.value(1), QString()});
            }
            list.append(n);
        }
        return list;
    }();
    return networks;
}

const KnownNetwork *knownNetwork(Network n)
{
    // 1.8's EFnet types both stand for EFnet.
    const QString name = networkName(n == Network::HybridEFnet ? Network::EFnet : n);
    for (const KnownNetwork &k : knownNetworks())
        if (k.name == name)
            return &k;
    return nullptr;
}

} // namespace

ServerPage::ServerPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet9"), QStringLiteral("Server"));
    addSheet(QStringLiteral("TabSheet19"), QStringLiteral("Server #2"));
    addSheet(QStringLiteral("TabSheet34"), QStringLiteral("SASL/IRCv3"));
}

void ServerPage::build()
{
    ui.setupUi(sheet(0));
    ui2.setupUi(sheet(1));
    ui3.setupUi(sheet(2));
    m_servers = new ListEditor(ui2.StringGrid4, {ui2.Edit79, ui2.Edit78, ui2.Edit77}, 190, this);
    connect(ui2.Button8, &QPushButton::clicked, this, &ServerPage::Button8Click);
    connect(ui2.Button9, &QPushButton::clicked, this, &ServerPage::Button9Click);
    connect(ui2.StringGrid4, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { StringGrid4SelectCell(column, row); });
    // Offered when the user chooses a network; a network the program sets
    // (an open, a switch of version) offers nothing.
    ui.NetworkOffer->hide();
    connect(ui.ComboBox1, &QComboBox::currentIndexChanged, ui.NetworkOffer, &QWidget::hide);
    connect(ui.ComboBox1, &QComboBox::activated, this, &ServerPage::offerNetwork);
    connect(ui.NetworkOffer, &QPushButton::clicked, this, &ServerPage::NetworkOfferClick);
    showVersion(BotVersion::Eggdrop18);
}

void ServerPage::offerNetwork()
{
    const KnownNetwork *n = knownNetwork(chosenNetwork());
    if (!n) {
        ui.NetworkOffer->hide();
        return;
    }
    const bool sasl = n->sasl && m_shown == BotVersion::Eggdrop110;
    ui.NetworkOffer->setText(sasl ? QStringLiteral("Use %1's Servers, SASL").arg(n->name)
                                  : QStringLiteral("Use %1's Servers").arg(n->name));
    QStringList servers;
    for (const QStringList &row : n->servers)
        servers.append(row[0] + QLatin1Char(' ') + row[1]);
    QString tip = QStringLiteral("Fills the servers list with %1 (a + before a TLS port)").arg(servers.join(QStringLiteral(", ")));
    if (sasl)
        tip += QStringLiteral(" and turns on Log In With SASL, the bot's nick as its account");
    tip += QStringLiteral(", as %1 documents at %2").arg(n->name, n->documented.join(QStringLiteral(" and ")));
    ui.NetworkOffer->setToolTip(tip);
    ui.NetworkOffer->setAccessibleDescription(tip);
    ui.NetworkOffer->show();
}

void ServerPage::NetworkOfferClick()
{
    const KnownNetwork *n = knownNetwork(chosenNetwork());
    if (!n)
        return;
    QList<QStringList> rows;
    for (int row = 1; row < m_servers->rowCount(); ++row)
        rows.append({m_servers->cell(0, row), m_servers->cell(1, row), m_servers->cell(2, row)});
    // A list the user filled is replaced only when they say so.
    bool replace = m_servers->isEmpty() || rows == n->servers;
    if (!replace) {
        QMessageBox ask(QMessageBox::Question, QCoreApplication::applicationName(),
                        QStringLiteral("Replace the %1 servers in the list with %2's?")
                            .arg(rows.size())
                            .arg(n->name),
                        QMessageBox::Yes | QMessageBox::No, sheet(0));
        ask.setObjectName(QStringLiteral("NetworkReplace"));
        ask.setDefaultButton(QMessageBox::No);
        replace = ask.exec() == QMessageBox::Yes;
    }
    if (replace) {
        m_servers->setEntries(n->servers);
        m_servers->setSelectedRow(1);
    }
    if (n->sasl && m_shown == BotVersion::Eggdrop110) {
        ui3.CheckBox190->setChecked(true);
        // The account, unless the user has given one.
        if (ui3.Edit162->text() == botTarget()->defaults()->text(ui3.Edit162))
            ui3.Edit162->setText(ui.Edit63->text());
    }
    ui.NetworkOffer->hide();
}

void ServerPage::formShow()
{
    m_servers->fill({"Server Name", "Port", "Password"});
    m_servers->setSelectedRow(1);
    ui.ComboBox1->setCurrentIndex(0);
}

Network ServerPage::chosenNetwork() const
{
    const int i = std::max(0, ui.ComboBox1->currentIndex());
    return m_shown == BotVersion::Eggdrop110 ? Networks110[i].network : Networks18[i];
}

void ServerPage::showVersion(BotVersion version)
{
    const bool newer = version == BotVersion::Eggdrop110;
    // The .ui holds 1.8's items, which the page starts with.
    if (version != m_shown) {
        m_shown = version;
        const QSignalBlocker quiet(ui.ComboBox1);
        ui.ComboBox1->clear();
        if (newer)
            for (const auto &entry : Networks110)
                ui.ComboBox1->addItem(QString::fromLatin1(entry.name));
        else
            for (const char *item : Items18)
                ui.ComboBox1->addItem(QString::fromLatin1(item));
    }
    for (QWidget *w : only18())
        w->setEnabled(!newer);
    for (QWidget *w : only110())
        w->setEnabled(newer);
}

// What only 1.8 has: settings 1.10's bot does not know.
QList<QWidget *> ServerPage::only18() const
{
    return {ui.CheckBox58, ui.CheckBox59, ui.Edit73, ui.CheckBox62, ui.CheckBox63, ui.CheckBox64};
}

// What only 1.10 has: its login and the capabilities it asks for.
QList<QWidget *> ServerPage::only110() const
{
    return {ui3.CheckBox190, ui3.ComboBox3,   ui3.Edit162,     ui3.Edit163,     ui3.Edit164,
            ui3.CheckBox191, ui3.Edit165,     ui3.CheckBox192, ui3.CheckBox193, ui3.CheckBox194,
            ui3.CheckBox195, ui3.CheckBox196, ui3.Edit166};
}

// A file for one version leaves the controls only the other has as they
// start.
void ServerPage::setDefaults(SectionReader &r, const QList<QWidget *> &controls)
{
    for (QWidget *w : controls) {
        if (auto *box = qobject_cast<QAbstractButton *>(w))
            r.setDefault(box);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            r.setDefault(edit);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            r.setIndex(combo, r.defaults().index(combo));
    }
}

// Network type Other only: check-mode-r, else a fixed comment.
void ServerPage::readCheckModeR(SectionReader &r, bool other, const QString &comment)
{
    if (other) {
        r.flag("check-mode-r", ui2.CheckBox72);
    } else {
        r.fixedComment(comment);
        r.setDefault(ui2.CheckBox72);
    }
}

void ServerPage::retarget(BotVersion from, BotVersion to, QStringList &lost)
{
    if (from == to)
        return;
    // What one version has and the other does not stays in its control,
    // written again when the version is chosen again; a value the user set
    // there is said.
    if (to == BotVersion::Eggdrop18)
        TargetChange::notWritten(botTarget()->defaults(), to,
                                 {{ui3.CheckBox190, "Log In With SASL", "sasl"},
                                  {ui3.ComboBox3, "Mechanism", "sasl-mechanism"},
                                  {ui3.Edit162, "Username", "sasl-username"},
                                  {ui3.Edit163, "Password", "sasl-password"},
                                  {ui3.Edit164, "ECDSA Key File", "sasl-ecdsa-key"},
                                  {ui3.CheckBox191, "Connect Without SASL", "sasl-continue"},
                                  {ui3.Edit165, "SASL Timeout", "sasl-timeout"},
                                  {ui3.CheckBox192, "Account Notify", "account-notify"},
                                  {ui3.CheckBox193, "Extended Join", "extended-join"},
                                  {ui3.CheckBox194, "Invite Notify", "invite-notify"},
                                  {ui3.CheckBox195, "Message Tags", "message-tags"},
                                  {ui3.CheckBox196, "Account Tag", "account-tag"},
                                  {ui3.Edit166, "Cap Request", "cap-request"}},
                                 lost);
    else
        TargetChange::notWritten(botTarget()->defaults(), to,
                                 {{ui.CheckBox58, "Strict Servernames", "strict-servernames"},
                                  {ui.CheckBox59, "Never Give Up", "never-give-up"},
                                  {ui.Edit73, "Servlimit", "servlimit"},
                                  {ui.CheckBox62, "Use Console r", "use-console-r"},
                                  {ui.CheckBox63, "Debug Output", "debug-output"},
                                  {ui.CheckBox64, "Strict Host", "strict-host"}},
                                 lost);
    const Network was = chosenNetwork();
    const QString wasText = ui.ComboBox1->currentText();
    showVersion(to);
    // 1.10 has no name for the hybrid EFnet, 1.8 no number for the newer
    // networks: the nearest each has.
    Network n = was;
    int index = -1;
    if (to == BotVersion::Eggdrop110) {
        if (n == Network::HybridEFnet)
            n = Network::EFnet;
        index = index110(n);
    } else {
        auto found = std::find(std::begin(Networks18), std::end(Networks18), n);
        if (found == std::end(Networks18)) {
            n = Network::Other;
            found = std::find(std::begin(Networks18), std::end(Networks18), n);
        }
        index = int(found - std::begin(Networks18));
    }
    ui.ComboBox1->setCurrentIndex(index);
    if (n != was)
        lost.append(QStringLiteral("Net Type: %1 became %2").arg(wasText, ui.ComboBox1->currentText()));
    retargetServers(to, lost);
}

void ServerPage::retargetServers(BotVersion to, QStringList &lost)
{
    // An IPv6 address stands in brackets in 1.8's list, bare after 1.10's
    // server add.
    QList<QStringList> rows;
    bool changed = false;
    for (int row = 1; row < m_servers->rowCount(); ++row) {
        QStringList cells = {m_servers->cell(0, row), m_servers->cell(1, row), m_servers->cell(2, row)};
        QString &host = cells[0];
        const QString was = host;
        if (to == BotVersion::Eggdrop18 && isBareIPv6(host))
            host = QLatin1Char('[') + host + QLatin1Char(']');
        else if (to == BotVersion::Eggdrop110 && isBracketedIPv6(host))
            host = host.mid(1, host.size() - 2);
        if (host != was) {
            changed = true;
            lost.append(QStringLiteral("Server %1 became %2").arg(was, host));
        }
        rows.append(cells);
    }
    if (changed) {
        const int selected = m_servers->selectedRow();
        m_servers->setEntries(rows);
        m_servers->setSelectedRow(selected);
    }
}

void ServerPage::emitSection(LineWriter &w) const
{
    if (w.target() == BotVersion::Eggdrop110)
        emitSection110(w);
    else
        emitSection18(w);
}

void ServerPage::emitSection18(LineWriter &w) const
{
    const bool others = chosenNetwork() == Network::Other;
    w.moduleBanner("SERVER");
    w.load(ui.CheckBox33, "server");
    w.spaced("set net-type " + QString::number(int(chosenNetwork())));
    w.spaced("set nick \"" + ui.Edit63->text() + "\"");
    w.spaced("set altnick \"" + ui.Edit64->text() + "\"");
    w.spacedFlag(ui.CheckBox34, "set keep-nick");
    w.spacedFlag(ui.CheckBox58, "set strict-servernames");
    w.spacedFlag(ui.CheckBox59, "set never-give-up");
    w.spaced("set realname \"" + ui.Edit65->text() + "\"");
    w.spaced("set default-port " + ui.Edit66->text());
    w.spaced("set server-cycle-wait " + ui.Edit67->text());
    w.spaced("set server-timeout " + ui.Edit72->text());
    w.spaced("set servlimit " + ui.Edit73->text());
    w.spacedFlag(ui.CheckBox60, "set check-stoned");
    w.spacedFlag(ui.CheckBox61, "set serverror-quit");
    w.spaced("set max-queue-msg " + ui.Edit70->text());
    w.spaced("set optimize-kicks " + ui.Edit71->text());
    w.spacedFlag(ui.CheckBox62, "set use-console-r");
    w.spacedFlag(ui.CheckBox63, "set debug-output");
    w.spacedFlag(ui.CheckBox64, "set strict-host");
    w.spaced((others ? "" : "#") + QStringLiteral("set nick-len ") + ui2.Edit48->text());
    w.spaced("set answer-ctcp " + ui2.Edit74->text());
    w.spaced("set flood-msg " + ui2.Edit75->text());
    w.spaced("set flood-ctcp " + ui2.Edit76->text());
    w.spacedFlag(ui2.CheckBox65, "set quiet-reject");
    w.spacedFlag(ui2.CheckBox66, "set lowercase-ctcp");
    w.spacedFlag(ui2.CheckBox70, "set double-help");
    w.spacedFlag(ui2.CheckBox67, "set trigger-on-ignore");
    w.spacedFlag(ui2.CheckBox68, "set double-mode");
    w.spacedFlag(ui2.CheckBox71, "set use-penalties");
    if (others)
        w.spacedFlag(ui2.CheckBox72, "set check-mode-r");
    else
        w.spaced("#set check-mode-r 1");
    w.spacedFlag(ui2.CheckBox69, "set double-server");
    // The list is written when its first row names a server; from then on
    // every row gives a line, an empty one included.
    if (!m_servers->isEmpty()) {
        w.plain("set servers {");
        for (int row = 1; row < m_servers->rowCount(); ++row)
            w.plain("    " + serverEntry(row));
        w.spaced("}");
    }
}

// 1.10's sample file: the server list as server add lines after the
// nicks, then the login and the capabilities, then the queues. The
// settings 1.10 no longer has (strict-servernames, never-give-up, servlimit,
// use-console-r, debug-output, strict-host) are not written.
void ServerPage::emitSection110(LineWriter &w) const
{
    const Network network = chosenNetwork();
    const bool other = network == Network::Other;
    w.moduleBanner("SERVER");
    w.load(ui.CheckBox33, "server");
    w.spaced("set net-type \"" + networkName(network) + "\"");
    w.spaced("set nick \"" + ui.Edit63->text() + "\"");
    w.spaced("set altnick \"" + ui.Edit64->text() + "\"");
    w.spaced("set realname \"" + ui.Edit65->text() + "\"");
    w.spaced("set default-port " + ui.Edit66->text());
    // The same rows as 1.8's list, one line each; a row with nothing in it
    // gives none.
    if (!m_servers->isEmpty()) {
        for (int row = 1; row < m_servers->rowCount(); ++row)
            if (const QString line = serverAddLine(row); !line.isEmpty())
                w.plain(line);
        w.empty();
    }

    // The login is written commented out, with its values, while it is off.
    const QString sasl = ui3.CheckBox190->isChecked() ? QString() : QStringLiteral("#");
    w.spacedSwitch(ui3.CheckBox190, "set sasl 1", "#set sasl 0");
    w.spaced(sasl + "set sasl-mechanism " + QString::number(std::max(0, ui3.ComboBox3->currentIndex())));
    w.spaced(sasl + "set sasl-username \"" + ui3.Edit162->text() + "\"");
    w.spaced(sasl + "set sasl-password \"" + ui3.Edit163->text() + "\"");
    w.spaced(sasl + "set sasl-ecdsa-key \"" + ui3.Edit164->text() + "\"");
    w.spacedFlag(ui3.CheckBox191, sasl + "set sasl-continue");
    w.spaced(sasl + "set sasl-timeout " + ui3.Edit165->text());
    w.spacedFlag(ui3.CheckBox192, "set account-notify");
    w.spacedFlag(ui3.CheckBox193, "set extended-join");
    // Off by default in the bot, and commented out then in its sample.
    w.spacedSwitch(ui3.CheckBox194, "set invite-notify 1", "#set invite-notify 0");
    w.spacedSwitch(ui3.CheckBox195, "set message-tags 1", "#set message-tags 0");
    w.spacedSwitch(ui3.CheckBox196, "set account-tag 1", "#set account-tag 0");
    if (ui3.Edit166->text().isEmpty())
        w.spaced("#set cap-request \"\"");
    else
        w.spaced("set cap-request \"" + ui3.Edit166->text() + "\"");

    w.spacedFlag(ui.CheckBox34, "set keep-nick");
    w.spacedFlag(ui2.CheckBox65, "set quiet-reject");
    w.spacedFlag(ui2.CheckBox66, "set lowercase-ctcp");
    w.spaced("set answer-ctcp " + ui2.Edit74->text());
    w.spaced("set flood-msg " + ui2.Edit75->text());
    w.spaced("set flood-ctcp " + ui2.Edit76->text());
    w.spaced("set server-cycle-wait " + ui.Edit67->text());
    w.spaced("set server-timeout " + ui.Edit72->text());
    w.spacedFlag(ui.CheckBox60, "set check-stoned");
    w.spacedFlag(ui.CheckBox61, "set serverror-quit");
    w.spaced("set max-queue-msg " + ui.Edit70->text());
    w.spacedFlag(ui2.CheckBox67, "set trigger-on-ignore");
    w.spacedFlag(ui2.CheckBox68, "set double-mode");
    w.spacedFlag(ui2.CheckBox69, "set double-server");
    w.spacedFlag(ui2.CheckBox70, "set double-help");
    w.spaced("set optimize-kicks " + ui.Edit71->text());
    w.spacedFlag(ui2.CheckBox71, "set use-penalties");
    // Network type Other only, as 1.10's sample has them.
    if (other)
        w.spacedFlag(ui2.CheckBox72, "set check-mode-r");
    else
        w.spaced("#set check-mode-r 0");
    w.spaced((other ? "" : "#") + QStringLiteral("set nick-len ") + ui2.Edit48->text());
}

QString ServerPage::serverEntry(int row) const
{
    // A password with no port stands where the port would be.
    QString entry = m_servers->cell(0, row);
    for (int column : {1, 2})
        if (const QString part = m_servers->cell(column, row); !part.isEmpty())
            entry += ':' + part;
    return entry;
}

QString ServerPage::serverAddLine(int row) const
{
    const QString host = m_servers->cell(0, row);
    const QString port = m_servers->cell(1, row);
    const QString password = m_servers->cell(2, row);
    if (host.isEmpty() && port.isEmpty() && password.isEmpty())
        return {};
    return serverAddText(host, port, password);
}

namespace {

// A row of the server list from an entry as the program writes it,
// "name:port:password" with empty parts left out; an IPv6 address stands
// in brackets. An entry that does not split so is kept whole as the name,
// which writes it back as it was.
QStringList serverRow(const QString &entry)
{
    int nameEnd = int(entry.indexOf(QLatin1Char(':')));
    if (entry.startsWith(QLatin1Char('['))) {
        const int close = int(entry.indexOf(QLatin1Char(']')));
        nameEnd = close < 0 ? -1 : int(entry.indexOf(QLatin1Char(':'), close));
    }
    if (nameEnd < 0)
        return {entry, {}, {}};
    const QStringList parts = entry.mid(nameEnd + 1).split(QLatin1Char(':'));
    if (parts.size() > 2 || parts.contains(QString()))
        return {entry, {}, {}};
    return {entry.left(nameEnd), parts.value(0), parts.value(1)};
}

// The entries of a "set servers" value: the program's block, one entry a
// line indented by four blanks, or any Tcl list of plain words.
std::optional<QStringList> serverEntries(const SectionReader::Command &c)
{
    if (c.byLine || c.words.size() != 3)
        return std::nullopt;
    const QString &value = c.words[2].text;
    if (value.startsWith(QLatin1Char('\n')) && value.endsWith(QLatin1Char('\n'))) {
        QStringList lines = value.mid(1).chopped(1).split(QLatin1Char('\n'));
        if (std::all_of(lines.cbegin(), lines.cend(),
                        [](const QString &l) { return l.startsWith(QLatin1String("    ")); })) {
            for (QString &l : lines)
                l.remove(0, 4);
            return lines;
        }
    }
    const QStringList words = value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &w : words)
        if (w.contains(QRegularExpression(QStringLiteral("[{}\"\\\\]"))))
            return std::nullopt;
    return words;
}

// The host, port and password of a "server add" line: as the program
// writes the line (so that whatever was typed comes back), else from Tcl's
// words when they are plain enough for that form to give the bot the same.
// A word a server add line can hold as it stands: Tcl reads it back as
// the same one word.
bool plainWord(const QString &word)
{
    static const QRegularExpression plain(QStringLiteral("^[^\\s{}\\[\\]\"\\\\$;]*$"));
    return plain.match(word).hasMatch();
}

std::optional<QStringList> serverAddRow(const SectionReader::Command &c)
{
    const QString prefix = QStringLiteral("server add ");
    if (const QString line = c.singleLine(); line.startsWith(prefix) && c.commentTail.isEmpty()) {
        QStringList parts = line.mid(prefix.size()).split(QLatin1Char(' '));
        if (parts.size() <= 3) {
            // An empty word stands for an empty host or port only before
            // another word: alone at the end it was typed so.
            for (int i = 0; i + 1 < parts.size(); ++i)
                if (parts[i] == EmptyWord)
                    parts[i].clear();
            while (parts.size() < 3)
                parts.append(QString());
            if (serverAddText(parts[0], parts[1], parts[2]) == line)
                return parts;
        }
    }
    if (c.byLine || c.words.size() < 3 || c.words.size() > 5)
        return std::nullopt;
    QStringList row;
    for (int w = 2; w < 5; ++w) {
        const QString part = c.word(w);
        if (!plainWord(part))
            return std::nullopt;
        row.append(part);
    }
    // A password needs the port's place; an empty last word is no word.
    if (row[0].isEmpty() && row[1].isEmpty() && row[2].isEmpty())
        return std::nullopt;
    return row;
}

} // namespace

void ServerPage::readSection(SectionReader &r)
{
    if (r.target() == BotVersion::Eggdrop110)
        readSection110(r);
    else
        readSection18(r);
}

void ServerPage::readSection18(SectionReader &r)
{
    r.load(ui.CheckBox33, "server");
    readNetworkType(r);
    const bool others = chosenNetwork() == Network::Other;
    r.quoted("nick", ui.Edit63);
    r.quoted("altnick", ui.Edit64);
    r.flag("keep-nick", ui.CheckBox34);
    r.flag("strict-servernames", ui.CheckBox58);
    r.flag("never-give-up", ui.CheckBox59);
    r.quoted("realname", ui.Edit65);
    r.bare("default-port", ui.Edit66);
    r.bare("server-cycle-wait", ui.Edit67);
    r.bare("server-timeout", ui.Edit72);
    r.bare("servlimit", ui.Edit73);
    r.flag("check-stoned", ui.CheckBox60);
    r.flag("serverror-quit", ui.CheckBox61);
    r.bare("max-queue-msg", ui.Edit70);
    r.bare("optimize-kicks", ui.Edit71);
    r.flag("use-console-r", ui.CheckBox62);
    r.flag("debug-output", ui.CheckBox63);
    r.flag("strict-host", ui.CheckBox64);
    r.bare("nick-len", ui2.Edit48, others);
    r.bare("answer-ctcp", ui2.Edit74);
    r.bare("flood-msg", ui2.Edit75);
    r.bare("flood-ctcp", ui2.Edit76);
    r.flag("quiet-reject", ui2.CheckBox65);
    r.flag("lowercase-ctcp", ui2.CheckBox66);
    r.flag("double-help", ui2.CheckBox70);
    r.flag("trigger-on-ignore", ui2.CheckBox67);
    r.flag("double-mode", ui2.CheckBox68);
    r.flag("use-penalties", ui2.CheckBox71);
    readCheckModeR(r, others, "#set check-mode-r 1");
    r.flag("double-server", ui2.CheckBox69);
    setDefaults(r, only110());
    readServers(r);
}

// The section as emitSection110 writes it, line for line.
void ServerPage::readSection110(SectionReader &r)
{
    r.load(ui.CheckBox33, "server");
    readNetworkType(r);
    const bool other = chosenNetwork() == Network::Other;
    r.quoted("nick", ui.Edit63);
    r.quoted("altnick", ui.Edit64);
    r.quoted("realname", ui.Edit65);
    r.bare("default-port", ui.Edit66);
    readServerAdds(r);

    // The login: live when on, else its commented lines hold the values.
    const QList<int> sasl = r.unclaimed("set", "sasl");
    const bool on = !sasl.isEmpty() && SectionReader::flagValue(r.command(sasl.last()), "sasl") == 1;
    r.setChecked(ui3.CheckBox190, on);
    if (on)
        r.holdLast(sasl);
    else
        r.fixedComment("#set sasl 0");
    const QString mechanism = QStringLiteral("sasl-mechanism");
    int chosen = -1;
    if (on) {
        const QList<int> lines = r.unclaimed("set", mechanism);
        if (lines.isEmpty())
            r.tookDefault(mechanism);
        else if ((chosen = SectionReader::flagValue(r.command(lines.last()), mechanism, 2)) >= 0)
            r.holdLast(lines);
    } else {
        for (int i : r.unclaimed("#set", mechanism)) {
            if (const int v = SectionReader::flagValue(r.command(i), mechanism, 2); v >= 0) {
                chosen = v;
                r.own(i);
            }
        }
    }
    r.setIndex(ui3.ComboBox3, chosen >= 0 ? chosen : r.defaults().index(ui3.ComboBox3));
    r.quoted("sasl-username", ui3.Edit162, on);
    r.quoted("sasl-password", ui3.Edit163, on);
    r.quoted("sasl-ecdsa-key", ui3.Edit164, on);
    r.flag("sasl-continue", ui3.CheckBox191, on);
    r.bare("sasl-timeout", ui3.Edit165, on);

    r.flag("account-notify", ui3.CheckBox192);
    r.flag("extended-join", ui3.CheckBox193);
    for (const auto &[name, box] : {std::pair{"invite-notify", ui3.CheckBox194},
                                    std::pair{"message-tags", ui3.CheckBox195},
                                    std::pair{"account-tag", ui3.CheckBox196}}) {
        const QString setting = QString::fromLatin1(name);
        const QList<int> lines = r.unclaimed("set", setting);
        const bool requested = !lines.isEmpty() && SectionReader::flagValue(r.command(lines.last()), setting) == 1;
        r.setChecked(box, requested);
        if (requested)
            r.holdLast(lines);
        else
            r.fixedComment("#set " + setting + " 0");
    }
    const QList<int> requests = r.unclaimed("set", "cap-request");
    if (!requests.isEmpty() && !SectionReader::quotedValue(r.command(requests.last()), "cap-request").isEmpty()) {
        r.quoted("cap-request", ui3.Edit166);
    } else {
        r.fixedComment("#set cap-request \"\"");
        r.setDefault(ui3.Edit166);
    }

    r.flag("keep-nick", ui.CheckBox34);
    r.flag("quiet-reject", ui2.CheckBox65);
    r.flag("lowercase-ctcp", ui2.CheckBox66);
    r.bare("answer-ctcp", ui2.Edit74);
    r.bare("flood-msg", ui2.Edit75);
    r.bare("flood-ctcp", ui2.Edit76);
    r.bare("server-cycle-wait", ui.Edit67);
    r.bare("server-timeout", ui.Edit72);
    r.flag("check-stoned", ui.CheckBox60);
    r.flag("serverror-quit", ui.CheckBox61);
    r.bare("max-queue-msg", ui.Edit70);
    r.flag("trigger-on-ignore", ui2.CheckBox67);
    r.flag("double-mode", ui2.CheckBox68);
    r.flag("double-server", ui2.CheckBox69);
    r.flag("double-help", ui2.CheckBox70);
    r.bare("optimize-kicks", ui.Edit71);
    r.flag("use-penalties", ui2.CheckBox71);
    readCheckModeR(r, other, "#set check-mode-r 0");
    r.bare("nick-len", ui2.Edit48, other);
    // What 1.10 does not have is not written for it: a line in the file
    // setting one is kept as it stands.
    setDefaults(r, only18());
}

void ServerPage::readNetworkType(SectionReader &r)
{
    const bool newer = r.target() == BotVersion::Eggdrop110;
    const QList<int> lines = r.unclaimed("set", "net-type");
    int index = -1;
    QString note;
    if (!lines.isEmpty()) {
        const SectionReader::Command &c = r.command(lines.last());
        QString value = r.bareValue(c, "net-type");
        if (!c.byLine && c.words.size() == 3)
            value = c.words[2].text;
        // Either bot takes the numbers, 1.10 (which warns of them) and the
        // newer bots the names, in any case.
        Network network = Network::EFnet;
        bool known = false;
        if (value.size() == 1 && value[0] >= u'0' && value[0] <= u'5') {
            network = Networks18[value[0].unicode() - '0'];
            known = true;
        }
        for (const auto &n : Networks110) {
            if (value.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
                network = n.network;
                known = true;
            }
        }
        if (known && newer) {
            if (network == Network::HybridEFnet)
                network = Network::EFnet;
            index = index110(network);
            const QString written = QStringLiteral("set net-type \"%1\"").arg(networkName(network));
            if (c.text != written)
                note = QStringLiteral("net-type %1 is written as %2").arg(value, written.mid(13));
        } else if (known) {
            const auto found = std::find(std::begin(Networks18), std::end(Networks18), network);
            if (found != std::end(Networks18)) {
                index = int(found - std::begin(Networks18));
                if (value.size() != 1)
                    note = QStringLiteral("net-type %1 is written as its number, %2").arg(value).arg(index);
            }
        }
    }
    if (index < 0) {
        r.setIndex(ui.ComboBox1, r.defaults().index(ui.ComboBox1));
        if (lines.isEmpty())
            r.tookDefault("net-type");
        return;
    }
    r.setIndex(ui.ComboBox1, index);
    r.holdLast(lines, note);
}

void ServerPage::readServers(SectionReader &r)
{
    // "set servers" (the last one counts) and the newer "server add HOST
    // [[+]PORT [PASSWORD]]" lines all become rows of the one list.
    QList<QStringList> rows;
    QList<int> held;
    const QList<int> sets = r.unclaimed("set", "servers");
    bool holdable = true;
    if (!sets.isEmpty()) {
        const std::optional<QStringList> entries = serverEntries(r.command(sets.last()));
        holdable = entries.has_value();
        for (const QString &entry : entries.value_or(QStringList()))
            rows.append(serverRow(entry));
        held.append(sets.last());
    }
    QList<int> adds;
    for (int i : r.unclaimed("server", "add")) {
        const SectionReader::Command &c = r.command(i);
        if (c.byLine || c.words.size() < 3 || c.words.size() > 5)
            continue;
        QStringList row;
        for (int w = 2; w < 5; ++w) {
            const QString part = w < c.words.size() ? c.words[w].text : QString();
            // A colon in a port or password, or an IPv6 address out of
            // brackets, would not come back from the list's "name:port" form;
            // nor would a line break from its one line a server.
            if ((part.contains(QLatin1Char(':')) && (w > 2 || !part.startsWith(QLatin1Char('['))))
                || part.contains(QLatin1Char('\n')))
                holdable = false;
            row.append(part);
        }
        rows.append(row);
        adds.append(i);
    }
    if (!holdable || rows.isEmpty() || rows.constFirst().constFirst().isEmpty()) {
        r.setRows(m_servers, {}); // an empty list writes nothing
        return;
    }
    r.setRows(m_servers, rows);
    for (int i : held)
        r.hold(i);
    r.replace(sets.first(std::max<qsizetype>(0, sets.size() - 1)));
    for (int i : adds)
        r.hold(i, QStringLiteral("server add is written as a row of the servers list"));
}

void ServerPage::readServerAdds(SectionReader &r)
{
    // Setting "servers" empties the bot's list, and each server add puts a
    // server at its end: the last "set servers" and the adds after it make
    // the list, the adds before it are undone by it.
    const QList<int> sets = r.unclaimed("set", "servers");
    const int last = sets.isEmpty() ? -1 : sets.last();
    QList<QStringList> rows;
    if (last >= 0) {
        const std::optional<QStringList> entries = serverEntries(r.command(last));
        if (!entries) {
            r.setRows(m_servers, {});
            return;
        }
        for (const QString &entry : *entries) {
            QStringList row = serverRow(entry);
            if (isBracketedIPv6(row[0]))
                row[0] = row[0].mid(1, row[0].size() - 2);
            // An entry whose parts a server add line cannot hold as they
            // stand (a blank, a brace...) would not come back from it: the
            // list stays as it is, and so do the lines after it.
            if (!std::ranges::all_of(row, plainWord)) {
                r.setRows(m_servers, {});
                return;
            }
            rows.append(row);
        }
    }
    QList<int> earlier;
    QList<int> adds;
    QHash<int, QString> notes;
    for (int i : r.unclaimed("server", "add")) {
        if (i < last) {
            earlier.append(i);
            continue;
        }
        const std::optional<QStringList> row = serverAddRow(r.command(i));
        if (!row) {
            // A line the list cannot write back: every line stays as it is,
            // in its order.
            r.setRows(m_servers, {});
            return;
        }
        rows.append(*row);
        adds.append(i);
        const QString line = serverAddText(row->at(0), row->at(1), row->at(2));
        if (r.command(i).text != line)
            notes.insert(i, QStringLiteral("server add is written as ") + line);
    }
    if (rows.isEmpty() || rows.constFirst().constFirst().isEmpty()) {
        r.setRows(m_servers, {});
        return;
    }
    r.setRows(m_servers, rows);
    if (last >= 0) {
        r.hold(last, QStringLiteral("set servers is written as server add lines"));
        r.replace(sets.first(sets.size() - 1) + earlier);
    }
    for (int i : adds)
        r.hold(i, notes.value(i));
}
