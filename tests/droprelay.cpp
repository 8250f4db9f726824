// A connection that drops, for the tests: ssh runs it as its ProxyCommand
// (`droprelay HOST PORT`). It carries the stream between its standard
// input and output and HOST:PORT, and cuts everything once
// $QUILLMARSH_DROP_AFTER bytes went from the client to the server, or
// $QUILLMARSH_DROP_AFTER_DOWN bytes from the server to the client (never
// when unset). When the connection ends, the bytes that went each way are
// added as a line to the file $QUILLMARSH_RELAY_LOG, when set.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// ssh ends its ProxyCommand with a signal: the counts are logged all the same.
volatile std::sig_atomic_t ended = 0;

void end(int)
{
    ended = 1;
}

bool sendAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

void logCounts(long long up, long long down)
{
    const char *log = std::getenv("QUILLMARSH_RELAY_LOG");
    if (!log || !*log)
        return;
    if (FILE *f = std::fopen(log, "a")) {
        std::fprintf(f, "%lld %lld\n", up, down);
        std::fclose(f);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: droprelay HOST PORT\n");
        return 2;
    }
    const char *limitText = std::getenv("QUILLMARSH_DROP_AFTER");
    const long long limit = limitText && *limitText ? std::atoll(limitText) : -1;
    const char *downText = std::getenv("QUILLMARSH_DROP_AFTER_DOWN");
    const long long downLimit = downText && *downText ? std::atoll(downText) : -1;

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[2])));
    if (::inet_pton(AF_INET, argv[1], &address.sin_addr) != 1) {
        std::fprintf(stderr, "droprelay: %s is not an IPv4 address\n", argv[1]);
        return 2;
    }
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        std::perror("droprelay: connect");
        return 1;
    }

    struct sigaction action {};
    action.sa_handler = end;
    ::sigaction(SIGHUP, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    long long up = 0, down = 0;
    char buffer[16384];
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {server, POLLIN, 0}};
    bool clientOpen = true;
    while (!ended) {
        fds[0].fd = clientOpen ? STDIN_FILENO : -1;
        const int ready = ::poll(fds, 2, 100);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        if (clientOpen && fds[0].revents) {
            ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                ::shutdown(server, SHUT_WR);
                clientOpen = false;
            } else {
                const bool cut = limit >= 0 && up + n >= limit;
                if (cut)
                    n = ssize_t(limit - up);
                if (n > 0 && !sendAll(server, buffer, n))
                    break;
                up += n;
                if (cut)
                    break; // the connection drops here, both ways
            }
        }
        if (fds[1].revents) {
            ssize_t n = ::read(server, buffer, sizeof buffer);
            if (n <= 0)
                break;
            const bool cut = downLimit >= 0 && down + n >= downLimit;
            if (cut)
                n = ssize_t(downLimit - down);
            if (n > 0 && !sendAll(STDOUT_FILENO, buffer, n))
                break;
            down += n;
            if (cut)
                break;
        }
    }
    logCounts(up, down);
    ::close(server);
    return 0;
}
