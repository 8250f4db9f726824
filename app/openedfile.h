#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "document.h"

class QWidget;

// The file opened last, which both windows share: the main window shows its
// name in the title, both save dialogs offer it, and the first save that
// replaces it keeps its original beside it first. It is also the document
// that saving edits in place (see Document): the preview renders it, and
// the save routine writes that rendering's bytes.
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

    // The opened file as a document: set by the open before set().
    void setDocument(std::shared_ptr<const Document> document);
    const Document *document() const { return m_document.get(); }

    // What the preview holds: the document rendered (its bytes are what
    // the save writes), or nothing when it holds the program's own layout.
    void setRendering(std::optional<Document::Rendered> rendering) { m_rendering = std::move(rendering); }
    bool rendered() const { return m_document && m_rendering.has_value(); }
    // The bytes of the preview's text `typed` while it holds a rendering:
    // the rendering's own, or the text as edited, with the document's line
    // ends and encoding.
    QByteArray bytesOf(const QString &typed) const;

signals:
    void opened(const QString &absolutePath);

private:
    QString m_path;
    bool m_originalKept = false;
    std::shared_ptr<const Document> m_document;
    std::optional<Document::Rendered> m_rendering;
};
