/*
 * Reads a bot's rules, a text file of tab-separated lines kept as a Qt resource, into a Rules
 * value, and answers the check's questions from it. parse splits each line into unescaped fields
 * and dispatches on the first field to fill modules, settings, channel settings, commands,
 * warnings and rehash rules, then builds the name indexes the lookups use. rules() parses each
 * version's file once, on first use, and keeps the result for the program's life. The finders,
 * mayTake, floodValueRefusal, channelOptionsRefusal and arity only read that parsed Rules;
 * channelOptionsRefusal also adds to a user-setting list the caller keeps between calls.
 */
#include "botrules.h"

#include <QFile>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace BotRules {

namespace {

// Undoes a field's escapes: \t, \n and \r become tab, newline and carriage return, a backslash
// before any other character leaves that character ("\\" gives one backslash), and a lone
// backslash at the end stays as written.
std::string unescape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        switch (field[++i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: out += field[i]; break;
        }
    }
    return out;
}

// Splits a rules line on tabs, unescaping each field after the split, so a field written with \t
// may hold a tab. There is always at least one field, even for text with no tab.
std::vector<std::string> fieldsOf(std::string_view line)
{
    std::vector<std::string> fields;
    for (;;) {
        const size_t tab = line.find('\t');
        fields.push_back(unescape(line.substr(0, tab)));
        if (tab == std::string_view::npos)
            return fields;
        line.remove_prefix(tab + 1);
    }
}

// Splits on `by` with no trailing empty part: "a|b|" gives {"a","b"}, "|a" gives {"","a"}, "a||b"
// gives {"a","","b"}, and empty text gives no parts.
std::vector<std::string> split(std::string_view text, char by)
{
    std::vector<std::string> parts;
    while (!text.empty()) {
        const size_t end = std::min(text.find(by), text.size());
        parts.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return parts;
}

// Compares byte by byte through tolower in the C locale's sense, so only ASCII letters fold; the
// casts to unsigned char keep bytes above 127 valid for tolower.
bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x))
                      == std::tolower(static_cast<unsigned char>(y));
           });
}

// The kind as ask-bot-rules writes it: text, number, atleast:N,
// permissions, readonly, ipv4, oneof:A|B, anycase:A|B.
bool parseKind(std::string_view kind, Setting *s)
{
    // Without a colon, head is the whole kind and tail is empty, so "atleast" alone fails its
    // number parse below.
    const size_t colon = kind.find(':');
    const std::string_view head = kind.substr(0, colon);
    const std::string_view tail = colon == std::string_view::npos ? std::string_view()
                                                                  : kind.substr(colon + 1);
    if (head == "text")
        s->kind = Kind::Text;
    else if (head == "number")
        s->kind = Kind::Number;
    else if (head == "atleast") {
        s->kind = Kind::Number;
        s->hasLeast = true;
        // The minimum must fill the whole tail: "atleast:5" sets least to 5, while "atleast:5x" or
        // "atleast:" makes the line fail.
        const auto [end, ec] = std::from_chars(tail.data(), tail.data() + tail.size(), s->least);
        return ec == std::errc() && end == tail.data() + tail.size();
    } else if (head == "permissions")
        s->kind = Kind::Permissions;
    else if (head == "readonly")
        s->kind = Kind::ReadOnly;
    else if (head == "ipv4")
        s->kind = Kind::Address4;
    else if (head == "oneof" || head == "anycase") {
        s->kind = Kind::OneOf;
        s->anyCase = head == "anycase";
        // split drops a trailing empty part, so "oneof:a|" would lose the empty value without the
        // step below.
        s->values = split(tail, '|');
        // An empty value stands between two bars or at an end.
        if (tail.starts_with('|') || tail.ends_with('|') || tail.find("||") != std::string_view::npos)
            s->values.emplace_back();
    } else
        return false;
    return true;
}

bool isAddress4(std::string_view value)
{
    const std::vector<std::string> parts = split(value, '.');
    // split drops one trailing empty part, so "1.2.3.4." still gives four parts; the check on the
    // final dot refuses it.
    if (parts.size() != 4 || value.ends_with('.'))
        return false;
    for (const std::string &part : parts) {
        int n = -1;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
        if (part.empty() || part.size() > 3 || ec != std::errc() || end != part.data() + part.size()
            || n > 255)
            return false;
    }
    return true;
}

