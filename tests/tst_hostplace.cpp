// A host's place over the system's ssh, on the kit's sshd: files read and
// replaced byte for byte, their mode, links and copies kept, changes seen,
// a connection cut in the middle of a save, a changed host key, plain
// messages, one login for the session, and ssh's questions answered
// through the program.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "askpass.h"
#include "hostplace.h"
#include "sshkit.h"

using Place::HostPlace;

namespace {

// Null until main hands it to sshkit::runTests; the tests reach the kit's sshd, its folders, its
// login count and its passphrase through it.
sshkit::Host *host = nullptr;

// Gives an empty array for a file that is missing or unreadable, which roundTrip takes as a sample
// not at hand.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The chmod after writing sets the exact mode, whatever the umask gave a newly made file; 0644
// unless a mode is given.
void writeLocal(const QString &path, const QByteArray &bytes, int mode = 0644)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

// The permission bits together with the setuid, setgid and sticky bits, e.g. 0640 for a plain file
// whose st_mode is 0100640. Gives -1 when stat fails, as it does for a missing file.
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Bytes of every value, lines ended by LF, CR LF and CR, and NULs.
QByteArray randomBytes(int size, quint32 seed)
{
    // Each step picks one of eight cases: CR LF, NUL, LF and CR come one time in eight each, and
    // any byte value otherwise. The same seed always gives the same bytes, and the result can pass
    // `size` by one byte when CR LF is added last.
    QRandomGenerator random(seed);
    QByteArray bytes;
    while (bytes.size() < size) {
        switch (random.bounded(8)) {
        case 0: bytes += "\r\n"; break;
        case 1: bytes += '\0'; break;
        case 2: bytes += '\n'; break;
        case 3: bytes += '\r'; break;
        default: bytes += char(random.bounded(256));
        }
    }
    return bytes;
}

int umaskNow()
{
    // The umask can only be read by setting it, so 022 is set briefly and the old mask put back.
    // With a mask of 022 a new file gets 0666 & ~022 = 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return int(mask);
}

// A step that must succeed; its message when it does not.
#define DONE(step)                                                                                           \
    do {                                                                                                     \
        const Place::Outcome outcome_ = (step);                                                              \
        QVERIFY2(outcome_.ok, qPrintable(outcome_.error));                                                   \
    } while (false)

// A save's temporary files are named like ".eggdrop.conf.quillmarsh-Ab12Cd"; QDir::Hidden is
// needed because they begin with a dot.
QStringList temporaryFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.quillmarsh-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

class HostPlaceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<HostPlace> place;

private slots:
    void initTestCase()
    {
        if (!host->started())
            QSKIP(qPrintable(QStringLiteral("sshd cannot run here: ") + host->whyNot()));
        Place::AskpassBridge::instance().setProgram(QStringLiteral(QUILLMARSH_PROGRAM));
        // One place on bothost, shared by most tests; cleanupTestCase releases it after the last
        // one.
        place = std::make_unique<HostPlace>(QStringLiteral("bothost"));
    }
    void cleanupTestCase() { place.reset(); }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        // The kit's own copy of Eggdrop 1.10's sample configuration.
        QTest::newRow("Eggdrop 1.10's sample") << sshkit::eggdrop110Sample() << "eggdrop.conf";
        // The Debian samples are read from the system's docs, and their rows are skipped where
        // that package is not installed.
        QTest::newRow("Debian's sample") << fileBytes("/usr/share/doc/eggdrop-data/examples/eggdrop.conf")
                                         << "debian.conf";
        QTest::newRow("Debian's basic sample")
            << fileBytes("/usr/share/doc/eggdrop-data/examples/eggdrop-basic.conf") << "basic.conf";
        QTest::newRow("random bytes, CR, LF, NUL") << randomBytes(300000, 7) << "random.conf";
        // Quotes, "$HOME", backquotes and a backslash in the name must reach the host's shell as
        // plain characters.
        QTest::newRow("one byte") << QByteArray("x") << "it's a \"bot\" $HOME `x` \\.conf";
        // A newline and " -x" in a name, which parsing by lines or by options would split.
        QTest::newRow("a name with a newline") << randomBytes(1000, 8) << "two\nlines -x.conf";
    }
    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        if (bytes.isEmpty())
            QSKIP("the file is not at hand");
        // The kit's folder is on this machine and sshd runs here, so fileBytes reads the host's
        // copy directly.
        const QString path = host->folder("roundtrip") + '/' + name;
        DONE(place->write(path, bytes, {}));
        QCOMPARE(fileBytes(path), bytes);
        QByteArray back;
        // Here -1 leaves the size unlimited, while messages() passes 4096 for a 5000-byte file and
        // gets "too large".
        const Place::Outcome read = place->read(path, -1, &back);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(back, bytes);
        Place::FileStat stat;
        DONE(place->stat(path, true, &stat));
        // A plain file, neither a folder nor a link, readable, whose size and hex SHA-256 match
        // the bytes written.
        QVERIFY(stat.exists && stat.isFile && !stat.isFolder && !stat.isLink && stat.readable);
        QCOMPARE(stat.size, bytes.size());
        QCOMPARE(stat.sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        // A finished save leaves no temporary file in the folder.
        QVERIFY(temporaryFiles(host->path("roundtrip")).isEmpty());
    }

    // The file keeps its mode; a new one has the user's default, or is the
    // owner's alone when it holds a password; a replaced one holding a
    // password gives others nothing.
    void mode_data()
    {
        QTest::addColumn<int>("before"); // -1: no file yet
        QTest::addColumn<bool>("secret");
        QTest::addColumn<int>("after");
        QTest::newRow("0640 kept") << 0640 << false << 0640;
        QTest::newRow("0600 kept") << 0600 << false << 0600;
        QTest::newRow("0755 kept") << 0755 << false << 0755;
        // Saving a password into a 0644 file takes away the others' read bit, giving 0640, while a
        // 0640 file keeps its mode.
        QTest::newRow("0644 with a password") << 0644 << true << 0640;
        QTest::newRow("0640 with a password") << 0640 << true << 0640;
        // A new file gets the umask's default, e.g. 0666 & ~022 = 0644, and a new one holding a
        // password gets 0600.
        QTest::newRow("new") << -1 << false << (0666 & ~umaskNow());
        QTest::newRow("new with a password") << -1 << true << 0600;
    }
    void mode()
    {
        QFETCH(int, before);
        QFETCH(bool, secret);
        QFETCH(int, after);
        // Each row has its own file, named after its tag. The file is removed first, so the "new"
        // rows really start with none.
        const QString path = host->folder("mode") + '/' + QTest::currentDataTag();
        QFile::remove(path);
        if (before >= 0)
            writeLocal(path, "old", before);
        Place::WriteOptions options;
        options.secret = secret;
        DONE(place->write(path, "new", options));
        QCOMPARE(fileBytes(path), QByteArray("new"));
        QCOMPARE(modeOf(path), after);
    }

    void groupKept()
    {
        const QString path = host->folder("group") + "/eggdrop.conf";
        writeLocal(path, "old", 0640);
        // As root the file is given group 65534, so a save that reset the group to the owner's own
        // would show. Other users use their own group, which they can always set.
        const gid_t group = ::getuid() == 0 ? 65534 : ::getgid();
        QCOMPARE(::chown(QFile::encodeName(path).constData(), uid_t(-1), group), 0);
        DONE(place->write(path, "new", {}));
        // The save keeps both the group and the owner.
        QCOMPARE(QFileInfo(path).groupId(), uint(group));
        QCOMPARE(QFileInfo(path).ownerId(), uint(::getuid()));
    }

    void linkStaysLink()
    {
        const QString folder = host->folder("link");
        writeLocal(folder + "/real.conf", "old", 0640);
        QFile::remove(folder + "/eggdrop.conf");
        // A relative link in the same folder. The save writes through it, so the link stays a link
        // and its target gets the new bytes with its mode kept.
        QVERIFY(QFile::link("real.conf", folder + "/eggdrop.conf"));
        DONE(place->write(folder + "/eggdrop.conf", "new", {}));
        QVERIFY(QFileInfo(folder + "/eggdrop.conf").isSymLink());
        QCOMPARE(fileBytes(folder + "/real.conf"), QByteArray("new"));
        QCOMPARE(modeOf(folder + "/real.conf"), 0640);
        Place::FileStat stat;
        // With false, stat reports the link itself as isLink, and isFile from what it points to.
        DONE(place->stat(folder + "/eggdrop.conf", false, &stat));
        QVERIFY(stat.isLink && stat.isFile);
    }

    void keepCopy_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("secret");
        QTest::addColumn<int>("copyMode");
        QTest::newRow("0640") << 0640 << false << 0640;
        QTest::newRow("0644") << 0644 << false << 0644;
        // A copy of a 0644 file holding a password loses the others' bits and becomes 0640.
        QTest::newRow("0644 with a password") << 0644 << true << 0640;
    }
    void keepCopy()
    {
        QFETCH(int, mode);
        QFETCH(bool, secret);
        QFETCH(int, copyMode);
        const QString folder = host->folder(QStringLiteral("keep/") + QTest::currentDataTag());
        const QByteArray bytes = randomBytes(5000, 3);
        writeLocal(folder + "/eggdrop.conf", bytes, mode);
        // Removed first, so the first keepCopy makes the copy fresh.
        QFile::remove(folder + "/eggdrop.conf.bak");
        DONE(place->keepCopy(folder + "/eggdrop.conf", folder + "/eggdrop.conf.bak", secret));
        QCOMPARE(fileBytes(folder + "/eggdrop.conf.bak"), bytes);
        QCOMPARE(modeOf(folder + "/eggdrop.conf.bak"), copyMode);
        // A second copy onto an existing one fails, and the message names the copy on bothost.
        const Place::Outcome again = place->keepCopy(folder + "/eggdrop.conf", folder + "/eggdrop.conf.bak", secret);
        QVERIFY(!again.ok && again.error.contains("eggdrop.conf.bak on bothost"));
    }

    void statSeesChange_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("sameTime");
        QTest::addColumn<bool>("differs");
        // In "nothing" the bytes and the time stay. "size" adds a byte. "time" moves the
        // modification time by a microsecond and keeps the same bytes. "checksum alone" changes
        // one letter, so the size and time match and only the SHA-256 differs.
        QTest::newRow("nothing") << QByteArray("set nick Bot\n") << true << false;
        QTest::newRow("size") << QByteArray("set nick Bots\n") << true << true;
        QTest::newRow("time") << QByteArray("set nick Bot\n") << false << true;
        QTest::newRow("checksum alone") << QByteArray("set nick Bat\n") << true << true;
    }
    void statSeesChange()
    {
        QFETCH(QByteArray, after);
        QFETCH(bool, sameTime);
        QFETCH(bool, differs);
        const QString path = host->folder("stat") + "/eggdrop.conf";
        writeLocal(path, "set nick Bot\n");
        Place::FileStat before, now;
        // The stat taken before any change, for the comparison at the end.
        DONE(place->stat(path, true, &before));
        QVERIFY(before.modifiedNs > 0);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        writeLocal(path, after);
        // Both times from before the rewrite are put back, so the modification time matches the
        // first stat unless the row moves it.
        timespec times[2] = {st.st_atim, st.st_mtim};
        // The time moves 1000 nanoseconds later, kept below one second: e.g. 999999500 becomes
        // 500.
        if (!sameTime)
            times[1].tv_nsec = (times[1].tv_nsec + 1000) % 1000000000;
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        DONE(place->stat(path, true, &now));
        QCOMPARE(now.differsFrom(before), differs);
        // 0644 is writeLocal's default mode.
        QCOMPARE(now.mode, 0644u);
        QCOMPARE(now.owner, uint(::getuid()));
    }

    // The connection cut at points across an upload: the file on the host
    // is the old one or the new one, whole, and the next save leaves no
    // temporary file behind.
    void drop_data()
    {
        QTest::addColumn<int>("point");
        // Eight rows, for points 0 to 7.
        for (int point = 0; point < 8; ++point)
            QTest::newRow(qPrintable(QStringLiteral("point %1 of 8").arg(point + 1))) << point;
    }
    void drop()
    {
        QFETCH(int, point);
        const QString folder = host->folder("drop");
        const QString path = folder + "/eggdrop.conf";
        const QByteArray old = randomBytes(20000, 11);
        const QByteArray next = randomBytes(400000, 12);
        // Being static, the span is measured once, in the first row, and the later rows reuse it.
        static const std::pair<qint64, qint64> span = uploadSpan(path, next);
        QVERIFY(span.second > span.first);
        writeLocal(path, old, 0640);
        // Point 0 cuts at the start of the upload and point 7 at its end; with a span from 1000 to
        // 8000, point 3 cuts at 1000 + 7000 * 3 / 7 = 4000.
        const qint64 cut = span.first + (span.second - span.first) * point / 7;
        // The relayed connection to the host is cut after this many bytes from the client.
        qputenv("QUILLMARSH_DROP_AFTER", QByteArray::number(cut));
        // The result is not checked, since a cut may fail the save or come after it has finished.
        HostPlace(QStringLiteral("relayed")).write(path, next, {});
        qunsetenv("QUILLMARSH_DROP_AFTER");
        const QByteArray after = fileBytes(path);
        // The file holds either the whole old content or the whole new one; on failure the message
        // gives the size found.
        QVERIFY2(after == old || after == next, qPrintable(QStringLiteral("%1 bytes").arg(after.size())));
        // Either way the mode stays 0640.
        QCOMPARE(modeOf(path), 0640);
        // What a save cut short may leave when the host's shell is killed
        // outright.
        writeLocal(folder + "/.eggdrop.conf.quillmarsh-Ab12Cd", next.left(1000), 0600);
        // The next save, through the shared place, succeeds and takes the leftover file away.
        DONE(place->write(path, "saved again", {}));
        QCOMPARE(fileBytes(path), QByteArray("saved again"));
        QCOMPARE(temporaryFiles(folder), QStringList());
    }

    void changedHostKey()
    {
        const QString path = host->folder("changed") + "/eggdrop.conf";
        writeLocal(path, "old");
        // The host key of "changed" does not match the one known.
        HostPlace changed(QStringLiteral("changed"));
        const Place::Outcome written = changed.write(path, "new", {});
        QVERIFY(!written.ok);
        // The error keeps ssh's own warning and names the host.
        QVERIFY2(written.error.contains("REMOTE HOST IDENTIFICATION HAS CHANGED")
                     && written.error.contains("Host key verification failed")
                     && written.error.contains("changed"),
                 qPrintable(written.error));
        // The file is unchanged, and no temporary file is left.
        QCOMPARE(fileBytes(path), QByteArray("old"));
        QVERIFY(temporaryFiles(host->path("changed")).isEmpty());
    }

    void messages_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("file"); // under the folder "messages"
        QTest::addColumn<int>("mode");     // given to the file first; -1 none
        QTest::addColumn<bool>("needsPermissions");
        QTest::addColumn<QString>("says");
        QTest::newRow("read, not there") << "read" << "missing.conf" << -1 << false << "is not there";
        // An empty file name makes the path the folder itself.
        QTest::newRow("read, a folder") << "read" << "" << -1 << false << "is a folder";
        // 5000 bytes, read with a limit of 4096.
        QTest::newRow("read, too large") << "read" << "large.conf" << 0644 << false << "too large";
        // Mode 0 keeps out only a user whom file permissions bind.
        QTest::newRow("read, not readable") << "read" << "secret.conf" << 0 << true << "permission denied";
        QTest::newRow("stat, not there") << "stat" << "missing.conf" << -1 << false << "";
        QTest::newRow("write, not writable") << "write" << "locked.conf" << 0444 << true
                                             << "permission denied. The file is as it was.";
        // The folder "shut" is made 0555 below, so no file can be made in it.
        QTest::newRow("write, folder not writable") << "write" << "shut/new.conf" << -1 << true
                                                    << "no file can be made in its folder";
        QTest::newRow("write, folder not there") << "write" << "none/new.conf" << -1 << false << "is not there";
        QTest::newRow("list, not a folder") << "list" << "large.conf" << 0644 << false << "is not a folder";
        QTest::newRow("list, not there") << "list" << "none" << -1 << false << "is not there";
    }
    void messages()
    {
        QFETCH(QString, step);
        QFETCH(QString, file);
        QFETCH(int, mode);
        QFETCH(bool, needsPermissions);
        QFETCH(QString, says);
        // Where permissions do not bind this user, as for root, these rows would succeed, so they
        // are skipped.
        if (needsPermissions && !host->permissionsBind())
            QSKIP("files' permissions do not bind this user");
        const QString folder = host->folder("messages");
        // Every row makes "shut" and sets it to 0555, but only the "shut/new.conf" row writes into
        // it.
        QDir(folder).mkpath("shut");
        ::chmod(QFile::encodeName(folder + "/shut").constData(), 0555);
        const QString path = file.isEmpty() ? folder : folder + '/' + file;
        // 5000 bytes, above the 4096 limit of the read below.
        const QByteArray before = QByteArray(5000, 'x');
        if (mode >= 0)
            writeLocal(path, before, mode);
        Place::Outcome outcome;
        if (step == "read") {
            QByteArray bytes;
            outcome = place->read(path, 4096, &bytes);
            QVERIFY(bytes.isEmpty());
        } else if (step == "stat") {
            Place::FileStat stat;
            outcome = place->stat(path, true, &stat);
            // A missing file is no error for stat: it succeeds with exists false, and the message
            // checks below do not apply.
            QVERIFY(outcome.ok && !stat.exists);
            return;
        } else if (step == "write") {
            outcome = place->write(path, "new", {});
            // A failed write leaves an existing file as it was and makes none where there was
            // none.
            if (mode >= 0)
                QCOMPARE(fileBytes(path), before);
            else
                QVERIFY(!QFileInfo::exists(path));
        } else {
            QList<Place::Entry> entries;
            outcome = place->list(path, &entries);
        }
        QVERIFY(!outcome.ok);
        // The message names the path on bothost, either at its start or before a colon.
        QVERIFY2(outcome.error.startsWith(path + " on bothost") || outcome.error.contains(path + " on bothost:"),
                 qPrintable(outcome.error));
        QVERIFY2(outcome.error.contains(says), qPrintable(outcome.error));
        // No temporary file remains in the path's folder.
        QVERIFY(temporaryFiles(QFileInfo(path).path()).isEmpty());
    }

    void list()
    {
        const QString folder = host->folder("list");
        // Names with a newline, a leading dash, a leading dot, a quote and a capital letter.
        for (const char *name : {"b.conf", "a file\nwith a newline", "-x", ".hidden", "it's", "Zed"})
            writeLocal(folder + '/' + QString::fromUtf8(name), "x");
        for (const char *name : {"logs", "A folder", ".dot"})
            QDir(folder).mkpath(QString::fromUtf8(name));
        // A link to a folder is listed as a folder.
        QVERIFY(QFile::link("logs", folder + "/link to logs"));
        QList<Place::Entry> entries;
        DONE(place->list(folder, &entries));
        QStringList seen;
        for (const Place::Entry &entry : entries)
            seen << (entry.isFolder ? "d:" : "f:") + entry.name;
        // Folders come first, then files, each sorted by bytes. "-" and "." sort before capitals
        // and capitals before lower case, so "Zed" comes before "a file". Hidden names are listed
        // too.
        QCOMPARE(seen, QStringList({"d:.dot", "d:A folder", "d:link to logs", "d:logs", "f:-x", "f:.hidden",
                                    "f:Zed", "f:a file\nwith a newline", "f:b.conf", "f:it's"}));
    }

    // The first step logs in; every later one goes through the same
    // connection.
    void oneLogin()
    {
        // A fresh place, so its first step is the one that logs in.
        HostPlace fresh(QStringLiteral("bothost"));
        const QString path = host->folder("login") + "/eggdrop.conf";
        const int before = host->logins();
        DONE(fresh.write(path, "one", {}));
        QCOMPARE(host->logins(), before + 1);
        Place::FileStat stat;
        QByteArray bytes;
        QList<Place::Entry> entries;
        DONE(fresh.stat(path, true, &stat));
        DONE(fresh.read(path, -1, &bytes));
        DONE(fresh.write(path, "two", {}));
        DONE(fresh.list(host->path("login"), &entries));
        // Five steps on the fresh place, and still a single login.
        QCOMPARE(host->logins(), before + 1);
    }

    void homeRelative()
    {
        QByteArray home;
        int status = -1;
        // printf with %s gives HOME without a trailing newline.
        DONE(place->run("printf %s \"$HOME\"", {}, {}, &home, &status));
        QCOMPARE(status, 0);
        const QString name = QStringLiteral(".quillmarsh-test-%1").arg(::getpid());
        // "~/" names the login's home, as the shell's HOME does.
        DONE(place->write("~/" + name, "at home", {}));
        // The host's home is on this machine, so the file is checked and removed here.
        const QString path = QString::fromLocal8Bit(home) + '/' + name;
        QCOMPARE(fileBytes(path), QByteArray("at home"));
        QFile::remove(path);
    }

    void run()
    {
        QByteArray output;
        int status = -1;
        // The arguments reach the script as "$@" unchanged: one with a space, one with a quote, an
        // unexpanded "$HOME" and an empty one. stdin feeds cat. Exit 3 comes back in the status
        // while the step itself succeeds.
        DONE(place->run("cat; printf '[%s]' \"$@\"; exit 3", {"a b", "it's", "$HOME", ""}, "in\n", &output, &status));
        QCOMPARE(output, QByteArray("in\n[a b][it's][$HOME][]"));
        QCOMPARE(status, 3);
    }

    // A key's passphrase asked through the program: a wrong answer, then
    // the right one; with no one to answer, the login fails.
    void passphraseAsked()
    {
        QStringList prompts;
        // The asker gets the host and ssh's prompt, and an empty optional means no answer. For
        // "locked" the first prompt gets "wrong" and each later one the kit's passphrase.
        Place::AskpassBridge::instance().setAsker([&](const QString &hostName, const QString &prompt) {
            prompts << prompt;
            if (hostName != "locked")
                return std::optional<QString>();
            return std::optional<QString>(prompts.size() == 1 ? QStringLiteral("wrong") : host->passphrase());
        });
        const QString path = host->folder("locked") + "/eggdrop.conf";
        {
            // This place ends with the block, before the asker is cleared, so the next place for
            // "locked" has to log in anew.
            HostPlace locked(QStringLiteral("locked"));
            const Place::Outcome written = locked.write(path, "unlocked", {});
            QVERIFY2(written.ok, qPrintable(written.error));
        }
        // With no asker, nothing can answer ssh.
        Place::AskpassBridge::instance().setAsker({});
        // One prompt for the wrong answer, then one more after it.
        QCOMPARE(prompts.size(), 2);
        QVERIFY2(prompts[0].contains("passphrase"), qPrintable(prompts[0]));
        QCOMPARE(fileBytes(path), QByteArray("unlocked"));

        // A new place logs in again, gets no passphrase and is refused; the file keeps the earlier
        // save.
        HostPlace locked(QStringLiteral("locked"));
        const Place::Outcome refused = locked.write(path, "again", {});
        QVERIFY(!refused.ok);
        QVERIFY2(refused.error.contains("Permission denied"), qPrintable(refused.error));
        QCOMPARE(fileBytes(path), QByteArray("unlocked"));
    }

    // A host seen for the first time: its key is confirmed through the
    // program, and kept.
    void newHostKeyConfirmed()
    {
        QStringList prompts;
        // Every prompt is answered "yes".
        Place::AskpassBridge::instance().setAsker([&](const QString &, const QString &prompt) {
            prompts << prompt;
            return std::optional<QString>(QStringLiteral("yes"));
        });
        Place::FileStat stat;
        {
            HostPlace stranger(QStringLiteral("stranger"));
            // Any existing path on the host would do; the kit's ssh_config is one.
            const Place::Outcome looked = stranger.stat(host->path("ssh_config"), false, &stat);
            QVERIFY2(looked.ok, qPrintable(looked.error));
        }
        Place::AskpassBridge::instance().setAsker({});
        QVERIFY(stat.exists);
        // Exactly one question: ssh's question about the new key.
        QCOMPARE(prompts.size(), 1);
        QVERIFY2(prompts[0].contains("Are you sure you want to continue connecting"), qPrintable(prompts[0]));
        // The key was kept in the kit's known_hosts file for stranger.
        QVERIFY(!fileBytes(host->path("known_hosts_stranger")).isEmpty());
    }

    // A host that does not answer: ssh gives up, and the message names the
    // host and the path.
    void timeout()
    {
        const QByteArray ssh = qgetenv("QUILLMARSH_SSH");
        // Two seconds to connect instead of ssh's default; the old value is put back right after.
        qputenv("QUILLMARSH_SSH", ssh + " -o ConnectTimeout=2");
        QByteArray bytes;
        const Place::Outcome outcome = HostPlace(QStringLiteral("silent")).read("/etc/eggdrop.conf", -1, &bytes);
        qputenv("QUILLMARSH_SSH", ssh);
        QVERIFY(!outcome.ok);
        // The message names the host and then, in parentheses, the path.
        QVERIFY2(outcome.error.startsWith("silent did not answer in time (for /etc/eggdrop.conf)"),
                 qPrintable(outcome.error));
    }

    // One place a host and port for the session, whatever the path.
    void sharedPerHost()
    {
        // Same host and port with different paths; otherPort differs only in its port.
        const Location first{QStringLiteral("bothost"), 0, QStringLiteral("/a/eggdrop.conf")};
        const Location second{QStringLiteral("bothost"), 0, QStringLiteral("~/b/eggdrop.conf")};
        const Location otherPort{QStringLiteral("bothost"), 2222, QStringLiteral("/a/eggdrop.conf")};
        const std::shared_ptr<Place::Place> place = Place::placeOf(first);
        QVERIFY(place && !place->isLocal());
        QCOMPARE(place->host(), QStringLiteral("bothost"));
        // The second path gets the very same place, while another port gets its own.
        QCOMPARE(Place::placeOf(second), place);
        QVERIFY(Place::placeOf(otherPort) != place);
        // A Location with no host gives a local place.
        QVERIFY(Place::placeOf(Location{{}, 0, QStringLiteral("/a")})->isLocal());
        QByteArray output;
        int status = -1;
        DONE(place->run("echo here", {}, {}, &output, &status));
        QCOMPARE(output, QByteArray("here\n"));
    }

    // quillmarsh --check of a file on the host, its folder the bot's, says
    // what it says of a copy of the same folder here, the names of the
    // locations aside.
    void checkOnHostIsCheckHere_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QByteArray>("userFile");
        QTest::newRow("as saved, no user file yet") << QByteArray() << QByteArray();
        QTest::newRow("a script not there") << QByteArray("source scripts/none.tcl\n") << QByteArray();
        QTest::newRow("no user file of the bot's")
            << QByteArray() << QByteArray("this is not a user file\n");
        QTest::newRow("a user file")
            << QByteArray() << QByteArray("#4v: eggdrop v1.8.4 -- LamestBot -- written Sun Dec 13 2026\n");
        QTest::newRow("a TLS key not there")
            << QByteArray("set ssl-privatekey \"key.pem\"\nset ssl-certificate \"cert.pem\"\n") << QByteArray();
        QTest::newRow("a module not in mod-path") << QByteArray("loadmodule seen\n") << QByteArray();
    }
    void checkOnHostIsCheckHere()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QByteArray, userFile);
        // Being static, the counter gives each row its own folder, checked1, checked2 and so on,
        // so rows never share files.
        static int n = 0;
        const QString there = host->folder(QStringLiteral("checked%1").arg(++n));
        QTemporaryDir copy;
        // The same bot.conf, modules folder and user file are written on the host and in the local
        // copy.
        for (const QString &folder : {there, copy.path()}) {
            QVERIFY(QDir(folder).mkpath("modules"));
            writeLocal(QDir(folder).filePath("bot.conf"),
                       fileBytes(QStringLiteral(QUILLMARSH_TEST_DATA "/default.conf")) + lines);
            if (!userFile.isEmpty())
                writeLocal(QDir(folder).filePath("LamestBot.user"), userFile);
        }
        const auto check = [](const QString &file) {
            QProcess program;
            // The program runs with --check and bot version 1.8 and is given 60 seconds; its exit
            // code and all of its output are compared.
            program.start(QStringLiteral(QUILLMARSH_PROGRAM), {"--check", "--bot-version", "1.8", file});
            program.waitForFinished(60000);
            return std::pair(program.exitCode(), program.readAllStandardOutput() + program.readAllStandardError());
        };
        const QString onHost = QStringLiteral("ssh://bothost%1/bot.conf").arg(there);
        auto [hostStatus, hostSays] = check(onHost);
        auto [hereStatus, hereSays] = check(QDir(copy.path()).filePath("bot.conf"));
        hostSays.replace(onHost.toUtf8(), "FILE")
            .replace(QStringLiteral("%1 on bothost").arg(there).toUtf8(), "FOLDER")
            .replace(there.toUtf8(), "FOLDER");
        // Here too the file path goes before the folder, for the same reason.
        hereSays.replace(QDir(copy.path()).filePath("bot.conf").toUtf8(), "FILE").replace(copy.path().toUtf8(), "FOLDER");
        QVERIFY2(hostSays == hereSays, hostSays + "\n---- here:\n" + hereSays);
        QCOMPARE(hostStatus, hereStatus);
    }

    // A script's arguments "~" and "~/..." are paths from the login's home,
    // as for every other step (the bot's folder written ssh://host/~/...).
    void scriptsTakeHomePaths()
    {
        QByteArray home, paths;
        int status = -1;
        DONE(place->run("printf %s \"$HOME\"", {}, {}, &home, &status));
        // "~" and a leading "~/" become the home, while "a~b" stays as it is.
        DONE(place->run("printf '%s|' \"$@\"", {"~", "~/bot/x.conf", "a~b"}, {}, &paths, &status));
        QCOMPARE(paths, home + "|" + home + "/bot/x.conf|a~b|");
    }

    void cancelled()
    {
        int polls = 0;
        // Returns true on the first two polls and false on the third, which ends the wait.
        const Place::KeepWaiting stop = [&] { return ++polls < 3; };
        QByteArray output;
        int status = 0;
        const Place::Outcome outcome = place->run("sleep 30", {}, {}, &output, &status, stop);
        QVERIFY(!outcome.ok && outcome.cancelled);
        // No poll comes after the one that said stop.
        QCOMPARE(polls, 3);
    }

