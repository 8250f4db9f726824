/*
 * Declares the Scripts page: its generated widgets and two ListEditors, one for the Tcl scripts
 * the bot sources and one for the help files it loads. The slots forward the buttons and grid
 * selection to the matching list.
 */
#pragma once

#include "listeditor.h"
#include "settingspage.h"
#include "ui_scriptspage.h"

// "Scripts": the Tcl scripts the bot loads and their help files. Its section
// closes the configuration file.
class ScriptsPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit ScriptsPage(QObject *parent = nullptr);
    void formShow() override;
    void emitSection(LineWriter &w) const override;
    void readSection(SectionReader &r) override;

    // Button4 and Button3 add and remove scripts. Button5 and Button6 do the same for help files.
    void Button4Click() { m_scripts->add(); }
    void Button3Click() { m_scripts->remove(); }
    void StringGrid2SelectCell(int column, int row) { m_scripts->selectCell(column, row); }
    void Button5Click() { m_helpFiles->add(); }
    void Button6Click() { m_helpFiles->remove(); }
    void StringGrid3SelectCell(int column, int row) { m_helpFiles->selectCell(column, row); }

protected:
    void build() override;

private:
    Ui::ScriptsPage ui;
    ListEditor *m_scripts = nullptr;
    // Both lists stay null until build() runs.
    ListEditor *m_helpFiles = nullptr;
};
