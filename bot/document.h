#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

#include "botversion.h"
#include "configreader.h"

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

    struct Rendered
    {
        QString text;     // as the bot reads it, lines ended by '\n'
        QByteArray bytes; // as it goes to disk
    };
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

    const QByteArray &bytes() const { return m_bytes; }

private:
    Document() = default;

    struct Line
    {
        qsizetype start = 0;   // in m_bytes
        qsizetype content = 0; // where its line end starts
        qsizetype end = 0;     // after its line end
    };
    struct Edit
    {
        qsizetype start = 0; // in m_text
        qsizetype end = 0;
        QString text;
        int order = 0;
    };

    int lineOf(qsizetype pos) const; // 0-based, in m_text
    QStringView lineText(int line) const; // 0-based, without its end
    QByteArray eolOf(int line) const;
    QByteArray encodeLine(const QString &line, bool utf8) const;
    std::optional<Rendered> apply(QList<Edit> edits) const;
    // The text of original command `o` changed to say what `now` says.
    QString changed(int o, const ConfigReader::Command &now) const;
    // Where the last line of command `o` ends, and whether it has its
    // lines to itself before and after it.
    qsizetype lastLineEnd(int o) const;
    // The end of command `o` with a ";" and a comment after it on its line.
    qsizetype tailEnd(int o) const;
    bool aloneBefore(int o) const;
    bool aloneAfter(int o) const;
    // Comments out the lines of setting `key` that a later line set again.
    void commentOutReplaced(const QString &key, QList<Edit> *edits, int *order) const;
    void removeEdit(int o, QList<Edit> *edits, const QString &note, int *order) const;

    QByteArray m_bytes;
    qsizetype m_bodyStart = 0; // after the byte order mark
    bool m_latin1 = false;
    QByteArray m_eol = "\n";   // the most frequent line end
    QList<Line> m_lines;
    QString m_text;            // the reader's text
    QList<qsizetype> m_lineStart; // in m_text, one more than the lines
    QList<ConfigReader::Command> m_commands;
    QList<qsizetype> m_commandStart; // in m_text
    QList<qsizetype> m_commandEnd;

    // The pages' text at the open, its commands, their keys and the
    // command of the file each was read from (-1: none).
    QString m_own;
    QList<qsizetype> m_ownLineStart;
    QList<ConfigReader::Command> m_ownCommands;
    QStringList m_ownKeys;
    QList<int> m_origin;
    QList<bool> m_ownExtended; // the command took in the rest of its line
    // The last command of the file that sets each setting, and the lines a
    // later one set again (live: they count again once it is commented out).
    QHash<QString, int> m_lastSetting;
    QHash<QString, QList<int>> m_replacedLines;
    BotVersion m_target = BotVersion::Eggdrop18;
    // The commands of the pages' text at the open written for the other
    // bot: what a change of version alone makes them write.
    QSet<QString> m_otherOwn;
};

// The lines of `bytes`, each with its own line end (CR LF, LF or a lone CR,
// as the bot ends a line), the last one perhaps with none.
QList<QByteArray> linesWithEnds(const QByteArray &bytes);

// Whether a configuration text holds a password: a setting's named for one
// (SASL's), a server's (in `server add` lines or the servers list),
// commented out or not.
bool holdsPassword(const QString &text);
