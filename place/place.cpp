#include "place.h"

#include "localplace.h"

namespace Place {

std::shared_ptr<Place> placeOf(const Location &location)
{
    static const std::shared_ptr<Place> here = std::make_shared<LocalPlace>();
    if (location.isLocal())
        return here;
    return nullptr; // hosts: not yet
}

} // namespace Place
