/*
 * Records and restores what the settings controls hold. ControlDefaults keeps each line edit's
 * text, checkable button's state and combo's index under a root widget, keyed by widget, and
 * answers with the control's current value for any widget it did not record. ControlState
 * snapshots a set of pages (the bot target's version, each sheet's controls, and each list
 * editor's rows and selected row) and restore() writes them back. Restoring sets the target first,
 * then buttons, then combos, edits and memos, then lists.
 */
#include "controlstate.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "bottarget.h"
#include "listeditor.h"
#include "settingspage.h"
#include "typedtext.h"

void ControlDefaults::capture(const QWidget *root)
{
    // insert() replaces an earlier entry, so capturing again overwrites the values of widgets seen
    // before.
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
    // A widget missing from the map falls back to its own current text, which then counts as its
    // default.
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

// A list's rows below its header, cell by cell.
QList<QStringList> entriesOf(const ListEditor *list)
{
    QList<QStringList> entries;
    // Row 0 is the header, so a list holding only its header yields no entries.
    for (int row = 1; row < list->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->grid()->columnCount(); ++column)
            cells.append(list->cell(column, row));
        entries.append(std::move(cells));
    }
    return entries;
}

// Unchecks a box even where it is one of buttons that exclude each other,
// which would otherwise keep one of them checked.
void uncheck(QAbstractButton *box)
{
    if (QButtonGroup *group = box->group()) {
        const bool exclusive = group->exclusive();
        // Exclusivity is switched off just long enough for the uncheck, then restored to its
        // earlier setting.
        group->setExclusive(false);
        box->setChecked(false);
        group->setExclusive(exclusive);
    } else {
        const bool exclusive = box->autoExclusive();
        box->setAutoExclusive(false);
        box->setChecked(false);
        box->setAutoExclusive(exclusive);
    }
}

} // namespace

ControlState::ControlState(const QList<SettingsPage *> &pages)
{
    // The target is read before the controls so restore() can put the version back first.
    takeTarget(pages);
    for (const SettingsPage *page : pages) {
        for (QWidget *sheet : page->sheets())
            takeControls(sheet);
        takeLists(page);
    }
}

void ControlState::takeTarget(const QList<SettingsPage *> &pages)
{
    // Only the first page is asked for the target; with no pages or no target, m_target stays
    // unset and restore() leaves the version alone.
    if (!pages.isEmpty() && pages.constFirst()->botTarget()) {
        m_target = pages.constFirst()->botTarget();
        m_version = m_target->value();
    }
}

void ControlState::takeControls(const QWidget *sheet)
{
    for (QAbstractButton *box : sheet->findChildren<QAbstractButton *>())
        if (box->isCheckable())
            m_buttons.append({box, box->isChecked()});
    for (QComboBox *combo : sheet->findChildren<QComboBox *>())
        m_combos.append({combo, combo->currentIndex()});
    for (QLineEdit *edit : sheet->findChildren<QLineEdit *>())
        m_edits.append({edit, edit->text()});
    // Read-only memos are not captured; editable ones are kept through typedText, which
    // restoreFields() also uses to compare.
    for (QPlainTextEdit *memo : sheet->findChildren<QPlainTextEdit *>())
        if (!memo->isReadOnly())
            m_memos.append({memo, typedText(memo->document())});
}

void ControlState::takeLists(const SettingsPage *page)
{
    // Lists are searched over the whole page, not per sheet.
    for (ListEditor *list : page->findChildren<ListEditor *>())
        m_lists.append({list, entriesOf(list), list->selectedRow()});
}

void ControlState::restore() const
{
    // Retargeting first resets choice lists and enabled states, so the indexes and texts restored
    // next land on the saved version's controls; any lost-value lines are discarded.
    if (m_target)
        m_target->set(m_version);
    // The boxes first: their handlers enable and fill what they stand for.
    restoreButtons();
    restoreFields();
    restoreLists();
}

void ControlState::restoreButtons() const
{
    for (const auto &[box, checked] : m_buttons) {
        // Checking one button of an exclusive pair unchecks the other, whose saved unchecked state
        // then matches and is skipped.
        if (box->isChecked() == checked)
            continue;
        if (checked)
            box->setChecked(true);
        else
            uncheck(box);
    }
}

void ControlState::restoreFields() const
{
    for (const auto &[combo, index] : m_combos)
        if (combo->currentIndex() != index)
            combo->setCurrentIndex(index);
    for (const auto &[edit, text] : m_edits)
        if (edit->text() != text)
            edit->setText(text);
    // Comparing first avoids setPlainText replacing an unchanged document.
    for (const auto &[memo, text] : m_memos)
        if (typedText(memo->document()) != text)
            memo->setPlainText(text);
}

void ControlState::restoreLists() const
{
    for (const List &l : m_lists) {
        // A list's entries are replaced whole before its selected row is set, so the row refers to
        // the restored entries.
        l.list->setEntries(l.entries);
        l.list->setSelectedRow(l.selectedRow);
    }
}
