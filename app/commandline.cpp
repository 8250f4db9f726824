#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <optional>

#include "configcheck.h"
#include "foldercheck.h"
#include "folderfactsgathering.h"
#include "versionofforms.h"

namespace CommandLine {

namespace {

// Every option the program knows, in one parser. Help is our own option
// rather than addHelpOption()'s, whose --help-all would only add Qt's
// non-GUI options, which this program does not take.
struct Options
{
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Displays help on commandline options.")};
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption check{QStringLiteral("check"),
                             QStringLiteral("Tell whether the bot will start with FILE, without a "
                                            "window: one line per finding; exit 0 when it should "
                                            "start, 1 when it will not, 2 when FILE cannot be read.")};
    QCommandLineOption botVersion{QStringLiteral("bot-version"),
                                  QStringLiteral("With --check: the bot to check against, 1.8 or "
                                                 "1.10. Without it, the version the bot in the "
                                                 "bot's folder answers to -v, else the version the "
                                                 "file's forms are for (1.10 when it uses one only "
                                                 "1.10 has), else 1.8."),
                                  QStringLiteral("VERSION")};
    QCommandLineOption botDir{QStringLiteral("bot-dir"),
                              QStringLiteral("With --check: the bot's folder, where the bot runs; "
                                             "by default FILE's folder when it holds a bot (an "
                                             "eggdrop program or a modules folder). A script the "
                                             "file sources or a module it loads that is not there "
                                             "is found."),
                              QStringLiteral("DIR")};

    Options()
    {
        parser.addOption(help);
        parser.setApplicationDescription(QStringLiteral(
            "Writes the configuration file of an Eggdrop IRC bot.\n"
            "Qt's own window options (-style, -platform, -reverse, ...) are passed to Qt."));
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("A configuration file to open."),
                                     QStringLiteral("[FILE]"));
        parser.addOption(check);
        parser.addOption(botVersion);
        parser.addOption(botDir);
    }
};

// The options QApplication takes from the command line itself: with a
// value, and without.
const QStringList qtOptionsWithValue = {
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
    QStringLiteral("style"),           QStringLiteral("stylesheet"),
    QStringLiteral("display"),         QStringLiteral("geometry"),
};
const QStringList qtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                             QStringLiteral("nograb"), QStringLiteral("dograb"),
                             QStringLiteral("sync")};

// `arguments` without Qt's own options, which are left to QApplication;
// notes whether one of them names the platform.
QStringList withoutQtOptions(const QStringList &arguments, bool *platformNamed)
{
    QStringList ours{arguments.value(0)};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--")) { // what follows is file names
            ours += arguments.mid(i);
            break;
        }
        if (!arg.startsWith(QLatin1Char('-'))) {
            ours.append(arg);
            continue;
        }
        // Qt reads -name and --name alike, and -style=value too.
        const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1)
                                 .section(QLatin1Char('='), 0, 0);
        const bool joined = arg.contains(QLatin1Char('='));
        if (qtOptionsWithValue.contains(name) && (joined || i + 1 < arguments.size())) {
            if (name == QLatin1String("platform"))
                *platformNamed = true;
            if (!joined)
                ++i;
            continue;
        }
        if (qtFlags.contains(name) && !joined)
            continue;
        ours.append(arg);
    }
    return ours;
}

QString programName(const QStringList &arguments)
{
    return arguments.isEmpty() ? QStringLiteral("quillmarsh")
                               : arguments.constFirst().section(QLatin1Char('/'), -1);
}

