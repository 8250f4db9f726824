#pragma once

// A host for the tests on this machine: Debian's sshd started on
// 127.0.0.1 at a free port, as the user running the tests, with a host
// key, user keys, authorized_keys, known_hosts and an ssh_config made for
// it in a scratch folder. The program reaches it through QUILLMARSH_SSH
// ("ssh -F CONFIG"), under these names:
//   bothost   the host, a key without a passphrase;
//   relayed   the same through tests/droprelay, which cuts the connection
//             after $QUILLMARSH_DROP_AFTER bytes from the client;
//   silent    a host that never answers;
//   changed   the host, but known_hosts holds another key for it;
//   stranger  the same, but its key is not in known_hosts yet;
//   locked    the same, with a key whose passphrase is passphrase().
// Run as root, sshd is started without the capabilities that pass over
// files' permissions, so that a file it may not read or write is one.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace sshkit {

class Host
{
public:
    Host();  // starts sshd; see started()
    ~Host(); // stops it
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    bool started() const { return m_why.isEmpty(); }
    QString whyNot() const { return m_why; }

    // "ssh -F CONFIG", also set as QUILLMARSH_SSH by the constructor.
    QString sshCommand() const;
    QString configFile() const { return path(QStringLiteral("ssh_config")); }
    // A new folder under the scratch folder, which the host sees as it is.
    QString folder(const QString &name) const;
    QString path(const QString &name) const { return m_scratch.filePath(name); }
    int port() const { return m_port; }
    static QString passphrase() { return QStringLiteral("right horse battery"); }

    // Logins sshd accepted so far.
    int logins() const;
    // Whether files' permissions bind the user the host runs steps as (not
    // so for root with every capability).
    bool permissionsBind() const { return m_permissionsBind; }

private:
    bool makeKeys();
    bool writeConfigs();
    bool startServer();

    QTemporaryDir m_scratch;
    QString m_why;
    int m_port = 0;
    qint64 m_pid = 0;
    bool m_permissionsBind = false;
};

// The main() of a test program on the kit's host: a HOME of its own (the
// settings the dialogs keep go there, and ~/.ssh/config is the tests'),
// the application (App), the host, the tests (Test); the application ends
// first, so that its connections end while the host is still there. Exits
// with 77, which CTest takes as skipped, where sshd cannot run.
template <class App, class Test>
int runTests(int argc, char *argv[], Host *&host)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    auto app = std::make_unique<App>(argc, argv);
    Host server;
    host = &server;
    int result = 0;
    {
        Test test;
        result = QTest::qExec(&test, argc, argv);
    }
    app.reset();
    host = nullptr;
    return server.started() ? result : 77;
}

// Eggdrop 1.10's sample configuration file, from the release archive
// named at configure time; empty when it is not at hand.
QByteArray eggdrop110Sample();

} // namespace sshkit
