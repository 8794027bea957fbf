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

// A run of pieces merged for when all of it is too far for rails and sleepers to show: its
// bed and rail lines in one draw each instead of a draw each a piece.
struct TrackChunkMeshes {
    GpuMesh railLines;
    GpuMesh bed;
    Sphere bounds;
    std::size_t first = 0;  ///< its first piece
    std::size_t count = 0;  ///< of pieces
};

struct TrackLayout {
    std::vector<TrackPieceMeshes> pieces;
    std::vector<TrackChunkMeshes> chunks;  ///< every piece in one, in the pieces' order
};

class TrackMeshes {
public:
    const TrackLayout& For(RailTrack& track);
    // Forgets the tracks that are gone (a level's unloading destroys them).
    void Prune();

private:
    struct Entry {
        Ref<RailTrack> track;
        TrackLayout laid;
    };
    std::unordered_map<const RailTrack*, Entry> entries_;
};

}  // namespace trainsim::desktop
