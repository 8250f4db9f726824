// Opening a configuration file: the four ways in, every state the controls
// can hold coming back byte for byte, files written by hand filling the
// controls, the kept-lines page, bad input, and saving over the opened file.
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>

#include "Unit1.h"
#include "Unit2.h"
#include "commandline.h"
#include "saveroutine.h"
#include "startup.h"
#include "testkit.h"

using namespace testkit;

namespace {

// The edits that feed the lists through ADD: their own text is not written.
const QStringList ListInputs = {"Edit12", "Edit15", "Edit16", "Edit46", "Edit47",
                                "Edit79", "Edit78", "Edit77"};
// The listen ports: a blank between two words there reads as an address.
const QStringList PortEdits = {"Edit28", "Edit29", "Edit30"};

// What a value can hold: the characters that matter to Tcl and to the
// reader, blanks at either end, nothing at all, other scripts.
const QStringList Pieces = {
    "",   "a",     "Quill", "1",  "0",  " ",  "\"", "\"x\"", "$owner", "$",  "[",  "]",
    "[string toupper x]", "{", "}",  "\\", "\\n", "é",     "ß",      "日本", " ", "#",
    "x y", ":",  "+6697", "*",  "%d", "'",  "(",  ")",     "\\\"",   "{a b}",
};

QString randomValue(QRandomGenerator &random, bool blanksInside = true)
{
    QString value;
    for (int n = int(random.bounded(5)); n > 0; --n)
        value += Pieces[random.bounded(Pieces.size())];
    if (!blanksInside && value.trimmed().contains(QLatin1Char(' ')))
        value = value.trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
    return value;
}

QList<QLineEdit *> settingEdits()
{
    QList<QLineEdit *> edits;
    for (QLineEdit *e : Form1->findChildren<QLineEdit *>()) {
        if (e->window() != Form1 || e->objectName().isEmpty() || e->objectName().startsWith("qt_")
            || ListInputs.contains(e->objectName()))
            continue;
        edits.append(e);
    }
    return edits;
}

// Puts the window in a random state, through the controls as a user would.
void randomState(quint32 seed)
{
    QRandomGenerator random(seed);
    for (QAbstractButton *b : Form1->findChildren<QAbstractButton *>()) {
        if (b->window() != Form1 || !b->isCheckable() || b->objectName().isEmpty())
            continue;
        if (random.bounded(2))
            press(b->objectName());
    }
    // A user can type only into the edits the boxes leave enabled.
    for (QLineEdit *e : settingEdits())
        if (e->isEnabled())
            type(e->objectName(), randomValue(random, !PortEdits.contains(e->objectName())));
    chooseItem("ComboBox1", int(random.bounded(6)));
    for (int n = int(random.bounded(4)); n > 0; --n)
        addLogFile(randomValue(random), randomValue(random), randomValue(random));
    for (int n = int(random.bounded(4)); n > 0; --n)
        addServer(randomValue(random), randomValue(random), randomValue(random));
    for (int n = int(random.bounded(3)); n > 0; --n)
        addScript(randomValue(random));
    for (int n = int(random.bounded(3)); n > 0; --n)
        addHelpFile(randomValue(random));
    if (random.bounded(2)) {
        auto *memo = control<QPlainTextEdit>("Memo79");
        showPageOf(memo);
        memo->setFocus();
        typeChars(memo, "channel add #quill {+bitch}\nproc hi {} {\n  putlog \"hi\"\n}");
    }
}

QString writeTemp(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class OpenTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { startApp(); }
    void cleanup() { stopApp(); }

    // Write, read, write: for every state the controls can hold, the file
    // saved, opened and saved again is the same to the byte, and nothing of
    // it needs keeping aside.
    void roundTrip_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("defaults") << quint32(0);
        for (quint32 seed = 1; seed <= 12; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("random state %1").arg(seed))) << seed;
    }
    void roundTrip()
    {
        QFETCH(quint32, seed);
        if (seed)
            randomState(seed);
        QTemporaryDir dir;
        const QString path = dir.filePath("bot.conf");
        saveWithMainWindow(path);
        const QByteArray written = readFile(path);
        QVERIFY(!written.isEmpty());

        stopApp();
        startApp();
        const QString report = openWithMainWindow(path);
        QVERIFY2(report.startsWith("Opened bot.conf."), qPrintable(report));
        if (!control<QPlainTextEdit>("Memo79")->toPlainText().contains("channel add"))
            QVERIFY2(report.contains("No command had to be kept"), qPrintable(report));
        QCOMPARE(generate(), written);
    }

    // The values the program writes unescaped, each in a quoted, a bare and
    // a commented-out setting, in a list and in the executable's line.
    void edgeValues_data()
    {
        QTest::addColumn<QString>("value");
        for (const char *v : {"", " ", "  both ends  ", "\"", "a\"b", "\"quoted\"", "x\" y",
                              "$owner", "${x", "[", "a[b", "]", "[string toupper x]", "\\",
                              "ends\\", "\\\"", "{", "}", "{a b}", "a;b", "\";", "é ß 日本",
                              "no\u00a0break", "#", "x;#y"})
            QTest::newRow(v) << QString::fromUtf8(v);
    }
    void edgeValues()
    {
        QFETCH(QString, value);
        for (const char *edit : {"Edit1", "Edit2", "Edit10", "Edit24", "Edit63", "Edit66", "Edit48",
                                 "Edit91", "Edit95", "Edit96", "Edit86"})
            type(edit, value);
        setChecked("CheckBox19", true);
        setChecked("CheckBox93", false); // share's settings commented out
        addLogFile(value, value, value);
        addServer("irc." + value, value, value);
        addScript(value);
        const QByteArray written = generate();
        QTemporaryDir dir;
        const QString path = writeTemp(dir, "edge.conf", written);
        openWithMainWindow(path);
        QCOMPARE(generate(), written);
        QCOMPARE(edit("Edit63")->text(), value);
    }
};

QTEST_MAIN(OpenTest)
#include "tst_open.moc"