private:
    // The bytes from the client at which a fresh connection that saves
    // `bytes` starts and ends its upload: a connection that only looks at
    // the file, and one that saves, each counted by the relay.
    static std::pair<qint64, qint64> uploadSpan(const QString &path, const QByteArray &bytes)
    {
        const QString log = host->path("relay.log");
        // While this variable is set, the relay writes one line for each connection to this log.
        qputenv("QUILLMARSH_RELAY_LOG", QFile::encodeName(log));
        {
            Place::FileStat stat;
            HostPlace(QStringLiteral("relayed")).stat(path, false, &stat);
        }
        HostPlace(QStringLiteral("relayed")).write(path, bytes, {});
        qunsetenv("QUILLMARSH_RELAY_LOG");
        // The relay logs as it ends, just after the connection.
        for (int i = 0; i < 250 && fileBytes(log).count('\n') < 2; ++i)
            QThread::msleep(20);
        // After waiting up to 250 times 20 milliseconds, about five seconds, for both lines, the
        // log is split into its lines.
        const QList<QByteArray> lines = fileBytes(log).trimmed().split('\n');
        // Anything but two lines gives {0, 0}, which the check in drop() refuses.
        if (lines.size() != 2)
            return {0, 0};
        // The first field of each line is its byte count.
        return {lines[0].split(' ')[0].toLongLong(), lines[1].split(' ')[0].toLongLong()};
    }
};

int main(int argc, char *argv[])
{
    // QCoreApplication, since these tests show no widgets.
    return sshkit::runTests<QCoreApplication, HostPlaceTest>(argc, argv, host);
}

#include "tst_hostplace.moc"
