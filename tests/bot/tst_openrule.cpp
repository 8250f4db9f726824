// Opening and saving loses nothing the bot would do: Tcl runs the opened
// file and the saved one with the bot's commands recorded, and the saved
// one leaves every variable the opened one sets at the same final value,
// makes every call it makes with the same words, and adds only what the
// pages write by default.
#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "botkit.h"
#include "testkit.h"

using namespace testkit;
using namespace botkit;

namespace {

// The bot reads these as lists: their words count, not their layout.
const QStringList ListSettings = {"servers", "default-chanset"};

// Names both bots (1.8.4 and 1.10.0) give one channel setting: setting one
// sets the others, as each bot showed when asked. Compared by the last.
const QStringList ChannelDefaults = {"flood-chan", "flood-ctcp", "flood-deop", "flood-join", "flood-kick",
                                     "flood-nick", "aop-delay", "chanmode", "idle-kick",
                                     "stopnethack-mode", "revenge-mode", "ban-type", "chanset"};
const QStringList ChannelTimes = {"ban-time", "exempt-time", "invite-time"};

QString canonical(const QString &name)
{
    for (const QString &s : ChannelDefaults + ChannelTimes)
        if (name == "global-" + s || name == "default-" + s || (ChannelTimes.contains(s) && name == s))
            return "default-" + s;
    return name;
}

// The variables under one name each.
QMap<QString, QString> canonical(const QMap<QString, QString> &vars)
{
    QMap<QString, QString> out;
    for (auto v = vars.cbegin(); v != vars.cend(); ++v)
        out.insert(canonical(v.key()), v.value());
    return out;
}

// The newer names of net-type that the Server page writes as numbers.
const QMap<QString, QString> NetworkNumbers = {
    {"efnet", "0"}, {"ircnet", "1"}, {"undernet", "2"}, {"dalnet", "3"}, {"other", "5"}};

QStringList words(const QString &list)
{
    return list.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QString sameValue(const QString &name, const QString &value)
{
    if (name == QLatin1String("default-chanset")) {
        // each flag once, applied one by one: their order does not count
        QStringList flags = words(value);
        flags.sort();
        return flags.join(QLatin1Char(' '));
    }
    if (ListSettings.contains(name))
        return words(value).join(QLatin1Char(' '));
    if (name == QLatin1String("net-type"))
        return NetworkNumbers.value(value.toLower(), value);
    return value;
}

// "server add HOST [[+]PORT [PASSWORD]]" is written as an entry of the
// servers list.
QString serverEntry(const QStringList &call)
{
    QStringList parts = call.mid(2);
    parts.removeAll(QString());
    return parts.join(QLatin1Char(':'));
}

// A net-type given by name is written as its number: a call that showed
// the name shows the number.
QStringList withNetworkNumber(QStringList call, const TclResult &opened)
{
    const QString name = opened.vars.value("net-type");
    const QString number = NetworkNumbers.value(name.toLower());
    if (number.isEmpty() || name == number)
        return call;
    for (QString &word : call)
        word.replace(name, number);
    return call;
}

} // namespace

class OpenRuleTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (tclsh().isEmpty()) {
            std::fputs("skipped: no tclsh on this machine\n", stderr);
            std::exit(77);
        }
    }
    void init() { startApp(); }
    void cleanup() { stopApp(); }

    void nothingTheBotWouldDoIsLost_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("Debian's sample") << "/usr/share/doc/eggdrop-data/examples/eggdrop.conf";
        QTest::newRow("Debian's basic sample")
            << "/usr/share/doc/eggdrop-data/examples/eggdrop-basic.conf";
        QTest::newRow("written by hand") << QStringLiteral(QUILLMARSH_TEST_DATA "/handwritten.conf");
        QTest::newRow("for a newer bot") << QStringLiteral(QUILLMARSH_TEST_DATA "/newerbot.conf");
        // Eggdrop 1.10's own samples, as the build of that bot installs them
        const QString bot110 = eggdrop110Dir();
        QTest::newRow("Eggdrop 1.10's sample") << (bot110.isEmpty() ? QString() : bot110 + "/eggdrop.conf");
        QTest::newRow("Eggdrop 1.10's basic sample")
            << (bot110.isEmpty() ? QString() : bot110 + "/eggdrop-basic.conf");
    }
    void nothingTheBotWouldDoIsLost()
    {
        QFETCH(QString, path);
        if (!QFileInfo::exists(path))
            QSKIP("the sample file is not there (package eggdrop-data, or the 1.10 bot's build)");
        const QString report = openWithMainWindow(path);
        QVERIFY2(report.startsWith("Opened "), qPrintable(report));
        QTemporaryDir dir;
        const QString saved = dir.filePath("saved.conf");
        // Written anew in the program's layout (saved in place unchanged, it
        // is the file itself).
        chooseOwnLayout(true);
        saveWithMainWindow(saved);
        const QString defaultsPath = dir.filePath("default.conf");
        {
            QFile f(defaultsPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // the pages' defaults for the bot the file was opened for
            f.write(golden(control<QComboBox>("ComboBox2")->currentIndex() == 1 ? "default-1.10.conf"
                                                                                  : "default.conf"));
        }

        TclResult before = readWithTcl(path, true);
        TclResult after = readWithTcl(saved, true);
        TclResult defaults = readWithTcl(defaultsPath, true);
        for (TclResult *result : {&before, &after, &defaults})
            result->vars = canonical(result->vars);
        QVERIFY2(before.finished && after.finished && defaults.finished, qPrintable(after.output));
        QVERIFY2(after.error.isEmpty(), qPrintable(after.error));
        // A file that stops half way is held to what it did before it
        // stopped: Debian's sample reads $owner before any line sets it
        // (it waits to be edited), and so the bot stops there too; saved,
        // the Advance page's default owner lets it run on.
        const bool stopped = !before.error.isEmpty();

        QStringList problems;
        QList<QStringList> calls = after.calls;
        QStringList servers = words(after.vars.value("servers"));
        for (const QStringList &call : before.calls) {
            // Kept as it stands, or written as an entry of the servers list.
            if (call.value(0) == "server" && call.value(1) == "add" && !calls.contains(call)) {
                if (!servers.removeOne(serverEntry(call)))
                    problems << "no server entry for " + call.join(' ');
                continue;
            }
            if (!calls.removeOne(call) && !calls.removeOne(withNetworkNumber(call, before)))
                problems << "call lost: " + call.join(' ');
        }
        QList<QStringList> defaultCalls = defaults.calls;
        for (const QStringList &call : std::as_const(calls))
            if (!stopped && !defaultCalls.removeOne(call))
                problems << "call added that the pages do not make by default: " + call.join(' ');
        // The Scripts page's scripts run in the order the file gave them.
        QStringList listed;
        QTableWidget *scripts = grid("StringGrid2");
        for (int r = 1; r < scripts->rowCount(); ++r)
            listed << scripts->item(r, 0)->text();
        auto order = [&listed](const TclResult &tcl) {
            QStringList paths;
            for (const QStringList &call : tcl.callsOf({"source"}))
                if (listed.contains(call.value(1)) && !paths.contains(call.value(1)))
                    paths << call.value(1);
            return paths;
        };
        if (!stopped)
            QCOMPARE(order(after), order(before));

        for (auto v = before.vars.cbegin(); v != before.vars.cend(); ++v) {
            if (v.key() == "servers" && !after.vars.contains("servers"))
                continue;
            if (!after.vars.contains(v.key()))
                problems << "variable lost: " + v.key();
            else if (sameValue(v.key(), after.vars[v.key()]) != sameValue(v.key(), v.value()))
                problems << QStringLiteral("%1 is \"%2\", was \"%3\"")
                                .arg(v.key(), after.vars[v.key()], v.value());
        }
        // What the saved file adds is what the pages write by default, or
        // a setting of another network type that the opened file never
        // mentions and its control holds at its default.
        const QString text = QString::fromUtf8(readFile(path));
        for (auto v = after.vars.cbegin(); v != after.vars.cend(); ++v) {
            if (stopped || before.vars.contains(v.key()) || (v.key() == "servers" && servers.isEmpty()))
                continue;
            if (!defaults.vars.contains(v.key())
                && !text.contains(QRegularExpression("\\bset\\s+" + QRegularExpression::escape(v.key()) + "\\s")))
                continue;
            if (sameValue(v.key(), v.value()) != sameValue(v.key(), defaults.vars.value(v.key())))
                problems << QStringLiteral("%1 added as \"%2\", not the page's default")
                                .arg(v.key(), v.value());
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

QTEST_MAIN(OpenRuleTest)
#include "tst_openrule.moc"
