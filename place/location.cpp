#include "location.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

std::optional<Location> refuse(QString *error, const QString &why)
{
    // The error text is optional: with a null pointer, only the empty result tells the caller of
    // the refusal.
    if (error)
        *error = why;
    return std::nullopt;
}

// ssh://[user@]host[:port]/path, with ~ at the start of the path for the
// login's home.
std::optional<Location> parseUrl(const QString &text, QString *error)
{
    static const QRegularExpression form(
        QStringLiteral("^ssh://(?:([^@/]+)@)?(\\[[^\\]/]+\\]|[^:/\\[\\]]+)(?::(\\d*))?(/.*)?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return refuse(error, QStringLiteral("\"%1\" is not a location on a host: write "
                                            "ssh://[user@]host[:port]/path")
                                 .arg(text));
    Location location;
    QString host = m.captured(2);
    if (host.startsWith(QLatin1Char('[')))
        host = host.mid(1, host.size() - 2);
    // The user stays inside host as "user@host", the form ssh takes.
    location.host = m.captured(1).isEmpty() ? host : m.captured(1) + QLatin1Char('@') + host;
    if (!m.captured(3).isEmpty()) {
        bool ok = false;
        location.port = m.captured(3).toInt(&ok);
        if (!ok || location.port < 1 || location.port > 65535)
            return refuse(error, QStringLiteral("%1: the port must be a number from 1 to 65535")
                                     .arg(text));
    }
    QString path = QUrl::fromPercentEncoding(m.captured(4).toUtf8());
    // "/~/x" becomes "~/x". toString puts the slash back, so the text round-trips.
    if (path.startsWith(QLatin1String("/~")))
        path.remove(0, 1);
    if (path.isEmpty() || path == QLatin1String("/") || path == QLatin1String("~")
        || path == QLatin1String("~/"))
        return refuse(error, QStringLiteral("%1: no file is named after the host").arg(text));
    location.path = path;
    return location;
}

} // namespace

std::optional<Location> Location::parse(const QString &text, QString *error)
{
    if (text.isEmpty())
        return refuse(error, QStringLiteral("no file is named"));
    if (text.startsWith(QLatin1String("ssh://")))
        return parseUrl(text, error);
    // [user@]host:path, as scp takes it, unless a local file has that name
    // or the part before the colon holds a slash (a local path with a colon).
    static const QRegularExpression scp(QStringLiteral("^((?:[^@/:]+@)?(?:\\[[^\\]/]+\\]|[^:/\\[\\]]+)):(.*)$"));
    const QRegularExpressionMatch m = scp.match(text);
    // A local file whose whole name matches, such as "notes:old", wins over the host reading.
    if (m.hasMatch() && !QFileInfo::exists(text)) {
        Location location;
        location.host = m.captured(1);
        // "[::1]:f" gives the host "::1".
        location.host.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        QString path = m.captured(2);
        if (path.isEmpty() || path == QLatin1String("~") || path == QLatin1String("~/"))
            return refuse(error, QStringLiteral("%1: no file is named after the host").arg(text));
        // "h:notes" becomes "~/notes".
        if (!path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("~/")))
            path = QStringLiteral("~/") + path; // scp's relative paths are from the home
        location.path = path;
        return location;
    }
    Location location;
    location.path = QFileInfo(text).absoluteFilePath();
    return location;
}

QString Location::toString() const
{
    if (isLocal())
        return path;
    QString host = this->host;
    const qsizetype at = host.lastIndexOf(QLatin1Char('@'));
    // A colon after the last "@" marks IPv6. With no user, at is -1, so the search starts at 0 and
    // "::1" becomes "[::1]".
    if (host.indexOf(QLatin1Char(':'), at + 1) >= 0) // an IPv6 address
        host = host.left(at + 1) + QLatin1Char('[') + host.mid(at + 1) + QLatin1Char(']');
    return QStringLiteral("ssh://%1%2%3%4")
        .arg(host, port ? QStringLiteral(":%1").arg(port) : QString(),
             path.startsWith(QLatin1Char('~')) ? QStringLiteral("/") : QString(), path);
}

QString Location::displayName() const
{
    if (isLocal())
        return QDir::toNativeSeparators(path);
    return QStringLiteral("%1 on %2").arg(path, hostName());
}

QString Location::shortName() const
{
    if (isLocal())
        return fileName();
    return QStringLiteral("%1 on %2").arg(fileName(), hostName());
}

QString Location::hostName() const
{
    return port ? QStringLiteral("%1:%2").arg(host).arg(port) : host;
}

Location Location::folder() const
{
    Location folder = *this;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "/f" gives "/", and a bare "f" gives "~"; "~/f" also gives "~".
    folder.path = slash <= 0 ? (path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("~"))
                             : path.left(slash);
    return folder;
}

QString Location::fileName() const
{
    return path.section(QLatin1Char('/'), -1);
}

Location Location::resolved(const QString &relative) const
{
    Location to = *this;
    // On a host, "~/x" counts as absolute. Only local paths are cleaned, so ".." stays as written
    // on a host.
    if (relative.startsWith(QLatin1Char('/')) || (!isLocal() && relative.startsWith(QLatin1String("~/"))))
        to.path = relative;
    else
        to.path = path.endsWith(QLatin1Char('/')) ? path + relative : path + QLatin1Char('/') + relative;
    if (isLocal())
        to.path = QDir::cleanPath(to.path);
    return to;
}
