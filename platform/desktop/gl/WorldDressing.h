// Dresses the scene's plain shapes as a railway: each train and its wagons become models built
// from parts in their look, and the named line-side objects get their posts, heads, shelters and
// boards. The dressing replaces some of the objects' own shapes and makes the signal lamps glow.
#pragma once

#include <unordered_set>
#include <vector>

#include "platform/desktop/gl/LineSide.h"
#include "platform/desktop/gl/ShapeDraws.h"
#include "platform/desktop/gl/WorldLooks.h"

namespace trainsim {
class GameObject;
class RailTrack;
class Runtime;
}  // namespace trainsim

namespace trainsim::desktop {

// The room a vehicle's body takes: an eye inside it (the cab view) sees nothing of it.
struct Shell {
    glm::mat4 toLocal{1.0f};
    glm::vec3 lo{0.0f};
    glm::vec3 hi{0.0f};

    bool Holds(glm::vec3 world) const;
};

struct Dressed {
    std::unordered_set<const GameObject*> hidden;   ///< their own shapes are not drawn
    std::unordered_set<const GameObject*> glowing;  ///< their own shapes glow
    std::vector<Shell> shells;                      ///< of the vehicles built
    std::vector<RailTrack*> lines;  ///< of the levels standing, whatever became of their rails
    // The tones of the first tree dressed: the hills' firs grow in the level's own leaves.
    bool treesSeen = false;
    Tones leaves;
    Tones bark;

    void Clear() {
        hidden.clear();
        glowing.clear();
        shells.clear();
        lines.clear();
        treesSeen = false;
    }
};

class BoardLettering;
class MergedParts;

// Adds the dressing's draws to `out` and says which of the objects' own shapes it stands in for;
// with `lettering`, a platform's name board shows the name its object's Text holds.
void DressScene(Runtime& runtime, const WorldLooks& looks, MergedParts& parts, Dressed& dressed,
                std::vector<ShapeDraw>& out, BoardLettering* lettering = nullptr);

}  // namespace trainsim::desktop
