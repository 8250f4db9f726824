// Opening a file: the reader pass and every page reading its section back,
// without the report, for the default file beside generating it (for both
// bot versions), and for
// files whose server list grows to 100,000 rows. Run with
// --benchmark_enable_random_interleaving so that the pairs share the
// machine's ups and downs.
#include "Unit1.h"
#include "Unit2.h"
#include "benchkit.h"
#include "bottarget.h"
#include "linewriter.h"
#include "openroutine.h"
#include "saveroutine.h"
#include "startup.h"

#include <QPlainTextEdit>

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

void open(benchmark::State &state, const QByteArray &bytes)
{
    OpenReport report;
    ConfigReader::Error error;
    for (auto _ : state) {
        if (!OpenRoutine::readInto(Form1, bytes, &report, &error)) {
            state.SkipWithError("the file could not be read");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void Open_defaults(benchmark::State &state)
{
    benchkit::Program program;
    open(state, defaultBytes());
}
BENCHMARK(Open_defaults)->Unit(benchmark::kMicrosecond);

// What opening is held to: generating the same file into the memo.
void Generate_defaults(benchmark::State &state)
{
    benchkit::Program program;
    for (auto _ : state)
        Form2->CreateMemo();
}
BENCHMARK(Generate_defaults)->Unit(benchmark::kMicrosecond);

// The same two for Eggdrop 1.10: its default file, opened and generated,
// held to 1.2 times the figures for 1.8.
void Open_defaults110(benchmark::State &state)
{
    benchkit::Program program;
    Form1->botTarget()->set(BotVersion::Eggdrop110);
    open(state, defaultBytes());
}
BENCHMARK(Open_defaults110)->Unit(benchmark::kMicrosecond);

void Generate_defaults110(benchmark::State &state)
{
    benchkit::Program program;
    Form1->botTarget()->set(BotVersion::Eggdrop110);
    for (auto _ : state)
        Form2->CreateMemo();
}
BENCHMARK(Generate_defaults110)->Unit(benchmark::kMicrosecond);

// Each iteration reads the same long list again over the one it read last,
// as opening the same file twice does.
void Open_servers(benchmark::State &state)
{
    benchkit::Program program;
    const QByteArray bytes = withServers(int(state.range(0)));
    open(state, bytes);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Open_servers)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The reader pass alone, on the same files.
void Read_servers(benchmark::State &state)
{
    benchkit::Program program;
    const QByteArray bytes = withServers(int(state.range(0)));
    for (auto _ : state) {
        ConfigReader::File file;
        ConfigReader::Error error;
        benchmark::DoNotOptimize(ConfigReader::read(bytes, &file, &error));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(Read_servers)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
