#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QProcessEnvironment;
class QTemporaryDir;

// What ssh asks the user (a key's passphrase, a password, whether to trust
// a host key it has never seen) reaches the program through SSH_ASKPASS:
// ssh starts this program again in its askpass mode, which passes the
// prompt over a local socket to the program that started ssh and prints
// the answer it gets back. The program answers with the window's dialog.
namespace Place {

// The session's private folder under the user's runtime folder (mode
// 0700): the bridge's socket and the hosts' control sockets are in it.
// Removed with its contents when the last holder lets go.
std::shared_ptr<QTemporaryDir> sessionFolder();

// The answer to ssh's prompt about `host`, or nullopt to cancel.
using Asker = std::function<std::optional<QString>(const QString &host, const QString &prompt)>;

class AskpassBridge
{
public:
    static AskpassBridge &instance();

    // Who answers; by default no one, and ssh's question is cancelled.
    void setAsker(Asker asker);
    // The program ssh starts to ask: this one by default.
    void setProgram(const QString &program);

    // Makes an ssh for `host` ask through the bridge (listening from the
    // first call on). False, with `error` set, when it cannot listen.
    bool prepare(QProcessEnvironment *environment, const QString &host, QString *error);
    // Answers the questions waiting, each in turn; the steps call it while
    // they wait on ssh, so that no event loop is needed.
    void serve();

private:
    AskpassBridge();
    void answer(QLocalSocket *socket);

    std::shared_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QLocalServer> m_server;
    Asker m_asker;
    QString m_program;
};

// The askpass mode of the program: started by ssh with the prompt as its
// argument and the bridge's socket in its environment.
bool isAskpassChild();
// Prints the answer and returns 0, or returns 1 when the question was
// cancelled or the program cannot be reached.
int askpassChild(int argc, char *argv[]);

} // namespace Place
