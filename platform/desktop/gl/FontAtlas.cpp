// Bakes the atlas with stb_truetype and lays out lines with its advances.
#include "platform/desktop/gl/FontAtlas.h"

#include <fstream>
#include <functional>
#include <iterator>

#include <stb/stb_truetype.h>

namespace trainsim::desktop {

// Turns a TrueType file into one coverage bitmap plus metrics for each glyph, then places text as
// quads that sample that bitmap. Load fills both once; Layout and LineWidth only read the metrics,
// which are stored at kBakeSize and scaled by size / kBakeSize on use. Text goes through
// DecodeUtf8, for Layout also through SplitLines, and each code point then reaches its baked entry
// through GlyphIndex.
struct FontAtlas::Impl {
    std::vector<unsigned char> ttf;
    std::vector<stbtt_bakedchar> chars = std::vector<stbtt_bakedchar>(kCharCount);
    float ascent = 0.0f;   ///< at the bake size
    float lineGap = 0.0f;  ///< ascent - descent + gap, at the bake size
};

// The lead byte tells how many bytes follow. A sequence that is cut short or has a wrong follower
// yields its lead byte alone, and decoding resumes at the very next byte. C3 A9 gives U+00E9, and
// so does a lone E9 before a plain letter, as in Latin-1.
std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // followers.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            cp = b;
            extra = 0;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

// A TrueType (or OpenType with TrueType outlines) file starts with its version tag, then its
// table directory; every table it lists lies inside the file.
bool LooksLikeTrueType(const std::vector<unsigned char>& bytes) {
    constexpr std::size_t kHeader = 12;
    constexpr std::size_t kRecord = 16;
    if (bytes.size() < kHeader) {
        return false;
    }
    // Exactly four bytes are compared, so the zeros inside the first tag count and do not end it.
    // The size check above must come first.
    const auto tag = [&](const char* t) { return std::equal(t, t + 4, bytes.begin()); };
    if (!tag("\x00\x01\x00\x00") && !tag("true")) {
        return false;
    }
    // The file's numbers are big-endian, so they are put together byte by byte whatever the host's
    // order.
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(bytes[at]) << 8 | static_cast<std::size_t>(bytes[at + 1]);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
    const std::size_t tables = u16(4);
    // The whole directory must fit before the loop reads its records.
    if (tables == 0 || kHeader + tables * kRecord > bytes.size()) {
        return false;
    }
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = kHeader + i * kRecord;
        const std::size_t offset = u32(record + 8);
        const std::size_t length = u32(record + 12);
        // The offset is tested first so that the subtraction cannot wrap; adding offset and length
        // could.
        if (offset > bytes.size() || length > bytes.size() - offset) {
            return false;
        }
    }
    return true;
}

}  // namespace

