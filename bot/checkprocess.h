#pragma once

#include <QByteArray>

#include <functional>

// The process a check runs in. Tcl gives up the whole process when it
// cannot have the memory a text asks for (a value doubled in a loop), so
// the work runs in a child of its own, with a memory limit a little above
// what the process holds and no core file, stopped from outside when it
// runs too long. Its output comes back through a pipe; the line it had
// reached through memory the two share.
namespace CheckProcess {

struct Ended
{
    bool finished = false; // the work ran to its end: `output` is all it gave
    bool timedOut = false; // else it was stopped for its time, or it died (its memory)
    QByteArray output;
    int line = 1;          // the last line the work wrote into its progress
};

// Runs `work` in a child process and waits at most `milliseconds` for it.
// Where no child can be made, `work` runs here (with no progress to write).
Ended run(const std::function<QByteArray(volatile int *progress)> &work, int milliseconds);

} // namespace CheckProcess
