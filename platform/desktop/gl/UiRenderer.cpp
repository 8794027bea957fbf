// The UI pass: one batched program for colour, sprites and glyphs, flushed on texture changes.
#include "platform/desktop/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

// Only this file reads pictures: kept static so that no other copy of the reader can clash.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/desktop/gl/Shader.h"
#include "platform/desktop/gl/TextureCache.h"
#include "platform/movie/Movies.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Image.h"
#include "platform/ui/Picture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

namespace trainsim::desktop {

namespace {

// Takes positions that are already window pixels with y downwards, since Triangle has mapped them,
// and turns them into clip space: x = 0 becomes -1, x = uScreen.x becomes 1, and y = 0 becomes 1,
// the top edge. The attribute locations must match those that Create sets up.
constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The texture times the vertex colour. A glyph works the same way as a sprite, because the font
// texture is white with the coverage in its alpha.
constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Plain colour: the same pixels as the white texture times the colour, without a lookup a pixel.
constexpr const char* kSolidFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The same mapping as kUiVertex with two more attributes passed through: the glyph's cell in the
// atlas, and the rim's reach in texture coordinates. The locations of the first three agree with
// kUiVertex, so one vertex array serves all programs.
constexpr const char* kRimVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aCell;
layout(location = 4) in vec2 aReach;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vCell;
out vec2 vReach;
void main() {
    vUv = aUv;
    vColor = aColor;
    vCell = aCell;
    vReach = aReach;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The glyph seen from eight points around the pixel, a little above it, each darkening what is
// under it as a copy of the glyph blended there would: one blend a pixel instead of eight.
constexpr const char* kRimFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vCell;
in vec2 vReach;
uniform sampler2D uTexture;
out vec4 fragColor;
const vec2 kAround[8] = vec2[8](vec2(1.0, 0.0), vec2(-1.0, 0.0), vec2(0.0, 1.0), vec2(0.0, -1.0),
                                vec2(0.7, 0.7), vec2(-0.7, 0.7), vec2(0.7, -0.7), vec2(-0.7, -0.7));
void main() {
    float through = 1.0;
    for (int i = 0; i < 8; ++i) {
        vec2 p = vUv - (kAround[i] + vec2(0.0, 0.6)) * vReach;
        vec2 inside = step(vCell.xy, p) * step(p, vCell.zw);
        through *= 1.0 - texture(uTexture, p).a * vColor.a * inside.x * inside.y;
    }
    fragColor = vec4(vColor.rgb, 1.0 - through);
}
)";

glm::vec4 ToVec(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// Darkens with a factor below 1 and brightens with one above it, clamped so that no channel leaves
// 0 to 1. Alpha is kept.
glm::vec4 Shade(glm::vec4 c, float k) {
    return {glm::clamp(glm::vec3(c) * k, glm::vec3(0.0f), glm::vec3(1.0f)), c.a};
}

// Moves the colour towards white by the share `k`, so a dark colour gets lighter too, which
// multiplying would hardly do: 0.1 at 0.16 becomes about 0.24.
glm::vec4 Lighten(glm::vec4 c, float k) {
    return {glm::mix(glm::vec3(c), glm::vec3(1.0f), k), c.a};
}

// Perceived brightness from 0 for black to 1 for white, as the weights add up to 1. DrawText uses
// it to decide on a dark rim, and RaisedButton to find the grey of a disabled face.
float Luminance(glm::vec4 c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// The corners the overlays' panels and buttons get, as the screens' data gives its own.
constexpr float kPanelCorner = 28.0f;
constexpr float kButtonCorner = 18.0f;

// How a control's own image shows its state, as a tint over the image's colour.
glm::vec4 StateTint(SelectionState state) {
    // DrawGraphic multiplies this in for images without rounded corners. Normal leaves the switch
    // and gets plain ones, which change nothing. Disabled also halves the alpha, so what lies
    // behind shows through.
    switch (state) {
        case SelectionState::Highlighted:
            return {0.96f, 0.96f, 0.96f, 1.0f};
        case SelectionState::Pressed:
            return {0.78f, 0.78f, 0.78f, 1.0f};
        case SelectionState::Disabled:
            return {0.78f, 0.78f, 0.78f, 0.5f};
        case SelectionState::Normal:
            break;
    }
    return glm::vec4(1.0f);
}

// The default covers the three left anchors.
HAlign HorizontalOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return HAlign::Center;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return HAlign::Right;
        default:
            return HAlign::Left;
    }
}

// Anchors that are neither middle nor lower are upper ones and end in the default.
VAlign VerticalOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return VAlign::Middle;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            return VAlign::Bottom;
        default:
            return VAlign::Top;
    }
}

}  // namespace

// Needs a current GL context. It builds in the order font, programs, vertex array, textures, and
// returns the first failure; the half-built renderer is then freed by its unique_ptr. The uniform
// locations are looked up once here, so that drawing need not search by name.
Result<std::unique_ptr<UiRenderer>> UiRenderer::Create(const std::filesystem::path& font) {
    std::unique_ptr<UiRenderer> r(new UiRenderer());
    Result<std::unique_ptr<FontAtlas>> atlas = FontAtlas::Load(font);
    if (!atlas) {
        return Failure{atlas.error()};
    }
    r->atlas_ = std::move(atlas).value();
    Result<GlProgram> program = BuildProgram(kUiVertex, kUiFragment);
    if (!program) {
        return Failure{program.error()};
    }
    r->program_ = std::move(program).value();
    r->uScreen_ = glGetUniformLocation(r->program_.get(), "uScreen");
    r->uTexture_ = glGetUniformLocation(r->program_.get(), "uTexture");
    Result<GlProgram> solid = BuildProgram(kUiVertex, kSolidFragment);
    if (!solid) {
        return Failure{solid.error()};
    }
    r->solidProgram_ = std::move(solid).value();
    r->uSolidScreen_ = glGetUniformLocation(r->solidProgram_.get(), "uScreen");
    Result<GlProgram> rim = BuildProgram(kRimVertex, kRimFragment);
    if (!rim) {
        return Failure{rim.error()};
    }
    r->rimProgram_ = std::move(rim).value();
    r->uRimScreen_ = glGetUniformLocation(r->rimProgram_.get(), "uScreen");
    r->uRimTexture_ = glGetUniformLocation(r->rimProgram_.get(), "uTexture");
    r->vao_ = NewVertexArray();
    r->buffer_ = NewBuffer();
    // The pointers below are recorded in the vertex array together with the buffer bound at that
    // moment, so both have to be bound first. Afterwards binding the vertex array alone restores
    // the layout. A field added to UiVertex needs its own attribute here and in the shaders.
    glBindVertexArray(r->vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, r->buffer_.get());
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, cell)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, reach)));
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Doubles as the mark for plain colour: End draws batches that carry this texture with the
    // solid program, which never samples it.
    r->white_ = UploadRgba(white, 1, 1, false);
    // Glyph coverage becomes alpha over white, so labels tint like everything else.
    const auto& coverage = r->atlas_->coverage();
    // All bytes start at 255 and the loop overwrites just the alphas, which leaves the colour
    // channels white.
    std::vector<std::uint8_t> rgba(coverage.size() * 4, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4 + 3] = coverage[i];
    }
    // The upload reads a square of kAtlasSize texels, so the coverage must hold one byte for each
    // of them. No repeat, or glyphs at one edge of the atlas would bleed in from the opposite one.
    r->font_ = UploadRgba(rgba.data(), FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, false);
    return r;
}

