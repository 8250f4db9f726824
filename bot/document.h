#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

#include "botversion.h"
#include "commandmatch.h"
#include "configreader.h"
#include "filelines.h"
#include "linechange.h"

// An opened configuration file as the document that saving it edits: the
// file's own bytes, changed only where the pages now write something else
// than they wrote right after they read it.
//
// The pages' text right after the open (the program's layout of what was
// opened) is compared, command by command, with their text at the save.
// Commands are paired by what they set (`set NAME`, `loadmodule NAME`,
// `channel add #chan`, a bind's type and mask, a log file's name; any other
// command by its text), and each command of the first text is tied to the
// command of the file that the pages read it from (the same words for the
// bot). An unchanged command leaves the file's line as it is; a changed one
// has its words replaced where it stands, keeping the indentation, the
// spacing and the quoting where the new value allows it; a command the
// pages no longer write is taken out (or, when another bot version lacks
// it, commented out with a note); a new one goes in as one line in the
// program's form, right after the nearest command before it that the file
// has, or where a command it replaces stood. Line ends (per line; new lines
// take the file's most frequent), the encoding (UTF-8 or Latin-1), the byte
// order mark and the presence of a last line end are the file's.
//
// `FileLines` holds the bytes as lines and gives them back changed,
// `CommandMatch` ties the pages' commands to the file's and tells what a
// later text of the pages changed, and `LineChanges` writes each change
// into the file's lines; the document renders with them.
class Document
{
public:
    // `bytes` as opened and `file` what the reader made of them; `ownText`
    // what the pages wrote right after they read it, for the bot `target`;
    // `replaced` the lines (their first) that a later line setting the same
    // made count for nothing, which no page read. Null when the bytes and
    // the reader's text do not line up.
    static std::shared_ptr<const Document> make(const QByteArray &bytes, const ConfigReader::File &file,
                                                const QString &ownText, BotVersion target,
                                                const QSet<int> &replaced = {},
                                                const QString &otherOwnText = {});

    // `text` as the bot reads it, lines ended by '\n'; `bytes` as it goes
    // to disk.
    using Rendered = FileText;
    // The file with what changed between the pages' text at the open and
    // `ownTextNow` (written for `targetNow`). Nothing when the change cannot
    // be made in place (the caller then writes the program's own layout).
    std::optional<Rendered> render(const QString &ownTextNow, BotVersion targetNow) const;

    // `text` (a rendering, perhaps edited by hand) as bytes: its lines ended
    // as the lines of `rendered` that it shares at its start and its end,
    // the others by the file's most frequent line end, in the file's
    // encoding (UTF-8 when a Latin-1 file is given a character Latin-1
    // lacks) and with its byte order mark.
    QByteArray encode(const QString &text, const Rendered &rendered) const;

    const QByteArray &bytes() const { return m_file.lines().bytes(); }

private:
    Document(LineChanges file, CommandMatch match, BotVersion target);

    // The file's lines and its commands where they stand in them.
    LineChanges m_file;
    // The pages' text at the open, each command tied to the file's.
    CommandMatch m_match;
    BotVersion m_target = BotVersion::Eggdrop18;
};

// Whether a configuration text holds a password: a setting's named for one
// (SASL's), a server's (in `server add` lines or the servers list),
// commented out or not.
bool holdsPassword(const QString &text);
