#include "openedfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include "document.h"

void OpenedFile::set(const QString &absolutePath)
{
    m_path = absolutePath;
    m_originalKept = false;
    emit opened(absolutePath);
}

void OpenedFile::setDocument(std::shared_ptr<const Document> document)
{
    m_document = std::move(document);
    m_rendering.reset();
}

QByteArray OpenedFile::bytesOf(const QString &typed) const
{
    if (typed == m_rendering->text)
        return m_rendering->bytes;
    return m_document->encode(typed, *m_rendering);
}

QString OpenedFile::backupName(const QString &path)
{
    QString name = path + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QStringLiteral("%1.%2.bak").arg(path).arg(n);
    return name;
}

bool OpenedFile::keepOriginal(QWidget *window, const QString &path)
{
    if (m_path.isEmpty() || m_originalKept || !QFileInfo::exists(path)
        || QFileInfo(path).canonicalFilePath() != QFileInfo(m_path).canonicalFilePath())
        return true;
    const QString backup = backupName(path);
    QFile original(path);
    if (!original.copy(backup)) {
        QMessageBox::critical(window, QCoreApplication::applicationName(),
                              QStringLiteral("Cannot keep the original of %1 as %2: %3. The file was "
                                             "not replaced.")
                                  .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(backup),
                                       original.errorString().toLower()));
        return false;
    }
    // The copy is as private as the original, and no one but its owner and
    // group may read a password in it.
    QFileDevice::Permissions mode = QFile::permissions(path);
    QFile copy(backup);
    if (copy.open(QIODevice::ReadOnly) && holdsPassword(QString::fromLatin1(copy.readAll().replace('\r', '\n'))))
        mode &= ~(QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    QFile::setPermissions(backup, mode);
    m_originalKept = true;
    return true;
}
