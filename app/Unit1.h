#pragma once

#include <QList>
#include <QWidget>

#include "controlstate.h"
#include "openroutine.h"

class BotTarget;
class FindPanel;
class MultiRowTabWidget;
class OpenedFile;
class Preview;
class QFileDialog;
class QPushButton;
class QTabWidget;
class SettingsPage;

// The main window: the settings pages and the preview, save and help buttons.
// A file opens into it as an OpenTarget.
class TForm1 : public QWidget, public OpenTarget
{
    Q_OBJECT
public:
    // `title` is the application's: the window's caption, and the end of it
    // once a file is open.
    explicit TForm1(const QString &title, QWidget *parent = nullptr);

    // The preview window, which start-up hands over once both exist.
    void setPreview(Preview *preview) { m_preview = preview; }
    // The pages, built or not: a page's controls are made the first time its
    // sheet is shown or its section written or read (SettingsPage::ensureBuilt).
    const QList<SettingsPage *> &settingsPages() const override { return m_pages; }
    // The bot the file is written for, which every page follows.
    BotTarget *botTarget() const override { return m_target; }
    // Makes the controls of every page not built yet.
    void buildAllPages();

    QTabWidget *Pages = nullptr;
    QWidget *TabSheet6 = nullptr;
    MultiRowTabWidget *PageControl1 = nullptr;
    QPushButton *Button14 = nullptr; // open
    QPushButton *Button12 = nullptr; // preview
    QPushButton *Button7 = nullptr;  // save
    QPushButton *Button13 = nullptr; // help
    QPushButton *HostButton = nullptr; // open a file on a host
    QFileDialog *SaveDialog1 = nullptr; // created on first use
    QFileDialog *OpenDialog1 = nullptr; // created on first use

    void Button14Click();
    void Button12Click();
    void Button7Click();
    void Button13Click();
    void HostButtonClick();

    // The search field, its list and what changed.
    FindPanel *findPanel() const { return m_find; }

    // Opens a configuration file into the pages, here or on a host (see
    // OpenRoutine).
    bool openFile(const QString &path);

    // What every control held when its page was built: the pages' defaults.
    const ControlDefaults &controlDefaults() const override { return m_defaults; }
    // The file opened last, whose name the title shows; the preview shares it.
    OpenedFile *opened() const override { return m_opened; }
    void setOpenedFile(const Location &location, const QByteArray &bytes) override;
    QWidget *dialogParent() override { return this; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void pageBuilt(SettingsPage *page);
    void putButtonsAfter(QWidget *w);
    void helpRequested();

    BotTarget *m_target;
    QList<SettingsPage *> m_pages;
    ControlDefaults m_defaults;
    QString m_title;
    OpenedFile *m_opened;
    Preview *m_preview = nullptr;
    FindPanel *m_find = nullptr;
    bool m_shown = false;
};
