// The fuzzer of the bot's side alone, without a window and without the
// check's forked interpreter, fast enough to try thousands of inputs a
// second. Every input is
//   - read by the reader pass: refused, or its commands come in the order
//     of the text, each found in it where the one before ended, their lines
//     rising; the words the bot makes of each are the same when asked
//     twice, and a command with the same text has the same words;
//   - told which bot it is for, by its forms, the same from its bytes as
//     from the commands read (for an input of a kilobyte or less);
//   - taken line by line (the first kilobyte) as channel options and
//     flood values, as a setting and its value and as a usage text, by the
//     rules of each bot: an option list the bot takes is still taken with a
//     flag of its own added, an X:Y of plain numbers is always a flood
//     value, a usage text allows at least as many words at most as at
//     least, and the same value of a setting is judged the same way twice.
// A crash, a hang and what the sanitizers find are failures too.
//
// With QUILLMARSH_FUZZ_SEEDS set it does nothing (the seeds are the open
// fuzzer's) and exits.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "botrules.h"
#include "configreader.h"
#include "versionofforms.h"

namespace {

[[noreturn]] void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "\nFAILED: %s\n%s\n", what, qPrintable(detail));
    std::fflush(stderr);
    std::abort();
}

// The rules are tried on the first kilobyte of an input; what reads the
// input again, on inputs of that size.
constexpr qsizetype MaxRulesBytes = 1024;

void readerPass(const QByteArray &bytes)
{
    ConfigReader::File file;
    ConfigReader::Error error;
    if (!ConfigReader::read(bytes, &file, &error))
        return;
    qsizetype at = 0;
    int line = 1;
    for (const ConfigReader::Command &c : file.commands) {
        const qsizetype found = file.text.indexOf(c.text, at);
        if (c.text.isEmpty() || found < 0)
            fail("a command is not in the text after the one before", c.text);
        if (c.line < line || c.lastLine < c.line)
            fail("the lines of the commands do not rise", c.text);
        if (c.text.count(QLatin1Char('\n')) > c.lastLine - c.line)
            fail("a command holds more lines than it spans", c.text);
        at = found + c.text.size();
        line = c.line;
        const auto words = ConfigReader::botWords(c.text);
        if (words != ConfigReader::botWords(QString(c.text)))
            fail("the bot's words of a command differ when asked twice", c.text);
    }
    // Telling the version reads the file again: for a small input only.
    const BotVersion version = versionOfForms(file);
    if (bytes.size() <= MaxRulesBytes && version != versionOfForms(bytes))
        fail("the version of the forms differs from the bytes and from the commands");
}

std::string firstFlag(const BotRules::Rules &rules)
{
    for (const BotRules::ChannelSetting &c : rules.channelSettings)
        if (c.takes == BotRules::ChannelSetting::Takes::Flag)
            return c.name;
    fail("the rules have no channel flag");
}

// Each line's blank-separated words, as options of `channel set`.
void channelRules(const QByteArray &bytes)
{
    // The lines of the first kilobyte: the rules look at a word at a
    // time, and a longer input only repeats what they have seen.
    const QList<QByteArray> lines = bytes.left(MaxRulesBytes).split('\n');
    for (BotVersion version : {BotVersion::Eggdrop18, BotVersion::Eggdrop110}) {
        const BotRules::Rules &rules = BotRules::rules(version);
        for (const QByteArray &line : lines) {
            std::vector<std::string> options;
            for (const QByteArray &word : line.split(' '))
                options.emplace_back(word.constData(), size_t(word.size()));
            std::vector<BotRules::UserSetting> added;
            const auto refusal = BotRules::channelOptionsRefusal(rules, options, &added);
            if (!refusal) {
                options.push_back("+" + firstFlag(rules));
                std::vector<BotRules::UserSetting> third;
                if (BotRules::channelOptionsRefusal(rules, options, &third))
                    fail("options taken are refused with a flag added", QString::fromUtf8(line));
            }
            for (const std::string &word : options) {
                if (word.find(':') == std::string::npos)
                    continue;
                const std::string said = BotRules::floodValueRefusal(rules, word);
                const size_t colon = word.find(':');
                const bool plain = colon > 0 && colon != std::string::npos && colon + 1 < word.size()
                                   && colon < 9 && word.size() - colon < 10
                                   && word.find_first_not_of("0123456789:") == std::string::npos
                                   && word.find(':', colon + 1) == std::string::npos;
                if (plain && !said.empty())
                    fail("an X:Y of numbers is refused as a flood value", QString::fromStdString(word));
            }
            const std::string text(line.constData(), size_t(line.size()));
            const BotRules::Arity arity = BotRules::arity(text);
            if (arity.least < 0 || (arity.most >= 0 && arity.most < arity.least))
                fail("a usage text allows fewer words at most than at least", QString::fromUtf8(line));
            // The first word as a setting's name, the rest as its value.
            const size_t blank = std::min(text.find(' '), text.size());
            if (const BotRules::Setting *s = rules.findSetting(std::string_view(text).substr(0, blank))) {
                const std::string_view value = std::string_view(text).substr(std::min(blank + 1, text.size()));
                if (BotRules::mayTake(*s, value) != BotRules::mayTake(*s, value))
                    fail("a setting's value judged twice, two ways", QString::fromUtf8(line));
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (std::getenv("QUILLMARSH_FUZZ_SEEDS"))
        std::exit(0);
    // Read before the first input, so that each input costs only itself.
    BotRules::rules(BotVersion::Eggdrop18);
    BotRules::rules(BotVersion::Eggdrop110);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readerPass(bytes);
    channelRules(bytes);
    return 0;
}
