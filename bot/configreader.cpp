#include "configreader.h"

#include <QStringDecoder>

namespace ConfigReader {

namespace {

// The commands whose lines the program writes. A line that starts with one
// of them and is not whole Tcl on its own is still one command: the line.
bool isProgramWord(QStringView word)
{
    static const QStringList words = {
        QStringLiteral("set"),        QStringLiteral("listen"),   QStringLiteral("logfile"),
        QStringLiteral("addlang"),    QStringLiteral("source"),   QStringLiteral("loadhelp"),
        QStringLiteral("bind"),       QStringLiteral("unbind"),   QStringLiteral("loadmodule"),
        QStringLiteral("checkmodule"),
    };
    for (const QString &w : words)
        if (word == w)
            return true;
    return false;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Where Tcl's rules leave a command: its words and where it ends, or what
// stopped it.
struct Scan
{
    enum class Outcome { Ok, Unclosed, ExtraCharacters, TooDeep, PastLimit };
    Outcome outcome = Outcome::Ok;
    int end = 0;        // Ok: where the command's terminator (or the text's end) is
    QString unclosed;   // Unclosed: what was left open
    QList<Word> words;
};

// Tcl's splitting rules, with no substitution done: which characters make
// up each word and where a command ends. Brackets are followed only to find
// where they close. Scanning stops at `limit`.
class TclScanner
{
public:
    TclScanner(const QString &text, int limit) : s(text.constData()), n(limit) {}

    Scan command(int pos)
    {
        Scan scan;
        scan.outcome = commandAt(pos, false, &scan.end, &scan.words, &scan.unclosed);
        return scan;
    }

private:
    static constexpr int MaxDepth = 200;

    bool endsWord(int i, bool nested) const
    {
        if (i >= n)
            return true;
        const QChar c = s[i];
        return isBlank(c) || c == u'\n' || c == u';' || (nested && c == u']')
               || (c == u'\\' && i + 1 < n && s[i + 1] == u'\n');
    }

    Scan::Outcome commandAt(int pos, bool nested, int *end, QList<Word> *words, QString *unclosed)
    {
        for (;;) {
            while (pos < n && (isBlank(s[pos]) || (s[pos] == u'\\' && pos + 1 < n && s[pos + 1] == u'\n')))
                pos += s[pos] == u'\\' ? 2 : 1;
            if (pos >= n || s[pos] == u'\n' || s[pos] == u';' || (nested && s[pos] == u']')) {
                *end = pos;
                return Scan::Outcome::Ok;
            }
            // {*} before a word expands it; the word itself follows.
            if (s[pos] == u'{' && pos + 3 < n && s[pos + 1] == u'*' && s[pos + 2] == u'}'
                && !endsWord(pos + 3, nested))
                pos += 3;
            Word word;
            const Scan::Outcome outcome = wordAt(pos, nested, &pos, &word, unclosed);
            if (outcome != Scan::Outcome::Ok)
                return outcome;
            if (words)
                words->append(std::move(word));
        }
    }

    Scan::Outcome wordAt(int start, bool nested, int *next, Word *word, QString *unclosed)
    {
        int i = start;
        if (s[i] == u'{') {
            int depth = 1;
            for (++i; i < n; ++i) {
                if (s[i] == u'\\')
                    ++i;
                else if (s[i] == u'{')
                    ++depth;
                else if (s[i] == u'}' && --depth == 0)
                    break;
            }
            if (i >= n)
                return open(QStringLiteral("brace"), unclosed);
            word->text = QString(s + start + 1, i - start - 1);
            word->quoting = Word::Quoting::Braced;
            ++i;
        } else if (s[i] == u'"') {
            for (++i; i < n && s[i] != u'"'; ++i) {
                const Scan::Outcome outcome = special(&i, unclosed);
                if (outcome != Scan::Outcome::Ok)
                    return outcome;
            }
            if (i >= n)
                return open(QStringLiteral("double quote"), unclosed);
            word->text = QString(s + start + 1, i - start - 1);
            word->quoting = Word::Quoting::Quoted;
            ++i;
        } else {
            for (; !endsWord(i, nested); ++i) {
                const Scan::Outcome outcome = special(&i, unclosed);
                if (outcome != Scan::Outcome::Ok)
                    return outcome;
            }
            word->text = QString(s + start, i - start);
            word->quoting = Word::Quoting::Bare;
            *next = i;
            return Scan::Outcome::Ok;
        }
        if (!endsWord(i, nested))
            return Scan::Outcome::ExtraCharacters;
        *next = i;
        return Scan::Outcome::Ok;
    }

    // A backslash, a bracketed command or a ${name} inside a quoted or bare
    // word: leaves `*i` on its last character.
    Scan::Outcome special(int *i, QString *unclosed)
    {
        const QChar c = s[*i];
        if (c == u'\\') {
            if (*i + 1 < n)
                ++*i;
        } else if (c == u'[') {
            return script(i, unclosed);
        } else if (c == u'$' && *i + 1 < n && s[*i + 1] == u'{') {
            int j = *i + 2;
            while (j < n && s[j] != u'}')
                ++j;
            if (j >= n)
                return open(QStringLiteral("brace"), unclosed);
            *i = j;
        }
        return Scan::Outcome::Ok;
    }

    // The commands between [ and ]: `*i` is on the [, and is left on the ].
    Scan::Outcome script(int *i, QString *unclosed)
    {
        if (++m_depth > MaxDepth)
            return Scan::Outcome::TooDeep;
        int pos = *i + 1;
        for (;;) {
            while (pos < n && (isBlank(s[pos]) || s[pos] == u'\n' || s[pos] == u';'))
                ++pos;
            if (pos < n && s[pos] == u'#') {
                while (pos < n && s[pos] != u'\n')
                    pos += s[pos] == u'\\' ? 2 : 1;
                continue;
            }
            int end = pos;
            const Scan::Outcome outcome = commandAt(pos, true, &end, nullptr, unclosed);
            if (outcome != Scan::Outcome::Ok)
                return outcome;
            if (end >= n)
                return open(QStringLiteral("bracket"), unclosed);
            if (s[end] == u']') {
                *i = end;
                --m_depth;
                return Scan::Outcome::Ok;
            }
            pos = end + 1;
        }
    }

    Scan::Outcome open(const QString &what, QString *unclosed) const
    {
        if (n < m_textEnd)
            return Scan::Outcome::PastLimit;
        *unclosed = what;
        return Scan::Outcome::Unclosed;
    }

public:
    void setTextEnd(int end) { m_textEnd = end; }

private:
    const QChar *s;
    int n;
    int m_textEnd = 0;
    int m_depth = 0;
};

Scan scanCommand(const QString &text, int pos, int limit)
{
    TclScanner scanner(text, limit);
    scanner.setTextEnd(int(text.size()));
    return scanner.command(pos);
}

QList<Word> blankSeparated(QStringView line)
{
    QList<Word> words;
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        while (i < n && isBlank(line[i]))
            ++i;
        const int start = i;
        while (i < n && !isBlank(line[i]))
            ++i;
        if (i > start)
            words.append({line.mid(start, i - start).toString(), Word::Quoting::Bare});
    }
    return words;
}

QStringView rightTrimmed(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

// "set NAME {" alone on its line, then lines that each start with a blank
// (or are empty) and a line that is exactly "}": the shape of the program's
// two lists written as blocks. Returns where the "}" line ends, or -1.
int blockEnd(const QString &text, int pos, int lineEnd)
{
    const QStringView opener = rightTrimmed(QStringView(text).mid(pos, lineEnd - pos));
    if (!opener.startsWith(u"set ") || !opener.endsWith(u" {"))
        return -1;
    const QStringView name = opener.mid(4, opener.size() - 6);
    if (name.isEmpty() || name.contains(u' ') || name.contains(u'\t'))
        return -1;
    const int n = int(text.size());
    if (lineEnd >= n)
        return -1;
    for (int start = lineEnd + 1;;) {
        int end = int(text.indexOf(u'\n', start));
        if (end < 0)
            end = n;
        const QStringView line = QStringView(text).mid(start, end - start);
        if (rightTrimmed(line) == u"}")
            return end;
        if ((!line.isEmpty() && !isBlank(line.front())) || end >= n)
            return -1;
        start = end + 1;
    }
}

// After a program line's first command ends at a ";": whether the rest of
// the line is more commands of the kind people join that way (program
// lines, or a comment), rather than the rest of a value that holds a ";".
// A line that ends as a quoted value does is taken for one value unless
// only program lines follow.
bool joinedCommands(const QString &text, int pos, int lineEnd, bool endsQuoted)
{
    for (;;) {
        while (pos < lineEnd && (isBlank(text[pos]) || text[pos] == u';'))
            ++pos;
        if (pos >= lineEnd)
            return true;
        if (text[pos] == u'#')
            return !endsQuoted;
        const QList<Word> words = blankSeparated(QStringView(text).mid(pos, lineEnd - pos));
        if (!isProgramWord(words.constFirst().text))
            return false;
        const Scan scan = scanCommand(text, pos, lineEnd);
        if (scan.outcome != Scan::Outcome::Ok)
            return false;
        pos = scan.end;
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

bool split(const QString &text, File *file, Error *error)
{
    const int n = int(text.size());
    int pos = 0;
    int line = 1;
    int counted = 0; // `line` is the line of position `counted`
    auto lineAt = [&](int to) {
        for (; counted < to; ++counted)
            if (text[counted] == u'\n')
                ++line;
        return line;
    };
    auto lineEndFrom = [&](int from) {
        const int end = int(text.indexOf(u'\n', from));
        return end < 0 ? n : end;
    };

    for (;;) {
        while (pos < n && (isBlank(text[pos]) || text[pos] == u'\n' || text[pos] == u';'
                           || (text[pos] == u'\\' && pos + 1 < n && text[pos + 1] == u'\n')))
            pos += text[pos] == u'\\' ? 2 : 1;
        if (pos >= n)
            break;
        Command command;
        command.line = lineAt(pos);
        const int lineEnd = lineEndFrom(pos);
        int end = lineEnd;   // where the command's text ends
        int next = lineEnd;  // where the next one is looked for

        if (text[pos] == u'#') {
            // A comment runs to the end of its line, and on over every line
            // that a trailing backslash joins to it.
            for (;;) {
                int backslashes = 0;
                for (int i = end - 1; i >= pos && text[i] == u'\\'; --i)
                    ++backslashes;
                if (backslashes % 2 == 0 || end >= n)
                    break;
                end = lineEndFrom(end + 1);
            }
            next = end;
            command.comment = true;
            command.words = blankSeparated(QStringView(text).mid(pos, lineEnd - pos));
        } else if (const int block = blockEnd(text, pos, lineEnd); block >= 0) {
            end = next = block;
            const QStringView opener = rightTrimmed(QStringView(text).mid(pos, lineEnd - pos));
            const int open = pos + int(opener.size()) - 1;
            const int close = int(text.lastIndexOf(u'}', block - 1));
            command.words = {{QStringLiteral("set"), Word::Quoting::Bare},
                             {opener.mid(4, opener.size() - 6).toString(), Word::Quoting::Bare},
                             {text.mid(open + 1, close - open - 1), Word::Quoting::Braced}};
        } else {
            const QList<Word> lineWords = blankSeparated(QStringView(text).mid(pos, lineEnd - pos));
            const bool programLine = isProgramWord(lineWords.constFirst().text);
            // The program's lines are looked at within their own line only,
            // so that a value with an open bracket cannot swallow the file.
            Scan scan = scanCommand(text, pos, programLine ? lineEnd : n);
            // A program line that goes on over the next line, when that line
            // is neither empty, a comment nor another program line (as every
            // line after one of the program's own is): a value written by
            // hand over several lines.
            if (programLine && scan.outcome == Scan::Outcome::PastLimit && lineEnd < n) {
                const int nextEnd = lineEndFrom(lineEnd + 1);
                const QList<Word> nextWords =
                    blankSeparated(QStringView(text).mid(lineEnd + 1, nextEnd - lineEnd - 1));
                if (!nextWords.isEmpty() && !nextWords.constFirst().text.startsWith(u'#')
                    && !isProgramWord(nextWords.constFirst().text)) {
                    const Scan whole = scanCommand(text, pos, n);
                    if (whole.outcome == Scan::Outcome::Ok)
                        scan = whole;
                }
            }
            if (programLine && scan.outcome == Scan::Outcome::Ok && scan.end < lineEnd
                && !joinedCommands(text, scan.end + 1, lineEnd, text[lineEnd - 1] == u'"'))
                scan.outcome = Scan::Outcome::ExtraCharacters;
            if (scan.outcome == Scan::Outcome::Ok) {
                end = scan.end;
                next = scan.end;
                if (end < n && text[end] == u';') {
                    ++next;
                    while (end > pos && isBlank(text[end - 1]))
                        --end;
                    if (QStringView(text).mid(next, lineEnd - next).trimmed().startsWith(u'#'))
                        command.commentTail = text.mid(end, lineEnd - end);
                }
                command.words = std::move(scan.words);
            } else if (programLine || scan.outcome == Scan::Outcome::ExtraCharacters) {
                // Not whole Tcl: the line, as the program writes it.
                command.byLine = true;
                command.words = lineWords;
            } else if (scan.outcome == Scan::Outcome::TooDeep) {
                *error = {command.line, QStringLiteral("brackets are nested too deeply to be read")};
                return false;
            } else {
                *error = {command.line,
                          QStringLiteral("a %1 opened here is never closed").arg(scan.unclosed)};
                return false;
            }
        }
        command.text = text.mid(pos, end - pos);
        command.lastLine = lineAt(end);
        file->commands.append(std::move(command));
        pos = next;
    }
    return true;
}

bool read(const QByteArray &bytes, File *file, Error *error)
{
    if (bytes.size() > MaxFileSize) {
        *error = {0, QStringLiteral("it is too large to be a configuration file")};
        return false;
    }
    if (bytes.contains('\0')) {
        *error = {0, QStringLiteral("it holds binary data, not text")};
        return false;
    }
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) {
        file->byteOrderMark = true;
        view = view.sliced(3);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(view);
    if (utf8.hasError()) {
        file->latin1 = true;
        text = QString::fromLatin1(view);
    }
    // CR LF to LF in one pass (QString::replace moves the rest of the text
    // for every so many replacements, which grows with the square of it).
    QChar *out = text.data();
    const QChar *in = out;
    const QChar *const end = in + text.size();
    for (; in < end; ++in)
        if (*in != u'\r' || in + 1 == end || in[1] != u'\n')
            *out++ = *in;
    text.truncate(out - text.constData());
    return split(text, file, error);
}

} // namespace ConfigReader
