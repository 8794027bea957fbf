// Reading rail segments from level data, refusing pieces a train could not run on.
#include "platform/train/RailSegment.h"

#include <cmath>
#include <string>

namespace trainsim {

namespace {

// One number of a segment; `fits` says whether a train can run on it, `need` says what it must
// be when it cannot.
float ReadNumber(const Json& value, const std::string& key, bool (*fits)(float), const char* need,
                 DecodeContext& ctx) {
    ctx.where.push_back(key);
    float number = 0.0f;
    Decode(value, number, ctx);
    if (!std::isfinite(number) || !fits(number)) {
        throw FieldError(std::string(need) + ", got " + value.dump());
    }
    ctx.where.pop_back();
    return number;
}

}  // namespace

void Decode(const Json& j, RailSegment& out, DecodeContext& ctx) {
    if (!j.is_object()) {
        throw FieldError("expected a segment object with length and turn, got " + JsonTypeName(j));
    }
    RailSegment segment;
    for (const auto& [key, value] : j.items()) {
        if (key == "length") {
            segment.length = ReadNumber(
                value, key, [](float v) { return v > 0.0f; },
                "a segment's length must be more than 0 metres", ctx);
        } else if (key == "turn") {
            segment.turn = ReadNumber(
                value, key, [](float v) { return std::abs(v) <= kMaxSegmentTurn; },
                "a segment turns at most 180 degrees either way", ctx);
        } else {
            ctx.where.push_back(key);
            throw FieldError("unknown segment key \"" + key + "\" (length, turn)");
        }
    }
    out = segment;
}

void Decode(const Json& j, std::vector<RailSegment>& out, DecodeContext& ctx) {
    if (!j.is_array()) {
        throw FieldError("expected an array of segments, got " + JsonTypeName(j));
    }
    if (j.empty()) {
        throw FieldError("a track needs at least one segment");
    }
    std::vector<RailSegment> segments(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        ctx.where.push_back(std::to_string(i));
        Decode(j[i], segments[i], ctx);
        ctx.where.pop_back();
    }
    out = std::move(segments);
}

Json Encode(const RailSegment& v) {
    return {{"length", v.length}, {"turn", v.turn}};
}

}  // namespace trainsim
