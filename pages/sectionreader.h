#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "botversion.h"
#include "configreader.h"
#include "controlstate.h" // the defaults a setting the file lacks takes

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class ListEditor;
class SettingsPage;
class QWidget;

// What opening a file did, for the user.
struct OpenReport
{
    struct Line
    {
        int line = 0;
        QString text;
    };
    int commands = 0;        // commands read, comments included: the five below
    int settings = 0;        // commands that went to controls
    QList<Line> kept;        // commands kept word for word on the kept-lines page
    QList<Line> replaced;    // set again later in the file: the later line counts
    int ownComments = 0;     // comments the pages write themselves (banners, "#set ...")
    int droppedComments = 0; // other comments, dropped
    int comments = 0;        // the lines of the comments dropped
    QList<Line> notes;       // how a line was taken
    QStringList defaults;    // settings the file does not have
    bool latin1 = false;
    bool byteOrderMark = false;
    // The bot the file is written for, by its forms, and whether the pages
    // were set for another before.
    BotVersion target = BotVersion::Eggdrop18;
    bool targetChanged = false;
    // Where the bot stops with the file as it was opened, and why: the
    // check's first error (botStopsAt 0 when the bot starts with it).
    int botStopsAt = 0;
    QString botStops;
};

// The reading half of the pages: each page claims the commands of an opened
// file that its section writes, through verbs that mirror LineWriter's, and
// sets its controls from them. A command a control cannot hold exactly is
// left alone, and ends up on the kept-lines page word for word; a setting
// the file does not have takes its control's default.
//
// A value is recognised by the shape of the line the program writes for it
// first (so that a value holding a double quote or a bracket, which is not
// valid Tcl, still comes back as typed), and else by Tcl's words, converted
// when the program's form of the line gives the bot the same value.
class SectionReader
{
public:
    using Command = ConfigReader::Command;

    // `target` is the bot the file is written for: the pages read the forms
    // of that version.
    SectionReader(const ConfigReader::File &file, const ControlDefaults &defaults,
                  BotVersion target = BotVersion::Eggdrop18);
    BotVersion target() const { return m_report.target; }

    // "#!" and the bot's executable: the file's first line.
    void shebang(QLineEdit *edit);
    // set NAME "TEXT". When the page writes the line commented out (`live`
    // false), a commented line gives the edit its text, and a live one
    // cannot be held.
    void quoted(const QString &name, QLineEdit *edit, bool live = true);
    // set NAME TEXT
    void bare(const QString &name, QLineEdit *edit, bool live = true);
    // set NAME 0 or 1
    void flag(const QString &name, QAbstractButton *box, bool live = true);
    // A line the page writes as it stands, commented out: "#set include-lk 1".
    void fixedComment(const QString &line);
    // loadmodule NAME, or "#loadmodule NAME" when the box is unchecked.
    void load(QAbstractButton *box, const QString &module,
              const QString &command = QStringLiteral("loadmodule"));
    // A setting written only while its Enable box is checked.
    void optionalQuoted(const QString &name, QAbstractButton *enable, QLineEdit *edit);
    void optionalBare(const QString &name, QAbstractButton *enable, QLineEdit *edit);
    // A call written as it stands, "unbind dcc n set *dcc:set": true when the
    // file makes it (with the same words, however quoted).
    bool call(const QString &line);

    // For a page's own kinds of line: the commands no page has claimed yet
    // whose first words are these, in the file's order.
    QList<int> unclaimed(const QString &first, const QString &second = {}) const;
    const Command &command(int index) const { return m_file.commands[index]; }
    // The command went to a control; `note` says how, when it was changed.
    void hold(int index, const QString &note = {});
    // A commented line the page writes itself.
    void own(int index);
    // Earlier lines that set what a later line sets again.
    void replace(const QList<int> &earlier);
    // The last of the lines that set one setting went to its control; the
    // earlier ones are replaced by it.
    void holdLast(const QList<int> &lines, const QString &note = {});
    // A list the page writes only when its first row names something: the
    // rows read from `lines` go into it, or none when the first is empty.
    void setList(ListEditor *list, QList<QStringList> rows, const QList<int> &lines);
    // A setting the file does not have: its control keeps the default.
    void tookDefault(const QString &setting);

    // Setting controls, only where the value changes.
    void setText(QLineEdit *edit, const QString &text);
    void setChecked(QAbstractButton *box, bool checked);
    void setIndex(QComboBox *combo, int index);
    void setDefault(QLineEdit *edit);
    void setDefault(QAbstractButton *box);
    void setRows(ListEditor *list, const QList<QStringList> &rows);
    // Leaves no button of the group checked.
    void uncheckAll(QButtonGroup *group);
    const ControlDefaults &defaults() const { return m_defaults; }

    // The value of `set NAME ...` in the program's form, when the command
    // is one the control can hold exactly; a null string otherwise.
    static QString quotedValue(const Command &c, const QString &name);
    static QString bareValue(const Command &c, const QString &name);
    // The same after any start of a line: "addlang ", "bind msg - ".
    static QString quotedAfter(const Command &c, const QString &prefix);
    // A bare value runs on over a comment after a ';' unless `comment` is
    // false: "set max-logs 5 ;# five" holds "5 ;# five".
    static QString bareAfter(const Command &c, const QString &prefix, bool comment = true);
    // A small number, 0 to `highest` (a box's 0 or 1, a choice of
    // radio buttons); -1 when the value is none of them.
    static int flagValue(const Command &c, const QString &name, int highest = 1);

