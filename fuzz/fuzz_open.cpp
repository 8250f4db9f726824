// The fuzzer of opening a file. Every input is opened into the main window
// as the program opens a file (OpenRoutine::readInto: the reader pass, the
// check, every page reading its section), on the offscreen platform, and
//   - it opens whole or is refused whole: refused, or cancelled half way,
//     it leaves every control as it was;
//   - opened, every command it holds is counted once in the report; every
//     line a page holds comes back in the saved file with the same words
//     for the bot; and opening and saving the saved file gives it again,
//     byte for byte.
// A crash, a hang and what the sanitizers find are failures too.
//
// With QUILLMARSH_FUZZ_SEEDS=FOLDER set it writes instead the files of a
// few random states of the controls into FOLDER, for seeds, and exits.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSet>
#include <QTableWidget>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <tcl.h>

#include "Unit1.h"
#include "Unit2.h"
#include "listeditor.h"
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

QByteArray generate()
{
    Form2->CreateMemo();
    return SaveRoutine::fileBytes(Form2->Memo1->document());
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
    return 0;
}
