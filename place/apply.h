#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "botversion.h"
#include "configcheck.h"
#include "place.h"
#include "rehashcheck.h"
#include "runningbot.h"

// Apply: the bot that runs a file reads it again, and only when it will
// keep running. The steps: read the file the bot runs; find the bot; check
// the new text as the bot reads it on a rehash (the start-up check, and
// what only a rehash refuses, against the file it runs); write the new
// text over the file (its original kept as NAME.bak); note the end of the
// bot's logs; send SIGHUP; read what the bot logs from there on. The bot
// took the file when it logged that its user file was loaded and still
// runs a moment later. When it stopped anyway, the file it ran is put
// back, byte for byte and with its mode. Nothing is written and nothing
// sent when no bot runs the file or the check says the bot would stop.
namespace Place {

struct ApplyRequest
{
    QString file;                       // the file the bot runs, in the place
    QString botFolder;                  // where the bot runs (its pid file, its logs)
    BotVersion version = BotVersion::Eggdrop18;
    std::optional<QByteArray> newBytes; // the new text; none: the file as it is
    // The start-up check of a text, as --check makes it.
    std::function<QList<ConfigCheck::Finding>(const QByteArray &bytes)> check;
    // Keeps the original before the first write over it; by default a copy
    // beside it, the first free of NAME.bak, NAME.2.bak... The window's
    // opened file keeps its own, once.
    std::function<Outcome()> keepOriginal;
    // How long the bot is given to answer, and how long it must then stay.
    int answerMs = 10000;
    int stayMs = 1000;
};

struct ApplyReport
{
    enum class Result {
        Taken,      // the bot read the file and runs on
        Refused,    // the bot would stop: nothing written, nothing sent
        Stopped,    // the bot stopped on it; its old file is back
        NoAnswer,   // the bot runs on, but said nothing that shows it read the file
        Unreadable, // the file or the place cannot be read
        NoBot,      // no bot runs this file (or not this user's)
    };
    Result result = Result::Unreadable;
    QList<ConfigCheck::Finding> findings;        // of the new text, rehash refusals included
    QList<RehashCheck::NotApplied> notApplied;   // changes the rehash leaves for later
    RunningBot bot;
    QString line;          // what happened, in one line
    QStringList botSaid;   // what the bot logged from the signal on
    QString startAgain;    // when it stopped: the command that starts it as it was

    // 0 taken (or running on without a word), 1 refused or stopped,
    // 2 unreadable, 3 no bot.
    int exitCode() const;
};

ApplyReport apply(Place &place, const ApplyRequest &request, const KeepWaiting &wait = {});

} // namespace Place
