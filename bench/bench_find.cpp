// Finding a setting: one keystroke in FindEdit over every page. `Match` is
// the index's matching alone (SettingIndex::find), for each prefix of a few
// queries as they are typed; `Keystroke` is a key typed into the field and
// what it leaves queued (the list filled, laid out and painted). The goal
// is 5 ms a keystroke. `FirstUse` is the first Ctrl+F after start-up, which
// builds the pages not opened yet and reads them for the index.
#include <QLineEdit>
#include <QTest>

#include "Unit1.h"
#include "benchkit.h"
#include "findpanel.h"
#include "startup.h"

namespace {

const QStringList Queries = {QStringLiteral("flood-msg"), QStringLiteral("sasl user"),
                             QStringLiteral("ban time"), QStringLiteral("zzzz")};

// Every prefix of every query: what the matching sees as the user types.
QStringList keystrokes()
{
    QStringList typed;
    for (const QString &q : Queries)
        for (qsizetype n = 1; n <= q.size(); ++n)
            typed.append(q.left(n));
    return typed;
}

void Match(benchmark::State &state)
{
    benchkit::Program program;
    FindPanel *find = Form1->findPanel();
    find->focusField();
    const QStringList typed = keystrokes();
    qsizetype i = 0;
    qsizetype found = 0;
    for (auto _ : state) {
        found += find->index().find(typed[i]).size();
        i = (i + 1) % typed.size();
    }
    benchmark::DoNotOptimize(found);
    state.counters["settings"] = double(find->index().settings().size());
}

void Keystroke(benchmark::State &state)
{
    benchkit::Program program;
    FindPanel *find = Form1->findPanel();
    find->focusField();
    benchkit::settle();
    QLineEdit *field = find->FindEdit;
    const QString query = QStringLiteral("flood-msg");
    qsizetype i = 0;
    benchkit::StepTimer timer;
    for (auto _ : state) {
        if (i == 0) {
            field->clear(); // not timed: the field starts empty again
            benchkit::settle();
        }
        timer.start();
        QTest::keyClick(field, query[i].toLatin1());
        benchkit::settle();
        state.SetIterationTime(timer.seconds());
        i = (i + 1) % query.size();
    }
}

void FirstUse(benchmark::State &state)
{
    benchkit::StepTimer timer;
    for (auto _ : state) {
        // Started as the program starts: one page built.
        createWindows(QStringLiteral(QUILLMARSH_TEST_HELP));
        Form1->show();
        if (!QTest::qWaitForWindowExposed(Form1))
            state.SkipWithError("the main window was not shown");
        benchkit::settle();
        timer.start();
        Form1->findPanel()->focusField();
        benchkit::settle();
        state.SetIterationTime(timer.seconds());
        destroyWindows();
        benchkit::settle();
    }
}

} // namespace

BENCHMARK(Match);
BENCHMARK(Keystroke)->UseManualTime();
BENCHMARK(FirstUse)->UseManualTime()->Iterations(5);
