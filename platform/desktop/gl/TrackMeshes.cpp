// Samples a track's centre line and uploads its pieces.
#include "platform/desktop/gl/TrackMeshes.h"

#include "platform/desktop/gl/Geometry.h"
#include "platform/train/RailTrack.h"

namespace trainsim::desktop {

namespace {

constexpr float kGauge = 1.435f;
// Chords of a few metres stray by millimetres from the gentlest curves a line has.
constexpr float kSampleStep = 4.0f;
// Long enough to keep the draws few, short enough to leave most of a line out of view.
constexpr float kPieceLength = 48.0f;

}  // namespace

const std::vector<TrackPieceMeshes>& TrackMeshes::For(RailTrack& track) {
    auto it = entries_.find(&track);
    if (it == entries_.end() || it->second.track.Get() != &track) {
        Entry entry{Ref<RailTrack>(track), {}};
        for (const TrackPiece& piece :
             MakeTrackPieces(track.Sample(kSampleStep), kGauge, kPieceLength)) {
            entry.pieces.push_back({GpuMesh(piece.rails), GpuMesh(piece.railLines),
                                    GpuMesh(piece.sleepers), GpuMesh(piece.bed), piece.bounds});
        }
        it = entries_.insert_or_assign(&track, std::move(entry)).first;
    }
    return it->second.pieces;
}

void TrackMeshes::Prune() {
    std::erase_if(entries_, [](const auto& item) { return !item.second.track; });
}

}  // namespace trainsim::desktop
