// The unit shapes every scenery object is drawn with, and the rails swept along a track, as
// plain vertex lists the renderer uploads once.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/gl/ViewVolume.h"

namespace trainsim::desktop {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  ///< triangles, counter-clockwise seen from outside
};

// Each fits the unit cube centred on the origin, so an object's scale is its size in metres.
MeshData MakeBox();
MeshData MakeCylinder(int segments);
MeshData MakeCone(int segments);
MeshData MakeSphere(int rings, int segments);
MeshData MakePlane();  ///< on XZ, facing +Y

// Two rails and the sleepers under them along a polyline of track centre points, the
// sleepers evenly spaced however the points are.
MeshData MakeRails(const std::vector<glm::vec3>& centre, float gauge);

// A stretch of track: its rails, the sleepers under them, the ballast bed under those, and a
// sphere around all three. `railLines` are the rails' tops as line pairs (indices two by two),
// drawn a pixel wide however far away they are.
struct TrackPiece {
    MeshData rails;
    MeshData railLines;
    MeshData sleepers;
    MeshData bed;
    Sphere bounds;
};

// The track cut into pieces of about `length` metres, so the renderer can leave out those
// out of sight and draw only the bed of those too far away for rails to show.
std::vector<TrackPiece> MakeTrackPieces(const std::vector<glm::vec3>& centre, float gauge,
                                        float length);

}  // namespace trainsim::desktop
