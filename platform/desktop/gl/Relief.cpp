// The relief's height field: a climb that starts one grid cell beyond the flat corridor (so that
// no triangle touching the corridor leans), times rolling hills of a few octaves of value noise.
#include "platform/desktop/gl/Relief.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/desktop/gl/Noise.h"

namespace trainsim::desktop {

namespace {

float StretchDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float span = glm::dot(ab, ab);
    const float t = span > 0.0f ? std::clamp(glm::dot(p - a, ab) / span, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + t * ab));
}

// Rolling country in [0, 1]: broad swells with smaller hills on them.
float Hilliness(glm::vec2 p, std::uint32_t seed) {
    const float n = 0.55f * SmoothNoise(p / 430.0f, seed) +
                    0.30f * SmoothNoise(p / 190.0f, seed + 1u) +
                    0.15f * SmoothNoise(p / 80.0f, seed + 2u);
    return std::clamp((n - 0.2f) / 0.6f, 0.0f, 1.0f);
}

// The ground texture repeats every few metres, as on the flat ground.
constexpr float kTexturePeriod = 4.0f;
// How much steeper than they are the slopes are lit.
constexpr float kShadeSlope = 2.5f;

}  // namespace

LineDistance::LineDistance(const std::vector<std::vector<glm::vec3>>& lines, float reach)
    : reach_(reach), cell_(std::max(reach, 1.0f)) {
    for (const std::vector<glm::vec3>& line : lines) {
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            stretches_.push_back({{line[i].x, line[i].z}, {line[i + 1].x, line[i + 1].z}});
        }
        if (line.size() == 1) {
            stretches_.push_back({{line[0].x, line[0].z}, {line[0].x, line[0].z}});
        }
    }
    // Each stretch is filed under every cell within reach of it: a point then finds all the
    // stretches that matter in its own cell.
    for (std::uint32_t n = 0; n < stretches_.size(); ++n) {
        const Stretch& s = stretches_[n];
        const glm::vec2 lo = glm::min(s.a, s.b) - reach_;
        const glm::vec2 hi = glm::max(s.a, s.b) + reach_;
        const auto x0 = static_cast<std::int64_t>(std::floor(lo.x / cell_));
        const auto x1 = static_cast<std::int64_t>(std::floor(hi.x / cell_));
        const auto z0 = static_cast<std::int64_t>(std::floor(lo.y / cell_));
        const auto z1 = static_cast<std::int64_t>(std::floor(hi.y / cell_));
        for (std::int64_t z = z0; z <= z1; ++z) {
            for (std::int64_t x = x0; x <= x1; ++x) {
                cells_[(z << 32) ^ (x & 0xFFFFFFFF)].push_back(n);
            }
        }
    }
}

std::int64_t LineDistance::CellOf(glm::vec2 point) const {
    const auto x = static_cast<std::int64_t>(std::floor(point.x / cell_));
    const auto z = static_cast<std::int64_t>(std::floor(point.y / cell_));
    return (z << 32) ^ (x & 0xFFFFFFFF);
}

float LineDistance::To(glm::vec2 point) const {
    const auto it = cells_.find(CellOf(point));
    float nearest = reach_;
    if (it == cells_.end()) {
        return nearest;
    }
    for (const std::uint32_t n : it->second) {
        nearest = std::min(nearest, StretchDistance(point, stretches_[n].a, stretches_[n].b));
    }
    return nearest;
}

