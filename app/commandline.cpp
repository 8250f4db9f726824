#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "configcheck.h"
#include "startup.h"

namespace CommandLine {

namespace {

// Every option the program knows, in one parser.
struct Options
{
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption check{QStringLiteral("check"),
                             QStringLiteral("Tell whether the bot will start with FILE, without a "
                                            "window: one line per finding; exit 0 when it should "
                                            "start, 1 when it will not, 2 when FILE cannot be read.")};

    Options()
    {
        parser.setApplicationDescription(
            QStringLiteral("Writes the configuration file of an Eggdrop IRC bot."));
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("A configuration file to open."),
                                     QStringLiteral("[FILE]"));
        parser.addOption(check);
    }
};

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

// Prints the findings as compilers do, so that editors can jump to them.
int checkFile(const QString &path)
{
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
    const QList<ConfigCheck::Finding> findings = ConfigCheck::checkBytes(file.readAll());
    QString out;
    for (const ConfigCheck::Finding &f : findings)
        out += QStringLiteral("%1:%2: %3: %4\n")
                   .arg(path)
                   .arg(f.line)
                   .arg(f.severity == ConfigCheck::Finding::Severity::Error ? "error" : "warning",
                        f.message);
    if (findings.isEmpty())
        out = QStringLiteral("%1: %2\n").arg(path, ConfigCheck::allClear());
    print(stdout, out);
    return ConfigCheck::botStarts(findings) ? 0 : 1;
}

} // namespace

Request parse(const QStringList &arguments)
{
    Options options;
    if (!options.parser.parse(arguments))
        return failure(arguments, options.parser.errorText());
    Request request;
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
    if (options.parser.isSet(options.check)) {
        if (files.isEmpty())
            return failure(arguments, QStringLiteral("--check needs the FILE to check"));
        request.action = Request::Action::Check;
    }
    return request;
}

int runWithoutWindow(const Request &request)
{
    QCoreApplication::setApplicationName(QStringLiteral("quillmarsh"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMARSH_VERSION));
    switch (request.action) {
    case Request::Action::PrintHelp:
        print(stdout, Options().parser.helpText());
        return 0;
    case Request::Action::PrintVersion:
        print(stdout, QStringLiteral("%1 %2\n").arg(applicationTitle(),
                                                    QStringLiteral(QUILLMARSH_VERSION)));
        return 0;
    case Request::Action::Fail:
        print(stderr, request.error);
        return 2;
    case Request::Action::Check:
        return checkFile(request.file);
    case Request::Action::OpenWindows:
        break;
    }
    return 0;
}

} // namespace CommandLine
