// The GPU meshes of every rail track's pieces: laid when a track is first drawn, dropped once
// the track is gone.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/desktop/gl/GpuMesh.h"
#include "platform/desktop/gl/ViewVolume.h"
#include "platform/runtime/Object.h"

namespace trainsim {
class RailTrack;
}

namespace trainsim::desktop {

struct TrackPieceMeshes {
    GpuMesh rails;
    GpuMesh railLines;
    GpuMesh sleepers;
    GpuMesh bed;
    Sphere bounds;
};

class TrackMeshes {
public:
    const std::vector<TrackPieceMeshes>& For(RailTrack& track);
    // Forgets the tracks that are gone (a level's unloading destroys them).
    void Prune();

private:
    struct Entry {
        Ref<RailTrack> track;
        std::vector<TrackPieceMeshes> pieces;
    };
    std::unordered_map<const RailTrack*, Entry> entries_;
};

}  // namespace trainsim::desktop