// Sets the GL state that all batches share and empties the queue, so it has to come before
// anything is queued for drawing. `size` is the window in pixels; `mapping` turns canvas units
// into those pixels.
void UiRenderer::Begin(glm::ivec2 size, const CanvasMapping& mapping) {
    mapping_ = mapping;
    window_ = glm::vec2(size);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends as usual, but alpha adds up as coverage, with a source factor of one.
    // Half-transparent over opaque then stays at 1; with the colour's factors it would fall to
    // 0.75 and leave holes in a target whose alpha is used later.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms belong to their program, so each of the three gets the screen size while it is in
    // use.
    glUseProgram(rimProgram_.get());
    glUniform2f(uRimScreen_, static_cast<float>(size.x), static_cast<float>(size.y));
    glUniform1i(uRimTexture_, 0);
    glUseProgram(solidProgram_.get());
    glUniform2f(uSolidScreen_, static_cast<float>(size.x), static_cast<float>(size.y));
    glUseProgram(program_.get());
    glUniform2f(uScreen_, static_cast<float>(size.x), static_cast<float>(size.y));
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    // Starting on the white texture lets the first plain shapes join the open batch without a
    // flush.
    texture_ = white_.get();
    rim_ = false;
    vertices_.clear();
    batches_.clear();
    batchStart_ = 0;
}

// Chooses what the next triangles are drawn with; 0 stands for plain colour. A change closes the
// open batch, so this must be called before the triangles are added: those already queued keep the
// old texture. Equal calls in a row cost nothing, and that is how neighbouring shapes end up in
// one draw.
void UiRenderer::Use(GLuint texture, bool rim) {
    if (texture == 0) {
        texture = white_.get();
    }
    if (texture != texture_ || rim != rim_) {
        Flush();
        texture_ = texture;
        rim_ = rim;
    }
}

// Closes the open batch by noting its range of vertices; nothing is drawn and no GL call is made.
// An empty range leaves no batch behind, so switching textures twice without drawing is harmless.
void UiRenderer::Flush() {
    const auto end = static_cast<GLint>(vertices_.size());
    if (end > batchStart_) {
        batches_.push_back({texture_, rim_, batchStart_, end - batchStart_});
    }
    batchStart_ = end;
}

// Draws what has been queued and leaves the queue empty, so that more can be queued after it
// without another Begin. Draw relies on this when it has to finish the lower graphics first.
void UiRenderer::End() {
    Flush();
    // Every batch's triangles go up in one upload and are drawn from it: a software renderer
    // finishes all the drawing queued on a buffer before it takes new data into it, so one
    // upload a batch would rasterise the window once a batch.
    if (!batches_.empty()) {
        glBindVertexArray(vao_.get());
        // Bound again because the array buffer binding, which the upload goes through, is not part
        // of the vertex array's state.
        glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(UiVertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        GLuint used = program_.get();
        glUseProgram(used);
        // Kept in the order of queuing: there is no depth test, so later batches must blend over
        // earlier ones and cannot be sorted by texture.
        for (const Batch& batch : batches_) {
            // The rim is asked first, since it shares the font texture with ordinary glyphs and
            // the texture alone could not tell them apart.
            const GLuint wanted = batch.rim                       ? rimProgram_.get()
                                  : batch.texture == white_.get() ? solidProgram_.get()
                                                                  : program_.get();
            if (wanted != used) {
                glUseProgram(wanted);
                used = wanted;
            }
            glBindTexture(GL_TEXTURE_2D, batch.texture);
            glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
        }
        // Leaves program_ current, as Begin does.
        if (used != program_.get()) {
            glUseProgram(program_.get());
        }
    }
    vertices_.clear();
    batches_.clear();
    batchStart_ = 0;
    rim_ = false;
    glBindVertexArray(0);
}

// The one place that adds vertices, and so the one place where canvas units become window pixels.
// The copy carries the texture coordinates, colour and rim data over unchanged; callers must not
// map their positions beforehand.
void UiRenderer::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    for (const UiVertex* v : {&a, &b, &c}) {
        UiVertex w = *v;
        w.position = mapping_.ToWindow(v->position);
        vertices_.push_back(w);
    }
}

void UiRenderer::Fill(const Rect& rect, Color color, GLuint texture) {
    // Invisible click catchers leave every pixel as it was: a software renderer would still
    // blend each one of them.
    if (color.a <= 0.0f) {
        return;
    }
    Use(texture);
    const glm::vec4 c = ToVec(color);
    // A rect that spans the canvas is widened to the window's edges, so backdrops leave no bare
    // strips; others come back unchanged.
    const Rect area = Bleed(rect);
    // The whole texture is stretched over the area. With texture 0 the coordinates play no part.
    const UiVertex tl{{area.x, area.y}, {0, 0}, c};
    const UiVertex tr{{area.x + area.width, area.y}, {1, 0}, c};
    const UiVertex br{{area.x + area.width, area.y + area.height}, {1, 1}, c};
    const UiVertex bl{{area.x, area.y + area.height}, {0, 1}, c};
    Triangle(tl, tr, br);
    Triangle(tl, br, bl);
}

void UiRenderer::Panel(const Rect& rect, Color color) {
    const glm::vec4 c = ToVec(color);
    // The covered rect is handed over only for a fully opaque panel. Through a translucent one the
    // hole left in the shadow would be seen.
    SoftShadow(rect, kPanelCorner, c.a, c.a >= 1.0f ? std::optional<Rect>(rect) : std::nullopt);
    RoundedRect(rect, kPanelCorner, Lighten(c, 0.06f), Shade(c, 0.94f));
}

void UiRenderer::PushButton(const Rect& rect, Color color, bool pressed) {
    RaisedButton(rect, kButtonCorner, ToVec(color),
                 pressed ? SelectionState::Pressed : SelectionState::Normal);
}

// Text at its plain size, with neither the dark rim nor the scaling that DrawText adds for the
// scene's own labels. `size` and `rect` are in canvas units.
void UiRenderer::Label(std::string_view text, float size, const Rect& rect, Color color, HAlign h,
                       VAlign v) {
    if (color.a <= 0.0f) {
        return;
    }
    Use(font_.get());
    const glm::vec4 c = ToVec(color);
    for (const GlyphQuad& q : atlas_->Layout(text, size, rect.Min(), rect.Size(), h, v)) {
        const UiVertex tl{q.min, q.uvMin, c};
        const UiVertex tr{{q.max.x, q.min.y}, {q.uvMax.x, q.uvMin.y}, c};
        const UiVertex br{q.max, q.uvMax, c};
        const UiVertex bl{{q.min.x, q.max.y}, {q.uvMin.x, q.uvMax.y}, c};
        Triangle(tl, tr, br);
        Triangle(tl, br, bl);
    }
}

// ----- shapes

void UiRenderer::Convex(const std::vector<glm::vec2>& points, glm::vec4 top, glm::vec4 bottom,
                        glm::vec2 span) {
    // Two points or fewer span no area.
    if (points.size() < 3) {
        return;
    }
    Use(0);
    // The gradient runs over the heights in `span`, from x at the top to y at the bottom, and is
    // clamped outside them. The small minimum keeps a flat span from dividing by zero.
    const float range = std::max(span.y - span.x, 1e-3f);
    auto at = [&](glm::vec2 p) {
        const float t = std::clamp((p.y - span.x) / range, 0.0f, 1.0f);
        return UiVertex{p, {0.5f, 0.5f}, glm::mix(top, bottom, t)};
    };
    // A fan from the first point, giving two triangles fewer than there are points. It fills the
    // outline correctly only if that is convex.
    const UiVertex first = at(points[0]);
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        Triangle(first, at(points[i]), at(points[i + 1]));
    }
}

