// The level's ground drawn as relief: the flat ground plane under a level with a line gives way
// to the hills raised beside that line, in the plane's own look, built once per level and kept
// on the GPU while the level is played.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/desktop/gl/GpuMesh.h"
#include "platform/desktop/gl/ShapeDraws.h"

namespace trainsim {
class RailTrack;
}

namespace trainsim::desktop {

class Terrain {
public:
    // Swaps each ground plane among `draws` (a plane over a kilometre across, in a scene with
    // `tracks`) for the relief's tiles: fine near the eye, coarse afar.
    void Raise(const std::vector<RailTrack*>& tracks, std::vector<ShapeDraw>& draws);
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
        std::vector<TileMeshes> tiles;
        std::uint64_t used = 0;
    };
    const Entry& For(const ShapeDraw& ground, const std::vector<RailTrack*>& tracks,
                     std::uint64_t key);

    std::unordered_map<std::uint64_t, Entry> entries_;
    std::uint64_t frame_ = 0;
    std::vector<ShapeDraw> raised_;
};

}  // namespace trainsim::desktop
