#include "botkit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

#include "Unit1.h"
#include "startup.h"
#include "testkit.h"

namespace botkit {

QStringList missingControls(const QStringList &names)
{
    QStringList missing;
    for (const QString &name : names) {
        // The preview window is a child of the main window too: its own
        // Button7 and Memo1 do not count.
        const auto found = Form1->findChildren<QWidget *>(name);
        if (std::count_if(found.begin(), found.end(),
                          [](QWidget *w) { return w->window() == Form1; }) != 1)
            missing << name;
    }
    return missing;
}

void typicalSetup()
{
    testkit::setChecked(QStringLiteral("CheckBox182"), true);
    testkit::addServer(QStringLiteral("127.0.0.1"), QStringLiteral("6667"));
}

QString tclsh()
{
    return QStandardPaths::findExecutable(QStringLiteral("tclsh"));
}

namespace {

QString unescape(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != QLatin1Char('\\') || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        switch (field[++i].unicode()) {
        case 't': out += QLatin1Char('\t'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        default: out += field[i]; break;
        }
    }
    return out;
}

} // namespace

QList<QStringList> TclResult::callsOf(const QStringList &commands) const
{
    QList<QStringList> out;
    for (const QStringList &call : calls)
        if (commands.contains(call.constFirst()))
            out << call;
    return out;
}

TclResult readWithTcl(const QString &path, bool anyCommand)
{
    TclResult result;
    QProcess tcl;
    tcl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments = {QStringLiteral(QUILLMARSH_TCL_DRIVER), path};
    if (anyCommand)
        arguments << QStringLiteral("-anycommand");
    tcl.start(tclsh(), arguments);
    if (!tcl.waitForFinished(60000) || tcl.exitStatus() != QProcess::NormalExit) {
        tcl.kill();
        tcl.waitForFinished();
        return result;
    }
    result.output = QString::fromUtf8(tcl.readAllStandardOutput());
    for (const QString &line : result.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList fields = line.split(QLatin1Char('\t'));
        for (QString &f : fields)
            f = unescape(f);
        const QString kind = fields.takeFirst();
        if (kind == QLatin1String("var") && fields.size() == 2)
            result.vars.insert(fields[0], fields[1]);
        else if (kind == QLatin1String("array") && fields.size() == 1)
            result.arrays << fields[0];
        else if (kind == QLatin1String("call") && !fields.isEmpty())
            result.calls << fields;
        else if (kind == QLatin1String("error") && fields.size() == 2) {
            result.error = fields[0];
            result.errorInfo = fields[1];
        } else if (kind == QLatin1String("done") && fields.isEmpty())
            result.finished = true;
        else
            qWarning("unexpected record from the Tcl driver: %s", qPrintable(line));
    }
    return result;
}

namespace {

// Starts `program` as the tests run a bot (scripts/sandbox: a network
// namespace with loopback only, an empty /etc/resolv.conf, as nobody when
// the tests run as root, else as the tests' user in a user namespace), in
// a session of its own, so that its whole process group can be ended.
void start(QProcess &process, const QStringList &program, const QString &folder)
{
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(QStringLiteral(QUILLMARSH_SCRIPTS "/sandbox"), program);
}

bool groupGone(qint64 group)
{
    // Wait a little for the members of the group to be reaped.
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); QThread::msleep(20))
        if (::kill(pid_t(-group), 0) == -1 && errno == ESRCH)
            return true;
    return false;
}

// The user a bot runs as: nobody when the tests run as root (the bot
// refuses root), else the tests' own.
struct BotUser
{
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
};

