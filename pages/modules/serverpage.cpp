#include "serverpage.h"

#include <QRegularExpression>

#include <optional>

#include "linewriter.h"
#include "sectionreader.h"

namespace {
// The network type "Others", the only one with a nick length and a mode r check.
constexpr int OtherNetworks = 5;
} // namespace

ServerPage::ServerPage(QObject *parent) : SettingsPage(parent)
{
    addSheet(QStringLiteral("TabSheet9"), QStringLiteral("Server"));
    addSheet(QStringLiteral("TabSheet19"), QStringLiteral("Server #2"));
}

void ServerPage::build()
{
    ui.setupUi(sheet(0));
    ui2.setupUi(sheet(1));
    m_servers = new ListEditor(ui2.StringGrid4, {ui2.Edit79, ui2.Edit78, ui2.Edit77}, 190, this);
    connect(ui2.Button8, &QPushButton::clicked, this, &ServerPage::Button8Click);
    connect(ui2.Button9, &QPushButton::clicked, this, &ServerPage::Button9Click);
    connect(ui2.StringGrid4, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { StringGrid4SelectCell(column, row); });
}

void ServerPage::formShow()
{
    m_servers->fill({"Server Name", "Port", "Password"});
    m_servers->setSelectedRow(1);
    ui.ComboBox1->setCurrentIndex(0);
}

void ServerPage::emitSection(LineWriter &w) const
{
    const bool others = chosenNetworkType() == OtherNetworks;
    w.moduleBanner("SERVER");
    w.load(ui.CheckBox33, "server");
    w.spaced("set net-type " + QString::number(chosenNetworkType()));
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

QString ServerPage::serverEntry(int row) const
{
    // A password with no port stands where the port would be.
    QString entry = m_servers->cell(0, row);
    for (int column : {1, 2})
        if (const QString part = m_servers->cell(column, row); !part.isEmpty())
            entry += ':' + part;
    return entry;
}

namespace {

// The names newer bots take for net-type, where the list has the network.
constexpr struct
{
    const char *name;
    int type;
} NetworkNames[] = {
    {"EFnet", 0}, {"IRCnet", 1}, {"Undernet", 2}, {"DALnet", 3}, {"Other", OtherNetworks},
};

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

} // namespace

void ServerPage::readSection(SectionReader &r)
{
    r.load(ui.CheckBox33, "server");
    readNetworkType(r);
    const bool others = networkType() == OtherNetworks;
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
    if (others) {
        r.flag("check-mode-r", ui2.CheckBox72);
    } else {
        r.fixedComment("#set check-mode-r 1");
        r.setDefault(ui2.CheckBox72);
    }
    r.flag("double-server", ui2.CheckBox69);
    readServers(r);
}

void ServerPage::readNetworkType(SectionReader &r)
{
    const QList<int> lines = r.unclaimed("set", "net-type");
    int type = -1;
    QString note;
    if (!lines.isEmpty()) {
        const SectionReader::Command &c = r.command(lines.last());
        QString value = r.bareValue(c, "net-type");
        if (!c.byLine && c.words.size() == 3)
            value = c.words[2].text;
        if (value.size() == 1 && value[0] >= u'0' && value[0] <= u'5')
            type = value[0].unicode() - '0';
        for (const auto &n : NetworkNames) {
            if (value.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
                type = n.type;
                note = QStringLiteral("net-type %1 is written as its number, %2").arg(value).arg(type);
            }
        }
    }
    if (type < 0) {
        r.setIndex(ui.ComboBox1, r.defaults().index(ui.ComboBox1));
        if (lines.isEmpty())
            r.tookDefault("net-type");
        return;
    }
    r.setIndex(ui.ComboBox1, type);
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
        m_servers->setEntries({}); // an empty list writes nothing
        return;
    }
    m_servers->setEntries(rows);
    for (int i : held)
        r.hold(i);
    r.replace(sets.first(std::max<qsizetype>(0, sets.size() - 1)));
    for (int i : adds)
        r.hold(i, QStringLiteral("server add is written as a row of the servers list"));
}