Relief::Relief(const std::vector<std::vector<glm::vec3>>& lines, glm::vec2 lo, glm::vec2 hi,
               float level, std::uint32_t seed, const ReliefShape& shape)
    : shape_(shape), level_(level), seed_(seed) {
    const glm::vec2 extent = glm::max(hi - lo, glm::vec2(shape_.tileSize));
    tiles_x_ = static_cast<int>(std::ceil(extent.x / shape_.tileSize));
    tiles_z_ = static_cast<int>(std::ceil(extent.y / shape_.tileSize));
    // Whole tiles, centred on the ground asked for.
    lo_ = 0.5f * (lo + hi) -
          0.5f * shape_.tileSize *
              glm::vec2(static_cast<float>(tiles_x_), static_cast<float>(tiles_z_));
    const int perTile = static_cast<int>(std::lround(shape_.tileSize / shape_.fineStep));
    nx_ = tiles_x_ * perTile + 1;
    nz_ = tiles_z_ * perTile + 1;

    const float diagonal = std::sqrt(2.0f) * shape_.fineStep;
    const float flat = shape_.corridor + diagonal;
    const LineDistance distance(lines, flat + shape_.rise);
    heights_.assign(static_cast<std::size_t>(nx_ * nz_), 0.0f);
    railed_.assign(static_cast<std::size_t>(tiles_x_ * tiles_z_), false);
    for (int k = 0; k < nz_; ++k) {
        for (int i = 0; i < nx_; ++i) {
            const glm::vec2 p =
                lo_ + shape_.fineStep * glm::vec2(static_cast<float>(i), static_cast<float>(k));
            const float d = distance.To(p);
            heights_[static_cast<std::size_t>(k * nx_ + i)] = Climb(p, d);
            // A corridor point lies within half a cell's diagonal of some vertex.
            if (d < shape_.corridor + diagonal) {
                for (const int ti : {(i - 1) / perTile, i / perTile}) {
                    for (const int tk : {(k - 1) / perTile, k / perTile}) {
                        if (ti >= 0 && tk >= 0 && ti < tiles_x_ && tk < tiles_z_) {
                            railed_[static_cast<std::size_t>(tk * tiles_x_ + ti)] = true;
                        }
                    }
                }
            }
        }
    }
}

float Relief::Climb(glm::vec2 point, float distance) const {
    const float flat = shape_.corridor + std::sqrt(2.0f) * shape_.fineStep;
    const float t = std::clamp((distance - flat) / shape_.rise, 0.0f, 1.0f);
    if (t <= 0.0f) {
        return 0.0f;
    }
    const float climb = t * t * (3.0f - 2.0f * t);
    return climb *
           (shape_.lowHills + (shape_.highHills - shape_.lowHills) * Hilliness(point, seed_));
}

glm::vec2 Relief::hi() const {
    return lo_ +
           shape_.fineStep * glm::vec2(static_cast<float>(nx_ - 1), static_cast<float>(nz_ - 1));
}

int Relief::TileAt(glm::vec2 point) const {
    const glm::vec2 t = glm::floor((point - lo_) / shape_.tileSize);
    if (t.x < 0.0f || t.y < 0.0f || t.x >= static_cast<float>(tiles_x_) ||
        t.y >= static_cast<float>(tiles_z_)) {
        return -1;
    }
    return static_cast<int>(t.y) * tiles_x_ + static_cast<int>(t.x);
}

float Relief::HeightAt(glm::vec2 point) const {
    const glm::vec2 f = (point - lo_) / shape_.fineStep;
    const int i = std::clamp(static_cast<int>(std::floor(f.x)), 0, nx_ - 2);
    const int k = std::clamp(static_cast<int>(std::floor(f.y)), 0, nz_ - 2);
    const float tx = std::clamp(f.x - static_cast<float>(i), 0.0f, 1.0f);
    const float tz = std::clamp(f.y - static_cast<float>(k), 0.0f, 1.0f);
    const float h00 = Node(i, k);
    const float h10 = Node(i + 1, k);
    const float h01 = Node(i, k + 1);
    const float h11 = Node(i + 1, k + 1);
    // The cell's two triangles meet along its diagonal from (i, k) to (i + 1, k + 1).
    const float h = tz >= tx ? h00 + tz * (h01 - h00) + tx * (h11 - h01)
                             : h00 + tx * (h10 - h00) + tz * (h11 - h10);
    return level_ + h;
}

float Relief::Lowest(int i, int k, int reach) const {
    float lowest = Node(std::clamp(i, 0, nx_ - 1), std::clamp(k, 0, nz_ - 1));
    for (int kk = std::max(0, k - reach); kk <= std::min(nz_ - 1, k + reach); ++kk) {
        for (int ii = std::max(0, i - reach); ii <= std::min(nx_ - 1, i + reach); ++ii) {
            lowest = std::min(lowest, Node(ii, kk));
        }
    }
    return lowest;
}

