#include "hostplace.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>

#include "askpass.h"

namespace Place {

namespace {

// How the steps' scripts end when they refuse; anything else unexpected
// ends with another status and says why on its standard error.
enum Refusal {
    NotThere = 3,
    IsFolder = 4,
    TooLarge = 5,      // the size on standard output
    NotReadable = 6,
    NotWritable = 7,
    CannotCreate = 8,  // no temporary file in the folder
    WriteFailed = 9,
    Mismatch = 10,     // the temporary file is not what was sent
    NotFolder = 11,
    CopyFailed = 12,
    AlreadyThere = 13,
    Busy = 14,         // another save into the folder did not end
};

// Every step's script starts with this: the C locale, and the arguments
// "~" and "~/..." made paths from the login's home (they come quoted, so
// the shell would not expand them).
constexpr char Prologue[] = R"sh(LC_ALL=C; export LC_ALL; unset CDPATH
for a; do case $a in '~'|'~/'*) a=$HOME${a#'~'};; esac; set -- "$@" "$a"; shift; done
)sh";

// read PATH MAXSIZE: the bytes, refused by the size first.
constexpr char ReadScript[] = R"sh(p=$1 max=$2
[ -e "$p" ] || exit 3
[ -d "$p" ] && exit 4
[ -r "$p" ] || exit 6
size=$(stat -L -c %s -- "$p") || exit 6
if [ "$max" -ge 0 ] && [ "$size" -gt "$max" ]; then printf %s "$size"; exit 5; fi
exec cat -- "$p"
)sh";

// stat PATH CHECKSUM: one line, "link exists file folder readable writable
// size mtime mode owner group [sha256]".
constexpr char StatScript[] = R"sh(p=$1 sum=$2
l=0 e=0 f=0 d=0 r=0 w=0
[ -L "$p" ] && l=1
if [ ! -e "$p" ]; then echo "$l 0"; exit 0; fi
[ -f "$p" ] && f=1; [ -d "$p" ] && d=1; [ -r "$p" ] && r=1; [ -w "$p" ] && w=1
facts=$(stat -L -c '%s %.9Y %a %u %g' -- "$p") || exit 6
s=
if [ "$sum" = 1 ] && [ $f = 1 ] && [ $r = 1 ]; then s=$(sha256sum < "$p") || exit 6; s=${s%% *}; fi
echo "$l 1 $f $d $r $w $facts $s"
)sh";

// write PATH SIZE SHA256 SECRET, the bytes on standard input. A link is
// followed to its target, which is replaced: a temporary file made in the
// same folder (a leftover of an earlier save cut short removed first,
// after that save's own script ended: one save a folder at a time),
// given the mode, owner and group of the file it replaces as far as they
// may be given, filled, checked against what was sent, then renamed over
// the target. Whatever fails, the temporary file goes.
constexpr char WriteScript[] = R"sh(p=$1 size=$2 sum=$3 secret=$4
t=$p
if [ -L "$p" ]; then t=$(readlink -f -- "$p") && [ -n "$t" ] || exit 3; fi
[ -d "$t" ] && exit 4
[ -e "$t" ] && [ ! -w "$t" ] && exit 7
case $t in */*) dir=${t%/*};; *) dir=.;; esac
[ -n "$dir" ] || dir=/
base=${t##*/}
[ -d "$dir" ] || exit 3
if command -v flock >/dev/null 2>&1 && [ -r "$dir" ]; then exec 9<"$dir"; flock -w 10 9 || exit 14; fi
for old in "$dir"/.*.quillmarsh-??????; do
  case ${old##*/} in ".$base.quillmarsh-"??????) [ -f "$old" ] && rm -f -- "$old";; esac
done
tmp=$(mktemp -- "$dir/.$base.quillmarsh-XXXXXX") || exit 8
trap 'rm -f -- "$tmp"' EXIT
trap 'exit 9' HUP INT TERM PIPE
if [ -e "$t" ]; then
  chown --reference="$t" -- "$tmp" 2>/dev/null || chgrp --reference="$t" -- "$tmp" 2>/dev/null
  chmod --reference="$t" -- "$tmp" || exit 9
  if [ "$secret" = 1 ]; then chmod o= -- "$tmp" || exit 9; fi
elif [ "$secret" != 1 ]; then
  m=$(umask); chmod "$(printf %o $((0666 & ~$m)))" -- "$tmp" || exit 9
fi
cat > "$tmp" || exit 9
[ "$(($(wc -c < "$tmp")))" -eq "$size" ] || exit 10
s=$(sha256sum < "$tmp") && [ "${s%% *}" = "$sum" ] || exit 10
mv -f -- "$tmp" "$t" || exit 9
trap - EXIT
)sh";