// A `rehash ...` line of the rules, its fields after the first.
bool parseRehash(const std::vector<std::string> &f, Rehash *r)
{
    // f[0] is "rehash", so field counts include it. Any line that matches none of the forms below
    // returns false, and parse then stops.
    const size_t n = f.size();
    const auto later = [](const std::string &when) -> std::optional<Rehash::Later> {
        if (when == "connection")
            return Rehash::Later::Connection;
        if (when == "start")
            return Rehash::Later::Start;
        return std::nullopt;
    };
    // The form is "rehash refuses setting NAME lower MESSAGE"; a later line for the same NAME
    // replaces the message.
    if (n == 6 && f[1] == "refuses" && f[2] == "setting" && f[4] == "lower") {
        r->refusesLower[f[3]] = f[5];
    } else if (n == 6 && f[1] == "refuses" && f[2] == "userfile" && f[3] == "missing") {
        r->userFileConfig = f[4];
        r->refusesUserFile = f[5];
    } else if (n == 5 && f[1] == "refuses" && f[2] == "listen") {
        std::string *message = f[3] == "address"    ? &r->refusesListenAddress
                               : f[3] == "address6" ? &r->refusesListenAddress6
                               : f[3] == "all"      ? &r->refusesListenAll
                                                    : nullptr;
        if (!message)
            return false;
        *message = f[4];
    } else if (n == 5 && f[1] == "later" && later(f[4])) {
        // key joins the two words after "later", so "later listen removed start" selects
        // laterListenRemoved; for "setting" the third field is the setting's name and not a word.
        const std::string key = f[2] + ' ' + f[3];
        if (f[2] == "setting")
            r->laterSettings[f[3]] = *later(f[4]);
        else if (key == "loadmodule removed")
            r->laterModuleRemoved = later(f[4]);
        else if (key == "listen removed")
            r->laterListenRemoved = later(f[4]);
        else if (key == "server added")
            r->laterServerAdded = later(f[4]);
        else
            return false;
    } else {
        return false;
    }
    return true;
}

// Qt resource paths; any version other than Eggdrop110 reads the 1.8.4 rules.
const char *fileOf(BotVersion version)
{
    return version == BotVersion::Eggdrop110 ? ":/bot/rules/eggdrop-1.10.0.rules"
                                             : ":/bot/rules/eggdrop-1.8.4.rules";
}

} // namespace

