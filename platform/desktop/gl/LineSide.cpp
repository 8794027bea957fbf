// Sizes in metres, as such things stand beside a line.
#include "platform/desktop/gl/LineSide.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

namespace trainsim::desktop {

namespace {

// Builds the things beside a track, from signals and platforms to trees and masts, as lists of
// coloured primitives with a size, a place and, for some, a drawing distance. The functions share
// no changing state, so equal arguments give equal parts. Trees and rocks get their variety from
// Jitter, which hashes the variant number. PlatformParts asks NameBoardFace where its board goes,
// and SpeedBoardParts asks DigitSegments which strokes to draw. Heights are in metres, with y up.
constexpr glm::vec4 kBlack{0.06f, 0.06f, 0.07f, 1.0f};
constexpr glm::vec4 kWhite{0.93f, 0.93f, 0.91f, 1.0f};
constexpr glm::vec4 kGrey{0.45f, 0.46f, 0.48f, 1.0f};
constexpr glm::vec4 kEdge{0.95f, 0.86f, 0.22f, 1.0f};
constexpr glm::vec4 kCoping{0.78f, 0.77f, 0.74f, 1.0f};
constexpr glm::vec4 kShelter{0.20f, 0.36f, 0.30f, 1.0f};
constexpr glm::vec4 kPane{0.58f, 0.68f, 0.72f, 1.0f};
constexpr glm::vec4 kWood{0.45f, 0.30f, 0.18f, 1.0f};
constexpr glm::vec4 kNameBoard{0.11f, 0.25f, 0.55f, 1.0f};
constexpr glm::vec4 kRed{0.80f, 0.12f, 0.10f, 1.0f};

// Lamps and the halo are seen from far along the line.
constexpr float kSignalReach = 1e9f;
// For details such as a signal's hood or a platform's bench, too small to matter from farther off.
constexpr float kFineReach = 150.0f;
// Nearer than this the glare is left out: 2 m across, it would cover the signal's head, which is
// 1.1 m wide.
constexpr float kHaloFrom = 60.0f;
constexpr float kGlare = 2.0f;
// How far the name board's lettering stands off the board's middle: a hair proud of its face,
// so that it never sinks into it.
constexpr float kLetteringProud = 0.09f;

// Changes and returns its own copy. A part that shines by itself should not darken what is behind
// it.
Part Lit(Part part, float glow) {
    part.glow = glow;
    part.castsShadow = false;
    return part;
}

}  // namespace

// The lamp's position fixes all the rest, with the ground taken to be at y = 0. The colour goes
// into the glare alone; the other parts look the same whatever the signal shows.
std::vector<Part> SignalParts(glm::vec3 lamp, glm::vec4 colour) {
    // The head faces a train coming along the line (from -z): the lamp stands proud of it.
    std::vector<Part> parts;
    parts.push_back(Post({lamp.x, 0.0f, lamp.z + 0.3f}, lamp.y + 0.6f, 0.22f, kGrey));
    // Spans from 1.6 m below the lamp to 0.7 m above it, with its front 0.095 m behind the lamp's
    // centre.
    parts.push_back(Box({lamp.x, lamp.y - 0.45f, lamp.z + 0.22f}, {1.1f, 2.3f, 0.25f}, kBlack));
    parts.push_back(
        Box({lamp.x, lamp.y + 0.5f, lamp.z - 0.15f}, {0.9f, 0.08f, 0.6f}, kBlack, kFineReach));
    parts.push_back(
        Ball({lamp.x, lamp.y - 1.0f, lamp.z - 0.05f}, {0.55f, 0.55f, 0.3f}, kGrey, kFineReach));
    // Close by, the lamp itself is plain to see; from afar a larger glare carries its colour
    // down the line, a few pixels wide where the lamp alone would be less than one.
    Part glare = Lit(Ball(lamp, glm::vec3(kGlare), colour, kSignalReach), 1.0f);
    glare.from = kHaloFrom;
    parts.push_back(glare);
    return parts;
}

// The deck is given by its centre and size, and trackSide must be 1 or -1: it mirrors the platform
// across x, so that the shelter, board and lamps end up on the side away from the track.
std::vector<Part> PlatformParts(glm::vec3 deck, glm::vec3 size, float trackSide) {
    std::vector<Part> parts;
    // The centre plus half the thickness: the surface that everything on the platform stands on.
    const float top = deck.y + 0.5f * size.y;
    const float half = 0.5f * size.x;
    const float edge = trackSide * half;
    const float back = -trackSide;  // towards the far side
    parts.push_back(
        Box({edge - trackSide * 0.2f, top + 0.01f, deck.z}, {0.4f, 0.03f, size.z}, kCoping));
    Part line =
        Box({edge - trackSide * 0.6f, top + 0.012f, deck.z}, {0.22f, 0.03f, size.z - 0.4f}, kEdge);
    line.castsShadow = false;
    parts.push_back(line);

    // The shelter, on the far half of the deck.
    const glm::vec3 s{deck.x + back * (half - 1.3f), top, deck.z + 0.15f * size.z};
    for (const float dz : {-3.4f, 3.4f}) {
        for (const float dx : {-0.9f, 0.9f}) {
            parts.push_back(Post({s.x + dx, top, s.z + dz}, 2.7f, 0.14f, kShelter));
        }
    }
    // Its underside is at 2.78 - 0.08 = 2.7 m, just where the posts end.
    parts.push_back(Box({s.x, top + 2.78f, s.z}, {2.6f, 0.16f, 7.6f}, kShelter));
    // The glazed wall is at the rear; the side towards the track stays open.
    parts.push_back(Box({s.x + back * 0.95f, top + 1.35f, s.z}, {0.06f, 2.2f, 6.8f}, kPane));
    parts.push_back(
        Box({s.x + back * 0.5f, top + 0.45f, s.z}, {0.5f, 0.08f, 3.2f}, kWood, kFineReach));

    // The name board, on two legs, read from the train.
    const BoardFace face = NameBoardFace(deck, size, trackSide);
    // NameBoardFace gives the plane of the lettering, so step back from it to the middle of the
    // board.
    const glm::vec3 n = face.centre - kLetteringProud * face.facing;
    for (const float dz : {-1.7f, 1.7f}) {
        parts.push_back(Post({n.x, top, n.z + dz}, 3.0f, 0.12f, kGrey));
    }
    parts.push_back(Box({n.x, n.y, n.z}, {0.1f, 1.0f, 4.0f}, kWhite));
    // Smaller than the white board but thicker: it shows in front of it and leaves a white border
    // 0.1 m wide. Its face is 0.07 m from the middle, 0.02 m behind the lettering.
    parts.push_back(Box({n.x, n.y, n.z}, {0.14f, 0.8f, 3.8f}, kNameBoard));

    // Lamps along the far edge.
    for (float z = deck.z - 0.5f * size.z + 6.0f; z < deck.z + 0.5f * size.z - 3.0f; z += 14.0f) {
        const float x = deck.x + back * (half - 0.35f);
        parts.push_back(Post({x, top, z}, 4.2f, 0.12f, kGrey, 400.0f));
        parts.push_back(
            Box({x + trackSide * 0.3f, top + 4.2f, z}, {0.7f, 0.12f, 0.25f}, kGrey, kFineReach));
    }
    return parts;
}

// Kept apart from PlatformParts so that the lettering and the board are placed by the same sums.
// The face is 3.7 by 0.75 m, which fits inside the coloured board of 3.8 by 0.8 m.
BoardFace NameBoardFace(glm::vec3 deck, glm::vec3 size, float trackSide) {
    const float top = deck.y + 0.5f * size.y;
    const float back = -trackSide;
    // The board is 0.35 of the platform's length from the shelter's centre. Half the board and
    // half the roof take 2 + 3.8 m, so below about 16.6 m of length the two would meet.
    const glm::vec3 middle{deck.x + back * (0.5f * size.x - 0.7f), top + 2.6f,
                           deck.z - 0.2f * size.z};
    return {middle + glm::vec3(trackSide * kLetteringProud, 0.0f, 0.0f),
            {trackSide, 0.0f, 0.0f},
            {3.7f, 0.75f}};
}

// A gate across the track at z = 0, its posts 4.8 m to either side of trackX.
std::vector<Part> FinishParts(float trackX) {
    std::vector<Part> parts;
    constexpr float kHalfSpan = 4.8f;
    constexpr float kHeight = 6.4f;
    for (const float side : {-1.0f, 1.0f}) {
        parts.push_back(
            Post({trackX + side * kHalfSpan, 0.0f, 0.0f}, kHeight + 0.8f, 0.3f, kWhite));
        // A little thicker than the white post, so that it hides the lowest 1.2 m instead of
        // sharing its surface.
        parts.push_back(Post({trackX + side * kHalfSpan, 0.0f, 0.0f}, 1.2f, 0.34f, kRed));
    }
    constexpr int kSquares = 12;
    // 9.6 m over 12 gives squares of 0.8 m. The two rows run from 5.6 to 7.2 m, and the posts end
    // at that same 7.2 m, so a new count of squares needs a new post height.
    constexpr float kSquare = 2.0f * kHalfSpan / kSquares;
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < kSquares; ++i) {
            const float x = trackX - kHalfSpan + kSquare * (static_cast<float>(i) + 0.5f);
            const float y = kHeight + kSquare * (static_cast<float>(row) - 0.5f);
            // Adding the row shifts the pattern by one, so that unlike colours meet above each
            // other as well.
            parts.push_back(
                Box({x, y, 0.0f}, {kSquare, kSquare, 0.12f}, (i + row) % 2 == 0 ? kBlack : kWhite));
        }
    }
    return parts;
}

