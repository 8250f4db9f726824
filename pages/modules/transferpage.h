/*
 * Declares the "Transfer/Compress" page, which also adjusts its version-only boxes when the target
 * bot changes.
 */
#pragma once

#include "settingspage.h"
#include "ui_transferpage.h"

// "Transfer/Compress": DCC file transfers, and compressing the shared user
// file.
class TransferPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit TransferPage(QObject *parent = nullptr);
    Placement placement() const override { return Placement::ModulesPage; }
    void emitSection(LineWriter &w) const override;
    void readSection(SectionReader &r) override;
    // Clears and disables the box the new target has no setting for.
    void retarget(BotVersion from, BotVersion to, QStringList &lost) override;

protected:
    void build() override;

private:
    Ui::TransferPage ui;
};
