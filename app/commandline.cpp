#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#include "startup.h"

namespace CommandLine {

namespace {

// Every option the program knows, in one parser.
struct Options
{
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();

    Options()
    {
        parser.setApplicationDescription(
            QStringLiteral("Writes the configuration file of an Eggdrop IRC bot."));
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                     QStringLiteral("A configuration file to open."),
                                     QStringLiteral("[FILE]"));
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
    case Request::Action::OpenWindows:
        break;
    }
    return 0;
}

} // namespace CommandLine
