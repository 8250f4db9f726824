#pragma once

#include "settingspage.h"
#include "ui_advancedpage.h"

// "Advance": the bot's owners, general values, the partyline commands it
// keeps, a few switches, and three optional network settings (reserved DCC
// ports, a firewall, an outside address behind NAT).
class AdvancedPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit AdvancedPage(QObject *parent = nullptr);
    void emitSection(LineWriter &w) const override;
    void readSection(SectionReader &r) override;
    void retarget(BotVersion from, BotVersion to, QStringList &lost) override;

    void CheckBox25Click();
    void CheckBox26Click();
    void CheckBox27Click();

protected:
    void build() override;

private:
    // Eggdrop 1.10's order, and its settings.
    void emitSection110(LineWriter &w) const;
    void readSection110(SectionReader &r);

    Ui::AdvancedPage ui;
};
