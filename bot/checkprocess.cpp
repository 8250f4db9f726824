/*
 * Runs a piece of work in a forked child, so that a failed memory request or a loop that never
 * ends takes down only the child. run maps one shared int for the progress line and opens a
 * close-on-exec pipe, then forks. The child sets its limits, runs the work, writes all its output
 * down the pipe and exits. The parent reads until the pipe closes or poll waits too long, reaps
 * the child and reads the last line written. If the mapping, the pipe or the fork fails, the work
 * runs in this process instead, with no progress pointer.
 */
#include "checkprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace CheckProcess {

namespace {

// How much more memory than it already has the child may take.
constexpr rlim_t MemoryAllowed = rlim_t(1) << 30;

// The child's side: a memory limit a little above what the process holds,
// no core file, the work, its output down the pipe.
[[noreturn]] void workInChild(const std::function<QByteArray(volatile int *)> &work, int out,
                              volatile int *progress)
{
    // The first field of statm is the program's total size in pages. If it cannot be read, no
    // address-space limit is set at all.
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    if (pages > 0) {
        // For example, 5000 pages of 4096 bytes give about 20 MB, plus the 1 GiB allowed.
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + MemoryAllowed;
        const rlimit memory{limit, limit};
        setrlimit(RLIMIT_AS, &memory);
    }
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const QByteArray output = work(progress);
    // write may take only part of the output, so the loop goes on from where it stopped. An error
    // or a zero-byte write exits with status 2, which the parent counts as not finished.
    for (qsizetype done = 0; done < output.size();) {
        const ssize_t n = ::write(out, output.constData() + done, size_t(output.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(2);
        done += n;
    }
    _exit(0);
}

// What the child writes, until it ends or its time is up (then it is
// killed).
QByteArray readChild(pid_t child, int in, int milliseconds, bool *timedOut)
{
    QByteArray out;
    char buffer[65536];
    for (;;) {
        pollfd wait{in, POLLIN, 0};
        // The wait starts again on every pass, so the time limit counts from the last data that
        // was read.
        const int ready = ::poll(&wait, 1, milliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            *timedOut = true;
            ::kill(child, SIGKILL);
            break;
        }
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file means every write end is closed, which normally means the child has exited.
        if (n <= 0)
            break;
        out.append(buffer, n);
    }
    return out;
}

Ended here(const std::function<QByteArray(volatile int *)> &work)
{
    return {true, false, work(nullptr), 1};
}

} // namespace

Ended run(const std::function<QByteArray(volatile int *progress)> &work, int milliseconds)
{
    auto *progress = static_cast<volatile int *>(
        mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    int fds[2];
    if (progress == MAP_FAILED || pipe2(fds, O_CLOEXEC) != 0) {
        if (progress != MAP_FAILED)
            munmap(const_cast<int *>(progress), sizeof(int));
        return here(work);
    }
    *progress = 1;
    const pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        workInChild(work, fds[1], progress);
    }
    ::close(fds[1]);
    Ended ended;
    if (child > 0)
        ended.output = readChild(child, fds[0], milliseconds, &ended.timedOut);
    ::close(fds[0]);
    int status = 0;
    // Reaps the child, including one that was killed, and retries when a signal interrupts the
    // wait.
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ended.line = *progress;
    munmap(const_cast<int *>(progress), sizeof(int));
    if (child < 0)
        return here(work);
    // A child killed by SIGKILL did not exit normally, so it is never counted as finished.
    ended.finished = !ended.timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ended;
}

} // namespace CheckProcess
