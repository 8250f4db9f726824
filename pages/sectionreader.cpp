#include "sectionreader.h"

#include <algorithm>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>

#include "listeditor.h"
#include "settingspage.h"

namespace {

// The banners that open the program's sections: comments it writes itself.
bool isBanner(const QString &line)
{
    return (line.startsWith(QLatin1String("### ")) && line.endsWith(QLatin1String(" ###")))
           || (line.startsWith(QLatin1String("# ")) && line.endsWith(QLatin1String(" MODULE #")));
}

// Whether `line`, written where the command stands, gives the bot the same
// words: the same line, or the same words by Tcl's parser. A line that is
// not whole Tcl is the same only as itself.
bool sameForTheBot(const ConfigReader::Command &c, const QString &line)
{
    if (line == c.text || line == c.singleLine())
        return true;
    if (c.byLine)
        return false;
    const std::optional<QStringList> opened = ConfigReader::botWords(c.text);
    return opened && opened == ConfigReader::botWords(line);
}

} // namespace

SectionReader::SectionReader(const ConfigReader::File &file, const ControlDefaults &defaults,
                             BotVersion target)
    : m_file(file), m_defaults(defaults), m_state(file.commands.size(), State::Free),
      m_holdOrder(file.commands.size(), -1), m_nextOfFirst(file.commands.size(), -1),
      m_nextOfTwo(file.commands.size(), -1)
{
    indexCommands();
    m_report.latin1 = file.latin1;
    m_report.byteOrderMark = file.byteOrderMark;
    m_report.target = target;
}

void SectionReader::indexCommands()
{
    // Command `i` joins the end of `chain`, whose links are in `next`.
    auto link = [](Chain &chain, QList<int> &next, int i) {
        (chain.last >= 0 ? next[chain.last] : chain.first) = i;
        chain.last = i;
        ++chain.size;
    };
    for (int i = 0; i < m_file.commands.size(); ++i)
        if (const Command &c = m_file.commands[i]; !c.words.isEmpty())
            link(m_byFirst[c.words[0].text], m_nextOfFirst, i);
    // The second words of each first word, in a table of the size wanted.
    for (auto first = m_byFirst.cbegin(); first != m_byFirst.cend(); ++first) {
        QHash<QString, Chain> &seconds = m_byTwo[first.key()];
        seconds.reserve(first->size);
        for (int i = first->first; i >= 0; i = m_nextOfFirst[i])
            if (const Command &c = m_file.commands[i]; c.words.size() > 1)
                link(seconds[c.words[1].text], m_nextOfTwo, i);
    }
}

QList<int> SectionReader::lines(const QString &first, const QString &second, bool onlyFree) const
{
    QList<int> found;
    const QList<int> *next = &m_nextOfFirst;
    Chain chain = m_byFirst.value(first);
    if (!second.isNull()) {
        chain = m_byTwo.value(first).value(second);
        next = &m_nextOfTwo;
    }
    for (int i = chain.first; i >= 0; i = (*next)[i])
        if (!onlyFree || m_state[i] == State::Free)
            found.append(i);
    return found;
}

QList<int> SectionReader::unclaimed(const QString &first, const QString &second) const
{
    if (tracing())
        asked(first, second);
    return lines(first, second, true);
}

void SectionReader::trace(SettingsPage *page, BotVersion target, const Seen &seen)
{
    static const ConfigReader::File none;
    static const ControlDefaults noDefaults;
    if (page->keepsTheRest())
        return; // what no page holds: it writes no setting of its own
    SectionReader r(none, noDefaults, target);
    r.m_seen = seen;
    page->read(r);
}

void SectionReader::asked(const QString &first, const QString &second) const
{
    m_comments.clear();
    if (m_askedTold) {
        m_asked.clear();
        m_askedTold = false;
    }
    // A commented line is read for the live one it stands for.
    QString line = first.startsWith(QLatin1Char('#')) ? first.mid(1) : first;
    if (!second.isNull())
        line += QLatin1Char(' ') + second;
    if (!m_asked.contains(line))
        m_asked.append(line);
}

// A verb's control: the line it reads, with the names an alias gave.
void SectionReader::traced(QWidget *control, const QString &line)
{
    QStringList lines = m_askedTold ? QStringList() : m_asked;
    if (!line.isEmpty() && !lines.contains(line))
        lines.prepend(line);
    m_asked.clear();
    m_askedTold = false;
    m_comments.clear();
    if (!lines.isEmpty())
        m_seen(control, lines, true);
}

