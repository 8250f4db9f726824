#include "botfolder.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <QRegularExpression>

#include "configreader.h"

using ConfigCheck::Finding;
using Severity = Finding::Severity;

namespace {

// The folder a path is in, as the path names it ("." for a bare name).
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// A PEM line that begins a block ("-----BEGIN LABEL-----") gives its label.
bool isCertificate(const QByteArray &label)
{
    return label == "CERTIFICATE" || label == "TRUSTED CERTIFICATE" || label == "X509 CERTIFICATE";
}

bool isPrivateKey(const QByteArray &label)
{
    return label.endsWith("PRIVATE KEY") && label != "OPENSSH PRIVATE KEY";
}

// The settings that name the files the bot opens once its file is read.
const char *const FileSettings[] = {"mod-path", "userfile", "ssl-privatekey", "ssl-certificate", "ssl-cafile",
                                    "chanfile", "pidfile", "pid-file"};

// A plain word's text: nothing is substituted in it.
bool plain(const QString &word)
{
    return !word.contains(QLatin1Char('$')) && !word.contains(QLatin1Char('['));
}

// Whether `set NAME VALUE` gives a password: a setting named for one, or
// a server (host:port:password, the host perhaps an [IPv6] address).
bool setsAPassword(const QString &name, const QString &value)
{
    if (name.contains(QLatin1String("password")))
        return !value.trimmed().isEmpty();
    if (name != QLatin1String("servers"))
        return false;
    static const QRegularExpression withPassword(QStringLiteral("^(\\[[^\\]]*\\]|[^:]*):[^:]*:."));
    const QStringList entries = value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return std::any_of(entries.begin(), entries.end(),
                       [](const QString &entry) { return withPassword.match(entry).hasMatch(); });
}

// A module's file and those of the modules it needs, as the check loads them.
void foreseeModule(const BotRules::Rules &rules, const std::string &name, const QString &modPath,
                   std::set<std::string> *loaded, FolderQuestions *questions)
{
    const BotRules::Module *module = rules.findModule(name);
    if (!module || !loaded->insert(name).second)
        return;
    questions->ask(modPath + QString::fromStdString(name) + QStringLiteral(".so"), FolderQuestions::Kind);
    for (const std::string &need : module->needs)
        foreseeModule(rules, need, modPath, loaded, questions);
}

} // namespace

FolderQuestions BotFolder::foreseen(const QString &text, const BotRules::Rules &rules)
{
    FolderQuestions questions;
    QHash<QString, QString> set; // the file settings, as the text leaves them
    for (const char *name : FileSettings)
        if (const BotRules::Setting *setting = rules.findSetting(name))
            set.insert(QLatin1String(name), QString::fromStdString(setting->initial));
    std::set<std::string> loaded;
    ConfigReader::File file;
    ConfigReader::Error error;
    ConfigReader::split(text, &file, &error);
    for (const ConfigReader::Command &command : std::as_const(file.commands)) {
        const std::optional<QStringList> words = command.comment ? std::nullopt : ConfigReader::botWords(command.text);
        if (!words || words->isEmpty())
            continue;
        // A braced word is as written; another may hold a substitution.
        const bool braced = command.words.size() == words->size()
                            && command.words.last().quoting == ConfigReader::Word::Quoting::Braced;
        if (!braced && !plain(words->last()))
            continue;
        const QString &name = words->first();
        if (name == QLatin1String("set") && words->size() == 3) {
            if (set.contains(words->at(1)))
                set[words->at(1)] = words->at(2);
            questions.configFile = questions.configFile || setsAPassword(words->at(1), words->at(2));
        } else if (name == QLatin1String("server") && words->size() > 4 && !words->at(4).isEmpty()) {
            questions.configFile = true;
        } else if (name == QLatin1String("source") && words->size() > 1) {
            questions.ask(words->last(), FolderQuestions::Kind);
        } else if ((name == QLatin1String("loadmodule") || name == QLatin1String("checkmodule")) && words->size() == 2) {
            foreseeModule(rules, words->at(1).toStdString(), set.value(QStringLiteral("mod-path")).trimmed(), &loaded,
                          &questions);
        }
    }
    const auto value = [&set](const char *name) { return set.value(QLatin1String(name)); };
    if (!value("userfile").isEmpty())
        questions.ask(value("userfile"), FolderQuestions::Kind | FolderQuestions::FirstLine);
    for (const char *name : {"ssl-privatekey", "ssl-certificate"})
        if (!value(name).isEmpty())
            questions.ask(value(name), FolderQuestions::PemLabels);
    if (!value("ssl-cafile").isEmpty())
        questions.ask(value("ssl-cafile"), FolderQuestions::Kind);
    for (const char *name : {"chanfile", "pidfile", "pid-file"})
        if (!value(name).isEmpty() && (loaded.contains("channels") || name != std::string_view("chanfile")))
            questions.ask(folderOf(value(name)), FolderQuestions::Kind);
    return questions;
}

