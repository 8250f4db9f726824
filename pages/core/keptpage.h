#pragma once

#include "settingspage.h"
#include "ui_keptpage.h"

// "Custom": the commands of an opened file that no other page holds, word
// for word, and any Tcl the user adds. Its tab comes last; its section
// stands just before the scripts, so that they see it.
class KeptPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit KeptPage(QObject *parent = nullptr);
    Placement placement() const override { return Placement::LastTopPage; }
    bool keepsTheRest() const override { return true; }
    void emitSection(LineWriter &w) const override;
    void readSection(SectionReader &r) override;

protected:
    void build() override;

private:
    Ui::KeptPage ui;
};