std::vector<Part> StopMarkParts(float z) {
    std::vector<Part> parts;
    constexpr float kBeside = -2.8f;
    parts.push_back(Post({kBeside, 0.0f, z}, 2.6f, 0.12f, kGrey));
    parts.push_back(Box({kBeside, 2.6f, z}, {0.9f, 0.9f, 0.08f}, kWhite));
    // Moved 0.02 m towards -z, so it stands proud of the white on that side and stays hidden
    // inside it on the other.
    parts.push_back(Box({kBeside, 2.6f, z - 0.02f}, {0.5f, 0.5f, 0.08f}, kRed));
    return parts;
}

namespace {

// A repeatable number in [0, 1) for the `n`th draw of a variant.
float Jitter(int variant, int n) {
    // Unsigned arithmetic wraps without harm. Any change to these constants reshapes all trees and
    // rocks; variant 0 with draw 0 hashes to exactly 0.
    std::uint32_t h =
        static_cast<std::uint32_t>(variant) * 2654435761u + static_cast<std::uint32_t>(n) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFu) / 65536.0f;
}

// A shape of `size` turned `yaw` about the vertical, then tipped `tilt` about its own x.
glm::mat4 Turned(glm::vec3 centre, glm::vec3 size, float yaw, float tilt) {
    // The matrices act on the shape in reverse order: scaled first, then tipped, turned and moved.
    // Scaling after the turns would skew it.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), centre);
    m = glm::rotate(m, glm::radians(yaw), glm::vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(tilt), glm::vec3(1, 0, 0));
    return glm::scale(m, size);
}

}  // namespace

