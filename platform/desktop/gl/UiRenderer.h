// Draws every UI canvas in sort order over the scene: images (plain, sprite, filled), labels,
// the looks of buttons, sliders and toggles, and an open dropdown's list on top of it all.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/gl/FontAtlas.h"
#include "platform/desktop/gl/GlHandles.h"
#include "platform/desktop/window/CanvasMapping.h"
#include "platform/runtime/Color.h"
#include "platform/runtime/Result.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Selectable.h"

namespace trainsim {
class GameObject;
class Graphic;
class Icon;
class Image;
class Picture;
class Runtime;
class Selectable;
class Text;
}  // namespace trainsim

namespace trainsim::desktop {

class TextureCache;

// A label's glyphs laid out at `size` in a rect of `extent` (its unscaled size), then grown by
// `scale` from `origin` (the scaled rect's corner): a label on a popping panel keeps its lines
// and shrinks with the panel rather than wrapping its words into a narrower rect.
std::vector<GlyphQuad> LayoutScaled(const FontAtlas& atlas, std::string_view text, float size,
                                    glm::vec2 origin, glm::vec2 extent, glm::vec2 scale, HAlign h,
                                    VAlign v);

// How a picture's UI pass treats the objects that animate by themselves (a pulsing button).
struct LivelyPass {
    std::span<const GameObject* const> lively;
    // A whole picture to keep: called once the graphics under the first lively one are drawn,
    // with their count (all of them when no lively one is drawn).
    std::function<void(std::size_t drawn)> keepUnder;
    // A patch: the first `under` graphics, none of them lively, are in the kept picture already.
    std::optional<std::size_t> under;
};

class UiRenderer {
public:
    // Fails when the font does not load or the shaders do not build.
    static Result<std::unique_ptr<UiRenderer>> Create(const std::filesystem::path& font);
    // The font's glyphs as baked, for whatever else letters with the UI's font.
    std::shared_ptr<const FontAtlas> Font() const { return atlas_; }

    // Draws into a framebuffer of `size` pixels with the canvas placed by `mapping`. False,
    // drawing nothing, when a patch's kept graphics are no longer all under the lively ones.
    bool Draw(Runtime& runtime, TextureCache& textures, glm::ivec2 size,
              const CanvasMapping& mapping, const LivelyPass& pass = {});

    // Whether this frame's UI hides all of the window (a screen's opaque backdrop): nothing
    // drawn under it would show.
    bool HidesWindow(Runtime& runtime, glm::ivec2 size, const CanvasMapping& mapping);
    // Whether a patch of `pass` could draw: its kept graphics are all under the lively ones.
    bool Patchable(Runtime& runtime, const LivelyPass& pass);
    // The window rect (pixels, origin top left) of the graphics drawn at or below `roots`,
    // their shadows and rims included.
    std::optional<Rect> Bounds(Runtime& runtime, TextureCache& textures, glm::ivec2 size,
                               const CanvasMapping& mapping,
                               std::span<const GameObject* const> roots);

    // ----- drawing primitives, in canvas pixels, for the overlays too
    void Begin(glm::ivec2 size, const CanvasMapping& mapping);
    void Fill(const Rect& rect, Color color, GLuint texture = 0);
    void Label(std::string_view text, float size, const Rect& rect, Color color, HAlign h,
               VAlign v);
    // A rounded panel with its shadow, and a raised push button, as the screens draw theirs.
    void Panel(const Rect& rect, Color color);
    void PushButton(const Rect& rect, Color color, bool pressed);
    void End();

private:
    struct UiVertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec4 cell{0.0f};   ///< a rim's glyph in the atlas: its lowest and highest uv
        glm::vec2 reach{0.0f};  ///< a rim's width in uv
    };
    UiRenderer() = default;
    // Batches go on with `texture` and the plain program, or the rims' (a new batch on a change).
    void Use(GLuint texture, bool rim = false);
    // Closes the open batch; End draws them all.
    void Flush();
    // This frame's graphics into graphics_; the index of the first lively one (or the count).
    std::size_t Gather(Runtime& runtime, const LivelyPass& pass);
    // The index of the last gathered graphic that hides the whole window.
    std::optional<std::size_t> LastCover() const;
    bool Covers(const Graphic& graphic, const Rect& rect) const;
    void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    void DrawGraphic(Runtime& runtime, TextureCache& textures, Graphic& graphic, const Rect& rect);
    void DrawText(Text& text, const Rect& rect);
    void DrawImage(TextureCache& textures, Image& image, Selectable* control, const Rect& rect,
                   glm::vec4 color);
    void DrawFilled(Image& image, const Rect& rect, glm::vec4 color, GLuint texture);
    void DrawControlLooks(Selectable* control, const Rect& rect);
    void RaisedButton(const Rect& rect, float radius, glm::vec4 color, SelectionState state);

