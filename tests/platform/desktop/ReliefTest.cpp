// The hills beside the line leave the whole line's corridor flat, bends that come back near the
// line included, and rise away from it; only tiles no track crosses get a coarse mesh. Firs grow
// on the hills, and what stands beyond the flat stands on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/desktop/gl/Groves.h"
#include "platform/desktop/gl/Relief.h"
#include "platform/desktop/gl/Terrain.h"
#include "platform/train/RailPath.h"

namespace trainsim::desktop {
namespace {

struct LineCase {
    const char* name;
    std::vector<std::vector<RailSegment>> tracks;
};

// A line that turns through a tight half circle comes back 40 m from where it went out: a
// relief raised from the nearest part of the line only would bury the way back.
const LineCase kLines[] = {
    {"straight", {{{600.0f, 0.0f}}}},
    {"curving", {{{200.0f, 0.0f}, {300.0f, 40.0f}, {200.0f, 0.0f}, {250.0f, -60.0f}}}},
    {"bending back", {{{300.0f, 0.0f}, {63.0f, 180.0f}, {300.0f, 0.0f}}}},
    {"two tracks", {{{500.0f, 0.0f}}, {{400.0f, 90.0f}}}},
};

constexpr float kLevel = 2.0f;

struct Laid {
    std::vector<std::vector<glm::vec3>> lines;
    glm::vec2 lo{std::numeric_limits<float>::max()};
    glm::vec2 hi{std::numeric_limits<float>::lowest()};
    std::vector<std::array<float, 4>> stretches;  ///< ax, az, bx, bz
};

Laid Lay(const LineCase& c) {
    Laid laid;
    for (std::size_t n = 0; n < c.tracks.size(); ++n) {
        const RailPath path({0.0f, kLevel, 30.0f * static_cast<float>(n)}, 0.0f, c.tracks[n]);
        laid.lines.push_back(path.Sample(4.0f));
        const auto& line = laid.lines.back();
        for (std::size_t i = 0; i < line.size(); ++i) {
            laid.lo = glm::min(laid.lo, glm::vec2(line[i].x, line[i].z));
            laid.hi = glm::max(laid.hi, glm::vec2(line[i].x, line[i].z));
            if (i + 1 < line.size()) {
                laid.stretches.push_back({line[i].x, line[i].z, line[i + 1].x, line[i + 1].z});
            }
        }
    }
    laid.lo -= 330.0f;
    laid.hi += 330.0f;
    return laid;
}

// Every stretch of every line, looked through one by one (in plain arithmetic: this runs often).
float NearestStretch(const Laid& laid, glm::vec2 p) {
    float best = std::numeric_limits<float>::max();
    for (const auto& [ax, az, bx, bz] : laid.stretches) {
        const float ux = bx - ax;
        const float uz = bz - az;
        const float t =
            std::clamp(((p.x - ax) * ux + (p.y - az) * uz) / (ux * ux + uz * uz), 0.0f, 1.0f);
        const float dx = p.x - (ax + t * ux);
        const float dz = p.y - (az + t * uz);
        best = std::min(best, dx * dx + dz * dz);
    }
    return std::sqrt(best);
}

TEST(Relief, NoGroundWithinTheCorridorOfAnyStretchRisesOverTheTrack) {
    for (const LineCase& c : kLines) {
        const Laid laid = Lay(c);
        const Relief relief(laid.lines, laid.lo, laid.hi, kLevel, 7u);
        const float corridor = relief.shape().corridor;
        std::size_t probed = 0;
        for (const auto& line : laid.lines) {
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                const glm::vec2 a(line[i].x, line[i].z);
                const glm::vec2 b(line[i + 1].x, line[i + 1].z);
                const glm::vec2 along = glm::normalize(b - a);
                const glm::vec2 across(-along.y, along.x);
                for (float side = -corridor; side <= corridor; side += 1.0f) {
                    const glm::vec2 p = a + side * across;
                    ASSERT_LE(relief.HeightAt(p), kLevel + 1e-4f)
                        << c.name << " at " << p.x << ", " << p.y;
                    ++probed;
                }
            }
        }
        EXPECT_GT(probed, 1000u) << c.name;
    }
}

// The meshes themselves, between their vertices: any triangle that leaves the track's level
// lies wholly outside every stretch's corridor.
TEST(Relief, EveryRaisedTriangleOfTheMeshesStaysOutsideTheCorridor) {
    for (const LineCase& c : kLines) {
        const Laid laid = Lay(c);
        const Relief relief(laid.lines, laid.lo, laid.hi, kLevel, 11u);
        const float corridor = relief.shape().corridor;
        std::size_t raisedNear = 0;
        for (int n = 0; n < relief.TileCount(); ++n) {
            const ReliefTile tile = relief.Tile(n);
            for (const MeshData* mesh : {&tile.fine, &tile.coarse}) {
                std::vector<float> away;
                for (const Vertex& vertex : mesh->vertices) {
                    away.push_back(NearestStretch(laid, {vertex.position.x, vertex.position.z}));
                }
                for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
                    const glm::vec3 v[3] = {mesh->vertices[mesh->indices[t]].position,
                                            mesh->vertices[mesh->indices[t + 1]].position,
                                            mesh->vertices[mesh->indices[t + 2]].position};
                    const float top = std::max({v[0].y, v[1].y, v[2].y});
                    // Every point of the triangle is within its longest edge of its corner.
                    const float edge =
                        std::max({glm::distance(v[0], v[1]), glm::distance(v[1], v[2]),
                                  glm::distance(v[2], v[0])});
                    if (top <= kLevel + 1e-4f || away[mesh->indices[t]] > corridor + edge) {
                        continue;
                    }
                    ++raisedNear;
                    for (float s = 0.0f; s <= 1.0f; s += 0.25f) {
                        for (float r = 0.0f; r <= 1.0f - s; r += 0.25f) {
                            const glm::vec3 p = v[0] + s * (v[1] - v[0]) + r * (v[2] - v[0]);
                            ASSERT_GT(NearestStretch(laid, {p.x, p.z}), corridor)
                                << c.name << ": a raised triangle reaches into the corridor at "
                                << p.x << ", " << p.z;
                        }
                    }
                }
            }
        }
        EXPECT_GT(raisedNear, 0u) << c.name << ": the hills begin near the corridor";
    }
}

