#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

#include "configreader.h"
#include "filelines.h"

// A command as one line, without the blank lines a trailing backslash
// joins to it in the pages' text.
QString written(const ConfigReader::Command &c);

// Whether a line ends with a backslash that joins the next line to it.
bool joinsNext(QStringView line);

// A word without its quotes or braces.
QString unquoted(const QString &raw);

// The text of the file's command `was` changed to say what `now` says: the
// words that differ replaced where they stand, keeping the indentation, the
// spacing and the quoting where the new value allows it, a list over
// several lines entry by entry, a setting under the name the file gives it;
// else `now` in the program's form.
QString changedText(const ConfigReader::Command &was, const ConfigReader::Command &now);

// An opened file's commands where they stand in its lines, and the edits of
// its text that change one in its place, take one out, comment one out or
// put a new line next to one.
class LineChanges
{
public:
    using Command = ConfigReader::Command;

    // `commands` (of keys `keys`) as the reader found them in the text of
    // `lines`; `replaced` the lines (their first) that a later line setting
    // the same made count for nothing. Nothing when a command's text is not
    // where the reader says.
    static std::optional<LineChanges> locate(FileLines lines, const QList<Command> &commands,
                                             const QStringList &keys, const QSet<int> &replaced);

    const FileLines &lines() const { return m_lines; }
    const Command &command(int o) const { return m_commands[o]; }
    // The last command of the file that sets the setting of key `key`, not
    // commented out (-1: none).
    int lastSetting(const QString &key) const { return m_lastSetting.value(key, -1); }

    // Command `o` changed to say what `now` says, where it stands; when
    // `extended`, a ";" and a comment after it on its line go too.
    void change(int o, const Command &now, bool extended, QList<TextEdit> *edits) const;
    // Command `o` taken out (with its lines, when they are its alone), or,
    // with a `note`, commented out behind it where it is one line.
    void remove(int o, const QString &note, QList<TextEdit> *edits) const;
    // The lines setting `key` that a later line set again, commented out:
    // what they set counts once that line no longer sets it.
    void commentOutReplaced(const QString &key, QList<TextEdit> *edits) const;
    // `line` (one line, perhaps ended by a backslash) as a new line after
    // command `o` (and any line a backslash at its end joins to it), before
    // the line command `o` starts on, or at the end of the file.
    void insertAfter(int o, const QString &line, QList<TextEdit> *edits) const;
    void insertBefore(int o, const QString &line, QList<TextEdit> *edits) const;
    void append(const QString &line, QList<TextEdit> *edits) const;

private:
    LineChanges() = default;

    // Where the last line of command `o` ends.
    qsizetype lastLineEnd(int o) const;
    // The end of command `o` with a ";" and a comment after it on its line.
    qsizetype tailEnd(int o) const;
    // Whether command `o` has its lines to itself before and after it.
    bool aloneBefore(int o) const;
    bool aloneAfter(int o) const;
    // `text` in place of command `o` kept apart from what stands around it.
    QString keptApart(int o, QString text) const;
    // The end of command `o` as a change replaces it.
    qsizetype replacedEnd(int o, bool extended) const;

    FileLines m_lines;
    QList<Command> m_commands;
    QList<qsizetype> m_commandStart; // in the text
    QList<qsizetype> m_commandEnd;
    QHash<QString, int> m_lastSetting;
    // The lines a later one set again, by key (live: they count again once
    // it is commented out).
    QHash<QString, QList<int>> m_replacedLines;
};
