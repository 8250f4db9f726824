#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "settingindex.h"

class BotTarget;
class QBoxLayout;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;
class MultiRowTabWidget;
class SettingsPage;

// The search of the main window: the field FindEdit (Ctrl+F), the list of
// the settings it finds (FindList), and "What Changed" (ChangesButton),
// which lists in the same place every setting that differs from its
// default, or from the opened file once one is opened. Taking an entry
// (Enter, a click) shows its page, gives its control the keyboard focus
// and marks it for a moment.
class FindPanel : public QObject
{
    Q_OBJECT
public:
    struct Window
    {
        QWidget *window;
        QTabWidget *pages;
        MultiRowTabWidget *modules;
        BotTarget *target;
        const QList<SettingsPage *> *settingsPages; // in the order of the table of contents
        // Builds every page: the index is whole from the first search on.
        std::function<void()> buildAll;
    };
    FindPanel(const Window &window, QObject *parent);

    // The field and the button, for the window's layout: their row, for
    // the window to add to.
    QHBoxLayout *addTo(QBoxLayout *layout);
    // A page was built: its controls join the index and get their tooltips.
    void pageBuilt(SettingsPage *page);
    // A file was opened: what changed is counted from what it set.
    void fileOpened();

    const SettingIndex &index() const { return m_index; }
    // Focuses the field (Ctrl+F).
    void focusField();
    void showChanges();
    // Shows the setting's page, focuses its control (when the chosen bot
    // has it) and marks it.
    void goTo(int setting);

    QLineEdit *FindEdit = nullptr;
    QPushButton *ChangesButton = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // FindList, the list of what was found, and FindMark, the frame
    // around a control gone to: made when first needed.
    QListWidget *list();
    QWidget *mark();
    bool listShown() const;
    void search(const QString &text);
    void showList();
    void hideList();
    void takeCurrent(int row);
    // The value the setting is compared with for what changed.
    QString before(const IndexedSetting &s) const;

    Window m_window;
    SettingIndex m_index;
    QHash<const QWidget *, QString> m_defaults; // as each page was built
    QHash<const QWidget *, QString> m_opened;   // as the last open left them
    bool m_fileOpened = false;
    QListWidget *m_list = nullptr;
    QWidget *m_mark = nullptr;
    QTimer *m_markTimer = nullptr;
};
