#pragma once

#include <QObject>
#include <QString>

class QWidget;

// The file opened last, which both windows share: the main window shows its
// name in the title, both save dialogs offer it, and the first save that
// replaces it keeps its original beside it first (comments and blank lines
// are not kept by opening).
class OpenedFile : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const QString &path() const { return m_path; }
    void set(const QString &absolutePath);

    // Called by the save routine before it replaces `path`: the first time
    // the opened file is replaced, its bytes are first copied to a free
    // backupName(). Returns false, having said why in a message box on
    // `window`, when that could not be done and the save must stop.
    bool keepOriginal(QWidget *window, const QString &path);

    // "<path>.bak", or the first of "<path>.2.bak", "<path>.3.bak"... that
    // does not exist.
    static QString backupName(const QString &path);

signals:
    void opened(const QString &absolutePath);

private:
    QString m_path;
    bool m_originalKept = false;
};
