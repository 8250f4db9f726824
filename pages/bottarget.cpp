/*
 * Holds the bot version the written file targets and turns the pages to it when it changes. set()
 * records the old version, stores the new one, lets each built page retarget while appending its
 * lost-value lines to one shared list, then emits changed. ofFile() guesses an opened file's
 * version by scanning its commands for forms only 1.10 takes.
 */
#include "bottarget.h"

#include "settingspage.h"

QStringList BotTarget::set(BotVersion version)
{
    QStringList lost;
    // Choosing the current version does nothing: no page is touched, changed is not emitted and
    // the list comes back empty.
    if (version == m_value)
        return lost;
    // m_value is stored before the loop, so a page reading value() while it retargets already sees
    // the new version.
    const BotVersion from = m_value;
    m_value = version;
    // Pages whose controls are not yet made are skipped.
    for (SettingsPage *page : std::as_const(m_pages))
        if (page->isBuilt())
            page->retarget(from, version, lost);
    emit changed(version);
    return lost;
}

BotVersion BotTarget::ofFile(const ConfigReader::File &file)
{
    for (const ConfigReader::Command &c : file.commands) {
        // Comments and one-word commands cannot match any form below.
        if (c.comment || c.words.size() < 2)
            continue;
        const QString &first = c.words[0].text;
        const QString &second = c.words[1].text;
        // `server add` and a net-type given by name are 1.10's.
        if (first == u"server" && second == u"add")
            return BotVersion::Eggdrop110;
        if (first == u"set" && second == u"net-type" && c.words.size() == 3) {
            const QString &value = c.words[2].text;
            // A single digit such as `set net-type 5` is the 1.8 numeric form; a name, or any
            // value of two or more characters such as `10`, counts as 1.10.
            if (!value.isEmpty() && !(value.size() == 1 && value[0].isDigit()))
                return BotVersion::Eggdrop110;
        }
        if (first == u"set" && (second.startsWith(u"sasl") || second.startsWith(u"pbkdf2-")))
            return BotVersion::Eggdrop110;
        // Settings only 1.10 has that its file always writes.
        if (first == u"set"
            && (second == u"show-uname" || second == u"remove-pass" || second == u"sharefail-unlink"))
            return BotVersion::Eggdrop110;
        if ((first == u"loadmodule" || first == u"checkmodule")
            && (second == u"pbkdf2" || second == u"ident" || second == u"twitch"))
            return BotVersion::Eggdrop110;
    }
    // An empty file, or one with no 1.10 form, is taken as 1.8.
    return BotVersion::Eggdrop18;
}