// Two controls that write one line: each is told of the lines asked for
// before them.
void SectionReader::tracedTogether(QWidget *first, QWidget *second, const QString &line)
{
    const QStringList asked = m_asked;
    const bool told = m_askedTold;
    traced(first, line);
    m_asked = asked;
    m_askedTold = told;
    traced(second, line);
}

// A control the page's own code sets: the lines it asked for last, which
// may be read into several controls (listen's ports, global-chanset's flags).
void SectionReader::tracedBySetter(QWidget *control)
{
    m_askedTold = true;
    if (!m_comments.isEmpty())
        return m_seen(control, {m_comments.takeFirst()}, false);
    if (!m_asked.isEmpty())
        m_seen(control, m_asked, false);
}

// A command that is in the file twice over, the same text: the page holds
// the earlier, so that the later stays kept in its place, as it is in a
// file saved with one of them kept.
int SectionReader::earliestTwin(int index)
{
    const Command &c = command(index);
    if (c.comment || c.words.isEmpty() || c.word(0) == QLatin1String("set"))
        return index;
    QHash<QString, Twins> &texts = m_twins[c.words[0].text];
    if (texts.isEmpty())
        for (int i : lines(c.words[0].text, {}, false))
            texts[command(i).text].lines.append(i);
    Twins &twins = texts[c.text];
    while (twins.next < twins.lines.size() && m_state[twins.lines[twins.next]] != State::Free)
        ++twins.next;
    return twins.next < twins.lines.size() ? std::min(index, twins.lines[twins.next]) : index;
}

void SectionReader::hold(int index, const QString &note)
{
    index = earliestTwin(index);
    m_holdOrder[index] = m_holds++;
    m_state[index] = State::Held;
    if (!command(index).commentTail.isEmpty() && index + 1 < m_state.size())
        m_state[index + 1] = State::TailOwned;
    ++m_report.settings;
    if (!note.isEmpty())
        m_report.notes.append({command(index).line, note});
}

void SectionReader::own(int index)
{
    m_state[index] = State::Owned;
}

void SectionReader::replace(const QList<int> &earlier)
{
    for (int i : earlier) {
        m_state[i] = State::Replaced;
        m_report.replaced.append({command(i).line, command(i).text});
    }
}

void SectionReader::holdLast(const QList<int> &lines, const QString &note)
{
    hold(lines.last(), note);
    replace(lines.first(lines.size() - 1));
}

void SectionReader::setList(ListEditor *list, QList<QStringList> rows, const QList<int> &lines)
{
    const bool written = !rows.isEmpty() && !rows.constFirst().value(0).isEmpty();
    setRows(list, written ? rows : QList<QStringList>());
    if (written)
        for (int i : lines)
            hold(i);
}

void SectionReader::tookDefault(const QString &setting)
{
    m_report.defaults.append(setting);
}

void SectionReader::setRows(ListEditor *list, const QList<QStringList> &rows)
{
    if (tracing())
        return tracedBySetter(list->grid());
    list->setEntries(rows);
}

void SectionReader::setText(QLineEdit *edit, const QString &text)
{
    if (tracing())
        return tracedBySetter(edit);
    if (edit->text() != text)
        edit->setText(text);
}

void SectionReader::setChecked(QAbstractButton *box, bool checked)
{
    if (tracing())
        return tracedBySetter(box);
    if (box->isChecked() != checked)
        box->setChecked(checked);
}

void SectionReader::setIndex(QComboBox *combo, int index)
{
    if (tracing())
        return tracedBySetter(combo);
    if (combo->currentIndex() != index)
        combo->setCurrentIndex(index);
}

void SectionReader::setDefault(QLineEdit *edit)
{
    setText(edit, m_defaults.text(edit));
}

void SectionReader::setDefault(QAbstractButton *box)
{
    setChecked(box, m_defaults.checked(box));
}

void SectionReader::uncheckAll(QButtonGroup *group)
{
    if (tracing()) {
        for (QAbstractButton *b : group->buttons())
            tracedBySetter(b);
        return;
    }
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(false);
    group->setExclusive(exclusive);
}

QString SectionReader::formValue(const Command &c, const QString &prefix, Form form)
{
    const QString line = c.singleLine();
    if (line.startsWith(prefix)) {
        if (form == Form::Bare)
            return line.mid(prefix.size());
        if (line.size() > prefix.size() + 1 && line.endsWith(QLatin1Char('"')))
            return line.mid(prefix.size() + 1, line.size() - prefix.size() - 2);
    }
    return {};
}

