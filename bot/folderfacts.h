#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

#include "botversion.h"

// What the check needs to know of the bot's folder, gathered beforehand in
// one go (on this machine, or in one round trip to a host), so that the
// check decides from plain values and never touches a file system: a
// folder here and the same folder on a host give the same findings.
struct FileFacts
{
    enum class Type { Missing, File, Folder, Other };
    Type type = Type::Missing;
    // A regular file's first line as the bot's fgets() reads it (at most
    // 180 bytes, its line end included).
    QByteArray firstLine;
    // The labels of its PEM blocks: "CERTIFICATE" for "-----BEGIN CERTIFICATE-----".
    QList<QByteArray> pemLabels;

    bool operator==(const FileFacts &) const = default;
};

struct FolderFacts
{
    // The bot's folder, as its place names it (for messages); empty when no
    // folder is known, and then the check asks nothing of files.
    QString folder;
    // What is at each path the check asked about, by the path as the text
    // names it (relative to the folder, or absolute); a path not here was
    // not asked about, and counts as missing.
    QHash<QString, FileFacts> files;
    // The file in the folder that holds the text checked, if there is one:
    // its name and whether its group or everyone may read it.
    QString configName;
    bool groupReads = false;
    bool othersRead = false;
    // The folder holds a bot: an eggdrop program, or a modules folder.
    bool holdsABot = false;
    // What the folder's bot answers to -v, when it answers as a bot the
    // check knows.
    std::optional<BotVersion> botAnswers;

    bool known() const { return !folder.isEmpty(); }
    FileFacts at(const QString &path) const { return files.value(path); }
};