MeshData Relief::TileMesh(int i0, int k0, int cells, int every, bool lowered) const {
    MeshData mesh;
    const int side = cells / every + 1;
    const float step = shape_.fineStep * static_cast<float>(every);
    // Lowered, each vertex takes the lowest ground within a coarse cell and one fine cell of
    // it: a coarse triangle over any point of the corridor then has all three corners on the
    // flat, since the fine vertex nearest that point is within their reach and flat itself.
    const auto at = [&](int a, int b) {
        const int i = std::clamp(i0 + a * every, 0, nx_ - 1);
        const int k = std::clamp(k0 + b * every, 0, nz_ - 1);
        return lowered ? Lowest(i, k, every + 1) : Node(i, k);
    };
    for (int b = 0; b < side; ++b) {
        for (int a = 0; a < side; ++a) {
            const int i = i0 + a * every;
            const int k = k0 + b * every;
            const glm::vec3 p{lo_.x + shape_.fineStep * static_cast<float>(i), level_ + at(a, b),
                              lo_.y + shape_.fineStep * static_cast<float>(k)};
            // The slope from the neighbours either side, reaching past the tile's edge so that
            // the shading runs on across it.
            // Steepened for the light, so that a hill reads even in snow that the sun whitens.
            const float dx = kShadeSlope * (at(a + 1, b) - at(a - 1, b)) / (2.0f * step);
            const float dz = kShadeSlope * (at(a, b + 1) - at(a, b - 1)) / (2.0f * step);
            mesh.vertices.push_back({p, glm::normalize(glm::vec3(-dx, 1.0f, -dz)),
                                     glm::vec2(p.x, p.z) / kTexturePeriod});
        }
    }
    const auto index = [side](int a, int b) { return static_cast<std::uint32_t>(b * side + a); };
    for (int b = 0; b + 1 < side; ++b) {
        for (int a = 0; a + 1 < side; ++a) {
            const std::uint32_t p00 = index(a, b);
            const std::uint32_t p10 = index(a + 1, b);
            const std::uint32_t p01 = index(a, b + 1);
            const std::uint32_t p11 = index(a + 1, b + 1);
            mesh.indices.insert(mesh.indices.end(), {p00, p01, p11, p00, p11, p10});
        }
    }
    // The skirt: the rim walked once round, each vertex repeated lower down.
    std::vector<std::uint32_t> rim;
    for (int a = 0; a < side - 1; ++a) {
        rim.push_back(index(a, 0));
    }
    for (int b = 0; b < side - 1; ++b) {
        rim.push_back(index(side - 1, b));
    }
    for (int a = side - 1; a > 0; --a) {
        rim.push_back(index(a, side - 1));
    }
    for (int b = side - 1; b > 0; --b) {
        rim.push_back(index(0, b));
    }
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const std::uint32_t r : rim) {
        Vertex low = mesh.vertices[r];
        low.position.y -= shape_.skirt;
        mesh.vertices.push_back(low);
    }
    const auto count = static_cast<std::uint32_t>(rim.size());
    for (std::uint32_t n = 0; n < count; ++n) {
        const std::uint32_t m = (n + 1) % count;
        // Both ways round: a skirt is seen from whichever side the gap opens to.
        mesh.indices.insert(mesh.indices.end(),
                            {rim[n], first + n, first + m, rim[n], first + m, rim[m], rim[n],
                             first + m, first + n, rim[n], rim[m], first + m});
    }
    return mesh;
}

ReliefTile Relief::Tile(int index) const {
    const int perTile = (nx_ - 1) / tiles_x_;
    const int ti = index % tiles_x_;
    const int tk = index / tiles_x_;
    ReliefTile tile;
    tile.fine = TileMesh(ti * perTile, tk * perTile, perTile, 1, false);
    const int every =
        std::max(1, static_cast<int>(std::lround(shape_.coarseStep / shape_.fineStep)));
    if (every > 1 && perTile % every == 0) {
        tile.coarse = TileMesh(ti * perTile, tk * perTile, perTile, every,
                               railed_[static_cast<std::size_t>(index)]);
    }
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(std::numeric_limits<float>::lowest());
    for (const Vertex& v : tile.fine.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    tile.bounds = {0.5f * (lo + hi), 0.5f * glm::length(hi - lo)};
    return tile;
}

}  // namespace trainsim::desktop
