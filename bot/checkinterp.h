#pragma once

#include <QByteArray>
#include <QList>

#include "botrules.h"
#include "configcheck.h"
#include "folderfacts.h"

// The check's interpreter: a fresh Tcl interpreter and a safe child of it,
// limited in commands and time, with the bot's commands and settings (the
// rules of one bot version) acting as the bot does. It reads a text as the
// bot's `source` does, one command after another, and stops where the bot
// would. What the bot opens in its folder it asks of the bot's folder
// (bot/botfolder.*); its channels are bot/channelsettings.*.
namespace ConfigCheck {

// How long a text may run (a loop that never ends must not hang).
constexpr long SecondsAllowed = 10;

struct Reading
{
    QList<Finding> findings; // errors before warnings, each by line
    FolderQuestions unanswered;
};

// Reads `utf8` as the bot of `rules` would, in the folder `folder` tells
// of. Where `progress` is given, the line of the command running is
// written there as the reading goes on, for a watcher outside.
Reading read(const QByteArray &utf8, const BotRules::Rules &rules, const FolderFacts &folder,
             volatile int *progress = nullptr);

} // namespace ConfigCheck
