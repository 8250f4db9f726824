#pragma once

#include "settingspage.h"
#include "ui_channels2page.h"
#include "ui_channelspage.h"

// "Channels" and "Channels #2": the channels module, the global channel
// defaults and the flags every channel starts with.
class ChannelsPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit ChannelsPage(QObject *parent = nullptr);
    Placement placement() const override { return Placement::ModulesPage; }
    void emitSection(LineWriter &w) const override;
    void readSection(SectionReader &r) override;

protected:
    void build() override;

private:
    enum class Kind { Bare, Quoted, Flag };
    struct ChannelDefault
    {
        const char *name; // after global- or default-
        Kind kind;
        QWidget *control;
        QString value() const;
    };
    QList<ChannelDefault> channelDefaults() const;
    void writeDefaultFlags(LineWriter &w) const;
    void writeGlobalFlags(LineWriter &w) const;
    void readDefault(SectionReader &r, const ChannelDefault &d, const QStringList &prefixes);
    void readGlobalFlags(SectionReader &r, const QStringList &names);
    Ui::ChannelsPage ui;
    Ui::Channels2Page ui2;
};
