#include "document.h"

#include <QRegularExpression>
#include <QStringView>

#include <algorithm>

namespace {

using Command = ConfigReader::Command;

// The bot takes a channel setting as global-NAME and default-NAME alike.
QString settingName(const QString &name)
{
    return name.startsWith(QLatin1String("global-")) ? QStringLiteral("default-") + name.mid(7) : name;
}

// What a command sets, for pairing the pages' commands before and after a
// change, and a page's command with the file's: commands of one key are one
// setting (or one list entry) however their values differ.
QString keyOf(const Command &c)
{
    const qsizetype n = c.words.size();
    if (c.comment) {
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
    if ((verb == QLatin1String("bind") || verb == QLatin1String("unbind")) && n >= 4)
        return verb + QLatin1Char(' ') + c.word(1) + QLatin1Char(' ') + c.word(3);
    if (verb == QLatin1String("logfile") && n == 4)
        return QStringLiteral("logfile ") + c.word(3);
    return QLatin1Char('=') + c.text;
}

bool exactKey(const QString &key)
{
    return key.startsWith(QLatin1Char('=')) || key.startsWith(QLatin1Char('#'));
}

// The bot's words of a command; of a comment, those of the command it
// comments out after a "#" (or its text, when it is no command).
std::optional<QStringList> wordsOf(const QString &text)
{
    if (!text.startsWith(QLatin1Char('#')))
        return ConfigReader::botWords(text);
    std::optional<QStringList> words = ConfigReader::botWords(text.mid(1));
    if (!words)
        return QStringList{QStringLiteral("#"), text};
    words->prepend(QStringLiteral("#"));
    return words;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Where each word of a one-command text stands, quotes and braces included;
// nothing when the text is not that simple.
std::optional<QList<std::pair<qsizetype, qsizetype>>> wordSpans(const QString &s)
{
    QList<std::pair<qsizetype, qsizetype>> spans;
    const qsizetype n = s.size();
    qsizetype i = 0;
    for (;;) {
        while (i < n && (isBlank(s[i]) || (s[i] == u'\\' && i + 1 < n && s[i + 1] == u'\n')))
            i += s[i] == u'\\' ? 2 : 1;
        if (i >= n)
            break;
        if (s[i] == u'\n' || s[i] == u';')
            return std::nullopt;
        const qsizetype start = i;
        if (s[i] == u'"') {
            for (++i; i < n && s[i] != u'"'; ++i)
                if (s[i] == u'\\')
                    ++i;
            if (i >= n)
                return std::nullopt;
            ++i;
        } else if (s[i] == u'{') {
            int depth = 1;
            for (++i; i < n && depth > 0; ++i) {
                if (s[i] == u'\\')
                    ++i;
                else if (s[i] == u'{')
                    ++depth;
                else if (s[i] == u'}')
                    --depth;
            }
            if (depth > 0)
                return std::nullopt;
        } else {
            int depth = 0;
            for (; i < n; ++i) {
                const QChar c = s[i];
                if (c == u'\\') {
                    ++i;
                    continue;
                }
                if (c == u'[')
                    ++depth;
                else if (c == u']' && depth > 0)
                    --depth;
                else if (depth == 0 && (isBlank(c) || c == u'\n' || c == u';'))
                    break;
            }
            i = std::min(i, n);
        }
        if (i < n && !isBlank(s[i]) && s[i] != u'\n' && s[i] != u'\\')
            return std::nullopt;
        spans.append({start, i});
    }
    return spans;
}

// A word without its quotes or braces.
QString inner(const QString &raw)
{
    if (raw.size() >= 2 && ((raw.front() == u'"' && raw.back() == u'"') || (raw.front() == u'{' && raw.back() == u'}')))
        return raw.mid(1, raw.size() - 2);
    return raw;
}

// `raw` (a word as the program writes it) in the quoting of `like`.
QString styled(const QString &like, const QString &raw)
{
    const QString value = inner(raw);
    if (like.startsWith(u'"'))
        return QLatin1Char('"') + value + QLatin1Char('"');
    if (like.startsWith(u'{'))
        return QLatin1Char('{') + value + QLatin1Char('}');
    return value.isEmpty() ? raw : value;
}

} // namespace

std::shared_ptr<const Document> Document::make(const QByteArray &bytes, const ConfigReader::File &file,
                                               const QString &ownText, BotVersion target)
{
    std::shared_ptr<Document> d(new Document);
    d->m_bytes = bytes;
    d->m_bodyStart = file.byteOrderMark ? 3 : 0;
    d->m_latin1 = file.latin1;
    d->m_target = target;

    // The lines of the bytes, each with its own line end.
    qsizetype counts[3] = {0, 0, 0}; // CR LF, LF, CR
    const char *s = bytes.constData();
    const qsizetype n = bytes.size();
    for (qsizetype i = d->m_bodyStart; i < n;) {
        qsizetype c = i;
        while (c < n && s[c] != '\n' && s[c] != '\r')
            ++c;
        qsizetype e = c;
        if (c < n) {
            if (s[c] == '\r' && c + 1 < n && s[c + 1] == '\n') {
                e = c + 2;
                ++counts[0];
            } else {
                e = c + 1;
                ++counts[s[c] == '\n' ? 1 : 2];
            }
        }
        d->m_lines.append({i, c, e});
        i = e;
    }
    if (counts[0] >= counts[1] && counts[0] >= counts[2] && counts[0] > 0)
        d->m_eol = "\r\n";
    else if (counts[2] > counts[1])
        d->m_eol = "\r";

    d->m_text = file.text;
    d->m_lineStart.append(0);
    for (qsizetype i = 0; i < d->m_text.size(); ++i)
        if (d->m_text[i] == u'\n' && i + 1 < d->m_text.size())
            d->m_lineStart.append(i + 1);
    if (d->m_text.isEmpty())
        d->m_lineStart.clear();
    if (d->m_lineStart.size() != d->m_lines.size())
        return nullptr;
    d->m_lineStart.append(d->m_text.size());

    // Where each command stands in the text.
    d->m_commands = file.commands;
    qsizetype cursor = 0;
    for (const Command &c : std::as_const(d->m_commands)) {
        const qsizetype at = d->m_text.indexOf(c.text, cursor);
        if (at < 0)
            return nullptr;
        d->m_commandStart.append(at);
        d->m_commandEnd.append(at + c.text.size());
        cursor = at + c.text.size();
    }

    // The pages' text and the file's command each of its commands was read
    // from: the same text (the last with the last), else the same key and
    // words, else (for a value taken with a change of form) the last
    // command of the key.
    d->m_own = ownText;
    ConfigReader::File own;
    ConfigReader::Error error;
    if (!ConfigReader::split(ownText, &own, &error))
        return nullptr;
    d->m_ownCommands = std::move(own.commands);
    d->m_ownLineStart.append(0);
    for (qsizetype i = 0; i < ownText.size(); ++i)
        if (ownText[i] == u'\n')
            d->m_ownLineStart.append(i + 1);
    const qsizetype owned = d->m_ownCommands.size();
    d->m_origin.fill(-1, owned);
    QList<bool> claimed(d->m_commands.size(), false);
    QHash<QString, QList<int>> fileByText, fileByKey;
    for (int o = 0; o < d->m_commands.size(); ++o) {
        fileByText[d->m_commands[o].text].append(o);
        fileByKey[keyOf(d->m_commands[o])].append(o);
    }
    QHash<QString, QList<int>> ownByText;
    for (int g = 0; g < owned; ++g) {
        d->m_ownKeys.append(keyOf(d->m_ownCommands[g]));
        ownByText[d->m_ownCommands[g].text].append(g);
    }
    for (auto it = ownByText.cbegin(); it != ownByText.cend(); ++it) {
        const QList<int> theirs = fileByText.value(it.key());
        const QList<int> &ours = it.value();
        for (qsizetype t = 0; t < std::min(theirs.size(), ours.size()); ++t) {
            const int o = theirs[theirs.size() - 1 - t];
            d->m_origin[ours[ours.size() - 1 - t]] = o;
            claimed[o] = true;
        }
    }
    for (int g = 0; g < owned; ++g) {
        if (d->m_origin[g] >= 0 || exactKey(d->m_ownKeys[g]))
            continue;
        const QList<int> candidates = fileByKey.value(d->m_ownKeys[g]);
        const std::optional<QStringList> words = wordsOf(d->m_ownCommands[g].text);
        int looked = 0;
        for (qsizetype i = candidates.size() - 1; i >= 0 && looked < 64; --i) {
            const int o = candidates[i];
            if (claimed[o])
                continue;
            ++looked;
            if (words && wordsOf(d->m_commands[o].text) == words) {
                d->m_origin[g] = o;
                claimed[o] = true;
                break;
            }
        }
        if (d->m_origin[g] >= 0 || d->m_ownCommands[g].comment)
            continue;
        for (qsizetype i = candidates.size() - 1; i >= 0; --i) {
            const int o = candidates[i];
            if (!claimed[o] && !d->m_commands[o].comment) {
                d->m_origin[g] = o;
                claimed[o] = true;
                break;
            }
        }
    }
    return d;
}

int Document::lineOf(qsizetype pos) const
{
    const qsizetype lines = m_lines.size();
    if (pos >= m_text.size() && (lines == 0 || m_text.endsWith(u'\n')))
        return int(lines);
    return int(std::upper_bound(m_lineStart.cbegin(), m_lineStart.cbegin() + lines, pos) - m_lineStart.cbegin()) - 1;
}

QByteArray Document::eolOf(int line) const
{
    const Line &l = m_lines[line];
    return m_bytes.mid(l.content, l.end - l.content);
}

QByteArray Document::encodeLine(const QString &line, bool utf8) const
{
    return utf8 ? line.toUtf8() : line.toLatin1();
}

QString Document::changed(int o, const Command &now) const
{
    const Command &was = m_commands[o];
    const bool wasComment = was.comment && was.text.startsWith(u'#');
    const bool nowComment = now.comment && now.text.startsWith(u'#');
    const QString base = wasComment ? was.text.mid(1) : was.text;
    const QString target = nowComment ? now.text.mid(1) : now.text;
    const auto finish = [nowComment](const QString &live) { return nowComment ? QLatin1Char('#') + live : live; };
    const std::optional<QStringList> want = wordsOf(now.text);
    const auto baseSpans = wordSpans(base);
    const auto targetSpans = wordSpans(target);
    if (want && baseSpans && targetSpans && baseSpans->size() == targetSpans->size()) {
        // The words that differ, replaced where they stand: in the quoting
        // of the file's word where that says the same, else as the program
        // writes it.
        for (bool keepQuoting : {true, false}) {
            QString result = base;
            for (qsizetype w = baseSpans->size() - 1; w >= 0; --w) {
                const auto [bs, be] = (*baseSpans)[w];
                const auto [ts, te] = (*targetSpans)[w];
                const QString before = base.mid(bs, be - bs);
                const QString raw = target.mid(ts, te - ts);
                if (before == raw)
                    continue;
                result.replace(bs, be - bs, keepQuoting ? styled(before, raw) : raw);
            }
            if (wordsOf(finish(result)) == want)
                return finish(result);
        }
    }
    return now.text;
}

void Document::removeEdit(int o, QList<Edit> *edits, const QString &note, int *order) const
{
    const Command &c = m_commands[o];
    const qsizetype start = m_commandStart[o];
    const qsizetype end = m_commandEnd[o];
    if (!note.isEmpty() && c.line == c.lastLine) {
        edits->append({start, end, note + c.text, (*order)++});
        return;
    }
    const qsizetype lineStart = m_lineStart[c.line - 1];
    const qsizetype nextLine = m_lineStart[c.lastLine];
    qsizetype lineEnd = nextLine;
    if (lineEnd > 0 && lineEnd <= m_text.size() && m_text[lineEnd - 1] == u'\n')
        --lineEnd;
    bool alone = true;
    for (qsizetype i = lineStart; i < start && alone; ++i)
        alone = isBlank(m_text[i]);
    for (qsizetype i = end; i < lineEnd && alone; ++i)
        alone = isBlank(m_text[i]) || m_text[i] == u';';
    if (alone) {
        // The whole lines; the last line of a file without a last line
        // end takes the line end before it along.
        if (nextLine == m_text.size() && !m_text.endsWith(u'\n') && lineStart > 0)
            edits->append({lineStart - 1, nextLine, QString(), (*order)++});
        else
            edits->append({lineStart, nextLine, QString(), (*order)++});
        return;
    }
    qsizetype after = end;
    while (after < lineEnd && isBlank(m_text[after]))
        ++after;
    if (after < lineEnd && m_text[after] == u';')
        ++after;
    edits->append({start, after, QString(), (*order)++});
}

std::optional<Document::Rendered> Document::render(const QString &ownTextNow, BotVersion targetNow) const
{
    if (ownTextNow == m_own && targetNow == m_target)
        return Rendered{m_text, m_bytes};

    // The part of the pages' text that changed, widened to whole commands
    // and one more on each side, is all that is read again: the rest is
    // the same text, and so the same commands.
    const qsizetype len0 = m_own.size();
    const qsizetype len1 = ownTextNow.size();
    const QStringView own(m_own), now(ownTextNow);
    qsizetype prefix = 0;
    {
        const qsizetype most = std::min(len0, len1);
        const auto [a, b] = std::mismatch(own.cbegin(), own.cbegin() + most, now.cbegin());
        prefix = a - own.cbegin();
        (void)b;
    }
    qsizetype suffix = 0;
    {
        const qsizetype most = std::min(len0, len1) - prefix;
        while (suffix < most && own[len0 - 1 - suffix] == now[len1 - 1 - suffix])
            ++suffix;
    }
    const qsizetype ownCount = m_ownCommands.size();
    const int ownLines = int(m_ownLineStart.size()) - (m_own.endsWith(u'\n') || m_own.isEmpty() ? 1 : 0);
    auto ownLineOf = [this, ownLines](qsizetype pos) {
        return std::min<int>(ownLines - 1,
                             int(std::upper_bound(m_ownLineStart.cbegin(), m_ownLineStart.cend(), pos)
                                 - m_ownLineStart.cbegin()) - 1);
    };

    int ca = 0, cb = int(ownCount) - 1; // the commands of m_own read again
    QList<Command> fresh;                // what they are now
    bool whole = ownCount == 0 || ownLines <= 0;
    if (!whole) {
        int la = ownLineOf(prefix);
        int lb = std::max(la, ownLineOf(len0 - suffix));
        // Commands by line, 1-based in the reader.
        auto firstEndingFrom = [this](int line) {
            return int(std::lower_bound(m_ownCommands.cbegin(), m_ownCommands.cend(), line,
                                        [](const Command &c, int l) { return c.lastLine < l; })
                       - m_ownCommands.cbegin());
        };
        auto lastStartingBy = [this](int line) {
            return int(std::upper_bound(m_ownCommands.cbegin(), m_ownCommands.cend(), line,
                                        [](int l, const Command &c) { return l < c.line; })
                       - m_ownCommands.cbegin()) - 1;
        };
        ca = std::max(0, firstEndingFrom(la + 1) - 1);
        cb = std::min(int(ownCount) - 1, lastStartingBy(lb + 1) + 1);
        if (ca > cb)
            std::swap(ca, cb);
        int ra = std::min(la, m_ownCommands[ca].line - 1);
        int rb = std::max(lb, m_ownCommands[cb].lastLine - 1);
        while (ca > 0 && m_ownCommands[ca - 1].lastLine - 1 >= ra)
            ra = std::min(ra, m_ownCommands[--ca].line - 1);
        while (cb + 1 < ownCount && m_ownCommands[cb + 1].line - 1 <= rb)
            rb = std::max(rb, m_ownCommands[++cb].lastLine - 1);
        rb = std::min(rb, ownLines - 1);
        const qsizetype start = m_ownLineStart[ra];
        const qsizetype end0 = rb + 1 < m_ownLineStart.size() ? m_ownLineStart[rb + 1] : len0;
        const qsizetype end1 = len1 - (len0 - end0);
        ConfigReader::File part;
        ConfigReader::Error error;
        if (start > prefix || len0 - end0 > suffix || end1 < start
            || !ConfigReader::split(ownTextNow.mid(start, end1 - start), &part, &error)) {
            whole = true;
        } else {
            fresh = std::move(part.commands);
            for (Command &c : fresh) {
                c.line += ra;
                c.lastLine += ra;
            }
            // The commands on either side, read again, must be as they were.
            if (ca > 0 || ra > 0) {
                if (fresh.isEmpty() || fresh.front().text != m_ownCommands[ca].text)
                    whole = m_ownCommands[ca].lastLine - 1 < la;
            }
            if (!whole && cb + 1 < ownCount) {
                if (fresh.isEmpty() || fresh.back().text != m_ownCommands[cb].text)
                    whole = m_ownCommands[cb].line - 1 > lb;
            }
        }
    }
    if (whole) {
        ConfigReader::File all;
        ConfigReader::Error error;
        if (!ConfigReader::split(ownTextNow, &all, &error))
            return std::nullopt;
        fresh = std::move(all.commands);
        ca = 0;
        cb = int(ownCount) - 1;
    }

    // Pairing by key, in order.
    QHash<QString, QList<int>> byKey;
    for (int g = ca; g <= cb; ++g)
        byKey[m_ownKeys[g]].append(g);
    QHash<QString, int> taken;
    const qsizetype freshCount = fresh.size();
    QList<int> pairedWith(freshCount, -1);
    QList<bool> stays(ownCount > 0 ? cb - ca + 1 : 0, false);
    for (qsizetype j = 0; j < freshCount; ++j) {
        const QString key = keyOf(fresh[j]);
        const auto it = byKey.constFind(key);
        if (it == byKey.cend())
            continue;
        int &next = taken[key];
        if (next < it->size()) {
            pairedWith[j] = (*it)[next++];
            stays[pairedWith[j] - ca] = true;
        }
    }

    QList<Edit> edits;
    int order = 0;
    // The commands the pages no longer write that the file has, in order.
    QList<int> gone;
    for (int g = ca; g <= cb; ++g)
        if (!stays[g - ca] && m_origin[g] >= 0)
            gone.append(g);
    QList<bool> goneReplaced(gone.size(), false);

    // The file's command nearest before each place, and after it.
    auto mappedBefore = [this](int g) {
        for (; g >= 0; --g)
            if (m_origin[g] >= 0)
                return m_origin[g];
        return -1;
    };
    auto mappedAfter = [this, ownCount](int g) {
        for (; g < ownCount; ++g)
            if (m_origin[g] >= 0)
                return m_origin[g];
        return -1;
    };
    QList<int> nextOrigin(freshCount + 1, -1), nextPaired(freshCount + 1, cb + 1);
    nextOrigin[freshCount] = mappedAfter(cb + 1);
    for (qsizetype j = freshCount - 1; j >= 0; --j) {
        nextPaired[j] = pairedWith[j] >= 0 ? pairedWith[j] : nextPaired[j + 1];
        nextOrigin[j] = pairedWith[j] >= 0 && m_origin[pairedWith[j]] >= 0 ? m_origin[pairedWith[j]] : nextOrigin[j + 1];
    }
    int anchor = mappedBefore(ca - 1);
    int lastPaired = ca - 1;
    for (qsizetype j = 0; j < freshCount; ++j) {
        const Command &c = fresh[j];
        const int g = pairedWith[j];
        if (g >= 0) {
            const int o = m_origin[g];
            const bool same = c.text == m_ownCommands[g].text;
            if (!same && o >= 0)
                edits.append({m_commandStart[o], m_commandEnd[o], changed(o, c), order++});
            if (same || o >= 0) {
                if (o >= 0)
                    anchor = o;
                lastPaired = g;
                continue;
            }
        }
        {
            // Where a command the pages no longer write stood, between the
            // same neighbours: in its place.
            const auto r = std::upper_bound(gone.cbegin(), gone.cend(), lastPaired);
            const int upTo = nextPaired[j + 1];
            if (r != gone.cend() && *r < upTo) {
                goneReplaced[r - gone.cbegin()] = true;
                const Command &there = m_commands[m_origin[*r]];
                edits.append({m_lineStart[there.line - 1], m_lineStart[there.line - 1], c.text + u'\n', order++});
            } else if (anchor >= 0) {
                const Command &after = m_commands[anchor];
                const qsizetype at = m_lineStart[after.lastLine];
                if (at == m_text.size() && !m_text.endsWith(u'\n'))
                    edits.append({at, at, u'\n' + c.text, order++});
                else
                    edits.append({at, at, c.text + u'\n', order++});
            } else if (nextOrigin[j + 1] >= 0) {
                const qsizetype at = m_lineStart[m_commands[nextOrigin[j + 1]].line - 1];
                edits.append({at, at, c.text + u'\n', order++});
            } else if (m_text.isEmpty() || m_text.endsWith(u'\n')) {
                edits.append({m_text.size(), m_text.size(), c.text + u'\n', order++});
            } else {
                edits.append({m_text.size(), m_text.size(), u'\n' + c.text, order++});
            }
            if (g >= 0)
                lastPaired = g;
        }
    }
    for (qsizetype i = 0; i < gone.size(); ++i) {
        const int o = m_origin[gone[i]];
        if (targetNow != m_target && !goneReplaced[i]) {
            // A setting the other bot does not have stays, commented out.
            if (m_commands[o].comment)
                continue;
            removeEdit(o, &edits,
                       QStringLiteral("# not read by Eggdrop %1: ").arg(versionNumber(targetNow)), &order);
        } else {
            removeEdit(o, &edits, QString(), &order);
        }
    }
    return apply(std::move(edits));
}

std::optional<Document::Rendered> Document::apply(QList<Edit> edits) const
{
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) {
        if (a.start != b.start)
            return a.start < b.start;
        if ((a.end > a.start) != (b.end > b.start))
            return a.end == a.start;
        return a.order < b.order;
    });
    bool utf8 = !m_latin1;
    for (qsizetype i = 0; i < edits.size(); ++i) {
        if (i > 0 && edits[i].start < edits[i - 1].end)
            return std::nullopt;
        if (!utf8)
            for (QChar ch : std::as_const(edits[i].text))
                if (ch.unicode() > 0xFF)
                    utf8 = true;
    }
    Rendered out;
    out.bytes.reserve(m_bytes.size() + 256);
    out.text.reserve(m_text.size() + 256);
    out.bytes.append(m_bytes.constData(), m_bodyStart);
    const int lines = int(m_lines.size());
    auto copyLines = [&](int from, int to) { // [from, to)
        if (from >= to)
            return;
        const qsizetype b0 = m_lines[from].start, b1 = m_lines[to - 1].end;
        if (utf8 && m_latin1)
            out.bytes.append(QString::fromLatin1(m_bytes.constData() + b0, b1 - b0).toUtf8());
        else
            out.bytes.append(m_bytes.constData() + b0, b1 - b0);
        out.text.append(QStringView(m_text).sliced(m_lineStart[from], m_lineStart[to] - m_lineStart[from]));
    };
    int done = 0; // lines copied or rewritten
    for (qsizetype i = 0; i < edits.size();) {
        const int a = lineOf(edits[i].start);
        int b = edits[i].end > edits[i].start ? lineOf(edits[i].end - 1) : a;
        qsizetype j = i + 1;
        while (j < edits.size() && lineOf(edits[j].start) <= b) {
            if (edits[j].end > edits[j].start)
                b = std::max(b, lineOf(edits[j].end - 1));
            ++j;
        }
        copyLines(done, a);
        const int last = std::min(b, lines - 1); // the group's lines: [a, last]
        const qsizetype from = m_lineStart[std::min(a, lines)];
        const qsizetype to = m_lineStart[std::min(b + 1, lines)];
        QString group;
        qsizetype at = from;
        for (qsizetype e = i; e < j; ++e) {
            group.append(QStringView(m_text).sliced(at, edits[e].start - at));
            group.append(edits[e].text);
            at = std::max(at, edits[e].end);
        }
        group.append(QStringView(m_text).sliced(at, std::max(at, to) - at));
        out.text.append(group);
        // Its lines, ended as the file's lines they stand for (counted from
        // the end of the group), the others by the file's usual line end.
        const int had = std::max(0, last - a + 1);
        const qsizetype pieces = group.count(u'\n') + (group.isEmpty() || group.endsWith(u'\n') ? 0 : 1);
        qsizetype p = 0;
        for (qsizetype k = 0; k < pieces; ++k) {
            qsizetype br = group.indexOf(u'\n', p);
            const bool ended = br >= 0;
            if (!ended)
                br = group.size();
            out.bytes.append(encodeLine(group.mid(p, br - p), utf8));
            if (ended) {
                const qsizetype mine = k - (pieces - had);
                const QByteArray eol = mine >= 0 && mine < had ? eolOf(a + int(mine)) : QByteArray();
                out.bytes.append(eol.isEmpty() ? m_eol : eol);
            }
            p = br + 1;
        }
        done = std::max(done, last + 1);
        i = j;
    }
    copyLines(done, lines);
    return out;
}

