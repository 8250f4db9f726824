#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "location.h"

// The bot's place: the machine its file, its folder and the bot itself are
// on. Everything the program does there goes through this one interface,
// so that opening, saving, checking and applying are written once: one
// implementation acts on this machine, one on a host through the system's
// own ssh (one connection a host for the whole session). Qt Core only:
// the windows and the command line use it alike.
namespace Place {

// What became of a step: nothing to say, or a plain message that names
// the place and the path and says what to do.
struct Outcome
{
    bool ok = true;
    QString error;
    bool cancelled = false; // the user stopped it (then `error` says so too)

    explicit operator bool() const { return ok; }
    static Outcome failure(const QString &why) { return {false, why, false}; }
};

// Called every few milliseconds while a step waits on a process or the
// network; returns false to cancel the step. The window passes one that
// keeps itself responsive and shows progress after half a second.
using KeepWaiting = std::function<bool()>;

struct FileStat
{
    bool exists = false;
    bool isFile = false;   // a regular file (a link is followed)
    bool isFolder = false;
    bool isLink = false;   // the path itself is a symbolic link
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time, in nanoseconds since the epoch
    uint mode = 0;         // the permission bits (07777)
    uint owner = 0, group = 0;
    bool readable = false, writable = false; // by this user
    QByteArray sha256;     // of the contents, when asked for (hex)

    // Changed since `before` was taken: size, time or checksum.
    bool differsFrom(const FileStat &before) const
    {
        return exists != before.exists || size != before.size || modifiedNs != before.modifiedNs
               || (!sha256.isEmpty() && !before.sha256.isEmpty() && sha256 != before.sha256);
    }
};

struct Entry
{
    QString name;
    bool isFolder = false;
};

struct WriteOptions
{
    bool secret = false; // holds a password: a new file is the owner's alone,
                         // a replaced one gives everyone else nothing
};

class Place
{
public:
    virtual ~Place() = default;

    // Empty for this machine, else the host as the user named it.
    virtual QString host() const = 0;
    bool isLocal() const { return host().isEmpty(); }
    // A path as messages name it: here as it is, on a host "PATH on HOST".
    virtual QString where(const QString &path) const;

    // The file's bytes; refused by its size, before it is fetched, when
    // over `maxSize`.
    virtual Outcome read(const QString &path, qint64 maxSize, QByteArray *bytes,
                         const KeepWaiting &wait = {}) = 0;
    virtual Outcome stat(const QString &path, bool checksum, FileStat *stat,
                         const KeepWaiting &wait = {}) = 0;
    // Replaces `path` with `bytes` in one step: a temporary file in the same
    // folder, its contents confirmed, then renamed over the file, which keeps
    // its mode, owner and group as far as the user may set them. A symbolic
    // link stays a link and its target is written. Whatever fails, the file
    // is the old one or the new one, whole.
    virtual Outcome write(const QString &path, const QByteArray &bytes, const WriteOptions &options,
                          const KeepWaiting &wait = {}) = 0;
    // Copies the file to `backup` (a new file), as private as the original.
    virtual Outcome keepCopy(const QString &path, const QString &backup, bool secret,
                             const KeepWaiting &wait = {}) = 0;
    // A folder's entries, folders first, each group by name.
    virtual Outcome list(const QString &folder, QList<Entry> *entries,
                         const KeepWaiting &wait = {}) = 0;
    // Runs a POSIX shell script there (sh -c SCRIPT sh ARGS...), `input` on
    // its standard input; its standard output in `*output`, and its exit
    // status. The check's facts of a folder and the steps of an apply are
    // such scripts, so that they are the same here and on a host. On a host,
    // as for every step there, an argument "~" or "~/..." is a path from the
    // login's home, and the locale is C.
    virtual Outcome run(const QByteArray &script, const QStringList &args, const QByteArray &input,
                        QByteArray *output, int *status, const KeepWaiting &wait = {}) = 0;
};

// `word` as one word of a POSIX shell's command line: in single quotes,
// each single quote inside written '\''.
QByteArray shellQuoted(const QByteArray &word);

// The place of a location: this machine, or the host's one connection for
// the session (made on first use, shared by every later step).
std::shared_ptr<Place> placeOf(const Location &location);

// Ends the session's connections to hosts (each once its last user lets
// go); the next step on a host logs in again. Called as the application
// ends.
void closeConnections();

} // namespace Place