// The facts of `path` when they answer `needs`; else the question is
// noted and the answer is null.
const FileFacts *BotFolder::facts(const QString &path, int needs)
{
    const auto it = m_facts.files.constFind(path);
    const bool answered =
        it != m_facts.files.cend()
        && (it->type != FileFacts::Type::File || !it->readable
            || ((!(needs & FolderQuestions::FirstLine) || it->firstLine)
                && (!(needs & FolderQuestions::PemLabels) || it->pemLabels)));
    if (answered)
        return &*it;
    m_unanswered.ask(path, needs);
    return nullptr;
}

bool BotFolder::holdsFile(const QString &path)
{
    if (!known())
        return true;
    const FileFacts *file = facts(path, FolderQuestions::Kind);
    return !file || file->type == FileFacts::Type::File;
}

QString BotFolder::where(const QString &path) const
{
    if (path.startsWith(QLatin1Char('/')))
        return path;
    if (path.isEmpty())
        return m_facts.folder;
    return m_facts.folder.endsWith(QLatin1Char('/')) ? m_facts.folder + path
                                                     : m_facts.folder + QLatin1Char('/') + path;
}

// The bot's TLS library reads its certificate and key as PEM: a line that
// begins a block of the kind (it passes over blocks of other kinds, so one
// file may hold both); a key of ssh's own form it cannot read. What is
// inside a block, and whether the key is the certificate's, only that
// library can tell. A file the bot cannot read is no finding here.
bool BotFolder::holdsPem(const QString &path, Pem kind)
{
    if (!known())
        return true;
    const FileFacts *file = facts(path, FolderQuestions::PemLabels);
    if (!file || !file->readable || !file->pemLabels)
        return true;
    return std::any_of(file->pemLabels->begin(), file->pemLabels->end(), [kind](const QByteArray &label) {
        return kind == Pem::Certificate ? isCertificate(label) : isPrivateKey(label);
    });
}

// Whether the folder a file the bot writes goes into is not there.
bool BotFolder::folderMissing(const QString &path)
{
    const FileFacts *folder = facts(folderOf(path), FolderQuestions::Kind);
    return folder && folder->type != FileFacts::Type::Folder;
}

// The bot reads its user file's first line first, and stops on one that
// does not begin as its user files do ("#4v: ..."), as it reads it: a
// signed char a byte, the line as fgets() gives it (an empty file passes).
void BotFolder::userFileRead(const QString &userfile, int line, QList<Finding> *findings)
{
    const FileFacts *file = facts(userfile, FolderQuestions::FirstLine);
    if (!file || !file->readable || !file->firstLine || file->firstLine->isEmpty())
        return;
    const QByteArray &first = *file->firstLine;
    const auto at = [&first](int i) { return i < first.size() ? static_cast<signed char>(first[i]) : 0; };
    if (at(0) == '#' && at(1) >= '0' && at(1) < '4' && at(2) == 'v')
        findings->append({line, Severity::Error,
                          QStringLiteral("the user file \"%1\" is in an old form: the bot stops (\"Old userfile, "
                                         "use 'tclsh scripts/weed <userfile> c' to convert\")")
                              .arg(userfile)});
    else if (at(0) != '#' || at(1) > '4' || at(2) != 'v')
        findings->append({line, Severity::Error,
                          QStringLiteral("\"%1\" is not a user file: the bot stops (\"Invalid userfile format.\")")
                              .arg(userfile)});
}

// A file in the bot's folder that holds a password should be the bot's
// user's alone: the configuration file, found there by its text.
void BotFolder::warnOfReadablePassword(int line, QList<Finding> *findings)
{
    if (line == 0)
        return;
    if (!m_facts.configFile) {
        m_unanswered.configFile = true;
        return;
    }
    const ConfigFileFacts &file = *m_facts.configFile;
    if (!file.name.isEmpty() && (file.groupReads || file.othersRead))
        findings->append({line, Severity::Warning,
                          QStringLiteral("this file holds a password, and %1 can read it (%2): make it the "
                                         "bot's user's alone (chmod 600 %2)")
                              .arg(file.othersRead ? QStringLiteral("every user") : QStringLiteral("the file's group"),
                                   file.name)});
}

