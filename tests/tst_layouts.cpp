// Files laid out by hand: every command of the default file laid out again
// as people lay out theirs (blanks and tabs between the words, comments at
// the ends of lines, braces or bare words for quotes, lines continued,
// commands joined on one line, other line ends), opened and saved. Tcl
// itself splits the files into commands and words: the saved file gives
// the bot the words of the opened one, every setting goes to its control,
// and opening and saving again gives the same bytes.
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <tcl.h>

#include "testkit.h"

using namespace testkit;

namespace {

// Tcl: the commands of a script, and the words each gives the bot.
class Tcl
{
public:
    Tcl()
    {
        Tcl_FindExecutable(nullptr);
        m_interp = Tcl_CreateInterp();
        // The one setting the default file reads.
        Tcl_Eval(m_interp, "set owner MrLame");
    }
    ~Tcl() { Tcl_DeleteInterp(m_interp); }

    // The words of each command of `file`, as the bot's `source` reads
    // it: line ends turned to LF, comments left out, every substitution
    // made (by `list`, which gives back its words).
    QList<QStringList> commands(QByteArray file) const
    {
        file.replace("\r\n", "\n").replace('\r', '\n');
        QList<QStringList> commands;
        const char *p = file.constData();
        const char *const end = p + file.size();
        while (p < end) {
            Tcl_Parse parse;
            if (Tcl_ParseCommand(m_interp, p, int(end - p), 0, &parse) != TCL_OK) {
                // The bot stops here: so does the comparison.
                commands.append({QStringLiteral("Tcl stops at"), QString::fromUtf8(p).section('\n', 0, 0),
                                 QString::fromUtf8(Tcl_GetStringResult(m_interp))});
                break;
            }
            if (parse.numWords > 0) {
                const Tcl_Token *last = parse.tokenPtr;
                for (int w = 1; w < parse.numWords; ++w)
                    last += 1 + last->numComponents;
                const QByteArray command(parse.commandStart, last->start + last->size - parse.commandStart);
                commands.append(words("list " + command));
            }
            p = parse.commandStart + parse.commandSize;
            Tcl_FreeParse(&parse);
        }
        return commands;
    }

    // Where each word of a command stands in it: start and size.
    QList<std::pair<int, int>> spans(const QByteArray &command) const
    {
        Tcl_Parse parse;
        if (Tcl_ParseCommand(m_interp, command.constData(), int(command.size()), 0, &parse) != TCL_OK)
            qFatal("Tcl cannot read %s", command.constData());
        QList<std::pair<int, int>> spans;
        const Tcl_Token *t = parse.tokenPtr;
        for (int w = 0; w < parse.numWords; ++w, t += 1 + t->numComponents)
            spans.append({int(t->start - command.constData()), t->size});
        Tcl_FreeParse(&parse);
        return spans;
    }

private:
    QStringList words(const QByteArray &script) const
    {
        if (Tcl_Eval(m_interp, script.constData()) != TCL_OK)
            qFatal("Tcl cannot run %s: %s", script.constData(), Tcl_GetStringResult(m_interp));
        int count = 0;
        const char **elements = nullptr;
        Tcl_SplitList(m_interp, Tcl_GetStringResult(m_interp), &count, &elements);
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << QString::fromUtf8(elements[i]);
        Tcl_Free(reinterpret_cast<char *>(elements));
        return out;
    }

    Tcl_Interp *m_interp;
};

// One command line of the file, and where its words stand in it.
struct Line
{
    QByteArray text;
    QList<std::pair<int, int>> words;

    QByteArray word(int i) const { return text.mid(words[i].first, words[i].second); }
    bool quoted(int i) const { return text[words[i].first] == '"'; }
    // The words with `separator` before each but the first.
    QByteArray joined(const std::function<QByteArray(int)> &separator,
                      const std::function<QByteArray(int)> &word) const
    {
        QByteArray out;
        for (int i = 0; i < words.size(); ++i)
            out += (i ? separator(i) : QByteArray()) + word(i);
        return out;
    }
};

// A quoted word's characters, when braces or no quotes at all would give
// the bot the same.
bool fitsBraces(const QByteArray &inside)
{
    return !inside.contains('$') && !inside.contains('[') && !inside.contains('\\')
           && !inside.contains('{') && !inside.contains('}');
}
bool fitsBare(const QByteArray &inside)
{
    static const QRegularExpression plain(QStringLiteral("^[^\\s\"{}\\[\\]\\\\;]+$"));
    return plain.match(QString::fromUtf8(inside)).hasMatch();
}

using Layout = std::function<QByteArray(const Line &)>;

} // namespace