TEST(Relief, FarFromTheLineTheGroundRisesIntoHills) {
    for (const LineCase& c : kLines) {
        const Laid laid = Lay(c);
        const Relief relief(laid.lines, laid.lo, laid.hi, kLevel, 3u);
        float highest = kLevel;
        std::size_t far = 0;
        for (float x = laid.lo.x; x <= laid.hi.x; x += 37.0f) {
            for (float z = laid.lo.y; z <= laid.hi.y; z += 37.0f) {
                const glm::vec2 p(x, z);
                if (NearestStretch(laid, p) < 200.0f) {
                    continue;
                }
                ++far;
                const float h = relief.HeightAt(p);
                EXPECT_GE(h, kLevel + relief.shape().lowHills - 1e-3f) << c.name;
                highest = std::max(highest, h);
            }
        }
        EXPECT_GT(far, 50u) << c.name;
        EXPECT_GT(highest, kLevel + 0.5f * relief.shape().highHills) << c.name << ": real hills";
    }
}

// Far off, every tile is drawn coarse: those a track crosses too, lowered to keep the corridor
// flat (the triangle test above holds them to it), the others as high as near by.
TEST(Relief, EveryTileHasACoarseMeshLoweredOnlyWhereATrackCrossesIt) {
    for (const LineCase& c : kLines) {
        const Laid laid = Lay(c);
        const Relief relief(laid.lines, laid.lo, laid.hi, kLevel, 5u);
        int crossed = 0;
        int clear = 0;
        for (int n = 0; n < relief.TileCount(); ++n) {
            const ReliefTile tile = relief.Tile(n);
            ASSERT_FALSE(tile.fine.indices.empty());
            ASSERT_FALSE(tile.coarse.indices.empty()) << c.name;
            EXPECT_LT(tile.coarse.vertices.size(), tile.fine.vertices.size() / 4) << c.name;
            bool nearLine = false;
            for (const Vertex& v : tile.fine.vertices) {
                nearLine = nearLine || NearestStretch(laid, {v.position.x, v.position.z}) <
                                           relief.shape().corridor;
            }
            // Where no track comes near, the coarse corners are the fine mesh's own heights.
            std::size_t same = 0;
            std::size_t corners = 0;
            for (const Vertex& v : tile.coarse.vertices) {
                const glm::vec2 p(v.position.x, v.position.z);
                if (std::abs(relief.HeightAt(p) - v.position.y) < 1e-3f) {
                    ++same;
                }
                ++corners;
            }
            (nearLine ? crossed : clear) += 1;
            const glm::vec2 middle(tile.bounds.centre.x, tile.bounds.centre.z);
            if (NearestStretch(laid, middle) > relief.shape().tileSize) {
                // The skirt's corners hang lower; the rest are the hills' own.
                EXPECT_GT(same, corners / 2) << c.name << ": a tile far from any track";
            }
        }
        EXPECT_GT(crossed, 0) << c.name;
        EXPECT_GT(clear, 0) << c.name;
    }
}

TEST(LineDistance, IsTheDistanceToTheNearestStretchUpToItsReach) {
    const Laid laid = Lay(kLines[2]);
    constexpr float kReach = 120.0f;
    const LineDistance distance(laid.lines, kReach);
    for (float x = -200.0f; x <= 250.0f; x += 23.0f) {
        for (float z = -100.0f; z <= 500.0f; z += 29.0f) {
            const glm::vec2 p(x, z);
            EXPECT_NEAR(distance.To(p), std::min(kReach, NearestStretch(laid, p)), 1e-3f)
                << x << ", " << z;
        }
    }
}

