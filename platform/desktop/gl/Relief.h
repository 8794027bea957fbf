// Hills beside the line: a height field over a level's ground that keeps the ground's own level
// along the whole line, wherever it runs and however it bends back near itself, and rises into
// hills away from it. Cut into square tiles so that what is out of sight is left out, each with
// a fine mesh for near and a coarse one for afar; where a track runs through a tile its coarse
// mesh is lowered so that the corridor stays flat in it too.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/gl/Geometry.h"
#include "platform/desktop/gl/ViewVolume.h"

namespace trainsim::desktop {

struct ReliefShape {
    // Metres either side of the line that stay flat in the mesh, between its triangles too:
    // the rails, platforms, signals and boards all stand within it.
    float corridor = 14.0f;
    float fineStep = 16.0f;
    float coarseStep = 64.0f;
    float tileSize = 192.0f;
    // Metres over which the ground climbs from the flat to the hills.
    float rise = 110.0f;
    // The hills' height beyond the climb, lowest and highest.
    float lowHills = 6.0f;
    float highHills = 46.0f;
    // How deep each tile's edges hang down, to close the gap beside a coarser neighbour.
    float skirt = 10.0f;
};

// The distance on the ground (height left aside) from a point to the nearest stretch of any of
// a few polylines, found among the stretches filed under the point's cell.
class LineDistance {
public:
    // Distances beyond `reach` are not needed: they all come out as `reach`.
    LineDistance(const std::vector<std::vector<glm::vec3>>& lines, float reach);
    float To(glm::vec2 point) const;

private:
    struct Stretch {
        glm::vec2 a, b;
    };
    std::int64_t CellOf(glm::vec2 point) const;

    std::vector<Stretch> stretches_;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells_;
    float reach_;
    float cell_;
};

struct ReliefTile {
    MeshData fine;
    MeshData coarse;  ///< lowered where a track runs through the tile
    Sphere bounds;
};

class Relief {
public:
    // Over the ground from `lo` to `hi` (x, z) at height `level`, beside `lines` (the tracks'
    // centre lines); `seed` varies the hills from one level to another.
    Relief(const std::vector<std::vector<glm::vec3>>& lines, glm::vec2 lo, glm::vec2 hi,
           float level, std::uint32_t seed, const ReliefShape& shape = {});

    // The ground's height where the fine mesh has it, on its triangles between the vertices.
    float HeightAt(glm::vec2 point) const;
    int TileCount() const { return tiles_x_ * tiles_z_; }
    // The tile a point of the ground lies in, or -1 off the relief.
    int TileAt(glm::vec2 point) const;
    // One tile's meshes, built when asked so that only one is in memory at a time.
    ReliefTile Tile(int index) const;
    const ReliefShape& shape() const { return shape_; }
    glm::vec2 lo() const { return lo_; }
    float level() const { return level_; }  ///< the line's, and the flat's
    glm::vec2 hi() const;

private:
    float Node(int i, int k) const { return heights_[static_cast<std::size_t>(k * nx_ + i)]; }
    float Climb(glm::vec2 point, float distance) const;
    // The lowest fine vertex within `reach` vertices of (i, k) either way.
    float Lowest(int i, int k, int reach) const;
    MeshData TileMesh(int i0, int k0, int cells, int every, bool lowered) const;

    ReliefShape shape_;
    glm::vec2 lo_;
    float level_;
    std::uint32_t seed_;
    int tiles_x_ = 0;
    int tiles_z_ = 0;
    int nx_ = 0;  ///< fine vertices along x
    int nz_ = 0;
    std::vector<float> heights_;  ///< over `level_`, row by row along x
    std::vector<bool> railed_;    ///< per tile: a track's corridor reaches into it
};

}  // namespace trainsim::desktop
