// The fuzzer of opening a file. Every input is opened into the main window
// as the program opens a file (OpenRoutine::readInto: the reader pass, the
// check, every page reading its section), on the offscreen platform, and
//   - it opens whole or is refused whole: refused, or cancelled half way,
//     it leaves every control as it was;
//   - opened, every command it holds is counted once in the report; every
//     line a page holds comes back in the file saved in the program's own
//     layout with the same words for the bot; and opening and saving that
//     file gives it again, byte for byte;
//   - turned to the other bot and back with nothing lost, saved in place,
//     it comes back byte for byte;
//   - saved in place unchanged, it comes back byte for byte; with a few
//     controls changed at random, saved in place and opened again, the
//     pages tell the bot what they told it (or, where a value cannot be
//     read back as typed, what they tell it from the file in the program's
//     own layout); no more of its commands changed than of
//     the program's own text, and no line changed but those of a changed
//     command.
// A crash, a hang and what the sanitizers find are failures too.
//
// With QUILLMARSH_FUZZ_SEEDS=FOLDER set it writes instead the files of a
// few random states of the controls into FOLDER, for seeds, and exits.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include <tcl.h>

#include "Unit1.h"
#include "Unit2.h"
#include "bottarget.h"
#include "document.h"
#include "linewriter.h"
#include "listeditor.h"
#include "pagelist.h"
#include "openroutine.h"
#include "saveroutine.h"
#include "sectionreader.h"
#include "settingspage.h"
#include "startup.h"

namespace {

ControlState *pristine = nullptr;

[[noreturn]] void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "\nFAILED: %s\n%s\n", what, qPrintable(detail));
    std::fflush(stderr);
    std::abort();
}

// What every control of the main window shows, in the order of the widgets.
QStringList controls()
{
    QStringList all;
    for (QWidget *w : Form1->findChildren<QWidget *>()) {
        if (w->window() != Form1)
            continue;
        const QString name = w->objectName() + QLatin1Char('=');
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            all << name + edit->text();
        else if (auto *box = qobject_cast<QAbstractButton *>(w); box && box->isCheckable())
            all << name + QLatin1Char(box->isChecked() ? '1' : '0');
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            all << name + QString::number(combo->currentIndex());
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            all << name + memo->toPlainText();
        else if (auto *grid = qobject_cast<QTableWidget *>(w))
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c)
                    all << name + (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    }
    return all;
}

// The file the save writes: in the program's own layout (as a new file is
// written), or the opened file edited in place.
QByteArray generate(bool ownLayout = true)
{
    Form2->OwnLayoutBox->setChecked(ownLayout);
    Form2->CreateMemo();
    return SaveRoutine::memoBytes(Form2->Memo1, Form1->opened());
}

// What the pages write now, in the program's own layout.
QString ownText()
{
    LineWriter w;
    writeFile(Form1->settingsPages(), w);
    return w.text();
}

// Where the Custom page's lines stand in a text of the pages: from its
// banner to the next banner or the end; nothing without it.
std::optional<std::pair<qsizetype, qsizetype>> keptSpan(const QString &text)
{
    const qsizetype from = text.indexOf(QLatin1String("\n### CUSTOM ###\n"));
    if (from < 0)
        return std::nullopt;
    const qsizetype to = text.indexOf(QLatin1String("\n### "), from + 1);
    return std::pair{from, to < 0 ? text.size() : to};
}

// The same without the Custom page's lines: a line kept there that sets
// a setting is set again after it when its control is changed, and is
// replaced by that line when the file is opened again.
QString withoutKept(const QString &text)
{
    const auto span = keptSpan(text);
    return span ? text.left(span->first) + text.mid(span->second) : text;
}

// The Custom page's lines alone.
QString keptOnly(const QString &text)
{
    const auto span = keptSpan(text);
    return span ? text.mid(span->first, span->second - span->first) : QString();
}

QString lines(const QList<OpenReport::Line> &lines)
{
    QStringList out;
    for (const OpenReport::Line &l : lines)
        out << QStringLiteral("%1: %2").arg(l.line).arg(l.text);
    return out.join(QLatin1Char('\n'));
}

// The elements of a Tcl list, or nothing when it is none.
std::optional<QStringList> listElements(const QString &list)
{
    const QByteArray utf8 = list.toUtf8();
    int count = 0;
    const char **elements = nullptr;
    if (Tcl_SplitList(nullptr, utf8.constData(), &count, &elements) != TCL_OK)
        return std::nullopt;
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::fromUtf8(elements[i]);
    Tcl_Free(reinterpret_cast<char *>(elements));
    return out;
}

