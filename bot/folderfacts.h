#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What the check needs to know of the bot's folder, gathered beforehand in
// one go (on this machine, or in one round trip to a host), so that the
// check decides from plain values and never touches a file system: a
// folder here and the same folder on a host give the same findings.

// What the check asks of the folder for one text: the paths the text
// names (each path as the text names it: relative to the folder, or
// absolute), what it needs of each beyond what is there, and whether it
// needs the file that holds the text.
struct FolderQuestions
{
    enum Need { Kind = 0, FirstLine = 1, PemLabels = 2 };

    QMap<QString, int> paths; // path: the Needs or-ed together
    bool configFile = false;

    void ask(const QString &path, int needs) { paths[path] |= needs; }
    void add(const FolderQuestions &other)
    {
        for (auto it = other.paths.begin(); it != other.paths.end(); ++it)
            ask(it.key(), it.value());
        configFile = configFile || other.configFile;
    }
    bool isEmpty() const { return paths.isEmpty() && !configFile; }
    bool operator==(const FolderQuestions &) const = default;
};

struct FileFacts
{
    enum class Type { Missing, File, Folder, Other };
    Type type = Type::Missing;
    bool readable = false; // by the bot's user
    // A readable file's first line as the bot's fgets() reads it (at most
    // 180 bytes, its line end included); nullopt when it was not asked for.
    std::optional<QByteArray> firstLine;
    // The labels of its PEM blocks: "CERTIFICATE" for "-----BEGIN
    // CERTIFICATE-----"; nullopt when they were not asked for.
    std::optional<QList<QByteArray>> pemLabels;

    bool operator==(const FileFacts &) const = default;
};

// The file in the folder that holds the text checked: its name (empty when
// no file there holds it) and whether its group or everyone may read it.
struct ConfigFileFacts
{
    QString name;
    bool groupReads = false;
    bool othersRead = false;

    bool operator==(const ConfigFileFacts &) const = default;
};

struct FolderFacts
{
    // The bot's folder, as its place names it (for messages); empty when no
    // folder is known, and then the check asks nothing of files.
    QString folder;
    // What is at each path the check asked about, by the path as the text
    // names it. A question not answered here is taken as the bot would
    // like the answer (the file there, as it should be) and is named among
    // the check's unanswered questions.
    QHash<QString, FileFacts> files;
    // Looked for only when the check asks (the text holds a password).
    std::optional<ConfigFileFacts> configFile;

    bool known() const { return !folder.isEmpty(); }
    bool operator==(const FolderFacts &) const = default;
};