// The sandbox, tried once: why a bot cannot be run here, or empty.
QString sandboxProblem(BotUser *user)
{
    static BotUser botUser;
    static const QString problem = [] {
        if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            return QStringLiteral("no unshare program (util-linux)");
        if (::geteuid() == 0) {
            const passwd *nobody = ::getpwnam("nobody");
            if (!nobody)
                return QStringLiteral("no user \"nobody\" to run the bot as");
            botUser = {nobody->pw_uid, nobody->pw_gid};
            if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
                return QStringLiteral("no setpriv program (util-linux)");
        }
        // Everything at once: the namespaces, loopback, the user, and a
        // folder that the user can write to.
        QTemporaryDir dir;
        if (!dir.isValid()
            || ::chown(QFile::encodeName(dir.path()).constData(), botUser.uid, botUser.gid) != 0)
            return QStringLiteral("cannot make a bot folder in %1").arg(QDir::tempPath());
        QProcess probe;
        start(probe, {QStandardPaths::findExecutable(QStringLiteral("test")), "-w", dir.path()},
              dir.path());
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit
            || probe.exitCode() != 0)
            return QStringLiteral("cannot run a program as an unprivileged user in a private "
                                  "network namespace: %1")
                .arg(QString::fromLocal8Bit(probe.readAll()).trimmed());
        return QString();
    }();
    if (user)
        *user = botUser;
    return problem;
}

// Eggdrop 1.10 as the build installed it, copied once a test program to a
// scratch folder of the system's that the bot's user can reach: the build
// tree may sit in a folder that only its owner may enter (a home of mode
// 0700), and the bot runs as nobody when the tests run as root.
QString reachable110(const QString &installed, QString *why)
{
    static QTemporaryDir scratch(QDir(QDir::tempPath()).filePath(QStringLiteral("quillmarsh-eggdrop-XXXXXX")));
    static const QString problem = [&installed] {
        const QString copy = scratch.filePath(QStringLiteral("eggdrop-1.10.0"));
        QProcess cp;
        cp.setProcessChannelMode(QProcess::MergedChannels);
        // The folders the bot's user needs to enter and read, whatever the
        // umask of whoever built it.
        cp.start(QStringLiteral("sh"), {"-c", "cp -R -- \"$0\" \"$1\" && chmod -R a+rX -- \"$1\" "
                                              "&& chmod a+x -- \"$2\"",
                                        installed, copy, scratch.path()});
        if (!scratch.isValid() || !cp.waitForFinished(120000) || cp.exitCode() != 0)
            return QStringLiteral("cannot copy Eggdrop 1.10.0 to %1: %2")
                .arg(QDir::tempPath(), QString::fromLocal8Bit(cp.readAll()).trimmed());
        return QString();
    }();
    *why = problem;
    return problem.isEmpty() ? scratch.filePath(QStringLiteral("eggdrop-1.10.0")) : QString();
}

} // namespace

QString eggdrop110Dir()
{
    const QString dir = QStringLiteral(QUILLMARSH_EGGDROP110);
    return QFileInfo(QDir(dir).filePath(QStringLiteral("eggdrop"))).isExecutable() ? dir : QString();
}

bool giveToBot(const QString &path)
{
    BotUser user;
    sandboxProblem(&user);
    return ::geteuid() != 0 || ::chown(QFile::encodeName(path).constData(), user.uid, user.gid) == 0;
}

bool findBot(BotVersion version, Bot *bot, QString *why)
{
    *why = sandboxProblem(nullptr);
    if (!why->isEmpty())
        return false;
    Bot found;
    found.version = version;
    const QList<std::pair<QString, QString>> marks = {{"modules", "/modules/server.so"},
                                                      {"help", "/help/core.help"},
                                                      {"text", "/text/motd"},
                                                      {"scripts", "/scripts/alltools.tcl"}};
    if (version == BotVersion::Eggdrop110) {
        if (eggdrop110Dir().isEmpty()) {
            *why = QStringLiteral("Eggdrop 1.10.0 was not built (the setup test eggdrop110 builds it "
                                  "from ../shared/eggdrop-1.10.0.tar.xz)");
            return false;
        }
        const QString dir = reachable110(eggdrop110Dir(), why);
        if (dir.isEmpty())
            return false;
        found.program = QDir(dir).filePath(QStringLiteral("eggdrop"));
        for (const char *folder : {"modules", "help", "text", "scripts", "language"})
            found.folders[QLatin1String(folder)] = QDir(dir).filePath(QLatin1String(folder));
    } else {
        found.program = QStandardPaths::findExecutable(QStringLiteral("eggdrop"));
        if (found.program.isEmpty()) {
            *why = QStringLiteral("no eggdrop program (Debian package eggdrop)");
            return false;
        }
        QProcess dpkg;
        dpkg.start(QStringLiteral("dpkg-query"), {"-L", "eggdrop", "eggdrop-data"});
        dpkg.waitForFinished(30000);
        for (const QByteArray &line : dpkg.readAllStandardOutput().split('\n'))
            for (const auto &[folder, mark] : marks)
                if (line.endsWith(mark.toLatin1()))
                    found.folders[folder] = QFileInfo(QString::fromLocal8Bit(line)).path();
        if (found.folders.size() != marks.size()) {
            *why = QStringLiteral("the modules, help, text and scripts of Debian's eggdrop package "
                                  "were not found (dpkg-query -L eggdrop eggdrop-data)");
            return false;
        }
    }
    *bot = found;
    return true;
}