// A value is taken from the shape of the program's line first, so that a
// value holding a double quote or a bracket comes back as typed, and else
// from Tcl's word; either only when the line the program writes with it
// gives the bot the same words as the line it was read from.
QString SectionReader::quotedAfter(const Command &c, const QString &prefix)
{
    const auto line = [&prefix](const QString &value) {
        return prefix + QLatin1Char('"') + value + QLatin1Char('"');
    };
    if (const QString value = formValue(c, prefix, Form::Quoted);
        !value.isNull() && sameForTheBot(c, line(value)))
        return value;
    return wordValue(c, prefix, line, Form::Quoted);
}

QString SectionReader::bareAfter(const Command &c, const QString &prefix, bool comment)
{
    // "set max-logs 5 ;# five": the value as the program would write it
    // runs to the end of the line.
    Command whole = c;
    if (comment)
        whole.text += c.commentTail;
    const auto line = [&prefix](const QString &value) { return prefix + value; };
    if (const QString value = formValue(whole, prefix, Form::Bare);
        !value.isNull() && sameForTheBot(whole, line(value)))
        return value;
    return wordValue(c, prefix, line, Form::Bare);
}

QString SectionReader::wordValue(const Command &c, const QString &prefix,
                                 const std::function<QString(const QString &)> &line, Form form)
{
    // A quoted value is one word; a bare one is the words after the prefix,
    // one blank between them.
    const int first = int(prefix.count(QLatin1Char(' ')));
    if (c.byLine || c.words.size() <= first || (form == Form::Quoted && c.words.size() != first + 1))
        return {};
    QString value = c.words[first].text;
    for (qsizetype w = first + 1; w < c.words.size(); ++w)
        value += QLatin1Char(' ') + c.words[w].text;
    if (value.contains(QLatin1Char('\n')) || !sameForTheBot(c, line(value)))
        return {};
    return value;
}

QString SectionReader::quotedValue(const Command &c, const QString &name)
{
    return quotedAfter(c, QLatin1String("set ") + name + QLatin1Char(' '));
}

QString SectionReader::bareValue(const Command &c, const QString &name)
{
    return bareAfter(c, QLatin1String("set ") + name + QLatin1Char(' '));
}

QString SectionReader::settingValue(const Command &c, const QString &name, Form form)
{
    return form == Form::Quoted ? quotedValue(c, name) : bareValue(c, name);
}

int SectionReader::flagValue(const Command &c, const QString &name, int highest)
{
    const QString line = c.singleLine();
    const QString prefix = (c.comment ? QLatin1String("#set ") : QLatin1String("set ")) + name
                           + QLatin1Char(' ');
    QString value = line.startsWith(prefix) ? line.mid(prefix.size()) : QString();
    if (!c.comment && !c.byLine && c.words.size() == 3)
        value = c.words[2].text;
    if (value.size() == 1 && value[0] >= u'0' && value[0].unicode() <= u'0' + highest)
        return value[0].unicode() - u'0';
    return -1;
}

void SectionReader::shebang(QLineEdit *edit)
{
    if (tracing())
        return traced(edit, QStringLiteral("#!"));
    if (!m_file.commands.isEmpty()) {
        const Command &first = m_file.commands.constFirst();
        const QString line = first.singleLine();
        if (first.comment && first.line == 1 && line.startsWith(QLatin1String("#!"))) {
            setText(edit, line.mid(2));
            own(0);
            return;
        }
    }
    setDefault(edit);
    tookDefault(QStringLiteral("#!"));
}

QString SectionReader::commentValue(const QString &name, Form form)
{
    QString value;
    for (int i : unclaimed(QStringLiteral("#set"), name)) {
        const QString v = formValue(command(i), QLatin1String("#set ") + name + QLatin1Char(' '), form);
        if (!v.isNull()) {
            value = v;
            own(i);
        }
    }
    return value;
}

int SectionReader::commentFlag(const QString &name)
{
    int value = -1;
    for (int i : unclaimed(QStringLiteral("#set"), name)) {
        if (const int v = flagValue(command(i), name); v >= 0) {
            value = v;
            own(i);
        }
    }
    return value;
}

