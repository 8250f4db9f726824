/*
 * Checks `channel` and `setudef` the way the bot's channels module takes them, and keeps state
 * between calls: the channels added so far and the settings scripts have defined. `channel` looks
 * up the subcommand's usage in the rules and checks the word count against it. `add` checks the
 * name and the option list, then records the channel. The other subcommands need a recorded
 * channel; `remove` forgets it, and only `set` goes on to check options. Options are judged by
 * channelOptionsRefusal against the same user-setting list that `setudef` fills, so only settings
 * defined earlier count.
 */
#include "channelsettings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "checkwords.h"

using namespace BotRules;
using CheckWords::sameIgnoringCase;
using CheckWords::view;

namespace {

// A channel's name as the bot compares names: IRC's small letters.
std::string channelKey(std::string_view name)
{
    // Lower-cases the name and folds []\~ into {}|^, so "#Foo[1]" and "#foo{1}" give the same key.
    std::string key(name);
    for (char &c : key) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
        if (c == '[' || c == ']' || c == '\\' || c == '~')
            c = c == '[' ? '{' : c == ']' ? '}' : c == '\\' ? '|' : '^';
    }
    return key;
}

} // namespace

// `channel add`, `set`, `get`, `info`, `remove`, as the bot's channels
// module takes them: the options of each setting checked as it checks them.
int ChannelSettings::channel(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[])
{
    const auto fail = [interp](const std::string &message) {
        Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), int(message.size())));
        return TCL_ERROR;
    };
    // Gives the rules' message for a kind of refusal, or the kind's own name when the rules have
    // none.
    const auto said = [this](const char *what) {
        const auto it = m_rules.channelErrors.find(what);
        return it == m_rules.channelErrors.end() ? std::string(what) : it->second;
    };
    const std::string sub(view(objv[1]));
    const auto usage = m_rules.channelUsages.find(sub);
    if (usage == m_rules.channelUsages.end())
        return fail(said("subcommand"));
    Arity expected = arity(usage->second);
    // "?options?": as many as are given, one after another.
    if (usage->second.ends_with("?options?"))
        expected.most = -1;
    if (objc - 1 < expected.least || (expected.most >= 0 && objc - 1 > expected.most))
        return fail("wrong # args: should be \"" + usage->second + '"');
    const std::string_view name = view(objv[2]);
    const std::string key = channelKey(name);
    std::vector<std::string> options;
    if (sub == "add") {
        // A name must begin with #, +, & or !, and cannot hold a comma.
        if (name.empty() || std::string_view("#+&!").find(name[0]) == std::string_view::npos)
            return fail(said("prefix"));
        if (name.find(',') != std::string_view::npos)
            return fail(said("name"));
        int count = 0;
        Tcl_Obj **items = nullptr;
        // Options that are no list: the bot says nothing, but stops.
        if (objc == 4 && Tcl_ListObjGetElements(nullptr, objv[3], &count, &items) != TCL_OK)
            return fail("the channel's options are not a Tcl list: the bot stops here without a word");
        for (int i = 0; i < count; ++i)
            options.emplace_back(view(items[i]));
        m_channels.insert(key);
    } else {
        // Looked up by the folded key, so `channel set #FOO` finds `#foo`.
        if (!m_channels.contains(key))
            return fail(said("record"));
        if (sub == "remove")
            m_channels.erase(key);
        if (sub != "set")
            return TCL_OK;
        for (int i = 3; i < objc; ++i)
            options.emplace_back(view(objv[i]));
    }
    if (const auto refusal = channelOptionsRefusal(m_rules, options, &m_userSettings))
        return fail(refusal->empty() ? "an empty channel option: the bot stops here without a word" : *refusal);
    return TCL_OK;
}

// `setudef TYPE NAME`: a setting every channel has from then on.
int ChannelSettings::setudef(Tcl_Interp *interp, Tcl_Obj *const objv[])
{
    const std::string_view type = view(objv[1]), name = view(objv[2]);
    // The type matches in any case and is stored as the known lower-case word. A name already
    // defined, ignoring case, or an empty name, is not added again.
    for (const char *known : {"flag", "int", "str"}) {
        if (!sameIgnoringCase(type, known))
            continue;
        if (!name.empty() && std::none_of(m_userSettings.begin(), m_userSettings.end(),
                                          [name](const UserSetting &u) { return sameIgnoringCase(u.name, name); }))
            m_userSettings.push_back({std::string(name), known});
        return TCL_OK;
    }
    // A type other than flag, int or str fails with the rules' udeftype message, or with an empty
    // result when the rules have none.
    const auto it = m_rules.channelErrors.find("udeftype");
    const std::string message = it == m_rules.channelErrors.end() ? std::string() : it->second;
    Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), int(message.size())));
    return TCL_ERROR;
}
