#pragma once

#include <QList>
#include <QWidget>

#include "sectionreader.h"

class LineWriter;
class MultiRowTabWidget;
class QFileDialog;
class QPushButton;
class QTabWidget;
class SettingsPage;

// The main window: the settings pages and the preview, save and help buttons.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    // Appends the whole configuration file, section by section.
    void emitFile(LineWriter &w);
    // The pages, built or not: a page's controls are made the first time its
    // sheet is shown or its section written or read (SettingsPage::ensureBuilt).
    const QList<SettingsPage *> &settingsPages() const { return m_pages; }
    // Makes the controls of every page not built yet.
    void buildAllPages();

    QTabWidget *Pages = nullptr;
    QWidget *TabSheet6 = nullptr;
    MultiRowTabWidget *PageControl1 = nullptr;
    QPushButton *Button14 = nullptr; // open
    QPushButton *Button12 = nullptr; // preview
    QPushButton *Button7 = nullptr;  // save
    QPushButton *Button13 = nullptr; // help
    QFileDialog *SaveDialog1 = nullptr; // created on first use
    QFileDialog *OpenDialog1 = nullptr; // created on first use

    void Button14Click();
    void Button12Click();
    void Button7Click();
    void Button13Click();

    // Opens a configuration file into the pages (see OpenRoutine).
    bool openFile(const QString &path);

    // What every control held when its page was built: the pages' defaults.
    const ControlDefaults &controlDefaults() const { return m_defaults; }
    // The file opened last, whose name the title shows, and whether its
    // original has been kept beside it yet.
    const QString &openedFile() const { return m_openedFile; }
    void setOpenedFile(const QString &path);
    bool originalKept() const { return m_originalKept; }
    void setOriginalKept() { m_originalKept = true; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void pageBuilt(const SettingsPage *page);
    void putButtonsAfter(QWidget *w);
    void helpRequested();

    QList<SettingsPage *> m_pages;
    ControlDefaults m_defaults;
    QString m_openedFile;
    bool m_originalKept = false;
    bool m_shown = false;
};
