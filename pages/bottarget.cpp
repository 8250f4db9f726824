#include "bottarget.h"

#include "settingspage.h"
#include "versionofforms.h"

QStringList BotTarget::set(BotVersion version)
{
    QStringList lost;
    if (version == m_value)
        return lost;
    const BotVersion from = m_value;
    m_value = version;
    for (SettingsPage *page : std::as_const(m_pages))
        if (page->isBuilt())
            page->retarget(from, version, lost);
    emit changed(version);
    return lost;
}

BotVersion BotTarget::ofFile(const ConfigReader::File &file)
{
    return versionOfForms(file);
}
