/*
 * Turns the command line into a Request: Qt's own window options are stripped first, then one
 * parser settles on help, version, failure, --check, --apply, or opening the windows.
 * runWithoutWindow carries out every action except opening the windows and returns the exit code.
 * Both check and apply locate FILE, here or on a host, through a Place, and choose the bot's
 * folder. The bot version comes from --bot-version, else the bot's own -v answer, else the file's
 * forms, and findings are printed in compiler style. Apply hands the check to Place::apply as a
 * callback, which also fixes the version the apply uses.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <optional>

#include "apply.h"
#include "configcheck.h"
#include "configreader.h"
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
    // addVersionOption registers -v and --version and returns that option, so parse can test it
    // with isSet.
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption check{QStringLiteral("check"),
                             QStringLiteral("Tell whether the bot will start with FILE, without a "
                                            "window: one line per finding; exit 0 when it should "
                                            "start, 1 when it will not, 2 when FILE cannot be read.")};
    QCommandLineOption apply{QStringLiteral("apply"),
                             QStringLiteral("Make the bot that runs FILE read it again, without a "
                                            "window: with NEW (a file here), NEW's text replaces FILE "
                                            "first (its original kept as FILE.bak). FILE may be on a "
                                            "host (ssh://[user@]host[:port]/path or host:path): the "
                                            "bot is found, signalled and heard there, over ssh. "
                                            "Nothing is written and nothing sent when the bot would "
                                            "stop on it. Prints the check, then what happened; exit 0 "
                                            "when the bot took the file, 1 when it would stop (or "
                                            "stopped: its old file is put back, and the command that "
                                            "starts it again is printed), 2 when a file or its host "
                                            "cannot be read, 3 when no bot runs FILE.")};
    QCommandLineOption startAgain{QStringLiteral("start-again"),
                                  QStringLiteral("With --apply: when the bot stopped on the file anyway, "
                                                 "start it again as it was started (its command line, "
                                                 "in its folder; only as its own user, and not a bot "
                                                 "that ran in the foreground), and say whether it runs.")};
    QCommandLineOption botVersion{QStringLiteral("bot-version"),
                                  QStringLiteral("With --check or --apply: the bot to check against, 1.8 or "
                                                 "1.10. Without it, the version the bot in the "
                                                 "bot's folder answers to -v, else the version the "
                                                 "file's forms are for (1.10 when it uses one only "
                                                 "1.10 has), else 1.8."),
                                  QStringLiteral("VERSION")};
    QCommandLineOption botDir{QStringLiteral("bot-dir"),
                              QStringLiteral("With --check or --apply: the bot's folder, where the bot runs, "
                                             "here or on a host (for --apply on FILE's machine); "
                                             "by default FILE's folder (for --check when it holds a "
                                             "bot: an eggdrop program or a modules folder). A script "
                                             "the file sources or a module it loads that is not there "
                                             "is found."),
                              QStringLiteral("DIR")};

    // Every option is registered here, so both parse and the help text in runWithoutWindow build
    // their own Options and see the same set.
    Options()
    {
        parser.addOption(help);
        parser.setApplicationDescription(QStringLiteral(
            "Writes the configuration file of an Eggdrop IRC bot.\n"
            "Qt's own window options (-style, -platform, -reverse, ...) are passed to Qt."));
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("A configuration file to open: a path here, or a "
                                                    "file on a host, ssh://[user@]host[:port]/path or "
                                                    "[user@]host:path."),
                                     QStringLiteral("[FILE]"));
        parser.addOption(check);
        parser.addOption(apply);
        parser.addOption(startAgain);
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
// These flags are dropped only when written without '='; "-reverse=1" is passed on to our parser.
const QStringList qtFlags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                             QStringLiteral("nograb"), QStringLiteral("dograb"),
                             QStringLiteral("sync")};

// `arguments` without Qt's own options, which are left to QApplication;
// notes whether one of them names the platform.
QStringList withoutQtOptions(const QStringList &arguments, bool *platformNamed)
{
    // Argument 0, the program path, is kept as the parser expects; an empty list yields one empty
    // string.
    QStringList ours{arguments.value(0)};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--")) { // what follows is file names
            ours += arguments.mid(i);
            break;
        }
        // Anything not starting with '-' is ours, such as FILE or NEW.
        if (!arg.startsWith(QLatin1Char('-'))) {
            ours.append(arg);
            continue;
        }
        // Qt reads -name and --name alike, and -style=value too.
        const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1)
                                 .section(QLatin1Char('='), 0, 0);
        const bool joined = arg.contains(QLatin1Char('='));
        // A value-taking Qt option is dropped only when its value can be there. "-style fusion"
        // drops two arguments and "-style=fusion" one, while a trailing "-style" with nothing
        // after it is kept, so our parser reports it.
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

// The last path part of argument 0, such as "prog" from "/opt/x/prog"; a fixed name when there are
// no arguments.
QString programName(const QStringList &arguments)
{
    return arguments.isEmpty() ? QStringLiteral("quillmarsh")
                               : arguments.constFirst().section(QLatin1Char('/'), -1);
}

Request failure(const QStringList &arguments, const QString &problem)
{
    Request request;
    request.action = Request::Action::Fail;
    // The message names the program twice: "prog: problem", then "Try 'prog --help' for more
    // information.", both ending in a newline.
    request.error = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                        .arg(programName(arguments), problem);
    return request;
}

void print(std::FILE *stream, const QString &text)
{
    // Text is converted to the local 8-bit encoding before it is written.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// The version the bot's program in `folder` answers to -v ("Eggdrop
// v1.10.0 ..."), if it answers in time and is a bot the check knows.
std::optional<BotVersion> askedVersion(Place::Place &place, const QString &folder)
{
    // The script is built once, on the first call, and reused.
    static const QByteArray ask = Place::inFolderScript("exec ./eggdrop -v 2>&1 </dev/null\n");
    QElapsedTimer waited;
    waited.start();
    QByteArray answer;
    int status = 0;
    // The wait predicate turns false after 5000 ms. A run that fails or is cut off gives no
    // version.
    if (!place.run(ask, {folder}, {}, &answer, &status, [&waited] { return waited.elapsed() < 5000; }))
        return std::nullopt;
    // Multiline matching lets the version line be any line of the output, not only the first.
    static const QRegularExpression version(QStringLiteral("^Eggdrop v(\\d+)\\.(\\d+)\\."),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = version.match(QString::fromLocal8Bit(answer));
    // "Eggdrop v1.10.0" gives 1.10, "v1.8.4" gives 1.8, and any other version, such as "v1.9.2",
    // gives none.
    if (m.hasMatch() && m.captured(1) == QLatin1String("1") && m.captured(2) == QLatin1String("10"))
        return BotVersion::Eggdrop110;
    if (m.hasMatch() && m.captured(1) == QLatin1String("1") && m.captured(2) == QLatin1String("8"))
        return BotVersion::Eggdrop18;
    return std::nullopt;
}

// A local file's bytes, or a message on standard error.
std::optional<QByteArray> readLocal(const QString &path)
{
    const QFileInfo info(path);
    QFile file(path);
    QString problem;
    // The problems are tested in order, so a missing path reports "no such file" even before the
    // folder test.
    if (!info.exists())
        problem = QStringLiteral("no such file");
    else if (info.isDir())
        problem = QStringLiteral("it is a folder");
    else if (!file.open(QIODevice::ReadOnly))
        problem = file.errorString();
    if (!problem.isEmpty()) {
        print(stderr, QStringLiteral("quillmarsh: cannot read %1: %2\n").arg(path, problem));
        return std::nullopt;
    }
    return file.readAll();
}

// The bot's folder and the place that reaches it, or a message on
// standard error.
struct BotFolder
{
    // No folder means the bot's folder is unknown, and the place is null with it.
    std::optional<Location> folder;
    std::shared_ptr<Place::Place> place;
};

std::optional<BotFolder> reach(std::optional<Location> folder)
{
    // No folder succeeds with both members empty. Only a folder for which no place can be made is
    // an error.
    BotFolder reached{folder, folder ? Place::placeOf(*folder) : nullptr};
    if (folder && !reached.place) {
        print(stderr, QStringLiteral("quillmarsh: cannot reach the bot's folder %1: a folder on a host "
                                     "cannot be checked yet\n")
                          .arg(folder->displayName()));
        return std::nullopt;
    }
    return reached;
}

// The check of a file's bytes, as --check prints it.
struct Checked
{
    QString note; // the bot checked against, and why
    BotVersion version = BotVersion::Eggdrop18;
    QList<ConfigCheck::Finding> findings;
};

// Checks the bytes against the bot named, else the bot's own answer in its
// folder, else the file's forms; the folder's facts gathered through its
// place. Nothing, with a message on standard error, when the folder cannot
// be looked at.
std::optional<Checked> check(const QString &path, const QByteArray &bytes, const BotFolder &bot,
                             const Request &request)
{
    Checked checked;
    QString why;
    // The bot is asked only when there is a folder and no --bot-version, since a named version
    // wins anyway.
    const std::optional<BotVersion> answered =
        !bot.folder || !request.botVersion.isEmpty() ? std::nullopt : askedVersion(*bot.place, bot.folder->path);
    if (!request.botVersion.isEmpty()) {
        // parse accepts only "1.8" or "1.10", so anything other than "1.10" here means 1.8.
        checked.version = request.botVersion == QLatin1String("1.10") ? BotVersion::Eggdrop110
                                                                      : BotVersion::Eggdrop18;
        why = QStringLiteral("--bot-version");
    } else if (answered) {
        checked.version = *answered;
        why = QStringLiteral("the bot in %1 says so").arg(bot.folder->displayName());
    } else {
        checked.version = versionOfForms(bytes);
        why = checked.version == BotVersion::Eggdrop110 ? QStringLiteral("the file uses forms only it has")
                                                        : QStringLiteral("the file uses no form only 1.10 has");
    }
    checked.note = QStringLiteral("%1: note: checked against Eggdrop %2 (%3)")
                       .arg(path, versionNumber(checked.version), why);
    if (bot.folder)
        checked.note += QStringLiteral(", in the bot's folder %1").arg(bot.folder->displayName());
    checked.note += QLatin1Char('\n');

    // Without a folder, the bytes are checked alone. With one, the check runs there, and a failure
    // to run prints its error and yields nothing.
    if (!bot.folder) {
        checked.findings = ConfigCheck::checkBytes(bytes, checked.version);
    } else if (const Place::Outcome ran = Place::checkInFolder(*bot.place, bot.folder->path, bytes,
                                                               checked.version, &checked.findings);
               !ran) {
        print(stderr, QStringLiteral("quillmarsh: %1\n").arg(ran.error));
        return std::nullopt;
    }
    return checked;
}

// Prints the findings as compilers do, so that editors can jump to them,
// after a note of the bot checked against and why.
void printChecked(const QString &path, const Checked &checked)
{
    QString out = checked.note;
    // Each finding prints as "path:line: error: message" or "path:line: warning: message".
    for (const ConfigCheck::Finding &f : checked.findings)
        out += QStringLiteral("%1:%2: %3: %4\n")
                   .arg(path)
                   .arg(f.line)
                   .arg(f.severity == ConfigCheck::Finding::Severity::Error ? "error" : "warning",
                        f.message);
    if (checked.findings.isEmpty())
        out += QStringLiteral("%1: %2\n").arg(path, ConfigCheck::allClear());
    print(stdout, out);
}

// Whether a bot is installed in the folder: its program or its modules.
bool holdsABot(Place::Place &place, const Location &folder)
{
    Place::FileStat program, modules;
    // A bot is there when the folder holds an eggdrop file with any execute bit (0111 covers
    // owner, group and others), or a modules folder.
    return (place.stat(folder.resolved(QStringLiteral("eggdrop")).path, false, &program) && program.isFile
            && (program.mode & 0111))
           || (place.stat(folder.resolved(QStringLiteral("modules")).path, false, &modules) && modules.isFolder);
}

// A file on a host, read through the host's connection; nothing, with a
// message on standard error, when it cannot be read.
std::optional<QByteArray> readOnHost(Place::Place &place, const Location &file)
{
    QByteArray bytes;
    // At most ConfigReader::MaxFileSize bytes are read.
    if (const Place::Outcome read = place.read(file.path, ConfigReader::MaxFileSize, &bytes); !read) {
        print(stderr, QStringLiteral("quillmarsh: cannot read %1: %2\n").arg(file.toString(), read.error));
        return std::nullopt;
    }
    return bytes;
}

// FILE where it is, here or on a host, the place that reaches it, and the
// bot's folder: --bot-dir, else FILE's folder (for the check only when it
// holds a bot). The check reads FILE first; apply leaves that to its first
// step. Nothing, with a message on standard error, when FILE cannot be
// read or the folder reached.
struct Target
{
    Location file;
    std::shared_ptr<Place::Place> place;
    BotFolder bot;
    QByteArray bytes; // for the check
};

std::optional<Target> locate(const Request &request, bool forTheCheck)
{
    QString error;
    // An unparsable FILE prints the parser's error and stops here.
    const std::optional<Location> file = Location::parse(request.file, &error);
    if (!file) {
        print(stderr, QStringLiteral("quillmarsh: %1\n").arg(error));
        return std::nullopt;
    }
    Target target{*file, Place::placeOf(*file), {}, {}};
    if (forTheCheck) {
        const std::optional<QByteArray> bytes =
            file->isLocal() ? readLocal(request.file) : readOnHost(*target.place, *file);
        if (!bytes)
            return std::nullopt;
        target.bytes = *bytes;
    }
    std::optional<Location> folder = request.botDir;
    // --bot-dir wins. Otherwise apply always uses FILE's folder, while the check uses it only when
    // a bot is installed there and otherwise checks the bytes alone.
    if (!folder && (!forTheCheck || holdsABot(*target.place, file->folder())))
        folder = file->folder();
    const std::optional<BotFolder> bot = reach(folder);
    if (!bot)
        return std::nullopt;
    target.bot = *bot;
    return target;
}

int checkFile(const Request &request)
{
    const std::optional<Target> target = locate(request, true);
    // Exit 2 when FILE or the folder cannot be read, 0 when the bot starts with the findings, 1
    // when it does not.
    if (!target)
        return 2;
    const std::optional<Checked> checked = check(request.file, target->bytes, target->bot, request);
    if (!checked)
        return 2;
    printChecked(request.file, *checked);
    return ConfigCheck::botStarts(checked->findings) ? 0 : 1;
}

// Applies FILE (or NEW over it) to the bot that runs it, in FILE's folder
// or --bot-dir: prints the check as --check does, what the bot's rehash
// leaves for later and what it logged, then one line of what happened.
int applyFile(const Request &request)
{
    std::optional<QByteArray> newBytes;
    // NEW is read before FILE is located, so an unreadable NEW exits 2 with nothing else done.
    if (!request.newFile.isEmpty() && !(newBytes = readLocal(request.newFile)))
        return 2;
    const std::optional<Target> target = locate(request, false);
    if (!target)
        return 2;
    // Everything happens where the file is: its bot, its folder, its logs.
    const BotFolder &bot = target->bot;
    // For apply, locate always sets a folder (--bot-dir or FILE's own), so it can be dereferenced
    // here. A folder on another machine exits 2.
    if (!bot.folder->sameHost(target->file)) {
        print(stderr, QStringLiteral("quillmarsh: the bot's folder %1 is not where %2 is: the bot that runs a "
                                     "file runs beside it, on the same machine\n")
                          .arg(bot.folder->displayName(), target->file.displayName()));
        return 2;
    }
    Place::ApplyRequest apply;
    apply.file = target->file.path;
    apply.botFolder = bot.folder->path;
    apply.newBytes = newBytes;
    Checked checked;
    bool unreadable = false;
    // The callback runs the same check as --check and sets apply.version from it, so the version
    // Place::apply uses is the one the check settled on. It also records whether the folder could
    // be looked at.
    apply.check = [&](const QByteArray &bytes) {
        const std::optional<Checked> c = check(request.file, bytes, bot, request);
        unreadable = !c;
        checked = c.value_or(Checked());
        apply.version = checked.version;
        return checked.findings;
    };
    const Place::ApplyReport report = Place::apply(*target->place, apply);
    // A check that could not look at the folder exits 2, whatever the report says.
    if (unreadable)
        return 2;
    if (report.result == Place::ApplyReport::Result::Unreadable) {
        print(stderr, QStringLiteral("quillmarsh: %1\n").arg(report.line));
        return report.exitCode();
    }
    // The findings printed are the report's, which replace those the callback returned.
    checked.findings = report.findings;
    printChecked(request.file, checked);
    QString out;
    for (const RehashCheck::NotApplied &n : report.notApplied)
        out += QStringLiteral("%1:%2: note: %3 changed: %4\n")
                   .arg(request.file)
                   .arg(n.line)
                   .arg(n.what, n.advice);
    for (const QString &line : report.botSaid)
        out += QStringLiteral("%1: the bot logged: %2\n").arg(request.file, line);
    out += QStringLiteral("%1: %2\n").arg(request.file, report.line);
    // Starting again happens only with --start-again and a stopped bot. What has been gathered so
    // far is printed first, then one line of the start's outcome, and the exit code stays the
    // apply report's.
    if (request.startAgain && report.result == Place::ApplyReport::Result::Stopped) {
        print(stdout, out);
        out = QStringLiteral("%1: %2\n").arg(request.file, Place::startBotAgain(*target->place, report.bot).line);
    }
    print(stdout, out);
    return report.exitCode();
}

} // namespace

Request parse(const QStringList &arguments)
{
    Options options;
    Request request;
    // Qt's options are removed before parsing, and whether one named the platform is noted in the
    // request.
    if (!options.parser.parse(withoutQtOptions(arguments, &request.platformNamed)))
        return failure(arguments, options.parser.errorText());
    // Help is tested before version, so with both set only help is printed.
    if (options.parser.isSet(options.help)) {
        request.action = Request::Action::PrintHelp;
        return request;
    }
    if (options.parser.isSet(options.version)) {
        request.action = Request::Action::PrintVersion;
        return request;
    }
    const QStringList files = options.parser.positionalArguments();
    const bool applying = options.parser.isSet(options.apply);
    if (applying && options.parser.isSet(options.check))
        return failure(arguments, QStringLiteral("--check or --apply, not both"));
    // --apply allows two files and everything else one. With --apply and three files, the message
    // reads "--apply takes FILE and NEW at most: 3 were named".
    if (files.size() > (applying ? 2 : 1))
        return failure(arguments, applying ? QStringLiteral("--apply takes FILE and NEW at most: %1 were named")
                                                 .arg(files.size())
                                           : QStringLiteral("one file at a time: %1 were named")
                                                 .arg(files.size()));
    if (!files.isEmpty())
        request.file = files.constFirst();
    // NEW is empty when fewer than two files are named.
    request.newFile = files.value(1);
    const bool forTheCheck = options.parser.isSet(options.botVersion) || options.parser.isSet(options.botDir);
    if (applying) {
        if (files.isEmpty())
            return failure(arguments, QStringLiteral("--apply needs the FILE the bot runs"));
        request.action = Request::Action::Apply;
    } else if (options.parser.isSet(options.check)) {
        if (files.isEmpty())
            return failure(arguments, QStringLiteral("--check needs the FILE to check"));
        request.action = Request::Action::Check;
    } else if (forTheCheck) {
        return failure(arguments, QStringLiteral("--bot-version and --bot-dir go with --check or --apply"));
    }
    if (options.parser.isSet(options.startAgain)) {
        if (!applying)
            return failure(arguments, QStringLiteral("--start-again goes with --apply"));
        request.startAgain = true;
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
        // A local or unparsable --bot-dir must be an existing folder now, tested on the string as
        // given. A folder on a host is looked at only when it is reached.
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
        // A fresh Options gives the help text, since the Request keeps no parser.
        print(stdout, Options().parser.helpText());
        return 0;
    case Request::Action::PrintVersion:
        print(stdout, QStringLiteral("%1 %2\n").arg(title,
                                                    QStringLiteral(QUILLMARSH_VERSION)));
        return 0;
    case Request::Action::Fail:
        print(stderr, request.error);
        // A parse failure prints its message on standard error and exits 2.
        return 2;
    case Request::Action::Check:
        return checkFile(request);
    case Request::Action::Apply:
        return applyFile(request);
    // Opening the windows is left to the caller; reaching here returns 0.
    case Request::Action::OpenWindows:
        break;
    }
    return 0;
}

} // namespace CommandLine
