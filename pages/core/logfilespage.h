/*
 * Declares the Log Files page: its generated widgets, plus one ListEditor for the log file list.
 * The button and grid slots forward to that editor.
 */
#pragma once

#include "listeditor.h"
#include "settingspage.h"
#include "ui_logfilespage.h"

// "Log Files": how the bot keeps its logs, and the list of log files.
class LogFilesPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit LogFilesPage(QObject *parent = nullptr);
    void formShow() override;
    void emitSection(LineWriter &w) const override;
    void readSection(SectionReader &r) override;
    void retarget(BotVersion from, BotVersion to, QStringList &lost) override;

    // These slots use m_logFiles, which build() makes, so they must not run before build().
    void Button1Click() { m_logFiles->add(); }
    void Button2Click() { m_logFiles->remove(); }
    void StringGrid1SelectCell(int column, int row) { m_logFiles->selectCell(column, row); }

protected:
    void build() override;

private:
    void writeLogFiles(LineWriter &w) const;
    void readLogFiles(SectionReader &r);

    Ui::LogFilesPage ui;
    // Null until build() runs.
    ListEditor *m_logFiles = nullptr;
};
