#include "sectionreader.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

#include "listeditor.h"

void ControlDefaults::capture(const QWidget *root)
{
    for (const QLineEdit *edit : root->findChildren<QLineEdit *>())
        m_values.insert(edit, edit->text());
    for (const QAbstractButton *box : root->findChildren<QAbstractButton *>())
        if (box->isCheckable())
            m_values.insert(box, box->isChecked());
    for (const QComboBox *combo : root->findChildren<QComboBox *>())
        m_values.insert(combo, combo->currentIndex());
}

QString ControlDefaults::text(const QLineEdit *edit) const
{
    return m_values.value(edit, edit->text()).toString();
}

bool ControlDefaults::checked(const QAbstractButton *box) const
{
    return m_values.value(box, box->isChecked()).toBool();
}

int ControlDefaults::index(const QComboBox *combo) const
{
    return m_values.value(combo, combo->currentIndex()).toInt();
}

namespace {

// The index's key for a command's first word, or its first two: a
// separator no word holds, since a braced word may hold a blank.
QString key(const QString &first, const QString &second)
{
    return second.isNull() ? first : first + QChar(0x1F) + second;
}

// The banners that open the program's sections: comments it writes itself.
bool isBanner(const QString &line)
{
    return (line.startsWith(QLatin1String("### ")) && line.endsWith(QLatin1String(" ###")))
           || (line.startsWith(QLatin1String("# ")) && line.endsWith(QLatin1String(" MODULE #")));
}

// A word that reads the same between double quotes as where it stands.
bool sameWhenQuoted(const ConfigReader::Word &w)
{
    using Quoting = ConfigReader::Word::Quoting;
    if (w.text.contains(QLatin1Char('\n')) || w.text.contains(QLatin1Char('"')))
        return false;
    if (w.quoting == Quoting::Braced)
        return !w.text.contains(QLatin1Char('$')) && !w.text.contains(QLatin1Char('['))
               && !w.text.contains(QLatin1Char('\\'));
    return true;
}

} // namespace

SectionReader::SectionReader(const ConfigReader::File &file, const ControlDefaults &defaults,
                             BotVersion target)
    : m_file(file), m_defaults(defaults), m_state(file.commands.size(), State::Free),
      m_holdOrder(file.commands.size(), -1)
{
    m_index.reserve(file.commands.size() * 2);
    for (int i = 0; i < file.commands.size(); ++i) {
        const Command &c = file.commands[i];
        if (c.words.isEmpty())
            continue;
        m_index[c.words[0].text].append(i);
        if (c.words.size() > 1)
            m_index[key(c.words[0].text, c.words[1].text)].append(i);
    }
    m_report.latin1 = file.latin1;
    m_report.byteOrderMark = file.byteOrderMark;
    m_report.target = target;
}

QList<int> SectionReader::unclaimed(const QString &first, const QString &second) const
{
    QList<int> found = m_index.value(key(first, second));
    found.removeIf([this](int i) { return m_state[i] != State::Free; });
    return found;
}

void SectionReader::hold(int index, const QString &note)
{
    m_holdOrder[index] = m_holds++;
    m_state[index] = State::Held;
    if (!command(index).commentTail.isEmpty() && index + 1 < m_state.size())
        m_state[index + 1] = State::Owned; // the comment went into the value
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
    list->setEntries(written ? rows : QList<QStringList>());
    if (written)
        for (int i : lines)
            hold(i);
}

void SectionReader::tookDefault(const QString &setting)
{
    m_report.defaults.append(setting);
}

void SectionReader::setText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void SectionReader::setChecked(QAbstractButton *box, bool checked)
{
    if (box->isChecked() != checked)
        box->setChecked(checked);
}

void SectionReader::setIndex(QComboBox *combo, int index)
{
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

QString SectionReader::quotedAfter(const Command &c, const QString &prefix)
{
    QString value = formValue(c, prefix, Form::Quoted);
    const int words = int(prefix.count(QLatin1Char(' ')));
    if (value.isNull() && !c.byLine && c.words.size() == words + 1
        && sameWhenQuoted(c.words[words]))
        value = c.words[words].text;
    return value;
}

QString SectionReader::bareAfter(const Command &c, const QString &prefix)
{
    if (c.commentTail.isEmpty())
        return formValue(c, prefix, Form::Bare);
    // "set max-logs 5 ;# five": the value as the program would write it
    // runs to the end of the line.
    Command whole = c;
    whole.text += c.commentTail;
    return formValue(whole, prefix, Form::Bare);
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

void SectionReader::textSetting(const QString &name, QLineEdit *edit, bool live, Form form)
{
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
    if (!live) {
        int value = -1;
        for (int i : unclaimed(QStringLiteral("#set"), name)) {
            if (const int v = flagValue(command(i), name); v >= 0) {
                value = v;
                own(i);
            }
        }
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
    for (int i : unclaimed(line.left(blank), line.mid(blank + 1, second - blank - 1)))
        if (command(i).singleLine() == line)
            own(i);
}

void SectionReader::load(QAbstractButton *box, const QString &module, const QString &command)
{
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

void SectionReader::keepValuesInOrder()
{
    if (m_values.isEmpty())
        return;
    QHash<QString, QList<int>> setters;
    for (int i = 0; i < m_file.commands.size(); ++i) {
        const Command &c = m_file.commands[i];
        if (!c.comment && c.words.size() > 1 && c.words[0].text == QLatin1String("set"))
            setters[c.words[1].text].append(i);
    }
    static const QRegularExpression reference(
        QStringLiteral("\\$(?:\\{([^}]*)\\}|([A-Za-z0-9_]+(?:::[A-Za-z0-9_]+)*))"));
    // The line that set `name` last before `index`: in the opened file, and
    // in the saved one, where held lines run in the order they were held
    // and every kept line after them.
    auto lastBefore = [&](const QString &name, int index, bool saved) {
        int found = -1;
        for (int s : setters.value(name)) {
            if (s == index)
                continue;
            const bool before = saved ? m_state[s] == State::Held && m_holdOrder[s] < m_holdOrder[index]
                                      : s < index;
            if (before && (found < 0 || (saved ? m_holdOrder[s] > m_holdOrder[found] : s > found)))
                found = s;
        }
        return found;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (auto v = m_values.begin(); v != m_values.end();) {
            const int index = v.key();
            const Command &c = command(index);
            bool moved = false;
            for (auto m = reference.globalMatch(c.text, c.text.indexOf(c.word(1)) + c.word(1).size());
                 m.hasNext() && !moved;) {
                const QRegularExpressionMatch match = m.next();
                const QString name = match.captured(1).isNull() ? match.captured(2) : match.captured(1);
                moved = lastBefore(name, index, false) != lastBefore(name, index, true);
            }
            if (!moved) {
                ++v;
                continue;
            }
            v.value()();
            m_state[index] = State::Free;
            --m_report.settings;
            v = m_values.erase(v);
            changed = true;
        }
    }
}

QList<const SectionReader::Command *> SectionReader::rest()
{
    keepValuesInOrder();
    QList<const Command *> kept;
    for (int i = 0; i < m_file.commands.size(); ++i) {
        if (m_state[i] != State::Free)
            continue;
        const Command &c = m_file.commands[i];
        if (c.comment) {
            if (!isBanner(c.text))
                m_report.comments += c.lastLine - c.line + 1;
            continue;
        }
        m_state[i] = State::Kept;
        kept.append(&c);
        m_report.kept.append({c.line, c.text});
    }
    return kept;
}

void SectionReader::aliased(const QStringList &names, const std::function<void(const QString &)> &read)
{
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