// Fills a local Rules and moves it into *rules only when every line is accepted and a bot is
// named, so on failure *rules is left as it was and *error names the line.
bool parse(const QByteArray &text, Rules *rules, QString *error)
{
    Rules r;
    // A module's requires line may come before the module's own line; this holds its two fields
    // until then.
    std::map<std::string, std::pair<std::string, std::string>> required;
    // number counts every line, blank and comment lines too, so an error names the line as an
    // editor shows it.
    int number = 0;
    const auto fail = [&](const char *why) {
        *error = QStringLiteral("line %1: %2").arg(number).arg(QLatin1String(why));
        return false;
    };
    for (const QByteArray &raw : text.split('\n')) {
        ++number;
        // A file ending in a newline gives a last empty part here, which is skipped like a blank
        // line.
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        const std::vector<std::string> f = fieldsOf(std::string_view(raw.constData(), size_t(raw.size())));
        // fieldsOf always gives at least one field, so f[0] exists.
        const std::string &what = f[0];
        const size_t n = f.size();
        // Fields from `from` on; from past the end gives an empty list instead of reading out of
        // range.
        const auto rest = [&f](size_t from) {
            return std::vector<std::string>(f.begin() + qsizetype(std::min(from, f.size())), f.end());
        };
        if (what == "bot" && n == 3) {
            r.version = f[1];
            r.numversion = f[2];
        } else if (what == "encryption" && n >= 2) {
            r.encryptionAlways = f[1] == "always";
            r.encryptionModules = rest(2);
        } else if (what == "stop" && n == 3 && f[1] == "servers") {
            r.stopServers = f[2];
        } else if (what == "stop" && n == 3 && f[1] == "encryption") {
            r.stopEncryption = f[2];
        } else if (what == "stop" && n == 3 && f[1] == "name") {
            r.stopName = f[2];
        } else if (what == "stop" && n == 4 && f[1] == "setting") {
            r.stopSetting[f[2]] = f[3];
        } else if (what == "stop" && n == 4 && f[1] == "module") {
            r.stopModule[f[2]] = f[3];
        } else if (what == "requires" && n == 4) {
            // Kept until the module's own line comes.
            required[f[1]] = {f[2], f[3]};
        } else if (what == "module" && n >= 2) {
            const auto it = required.find(f[1]);
            // A module's needs are the rest of its line; bind types are filled later by its
            // bindtypes line, and the last two fields come from its requires line, or stay empty
            // without one.
            r.modules.push_back({f[1], rest(2), {}, it == required.end() ? std::string() : it->second.first,
                                 it == required.end() ? std::string() : it->second.second});
        } else if (what == "bindtypes" && n >= 2) {
            if (f[1] == "core") {
                r.coreBindTypes = rest(2);
            } else {
                // A bindtypes line only finds a module whose line came before it, and fills the
                // first module of that name.
                const auto it = std::find_if(r.modules.begin(), r.modules.end(),
                                             [&f](const Module &m) { return m.name == f[1]; });
                if (it == r.modules.end())
                    return fail("bind tables of a module not named before");
                it->bindTypes = rest(2);
            }
        } else if (what == "listen") {
            r.listenTypes = rest(1);
        } else if (what == "command" && n == 4) {
            // A "-" in the third field stands for an empty string.
            r.commands.push_back({f[1], f[2], f[3] == "-" ? std::string() : f[3]});
        } else if (what == "setting" && n == 5) {
            Setting s;
            s.module = f[1];
            s.name = f[2];
            s.initial = f[4];
            if (!parseKind(f[3], &s))
                return fail("a kind of setting not known");
            r.settings.push_back(std::move(s));
        } else if (what == "chanset" && n == 4) {
            ChannelSetting c;
            c.name = f[1];
            std::string_view takes = f[2];
            // A trailing '*' marks a setting the bot matches by its beginning; it is removed
            // before the kind is read, so "value*" is a Value setting matched as a prefix.
            c.prefix = takes.ends_with('*');
            if (c.prefix)
                takes.remove_suffix(1);
            if (takes == "flag")
                c.takes = ChannelSetting::Takes::Flag;
            else if (takes == "word")
                c.takes = ChannelSetting::Takes::Word;
            else if (takes == "value")
                c.takes = ChannelSetting::Takes::Value;
            else if (takes == "pair")
                c.takes = ChannelSetting::Takes::Pair;
            else
                return fail("a kind of channel setting not known");
            // "-" marks a setting that has no message for a missing argument.
            c.missing = f[3] == "-" ? std::string() : f[3];
            r.channelSettings.push_back(std::move(c));
        } else if (what == "chanerror" && n == 3) {
            r.channelErrors[f[1]] = f[2];
        } else if (what == "chancommand" && n == 3) {
            r.channelUsages[f[1]] = f[2];
        } else if (what == "warning" && n == 4 && (f[1] == "setting" || f[1] == "module")) {
            r.warnings.push_back({f[1] == "setting" ? Warning::On::Setting : Warning::On::Module,
                                  f[2], {}, f[3]});
        } else if (what == "warning" && n == 5 && f[1] == "value") {
            r.warnings.push_back({Warning::On::Value, f[2], f[3], f[4]});
        } else if (what == "rehash") {
            if (!parseRehash(f, &r.rehash))
                return fail("a rehash line not known");
        } else {
            return fail("not a line of a rules file");
        }
    }
    // Lines of every kind are accepted before the bot is named, but a file with no bot line is
    // refused as a whole.
    if (r.version.empty())
        return fail("no bot named");
    // The first of a name counts, as in a search from the start.
    for (size_t i = 0; i < r.settings.size(); ++i)
        r.settingIndex.emplace(r.settings[i].name, i);
    // Flags go to their own index because they are written with a sign; an emplace keeps the first
    // entry of a name, and prefix settings are also listed so they can be tried by their
    // beginning.
    for (size_t i = 0; i < r.channelSettings.size(); ++i) {
        const ChannelSetting &c = r.channelSettings[i];
        (c.takes == ChannelSetting::Takes::Flag ? r.channelFlagIndex : r.channelWordIndex).emplace(c.name, i);
        if (c.prefix)
            r.channelPrefixes.push_back(i);
    }
    *rules = std::move(r);
    return true;
}