bool makeBotFolder(const Bot &bot, const QString &path, bool withProgram)
{
    for (auto it = bot.folders.cbegin(); it != bot.folders.cend(); ++it)
        if (!QFile::link(it.value(), QDir(path).filePath(it.key())))
            return false;
    if (withProgram && !QFile::link(bot.program, QDir(path).filePath(QStringLiteral("eggdrop"))))
        return false;
    return giveToBot(path);
}

BotRun runBot(const Bot &bot, const QString &folder, const QString &file, const QByteArray &enough,
              bool makeUserFile)
{
    BotRun run;
    run.problem = sandboxProblem(nullptr);
    if (!run.problem.isEmpty())
        return run;
    QProcess process;
    // Its standard output a line at a time, as on a terminal: what the bot
    // prints with stdio is otherwise still in its buffer when it is ended.
    QStringList program = {"stdbuf", "-oL", bot.program, "-n", "-m", file};
    if (!makeUserFile)
        program.removeAt(4);
    start(process, program, folder);
    if (!process.waitForStarted(10000)) {
        run.problem = process.errorString();
        return run;
    }
    run.group = process.processId();
    // A guard against a bot that hangs, not a measure: it takes well under
    // a second either way.
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired();) {
        process.waitForReadyRead(100);
        run.output += process.readAll();
        if (process.state() == QProcess::NotRunning
            || (run.output.contains(MainLoop) && (enough.isEmpty() || run.output.contains(enough))))
            break;
    }
    run.stopped = process.state() == QProcess::NotRunning;
    if (!run.stopped) {
        ::kill(pid_t(-run.group), SIGKILL);
        process.waitForFinished(10000);
    }
    run.output += process.readAll();
    run.reachedLoop = run.output.contains(MainLoop);
    if (!groupGone(run.group))
        run.problem = QStringLiteral("a process of the bot is left behind");
    return run;
}

qint64 startInBackground(const Bot &bot, const QString &folder, const QString &file,
                         QString *problem, bool makeUserFile)
{
    *problem = sandboxProblem(nullptr);
    if (!problem->isEmpty())
        return 0;
    QProcess process;
    QStringList program = {bot.program, "-m", file};
    if (!makeUserFile)
        program.removeAt(1);
    start(process, program, folder);
    // The bot forks and its first process ends once the second runs.
    if (!process.waitForFinished(30000)) {
        ::kill(pid_t(-process.processId()), SIGKILL);
        process.waitForFinished();
        *problem = QStringLiteral("the bot did not leave for the background");
        return 0;
    }
    const QByteArray output = process.readAll();
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(50)) {
        const QStringList pidFiles = QDir(folder).entryList({QStringLiteral("pid.*")}, QDir::Files);
        if (pidFiles.isEmpty())
            continue;
        QFile pidFile(QDir(folder).filePath(pidFiles.constFirst()));
        const qint64 pid = pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toLongLong() : 0;
        if (pid > 0)
            return pid;
    }
    *problem = QStringLiteral("the bot wrote no pid file:\n") + QString::fromLocal8Bit(output);
    return 0;
}

void stopBot(qint64 pid)
{
    if (pid <= 0 || ::kill(pid_t(pid), SIGKILL) != 0)
        return;
    // Not our child: gone once /proc no longer has it, or has it as a
    // zombie that its new parent has yet to reap.
    for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); QThread::msleep(20)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return;
        const QByteArray line = stat.readAll();
        if (line.mid(line.lastIndexOf(')') + 2, 1) == "Z")
            return;
    }
}

} // namespace botkit
