/*
 * Decides which Eggdrop version a configuration file is written for by looking for the first
 * command that only the 1.10 rules accept, comparing the loaded 1.8 and 1.10 rule sets. Without
 * such a command the answer is 1.8. The byte and text entry points parse first and also fall back
 * to 1.8 when parsing fails.
 */
#include "versionofforms.h"

#include "botrules.h"

namespace {

using BotRules::Rules;

// Whether the command, as written at the top of the file, is one only the
// newer bot takes.
bool onlyNewer(const ConfigReader::Command &command, const Rules &older, const Rules &newer)
{
    const std::string first = command.word(0).toStdString();
    const std::string second = command.word(1).toStdString();
    // A set counts when 1.10 knows the setting and 1.8 does not, or when both know it and only
    // 1.10 may take the value.
    if (first == "set" && command.words.size() == 3) {
        const BotRules::Setting *now = newer.findSetting(second);
        if (!now)
            return false;
        const BotRules::Setting *before = older.findSetting(second);
        if (!before)
            return true;
        // A value worked out when the file runs cannot be told here.
        const ConfigReader::Word &value = command.words[2];
        // Braced values are taken literally, so only unbraced ones containing $ or [ are skipped.
        if (value.quoting != ConfigReader::Word::Quoting::Braced
            && (value.text.contains(QLatin1Char('$')) || value.text.contains(QLatin1Char('['))))
            return false;
        const std::string v = value.text.toStdString();
        return !BotRules::mayTake(*before, v) && BotRules::mayTake(*now, v);
    }
    if ((first == "loadmodule" || first == "checkmodule") && command.words.size() == 2)
        return newer.findModule(second) && !older.findModule(second);
    // For bind the table is the second word; any other command is judged by its name alone.
    if (first == "bind" && command.words.size() >= 4)
        return newer.hasBindType(second) && !older.hasBindType(second);
    return newer.findCommand(first) && !older.findCommand(first);
}

} // namespace

BotVersion versionOfForms(const ConfigReader::File &file)
{
    const Rules &older = BotRules::rules(BotVersion::Eggdrop18);
    const Rules &newer = BotRules::rules(BotVersion::Eggdrop110);
    for (const ConfigReader::Command &command : file.commands)
        if (!command.comment && !command.words.isEmpty() && onlyNewer(command, older, newer))
            return BotVersion::Eggdrop110;
    return BotVersion::Eggdrop18;
}

BotVersion versionOfForms(const QByteArray &bytes)
{
    ConfigReader::File file;
    ConfigReader::Error error;
    return ConfigReader::read(bytes, &file, &error) ? versionOfForms(file) : BotVersion::Eggdrop18;
}

BotVersion versionOfText(const QString &text)
{
    ConfigReader::File file;
    ConfigReader::Error error;
    return ConfigReader::split(text, &file, &error) ? versionOfForms(file) : BotVersion::Eggdrop18;
}