void SectionReader::textSetting(const QString &name, QLineEdit *edit, bool live, Form form)
{
    if (tracing())
        return traced(edit, QLatin1String("set ") + name);
    if (!live) {
        // Written commented out: a live line cannot be held, and is kept.
        const QString value = commentValue(name, form);
        value.isNull() ? setDefault(edit) : setText(edit, value);
        return;
    }
    const QList<int> lines = unclaimed(QStringLiteral("set"), name);
    if (lines.isEmpty()) {
        setDefault(edit);
        tookDefault(name);
        return;
    }
    const QString value = settingValue(command(lines.last()), name, form);
    if (value.isNull()) {
        setDefault(edit); // the kept lines set it after the page's own line
        return;
    }
    setText(edit, value);
    holdLast(lines);
    holdValue(lines.last(), [this, edit] { setDefault(edit); });
}

void SectionReader::quoted(const QString &name, QLineEdit *edit, bool live)
{
    textSetting(name, edit, live, Form::Quoted);
}

void SectionReader::bare(const QString &name, QLineEdit *edit, bool live)
{
    textSetting(name, edit, live, Form::Bare);
}

void SectionReader::flag(const QString &name, QAbstractButton *box, bool live)
{
    if (tracing())
        return traced(box, QLatin1String("set ") + name);
    if (!live) {
        // Written commented out: a live line cannot be held, and is kept.
        const int value = commentFlag(name);
        value < 0 ? setDefault(box) : setChecked(box, value == 1);
        return;
    }
    const QList<int> lines = unclaimed(QStringLiteral("set"), name);
    if (lines.isEmpty()) {
        setDefault(box);
        tookDefault(name);
        return;
    }
    const int value = flagValue(command(lines.last()), name);
    if (value < 0) {
        setDefault(box);
        return;
    }
    setChecked(box, value == 1);
    holdLast(lines);
}

void SectionReader::fixedComment(const QString &line)
{
    const int blank = int(line.indexOf(QLatin1Char(' ')));
    const int second = int(line.indexOf(QLatin1Char(' '), blank + 1));
    if (tracing()) {
        // Written in place of the controls the page sets next, in order.
        m_comments.append(line.left(second).mid(line.startsWith(QLatin1Char('#')) ? 1 : 0));
        return;
    }
    for (int i : unclaimed(line.left(blank), line.mid(blank + 1, second - blank - 1)))
        if (command(i).singleLine() == line)
            own(i);
}

void SectionReader::load(QAbstractButton *box, const QString &module, const QString &command)
{
    if (tracing())
        return traced(box, command + QLatin1Char(' ') + module);
    for (int i : unclaimed(QLatin1Char('#') + command, module))
        if (this->command(i).singleLine() == QLatin1Char('#') + command + QLatin1Char(' ') + module)
            own(i);
    // One load line is the box's; a module loaded again keeps its other lines.
    for (int i : unclaimed(command, module)) {
        if (this->command(i).words.size() == 2 && !this->command(i).byLine) {
            setChecked(box, true);
            hold(i);
            return;
        }
    }
    setChecked(box, false);
}

void SectionReader::optionalSetting(const QString &name, QAbstractButton *enable, QLineEdit *edit,
                                    Form form)
{
    if (tracing())
        return tracedTogether(enable, edit, QLatin1String("set ") + name);
    const QList<int> lines = unclaimed(QStringLiteral("set"), name);
    const QString value =
        lines.isEmpty() ? QString() : settingValue(command(lines.last()), name, form);
    if (value.isNull()) {
        setChecked(enable, false);
        setDefault(edit);
        return;
    }
    setChecked(enable, true);
    setText(edit, value);
    holdLast(lines);
    holdValue(lines.last(), [this, enable, edit] {
        setChecked(enable, false);
        setDefault(edit);
    });
}

void SectionReader::optionalQuoted(const QString &name, QAbstractButton *enable, QLineEdit *edit)
{
    optionalSetting(name, enable, edit, Form::Quoted);
}

void SectionReader::optionalBare(const QString &name, QAbstractButton *enable, QLineEdit *edit)
{
    optionalSetting(name, enable, edit, Form::Bare);
}

bool SectionReader::call(const QString &line)
{
    if (tracing()) {
        // The control the page sets from whether the call is made.
        m_asked = {line};
        m_askedTold = true;
        m_comments.clear();
        return false;
    }
    const QStringList words = line.split(QLatin1Char(' '));
    for (int i : unclaimed(words[0], words.value(1))) {
        const Command &c = command(i);
        if (c.byLine || c.words.size() != words.size())
            continue;
        bool same = true;
        for (int w = 0; w < words.size() && same; ++w)
            same = c.words[w].text == words[w];
        if (same) {
            hold(i);
            return true;
        }
    }
    return false;
}