// The commands of the saved file, as the reader reads them: their texts,
// the bot's words, and the two lists by their elements.
struct Saved
{
    QSet<QString> texts;
    QSet<QStringList> words;
    QHash<QString, QString> lists; // the value of each "set NAME VALUE"
};

Saved readSaved(const QByteArray &bytes)
{
    ConfigReader::File file;
    ConfigReader::Error error;
    if (!ConfigReader::read(bytes, &file, &error))
        fail("the saved file cannot be read", error.message + QStringLiteral("\n") + QString::fromUtf8(bytes));
    Saved saved;
    for (const ConfigReader::Command &c : std::as_const(file.commands)) {
        if (c.comment)
            continue;
        saved.texts.insert(c.text);
        if (const auto words = ConfigReader::botWords(c.text))
            saved.words.insert(*words);
        if (c.words.size() == 3 && c.word(0) == QLatin1String("set"))
            saved.lists.insert(c.word(1), c.word(2));
    }
    return saved;
}

// The servers and the global channel flags are lists, laid out as the
// program lays them out; the servers that "server add" lines add come
// after those of the list.
bool sameList(const ConfigReader::Command &c, const Saved &saved)
{
    if (c.words.size() != 3 || c.word(0) != QLatin1String("set")
        || (c.word(1) != QLatin1String("servers") && c.word(1) != QLatin1String("global-chanset"))
        || !saved.lists.contains(c.word(1)))
        return false;
    const QString opened = c.word(2);
    const QString written = saved.lists.value(c.word(1));
    if (written.startsWith(opened))
        return true;
    const auto before = listElements(opened);
    const auto after = listElements(written);
    return before && after && after->mid(0, before->size()) == *before;
}

void checkOpened(const QByteArray &bytes, const OpenReport &report)
{
    ConfigReader::File file;
    ConfigReader::Error error;
    if (!ConfigReader::read(bytes, &file, &error))
        fail("opened, but the reader refuses it alone", error.message);
    if (report.commands != file.commands.size())
        fail("the report counts another number of commands",
             QStringLiteral("%1 read, %2 counted").arg(file.commands.size()).arg(report.commands));
    if (report.settings + report.kept.size() + report.replaced.size() + report.ownComments
            + report.droppedComments
        != report.commands)
        fail("the report's counts do not add up to the commands read",
             QStringLiteral("%1 commands: %2 held, %3 kept, %4 replaced, %5 own comments, %6 dropped")
                 .arg(report.commands)
                 .arg(report.settings)
                 .arg(report.kept.size())
                 .arg(report.replaced.size())
                 .arg(report.ownComments)
                 .arg(report.droppedComments));

    const QByteArray saved = generate();
    // Every line a page holds comes back with the same words, unless the
    // report says it was taken with a change of form.
    QList<std::pair<int, QString>> notHeld;
    for (const auto &list : {report.kept, report.replaced})
        for (const OpenReport::Line &l : list)
            notHeld.append({l.line, l.text});
    QSet<int> changed;
    for (const OpenReport::Line &l : report.notes)
        changed.insert(l.line);
    const Saved back = readSaved(saved);
    for (const ConfigReader::Command &c : std::as_const(file.commands)) {
        if (c.comment || notHeld.removeOne({c.line, c.text}) || changed.contains(c.line))
            continue;
        if (back.texts.contains(c.text) || back.texts.contains(c.text + c.commentTail))
            continue;
        const auto words = ConfigReader::botWords(c.text);
        if (words && back.words.contains(*words))
            continue;
        if (sameList(c, back))
            continue;
        fail("a line a page holds does not come back with the same words",
             QStringLiteral("line %1: %2\n--- saved:\n%3").arg(c.line).arg(c.text, QString::fromUtf8(saved)));
    }

    // Open, save, open, save: the same bytes. (The check is the first
    // open's: it forks, which takes long under the sanitizers.)
    OpenReport again;
    if (!OpenRoutine::readInto(Form1, saved, &again, &error, {}, false))
        fail("the saved file does not open", error.message + QStringLiteral("\n") + QString::fromUtf8(saved));
    const QByteArray savedAgain = generate();
    if (savedAgain != saved)
        fail("open and save again does not give the same file",
             QStringLiteral("--- first:\n%1\n--- second:\n%2\n--- kept the second time:\n%3")
                 .arg(QString::fromUtf8(saved), QString::fromUtf8(savedAgain), lines(again.kept)));
}