QByteArray Document::encode(const QString &text, const Rendered &rendered) const
{
    // The rendering's line ends, line by line.
    QList<QByteArray> eols;
    {
        const char *s = rendered.bytes.constData();
        const qsizetype n = rendered.bytes.size();
        for (qsizetype i = m_bodyStart; i < n;) {
            qsizetype c = i;
            while (c < n && s[c] != '\n' && s[c] != '\r')
                ++c;
            const qsizetype e = c >= n ? n : (s[c] == '\r' && c + 1 < n && s[c + 1] == '\n' ? c + 2 : c + 1);
            eols.append(rendered.bytes.mid(c, e - c));
            i = e;
        }
    }
    const QList<QStringView> was = QStringView(rendered.text).split(u'\n');
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    // split() gives an empty last piece after a last line end.
    const qsizetype wasCount = was.size() - (rendered.text.endsWith(u'\n') || rendered.text.isEmpty() ? 1 : 0);
    const qsizetype count = lines.size() - (text.endsWith(u'\n') || text.isEmpty() ? 1 : 0);
    qsizetype head = 0;
    while (head < std::min(wasCount, count) && was[head] == lines[head])
        ++head;
    qsizetype tail = 0;
    while (tail < std::min(wasCount, count) - head && was[wasCount - 1 - tail] == lines[count - 1 - tail])
        ++tail;
    bool utf8 = !m_latin1;
    for (QChar ch : text)
        if (ch.unicode() > 0xFF)
            utf8 = true;
    QByteArray bytes = m_bytes.left(m_bodyStart);
    bytes.reserve(text.size() + text.size() / 8 + 16);
    const bool endsOpen = !text.isEmpty() && !text.endsWith(u'\n');
    for (qsizetype i = 0; i < count; ++i) {
        bytes.append(encodeLine(lines[i].toString(), utf8));
        if (i == count - 1 && endsOpen)
            break;
        QByteArray eol;
        if (i < head && i < eols.size())
            eol = eols[i];
        else if (i >= count - tail && wasCount - (count - i) < eols.size())
            eol = eols[wasCount - (count - i)];
        bytes.append(eol.isEmpty() ? m_eol : eol);
    }
    return bytes;
}

