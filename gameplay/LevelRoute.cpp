/*
 * Walks a level's object tree and collects stations, the finish and limit signs that carry a
 * RailMarker, as positions in metres along the line. Gather appends them in tree order, and
 * GatherRoute then sorts stations and limits by position.
 */
#include "gameplay/LevelRoute.h"

#include <algorithm>

#include "gameplay/SpeedLimitSign.h"
#include "platform/physics/BoxCollider.h"
#include "platform/train/RailMarker.h"
#include "platform/ui/Text.h"

namespace trainsim {

namespace {

// The volume's length along the line: its box runs along the marker's direction.
StopZone ZoneOf(const GameObject& object, const RailMarker& marker) {
    StopZone zone;
    // With distance 500, offset 5, box centre 2 and box length 40, the centre is 507 and the zone
    // runs from 487 to 527. Without a box, start and end both equal the centre.
    zone.centre = marker.distance + marker.offset.z;
    float half = 0.0f;
    if (const auto box = object.GetComponent<BoxCollider>()) {
        zone.centre += box->center.z;
        half = box->size.z / 2.0f;
    }
    zone.start = zone.centre - half;
    zone.end = zone.centre + half;
    return zone;
}

// A station's name is the text its platform carries beside the stop.
std::string NameBeside(const GameObject& stop) {
    const GameObject* group = stop.Parent();
    if (group == nullptr) {
        return {};
    }
    // Only the direct children of the stop's parent are searched, and the first one with a Text
    // wins, so the order of siblings matters.
    for (std::size_t i = 0; i < group->ChildCount(); ++i) {
        if (const auto name = group->Child(i).GetComponent<Text>()) {
            return name->text;
        }
    }
    return {};
}

void Gather(GameObject& object, LevelRoute& route) {
    if (const auto marker = object.GetComponent<RailMarker>()) {
        if (const auto station = object.GetComponent<StationDropPoint>()) {
            route.stations.push_back({station, ZoneOf(object, *marker), NameBeside(object)});
        }
        // The first finish in tree order is kept; later ones are ignored.
        if (const auto finish = object.GetComponent<LevelCompleteScript>();
            finish && !route.finish) {
            route.finish = finish;
            route.finishZone = ZoneOf(object, *marker);
        }
        if (const auto sign = object.GetComponent<SpeedLimitSign>()) {
            route.limits.push_back({marker->distance + marker->offset.z, sign->limit});
        }
    }
    // Children are visited even when this object has no marker, since plain groups hold the marked
    // objects.
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Gather(object.Child(i), route);
    }
}

}  // namespace

LevelRoute GatherRoute(GameObject& level) {
    LevelRoute route;
    Gather(level, route);
    // Tree order need not follow the line; a stable sort keeps tree order for equal positions.
    std::stable_sort(route.stations.begin(), route.stations.end(),
                     [](const StationOnLine& a, const StationOnLine& b) {
                         return a.zone.centre < b.zone.centre;
                     });
    std::stable_sort(route.limits.begin(), route.limits.end(),
                     [](const LimitOnLine& a, const LimitOnLine& b) { return a.at < b.at; });
    return route;
}

}  // namespace trainsim
