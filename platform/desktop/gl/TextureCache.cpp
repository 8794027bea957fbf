// Uploads and keeps the textures the scene and the UI draw with.
#include "platform/desktop/gl/TextureCache.h"

#include "platform/desktop/gl/MipChain.h"

#include <array>

namespace trainsim::desktop {

GlTexture UploadRgba(const std::uint8_t* pixels, int width, int height, bool repeat) {
    GlTexture texture = NewTexture();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    MipLevel level{width, height, {}};
    for (GLint index = 1; level.width > 1 || level.height > 1; ++index) {
        level = HalveRgba(index == 1 ? pixels : level.rgba.data(), level.width, level.height);
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, level.width, level.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, level.rgba.data());
    }
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // One mip level a lookup, not a blend of two: half the texel reads of a software
    // renderer's most frequent lookup, for a seam in the distance the noise patterns hide.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

TextureCache::TextureCache() {
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    white_ = UploadRgba(white.data(), 1, 1, true);
}

GLuint TextureCache::Get(Texture* texture) {
    if (texture == nullptr) {
        return white_.get();
    }
    auto it = entries_.find(texture);
    if (it != entries_.end() && it->second.source.Get() == texture) {
        return it->second.gl.get();
    }
    const auto& pixels = texture->Pixels();
    if (texture->width <= 0 || texture->height <= 0 ||
        pixels.size() < static_cast<std::size_t>(texture->width * texture->height * 4)) {
        return white_.get();
    }
    Entry entry{Ref<Texture>(*texture),
                UploadRgba(pixels.data(), texture->width, texture->height, true)};
    const GLuint name = entry.gl.get();
    entries_.insert_or_assign(texture, std::move(entry));
    return name;
}

void TextureCache::Prune() {
    std::erase_if(entries_, [](const auto& item) { return !item.second.source; });
}

}  // namespace trainsim::desktop
