#include "openedfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

void OpenedFile::set(const QString &absolutePath)
{
    m_path = absolutePath;
    m_originalKept = false;
    emit opened(absolutePath);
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
    m_originalKept = true;
    return true;
}