// Stands at the origin with its foot at y = 0. Each trait takes its own draw number, and the loops
// use separate tens (10, 20, 30, 40) so that no two traits vary together.
std::vector<Part> TreeParts(int variant, float height, Tones leaves, Tones trunk) {
    std::vector<Part> parts;
    // Between 0.8 and 1.25 times the height asked for; the lean below stays within 4 degrees
    // either way.
    const float grown = height * (0.8f + 0.45f * Jitter(variant, 0));
    const float lean = 8.0f * (Jitter(variant, 1) - 0.5f);
    const float yaw = 360.0f * Jitter(variant, 2);
    // The trunk in three pieces, each leaning a little more: a gentle curve.
    glm::vec3 at{0.0f};
    const float piece = grown / 3.0f;
    for (int i = 0; i < 3; ++i) {
        const float tilt = lean * static_cast<float>(i + 1) / 3.0f;
        const float thick = 0.55f - 0.1f * static_cast<float>(i);
        // The direction in which Turned points a cylinder's axis for this yaw and tilt. It must
        // match the order of turns there, or the pieces would come apart.
        const glm::vec3 up{std::sin(glm::radians(yaw)) * std::sin(glm::radians(tilt)),
                           std::cos(glm::radians(tilt)),
                           std::cos(glm::radians(yaw)) * std::sin(glm::radians(tilt))};
        // Each piece is 5% longer than its step, so that the ends overlap and the bends show no
        // gap.
        parts.push_back({MeshShape::Cylinder,
                         Turned(at + 0.5f * piece * up, {thick, piece * 1.05f, thick}, yaw, tilt),
                         i % 2 == 0 ? trunk.main : trunk.dark, 0.0f, 0.0f, true});
        at += piece * up;
    }
    // Of non-negative variants every third is round-topped: 2, 5, 8 and so on.
    if (variant % 3 == 2) {
        // A round-topped tree: three clumps of leaves.
        for (int i = 0; i < 3; ++i) {
            const float a = yaw + 120.0f * static_cast<float>(i);
            const float r = 0.9f + 0.5f * Jitter(variant, 10 + i);
            const glm::vec3 c =
                at + glm::vec3(r * std::sin(glm::radians(a)), 0.4f * static_cast<float>(i) - 0.2f,
                               r * std::cos(glm::radians(a)));
            const float s = 2.6f + 1.2f * Jitter(variant, 20 + i);
            parts.push_back(Ball(c, {s, 0.85f * s, s}, i == 1 ? leaves.dark : leaves.main));
        }
        return parts;
    }
    // A palm: fronds fanned round the top, drooping.
    const int fronds = 6 + variant % 3;
    for (int i = 0; i < fronds; ++i) {
        const float a = yaw + 360.0f * static_cast<float>(i) / static_cast<float>(fronds) +
                        20.0f * Jitter(variant, 30 + i);
        // 18 to 40 degrees. A positive tilt lowers the end that points outwards.
        const float droop = 18.0f + 22.0f * Jitter(variant, 40 + i);
        const glm::vec3 out{std::sin(glm::radians(a)), 0.0f, std::cos(glm::radians(a))};
        parts.push_back(
            {MeshShape::Sphere,
             Turned(at + 1.5f * out - glm::vec3(0, 0.35f, 0), {0.9f, 0.22f, 3.4f}, a, droop),
             i % 2 == 0 ? leaves.main : leaves.dark, 0.0f, 0.0f, true});
    }
    // Covers the place where the fronds meet the trunk.
    parts.push_back(Ball(at, glm::vec3(0.8f), leaves.dark));
    return parts;
}