namespace {

// Few: corners are a few pixels across, and every triangle costs on a software GL.
constexpr int kUiCornerSteps = 5;

// The outline of a rounded rect, clockwise from the top of its top-right corner,
// kUiCornerSteps + 1 points a corner.
std::vector<glm::vec2> UiRoundedOutline(const Rect& rect, float radius) {
    // Never more than half the shorter side, or arcs of opposite corners would cross: a 100 by 20
    // rect asked for 28 gets 10.
    const float r = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    std::vector<glm::vec2> points;
    points.reserve(4 * (kUiCornerSteps + 1));
    const glm::vec2 corners[4] = {{rect.x + rect.width - r, rect.y + r},
                                  {rect.x + rect.width - r, rect.y + rect.height - r},
                                  {rect.x + r, rect.y + rect.height - r},
                                  {rect.x + r, rect.y + r}};
    // The arcs' ends exactly on the straight sides, so that shapes built on them meet there.
    const glm::vec2 ends[5] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= kUiCornerSteps; ++i) {
            // Each corner covers a quarter turn in steps of 18 degrees. The first runs from -90,
            // which is up because y points down, to 0 on the right; the next three go on clockwise
            // from there.
            const float a = (static_cast<float>(c) - 1.0f +
                             static_cast<float>(i) / static_cast<float>(kUiCornerSteps)) *
                            glm::half_pi<float>();
            // The end points come from the table because cosine and sine of rounded angles miss
            // zero by a hair. RoundedRect reads its corner centres off these points and compares
            // two of them for equality.
            const glm::vec2 unit = i == 0                ? ends[c]
                                   : i == kUiCornerSteps ? ends[c + 1]
                                                         : glm::vec2(std::cos(a), std::sin(a));
            points.push_back(corners[c] + r * unit);
        }
    }
    return points;
}

// The axis-aligned rect that lies inside a rounded rect's outline whatever its corners: inset
// past where the corners' chords cut in.
Rect UiInsideRounded(const Rect& rect, float radius) {
    // A true arc at 45 degrees cuts in by 0.29 of the radius, and the five chords by about 0.30,
    // so 0.35 plus one unit stays inside. A radius of 28 gives an inset of 10.8. For a very small
    // rect the width or height can come out negative, so the caller has to check.
    const float r = std::clamp(radius, 0.0f, std::min(rect.width, rect.height) * 0.5f);
    const float inset = 0.35f * r + 1.0f;
    return {rect.x + inset, rect.y + inset, rect.width - 2.0f * inset, rect.height - 2.0f * inset};
}

}  // namespace

void UiRenderer::RoundedRect(const Rect& rect, float radius, glm::vec4 top, glm::vec4 bottom) {
    // Three straight bands and a small fan in each corner. A fan across the whole rect would
    // cost far more on a software renderer: it fills a block covered by one big triangle at
    // once, and tests every pixel of a block that long thin triangles share.
    const std::vector<glm::vec2> p = UiRoundedOutline(rect, radius);
    Use(0);
    // Every vertex takes its colour from its height within the rect, so bands and corner fans
    // agree where they meet and no seam shows.
    const float range = std::max(rect.height, 1e-3f);
    const auto at = [&](glm::vec2 point) {
        const float t = std::clamp((point.y - rect.y) / range, 0.0f, 1.0f);
        return UiVertex{point, {0.5f, 0.5f}, glm::mix(top, bottom, t)};
    };
    const auto quad = [&](glm::vec2 tl, glm::vec2 tr, glm::vec2 br, glm::vec2 bl) {
        Triangle(at(tl), at(tr), at(br));
        Triangle(at(tl), at(br), at(bl));
    };
    // Points a corner, six of them, so corner c owns p[6c] to p[6c + 5]: top right, bottom right,
    // bottom left, top left. The indices below all follow from this order.
    constexpr std::size_t k = kUiCornerSteps + 1;
    // Each corner's centre, from its arc's two ends.
    const glm::vec2 centre[4] = {{p[0].x, p[k - 1].y},
                                 {p[2 * k - 1].x, p[k].y},
                                 {p[2 * k].x, p[3 * k - 1].y},
                                 {p[4 * k - 1].x, p[3 * k].y}};
    // The middle band over the full height, between the top and bottom ends of the arcs: p[23],
    // p[0], p[11] and p[12].
    quad(p[4 * k - 1], p[0], p[2 * k - 1], p[2 * k]);
    if (p[0] == p[k - 1]) {
        return;  // square corners: the middle band is all of it
    }
    // The two side bands, right and then left, between the corner centres and the straight sides.
    // With the middle band they leave just the four corners open.
    quad(centre[0], p[k - 1], p[k], centre[1]);
    quad(p[3 * k], centre[3], centre[2], p[3 * k - 1]);
    for (std::size_t c = 0; c < 4; ++c) {
        // Stops one short of the corner's last point, as each triangle uses a point and its
        // successor: five triangles a corner.
        for (std::size_t i = c * k; i + 1 < (c + 1) * k; ++i) {
            Triangle(at(centre[c]), at(p[i]), at(p[i + 1]));
        }
    }
}

// Fills what lies between the outline and the hole. The outline has to come from UiRoundedOutline,
// as the loop counts on its points a corner and on its order of corners, which `inner` repeats.
// The hole must lie inside the outline, or triangles would overlap and blend twice.
void UiRenderer::Ring(const std::vector<glm::vec2>& outline, const Rect& hole, glm::vec4 color) {
    Use(0);
    // Each corner's points fan from the hole's corner beside them; the straight sides between
    // two corners join the hole's sides.
    const glm::vec2 inner[4] = {{hole.x + hole.width, hole.y},
                                {hole.x + hole.width, hole.y + hole.height},
                                {hole.x, hole.y + hole.height},
                                {hole.x, hole.y}};
    const auto at = [&](glm::vec2 p) { return UiVertex{p, {0.5f, 0.5f}, color}; };
    constexpr std::size_t kPerCorner = kUiCornerSteps + 1;
    for (std::size_t c = 0; c < 4; ++c) {
        const std::size_t first = c * kPerCorner;
        for (std::size_t i = 0; i + 1 < kPerCorner; ++i) {
            Triangle(at(inner[c]), at(outline[first + i]), at(outline[first + i + 1]));
        }
        // The modulo joins the last corner back to the first, which closes the ring.
        const std::size_t next = (c + 1) % 4;
        const glm::vec2 from = outline[first + kPerCorner - 1];
        const glm::vec2 to = outline[next * kPerCorner];
        Triangle(at(inner[c]), at(from), at(to));
        Triangle(at(inner[c]), at(to), at(inner[next]));
    }
}

void UiRenderer::SoftShadow(const Rect& rect, float radius, float alpha,
                            const std::optional<Rect>& covered) {
    // Three widening layers fake a blur below the rect.
    for (int i = 3; i >= 1; --i) {
        // The layers grow by 9, 6 and 3 units and all sit 8 lower than the rect. Each has 0.22 of
        // the alpha; where all three overlap, an opaque rect's shadow reaches 1 - 0.78 cubed,
        // about 0.53, and it thins out in steps towards the rim.
        const float grow = 3.0f * static_cast<float>(i);
        const Rect layer{rect.x - grow, rect.y - grow + 8.0f, rect.width + 2.0f * grow,
                         rect.height + 2.0f * grow};
        const glm::vec4 c{0.0f, 0.0f, 0.0f, alpha * 0.22f};
        // What the opaque shape over it hides is left out: a software renderer blends every
        // pixel of every layer, and a panel's layers are most of a result screen's pixels.
        if (covered) {
            // The hole has to be hidden by the shape above and also lie inside the layer, so it is
            // the overlap of both inner rects. The layer's offset of 8 makes them differ.
            const Rect a = UiInsideRounded(*covered, radius);
            const Rect b = UiInsideRounded(layer, radius + grow);
            const float x0 = std::max(a.x, b.x);
            const float y0 = std::max(a.y, b.y);
            const float x1 = std::min(a.x + a.width, b.x + b.width);
            const float y1 = std::min(a.y + a.height, b.y + b.height);
            // Also rejects an overlap that came out negative for a small shape; the layer is then
            // drawn whole, which looks the same and merely costs more.
            if (x1 - x0 > 2.0f && y1 - y0 > 2.0f) {
                Ring(UiRoundedOutline(layer, radius + grow), {x0, y0, x1 - x0, y1 - y0}, c);
                continue;
            }
        }
        RoundedRect(layer, radius + grow, c, c);
    }
}

// A full turn with no inner radius, which makes a pie of 24 triangles.
void UiRenderer::Disc(glm::vec2 centre, float radius, glm::vec4 color) {
    Arc(centre, radius, 0.0f, 0.0f, glm::two_pi<float>(), color);
}

