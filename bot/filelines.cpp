/*
 * Holds a configuration file's bytes, split into lines, beside its decoded text, and gives them
 * back with text edits applied; lines the edits do not touch keep their exact bytes. `read` pairs
 * each byte line from `linesOf` with a line start in the text and refuses a file whose line counts
 * differ. `edited` then sorts the edits, groups those that touch the same lines into runs, copies
 * the lines between runs as they are and encodes only each run's lines anew. `encode` does the
 * same for a whole text edited by hand. Both keep the file's byte order mark and use its most
 * frequent line end for lines that have none of their own.
 */
#include "filelines.h"

#include <algorithm>

namespace {

QByteArray encodeLine(const QString &line, bool utf8)
{
    return utf8 ? line.toUtf8() : line.toLatin1();
}

// Whether an edit brings a character that Latin-1 lacks.
bool beyondLatin1(const QList<TextEdit> &edits)
{
    for (const TextEdit &edit : edits)
        for (QChar ch : edit.text)
            if (ch.unicode() > 0xFF)
                return true;
    return false;
}

bool beyondLatin1(const QString &text)
{
    for (QChar ch : text)
        if (ch.unicode() > 0xFF)
            return true;
    return false;
}

// In the order they are made: by place, an insertion before a replacement
// at the same place, else in the order they were asked for.
void sortByPlace(QList<TextEdit> &edits)
{
    // Stable, so edits with the same start and the same kind stay in the order they were asked
    // for; insertions at one place therefore come out in call order.
    std::stable_sort(edits.begin(), edits.end(), [](const TextEdit &a, const TextEdit &b) {
        if (a.start != b.start)
            return a.start < b.start;
        // An empty edit at `start` sorts before a non-empty one there, so the text is inserted
        // before the replaced span rather than inside it.
        return a.end == a.start && b.end > b.start;
    });
}

bool overlapping(const QList<TextEdit> &sorted)
{
    // On sorted edits, overlap only needs each start checked against the previous end; an
    // insertion exactly at a replacement's end does not count as overlap.
    for (qsizetype i = 1; i < sorted.size(); ++i)
        if (sorted[i].start < sorted[i - 1].end)
            return true;
    return false;
}

} // namespace

// Each line is {start, content, end}: `content` is where its line end begins and `end` is past it,
// so `end - content` is 0, 1 or 2. For "a\r\nb", read from 0, that gives {0,1,3} and {3,4,4}.
QList<FileLines::Line> FileLines::linesOf(const QByteArray &bytes, qsizetype from)
{
    QList<Line> lines;
    const char *s = bytes.constData();
    const qsizetype n = bytes.size();
    for (qsizetype i = from; i < n;) {
        qsizetype c = i;
        while (c < n && s[c] != '\n' && s[c] != '\r')
            ++c;
        // A CR directly followed by LF is one line end; a lone CR or a lone LF ends a line on its
        // own.
        const qsizetype e = c >= n ? n : (s[c] == '\r' && c + 1 < n && s[c + 1] == '\n' ? c + 2 : c + 1);
        lines.append({i, c, e});
        i = e;
    }
    return lines;
}

std::optional<FileLines> FileLines::read(const QByteArray &bytes, const QString &text, bool byteOrderMark,
                                         bool latin1)
{
    FileLines f;
    f.m_bytes = bytes;
    // The three mark bytes are left out of the lines but are copied back ahead of every output.
    f.m_bodyStart = byteOrderMark ? 3 : 0;
    f.m_latin1 = latin1;
    f.m_lines = linesOf(bytes, f.m_bodyStart);
    f.m_eol = f.mostFrequentEol();
    f.m_text = text;
    f.m_lineStart.append(0);
    // One start per line of the text; a '\n' that is the text's last character starts no line. For
    // "a\nb\n" the starts are {0,2}.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' && i + 1 < text.size())
            f.m_lineStart.append(i + 1);
    if (text.isEmpty())
        f.m_lineStart.clear();
    // The text must have exactly as many lines as the bytes, or an edit's text position could not
    // be traced to its bytes.
    if (f.m_lineStart.size() != f.m_lines.size())
        return std::nullopt;
    // The end sentinel lets line `i` span m_lineStart[i] to m_lineStart[i + 1] for every line, the
    // last included.
    f.m_lineStart.append(text.size());
    return f;
}

