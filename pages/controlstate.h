#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "botversion.h"

class BotTarget;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class ListEditor;
class SettingsPage;
class QWidget;

// What every control of the main window holds before the user changes
// anything: the value a setting takes when an opened file does not have it.
class ControlDefaults
{
public:
    // Adds what the controls below `root` hold now: called once for each
    // sheet, as its page is built.
    void capture(const QWidget *root);
    QString text(const QLineEdit *edit) const;
    bool checked(const QAbstractButton *box) const;
    int index(const QComboBox *combo) const;

private:
    QHash<const QObject *, QVariant> m_values;
};

// Everything the pages' controls hold, taken before an open sets them and
// put back when the open is cancelled half way: an open applies entirely
// or not at all.
class ControlState
{
public:
    explicit ControlState(const QList<SettingsPage *> &pages);
    void restore() const;

private:
    void takeTarget(const QList<SettingsPage *> &pages);
    void takeControls(const QWidget *sheet);
    void takeLists(const SettingsPage *page);
    void restoreButtons() const;
    void restoreFields() const;
    void restoreLists() const;

    // The bot the pages were set for: put back first, as a program's
    // change (the pages turn to it), so that its drop-down is not chosen.
    BotTarget *m_target = nullptr;
    BotVersion m_version = BotVersion::Eggdrop18;
    QList<std::pair<QAbstractButton *, bool>> m_buttons;
    QList<std::pair<QComboBox *, int>> m_combos;
    QList<std::pair<QLineEdit *, QString>> m_edits;
    QList<std::pair<QPlainTextEdit *, QString>> m_memos;
    struct List
    {
        ListEditor *list;
        QList<QStringList> entries;
        int selectedRow;
    };
    QList<List> m_lists;
};