void UiRenderer::Arc(glm::vec2 centre, float outer, float inner, float from, float to,
                     glm::vec4 color) {
    Use(0);
    // 24 steps for a full turn and 12 for half of one, but at least 4, so that short arcs still
    // look round. Angles are in radians and grow clockwise on the screen: 0 is right, half pi is
    // down, and pi to two pi is the upper half.
    const int steps =
        std::max(4, static_cast<int>(std::ceil(24.0f * (to - from) / glm::two_pi<float>())));
    auto point = [&](float a, float r) {
        return UiVertex{centre + r * glm::vec2(std::cos(a), std::sin(a)), {0.5f, 0.5f}, color};
    };
    for (int i = 0; i < steps; ++i) {
        const float a0 = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        const float a1 = from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(steps);
        // Without an inner radius each step is one triangle from the centre; a band needs two. The
        // two-triangle form would waste one on a point here.
        if (inner <= 0.0f) {
            Triangle(UiVertex{centre, {0.5f, 0.5f}, color}, point(a0, outer), point(a1, outer));
        } else {
            Triangle(point(a0, inner), point(a0, outer), point(a1, outer));
            Triangle(point(a0, inner), point(a1, outer), point(a1, inner));
        }
    }
}

void UiRenderer::Segment(glm::vec2 a, glm::vec2 b, float width, glm::vec4 color) {
    const glm::vec2 along = b - a;
    const float length = glm::length(along);
    // Two equal points have no direction, and dividing by their distance would spoil the vertices.
    // Nothing is drawn then, not even the round ends.
    if (length <= 0.0f) {
        return;
    }
    Use(0);
    // At right angles to the segment and half its width long, so the quad reaches equally far to
    // both sides of the line.
    const glm::vec2 side = glm::vec2(-along.y, along.x) / length * (width * 0.5f);
    const UiVertex p0{a + side, {0.5f, 0.5f}, color};
    const UiVertex p1{b + side, {0.5f, 0.5f}, color};
    const UiVertex p2{b - side, {0.5f, 0.5f}, color};
    const UiVertex p3{a - side, {0.5f, 0.5f}, color};
    Triangle(p0, p1, p2);
    Triangle(p0, p2, p3);
    // Round the joints so that two segments meet without a notch.
    Disc(a, width * 0.5f, color);
    Disc(b, width * 0.5f, color);
}

void UiRenderer::DrawIcon(const Icon& icon, const Rect& rect) {
    const glm::vec4 main = ToVec(icon.color);
    if (main.a <= 0.0f) {
        return;
    }
    // Icons are square: they take the shorter side and sit in the middle of the rect, so 60 by 40
    // gives a 40 unit icon. All measures below are shares of this size.
    const float s = std::min(rect.width, rect.height);
    const glm::vec2 c = rect.Center();
    const glm::vec4 dark = Shade(main, 0.62f);
    const glm::vec4 outline{0.08f, 0.08f, 0.1f, 0.85f * main.a};
    switch (icon.shape) {
        case IconShape::Coin: {
            // Laid from the back to the front: outline, dark edge, face, inner ring, then the
            // stamp. Each disc is smaller than the one beneath and leaves a rim of it showing; the
            // outline is shifted down a little and so looks like a shadow.
            const float r = s * 0.5f;
            Disc(c + glm::vec2(0.0f, r * 0.08f), r, outline);
            Disc(c, r * 0.96f, dark);
            Disc(c, r * 0.8f, main);
            Arc(c, r * 0.68f, r * 0.6f, 0.0f, glm::two_pi<float>(), dark);
            // The stamp: a bar down the middle, and a glint at the top left.
            Segment(c + glm::vec2(0.0f, -r * 0.3f), c + glm::vec2(0.0f, r * 0.3f), r * 0.16f, dark);
            Arc(c, r * 0.74f, r * 0.64f, glm::pi<float>() * 1.1f, glm::pi<float>() * 1.45f,
                Lighten(main, 0.7f));
            break;
        }
        case IconShape::Lock: {
            const Rect body{c.x - s * 0.36f, c.y - s * 0.06f, s * 0.72f, s * 0.52f};
            // The hoop's centre lies on the body's top edge, and its arc covers the upper half
            // turn.
            const glm::vec2 hoop = {c.x, body.y};
            const glm::vec4 steel{0.78f, 0.8f, 0.84f, main.a};
            // The outline's hoop first, then the same shape narrower in steel. Both bands have
            // their middle at 0.225 of the size: 0.15 to 0.3, and 0.18 to 0.27. The short legs are
            // placed at that distance with the same widths, so they continue the arc without a
            // step.
            Arc(hoop, s * 0.3f, s * 0.15f, glm::pi<float>(), glm::two_pi<float>(), outline);
            Segment(hoop + glm::vec2(-s * 0.225f, 0.0f), hoop + glm::vec2(-s * 0.225f, s * 0.04f),
                    s * 0.15f, outline);
            Segment(hoop + glm::vec2(s * 0.225f, 0.0f), hoop + glm::vec2(s * 0.225f, s * 0.04f),
                    s * 0.15f, outline);
            Arc(hoop, s * 0.27f, s * 0.18f, glm::pi<float>(), glm::two_pi<float>(), steel);
            Segment(hoop + glm::vec2(-s * 0.225f, 0.0f), hoop + glm::vec2(-s * 0.225f, s * 0.04f),
                    s * 0.09f, steel);
            Segment(hoop + glm::vec2(s * 0.225f, 0.0f), hoop + glm::vec2(s * 0.225f, s * 0.04f),
                    s * 0.09f, steel);
            RoundedRect({body.x - s * 0.03f, body.y - s * 0.03f, body.width + s * 0.06f,
                         body.height + s * 0.06f},
                        s * 0.1f, outline, outline);
            // The body comes after the hoop, so it hides the lower ends of the legs.
            RoundedRect(body, s * 0.08f, Lighten(main, 0.25f), dark);
            const glm::vec2 hole{c.x, body.y + body.height * 0.42f};
            const glm::vec4 ink{0.1f, 0.08f, 0.05f, main.a};
            Disc(hole, s * 0.07f, ink);
            Segment(hole, hole + glm::vec2(0.0f, s * 0.15f), s * 0.06f, ink);
            break;
        }
        case IconShape::Check: {
            // The short stroke goes down from `a` to `b` and the long one up to `e`; both end in
            // round caps, so they join cleanly at `b`.
            const glm::vec2 a = c + s * glm::vec2(-0.34f, 0.02f);
            const glm::vec2 b = c + s * glm::vec2(-0.1f, 0.26f);
            const glm::vec2 e = c + s * glm::vec2(0.36f, -0.26f);
            Disc(c, s * 0.5f, outline);
            Disc(c, s * 0.45f, dark);
            Segment(a, b, s * 0.14f, Lighten(main, 0.85f));
            Segment(b, e, s * 0.14f, Lighten(main, 0.85f));
            break;
        }
        case IconShape::Arrow: {
            const float w = s * 0.42f;
            const float h = s * 0.26f;
            // A triangle pointing down. Both ends of the gradient are the same colour, so it comes
            // out flat.
            Convex({{c.x - w, c.y - h}, {c.x + w, c.y - h}, {c.x, c.y + h}}, main, main,
                   {c.y - h, c.y + h});
            break;
        }
    }
}

// ----- labels

std::vector<GlyphQuad> LayoutScaled(const FontAtlas& atlas, std::string_view text, float size,
                                    glm::vec2 origin, glm::vec2 extent, glm::vec2 scale, HAlign h,
                                    VAlign v) {
    // Laid out at the origin and at the plain size, so line breaks do not depend on the scale; the
    // finished quads are then scaled and moved. `extent` must therefore be given before scaling.
    std::vector<GlyphQuad> quads = atlas.Layout(text, size, {0.0f, 0.0f}, extent, h, v);
    for (GlyphQuad& q : quads) {
        q.min = origin + q.min * scale;
        q.max = origin + q.max * scale;
    }
    return quads;
}

