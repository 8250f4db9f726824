/*
 * Builds the search index over the settings pages' controls. addPage traces, for both bot
 * versions, the lines each control writes, sets the tooltips at once and queues the page.
 * complete() runs describe on every queued page the first time settings(), of() or find() is
 * called. describe finds each control's caption and help, then splices the page's entries into the
 * parallel lists m_settings and m_words at the page's place and rebuilds the control-to-index hash
 * m_of. find ranks matches by exact bot name first, then by caption words, then by help words.
 */
#include "settingindex.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>

#include <algorithm>

#include "helppanel.h"
#include "listeditor.h"
#include "sectionreader.h"
#include "settingspage.h"

namespace {

// What a label or button reads, without its mnemonic and its colon.
QString plainCaption(QString text)
{
    // Every '&' goes, so "&Flood Msg:" becomes "Flood Msg" after the trailing colon is chopped
    // below.
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    // Trailing colons and dots are chopped one at a time, trimming after each, so "Port .:" ends
    // as "Port"; punctuation inside the text stays.
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('.')))
        text = text.chopped(1).trimmed();
    return text;
}

// The bot's name in one of the lines a control writes.
QString botName(const QString &line)
{
    // Only one leading verb is stripped, trailing space included: "set flood-msg" gives
    // "flood-msg" and "loadmodule share" gives "share". A line that opens with any other word
    // comes back whole.
    for (const char *verb : {"set ", "loadmodule ", "checkmodule "})
        if (line.startsWith(QLatin1String(verb)))
            return line.mid(int(qstrlen(verb)));
    return line;
}

// The cell of a grid layout below `root` that holds `w`: its layout, row and rows.
struct Cell
{
    QGridLayout *grid = nullptr;
    int row = 0;
    int rows = 0;
};
// Searches depth first: a grid that directly holds w gives its row and row span. Otherwise each
// item's nested layout, or its widget's own layout, is searched, except inside a HelpPanel. A null
// grid means not found, as for a null layout.
Cell cellOf(QLayout *layout, QWidget *w)
{
    if (!layout)
        return {};
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        if (const int i = grid->indexOf(w); i >= 0) {
            Cell cell{grid, 0, 0};
            int column = 0;
            int columns = 0;
            // The column outputs are filled only because getItemPosition requires them; only the
            // row and the row span are kept.
            grid->getItemPosition(i, &cell.row, &column, &cell.rows, &columns);
            return cell;
        }
    }
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        QLayout *inner = item->layout();
        if (!inner && item->widget() && item->widget()->layout() && !qobject_cast<HelpPanel *>(item->widget()))
            inner = item->widget()->layout();
        if (const Cell cell = cellOf(inner, w); cell.grid)
            return cell;
    }
    return {};
}

// The help panel's words for a control: the paragraph that opens with its
// caption, or else the panel beside it in its grid.
QString helpFor(QWidget *control, const QString &caption, const QList<HelpPanel *> &panels, QWidget *sheet)
{
    // First tries a paragraph, in any panel of the sheet, whose heading before its first colon
    // names the caption; only then the panel beside the control.
    if (!caption.isEmpty()) {
        for (HelpPanel *panel : panels) {
            const QStringList paragraphs = panel->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // "Flood Msg, Flood Ctcp: ..." or "Show Uname (Eggdrop 1.10 only): ..."
            for (const QString &p : paragraphs) {
                const int colon = int(p.indexOf(QLatin1Char(':')));
                // A colon at the very start, or past the 80th character, does not count as a
                // heading, so prose that happens to hold a colon is skipped.
                if (colon <= 0 || colon > 80)
                    continue;
                // "Flood Msg, Flood Ctcp" splits into "Flood Msg" and "Flood Ctcp"; each part,
                // trimmed, must equal the whole caption, ignoring case.
                static const QRegularExpression apart(QStringLiteral(",\\s*|\\s+and\\s+|\\s*\\("));
                const QStringList named = p.left(colon).split(apart);
                if (std::any_of(named.cbegin(), named.cend(), [&](const QString &n) {
                        return n.trimmed().compare(caption, Qt::CaseInsensitive) == 0;
                    }))
                    return p;
            }
        }
    }
    // Climbs from the control to the first ancestor that some grid below its parent holds,
    // stopping at the sheet, so a control nested in a plain widget takes that widget's cell.
    QWidget *holder = control;
    while (holder->parentWidget() && holder->parentWidget() != sheet
           && !cellOf(holder->parentWidget()->layout(), holder).grid)
        holder = holder->parentWidget();
    const Cell cell = cellOf(holder->parentWidget() ? holder->parentWidget()->layout() : nullptr, holder);
    if (!cell.grid)
        return {};
    for (HelpPanel *panel : panels) {
        const Cell at = cellOf(cell.grid, panel);
        // A panel serves every row its span covers: a panel at row 2 spanning 3 rows serves
        // controls in rows 2, 3 and 4. The first such panel in the list wins.
        if (at.grid == cell.grid && at.row <= cell.row && cell.row < at.row + at.rows)
            return panel->toPlainText();
    }
    return {};
}

