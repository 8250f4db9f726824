// Saving an opened file in place beside writing the program's own layout
// of it, for files of 256 KB to 4 MB: an opened file of the default
// settings and commands no page holds (kept on the Custom page), so that
// its own layout is as large. Each iteration changes the nick, makes the file the
// save writes (the preview's text and its bytes) and checks it.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "Unit1.h"
#include "Unit2.h"
#include "benchkit.h"
#include "openedfile.h"
#include "openroutine.h"
#include "saveroutine.h"
#include "startup.h"

namespace {

QByteArray fileOfSize(qsizetype size)
{
    Form2->CreateMemo();
    QByteArray file = SaveRoutine::fileBytes(Form2->Memo1->document());
    file.reserve(size + 100);
    for (int i = 0; file.size() < size; ++i) {
        const QByteArray n = QByteArray::number(i);
        file += "set my-setting-" + n + " \"what it is for\"\r\nbind pub - !cmd" + n + " proc" + n + "\r\n";
    }
    return file;
}

struct Opened
{
    benchkit::Program program;
    qsizetype size = 0;

    explicit Opened(qsizetype bytes)
    {
        const QByteArray file = fileOfSize(bytes);
        size = file.size();
        OpenReport report;
        ConfigReader::Error error;
        if (!OpenRoutine::readInto(Form1, file, &report, &error, {}, false))
            qFatal("the file does not open: %s", qPrintable(error.message));
        if (!Form1->opened()->document())
            qFatal("the opened file is no document");
    }
};

void save(benchmark::State &state, bool ownLayout)
{
    Opened opened(state.range(0));
    Form2->OwnLayoutBox->setChecked(ownLayout);
    QLineEdit *nick = benchkit::control<QLineEdit>(QStringLiteral("Edit63"));
    bool flip = false;
    for (auto _ : state) {
        nick->setText((flip = !flip) ? QStringLiteral("Quill") : QStringLiteral("Lark"));
        Form2->CreateMemo();
        const QByteArray bytes = SaveRoutine::memoBytes(Form2->Memo1, Form1->opened());
        if (!bytes.contains(flip ? "\"Quill\"" : "\"Lark\""))
            state.SkipWithError("the change is not in the file");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * opened.size);
    state.counters["file_MB"] = double(opened.size) / 1e6;
}

void Save_inPlace(benchmark::State &state)
{
    save(state, false);
}
void Save_ownLayout(benchmark::State &state)
{
    save(state, true);
}
BENCHMARK(Save_inPlace)->Arg(256 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(Save_ownLayout)->Arg(256 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

} // namespace