Request failure(const QStringList &arguments, const QString &problem)
{
    Request request;
    request.action = Request::Action::Fail;
    request.error = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                        .arg(programName(arguments), problem);
    return request;
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// The version the bot's program in `folder` answers to -v ("Eggdrop
// v1.10.0 ..."), if it answers in time and is a bot the check knows.
std::optional<BotVersion> askedVersion(Place::Place &place, const QString &folder)
{
    static const QByteArray ask = Place::inFolderScript("exec ./eggdrop -v 2>&1 </dev/null\n");
    QElapsedTimer waited;
    waited.start();
    QByteArray answer;
    int status = 0;
    if (!place.run(ask, {folder}, {}, &answer, &status, [&waited] { return waited.elapsed() < 5000; }))
        return std::nullopt;
    static const QRegularExpression version(QStringLiteral("^Eggdrop v(\\d+)\\.(\\d+)\\."),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = version.match(QString::fromLocal8Bit(answer));
    if (m.hasMatch() && m.captured(1) == QLatin1String("1") && m.captured(2) == QLatin1String("10"))
        return BotVersion::Eggdrop110;
    if (m.hasMatch() && m.captured(1) == QLatin1String("1") && m.captured(2) == QLatin1String("8"))
        return BotVersion::Eggdrop18;
    return std::nullopt;
}

// Whether a bot is installed in the folder: its program or its modules.
bool holdsABot(const QDir &folder)
{
    return QFileInfo(folder.filePath(QStringLiteral("eggdrop"))).isExecutable()
           || QFileInfo(folder.filePath(QStringLiteral("modules"))).isDir();
}

// Prints the findings as compilers do, so that editors can jump to them,
// after a note of the bot checked against and why.
int checkFile(const Request &request)
{
    const QString &path = request.file;
    const QFileInfo info(path);
    QFile file(path);
    QString problem;
    if (!info.exists())
        problem = QStringLiteral("no such file");
    else if (info.isDir())
        problem = QStringLiteral("it is a folder");
    else if (!file.open(QIODevice::ReadOnly))
        problem = file.errorString();
    if (!problem.isEmpty()) {
        print(stderr, QStringLiteral("quillmarsh: cannot read %1: %2\n").arg(path, problem));
        return 2;
    }
    const QByteArray bytes = file.readAll();

    // The bot's folder: named, or the file's when it holds a bot; reached
    // through its place.
    std::optional<Location> folder = request.botDir;
    if (!folder && holdsABot(info.absoluteDir()))
        folder = Location::parse(info.absolutePath());
    const std::shared_ptr<Place::Place> place = folder ? Place::placeOf(*folder) : nullptr;
    if (folder && !place) {
        print(stderr, QStringLiteral("quillmarsh: cannot reach the bot's folder %1: a folder on a host "
                                     "cannot be checked yet\n")
                          .arg(folder->displayName()));
        return 2;
    }
    // The version: named; else the bot's own answer; else the file's forms.
    BotVersion version = BotVersion::Eggdrop18;
    QString why;
    const std::optional<BotVersion> answered =
        !folder || !request.botVersion.isEmpty() ? std::nullopt : askedVersion(*place, folder->path);
    if (!request.botVersion.isEmpty()) {
        version = request.botVersion == QLatin1String("1.10") ? BotVersion::Eggdrop110
                                                              : BotVersion::Eggdrop18;
        why = QStringLiteral("--bot-version");
    } else if (answered) {
        version = *answered;
        why = QStringLiteral("the bot in %1 says so").arg(folder->displayName());
    } else {
        version = versionOfForms(bytes);
        why = version == BotVersion::Eggdrop110 ? QStringLiteral("the file uses forms only it has")
                                                : QStringLiteral("the file uses no form only 1.10 has");
    }
    QString out = QStringLiteral("%1: note: checked against Eggdrop %2 (%3)").arg(path, versionNumber(version), why);
    if (folder)
        out += QStringLiteral(", in the bot's folder %1").arg(folder->displayName());
    out += QLatin1Char('\n');

    QList<ConfigCheck::Finding> findings;
    if (!folder) {
        findings = ConfigCheck::checkBytes(bytes, version);
    } else if (const Place::Outcome checked = Place::checkInFolder(*place, folder->path, bytes, version, &findings);
               !checked) {
        print(stderr, QStringLiteral("quillmarsh: %1\n").arg(checked.error));
        return 2;
    }
    for (const ConfigCheck::Finding &f : findings)
        out += QStringLiteral("%1:%2: %3: %4\n")
                   .arg(path)
                   .arg(f.line)
                   .arg(f.severity == ConfigCheck::Finding::Severity::Error ? "error" : "warning",
                        f.message);
    if (findings.isEmpty())
        out += QStringLiteral("%1: %2\n").arg(path, ConfigCheck::allClear());
    print(stdout, out);
    return ConfigCheck::botStarts(findings) ? 0 : 1;
}

} // namespace

Request parse(const QStringList &arguments)
{
    Options options;
    Request request;
    if (!options.parser.parse(withoutQtOptions(arguments, &request.platformNamed)))
        return failure(arguments, options.parser.errorText());
    if (options.parser.isSet(options.help)) {
        request.action = Request::Action::PrintHelp;
        return request;
    }
    if (options.parser.isSet(options.version)) {
        request.action = Request::Action::PrintVersion;
        return request;
    }
    const QStringList files = options.parser.positionalArguments();
    if (files.size() > 1)
        return failure(arguments, QStringLiteral("one file at a time: %1 were named")
                                      .arg(files.size()));
    if (!files.isEmpty())
        request.file = files.constFirst();
    const bool forTheCheck = options.parser.isSet(options.botVersion) || options.parser.isSet(options.botDir);
    if (options.parser.isSet(options.check)) {
        if (files.isEmpty())
            return failure(arguments, QStringLiteral("--check needs the FILE to check"));
        request.action = Request::Action::Check;
    } else if (forTheCheck) {
        return failure(arguments, QStringLiteral("--bot-version and --bot-dir go with --check"));
    }
    if (options.parser.isSet(options.botVersion)) {
        request.botVersion = options.parser.value(options.botVersion);
        if (request.botVersion != QLatin1String("1.8") && request.botVersion != QLatin1String("1.10"))
            return failure(arguments, QStringLiteral("--bot-version takes 1.8 or 1.10, not \"%1\"")
                                          .arg(request.botVersion));
    }
    if (options.parser.isSet(options.botDir)) {
        // A folder here must be there now; one on a host is looked at when
        // the check reaches it.
        const QString dir = options.parser.value(options.botDir);
        request.botDir = Location::parse(dir);
        if ((!request.botDir || request.botDir->isLocal()) && !QFileInfo(dir).isDir())
            return failure(arguments, QStringLiteral("--bot-dir: %1 is no folder").arg(dir));
    }
    return request;
}

int runWithoutWindow(const Request &request, const QString &title)
{
    QCoreApplication::setApplicationName(QStringLiteral("quillmarsh"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMARSH_VERSION));
    switch (request.action) {
    case Request::Action::PrintHelp:
        print(stdout, Options().parser.helpText());
        return 0;
    case Request::Action::PrintVersion:
        print(stdout, QStringLiteral("%1 %2\n").arg(title,
                                                    QStringLiteral(QUILLMARSH_VERSION)));
        return 0;
    case Request::Action::Fail:
        print(stderr, request.error);
        return 2;
    case Request::Action::Check:
        return checkFile(request);
    case Request::Action::OpenWindows:
        break;
    }
    return 0;
}

} // namespace CommandLine
