// Saving an opened file edits it in place: saved unchanged it comes back
// byte for byte; a few controls changed at random, saved and opened again,
// it shows exactly those changes, no more of its lines changed than the
// program's own text of it; the preview shows the file as it will be
// saved, the program's own layout one box away; and files that hold a
// password are private.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include "Unit1.h"
#include "Unit2.h"
#include "configreader.h"
#include "document.h"
#include "linewriter.h"
#include "pagelist.h"
#include "saveroutine.h"
#include "startup.h"
#include "testkit.h"

using namespace testkit;

namespace {

// The edits that feed the lists through ADD, and the ports, whose blanks
// read as an address.
const QStringList NotSettings = {"Edit12", "Edit15", "Edit16", "Edit46", "Edit47", "Edit77",
                                 "Edit78", "Edit79", "Edit28", "Edit29", "Edit30"};

// Values a setting can take: plain words, and what matters to Tcl.
const QStringList Values = {"Quill", "7", "0", "x y", "irc.example.net", "\"", "$owner", "[",
                            "{a b}", "é ß", "", " ", "a;b", "\\", "#", "5:30"};

// What the pages write now, in the program's own layout: the bot's words
// of every setting.
QString ownText()
{
    LineWriter w;
    writeFile(Form1->settingsPages(), w);
    return w.text();
}

// The lines of `a` that `b` lacks, counted as a multiset.
QList<QByteArray> missing(const QList<QByteArray> &a, const QList<QByteArray> &b)
{
    QHash<QByteArray, int> left;
    for (const QByteArray &l : b)
        ++left[l];
    QList<QByteArray> gone;
    for (const QByteArray &l : a)
        if (left[l]-- <= 0)
            gone.append(l);
    return gone;
}
qsizetype linesGone(const QList<QByteArray> &a, const QList<QByteArray> &b)
{
    return missing(a, b).size();
}

QList<QByteArray> textLines(const QString &text)
{
    QList<QByteArray> lines;
    for (const QString &l : text.split(QLatin1Char('\n')))
        lines.append(l.toUtf8());
    return lines;
}

// The commands of a file, comments included, as the bot reads them.
QList<QByteArray> commandsOf(const QByteArray &bytes)
{
    ConfigReader::File file;
    ConfigReader::Error error;
    if (!ConfigReader::read(bytes, &file, &error))
        qFatal("cannot read a file saved: %s", qPrintable(error.message));
    QList<QByteArray> commands;
    for (const ConfigReader::Command &c : std::as_const(file.commands))
        commands.append(c.text.toUtf8());
    return commands;
}

// The commands of `was` that `is` lacks, but for a comment after a command
// on its line (`loadmodule ctcp ; # CTCP`): it is part of the line when
// the command is commented out.
QList<QByteArray> commandsGone(const QList<QByteArray> &was, const QList<QByteArray> &is)
{
    QList<QByteArray> gone = missing(was, is);
    for (const QByteArray &c : missing(is, was)) {
        ConfigReader::File line;
        ConfigReader::Error error;
        if (c.startsWith('#') && ConfigReader::read(c.mid(1), &line, &error))
            for (qsizetype i = 1; i < line.commands.size(); ++i)
                if (line.commands[i].text.startsWith('#'))
                    gone.removeOne(line.commands[i].text.toUtf8());
    }
    return gone;
}

// The lines that say something: an empty line that keeps a line ending in
// a backslash from the next is no change.
QList<QByteArray> said(QList<QByteArray> lines)
{
    lines.removeIf([](const QByteArray &l) { return l.trimmed().isEmpty(); });
    return lines;
}

// The pages' text without the Custom page's: a line kept there that sets
// a setting is set again after it when the setting's control is changed.
QString withoutKept(const QString &text)
{
    const qsizetype from = text.indexOf("\n### CUSTOM ###\n");
    const qsizetype to = text.indexOf("\n### ", from + 1);
    return from < 0 ? text : text.left(from) + text.mid(to < 0 ? text.size() : to);
}

// Saves with the main window's button, over a file that may exist.
void saveAs(const QString &path)
{
    answerSaveDialog(path);
    Form1->Button7->setFocus();
    QTest::keyClick(Form1->Button7, Qt::Key_Space);
}

// A few controls changed as a user changes them: a setting's edit typed
// into, a box or button pressed, the network chosen, a server added.
QStringList changeAFew(QRandomGenerator &random)
{
    QList<QLineEdit *> edits;
    for (QLineEdit *e : Form1->findChildren<QLineEdit *>())
        if (e->window() == Form1 && e->isEnabled() && !e->objectName().isEmpty()
            && !e->objectName().startsWith("qt_") && !NotSettings.contains(e->objectName()))
            edits.append(e);
    QList<QAbstractButton *> boxes;
    for (QAbstractButton *b : Form1->findChildren<QAbstractButton *>())
        if (b->window() == Form1 && b->isCheckable() && b->isEnabled() && !b->objectName().isEmpty())
            boxes.append(b);
    QStringList done;
    for (int n = 1 + int(random.bounded(3)); n > 0; --n) {
        switch (random.bounded(8)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            QLineEdit *e = edits[random.bounded(edits.size())];
            const QString value = Values[random.bounded(Values.size())];
            type(e->objectName(), value);
            done << e->objectName() + "=" + value;
            break;
        }
        case 4:
        case 5: {
            QAbstractButton *b = boxes[random.bounded(boxes.size())];
            if (!b->isEnabled())
                break;
            press(b->objectName());
            done << b->objectName() + (b->isChecked() ? " on" : " off");
            break;
        }
        case 6:
            chooseItem("ComboBox1", int(random.bounded(6)));
            done << "ComboBox1=" + QString::number(control<QComboBox>("ComboBox1")->currentIndex());
            break;
        default:
            addServer("irc.quill.example", "6667", random.bounded(2) ? "secret" : "");
            done << "a server";
            break;
        }
    }
    return done;
}

