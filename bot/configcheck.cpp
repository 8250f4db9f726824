#include "configcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <csignal>
#include <arpa/inet.h>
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
#include "configreader.h"

namespace ConfigCheck {

namespace {

using namespace BotRules;
using Severity = Finding::Severity;

// A loop that never ends must not hang the program: the text gets this many
// commands, plus some for each line, and this much time.
constexpr long CommandsAllowed = 2'000'000;
constexpr long CommandsPerLine = 20;
constexpr long SecondsAllowed = 10;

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

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                      == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view view(Tcl_Obj *obj)
{
    int length = 0;
    const char *bytes = Tcl_GetStringFromObj(obj, &length);
    return {bytes, size_t(length)};
}

QString qstring(std::string_view utf8)
{
    return ConfigReader::fromUtf8(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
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
    Run(const QByteArray &utf8, const Rules &rules, const QString &botFolder);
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
    int channel(int objc, Tcl_Obj *const objv[]);
    int setudef(int objc, Tcl_Obj *const objv[]);
    void filesOpened();
    int passwordLine();
    void warnOfReadablePassword();
    bool fileInFolder(const QString &path) const;
    const char *refusal(const Setting &setting, const char *value);
    void watch(const std::string &name, const Setting *setting);
    void warnOfWrite(const char *name, const char *value);
    bool inBotFolder(const QString &path, QString *where) const;
    void userFileRead(const QString &userfile, int line);
    enum class Pem { Certificate, PrivateKey };
    bool holdsPem(const QString &path, Pem kind) const;
    QString value(const char *name) const;

    static int botCommand(ClientData data, Tcl_Interp *, int objc, Tcl_Obj *const objv[]);
    static char *settingWritten(ClientData data, Tcl_Interp *, const char *name, const char *element,
                                int flags);

    const QByteArray m_text;
    const Rules &m_rules;
    const QString m_botFolder;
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
    std::set<std::string> m_channels; // added, by their names in small letters
    std::vector<UserSetting> m_userSettings;
};

Run::Run(const QByteArray &utf8, const Rules &rules, const QString &botFolder)
    : m_text(utf8)
    , m_rules(rules)
    , m_botFolder(botFolder)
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

// Whether `path` is a file in the bot's folder (a relative path from
// there), or there is no folder to look in.
bool Run::inBotFolder(const QString &path, QString *where) const
{
    if (m_botFolder.isEmpty())
        return true;
    *where = QDir(m_botFolder).absoluteFilePath(path);
    return QFileInfo(*where).isFile();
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

// A file in the bot's folder that holds a password should be the bot's
// user's alone: the configuration file, found there by its text.
void Run::warnOfReadablePassword()
{
    const int line = passwordLine();
    if (line == 0)
        return;
    const QDir folder(m_botFolder);
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Readable | QDir::Hidden);
    for (const QFileInfo &info : files) {
        // CR LF and Latin-1 make a file at most twice the text's size.
        if (info.size() < m_text.size() / 2 || info.size() > 2 * m_text.size() + 16)
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly) || textOfBytes(file.readAll()).toUtf8() != m_text)
            continue;
        const QFileDevice::Permissions others = info.permissions()
                                                & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (others)
            add(line, Severity::Warning,
                QStringLiteral("this file holds a password, and %1 can read it (%2): make it the bot's "
                               "user's alone (chmod 600 %2)")
                    .arg(others & QFileDevice::ReadOther ? QStringLiteral("every user")
                                                         : QStringLiteral("the file's group"),
                         info.fileName()));
        return;
    }
}

// Whether a file the bot opens from its folder is there (a path relative to
// the folder, or absolute); true when the folder is not known.
bool Run::fileInFolder(const QString &path) const
{
    QString where;
    return inBotFolder(path, &where);
}

// The bot's TLS library reads its certificate and key as PEM: a line that
// begins a block of the kind (it passes over blocks of other kinds, so one
// file may hold both); a key of ssh's own form it cannot read. What is
// inside a block, and whether the key is the certificate's, only that
// library can tell.
bool Run::holdsPem(const QString &path, Pem kind) const
{
    if (m_botFolder.isEmpty())
        return true;
    QFile file(QDir(m_botFolder).absoluteFilePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return true;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (!line.isEmpty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.chop(1);
        if (!line.startsWith("-----BEGIN ") || !line.endsWith("-----"))
            continue;
        const QByteArray label = line.mid(11, line.size() - 16);
        if (kind == Pem::Certificate
                ? (label == "CERTIFICATE" || label == "TRUSTED CERTIFICATE" || label == "X509 CERTIFICATE")
                : label.endsWith("PRIVATE KEY") && label != "OPENSSH PRIVATE KEY")
            return true;
    }
    return false;
}

// The bot reads its user file's first line first, and stops on one that
// does not begin as its user files do ("#4v: ..."), as it reads it: a
// signed char a byte, the line as fgets() gives it (an empty file passes).
void Run::userFileRead(const QString &userfile, int line)
{
    QFile file(QDir(m_botFolder).absoluteFilePath(userfile));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray first = file.readLine(180);
    if (first.isEmpty())
        return;
    const auto at = [&first](int i) { return i < first.size() ? static_cast<signed char>(first[i]) : 0; };
    if (at(0) == '#' && at(1) >= '0' && at(1) < '4' && at(2) == 'v')
        add(line, Severity::Error,
            QStringLiteral("the user file \"%1\" is in an old form: the bot stops (\"Old userfile, use "
                           "'tclsh scripts/weed <userfile> c' to convert\")")
                .arg(userfile));
    else if (at(0) != '#' || at(1) > '4' || at(2) != 'v')
        add(line, Severity::Error,
            QStringLiteral("\"%1\" is not a user file: the bot stops (\"Invalid userfile format.\")")
                .arg(userfile));
}

// The files the bot opens as it starts, once the file is read: its TLS key
// and certificate (it stops without them), its user file (without one it
// starts only with -m, which makes it), and those it writes (a warning
// where it cannot).
void Run::filesOpened()
{
    const auto raw = [this](const char *name) {
        const char *v = Tcl_GetVar2(m_interp, name, nullptr, TCL_GLOBAL_ONLY);
        return v ? QString::fromUtf8(v) : QString();
    };
    const auto lineOf = [this](const char *name) { return std::max(1, m_setAt[name]); };
    const QString key = raw("ssl-privatekey"), certificate = raw("ssl-certificate");
    if (m_rules.findSetting("ssl-privatekey") && key.isEmpty() != certificate.isEmpty()) {
        add(lineOf(key.isEmpty() ? "ssl-certificate" : "ssl-privatekey"), Severity::Error,
            QStringLiteral("%1 is set but %2 is not: the bot stops (\"ssl-privatekey and "
                           "ssl-certificate must both be set or unset.\")")
                .arg(QLatin1String(key.isEmpty() ? "ssl-certificate" : "ssl-privatekey"),
                     QLatin1String(key.isEmpty() ? "ssl-privatekey" : "ssl-certificate")));
    } else if (!key.isEmpty() && !fileInFolder(certificate)) {
        add(lineOf("ssl-certificate"), Severity::Error,
            QStringLiteral("the TLS certificate \"%1\" is not in the bot's folder: the bot stops "
                           "(\"Unable to load TLS certificate (ssl-certificate config setting)!\")")
                .arg(certificate));
    } else if (!key.isEmpty() && !fileInFolder(key)) {
        add(lineOf("ssl-privatekey"), Severity::Error,
            QStringLiteral("the TLS private key \"%1\" is not in the bot's folder: the bot stops "
                           "(\"Unable to load TLS private key (ssl-privatekey config setting)!\")")
                .arg(key));
    } else if (!key.isEmpty() && !holdsPem(certificate, Pem::Certificate)) {
        add(lineOf("ssl-certificate"), Severity::Error,
            QStringLiteral("\"%1\" holds no certificate: the bot stops (\"Unable to load TLS certificate "
                           "(ssl-certificate config setting)!\")")
                .arg(certificate));
    } else if (!key.isEmpty() && !holdsPem(key, Pem::PrivateKey)) {
        add(lineOf("ssl-privatekey"), Severity::Error,
            QStringLiteral("\"%1\" holds no private key: the bot stops (\"Unable to load TLS private key "
                           "(ssl-privatekey config setting)!\")")
                .arg(key));
    }
    // Without its file of certificate authorities the bot says so and goes
    // on (a folder of them not there, it does not mind).
    const QString cafile = raw("ssl-cafile");
    if (m_rules.findSetting("ssl-cafile") && !cafile.isEmpty() && !fileInFolder(cafile))
        add(lineOf("ssl-cafile"), Severity::Warning,
            QStringLiteral("the file of certificate authorities \"%1\" is not there: the bot says "
                           "\"ERROR: TLS: unable to set CA certificates location\" and verifies no "
                           "certificate against it")
                .arg(cafile));
    const QString userfile = raw("userfile");
    if (userfile.isEmpty()) {
        add(lineOf("userfile"), Severity::Error,
            QStringLiteral("userfile is not set: the bot stops, having no user file to read or make"));
    } else if (!fileInFolder(userfile)) {
        add(lineOf("userfile"), Severity::Warning,
            QStringLiteral("the user file \"%1\" is not there yet: the bot stops (\"USER FILE NOT "
                           "FOUND!\") unless started with -m, which makes it; start a new bot once as "
                           "./eggdrop -m followed by this file's name")
                .arg(userfile));
    } else if (!m_botFolder.isEmpty()) {
        userFileRead(userfile, lineOf("userfile"));
    }
    if (m_botFolder.isEmpty())
        return;
    warnOfReadablePassword();
    // Files the bot writes: it warns where their folder is not there.
    const auto folderMissing = [this](const QString &path) {
        const QString folder = QFileInfo(path).path();
        return !QFileInfo(QDir(m_botFolder).absoluteFilePath(folder)).isDir();
    };
    const QString chanfile = raw("chanfile");
    if (m_loaded.contains("channels") && !chanfile.isEmpty() && folderMissing(chanfile))
        add(lineOf("chanfile"), Severity::Warning,
            QStringLiteral("the folder of the channel file is not there: the bot warns (\"Couldn't "
                           "create channel file: %1.  Dropping\") and keeps no channel file")
                .arg(chanfile));
    for (const char *name : {"pidfile", "pid-file"}) {
        const QString pidfile = raw(name);
        if (m_rules.findSetting(name) && !pidfile.isEmpty() && folderMissing(pidfile))
            add(lineOf(name), Severity::Warning,
                QStringLiteral("the folder of the pid file is not there: the bot warns (\"Warning! "
                               "Could not write %1 file!\") and goes on without one")
                    .arg(pidfile));
    }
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
        QString where;
        if (!inBotFolder(qstring(view(objv[objc - 1])), &where)) {
            Tcl_SetObjResult(m_interp, Tcl_ObjPrintf("couldn't read file \"%s\": no such file or "
                                                     "directory",
                                                     Tcl_GetString(objv[objc - 1])));
            return TCL_ERROR;
        }
    } else if (name == "file") {
        return file(objc, objv);
    } else if (name == "channel" && !m_rules.channelUsages.empty()) {
        return channel(objc, objv);
    } else if (name == "setudef") {
        return setudef(objc, objv);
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
    QString where;
    if (!inBotFolder(value("mod-path") + QString::fromStdString(name) + QStringLiteral(".so"), &where)) {
        add(m_line, Severity::Warning,
            QStringLiteral("the bot cannot load the module \"%1\": %2 is not there; it starts "
                           "without it")
                .arg(qstring(name), where));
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

// A channel's name as the bot compares names: IRC's small letters.
std::string channelKey(std::string_view name)
{
    std::string key(name);
    for (char &c : key) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
        if (c == '[' || c == ']' || c == '\\' || c == '~')
            c = c == '[' ? '{' : c == ']' ? '}' : c == '\\' ? '|' : '^';
    }
    return key;
}

// `channel add`, `set`, `get`, `info`, `remove`, as the bot's channels
// module takes them: the options of each setting checked as it checks them.
int Run::channel(int objc, Tcl_Obj *const objv[])
{
    const auto fail = [this](const std::string &message) {
        Tcl_SetObjResult(m_interp, Tcl_NewStringObj(message.c_str(), int(message.size())));
        return TCL_ERROR;
    };
    const auto said = [this](const char *what) {
        const auto it = m_rules.channelErrors.find(what);
        return it == m_rules.channelErrors.end() ? std::string(what) : it->second;
    };
    const std::string sub(view(objv[1]));
    const auto usage = m_rules.channelUsages.find(sub);
    if (usage == m_rules.channelUsages.end())
        return fail(said("subcommand"));
    Arity expected = arity(usage->second);
    // "?options?": as many as are given, one after another.
    if (usage->second.ends_with("?options?"))
        expected.most = -1;
    if (objc - 1 < expected.least || (expected.most >= 0 && objc - 1 > expected.most))
        return fail("wrong # args: should be \"" + usage->second + '"');
    const std::string_view name = view(objv[2]);
    const std::string key = channelKey(name);
    std::vector<std::string> options;
    if (sub == "add") {
        if (name.empty() || std::string_view("#+&!").find(name[0]) == std::string_view::npos)
            return fail(said("prefix"));
        if (name.find(',') != std::string_view::npos)
            return fail(said("name"));
        int count = 0;
        Tcl_Obj **items = nullptr;
        // Options that are no list: the bot says nothing, but stops.
        if (objc == 4 && Tcl_ListObjGetElements(nullptr, objv[3], &count, &items) != TCL_OK)
            return fail("the channel's options are not a Tcl list: the bot stops here without a word");
        for (int i = 0; i < count; ++i)
            options.emplace_back(view(items[i]));
        m_channels.insert(key);
    } else {
        if (!m_channels.contains(key))
            return fail(said("record"));
        if (sub == "remove")
            m_channels.erase(key);
        if (sub != "set")
            return TCL_OK;
        for (int i = 3; i < objc; ++i)
            options.emplace_back(view(objv[i]));
    }
    if (const auto refusal = channelOptionsRefusal(m_rules, options, &m_userSettings))
        return fail(refusal->empty() ? "an empty channel option: the bot stops here without a word" : *refusal);
    return TCL_OK;
}

// `setudef TYPE NAME`: a setting every channel has from then on.
int Run::setudef(int, Tcl_Obj *const objv[])
{
    const std::string_view type = view(objv[1]), name = view(objv[2]);
    for (const char *known : {"flag", "int", "str"}) {
        if (!sameIgnoringCase(type, known))
            continue;
        if (!name.empty() && std::none_of(m_userSettings.begin(), m_userSettings.end(),
                                          [name](const UserSetting &u) { return sameIgnoringCase(u.name, name); }))
            m_userSettings.push_back({std::string(name), known});
        return TCL_OK;
    }
    const auto it = m_rules.channelErrors.find("udeftype");
    const std::string message = it == m_rules.channelErrors.end() ? std::string() : it->second;
    Tcl_SetObjResult(m_interp, Tcl_NewStringObj(message.c_str(), int(message.size())));
    return TCL_ERROR;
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
[[noreturn]] void checkInChild(const QByteArray &utf8, const Rules &rules, const QString &botFolder,
                               int out, volatile int *progress)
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
    Run run(utf8, rules, botFolder);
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

QList<Finding> check(const QString &text, BotVersion version, const QString &botFolder)
{
    // Read before the child is made, so that it is read once a program.
    const Rules &rules = BotRules::rules(version);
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
        return Run(utf8, rules, botFolder).findings();
    }
    *progress = 1;
    const pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        checkInChild(utf8, rules, botFolder, fds[1], progress);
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
        return Run(utf8, rules, botFolder).findings();
    if (!timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return deserialize(out);
    return {{line, Severity::Error,
             timedOut ? QStringLiteral("the file runs on and on here: the bot would never finish "
                                       "reading it")
                      : QStringLiteral("the file asks here for more memory than the bot could "
                                       "have: it would stop")}};
}

QString textOfBytes(const QByteArray &bytes)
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
    return text;
}

QList<Finding> checkBytes(const QByteArray &bytes, BotVersion version, const QString &botFolder)
{
    return check(textOfBytes(bytes), version, botFolder);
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
