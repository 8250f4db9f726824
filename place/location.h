#pragma once

#include <QString>

#include <optional>

// Where a file is: on this machine, or on a host reached over SSH. The
// user writes a host's file as ssh://[user@]host[:port]/absolute/path, as
// ssh://[user@]host/~/path (from the login's home), or, as scp and rsync
// take it, [user@]host:path where no local file of that name exists.
struct Location
{
    QString host; // empty: this machine; else as ssh takes it: an alias, or user@host
    int port = 0; // 0: whatever ssh chooses (its configuration, else 22)
    QString path; // absolute, or on a host "~/..." from the login's home

    bool isLocal() const { return host.isEmpty(); }

    // What the user typed, read as a location: a local path is made
    // absolute. Empty or malformed text gives nullopt and says why.
    static std::optional<Location> parse(const QString &text, QString *error = nullptr);

    // A local path as it is, a host's file as ssh://host[:port]/path (the
    // form parse() reads back).
    QString toString() const;
    // For messages: the path, and on a host "path on host".
    QString displayName() const;
    // For titles: the file's name, and on a host "name on host".
    QString shortName() const;
    // The host as messages name it: with its port when one is given.
    QString hostName() const;

    // The folder the file is in, and the last part of its path.
    Location folder() const;
    QString fileName() const;
    // `relative` from this location as a folder (an absolute path as it is).
    Location resolved(const QString &relative) const;

    // The same place: one connection serves every location of a host.
    bool sameHost(const Location &other) const { return host == other.host && port == other.port; }
    bool operator==(const Location &) const = default;
};
