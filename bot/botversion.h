#pragma once

#include <QString>

// The bot a configuration file is written for, read with and checked
// against. Debian 12's Eggdrop 1.8.4 is the first: a file for it is the one
// the program has always written.
enum class BotVersion : unsigned char {
    Eggdrop18,  // Eggdrop 1.8 (Debian 12 ships 1.8.4)
    Eggdrop110, // Eggdrop 1.10 (1.10.0, October 2024)
};

// "1.8", "1.10": as the command line and the bot's -v name them.
inline QString versionNumber(BotVersion version)
{
    return version == BotVersion::Eggdrop110 ? QStringLiteral("1.10") : QStringLiteral("1.8");
}
