// Opening a configuration file: the four ways in, every state the controls
// can hold coming back byte for byte, files written by hand filling the
// controls, the kept-lines page, bad input, and saving over the opened file.
#include <QComboBox>
#include <QFileDialog>
#include <QTimer>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "Unit1.h"
#include "Unit2.h"
#include "commandline.h"
#include "openroutine.h"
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

// What every control of the main window holds, for telling that an open
// changed nothing.
QStringList controlsState()
{
    QStringList all;
    for (QWidget *w : Form1->findChildren<QWidget *>()) {
        if (w->window() != Form1)
            continue;
        const QString name = w->objectName() + QLatin1Char('=');
        if (auto *e = qobject_cast<QLineEdit *>(w))
            all << name + e->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable())
            all << name + QString::number(b->isChecked());
        else if (auto *c = qobject_cast<QComboBox *>(w))
            all << name + QString::number(c->currentIndex());
        else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
            all << name + m->toPlainText();
        else if (auto *g = qobject_cast<QTableWidget *>(w))
            for (int r = 0; r < g->rowCount(); ++r)
                for (int c = 0; c < g->columnCount(); ++c)
                    all << name + (g->item(r, c) ? g->item(r, c)->text() : QString());
    }
    return all;
}

// Runs `look` on the next file dialog once it is open.
void whenDialogOpens(std::function<void(QFileDialog *)> look)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, look] {
        if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            timer->stop();
            look(d);
        }
    });
    timer->start();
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
        // Every setting the pages write is in a file they wrote.
        QVERIFY2(!report.contains("took the pages' defaults"), qPrintable(report));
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

    // A file written by hand: settings however quoted and wherever they
    // stand go to their controls; what no control can hold exactly is kept
    // word for word, in order, on the Custom page.
    void aFileWrittenByHand()
    {
        QString details;
        const QString report =
            openWithMainWindow(QStringLiteral(QUILLMARSH_TEST_DATA "/handwritten.conf"), &details);
        QCOMPARE(Form1->windowTitle(), "handwritten.conf - Quillmarsh");
        const QList<std::pair<const char *, QString>> edits = {
            {"Edit1", " /usr/bin/eggdrop"}, {"Edit2", "lamest"},     {"Edit3", "Lamer"},
            {"Edit63", "Quill"},            {"Edit64", "Qu1ll"},     {"Edit10", "20 ;# twenty"},
            {"Edit53", "5:30"},             {"Edit159", "$owner"},
            // kept as they stand, so their controls keep the defaults
            {"Edit65", "/msg LamestBot hello"}, {"Edit36", "MrLame, MrsLame"},
        };
        for (const auto &[name, value] : edits)
            QCOMPARE(edit(name)->text(), value);
        QCOMPARE(control<QComboBox>("ComboBox1")->currentIndex(), 1); // "IRCnet"
        for (const auto &[name, checked] :
             QList<std::pair<const char *, bool>>{{"CheckBox34", true},  {"CheckBox33", true},
                                                  // 1.10 loads blowfish with loadmodule;
                                                  // it has no dns module, whose box keeps
                                                  // its default
                                                  {"CheckBox28", true},  {"CheckBox182", true},
                                                  {"CheckBox183", false}, {"CheckBox73", true},
                                                  {"CheckBox75", false}, {"CheckBox17", true},
                                                  {"CheckBox18", false}, {"CheckBox22", true},
                                                  {"RadioButton1", false}, {"RadioButton2", false}})
            QVERIFY2(control<QAbstractButton>(name)->isChecked() == checked, name);
        auto cells = [](const char *gridName) {
            QStringList all;
            QTableWidget *g = grid(gridName);
            for (int r = 1; r < g->rowCount(); ++r)
                for (int c = 0; c < g->columnCount(); ++c)
                    all << (g->item(r, c) ? g->item(r, c)->text() : QString());
            return all;
        };
        QCOMPARE(cells("StringGrid1"), QStringList({"*", "mco", "logs/eggdrop.log", "#quill", "jk",
                                                    "logs/quill.log"}));
        QCOMPARE(cells("StringGrid4"),
                 QStringList({"irc.example.net", "+6697", "secret", "127.0.0.1", "", ""}));
        QCOMPARE(cells("StringGrid2"), QStringList({"scripts/alltools.tcl"}));
        QCOMPARE(cells("StringGrid3"), QStringList({"userinfo.help"}));
        QCOMPARE(control<QPlainTextEdit>("Memo79")->toPlainText(),
                 "set realname \"a value\nover two lines\"\n"
                 "checkmodule seen\n"
                 "listen 10.0.0.1 3333 all\n"
                 "channel add #quill {\n  chanmode \"+nt\"\n}\n"
                 "proc hi {nick} {\n  putlog \"hi $nick\"\n}\n"
                 "bind pub - !hi hi\n"
                 "if {[info exists net-type]} { putlog \"net ${net-type}\" }\n"
                 "set timestamp-format {[%H:%M:%S]}\n"
                 "set owner {$me}\n"
                 // it reads the owner that a kept line sets: it stays after it
                 "set notify-newusers \"$owner\"\n"
                 "set stealth-prompt \"\\n\\nNickname.\\n\"\n"
                 "die \"edit me\"");
        QVERIFY2(report.contains("It is written for Eggdrop 1.10: the Bot Version is set to it."),
                 qPrintable(report));
        QCOMPARE(control<QComboBox>("ComboBox2")->currentIndex(), 1);
        QVERIFY2(report.contains("12 commands no page holds are kept word for word on the Custom "
                                 "page."),
                 qPrintable(report));
        QVERIFY2(report.contains("2 comment lines no page writes"), qPrintable(report));
        QVERIFY2(details.contains("  line 7: set realname \"a value …"), qPrintable(details));
        QVERIFY2(details.contains("  line 20: set global-flood-chan 10:60"), qPrintable(details));
        QVERIFY2(details.contains("global-flood-chan is written as default-flood-chan"), qPrintable(details));
        QVERIFY2(details.contains("sharefail-unlink"), qPrintable(details));

        // Saved in place, the file comes back as it was opened.
        QCOMPARE(generate(), readFile(QStringLiteral(QUILLMARSH_TEST_DATA "/handwritten.conf")));
        // In the program's own layout, the kept commands stand before the
        // scripts, and the page writes no listen line of its own beside the
        // kept one.
        chooseOwnLayout(true);
        const QByteArray file = generate();
        QVERIFY(file.contains("\r\n### CUSTOM ###\r\n\r\nset realname \"a value\r\nover two lines\"\r\n"));
        QVERIFY(file.contains("die \"edit me\"\r\n\r\n### SCRIPTS ###\r\n"));
        QCOMPARE(file.count("\nlisten "), 1);
        QVERIFY(file.contains("\r\nset net-type \"IRCnet\"\r\n"));
        QVERIFY(file.contains("server add irc.example.net +6697 secret\r\nserver add 127.0.0.1\r\n"));
    }

    // Button, Ctrl+O, the command line and a drop all open the file.
    void fourWaysIn_data()
    {
        QTest::addColumn<QString>("way");
        for (const char *way : {"button", "Ctrl+O", "command line", "drop"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void fourWaysIn()
    {
        QFETCH(QString, way);
        QTemporaryDir dir;
        const QString path = writeTemp(dir, "way.conf", "set nick \"ByWay\"\r\n");
        QString title, text;
        answerMessageBox(&title, &text);
        if (way == "button") {
            answerOpenDialog(path);
            press("Button14");
        } else if (way == "Ctrl+O") {
            answerOpenDialog(path);
            showPageOf(edit("Edit63"));
            edit("Edit63")->setFocus();
            QTest::keyClick(edit("Edit63"), Qt::Key_O, Qt::ControlModifier);
        } else if (way == "command line") {
            stopApp();
            const CommandLine::Request request = CommandLine::parse({"quillmarsh", path});
            createWindows(QStringLiteral(QUILLMARSH_TEST_HELP));
            showMainWindow(request.file);
        } else {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(Form1, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(Form1, &drop);
        }
        QTRY_VERIFY(text.startsWith("Opened way.conf."));
        QCOMPARE(title, "Quillmarsh");
        QCOMPARE(edit("Edit63")->text(), "ByWay");
        QCOMPARE(Form1->windowTitle(), "way.conf - Quillmarsh");
    }

    void theOpenDialogListsAllFilesAndRemembersItsFolder()
    {
        QTemporaryDir dir;
        const QString path = writeTemp(dir, "any.name", "set nick \"Any\"\r\n");
        openWithMainWindow(path);
        QFileDialog *dialog = Form1->OpenDialog1;
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), "OpenDialog1");
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QVERIFY(dialog->nameFilters().isEmpty() || dialog->nameFilters() == QStringList("All Files (*)"));
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        // The next time it opens in the same folder.
        QString shownIn;
        whenDialogOpens([&shownIn](QFileDialog *d) {
            shownIn = d->directory().canonicalPath();
            d->reject();
        });
        press("Button14");
        QCOMPARE(shownIn, QDir(dir.path()).canonicalPath());
    }

    void dropsOtherThanOneFileAreRefused()
    {
        QMimeData two;
        two.setUrls({QUrl::fromLocalFile("/tmp/a.conf"), QUrl::fromLocalFile("/tmp/b.conf")});
        QMimeData web;
        web.setUrls({QUrl("https://example.org/a.conf")});
        for (QMimeData *data : {&two, &web}) {
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, {});
            QApplication::sendEvent(Form1, &enter);
            QVERIFY(!enter.isAccepted());
        }
    }

    // Bad input: a clear message naming the file and the problem, and the
    // window exactly as it was.
    void badInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing") << "missing.conf" << QByteArray() << "there is no such file";
        QTest::newRow("folder") << "folder" << QByteArray() << "it is a folder, not a file";
        QTest::newRow("pipe") << "pipe" << QByteArray() << "it is not an ordinary file";
        QTest::newRow("too large") << "large.conf" << QByteArray() << "at 65 MB it is too large to be a configuration file";
        QTest::newRow("a byte over the most") << "over.conf" << QByteArray()
                                              << "at 17 MB it is too large to be a configuration file";
        QTest::newRow("binary") << "bot.bin" << QByteArray("set nick \"a\"\0\x01\x02", 15)
                                << "it holds binary data, not text";
        QTest::newRow("open quote") << "quote.conf" << QByteArray("set nick \"a\"\r\nputlog \"abc\r\n")
                                    << "line 2: a double quote opened here is never closed";
        QTest::newRow("open brace") << "brace.conf" << QByteArray("set nick \"a\"\n\nproc x {} {\n  putlog x\n")
                                    << "line 3: a brace opened here is never closed";
        QTest::newRow("open bracket") << "bracket.conf" << QByteArray("putlog [list a\n")
                                      << "line 1: a bracket opened here is never closed";
        QTest::newRow("open parenthesis") << "paren.conf" << QByteArray("set nick \"a\"\n\nputlog $a(b\n")
                                          << "line 3: a parenthesis opened here is never closed";
        QTest::newRow("a lone CR ends a line")
            << "cr.conf" << QByteArray("set nick \"a\"\r\rputlog \"abc\r") << "line 3: a double quote opened here is never closed";
        QTest::newRow("too many brackets")
            << "brackets.conf" << "set nick \"a\"\nputlog [list " + QByteArray(4001, '[')
            << "line 2: a command here holds more than 4000 brackets: too many to be read";
    }
    void badInput()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (name == "folder")
            QDir(dir.path()).mkdir(name);
        else if (name == "pipe")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else if (name == "large.conf" || name == "over.conf") {
            QFile large(path);
            QVERIFY(large.open(QIODevice::WriteOnly)
                    && large.resize(name == "large.conf" ? 65 * 1024 * 1024 : ConfigReader::MaxFileSize + 1));
        } else if (!bytes.isEmpty())
            writeTemp(dir, name, bytes);
        type("Edit63", "Before");
        const QByteArray before = generate();
        // Named on the command line or dropped: the open dialog itself
        // would not return a missing file or a folder.
        QString title, text;
        answerMessageBox(&title, &text);
        QVERIFY(!Form1->openFile(path));
        QCOMPARE(text, QStringLiteral("Cannot open %1: %2.").arg(path, problem));
        QCOMPARE(generate(), before);
        QCOMPARE(Form1->windowTitle(), "Quillmarsh");
    }

    void bytesThatAreNotUtf8AreReadAsLatin1()
    {
        QTemporaryDir dir;
        const QString path = writeTemp(dir, "latin1.conf", "set nick \"Ren\xe9\"\r\n");
        const QString report = openWithMainWindow(path);
        QVERIFY2(report.contains("The file is not UTF-8: it was read, and is saved in place, as Latin-1."), qPrintable(report));
        QCOMPARE(edit("Edit63")->text(), QStringLiteral("Ren\u00e9"));
    }

    // Opening keeps no comments, so the first save over the opened file
    // keeps its bytes beside it first, under a free name the report gave.
    void theFirstSaveOverTheOpenedFileKeepsItsOriginal()
    {
        QTemporaryDir dir;
        const QByteArray original = "# mine\r\nset nick \"Quill\"\r\n";
        const QString path = writeTemp(dir, "bot.conf", original);
        writeTemp(dir, "bot.conf.bak", "someone else's");
        const QString report = openWithMainWindow(path);
        QVERIFY2(report.contains("The first save over bot.conf keeps its original as bot.conf.2.bak."),
                 qPrintable(report));

        // Both save dialogs offer the opened file.
        QString offered;
        answerSaveDialog({}, &offered);
        QTest::mouseClick(Form2->Button7, Qt::LeftButton);
        QCOMPARE(offered, "bot.conf");
        answerSaveDialog(path, &offered);
        QTest::mouseClick(Form1->Button7, Qt::LeftButton);
        QCOMPARE(offered, "bot.conf");

        QCOMPARE(readFile(dir.filePath("bot.conf.2.bak")), original);
        QCOMPARE(readFile(dir.filePath("bot.conf.bak")), "someone else's");
        QCOMPARE(readFile(path), generate());
        answerSaveDialog(path);
        QTest::mouseClick(Form1->Button7, Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(dir.filePath("bot.conf.3.bak")));
        QCOMPARE(readFile(dir.filePath("bot.conf.2.bak")), original);
    }

    void thePreviewShowsTheOpenedFile()
    {
        press("Button12");
        QTRY_VERIFY(Form2->isVisible());
        QTemporaryDir dir;
        const QString path = writeTemp(dir, "shown.conf", "set nick \"Shown\"\r\n");
        openWithMainWindow(path);
        QVERIFY(Form2->Memo1->toPlainText().contains("set nick \"Shown\""));
        QCOMPARE(SaveRoutine::fileBytes(Form2->Memo1->document()), generate());
    }

    // No input crashes the reader or holds it up: the default file and the
    // one written by hand, mangled at random, and brackets nested deeply.
    // Each either opens or is refused with a line to look at.
    void mangledFilesOpenOrAreRefused()
    {
        const QList<QByteArray> sources = {golden("default.conf"),
                                           readFile(QStringLiteral(QUILLMARSH_TEST_DATA "/handwritten.conf"))};
        const QByteArray marks = "\"{}[];\\$# \r\n\t";
        QRandomGenerator random(7);
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes = sources[round % 2];
            for (int n = int(random.bounded(1, 12)); n > 0; --n) {
                const int at = int(random.bounded(bytes.size()));
                if (random.bounded(3) == 0)
                    bytes.remove(at, int(random.bounded(1, 20)));
                else
                    bytes.insert(at, marks[random.bounded(marks.size())]);
            }
            OpenReport report;
            ConfigReader::Error error;
            if (!OpenRoutine::readInto(Form1, bytes, &report, &error))
                QVERIFY2(error.line >= 1 && !error.message.isEmpty(), qPrintable(error.message));
        }
        for (const QByteArray &deep : {QByteArray(100000, '['), "putlog \"" + QByteArray(100000, '['),
                                       "set nick \"" + QByteArray(100000, '[') + "\"",
                                       QByteArray(100000, '{'), QByteArray(100000, '"')}) {
            OpenReport report;
            ConfigReader::Error error;
            if (!OpenRoutine::readInto(Form1, deep, &report, &error))
                QVERIFY(error.line == 1);
        }
    }

    // A list of 100,000 rows, empty ones in the middle included, comes back
    // as it was written.
    void aLongListComesBack()
    {
        QByteArray rows;
        for (int i = 0; i < 100000; ++i)
            rows += i % 1000 == 7 ? QByteArray("    \r\n")
                                  : "    irc" + QByteArray::number(i) + ".example.net:6667\r\n";
        const QByteArray file = withLine(golden("default.conf"), "set double-server 0",
                                         "set double-server 0\r\n\r\nset servers {\r\n" + rows + "}");
        QTemporaryDir dir;
        const QString path = writeTemp(dir, "long.conf", file);
        openWithMainWindow(path);
        QCOMPARE(grid("StringGrid4")->rowCount(), 100001);
        QCOMPARE(generate(), file);
    }

    // Empty rows in the middle and an empty first row of the lists, which
    // the list editors themselves cannot make.
    void emptyRowsComeBack()
    {
        const QByteArray logs = "logfile mco * \"a.log\"\r\nlogfile   \"\"\r\nlogfile k #q \"b.log\"\r\n";
        const QByteArray scripts = "source a.tcl\r\nsource \r\nsource b.tcl\r\n";
        QByteArray file = withLine(golden("default.conf"), "set logfile-suffix \".%d%b%Y\"",
                                   "set logfile-suffix \".%d%b%Y\"\r\n\r\n" + logs.chopped(2));
        file.replace(section(file, "source scripts/alltools.tcl", "loadhelp userinfo.help"),
                     scripts + "\r\n");
        QTemporaryDir dir;
        const QString path = writeTemp(dir, "rows.conf", file);
        openWithMainWindow(path);
        QCOMPARE(generate(), file);
    }

    // Open, save, open, save: the second file is the first, byte for byte,
    // for files written by hand and what the program kept of them.
    void openSaveOpenSaveGivesTheSameFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Debian's sample") << "/usr/share/doc/eggdrop-data/examples/eggdrop.conf" << QByteArray();
        QTest::newRow("Debian's basic sample")
            << "/usr/share/doc/eggdrop-data/examples/eggdrop-basic.conf" << QByteArray();
        QTest::newRow("written by hand") << QStringLiteral(QUILLMARSH_TEST_DATA "/handwritten.conf") << QByteArray();
        QTest::newRow("for a newer bot") << QStringLiteral(QUILLMARSH_TEST_DATA "/newerbot.conf") << QByteArray();
        QTest::newRow("global channel flags laid out by hand")
            << QString() << QByteArray("loadmodule channels\r\nset global-chanset {\r\n\t-autoop\t\t-autovoice\r\n"
                                       "\t+dynamicbans\t-bitch\r\n}\r\n");
        QTest::newRow("a setting set last as no control can hold it")
            << QString() << QByteArray("set remote-boots 1\r\nset nick \"a\"\r\nset remote-boots [expr 1]\r\n"
                                       "set nick [string toupper b]\r\nset net-type {Some}\r\n");
        QTest::newRow("a value that reads a setting kept further on")
            << QString() << QByteArray("set notify-newusers \"$owner\"\r\nset owner {$me}\r\n"
                                       "set admin \"$owner\"\r\nset owner \"x\"\r\n");
        QTest::newRow("a command twice, and two of one kind")
            << QString() << QByteArray("loadmodule irc\r\nunbind msg - hello *msg:hello\r\nbind msg - hi *msg:hello\r\n"
                                       "bind msg - hey *msg:hello\r\nloadmodule irc\r\nlisten 3333 all\r\n"
                                       "listen 3333 all\r\n");
        QTest::newRow("a value open at the end of its line, a line after it")
            << QString() << QByteArray("set realname \"a\r\nset nick x\r\nputlog b\r\nset owner y\\\r\nputlog c\r\n");
    }
    void openSaveOpenSaveGivesTheSameFile()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        if (path.isEmpty())
            path = writeTemp(dir, "opened.conf", bytes);
        else if (!QFileInfo::exists(path))
            QSKIP("the sample file is not installed (package eggdrop-data)");
        openWithMainWindow(path);
        const QString first = dir.filePath("first.conf");
        saveWithMainWindow(first);
        stopApp();
        startApp();
        openWithMainWindow(first);
        QCOMPARE(generate(), readFile(first));
    }

    // The bot's Tcl ends a line at a lone CR as at CR LF or LF: a comment
    // ends there, and what follows it is a command.
    void aLoneCrEndsALine()
    {
        QTemporaryDir dir;
        const QString path = writeTemp(dir, "cr.conf",
                                       "# a comment\rset nick \"Quill\"\r\nset altnick \"Q\"\r"
                                       "# another\rset keep-nick 0\rset realname \"a\rb\"\n");
        const QString report = openWithMainWindow(path);
        QCOMPARE(edit("Edit63")->text(), "Quill");
        QCOMPARE(edit("Edit64")->text(), "Q");
        QVERIFY(!box("CheckBox34")->isChecked());
        QCOMPARE(control<QPlainTextEdit>("Memo79")->toPlainText(), "set realname \"a\nb\"");
        QVERIFY2(report.contains("2 comment lines no page writes"), qPrintable(report));
    }

    // One line of many commands: each is one command, in order.
    void manyCommandsOnOneLine()
    {
        QByteArray line = "set nick \"Many\"; ";
        QString kept;
        for (int i = 0; i < 20000; ++i) {
            line += "set v" + QByteArray::number(i) + ' ' + QByteArray::number(i) + ';';
            kept += QStringLiteral("%1set v%2 %2").arg(i ? "\n" : "").arg(i);
        }
        QTemporaryDir dir;
        const QString report = openWithMainWindow(writeTemp(dir, "many.conf", line + "\r\n"));
        QVERIFY2(report.contains("20000 commands no page holds are kept"), qPrintable(report));
        QCOMPARE(edit("Edit63")->text(), "Many");
        QCOMPARE(control<QPlainTextEdit>("Memo79")->toPlainText(), kept);
    }

    // The report says first of all where the bot would stop with the file
    // as it was opened, so that a fault it came with is told from one made
    // since; and nothing of the kind when the bot starts with it.
    void theReportSaysFirstWhereTheBotStops()
    {
        QTemporaryDir dir;
        QString report = openWithMainWindow(writeTemp(dir, "dies.conf", "set nick \"Quill\"\r\ndie \"edit me\"\r\n"));
        QCOMPARE(report.section('\n', 1, 1),
                 "The bot would stop with this file as it was opened, at line 2: the file ends the bot here (die).");
        stopApp();
        startApp();
        setChecked("CheckBox182", true); // the encryption module
        addServer("127.0.0.1", "6667");
        const QString starts = writeTemp(dir, "starts.conf", generate());
        stopApp();
        startApp();
        report = openWithMainWindow(starts);
        QVERIFY2(!report.contains("The bot would stop"), qPrintable(report));
    }

    // Cancelled, an open leaves every control as it was, wherever among the
    // pages it was cancelled.
    void aCancelledOpenChangesNothing_data()
    {
        QTest::addColumn<int>("at");
        for (int at = 1; at <= 16; at += 3)
            QTest::newRow(qPrintable(QStringLiteral("at page %1").arg(at))) << at;
    }
    void aCancelledOpenChangesNothing()
    {
        QFETCH(int, at);
        randomState(quint32(at));
        const QStringList before = controlsState();
        int pages = 0;
        OpenReport report;
        ConfigReader::Error error;
        const bool opened = OpenRoutine::readInto(
            Form1, readFile(QStringLiteral(QUILLMARSH_TEST_DATA "/handwritten.conf")), &report, &error,
            [&](int permille) { return permille <= 700 || ++pages < at; });
        QVERIFY(!opened);
        QVERIFY(error.cancelled);
        QCOMPARE(controlsState(), before);
    }

    // An open that takes a while shows how far it is, and its Cancel button
    // stops it with every control as it was and nothing said.
    void aLongOpenShowsProgressAndCanBeCancelled()
    {
        QByteArray big;
        for (int i = 0; big.size() < 12 * 1024 * 1024; ++i)
            big += "putlog \"line " + QByteArray::number(i) + "\"\r\n";
        QTemporaryDir dir;
        const QString path = writeTemp(dir, "big.conf", big);
        randomState(5);
        const QStringList before = controlsState();
        bool shown = false;
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [&shown, timer] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *progress = qobject_cast<QProgressDialog *>(w);
                if (progress && progress->objectName() == "OpenProgress" && progress->isVisible()) {
                    shown = true;
                    timer->stop();
                    timer->deleteLater();
                    for (QPushButton *b : progress->findChildren<QPushButton *>())
                        if (b->text() == "Cancel")
                            b->click();
                }
            }
        });
        timer->start();
        QVERIFY(!Form1->openFile(path));
        QVERIFY(shown);
        QCOMPARE(controlsState(), before);
        QCOMPARE(Form1->windowTitle(), "Quillmarsh");
    }
};

QTEST_MAIN(OpenTest)
#include "tst_open.moc"