// call_once makes the first caller for a version do the reading while concurrent callers wait; the
// returned reference stays valid for the program's life.
const Rules &rules(BotVersion version)
{
    // Read once per version, whoever asks first.
    static Rules read[2];
    static std::once_flag once[2];
    const int i = version == BotVersion::Eggdrop110 ? 1 : 0;
    std::call_once(once[i], [version, i] {
        QFile file(QString::fromLatin1(fileOf(version)));
        QString error;
        // An unreadable or unparsable built-in rules file ends the program through qFatal, so
        // callers never see a half-read Rules.
        if (!file.open(QIODevice::ReadOnly) || !parse(file.readAll(), &read[i], &error))
            qFatal("the bot's rules %s cannot be read: %s", fileOf(version), qPrintable(error));
    });
    return read[i];
}

// A linear search, where the first module of a name wins.
const Module *Rules::findModule(std::string_view name) const
{
    for (const Module &m : modules)
        if (m.name == name)
            return &m;
    return nullptr;
}

const Setting *Rules::findSetting(std::string_view name) const
{
    // Goes through settingIndex, so with duplicate names the earliest setting line answers.
    const auto it = settingIndex.find(name);
    return it == settingIndex.end() ? nullptr : &settings[it->second];
}

// With several matches the lowest index, meaning the earliest chanset line, wins: if a prefix
// setting "flood-" sits at index 3 and an exact word at index 7 both match, index 3 is returned.
const ChannelSetting *Rules::findChannelSetting(std::string_view word) const
{
    // In the order the bot tries them: the settings it names, a flag, the
    // settings named by their beginning.
    std::optional<size_t> at;
    // Moves `at` to an index's entry for `name` only when that entry comes earlier than any match
    // found so far.
    const auto earliest = [&at](const auto &index, std::string_view name) {
        if (const auto it = index.find(name); it != index.end() && (!at || it->second < *at))
            at = it->second;
    };
    earliest(channelWordIndex, word);
    if (word.starts_with('+') || word.starts_with('-'))
        earliest(channelFlagIndex, word.substr(1));
    // A prefix setting matches any word that begins with its name, so "flood-chan" matches a
    // setting named "flood-".
    for (const size_t i : channelPrefixes)
        if ((!at || i < *at) && word.starts_with(channelSettings[i].name))
            at = i;
    return at ? &channelSettings[*at] : nullptr;
}

const Command *Rules::findCommand(std::string_view name) const
{
    for (const Command &c : commands)
        if (c.name == name)
            return &c;
    return nullptr;
}

// Counts a bind type from any module the rules list, whether or not the file loads that module.
bool Rules::hasBindType(std::string_view type) const
{
    const auto in = [type](const std::vector<std::string> &types) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    return in(coreBindTypes)
           || std::any_of(modules.begin(), modules.end(), [&in](const Module &m) { return in(m.bindTypes); });
}