void SectionReader::holdValue(int index, std::function<void()> reset)
{
    if (command(index).text.contains(QLatin1Char('$')))
        m_values.insert(index, std::move(reset));
}

const SectionReader::Written &SectionReader::written()
{
    if (m_pagesText) {
        m_written.known = true;
        ConfigReader::File pages;
        ConfigReader::Error error;
        m_written.all = m_pagesText();
        ConfigReader::split(m_written.all, &pages, &error);
        m_pagesText = nullptr;
        for (const Command &c : std::as_const(pages.commands)) {
            if (c.comment || c.words.size() < 2 || c.word(0) != QLatin1String("set"))
                continue;
            m_written.text.insert(c.words[1].text, c.text);
            m_written.at.insert(c.words[1].text, int(m_written.at.size()));
        }
    }
    return m_written;
}

// A setting that a later kept line sets again, where the page cannot hold
// that line: the page writes its own line for it (its default) before the
// kept ones. An earlier line of the file that is that very line, as a file
// saved so has, is the page's own: kept too, it would come back one more
// time with every open and save.
void SectionReader::holdWhatPagesWrite()
{
    QHash<QString, QList<int>> setters = freeSetters();
    for (QList<int> &free : setters) {
        if (free.size() < 2)
            continue;
        std::sort(free.begin(), free.end());
        // The page writes its line once: the last such line is its own, the
        // earlier ones the same line again.
        free.removeLast();
        free.removeIf([this](int i) { return !writtenByPage(i); });
        if (!free.isEmpty())
            holdLast(free);
    }
}

// The free lines of each setting, whichever of the bot's names for it they
// use (global-chanset and default-chanset are one).
QHash<QString, QList<int>> SectionReader::freeSetters() const
{
    const QHash<QString, Chain> settings = m_byTwo.value(QStringLiteral("set"));
    QHash<QString, QList<int>> setters;
    for (auto setting = settings.cbegin(); setting != settings.cend(); ++setting)
        setters[m_aliasOf.value(setting.key(), setting.key())] +=
            lines(QStringLiteral("set"), setting.key(), true);
    return setters;
}

bool SectionReader::writtenByPage(int index)
{
    const Command &c = command(index);
    return c.text == written().text.value(c.words[1].text);
}

// The lines that set each setting, in the file's order, and the held ones
// among them, gathered as the held values ask for them: whether a value
// that reads another setting reads the line it was read against.
class SectionReader::ValueOrder
{
public:
    explicit ValueOrder(SectionReader &reader) : r(reader) {}

    // Whether the value held at `index` reads, in the saved file, a line
    // other than the one it was read against.
    bool readsAnotherLine(int index);
    // The line at `index`, its value put back, is no longer held.
    void release(int index);

private:
    const QList<int> &settersOf(const QString &name);
    int at(int index) const;
    bool readsAnother(const QString &name, int index);

    SectionReader &r;
    QHash<QString, QList<int>> m_setters;
    QHash<QString, QList<int>> m_held;
};

const QList<int> &SectionReader::ValueOrder::settersOf(const QString &name)
{
    auto found = m_setters.find(name);
    if (found == m_setters.end()) {
        found = m_setters.insert(name, r.lines(QStringLiteral("set"), name, false));
        QList<int> &h = m_held[name];
        for (int i : std::as_const(*found))
            if (r.m_state[i] == State::Held)
                h.append(i);
    }
    return *found;
}

// Where a held line runs in the saved file: where its page writes it, as
// far as that is known, or else when it was held (pages read in the order
// they write). Every kept line runs after them.
int SectionReader::ValueOrder::at(int index) const
{
    return r.m_written.known ? r.m_written.at.value(r.command(index).words[1].text, -1)
                             : r.m_holdOrder[index];
}

