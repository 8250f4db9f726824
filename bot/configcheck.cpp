#include "configcheck.h"

#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include <tcl.h>

#include "botrules.h"

namespace ConfigCheck {

namespace {

using namespace BotRules;
using Severity = Finding::Severity;

// A loop that never ends must not hang the program: the text gets this many
// commands, plus some for each line, and this much time.
constexpr long CommandsAllowed = 2'000'000;
constexpr long CommandsPerLine = 20;
constexpr long SecondsAllowed = 10;

bool contains(const char *blankSeparated, std::string_view word)
{
    std::string_view rest(blankSeparated);
    while (!rest.empty()) {
        const auto end = std::min(rest.find(' '), rest.size());
        if (rest.substr(0, end) == word)
            return true;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}

std::string_view view(Tcl_Obj *obj)
{
    int length = 0;
    const char *bytes = Tcl_GetStringFromObj(obj, &length);
    return {bytes, size_t(length)};
}

QString qstring(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Commands of the bot that answer a question; the file may test what they
// say, so they answer "no" rather than nothing.
bool answersWithNumber(std::string_view name)
{
    for (std::string_view prefix : {"is", "valid", "match", "count", "botis", "has", "was"})
        if (name.starts_with(prefix))
            return true;
    for (std::string_view exact : {"onchan", "botonchan", "handonchan", "passwdok", "rfcequal",
                                   "unixtime", "rand", "queuesize", "dccused", "getting-users",
                                   "hand2idx", "islinked"})
        if (name == exact)
            return true;
    return false;
}

// One check: a fresh safe interpreter running one text.
class Run
{
public:
    explicit Run(const QByteArray &utf8);
    ~Run();
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    QList<Finding> findings();

private:
    struct Binding
    {
        Run *run;
        const Command *command;
    };
    // A setting the bot checks as it is set, or (setting null) one of those
    // it looks at once the file is read.
    struct Watch
    {
        Run *run;
        const Setting *setting;
    };

    void define(const char *module);
    void defineStubs();
    void readToEnd();
    void afterReading();
    int lineAt(const char *position);
    void add(int line, Severity severity, const QString &message);
    void stopBot(const QString &why);

    int call(const Command &command, int objc, Tcl_Obj *const objv[]);
    void loadModule(const std::string &name);
    int bind(int objc, Tcl_Obj *const objv[]);
    int listen(int objc, Tcl_Obj *const objv[]);
    int file(int objc, Tcl_Obj *const objv[]);
    const char *refusal(const Setting &setting, const char *value);
    void watch(const char *name, const Setting *setting);
    QString value(const char *name) const;

    static int botCommand(ClientData data, Tcl_Interp *, int objc, Tcl_Obj *const objv[]);
    static char *settingWritten(ClientData data, Tcl_Interp *, const char *name, const char *element,
                                int flags);

    const QByteArray m_text;
    Tcl_Interp *m_parent = nullptr;
    Tcl_Interp *m_interp = nullptr;
    QList<Finding> m_findings;
    std::deque<Binding> m_bindings;
    std::deque<Watch> m_watches;

    // Where the reading is: the top-level command running, and how far the
    // lines have been counted (always forward, so counting is linear).
    int m_line = 1;
    const char *m_counted = nullptr;
    int m_countedLine = 1;
    bool m_stopped = false; // the bot stops at the command running

public:
    // Where the line of the command running is also written, for a check
    // that watches from outside.
    volatile int *progress = nullptr;
private:

    std::set<std::string> m_loaded;
    int m_firstModuleLine = 0;
    int m_serverLine = 0;
    std::set<std::string> m_bindTypes;
    std::map<long, int> m_ports; // port listened on: the line
    std::map<std::string, int> m_setAt; // settings looked at once the file is read: last line set
    std::string m_traceMessage;
};

Run::Run(const QByteArray &utf8)
    : m_text(utf8)
{
    static std::once_flag tclReady;
    std::call_once(tclReady, [] { Tcl_FindExecutable(nullptr); });
    m_parent = Tcl_CreateInterp();
    m_interp = Tcl_CreateSlave(m_parent, "config", 1);

    const long lines = std::count(m_text.begin(), m_text.end(), '\n') + 1;
    Tcl_LimitTypeSet(m_interp, TCL_LIMIT_COMMANDS);
    Tcl_LimitSetCommands(m_interp, int(std::min<long>(CommandsAllowed + CommandsPerLine * lines,
                                                      INT_MAX)));
    Tcl_Time deadline;
    Tcl_GetTime(&deadline);
    deadline.sec += SecondsAllowed;
    Tcl_LimitTypeSet(m_interp, TCL_LIMIT_TIME);
    Tcl_LimitSetTime(m_interp, &deadline);

    for (const char *name : {"HOME", "USER", "LOGNAME", "PATH", "LANG", "SHELL"})
        Tcl_SetVar2(m_interp, "env", name, "", TCL_GLOBAL_ONLY);
    defineStubs();
    define("core");
}

Run::~Run()
{
    Tcl_DeleteInterp(m_parent);
}

// The bot's commands and settings that `module` brings.
void Run::define(const char *module)
{
    for (const char *type = module == std::string_view("core") ? CoreBindTypes
                                                              : findModule(module)->bindTypes;
         *type;) {
        const size_t length = std::strcspn(type, " ");
        m_bindTypes.emplace(type, length);
        type += length + (type[length] == ' ');
    }
    for (const Command &command : commands()) {
        if (std::strcmp(command.module, module) != 0)
            continue;
        m_bindings.push_back({this, &command});
        Tcl_CreateObjCommand(m_interp, command.name, botCommand, &m_bindings.back(), nullptr);
    }
    for (const Setting &s : settings()) {
        if (std::strcmp(s.module, module) != 0)
            continue;
        // A value the file gave before the module came is kept, unchecked,
        // as the bot does.
        if (!Tcl_GetVar2(m_interp, s.name, nullptr, TCL_GLOBAL_ONLY))
            Tcl_SetVar2(m_interp, s.name, nullptr, s.initial, TCL_GLOBAL_ONLY);
        if (s.kind != Kind::Text)
            watch(s.name, &s);
    }
    if (module == std::string_view("core"))
        for (const char *name : {"nick", "botnet-nick", "owner"})
            watch(name, nullptr);
}

void Run::watch(const char *name, const Setting *setting)
{
    m_watches.push_back({this, setting});
    Tcl_TraceVar2(m_interp, name, nullptr, TCL_GLOBAL_ONLY | TCL_TRACE_WRITES, settingWritten,
                  &m_watches.back());
}

// The bot's Tcl has what a safe interpreter hides (files, processes,
// sockets) and prints where a safe one cannot: these answer as a scratch
// folder with nothing in it would, and touch nothing.
void Run::defineStubs()
{
    static const Command quiet[] = {
        {"stub", "source", nullptr}, {"stub", "puts", nullptr},
        {"stub", "after", nullptr},            {"stub", "exec", nullptr},
        {"stub", "open", nullptr},             {"stub", "socket", nullptr},
        {"stub", "glob", nullptr},             {"stub", "load", nullptr},
        {"stub", "cd", nullptr},               {"stub", "pwd", nullptr},
        {"stub", "fconfigure", nullptr},       {"stub", "encoding", nullptr},
        {"stub", "exit", nullptr},             {"stub", "file", nullptr},
    };
    for (const Command &command : quiet) {
        m_bindings.push_back({this, &command});
        Tcl_CreateObjCommand(m_interp, command.name, botCommand, &m_bindings.back(), nullptr);
    }
}

int Run::lineAt(const char *position)
{
    m_countedLine += int(std::count(m_counted, position, '\n'));
    m_counted = position;
    return m_countedLine;
}

void Run::add(int line, Severity severity, const QString &message)
{
    m_findings.append({line, severity, message});
}

void Run::stopBot(const QString &why)
{
    add(m_line, Severity::Error, why);
    m_stopped = true;
    Tcl_CancelEval(m_interp, nullptr, nullptr, TCL_CANCEL_UNWIND);
}

// Reads the text as the bot's `source` does: one command after another,
// each run before the next is parsed, stopping at the first error.
void Run::readToEnd()
{
    const char *position = m_text.constData();
    const char *const end = position + m_text.size();
    m_counted = position;
    while (position < end && !m_stopped) {
        Tcl_Parse parse;
        if (Tcl_ParseCommand(m_interp, position, int(end - position), 0, &parse) != TCL_OK) {
            m_line = lineAt(parse.commandStart ? parse.commandStart : position);
            stopBot(qstring(view(Tcl_GetObjResult(m_interp))));
            return;
        }
        const char *start = parse.commandStart;
        const char *next = start + parse.commandSize;
        const int words = parse.numWords;
        Tcl_FreeParse(&parse);
        m_line = lineAt(start);
        if (progress)
            *progress = m_line;
        if (words > 0) {
            const int code = Tcl_EvalEx(m_interp, start, int(next - start), TCL_EVAL_GLOBAL);
            if (m_stopped)
                return;
            if (Tcl_LimitExceeded(m_interp)) {
                stopBot(QStringLiteral("the file runs on and on here (a loop that never ends?): "
                                       "the bot would never finish reading it"));
                return;
            }
            if (code == TCL_BREAK || code == TCL_CONTINUE) {
                stopBot(QStringLiteral("invoked \"%1\" outside of a loop")
                            .arg(code == TCL_BREAK ? "break" : "continue"));
                return;
            }
            if (code == TCL_ERROR) {
                m_line += Tcl_GetErrorLine(m_interp) - 1;
                stopBot(qstring(view(Tcl_GetObjResult(m_interp))));
                return;
            }
        }
        position = next;
    }
    afterReading();
}

QString Run::value(const char *name) const
{
    const char *v = Tcl_GetVar2(m_interp, name, nullptr, TCL_GLOBAL_ONLY);
    return v ? QString::fromUtf8(v).trimmed() : QString();
}

// What the bot looks at once it has read the whole file.
void Run::afterReading()
{
    const auto lineOf = [this](const char *name) { return std::max(1, m_setAt[name]); };
    if (m_loaded.contains("server")) {
        int servers = 0;
        Tcl_Obj *list = Tcl_GetVar2Ex(m_interp, "servers", nullptr, TCL_GLOBAL_ONLY);
        if (list && Tcl_ListObjLength(nullptr, list, &servers) != TCL_OK)
            servers = 1;
        if (servers == 0)
            add(m_serverLine, Severity::Error,
                QStringLiteral("the server module is loaded but no server is added: "
                               "the bot stops (\"NO SERVERS ADDED\")"));
    } else {
        add(1, Severity::Warning,
            QStringLiteral("the server module is not loaded: the bot starts but never reaches IRC"));
    }
    if (!m_loaded.empty() && !m_loaded.contains(EncryptionModule))
        add(m_firstModuleLine, Severity::Error,
            QStringLiteral("modules are loaded but no encryption module: the bot stops until "
                           "the %1 module is loaded")
                .arg(QLatin1String(EncryptionModule)));
    if (value("nick").isEmpty() && value("botnet-nick").isEmpty())
        add(lineOf("nick"), Severity::Error,
            QStringLiteral("the bot has no name: nick is empty (\"NO BOT NAME\")"));
    if (value("owner").remove(QLatin1Char(',')).trimmed().isEmpty())
        add(lineOf("owner"), Severity::Warning,
            QStringLiteral("owner is empty: nobody will be the bot's owner"));
}

int Run::botCommand(ClientData data, Tcl_Interp *, int objc, Tcl_Obj *const objv[])
{
    const Binding &b = *static_cast<const Binding *>(data);
    return b.run->call(*b.command, objc, objv);
}

int Run::call(const Command &command, int objc, Tcl_Obj *const objv[])
{
    const Arity expected = arity(command.usage);
    if (objc - 1 < expected.least || (expected.most >= 0 && objc - 1 > expected.most)) {
        Tcl_SetObjResult(m_interp, Tcl_ObjPrintf("wrong # args: should be \"%s\"", command.usage));
        return TCL_ERROR;
    }
    const std::string_view name = command.name;
    Tcl_ResetResult(m_interp);
    if (name == "loadmodule" || name == "checkmodule") {
        loadModule(std::string(view(objv[1])));
    } else if (name == "bind" || name == "unbind") {
        return bind(objc, objv);
    } else if (name == "listen") {
        return listen(objc, objv);
    } else if (name == "file") {
        return file(objc, objv);
    } else if (name == "die" || name == "exit") {
        stopBot(QStringLiteral("the file ends the bot here (%1)").arg(qstring(name)));
        return TCL_ERROR;
    } else if (name == "encoding" && objc > 1) {
        Tcl_SetObjResult(m_interp, objv[objc - 1]);
    } else if (answersWithNumber(name)) {
        Tcl_SetObjResult(m_interp, Tcl_NewIntObj(0));
    }
    return TCL_OK;
}

// The bot loads what a module needs by itself, first (share brings
// transfer and channels).
void Run::loadModule(const std::string &name)
{
    if (m_loaded.contains(name))
        return;
    const Module *module = findModule(name.c_str());
    if (!module) {
        add(m_line, Severity::Warning,
            QStringLiteral("the bot has no module \"%1\": it starts without it")
                .arg(qstring(name)));
        return;
    }
    if (m_loaded.empty())
        m_firstModuleLine = m_line;
    for (const char *need = module->needs; *need;) {
        const size_t length = std::strcspn(need, " ");
        loadModule(std::string(need, length));
        need += length + (need[length] == ' ');
    }
    m_loaded.insert(name);
    if (name == "server")
        m_serverLine = m_line;
    define(module->name);
}

int Run::bind(int objc, Tcl_Obj *const objv[])
{
    (void)objc;
    if (m_bindTypes.contains(std::string(view(objv[1]))))
        return TCL_OK;
    std::string known;
    for (const std::string &type : m_bindTypes)
        known += (known.empty() ? "" : ", ") + type;
    Tcl_SetObjResult(m_interp, Tcl_ObjPrintf("bad type, should be one of: %s", known.c_str()));
    return TCL_ERROR;
}

int Run::listen(int objc, Tcl_Obj *const objv[])
{
    (void)objc;
    const std::string type(view(objv[2]));
    if (!contains(ListenTypes, type)) {
        Tcl_SetObjResult(m_interp, Tcl_NewStringObj("invalid listen type: must be one of bots, "
                                                    "users, all, off, script", -1));
        return TCL_ERROR;
    }
    // The bot reads the port as C's atoi does; a leading + asks for SSL.
    std::string port(view(objv[1]));
    if (port.starts_with('+'))
        port.erase(0, 1);
    char *end = nullptr;
    const long number = std::strtol(port.c_str(), &end, 10);
    if (port.empty() || *end || number < 1 || number > 65535) {
        add(m_line, Severity::Warning,
            QStringLiteral("\"%1\" is not a port from 1 to 65535: the bot listens on another port")
                .arg(qstring(view(objv[1]))));
        return TCL_OK;
    }
    if (type == "off") {
        m_ports.erase(number);
        return TCL_OK;
    }
    if (const auto it = m_ports.find(number); it != m_ports.end())
        add(m_line, Severity::Warning,
            QStringLiteral("port %1 is listened on already (line %2): this listen takes it over")
                .arg(number)
                .arg(it->second));
    m_ports[number] = m_line;
    return TCL_OK;
}

// `file`: names are worked out as Tcl does; the disk is a scratch folder
// with nothing in it.
int Run::file(int objc, Tcl_Obj *const objv[])
{
    if (objc < 2)
        return TCL_OK;
    const std::string_view sub = view(objv[1]);
    for (std::string_view pure : {"dirname", "tail", "join", "extension", "rootname", "split"}) {
        if (sub != pure)
            continue;
        // Worked out by the full interpreter outside, which has them.
        const int code = Tcl_EvalObjv(m_parent, objc, objv, TCL_EVAL_GLOBAL);
        Tcl_SetObjResult(m_interp, Tcl_GetObjResult(m_parent));
        return code;
    }
    Tcl_SetObjResult(m_interp, Tcl_NewIntObj(0));
    return TCL_OK;
}

char *Run::settingWritten(ClientData data, Tcl_Interp *interp, const char *name,
                          const char *element, int)
{
    const Watch &w = *static_cast<const Watch *>(data);
    if (element)
        return nullptr;
    if (!w.setting) {
        w.run->m_setAt[name] = w.run->m_line;
        return nullptr;
    }
    const char *value = Tcl_GetVar2(interp, name, nullptr, TCL_GLOBAL_ONLY);
    return const_cast<char *>(value ? w.run->refusal(*w.setting, value) : nullptr);
}

// Why the bot refuses the value of a setting it checks, in its own words
// where they are clear; null when it takes the value.
const char *Run::refusal(const Setting &setting, const char *value)
{
    long number = 0;
    switch (setting.kind) {
    case Kind::Text:
        return nullptr;
    case Kind::ReadOnly:
        return "read-only variable: the bot sets it itself";
    case Kind::Permissions: {
        // Octal digits, as in 0600.
        const std::string_view digits(value);
        if (!digits.empty() && digits.find_first_not_of("01234567") == std::string_view::npos
            && digits.find_first_not_of('0') != std::string_view::npos)
            return nullptr;
        m_traceMessage = "invalid file permissions \"" + std::string(digits)
                         + "\": octal digits are wanted, such as 0600";
        return m_traceMessage.c_str();
    }
    case Kind::Number:
    case Kind::AtLeastFive:
        // The bot works the value out as an expression.
        if (Tcl_ExprLong(m_interp, value, &number) != TCL_OK) {
            Tcl_ResetResult(m_interp);
            m_traceMessage = "the bot wants a number here, not \"" + std::string(value) + "\"";
            return m_traceMessage.c_str();
        }
        if (setting.kind == Kind::AtLeastFive && number < 5) {
            m_traceMessage = std::string(setting.name) + " cannot be less than 5";
            return m_traceMessage.c_str();
        }
        return nullptr;
    }
    return nullptr;
}

QList<Finding> Run::findings()
{
    readToEnd();
    std::stable_sort(m_findings.begin(), m_findings.end(), [](const Finding &a, const Finding &b) {
        return std::pair(a.severity, a.line) < std::pair(b.severity, b.line);
    });
    return m_findings;
}

} // namespace

namespace {

// How much more memory than it already has the check's process may take,
// and how long the check may run before it is stopped from outside.
constexpr rlim_t MemoryAllowed = rlim_t(1) << 30;
constexpr int MillisecondsAllowed = (SecondsAllowed + 5) * 1000;

// Findings through a pipe: one a line, "LINE SEVERITY MESSAGE".
QByteArray serialize(const QList<Finding> &findings)
{
    QByteArray out;
    for (const Finding &f : findings)
        out += QByteArray::number(f.line) + ' ' + (f.severity == Severity::Error ? "e " : "w ")
               + f.message.toUtf8().replace('\n', ' ') + '\n';
    return out;
}

QList<Finding> deserialize(const QByteArray &in)
{
    QList<Finding> findings;
    for (const QByteArray &line : in.split('\n')) {
        const int blank = int(line.indexOf(' '));
        if (blank < 0 || line.size() < blank + 3)
            continue;
        findings.append({line.left(blank).toInt(),
                         line[blank + 1] == 'e' ? Severity::Error : Severity::Warning,
                         QString::fromUtf8(line.mid(blank + 3))});
    }
    return findings;
}

// The child's side: a memory limit a little above what the process holds,
// no core file, the check, its findings down the pipe.
[[noreturn]] void checkInChild(const QByteArray &utf8, int out, volatile int *progress)
{
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    if (pages > 0) {
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + MemoryAllowed;
        const rlimit memory{limit, limit};
        setrlimit(RLIMIT_AS, &memory);
    }
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    Run run(utf8);
    run.progress = progress;
    const QByteArray findings = serialize(run.findings());
    for (qsizetype done = 0; done < findings.size();) {
        const ssize_t n = ::write(out, findings.constData() + done, size_t(findings.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(2);
        done += n;
    }
    _exit(0);
}

} // namespace

QList<Finding> check(const QString &text)
{
    // Tcl gives up the whole process when it cannot have the memory a text
    // asks for (a value doubled in a loop): the check runs in a process of
    // its own, and what stops that process becomes a finding at the line
    // it had reached.
    const QByteArray utf8 = text.toUtf8();
    auto *progress = static_cast<volatile int *>(
        mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    int fds[2];
    if (progress == MAP_FAILED || pipe2(fds, O_CLOEXEC) != 0) {
        if (progress != MAP_FAILED)
            munmap(const_cast<int *>(progress), sizeof(int));
        return Run(utf8).findings();
    }
    *progress = 1;
    const pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        checkInChild(utf8, fds[1], progress);
    }
    ::close(fds[1]);
    QByteArray out;
    bool timedOut = false;
    if (child > 0) {
        char buffer[65536];
        for (;;) {
            pollfd wait{fds[0], POLLIN, 0};
            const int ready = ::poll(&wait, 1, MillisecondsAllowed);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                timedOut = true;
                ::kill(child, SIGKILL);
                break;
            }
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            out.append(buffer, n);
        }
    }
    ::close(fds[0]);
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const int line = *progress;
    munmap(const_cast<int *>(progress), sizeof(int));
    if (child < 0)
        return Run(utf8).findings();
    if (!timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return deserialize(out);
    return {{line, Severity::Error,
             timedOut ? QStringLiteral("the file runs on and on here: the bot would never finish "
                                       "reading it")
                      : QStringLiteral("the file asks here for more memory than the bot could "
                                       "have: it would stop")}};
}

QList<Finding> checkBytes(const QByteArray &bytes)
{
    // The bot's Tcl reads CR LF as LF; turned in one pass, since replace()
    // moves the rest of the bytes every so many replacements.
    QByteArray lf(bytes.size(), Qt::Uninitialized);
    char *to = lf.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n')
            *to++ = bytes[i];
    lf.truncate(to - lf.constData());
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(lf);
    if (utf8.hasError())
        text = QString::fromLatin1(lf);
    return check(text);
}

QString allClear()
{
    return QStringLiteral("The bot should start with this file.");
}

bool botStarts(const QList<Finding> &findings)
{
    return std::none_of(findings.begin(), findings.end(),
                        [](const Finding &f) { return f.severity == Finding::Severity::Error; });
}

} // namespace ConfigCheck
