// Letters a name by sampling the glyph atlas under each glyph's quad, once per name.
#include "platform/desktop/gl/BoardLettering.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/gl/FontAtlas.h"
#include "platform/desktop/gl/TextureCache.h"

namespace trainsim::desktop {

namespace {

// Beyond this the letters are a blur: the board's own colour says as much.
constexpr float kLetteringReach = 300.0f;
// Of the texture's height: the letters' size, and the margin kept free at the ends.
constexpr float kLetterSize = 0.78f;
constexpr float kEndMargin = 0.05f;
constexpr std::uint64_t kLetteringKeptFrames = 600;
// The face reads in any light, as if lit from under the board's eaves.
constexpr float kFaceGlow = 0.6f;

float CoverageAt(const FontAtlas& atlas, glm::vec2 uv) {
    const int side = FontAtlas::kAtlasSize;
    const glm::vec2 p = uv * static_cast<float>(side) - 0.5f;
    const glm::vec2 base = glm::floor(p);
    const glm::vec2 f = p - base;
    const auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, side - 1);
        y = std::clamp(y, 0, side - 1);
        return static_cast<float>(atlas.coverage()[static_cast<std::size_t>(y * side + x)]) /
               255.0f;
    };
    const int x = static_cast<int>(base.x);
    const int y = static_cast<int>(base.y);
    return glm::mix(glm::mix(texel(x, y), texel(x + 1, y), f.x),
                    glm::mix(texel(x, y + 1), texel(x + 1, y + 1), f.x), f.y);
}

// A unit square in x and y facing -z, u along x and v down y (the texture's top row at the top).
MeshData MakeSignQuad() {
    MeshData mesh;
    const glm::vec3 normal{0.0f, 0.0f, -1.0f};
    mesh.vertices = {{{-0.5f, 0.5f, 0.0f}, normal, {0.0f, 0.0f}},
                     {{0.5f, 0.5f, 0.0f}, normal, {1.0f, 0.0f}},
                     {{0.5f, -0.5f, 0.0f}, normal, {1.0f, 1.0f}},
                     {{-0.5f, -0.5f, 0.0f}, normal, {0.0f, 1.0f}}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

}  // namespace

std::vector<std::uint8_t> LetterName(const FontAtlas& atlas, const std::string& name, int width,
                                     int height, glm::vec4 ground, glm::vec4 ink) {
    std::vector<float> cover(static_cast<std::size_t>(width * height), 0.0f);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float room = w * (1.0f - 2.0f * kEndMargin);
    const float natural = atlas.LineWidth(name, 1.0f);
    const float size = natural > 0.0f ? std::min(kLetterSize * h, room / natural) : kLetterSize * h;
    for (const GlyphQuad& q :
         atlas.Layout(name, size, {0.0f, 0.0f}, {1e6f, h}, HAlign::Left, VAlign::Middle)) {
        // Centred along the board however wide the name is.
        const float shift = 0.5f * (w - atlas.LineWidth(name, size));
        const int x0 = std::max(0, static_cast<int>(std::floor(q.min.x + shift)));
        const int x1 = std::min(width, static_cast<int>(std::ceil(q.max.x + shift)));
        const int y0 = std::max(0, static_cast<int>(std::floor(q.min.y)));
        const int y1 = std::min(height, static_cast<int>(std::ceil(q.max.y)));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const glm::vec2 at{static_cast<float>(x) + 0.5f - shift,
                                   static_cast<float>(y) + 0.5f};
                const glm::vec2 t = (at - q.min) / glm::max(q.max - q.min, glm::vec2(1e-3f));
                if (t.x < 0.0f || t.y < 0.0f || t.x > 1.0f || t.y > 1.0f) {
                    continue;
                }
                float& c = cover[static_cast<std::size_t>(y * width + x)];
                c = std::max(c, CoverageAt(atlas, glm::mix(q.uvMin, q.uvMax, t)));
            }
        }
    }
    std::vector<std::uint8_t> rgba(cover.size() * 4);
    for (std::size_t i = 0; i < cover.size(); ++i) {
        const glm::vec4 c = glm::mix(ground, ink, cover[i]);
        for (int k = 0; k < 4; ++k) {
            rgba[i * 4 + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
        }
    }
    return rgba;
}

GLuint BoardLettering::TextureOf(const std::string& name) {
    auto it = names_.find(name);
    if (it == names_.end()) {
        if (!atlas_) {
            return 0;
        }
        // The board's own blue and white.
        const std::vector<std::uint8_t> rgba =
            LetterName(*atlas_, name, kWidth, kHeight, {0.11f, 0.25f, 0.55f, 1.0f},
                       {0.96f, 0.96f, 0.94f, 1.0f});
        it = names_.emplace(name, Lettered{UploadRgba(rgba.data(), kWidth, kHeight, false), 0})
                 .first;
    }
    it->second.used = frame_;
    return it->second.texture.get();
}

void BoardLettering::Emit(const std::string& name, const BoardFace& face, const glm::mat4& owner,
                          std::vector<ShapeDraw>& out) {
    const GLuint texture = TextureOf(name);
    if (texture == 0) {
        return;
    }
    if (!quad_) {
        quad_ = std::make_unique<GpuMesh>(MakeSignQuad());
    }
    const glm::vec3 up{0.0f, 1.0f, 0.0f};
    // Read by someone looking at the face: left to right is to their right.
    const glm::vec3 right = glm::normalize(glm::cross(up, -face.facing));
    glm::mat4 local(1.0f);
    local[0] = glm::vec4(right * face.size.x, 0.0f);
    local[1] = glm::vec4(up * face.size.y, 0.0f);
    local[2] = glm::vec4(-face.facing, 0.0f);
    local[3] = glm::vec4(face.centre, 1.0f);
    ShapeDraw draw;
    draw.shape = MeshShape::Plane;
    draw.mesh = quad_.get();
    draw.texture = texture;
    draw.model = owner * local;
    draw.normalMatrix = glm::transpose(glm::inverse(glm::mat3(draw.model)));
    draw.bounds = {glm::vec3(draw.model[3]), 0.5f * face.size.x};
    draw.castsShadow = false;
    draw.glow = kFaceGlow;
    draw.reach = kLetteringReach;
    out.push_back(draw);
}

void BoardLettering::Prune() {
    ++frame_;
    std::erase_if(
        names_, [&](const auto& item) { return frame_ > item.second.used + kLetteringKeptFrames; });
}

}  // namespace trainsim::desktop