// A file the program wrote, from a random state of the controls, for
// Eggdrop 1.10 when the seed is even, in `dir`; the program started again.
QString stateFile(const QTemporaryDir &dir, quint32 seed)
{
    if (seed % 2 == 0)
        chooseBotVersion(1);
    QRandomGenerator random(seed);
    for (int n = 0; n < 12; ++n)
        changeAFew(random);
    const QString path = tempFile(dir, "state.conf", generate());
    stopApp();
    startApp();
    return path;
}

// With KEEP_DUMP set, the texts a case compares are left in the temporary
// folder under `name`, to be looked at when it fails.
void dump(const char *name, const QByteArray &bytes)
{
    if (!qEnvironmentVariableIsSet("KEEP_DUMP"))
        return;
    QFile f(QDir::temp().filePath(QString::fromLatin1(name)));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// A file of the 1.10 release's archive (beside the repository), taken out
// once: empty when the archive is not at hand.
QString from110(const QString &member)
{
    static QTemporaryDir dir;
    static QHash<QString, QString> paths;
    if (paths.contains(member))
        return paths[member];
    QString &path = paths[member];
    const QString archive = QStringLiteral(QUILLMARSH_TEST_DATA "/../../../shared/eggdrop-1.10.0.tar.xz");
    if (QFileInfo::exists(archive)) {
        QProcess tar;
        tar.start("tar", {"-xJOf", archive, "eggdrop-1.10.0/" + member});
        if (tar.waitForFinished(60000) && tar.exitCode() == 0)
            path = tempFile(dir, QString(member).replace('/', '-'), tar.readAllStandardOutput());
    }
    return path;
}

} // namespace

class KeepTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { startApp(); }
    void cleanup() { stopApp(); }

    void property_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<quint32>("state");
        for (const QString &name : QDir(QUILLMARSH_TEST_DATA).entryList({"*.conf"}))
            QTest::newRow(qPrintable(name)) << QStringLiteral(QUILLMARSH_TEST_DATA "/") + name << quint32(0);
        QTest::newRow("Debian's sample") << "/usr/share/doc/eggdrop-data/examples/eggdrop.conf" << quint32(0);
        QTest::newRow("Debian's basic sample")
            << "/usr/share/doc/eggdrop-data/examples/eggdrop-basic.conf" << quint32(0);
        // 1.10's samples, and Tcl its scripts hold, which a file may hold too.
        for (const char *member : {"eggdrop.conf", "eggdrop-basic.conf", "scripts/alltools.tcl",
                                   "scripts/userinfo.tcl", "scripts/compat.tcl"})
            QTest::newRow(qPrintable(QStringLiteral("1.10's %1").arg(member))) << QStringLiteral("1.10:") + member
                                                                               << quint32(0);
        for (quint32 seed = 1; seed <= 4; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("random state %1").arg(seed))) << QString() << seed;
    }
    // Unchanged, the file is saved as it was; changed at random, it is saved
    // with exactly those changes, and no more of its lines change than of
    // the program's own text.
    void property()
    {
        QFETCH(QString, path);
        QFETCH(quint32, state);
        QTemporaryDir dir;
        if (path.startsWith("1.10:"))
            path = from110(path.mid(5));
        if (state)
            path = stateFile(dir, state);
        if (path.isEmpty() || !QFileInfo::exists(path))
            QSKIP("the sample file is not at hand");
        const QByteArray original = readFile(path);

        openWithMainWindow(path);
        QCOMPARE(generate(), original);
        const QString saved = dir.filePath("saved.conf");
        saveWithMainWindow(saved);
        QCOMPARE(readFile(saved), original);

        QRandomGenerator random(state * 1000 + 7);
        for (int round = 0; round < 8; ++round) {
            stopApp();
            startApp();
            openWithMainWindow(path);
            const QString before = ownText();
            const QStringList changes = changeAFew(random);
            const QString after = ownText();
            QFile::remove(saved);
            saveWithMainWindow(saved);
            const QByteArray written = readFile(saved);
            dump("keep-original.conf", original);
            dump("keep-own0.conf", before.toUtf8());
            dump("keep-own1.conf", after.toUtf8());
            dump("keep-saved.conf", written);
            const QString what = changes.join(", ");

            // No more commands changed than in the program's own text, and
            // no line changed but those of a changed command.
            const QList<QByteArray> was = commandsOf(original), is = commandsOf(written);
            const QList<QByteArray> ownWas = commandsOf(before.toUtf8()), ownIs = commandsOf(after.toUtf8());
            auto diff = [](const QList<QByteArray> &lines) { return QString::fromUtf8(lines.join("|")); };
            QVERIFY2(commandsGone(was, is).size() <= linesGone(ownWas, ownIs),
                     qPrintable(QStringLiteral("%1: commands gone %2, from the own text %3")
                                    .arg(what, diff(commandsGone(was, is)), diff(missing(ownWas, ownIs)))));
            QVERIFY2(linesGone(is, was) <= linesGone(ownIs, ownWas),
                     qPrintable(QStringLiteral("%1: commands new %2, in the own text %3")
                                    .arg(what, diff(missing(is, was)), diff(missing(ownIs, ownWas)))));
            qsizetype changedLines = 0;
            for (const QByteArray &c : missing(was, is))
                changedLines += c.count('\n') + 1;
            const QList<QByteArray> linesGoneNow = missing(said(linesWithEnds(original)), said(linesWithEnds(written)));
            QVERIFY2(linesGoneNow.size() <= changedLines,
                     qPrintable(QStringLiteral("%1: lines gone %2").arg(what, diff(linesGoneNow))));
            if (before == after)
                QCOMPARE(written, original);

            // Opened again, the pages hold what was changed.
            stopApp();
            startApp();
            openWithMainWindow(saved);
            const QString again = withoutKept(ownText());
            QVERIFY2(again == withoutKept(after), qPrintable(QStringLiteral("%1: the pages wrote %2, now %3")
                                                    .arg(what, diff(missing(textLines(after), textLines(again))),
                                                         diff(missing(textLines(again), textLines(after))))));
        }
    }

    // Another bot version: only the lines whose form differs change, and
    // switching back gives the file as it was.
    void versionSwitch_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("Debian's sample") << "/usr/share/doc/eggdrop-data/examples/eggdrop.conf";
        QTest::newRow("Debian's basic sample") << "/usr/share/doc/eggdrop-data/examples/eggdrop-basic.conf";
        QTest::newRow("default.conf") << QStringLiteral(QUILLMARSH_TEST_DATA "/default.conf");
        QTest::newRow("handwritten.conf") << QStringLiteral(QUILLMARSH_TEST_DATA "/handwritten.conf");
        QTest::newRow("1.10's sample") << "1.10:eggdrop.conf";
        QTest::newRow("1.10's basic sample") << "1.10:eggdrop-basic.conf";
        for (quint32 seed = 1; seed <= 8; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("random state %1").arg(seed))) << QStringLiteral("state:%1").arg(seed);
    }
    void versionSwitch()
    {
        QFETCH(QString, path);
        QTemporaryDir dir;
        if (path.startsWith("1.10:"))
            path = from110(path.mid(5));
        else if (path.startsWith("state:"))
            path = stateFile(dir, path.mid(6).toUInt());
        if (path.isEmpty() || !QFileInfo::exists(path))
            QSKIP("the sample file is not at hand");
        const QByteArray original = readFile(path);
        openWithMainWindow(path);
        const int was = control<QComboBox>("ComboBox2")->currentIndex();
        const QString network = control<QComboBox>("ComboBox1")->currentText();
        const QString before = ownText();
        chooseBotVersion(1 - was);
        const QString after = ownText();
        const QByteArray switched = generate();
        dump("keep-switched.conf", switched);
        const QList<QByteArray> a = commandsOf(original), b = commandsOf(switched);
        const QList<QByteArray> ownA = commandsOf(before.toUtf8()), ownB = commandsOf(after.toUtf8());
        QVERIFY2(linesGone(a, b) <= linesGone(ownA, ownB),
                 qPrintable(QString::fromUtf8(missing(a, b).join("|"))));
        QVERIFY2(linesGone(b, a) <= linesGone(ownB, ownA) + linesGone(a, b),
                 qPrintable(QString::fromUtf8(missing(b, a).join("|"))));
        // A comment stays as it is (neither bot reads it), but for a
        // setting the other bot's form writes, commented in.
        QSet<QByteArray> setNow;
        for (const QByteArray &c : missing(b, a)) {
            const QByteArrayList w = c.simplified().split(' ');
            if (w.size() > 1 && w[0] == "set")
                setNow.insert(w[1]);
        }
        for (const QByteArray &c : commandsGone(a, b)) {
            const QByteArrayList w = c.simplified().split(' ');
            QVERIFY2(!c.startsWith('#') || (w.size() > 1 && w[0] == "#set" && setNow.contains(w[1])), c.constData());
        }
        // A setting the file does not name is not given it by the switch:
        // the other bot takes its default as the pages write it.
        const auto bare = [](QByteArray name) {
            for (const char *prefix : {"global-", "default-"})
                if (name.startsWith(prefix))
                    return name.mid(int(qstrlen(prefix)));
            return name;
        };
        QSet<QByteArray> named;
        for (const QByteArray &c : a) {
            const QByteArrayList w = c.simplified().split(' ');
            if (w.size() > 1 && (w[0] == "set" || w[0] == "#set"))
                named.insert(bare(w[1]));
        }
        for (const QByteArray &c : missing(b, a)) {
            const QByteArrayList w = c.simplified().split(' ');
            if (w.size() > 1 && (w[0] == "set" || w[0] == "#set") && w[1] != "servers")
                QVERIFY2(named.contains(bare(w[1])), c.constData());
        }
        chooseBotVersion(was);
        dump("keep-original.conf", original);
        dump("keep-back.conf", generate());
        // A network 1.8 has no number for comes back as Other, as the
        // switch's report said: the file is not what it was.
        if (control<QComboBox>("ComboBox1")->currentText() == network)
            QCOMPARE(generate(), original);
        else
            QCOMPARE(control<QComboBox>("ComboBox1")->currentText(), QStringLiteral("Other"));
    }

    // The preview shows the file as it will be saved; its box writes the
    // program's own layout, and the box is there only for an opened file.
    void previewAndOwnLayout()
    {
        press("Button12");
        QVERIFY(!Form2->OwnLayoutBox->isEnabled());
        const QByteArray ownLayout = generate();
        QCOMPARE(ownLayout, golden("default.conf"));
        QTemporaryDir dir;
        const QString path = tempFile(dir, "bot.conf",
                                       "# my bot\nset nick \"Quill\"   ;# its name\n\tset altnick {Q}\n");
        openWithMainWindow(path);
        QVERIFY(Form2->OwnLayoutBox->isEnabled());
        QCOMPARE(Form2->Memo1->toPlainText(), "# my bot\nset nick \"Quill\"   ;# its name\n\tset altnick {Q}\n");
        type("Edit63", "Quillmarsh");
        type("Edit64", "Q 2");
        Form2->hide();
        press("Button12");
        QCOMPARE(Form2->Memo1->toPlainText(),
                 "# my bot\nset nick \"Quillmarsh\"   ;# its name\n\tset altnick {Q 2}\n");
        chooseOwnLayout(true);
        QVERIFY(Form2->Memo1->toPlainText().startsWith("#!/path/to/executable/eggdrop\n\n### BASIC"));
        QVERIFY(generate().contains("\r\nset nick \"Quillmarsh\"\r\n"));
        chooseOwnLayout(false);
        // Typed by hand into the preview: saved as typed, the file's line
        // ends kept where the lines are its own.
        Form2->Memo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(Form2->Memo1, "set owner \"me\"");
        const QString saved = dir.filePath("saved.conf");
        answerSaveDialog(saved);
        QTest::mouseClick(Form2->Button7, Qt::LeftButton);
        QCOMPARE(readFile(saved),
                 "# my bot\nset nick \"Quillmarsh\"   ;# its name\n\tset altnick {Q 2}\nset owner \"me\"");
    }

    // The file's own line ends, encoding, byte order mark and last line.
    void theFilesOwnForm_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("CR LF") << QByteArray("set nick \"Quill\"\r\nset altnick \"Q\"\r\n")
                               << QByteArray("set nick \"Lark\"\r\nset altnick \"Q\"\r\n");
        QTest::newRow("lone CR, no last line end")
            << QByteArray("set nick \"Quill\"\rset altnick \"Q\"") << QByteArray("set nick \"Lark\"\rset altnick \"Q\"");
        QTest::newRow("mixed") << QByteArray("# a\r\nset nick Quill\n# b\r")
                               << QByteArray("# a\r\nset nick Lark\n# b\r");
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFset nick {Quill}\n# é\n")
                                         << QByteArray("\xEF\xBB\xBFset nick {Lark}\n# é\n");
        QTest::newRow("a mark before a later line")
            << QByteArray("set nick {Quill}\n\xEF\xBB\xBFset altnick {Q}\n")
            << QByteArray("set nick {Lark}\n\xEF\xBB\xBFset altnick {Q}\n");
        QTest::newRow("two marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFset nick {Quill}\nset nick {Quill}\n")
                                   << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFset nick {Quill}\nset nick {Lark}\n");
        QTest::newRow("Latin-1") << QByteArray("# caf\xE9\nset nick \"Quill\"\n")
                                 << QByteArray("# caf\xE9\nset nick \"Lark\"\n");
        QTest::newRow("two on a line") << QByteArray("set nick Quill; set altnick Q\n")
                                       << QByteArray("set nick Lark; set altnick Q\n");
    }
    void theFilesOwnForm()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        openWithMainWindow(tempFile(dir, "bot.conf", bytes));
        QCOMPARE(generate(), bytes);
        type("Edit63", "Lark");
        QCOMPARE(generate(), expected);
    }

    // A setting the file lacks goes in once changed, among its page's
    // lines; one the program writes commented out is commented in and out
    // where it stands; a setting no longer written is taken out.
    void newRemovedAndCommentedLines()
    {
        QTemporaryDir dir;
        const QByteArray bytes = "loadmodule server\n"
                                 "set nick \"Quill\"\n"
                                 "#set nick-len 9\n"
                                 "loadmodule channels\n"
                                 "source scripts/alltools.tcl\n";
        openWithMainWindow(tempFile(dir, "bot.conf", bytes));
        type("Edit65", "a real name");
        QCOMPARE(generate(), "loadmodule server\n"
                             "set nick \"Quill\"\n"
                             "set realname \"a real name\"\n"
                             "#set nick-len 9\n"
                             "loadmodule channels\n"
                             "source scripts/alltools.tcl\n");
    }

    // A line no control holds, edited on the Custom page, is edited where
    // it stands.
    void aKeptLineEditedWhereItStands()
    {
        const QByteArray original = readFile(QStringLiteral(QUILLMARSH_TEST_DATA "/handwritten.conf"));
        openWithMainWindow(QStringLiteral(QUILLMARSH_TEST_DATA "/handwritten.conf"));
        auto *memo = control<QPlainTextEdit>("Memo79");
        showPageOf(memo);
        QTextCursor at = memo->document()->find("bind pub - !hi hi");
        QVERIFY(!at.isNull());
        memo->setTextCursor(at);
        QTest::keyClicks(memo, "bind pub - !hello hi");
        QCOMPARE(generate(), QByteArray(original).replace("bind pub - !hi hi", "bind pub - !hello hi"));
    }

    // Files that hold a password are the owner's alone; replacing a file
    // keeps its mode, and the original kept beside it has the same mode,
    // but for everyone else's access to a password.
    void privateFiles()
    {
        const mode_t umaskWas = ::umask(022);
        QTemporaryDir dir;
        auto modeOf = [](const QString &path) {
            struct stat st;
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        const QString plain = dir.filePath("plain.conf");
        saveWithMainWindow(plain);
        QCOMPARE(modeOf(plain), 0644);
        // A password of the user's own, on the Custom page.
        auto *custom = control<QPlainTextEdit>("Memo79");
        showPageOf(custom);
        custom->moveCursor(QTextCursor::End);
        QTest::keyClick(custom, Qt::Key_Return);
        QTest::keyClicks(custom, "set nickserv-password \"pw\"");
        const QString own = dir.filePath("own.conf");
        saveWithMainWindow(own);
        QCOMPARE(modeOf(own), 0600);
        addServer("irc.example.net", "6667", "secret");
        const QString secret = dir.filePath("secret.conf");
        saveWithMainWindow(secret);
        QCOMPARE(modeOf(secret), 0600);
        // Replaced, the file keeps its mode, and its .bak has it too.
        const QString shared = tempFile(dir, "shared.conf", "set nick \"Quill\"\n");
        QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        openWithMainWindow(shared);
        addServer("irc.example.net", "6667", "secret");
        saveAs(shared);
        QCOMPARE(modeOf(shared), 0640);
        QCOMPARE(modeOf(shared + ".bak"), 0640);
        // A file everyone could read keeps its group's access once it holds
        // a password, but no one else's; so does the original kept beside
        // it when that held one.
        const QString open = tempFile(dir, "open.conf", "set nick \"Quill\"\nset sasl-password \"pw\"\n");
        QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        openWithMainWindow(open);
        type("Edit63", "Lark");
        saveAs(open);
        QCOMPARE(modeOf(open), 0640);
        QCOMPARE(modeOf(open + ".bak"), 0640);
        // Its owner and group stay where the user may give them (root may).
        if (::geteuid() == 0) {
            QVERIFY(::chown(QFile::encodeName(shared).constData(), 65534, 65534) == 0);
            saveAs(shared);
            struct stat st;
            QVERIFY(::stat(QFile::encodeName(shared).constData(), &st) == 0);
            QCOMPARE(int(st.st_uid), 65534);
            QCOMPARE(int(st.st_gid), 65534);
        }
        ::umask(umaskWas);
    }
};

QTEST_MAIN(KeepTest)
#include "tst_keep.moc"
