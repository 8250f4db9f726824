#pragma once

#include <QByteArray>
#include <QString>

#include "botversion.h"
#include "configreader.h"

// Which bot a configuration file is written for, told by its forms: Eggdrop
// 1.10 when it uses one that only 1.10 takes (a setting, a module, a
// command or a bind table that only 1.10's rules have, such as the sasl
// settings, pbkdf2 or `server add`; or a value only 1.10 takes, such as a
// network's name for net-type), else 1.8. Worked out from the two bots'
// rules (bot/rules/), not from a list of its own. Opening a file and the
// command line's check ask it.
BotVersion versionOfForms(const ConfigReader::File &file);

// The same for a file's bytes, or for text; 1.8 for what is no
// configuration file at all.
BotVersion versionOfForms(const QByteArray &bytes);
BotVersion versionOfText(const QString &text);
