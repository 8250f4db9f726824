// A bot's file on a host, over loopback to the tests' sshd (tests/sshkit):
// saving Eggdrop 1.10's sample on the open connection (`Save_open`) beside
// `scp` of the same file (`Scp`), which logs in each time; opening the file
// on a new connection, its login included (`Open_first`), beside opening it
// again on the same one (`Open_second`); the floor of a step, an empty
// script on the open connection (`Step_empty`). Wall times: the work is in ssh,
// sshd and the shell on the host, not in this process.
#include <QFile>
#include <QProcess>

#include "benchkit.h"
#include "hostplace.h"
#include "sshkit.h"

namespace {

sshkit::Host &host()
{
    static sshkit::Host host;
    return host;
}

// Eggdrop 1.10's sample, or Debian's when the release archive is not at hand.
QByteArray sample()
{
    QByteArray bytes = sshkit::eggdrop110Sample();
    if (bytes.isEmpty()) {
        QFile file(QStringLiteral("/usr/share/doc/eggdrop-data/examples/eggdrop.conf"));
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    return bytes;
}

bool ready(benchmark::State &state, const QByteArray &bytes)
{
    if (!host().started()) {
        state.SkipWithError(qPrintable(QStringLiteral("sshd cannot run here: ") + host().whyNot()));
        return false;
    }
    if (bytes.isEmpty()) {
        state.SkipWithError("no sample file: neither Eggdrop 1.10's archive nor package eggdrop-data");
        return false;
    }
    state.counters["file_KB"] = double(bytes.size()) / 1e3;
    return true;
}

void Save_open(benchmark::State &state)
{
    const QByteArray bytes = sample();
    if (!ready(state, bytes))
        return;
    const QString path = host().folder("save") + "/eggdrop.conf";
    Place::HostPlace place(QStringLiteral("bothost"));
    if (!place.write(path, bytes, {}).ok)
        state.SkipWithError("the first save failed");
    for (auto _ : state) {
        if (!place.write(path, bytes, {}).ok)
            state.SkipWithError("a save failed");
    }
}
BENCHMARK(Save_open)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of every step: an empty script on the open connection.
void Step_empty(benchmark::State &state)
{
    if (!ready(state, "-"))
        return;
    Place::HostPlace place(QStringLiteral("bothost"));
    QByteArray output;
    int status = 0;
    if (!place.run(":", {}, {}, &output, &status).ok) // the login
        state.SkipWithError("the first step failed");
    for (auto _ : state) {
        if (!place.run(":", {}, {}, &output, &status).ok)
            state.SkipWithError("the step failed");
    }
}
BENCHMARK(Step_empty)->Unit(benchmark::kMillisecond)->UseRealTime();

void Scp(benchmark::State &state)
{
    const QByteArray bytes = sample();
    if (!ready(state, bytes))
        return;
    const QString local = host().path("sample.conf");
    QFile file(local);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        state.SkipWithError("cannot write the sample here");
    file.close();
    const QString target = QStringLiteral("bothost:") + host().folder("scp") + "/eggdrop.conf";
    for (auto _ : state) {
        QProcess scp;
        scp.start(QStringLiteral("scp"), {"-q", "-F", host().configFile(), local, target});
        if (!scp.waitForFinished(60000) || scp.exitCode() != 0)
            state.SkipWithError("scp failed");
    }
}
BENCHMARK(Scp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first open of the session: the login, then the file read. Ending the
// connection is not timed.
void Open_first(benchmark::State &state)
{
    const QByteArray bytes = sample();
    if (!ready(state, bytes))
        return;
    const QString path = host().folder("open") + "/eggdrop.conf";
    if (!Place::HostPlace(QStringLiteral("bothost")).write(path, bytes, {}).ok)
        state.SkipWithError("cannot save the sample there");
    benchkit::StepTimer timer;
    for (auto _ : state) {
        Place::HostPlace place(QStringLiteral("bothost"));
        QByteArray read;
        timer.start();
        if (!place.read(path, -1, &read).ok || read != bytes)
            state.SkipWithError("the file read is not the sample");
        state.SetIterationTime(timer.seconds());
    }
}
BENCHMARK(Open_first)->Unit(benchmark::kMillisecond)->UseManualTime();

void Open_second(benchmark::State &state)
{
    const QByteArray bytes = sample();
    if (!ready(state, bytes))
        return;
    const QString path = host().folder("open") + "/eggdrop.conf";
    Place::HostPlace place(QStringLiteral("bothost"));
    if (!place.write(path, bytes, {}).ok)
        state.SkipWithError("cannot save the sample there");
    for (auto _ : state) {
        QByteArray read;
        if (!place.read(path, -1, &read).ok || read != bytes)
            state.SkipWithError("the file read is not the sample");
    }
}
BENCHMARK(Open_second)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