void UiRenderer::Glyphs(std::string_view text, float size, glm::vec2 origin, glm::vec2 extent,
                        glm::vec2 scale, glm::vec4 color, HAlign h, VAlign v) {
    Use(font_.get());
    for (const GlyphQuad& q : LayoutScaled(*atlas_, text, size, origin, extent, scale, h, v)) {
        const UiVertex tl{q.min, q.uvMin, color};
        const UiVertex tr{{q.max.x, q.min.y}, {q.uvMax.x, q.uvMin.y}, color};
        const UiVertex br{q.max, q.uvMax, color};
        const UiVertex bl{{q.min.x, q.max.y}, {q.uvMin.x, q.uvMax.y}, color};
        Triangle(tl, tr, br);
        Triangle(tl, br, bl);
    }
}

void UiRenderer::Rim(std::string_view text, float size, glm::vec2 origin, glm::vec2 extent,
                     glm::vec2 scale, glm::vec4 color, float width, HAlign h, VAlign v) {
    // The same font texture as Glyphs, but marked as rim, which puts these quads in a batch of
    // their own for the rim program.
    Use(font_.get(), true);
    for (const GlyphQuad& q : LayoutScaled(*atlas_, text, size, origin, extent, scale, h, v)) {
        const glm::vec2 quad = q.max - q.min;
        // A quad without area has no texels per unit: the division below would fail on it.
        if (quad.x <= 0.0f || quad.y <= 0.0f) {
            continue;
        }
        // The rim reaches `width` around the glyph and sits 0.6 of it lower.
        const glm::vec2 perPixel = (q.uvMax - q.uvMin) / quad;
        // The shader samples around a point shifted by 0.6, so the quad grows by 1 - 0.6 at the
        // top and 1 + 0.6 at the bottom. A width of 2 adds 2 to the left and right, 0.8 above and
        // 3.2 below. The 0.6 here and in kRimFragment have to change together.
        const glm::vec2 lo = q.min + glm::vec2(-width, -0.4f * width);
        const glm::vec2 hi = q.max + glm::vec2(width, 1.6f * width);
        // The glyph's own bounds in the atlas, sorted so that minimum comes first. The enlarged
        // quad and the shifted samples leave this cell, and the shader drops those samples;
        // without that, neighbouring glyphs in the atlas would show up in the rim.
        const glm::vec4 cell{glm::min(q.uvMin, q.uvMax), glm::max(q.uvMin, q.uvMax)};
        const glm::vec2 reach = width * perPixel;
        const auto at = [&](glm::vec2 p) {
            // Continues the glyph's texture coordinates in a straight line past its edges, so that
            // the glyph inside the larger quad stays exactly where Glyphs draws it.
            return UiVertex{p, q.uvMin + (p - q.min) * perPixel, color, cell, reach};
        };
        const UiVertex tl = at(lo);
        const UiVertex tr = at({hi.x, lo.y});
        const UiVertex br = at(hi);
        const UiVertex bl = at({lo.x, hi.y});
        Triangle(tl, tr, br);
        Triangle(tl, br, bl);
    }
}

void UiRenderer::DrawText(Text& text, const Rect& rect) {
    glm::vec4 color = ToVec(text.color);
    if (color.a <= 0.0f || text.text.empty()) {
        return;
    }
    // A label on a control that cannot be used dims with it.
    if (const GameObject* parent = text.gameObject().Parent()) {
        // Looks at the direct parent alone; a label nested deeper in a control keeps its full
        // colour.
        const Ref<Selectable> owner = parent->GetComponent<Selectable>();
        if (owner && !owner->interactable) {
            color.a *= 0.55f;
        }
    }
    // Laid out at the rect's own size and then grown with it: a popping panel keeps its lines.
    glm::vec2 scale{1.0f};
    if (const Ref<RectTransform> own = text.rectTransform()) {
        // The sign is dropped, so a mirrored frame still gives readable text and a positive
        // extent.
        scale = glm::abs(own->Frame().scale);
    }
    // Collapsed labels stop here, as the extent is divided by the scale.
    if (scale.x <= 1e-3f || scale.y <= 1e-3f) {
        return;
    }
    // Undoes the scale in the rect, so the layout sees the size the label was made for: 300 wide
    // at a scale of 1.5 is laid out in 200, and the quads then grow back to 300.
    const glm::vec2 extent = rect.Size() / scale;
    const float size = static_cast<float>(text.fontSize);
    const HAlign h = HorizontalOf(text.alignment);
    const VAlign v = VerticalOf(text.alignment);
    // Light labels get a dark rim so they read on snow and sky as well as on a button.
    if (Luminance(color) > 0.6f) {
        // At least a window pixel wide, or a small window would blur it into the glyphs.
        const float o = std::max(1.0f / mapping_.scale, size * 0.045f) * scale.x;
        // Half the label's alpha for each sample, so the rim fades along with the text. It is
        // queued before the glyphs, which have to blend over it.
        const glm::vec4 rim{0.05f, 0.07f, 0.1f, color.a * 0.5f};
        Rim(text.text, size, rect.Min(), extent, scale, rim, o, h, v);
    }
    Glyphs(text.text, size, rect.Min(), extent, scale, color, h, v);
}

// ----- images and controls

Rect UiRenderer::Bleed(const Rect& rect) const {
    // The window's corners in canvas units. When the window's shape differs from the canvas's,
    // they lie outside it: a strip of 100 units at the left makes lo.x -100.
    const glm::vec2 lo = mapping_.ToCanvas({0.0f, 0.0f});
    const glm::vec2 hi = mapping_.ToCanvas(window_);
    constexpr float kSlack = 0.5f;
    Rect r = rect;
    // The axes are judged one by one: a header as wide as the canvas grows sideways but keeps its
    // height. The slack lets a rect still count as full width when it falls short by rounding.
    if (r.x <= kSlack && r.x + r.width >= Canvas::kReferenceWidth - kSlack) {
        r.x = std::min(r.x, lo.x);
        // Measured from the new left edge to the further of the two right edges, so x has to be
        // moved first.
        r.width = std::max(rect.x + rect.width, hi.x) - r.x;
    }
    if (r.y <= kSlack && r.y + r.height >= Canvas::kReferenceHeight - kSlack) {
        r.y = std::min(r.y, lo.y);
        r.height = std::max(rect.y + rect.height, hi.y) - r.y;
    }
    return r;
}

void UiRenderer::DrawFilled(Image& image, const Rect& rect, glm::vec4 color, GLuint texture) {
    const float f = image.fillAmount;
    Use(texture);
    if (image.fillMethod == FillMethod::Horizontal) {
        const glm::vec4 c = color;
        // The texture is cut by the same share as the rect, so a bar uncovers its sprite instead
        // of squeezing it.
        const float w = rect.width * f;
        const UiVertex tl{{rect.x, rect.y}, {0, 0}, c};
        const UiVertex tr{{rect.x + w, rect.y}, {f, 0}, c};
        const UiVertex br{{rect.x + w, rect.y + rect.height}, {f, 1}, c};
        const UiVertex bl{{rect.x, rect.y + rect.height}, {0, 1}, c};
        Triangle(tl, tr, br);
        Triangle(tl, br, bl);
    } else if (image.fillMethod == FillMethod::Vertical) {
        const glm::vec4 c = color;
        // Vertical bars fill from the bottom up: at 0.25 the top edge sits three quarters down,
        // and the texture starts there too.
        const float top = rect.y + rect.height * (1.0f - f);
        const UiVertex tl{{rect.x, top}, {0, 1.0f - f}, c};
        const UiVertex tr{{rect.x + rect.width, top}, {1, 1.0f - f}, c};
        const UiVertex br{{rect.x + rect.width, rect.y + rect.height}, {1, 1}, c};
        const UiVertex bl{{rect.x, rect.y + rect.height}, {0, 1}, c};
        Triangle(tl, tr, br);
        Triangle(tl, br, bl);
    } else {
        // Radial: a fan from the centre, starting at the bottom and turning clockwise.
        const glm::vec2 centre = rect.Center();
        const glm::vec2 half = rect.Size() * 0.5f;
        // 64 steps for the whole turn, so a quarter takes 16, and at least one.
        const int steps = std::max(1, static_cast<int>(std::ceil(64.0f * f)));
        auto at = [&](float turn) {
            const float a = turn * glm::two_pi<float>();
            // Turn 0 points down, and a quarter turn points left, which is clockwise from the
            // bottom as seen on the screen.
            const glm::vec2 d{-std::sin(a), std::cos(a)};
            // The root of two pushes the circle out as far as the corners, and the clamp then
            // pulls what lies outside back to the edges. At an eighth of a turn the point falls
            // exactly on a corner of the rect.
            const glm::vec2 p = centre + d * half * 1.4142f;
            const glm::vec2 q = glm::clamp(p, rect.Min(), rect.Min() + rect.Size());
            return UiVertex{q, (q - rect.Min()) / rect.Size(), color};
        };
        const UiVertex mid{centre, {0.5f, 0.5f}, color};
        for (int i = 0; i < steps; ++i) {
            Triangle(mid, at(f * static_cast<float>(i) / static_cast<float>(steps)),
                     at(f * static_cast<float>(i + 1) / static_cast<float>(steps)));
        }
    }
}

