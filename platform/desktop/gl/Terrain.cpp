// Finds the ground, keys its relief by where the ground and the lines lie, stands what is beyond
// the flat on the hills, and emits the tiles and the firs on them.
#include "platform/desktop/gl/Terrain.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/desktop/gl/ByteHash.h"
#include "platform/desktop/gl/LineSide.h"
#include "platform/desktop/gl/MergedParts.h"
#include "platform/desktop/gl/Relief.h"
#include "platform/desktop/gl/WorldDressing.h"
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

// Frames from a relief first asked for to the first of those its tiles are uploaded in: time
// enough for a worker to build it behind the loading screen on a busy machine. It stands in on
// the last upload's frame, the same frame on every machine.
constexpr std::uint64_t kBuildFrames = 6;
constexpr std::size_t kUploadFrames = 4;

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kAside = std::launch::deferred;  // no threads: built where it is needed
#else
constexpr std::launch kAside = std::launch::async;
#endif

template <typename Job>
auto BuildAside(Job job) {
    try {
        return std::async(kAside, std::move(job));
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, std::move(job));  // no thread to be had
    }
}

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

// Firs for a level whose own trees do not say what leaves it grows.
constexpr Tones kFirLeaves{{0.20f, 0.36f, 0.18f, 1.0f}, {0.14f, 0.27f, 0.13f, 1.0f}};
constexpr Tones kFirBark{{0.40f, 0.30f, 0.21f, 1.0f}, {0.30f, 0.22f, 0.15f, 1.0f}};
// Wider than this, a shape stands on the lowest ground under it rather than under its middle:
// a mountain's foot must not hang over a valley.
constexpr float kWideShape = 20.0f;

}  // namespace

Terrain::Built Terrain::Build(const std::vector<std::vector<glm::vec3>>& lines, glm::vec2 lo,
                              glm::vec2 hi, const glm::mat4& ground, glm::vec2 uvScale,
                              std::uint64_t key) {
    Built built;
    built.relief =
        std::make_unique<Relief>(lines, lo, hi, ground[3].y, static_cast<std::uint32_t>(key));
    const Relief& relief = *built.relief;
    built.groves = PlantGroves(relief, lines, static_cast<std::uint32_t>(key >> 32));
    // The texture lies on the hills as it lay on the plane, so the flat stays as it was.
    const glm::mat4 toPlane = glm::inverse(ground);
    for (int n = 0; n < relief.TileCount(); ++n) {
        ReliefTile tile = relief.Tile(n);
        for (MeshData* mesh : {&tile.fine, &tile.coarse}) {
            for (Vertex& v : mesh->vertices) {
                const glm::vec4 p = toPlane * glm::vec4(v.position, 1.0f);
                v.uv = (glm::vec2(p.z, p.x) + 0.5f) * uvScale;
            }
        }
        built.tiles.push_back(std::move(tile));
    }
    return built;
}

const Terrain::Entry* Terrain::For(const ShapeDraw& ground, const std::vector<RailTrack*>& tracks,
                                   std::uint64_t key) {
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    auto building = building_.find(key);
    if (building == building_.end()) {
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
        // Only copies go aside: the worker never touches the level's objects.
        auto build = [lines = std::move(lines), lo, hi, model = ground.model,
                      uvScale = ground.uvScale,
                      key] { return Build(lines, lo, hi, model, uvScale, key); };
        building = building_.try_emplace(key).first;
        building->second.built = BuildAside(std::move(build));
        building->second.asked = frame_;
    }
    Building& job = building->second;
    if (frame_ < job.asked + kBuildFrames) {
        return nullptr;
    }
    if (!job.made) {
        job.made = job.built.get();
        job.entry.relief = std::move(job.made->relief);
        job.entry.groves = std::move(job.made->groves);
    }
    // The tiles go up a share a frame, so that no frame carries them all.
    const std::vector<ReliefTile>& tiles = job.made->tiles;
    const std::size_t share = (tiles.size() + kUploadFrames - 1) / kUploadFrames;
    for (std::size_t n = 0; n < share && job.entry.tiles.size() < tiles.size(); ++n) {
        const ReliefTile& tile = tiles[job.entry.tiles.size()];
        job.entry.tiles.push_back({GpuMesh(tile.fine),
                                   tile.coarse.indices.empty() ? GpuMesh() : GpuMesh(tile.coarse),
                                   tile.bounds});
    }
    if (job.entry.tiles.size() < tiles.size()) {
        return nullptr;
    }
    Entry entry = std::move(job.entry);
    building_.erase(building);
    entry.used = frame_;
    return &entries_.emplace(key, std::move(entry)).first->second;
}

