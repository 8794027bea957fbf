// How the world's objects are dressed in the desktop picture, read from assets/looks.json: each
// train's livery and build, and which line-side objects stand for signals, platforms and the
// finish. Nothing here changes what the game does; it only says what things look like.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/runtime/FieldCodec.h"

namespace trainsim::desktop {

// The front of a locomotive: a rounded high-speed nose, a flat commuter front, a long hood
// before a cab, or a railcar's short front with its big windscreen.
enum class NoseKind { Streamlined, Flat, Hood, Railcar };
// What the wagons behind it are: coaches with windows, or covered goods vans.
enum class WagonKind { Coach, Van };

struct TrainLook {
    glm::vec4 livery{0.6f, 0.6f, 0.6f, 1.0f};   ///< the body
    glm::vec4 trim{0.95f, 0.95f, 0.95f, 1.0f};  ///< the stripe along the sides and the nose band
    glm::vec4 roof{0.30f, 0.32f, 0.35f, 1.0f};
    glm::vec4 wagon{0.55f, 0.57f, 0.60f, 1.0f};  ///< the wagons' bodies
    NoseKind nose = NoseKind::Flat;
    WagonKind wagons = WagonKind::Coach;
    bool electric = false;  ///< a pantograph on the roof
};

// What a named line-side object is drawn as.
// A speed board shows the number in the `limit` field of one of its object's components.
enum class Dressing { Signal, Platform, Finish, StopMark, SpeedBoard, Tree, Rock };

struct WorldLooks {
    std::map<std::string, TrainLook> trains;  ///< by the train's name
    // By the object's name, or by its name less a trailing number ("Palm" for "Palm 12").
    std::map<std::string, Dressing> dressings;
    std::vector<std::string> electrified;  ///< the levels (by their root's name) under wires
    // The field of a component on a level's root that holds the line's speed limit: a board
    // shows it at the start of the line and at each kilometre. Empty: no boards.
    std::string lineLimitField;
    TrainLook fallback;  ///< for a train the file does not name

    const TrainLook& LookOf(const std::string& train) const;
};

// Reads the file's JSON; every problem names its JSON path and the reason, and a train or
// object with a problem keeps the plain look.
WorldLooks ReadWorldLooks(const Json& json, std::vector<std::string>& problems);

}  // namespace trainsim::desktop
