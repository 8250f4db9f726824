#pragma once

#include <QString>
#include <QStringList>

#include "configreader.h"

// The files a running bot keeps in its folder under names its configuration
// gives: where to look for the bot that runs a file, and what to say when
// none does. Read from the file's commands as far as they are known without
// running them; a name that holds a substitution the file does not settle
// by itself is left out, and the folder's pid files are looked at instead.
struct BotFiles
{
    // The pid file the bot writes as it starts: `pidfile` when set, else
    // "pid." and the botnet nick, which is the nick unless set. Empty when
    // the file does not settle it.
    QString pidFile;
    // `userfile`, or empty when not set or not settled.
    QString userFile;
};

BotFiles botFiles(const ConfigReader::File &file);
