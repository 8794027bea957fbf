// Assets: data loaded from assets/ and shared by the objects that use them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Color.h"
#include "platform/runtime/Object.h"

namespace trainsim {

class Asset : public Object {
public:
    Asset(std::string name, std::string file) : name_(std::move(name)), file_(std::move(file)) {}

    // "templates/GameplayCanvas", as "$templates/GameplayCanvas" refers to it.
    const std::string& name() const { return name_; }
    // The file it came from, for messages.
    const std::string& file() const { return file_; }

private:
    std::string name_;
    std::string file_;
};

// A texture generated from a few numbers in its file, so no image files are shipped.
class Texture : public Asset {
public:
    using Asset::Asset;

    enum class Pattern { Solid, Noise, Stripes, Checker };

    int width = 64;
    int height = 64;
    Pattern pattern = Pattern::Solid;
    Color base = Color::White();
    Color accent = Color::White();
    int scale = 4;  ///< feature size of the pattern, in texels
    std::uint32_t seed = 1;

    // RGBA8 texels, row by row; made on first use and released by ReleaseCache.
    const std::vector<std::uint8_t>& Pixels() const;
    void ReleaseCache() const {
        pixels_.clear();
        pixels_.shrink_to_fit();
    }

    // The texture's average colour, for backends that shade without sampling.
    Color Average() const;

private:
    mutable std::vector<std::uint8_t> pixels_;
};

// A material shared by the scenery; changing its main texture changes every object that uses it.
class Material : public Asset {
public:
    using Asset::Asset;

    Color color = Color::White();
    Ref<Texture> mainTexture;
};

}  // namespace trainsim
