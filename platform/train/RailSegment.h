// One piece of a rail route as a level writes it: a length, and how far it bends.
#pragma once

#include <vector>

#include "platform/runtime/FieldCodec.h"

namespace trainsim {

// A straight piece when `turn` is 0, otherwise a circular arc of `length` metres that bends the
// line by `turn` degrees (positive to the left, negative to the right).
struct RailSegment {
    float length = 100.0f;  ///< metres, more than 0
    float turn = 0.0f;      ///< degrees, at most 180 either way

    bool operator==(const RailSegment&) const = default;
};

// A bend sharper than a half circle in one piece would fold the line back over itself.
inline constexpr float kMaxSegmentTurn = 180.0f;

// {"length": 120, "turn": -45}; both keys optional. Throws FieldError on a bad value.
void Decode(const Json& j, RailSegment& out, DecodeContext& ctx);
// A route needs at least one piece, so a level cannot ship a track the train cannot stand on.
void Decode(const Json& j, std::vector<RailSegment>& out, DecodeContext& ctx);
Json Encode(const RailSegment& v);

}  // namespace trainsim
