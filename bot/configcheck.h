#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "botversion.h"

// Tells, before the bot does, whether it will start with a configuration
// file. The text runs in the bot's own language: Tcl, in a safe
// interpreter with the bot's commands and settings (the rules of the bot
// version checked against, bot/botrules.*) acting as the bot does, and with
// limits on time and commands. Nothing the text does reaches a file, a
// process or the network; with the bot's folder named, what the file would
// read there (a script it sources, a module it loads) is looked for. Knows
// no window and no page: text in, findings out.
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
// bot of `version` runs it. `botFolder`, when not empty, is the folder the
// bot runs in: a script the text sources and a module it loads must be
// there (relative names from that folder, modules in its mod-path).
QList<Finding> check(const QString &text, BotVersion version = BotVersion::Eggdrop18,
                     const QString &botFolder = QString());

// The same for a file's bytes as they are on disk: CR LF or LF, UTF-8 or,
// where the bytes are not UTF-8, Latin-1.
QList<Finding> checkBytes(const QByteArray &bytes, BotVersion version = BotVersion::Eggdrop18,
                          const QString &botFolder = QString());

// The text of a file's bytes as the bot's Tcl reads them (CR LF as LF;
// Latin-1 where the bytes are not UTF-8).
QString textOfBytes(const QByteArray &bytes);

// What to say when there is nothing to say.
QString allClear();

// Whether the bot should start with a file that has these findings.
bool botStarts(const QList<Finding> &findings);

} // namespace ConfigCheck
