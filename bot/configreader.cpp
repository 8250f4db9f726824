#include "configreader.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <deque>
#include <string_view>

#include <tcl.h>

namespace ConfigReader {

namespace {

// Tcl's parser follows a bracket, or a variable's parenthesis, into a call
// of itself: some 360 bytes of stack each. A parse is never given more of
// them than this (a command of a real file holds a few, a long procedure
// some hundreds): 1.5 MB of stack at the most.
constexpr int MostBrackets = 4000;

// The commands whose lines the program writes. A line that starts with one
// of them and is not whole Tcl on its own is still one command: the line.
bool isProgramWord(std::string_view word)
{
    static constexpr std::string_view words[] = {
        "set",  "listen", "logfile", "addlang",    "source",
        "loadhelp", "bind", "unbind", "loadmodule", "checkmodule",
    };
    for (std::string_view w : words)
        if (word == w)
            return true;
    return false;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

bool isBlank(QChar c)
{
    return c.unicode() < 128 && isBlank(char(c.unicode()));
}

void tclReady()
{
    static std::once_flag ready;
    std::call_once(ready, [] { Tcl_FindExecutable(nullptr); });
}

QString qstring(const char *s, qsizetype size)
{
    return ConfigReader::fromUtf8(QByteArrayView(s, size));
}

// The blank-separated tokens of a line, the first `most` of them.
QList<Word> blankSeparated(const char *s, qsizetype size, qsizetype most = -1)
{
    QList<Word> words;
    if (most > 0)
        words.reserve(most);
    for (qsizetype i = 0; i < size && words.size() != most;) {
        while (i < size && isBlank(s[i]))
            ++i;
        const qsizetype start = i;
        while (i < size && !isBlank(s[i]))
            ++i;
        if (i > start)
            words.append({qstring(s + start, i - start), Word::Quoting::Bare});
    }
    return words;
}

// The brackets and parentheses ahead of the reader, so that no parse is
// given more than MostBrackets of them: a window that only moves forward.
class BracketBudget
{
public:
    // `few`: the whole text holds no more than MostBrackets.
    BracketBudget(const char *s, qsizetype n, bool few) : m_s(s), m_n(n), m_few(few) {}

    // Where a parse from `pos` must stop to meet at most MostBrackets.
    qsizetype limitFrom(qsizetype pos)
    {
        if (m_few)
            return m_n;
        auto first = std::lower_bound(m_ahead.begin(), m_ahead.end(), pos);
        const auto wanted = qsizetype(first - m_ahead.begin()) + MostBrackets;
        m_scanned = std::max(m_scanned, pos);
        while (qsizetype(m_ahead.size()) <= wanted && m_scanned < m_n) {
            const char c = m_s[m_scanned];
            if (c == '[' || c == '(')
                m_ahead.push_back(m_scanned);
            ++m_scanned;
        }
        return qsizetype(m_ahead.size()) > wanted ? m_ahead[size_t(wanted)] : m_n;
    }
    // No parse starts before `pos` any more.
    void passed(qsizetype pos)
    {
        while (!m_ahead.empty() && m_ahead.front() < pos)
            m_ahead.pop_front();
    }

private:
    const char *m_s;
    qsizetype m_n;
    bool m_few;
    qsizetype m_scanned = 0;
    std::deque<qsizetype> m_ahead;
};

// What Tcl made of the command at a position.
struct Parse
{
    enum class Outcome { Ok, Extra, Open, TooMany };
    Outcome outcome = Outcome::Ok;
    qsizetype end = 0;       // Ok: where its text ends (its line break, or after its last word when a ';' ends it)
    qsizetype next = 0;      // Ok: just after it and its ';' or line break
    bool semicolon = false;  // Ok: a ';' ends it
    qsizetype errorAt = 0;   // Extra: where Tcl found the characters it did not expect
    const char *open = "";   // Open: what is never closed
    QList<Word> words;
};

class Reader
{
public:
    Reader(const QByteArray &utf8, bool fewBrackets, File *file, Error *error, const Progress &progress)
        : s(utf8.constData()), n(utf8.size()), m_file(file), m_error(error),
          m_budget(s, n, fewBrackets), m_progress(progress)
    {
    }

    bool run();

private:
    int lineAt(qsizetype pos);
    qsizetype lineEndAt(qsizetype pos);
    std::string_view firstToken(qsizetype pos, qsizetype lineEnd) const;
    Parse parse(qsizetype pos, qsizetype limit, bool withWords);
    qsizetype commentEnd(qsizetype pos) const;
    qsizetype blockEnd(qsizetype pos, qsizetype lineEnd);
    bool continues(qsizetype lineEnd, bool backslash) const;
    bool continued(qsizetype pos, qsizetype lineEnd) const;
    bool joinedRest(qsizetype pos, qsizetype lineEnd, bool endsQuoted);
    bool fail(int line, const QString &message);

    const char *s;
    qsizetype n;
    File *m_file;
    Error *m_error;
    BracketBudget m_budget;
    const Progress &m_progress;

    int m_line = 1;
    qsizetype m_counted = 0;          // m_line is the line of this position
    qsizetype m_lineStart = -1;       // the line last looked for: from here
    qsizetype m_lineEnd = -1;         // to its line break
    qsizetype m_joinedLine = -1;      // the end of a line known to be commands joined by ';'
    qsizetype m_wholeScanned = 0;     // how far a failed whole-text parse of a program line went
    QString m_name;                   // the last command's first word
    QByteArray m_nameUtf8;
    qsizetype m_blockFailedFrom = -1; // a block scan from here failed ...
    qsizetype m_blockFailedTo = -1;   // ... at this line
};

int Reader::lineAt(qsizetype pos)
{
    if (pos > m_counted) {
        for (const char *p = s + m_counted; (p = static_cast<const char *>(std::memchr(p, '\n', size_t(s + pos - p))));
             ++p)
            ++m_line;
        m_counted = pos;
    }
    return m_line;
}

qsizetype Reader::lineEndAt(qsizetype pos)
{
    if (pos < m_lineStart || pos > m_lineEnd) {
        const void *br = std::memchr(s + pos, '\n', size_t(n - pos));
        m_lineStart = pos;
        m_lineEnd = br ? static_cast<const char *>(br) - s : n;
    }
    return m_lineEnd;
}

std::string_view Reader::firstToken(qsizetype pos, qsizetype lineEnd) const
{
    qsizetype end = pos;
    while (end < lineEnd && !isBlank(s[end]))
        ++end;
    return {s + pos, size_t(end - pos)};
}

Parse Reader::parse(qsizetype pos, qsizetype limit, bool withWords)
{
    const qsizetype stop = std::min(limit, m_budget.limitFrom(pos));
    Parse result;
    Tcl_Parse p;
    if (Tcl_ParseCommand(nullptr, s + pos, int(stop - pos), 0, &p) != TCL_OK) {
        switch (p.errorType) {
        case TCL_PARSE_MISSING_BRACE:
        case TCL_PARSE_MISSING_VAR_BRACE:
            result.open = "brace";
            break;
        case TCL_PARSE_MISSING_BRACKET:
            result.open = "bracket";
            break;
        case TCL_PARSE_MISSING_PAREN:
            result.open = "parenthesis";
            break;
        case TCL_PARSE_MISSING_QUOTE:
            result.open = "double quote";
            break;
        default:
            result.outcome = Parse::Outcome::Extra;
            result.errorAt = std::min(stop, qsizetype(p.term - s));
            Tcl_FreeParse(&p);
            return result;
        }
        result.outcome = stop < limit ? Parse::Outcome::TooMany : Parse::Outcome::Open;
        Tcl_FreeParse(&p);
        return result;
    }
    const qsizetype start = p.commandStart - s;
    const qsizetype commandEnd = start + p.commandSize;
    qsizetype lastWordEnd = start;
    const Tcl_Token *t = p.tokenPtr;
    if (withWords)
        result.words.reserve(p.numWords);
    for (int w = 0; w < p.numWords; ++w, t += 1 + t->numComponents) {
        lastWordEnd = t->start + t->size - s;
        if (!withWords)
            continue;
        const char *ws = t->start;
        qsizetype size = t->size;
        if (t->type == TCL_TOKEN_EXPAND_WORD && size > 3 && std::memcmp(ws, "{*}", 3) == 0) {
            ws += 3;
            size -= 3;
        }
        Word word;
        if (size >= 2 && ws[0] == '{' && ws[size - 1] == '}')
            word.quoting = Word::Quoting::Braced;
        else if (size >= 2 && ws[0] == '"' && ws[size - 1] == '"')
            word.quoting = Word::Quoting::Quoted;
        if (word.quoting != Word::Quoting::Bare) {
            ++ws;
            size -= 2;
        }
        // The command's name is most often the one before: shared.
        if (w == 0 && m_nameUtf8.size() == size && std::memcmp(m_nameUtf8.constData(), ws, size_t(size)) == 0) {
            word.text = m_name;
        } else {
            word.text = qstring(ws, size);
            if (w == 0) {
                m_name = word.text;
                m_nameUtf8 = QByteArray(ws, size);
            }
        }
        result.words.append(std::move(word));
    }
    Tcl_FreeParse(&p);
    const char last = commandEnd > lastWordEnd ? s[commandEnd - 1] : '\0';
    if (last != ';' && last != '\n' && commandEnd == stop && stop < limit) {
        result.outcome = Parse::Outcome::TooMany; // it may go on past the stop
        return result;
    }
    result.semicolon = last == ';';
    result.end = result.semicolon ? lastWordEnd : last == '\n' ? commandEnd - 1 : commandEnd;
    result.next = commandEnd;
    return result;
}

// A comment runs to the end of its line, and on over every line that a
// trailing backslash joins to it.
qsizetype Reader::commentEnd(qsizetype pos) const
{
    for (qsizetype i = pos; i < n; ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '\n')
            return i;
    }
    return n;
}

// "set NAME {" alone on its line, then lines that each start with a blank
// (or are empty) and a line that is exactly "}": the shape of the program's
// two lists written as blocks. Returns where the "}" line ends, or -1.
qsizetype Reader::blockEnd(qsizetype pos, qsizetype lineEnd)
{
    qsizetype openerEnd = lineEnd;
    while (openerEnd > pos && isBlank(s[openerEnd - 1]))
        --openerEnd;
    if (openerEnd - pos < 7 || std::memcmp(s + pos, "set ", 4) != 0 || s[openerEnd - 1] != '{'
        || s[openerEnd - 2] != ' ')
        return -1;
    for (qsizetype i = pos + 4; i < openerEnd - 2; ++i)
        if (isBlank(s[i]))
            return -1;
    if (lineEnd >= n)
        return -1;
    // A scan that failed sees the same lines again from any of them: it
    // fails at the same place.
    if (lineEnd >= m_blockFailedFrom && lineEnd < m_blockFailedTo)
        return -1;
    for (qsizetype start = lineEnd + 1;;) {
        const void *br = std::memchr(s + start, '\n', size_t(n - start));
        const qsizetype end = br ? static_cast<const char *>(br) - s : n;
        qsizetype last = end;
        while (last > start && isBlank(s[last - 1]))
            --last;
        if (last - start == 1 && s[start] == '}')
            return end;
        if ((end > start && !isBlank(s[start])) || end >= n) {
            m_blockFailedFrom = lineEnd;
            m_blockFailedTo = end;
            return -1;
        }
        start = end + 1;
    }
}

// Whether the line after a program line that Tcl finds open at its end, or
// that a backslash continues, is the rest of its value, written by hand
// over several lines: neither empty, a comment (after a backslash, Tcl
// takes a '#' for a word) nor a program line, as every line after one of
// the program's own is.
bool Reader::continues(qsizetype lineEnd, bool backslash) const
{
    qsizetype i = lineEnd + 1;
    while (i < n && isBlank(s[i]))
        ++i;
    if (i >= n || s[i] == '\n' || (s[i] == '#' && !backslash))
        return false;
    qsizetype end = i;
    while (end < n && !isBlank(s[end]) && s[end] != '\n')
        ++end;
    return !isProgramWord({s + i, size_t(end - i)});
}

// Whether a backslash at its end joins the next line to the line.
bool Reader::continued(qsizetype pos, qsizetype lineEnd) const
{
    qsizetype i = lineEnd;
    while (i > pos && s[i - 1] == '\\')
        --i;
    return (lineEnd - i) % 2 == 1;
}

// After a program line's first command ends at a ";": whether the rest of
// the line is more commands of the kind people join that way (program
// lines, or a comment), rather than the rest of a value that holds a ";".
// A line that ends as a quoted value does is taken for one value unless
// only program lines follow.
bool Reader::joinedRest(qsizetype pos, qsizetype lineEnd, bool endsQuoted)
{
    for (;;) {
        while (pos < lineEnd && (isBlank(s[pos]) || s[pos] == ';'))
            ++pos;
        if (pos >= lineEnd)
            return true;
        if (s[pos] == '#')
            return !endsQuoted;
        if (!isProgramWord(firstToken(pos, lineEnd)))
            return false;
        const Parse p = parse(pos, lineEnd, false);
        if (p.outcome != Parse::Outcome::Ok)
            return false;
        pos = p.next;
    }
}

bool Reader::fail(int line, const QString &message)
{
    *m_error = {line, message, false};
    return false;
}

bool Reader::run()
{
    QList<Command> &commands = m_file->commands;
    commands.reserve(std::count(s, s + n, '\n') + std::count(s, s + n, ';') + 1);
    qsizetype pos = 0;
    for (int counter = 0;; ++counter) {
        while (pos < n && (isBlank(s[pos]) || s[pos] == '\n' || s[pos] == ';'
                           || (s[pos] == '\\' && pos + 1 < n && s[pos + 1] == '\n')))
            pos += s[pos] == '\\' ? 2 : 1;
        if (pos >= n)
            break;
        // Every so many commands, not every so many milliseconds: the same
        // file is told the same way each time it is read.
        if ((counter & 4095) == 0 && m_progress && !m_progress(pos, n)) {
            *m_error = {0, QString(), true};
            return false;
        }
        m_budget.passed(pos);
        Command command;
        command.line = lineAt(pos);
        const qsizetype lineEnd = lineEndAt(pos);
        qsizetype end = lineEnd;  // where the command's text ends
        qsizetype next = lineEnd; // where the next one is looked for

        if (s[pos] == '#') {
            end = next = commentEnd(pos);
            command.comment = true;
            // A command commented out ("#set nick-len 9"): its first two
            // words, what the pages look it up by.
            if (pos + 1 < lineEnd && s[pos + 1] != '#' && !isBlank(s[pos + 1]))
                command.words = blankSeparated(s + pos, lineEnd - pos, 2);
        } else if (const qsizetype block = blockEnd(pos, lineEnd); block >= 0) {
            end = next = block;
            qsizetype open = lineEnd;
            while (s[open - 1] != '{')
                --open;
            qsizetype close = block;
            while (s[close - 1] != '}')
                --close;
            command.words = {{QStringLiteral("set"), Word::Quoting::Bare},
                             {qstring(s + pos + 4, open - 2 - pos - 4), Word::Quoting::Bare},
                             {qstring(s + open, close - 1 - open), Word::Quoting::Braced}};
        } else {
            const bool programLine = isProgramWord(firstToken(pos, lineEnd));
            // The program's lines are parsed within their own line only, so
            // that a value with an open bracket cannot swallow the file.
            Parse p = parse(pos, programLine ? lineEnd : n, true);
            // A program line that goes on over the next line, when that line
            // is neither empty, a comment nor another program line (as every
            // line after one of the program's own is): a value written by
            // hand over several lines. A part of the text that such a parse
            // went over in vain is not gone over again.
            const bool open = p.outcome == Parse::Outcome::Open;
            const bool backslash = p.outcome == Parse::Outcome::Ok && !p.semicolon && continued(pos, lineEnd);
            if (programLine && (open || backslash) && lineEnd < n && pos >= m_wholeScanned
                && continues(lineEnd, backslash)) {
                Parse whole = parse(pos, n, true);
                if (whole.outcome == Parse::Outcome::Ok)
                    p = std::move(whole);
                else
                    m_wholeScanned = whole.outcome == Parse::Outcome::Extra ? whole.errorAt : n;
            }
            if (programLine && p.outcome == Parse::Outcome::Ok && p.semicolon && p.end < lineEnd
                && m_joinedLine != lineEnd) {
                if (joinedRest(p.next, lineEnd, s[lineEnd - 1] == '"'))
                    m_joinedLine = lineEnd; // and so are the commands after it
                else
                    p.outcome = Parse::Outcome::Extra;
            }
            if (p.outcome == Parse::Outcome::Ok) {
                end = p.end;
                next = p.next;
                if (p.semicolon) {
                    qsizetype after = next;
                    while (after < lineEnd && isBlank(s[after]))
                        ++after;
                    if (after < lineEnd && s[after] == '#')
                        command.commentTail = qstring(s + end, lineEnd - end);
                }
                command.words = std::move(p.words);
            } else if (p.outcome == Parse::Outcome::TooMany) {
                return fail(command.line,
                            QStringLiteral("a command here holds more than %1 brackets: too many "
                                           "to be read")
                                .arg(MostBrackets));
            } else if (programLine || p.outcome == Parse::Outcome::Extra) {
                // Not whole Tcl: the line, as the program writes it; or,
                // where Tcl found characters it did not expect further on,
                // everything up to the end of that line, which the bot
                // would stop at.
                if (!programLine)
                    end = next = lineEndAt(p.errorAt);
                command.byLine = true;
                command.words = blankSeparated(s + pos, lineEnd - pos);
            } else {
                return fail(command.line,
                            QStringLiteral("a %1 opened here is never closed").arg(QLatin1String(p.open)));
            }
        }
        command.text = qstring(s + pos, end - pos);
        command.lastLine = lineAt(end);
        commands.append(std::move(command));
        pos = std::max(next, pos + 1); // never the same place twice
    }
    return true;
}

// The text as the bot's Tcl reads it: a lone CR, like CR LF, ends a line.
QByteArray endLinesWithLf(const QByteArray &bytes)
{
    if (!bytes.contains('\r'))
        return bytes;
    QByteArray lf(bytes.size(), Qt::Uninitialized);
    char *out = lf.data();
    const char *in = bytes.data();
    const char *const end = in + bytes.size();
    for (; in < end; ++in) {
        if (*in != '\r')
            *out++ = *in;
        else if (in + 1 == end || in[1] != '\n')
            *out++ = '\n';
    }
    lf.truncate(out - lf.constData());
    return lf;
}

void appendCanonical(QString *out, const char *s, qsizetype size, bool literal)
{
    QString part = qstring(s, size);
    part.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    if (literal) {
        *out += part;
    } else {
        *out += QLatin1String("\\<");
        *out += part;
        *out += QLatin1String("\\>");
    }
}

} // namespace

QString Command::singleLine() const
{
    const int br = int(text.indexOf(u'\n'));
    if (br < 0)
        return text;
    if (br == 0 || text[br - 1] != u'\\')
        return {};
    for (int i = br; i < text.size(); ++i)
        if (text[i] != u'\n' && !isBlank(text[i]))
            return {};
    return text.left(br);
}

namespace {

// Reads the text, its line ends LF only and its bytes UTF-8.
bool readText(const QByteArray &utf8, File *file, Error *error, const Progress &progress)
{
    tclReady();
    const qsizetype brackets = std::count(utf8.cbegin(), utf8.cend(), '[') + std::count(utf8.cbegin(), utf8.cend(), '(');
    Reader reader(utf8, brackets <= MostBrackets, file, error, progress);
    if (reader.run())
        return true;
    file->commands.clear();
    return false;
}

} // namespace

bool split(const QString &text, File *file, Error *error, const Progress &progress)
{
    const QByteArray utf8 = endLinesWithLf(text.toUtf8());
    file->text = fromUtf8(utf8);
    return readText(utf8, file, error, progress);
}

bool read(const QByteArray &bytes, File *file, Error *error, const Progress &progress)
{
    if (bytes.size() > MaxFileSize) {
        *error = {0, QStringLiteral("it is too large to be a configuration file"), false};
        return false;
    }
    if (bytes.contains('\0')) {
        *error = {0, QStringLiteral("it holds binary data, not text"), false};
        return false;
    }
    file->byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    QByteArray text = endLinesWithLf(file->byteOrderMark ? bytes.sliced(3) : bytes);
    // A second mark after the file's own is a character of its first line.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    file->text = utf8.decode(text);
    if (utf8.hasError()) {
        file->latin1 = true;
        file->text = QString::fromLatin1(text);
        text = file->text.toUtf8();
    }
    return readText(text, file, error, progress);
}

QString fromUtf8(QByteArrayView utf8)
{
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

std::optional<QStringList> botWords(const QString &command)
{
    const QByteArray utf8 = command.toUtf8();
    const char *s = utf8.constData();
    const qsizetype n = utf8.size();
    if (std::count(s, s + n, '[') + std::count(s, s + n, '(') > MostBrackets)
        return std::nullopt;
    tclReady();
    Tcl_Parse p;
    if (Tcl_ParseCommand(nullptr, s, int(n), 0, &p) != TCL_OK)
        return std::nullopt;
    // One command with words, and nothing after it but blanks.
    qsizetype after = p.commandStart + p.commandSize - s;
    while (after < n && (isBlank(s[after]) || s[after] == '\n'))
        ++after;
    std::optional<QStringList> words;
    if (p.numWords > 0 && after == n) {
        words.emplace();
        const Tcl_Token *t = p.tokenPtr;
        for (int w = 0; w < p.numWords; ++w, t += 1 + t->numComponents) {
            QString word = t->type == TCL_TOKEN_EXPAND_WORD ? QStringLiteral("\\*") : QString();
            // A variable's or a command's own parts are in the word as written.
            for (const Tcl_Token *part = t + 1; part < t + 1 + t->numComponents;
                 part += 1 + part->numComponents) {
                if (part->type == TCL_TOKEN_TEXT) {
                    appendCanonical(&word, part->start, part->size, true);
                } else if (part->type == TCL_TOKEN_BS) {
                    char buffer[TCL_UTF_MAX + 1];
                    appendCanonical(&word, buffer, Tcl_UtfBackslash(part->start, nullptr, buffer), true);
                } else {
                    appendCanonical(&word, part->start, part->size, false);
                }
            }
            words->append(word);
        }
    }
    Tcl_FreeParse(&p);
    return words;
}

} // namespace ConfigReader
