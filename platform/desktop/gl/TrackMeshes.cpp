// Samples a track's centre line and uploads its pieces.
#include "platform/desktop/gl/TrackMeshes.h"

#include <algorithm>

#include "platform/desktop/gl/Geometry.h"
#include "platform/train/RailTrack.h"

namespace trainsim::desktop {

namespace {

constexpr float kGauge = 1.435f;
// Chords of a few metres stray by millimetres from the gentlest curves a line has.
constexpr float kSampleStep = 4.0f;
// Long enough to keep the draws few, short enough to leave most of a line out of view.
constexpr float kPieceLength = 48.0f;
// Pieces a far chunk merges: a few hundred metres, which from afar is a handful of pixels.
constexpr std::size_t kChunkPieces = 8;

void AppendMesh(MeshData& to, const MeshData& from) {
    const auto base = static_cast<std::uint32_t>(to.vertices.size());
    to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
    for (const std::uint32_t i : from.indices) {
        to.indices.push_back(base + i);
    }
}

// The sphere around both.
Sphere Around(const Sphere& a, const Sphere& b) {
    const float apart = glm::distance(a.centre, b.centre);
    if (apart + b.radius <= a.radius) {
        return a;
    }
    if (apart + a.radius <= b.radius) {
        return b;
    }
    const float radius = 0.5f * (apart + a.radius + b.radius);
    const glm::vec3 centre = a.centre + (b.centre - a.centre) * ((radius - a.radius) / apart);
    return {centre, radius};
}

}  // namespace

const TrackLayout& TrackMeshes::For(RailTrack& track) {
    auto it = entries_.find(&track);
    if (it == entries_.end() || it->second.track.Get() != &track) {
        Entry entry{Ref<RailTrack>(track), {}};
        const std::vector<TrackPiece> pieces =
            MakeTrackPieces(track.Sample(kSampleStep), kGauge, kPieceLength);
        for (const TrackPiece& piece : pieces) {
            entry.laid.pieces.push_back({GpuMesh(piece.rails), GpuMesh(piece.railLines),
                                         GpuMesh(piece.sleepers), GpuMesh(piece.bed),
                                         piece.bounds});
        }
        for (std::size_t first = 0; first < pieces.size(); first += kChunkPieces) {
            const std::size_t count = std::min(kChunkPieces, pieces.size() - first);
            MeshData lines;
            MeshData bed;
            Sphere bounds = pieces[first].bounds;
            for (std::size_t i = first; i < first + count; ++i) {
                AppendMesh(lines, pieces[i].railLines);
                AppendMesh(bed, pieces[i].bed);
                bounds = Around(bounds, pieces[i].bounds);
            }
            entry.laid.chunks.push_back({GpuMesh(lines), GpuMesh(bed), bounds, first, count});
        }
        it = entries_.insert_or_assign(&track, std::move(entry)).first;
    }
    return it->second.laid;
}

void TrackMeshes::Prune() {
    std::erase_if(entries_, [](const auto& item) { return !item.second.track; });
}

}  // namespace trainsim::desktop
