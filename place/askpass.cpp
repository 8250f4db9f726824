#include "askpass.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace Place {

namespace {

constexpr char SocketVariable[] = "QUILLMARSH_ASKPASS";
constexpr char HostVariable[] = "QUILLMARSH_ASKPASS_HOST";

// How long the askpass child waits to reach the program; the answer
// itself may take as long as the user likes.
constexpr int ConnectMs = 10000;

} // namespace

std::shared_ptr<QTemporaryDir> sessionFolder()
{
    static std::weak_ptr<QTemporaryDir> current;
    std::shared_ptr<QTemporaryDir> folder = current.lock();
    if (!folder) {
        // QTemporaryDir makes the folder the user's alone (0700). The name
        // is short: a socket's path must fit in about 100 bytes.
        // The user's runtime folder; where the session has none (a login
        // without a desktop session), the system's temporary folder, said
        // here rather than in a warning of Qt's on the command line.
        const QString runtime = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                                    ? QDir::tempPath()
                                    : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        folder = std::make_shared<QTemporaryDir>(runtime + QStringLiteral("/quillmarsh-XXXXXX"));
        current = folder;
    }
    return folder;
}

AskpassBridge::AskpassBridge() = default;

AskpassBridge &AskpassBridge::instance()
{
    static AskpassBridge bridge;
    return bridge;
}

void AskpassBridge::setAsker(Asker asker)
{
    m_asker = std::move(asker);
}

void AskpassBridge::setProgram(const QString &program)
{
    m_program = program;
}

bool AskpassBridge::prepare(QProcessEnvironment *environment, const QString &host, QString *error)
{
    if (!m_server) {
        m_folder = sessionFolder();
        if (!m_folder->isValid()) {
            *error = QStringLiteral("cannot make a private folder for the connection: %1")
                         .arg(m_folder->errorString());
            return false;
        }
        auto server = std::make_unique<QLocalServer>();
        server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!server->listen(m_folder->filePath(QStringLiteral("askpass")))) {
            *error = QStringLiteral("cannot listen for ssh's questions: %1").arg(server->errorString());
            return false;
        }
        m_server = std::move(server);
    }
    const QString program = m_program.isEmpty() ? QCoreApplication::applicationFilePath() : m_program;
    environment->insert(QStringLiteral("SSH_ASKPASS"), program);
    environment->insert(QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force"));
    environment->insert(QLatin1String(SocketVariable), m_server->fullServerName());
    environment->insert(QLatin1String(HostVariable), host);
    return true;
}

void AskpassBridge::serve()
{
    if (!m_server)
        return;
    while (m_server->hasPendingConnections() || m_server->waitForNewConnection(0)) {
        QLocalSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            break;
        answer(socket);
        delete socket;
    }
}

// One question: the host and the prompt in, whether answered and the
// answer out.
void AskpassBridge::answer(QLocalSocket *socket)
{
    QDataStream in(socket);
    QString host, prompt;
    for (;;) {
        in.startTransaction();
        in >> host >> prompt;
        if (in.commitTransaction())
            break;
        if (!socket->waitForReadyRead(ConnectMs))
            return;
    }
    const std::optional<QString> reply = m_asker ? m_asker(host, prompt) : std::nullopt;
    QDataStream out(socket);
    out << reply.has_value() << reply.value_or(QString());
    socket->waitForBytesWritten(ConnectMs);
    socket->disconnectFromServer();
}

bool isAskpassChild()
{
    return qEnvironmentVariableIsSet(SocketVariable);
}

int askpassChild(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString prompt = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QLocalSocket socket;
    socket.connectToServer(qEnvironmentVariable(SocketVariable));
    if (!socket.waitForConnected(ConnectMs))
        return 1;
    QDataStream stream(&socket);
    stream << qEnvironmentVariable(HostVariable) << prompt;
    if (!socket.waitForBytesWritten(ConnectMs))
        return 1;
    bool answered = false;
    QString reply;
    for (;;) {
        stream.startTransaction();
        stream >> answered >> reply;
        if (stream.commitTransaction())
            break;
        if (!socket.waitForReadyRead(-1))
            return 1;
    }
    if (!answered)
        return 1;
    std::fputs(reply.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

} // namespace Place
