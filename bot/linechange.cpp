#include "linechange.h"

#include <algorithm>

#include "commandmatch.h"

namespace {

using Command = ConfigReader::Command;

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

// `raw` (a word as the program writes it) in the quoting of `like`.
QString styled(const QString &like, const QString &raw)
{
    const QString value = unquoted(raw);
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

} // namespace

QString written(const Command &c)
{
    const QString single = c.singleLine();
    return single.isNull() ? c.text : single;
}

bool joinsNext(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && line[line.size() - 1 - n] == u'\\')
        ++n;
    return n % 2 == 1;
}

QString unquoted(const QString &raw)
{
    if (raw.size() >= 2 && ((raw.front() == u'"' && raw.back() == u'"') || (raw.front() == u'{' && raw.back() == u'}')))
        return raw.mid(1, raw.size() - 2);
    return raw;
}

QString changedText(const Command &was, const Command &now)
{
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

std::optional<LineChanges> LineChanges::locate(FileLines lines, const QList<Command> &commands,
                                               const QStringList &keys, const QSet<int> &replaced)
{
    LineChanges f;
    f.m_lines = std::move(lines);
    f.m_commands = commands;
    const QString &text = f.m_lines.text();
    qsizetype cursor = 0;
    for (const Command &c : commands) {
        const qsizetype at = text.indexOf(c.text, cursor);
        if (at < 0)
            return std::nullopt;
        f.m_commandStart.append(at);
        f.m_commandEnd.append(at + c.text.size());
        cursor = at + c.text.size();
    }
    for (int o = 0; o < commands.size(); ++o) {
        const Command &c = commands[o];
        if (replaced.contains(c.line) && !c.comment && c.line == c.lastLine)
            f.m_replacedLines[keys[o]].append(o);
        if (keys[o].startsWith(QLatin1String("set ")) && !c.comment)
            f.m_lastSetting.insert(keys[o], o);
    }
    return f;
}

qsizetype LineChanges::lastLineEnd(int o) const
{
    const QString &text = m_lines.text();
    qsizetype lineEnd = m_lines.start(m_commands[o].lastLine);
    if (lineEnd > 0 && text[lineEnd - 1] == u'\n')
        --lineEnd;
    return lineEnd;
}

qsizetype LineChanges::tailEnd(int o) const
{
    const QString &text = m_lines.text();
    qsizetype i = m_commandEnd[o];
    const qsizetype end = lastLineEnd(o);
    while (i < end && (isBlank(text[i]) || text[i] == u';'))
        ++i;
    return i == end || text[i] == u'#' ? end : m_commandEnd[o];
}

bool LineChanges::aloneBefore(int o) const
{
    const QString &text = m_lines.text();
    for (qsizetype i = m_lines.start(m_commands[o].line - 1); i < m_commandStart[o]; ++i)
        if (!isBlank(text[i]))
            return false;
    return true;
}

bool LineChanges::aloneAfter(int o) const
{
    const QString &text = m_lines.text();
    for (qsizetype i = m_commandEnd[o]; i < lastLineEnd(o); ++i)
        if (!isBlank(text[i]) && text[i] != u';')
            return false;
    return true;
}

void LineChanges::change(int o, const Command &now, bool extended, QList<TextEdit> *edits) const
{
    edits->append({m_commandStart[o], replacedEnd(o, extended), keptApart(o, changedText(m_commands[o], now))});
}

QString LineChanges::keptApart(int o, QString text) const
{
    // A line that now ends with a backslash would join the next line to
    // it: an empty line keeps them apart.
    const int next = m_commands[o].lastLine; // 0-based: the line after
    if (joinsNext(text) && (next >= m_lines.count() || !m_lines.lineText(next).trimmed().isEmpty()))
        text += u'\n';
    // A line that is not whole Tcl (a value as typed) is read back only on
    // a line of its own.
    if (!ConfigReader::botWords(text.startsWith(u'#') ? text.mid(1) : text)) {
        if (!aloneBefore(o))
            text.prepend(u'\n');
        if (!aloneAfter(o))
            text.append(u'\n');
    }
    return text;
}

qsizetype LineChanges::replacedEnd(int o, bool extended) const
{
    // Blanks left at the end of its line would be read as part of a value
    // written as typed.
    const QString &text = m_lines.text();
    qsizetype end = extended ? tailEnd(o) : m_commandEnd[o];
    qsizetype blanks = end;
    while (blanks < text.size() && isBlank(text[blanks]))
        ++blanks;
    if (blanks == text.size() || text[blanks] == u'\n')
        end = blanks;
    return end;
}

void LineChanges::remove(int o, const QString &note, QList<TextEdit> *edits) const
{
    const QString &text = m_lines.text();
    const Command &c = m_commands[o];
    const qsizetype start = m_commandStart[o];
    const qsizetype end = m_commandEnd[o];
    if (!note.isEmpty() && c.line == c.lastLine) {
        edits->append({start, end, note + c.text});
        return;
    }
    const qsizetype lineStart = m_lines.start(c.line - 1);
    const qsizetype nextLine = m_lines.start(c.lastLine);
    const qsizetype lineEnd = lastLineEnd(o);
    if (aloneBefore(o) && aloneAfter(o)) {
        // The whole lines; the last line of a file without a last line
        // end takes the line end before it along.
        if (nextLine == text.size() && !text.endsWith(u'\n') && lineStart > 0)
            edits->append({lineStart - 1, nextLine, QString()});
        else
            edits->append({lineStart, nextLine, QString()});
        return;
    }
    qsizetype after = end;
    while (after < lineEnd && isBlank(text[after]))
        ++after;
    if (after < lineEnd && text[after] == u';')
        ++after;
    edits->append({start, after, QString()});
}

void LineChanges::commentOutReplaced(const QString &key, QList<TextEdit> *edits) const
{
    for (int r : m_replacedLines.value(key))
        edits->append({m_commandStart[r], m_commandStart[r], QStringLiteral("#")});
}

void LineChanges::insertAfter(int o, const QString &line, QList<TextEdit> *edits) const
{
    // After the line a backslash at the end of the command's last line
    // joins to it, too.
    const QString &text = m_lines.text();
    int next = m_commands[o].lastLine; // 0-based: the line after
    while (next < m_lines.count() && joinsNext(m_lines.lineText(next - 1)))
        ++next;
    const qsizetype at = m_lines.start(next);
    if (at == text.size() && !text.endsWith(u'\n'))
        edits->append({at, at, u'\n' + line});
    else
        edits->append({at, at, line + u'\n'});
}

void LineChanges::insertBefore(int o, const QString &line, QList<TextEdit> *edits) const
{
    const qsizetype at = m_lines.start(m_commands[o].line - 1);
    edits->append({at, at, line + u'\n'});
}

void LineChanges::append(const QString &line, QList<TextEdit> *edits) const
{
    const QString &text = m_lines.text();
    if (text.isEmpty() || text.endsWith(u'\n'))
        edits->append({text.size(), text.size(), line + u'\n'});
    else
        edits->append({text.size(), text.size(), u'\n' + line});
}
