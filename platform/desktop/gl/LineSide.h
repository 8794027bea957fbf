// The line-side objects' parts, each in its marker's frame (x beside the line, z along it):
// signals, station platforms, the finish banner and the stop mark.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/gl/Parts.h"

namespace trainsim::desktop {

// A post and a head round the lamp at `lamp`, with a halo in its colour that shows from afar.
std::vector<Part> SignalParts(glm::vec3 lamp, glm::vec4 colour);
// An edge line, a shelter, a name board and lamps on the deck at `deck` of `size`; the line is
// on the deck's `trackSide` (-1: towards -x).
std::vector<Part> PlatformParts(glm::vec3 deck, glm::vec3 size, float trackSide);
// The face of a board, in its owner's frame: its middle, the way it looks, and its width
// (across the way it looks) and height.
struct BoardFace {
    glm::vec3 centre{0.0f};
    glm::vec3 facing{1.0f, 0.0f, 0.0f};
    glm::vec2 size{1.0f};
};
// Where that platform's name board shows its face to the line.
BoardFace NameBoardFace(glm::vec3 deck, glm::vec3 size, float trackSide);
// Two masts and a chequered banner across the line, which runs at `trackX`.
std::vector<Part> FinishParts(float trackX);
// A board beside the line where the train's front should come to rest, `z` along it.
std::vector<Part> StopMarkParts(float z);
// A speed board facing the train, its number in digits a driver reads from 100 m.
std::vector<Part> SpeedBoardParts(int limit);
// A post beside the line every hundred metres, a taller one at each kilometre.
std::vector<Part> DistancePostParts(bool kilometre);
// A mast and its arm over the line, and the contact wire on to the next mast `span` ahead.
std::vector<Part> MastParts(float span);

// The colours a shared material gives a tree or a rock: its main one and a darker one.
struct Tones {
    glm::vec4 main{1.0f};
    glm::vec4 dark{1.0f};
};
// A tree of `height` metres, one of a few builds picked by `variant` (a palm, or a round-topped
// one), leaning and turned each its own way.
std::vector<Part> TreeParts(int variant, float height, Tones leaves, Tones trunk);
// A fir for the hills away from the line, in few triangles since they stand by the hundred:
// a trunk and two cones of needles, its height and shade picked by `variant`.
std::vector<Part> HillTreeParts(int variant, Tones leaves, Tones trunk);
// Metres beyond which a fir is too small to be worth its triangles.
inline constexpr float kHillTreeReach = 320.0f;
// A rock of `size` (its bounding box), as a few lumps picked by `variant`.
std::vector<Part> RockParts(int variant, glm::vec3 size, Tones stone);

// The segments of a seven-segment digit that are lit (a..g, bit 0 = a).
unsigned DigitSegments(int digit);

}  // namespace trainsim::desktop