// The files the bot opens as it starts, once the file is read: its TLS key
// and certificate (it stops without them), its user file (without one it
// starts only with -m, which makes it), and those it writes (a warning
// where it cannot).
QList<Finding> BotFolder::filesOpened(const Settings &s)
{
    QList<Finding> found;
    const auto add = [&found](int line, Severity severity, const QString &message) {
        found.append({line, severity, message});
    };
    const QString key = s.value("ssl-privatekey"), certificate = s.value("ssl-certificate");
    if (s.botHas("ssl-privatekey") && key.isEmpty() != certificate.isEmpty()) {
        add(s.line(key.isEmpty() ? "ssl-certificate" : "ssl-privatekey"), Severity::Error,
            QStringLiteral("%1 is set but %2 is not: the bot stops (\"ssl-privatekey and "
                           "ssl-certificate must both be set or unset.\")")
                .arg(QLatin1String(key.isEmpty() ? "ssl-certificate" : "ssl-privatekey"),
                     QLatin1String(key.isEmpty() ? "ssl-privatekey" : "ssl-certificate")));
    } else if (!key.isEmpty() && !holdsFile(certificate)) {
        add(s.line("ssl-certificate"), Severity::Error,
            QStringLiteral("the TLS certificate \"%1\" is not in the bot's folder: the bot stops "
                           "(\"Unable to load TLS certificate (ssl-certificate config setting)!\")")
                .arg(certificate));
    } else if (!key.isEmpty() && !holdsFile(key)) {
        add(s.line("ssl-privatekey"), Severity::Error,
            QStringLiteral("the TLS private key \"%1\" is not in the bot's folder: the bot stops "
                           "(\"Unable to load TLS private key (ssl-privatekey config setting)!\")")
                .arg(key));
    } else if (!key.isEmpty() && !holdsPem(certificate, Pem::Certificate)) {
        add(s.line("ssl-certificate"), Severity::Error,
            QStringLiteral("\"%1\" holds no certificate: the bot stops (\"Unable to load TLS certificate "
                           "(ssl-certificate config setting)!\")")
                .arg(certificate));
    } else if (!key.isEmpty() && !holdsPem(key, Pem::PrivateKey)) {
        add(s.line("ssl-privatekey"), Severity::Error,
            QStringLiteral("\"%1\" holds no private key: the bot stops (\"Unable to load TLS private key "
                           "(ssl-privatekey config setting)!\")")
                .arg(key));
    }
    // Without its file of certificate authorities the bot says so and goes
    // on (a folder of them not there, it does not mind).
    const QString cafile = s.value("ssl-cafile");
    if (s.botHas("ssl-cafile") && !cafile.isEmpty() && !holdsFile(cafile))
        add(s.line("ssl-cafile"), Severity::Warning,
            QStringLiteral("the file of certificate authorities \"%1\" is not there: the bot says "
                           "\"ERROR: TLS: unable to set CA certificates location\" and verifies no "
                           "certificate against it")
                .arg(cafile));
    const QString userfile = s.value("userfile");
    if (userfile.isEmpty()) {
        add(s.line("userfile"), Severity::Error,
            QStringLiteral("userfile is not set: the bot stops, having no user file to read or make"));
    } else if (!holdsFile(userfile)) {
        add(s.line("userfile"), Severity::Warning,
            QStringLiteral("the user file \"%1\" is not there yet: the bot stops (\"USER FILE NOT "
                           "FOUND!\") unless started with -m, which makes it; start a new bot once as "
                           "./eggdrop -m followed by this file's name")
                .arg(userfile));
    } else if (known()) {
        userFileRead(userfile, s.line("userfile"), &found);
    }
    if (!known())
        return found;
    warnOfReadablePassword(s.passwordLine(), &found);
    // Files the bot writes: it warns where their folder is not there.
    const QString chanfile = s.value("chanfile");
    if (s.channelsLoaded && !chanfile.isEmpty() && folderMissing(chanfile))
        add(s.line("chanfile"), Severity::Warning,
            QStringLiteral("the folder of the channel file is not there: the bot warns (\"Couldn't "
                           "create channel file: %1.  Dropping\") and keeps no channel file")
                .arg(chanfile));
    for (const char *name : {"pidfile", "pid-file"}) {
        const QString pidfile = s.value(name);
        if (s.botHas(name) && !pidfile.isEmpty() && folderMissing(pidfile))
            add(s.line(name), Severity::Warning,
                QStringLiteral("the folder of the pid file is not there: the bot warns (\"Warning! "
                               "Could not write %1 file!\") and goes on without one")
                    .arg(pidfile));
    }
    return found;
}
