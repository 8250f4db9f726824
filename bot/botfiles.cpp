#include "botfiles.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>

namespace {

using Value = std::optional<QString>; // nothing: not settled without running the file

// A word's value: a braced word as it stands; else with `$name` and
// `${name}` of settings set before it put in, and nothing when it holds a
// bracketed command, a backslash or a variable not settled.
Value settled(const ConfigReader::Word &word, const QHash<QString, Value> &known)
{
    if (word.quoting == ConfigReader::Word::Quoting::Braced)
        return word.text;
    static const QRegularExpression variable(QStringLiteral(R"(\$(?:\{([^}]*)\}|([A-Za-z0-9_]+)))"));
    if (word.text.contains(QLatin1Char('[')) || word.text.contains(QLatin1Char('\\')))
        return std::nullopt;
    QString out;
    qsizetype from = 0;
    for (auto it = variable.globalMatch(word.text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const Value value = known.value(m.captured(1).isNull() ? m.captured(2) : m.captured(1));
        if (!value)
            return std::nullopt;
        out += word.text.mid(from, m.capturedStart() - from) + *value;
        from = m.capturedEnd();
    }
    if (word.text.indexOf(QLatin1Char('$'), from) >= 0)
        return std::nullopt;
    return out + word.text.mid(from);
}

// Every top-level `set NAME VALUE` in order, the last one of a name counting.
QHash<QString, Value> settings(const ConfigReader::File &file)
{
    QHash<QString, Value> known;
    for (const ConfigReader::Command &command : file.commands) {
        if (!command.comment && !command.byLine && command.words.size() == 3
            && command.word(0) == QLatin1String("set"))
            known[command.word(1)] = settled(command.words[2], known);
    }
    return known;
}

} // namespace

BotFiles botFiles(const ConfigReader::File &file)
{
    const QHash<QString, Value> known = settings(file);
    const auto named = [&known](const char *name) {
        return known.value(QLatin1String(name), QString()); // not set: empty
    };
    BotFiles files;
    files.userFile = named("userfile").value_or(QString());
    // The bot's own choice of name: the first of these that is not empty.
    for (const auto &[setting, prefix] : {std::pair{"pidfile", ""}, std::pair{"botnet-nick", "pid."},
                                          std::pair{"nick", "pid."}}) {
        const Value value = named(setting);
        if (!value)
            break;
        if (!value->isEmpty()) {
            files.pidFile = QLatin1String(prefix) + *value;
            break;
        }
    }
    return files;
}
