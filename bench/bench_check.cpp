// The check of a configuration file: the default file, files with 10,000
// and 100,000 rows (its time must grow linearly), and the preview's show,
// which the check must not delay. The check runs in a process of its own,
// so its figures are wall time.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "Unit1.h"
#include "Unit2.h"
#include "benchkit.h"
#include "configcheck.h"
#include "foldercheck.h"
#include "localplace.h"
#include "startup.h"
#include "versionofforms.h"

namespace {

// The default file as the save would write it, CR LF and all, checked
// against each bot (1.8: 0, 1.10: 1).
void Check_defaults(benchmark::State &state)
{
    benchkit::Program program;
    const QByteArray file = testkit::generate();
    const BotVersion version = state.range(0) ? BotVersion::Eggdrop110 : BotVersion::Eggdrop18;
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigCheck::checkBytes(file, version));
    state.counters["lines"] = double(file.count('\n'));
}
BENCHMARK(Check_defaults)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The default file checked in a bot's folder here, as `--check --bot-dir`
// does: the cheap pass, the folder's facts gathered by one run of the sh
// script, the check. The folder holds the file, its user file and modules.
void Check_inFolder(benchmark::State &state)
{
    benchkit::Program program;
    const QByteArray file = testkit::generate();
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("modules"));
    const auto put = [&folder](const QString &name, const QByteArray &bytes) {
        QFile out(folder.filePath(name));
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    bool laidOut = put(QStringLiteral("eggdrop.conf"), file) && put(QStringLiteral("LamestBot.user"), "#4v: x\n");
    for (const char *module : {"blowfish", "server", "channels", "irc", "ctcp", "transfer", "share", "console",
                               "notes", "seen", "uptime", "dns", "assoc", "compress", "filesys", "pbkdf2"})
        laidOut = laidOut && put(QStringLiteral("modules/%1.so").arg(QLatin1String(module)), {});
    if (!laidOut) {
        state.SkipWithError("cannot lay out the bot's folder");
        return;
    }
    Place::LocalPlace here;
    QList<ConfigCheck::Finding> findings;
    for (auto _ : state)
        if (!Place::checkInFolder(here, folder.path(), file, BotVersion::Eggdrop18, &findings))
            state.SkipWithError("the check in the folder failed");
    state.counters["lines"] = double(file.count('\n'));
}
BENCHMARK(Check_inFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// Debian's sample file, as the bot's own folder has it, against 1.8.
void Check_sample(benchmark::State &state)
{
    QFile sample(QStringLiteral("/usr/share/doc/eggdrop-data/examples/eggdrop.conf"));
    if (!sample.open(QIODevice::ReadOnly)) {
        state.SkipWithError("Debian's sample file is not installed");
        return;
    }
    const QByteArray file = sample.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigCheck::checkBytes(file));
    state.counters["lines"] = double(file.count('\n'));
}
BENCHMARK(Check_sample)->Unit(benchmark::kMillisecond)->UseRealTime();

// Telling which bot the default file is for (the reader pass and a look at
// each command against both rules).
void Version_defaults(benchmark::State &state)
{
    benchkit::Program program;
    const QByteArray file = testkit::generate();
    for (auto _ : state)
        benchmark::DoNotOptimize(versionOfForms(file));
}
BENCHMARK(Version_defaults)->Unit(benchmark::kMicrosecond);

// The working file with `rows` more rows of one kind at its end.
QString withRows(const QString &row, int rows)
{
    QString text = QStringLiteral("set nick \"Bot\"\nset owner \"me\"\nset userfile \"Bot.user\"\nloadmodule blowfish\n");
    text.reserve(text.size() + qsizetype(rows) * (row.size() + 8));
    text += QStringLiteral("loadmodule server\nset servers {\n");
    const bool servers = row.startsWith(QLatin1String("  "));
    for (int i = 0; i < rows; ++i)
        if (servers)
            text += row.arg(i % 250) + QLatin1Char('\n');
    text += QStringLiteral("  127.0.0.1:6667\n}\n");
    for (int i = 0; !servers && i < rows; ++i)
        text += row.arg(i) + QLatin1Char('\n');
    return text;
}

// A clean file with `range(0)` rows like `row`: its time grows linearly.
// Against 1.8, and (the names ending 110) against 1.10.
void Check_rows(benchmark::State &state, const char *row, BotVersion version)
{
    const QString text = withRows(QString::fromLatin1(row), int(state.range(0)));
    if (!ConfigCheck::check(text, version).isEmpty())
        state.SkipWithError("the generated file is not clean");
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigCheck::check(text, version));
    state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(Check_rows, source, "source scripts/script%1.tcl", BotVersion::Eggdrop18)
    ->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
    ->UseRealTime();
BENCHMARK_CAPTURE(Check_rows, servers, "  10.0.0.%1:6667", BotVersion::Eggdrop18)
    ->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
    ->UseRealTime();
BENCHMARK_CAPTURE(Check_rows, source110, "source scripts/script%1.tcl", BotVersion::Eggdrop110)
    ->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
    ->UseRealTime();
BENCHMARK_CAPTURE(Check_rows, servers110, "  10.0.0.%1:6667", BotVersion::Eggdrop110)
    ->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
    ->UseRealTime();

// Opening the preview up to its first paint: the check waits for quiet,
// so the list is still empty when the window is on the screen.
void Preview_show(benchmark::State &state)
{
    benchkit::Program program;
    for (auto _ : state) {
        state.PauseTiming();
        Form2->hide();
        Form2->ListBox1->clear();
        benchkit::settle();
        state.ResumeTiming();
        Form2->show();
        Form2->repaint();
        benchkit::settle();
        if (Form2->ListBox1->count() != 0)
            state.SkipWithError("the check ran before the preview was shown");
    }
}
BENCHMARK(Preview_show)->Unit(benchmark::kMillisecond);

} // namespace
