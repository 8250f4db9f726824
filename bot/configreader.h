#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The reader pass: a configuration file's bytes, turned once into the whole
// commands the bot would run, each with its line number and its exact text.
// Nothing is substituted, sourced or run; the pages then claim the commands
// that are theirs (see sectionreader.h).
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
                         // line that Tcl could not split (see byLine)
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
    bool latin1 = false;     // the bytes were not UTF-8 and were read as Latin-1
    bool byteOrderMark = false;
};

struct Error
{
    int line = 0; // 0: the file as a whole
    QString message;
};

// The largest file taken for a configuration file.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// Splits a configuration file into commands. Returns false with `error`
// set when the bytes cannot be a configuration file (binary data) or a
// quote, brace or bracket is left open at the end.
bool read(const QByteArray &bytes, File *file, Error *error);

// The same for text already decoded (line breaks '\n' or "\r\n").
bool split(const QString &text, File *file, Error *error);

} // namespace ConfigReader
