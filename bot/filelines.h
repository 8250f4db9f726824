#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// A file as the bot reads it (its lines ended by '\n') and as it goes to
// disk.
struct FileText
{
    QString text;
    QByteArray bytes;
};

// A change of a file's text: what stands from `start` to `end` replaced by
// `text`. Of changes at one place, insertions go first, each kind in the
// order the changes were made.
struct TextEdit
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;
};

// An opened file's bytes as lines, line for line with the reader's text of
// them, and that text, changed, as bytes again: each line keeps its own line
// end (CR LF, LF or a lone CR, as the bot ends a line) and a new line takes
// the file's most frequent; the encoding (UTF-8 or Latin-1), the byte order
// mark and the presence of a last line end are the file's.
class FileLines
{
public:
    // `text` is the reader's text of `bytes`; nothing when its lines are
    // not the lines of the bytes.
    static std::optional<FileLines> read(const QByteArray &bytes, const QString &text, bool byteOrderMark,
                                         bool latin1);

    const QByteArray &bytes() const { return m_bytes; }
    const QString &text() const { return m_text; }
    int count() const { return int(m_lines.size()); }
    // Where line `line` (0-based) starts in the text; of line count(), the
    // end of the text.
    qsizetype start(int line) const { return m_lineStart[line]; }
    // The line (0-based) the text's position `pos` is on.
    int lineOf(qsizetype pos) const;
    // Line `line` (0-based) without its end.
    QStringView lineText(int line) const;

    // The file with `edits` made to its text, none overlapping another: its
    // lines that no edit touches as they are, the others ended as the
    // file's lines they stand for (counted from the end of each run of
    // edited lines), in UTF-8 when a Latin-1 file is given a character
    // Latin-1 lacks. Nothing when two edits overlap.
    std::optional<FileText> edited(QList<TextEdit> edits) const;

    // `text` (a rendering, perhaps edited by hand) as bytes: its lines ended
    // as the lines of `rendered` that it shares at its start and its end,
    // the others by the file's most frequent line end, in the file's
    // encoding (UTF-8 when a Latin-1 file is given a character Latin-1
    // lacks) and with its byte order mark.
    QByteArray encode(const QString &text, const FileText &rendered) const;

    struct Line
    {
        qsizetype start = 0;   // in the bytes
        qsizetype content = 0; // where its line end starts
        qsizetype end = 0;     // after its line end
    };
    // The lines of `bytes` from `from` on, as the bot ends a line.
    static QList<Line> linesOf(const QByteArray &bytes, qsizetype from);

private:
    QByteArray mostFrequentEol() const;
    QByteArray eolOf(int line) const;
    // The edits from `i` on that fall on the lines of edit `i` (ending at
    // `*last`, which it widens), up to the first that does not.
    qsizetype runOf(const QList<TextEdit> &edits, qsizetype i, int *last) const;
    // Lines `first` to `last` with edits `i` to `j` (excluded) made.
    QString editedLines(const QList<TextEdit> &edits, qsizetype i, qsizetype j, int first, int last) const;
    void appendLines(int from, int to, bool utf8, FileText *out) const; // [from, to)
    void appendRewritten(const QString &run, int first, int last, bool utf8, QByteArray *bytes) const;

    QByteArray m_bytes;
    qsizetype m_bodyStart = 0; // after the byte order mark
    bool m_latin1 = false;
    QByteArray m_eol = "\n";   // the most frequent line end
    QList<Line> m_lines;
    QString m_text;               // the reader's text
    QList<qsizetype> m_lineStart; // in m_text, one more than the lines
};

// The lines of `bytes`, each with its own line end (CR LF, LF or a lone CR,
// as the bot ends a line), the last one perhaps with none.
QList<QByteArray> linesWithEnds(const QByteArray &bytes);