Q_DECLARE_METATYPE(Layout)

namespace {

// The default file's lines, each given to `line` with whether it is a
// command line (the blocks, the comments and the empty lines are not).
void eachLine(const std::function<void(const QByteArray &, bool)> &line)
{
    bool inBlock = false;
    for (QByteArray text : golden("default.conf").split('\n')) {
        if (text.endsWith('\r'))
            text.chop(1);
        const bool command = !inBlock && !text.isEmpty() && !text.startsWith('#') && !text.endsWith(" {");
        inBlock = text.endsWith(" {") || (inBlock && text != "}");
        line(text, command);
    }
}

// The default file with every command line laid out anew.
QByteArray relaid(const Tcl &tcl, const Layout &layout)
{
    QByteArrayList out;
    eachLine([&](const QByteArray &line, bool command) {
        out << (command ? layout({line, tcl.spans(line)}) : line);
    });
    return out.join("\r\n");
}

} // namespace

class LayoutsTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { startApp(); }
    void cleanup() { stopApp(); }

    void everyCommandLaidOutAnew_data()
    {
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<QByteArray>("lineEnd");
        const QByteArray crlf = "\r\n";
        QTest::newRow("runs of blanks between the words")
            << Layout([](const Line &l) {
                   return l.joined([](int i) { return QByteArray(i == 2 ? 7 : 3, ' '); },
                                   [&l](int i) { return l.word(i); });
               })
            << crlf;
        QTest::newRow("tabs between the words")
            << Layout([](const Line &l) {
                   return l.joined([](int) { return QByteArray("\t\t"); }, [&l](int i) { return l.word(i); });
               })
            << crlf;
        QTest::newRow("a comment after the command")
            << Layout([](const Line &l) { return l.text + " ;# said so"; }) << crlf;
        QTest::newRow("aligned, a comment after the command")
            << Layout([](const Line &l) {
                   // set motd      "text/motd"				;# shown on DCC chat
                   QByteArray head = l.word(0) + ' ' + l.word(1);
                   head += QByteArray(std::max<qsizetype>(1, 28 - head.size()), ' ');
                   QByteArray rest;
                   for (int i = 2; i < l.words.size(); ++i)
                       rest += (i > 2 ? "\t" : "") + l.word(i);
                   return head + rest + "\t\t\t\t;# shown on DCC chat";
               })
            << crlf;
        QTest::newRow("braces in place of quotes")
            << Layout([](const Line &l) {
                   return l.joined([](int) { return QByteArray(" "); }, [&l](int i) {
                       const QByteArray inside = l.word(i).mid(1).chopped(1);
                       return l.quoted(i) && fitsBraces(inside) ? '{' + inside + '}' : l.word(i);
                   });
               })
            << crlf;
        QTest::newRow("bare words in place of quotes")
            << Layout([](const Line &l) {
                   return l.joined([](int) { return QByteArray(" "); }, [&l](int i) {
                       const QByteArray inside = l.word(i).mid(1).chopped(1);
                       return l.quoted(i) && fitsBare(inside) ? inside : l.word(i);
                   });
               })
            << crlf;
        QTest::newRow("quotes around bare values")
            << Layout([](const Line &l) {
                   return l.joined([](int) { return QByteArray(" "); }, [&l](int i) {
                       return i == l.words.size() - 1 && !l.quoted(i) ? '"' + l.word(i) + '"' : l.word(i);
                   });
               })
            << crlf;
        QTest::newRow("the value on a line continued")
            << Layout([](const Line &l) {
                   return l.joined([&l](int i) { return QByteArray(i == l.words.size() - 1 ? " \\\r\n    " : " "); },
                                   [&l](int i) { return l.word(i); });
               })
            << crlf;
        QTest::newRow("blanks before the command")
            << Layout([](const Line &l) { return "  \t  " + l.text; }) << crlf;
        QTest::newRow("lines ended by LF") << Layout([](const Line &l) { return l.text; }) << QByteArray("\n");
        QTest::newRow("lines ended by a lone CR")
            << Layout([](const Line &l) { return l.text; }) << QByteArray("\r");
    }
    void everyCommandLaidOutAnew()
    {
        QFETCH(Layout, layout);
        QFETCH(QByteArray, lineEnd);
        const Tcl tcl;
        const QByteArray file = relaid(tcl, layout).replace("\r\n", lineEnd);
        // The table itself: each layout gives the bot what the default file does.
        QCOMPARE(tcl.commands(file), tcl.commands(golden("default.conf")));
        openAndSave(tcl, file);
    }

    // Two commands on one line, each pair of lines of the default file.
    void twoCommandsOnALine()
    {
        QByteArrayList out;
        qsizetype waiting = -1; // a command line that waits for a second
        eachLine([&](const QByteArray &line, bool command) {
            if (command && waiting >= 0) {
                out[waiting] += "; " + line;
                waiting = -1;
            } else if (command) {
                out << line;
                waiting = out.size() - 1;
            } else if (!line.isEmpty() || waiting < 0) {
                out << line;
                waiting = -1;
            }
        });
        const QByteArray file = out.join("\r\n");
        QVERIFY(file.count("; set ") > 50);
        const Tcl tcl;
        QCOMPARE(tcl.commands(file), tcl.commands(golden("default.conf")));
        openAndSave(tcl, file);
    }

    // The lines of the fault that made the saved file stop the bot.
    void alignedValuesKeepTheirWords()
    {
        QByteArray file = golden("default.conf");
        file.replace("set motd \"text/motd\"", "set motd      \"text/motd\"\t\t\t\t;# shown on DCC chat");
        file.replace("set nick \"LamestBot\"", "set nick      \"LamestBot\"");
        openAndSave(Tcl(), file);
        QCOMPARE(edit("Edit21")->text(), "text/motd");
        QCOMPARE(edit("Edit63")->text(), "LamestBot");
        chooseOwnLayout(true);
        QCOMPARE(generate(), golden("default.conf"));
    }

