#pragma once

#include <set>
#include <string>
#include <vector>

#include <tcl.h>

#include "botrules.h"

// The bot's channels as the check keeps them while it reads a text:
// `channel add`, `set`, `get`, `info`, `remove` and `setudef`, taken as
// the bot's channels module takes them, each channel's options checked as
// it checks them. A command's words in, TCL_OK or TCL_ERROR out with the
// bot's words as the interpreter's result.
class ChannelSettings
{
public:
    explicit ChannelSettings(const BotRules::Rules &rules) : m_rules(rules) {}

    int channel(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
    int setudef(Tcl_Interp *interp, Tcl_Obj *const objv[]);

private:
    const BotRules::Rules &m_rules;
    std::set<std::string> m_channels; // added, by their names in small letters
    std::vector<BotRules::UserSetting> m_userSettings;
};