// Judges a value as written: Text always passes, ReadOnly never does, and Number, Permissions,
// Address4 and OneOf are checked as below.
bool mayTake(const Setting &setting, std::string_view value)
{
    switch (setting.kind) {
    case Kind::Text:
        return true;
    case Kind::ReadOnly:
        return false;
    case Kind::Number: {
        // A plain number is judged; an expression is taken for one.
        long number = 0;
        // Spaces and tabs around the number are trimmed first, so " 30 " reads as 30.
        std::string_view digits = value;
        while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
            digits.remove_prefix(1);
        while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t'))
            digits.remove_suffix(1);
        // from_chars takes no leading '+' and no "0x", so "+5" or "0x1F" is not whole and falls to
        // the expression test below.
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (ec == std::errc() && end == digits.data() + digits.size())
            return !setting.hasLeast || number >= setting.least;
        // Accepted as an expression when every character is in this set and at least one is a
        // digit, '$' or '[': "10 * 60" and "$a" pass, "abc" does not. An expression is not held to
        // the minimum.
        return !digits.empty()
               && digits.find_first_not_of("0123456789+-*/%()<>=!&|?: \txXabcdefABCDEF.$[]")
                      == std::string_view::npos
               && digits.find_first_of("0123456789$[") != std::string_view::npos;
    }
    case Kind::Permissions:
        // Octal digits, not all zero: "644" passes, while "0", "000" and "8" do not.
        return !value.empty() && value.find_first_not_of("01234567") == std::string_view::npos
               && value.find_first_not_of('0') != std::string_view::npos;
    case Kind::Address4:
        // An empty value is allowed; any other value must be a dotted IPv4 address.
        return value.empty() || isAddress4(value);
    case Kind::OneOf:
        return std::any_of(setting.values.begin(), setting.values.end(), [&](const std::string &v) {
            // anycase compares without regard to ASCII case, and oneof compares exactly.
            return setting.anyCase ? sameIgnoringCase(v, value) : v == value;
        });
    }
    // Reached only for a kind outside the enum's cases, which is taken as allowed.
    return true;
}

namespace {

// The bot's message for `what`, with `word` appended; without one the key itself stands in:
// "format" and "3:x" give "format: 3:x".
std::string said(const Rules &rules, std::string_view what, std::string_view word = {})
{
    const auto it = rules.channelErrors.find(what);
    return (it == rules.channelErrors.end() ? std::string(what) + ": " : it->second) + std::string(word);
}

// The name after `head` in `word` ("udef-flag-", "udef-int-", ...), if
// the word begins with it.
std::optional<std::string_view> after(std::string_view word, std::string_view head)
{
    // Returns an empty view, not nothing, when the word is the head alone, and addUserSetting then
    // skips it.
    if (!word.starts_with(head))
        return std::nullopt;
    return word.substr(head.size());
}

// A user setting added, unless one of that name (in any case) is there.
void addUserSetting(std::vector<UserSetting> *settings, std::optional<std::string_view> name,
                    const char *type)
{
    // A missing or empty name adds nothing.
    if (!name || name->empty())
        return;
    for (const UserSetting &u : *settings)
        if (sameIgnoringCase(u.name, *name))
            return;
    settings->push_back({std::string(*name), type});
}

} // namespace

std::string floodValueRefusal(const Rules &rules, const std::string &value)
{
    // As the bot reads it: "X:Y" with both there and no second colon,
    // each a whole number from 0 as strtol reads it; or a lone 0 (0:0).
    const size_t colon = value.find(':');
    // Only a colon with text on both sides and no second colon takes the X:Y path; ":5", "5:" and
    // "1:2:3" are judged as a lone number.
    if (colon != std::string::npos && colon > 0 && colon + 1 < value.size()
        && value.find(':', colon + 1) == std::string::npos) {
        const std::string x = value.substr(0, colon), y = value.substr(colon + 1);
        char *end = nullptr;
        // strtol skips leading spaces and takes a sign, so "+3:10" passes; "-1:5" or "3x:5" gives
        // the "integers" refusal, and y is read only when x passed.
        const bool xBad = std::strtol(x.c_str(), &end, 10) < 0 || *end;
        const bool yBad = !xBad && (std::strtol(y.c_str(), &end, 10) < 0 || *end);
        return xBad || yBad ? said(rules, "integers", value) : std::string();
    }
    char *end = nullptr;
    // A lone value must read as 0 to its end: "0" and "00" pass, while "5", "" and ":5" give the
    // "format" refusal.
    if (!value.empty() && std::strtol(value.c_str(), &end, 10) == 0 && !*end)
        return {};
    return said(rules, "format", value);
}

