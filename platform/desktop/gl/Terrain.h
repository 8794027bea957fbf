// The level's ground drawn as relief: the flat ground plane under a level with a line gives way
// to the hills raised beside that line, in the plane's own look, built once per level and kept
// on the GPU while the level is played.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/desktop/gl/GpuMesh.h"
#include "platform/desktop/gl/Groves.h"
#include "platform/desktop/gl/Parts.h"
#include "platform/desktop/gl/Relief.h"
#include "platform/desktop/gl/ShapeDraws.h"

namespace trainsim {
class RailTrack;
}

namespace trainsim::desktop {

struct Dressed;
class MergedParts;

// A shape beyond the flat, placed on the ground plane, stands on the hills instead: lifted by the
// ground's height under the object that placed it, or by the lowest ground under a wide one
// (a mountain's foot must not hang over a valley). A shape placed from afar (a line's own
// pieces, laid from where the line starts) is left where it is.
void StandOnGround(const Relief& relief, ShapeDraw& draw);

class Terrain {
public:
    Terrain();
    ~Terrain();
    // Takes each ground plane out of `draws` (a plane over a kilometre across, in a scene with
    // `tracks`) and readies the relief that stands in for it. A relief not seen before is built
    // beside the game and stands in from a few frames later on (the same frame on any
    // machine); until then the plane is drawn flat, as the level's loading screen hides it.
    void Raise(const std::vector<RailTrack*>& tracks, std::vector<ShapeDraw>& draws);
    // Stands what `draws` holds beyond the flat on the hills, then adds the relief's tiles (fine
    // near the eye, coarse afar) and the firs on them, in the leaves `dressed` found: those of
    // the tiles near enough one of the `eyes` to show them.
    void Settle(const Dressed& dressed, MergedParts& parts, const std::vector<glm::vec3>& eyes,
                std::vector<ShapeDraw>& draws);
    // Forgets the relief of grounds no longer drawn for a while (a level left behind).
    void Prune();
    bool shown = true;

private:
    struct TileMeshes {
        GpuMesh fine;
        GpuMesh coarse;
        Sphere bounds;
    };
    struct Entry {
        std::unique_ptr<Relief> relief;
        std::vector<TileMeshes> tiles;
        std::vector<std::vector<HillTree>> groves;  ///< per tile
        std::uint64_t used = 0;
    };
    // What is built beside the game: all of an entry but its meshes' GPU copies.
    struct Built {
        std::unique_ptr<Relief> relief;
        std::vector<ReliefTile> tiles;
        std::vector<std::vector<HillTree>> groves;
    };
    struct Building {
        std::future<Built> built;
        std::uint64_t asked = 0;    ///< the frame it was started
        std::optional<Built> made;  ///< once the worker is done, until its tiles are uploaded
        Entry entry;                ///< the tiles uploaded so far
    };
    static Built Build(const std::vector<std::vector<glm::vec3>>& lines, glm::vec2 lo, glm::vec2 hi,
                       const glm::mat4& ground, glm::vec2 uvScale, std::uint64_t key);
    // The relief for `ground`, or none while it is still being built.
    const Entry* For(const ShapeDraw& ground, const std::vector<RailTrack*>& tracks,
                     std::uint64_t key);

    std::unordered_map<std::uint64_t, Entry> entries_;
    std::unordered_map<std::uint64_t, Building> building_;
    std::uint64_t frame_ = 0;
    std::vector<ShapeDraw> raised_;
    const Entry* standing_ = nullptr;  ///< the relief raised this frame, if any
    std::vector<Part> grove_;
};

}  // namespace trainsim::desktop
