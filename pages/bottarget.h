#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include "botversion.h"
#include "configreader.h"

class ControlDefaults;
class SettingsPage;

// The bot the file is written for: one value that every page reads while
// writing its section and that opening sets from the file's forms. The
// Basic Settings page shows it (ComboBox2).
class BotTarget : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    BotVersion value() const { return m_value; }

    // Makes `version` the target: each page whose controls are made turns
    // them to it (lists of choices, what is enabled) and keeps every value
    // the version can express. Returns, one line each, the values it could
    // not carry over and what they became (empty when nothing was lost).
    // Pages built later turn to the target as they are built.
    QStringList set(BotVersion version);

    // The pages that follow the target (createSettingsPages hands them over).
    void setPages(const QList<SettingsPage *> &pages) { m_pages = pages; }

    // What the controls held when their pages were built: a page turning
    // to another version says only the values that differ from it.
    void setDefaults(const ControlDefaults *defaults) { m_defaults = defaults; }
    const ControlDefaults *defaults() const { return m_defaults; }

    // The version an opened file is written for: 1.10 when it uses a form
    // only 1.10's rules take, else 1.8 (versionOfForms).
    static BotVersion ofFile(const ConfigReader::File &file);

signals:
    void changed(BotVersion version);

private:
    BotVersion m_value = BotVersion::Eggdrop18;
    QList<SettingsPage *> m_pages;
    const ControlDefaults *m_defaults = nullptr;
};
