// GL textures for the game's generated textures, uploaded on first use and dropped once their
// texture is gone; a material that swaps its main texture simply finds another entry.
#pragma once

#include <unordered_map>

#include "platform/desktop/gl/GlHandles.h"
#include "platform/runtime/Asset.h"

namespace trainsim::desktop {

class TextureCache {
public:
    TextureCache();
    // The GL texture for `texture`, or a white one for none.
    GLuint Get(Texture* texture);
    GLuint White() const { return white_.get(); }
    // Forgets textures whose asset is gone (a level's unloading frees them).
    void Prune();

private:
    struct Entry {
        Ref<Texture> source;
        GlTexture gl;
    };
    std::unordered_map<Texture*, Entry> entries_;
    GlTexture white_;
};

// Uploads RGBA8 rows as a mipmapped texture, repeating when asked.
GlTexture UploadRgba(const std::uint8_t* pixels, int width, int height, bool repeat);

}  // namespace trainsim::desktop