void UiRenderer::DrawImage(TextureCache& textures, Image& image, Selectable* control,
                           const Rect& rect, glm::vec4 color) {
    // 0 means no sprite, and the choice of shape below depends on it: an image with a sprite is
    // drawn as a plain rect even if it has a corner radius.
    const GLuint texture = image.sprite ? textures.Get(image.sprite.Get()) : 0;
    if (color.a <= 0.0f) {
        return;  // nothing of the image shows; a control's own looks still do
    }
    // A full amount goes on to the ordinary ways of drawing, so a completed bar can have its
    // rounded corners; while it is partly filled it is cut straight.
    if (image.type == ImageType::Filled && image.fillAmount < 1.0f) {
        DrawFilled(image, rect, color, texture);
        return;
    }
    if (image.cornerRadius <= 0.0f || texture != 0) {
        Fill(rect, {color.r, color.g, color.b, color.a}, texture);
        return;
    }
    // Low shapes get smaller corners: the factor is 1 from a height of 42 upwards, and 0.8 at a
    // height of 30, where a radius of 28 becomes 22.4.
    const float radius = image.cornerRadius * std::min(1.0f, rect.height / 60.0f + 0.3f);
    // A cast of a null control gives null, so an image without one counts as a panel. The other
    // way round, `pushed` proves that there is a control, which the last line needs when it asks
    // for the state.
    const bool pushed = dynamic_cast<Button*>(control) != nullptr ||
                        dynamic_cast<Dropdown*>(control) != nullptr ||
                        dynamic_cast<Toggle*>(control) != nullptr;
    if (!pushed) {
        // A panel: lifted off the picture by its shadow, lit from above.
        if (color.a > 0.9f) {
            SoftShadow(rect, radius, color.a,
                       color.a >= 1.0f ? std::optional<Rect>(rect) : std::nullopt);
        }
        RoundedRect(rect, radius, Lighten(color, 0.06f), Shade(color, 0.94f));
        return;
    }
    RaisedButton(rect, radius, color, control->currentSelectionState());
}

void UiRenderer::RaisedButton(const Rect& rect, float radius, glm::vec4 color,
                              SelectionState state) {
    // A darker base under a raised face that sinks onto it when pressed.
    const bool pressed = state == SelectionState::Pressed;
    // How far the face stands above its base: 7 percent of the height, from 3 to 8 units. A button
    // 100 high gets 7.
    const float depth = std::clamp(rect.height * 0.07f, 3.0f, 8.0f);
    glm::vec4 face = color;
    if (state == SelectionState::Disabled) {
        // Three quarters of the way to its own grey and then darker, so a disabled button keeps a
        // trace of its colour. The alpha stays as it was.
        const float grey = Luminance(face);
        face = {glm::mix(glm::vec3(face), glm::vec3(grey), 0.75f) * 0.7f, face.a};
    } else if (state == SelectionState::Highlighted) {
        face = Lighten(face, 0.16f);
    } else if (pressed) {
        face = Shade(face, 0.85f);
    }
    if (face.a > 0.9f && !pressed) {
        // The raised face hides the middle of the shadow.
        SoftShadow(rect, radius, face.a * 0.8f,
                   face.a >= 1.0f
                       ? std::optional<Rect>(Rect{rect.x, rect.y, rect.width, rect.height - depth})
                       : std::nullopt);
    }
    // Base and face are both shorter than the rect by the depth, so together they fill it exactly.
    // At a height of 100 the base covers 7 to 100 and the face 0 to 93; pressed, the face moves to
    // 5.6 and leaves a thin edge of base below.
    const Rect base{rect.x, rect.y + depth, rect.width, rect.height - depth};
    RoundedRect(base, radius, Shade(face, 0.55f), Shade(face, 0.45f));
    const Rect top{rect.x, rect.y + (pressed ? depth * 0.8f : 0.0f), rect.width,
                   rect.height - depth};
    RoundedRect(top, radius, Lighten(face, 0.14f), Shade(face, 0.9f));
    // A gloss over the upper part of the face.
    const Rect gloss{top.x + radius * 0.5f, top.y + top.height * 0.06f, top.width - radius,
                     top.height * 0.42f};
    // White that fades from 0.2 to almost nothing down the gloss, scaled by the face's alpha so
    // that a translucent button does not shine more than it shows.
    const glm::vec4 shine{1.0f, 1.0f, 1.0f, 0.2f * face.a};
    RoundedRect(gloss, radius * 0.6f, shine, glm::vec4(1.0f, 1.0f, 1.0f, 0.02f * face.a));
}

void UiRenderer::DrawControlLooks(Selectable* control, const Rect& rect) {
    // Controls that have no child graphics of their own get their looks drawn here.
    if (auto* slider = dynamic_cast<Slider*>(control)) {
        // A null control passes none of the casts, so graphics without one draw nothing here.
        const float v = slider->normalizedValue();
        const float h = std::max(8.0f, rect.height * 0.24f);
        const Rect bar{rect.x, rect.y + (rect.height - h) * 0.5f, rect.width, h};
        RoundedRect(bar, h * 0.5f, {0.08f, 0.08f, 0.1f, 0.9f}, {0.2f, 0.2f, 0.22f, 0.9f});
        if (v > 0.0f) {
            // At least as wide as the bar is high, or the rounded ends would not fit: 1 percent of
            // a 200 unit bar that is 8 high is drawn 8 wide, not 2.
            RoundedRect({bar.x, bar.y, std::max(bar.width * v, h), bar.height}, h * 0.5f,
                        {1.0f, 0.85f, 0.35f, 1.0f}, {0.9f, 0.62f, 0.12f, 1.0f});
        }
        // A radius, not a width. At either end of the slider half of the knob lies outside the
        // rect.
        const float knob = std::max(10.0f, rect.height * 0.42f);
        const glm::vec2 at{rect.x + rect.width * v, rect.y + rect.height * 0.5f};
        Disc(at + glm::vec2(0.0f, 3.0f), knob, {0.0f, 0.0f, 0.0f, 0.35f});
        Disc(at, knob, {0.75f, 0.77f, 0.8f, 1.0f});
        Disc(at, knob * 0.82f, {1.0f, 1.0f, 1.0f, 1.0f});
    } else if (auto* toggle = dynamic_cast<Toggle*>(control)) {
        const float box = std::min(rect.width, rect.height) * 0.7f;
        // The box sits near the left edge, centred in the height, and leaves the rest of the rect
        // free for a label.
        const Rect outer{rect.x + rect.height * 0.15f, rect.y + (rect.height - box) * 0.5f, box,
                         box};
        RoundedRect(outer, box * 0.2f, {0.1f, 0.1f, 0.12f, 0.95f}, {0.2f, 0.2f, 0.22f, 0.95f});
        if (toggle->isOn) {
            const glm::vec2 c = outer.Center();
            const glm::vec4 tick{1.0f, 1.0f, 1.0f, 1.0f};
            Segment(c + box * glm::vec2(-0.26f, 0.0f), c + box * glm::vec2(-0.07f, 0.2f),
                    box * 0.13f, tick);
            Segment(c + box * glm::vec2(-0.07f, 0.2f), c + box * glm::vec2(0.28f, -0.2f),
                    box * 0.13f, tick);
        }
    } else if (dynamic_cast<Dropdown*>(control) != nullptr) {
        // The arrow takes half the height and ends 0.6 of its own size before the right edge: a
        // list 40 high has a 20 unit arrow starting 32 from that edge.
        const float s = rect.height * 0.5f;
        Icon arrow;
        arrow.shape = IconShape::Arrow;
        arrow.color = {1.0f, 1.0f, 1.0f, 0.95f};
        DrawIcon(arrow, {rect.x + rect.width - s * 1.6f, rect.y + (rect.height - s) * 0.5f, s, s});
    }
}