bool holdsPassword(const QString &text)
{
    static const QRegularExpression port(QStringLiteral("^\\+?[0-9]+$"));
    auto serverEntry = [](QStringView entry) {
        // host, [v6 address], then :port and :password, a password without
        // a port standing where the port would be.
        if (entry.startsWith(u'[')) {
            const qsizetype close = entry.indexOf(u']');
            entry = close < 0 ? QStringView() : entry.sliced(close + 1);
        } else {
            const qsizetype colon = entry.indexOf(u':');
            entry = colon < 0 ? QStringView() : entry.sliced(colon);
        }
        if (!entry.startsWith(u':'))
            return false;
        const QList<QStringView> parts = entry.sliced(1).split(u':');
        if (parts.size() >= 2)
            return !parts.sliced(1).isEmpty() && !parts[1].isEmpty();
        return !parts[0].isEmpty() && !port.match(parts[0]).hasMatch();
    };
    bool inServers = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (inServers) {
            for (QStringView entry : line.split(u' ', Qt::SkipEmptyParts)) {
                if (entry.startsWith(u'}') || entry.startsWith(u'"')) {
                    inServers = false;
                    break;
                }
                if (entry.endsWith(u'}') || entry.endsWith(u'"')) {
                    inServers = false;
                    entry.chop(1);
                }
                if (serverEntry(entry))
                    return true;
            }
            continue;
        }
        while (line.startsWith(u'#'))
            line = line.sliced(1).trimmed();
        const QList<QStringView> words = line.split(u' ', Qt::SkipEmptyParts);
        if (words.size() >= 3 && words[0] == u"set" && words[1] == u"sasl-password") {
            const QString value = inner(line.sliced(line.indexOf(u"sasl-password") + 13).trimmed().toString());
            if (!value.isEmpty())
                return true;
        } else if (words.size() >= 5 && words[0] == u"server" && words[1] == u"add") {
            return true;
        } else if (words.size() >= 3 && words[0] == u"set" && words[1] == u"servers") {
            QStringView rest = line.sliced(line.indexOf(u"servers") + 7).trimmed();
            const bool open = rest.startsWith(u'{') || rest.startsWith(u'"');
            if (open)
                rest = rest.sliced(1);
            inServers = open;
            for (QStringView entry : rest.split(u' ', Qt::SkipEmptyParts)) {
                if (entry.endsWith(u'}') || entry.endsWith(u'"')) {
                    inServers = false;
                    entry.chop(1);
                }
                if (serverEntry(entry))
                    return true;
            }
        }
    }
    return false;
}
