#pragma once

#include <span>

// What the bot (Eggdrop 1.8.4) does with its configuration file, as data:
// its modules, its commands, its settings. Every row was read from the
// running bot (its own usage messages, its variables as it starts and after
// each module loads), and tests/bot/tst_botrun.cpp asks the bot again.
namespace BotRules {

struct Module
{
    const char *name;
    const char *needs;     // modules the bot loads first, blank-separated
    const char *bindTypes; // the bind tables it adds, blank-separated
};

struct Command
{
    const char *module; // "core" for the bot's own
    const char *name;
    // The bot's usage text, from which the number of arguments follows; null
    // for commands that check their arguments in ways of their own.
    const char *usage;
};

enum class Kind {
    Text,        // any value
    Number,      // an expression giving a number
    AtLeastFive, // a number of at least 5
    Permissions, // octal file permissions
    ReadOnly,    // the bot's own, not to be set
};

struct Setting
{
    const char *module;
    const char *name;
    const char *initial; // the bot's value before the file sets one
    Kind kind;
};

// The encryption module the bot insists on once any module is loaded.
inline constexpr const char *EncryptionModule = "blowfish";
// The bind tables of the bot itself.
inline constexpr const char *CoreBindTypes =
    "act away bcst bot chat chjn chof chon chpt cron dcc die disc evnt filt link load log nkch "
    "note time tls unld";
// What `listen` takes as its type.
inline constexpr const char *ListenTypes = "bots users all off script";

std::span<const Module> modules();
std::span<const Command> commands();
std::span<const Setting> settings();

const Module *findModule(const char *name);

// The least and most arguments a usage text allows (most is -1 without
// limit): "bind type flags cmd/mask ?procname?" gives 3 and 4.
struct Arity
{
    int least = 0;
    int most = -1;
};
Arity arity(const char *usage);

} // namespace BotRules
