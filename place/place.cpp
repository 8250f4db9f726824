/*
 * Gives each location its place: one LocalPlace shared for this machine, and one HostPlace a host
 * and port, made on first request and kept in a map until closeConnections() clears it.
 */
#include "place.h"

#include <QCoreApplication>
#include <QDir>

#include <map>

#include "hostplace.h"
#include "localplace.h"

namespace Place {

namespace {

// The hosts' places of the session, one a host and port; their master
// connections end as the application does.
std::map<std::pair<QString, int>, std::shared_ptr<Place>> &hosts()
{
    static std::map<std::pair<QString, int>, std::shared_ptr<Place>> places;
    return places;
}

} // namespace

void closeConnections()
{
    hosts().clear();
}

QString Place::where(const QString &path) const
{
    return QDir::toNativeSeparators(path);
}

QByteArray shellQuoted(const QByteArray &word)
{
    QByteArray quoted = word;
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

std::shared_ptr<Place> placeOf(const Location &location)
{
    static const std::shared_ptr<Place> here = std::make_shared<LocalPlace>();
    if (location.isLocal())
        return here;
    std::shared_ptr<Place> &place = hosts()[{location.host, location.port}];
    if (!place) {
        // The [] above has just added the empty slot, so a size of one means the map's first host:
        // the clearing is then registered to run as the application object ends.
        if (hosts().size() == 1 && QCoreApplication::instance())
            qAddPostRoutine(closeConnections);
        place = std::make_shared<HostPlace>(location.host, location.port);
    }
    return place;
}

} // namespace Place
