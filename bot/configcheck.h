#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "botversion.h"
#include "folderfacts.h"

// Tells, before the bot does, whether it will start with a configuration
// file. The text runs in the bot's own language: Tcl, in a safe
// interpreter with the bot's commands and settings (the rules of the bot
// version checked against, bot/botrules.*) acting as the bot does, and with
// limits on time and commands (bot/checkinterp.*), in a process of its own
// (bot/checkprocess.*). Nothing the text does reaches a file, a process or
// the network; what the bot would read in its folder (a script it sources,
// a module it loads, its user file, its TLS files) is decided from facts
// of the folder gathered beforehand (bot/botfolder.*; the gathering is
// place/folderfactsgathering.*). Knows no window, no page and no file
// system: text in, findings out.
namespace ConfigCheck {

struct Finding
{
    enum class Severity { Error, Warning };

    int line = 0; // from 1: where the command starts
    Severity severity = Severity::Error;
    QString message;

    bool operator==(const Finding &) const = default;
};

// The findings for the text, errors (the bot stops) before warnings (it
// starts, but not as meant), each group in the order of the lines, as the
// bot of `version` runs it in the folder `folder` tells of (none by
// default: then every file it opens is taken to be there). What the check
// needed of the folder and `folder` does not answer goes into
// `*unanswered`.
QList<Finding> check(const QString &text, BotVersion version = BotVersion::Eggdrop18,
                     const FolderFacts &folder = {}, FolderQuestions *unanswered = nullptr);

// The same for a file's bytes as they are on disk: CR LF or LF, UTF-8 or,
// where the bytes are not UTF-8, Latin-1.
QList<Finding> checkBytes(const QByteArray &bytes, BotVersion version = BotVersion::Eggdrop18,
                          const FolderFacts &folder = {}, FolderQuestions *unanswered = nullptr);

// What the check of the text will ask of the bot's folder, as far as its
// plain commands tell (a cheap pass: no Tcl run).
FolderQuestions questionsFor(const QString &text, BotVersion version);

// The text of a file's bytes as the bot's Tcl reads them (CR LF as LF;
// Latin-1 where the bytes are not UTF-8).
QString textOfBytes(const QByteArray &bytes);

// What to say when there is nothing to say.
QString allClear();

// Whether the bot should start with a file that has these findings.
bool botStarts(const QList<Finding> &findings);

} // namespace ConfigCheck