// Unlike TreeParts it picks its own height, 7 to 13 m, and stands upright, so that a whole tree is
// three parts.
std::vector<Part> HillTreeParts(int variant, Tones leaves, Tones trunk) {
    // They cast no shadow: by the hundred, they would cost the sun's map more than the look gains.
    const float height = 7.0f + 6.0f * Jitter(variant, 0);
    const float width = height * (0.36f + 0.12f * Jitter(variant, 1));
    const glm::vec4 needles = Jitter(variant, 2) < 0.5f ? leaves.main : leaves.dark;
    // The trunk ends at 0.2 of the height, inside the lower cone, which starts at about 0.15. The
    // upper cone runs from 0.5 to the full height and overlaps the lower one, which ends at about
    // 0.7.
    return {
        {MeshShape::Cylinder, Placed({0.0f, 0.1f * height, 0.0f}, {0.35f, 0.2f * height, 0.35f}),
         trunk.dark, 0.0f, kHillTreeReach, false},
        {MeshShape::Cone, Placed({0.0f, 0.42f * height, 0.0f}, {width, 0.55f * height, width}),
         needles, 0.0f, kHillTreeReach, false},
        {MeshShape::Cone,
         Placed({0.0f, 0.75f * height, 0.0f}, {0.7f * width, 0.5f * height, 0.7f * width}), needles,
         0.0f, kHillTreeReach, false},
    };
}