// The commands of a text, comments included, and the lines of bytes that
// say something (with their line ends).
QStringList commandsOf(const QByteArray &bytes)
{
    ConfigReader::File file;
    ConfigReader::Error error;
    if (!ConfigReader::read(bytes, &file, &error))
        fail("a file saved in place cannot be read", error.message + QStringLiteral("\n") + QString::fromUtf8(bytes));
    QStringList out;
    for (const ConfigReader::Command &c : std::as_const(file.commands))
        out << c.text;
    return out;
}

// The bot's words of each command of the pages' text, one string each.
QStringList botWordsOf(const QString &text)
{
    QStringList out;
    for (const QString &command : commandsOf(text.toUtf8())) {
        const auto words = ConfigReader::botWords(command);
        out << (words ? words->join(QChar(0x1F)) : command);
    }
    return out;
}

// The name of the bot's variable a setting sets: the bot takes each
// default of new channels under a global- and a default- name (and the
// three times also under their bare names), one variable for all.
QString variableOf(const QString &setting)
{
    static const QStringList bareTimes = {QStringLiteral("ban-time"), QStringLiteral("exempt-time"),
                                          QStringLiteral("invite-time")};
    if (setting.startsWith(QLatin1String("global-")))
        return QLatin1String("default-") + setting.mid(7);
    if (bareTimes.contains(setting))
        return QLatin1String("default-") + setting;
    return setting;
}

// What the pages' text tells the bot: each variable's last value (the
// bot's words), and every other command's words, in order.
QStringList effectOf(const QString &text)
{
    QMap<QString, QString> settings;
    QStringList others;
    for (const QString &command : commandsOf(text.toUtf8())) {
        if (command.startsWith(QLatin1Char('#')))
            continue;
        const auto words = ConfigReader::botWords(command);
        if (words && words->size() == 3 && words->front() == QLatin1String("set"))
            settings.insert(variableOf(words->at(1)), words->at(2).simplified());
        else
            others << (words ? words->join(QChar(0x1F)) : command);
    }
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        others << it.key() + QLatin1Char('=') + it.value();
    return others;
}

QStringList linesOf(const QByteArray &bytes)
{
    QStringList out;
    for (const QByteArray &line : linesWithEnds(bytes))
        if (!line.trimmed().isEmpty())
            out << QString::fromLatin1(line);
    return out;
}

// What `a` has that `b` lacks, as multisets.
QStringList missing(const QStringList &a, const QStringList &b)
{
    QHash<QString, int> left;
    for (const QString &s : b)
        ++left[s];
    QStringList gone;
    for (const QString &s : a)
        if (left[s]-- <= 0)
            gone << s;
    return gone;
}

const QStringList Pieces = {
    "",  "a", "Quill", "1", "0", " ", "\"", "$owner", "[", "]", "{", "}", "\\", "\\n", "é",
    "#", ";", "x y", ":", "+6697", "*", "%d", "\t", "[string toupper x]", "{a b}", "日本",
};

QString randomValue(QRandomGenerator &random)
{
    QString v;
    for (int n = int(random.bounded(4)); n > 0; --n)
        v += Pieces[random.bounded(Pieces.size())];
    return v;
}

