#pragma once

#include "settingspage.h"
#include "ui_otherspage.h"

// "Others": the encryption modules (blowfish, and for Eggdrop 1.10 pbkdf2),
// the ident module of Eggdrop 1.10, and five modules that have nothing to
// set but whether they are loaded: assoc, seen, uptime, wire and woobie.
class OthersPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit OthersPage(QObject *parent = nullptr);
    Placement placement() const override { return Placement::ModulesPage; }
    void emitSection(LineWriter &w) const override;
    void readSection(SectionReader &r) override;
    void retarget(BotVersion from, BotVersion to, QStringList &lost) override;

protected:
    void build() override;

private:
    // Eggdrop 1.10's modules, settings and order.
    void emitSection110(LineWriter &w) const;
    void readSection110(SectionReader &r);
    static void readChoice(SectionReader &r, const QString &name, QComboBox *combo,
                           const QStringList &values, bool live);

    Ui::OthersPage ui;
};