    // ----- shapes, in canvas pixels; each is one batch of white-texture triangles
    // A convex outline filled from its first point, coloured from `top` to `bottom` across
    // `span` (the y range the colours run over).
    void Convex(const std::vector<glm::vec2>& points, glm::vec4 top, glm::vec4 bottom,
                glm::vec2 span);
    void RoundedRect(const Rect& rect, float radius, glm::vec4 top, glm::vec4 bottom);
    // The shadow under a rounded rect; `covered`, when given, is an opaque rounded rect (of the
    // same corners) drawn over it afterwards, under which no shadow need be blended.
    void SoftShadow(const Rect& rect, float radius, float alpha,
                    const std::optional<Rect>& covered = std::nullopt);
    // `outline` (convex) in one colour, but for the axis-aligned `hole` inside it.
    void Ring(const std::vector<glm::vec2>& outline, const Rect& hole, glm::vec4 color);
    void Disc(glm::vec2 centre, float radius, glm::vec4 color);
    void Arc(glm::vec2 centre, float outer, float inner, float from, float to, glm::vec4 color);
    void Segment(glm::vec2 a, glm::vec2 b, float width, glm::vec4 color);
    void DrawIcon(const Icon& icon, const Rect& rect);
    void DrawPicture(Runtime& runtime, const trainsim::Picture& picture, const Rect& rect);
    // The glyphs of a label laid out at `size` in a rect of `extent` and placed at `origin`
    // grown by `scale`, so a label that pops in with its panel keeps its lines.
    void Glyphs(std::string_view text, float size, glm::vec2 origin, glm::vec2 extent,
                glm::vec2 scale, glm::vec4 color, HAlign h, VAlign v);
    // The dark rim around those glyphs, `width` canvas pixels wide and a little below them: each
    // glyph's quad grown by the rim, in one pass that looks around each pixel.
    void Rim(std::string_view text, float size, glm::vec2 origin, glm::vec2 extent, glm::vec2 scale,
             glm::vec4 color, float width, HAlign h, VAlign v);
    // A rect that spans the whole canvas one way spans the whole window that way: shades and
    // backdrops reach into the letterbox at any aspect.
    Rect Bleed(const Rect& rect) const;

    GlProgram program_;
    GLint uScreen_ = -1, uTexture_ = -1;
    GlProgram solidProgram_;  ///< for the batches of plain colour
    GLint uSolidScreen_ = -1;
    GlProgram rimProgram_;
    GLint uRimScreen_ = -1, uRimTexture_ = -1;
    bool rim_ = false;  ///< the batch is of rims
    GlVertexArray vao_;
    GlBuffer buffer_;
    GlTexture white_;
    GlTexture font_;
    std::shared_ptr<const FontAtlas> atlas_;
    // A frame's triangles, and the runs of them that share a texture and a program.
    struct Batch {
        GLuint texture = 0;
        bool rim = false;
        GLint first = 0;
        GLsizei count = 0;
    };
    std::vector<UiVertex> vertices_;
    std::vector<Batch> batches_;
    GLint batchStart_ = 0;  ///< where the open batch's triangles begin
    GLuint texture_ = 0;
    CanvasMapping mapping_;
    glm::vec2 window_{0.0f};  ///< the framebuffer's size, in window pixels
    struct LoadedPicture {
        GlTexture texture;  ///< none when the file could not be read
        glm::vec2 size{0.0f};
        bool opaque = false;  ///< every pixel of the file is
    };
    std::unordered_map<std::string, LoadedPicture> pictures_;  ///< by file, loaded on first use
    std::vector<std::pair<Graphic*, Rect>> graphics_;          ///< this frame's, bottom first
};

}  // namespace trainsim::desktop
