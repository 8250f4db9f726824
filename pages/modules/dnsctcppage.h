#pragma once

#include "settingspage.h"
#include "ui_dnsctcppage.h"

// "Dns/Ctcp": the dns module, and the ctcp module with its answering mode.
// 1.10's bot resolves names itself, in threads of its own, and refuses the
// dns module as it is built by default: its file has no dns section.
class DnsCtcpPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit DnsCtcpPage(QObject *parent = nullptr);
    Placement placement() const override { return Placement::ModulesPage; }
    void emitSection(LineWriter &w) const override;
    void readSection(SectionReader &r) override;
    void retarget(BotVersion from, BotVersion to, QStringList &lost) override;

protected:
    void build() override;

private:
    Ui::DnsCtcpPage ui;
};
