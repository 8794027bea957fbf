// Screenshots read back for the desktop tests, and the few measures the tests compare.
#pragma once

#include <filesystem>
#include <optional>

#include <glm/vec3.hpp>

#include "platform/desktop/gl/Screenshot.h"

namespace trainsim::desktop::testing {

std::optional<Picture> ReadPng(const std::filesystem::path& file);
// How many different colours appear (a blank screen has one).
std::size_t DistinctColours(const Picture& picture);
// The average colour, each channel 0..255.
glm::vec3 MeanColour(const Picture& picture);
// The mean absolute difference per channel of two pictures of the same size (255 at most).
double Difference(const Picture& a, const Picture& b);

}  // namespace trainsim::desktop::testing
