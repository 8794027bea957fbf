// Draws every UI canvas in sort order over the scene: images (plain, sprite, filled), labels,
// the looks of buttons, sliders and toggles, and an open dropdown's list on top of it all.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/gl/FontAtlas.h"
#include "platform/desktop/gl/GlHandles.h"
#include "platform/desktop/window/CanvasMapping.h"
#include "platform/runtime/Color.h"
#include "platform/runtime/Result.h"
#include "platform/ui/Rect.h"

namespace trainsim {
class Graphic;
class Runtime;
}  // namespace trainsim

namespace trainsim::desktop {

class TextureCache;

class UiRenderer {
public:
    // Fails when the font does not load or the shaders do not build.
    static Result<std::unique_ptr<UiRenderer>> Create(const std::filesystem::path& font);

    // Draws into a framebuffer of `size` pixels with the canvas placed by `mapping`.
    void Draw(Runtime& runtime, TextureCache& textures, glm::ivec2 size,
              const CanvasMapping& mapping);

    // ----- drawing primitives, in canvas pixels, for the overlays too
    void Begin(glm::ivec2 size, const CanvasMapping& mapping);
    void Fill(const Rect& rect, Color color, GLuint texture = 0);
    void Label(std::string_view text, float size, const Rect& rect, Color color, HAlign h,
               VAlign v);
    void End();

private:
    struct UiVertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
    };
    UiRenderer() = default;
    void Use(GLuint texture);
    void Flush();
    void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    void DrawGraphic(Runtime& runtime, TextureCache& textures, Graphic& graphic, const Rect& rect);

    GlProgram program_;
    GLint uScreen_ = -1, uTexture_ = -1;
    GlVertexArray vao_;
    GlBuffer buffer_;
    GlTexture white_;
    GlTexture font_;
    std::unique_ptr<FontAtlas> atlas_;
    std::vector<UiVertex> batch_;
    GLuint texture_ = 0;
    CanvasMapping mapping_;
};

}  // namespace trainsim::desktop
