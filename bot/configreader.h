#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The reader pass: a configuration file's bytes, turned once into the whole
// commands the bot would run, each with its line number and its exact text.
// Nothing is substituted, sourced or run; the pages then claim the commands
// that are theirs (see sectionreader.h).
//
// Tcl's own parser (Tcl_ParseCommand) finds where a command ends and what
// its words are. The reader's own code is left with what Tcl does not
// know: comments as commands of their own, the program's two blocks, and
// the program's own lines, which are read within their line so that a
// value holding a double quote or an open bracket (written as typed, not
// valid Tcl) cannot swallow the lines after it.
namespace ConfigReader {

// One word of a command as the bot's Tcl splits it, with no substitution
// done: the text between its quotes or braces, or the bare word as written.
struct Word
{
    enum class Quoting : unsigned char { Bare, Quoted, Braced };
    QString text;
    Quoting quoting = Quoting::Bare;
};

struct Command
{
    int line = 0;        // where the command starts, counting from 1
    int lastLine = 0;    // where it ends
    QString text;        // exactly as in the file, line breaks as '\n'
    QList<Word> words;   // Tcl's words, or the blank-separated tokens of a
                         // line that Tcl could not split (see byLine); of a
                         // command commented out ("#set ..."), its first two
    bool comment = false;
    // Not whole Tcl on its own (a value holding a double quote, an open
    // bracket...): read as the single line the program writes it as.
    bool byLine = false;
    // After a command that a ";" ends: the rest of its line, when that is
    // only a comment (the next command in the list). A bare value can hold
    // it as typed.
    QString commentTail;

    QString word(int i) const { return i < words.size() ? words[i].text : QString(); }
    // The first line of the text when the rest is only blank lines that a
    // trailing backslash joined to it, as the program's own single-line
    // settings can be; otherwise a null string.
    QString singleLine() const;
};

struct File
{
    QList<Command> commands; // in order, comments included
    QString text;            // the whole text as the bot reads it, lines ended by '\n'
    bool latin1 = false;     // the bytes were not UTF-8 and were read as Latin-1
    bool byteOrderMark = false;
};

struct Error
{
    int line = 0; // 0: the file as a whole
    QString message;
    bool cancelled = false; // the progress callback asked to stop
};

// The largest file taken for a configuration file: hundreds of times any
// real one (Debian's sample is 60 KB), and still read in a few seconds.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

// Told how far the reader is, in bytes of its text, every few thousand
// commands (a few milliseconds); returns false to stop it.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Splits a configuration file into commands. Returns false with `error`
// set when the bytes cannot be a configuration file (too large, binary
// data), a quote, brace, bracket or parenthesis is left open at the end, or
// one command holds too many brackets to be read (more than 4,000: Tcl's
// parser goes a step deeper into the stack for each). Line ends are the
// bot's: LF, CR LF and a lone CR each end a line.
bool read(const QByteArray &bytes, File *file, Error *error, const Progress &progress = {});

// The same for text already decoded.
bool split(const QString &text, File *file, Error *error, const Progress &progress = {});

// UTF-8 as the bot's Tcl reads it: a byte order mark at the start is a
// character like any other (QString::fromUtf8 drops it). The file's own
// mark, before its first line, is taken off by `read`.
QString fromUtf8(QByteArrayView utf8);

// The words the bot's Tcl makes of one command, as far as they are known
// without running it: each word's characters with its backslashes worked
// out, its variables and bracketed commands as written. Two commands with
// the same words do the same. Nothing when the text is not exactly one
// whole command.
std::optional<QStringList> botWords(const QString &command);

} // namespace ConfigReader