// keep PATH BACKUP SECRET: a copy beside it, as private as the original.
constexpr char KeepScript[] = R"sh(p=$1 b=$2 secret=$3
[ -e "$p" ] || exit 3
[ -r "$p" ] || exit 6
{ [ -e "$b" ] || [ -L "$b" ]; } && exit 13
cp -p -- "$p" "$b" || exit 12
if [ "$secret" = 1 ]; then chmod o= -- "$b" || exit 12; fi
)sh";

// list FOLDER: each entry as d or f, its name and a slash, which no name
// can hold.
constexpr char ListScript[] = R"sh(d=$1
[ -e "$d" ] || exit 3
[ -d "$d" ] || exit 11
cd -- "$d" 2>/dev/null || exit 6
[ -r . ] || exit 6
for e in * .[!.]* ..?*; do
  [ -e "$e" ] || [ -L "$e" ] || continue
  if [ -d "$e" ]; then printf 'd%s/' "$e"; else printf 'f%s/' "$e"; fi
done
)sh";

QByteArray withPrologue(const char *script)
{
    return QByteArray(Prologue) + script;
}

// ssh's words, without its banners of at-signs, empty lines, or the note
// that a host key was added.
QString sshWords(const QByteArray &errors)
{
    QStringList words;
    for (const QByteArray &line : errors.split('\n')) {
        const QString text = QString::fromLocal8Bit(line).trimmed();
        if (text.isEmpty() || text.count(QLatin1Char('@')) == text.size()
            || text.startsWith(QLatin1String("Warning: Permanently added")))
            continue;
        words.append(text);
    }
    return words.join(QLatin1Char('\n'));
}

int uniqueNumber()
{
    static std::atomic<int> next{0};
    return ++next;
}

} // namespace

HostPlace::HostPlace(const QString &host, int port)
    : m_host(host),
      m_port(port),
      m_folder(sessionFolder())
{
    m_controlPath = m_folder->filePath(QStringLiteral("c%1").arg(uniqueNumber()));
}

HostPlace::~HostPlace()
{
    if (!QFileInfo::exists(m_controlPath))
        return; // never connected, or the master is gone
    QStringList exit = command();
    exit << QStringLiteral("-O") << QStringLiteral("exit") << QStringLiteral("--") << m_host;
    QProcess ssh;
    ssh.setStandardOutputFile(QProcess::nullDevice());
    ssh.setStandardErrorFile(QProcess::nullDevice());
    ssh.start(exit.takeFirst(), exit);
    ssh.waitForFinished(5000);
}

// ssh as the user set it up, made to share one master connection, to give
// up on a host that does not answer, and to forward nothing.
QStringList HostPlace::command() const
{
    QStringList words = QProcess::splitCommand(qEnvironmentVariable("QUILLMARSH_SSH"));
    if (words.isEmpty())
        words << QStringLiteral("ssh");
    for (const char *option : {"ControlMaster=auto", "ControlPersist=1800", "ConnectTimeout=15",
                               "ServerAliveInterval=10", "ServerAliveCountMax=3", "ClearAllForwardings=yes"})
        words << QStringLiteral("-o") << QLatin1String(option);
    words << QStringLiteral("-o") << QStringLiteral("ControlPath=") + m_controlPath;
    words << QStringLiteral("-T") << QStringLiteral("-x");
    if (m_port)
        words << QStringLiteral("-p") << QString::number(m_port);
    return words;
}

QString HostPlace::where(const QString &path) const
{
    return Location{m_host, m_port, path}.displayName();
}

