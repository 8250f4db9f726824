/*
 * Keeps a record of the opened file: its location, plus the size and SHA-256 of the bytes last
 * opened or saved. changedSince compares that record with a fresh stat of the place, and set and
 * saved refresh it. Before the first save that replaces the file, keepOriginal copies it to the
 * first free backup name, and the copy is made private when its text holds a password. The
 * document and its rendering give bytesOf the bytes that a save writes.
 */
#include "openedfile.h"

#include <QCryptographicHash>
#include <QFileInfo>

#include "configreader.h"
#include "document.h"

namespace {

QByteArray checksum(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

void OpenedFile::set(const Location &location, const QByteArray &bytes)
{
    m_location = location;
    // A newly opened file has not had its original kept yet, so the next save over it makes a
    // backup again.
    m_originalKept = false;
    saved(bytes);
    emit opened(location);
}

bool OpenedFile::is(const Location &location) const
{
    if (!isOpen() || !location.sameHost(m_location))
        return false;
    if (!location.isLocal())
        return location.path == m_location.path;
    const QFileInfo file(location.path), mine(m_location.path);
    // Canonical paths resolve links and "..", but exist only for existing files. Otherwise
    // absolute paths are compared, so a deleted file still matches its own path.
    return file.exists() && mine.exists() ? file.canonicalFilePath() == mine.canonicalFilePath()
                                          : file.absoluteFilePath() == mine.absoluteFilePath();
}

void OpenedFile::saved(const QByteArray &bytes)
{
    m_size = bytes.size();
    m_sha256 = checksum(bytes);
}

bool OpenedFile::changedSince(const Place::KeepWaiting &wait) const
{
    if (!isOpen())
        return false;
    Place::FileStat now;
    if (!Place::placeOf(m_location)->stat(m_location.path, true, &now, wait))
        return false;
    // A size difference alone counts as a change. The checksum is compared only when the place
    // reported one, so an empty sha256 counts as unknown, not as different.
    return !now.exists || now.size != m_size || (!now.sha256.isEmpty() && now.sha256 != m_sha256);
}

void OpenedFile::setDocument(std::shared_ptr<const Document> document)
{
    m_document = std::move(document);
    // A rendering belongs to the previous document, so rendered() stays false until setRendering
    // gives one for this document.
    m_rendering.reset();
}

QByteArray OpenedFile::bytesOf(const QString &typed) const
{
    // Requires a rendering to be held. Untouched text returns the rendering's exact bytes, so an
    // unedited save writes them unchanged.
    if (typed == m_rendering->text)
        return m_rendering->bytes;
    return m_document->encode(typed, *m_rendering);
}

QString OpenedFile::backupName(Place::Place &place, const QString &path, const Place::KeepWaiting &wait)
{
    const auto taken = [&](const QString &name) {
        Place::FileStat stat;
        // Where the place cannot say, the name is taken: the copy, made
        // only as a new file, then says what is wrong.
        return !place.stat(name, false, &stat, wait) || stat.exists || stat.isLink;
    };
    QString name = path + QStringLiteral(".bak");
    // For example, with "a.bak" and "a.2.bak" taken, this yields "a.3.bak". If every name up to
    // 999 is taken, the last one tried is returned anyway.
    for (int n = 2; taken(name) && n < 1000; ++n)
        name = QStringLiteral("%1.%2.bak").arg(path).arg(n);
    return name;
}

Place::Outcome OpenedFile::keepOriginal(const Location &location, const Place::KeepWaiting &wait)
{
    if (m_originalKept || !is(location))
        return {};
    const std::shared_ptr<Place::Place> place = Place::placeOf(location);
    Place::FileStat original;
    // A stat that fails falls through to the copy, which reports the error. Only a file confirmed
    // missing skips the backup.
    if (place->stat(location.path, false, &original, wait) && !original.exists)
        return {};
    const QString backup = backupName(*place, location.path, wait);
    // The copy is as private as the original, and no one but its owner and
    // group may read a password in it.
    QByteArray bytes;
    const bool secret = place->read(location.path, ConfigReader::MaxFileSize, &bytes, wait)
                        && holdsPassword(QString::fromLatin1(bytes.replace('\r', '\n')));
    Place::Outcome kept = place->keepCopy(location.path, backup, secret, wait);
    if (!kept) {
        kept.error = location.isLocal()
                         ? QStringLiteral("Cannot keep the original of %1 as %2: %3. The file was not replaced.")
                               .arg(location.displayName(), Location{{}, 0, backup}.displayName(), kept.error)
                         : QStringLiteral("%1%2 The file was not replaced.")
                               .arg(kept.error, kept.error.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
        return kept;
    }
    // This is set only after a successful copy, so a failed backup is tried again on the next
    // save.
    m_originalKept = true;
    return {};
}