// Checkable buttons, editable plain-text edits outside a help panel, and every line edit, combo
// box and table count as settings; describe also adds any widget the trace reports.
bool isSetting(const QWidget *w)
{
    if (auto *box = qobject_cast<const QAbstractButton *>(w))
        return box->isCheckable();
    if (qobject_cast<const QPlainTextEdit *>(w))
        return !qobject_cast<HelpPanel *>(w->parentWidget()) && !static_cast<const QPlainTextEdit *>(w)->isReadOnly();
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QTableWidget *>(w);
}

} // namespace

QStringList SettingIndex::wordsOf(const QString &text)
{
    // Words are runs of letters, digits, '#' and '!', so "Flood-Msg" gives "flood" and "msg"; a
    // repeated word is kept once, at its first place.
    static const QRegularExpression apart(QStringLiteral("[^\\p{L}\\p{N}#!]+"));
    QStringList words = text.toLower().split(apart, Qt::SkipEmptyParts);
    words.removeDuplicates();
    return words;
}

void SettingIndex::addPage(SettingsPage *page, int place)
{
    // What each control writes, for each bot: the lines a verb names for
    // it, or else those the page's own code reads before it sets it.
    QHash<QWidget *, Traced> named;
    QHash<QWidget *, Traced> setBy;
    for (BotVersion v : {BotVersion::Eggdrop18, BotVersion::Eggdrop110}) {
        SectionReader::trace(page, v, [&](QWidget *control, const QStringList &written, bool byVerb) {
            // The callback files the control under the map its byVerb picks. It merges both
            // versions' lines without repeats and ORs the version bit, so a control seen by both
            // ends with 3.
            Traced &t = (byVerb ? named : setBy)[control];
            for (const QString &l : written)
                if (!t.lines.contains(l))
                    t.lines.append(l);
            t.versions |= v == BotVersion::Eggdrop110 ? 2 : 1;
        });
    }
    // insert replaces rather than merges, so for a control in both maps the lines a verb names win
    // over those its reads gave.
    for (auto n = named.cbegin(); n != named.cend(); ++n)
        setBy.insert(n.key(), n.value());
    for (auto t = setBy.cbegin(); t != setBy.cend(); ++t) {
        QString tip = QStringLiteral("Writes: ") + t->lines.join(QStringLiteral(", "));
        // A control traced under one version only has that version noted after its lines.
        if (t->versions != 3)
            tip += t->versions == 1 ? QStringLiteral(" (Eggdrop 1.8 only)") : QStringLiteral(" (Eggdrop 1.10 only)");
        t.key()->setToolTip(tip);
    }
    // A list's input edits write through the list.
    for (const ListEditor *list : page->findChildren<ListEditor *>()) {
        // A list's table is the traced control. If it was not traced, written is empty and the
        // inputs' tooltip ends with no lines.
        const QStringList written = setBy.value(list->grid()).lines;
        for (QLineEdit *input : list->inputs())
            input->setToolTip(QStringLiteral("Goes into the list below with ADD, which writes: ")
                              + written.join(QStringLiteral(", ")));
    }
    // The rest waits for the first search.
    m_pending.append({page, place, setBy});
}

void SettingIndex::complete() const
{
    // The queue is drained in the order the pages were added. It is cleared only after the loop,
    // so each page is described once.
    for (const Pending &p : std::as_const(m_pending))
        describe(p.page, p.place, p.traced);
    m_pending.clear();
}