std::vector<Part> RockParts(int variant, glm::vec3 size, Tones stone) {
    std::vector<Part> parts;
    const float yaw = 360.0f * Jitter(variant, 0);
    const float grow = 0.8f + 0.5f * Jitter(variant, 1);
    const glm::vec3 main = size * grow * glm::vec3(1.0f, 0.8f + 0.4f * Jitter(variant, 2), 1.0f);
    // Centred at 0.35 of its height, not half, so that 0.15 of it is below ground and it doesn't
    // seem to balance on a point.
    parts.push_back({MeshShape::Sphere, Turned({0, 0.35f * main.y, 0}, main, yaw, 0.0f), stone.main,
                     0.0f, 0.0f, true});
    // One to three for a non-negative variant, each 0.35 to 0.6 of the main stone's size and set
    // 110 degrees apart around its rim.
    const int lumps = 1 + variant % 3;
    for (int i = 0; i < lumps; ++i) {
        const float a = yaw + 70.0f + 110.0f * static_cast<float>(i);
        const float s = 0.35f + 0.25f * Jitter(variant, 10 + i);
        const glm::vec3 lump = main * s;
        const glm::vec3 c{0.5f * main.x * std::sin(glm::radians(a)), 0.3f * lump.y,
                          0.5f * main.z * std::cos(glm::radians(a))};
        parts.push_back({MeshShape::Sphere, Turned(c, lump, a, 10.0f * Jitter(variant, 20 + i)),
                         i % 2 == 0 ? stone.dark : stone.main, 0.0f, 300.0f, true});
    }
    return parts;
}

// One bit per stroke, a in the lowest and g in the seventh. SpeedBoardParts lists its stroke
// positions in this order, so the two must change together. Anything but 0 to 9 gives no strokes.
unsigned DigitSegments(int digit) {
    // a top, b top right, c bottom right, d bottom, e bottom left, f top left, g middle.
    static constexpr unsigned kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                               0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    return digit >= 0 && digit <= 9 ? kSegments[digit] : 0u;
}

