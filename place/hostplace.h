#pragma once

#include <memory>

#include "place.h"

class QTemporaryDir;

// A host, reached with the system's own OpenSSH client. The first step
// logs in and leaves a master connection behind (ControlMaster), which
// every later step of the session goes through without a new login. Each
// step is a POSIX shell script run there by `sh -c`, its arguments quoted,
// its input on its standard input. The command is `ssh`, or the words of
// QUILLMARSH_SSH (for instance `ssh -F FILE`). ssh's questions reach the
// user through the askpass bridge; host keys are checked as the user's
// configuration says.
namespace Place {

class HostPlace final : public Place
{
public:
    HostPlace(const QString &host, int port = 0);
    ~HostPlace() override; // ends the master connection

    QString host() const override { return m_host; }
    Outcome read(const QString &path, qint64 maxSize, QByteArray *bytes,
                 const KeepWaiting &wait = {}) override;
    Outcome stat(const QString &path, bool checksum, FileStat *stat,
                 const KeepWaiting &wait = {}) override;
    Outcome write(const QString &path, const QByteArray &bytes, const WriteOptions &options,
                  const KeepWaiting &wait = {}) override;
    Outcome keepCopy(const QString &path, const QString &backup, bool secret,
                     const KeepWaiting &wait = {}) override;
    Outcome list(const QString &folder, QList<Entry> *entries, const KeepWaiting &wait = {}) override;
    // ssh's own failures end with status 255, which a script cannot use.
    Outcome run(const QByteArray &script, const QStringList &args, const QByteArray &input,
                QByteArray *output, int *status, const KeepWaiting &wait = {}) override;

private:
    struct Ran
    {
        QByteArray output, errors;
        int status = 0;
    };
    // One step: `script` run there with `args`; a failure of ssh itself
    // (or a cancel) comes back as the outcome, naming `path`.
    Outcome step(const QByteArray &script, const QStringList &args, const QByteArray &input,
                 const QString &path, Ran *ran, const KeepWaiting &wait);
    QStringList command() const;
    QString where(const QString &path) const override; // "PATH on HOST"
    Outcome sshFailed(const QString &path, const QByteArray &errors) const;
    Outcome scriptFailed(const QString &what, const QString &path, const Ran &ran) const;

    QString m_host;
    int m_port = 0;
    std::shared_ptr<QTemporaryDir> m_folder;
    QString m_controlPath;
};

} // namespace Place