void UiRenderer::DrawPicture(Runtime& runtime, const trainsim::Picture& picture, const Rect& rect) {
    const glm::vec4 color = ToVec(picture.color);
    if (color.a <= 0.0f) {
        return;
    }
    // Loaded on the first draw and kept under the file's name. A failure is kept as well, as an
    // entry without a texture, so a missing picture is looked for and logged once instead of every
    // frame.
    auto found = pictures_.find(picture.file);
    if (found == pictures_.end()) {
        LoadedPicture loaded;
        // The shipped data's folder, as the movie service was given it.
        const auto* movies = runtime.FindService<Movies>();
        const std::filesystem::path file = movies != nullptr
                                               ? movies->directory().parent_path() / picture.file
                                               : std::filesystem::path(picture.file);
        int w = 0, h = 0, channels = 0;
        // The last argument asks for four channels whatever the file has, which is what UploadRgba
        // reads. An empty name gives null without going to the disk.
        stbi_uc* pixels =
            picture.file.empty() ? nullptr : stbi_load(file.string().c_str(), &w, &h, &channels, 4);
        if (pixels != nullptr) {
            loaded.texture = UploadRgba(pixels, w, h, false);
            loaded.opaque = true;
            // Visits the alpha bytes, at 3, 7, 11 and so on; one below 255 makes the picture
            // translucent. Covers uses the answer to decide whether the picture hides what is
            // under it.
            for (std::size_t i = 3; i < static_cast<std::size_t>(w) * h * 4; i += 4) {
                loaded.opaque = loaded.opaque && pixels[i] == 255;
            }
            loaded.size = {static_cast<float>(w), static_cast<float>(h)};
            // The texture has its own copy by now, so the decoded pixels can go.
            stbi_image_free(pixels);
        } else {
            runtime.log().Warning("picture " + file.string() + " could not be read; " +
                                  picture.gameObject().Path() + " shows its colour instead");
        }
        found = pictures_.emplace(picture.file, std::move(loaded)).first;
    }
    const Rect area = Bleed(rect);
    const LoadedPicture& loaded = found->second;
    if (!loaded.texture) {
        // Fill widens the rect once more, which leaves one that already reaches the window's edges
        // as it is.
        Fill(area, picture.color);
        return;
    }
    // Cropped to the area's shape, centred: the picture fills it without stretching.
    const float areaAspect = area.width / std::max(area.height, 1.0f);
    const float aspect = loaded.size.x / std::max(loaded.size.y, 1.0f);
    glm::vec2 uvMin{0.0f}, uvMax{1.0f};
    // The area is wider than the picture: the full width is used, and top and bottom are cropped.
    // For an area of 2 to 1 and a picture of 1.5 to 1, `keep` is 0.75 and the rows from 0.125 to
    // 0.875 are shown. The other branch crops the sides in the same way.
    if (areaAspect > aspect) {
        const float keep = aspect / areaAspect;
        uvMin.y = (1.0f - keep) * 0.5f;
        uvMax.y = 1.0f - uvMin.y;
    } else {
        const float keep = areaAspect / aspect;
        uvMin.x = (1.0f - keep) * 0.5f;
        uvMax.x = 1.0f - uvMin.x;
    }
    Use(loaded.texture.get());
    const UiVertex tl{{area.x, area.y}, uvMin, color};
    const UiVertex tr{{area.x + area.width, area.y}, {uvMax.x, uvMin.y}, color};
    const UiVertex br{{area.x + area.width, area.y + area.height}, uvMax, color};
    const UiVertex bl{{area.x, area.y + area.height}, {uvMin.x, uvMax.y}, color};
    Triangle(tl, tr, br);
    Triangle(tl, br, bl);
}

void UiRenderer::DrawGraphic(Runtime& runtime, TextureCache& textures, Graphic& graphic,
                             const Rect& rect) {
    // Text, icons and pictures draw themselves completely and return; what remains is an image or
    // a plain rect, perhaps with a control on the same object.
    if (auto* text = dynamic_cast<Text*>(&graphic)) {
        DrawText(*text, rect);
        return;
    }
    if (auto* icon = dynamic_cast<Icon*>(&graphic)) {
        DrawIcon(*icon, rect);
        return;
    }
    if (auto* picture = dynamic_cast<trainsim::Picture*>(&graphic)) {
        DrawPicture(runtime, *picture, rect);
        return;
    }
    glm::vec4 color = ToVec(graphic.color);
    Ref<Selectable> control = graphic.gameObject().GetComponent<Selectable>();
    auto* image = dynamic_cast<Image*>(&graphic);
    // Rounded images without a sprite are left untinted, because RaisedButton shows a button's
    // state through its face; tinting them here as well would apply the state twice.
    const bool shaped = image != nullptr && image->cornerRadius > 0.0f && !image->sprite;
    if (control && !shaped) {
        color *= StateTint(control->currentSelectionState());
    }
    if (image != nullptr) {
        DrawImage(textures, *image, control.Get(), rect, color);
    } else if (color.a > 0.0f) {
        Fill(rect, {color.r, color.g, color.b, color.a});
    }
    // Comes last, over the image, and also runs when the image is fully transparent, so a slider
    // on an invisible image keeps its bar and knob.
    DrawControlLooks(control.Get(), rect);
}

std::optional<Rect> UiRenderer::Bounds(Runtime& runtime, TextureCache& textures, glm::ivec2 size,
                                       const CanvasMapping& mapping,
                                       std::span<const GameObject* const> roots) {
    // The result is in window pixels, and there is none if the roots draw nothing. The call uses
    // the same queue as drawing and empties it, so it must not fall between Begin and End.
    auto* ui = runtime.FindService<UiSystem>();
    if (ui == nullptr || roots.empty()) {
        return std::nullopt;
    }
    // Their triangles laid out as a draw lays them, and not drawn: a shadow, a rim or a
    // slider's knob reaches past its rect, and the patch covers no more than they do.
    mapping_ = mapping;
    window_ = glm::vec2(size);
    texture_ = white_.get();
    rim_ = false;
    vertices_.clear();
    batches_.clear();
    batchStart_ = 0;
    const auto under = [&roots](const GameObject& object) {
        // Being under one of the roots is enough.
        return std::any_of(roots.begin(), roots.end(),
                           [&object](const GameObject* root) { return object.IsChildOf(*root); });
    };
    // Empty until the first point arrives, which is how the end tells that nothing was found.
    std::optional<glm::vec2> lo;
    glm::vec2 hi{0.0f};
    const auto take = [&](glm::vec2 a, glm::vec2 b) {
        lo = lo ? glm::min(*lo, glm::min(a, b)) : glm::min(a, b);
        hi = glm::max(hi, glm::max(a, b));
    };
    for (const Ref<Canvas>& canvas : ui->CanvasesInDrawOrder()) {
        if (!canvas) {
            continue;
        }
        ui->ForEachGraphic(*canvas, [&](Graphic& graphic, const Rect& rect) {
            if (!under(graphic.gameObject())) {
                return;
            }
            if (dynamic_cast<trainsim::Picture*>(&graphic) != nullptr) {
                // A picture reads its file when it first draws: its rect is where it goes.
                const Rect area = Bleed(rect);
                take(mapping.ToWindow(area.Min()), mapping.ToWindow(area.Min() + area.Size()));
                return;
            }
            // Fills the queue without drawing, as batches reach the screen in End alone. Sprites
            // seen for the first time are still uploaded by the cache, so a GL context is needed
            // here too.
            DrawGraphic(runtime, textures, graphic, rect);
        });
    }
    for (const UiVertex& vertex : vertices_) {
        // Triangle has mapped these points to the window already, so they must not be mapped
        // again.
        take(vertex.position, vertex.position);
    }
    vertices_.clear();
    batches_.clear();
    batchStart_ = 0;
    if (!lo) {
        return std::nullopt;
    }
    return Rect{lo->x, lo->y, hi.x - lo->x, hi.y - lo->y};
}

