#include "checkinterp.h"

#include <arpa/inet.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include <tcl.h>

#include "botfolder.h"
#include "channelsettings.h"
#include "checkwords.h"

namespace ConfigCheck {

namespace {

using namespace BotRules;
using namespace CheckWords;
using Severity = Finding::Severity;

// A loop that never ends must not hang the program: the text gets this many
// commands, plus some for each line, and this much time.
constexpr long CommandsAllowed = 2'000'000;
constexpr long CommandsPerLine = 20;

bool contains(const std::vector<std::string> &words, std::string_view word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// "a, b or c"
std::string listed(const std::vector<std::string> &words, const char *last)
{
    std::string out;
    for (size_t i = 0; i < words.size(); ++i)
        out += (i == 0 ? "" : i + 1 == words.size() ? last : ", ") + words[i];
    return out;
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
    Run(const QByteArray &utf8, const Rules &rules, const FolderFacts &folder);
    ~Run();
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    QList<Finding> findings();
    const FolderQuestions &unanswered() const { return m_folder.unanswered(); }

private:
    struct Binding
    {
        Run *run;
        const Command *command;
    };
    // A setting the bot checks or warns about as it is set, or (setting
    // null) one of those it looks at once the file is read.
    struct Watch
    {
        Run *run;
        const Setting *setting;
    };

    void define(const std::string &module);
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
    void filesOpened();
    int passwordLine();
    const char *refusal(const Setting &setting, const char *value);
    void watch(const std::string &name, const Setting *setting);
    void warnOfWrite(const char *name, const char *value);
    QString value(const char *name) const;

    static int botCommand(ClientData data, Tcl_Interp *, int objc, Tcl_Obj *const objv[]);
    static char *settingWritten(ClientData data, Tcl_Interp *, const char *name, const char *element,
                                int flags);

    const QByteArray m_text;
    const Rules &m_rules;
    BotFolder m_folder;
    ChannelSettings m_channels;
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
    int m_serversAdded = 0; // by `server add`
    int m_passwordLine = 0;  // the first `server add` with a password
    std::set<std::pair<int, std::string>> m_warned; // line, setting
    std::set<std::string> m_bindTypes;
    std::map<long, int> m_ports; // port listened on: the line
    std::map<std::string, int> m_setAt; // settings looked at once the file is read: last line set
    std::string m_traceMessage;
};

Run::Run(const QByteArray &utf8, const Rules &rules, const FolderFacts &folder)
    : m_text(utf8)
    , m_rules(rules)
    , m_folder(folder)
    , m_channels(rules)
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
void Run::define(const std::string &module)
{
    const bool core = module == "core";
    for (const std::string &type : core ? m_rules.coreBindTypes : m_rules.findModule(module)->bindTypes)
        m_bindTypes.insert(type);
    for (const Command &command : m_rules.commands) {
        if (command.module != module)
            continue;
        m_bindings.push_back({this, &command});
        Tcl_CreateObjCommand(m_interp, command.name.c_str(), botCommand, &m_bindings.back(), nullptr);
    }
    const auto warned = [this](const std::string &name) {
        return std::any_of(m_rules.warnings.begin(), m_rules.warnings.end(), [&name](const Warning &w) {
            return w.on != Warning::On::Module && w.name == name;
        });
    };
    for (const Setting &s : m_rules.settings) {
        if (s.module != module)
            continue;
        // A value the file gave before the module came is kept, unchecked,
        // as the bot does.
        if (!Tcl_GetVar2(m_interp, s.name.c_str(), nullptr, TCL_GLOBAL_ONLY))
            Tcl_SetVar2(m_interp, s.name.c_str(), nullptr, s.initial.c_str(), TCL_GLOBAL_ONLY);
        if (s.kind != Kind::Text || warned(s.name))
            watch(s.name, &s);
    }
    if (!core)
        return;
    for (const char *name : {"nick", "botnet-nick", "owner", "userfile", "ssl-privatekey",
                             "ssl-certificate", "ssl-cafile", "chanfile", "pidfile", "pid-file",
                             "servers", "sasl-password"})
        watch(name, nullptr);
    // What the bot warns about though it has no such setting (old names).
    std::set<std::string> names;
    for (const Warning &w : m_rules.warnings)
        if (w.on == Warning::On::Setting && !m_rules.findSetting(w.name) && names.insert(w.name).second)
            watch(w.name, nullptr);
}

void Run::watch(const std::string &name, const Setting *setting)
{
    m_watches.push_back({this, setting});
    Tcl_TraceVar2(m_interp, name.c_str(), nullptr, TCL_GLOBAL_ONLY | TCL_TRACE_WRITES,
                  settingWritten, &m_watches.back());
}

// What the bot prints when the file sets `name` (to `value`): once a line.
void Run::warnOfWrite(const char *name, const char *value)
{
    for (const Warning &w : m_rules.warnings) {
        if (w.on == Warning::On::Module || w.name != name)
            continue;
        if (w.on == Warning::On::Value) {
            const Setting *s = m_rules.findSetting(name);
            if (!(s && s->anyCase ? sameIgnoringCase(w.value, value) : w.value == value))
                continue;
        }
        if (m_warned.emplace(m_line, w.name + '\t' + w.value).second)
            add(m_line, Severity::Warning,
                QStringLiteral("the bot warns: %1").arg(qstring(w.message)));
    }
}

// The bot's Tcl has what a safe interpreter hides (files, processes,
// sockets) and prints where a safe one cannot: these answer as a scratch
// folder with nothing in it would, and touch nothing.
void Run::defineStubs()
{
    static const Command quiet[] = {
        {"stub", "source", {}},     {"stub", "puts", {}},     {"stub", "after", {}},
        {"stub", "exec", {}},       {"stub", "open", {}},     {"stub", "socket", {}},
        {"stub", "glob", {}},       {"stub", "load", {}},     {"stub", "cd", {}},
        {"stub", "pwd", {}},        {"stub", "fconfigure", {}}, {"stub", "encoding", {}},
        {"stub", "exit", {}},       {"stub", "file", {}},
    };
    for (const Command &command : quiet) {
        m_bindings.push_back({this, &command});
        Tcl_CreateObjCommand(m_interp, command.name.c_str(), botCommand, &m_bindings.back(),
                             nullptr);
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
        if (servers + m_serversAdded == 0)
            add(m_serverLine, Severity::Error,
                QStringLiteral("the server module is loaded but no server is added: "
                               "the bot stops (\"%1\")")
                    .arg(qstring(m_rules.stopServers)));
    } else {
        add(1, Severity::Warning,
            QStringLiteral("the server module is not loaded: the bot starts but never reaches IRC"));
    }
    const bool encrypted = std::any_of(m_rules.encryptionModules.begin(), m_rules.encryptionModules.end(),
                                       [this](const std::string &m) { return m_loaded.contains(m); });
    if ((m_rules.encryptionAlways || !m_loaded.empty()) && !encrypted)
        add(std::max(1, m_firstModuleLine), Severity::Error,
            QStringLiteral("no encryption module (%1) is loaded: the bot stops (\"%2\")")
                .arg(qstring(listed(m_rules.encryptionModules, " or ")),
                     qstring(m_rules.stopEncryption)));
    if (value("nick").isEmpty() && value("botnet-nick").isEmpty())
        add(lineOf("nick"), Severity::Error,
            QStringLiteral("the bot has no name: nick is empty (\"%1\")").arg(qstring(m_rules.stopName)));
    if (value("owner").remove(QLatin1Char(',')).trimmed().isEmpty())
        add(lineOf("owner"), Severity::Warning,
            QStringLiteral("owner is empty: nobody will be the bot's owner"));
    filesOpened();
}

// The line of the first password the file holds (0: none): of a server
// (host:port:password in the server list, or `server add` with one) or a
// setting named for one.
int Run::passwordLine()
{
    int line = m_passwordLine;
    const auto earlier = [&line](int other) {
        if (other > 0 && (line == 0 || other < line))
            line = other;
    };
    for (const Setting &s : m_rules.settings)
        if (s.kind == Kind::Text && s.name.find("password") != std::string::npos && !value(s.name.c_str()).isEmpty())
            earlier(std::max(1, m_setAt[s.name]));
    int count = 0;
    Tcl_Obj **entries = nullptr;
    Tcl_Obj *servers = Tcl_GetVar2Ex(m_interp, "servers", nullptr, TCL_GLOBAL_ONLY);
    if (servers && Tcl_ListObjGetElements(nullptr, servers, &count, &entries) == TCL_OK) {
        for (int i = 0; i < count; ++i) {
            std::string_view entry = view(entries[i]);
            // [an:IPv6:address]:port:password
            if (entry.starts_with('['))
                entry.remove_prefix(std::min(entry.find(']'), entry.size()));
            const size_t port = entry.find(':');
            const size_t password = port == std::string_view::npos ? port : entry.find(':', port + 1);
            if (password != std::string_view::npos && password + 1 < entry.size())
                earlier(std::max(1, m_setAt["servers"]));
        }
    }
    return line;
}

// The files the bot opens as it starts, once the file is read: the bot's
// folder tells, from what the text left set.
void Run::filesOpened()
{
    BotFolder::Settings settings;
    settings.value = [this](const char *name) {
        const char *v = Tcl_GetVar2(m_interp, name, nullptr, TCL_GLOBAL_ONLY);
        return v ? QString::fromUtf8(v) : QString();
    };
    settings.line = [this](const char *name) { return std::max(1, m_setAt[name]); };
    settings.botHas = [this](const char *name) { return m_rules.findSetting(name) != nullptr; };
    settings.channelsLoaded = m_loaded.contains("channels");
    settings.passwordLine = [this] { return passwordLine(); };
    m_findings += m_folder.filesOpened(settings);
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
        Tcl_SetObjResult(m_interp,
                         Tcl_ObjPrintf("wrong # args: should be \"%s\"", command.usage.c_str()));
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
    } else if (name == "server" && command.module == "server" && objc > 2 && view(objv[1]) == "add") {
        ++m_serversAdded;
        if (objc > 4 && !view(objv[4]).empty() && !m_passwordLine)
            m_passwordLine = m_line;
    } else if (name == "source" && objc > 1) {
        // The bot's Tcl reads the script from its folder; none here is run.
        if (!m_folder.holdsFile(qstring(view(objv[objc - 1])))) {
            Tcl_SetObjResult(m_interp, Tcl_ObjPrintf("couldn't read file \"%s\": no such file or "
                                                     "directory",
                                                     Tcl_GetString(objv[objc - 1])));
            return TCL_ERROR;
        }
    } else if (name == "file") {
        return file(objc, objv);
    } else if (name == "channel" && !m_rules.channelUsages.empty()) {
        return m_channels.channel(m_interp, objc, objv);
    } else if (name == "setudef") {
        return m_channels.setudef(m_interp, objv);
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
    const Module *module = m_rules.findModule(name);
    if (!module) {
        add(m_line, Severity::Warning,
            QStringLiteral("the bot has no module \"%1\": it starts without it")
                .arg(qstring(name)));
        return;
    }
    // The bot looks for it in its mod-path, from its folder.
    const QString file = value("mod-path") + QString::fromStdString(name) + QStringLiteral(".so");
    if (!m_folder.holdsFile(file)) {
        add(m_line, Severity::Warning,
            QStringLiteral("the bot cannot load the module \"%1\": %2 is not there; it starts "
                           "without it")
                .arg(qstring(name), m_folder.where(file)));
        return;
    }
    if (!module->requiredSetting.empty()) {
        const Setting *setting = m_rules.findSetting(module->requiredSetting);
        const char *v = Tcl_GetVar2(m_interp, module->requiredSetting.c_str(), nullptr, TCL_GLOBAL_ONLY);
        const std::string_view now = v ? v : "";
        if (setting && setting->anyCase ? !sameIgnoringCase(now, module->requiredValue)
                                        : now != module->requiredValue) {
            const auto stop = m_rules.stopModule.find(name);
            stopBot(QStringLiteral("the module \"%1\" needs %2 set to \"%3\" first: the bot stops "
                                   "(\"%4\")")
                        .arg(qstring(name), qstring(module->requiredSetting),
                             qstring(module->requiredValue),
                             qstring(stop == m_rules.stopModule.end() ? std::string_view() : stop->second)));
            return;
        }
    }
    if (m_loaded.empty())
        m_firstModuleLine = m_line;
    for (const std::string &need : module->needs)
        loadModule(need);
    m_loaded.insert(name);
    if (name == "server")
        m_serverLine = m_line;
    for (const Warning &w : m_rules.warnings)
        if (w.on == Warning::On::Module && w.name == name)
            add(m_line, Severity::Warning, QStringLiteral("the bot warns: %1").arg(qstring(w.message)));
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
    // A bot whose usage begins "listen ?ip? port" takes an address first,
    // and refuses a port out of range.
    int at = 1;
    const Command *command = m_rules.findCommand("listen");
    if (command && command->usage.starts_with("listen ?ip? port")) {
        const std::string first(view(objv[1]));
        char *rest = nullptr;
        std::strtol(first.c_str(), &rest, 10);
        if (*rest) {
            unsigned char address[16];
            if (inet_pton(AF_INET, first.c_str(), address) != 1
                && inet_pton(AF_INET6, first.c_str(), address) != 1) {
                Tcl_SetObjResult(m_interp, Tcl_NewStringObj("invalid IP address argument", -1));
                return TCL_ERROR;
            }
            at = 2;
        }
        const long port = objc > at ? std::atol(Tcl_GetString(objv[at])) : 0;
        if (port < 1 || port > 65535) {
            Tcl_SetObjResult(m_interp, Tcl_NewStringObj("invalid listen port", -1));
            return TCL_ERROR;
        }
        if (objc <= at + 1) {
            Tcl_SetObjResult(m_interp, Tcl_NewStringObj("missing listen type", -1));
            return TCL_ERROR;
        }
    }
    const std::string type(view(objv[at + 1]));
    if (!contains(m_rules.listenTypes, type)) {
        const std::string message = "invalid listen type: must be one of " + listed(m_rules.listenTypes, ", ");
        Tcl_SetObjResult(m_interp, Tcl_NewStringObj(message.c_str(), -1));
        return TCL_ERROR;
    }
    // The bot reads the port as C's atoi does; a leading + asks for SSL.
    std::string port(view(objv[at]));
    if (port.starts_with('+'))
        port.erase(0, 1);
    char *end = nullptr;
    const long number = std::strtol(port.c_str(), &end, 10);
    if (port.empty() || *end || number < 1 || number > 65535) {
        add(m_line, Severity::Warning,
            QStringLiteral("\"%1\" is not a port from 1 to 65535: the bot listens on another port")
                .arg(qstring(view(objv[at]))));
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
    const char *value = Tcl_GetVar2(interp, name, nullptr, TCL_GLOBAL_ONLY);
    w.run->warnOfWrite(name, value ? value : "");
    if (!w.setting) {
        w.run->m_setAt[name] = w.run->m_line;
        return nullptr;
    }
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
    case Kind::Permissions:
        // Octal digits, as in 0600.
        if (mayTake(setting, value))
            return nullptr;
        m_traceMessage = "invalid file permissions \"" + std::string(value)
                         + "\": octal digits are wanted, such as 0600";
        return m_traceMessage.c_str();
    case Kind::Address4:
    case Kind::OneOf:
        // A value the bot does not know ends it there and then.
        if (mayTake(setting, value))
            return nullptr;
        {
            const auto stop = m_rules.stopSetting.find(setting.name);
            stopBot(QStringLiteral("the bot stops here: %1 cannot be \"%2\" (\"%3\")")
                        .arg(qstring(setting.name), qstring(value),
                             qstring(stop == m_rules.stopSetting.end() ? std::string_view()
                                                                       : stop->second)));
        }
        return "the bot stops";
    case Kind::Number:
        // The bot works the value out as an expression.
        if (Tcl_ExprLong(m_interp, value, &number) != TCL_OK) {
            Tcl_ResetResult(m_interp);
            m_traceMessage = "the bot wants a number here, not \"" + std::string(value) + "\"";
            return m_traceMessage.c_str();
        }
        if (setting.hasLeast && number < setting.least) {
            m_traceMessage = setting.name + " cannot be less than " + std::to_string(setting.least);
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

Reading read(const QByteArray &utf8, const Rules &rules, const FolderFacts &folder, volatile int *progress)
{
    Run run(utf8, rules, folder);
    run.progress = progress;
    Reading reading;
    reading.findings = run.findings();
    reading.unanswered = run.unanswered();
    return reading;
}

} // namespace ConfigCheck
