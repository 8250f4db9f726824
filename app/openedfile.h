#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "document.h"
#include "location.h"
#include "place.h"

// The file opened last, here or on a host, which both windows share: the
// main window shows its name in the title, both save dialogs offer it, Ctrl+S
// saves back to it, and the first save that replaces it keeps its original
// beside it first. It remembers the bytes it was opened with (and those of
// each save over it since), so that a save asks before it replaces a file
// that someone else changed meanwhile. It is also the document that saving
// edits in place (see Document): the preview renders it, and the save
// routine writes that rendering's bytes.
class OpenedFile : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Where it is; an empty path while no file is open.
    const Location &location() const { return m_location; }
    bool isOpen() const { return !m_location.path.isEmpty(); }
    // Opened from `location`, with these bytes.
    void set(const Location &location, const QByteArray &bytes);
    // Whether `location` is this file (a local one by its canonical path).
    bool is(const Location &location) const;

    // Whether the file at its place is other than it was opened or last
    // saved: gone, or other bytes. False when that cannot be told (the
    // place not answering): the save itself then says what is wrong.
    bool changedSince(const Place::KeepWaiting &wait = {}) const;
    // A save wrote `bytes` over it.
    void saved(const QByteArray &bytes);

    // Called before a save replaces `location`: the first time the opened
    // file is replaced, its bytes are first copied to a free backupName().
    // Fails, saying why, when that could not be done and the save must stop.
    Place::Outcome keepOriginal(const Location &location, const Place::KeepWaiting &wait = {});

    // "<path>.bak", or the first of "<path>.2.bak", "<path>.3.bak"... that
    // is not at `place`.
    static QString backupName(Place::Place &place, const QString &path, const Place::KeepWaiting &wait = {});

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
    void opened(const Location &location);

private:
    Location m_location;
    qint64 m_size = 0;    // of the bytes opened or last saved
    QByteArray m_sha256;  // their checksum (hex)
    bool m_originalKept = false;
    std::shared_ptr<const Document> m_document;
    std::optional<Document::Rendered> m_rendering;
};
