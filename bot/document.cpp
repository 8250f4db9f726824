#include "document.h"

#include <QRegularExpression>
#include <QStringView>

#include <algorithm>

namespace {

using Command = ConfigReader::Command;

// The bot takes a channel setting as global-NAME and default-NAME alike,
// and its times by their bare names too.
QString settingName(const QString &name)
{
    for (QLatin1String prefix : {QLatin1String("global-"), QLatin1String("default-")})
        if (name.startsWith(prefix))
            return name.mid(prefix.size());
    return name;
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

// A command as one line, without the blank lines a trailing backslash
// joins to it in the pages' text.
QString written(const Command &c)
{
    const QString single = c.singleLine();
    return single.isNull() ? c.text : single;
}

// Whether a line ends with a backslash that joins the next line to it.
bool joinsNext(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && line[line.size() - 1 - n] == u'\\')
        ++n;
    return n % 2 == 1;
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

// The longest common run of two sequences, as pairs of indices in order;
// nothing when they are too long for it (a list's entries are few).
template <typename Same>
std::optional<QList<std::pair<qsizetype, qsizetype>>> commonRun(qsizetype n, qsizetype m, Same same)
{
    if (n * m > (1 << 20))
        return std::nullopt;
    QList<int> table((n + 1) * (m + 1), 0);
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            table[i * (m + 1) + j] = same(i, j) ? table[(i + 1) * (m + 1) + j + 1] + 1
                                                : std::max(table[(i + 1) * (m + 1) + j], table[i * (m + 1) + j + 1]);
    QList<std::pair<qsizetype, qsizetype>> pairs;
    qsizetype i = 0, j = 0;
    while (i < n && j < m) {
        if (same(i, j))
            pairs.append({i++, j++});
        else if (table[(i + 1) * (m + 1) + j] >= table[i * (m + 1) + j + 1])
            ++i;
        else
            ++j;
    }
    return pairs;
}

// The entries of a list written over several lines (`set servers {...}`,
// `set global-chanset {...}`), `was` as the file has them and `now` as the
// pages write them: an entry that stays stays where it is; a changed entry
// takes the place of the one it replaces; a new one goes on a line of its
// own, indented as the file's entries, where the file has an entry a line,
// else after the entry before it.
std::optional<QString> mergedList(const QString &was, const QString &now)
{
    struct Token
    {
        qsizetype start, end;
    };
    auto tokens = [](const QString &text) {
        QList<Token> list;
        for (qsizetype i = 0; i < text.size();) {
            while (i < text.size() && text[i].isSpace())
                ++i;
            const qsizetype start = i;
            while (i < text.size() && !text[i].isSpace())
                ++i;
            if (i > start)
                list.append({start, i});
        }
        return list;
    };
    const QList<Token> a = tokens(was), b = tokens(now);
    auto text = [](const QString &s, const Token &t) { return QStringView(s).sliced(t.start, t.end - t.start); };
    const auto pairs = commonRun(a.size(), b.size(), [&](qsizetype i, qsizetype j) { return text(was, a[i]) == text(now, b[j]); });
    if (!pairs || a.isEmpty())
        return std::nullopt;
    // One entry a line, and how they are indented.
    bool onePerLine = true;
    for (qsizetype i = 1; i < a.size() && onePerLine; ++i)
        onePerLine = QStringView(was).sliced(a[i - 1].end, a[i].start - a[i - 1].end).contains(u'\n');
    qsizetype lineStart = was.lastIndexOf(u'\n', a[0].start) + 1;
    const QString indent = was.mid(lineStart, a[0].start - lineStart);

    QString out;
    qsizetype copied = 0; // of `was`
    qsizetype i = 0, j = 0;
    auto insert = [&](qsizetype at, QStringView entry) {
        out.append(QStringView(was).sliced(copied, at - copied));
        copied = at;
        out.append(onePerLine ? u'\n' + indent : QStringLiteral(" "));
        out.append(entry);
    };
    for (qsizetype p = 0; p <= pairs->size(); ++p) {
        const qsizetype ni = p < pairs->size() ? (*pairs)[p].first : a.size();
        const qsizetype nj = p < pairs->size() ? (*pairs)[p].second : b.size();
        // Replaced in place, one for one; then the rest taken out or added.
        for (; i < ni && j < nj; ++i, ++j) {
            out.append(QStringView(was).sliced(copied, a[i].start - copied));
            out.append(text(now, b[j]));
            copied = a[i].end;
        }
        for (; i < ni; ++i) {
            // Taken out with the blanks before it (its line, when it is
            // alone there).
            qsizetype from = a[i].start;
            while (from > copied && was[from - 1].isSpace() && was[from - 1] != u'\n')
                --from;
            if (from > copied && was[from - 1] == u'\n' && onePerLine)
                --from;
            out.append(QStringView(was).sliced(copied, from - copied));
            copied = a[i].end;
        }
        for (; j < nj; ++j)
            insert(i > 0 ? std::max(copied, a[i - 1].end) : copied, text(now, b[j]));
        if (p < pairs->size()) {
            out.append(QStringView(was).sliced(copied, a[i].end - copied));
            copied = a[i].end;
            ++i;
            ++j;
        }
    }
    out.append(QStringView(was).sliced(copied));
    return out;
}

// Whether two texts are one command with the same words, the words of a
// list compared entry by entry.
bool sameList(const QString &a, const QString &b)
{
    const std::optional<QStringList> x = ConfigReader::botWords(a), y = ConfigReader::botWords(b);
    if (!x || !y || x->size() != y->size() || x->isEmpty())
        return false;
    for (qsizetype i = 0; i + 1 < x->size(); ++i)
        if ((*x)[i] != (*y)[i])
            return false;
    return x->back().simplified() == y->back().simplified();
}

// The pages' lines as the program writes them: a command with what follows
// it on its line (a ";" and a comment, which a value as typed holds), the
// comment so taken in no command of its own. Says which were extended.
QList<bool> asProgramLines(QList<Command> &commands, const QString &text, int firstLine)
{
    QList<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\n')
            starts.append(i + 1);
    QList<Command> out;
    QList<bool> extended;
    out.reserve(commands.size());
    for (qsizetype i = 0; i < commands.size(); ++i) {
        Command c = std::move(commands[i]);
        bool longer = false;
        const qsizetype at = c.line - firstLine;
        const bool nextOnLine = i + 1 < commands.size() && commands[i + 1].line == c.line;
        if (!c.comment && c.line == c.lastLine && at >= 0 && at < starts.size()
            && (!nextOnLine || commands[i + 1].comment)) {
            const qsizetype from = starts[at];
            const qsizetype to = at + 1 < starts.size() ? starts[at + 1] - 1 : text.size();
            const QStringView line = QStringView(text).sliced(from, to - from);
            const qsizetype where = line.indexOf(c.text);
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

// Whether two of the pages' commands tell the bot the same: a setting
// under another of its names, a list in another layout.
bool equivalent(const QString &a, const QString &b)
{
    const std::optional<QStringList> x = ConfigReader::botWords(a), y = ConfigReader::botWords(b);
    if (!x || !y || x->size() != y->size() || x->size() < 2 || x->front() != y->front()
        || settingName((*x)[1]) != settingName((*y)[1]))
        return false;
    for (qsizetype i = 2; i < x->size(); ++i)
        if ((*x)[i].simplified() != (*y)[i].simplified())
            return false;
    return true;
}

} // namespace

std::shared_ptr<const Document> Document::make(const QByteArray &bytes, const ConfigReader::File &file,
                                               const QString &ownText, BotVersion target,
                                               const QSet<int> &replaced, const QString &otherOwnText)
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
    d->m_ownExtended = asProgramLines(d->m_ownCommands, ownText, 1);
    ConfigReader::File other;
    if (!otherOwnText.isEmpty() && ConfigReader::split(otherOwnText, &other, &error)) {
        asProgramLines(other.commands, otherOwnText, 1);
        for (const Command &c : std::as_const(other.commands))
            d->m_otherOwn.insert(c.text);
    }
    d->m_ownLineStart.append(0);
    for (qsizetype i = 0; i < ownText.size(); ++i)
        if (ownText[i] == u'\n')
            d->m_ownLineStart.append(i + 1);
    const qsizetype owned = d->m_ownCommands.size();
    d->m_origin.fill(-1, owned);
    QList<bool> claimed(d->m_commands.size(), false);
    for (int o = 0; o < d->m_commands.size(); ++o) {
        claimed[o] = replaced.contains(d->m_commands[o].line);
        if (claimed[o] && !d->m_commands[o].comment && d->m_commands[o].line == d->m_commands[o].lastLine)
            d->m_replacedLines[keyOf(d->m_commands[o])].append(o);
    }
    QHash<QString, QList<int>> fileByText, fileByKey;
    for (int o = 0; o < d->m_commands.size(); ++o) {
        fileByText[d->m_commands[o].text].append(o);
        const QString key = keyOf(d->m_commands[o]);
        fileByKey[key].append(o);
        if (key.startsWith(QLatin1String("set ")) && !d->m_commands[o].comment)
            d->m_lastSetting.insert(key, o);
    }
    QHash<QString, QList<int>> ownByText;
    for (int g = 0; g < owned; ++g) {
        d->m_ownKeys.append(keyOf(d->m_ownCommands[g]));
        ownByText[d->m_ownCommands[g].text].append(g);
    }
    for (auto it = ownByText.cbegin(); it != ownByText.cend(); ++it) {
        QList<int> theirs = fileByText.value(it.key());
        theirs.removeIf([&claimed](int o) { return claimed[o]; });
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

QStringView Document::lineText(int line) const
{
    const QStringView text = QStringView(m_text).sliced(m_lineStart[line], m_lineStart[line + 1] - m_lineStart[line]);
    return text.endsWith(u'\n') ? text.chopped(1) : text;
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
    QString nowText = written(now);
    QString target = nowComment ? nowText.mid(1) : nowText;
    const auto finish = [nowComment](const QString &live) { return nowComment ? QLatin1Char('#') + live : live; };
    const auto baseSpans = wordSpans(base);
    auto targetSpans = wordSpans(target);
    // A setting keeps the name the file gives it among the bot's names for it.
    if (baseSpans && targetSpans && baseSpans->size() >= 2 && targetSpans->size() == baseSpans->size()) {
        const auto [bs, be] = (*baseSpans)[1];
        const auto [ts, te] = (*targetSpans)[1];
        const QString name = base.mid(bs, be - bs);
        if (name != target.mid(ts, te - ts) && settingName(name) == settingName(target.mid(ts, te - ts))) {
            target.replace(ts, te - ts, name);
            nowText = finish(target);
            targetSpans = wordSpans(target);
        }
    }
    // Blanks after the last word are part of a value as typed: the line
    // in the program's form keeps them.
    if (targetSpans && !targetSpans->isEmpty() && targetSpans->back().second < target.size())
        return nowText;
    // So are blanks between words other than the one the program writes.
    if (targetSpans)
        for (qsizetype w = 1; w < targetSpans->size(); ++w)
            if ((*targetSpans)[w].first - (*targetSpans)[w - 1].second != 1
                || target[(*targetSpans)[w - 1].second] != u' ')
                return nowText;
    const std::optional<QStringList> want = wordsOf(nowText);
    if (want && baseSpans && targetSpans && baseSpans->size() == targetSpans->size() && !baseSpans->isEmpty()) {
        // A list over several lines: entry by entry.
        const auto [bs, be] = baseSpans->back();
        const auto [ts, te] = targetSpans->back();
        if (!wasComment && !nowComment && base[bs] == u'{' && target[ts] == u'{'
            && base.mid(bs, be - bs).contains(u'\n') && target.mid(ts, te - ts).contains(u'\n')) {
            const std::optional<QString> merged =
                mergedList(base.mid(bs + 1, be - bs - 2), target.mid(ts + 1, te - ts - 2));
            const QString result = merged ? base.left(bs + 1) + *merged + base.mid(be - 1) : QString();
            if (merged && sameList(result, target))
                return result;
        }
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
    return nowText;
}

qsizetype Document::lastLineEnd(int o) const
{
    qsizetype lineEnd = m_lineStart[m_commands[o].lastLine];
    if (lineEnd > 0 && m_text[lineEnd - 1] == u'\n')
        --lineEnd;
    return lineEnd;
}

void Document::commentOutReplaced(const QString &key, QList<Edit> *edits, int *order) const
{
    // What a line set again further on set counts once that line no longer
    // sets it: commented out where it stands.
    for (int r : m_replacedLines.value(key))
        edits->append({m_commandStart[r], m_commandStart[r], QStringLiteral("#"), (*order)++});
}

qsizetype Document::tailEnd(int o) const
{
    qsizetype i = m_commandEnd[o];
    const qsizetype end = lastLineEnd(o);
    while (i < end && (isBlank(m_text[i]) || m_text[i] == u';'))
        ++i;
    return i == end || m_text[i] == u'#' ? end : m_commandEnd[o];
}

bool Document::aloneBefore(int o) const
{
    for (qsizetype i = m_lineStart[m_commands[o].line - 1]; i < m_commandStart[o]; ++i)
        if (!isBlank(m_text[i]))
            return false;
    return true;
}

bool Document::aloneAfter(int o) const
{
    for (qsizetype i = m_commandEnd[o]; i < lastLineEnd(o); ++i)
        if (!isBlank(m_text[i]) && m_text[i] != u';')
            return false;
    return true;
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
    const qsizetype lineEnd = lastLineEnd(o);
    if (aloneBefore(o) && aloneAfter(o)) {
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
            asProgramLines(fresh, ownTextNow.mid(start, end1 - start), ra + 1);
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
        asProgramLines(fresh, ownTextNow, 1);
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
            // Unchanged, or (for a line the file does not have) the same
            // for the bot in the other version's form, or a comment that
            // differs only as the other version's form at the open did
            // (which neither bot reads).
            const bool same = c.text == m_ownCommands[g].text
                              || (o < 0 && !c.comment && equivalent(c.text, m_ownCommands[g].text))
                              || (targetNow != m_target && c.comment && m_ownCommands[g].comment
                                  && m_otherOwn.contains(c.text));
            if (!same && o >= 0 && c.comment)
                commentOutReplaced(m_ownKeys[g], &edits, &order);
            if (!same && o >= 0) {
                QString text = changed(o, c);
                // A line that now ends with a backslash would join the
                // next line to it: an empty line keeps them apart.
                const int next = m_commands[o].lastLine; // 0-based: the line after
                if (joinsNext(text)
                    && (next >= m_lines.size()
                        || !lineText(next).trimmed().isEmpty()))
                    text += u'\n';
                // A line that is not whole Tcl (a value as typed) is read
                // back only on a line of its own.
                if (!ConfigReader::botWords(text.startsWith(u'#') ? text.mid(1) : text)) {
                    if (!aloneBefore(o))
                        text.prepend(u'\n');
                    if (!aloneAfter(o))
                        text.append(u'\n');
                }
                // Blanks left at the end of its line would be read as part
                // of a value written as typed.
                qsizetype end = m_ownExtended[g] ? tailEnd(o) : m_commandEnd[o];
                qsizetype blanks = end;
                while (blanks < m_text.size() && isBlank(m_text[blanks]))
                    ++blanks;
                if (blanks == m_text.size() || m_text[blanks] == u'\n')
                    end = blanks;
                edits.append({m_commandStart[o], end, text, order++});
            }
            if (same || o >= 0) {
                if (o >= 0)
                    anchor = o;
                lastPaired = g;
                continue;
            }
        }
        // A setting, module or comment the file does not have, as the
        // pages wrote it for the other bot right after the open: a change
        // of version is no change of it, and the file is not given it.
        if ((g < 0 || m_origin[g] < 0) && targetNow != m_target && m_otherOwn.contains(c.text)) {
            const QString key = keyOf(c);
            if (key.startsWith(QLatin1Char('#'))
                || (key.startsWith(QLatin1String("set ")) && key != QLatin1String("set servers"))
                || key.startsWith(QLatin1String("module ")))
                continue;
        }
        {
            const QString line = written(c) + (joinsNext(written(c)) ? QStringLiteral("\n") : QString());
            // A setting the other bot lacks is not replaced by another one
            // (it is commented out with its note); the servers list is, by
            // the other bot's server lines.
            const auto replaceable = [&](int g0) {
                const QString &key = m_ownKeys[g0];
                return targetNow == m_target || !key.startsWith(QLatin1String("set "))
                       || key == QLatin1String("set servers");
            };
            // Where a command the pages no longer write stood, between the
            // same neighbours: in its place.
            const auto r = std::upper_bound(gone.cbegin(), gone.cend(), lastPaired);
            const int upTo = nextPaired[j + 1];
            // A setting the file sets further on in a line no control
            // holds: after that line, or the change would not count; for
            // a change of version, which changes no value, that line stays
            // what the file says.
            const int later = m_lastSetting.value(keyOf(c), -1);
            const auto insertAfter = [&](int o) {
                // After the line a backslash at the end of the command's
                // last line joins to it, too.
                int next = m_commands[o].lastLine; // 0-based: the line after
                while (next < m_lines.size() && joinsNext(lineText(next - 1)))
                    ++next;
                const qsizetype at = m_lineStart[next];
                if (at == m_text.size() && !m_text.endsWith(u'\n'))
                    edits.append({at, at, u'\n' + line, order++});
                else
                    edits.append({at, at, line + u'\n', order++});
            };
            if (later >= 0 && targetNow != m_target) {
                // The file's own line says it to either bot.
            } else if (later >= 0 && later > anchor) {
                insertAfter(later);
            } else if (r != gone.cend() && *r < upTo && replaceable(*r)) {
                goneReplaced[r - gone.cbegin()] = true;
                const Command &there = m_commands[m_origin[*r]];
                edits.append({m_lineStart[there.line - 1], m_lineStart[there.line - 1], line + u'\n', order++});
            } else if (anchor >= 0) {
                insertAfter(anchor);
            } else if (nextOrigin[j + 1] >= 0) {
                const qsizetype at = m_lineStart[m_commands[nextOrigin[j + 1]].line - 1];
                edits.append({at, at, line + u'\n', order++});
            } else if (m_text.isEmpty() || m_text.endsWith(u'\n')) {
                edits.append({m_text.size(), m_text.size(), line + u'\n', order++});
            } else {
                edits.append({m_text.size(), m_text.size(), u'\n' + line, order++});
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
            commentOutReplaced(m_ownKeys[gone[i]], &edits, &order);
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

QList<QByteArray> linesWithEnds(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    const char *s = bytes.constData();
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        qsizetype c = i;
        while (c < n && s[c] != '\n' && s[c] != '\r')
            ++c;
        const qsizetype e = c >= n ? n : (s[c] == '\r' && c + 1 < n && s[c + 1] == '\n' ? c + 2 : c + 1);
        lines.append(bytes.mid(i, e - i));
        i = e;
    }
    return lines;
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
        if (words.size() >= 3 && words[0] == u"set" && words[1].contains(u"password")) {
            const QString value = inner(line.sliced(words[1].data() - line.data() + words[1].size()).trimmed().toString());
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
