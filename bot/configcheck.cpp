#include "configcheck.h"

#include <QStringDecoder>

#include <algorithm>

#include "botfolder.h"
#include "botrules.h"
#include "checkinterp.h"
#include "checkprocess.h"

namespace ConfigCheck {

namespace {

using Severity = Finding::Severity;

// How long the check may run before it is stopped from outside.
constexpr int MillisecondsAllowed = (SecondsAllowed + 5) * 1000;

// A reading through a pipe, one item a line: a finding as "LINE SEVERITY
// MESSAGE", a question of the folder as "q NEEDS PATH" (the path in hex),
// and "c" for the file that holds the text.
QByteArray serialize(const Reading &reading)
{
    QByteArray out;
    for (const Finding &f : reading.findings)
        out += QByteArray::number(f.line) + ' ' + (f.severity == Severity::Error ? "e " : "w ")
               + f.message.toUtf8().replace('\n', ' ') + '\n';
    const FolderQuestions &asked = reading.unanswered;
    for (auto it = asked.paths.begin(); it != asked.paths.end(); ++it)
        out += "q " + QByteArray::number(it.value()) + ' ' + it.key().toUtf8().toHex() + '\n';
    if (asked.configFile)
        out += "c\n";
    return out;
}

Reading deserialize(const QByteArray &in)
{
    Reading reading;
    for (const QByteArray &line : in.split('\n')) {
        if (line == "c") {
            reading.unanswered.configFile = true;
            continue;
        }
        const int blank = int(line.indexOf(' '));
        if (blank < 0 || line.size() < blank + 3)
            continue;
        if (line.startsWith("q ")) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 3)
                reading.unanswered.ask(QString::fromUtf8(QByteArray::fromHex(words[2])), words[1].toInt());
            continue;
        }
        reading.findings.append({line.left(blank).toInt(),
                                 line[blank + 1] == 'e' ? Severity::Error : Severity::Warning,
                                 QString::fromUtf8(line.mid(blank + 3))});
    }
    return reading;
}

} // namespace

QList<Finding> check(const QString &text, BotVersion version, const FolderFacts &folder,
                     FolderQuestions *unanswered)
{
    // Read before the child is made, so that it is read once a program.
    const BotRules::Rules &rules = BotRules::rules(version);
    const QByteArray utf8 = text.toUtf8();
    // What stops the check's process becomes a finding at the line it had
    // reached.
    const CheckProcess::Ended ended = CheckProcess::run(
        [&](volatile int *progress) { return serialize(read(utf8, rules, folder, progress)); },
        MillisecondsAllowed);
    if (!ended.finished)
        return {{ended.line, Severity::Error,
                 ended.timedOut ? QStringLiteral("the file runs on and on here: the bot would never "
                                                 "finish reading it")
                                : QStringLiteral("the file asks here for more memory than the bot could "
                                                 "have: it would stop")}};
    Reading reading = deserialize(ended.output);
    if (unanswered)
        *unanswered = reading.unanswered;
    return reading.findings;
}

FolderQuestions questionsFor(const QString &text, BotVersion version)
{
    return BotFolder::foreseen(text, BotRules::rules(version));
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

QList<Finding> checkBytes(const QByteArray &bytes, BotVersion version, const FolderFacts &folder,
                          FolderQuestions *unanswered)
{
    return check(textOfBytes(bytes), version, folder, unanswered);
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
