#pragma once

#include <QDialog>
#include <QString>

#include <optional>

#include "location.h"
#include "place.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Open on a Host: the user names a host ([user@]host[:port], offered from
// the hosts of ~/.ssh/config and those used before) and a file there, typed
// or found by browsing the host's folders over its one connection. Nothing
// blocks the window while the host answers; a listing that takes a while
// can be stopped.
class HostDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HostDialog(QWidget *parent = nullptr);

    // Shows the dialog; the file chosen, or nullopt when cancelled.
    static std::optional<Location> choose(QWidget *parent);
    // Keeps the host of a file that opened (first in the hosts used
    // before) and its folder, which the next dialog starts with.
    static void remember(const Location &opened);

    // The file the host and path name now; nullopt, with `error` set,
    // when they name none.
    std::optional<Location> location(QString *error = nullptr) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    void done(int result) override;

private:
    enum class Browse { PathOrItsFolder, Folder, Parent };

    void listPath();
    void take(bool up, bool isFolder, const QString &name);
    void browse(const QString &path, Browse how);
    Place::Outcome browseSteps(Place::Place &place, QString *folder, QString *select, QString *note,
                               QList<Place::Entry> *entries, Browse how, const Place::KeepWaiting &wait);
    void showEntries(const QString &folder, const QList<Place::Entry> &entries, const QString &select);
    void setBusy(bool busy);
    void updateOpen();
    void tryAccept();

    QComboBox *HostEdit;
    QLineEdit *PathEdit;
    QPushButton *ListButton;
    QPushButton *UpButton;
    QListWidget *FolderList;
    QLabel *StatusLabel;
    QPushButton *CancelListButton;
    QPushButton *OpenButton;

    QString m_folder;     // the folder FolderList shows, on m_folderHost
    QString m_folderHost;
    bool m_busy = false;
    bool m_stop = false;
};