// Stacked along z: the post behind, then the red plate, then a white one 0.24 m smaller that
// leaves a red rim of 0.12 m.
std::vector<Part> SpeedBoardParts(int limit) {
    std::vector<Part> parts;
    constexpr float kPlate = 1.9f;
    constexpr float kCentre = 3.4f;
    parts.push_back(Post({0.0f, 0.0f, 0.15f}, kCentre, 0.14f, kGrey));
    parts.push_back(Box({0.0f, kCentre, 0.05f}, {kPlate + 0.24f, kPlate + 0.24f, 0.06f}, kRed));
    parts.push_back(Box({0.0f, kCentre, 0.0f}, {kPlate, kPlate, 0.08f}, kWhite));
    // The digits on the face turned to the train (towards -z), left to right along +x.
    std::vector<int> digits;
    // Takes digits from the right and puts each in front: 120 yields 0, 2, 1 and ends as 1, 2, 0.
    // The empty test lets 0 through once, so zero and negative limits show a single 0.
    for (int n = std::max(limit, 0); digits.empty() || n > 0; n /= 10) {
        digits.insert(digits.begin(), n % 10);
    }
    const float height = 1.15f;
    // One or two digits get the full 0.62 m; three get 1.6 / 3 - 0.12, about 0.41 m, so that the
    // row stays on the plate. Even the ten digits of the largest int leave a width above zero.
    const float width = std::min(0.62f, 1.6f / static_cast<float>(digits.size()) - 0.12f);
    const float stroke = 0.14f;
    const float pitch = width + 0.14f;
    // The white plate's front is at -0.04, and strokes 0.02 m thick centred here rest right on it.
    const float face = -0.05f;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Centres the row on x = 0: three digits are at -1, 0 and 1 times the pitch.
        const float cx =
            (static_cast<float>(i) - 0.5f * static_cast<float>(digits.size() - 1)) * pitch;
        const unsigned lit = DigitSegments(digits[i]);
        const float hw = 0.5f * width;
        const float hh = 0.5f * height;
        const glm::vec3 across{width, stroke, 0.02f};
        // Half a stroke longer than half the digit, so that uprights run into the cross strokes
        // and close the corners.
        const glm::vec3 upright{stroke, hh + 0.5f * stroke, 0.02f};
        const glm::vec3 at[7] = {{cx, kCentre + hh, face},
                                 {cx + hw, kCentre + 0.5f * hh, face},
                                 {cx + hw, kCentre - 0.5f * hh, face},
                                 {cx, kCentre - hh, face},
                                 {cx - hw, kCentre - 0.5f * hh, face},
                                 {cx - hw, kCentre + 0.5f * hh, face},
                                 {cx, kCentre, face}};
        for (int s = 0; s < 7; ++s) {
            if ((lit >> s) & 1u) {
                const bool flat = s == 0 || s == 3 || s == 6;
                Part segment = Box(at[s], flat ? across : upright, kBlack);
                segment.castsShadow = false;
                parts.push_back(segment);
            }
        }
    }
    return parts;
}

std::vector<Part> DistancePostParts(bool kilometre) {
    const float height = kilometre ? 1.6f : 1.0f;
    // The band is 0.02 m wider than the post, so that its colour isn't lost in the post's own
    // faces, and it ends 0.02 m below the top.
    return {Box({0.0f, 0.5f * height, 0.0f}, {0.16f, height, 0.16f}, kWhite, 250.0f),
            Box({0.0f, height - 0.12f, 0.0f}, {0.18f, 0.2f, 0.18f}, kilometre ? kRed : kBlack,
                kFineReach)};
}

// The mast is beside the track, with an arm that reaches from it to 0.6 m past x = 0 and a hanger
// from 6.4 down to 5.6 m, where the wire runs.
std::vector<Part> MastParts(float span) {
    constexpr float kMastX = -3.4f;
    constexpr float kWire = 5.6f;
    constexpr glm::vec4 kSteel{0.38f, 0.40f, 0.42f, 1.0f};
    std::vector<Part> parts;
    parts.push_back(Box({kMastX, 3.4f, 0.0f}, {0.22f, 6.8f, 0.22f}, kSteel, 600.0f));
    parts.push_back(
        Box({kMastX * 0.5f + 0.3f, 6.4f, 0.0f}, {-kMastX + 0.6f, 0.1f, 0.1f}, kSteel, 400.0f));
    parts.push_back(
        Box({0.0f, 0.5f * (kWire + 6.4f), 0.0f}, {0.04f, 6.4f - kWire, 0.04f}, kSteel, kFineReach));
    // Centred half a span ahead, the wire runs from this mast at z = 0 to z = span, so masts set
    // span metres apart along +z join into one line.
    Part wire = Box({0.0f, kWire, 0.5f * span}, {0.03f, 0.03f, span}, kBlack, 250.0f);
    wire.castsShadow = false;
    parts.push_back(wire);
    return parts;
}

}  // namespace trainsim::desktop
