#pragma once

#include <QList>
#include <QString>

#include "botversion.h"
#include "configcheck.h"
#include "configreader.h"

// What a running bot makes of a file when it is told to read it again
// (SIGHUP, or .rehash on its party line), beyond what the start-up check
// finds: it reads the file over the state it is in, and some changes that
// a fresh start takes end it instead, as an error would. And some changes
// it takes without a word but does not act on until it connects again or
// is restarted. Judged against the file the bot runs now, by the `rehash`
// lines of the bot's rules (bot/rules, asked of the bots by
// scripts/ask-bot-rules).
namespace RehashCheck {

struct Running
{
    const ConfigReader::File *file = nullptr; // the file the bot runs now
    bool newUserFileThere = true;             // the user file the new file names exists
    QString configName;                       // the file's name, as the bot was started on it
};

// The changes that stop the bot on a rehash, at their lines in `next`, in
// the bot's words: a setting lowered that the bot only raises (max-logs),
// a user file named that is not there, an address given to a listen port
// it has open (or taken from one), as far as the bot refuses them.
QList<ConfigCheck::Finding> refusals(const Running &running, const ConfigReader::File &next,
                                     BotVersion version);

// A changed setting a rehash does not act on, and what to do.
struct NotApplied
{
    int line = 0;    // in the new file (0: a line taken out)
    QString what;    // "net-type", "loadmodule seen", "listen 3333"
    QString advice;  // when it takes effect and what to do
};

QList<NotApplied> notApplied(const ConfigReader::File &running, const ConfigReader::File &next,
                             BotVersion version);

} // namespace RehashCheck
