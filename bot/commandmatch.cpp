/*
 * Ties the commands of the pages' own text to commands of the whole file, and works out what must
 * be read again when that text changes. make splits the text, stretches each command over the rest
 * of its program line and gives each a key. It then ties each command to a file command: first by
 * identical text, then by key with the same words, then by key alone. changedPart first reads
 * again only the changed span, widened to whole commands, and falls back to reading the whole
 * text. pairedByKey then matches the commands read again with the old ones in that span by key, in
 * order.
 */
#include "commandmatch.h"

#include <QStringView>

#include <algorithm>

namespace {

using Command = ConfigReader::Command;

bool exactKey(const QString &key)
{
    // These keys are built from a command's whole text, so only identical text can match them.
    // tieToFile never ties them by key.
    return key.startsWith(QLatin1Char('=')) || key.startsWith(QLatin1Char('#'));
}

// Where each line of `text` starts, a line end ending the last one included.
QList<qsizetype> lineStarts(const QString &text)
{
    // The list always starts with 0, and text ending in a newline gets a start at its size. For
    // example, "a\nb\n" gives {0, 2, 4}.
    QList<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\n')
            starts.append(i + 1);
    return starts;
}

// The pages' lines as the program writes them: a command with what follows
// it on its line (a ";" and a comment, which a value as typed holds), the
// comment so taken in no command of its own. Says which were extended.
QList<bool> asProgramLines(QList<Command> &commands, const QString &text, int firstLine)
{
    const QList<qsizetype> starts = lineStarts(text);
    QList<Command> out;
    QList<bool> extended;
    out.reserve(commands.size());
    for (qsizetype i = 0; i < commands.size(); ++i) {
        Command c = std::move(commands[i]);
        bool longer = false;
        // at is the 0-based index, within text, of the command's line, since text begins at line
        // firstLine.
        const qsizetype at = c.line - firstLine;
        const bool nextOnLine = i + 1 < commands.size() && commands[i + 1].line == c.line;
        // Only a single-line, non-comment command whose line lies in text qualifies, and only if
        // nothing but a comment follows it on that line.
        if (!c.comment && c.line == c.lastLine && at >= 0 && at < starts.size()
            && (!nextOnLine || commands[i + 1].comment)) {
            const qsizetype from = starts[at];
            // The end stops before the newline; the last line runs to the end of the text.
            const qsizetype to = at + 1 < starts.size() ? starts[at + 1] - 1 : text.size();
            const QStringView line = QStringView(text).sliced(from, to - from);
            const qsizetype where = line.indexOf(c.text);
            // When something other than whitespace follows, the command takes the rest of the
            // line, so "set a 1 ;# note" becomes one command. The comment that was split off is
            // skipped, which keeps extended aligned with out.
            if (where >= 0 && !line.sliced(where + c.text.size()).trimmed().isEmpty()) {
                c.text = line.sliced(where).toString();
                longer = true;
                if (nextOnLine)
                    ++i;
            }
        }
        out.append(std::move(c));
        extended.append(longer);
    }
    commands = std::move(out);
    return extended;
}

// How many characters two texts share at their start, and then at their end.
std::pair<qsizetype, qsizetype> sameEnds(QStringView a, QStringView b)
{
    const qsizetype most = std::min(a.size(), b.size());
    // The suffix count is capped at most minus prefix, so the two never overlap. For "abc" and
    // "abxc": most 3, prefix 2, suffix 1.
    const qsizetype prefix = std::mismatch(a.cbegin(), a.cbegin() + most, b.cbegin()).first - a.cbegin();
    qsizetype suffix = 0;
    while (suffix < most - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;
    return {prefix, suffix};
}

} // namespace

QString settingName(const QString &name)
{
    // Strips at most one leading prefix, so "default-flood" and "flood" give the same setting
    // name.
    for (QLatin1String prefix : {QLatin1String("global-"), QLatin1String("default-")})
        if (name.startsWith(prefix))
            return name.mid(prefix.size());
    return name;
}

QString keyOf(const Command &c)
{
    const qsizetype n = c.words.size();
    if (c.comment) {
        // A commented-out #set, #loadmodule or #checkmodule gets the same key as the live command,
        // so the two can be tied.
        if (c.line == 1 && c.text.startsWith(QLatin1String("#!")))
            return QStringLiteral("#!");
        if (n >= 2) {
            const QString &verb = c.words[0].text;
            if (verb == QLatin1String("#set"))
                return QStringLiteral("set ") + settingName(c.words[1].text);
            if (verb == QLatin1String("#loadmodule") || verb == QLatin1String("#checkmodule"))
                return QStringLiteral("module ") + c.words[1].text;
        }
        return QLatin1Char('#') + c.text;
    }
    const QString verb = c.word(0);
    if (verb == QLatin1String("set") && n >= 2)
        return QStringLiteral("set ") + settingName(c.word(1));
    if ((verb == QLatin1String("loadmodule") || verb == QLatin1String("checkmodule")) && n == 2)
        return QStringLiteral("module ") + c.word(1);
    if (verb == QLatin1String("channel") && n >= 3 && c.word(1) == QLatin1String("add"))
        return QStringLiteral("channel add ") + c.word(2);
    // A bind key uses words 1 and 3 and skips word 2.
    if ((verb == QLatin1String("bind") || verb == QLatin1String("unbind")) && n >= 4)
        return verb + QLatin1Char(' ') + c.word(1) + QLatin1Char(' ') + c.word(3);
    if (verb == QLatin1String("logfile") && n == 4)
        return QStringLiteral("logfile ") + c.word(3);
    // Anything else is keyed by its whole text, marked with '='.
    return QLatin1Char('=') + c.text;
}

QStringList keysOf(const QList<Command> &commands)
{
    QStringList keys;
    keys.reserve(commands.size());
    for (const Command &c : commands)
        keys.append(keyOf(c));
    return keys;
}

std::optional<QStringList> wordsOf(const QString &text)
{
    if (!text.startsWith(QLatin1Char('#')))
        return ConfigReader::botWords(text);
    // A comment is split after its '#'. When the rest does not split, its words are "#" and the
    // whole text, so such comments compare by text alone.
    std::optional<QStringList> words = ConfigReader::botWords(text.mid(1));
    if (!words)
        return QStringList{QStringLiteral("#"), text};
    words->prepend(QStringLiteral("#"));
    return words;
}

bool equivalent(const QString &a, const QString &b)
{
    const std::optional<QStringList> x = ConfigReader::botWords(a), y = ConfigReader::botWords(b);
    // Both texts must split into the same number of words, at least two, with the same first word
    // and the same setting name. The rest is compared with whitespace collapsed, so "set global-x
    // 1" equals "set x 1".
    if (!x || !y || x->size() != y->size() || x->size() < 2 || x->front() != y->front()
        || settingName((*x)[1]) != settingName((*y)[1]))
        return false;
    for (qsizetype i = 2; i < x->size(); ++i)
        if ((*x)[i].simplified() != (*y)[i].simplified())
            return false;
    return true;
}

std::optional<CommandMatch> CommandMatch::make(const QString &ownText, const QString &otherOwnText,
                                               const QList<Command> &commands, const QStringList &keys,
                                               const QSet<int> &replaced)
{
    CommandMatch m;
    m.m_text = ownText;
    ConfigReader::File own;
    ConfigReader::Error error;
    // Own text that the reader cannot split gives no match at all.
    if (!ConfigReader::split(ownText, &own, &error))
        return std::nullopt;
    m.m_commands = std::move(own.commands);
    m.m_extended = asProgramLines(m.m_commands, ownText, 1);
    m.m_keys = keysOf(m.m_commands);
    m.readOtherBotsText(otherOwnText);
    m.m_lineStart = lineStarts(ownText);
    // This must come last: it needs the keys computed just above.
    m.tieToFile(commands, keys, replaced);
    return m;
}

void CommandMatch::readOtherBotsText(const QString &otherOwnText)
{
    ConfigReader::File other;
    ConfigReader::Error error;
    // Other text that is empty or does not split leaves m_otherOwn empty. Only each command's text
    // is kept.
    if (otherOwnText.isEmpty() || !ConfigReader::split(otherOwnText, &other, &error))
        return;
    asProgramLines(other.commands, otherOwnText, 1);
    for (const Command &c : std::as_const(other.commands))
        m_otherOwn.insert(c.text);
}

// The file's command each of the pages' commands was read from: the same
// text (the last with the last), else the same key and words, else (for a
// value taken with a change of form) the last command of the key. A line
// that a later one made count for nothing was read by no page.
void CommandMatch::tieToFile(const QList<Command> &commands, const QStringList &keys, const QSet<int> &replaced)
{
    // -1 marks a command of the pages that has no command in the file.
    m_origin.fill(-1, m_commands.size());
    QList<bool> claimed(commands.size(), false);
    QHash<QString, QList<int>> fileByText, fileByKey;
    for (int o = 0; o < commands.size(); ++o) {
        // File commands on a line in replaced start out claimed, so nothing ties to them.
        claimed[o] = replaced.contains(commands[o].line);
        fileByText[commands[o].text].append(o);
        fileByKey[keys[o]].append(o);
    }
    // Identical text is tied before any key-based tie, so an exact match is never taken first by a
    // looser one.
    tieBySameText(fileByText, claimed);
    for (int g = 0; g < m_commands.size(); ++g)
        if (m_origin[g] < 0 && !exactKey(m_keys[g]))
            tieByKey(g, commands, fileByKey.value(m_keys[g]), claimed);
}

void CommandMatch::tieBySameText(const QHash<QString, QList<int>> &fileByText, QList<bool> &claimed)
{
    QHash<QString, QList<int>> ownByText;
    for (int g = 0; g < m_commands.size(); ++g)
        ownByText[m_commands[g].text].append(g);
    for (auto it = ownByText.cbegin(); it != ownByText.cend(); ++it) {
        QList<int> theirs = fileByText.value(it.key());
        theirs.removeIf([&claimed](int o) { return claimed[o]; });
        const QList<int> &ours = it.value();
        // Pairs are made from the end of each group. For own indices {2, 5} and unclaimed file
        // indices {1, 4, 9} of one text, 5 ties to 9 and 2 to 4, and 1 is left.
        for (qsizetype t = 0; t < std::min(theirs.size(), ours.size()); ++t) {
            const int o = theirs[theirs.size() - 1 - t];
            m_origin[ours[ours.size() - 1 - t]] = o;
            claimed[o] = true;
        }
    }
}

void CommandMatch::tieByKey(int g, const QList<Command> &commands, const QList<int> &candidates,
                            QList<bool> &claimed)
{
    const std::optional<QStringList> words = wordsOf(m_commands[g].text);
    int looked = 0;
    // The newest candidates are tried first, and at most 64 unclaimed ones are compared by words,
    // which bounds the cost.
    for (qsizetype i = candidates.size() - 1; i >= 0 && looked < 64; --i) {
        const int o = candidates[i];
        if (claimed[o])
            continue;
        ++looked;
        if (words && wordsOf(commands[o].text) == words) {
            m_origin[g] = o;
            claimed[o] = true;
            return;
        }
    }
    // A comment is tied only to a command with the same words, never by key alone.
    if (m_commands[g].comment)
        return;
    // Otherwise the command takes the latest unclaimed non-comment with its key, as when a value
    // was retyped in another form.
    for (qsizetype i = candidates.size() - 1; i >= 0; --i) {
        const int o = candidates[i];
        if (!claimed[o] && !commands[o].comment) {
            m_origin[g] = o;
            claimed[o] = true;
            return;
        }
    }
}

int CommandMatch::originAtOrBefore(int g) const
{
    // Returns the nearest tied file command at or before g, or -1 if there is none.
    for (; g >= 0; --g)
        if (m_origin[g] >= 0)
            return m_origin[g];
    return -1;
}

int CommandMatch::originAtOrAfter(int g) const
{
    for (; g < m_commands.size(); ++g)
        if (m_origin[g] >= 0)
            return m_origin[g];
    return -1;
}

std::optional<CommandMatch::Part> CommandMatch::changedPart(const QString &now) const
{
    if (std::optional<Part> part = readAgainAroundChange(now))
        return part;
    return readAgainWhole(now);
}

int CommandMatch::lineCount() const
{
    // A final newline, or empty text, adds no line. "a\nb\n" counts 2 lines and "" counts 0.
    return int(m_lineStart.size()) - (m_text.endsWith(u'\n') || m_text.isEmpty() ? 1 : 0);
}

int CommandMatch::lineOf(qsizetype pos) const
{
    return std::min<int>(lineCount() - 1,
                         int(std::upper_bound(m_lineStart.cbegin(), m_lineStart.cend(), pos) - m_lineStart.cbegin()) - 1);
}

// Commands by line, 1-based in the reader.
int CommandMatch::firstEndingFrom(int line) const
{
    // Both searches assume the commands are in line order. This gives the first command whose
    // lastLine is at least line.
    return int(std::lower_bound(m_commands.cbegin(), m_commands.cend(), line,
                                [](const Command &c, int l) { return c.lastLine < l; })
               - m_commands.cbegin());
}

int CommandMatch::lastStartingBy(int line) const
{
    // This gives the last command starting at or before line, or -1 if there is none.
    return int(std::upper_bound(m_commands.cbegin(), m_commands.cend(), line,
                                [](int l, const Command &c) { return l < c.line; })
               - m_commands.cbegin()) - 1;
}

// The part of the pages' text that changed, widened to whole commands and
// one more on each side, is all that is read again: the rest is the same
// text, and so the same commands. Nothing when that part cannot be told.
std::optional<CommandMatch::Part> CommandMatch::readAgainAroundChange(const QString &now) const
{
    const int ownCount = int(m_commands.size());
    const int ownLines = lineCount();
    if (ownCount == 0 || ownLines <= 0)
        return std::nullopt;
    const qsizetype len0 = m_text.size();
    const qsizetype len1 = now.size();
    // The old text changed only within [prefix, len0 - suffix), and the new text within [prefix,
    // len1 - suffix).
    const auto [prefix, suffix] = sameEnds(m_text, now);
    const int la = lineOf(prefix);
    const int lb = std::max(la, lineOf(len0 - suffix));
    Part part;
    int &ca = part.first, &cb = part.last;
    // Lines la and lb are 0-based, hence the +1. One extra command is taken on each side of the
    // change, clamped to the list.
    ca = std::max(0, firstEndingFrom(la + 1) - 1);
    cb = std::min(ownCount - 1, lastStartingBy(lb + 1) + 1);
    if (ca > cb)
        std::swap(ca, cb);
    // The lines read again: those of the commands, and of every command
    // that shares a line with them.
    int ra = std::min(la, m_commands[ca].line - 1);
    int rb = std::max(lb, m_commands[cb].lastLine - 1);
    // The range widens while a neighbouring command reaches into it, so a command sharing a line
    // is read whole.
    while (ca > 0 && m_commands[ca - 1].lastLine - 1 >= ra)
        ra = std::min(ra, m_commands[--ca].line - 1);
    while (cb + 1 < ownCount && m_commands[cb + 1].line - 1 <= rb)
        rb = std::max(rb, m_commands[++cb].lastLine - 1);
    rb = std::min(rb, ownLines - 1);
    const qsizetype start = m_lineStart[ra];
    const qsizetype end0 = rb + 1 < m_lineStart.size() ? m_lineStart[rb + 1] : len0;
    // The unchanged tail keeps its length. For example, an old text of 100 characters with end0 at
    // 80 has a 20-character tail; in a new text of 110 characters, end1 is 90.
    const qsizetype end1 = len1 - (len0 - end0);
    ConfigReader::File read;
    ConfigReader::Error error;
    // Returns nothing when the span does not cover the whole change, or when it does not split.
    if (start > prefix || len0 - end0 > suffix || end1 < start
        || !ConfigReader::split(now.mid(start, end1 - start), &read, &error))
        return std::nullopt;
    part.commands = std::move(read.commands);
    for (Command &c : part.commands) {
        // Line numbers are shifted from the slice to the whole text.
        c.line += ra;
        c.lastLine += ra;
    }
    asProgramLines(part.commands, now.mid(start, end1 - start), ra + 1);
    // The commands on either side, read again, must be as they were.
    const QList<Command> &fresh = part.commands;
    // A bordering command that ends before the change must read back the same. If it does not, the
    // span's edge moved, and the whole text is read instead.
    if ((ca > 0 || ra > 0) && (fresh.isEmpty() || fresh.front().text != m_commands[ca].text)
        && m_commands[ca].lastLine - 1 < la)
        return std::nullopt;
    if (cb + 1 < ownCount && (fresh.isEmpty() || fresh.back().text != m_commands[cb].text)
        && m_commands[cb].line - 1 > lb)
        return std::nullopt;
    return part;
}

std::optional<CommandMatch::Part> CommandMatch::readAgainWhole(const QString &now) const
{
    ConfigReader::File all;
    ConfigReader::Error error;
    if (!ConfigReader::split(now, &all, &error))
        return std::nullopt;
    Part part;
    part.commands = std::move(all.commands);
    asProgramLines(part.commands, now, 1);
    part.first = 0;
    // The part covers all old commands; with none, last is -1.
    part.last = int(m_commands.size()) - 1;
    return part;
}

QList<int> CommandMatch::pairedByKey(const Part &part) const
{
    QHash<QString, QList<int>> byKey;
    for (int g = part.first; g <= part.last; ++g)
        byKey[m_keys[g]].append(g);
    QHash<QString, int> taken;
    QList<int> pairedWith(part.commands.size(), -1);
    // The nth new command with a key is paired with the nth old command in the part with that key.
    // For old "set a" at 3 and 7, new commands with that key get 3, then 7, and a third one gets
    // -1.
    for (qsizetype j = 0; j < part.commands.size(); ++j) {
        const QString key = keyOf(part.commands[j]);
        const auto it = byKey.constFind(key);
        if (it == byKey.cend())
            continue;
        int &next = taken[key];
        if (next < it->size())
            pairedWith[j] = (*it)[next++];
    }
    return pairedWith;
}