    // For a page's long work: whether to go on (false when the open is
    // being cancelled, and then what the page leaves does not count).
    bool tick() { return !m_tick || m_tick(); }
    void setTick(std::function<bool()> tick) { m_tick = std::move(tick); }
    // What the pages other than the kept-lines page write, asked for once
    // they have read, when rest() needs it.
    void setPagesText(std::function<QString()> text) { m_pagesText = std::move(text); }
    // Once every page has read: the commands nobody claimed, in order.
    QList<const Command *> rest();
    const OpenReport &report() const { return m_report; }

    // A reading of no file that sets no control: each control the page's
    // readSection reaches is told to `seen` with the lines it reads it from
    // ("set flood-msg", "loadmodule share", "listen"), as the bot of
    // `target` reads them. The verbs name their lines (`named`); a page's
    // own code names the lines it asks for (unclaimed) before the controls
    // it sets, and its fixed comments for the controls it sets next.
    using Seen = std::function<void(QWidget *control, const QStringList &lines, bool named)>;
    static void trace(SettingsPage *page, BotVersion target, const Seen &seen);
    bool tracing() const { return bool(m_seen); }

    // A setting the bot takes under more than one name (global-flood-chan,
    // default-flood-chan): `read` reads it by the name whose line comes
    // last in the file (by the first name when none is there), and the
    // other names' lines are replaced by the one it held. The first name is
    // the one the page writes: a line held under another says so.
    void aliased(const QStringList &names, const std::function<void(const QString &)> &read);

private:
    // TailOwned: the comment after a held command's ";", which went into
    // its value if the pages write it (a bare value holds it as typed).
    enum class State : unsigned char { Free, Held, Owned, TailOwned, Replaced, Kept };
    enum class Form { Quoted, Bare };
    // The chains of commands by their first words (m_byFirst, m_byTwo).
    void indexCommands();
    void textSetting(const QString &name, QLineEdit *edit, bool live, Form form);
    // A value that reads another setting ($owner) was read against the
    // lines before it; where the saved file would set that setting
    // differently before it, the line is kept in its place instead.
    void holdValue(int index, std::function<void()> reset);
    // The "set" lines the pages other than the kept-lines page write: each
    // setting's text and its place among them.
    struct Written
    {
        bool known = false;
        QHash<QString, QString> text;
        QHash<QString, int> at;
        QString all; // the whole of it
    };
    const Written &written();
    // Once every page has read (rest): the lines the pages write anyway,
    // the values that would read another line kept instead, and what is
    // left for the kept-lines page.
    void holdWhatPagesWrite();
    QHash<QString, QList<int>> freeSetters() const;
    bool writtenByPage(int index);
    class ValueOrder;
    void keepValuesInOrder();
    bool isLeft(int index);
    void countComment(const Command &c, bool own);
    void keep(int index, QList<const Command *> &kept);
    int earliestTwin(int index);
    static QString formValue(const Command &c, const QString &prefix, Form form);
    // Tcl's words after the prefix as the value, when `line` with it gives
    // the bot the same words.
    static QString wordValue(const Command &c, const QString &prefix,
                             const std::function<QString(const QString &)> &line, Form form);
    static QString settingValue(const Command &c, const QString &name, Form form);
    // The value of a commented line the page writes ("#set NAME ..."),
    // owned: a null string, or -1, when there is none.
    QString commentValue(const QString &name, Form form);
    int commentFlag(const QString &name);
    void optionalSetting(const QString &name, QAbstractButton *enable, QLineEdit *edit, Form form);

    // Tracing: the lines asked for since the last control was told.
    void traced(QWidget *control, const QString &line = {});
    void tracedBySetter(QWidget *control);
    void tracedTogether(QWidget *first, QWidget *second, const QString &line);
    void asked(const QString &first, const QString &second) const;
    Seen m_seen;
    mutable QStringList m_asked;
    mutable bool m_askedTold = false;
    mutable QStringList m_comments; // fixed comments, for the controls set next

    const ConfigReader::File &m_file;
    const ControlDefaults &m_defaults;
    QList<State> m_state;
    QList<int> m_holdOrder;                        // when each line was held
    int m_holds = 0;
    QHash<int, std::function<void()>> m_values;    // held values, and how to undo them
    // The commands by their first word, and by their first two: each a
    // chain, in the file's order, through the next command of the same.
    struct Chain
    {
        int first = -1;
        int last = -1;
        int size = 0;
    };
    QList<int> lines(const QString &first, const QString &second, bool onlyFree) const;
    QHash<QString, Chain> m_byFirst;
    QHash<QString, QHash<QString, Chain>> m_byTwo;
    QList<int> m_nextOfFirst;
    QList<int> m_nextOfTwo;
    struct Twins
    {
        QList<int> lines; // the commands of one text
        int next = 0;     // none before it is free
    };
    QHash<QString, QHash<QString, Twins>> m_twins; // by first word, then text
    std::function<QString()> m_pagesText;
    std::function<bool()> m_tick;
    Written m_written;
    // Names the bot takes for one setting (aliased): each to the first.
    QHash<QString, QString> m_aliasOf;
    OpenReport m_report;
};
