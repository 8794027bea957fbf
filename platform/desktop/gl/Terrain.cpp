// Finds the ground, keys its relief by where the ground and the lines lie, and emits the tiles.
#include "platform/desktop/gl/Terrain.h"

#include "platform/desktop/gl/ByteHash.h"
#include "platform/desktop/gl/Relief.h"
#include "platform/train/RailTrack.h"

namespace trainsim::desktop {

namespace {

// Half a diagonal of more than 700 m: a plane about a kilometre across or more.
constexpr float kGroundRadius = 700.0f;
// Within this the fine mesh is drawn, beyond it the coarse one: far off, the many small
// triangles of the fine one cost more than they show.
constexpr float kFineWithin = 300.0f;
// Chords of a few metres: the same line the track itself is drawn along.
constexpr float kLineStep = 4.0f;
// How much country there is at least either side of the line and beyond its ends.
constexpr float kBeyondLine = 700.0f;
// A level left for this many frames has its relief dropped.
constexpr std::uint64_t kReliefKeptFrames = 600;

std::uint64_t KeyOf(const ShapeDraw& ground, const std::vector<RailTrack*>& tracks) {
    std::uint64_t key = kByteHashStart;
    key = MixBytes(key, &ground.model, sizeof(ground.model));
    for (const RailTrack* track : tracks) {
        const float length = track->Length();
        const RailPose start = track->PoseAt(0.0f);
        const RailPose end = track->PoseAt(length);
        key = MixBytes(key, &length, sizeof(length));
        key = MixBytes(key, &start.position, sizeof(start.position));
        key = MixBytes(key, &start.heading, sizeof(start.heading));
        key = MixBytes(key, &end.position, sizeof(end.position));
    }
    return key;
}

}  // namespace

const Terrain::Entry& Terrain::For(const ShapeDraw& ground, const std::vector<RailTrack*>& tracks,
                                   std::uint64_t key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        // The plane's unit square, placed: its corners give the ground's extent.
        glm::vec2 lo(1e30f);
        glm::vec2 hi(-1e30f);
        for (const glm::vec2 corner : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f),
                                       glm::vec2(-0.5f, 0.5f), glm::vec2(0.5f, 0.5f)}) {
            const glm::vec4 p = ground.model * glm::vec4(corner.x, 0.0f, corner.y, 1.0f);
            lo = glm::min(lo, glm::vec2(p.x, p.z));
            hi = glm::max(hi, glm::vec2(p.x, p.z));
        }
        // A line that runs on past the plane's edge still has country either side of it.
        std::vector<std::vector<glm::vec3>> lines;
        for (const RailTrack* track : tracks) {
            lines.push_back(track->Sample(kLineStep));
            for (const glm::vec3& p : lines.back()) {
                lo = glm::min(lo, glm::vec2(p.x, p.z) - kBeyondLine);
                hi = glm::max(hi, glm::vec2(p.x, p.z) + kBeyondLine);
            }
        }
        const Relief relief(lines, lo, hi, ground.model[3].y, static_cast<std::uint32_t>(key));
        Entry entry;
        // The texture lies on the hills as it lay on the plane, so the flat stays as it was.
        const glm::mat4 toPlane = glm::inverse(ground.model);
        for (int n = 0; n < relief.TileCount(); ++n) {
            ReliefTile tile = relief.Tile(n);
            for (MeshData* mesh : {&tile.fine, &tile.coarse}) {
                for (Vertex& v : mesh->vertices) {
                    const glm::vec4 p = toPlane * glm::vec4(v.position, 1.0f);
                    v.uv = (glm::vec2(p.z, p.x) + 0.5f) * ground.uvScale;
                }
            }
            entry.tiles.push_back({GpuMesh(tile.fine),
                                   tile.coarse.indices.empty() ? GpuMesh() : GpuMesh(tile.coarse),
                                   tile.bounds});
        }
        it = entries_.emplace(key, std::move(entry)).first;
    }
    it->second.used = frame_;
    return it->second;
}

void Terrain::Raise(const std::vector<RailTrack*>& tracks, std::vector<ShapeDraw>& draws) {
    ++frame_;
    if (!shown || tracks.empty()) {
        return;
    }
    raised_.clear();
    std::erase_if(draws, [&](const ShapeDraw& draw) {
        if (draw.shape != MeshShape::Plane || draw.mesh != nullptr ||
            draw.bounds.radius < kGroundRadius) {
            return false;
        }
        const Entry& entry = For(draw, tracks, KeyOf(draw, tracks));
        for (const TileMeshes& tile : entry.tiles) {
            ShapeDraw piece = draw;
            // Drawn as a solid, early and with its back faces culled: a hill hides what stands
            // behind it, and the slopes turned away cost nothing.
            piece.shape = MeshShape::Box;
            piece.model = glm::mat4(1.0f);
            piece.normalMatrix = glm::mat3(1.0f);
            piece.mirrored = false;
            piece.uvScale = glm::vec2(1.0f);
            piece.bounds = tile.bounds;
            // The hills are shaded by their slopes; the sun's map is for what stands on them.
            piece.castsShadow = false;
            piece.mesh = &tile.fine;
            if (!tile.coarse.empty()) {
                piece.reach = kFineWithin;
                raised_.push_back(piece);
                piece.mesh = &tile.coarse;
                piece.reach = 0.0f;
                piece.from = kFineWithin;
            }
            raised_.push_back(piece);
        }
        return true;
    });
    draws.insert(draws.end(), raised_.begin(), raised_.end());
}

void Terrain::Prune() {
    std::erase_if(entries_,
                  [&](const auto& item) { return frame_ > item.second.used + kReliefKeptFrames; });
}

}  // namespace trainsim::desktop