QByteArray FileLines::mostFrequentEol() const
{
    qsizetype counts[3] = {0, 0, 0}; // CR LF, LF, CR
    for (const Line &line : m_lines) {
        if (line.end - line.content == 2)
            ++counts[0];
        else if (line.end > line.content)
            ++counts[m_bytes[line.content] == '\n' ? 1 : 2];
    }
    // Ties go to CR LF, then to LF; CR wins only with strictly more lines than LF. A file with no
    // line ends gets "\n".
    if (counts[0] >= counts[1] && counts[0] >= counts[2] && counts[0] > 0)
        return "\r\n";
    if (counts[2] > counts[1])
        return "\r";
    return "\n";
}

int FileLines::lineOf(qsizetype pos) const
{
    const qsizetype lines = m_lines.size();
    // A position at or past the end of a text that ends with '\n' lies after the last line, so it
    // gets the line count; edits there append.
    if (pos >= m_text.size() && (lines == 0 || m_text.endsWith(u'\n')))
        return int(lines);
    // The sentinel is left out of the search, so a position inside the last line maps to that line
    // and not one past it.
    return int(std::upper_bound(m_lineStart.cbegin(), m_lineStart.cbegin() + lines, pos) - m_lineStart.cbegin()) - 1;
}

QStringView FileLines::lineText(int line) const
{
    const QStringView text = QStringView(m_text).sliced(m_lineStart[line], m_lineStart[line + 1] - m_lineStart[line]);
    return text.endsWith(u'\n') ? text.chopped(1) : text;
}

QByteArray FileLines::eolOf(int line) const
{
    const Line &l = m_lines[line];
    // Empty for a last line that has no line end.
    return m_bytes.mid(l.content, l.end - l.content);
}

std::optional<FileText> FileLines::edited(QList<TextEdit> edits) const
{
    sortByPlace(edits);
    if (overlapping(edits))
        return std::nullopt;
    // A Latin-1 file that is given a character Latin-1 lacks becomes UTF-8 as a whole, untouched
    // lines included (see appendLines).
    const bool utf8 = !m_latin1 || beyondLatin1(edits);
    FileText out;
    out.bytes.reserve(m_bytes.size() + 256);
    out.text.reserve(m_text.size() + 256);
    out.bytes.append(m_bytes.constData(), m_bodyStart);
    const int lines = count();
    int done = 0; // lines copied or rewritten
    for (qsizetype i = 0; i < edits.size();) {
        const int first = lineOf(edits[i].start);
        int last = first;
        // The run runs from the first edit's line to the last line any grouped edit reaches, so
        // edits that touch one line are written out together.
        const qsizetype j = runOf(edits, i, &last);
        appendLines(done, first, utf8, &out);
        const QString run = editedLines(edits, i, j, first, last);
        out.text.append(run);
        appendRewritten(run, first, std::min(last, lines - 1), utf8, &out.bytes);
        // For an append past the last line, `last` is capped at the last line, so `done` stays put
        // and the final appendLines copies nothing twice.
        done = std::max(done, std::min(last, lines - 1) + 1);
        i = j;
    }
    appendLines(done, lines, utf8, &out);
    return out;
}

qsizetype FileLines::runOf(const QList<TextEdit> &edits, qsizetype i, int *last) const
{
    // `end` is exclusive, so the last line a replacement touches is the one holding `end - 1`; an
    // insertion reaches only its start line.
    if (edits[i].end > edits[i].start)
        *last = lineOf(edits[i].end - 1);
    qsizetype j = i + 1;
    while (j < edits.size() && lineOf(edits[j].start) <= *last) {
        if (edits[j].end > edits[j].start)
            *last = std::max(*last, lineOf(edits[j].end - 1));
        ++j;
    }
    return j;
}

