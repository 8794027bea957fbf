// The UI's font: DejaVu Sans baked once into a glyph atlas, and the layout of a label's lines
// as textured quads in canvas pixels.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/runtime/Result.h"

namespace trainsim::desktop {

inline constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct GlyphQuad {
    glm::vec2 min, max;      ///< canvas pixels, y down
    glm::vec2 uvMin, uvMax;  ///< in the atlas
};

// Where a label's glyphs go inside its rect.
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class FontAtlas {
public:
    static constexpr int kFirstChar = 32;
    static constexpr int kCharCount = 224;  ///< printable ASCII and Latin-1
    static constexpr float kBakeSize = 48.0f;
    static constexpr int kAtlasSize = 1024;

    // Fails when the font file cannot be read or baked.
    static Result<std::unique_ptr<FontAtlas>> Load(const std::filesystem::path& file);
    ~FontAtlas();

    // One byte of coverage per atlas pixel.
    const std::vector<unsigned char>& coverage() const { return coverage_; }
    // The quads of `text` at `size` pixels, aligned in the rect at `origin` of `extent`; lines
    // break at '\n', a tab is four spaces, and words wrap at the rect's width.
    std::vector<GlyphQuad> Layout(std::string_view text, float size, glm::vec2 origin,
                                  glm::vec2 extent, HAlign h, VAlign v) const;
    // The width of one line of `text` at `size`.
    float LineWidth(std::string_view text, float size) const;

private:
    FontAtlas() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<unsigned char> coverage_;
};

// Unicode code points of UTF-8 text; bytes that are not UTF-8 stand for themselves.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace trainsim::desktop
