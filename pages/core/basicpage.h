#pragma once

#include "settingspage.h"
#include "ui_basicpage.h"

// "Basic Settings": the bot's executable, the bot version the file is for,
// identity, time zone, language and virtual host.
class BasicPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit BasicPage(QObject *parent = nullptr);
    void emitSection(LineWriter &w) const override;
    void readSection(SectionReader &r) override;

    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox210Click();
    void CheckBox211Click();
    void ComboBox2Change();
    void ComboBox2Select();

    void retarget(BotVersion from, BotVersion to, QStringList &lost) override;

protected:
    void build() override;

private:
    // Each version's virtual host, and what the target enables of it.
    void enableVirtualHost();
    void readVirtualHost18(SectionReader &r);
    void readVirtualHost110(SectionReader &r);

    Ui::BasicPage ui;
    // What the last change of the bot version could not carry over, until
    // the user's choice that made it is answered.
    QStringList m_lost;
};
