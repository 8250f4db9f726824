#pragma once

#include "place.h"

// This machine: files through Qt, scripts through /bin/sh.
namespace Place {

class LocalPlace final : public Place
{
public:
    QString host() const override { return {}; }
    Outcome read(const QString &path, qint64 maxSize, QByteArray *bytes,
                 const KeepWaiting &wait = {}) override;
    Outcome stat(const QString &path, bool checksum, FileStat *stat,
                 const KeepWaiting &wait = {}) override;
    Outcome write(const QString &path, const QByteArray &bytes, const WriteOptions &options,
                  const KeepWaiting &wait = {}) override;
    Outcome keepCopy(const QString &path, const QString &backup, bool secret,
                     const KeepWaiting &wait = {}) override;
    Outcome list(const QString &folder, QList<Entry> *entries, const KeepWaiting &wait = {}) override;
    Outcome run(const QByteArray &script, const QStringList &args, const QByteArray &input,
                QByteArray *output, int *status, const KeepWaiting &wait = {}) override;
};

// Replacing a file on this machine, which the save routine reports in its
// own words: the temporary file could not be made, or writing it failed.
enum class Replaced { Written, CannotCreate, WriteError };
Replaced replaceFile(const QString &path, const QByteArray &bytes, bool secret);

} // namespace Place