TEST(Groves, FirsStandOnTheHillsClearOfTheLineEachFiledInItsTile) {
    const GroveShape shape;
    for (const LineCase& c : kLines) {
        const Laid laid = Lay(c);
        const Relief relief(laid.lines, laid.lo, laid.hi, kLevel, 3u);
        const auto tiles = PlantGroves(relief, laid.lines, 5u, shape);
        ASSERT_EQ(tiles.size(), static_cast<std::size_t>(relief.TileCount())) << c.name;
        std::size_t trees = 0;
        for (std::size_t t = 0; t < tiles.size(); ++t) {
            for (const HillTree& tree : tiles[t]) {
                ++trees;
                const glm::vec2 p(tree.foot.x, tree.foot.z);
                const float away = NearestStretch(laid, p);
                EXPECT_GE(away, shape.nearest - 1e-2f) << c.name;
                EXPECT_LE(away, shape.farthest + 1e-2f) << c.name;
                const float ground = relief.HeightAt(p);
                EXPECT_GE(ground, kLevel + shape.lowest) << c.name << ": on a hill";
                EXPECT_LE(tree.foot.y, ground) << c.name << ": its foot in the ground";
                EXPECT_GT(tree.foot.y, ground - 1.0f) << c.name;
                EXPECT_EQ(relief.TileAt(p), static_cast<int>(t)) << c.name;
            }
        }
        EXPECT_GT(trees, 20u) << c.name;
    }
}

TEST(Groves, EachLevelGrowsItsOwnAndTheSameEveryTime) {
    const Laid laid = Lay(kLines[1]);
    const Relief relief(laid.lines, laid.lo, laid.hi, kLevel, 3u);
    const auto feet = [&](std::uint32_t seed) {
        std::vector<glm::vec3> all;
        for (const auto& tile : PlantGroves(relief, laid.lines, seed)) {
            for (const HillTree& tree : tile) {
                all.push_back(tree.foot);
            }
        }
        return all;
    };
    EXPECT_EQ(feet(7u), feet(7u));
    EXPECT_NE(feet(7u), feet(8u));
}

// A straight line 600 m long, with country far out either side of it.
TEST(StandOnGround, WhatStandsOnTheHillsIsLiftedOntoThemAndNothingElseMoves) {
    const Laid laid = Lay(kLines[0]);
    const Relief relief(laid.lines, laid.lo - 600.0f, laid.hi + 600.0f, kLevel, 3u);
    const auto placed = [](glm::vec3 at, glm::vec3 centre, float radius) {
        ShapeDraw draw;
        draw.model = glm::translate(glm::mat4(1.0f), at);
        draw.bounds = {centre, radius};
        return draw;
    };
    const auto lift = [&](ShapeDraw draw) {
        const glm::vec3 before(draw.model[3]);
        const float centre = draw.bounds.centre.y;
        StandOnGround(relief, draw);
        EXPECT_FLOAT_EQ(draw.bounds.centre.y - centre, draw.model[3].y - before.y)
            << "its bounds go with it";
        return draw.model[3].y - before.y;
    };
    // A tree on a hillside: its foot on the ground.
    const glm::vec3 hill{180.0f, kLevel, 300.0f};
    const float ground = relief.HeightAt({hill.x, hill.z});
    ASSERT_GT(ground, kLevel + 3.0f);
    EXPECT_NEAR(lift(placed(hill, hill + glm::vec3(0, 4, 0), 5.0f)), ground - kLevel, 1e-3f);
    // By the line, on the flat: where it was.
    const glm::vec3 platform{6.5f, kLevel, 300.0f};
    EXPECT_EQ(lift(placed(platform, platform, 30.0f)), 0.0f);
    // A line's piece laid from the line's start, reaching far: where it was.
    EXPECT_EQ(lift(placed({0.0f, kLevel, 0.0f}, {150.0f, kLevel, 500.0f}, 60.0f)), 0.0f);
    // A mountain far out: lifted onto the hills, yet its foot hangs over no lower ground.
    const glm::vec3 peak{450.0f, kLevel + 90.0f, 300.0f};
    const float raised = lift(placed(peak, peak, 130.0f));
    EXPECT_GE(raised, relief.shape().lowHills - 1e-3f);
    for (int n = 0; n < 8; ++n) {
        const float a = 6.2831853f * static_cast<float>(n) / 8.0f;
        const glm::vec2 edge =
            glm::vec2(peak.x, peak.z) + 91.0f * glm::vec2(std::cos(a), std::sin(a));
        EXPECT_LE(kLevel + raised, relief.HeightAt(edge) + 1e-3f) << "towards " << n;
    }
}

}  // namespace
}  // namespace trainsim::desktop