Outcome HostPlace::step(const QByteArray &script, const QStringList &args, const QByteArray &input,
                        const QString &path, Ran *ran, const KeepWaiting &wait)
{
    if (!m_folder->isValid())
        return Outcome::failure(QStringLiteral("Cannot reach %1: no private folder for the connection (%2).")
                                    .arg(where(path), m_folder->errorString()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString why;
    AskpassBridge &askpass = AskpassBridge::instance();
    if (!askpass.prepare(&environment, m_host, &why))
        return Outcome::failure(QStringLiteral("Cannot reach %1: %2.").arg(where(path), why));

    QByteArray remote = "sh -c " + shellQuoted(script) + " sh";
    for (const QString &arg : args)
        remote += ' ' + shellQuoted(arg.toLocal8Bit());
    QStringList words = command();
    words << QStringLiteral("--") << m_host << QString::fromLocal8Bit(remote);

    QProcess ssh;
    ssh.setProcessEnvironment(environment);
    ssh.start(words.takeFirst(), words);
    if (!ssh.waitForStarted(10000))
        return Outcome::failure(QStringLiteral("Cannot run ssh to reach %1: %2. OpenSSH's client "
                                               "(package openssh-client) is needed.")
                                    .arg(where(path), ssh.errorString()));
    ssh.write(input);
    ssh.closeWriteChannel();
    while (!ssh.waitForFinished(20)) {
        if (ssh.state() == QProcess::NotRunning)
            break;
        askpass.serve();
        if (wait && !wait()) {
            ssh.kill();
            ssh.waitForFinished();
            return {false, QStringLiteral("Cancelled."), true};
        }
    }
    ran->output = ssh.readAllStandardOutput();
    ran->errors = ssh.readAllStandardError();
    ran->status = ssh.exitStatus() == QProcess::NormalExit ? ssh.exitCode() : 255;
    if (ran->status == 255)
        return sshFailed(path, ran->errors);
    return {};
}

Outcome HostPlace::sshFailed(const QString &path, const QByteArray &errors) const
{
    const QString words = sshWords(errors);
    if (words.contains(QLatin1String("timed out"), Qt::CaseInsensitive)
        || words.contains(QLatin1String("Timeout"), Qt::CaseInsensitive))
        return Outcome::failure(QStringLiteral("%1 did not answer in time (for %2). Check that the host "
                                               "is up and reachable, then try again.\n%3")
                                    .arg(m_host, path, words));
    return Outcome::failure(QStringLiteral("Cannot reach %1: ssh says:\n%2")
                                .arg(where(path), words.isEmpty() ? QStringLiteral("(nothing)") : words));
}

Outcome HostPlace::scriptFailed(const QString &what, const QString &path, const Ran &ran) const
{
    const QString name = where(path);
    const QString words = sshWords(ran.errors);
    switch (ran.status) {
    case NotThere:
        return Outcome::failure(QStringLiteral("%1 is not there.").arg(name));
    case IsFolder:
        return Outcome::failure(QStringLiteral("%1 is a folder, not a file.").arg(name));
    case TooLarge:
        return Outcome::failure(QStringLiteral("%1 is too large to be a configuration file (%2 bytes).")
                                    .arg(name, QString::fromLatin1(ran.output)));
    case NotReadable:
        return Outcome::failure(QStringLiteral("Cannot %1 %2: permission denied.").arg(what, name));
    case NotWritable:
        return Outcome::failure(QStringLiteral("Cannot %1 %2: permission denied. The file is as it was.")
                                    .arg(what, name));
    case CannotCreate:
        return Outcome::failure(QStringLiteral("Cannot %1 %2: no file can be made in its folder (%3). "
                                               "The file is as it was.")
                                    .arg(what, name, words));
    case Mismatch:
        return Outcome::failure(QStringLiteral("Cannot %1 %2: what arrived on the host is not what was "
                                               "sent. The file is as it was.")
                                    .arg(what, name));
    case NotFolder:
        return Outcome::failure(QStringLiteral("%1 is not a folder.").arg(name));
    case Busy:
        return Outcome::failure(QStringLiteral("Cannot %1 %2: an earlier save into its folder is still under "
                                               "way on the host. The file is as it was; try again.")
                                    .arg(what, name));
    case AlreadyThere:
        return Outcome::failure(QStringLiteral("Cannot %1 %2: the copy is there already.").arg(what, name));
    case WriteFailed:
        return Outcome::failure(QStringLiteral("Cannot %1 %2: %3. The file is as it was.").arg(what, name, words));
    default:
        return Outcome::failure(QStringLiteral("Cannot %1 %2: %3").arg(what, name, words));
    }
}

Outcome HostPlace::read(const QString &path, qint64 maxSize, QByteArray *bytes, const KeepWaiting &wait)
{
    Ran ran;
    if (Outcome done = step(withPrologue(ReadScript), {path, QString::number(maxSize < 0 ? -1 : maxSize)}, {},
                            path, &ran, wait);
        !done)
        return done;
    if (ran.status != 0)
        return scriptFailed(QStringLiteral("read"), path, ran);
    *bytes = ran.output;
    return {};
}

Outcome HostPlace::stat(const QString &path, bool checksum, FileStat *stat, const KeepWaiting &wait)
{
    *stat = {};
    Ran ran;
    if (Outcome done = step(withPrologue(StatScript), {path, checksum ? QStringLiteral("1") : QStringLiteral("0")},
                            {}, path, &ran, wait);
        !done)
        return done;
    if (ran.status != 0)
        return scriptFailed(QStringLiteral("look at"), path, ran);
    const QList<QByteArray> facts = ran.output.trimmed().split(' ');
    stat->isLink = facts.value(0) == "1";
    stat->exists = facts.value(1) == "1";
    if (!stat->exists)
        return {};
    if (facts.size() < 11)
        return Outcome::failure(QStringLiteral("Cannot look at %1: the host answered \"%2\".")
                                    .arg(where(path), QString::fromLocal8Bit(ran.output.trimmed())));
    stat->isFile = facts[2] == "1";
    stat->isFolder = facts[3] == "1";
    stat->readable = facts[4] == "1";
    stat->writable = facts[5] == "1";
    stat->size = facts[6].toLongLong();
    const QList<QByteArray> time = facts[7].split('.');
    stat->modifiedNs = time.value(0).toLongLong() * 1000000000 + time.value(1).leftJustified(9, '0').left(9).toLongLong();
    stat->mode = facts[8].toUInt(nullptr, 8);
    stat->owner = facts[9].toUInt();
    stat->group = facts[10].toUInt();
    stat->sha256 = facts.value(11);
    return {};
}

Outcome HostPlace::write(const QString &path, const QByteArray &bytes, const WriteOptions &options,
                         const KeepWaiting &wait)
{
    const QByteArray sum = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    Ran ran;
    if (Outcome done = step(withPrologue(WriteScript),
                            {path, QString::number(bytes.size()), QString::fromLatin1(sum),
                             options.secret ? QStringLiteral("1") : QStringLiteral("0")},
                            bytes, path, &ran, wait);
        !done)
        return done;
    if (ran.status != 0)
        return scriptFailed(QStringLiteral("write"), path, ran);
    return {};
}

Outcome HostPlace::keepCopy(const QString &path, const QString &backup, bool secret, const KeepWaiting &wait)
{
    Ran ran;
    if (Outcome done = step(withPrologue(KeepScript),
                            {path, backup, secret ? QStringLiteral("1") : QStringLiteral("0")}, {}, path, &ran,
                            wait);
        !done)
        return done;
    if (ran.status == AlreadyThere || ran.status == CopyFailed)
        return scriptFailed(QStringLiteral("keep a copy as"), backup, ran);
    if (ran.status != 0)
        return scriptFailed(QStringLiteral("keep a copy of"), path, ran);
    return {};
}

Outcome HostPlace::list(const QString &folder, QList<Entry> *entries, const KeepWaiting &wait)
{
    Ran ran;
    if (Outcome done = step(withPrologue(ListScript), {folder}, {}, folder, &ran, wait); !done)
        return done;
    if (ran.status != 0)
        return scriptFailed(QStringLiteral("list"), folder, ran);
    entries->clear();
    QList<Entry> files;
    const QList<QByteArray> items = ran.output.split('/');
    for (const QByteArray &item : items) {
        if (item.size() < 2)
            continue;
        const Entry entry{QString::fromLocal8Bit(item.mid(1)), item[0] == 'd'};
        (entry.isFolder ? *entries : files).append(entry);
    }
    const auto byName = [](const Entry &a, const Entry &b) { return a.name < b.name; };
    std::sort(entries->begin(), entries->end(), byName);
    std::sort(files.begin(), files.end(), byName);
    entries->append(files);
    return {};
}

Outcome HostPlace::run(const QByteArray &script, const QStringList &args, const QByteArray &input,
                       QByteArray *output, int *status, const KeepWaiting &wait)
{
    Ran ran;
    if (Outcome done = step(Prologue + script, args, input, QStringLiteral("a script"), &ran, wait); !done)
        return done;
    *output = ran.output;
    *status = ran.status;
    return {};
}

} // namespace Place