QString FileLines::editedLines(const QList<TextEdit> &edits, qsizetype i, qsizetype j, int first, int last) const
{
    const int lines = count();
    // `first` or `last + 1` can equal the line count when text is appended, so both are capped at
    // the end sentinel.
    const qsizetype from = m_lineStart[std::min(first, lines)];
    const qsizetype to = m_lineStart[std::min(last + 1, lines)];
    QString run;
    qsizetype at = from;
    for (qsizetype e = i; e < j; ++e) {
        run.append(QStringView(m_text).sliced(at, edits[e].start - at));
        run.append(edits[e].text);
        // An insertion leaves `at` where it is, so the text after it is still copied.
        at = std::max(at, edits[e].end);
    }
    run.append(QStringView(m_text).sliced(at, std::max(at, to) - at));
    return run;
}

void FileLines::appendLines(int from, int to, bool utf8, FileText *out) const
{
    if (from >= to)
        return;
    const qsizetype b0 = m_lines[from].start, b1 = m_lines[to - 1].end;
    // The copied Latin-1 bytes are decoded and written as UTF-8 so that the whole output has one
    // encoding.
    if (utf8 && m_latin1)
        out->bytes.append(QString::fromLatin1(m_bytes.constData() + b0, b1 - b0).toUtf8());
    else
        out->bytes.append(m_bytes.constData() + b0, b1 - b0);
    out->text.append(QStringView(m_text).sliced(m_lineStart[from], m_lineStart[to] - m_lineStart[from]));
}

void FileLines::appendRewritten(const QString &run, int first, int last, bool utf8, QByteArray *bytes) const
{
    // Its lines, ended as the file's lines they stand for (counted from the
    // end of the run), the others by the file's usual line end.
    const int had = std::max(0, last - first + 1);
    // A last piece without '\n' is counted but gets no line end, keeping a file that ends without
    // one that way.
    const qsizetype pieces = run.count(u'\n') + (run.isEmpty() || run.endsWith(u'\n') ? 0 : 1);
    qsizetype p = 0;
    for (qsizetype k = 0; k < pieces; ++k) {
        qsizetype br = run.indexOf(u'\n', p);
        const bool ended = br >= 0;
        if (!ended)
            br = run.size();
        bytes->append(encodeLine(run.mid(p, br - p), utf8));
        if (ended) {
            // The run's pieces are lined up with the old lines from the end: with 2 old lines and
            // 3 pieces, piece 0 gets the usual line end and pieces 1 and 2 get the ends of lines
            // `first` and `first + 1`.
            const qsizetype mine = k - (pieces - had);
            const QByteArray eol = mine >= 0 && mine < had ? eolOf(first + int(mine)) : QByteArray();
            bytes->append(eol.isEmpty() ? m_eol : eol);
        }
        p = br + 1;
    }
}

QByteArray FileLines::encode(const QString &text, const FileText &rendered) const
{
    // The rendering's line ends, line by line.
    QList<QByteArray> eols;
    for (const Line &line : linesOf(rendered.bytes, m_bodyStart))
        eols.append(rendered.bytes.mid(line.content, line.end - line.content));
    const QList<QStringView> was = QStringView(rendered.text).split(u'\n');
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    // split() gives an empty last piece after a last line end.
    const qsizetype wasCount = was.size() - (rendered.text.endsWith(u'\n') || rendered.text.isEmpty() ? 1 : 0);
    const qsizetype count = lines.size() - (text.endsWith(u'\n') || text.isEmpty() ? 1 : 0);
    qsizetype head = 0;
    while (head < std::min(wasCount, count) && was[head] == lines[head])
        ++head;
    qsizetype tail = 0;
    // The tail is limited to the lines the head did not take, so no line is matched from both
    // ends.
    while (tail < std::min(wasCount, count) - head && was[wasCount - 1 - tail] == lines[count - 1 - tail])
        ++tail;
    const bool utf8 = !m_latin1 || beyondLatin1(text);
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

// Reads from byte 0, so a byte order mark stays part of the first line.
QList<QByteArray> linesWithEnds(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    for (const FileLines::Line &line : FileLines::linesOf(bytes, 0))
        lines.append(bytes.mid(line.start, line.end - line.start));
    return lines;
}
