/*
 * Lets the user pick a file on an ssh host, typed or found by browsing. The host box is filled
 * from the hosts kept in QSettings, then from single-name Host lines of ~/.ssh/config and the
 * files its Include lines name. browse turns the typed host into a Location, gets a Place for it
 * and runs browseSteps with a wait callback that pumps events and shows Stop after StopShownAfter
 * ms; showEntries then fills FolderList and sets m_folder. m_busy blocks a second listing, a take
 * or an accept while the pump lets clicks through. location joins host and path into the file
 * chosen; tryAccept checks it before accept, and remember stores the host and folder for the next
 * dialog.
 */
#include "hostdialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>

#include <memory>

namespace {

// remember trims the kept list to this many, most recent first.
constexpr int MaxHosts = 10;          // hosts used before, kept
constexpr int StopShownAfter = 500;   // ms a listing runs before Stop shows
// 1 << 20 bytes; a larger config file is skipped unread.
constexpr qint64 MaxConfigSize = 1 << 20;

// Item data: NameRole holds an entry's real name, which the shown text may alter; FolderRole
// whether it is a folder; UpRole marks the ".." item.
constexpr int NameRole = Qt::UserRole;
constexpr int FolderRole = Qt::UserRole + 1;
constexpr int UpRole = Qt::UserRole + 2;

QString hostsKey() { return QStringLiteral("HostDialog/hosts"); }
QString lastHostKey() { return QStringLiteral("HostDialog/lastHost"); }
QString lastFolderKey() { return QStringLiteral("HostDialog/lastFolder"); }

// The application's settings when it has named its organisation, else
// the program's own, so that they are found again either way.
std::unique_ptr<QSettings> settings()
{
    // Each call makes a new QSettings; values set on it are written out when it is destroyed.
    if (!QCoreApplication::organizationName().isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(QStringLiteral("quillmarsh"), QStringLiteral("quillmarsh"));
}

// The words after an ssh_config keyword: split at blanks, a word in double
// quotes whole.
QStringList configWords(const QString &text)
{
    // First branch: a quoted word, quotes dropped (capture 1); second: any run of non-blanks
    // (capture 2). Example: a "b c" d gives a, b c, d. An unclosed quote in "b gives an empty
    // word, since the match starts with a quote but capture 1 is empty.
    static const QRegularExpression word(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    QStringList words;
    for (const QRegularExpressionMatch &m : word.globalMatch(text))
        words << (m.captured(0).startsWith(QLatin1Char('"')) ? m.captured(1) : m.captured(2));
    return words;
}

// The files an Include names: ~ for the home, a relative name from ~/.ssh,
// wildcards in the file's own name.
QStringList includedFiles(const QString &pattern)
{
    QString path = pattern;
    if (path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    else if (!path.startsWith(QLatin1Char('/')))
        path = QDir::homePath() + QStringLiteral("/.ssh/") + path;
    const QFileInfo info(path);
    const QDir folder = info.dir();
    QStringList files;
    // Only the last part of the path is a pattern; folders are taken as written. Hidden files
    // match too, and names come sorted.
    for (const QString &name : folder.entryList({info.fileName()}, QDir::Files | QDir::Hidden, QDir::Name))
        files << folder.filePath(name);
    return files;
}

// The names of the Host lines of an ssh configuration file that name one
// host (no pattern, no negation), and of the files its Include lines name
// when `includes` is set. A file that is not there or cannot be read adds
// nothing.
void readConfiguredHosts(const QString &file, bool includes, QStringList *hosts)
{
    QFile config(file);
    // A folder or missing path fails isFile, and the size is checked before the file is opened.
    if (!QFileInfo(file).isFile() || config.size() > MaxConfigSize || !config.open(QIODevice::ReadOnly))
        return;
    // A keyword, then "=" or blanks, then the rest of the line. Blank lines and lines opening with
    // "#" do not match and are skipped.
    static const QRegularExpression line(QStringLiteral("^\\s*(\\w+)\\s*(?:=\\s*|\\s+)(.*)$"));
    static const QRegularExpression wildcard(QStringLiteral("[*?!]"));
    const QStringList lines = QString::fromUtf8(config.readAll()).split(QLatin1Char('\n'));
    for (const QString &text : lines) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        // Keywords are compared in lower case, so Host, HOST and host all count.
        const QString keyword = m.captured(1).toLower();
        const QStringList words = configWords(m.captured(2));
        if (keyword == QLatin1String("host")) {
            for (const QString &name : words) {
                // A word opening with "#" starts a comment and ends the line; an empty word ends
                // it too.
                if (name.isEmpty() || name.startsWith(QLatin1Char('#')))
                    break;
                // "*", "?" or "!" marks a pattern or a negation, which is skipped; a name already
                // in the list is not added again.
                if (!name.contains(wildcard) && !hosts->contains(name))
                    hosts->append(name);
            }
        } else if (keyword == QLatin1String("include") && includes) {
            for (const QString &pattern : words)
                for (const QString &included : includedFiles(pattern))
                    readConfiguredHosts(included, false, hosts);
        }
    }
}

// A host as the user writes it: [user@]host[:port], an IPv6 address in
// brackets before a port.
QString hostText(const Location &location)
{
    // Port 0 means none: the host is returned as it stands.
    if (!location.port)
        return location.host;
    QString host = location.host;
    // With no "@", at is -1 and the whole host is searched for a colon. Example: host "me@::1",
    // port 22 gives "me@[::1]:22".
    const qsizetype at = host.lastIndexOf(QLatin1Char('@'));
    if (host.indexOf(QLatin1Char(':'), at + 1) >= 0)
        host = host.left(at + 1) + QLatin1Char('[') + host.mid(at + 1) + QLatin1Char(']');
    return QStringLiteral("%1:%2").arg(host).arg(location.port);
}

// The host typed, [user@]host[:port], as a location with no path yet;
// nullopt, with `error` set, when it is not one.
std::optional<Location> hostLocation(const QString &typed, QString *error)
{
    QString host = typed.trimmed();
    if (host.isEmpty()) {
        *error = QStringLiteral("Name the host: host, user@host or host:port.");
        return std::nullopt;
    }
    // A bare IPv6 address takes no port: its brackets are added here.
    const qsizetype at = host.lastIndexOf(QLatin1Char('@'));
    if (host.count(QLatin1Char(':')) > 1 && !host.contains(QLatin1Char('[')))
        host = host.left(at + 1) + QLatin1Char('[') + host.mid(at + 1) + QLatin1Char(']');
    // No blank, slash or second @, and nothing ssh would take for an option.
    static const QRegularExpression form(QStringLiteral("^(?:[^@\\s/:\\[\\]-][^@\\s/:\\[\\]]*@)?"
                                                        "(?:\\[[^\\]\\s/@]+\\]|[^@\\s/:\\[\\]-][^@\\s/:\\[\\]]*)"
                                                        "(?::(\\d+))?$"));
    const QRegularExpressionMatch m = form.match(host);
    if (!m.hasMatch()) {
        *error = QStringLiteral("\"%1\" is not a host: write host, user@host or host:port.")
                     .arg(typed.trimmed());
        return std::nullopt;
    }
    // More than five digits gives 0, so toInt cannot overflow and the range check fails. Example:
    // "h:123456" and "h:0" are refused; with no port, capture 1 is empty and nothing is checked.
    const int port = m.captured(1).size() <= 5 ? m.captured(1).toInt() : 0;
    if (m.capturedLength(1) && (port < 1 || port > 65535)) {
        *error = QStringLiteral("%1: the port must be a number from 1 to 65535.").arg(typed.trimmed());
        return std::nullopt;
    }
    // The host is read by Location::parse as a URL with a placeholder path, which is then cleared;
    // a parse error lands in error.
    std::optional<Location> location = Location::parse(QStringLiteral("ssh://%1/x").arg(host), error);
    if (location)
        location->path.clear();
    return location;
}

// A path typed for a host: absolute, or from the login's home ("~/...",
// or relative as scp takes it); no slash at the end but the root's.
QString hostPath(const QString &typed)
{
    QString path = typed.trimmed();
    // Nothing typed means the login's home.
    if (path.isEmpty() || path == QLatin1String("~"))
        return QStringLiteral("~");
    // Example: "bot/x.conf" becomes "~/bot/x.conf"; "/etc//" ends as "/etc", and "/" stays "/".
    if (!path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("~/")))
        path = QStringLiteral("~/") + path;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString parentOf(const QString &path)
{
    // Example: "~/a/b" gives "~/a", "/etc" gives "/", and "~" has no slash so it gives "~" itself.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral("~");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString joined(const QString &folder, const QString &name)
{
    // No doubled slash after "/". joined(folder, QString()) yields the folder with one trailing
    // slash.
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// A name as the list shows it: on one line.
QString shown(const QString &name)
{
    QString line = name;
    // A line break in a name becomes one fixed character so each entry stays on one row; NameRole
    // keeps the real name.
    return line.replace(QLatin1Char('\n'), QChar(0x21B5));
}

} // namespace

HostDialog::HostDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HostDialog"));
    setWindowTitle(QStringLiteral("Open on a Host"));

    HostEdit = new QComboBox(this);
    HostEdit->setObjectName(QStringLiteral("HostEdit"));
    HostEdit->setEditable(true);
    // Typed hosts are not added to the list; it is filled only from the settings and the config.
    HostEdit->setInsertPolicy(QComboBox::NoInsert);
    HostEdit->setToolTip(QStringLiteral("The host as ssh takes it: an alias of ~/.ssh/config, host, "
                                        "user@host or host:port"));
    PathEdit = new QLineEdit(this);
    PathEdit->setObjectName(QStringLiteral("PathEdit"));
    PathEdit->setPlaceholderText(QStringLiteral("/home/bot/eggdrop.conf or ~/eggdrop/eggdrop.conf"));
    ListButton = new QPushButton(QStringLiteral("&List"), this);
    ListButton->setObjectName(QStringLiteral("ListButton"));
    ListButton->setAutoDefault(false);
    UpButton = new QPushButton(QStringLiteral("&Up"), this);
    UpButton->setObjectName(QStringLiteral("UpButton"));
    UpButton->setAutoDefault(false);
    UpButton->setEnabled(false);
    FolderList = new QListWidget(this);
    FolderList->setObjectName(QStringLiteral("FolderList"));
    FolderList->setAccessibleName(QStringLiteral("Folders and files on the host"));
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setWordWrap(true);
    // Plain text, so a host name or error holding markup shows as typed.
    StatusLabel->setTextFormat(Qt::PlainText);
    StatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    CancelListButton = new QPushButton(QStringLiteral("Stop"), this);
    CancelListButton->setObjectName(QStringLiteral("CancelListButton"));
    CancelListButton->setAutoDefault(false);
    // browse's wait callback shows it once a listing has run StopShownAfter ms; setBusy(false)
    // hides it.
    CancelListButton->hide();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OpenButton = buttons->button(QDialogButtonBox::Ok);
    OpenButton->setObjectName(QStringLiteral("OpenButton"));
    OpenButton->setText(QStringLiteral("Open"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Host:"), HostEdit);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(PathEdit, 1);
    pathRow->addWidget(ListButton);
    pathRow->addWidget(UpButton);
    auto *pathLabel = new QLabel(QStringLiteral("&File:"), this);
    pathLabel->setBuddy(PathEdit);
    form->addRow(pathLabel, pathRow);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(StatusLabel, 1);
    statusRow->addWidget(CancelListButton, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(FolderList, 1);
    layout->addLayout(statusRow);
    layout->addWidget(buttons);
    resize(560, 440);

    // The hosts used before, most recent first, then those of ~/.ssh/config.
    const std::unique_ptr<QSettings> kept = settings();
    QStringList hosts = kept->value(hostsKey()).toStringList();
    // readConfiguredHosts adds only names not yet in the list, so the configured hosts follow the
    // ones used before.
    readConfiguredHosts(QDir::homePath() + QStringLiteral("/.ssh/config"), true, &hosts);
    hosts.removeDuplicates();
    HostEdit->addItems(hosts);
    // No item is selected, so the edit shows the last host rather than the first item.
    HostEdit->setCurrentIndex(-1);
    HostEdit->setEditText(kept->value(lastHostKey()).toString());
    const QString folder = kept->value(lastFolderKey()).toString();
    if (!folder.isEmpty())
        PathEdit->setText(joined(folder, QString()));
    updateOpen();

    connect(HostEdit, &QComboBox::editTextChanged, this, [this](const QString &host) {
        // Only a host different from the one the list was made for clears it, and not during a
        // listing, whose event pump can deliver edits. Clearing m_folder makes take ignore entries
        // that are still shown.
        if (host.trimmed() != m_folderHost && !m_busy) {
            FolderList->clear(); // it showed another host's folder
            m_folder.clear();
            UpButton->setEnabled(false);
        }
        updateOpen();
    });
    connect(PathEdit, &QLineEdit::textChanged, this, &HostDialog::updateOpen);
    connect(PathEdit, &QLineEdit::returnPressed, this, &HostDialog::listPath);
    connect(HostEdit->lineEdit(), &QLineEdit::returnPressed, this, &HostDialog::listPath);
    connect(ListButton, &QPushButton::clicked, this, &HostDialog::listPath);
    connect(UpButton, &QPushButton::clicked, this, [this] { browse(m_folder, Browse::Parent); });
    // Taken after the view is done with the item, which a listing replaces.
    connect(FolderList, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // The item's data are copied now because the item may be deleted by the time the queued
        // take runs.
        QMetaObject::invokeMethod(
            this,
            [this, up = item->data(UpRole).toBool(), isFolder = item->data(FolderRole).toBool(),
             name = item->data(NameRole).toString()] { take(up, isFolder, name); },
            Qt::QueuedConnection);
    });
    // Only raises the flag: the wait callback returns false on its next call and the Place
    // operation ends.
    connect(CancelListButton, &QPushButton::clicked, this, [this] { m_stop = true; });
    connect(buttons, &QDialogButtonBox::accepted, this, &HostDialog::tryAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &HostDialog::reject);
}

std::optional<Location> HostDialog::choose(QWidget *parent)
{
    HostDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.location();
}

void HostDialog::remember(const Location &opened)
{
    // Local files are not recorded.
    if (opened.isLocal())
        return;
    const std::unique_ptr<QSettings> kept = settings();
    const QString host = hostText(opened);
    QStringList hosts = kept->value(hostsKey()).toStringList();
    // The host is removed, then put first, so it appears once. Example: ten kept and a new one
    // gives eleven, and the last is dropped.
    hosts.removeAll(host);
    hosts.prepend(host);
    while (hosts.size() > MaxHosts)
        hosts.removeLast();
    kept->setValue(hostsKey(), hosts);
    kept->setValue(lastHostKey(), host);
    // The folder of the opened file, which the constructor puts back into PathEdit.
    kept->setValue(lastFolderKey(), opened.folder().path);
}

std::optional<Location> HostDialog::location(QString *error) const
{
    QString why;
    // When the host is refused, why holds its error and the path is not looked at.
    std::optional<Location> chosen = hostLocation(HostEdit->currentText(), &why);
    const QString typed = PathEdit->text().trimmed();
    const QString path = hostPath(typed);
    // Example: "~/bot/" gives path "~/bot" and counts as a folder; path is set first so
    // displayName names the folder in the message.
    const bool folder = typed.endsWith(QLatin1Char('/')) || path == QLatin1String("~") || path == QLatin1String("/");
    if (chosen && folder) {
        chosen->path = path;
        why = QStringLiteral("%1 is a folder: choose a file in it.").arg(chosen->displayName());
        chosen.reset();
    } else if (chosen) {
        // Read as the URL a user would write for it, where % is the escape.
        chosen->path = QString(path).replace(QLatin1Char('%'), QStringLiteral("%25"));
        // Rebuilt through toString and parse, so the Location returned is what the URL form gives;
        // a parse error replaces why.
        chosen = Location::parse(chosen->toString(), &why);
    }
    if (error)
        *error = why;
    return chosen;
}

void HostDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter in the fields lists, and on an entry takes it: it does not
    // open whatever the fields hold.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = focusWidget();
    // Enter in these is taken by their own returnPressed or itemActivated handlers; swallowing it
    // here keeps the default Open button from firing as well.
    if (enter && (focus == PathEdit || focus == HostEdit->lineEdit() || focus == FolderList)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void HostDialog::done(int result)
{
    // done can run from inside browse's event pump (Escape, closing); the flag makes the Place
    // call stop waiting.
    m_stop = true; // a listing under way ends
    QDialog::done(result);
}

void HostDialog::listPath()
{
    browse(hostPath(PathEdit->text()), Browse::PathOrItsFolder);
}

// An entry of the list taken: "..", a folder to go into, or the file.
void HostDialog::take(bool up, bool isFolder, const QString &name)
{
    // Ignored during a listing, and when m_folder is empty, as after the host changed.
    if (m_busy || m_folder.isEmpty())
        return;
    if (up) {
        browse(m_folder, Browse::Parent);
    } else if (isFolder) {
        browse(joined(m_folder, name), Browse::Folder);
    } else {
        PathEdit->setText(joined(m_folder, name));
        // A file taken fills the path and is opened at once if location accepts it.
        tryAccept();
    }
}

// Lists a folder on the host, keeping the window responsive; `how` says
// which: the path's own, or the folder of the file it names; the folder
// itself; its parent. A failure leaves the list as it was and says why.
void HostDialog::browse(const QString &path, Browse how)
{
    // The wait callback pumps events, so another List, Up or take can arrive while one runs.
    if (m_busy)
        return;
    QString error;
    const QString typedHost = HostEdit->currentText().trimmed();
    const std::optional<Location> place = hostLocation(typedHost, &error);
    if (!place) {
        StatusLabel->setText(error);
        return;
    }
    const std::shared_ptr<Place::Place> there = Place::placeOf(*place);
    StatusLabel->setText(QStringLiteral("Looking at %1...").arg(there->where(path)));
    m_stop = false;
    setBusy(true);
    QElapsedTimer clock;
    clock.start();
    // Called by Place while it waits: it keeps the window drawn, shows Stop after StopShownAfter
    // ms, and returns false once Stop or done set m_stop. clock is captured by reference and lives
    // until browse returns.
    const Place::KeepWaiting wait = [this, &clock] {
        QCoreApplication::processEvents();
        if (CancelListButton->isHidden() && clock.elapsed() >= StopShownAfter)
            CancelListButton->show();
        return !m_stop;
    };
    QString folder = path, select, note;
    QList<Place::Entry> entries;
    const Place::Outcome outcome = browseSteps(*there, &folder, &select, &note, &entries, how, wait);
    // Cleared before the outcome is checked, so a failure also frees the window.
    setBusy(false);
    if (!outcome) {
        StatusLabel->setText(outcome.error);
        return;
    }
    // Recorded only on success; the host-edit handler keeps the list while the typed host matches
    // it.
    m_folderHost = typedHost;
    showEntries(folder, entries, select);
    if (how != Browse::PathOrItsFolder)
        PathEdit->setText(folder);
    StatusLabel->setText(note);
}

Place::Outcome HostDialog::browseSteps(Place::Place &place, QString *folder, QString *select, QString *note,
                                       QList<Place::Entry> *entries, Browse how, const Place::KeepWaiting &wait)
{
    // A path that is not a folder lists its parent with the file's name selected. Example:
    // "~/bot/bot.conf" lists "~/bot" and selects "bot.conf"; a missing file also gets the note.
    if (how == Browse::PathOrItsFolder) {
        Place::FileStat stat;
        if (Place::Outcome looked = place.stat(*folder, false, &stat, wait); !looked)
            return looked;
        if (!stat.isFolder) {
            if (!stat.exists)
                *note = QStringLiteral("%1 is not there.").arg(place.where(*folder));
            *select = folder->section(QLatin1Char('/'), -1);
            *folder = parentOf(*folder);
        }
    } else if (how == Browse::Parent) {
        // parentOf("~") is "~", so the home is found first by a remote shell. Example: pwd prints
        // "/home/bot" and a line break; the last byte is chopped and the parent listed is "/home".
        if (*folder == QLatin1String("~")) { // the home's parent: the home is asked first
            QByteArray home;
            int status = 0;
            if (Place::Outcome found = place.run("cd && pwd", {}, {}, &home, &status, wait); !found)
                return found;
            // A non-zero exit status, or output that is not an absolute path, fails.
            if (status != 0 || !home.startsWith('/'))
                return Place::Outcome::failure(
                    QStringLiteral("Cannot find the home folder on %1.").arg(place.host()));
            home.chop(1);
            *folder = QString::fromLocal8Bit(home);
        }
        *folder = parentOf(*folder);
    }
    // Each case ends by listing *folder; for Folder it is the path as given.
    return place.list(*folder, entries, wait);
}

void HostDialog::showEntries(const QString &folder, const QList<Place::Entry> &entries, const QString &select)
{
    const QFileIconProvider icons;
    const QIcon folderIcon = icons.icon(QAbstractFileIconProvider::Folder);
    const QIcon fileIcon = icons.icon(QAbstractFileIconProvider::File);
    FolderList->clear();
    // No ".." at the root; "~" gets one, which take resolves through Parent.
    if (folder != QLatin1String("/")) {
        auto *up = new QListWidgetItem(folderIcon, QStringLiteral(".."), FolderList);
        up->setData(UpRole, true);
        up->setData(FolderRole, true);
    }
    for (const Place::Entry &entry : entries) {
        auto *item = new QListWidgetItem(entry.isFolder ? folderIcon : fileIcon, shown(entry.name), FolderList);
        item->setData(NameRole, entry.name);
        item->setData(FolderRole, entry.isFolder);
        // Only an exact name match is selected.
        if (!select.isEmpty() && entry.name == select)
            FolderList->setCurrentItem(item);
    }
    // Set after the items exist, so take joins names to the folder now shown.
    m_folder = folder;
    UpButton->setEnabled(folder != QLatin1String("/"));
}

void HostDialog::setBusy(bool busy)
{
    m_busy = busy;
    ListButton->setEnabled(!busy);
    FolderList->setEnabled(!busy);
    // Up only with a folder shown that is not the root.
    UpButton->setEnabled(!busy && !m_folder.isEmpty() && m_folder != QLatin1String("/"));
    if (!busy)
        CancelListButton->hide();
    updateOpen();
}

void HostDialog::updateOpen()
{
    // Open needs no listing and both fields filled; the full check waits for tryAccept.
    OpenButton->setEnabled(!m_busy && !HostEdit->currentText().trimmed().isEmpty()
                           && !PathEdit->text().trimmed().isEmpty());
}

void HostDialog::tryAccept()
{
    // Enter or Open can arrive through the event pump during a listing; they do nothing then.
    if (m_busy)
        return;
    QString error;
    if (!location(&error)) {
        StatusLabel->setText(error);
        return;
    }
    accept();
}
