// The UI pass: one batched program for colour, sprites and glyphs, flushed on texture changes.
#include "platform/desktop/gl/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/desktop/gl/Shader.h"
#include "platform/desktop/gl/TextureCache.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

namespace trainsim::desktop {

namespace {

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

constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

glm::vec4 ToVec(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// How a control's own image shows its state, as a tint over the image's colour.
glm::vec4 StateTint(SelectionState state) {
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
    r->vao_ = NewVertexArray();
    r->buffer_ = NewBuffer();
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
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    r->white_ = UploadRgba(white, 1, 1, false);
    // Glyph coverage becomes alpha over white, so labels tint like everything else.
    const auto& coverage = r->atlas_->coverage();
    std::vector<std::uint8_t> rgba(coverage.size() * 4, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        rgba[i * 4 + 3] = coverage[i];
    }
    r->font_ = UploadRgba(rgba.data(), FontAtlas::kAtlasSize, FontAtlas::kAtlasSize, false);
    return r;
}

void UiRenderer::Begin(glm::ivec2 size, const CanvasMapping& mapping) {
    mapping_ = mapping;
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_.get());
    glUniform2f(uScreen_, static_cast<float>(size.x), static_cast<float>(size.y));
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    texture_ = white_.get();
    batch_.clear();
}

void UiRenderer::Use(GLuint texture) {
    if (texture == 0) {
        texture = white_.get();
    }
    if (texture != texture_) {
        Flush();
        texture_ = texture;
    }
}

void UiRenderer::Flush() {
    if (batch_.empty()) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(UiVertex)),
                 batch_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    batch_.clear();
}

void UiRenderer::End() {
    Flush();
    glBindVertexArray(0);
}

void UiRenderer::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    for (const UiVertex* v : {&a, &b, &c}) {
        UiVertex w = *v;
        w.position = mapping_.ToWindow(v->position);
        batch_.push_back(w);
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
    const UiVertex tl{{rect.x, rect.y}, {0, 0}, c};
    const UiVertex tr{{rect.x + rect.width, rect.y}, {1, 0}, c};
    const UiVertex br{{rect.x + rect.width, rect.y + rect.height}, {1, 1}, c};
    const UiVertex bl{{rect.x, rect.y + rect.height}, {0, 1}, c};
    Triangle(tl, tr, br);
    Triangle(tl, br, bl);
}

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

void UiRenderer::DrawGraphic(Runtime& runtime, TextureCache& textures, Graphic& graphic,
                             const Rect& rect) {
    (void)runtime;
    if (auto* text = dynamic_cast<Text*>(&graphic)) {
        Label(text->text, static_cast<float>(text->fontSize), rect, text->color,
              HorizontalOf(text->alignment), VerticalOf(text->alignment));
        return;
    }
    glm::vec4 color = ToVec(graphic.color);
    Ref<Selectable> control = graphic.gameObject().GetComponent<Selectable>();
    if (control) {
        color *= StateTint(control->currentSelectionState());
    }
    const Color tinted{color.r, color.g, color.b, color.a};
    auto* image = dynamic_cast<Image*>(&graphic);
    const GLuint texture = image && image->sprite ? textures.Get(image->sprite.Get()) : 0;
    if (color.a <= 0.0f) {
        // Nothing of the image shows; a control's own looks below still do.
    } else if (image && image->type == ImageType::Filled && image->fillAmount < 1.0f) {
        const float f = image->fillAmount;
        if (image->fillMethod == FillMethod::Horizontal) {
            Use(texture);
            const glm::vec4 c = color;
            const float w = rect.width * f;
            const UiVertex tl{{rect.x, rect.y}, {0, 0}, c};
            const UiVertex tr{{rect.x + w, rect.y}, {f, 0}, c};
            const UiVertex br{{rect.x + w, rect.y + rect.height}, {f, 1}, c};
            const UiVertex bl{{rect.x, rect.y + rect.height}, {0, 1}, c};
            Triangle(tl, tr, br);
            Triangle(tl, br, bl);
        } else if (image->fillMethod == FillMethod::Vertical) {
            Use(texture);
            const glm::vec4 c = color;
            const float top = rect.y + rect.height * (1.0f - f);
            const UiVertex tl{{rect.x, top}, {0, 1.0f - f}, c};
            const UiVertex tr{{rect.x + rect.width, top}, {1, 1.0f - f}, c};
            const UiVertex br{{rect.x + rect.width, rect.y + rect.height}, {1, 1}, c};
            const UiVertex bl{{rect.x, rect.y + rect.height}, {0, 1}, c};
            Triangle(tl, tr, br);
            Triangle(tl, br, bl);
        } else {
            // Radial: a fan from the centre, starting at the bottom and turning clockwise.
            Use(texture);
            const glm::vec2 centre = rect.Center();
            const glm::vec2 half = rect.Size() * 0.5f;
            const int steps = std::max(1, static_cast<int>(std::ceil(64.0f * f)));
            auto at = [&](float turn) {
                const float a = turn * glm::two_pi<float>();
                const glm::vec2 d{-std::sin(a), std::cos(a)};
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
    } else {
        Fill(rect, tinted, texture);
    }

    // Controls that have no child graphics of their own get their looks drawn here.
    if (auto* slider = dynamic_cast<Slider*>(control.Get())) {
        const float v = slider->normalizedValue();
        const Rect bar{rect.x, rect.y + rect.height * 0.4f, rect.width, rect.height * 0.2f};
        Fill(bar, {0.2f, 0.2f, 0.2f, 0.8f});
        Fill({bar.x, bar.y, bar.width * v, bar.height}, {0.95f, 0.75f, 0.2f, 1.0f});
        const float knob = std::max(8.0f, rect.height * 0.6f);
        Fill({rect.x + rect.width * v - knob * 0.5f, rect.y + (rect.height - knob) * 0.5f, knob,
              knob},
             {1.0f, 1.0f, 1.0f, 1.0f});
    } else if (auto* toggle = dynamic_cast<Toggle*>(control.Get())) {
        const float box = std::min(rect.width, rect.height) * 0.7f;
        const Rect outer{rect.x + rect.height * 0.15f, rect.y + (rect.height - box) * 0.5f, box,
                         box};
        Fill(outer, {0.15f, 0.15f, 0.15f, 0.9f});
        if (toggle->isOn) {
            Fill({outer.x + box * 0.2f, outer.y + box * 0.2f, box * 0.6f, box * 0.6f},
                 {0.3f, 0.85f, 0.35f, 1.0f});
        }
    }
}

void UiRenderer::Draw(Runtime& runtime, TextureCache& textures, glm::ivec2 size,
                      const CanvasMapping& mapping) {
    auto* ui = runtime.FindService<UiSystem>();
    if (ui == nullptr) {
        return;
    }
    Begin(size, mapping);
    for (const Ref<Canvas>& canvas : ui->CanvasesInDrawOrder()) {
        if (!canvas) {
            continue;
        }
        ui->ForEachGraphic(*canvas, [&](Graphic& graphic, const Rect& rect) {
            DrawGraphic(runtime, textures, graphic, rect);
        });
    }
    // An open dropdown's rows lie above every canvas, as they take the pointer first.
    if (Ref<Dropdown> list = ui->OpenList()) {
        for (std::size_t i = 0; i < list->options.size(); ++i) {
            const Rect row = list->OptionRect(i);
            const bool chosen = static_cast<std::int32_t>(i) == list->value;
            Fill(row, chosen ? Color{0.85f, 0.9f, 1.0f, 1.0f} : Color{1.0f, 1.0f, 1.0f, 1.0f});
            Fill({row.x, row.y + row.height - 1.0f, row.width, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f});
            Label(list->options[i], row.height * 0.5f,
                  {row.x + 12.0f, row.y, row.width - 24.0f, row.height}, Color::Black(),
                  HAlign::Left, VAlign::Middle);
        }
    }
    End();
}

}  // namespace trainsim::desktop
