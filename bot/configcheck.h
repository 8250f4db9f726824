#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Tells, before the bot does, whether it will start with a configuration
// file. The text runs in the bot's own language: Tcl, in a safe
// interpreter with the bot's commands and settings (app/botrules.*) acting
// as the bot does, and with limits on time and commands. Nothing the text
// does reaches a file, a process or the network. Knows no window and no
// page: text in, findings out.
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
// starts, but not as meant), each group in the order of the lines.
QList<Finding> check(const QString &text);

// The same for a file's bytes as they are on disk: CR LF or LF, UTF-8 or,
// where the bytes are not UTF-8, Latin-1.
QList<Finding> checkBytes(const QByteArray &bytes);

// What to say when there is nothing to say.
QString allClear();

// Whether the bot should start with a file that has these findings.
bool botStarts(const QList<Finding> &findings);

} // namespace ConfigCheck