Result<std::unique_ptr<FontAtlas>> FontAtlas::Load(const std::filesystem::path& file) {
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    // A directory can open as a stream on Linux, so the file type is checked too; with `ec` the
    // check does not throw.
    if (!in || !std::filesystem::is_regular_file(file, ec)) {
        return Failure{"the font " + file.string() + " cannot be read"};
    }
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->impl_ = std::make_unique<Impl>();
    Impl& impl = *atlas->impl_;
    // `info` below points into these bytes, so they must stay in place until its metrics have been
    // read.
    impl.ttf.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The baker trusts its input: only a file that opens as a TrueType font reaches it.
    stbtt_fontinfo info;
    if (!LooksLikeTrueType(impl.ttf) || stbtt_InitFont(&info, impl.ttf.data(), 0) == 0) {
        return Failure{"the font " + file.string() + " is not a TrueType font"};
    }
    atlas->coverage_.resize(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
    // A positive result is the first unused row of the bitmap; zero or less means that not every
    // character fitted.
    if (stbtt_BakeFontBitmap(impl.ttf.data(), 0, kBakeSize, atlas->coverage_.data(), kAtlasSize,
                             kAtlasSize, kFirstChar, kCharCount, impl.chars.data()) <= 0) {
        return Failure{"the font " + file.string() + " did not fit its atlas"};
    }
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    impl.ascent = static_cast<float>(ascent) * scale;
    // Descent is normally negative in font units, so subtracting it adds the depth below the
    // baseline.
    impl.lineGap = static_cast<float>(ascent - descent + gap) * scale;
    return atlas;
}

FontAtlas::~FontAtlas() = default;

namespace {

// Slots count from kFirstChar, so 'A' (65) is slot 33. Anything outside the baked range, control
// characters included, falls back to the slot of '?', 31.
int GlyphIndex(char32_t cp) {
    const auto index = static_cast<long>(cp) - FontAtlas::kFirstChar;
    return index >= 0 && index < FontAtlas::kCharCount ? static_cast<int>(index) : '?' - 32;
}

// Lines after '\n' breaks and word wrap at `width` (in code points, tabs made spaces).
std::vector<std::u32string> SplitLines(const std::vector<char32_t>& text, float width,
                                       const std::function<float(const std::u32string&)>& measure) {
    // Starting with one line means that empty text still has the height of a line.
    std::vector<std::u32string> lines(1);
    std::u32string word;
    auto flushWord = [&] {
        std::u32string candidate = lines.back() + word;
        // A word wider than the whole rect stays unbroken on a line of its own, because an empty
        // line takes any word.
        if (!lines.back().empty() && measure(candidate) > width) {
            // Spaces at a wrap are dropped so that they do not shift a centred or right-aligned
            // line.
            while (!lines.back().empty() && lines.back().back() == U' ') {
                lines.back().pop_back();
            }
            lines.push_back(word);
        } else {
            lines.back() = candidate;
        }
        word.clear();
    };
    for (char32_t cp : text) {
        if (cp == U'\n') {
            // The pending word belongs before the break, so it is placed before the new line
            // opens.
            flushWord();
            lines.emplace_back();
        } else if (cp == U'\t') {
            word += U"    ";
        } else if (cp == U' ') {
            word += cp;
            flushWord();
        } else if (cp != U'\r') {
            word += cp;
        }
    }
    // The last word has no space or break after it to flush it.
    flushWord();
    return lines;
}

}  // namespace

float FontAtlas::LineWidth(std::string_view text, float size) const {
    float x = 0.0f;
    for (char32_t cp : DecodeUtf8(text)) {
        // A tab counts as four spaces here too, to agree with SplitLines.
        x += impl_->chars[static_cast<std::size_t>(GlyphIndex(cp == U'\t' ? U' ' : cp))].xadvance *
             (cp == U'\t' ? 4.0f : 1.0f);
    }
    return x * size / kBakeSize;
}

std::vector<GlyphQuad> FontAtlas::Layout(std::string_view text, float size, glm::vec2 origin,
                                         glm::vec2 extent, HAlign h, VAlign v) const {
    const float scale = size / kBakeSize;
    // Needs no case for tabs, since SplitLines has already made them spaces.
    auto measure = [&](const std::u32string& line) {
        float x = 0.0f;
        for (char32_t cp : line) {
            x += impl_->chars[static_cast<std::size_t>(GlyphIndex(cp))].xadvance;
        }
        return x * scale;
    };
    const std::vector<std::u32string> lines = SplitLines(DecodeUtf8(text), extent.x, measure);
    const float lineHeight = impl_->lineGap * scale;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top = origin.y;
    if (v == VAlign::Middle) {
        // A block taller than the rect sticks out equally above and below.
        top += (extent.y - blockHeight) * 0.5f;
    } else if (v == VAlign::Bottom) {
        top += extent.y - blockHeight;
    }
    std::vector<GlyphQuad> quads;
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const float width = measure(lines[l]);
        float x = origin.x;
        if (h == HAlign::Center) {
            x += (extent.x - width) * 0.5f;
        } else if (h == HAlign::Right) {
            x += extent.x - width;
        }
        // With y down, the baseline lies one ascent below the line's top, and glyph offsets are
        // taken from it.
        const float baseline = top + lineHeight * static_cast<float>(l) + impl_->ascent * scale;
        for (char32_t cp : lines[l]) {
            const stbtt_bakedchar& g = impl_->chars[static_cast<std::size_t>(GlyphIndex(cp))];
            // A glyph without pixels, such as the space, gets no quad but still advances x.
            if (g.x1 > g.x0) {
                GlyphQuad q;
                q.min = {x + g.xoff * scale, baseline + g.yoff * scale};
                q.max = q.min + glm::vec2(g.x1 - g.x0, g.y1 - g.y0) * scale;
                q.uvMin = glm::vec2(g.x0, g.y0) * inv;
                q.uvMax = glm::vec2(g.x1, g.y1) * inv;
                quads.push_back(q);
            }
            x += g.xadvance * scale;
        }
    }
    return quads;
}

}  // namespace trainsim::desktop
