// A station's name on its name board: the name lettered once with the UI's font into a texture
// of the board's colours, and laid on the face the board turns to the line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/desktop/gl/FontAtlas.h"
#include "platform/desktop/gl/GlHandles.h"
#include "platform/desktop/gl/GpuMesh.h"
#include "platform/desktop/gl/LineSide.h"
#include "platform/desktop/gl/ShapeDraws.h"

namespace trainsim::desktop {

// RGBA rows, top row first, of `name` in `ink` on `ground`, as large as fits `width` x `height`.
std::vector<std::uint8_t> LetterName(const FontAtlas& atlas, const std::string& name, int width,
                                     int height, glm::vec4 ground, glm::vec4 ink);

class BoardLettering {
public:
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 100;

    void SetFont(std::shared_ptr<const FontAtlas> atlas) { atlas_ = std::move(atlas); }
    // The draw of `name` on `face`, placed by `owner`; nothing until there is a font.
    void Emit(const std::string& name, const BoardFace& face, const glm::mat4& owner,
              std::vector<ShapeDraw>& out);
    // Forgets the names not shown for a while.
    void Prune();

private:
    GLuint TextureOf(const std::string& name);

    std::shared_ptr<const FontAtlas> atlas_;
    std::unique_ptr<GpuMesh> quad_;
    struct Lettered {
        GlTexture texture;
        std::uint64_t used = 0;
    };
    std::unordered_map<std::string, Lettered> names_;
    std::uint64_t frame_ = 0;
};

}  // namespace trainsim::desktop