// Walks a channel's option words as the bot does: nothing when all are taken, otherwise the
// refusal message. userSettings carries settings made by udef-... words from one call to the next.
std::optional<std::string> channelOptionsRefusal(const Rules &rules,
                                                 const std::vector<std::string> &options,
                                                 std::vector<UserSetting> *userSettings)
{
    using Takes = ChannelSetting::Takes;
    std::optional<std::string> unknown; // the bot goes on past words it does not know
    // i also moves past the argument each option takes, so an argument is never read as an option.
    for (size_t i = 0; i < options.size(); ++i) {
        const std::string_view item = options[i];
        const ChannelSetting *found = rules.findChannelSetting(item);
        if (found && (found->takes == Takes::Flag || found->takes == Takes::Word))
            continue;
        // Any other known setting takes the next word as its argument, and a missing one returns
        // its missing message, which may be empty.
        if (found) {
            if (++i >= options.size())
                return found->missing;
            // Only pair settings have their argument judged, with the flood rules: "flood-chan
            // 5:x" is refused with the "integers" message.
            if (found->takes == Takes::Pair) {
                std::string refusal = floodValueRefusal(rules, options[i]);
                if (!refusal.empty())
                    return refusal;
            }
            continue;
        }
        // An unknown word starting with "flood-" is refused outright, but only when the rules give
        // a floodtype message.
        if (item.starts_with("flood-") && rules.channelErrors.contains("floodtype"))
            return said(rules, "floodtype", item);
        // A setting a script added: by its name (a flag's after its sign,
        // whatever the sign) or as a channel file writes it,
        // udef-TYPE-NAME, which adds it.
        const std::string_view signed_ = item.empty() ? item : item.substr(1);
        // For the flag form the first character, the sign, is dropped before the prefix is
        // matched: "+udef-flag-foo" adds a flag named "foo".
        addUserSetting(userSettings, after(signed_, "udef-flag-"), "flag");
        addUserSetting(userSettings, after(item, "udef-int-"), "int");
        addUserSetting(userSettings, after(item, "udef-str-"), "str");
        // Finds the first user setting matching the word by name or in its udef form, without
        // regard to case; a flag is compared with the word's first character dropped.
        const UserSetting *user = nullptr;
        for (const UserSetting &u : *userSettings) {
            const bool flag = u.type == "flag";
            const std::string_view word = flag ? signed_ : item;
            const auto prefixed = after(word, flag ? "udef-flag-" : u.type == "int" ? "udef-int-" : "udef-str-");
            // An empty word never matches, even a user setting whose name might be empty.
            if (!item.empty() && (sameIgnoringCase(word, u.name) || (prefixed && sameIgnoringCase(*prefixed, u.name)))) {
                user = &u;
                break;
            }
        }
        // A user int or str setting needs a following word, and without one the "udefarg" message
        // is returned at once.
        if (user && user->type != "flag" && ++i >= options.size())
            return said(rules, "udefarg");
        // Only the first unknown word is kept, and it is returned only if nothing later is
        // refused; an empty word keeps an empty message.
        if (!user && !unknown)
            unknown = item.empty() ? std::string() : said(rules, "unknown", item);
    }
    return unknown;
}

// Counts a command's arguments from its usage line; an empty usage returns Arity as
// default-constructed.
Arity arity(std::string_view usage)
{
    Arity a;
    if (usage.empty())
        return a;
    std::string_view rest(usage);
    // Drops the command's name; a usage with no space leaves nothing, so no words are counted.
    rest.remove_prefix(std::min(rest.find(' '), rest.size())); // the command's name
    // Optional words sit between question marks, which nest:
    // "?telnet-port ?relay-port??".
    int words = 0;
    int depth = 0;
    bool endless = false;
    while (!rest.empty()) {
        const auto start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        rest.remove_prefix(start);
        const std::string_view word = rest.substr(0, rest.find(' '));
        rest.remove_prefix(word.size());
        ++words;
        // Leading '?' marks open optional levels, and a word counts toward least only at depth 0:
        // in "listen port type ?options?", port and type count, so least is 2 and most is 3.
        depth += int(word.find_first_not_of('?'));
        if (depth == 0)
            ++a.least;
        depth = std::max(0, depth - int(word.size() - 1 - word.find_last_not_of('?')));
        if (word.find("...") != std::string_view::npos)
            endless = true;
    }
    // A word holding "..." makes the count open-ended, shown as most = -1; otherwise most is the
    // number of words after the name.
    a.most = endless ? -1 : words;
    return a;
}

} // namespace BotRules
