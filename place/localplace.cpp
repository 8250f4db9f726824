#include "localplace.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

namespace Place {

Replaced replaceFile(const QString &path, const QByteArray &bytes, bool secret)
{
    // Through the link to its target: the link stays a link.
    const QFileInfo info(path);
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    struct stat replaced;
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &replaced) == 0;
    if (!file.open(QIODevice::WriteOnly))
        return Replaced::CannotCreate;
    // The new file takes the place of the old one as it was: its mode, and
    // its owner and group as far as the user may give them (a group of the
    // user's own; the owner only for root). A new file with a password in
    // it is the owner's alone, as the bot keeps its user file; one that
    // replaces another keeps the group's access (the bot may run as another
    // user of it) but gives everyone else none.
    const int fd = file.handle();
    if (replacing) {
        // Where neither is the user's to give, the file stays the user's.
        if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), replaced.st_gid);
        ::fchmod(fd, replaced.st_mode & (secret ? 07770 : 07777));
    } else if (secret) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    }
    // Check every step: a write into the buffer can succeed while the flush
    // to a full disk fails, and commit() alone would not always notice.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return Replaced::WriteError;
    }
    return file.commit() ? Replaced::Written : Replaced::WriteError;
}

Outcome LocalPlace::read(const QString &path, qint64 maxSize, QByteArray *bytes, const KeepWaiting &)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Outcome::failure(QStringLiteral("%1 is not there.").arg(where(path)));
    if (info.isDir())
        return Outcome::failure(QStringLiteral("%1 is a folder, not a file.").arg(where(path)));
    if (maxSize >= 0 && info.size() > maxSize)
        return Outcome::failure(QStringLiteral("%1 is too large to be a configuration file (%2 bytes).")
                                    .arg(where(path))
                                    .arg(info.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(QStringLiteral("Cannot read %1: %2.").arg(where(path), file.errorString().toLower()));
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Outcome::failure(QStringLiteral("Cannot read %1: %2.").arg(where(path), file.errorString().toLower()));
    return {};
}

Outcome LocalPlace::stat(const QString &path, bool checksum, FileStat *stat, const KeepWaiting &)
{
    *stat = {};
    struct stat link, st;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &link) != 0)
        return {};
    stat->isLink = S_ISLNK(link.st_mode);
    if (::stat(name.constData(), &st) != 0)
        return {}; // a link to nothing
    stat->exists = true;
    stat->isFile = S_ISREG(st.st_mode);
    stat->isFolder = S_ISDIR(st.st_mode);
    stat->size = st.st_size;
    stat->modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stat->mode = st.st_mode & 07777;
    stat->owner = st.st_uid;
    stat->group = st.st_gid;
    stat->readable = ::access(name.constData(), R_OK) == 0;
    stat->writable = ::access(name.constData(), W_OK) == 0;
    if (checksum && stat->isFile) {
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
            stat->sha256 = hash.result().toHex();
    }
    return {};
}

Outcome LocalPlace::write(const QString &path, const QByteArray &bytes, const WriteOptions &options,
                          const KeepWaiting &)
{
    switch (replaceFile(path, bytes, options.secret)) {
    case Replaced::Written:
        return {};
    case Replaced::CannotCreate:
        return Outcome::failure(QStringLiteral("Cannot create file %1.").arg(path));
    case Replaced::WriteError:
        return Outcome::failure(QStringLiteral("Cannot write %1: the disk may be full. The file is as "
                                               "it was.")
                                    .arg(where(path)));
    }
    return {};
}

Outcome LocalPlace::keepCopy(const QString &path, const QString &backup, bool secret, const KeepWaiting &)
{
    QFile original(path);
    if (!original.copy(backup))
        return Outcome::failure(original.errorString().toLower());
    // The copy is as private as the original, and no one but its owner and
    // group may read a password in it.
    QFileDevice::Permissions mode = QFile::permissions(path);
    if (secret)
        mode &= ~(QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    QFile::setPermissions(backup, mode);
    return {};
}

Outcome LocalPlace::list(const QString &folder, QList<Entry> *entries, const KeepWaiting &)
{
    const QDir dir(folder);
    if (!dir.exists())
        return Outcome::failure(QStringLiteral("%1 is not a folder.").arg(where(folder)));
    if (!dir.isReadable())
        return Outcome::failure(QStringLiteral("Cannot list %1: permission denied.").arg(where(folder)));
    entries->clear();
    const QFileInfoList infos = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                  QDir::DirsFirst | QDir::Name);
    for (const QFileInfo &info : infos)
        entries->append({info.fileName(), info.isDir()});
    return {};
}

Outcome LocalPlace::run(const QByteArray &script, const QStringList &args, const QByteArray &input,
                        QByteArray *output, int *status, const KeepWaiting &wait)
{
    QProcess sh;
    sh.setProcessChannelMode(QProcess::SeparateChannels);
    sh.start(QStringLiteral("/bin/sh"),
             QStringList{QStringLiteral("-c"), QString::fromUtf8(script), QStringLiteral("sh")} + args);
    if (!sh.waitForStarted(10000))
        return Outcome::failure(QStringLiteral("Cannot run /bin/sh: %1.").arg(sh.errorString()));
    sh.write(input);
    sh.closeWriteChannel();
    while (!sh.waitForFinished(wait ? 50 : 60000)) {
        if (sh.state() == QProcess::NotRunning)
            break;
        if (wait && !wait()) {
            sh.kill();
            sh.waitForFinished();
            return {false, QStringLiteral("Cancelled."), true};
        }
        if (!wait) {
            sh.kill();
            sh.waitForFinished();
            return Outcome::failure(QStringLiteral("A step on this machine did not finish in a minute."));
        }
    }
    *output = sh.readAllStandardOutput();
    *status = sh.exitStatus() == QProcess::NormalExit ? sh.exitCode() : 255;
    return {};
}

} // namespace Place