// Whether the value at `index` would read `name` from another line in the
// saved file. Only a line that is there to read counts: one the file does
// not have yet, or one replaced by a later line that a page holds, is read
// from nowhere in the saved file either.
bool SectionReader::ValueOrder::readsAnother(const QString &name, int index)
{
    const QList<int> &lines = settersOf(name);
    const auto before = std::lower_bound(lines.cbegin(), lines.cend(), index);
    const int opened = before == lines.cbegin() ? -1 : *(before - 1);
    if (opened < 0 || r.m_state[opened] == State::Replaced)
        return false;
    if (r.m_state[opened] != State::Held)
        return true; // kept: it runs after every held line
    int found = -1;
    for (int s : std::as_const(m_held[name]))
        if (s != index && at(s) < at(index) && (found < 0 || at(s) > at(found)))
            found = s;
    return found != opened;
}

bool SectionReader::ValueOrder::readsAnotherLine(int index)
{
    static const QRegularExpression reference(
        QStringLiteral("\\$(?:\\{([^}]*)\\}|([A-Za-z0-9_]+(?:::[A-Za-z0-9_]+)*))"));
    const Command &c = r.command(index);
    for (auto m = reference.globalMatch(c.text, c.text.indexOf(c.word(1)) + c.word(1).size()); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        if (readsAnother(match.captured(1).isNull() ? match.captured(2) : match.captured(1), index))
            return true;
    }
    return false;
}

void SectionReader::ValueOrder::release(int index)
{
    const Command &c = r.command(index);
    r.m_state[index] = State::Free;
    settersOf(c.word(1));
    m_held[c.word(1)].removeOne(index);
    --r.m_report.settings;
}

void SectionReader::keepValuesInOrder()
{
    if (m_values.isEmpty())
        return;
    ValueOrder order(*this);
    for (bool changed = true; changed;) {
        changed = false;
        for (auto v = m_values.begin(); v != m_values.end();) {
            if (!order.readsAnotherLine(v.key())) {
                ++v;
                continue;
            }
            v.value()(); // the control back to its default
            order.release(v.key());
            v = m_values.erase(v);
            changed = true;
        }
    }
}

QList<const SectionReader::Command *> SectionReader::rest()
{
    holdWhatPagesWrite();
    keepValuesInOrder();
    QList<const Command *> kept;
    m_report.commands = int(m_file.commands.size());
    for (int i = 0; i < m_file.commands.size(); ++i)
        if (isLeft(i))
            keep(i, kept);
    std::stable_sort(m_report.replaced.begin(), m_report.replaced.end(),
                     [](const OpenReport::Line &a, const OpenReport::Line &b) { return a.line < b.line; });
    return kept;
}

// Whether command `index` is one no page holds and the kept-lines page
// takes; the comments that are not are counted, as the pages' own or as
// dropped.
bool SectionReader::isLeft(int index)
{
    const Command &c = m_file.commands[index];
    switch (m_state[index]) {
    case State::Held:
    case State::Replaced:
    case State::Kept:
        return false;
    case State::Owned:
        ++m_report.ownComments;
        return false;
    case State::TailOwned:
        // Dropped, unless the page's line holds it.
        countComment(c, !written().known || written().all.contains(c.text));
        return false;
    case State::Free:
        break;
    }
    if (c.comment) {
        countComment(c, isBanner(c.text));
        return false;
    }
    return true;
}

void SectionReader::countComment(const Command &c, bool own)
{
    if (own) {
        ++m_report.ownComments;
    } else {
        ++m_report.droppedComments;
        m_report.comments += c.lastLine - c.line + 1;
    }
}

void SectionReader::keep(int index, QList<const Command *> &kept)
{
    const Command &c = m_file.commands[index];
    m_state[index] = State::Kept;
    kept.append(&c);
    m_report.kept.append({c.line, c.text});
}

void SectionReader::aliased(const QStringList &names, const std::function<void(const QString &)> &read)
{
    for (const QString &name : names)
        m_aliasOf.insert(name, names.constFirst());
    QString latest = names.constFirst();
    int last = -1;
    QList<int> others;
    for (const QString &name : names) {
        const QList<int> lines = unclaimed(QStringLiteral("set"), name);
        others += lines;
        if (!lines.isEmpty() && lines.last() > last) {
            last = lines.last();
            latest = name;
        }
    }
    read(latest);
    if (last < 0 || m_state[last] != State::Held)
        return; // nothing held: the other names' lines are kept in order
    if (latest != names.constFirst())
        m_report.notes.append({command(last).line, QStringLiteral("%1 is written as %2, a name the bot "
                                                                  "takes for the same setting")
                                                       .arg(latest, names.constFirst())});
    others.removeIf([this](int i) { return m_state[i] != State::Free; });
    replace(others);
}