// Opened (the document set), saved in place: unchanged, the same bytes;
// changed at random, the changes and nothing else.
void checkKept(const QByteArray &bytes, quint32 seed)
{
    if (generate(false) != bytes)
        fail("saved in place unchanged, the file does not come back as it was",
             QString::fromUtf8(generate(false)));
    QRandomGenerator random(seed);
    const QString before = ownText();
    QStringList changes, typed;
    QList<QLineEdit *> edits;
    QList<QAbstractButton *> boxes;
    for (SettingsPage *page : Form1->settingsPages())
        for (QWidget *sheet : page->sheets()) {
            for (QLineEdit *e : sheet->findChildren<QLineEdit *>())
                if (e->isEnabled())
                    edits << e;
            for (QAbstractButton *b : sheet->findChildren<QAbstractButton *>())
                if (b->isCheckable() && b->isEnabled())
                    boxes << b;
        }
    for (int n = 1 + int(random.bounded(3)); n > 0; --n) {
        if (random.bounded(3) && !edits.isEmpty()) {
            QLineEdit *e = edits[random.bounded(edits.size())];
            e->setText(randomValue(random));
            changes << e->objectName() + QLatin1Char('=') + e->text();
            typed << e->text();
        } else if (!boxes.isEmpty()) {
            QAbstractButton *b = boxes[random.bounded(boxes.size())];
            b->setChecked(!b->isChecked());
            changes << b->objectName() + QLatin1Char(b->isChecked() ? '1' : '0');
        }
    }
    const QString what = changes.join(QStringLiteral(", "));
    const QString after = ownText();
    const QByteArray saved = generate(false);
    if (before == after && saved != bytes)
        fail("saved in place with nothing the pages write changed, the file changed", what);
    // A file that is not whole Tcl (a value open over several lines, a
    // command Tcl cannot split) may be read differently around a changed
    // value (a bracket it closes): the file opens again, and no more is
    // asked of it.
    const QStringList was = commandsOf(bytes), is = commandsOf(saved);
    const bool wholeTcl = std::all_of(was.cbegin(), was.cend(), [](const QString &c) {
        return c.startsWith(QLatin1Char('#')) || ConfigReader::botWords(c).has_value();
    });
    if (!wholeTcl) {
        OpenReport report;
        ConfigReader::Error error;
        if (!OpenRoutine::readInto(Form1, saved, &report, &error, {}, false))
            fail("saved in place, the file does not open", what + QStringLiteral("\n") + error.message);
        return;
    }
    const QStringList ownWas = commandsOf(before.toUtf8()), ownIs = commandsOf(after.toUtf8());
    // Not counted: a line set again further on, commented out where it
    // stands once the later line no longer sets its setting (the program's
    // own text has no such line).
    // Nor a comment after a command on its line (`loadmodule ctcp ; # CTCP`),
    // which becomes part of the line when the command is commented out.
    QStringList gone = missing(was, is), added = missing(is, was);
    for (const QString &c : missing(was, is))
        if (added.removeOne(QLatin1Char('#') + c))
            gone.removeOne(c);
    for (const QString &c : std::as_const(added)) {
        if (!c.startsWith(QLatin1Char('#')))
            continue;
        ConfigReader::File line;
        ConfigReader::Error error;
        if (!ConfigReader::read(c.mid(1).toUtf8(), &line, &error))
            continue;
        for (qsizetype i = 1; i < line.commands.size(); ++i)
            if (line.commands[i].text.startsWith(QLatin1Char('#')))
                gone.removeOne(line.commands[i].text);
    }
    // A value typed that is not whole by itself (`{é`, a lone quote) runs
    // on into the lines after its own, whichever they are in either layout:
    // what those lines do changes with where it stands, and the counts are
    // not compared.
    const bool typedWhole = std::all_of(typed.cbegin(), typed.cend(), [](const QString &v) {
        return Tcl_CommandComplete((QStringLiteral("set x ") + v).toUtf8().constData()) != 0;
    });
    if (typedWhole
        && (gone.size() > missing(ownWas, ownIs).size() || added.size() > missing(ownIs, ownWas).size()))
        fail("saved in place, more commands changed than in the program's own text",
             what + QStringLiteral("\n--- gone:\n") + gone.join(QLatin1Char('\n'))
                 + QStringLiteral("\n--- new:\n") + added.join(QLatin1Char('\n')));
    qsizetype changedLines = 0;
    for (const QString &c : missing(was, is))
        changedLines += c.count(QLatin1Char('\n')) + 1;
    // A Latin-1 file given a character Latin-1 lacks is saved as UTF-8.
    const auto utf8 = [](const QByteArray &b) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(b);
        return !decoder.hasError();
    };
    const QByteArray asSaved = !utf8(bytes) && utf8(saved) ? QString::fromLatin1(bytes).toUtf8() : bytes;
    // A byte order mark stays at the start of the file, whichever line
    // comes first. The file's last line, without a line end, gains one
    // when a line goes in after it.
    const auto withoutMark = [](const QByteArray &b) { return b.startsWith("\xEF\xBB\xBF") ? b.mid(3) : b; };
    QStringList linesWas = linesOf(withoutMark(asSaved));
    const QStringList linesNow = linesOf(withoutMark(saved));
    if (!linesWas.isEmpty() && !asSaved.endsWith('\n') && !asSaved.endsWith('\r')
        && !linesNow.contains(linesWas.last()))
        for (const char *end : {"\n", "\r\n", "\r"})
            if (linesNow.contains(linesWas.last() + QLatin1String(end))) {
                linesWas.last() += QLatin1String(end);
                break;
            }
    const QStringList linesGone = missing(linesWas, linesNow);
    if (linesGone.size() > changedLines)
        fail("saved in place, a line changed that is no changed command's",
             what + QStringLiteral("\n") + linesGone.join(QLatin1Char('\n')));
    // Opened again, the pages say to the bot what they said, or (where the
    // reader cannot take a value back as typed) what they say when the file
    // is written in the program's own layout and opened again: line by
    // line but the Custom page's, or (where a value read from another
    // setting is kept on the Custom page instead) variable by variable,
    // the last line setting it under any of its names counting. (A value
    // changed in place keeps the file's alignment: blanks the reader may
    // take into a value written as typed, which the bot does not see.)
    const QByteArray ownSaved = generate(true);
    OpenReport ownReport, report;
    ConfigReader::Error error;
    if (!OpenRoutine::readInto(Form1, ownSaved, &ownReport, &error, {}, false))
        fail("saved in the own layout, the file does not open", what + QStringLiteral("\n") + error.message);
    const QString ownAgain = ownText();
    if (!OpenRoutine::readInto(Form1, saved, &report, &error, {}, false))
        fail("saved in place, the file does not open", what + QStringLiteral("\n") + error.message);
    // A file told apart as the newer bot's only by forms the change takes
    // out (a module only that bot has, unloaded) opens again as the older
    // bot's, while the program's own layout, which writes the newer bot's
    // settings, does not: its pages are the other bot's, and no more is
    // asked (the turn to the other bot and back is checked on its own).
    if (report.target != ownReport.target)
        return;
    // A setting changed that a line kept on the Custom page sets too: in
    // the program's own layout the kept line comes last and has the last
    // word; in place the changed line stands where the file set the
    // setting, which may be after the kept one. Both files are as the user
    // left them, they just end differently, and no more is asked.
    const auto setVariable = [](const QString &command) {
        const auto words = ConfigReader::botWords(command);
        return words && words->size() >= 2 && words->front() == QLatin1String("set") ? variableOf(words->at(1))
                                                                                    : QString();
    };
    QSet<QString> keptVariables;
    ConfigReader::File kept;
    if (ConfigReader::read(keptOnly(after).toUtf8(), &kept, &error)) // not alone when a brace runs on
        for (const ConfigReader::Command &c : std::as_const(kept.commands))
            keptVariables.insert(setVariable(c.text));
    keptVariables.remove(QString());
    for (const QString &c : missing(ownIs, ownWas))
        if (keptVariables.contains(setVariable(c)))
            return;
    // A value typed that is not one word for the bot (`%d{a b}`) makes a
    // line the bot refuses: opened again, the reader keeps that line as it
    // stands on the Custom page rather than in its control, losing nothing,
    // and no more is asked.
    const QStringList changedCommands = missing(ownIs, ownWas);
    const bool changedAsWords = std::all_of(changedCommands.cbegin(), changedCommands.cend(), [](const QString &c) {
        if (c.startsWith(QLatin1Char('#')))
            return true;
        const auto words = ConfigReader::botWords(c);
        return words && (words->front() != QLatin1String("set") || words->size() == 3);
    });
    const QString now = ownText();
    const QStringList nowWords = botWordsOf(withoutKept(now)), nowEffect = effectOf(now);
    if (changedAsWords && nowWords != botWordsOf(withoutKept(after)) && nowWords != botWordsOf(withoutKept(ownAgain))
        && nowEffect != effectOf(after) && nowEffect != effectOf(ownAgain))
        fail("saved in place and opened again, the pages hold other than from the own layout",
             what + QStringLiteral("\n--- changed:\n") + after + QStringLiteral("\n--- from the own layout:\n")
                 + ownAgain + QStringLiteral("\n--- now:\n") + ownText() + QStringLiteral("\n--- saved:\n")
                 + QString::fromUtf8(saved));
}

