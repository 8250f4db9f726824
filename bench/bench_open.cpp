// Opening a file: the reader pass and every page reading its section back,
// without the report, for either bot version. The reader runs on a thread of its own: the times
// are wall times. The default file and Debian's sample beside
// generating the default file; files whose server list grows to 300,000
// rows, one line of 1,000 to 100,000 commands, and files of 100 KB up to
// the largest taken, each with its peak memory; and the check that opening
// runs for the report, apart. Run with
// --benchmark_enable_random_interleaving so that the pairs share the
// machine's ups and downs.
#include "Unit1.h"
#include "bottarget.h"
#include "Unit2.h"
#include "benchkit.h"
#include "linewriter.h"
#include "openroutine.h"
#include "saveroutine.h"
#include "sectionreader.h"
#include "startup.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>

#include <memory>

#include <malloc.h>

namespace {

QByteArray defaultBytes()
{
    Form2->CreateMemo();
    return SaveRoutine::fileBytes(Form2->Memo1->document());
}

// The default file with `rows` servers in the program's block.
QByteArray withServers(int rows)
{
    QByteArray file = defaultBytes();
    QByteArray block = "set double-server 0\r\n\r\nset servers {\r\n";
    for (int i = 0; i < rows; ++i)
        block += "    irc" + QByteArray::number(i) + ".example.net:6667\r\n";
    block += "}";
    return file.replace("set double-server 0", block);
}

// The default file for Eggdrop 1.10 with `rows` servers, one server add
// line each, where that version writes them.
QByteArray withServerAdds(int rows)
{
    Form1->botTarget()->set(BotVersion::Eggdrop110);
    QByteArray file = defaultBytes();
    Form1->botTarget()->set(BotVersion::Eggdrop18);
    QByteArray block = "set default-port 6667\r\n\r\n";
    for (int i = 0; i < rows; ++i)
        block += "server add irc" + QByteArray::number(i) + ".example.net 6667\r\n";
    return file.replace("set default-port 6667\r\n", block);
}

// Debian's sample, or nothing when package eggdrop-data is not installed.
QByteArray debianSample()
{
    const QString path = QStringLiteral("/usr/share/doc/eggdrop-data/examples/eggdrop.conf");
    QFile plain(path);
    if (plain.open(QIODevice::ReadOnly))
        return plain.readAll();
    QProcess gunzip;
    gunzip.start(QStringLiteral("gunzip"), {QStringLiteral("-c"), path + QStringLiteral(".gz")});
    gunzip.waitForFinished();
    return gunzip.exitCode() == 0 ? gunzip.readAllStandardOutput() : QByteArray();
}

// The peak of the memory the process holds, from when it was last reset.
qint64 peakKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Opens `bytes` each iteration from the controls as they were at start-up
// (put back untimed), and tells the peak memory the first open took.
void open(benchmark::State &state, const QByteArray &bytes, bool check = false)
{
    const ControlState startUp(Form1->settingsPages());
    OpenReport report;
    ConfigReader::Error error;
    bool first = true;
    for (auto _ : state) {
        if (first) {
            malloc_trim(0);
            resetPeak();
        }
        const qint64 before = peakKiB("VmRSS:");
        if (!OpenRoutine::readInto(Form1, bytes, &report, &error, {}, check)) {
            state.SkipWithError("the file could not be read");
            return;
        }
        if (first) {
            const double file = double(bytes.size()) / (1024 * 1024);
            state.counters["peak_MiB"] = double(peakKiB("VmHWM:") - before) / 1024;
            state.counters["peak_MiB_per_file_MiB"] = double(peakKiB("VmHWM:") - before) / 1024 / file;
            first = false;
        }
        state.PauseTiming();
        startUp.restore();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void Open_defaults(benchmark::State &state)
{
    benchkit::Program program;
    open(state, defaultBytes());
}
BENCHMARK(Open_defaults)->UseRealTime()->Unit(benchmark::kMicrosecond);

// What opening is held to: generating the default file into the memo.
void Generate_defaults(benchmark::State &state)
{
    benchkit::Program program;
    for (auto _ : state)
        Form2->CreateMemo();
}
BENCHMARK(Generate_defaults)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same two for Eggdrop 1.10: its default file, opened and generated
// with every page written for that version, held to 1.2 times the figures
// for 1.8.
void Open_defaults110(benchmark::State &state)
{
    benchkit::Program program;
    Form1->botTarget()->set(BotVersion::Eggdrop110);
    open(state, defaultBytes());
}
BENCHMARK(Open_defaults110)->UseRealTime()->Unit(benchmark::kMicrosecond);

void Generate_defaults110(benchmark::State &state)
{
    benchkit::Program program;
    Form1->botTarget()->set(BotVersion::Eggdrop110);
    for (auto _ : state)
        Form2->CreateMemo();
}
BENCHMARK(Generate_defaults110)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Debian's sample, without the check (Open) and with the check that the
// whole open of the program runs for the report (OpenChecked).
void debianSample(benchmark::State &state, bool check)
{
    benchkit::Program program;
    const QByteArray sample = debianSample();
    if (sample.isEmpty()) {
        state.SkipWithError("Debian's sample is not installed (package eggdrop-data)");
        return;
    }
    open(state, sample, check);
}
void Open_debianSample(benchmark::State &state)
{
    debianSample(state, false);
}
BENCHMARK(Open_debianSample)->UseRealTime()->Unit(benchmark::kMicrosecond);
void OpenChecked_debianSample(benchmark::State &state)
{
    debianSample(state, true);
}
BENCHMARK(OpenChecked_debianSample)->UseRealTime()->Unit(benchmark::kMicrosecond);

void Open_servers(benchmark::State &state)
{
    benchkit::Program program;
    open(state, withServers(int(state.range(0))));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Open_servers)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(300000)
    ->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same list in 1.10's form: server add lines, beside the block above.
void Open_serverAdds(benchmark::State &state)
{
    benchkit::Program program;
    const QByteArray bytes = withServerAdds(int(state.range(0)));
    open(state, bytes);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Open_serverAdds)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(300000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The reader pass alone.
void read(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        ConfigReader::File file;
        ConfigReader::Error error;
        benchmark::DoNotOptimize(ConfigReader::read(bytes, &file, &error));
    }
    state.SetComplexityN(state.range(0));
}

void Read_servers(benchmark::State &state)
{
    benchkit::Program program;
    read(state, withServers(int(state.range(0))));
}
BENCHMARK(Read_servers)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(300000)
    ->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// One line of N commands, "set v0 0;set v1 1;...", none a page holds.
QByteArray oneLine(int commands)
{
    QByteArray line;
    for (int i = 0; i < commands; ++i)
        line += "set v" + QByteArray::number(i) + ' ' + QByteArray::number(i) + ';';
    return line + "\r\n";
}

void Open_commandsOnALine(benchmark::State &state)
{
    benchkit::Program program;
    open(state, oneLine(int(state.range(0))));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Open_commandsOnALine)
    ->Arg(1000)->Arg(10000)->Arg(100000)
    ->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The floor beneath such an open: the text it keeps put into the Custom
// page's memo, Qt's own work, the memo emptied (untimed) between.
void memo(benchmark::State &state, const QByteArray &file)
{
    benchkit::Program program;
    auto *memo = benchkit::control<QPlainTextEdit>(QStringLiteral("Memo79"));
    const QString text = QString::fromUtf8(file).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(
        QLatin1Char(';'), QLatin1Char('\n')).trimmed();
    for (auto _ : state) {
        memo->setPlainText(text);
        state.PauseTiming();
        memo->clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void Memo_commandsOnALine(benchmark::State &state)
{
    memo(state, oneLine(int(state.range(0))));
}
BENCHMARK(Memo_commandsOnALine)
    ->Arg(1000)->Arg(10000)->Arg(100000)
    ->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A file of `set kN "value N"` lines, `kib` KiB of it (the largest is the
// most a file may have), none a page holds: all go to the Custom page.
QByteArray ofSize(qint64 kib)
{
    QByteArray file;
    file.reserve(kib * 1024);
    for (int i = 0; file.size() + 40 < kib * 1024; ++i)
        file += "set k" + QByteArray::number(i) + " \"value " + QByteArray::number(i) + "\"\r\n";
    return file;
}

void Open_size(benchmark::State &state)
{
    benchkit::Program program;
    open(state, ofSize(state.range(0)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Open_size)
    ->Arg(100)->Arg(1000)->Arg(10000)->Arg(ConfigReader::MaxFileSize / 1024)
    ->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)
    ->Iterations(3);

void Memo_size(benchmark::State &state)
{
    memo(state, ofSize(state.range(0)));
}
BENCHMARK(Memo_size)
    ->Arg(100)->Arg(1000)->Arg(10000)->Arg(ConfigReader::MaxFileSize / 1024)
    ->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void Read_size(benchmark::State &state)
{
    benchkit::Program program;
    read(state, ofSize(state.range(0)));
}
BENCHMARK(Read_size)
    ->Arg(100)->Arg(1000)->Arg(10000)->Arg(ConfigReader::MaxFileSize / 1024)
    ->UseRealTime()->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