private:
    // Opens `file` through the open dialog, and saves it: the bot gets the
    // same words from the saved file, every setting went to its control,
    // and open and save again gives the same bytes.
    void openAndSave(const Tcl &tcl, const QByteArray &file)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("laid-out.conf");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();
        const QString report = openWithMainWindow(path);
        QVERIFY2(report.startsWith("Opened laid-out.conf."), qPrintable(report));
        QVERIFY2(!report.contains("took the pages' defaults"), qPrintable(report));
        const QByteArray saved = generate();
        auto sorted = [](QList<QStringList> commands) {
            std::sort(commands.begin(), commands.end());
            return commands;
        };
        // A command no page holds is kept on the Custom page, further on.
        QCOMPARE(sorted(tcl.commands(saved)), sorted(tcl.commands(file)));
        const QString kept = control<QPlainTextEdit>("Memo79")->toPlainText();
        QVERIFY2(!kept.contains(QRegularExpression("(^|\\n)\\s*set\\s")), qPrintable(kept));

        const QString again = dir.filePath("saved.conf");
        saveWithMainWindow(again);
        stopApp();
        startApp();
        openWithMainWindow(again);
        const QByteArray savedAgain = generate();
        if (savedAgain != saved) {
            const QByteArrayList a = saved.split('\n'), b = savedAgain.split('\n');
            for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
                if (a[i] != b[i])
                    QFAIL(qPrintable(QStringLiteral("saved again, line %1 is \"%2\", was \"%3\"")
                                         .arg(i + 1)
                                         .arg(QString::fromUtf8(b[i].trimmed()), QString::fromUtf8(a[i].trimmed()))));
            QCOMPARE(savedAgain.size(), saved.size());
        }
    }
};

QTEST_MAIN(LayoutsTest)
#include "tst_layouts.moc"