// Opened, turned to the other bot and back, with nothing the other bot
// could not take: saved in place, the same bytes.
void checkSwitchedBack(const QByteArray &bytes)
{
    pristine->restore();
    OpenReport report;
    ConfigReader::Error error;
    if (!OpenRoutine::readInto(Form1, bytes, &report, &error, {}, false))
        fail("opened once, refused the second time", error.message);
    const BotVersion was = Form1->botTarget()->value();
    const BotVersion other = was == BotVersion::Eggdrop18 ? BotVersion::Eggdrop110 : BotVersion::Eggdrop18;
    if (!Form1->botTarget()->set(other).isEmpty())
        return;
    const QByteArray switched = generate(false);
    if (!Form1->botTarget()->set(was).isEmpty())
        return;
    if (generate(false) != bytes)
        fail("turned to the other bot and back, the file is not what it was",
             QStringLiteral("--- for the other bot:\n%1\n--- back:\n%2")
                 .arg(QString::fromUtf8(switched), QString::fromUtf8(generate(false))));
}

// Opens `bytes` and cancels at the `at`-th step among the pages. (Not in
// the check: a check given up goes on on its thread, forking, and the
// address sanitizer's allocator is not safe to fork while another thread
// allocates.)
void checkCancelled(const QByteArray &bytes, int at)
{
    const QStringList before = controls();
    int steps = 0;
    OpenReport report;
    ConfigReader::Error error;
    const bool opened = OpenRoutine::readInto(
        Form1, bytes, &report, &error, [&](int permille) { return permille < 700 || ++steps < at; }, false);
    if (opened)
        return; // it ended before
    if (!error.cancelled && error.message.isEmpty())
        fail("refused without a reason");
    if (controls() != before)
        fail(error.cancelled ? "a cancelled open changed a control" : "a refused open changed a control");
}