std::size_t UiRenderer::Gather(Runtime& runtime, const LivelyPass& pass) {
    // Rebuilds the list that Draw, LastCover and Patchable work from, bottom graphic first. It
    // holds plain pointers, so it is good only while those graphics live, and it is gathered
    // afresh for each use.
    graphics_.clear();
    auto* ui = runtime.FindService<UiSystem>();
    if (ui == nullptr) {
        return 0;
    }
    for (const Ref<Canvas>& canvas : ui->CanvasesInDrawOrder()) {
        if (canvas) {
            ui->ForEachGraphic(*canvas, [this](Graphic& graphic, const Rect& rect) {
                graphics_.emplace_back(&graphic, rect);
            });
        }
    }
    const auto lively = [&pass](const auto& drawn) {
        return std::any_of(pass.lively.begin(), pass.lively.end(),
                           [&drawn](const GameObject* root) {
                               return drawn.first->gameObject().IsChildOf(*root);
                           });
    };
    // The index of the lowest lively graphic, which is also the number of graphics beneath it. If
    // none is lively the search ends at the list's size, so the whole list counts as beneath.
    return static_cast<std::size_t>(std::find_if(graphics_.begin(), graphics_.end(), lively) -
                                    graphics_.begin());
}

bool UiRenderer::Covers(const Graphic& graphic, const Rect& rect) const {
    // Works with mapping_ and window_, so the caller has to set both before asking.
    const Rect area = Bleed(rect);
    const glm::vec2 a = mapping_.ToWindow(area.Min());
    const glm::vec2 b = mapping_.ToWindow(area.Min() + area.Size());
    // Anything translucent, or that leaves even part of a pixel at an edge of the window free,
    // hides nothing for certain.
    if (graphic.color.a < 1.0f || a.x > 0.0f || a.y > 0.0f || b.x < window_.x || b.y < window_.y) {
        return false;
    }
    if (const auto* picture = dynamic_cast<const trainsim::Picture*>(&graphic)) {
        // Known once loaded: a file that could not be read shows its opaque colour.
        const auto found = pictures_.find(picture->file);
        // A picture that has not been drawn yet is unknown and counts as see-through; the cost is
        // one frame that also draws what is beneath it.
        return found != pictures_.end() && (found->second.opaque || !found->second.texture);
    }
    // A plain opaque fill: no texture, corners, partial fill or control looks.
    const auto* image = dynamic_cast<const Image*>(&graphic);
    return image != nullptr && !image->sprite && image->cornerRadius <= 0.0f &&
           image->type != ImageType::Filled && !graphic.gameObject().GetComponent<Selectable>();
}

std::optional<std::size_t> UiRenderer::LastCover() const {
    // From the top down, so the first hit is the highest cover. The test comes before the
    // decrement, which lets the unsigned index reach 0 without wrapping round.
    for (std::size_t i = graphics_.size(); i-- > 0;) {
        if (Covers(*graphics_[i].first, graphics_[i].second)) {
            return i;
        }
    }
    return std::nullopt;
}

bool UiRenderer::HidesWindow(Runtime& runtime, glm::ivec2 size, const CanvasMapping& mapping) {
    // Set by hand because no Begin precedes this call, and Covers needs them.
    mapping_ = mapping;
    window_ = glm::vec2(size);
    // An empty pass has no lively roots; the list is all that is wanted here, so the index is
    // dropped.
    Gather(runtime, {});
    return LastCover().has_value();
}

bool UiRenderer::Patchable(Runtime& runtime, const LivelyPass& pass) {
    // `under` counts the lowest graphics that the caller already has in a kept picture. If a
    // lively graphic now lies among them, the kept picture holds something that changes: with 6
    // kept and the first lively one at index 4, patching is refused. Draw makes the same test.
    return pass.under.value_or(0) <= Gather(runtime, pass);
}

bool UiRenderer::Draw(Runtime& runtime, TextureCache& textures, glm::ivec2 size,
                      const CanvasMapping& mapping, const LivelyPass& pass) {
    auto* ui = runtime.FindService<UiSystem>();
    if (ui == nullptr) {
        return true;
    }
    // The list is gathered and judged before Begin, so a refused pass returns false without having
    // touched any GL state. Without a UI system there is nothing to draw, which counts as success.
    const std::size_t firstLively = Gather(runtime, pass);
    const std::size_t skip = pass.under.value_or(0);
    if (skip > firstLively) {
        return false;
    }
    Begin(size, mapping);
    // What an opaque backdrop hides is not drawn (one above a lively graphic is only drawn over
    // it, so that the picture kept under the lively ones stays whole).
    const std::size_t cover = LastCover().value_or(0);
    // With the first lively graphic at 8, a cover at 5 lets drawing start at 5, and one at 10 is
    // ignored. In both cases the start is no later than firstLively, so the loop cannot step over
    // the point where keepUnder is called.
    const std::size_t first = cover <= firstLively ? std::max(skip, cover) : skip;
    for (std::size_t i = first; i < graphics_.size(); ++i) {
        if (pass.keepUnder && i == firstLively) {
            // The queue has to reach the framebuffer before the callback, or it would find the
            // picture without its latest graphics. Blending, viewport and the active texture unit
            // are set in Begin alone, so the callback must leave them as they were for the rest of
            // the pass.
            End();
            pass.keepUnder(i);
        }
        DrawGraphic(runtime, textures, *graphics_[i].first, graphics_[i].second);
    }
    // With nothing lively the loop never meets firstLively, so the finished picture is handed over
    // here.
    if (pass.keepUnder && firstLively == graphics_.size()) {
        End();
        pass.keepUnder(firstLively);
    }
    // An open dropdown's rows lie above every canvas, as they take the pointer first.
    if (Ref<Dropdown> list = ui->OpenList()) {
        // Queued after keepUnder has run, so an open list never becomes part of the kept picture.
        for (std::size_t i = 0; i < list->options.size(); ++i) {
            const Rect row = list->OptionRect(i);
            const bool chosen = static_cast<std::int32_t>(i) == list->value;
            Fill(row, chosen ? Color{0.85f, 0.9f, 1.0f, 1.0f} : Color{1.0f, 1.0f, 1.0f, 1.0f});
            // A line one unit high along the bottom of the row, drawn over its fill to part it
            // from the next.
            Fill({row.x, row.y + row.height - 1.0f, row.width, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f});
            Label(list->options[i], row.height * 0.5f,
                  {row.x + 12.0f, row.y, row.width - 24.0f, row.height}, Color::Black(),
                  HAlign::Left, VAlign::Middle);
        }
    }
    // Draws what was queued since the last End: the lively graphics and the list's rows, or the
    // whole pass if no callback was given.
    End();
    return true;
}

}  // namespace trainsim::desktop
