/*
 * Builds a throwaway ssh server for the tests. The Host constructor first checks that sshd exists,
 * makes a scratch folder and picks a free loopback port. It then runs makeKeys, writeConfigs and
 * startServer in that order, and the first step that fails stops the chain and leaves its reason
 * in m_why. The order matters because writeConfigs reads the .pub files that makeKeys wrote.
 * QUILLMARSH_SSH is set only when all three steps succeed, and the destructor signals the detached
 * server through the pid that startServer recorded. eggdrop110Sample stands apart: it pulls one
 * file out of a release archive with tar.
 */
#include "sshkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace sshkit {

namespace {

constexpr char Sshd[] = "/usr/sbin/sshd";

// Runs a program to its end; its standard error when it failed.
bool ran(const QString &program, const QStringList &args, QString *errors)
{
    // A process counts as failed when it does not finish within 60 seconds, ends by a crash or
    // exits non-zero. In that case errors gets the program, its arguments, Qt's error string and
    // the process's standard error, so callers can pass &m_why directly.
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *errors = QStringLiteral("%1 %2: %3 %4")
                      .arg(program, args.join(QLatin1Char(' ')), process.errorString(),
                           QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    return true;
}

// Succeeds only when every byte was written and flushed, so a short write is a failure, which
// writeConfigs reports as one message.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A missing or unreadable file reads as empty. So logins() gives 0 before sshd logs anything, and
// startServer keeps polling until the log appears.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A port nothing listens on now: one the system gives, let go at once.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    // sin_port stays 0 from the value initialisation, so bind lets the system choose the port and
    // getsockname reads back which one it chose; 0 is returned when either call fails.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

QString userName()
{
    // The login name of the real user id, used as ssh_config's User. It is empty when the passwd
    // lookup finds nothing.
    const passwd *user = ::getpwuid(::getuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : QString();
}

} // namespace

Host::Host()
{
    // Each early return leaves m_why non-empty, so started() reports false and the later steps
    // never run.
    if (!QFileInfo(QLatin1String(Sshd)).isExecutable()) {
        m_why = QStringLiteral("%1 is not installed (package openssh-server)").arg(QLatin1String(Sshd));
        return;
    }
    if (!m_scratch.isValid()) {
        m_why = QStringLiteral("no scratch folder: %1").arg(m_scratch.errorString());
        return;
    }
    m_port = freePort();
    if (!m_port) {
        m_why = QStringLiteral("no free port on 127.0.0.1");
        return;
    }
    // The chain stops at the first step that returns false, and each step sets m_why itself. The
    // environment is left untouched unless sshd is listening.
    if (makeKeys() && writeConfigs() && startServer())
        qputenv("QUILLMARSH_SSH", sshCommand().toLocal8Bit());
}

Host::~Host()
{
    // m_pid is 0 when sshd never started or was found dead while starting, and then no signal is
    // sent. After SIGTERM, kill with signal 0 only probes whether the process still exists, so
    // this waits at most 100 × 20 ms = 2 seconds.
    if (m_pid > 0) {
        ::kill(pid_t(m_pid), SIGTERM);
        for (int i = 0; i < 100 && ::kill(pid_t(m_pid), 0) == 0; ++i)
            QThread::msleep(20);
    }
}

QString Host::sshCommand() const
{
    // The -F file is the ssh_config written by writeConfigs, so each host alias in it reaches this
    // server.
    return QStringLiteral("ssh -F ") + configFile();
}

QString Host::folder(const QString &name) const
{
    // mkpath creates the folder and any missing parents, and an existing folder is reused; the
    // returned path is under the scratch folder either way.
    QDir(m_scratch.path()).mkpath(name);
    return path(name);
}

int Host::logins() const
{
    // Counts occurrences of the phrase in the log that sshd writes through -E, so the number only
    // grows over the Host's life.
    return int(readFile(path(QStringLiteral("sshd.log"))).count("Accepted publickey for"));
}

bool Host::makeKeys()
{
    const QString keygen = QStringLiteral("ssh-keygen");
    // Four ed25519 key pairs, each written as NAME and NAME.pub in the scratch folder. Only
    // lockedkey gets the passphrase, and the others get an empty one; -C "" leaves the key comment
    // empty and -q keeps ssh-keygen quiet.
    for (const char *name : {"hostkey", "userkey", "lockedkey", "otherkey"}) {
        const QString secret = qstrcmp(name, "lockedkey") == 0 ? passphrase() : QString();
        if (!ran(keygen, {"-q", "-t", "ed25519", "-C", "", "-N", secret, "-f", path(QLatin1String(name))},
                 &m_why))
            return false;
    }
    return true;
}

bool Host::writeConfigs()
{
    const QByteArray scratch = QFile::encodeName(m_scratch.path());
    const QByteArray port = QByteArray::number(m_port);
    const QByteArray hostName = "[127.0.0.1]:" + port + ' ';
    // Both the passphrase-free user key and the locked key may log in. otherkey is never
    // authorized; it serves only as the wrong host key for "changed".
    const QByteArray authorized = readFile(path("userkey.pub")) + readFile(path("lockedkey.pub"));
    // Every path sshd uses lies in the scratch folder. UsePAM no and StrictModes no let it run
    // with files in a temporary folder, key login is the only method left on, and MaxStartups 100
    // lets many connections handshake at once.
    const QByteArray sshd = "Port " + port + "\n"
                            "ListenAddress 127.0.0.1\n"
                            "HostKey " + scratch + "/hostkey\n"
                            "PidFile " + scratch + "/sshd.pid\n"
                            "AuthorizedKeysFile " + scratch + "/authorized_keys\n"
                            "UsePAM no\n"
                            "StrictModes no\n"
                            "PasswordAuthentication no\n"
                            "KbdInteractiveAuthentication no\n"
                            "PubkeyAuthentication yes\n"
                            "PermitRootLogin prohibit-password\n"
                            "LogLevel VERBOSE\n"
                            "PrintMotd no\n"
                            "MaxStartups 100\n"
                            "Subsystem sftp /usr/lib/openssh/sftp-server\n"
                            // bash reads ~/.bashrc for a command over ssh when it
                            // is the first shell; the steps need nothing of the
                            // user's, whose file may be slow.
                            "SetEnv SHLVL=1\n";
    // First match wins in ssh_config, except for IdentityFile, which adds
    // up: the key of "locked" is the only one it offers.
    const QByteArray ssh = "Host relayed\n"
                           "  ProxyCommand " QUILLMARSH_DROPRELAY " 127.0.0.1 " + port + "\n"
                           "Host silent\n"
                           "  ProxyCommand sleep 60\n"
                           "Host changed\n"
                           "  UserKnownHostsFile " + scratch + "/known_hosts_changed\n"
                           "Host stranger\n"
                           "  UserKnownHostsFile " + scratch + "/known_hosts_stranger\n"
                           "Host locked\n"
                           "  IdentityFile " + scratch + "/lockedkey\n"
                           "Host * !locked\n"
                           "  IdentityFile " + scratch + "/userkey\n"
                           "Host *\n"
                           "  HostName 127.0.0.1\n"
                           "  Port " + port + "\n"
                           "  User " + userName().toLocal8Bit() + "\n"
                           "  IdentitiesOnly yes\n"
                           "  IdentityAgent none\n"
                           "  UserKnownHostsFile " + scratch + "/known_hosts\n"
                           "  GlobalKnownHostsFile /dev/null\n"
                           "  CheckHostIP no\n"
                           "  UpdateHostKeys no\n"
                           "  PasswordAuthentication no\n"
                           "  KbdInteractiveAuthentication no\n";
    // known_hosts trusts the real host key. known_hosts_changed gives the same address the
    // otherkey key, so "changed" meets a mismatch. known_hosts_stranger is empty, so "stranger"
    // meets an unknown key.
    if (writeFile(path("authorized_keys"), authorized) && writeFile(path("sshd_config"), sshd)
        && writeFile(path("ssh_config"), ssh)
        && writeFile(path("known_hosts"), hostName + readFile(path("hostkey.pub")))
        && writeFile(path("known_hosts_changed"), hostName + readFile(path("otherkey.pub")))
        && writeFile(path("known_hosts_stranger"), {}))
        return true;
    m_why = QStringLiteral("cannot write the configuration in %1").arg(m_scratch.path());
    return false;
}

bool Host::startServer()
{
    // -D keeps sshd in the foreground, so the detached pid is the server itself. -E sends its log
    // to sshd.log, which the wait loop below and logins() read.
    const QString config = path("sshd_config");
    const QString log = path("sshd.log");
    QStringList command{QLatin1String(Sshd), "-D", "-f", config, "-E", log};
    if (::getuid() == 0) {
        // sshd's own folder for its unprivileged part, which Debian makes
        // when the service starts.
        ::mkdir("/run/sshd", 0755);
        // Root without the capabilities that pass over permissions: a file
        // it may not read or write is one for the tests too.
        QString unused;
        const QStringList drop{"--bounding-set=-dac_override,-dac_read_search"};
        // setpriv is first tried on "true". Only when that works is sshd started under it;
        // otherwise root keeps every capability and permissionsBind() reports false.
        m_permissionsBind = ran("setpriv", drop + QStringList{"true"}, &unused);
        if (m_permissionsBind)
            command = QStringList{"setpriv"} + drop + command;
    } else {
        // An ordinary user is always bound by file permissions, so no setpriv is needed.
        m_permissionsBind = true;
    }
    // sshd -t only checks the configuration and keys. A bad configuration therefore fails here
    // with sshd's own message rather than as a server that exits silently.
    if (!ran(Sshd, {"-t", "-f", config}, &m_why))
        return false;
    // Its output goes nowhere: it would hold the test's own, and CTest
    // waits for that to close.
    QProcess sshd;
    // takeFirst leaves only the arguments in command, whether the program is sshd itself or
    // setpriv.
    sshd.setProgram(command.takeFirst());
    sshd.setArguments(command);
    sshd.setStandardInputFile(QProcess::nullDevice());
    sshd.setStandardOutputFile(QProcess::nullDevice());
    sshd.setStandardErrorFile(QProcess::nullDevice());
    // startDetached leaves sshd running beyond this QProcess object and stores its pid in m_pid
    // for the destructor.
    if (!sshd.startDetached(&m_pid)) {
        m_why = QStringLiteral("cannot start %1").arg(QLatin1String(Sshd));
        return false;
    }
    // Polls the log every 20 ms, at most 500 times, which is the 10 seconds named below. When the
    // signal-0 probe finds the process gone, m_pid is cleared so the destructor signals nothing,
    // and the log so far becomes the reason.
    for (int i = 0; i < 500; ++i) {
        const QByteArray logged = readFile(log);
        if (logged.contains("Server listening on"))
            return true;
        if (::kill(pid_t(m_pid), 0) != 0) {
            m_pid = 0;
            m_why = QStringLiteral("sshd stopped: %1").arg(QString::fromLocal8Bit(logged));
            return false;
        }
        QThread::msleep(20);
    }
    m_why = QStringLiteral("sshd did not listen within 10 seconds: %1").arg(QString::fromLocal8Bit(readFile(log)));
    return false;
}

QByteArray eggdrop110Sample()
{
    // The archive path is fixed at build time, and a missing archive gives an empty result. tar
    // -xJOf decompresses the xz archive and writes just the one member to standard output.
    const QString archive = QStringLiteral(QUILLMARSH_EGGDROP110_ARCHIVE);
    if (!QFileInfo::exists(archive))
        return {};
    QProcess tar;
    tar.start("tar", {"-xJOf", archive, "eggdrop-1.10.0/eggdrop.conf"});
    // A timeout or a non-zero exit also gives an empty result, as if the archive were not at hand.
    if (!tar.waitForFinished(60000) || tar.exitCode() != 0)
        return {};
    return tar.readAllStandardOutput();
}

} // namespace sshkit
