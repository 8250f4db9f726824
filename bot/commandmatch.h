#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

#include "configreader.h"

// The bot takes a channel setting as global-NAME and default-NAME alike,
// and its times by their bare names too.
QString settingName(const QString &name);

// What a command sets, for pairing the pages' commands before and after a
// change, and a page's command with the file's: commands of one key are one
// setting (or one list entry) however their values differ. `set NAME`,
// `loadmodule NAME`, `channel add #chan`, a bind's type and mask, a log
// file's name; any other command by its text.
QString keyOf(const ConfigReader::Command &c);
QStringList keysOf(const QList<ConfigReader::Command> &commands);

// The bot's words of a command; of a comment, those of the command it
// comments out after a "#" (or its text, when it is no command).
std::optional<QStringList> wordsOf(const QString &text);

// Whether two of the pages' commands tell the bot the same: a setting
// under another of its names, a list in another layout.
bool equivalent(const QString &a, const QString &b);

// The pages' text right after the open (the program's layout of what was
// opened) as commands, each tied to the command of the file that the pages
// read it from (the same words for the bot), and the part of a later text
// of the pages that changed.
class CommandMatch
{
public:
    using Command = ConfigReader::Command;

    // `ownText` what the pages wrote right after they read the file's
    // `commands` (of keys `keys`), `otherOwnText` the same written for the
    // other bot; `replaced` the lines (their first) that a later line
    // setting the same made count for nothing, which no page read. Nothing
    // when `ownText` does not read as commands.
    static std::optional<CommandMatch> make(const QString &ownText, const QString &otherOwnText,
                                            const QList<Command> &commands, const QStringList &keys,
                                            const QSet<int> &replaced);

    const QString &text() const { return m_text; }
    qsizetype count() const { return m_commands.size(); }
    const Command &command(int g) const { return m_commands[g]; }
    const QString &key(int g) const { return m_keys[g]; }
    // The file's command that command `g` was read from (-1: none).
    int origin(int g) const { return m_origin[g]; }
    // Whether command `g` took in the rest of its line.
    bool extended(int g) const { return m_extended[g]; }
    // Whether the pages' text at the open, written for the other bot, has
    // a command of the text `text`: what a change of version alone makes
    // them write.
    bool otherBotWrites(const QString &text) const { return m_otherOwn.contains(text); }
    // The file's command nearest before command `g` (itself included), and
    // nearest after it (-1: none).
    int originAtOrBefore(int g) const;
    int originAtOrAfter(int g) const;

    // The commands of a later text of the pages that stand for commands
    // `first` to `last` of the text at the open; the others are the same.
    struct Part
    {
        int first = 0;
        int last = -1;
        QList<Command> commands;
    };
    // The part of `now` that differs from the text at the open, widened to
    // whole commands and one more on each side (the whole text when that
    // cannot be told apart). Nothing when `now` does not read as commands.
    std::optional<Part> changedPart(const QString &now) const;
    // Each command of `part` paired with one of the text at the open of its
    // key, in order (-1: none).
    QList<int> pairedByKey(const Part &part) const;

private:
    CommandMatch() = default;

    void readOtherBotsText(const QString &otherOwnText);
    void tieToFile(const QList<Command> &commands, const QStringList &keys, const QSet<int> &replaced);
    void tieBySameText(const QHash<QString, QList<int>> &fileByText, QList<bool> &claimed);
    void tieByKey(int g, const QList<Command> &commands, const QList<int> &candidates, QList<bool> &claimed);
    std::optional<Part> readAgainAroundChange(const QString &now) const;
    std::optional<Part> readAgainWhole(const QString &now) const;
    int lineCount() const;
    int lineOf(qsizetype pos) const; // 0-based, in m_text
    int firstEndingFrom(int line) const;
    int lastStartingBy(int line) const;

    QString m_text;
    QList<qsizetype> m_lineStart;
    QList<Command> m_commands;
    QStringList m_keys;
    QList<int> m_origin;
    QList<bool> m_extended;
    QSet<QString> m_otherOwn;
};