void SettingIndex::describe(SettingsPage *page, int place, const QHash<QWidget *, Traced> &lines) const
{
    const QString prefix =
        page->placement() == SettingsPage::Placement::ModulesPage ? QStringLiteral("Modules > ") : QString();
    QList<IndexedSetting> settings;
    QList<Words> words;
    for (QWidget *sheet : page->sheets()) {
        const QList<HelpPanel *> panels = sheet->findChildren<HelpPanel *>();
        QHash<const QWidget *, QString> labels;
        // Maps each buddied control to its label's caption, which a control with no text of its
        // own takes below.
        for (const QLabel *label : sheet->findChildren<QLabel *>())
            if (label->buddy())
                labels.insert(label->buddy(), plainCaption(label->text()));
        for (QWidget *w : sheet->findChildren<QWidget *>()) {
            // A traced widget is kept even if isSetting rejects it, such as a push button.
            if (!isSetting(w) && !lines.contains(w))
                continue;
            IndexedSetting s;
            s.control = w;
            s.sheet = sheet;
            s.page = prefix + sheet->windowTitle();
            s.place = place;
            // The caption falls back in order: the button's text, its buddy label, its parent
            // group box's title, its accessible name, then the sheet's title.
            if (auto *box = qobject_cast<QAbstractButton *>(w))
                s.caption = plainCaption(box->text());
            else
                s.caption = labels.value(w);
            if (s.caption.isEmpty())
                if (auto *group = qobject_cast<QGroupBox *>(w->parentWidget()))
                    s.caption = plainCaption(group->title());
            if (s.caption.isEmpty())
                s.caption = w->accessibleName();
            if (s.caption.isEmpty())
                s.caption = sheet->windowTitle();
            // An untraced control gets no lines and versions 3, so it counts for both bots.
            const Traced traced = lines.value(w, Traced{{}, 3});

            s.lines = traced.lines;
            for (const QString &l : std::as_const(s.lines))
                s.names.append(botName(l));
            const int in = traced.versions;
            s.in18 = in & 1;
            s.in110 = in & 2;
            s.help = helpFor(w, s.caption, panels, sheet);
            settings.append(s);
        }
    }
    // An "Enable" box is named after the setting it lets the page write.
    for (IndexedSetting &s : settings) {
        // An "Enable" box that writes something takes the caption of the first other control on
        // this page writing exactly the same lines, as in "Enable Flood Msg".
        if (s.caption != QLatin1String("Enable") || s.lines.isEmpty())
            continue;
        for (const IndexedSetting &other : std::as_const(settings)) {
            if (other.control != s.control && other.lines == s.lines && other.caption != s.caption) {
                s.caption += QLatin1Char(' ') + other.caption;
                break;
            }
        }
    }
    for (const IndexedSetting &s : std::as_const(settings)) {
        Words found;
        // The bot's names join the caption's words, so "flood-msg" also adds "flood" and "msg" as
        // caption words.
        found.caption = wordsOf(s.caption + QLatin1Char(' ') + s.names.join(QLatin1Char(' ')));
        found.help = wordsOf(s.help);
        // Whole names, lowercased, serve the exact-name rank in find.
        for (const QString &n : std::as_const(s.names))
            found.names.append(n.toLower());
        words.append(found);
    }
    // Before the pages that come after it, built or not.
    const auto at = std::find_if(m_settings.cbegin(), m_settings.cend(),
                                 [place](const IndexedSetting &s) { return s.place > place; });
    const qsizetype i = at - m_settings.cbegin();
    // Gaps are opened in both lists at the same index, then filled by moving, so m_settings and
    // m_words stay aligned entry for entry.
    m_settings.insert(i, settings.size(), {});
    m_words.insert(i, words.size(), {});
    std::move(settings.begin(), settings.end(), m_settings.begin() + i);
    std::move(words.begin(), words.end(), m_words.begin() + i);
    // Every index from i on has shifted, so the hash is rebuilt in full.
    m_of.clear();
    for (int n = 0; n < m_settings.size(); ++n)
        m_of.insert(m_settings[n].control, n);
}

const IndexedSetting *SettingIndex::of(const QWidget *control) const
{
    complete();
    const auto found = m_of.constFind(control);
    // A control that was never indexed gives null.
    return found == m_of.cend() ? nullptr : &m_settings[*found];
}

QList<int> SettingIndex::find(const QString &query) const
{
    complete();
    const QStringList wanted = wordsOf(query);
    if (wanted.isEmpty())
        return {};
    // The whole query, as typed, can equal a name such as "flood-msg".
    const QString whole = query.trimmed().toLower();
    // The query's words rejoined with hyphens, so "Flood Msg" also matches the name "flood-msg".
    const QString joined = wanted.join(QLatin1Char('-'));
    auto begins = [](const QStringList &words, const QString &w) {
        return std::any_of(words.cbegin(), words.cend(), [&](const QString &word) { return word.startsWith(w); });
    };
    QList<std::pair<int, int>> found; // rank, setting
    for (int i = 0; i < m_words.size(); ++i) {
        const Words &words = m_words[i];
        int rank = -1;
        // Rank 0 is an exact name. Rank 1 needs every query word to begin a caption word, e.g.
        // "flo ms" for "Flood Msg". Rank 2 also accepts help words.
        if (words.names.contains(whole) || words.names.contains(joined))
            rank = 0;
        else if (std::all_of(wanted.cbegin(), wanted.cend(), [&](const QString &w) { return begins(words.caption, w); }))
            rank = 1;
        else if (std::all_of(wanted.cbegin(), wanted.cend(), [&](const QString &w) {
                     return begins(words.caption, w) || begins(words.help, w);
                 }))
            rank = 2;
        if (rank >= 0)
            found.append({rank, i});
    }
    // A stable sort keeps the index order, that is the page order, within each rank.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<int> order;
    order.reserve(found.size());
    for (const auto &f : std::as_const(found))
        order.append(f.second);
    return order;
}

QString SettingIndex::valueOf(const QWidget *control)
{
    // Any button, checkable or not, reads as "on" or "off".
    if (auto *box = qobject_cast<const QAbstractButton *>(control))
        return box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        return memo->toPlainText();
    if (auto *grid = qobject_cast<const QTableWidget *>(control)) {
        // Row 0 is the header; an entry is its cells joined as the bot's lists join them.
        QStringList rows;
        // Empty cells are left out and rows with none are dropped: rows ("a", "b") and ("c") give
        // "a b; c".
        for (int row = 1; row < grid->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid->columnCount(); ++column)
                if (const QTableWidgetItem *item = grid->item(row, column); item && !item->text().isEmpty())
                    cells.append(item->text());
            if (!cells.isEmpty())
                rows.append(cells.join(QLatin1Char(' ')));
        }
        return rows.join(QStringLiteral("; "));
    }
    return {};
}
