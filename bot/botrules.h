#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "botversion.h"

// What a bot does with its configuration file, as data: its modules, its
// commands, its settings, why it stops, what it warns about, and what a
// rehash does that a start does not. One file a bot version
// (bot/rules/eggdrop-VERSION.rules, compiled in), written by
// scripts/ask-bot-rules from the running bot's own answers; the format is
// described there. tests/bot/tst_botrun.cpp asks each bot every row again.
namespace BotRules {

struct Module
{
    std::string name;
    std::vector<std::string> needs;     // loaded first, by the bot itself
    std::vector<std::string> bindTypes; // the bind tables it adds
    // A setting that must hold a value before the module loads, or the bot
    // stops (empty: none).
    std::string requiredSetting, requiredValue;
};

struct Command
{
    std::string module; // "core" for the bot's own
    std::string name;
    // The bot's usage text, from which the number of arguments follows;
    // empty for commands that check their arguments in ways of their own.
    std::string usage;
};

enum class Kind {
    Text,        // any value
    Number,      // an expression giving a number (from `least` on, if any)
    Permissions, // octal file permissions
    ReadOnly,    // the bot's own, not to be set
    Address4,    // empty or an IPv4 address; anything else stops the bot
    OneOf,       // one of `values`; anything else stops the bot
};

struct Setting
{
    std::string module;
    std::string name;
    Kind kind = Kind::Text;
    std::string initial; // the bot's value before the file sets one
    bool hasLeast = false;
    long least = 0;
    std::vector<std::string> values; // OneOf
    bool anyCase = false;            // OneOf: in capitals or small letters alike
};

// What the bot prints, as a WARNING (or INFO) line, when a file sets a
// setting (to any value, or to `value`) or loads a module.
struct Warning
{
    enum class On { Setting, Value, Module };
    On on = On::Setting;
    std::string name;
    std::string value;
    std::string message;
};

// A channel setting as `channel add` and `channel set` take it.
struct ChannelSetting
{
    enum class Takes {
        Flag,  // +NAME or -NAME
        Word,  // the word alone (old flags the bot ignores, and the like)
        Value, // NAME and any word after it
        Pair,  // NAME and an X:Y pair of numbers (a lone 0 for 0:0)
    };
    std::string name;
    Takes takes = Takes::Value;
    bool prefix = false;  // a word that begins with the name is the setting too
    std::string missing;  // what the bot says when the value is missing
};

// A setting a script adds to every channel with `setudef`: its name and
// type (flag, int or str).
struct UserSetting
{
    std::string name;
    std::string type;
};

// What a running bot does on a rehash that a start does not: the changes
// that end it, and those it holds but uses only later.
struct Rehash
{
    enum class Later { Connection, Start }; // the next connection to a server, the next start
    // A setting given a value below the one the bot has: what it prints.
    std::map<std::string, std::string, std::less<>> refusesLower;
    // A user file named that is not there (empty: taken); the message
    // names the bot's file as `userFileConfig`.
    std::string refusesUserFile, userFileConfig;
    // An address given to a port it listens on for all interfaces (IPv4,
    // IPv6), and all interfaces to one it listens on at an address (empty:
    // taken).
    std::string refusesListenAddress, refusesListenAddress6, refusesListenAll;
    std::map<std::string, Later, std::less<>> laterSettings;
    std::optional<Later> laterModuleRemoved, laterListenRemoved, laterServerAdded;
};

struct Rules
{
    std::string version;    // "1.8.4"
    std::string numversion; // "1080404"
    std::vector<Module> modules;
    std::vector<Command> commands;
    std::vector<Setting> settings;
    std::vector<Warning> warnings;
    std::vector<std::string> coreBindTypes;
    std::vector<std::string> listenTypes;
    // The modules that satisfy the bot's wish for an encryption module, and
    // whether it wishes one always or once any module is loaded.
    std::vector<std::string> encryptionModules;
    bool encryptionAlways = false;
    // What the bot prints as it stops: no server, no encryption, no name.
    std::string stopServers, stopEncryption, stopName;
    std::map<std::string, std::string, std::less<>> stopSetting; // a value it refuses
    std::map<std::string, std::string, std::less<>> stopModule;  // a load before its setting
    // The channel settings, and what `channel` says when it refuses: by
    // what it refuses (subcommand, record, prefix, name, unknown,
    // floodtype, integers, format, udeftype, udefarg); the usage texts of
    // its subcommands (add, set, get, info, remove).
    std::vector<ChannelSetting> channelSettings;
    std::map<std::string, std::string, std::less<>> channelErrors;
    std::map<std::string, std::string, std::less<>> channelUsages;
    Rehash rehash;

    const Module *findModule(std::string_view name) const;
    const Setting *findSetting(std::string_view name) const;
    // The channel setting a word of `channel set` names, as the bot looks
    // it up: +NAME or -NAME for a flag, the word itself, or a longer word
    // for a setting named by its beginning.
    const ChannelSetting *findChannelSetting(std::string_view word) const;
    const Command *findCommand(std::string_view name) const;
    bool hasBindType(std::string_view type) const;

    // Where each setting and channel setting is, by name (made by parse()).
    std::map<std::string, size_t, std::less<>> settingIndex, channelFlagIndex, channelWordIndex;
    std::vector<size_t> channelPrefixes;
};

// The rules of a bot version, read from the compiled-in file when first
// asked for.
const Rules &rules(BotVersion version);

// Reads a rules file; false with `error` ("line N: ...") when it is not one.
bool parse(const QByteArray &text, Rules *rules, QString *error);

// Whether the bot takes `value` for the setting, as far as can be told
// without working out an expression: a Number is taken when it could be one.
// The check works Numbers out; the version of a file is told by this alone.
bool mayTake(const Setting &setting, std::string_view value);

// What the bot says of the options `channel set` (or the list `channel
// add`) gives one channel, as its channels module goes through them one by
// one; nothing when it takes them all. `userSettings` are those `setudef` has
// added (the options may add more, with udef-flag-NAME and the like, as a
// channel file does).
std::optional<std::string> channelOptionsRefusal(const Rules &rules,
                                                 const std::vector<std::string> &options,
                                                 std::vector<UserSetting> *userSettings);

// What the bot says of an X:Y flood value (empty: it takes it).
std::string floodValueRefusal(const Rules &rules, const std::string &value);

// The least and most arguments a usage text allows (most is -1 without
// limit): "bind type flags cmd/mask ?procname?" gives 3 and 4.
struct Arity
{
    int least = 0;
    int most = -1;
};
Arity arity(std::string_view usage);

} // namespace BotRules