void StandOnGround(const Relief& relief, ShapeDraw& draw) {
    const glm::vec2 foot(draw.model[3].x, draw.model[3].z);
    const float radius = draw.bounds.radius;
    if (glm::distance(foot, glm::vec2(draw.bounds.centre.x, draw.bounds.centre.z)) > radius) {
        return;
    }
    float ground = relief.HeightAt(foot);
    if (radius > kWideShape) {
        constexpr int kAround = 8;
        for (int n = 0; n < kAround; ++n) {
            const float a = 6.2831853f * static_cast<float>(n) / static_cast<float>(kAround);
            ground = std::min(
                ground,
                relief.HeightAt(foot + 0.7f * radius * glm::vec2(std::cos(a), std::sin(a))));
        }
    }
    const float lift = ground - relief.level();
    if (lift <= 0.0f) {
        return;
    }
    draw.model = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, lift, 0.0f)) * draw.model;
    draw.bounds.centre.y += lift;
}

Terrain::Terrain() = default;
Terrain::~Terrain() = default;

void Terrain::Raise(const std::vector<RailTrack*>& tracks, std::vector<ShapeDraw>& draws) {
    ++frame_;
    raised_.clear();
    standing_ = nullptr;
    if (!shown || tracks.empty()) {
        return;
    }
    std::erase_if(draws, [&](const ShapeDraw& draw) {
        if (draw.shape != MeshShape::Plane || draw.mesh != nullptr ||
            draw.bounds.radius < kGroundRadius) {
            return false;
        }
        const Entry* entry = For(draw, tracks, KeyOf(draw, tracks));
        if (entry == nullptr) {
            return false;  // flat for now
        }
        if (standing_ == nullptr) {
            standing_ = entry;
        }
        for (const TileMeshes& tile : entry->tiles) {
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
}

void Terrain::Settle(const Dressed& dressed, MergedParts& parts, const std::vector<glm::vec3>& eyes,
                     std::vector<ShapeDraw>& draws) {
    if (standing_ == nullptr) {
        return;
    }
    const Relief& relief = *standing_->relief;
    for (ShapeDraw& draw : draws) {
        StandOnGround(relief, draw);
    }
    draws.insert(draws.end(), raised_.begin(), raised_.end());
    const Tones leaves = dressed.treesSeen ? dressed.leaves : kFirLeaves;
    const Tones bark = dressed.treesSeen ? dressed.bark : kFirBark;
    for (std::size_t t = 0; t < standing_->groves.size(); ++t) {
        const std::vector<HillTree>& trees = standing_->groves[t];
        // A tile whose firs are all too far to show is left out, so that it is not even built.
        const Sphere& tile = standing_->tiles[t].bounds;
        const bool near = std::any_of(eyes.begin(), eyes.end(), [&](const glm::vec3& eye) {
            return glm::distance(eye, tile.centre) - tile.radius <= kHillTreeReach;
        });
        if (trees.empty() || !near) {
            continue;
        }
        grove_.clear();
        for (const HillTree& tree : trees) {
            const glm::mat4 at = glm::translate(glm::mat4(1.0f), tree.foot);
            for (Part part : HillTreeParts(tree.variant, leaves, bark)) {
                part.local = at * part.local;
                grove_.push_back(part);
            }
        }
        parts.Emit(grove_, glm::mat4(1.0f), draws);
    }
}

void Terrain::Prune() {
    std::erase_if(entries_,
                  [&](const auto& item) { return frame_ > item.second.used + kReliefKeptFrames; });
    // A level left before its relief stood in.
    std::erase_if(building_,
                  [&](const auto& item) { return frame_ > item.second.asked + kReliefKeptFrames; });
}

}  // namespace trainsim::desktop