void writeSeeds(const QString &folder)
{
    static const QStringList pieces = {
        "",  "a", "Quill", "1", "0", " ", "\"", "$owner", "[", "]", "{", "}", "\\", "\\n", "é",
        "#", ";", "x y", ":", "+6697", "*", "%d", "\t", "[string toupper x]", "{a b}", "日本",
    };
    QRandomGenerator random(17);
    auto value = [&] {
        QString v;
        for (int n = int(random.bounded(4)); n > 0; --n)
            v += pieces[random.bounded(pieces.size())];
        return v;
    };
    QDir().mkpath(folder);
    for (int seed = 0; seed < 24; ++seed) {
        pristine->restore();
        for (SettingsPage *page : Form1->settingsPages()) {
            for (QWidget *sheet : page->sheets()) {
                for (QAbstractButton *b : sheet->findChildren<QAbstractButton *>())
                    if (b->isCheckable() && random.bounded(3) == 0)
                        b->setChecked(!b->isChecked());
                for (QLineEdit *e : sheet->findChildren<QLineEdit *>())
                    if (random.bounded(3) == 0)
                        e->setText(value());
                for (QComboBox *c : sheet->findChildren<QComboBox *>())
                    c->setCurrentIndex(int(random.bounded(c->count())));
                for (QPlainTextEdit *m : sheet->findChildren<QPlainTextEdit *>())
                    if (!m->isReadOnly() && random.bounded(2))
                        m->setPlainText(QStringLiteral("channel add #q {+bitch}\nset owner ") + value());
            }
            for (ListEditor *list : page->findChildren<ListEditor *>()) {
                QList<QStringList> rows;
                for (int n = int(random.bounded(4)); n > 0; --n) {
                    QStringList row;
                    for (int c = 0; c < list->grid()->columnCount(); ++c)
                        row << value();
                    rows << row;
                }
                list->setEntries(rows);
            }
        }
        QFile out(QStringLiteral("%1/random-%2.conf").arg(folder).arg(seed));
        if (!out.open(QIODevice::WriteOnly) || out.write(generate()) < 0)
            fail("cannot write a seed", out.fileName());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_open";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    createWindows(QStringLiteral(QUILLMARSH_HELP_FILE));
    Form1->show();
    Form1->buildAllPages();
    pristine = new ControlState(Form1->settingsPages());
    if (const QString seeds = qEnvironmentVariable("QUILLMARSH_FUZZ_SEEDS"); !seeds.isEmpty()) {
        writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    pristine->restore();
    // Every fourth input is first opened and cancelled somewhere among the pages.
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    if ((hash[0] & 3) == 0)
        checkCancelled(bytes, 1 + (uchar(hash[1]) % 24));

    const QStringList before = controls();
    OpenReport report;
    ConfigReader::Error error;
    if (!OpenRoutine::readInto(Form1, bytes, &report, &error)) {
        if (error.message.isEmpty() || error.cancelled)
            fail("refused without a reason");
        if (controls() != before)
            fail("a refused open changed a control", error.message);
        return 0;
    }
    checkOpened(bytes, report);
    // Every fourth input is turned to the other bot and back.
    if ((hash[4] & 3) == 0)
        checkSwitchedBack(bytes);
    // Opened again (without the check), and kept.
    pristine->restore();
    if (!OpenRoutine::readInto(Form1, bytes, &report, &error, {}, false))
        fail("opened once, refused the second time", error.message);
    checkKept(bytes, quint32(uchar(hash[2])) << 8 | uchar(hash[3]));
    return 0;
}
