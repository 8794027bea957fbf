#include "platform/runtime/FieldCodec.h"

#include <cstdio>

#include "platform/runtime/Transform.h"

namespace trainsim {

std::string JsonTypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

Ref<GameObject> PlainContext::ResolveObject(std::string_view) {
    throw FieldError("references are not allowed here");
}
Ref<Behaviour> PlainContext::ResolveComponent(std::string_view, std::string_view,
                                              bool (*)(const Behaviour&), std::string_view) {
    throw FieldError("references are not allowed here");
}
Ref<Asset> PlainContext::ResolveAsset(std::string_view, bool (*)(const Asset&), std::string_view) {
    throw FieldError("asset references are not allowed here");
}

void Decode(const Json& j, bool& out, DecodeContext&) {
    if (!j.is_boolean()) {
        throw FieldError("expected true or false, got " + JsonTypeName(j));
    }
    out = j.get<bool>();
}

void Decode(const Json& j, std::int32_t& out, DecodeContext&) {
    if (!j.is_number_integer()) {
        throw FieldError("expected an integer, got " + JsonTypeName(j));
    }
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            throw FieldError("integer " + j.dump() + " does not fit in 32 bits");
        }
        out = static_cast<std::int32_t>(v);
        return;
    }
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max()) {
        throw FieldError("integer " + j.dump() + " does not fit in 32 bits");
    }
    out = static_cast<std::int32_t>(v);
}

void Decode(const Json& j, double& out, DecodeContext&) {
    if (!j.is_number()) {
        throw FieldError("expected a number, got " + JsonTypeName(j));
    }
    const double v = j.get<double>();
    if (!std::isfinite(v)) {
        throw FieldError("expected a finite number");
    }
    out = v;
}

void Decode(const Json& j, float& out, DecodeContext& ctx) {
    double v = 0.0;
    Decode(j, v, ctx);
    if (std::abs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
        throw FieldError("number " + j.dump() + " is too large");
    }
    out = static_cast<float>(v);
}

void Decode(const Json& j, std::string& out, DecodeContext&) {
    if (!j.is_string()) {
        throw FieldError("expected a string, got " + JsonTypeName(j));
    }
    out = j.get<std::string>();
}

namespace {
template <int N>
void DecodeFloats(const Json& j, float* out, DecodeContext& ctx) {
    if (!j.is_array() || j.size() != N) {
        throw FieldError(
            "expected an array of " + std::to_string(N) + " numbers, got " +
            (j.is_array() ? "an array of " + std::to_string(j.size()) : JsonTypeName(j)));
    }
    for (int i = 0; i < N; ++i) {
        ctx.where.push_back(std::to_string(i));
        Decode(j[static_cast<std::size_t>(i)], out[i], ctx);
        ctx.where.pop_back();
    }
}
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
}  // namespace

void Decode(const Json& j, glm::vec2& out, DecodeContext& ctx) {
    DecodeFloats<2>(j, &out.x, ctx);
}
void Decode(const Json& j, glm::vec3& out, DecodeContext& ctx) {
    DecodeFloats<3>(j, &out.x, ctx);
}
void Decode(const Json& j, glm::vec4& out, DecodeContext& ctx) {
    DecodeFloats<4>(j, &out.x, ctx);
}

void Decode(const Json& j, glm::quat& out, DecodeContext& ctx) {
    glm::vec3 euler{0.0f};
    DecodeFloats<3>(j, &euler.x, ctx);
    out = EulerDegrees(euler);
}

void Decode(const Json& j, Color& out, DecodeContext& ctx) {
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        if (text.size() != 7 && text.size() != 9) {
            throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + text +
                             "\"");
        }
        float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (std::size_t i = 1; i < text.size(); i += 2) {
            const int hi = HexDigit(text[i]);
            const int lo = HexDigit(text[i + 1]);
            if (text[0] != '#' || hi < 0 || lo < 0) {
                throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + text +
                                 "\"");
            }
            channels[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.where.push_back(std::to_string(i));
            Decode(j[i], channels[i], ctx);
            ctx.where.pop_back();
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return;
    }
    throw FieldError("expected a colour \"#rrggbb\" or an array of 3 or 4 numbers, got " +
                     JsonTypeName(j));
}

void Decode(const Json& j, Ref<GameObject>& out, DecodeContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>()[0] != '@') {
        throw FieldError("expected an object reference \"@...\" or null, got " +
                         (j.is_string() ? "\"" + j.get<std::string>() + "\"" : JsonTypeName(j)));
    }
    const std::string text = j.get<std::string>();
    if (text.find(':') != std::string::npos) {
        throw FieldError("an object reference names no component, got \"" + text + "\"");
    }
    out = ctx.ResolveObject(text);
}

Json Encode(const bool& v) {
    return v;
}
Json Encode(const std::int32_t& v) {
    return v;
}
Json Encode(const float& v) {
    return static_cast<double>(v);
}
Json Encode(const double& v) {
    return v;
}
Json Encode(const std::string& v) {
    return v;
}
Json Encode(const glm::vec2& v) {
    return Json::array({v.x, v.y});
}
Json Encode(const glm::vec3& v) {
    return Json::array({v.x, v.y, v.z});
}
Json Encode(const glm::vec4& v) {
    return Json::array({v.x, v.y, v.z, v.w});
}
Json Encode(const glm::quat& v) {
    return Encode(ToEulerDegrees(v));
}
Json Encode(const Color& v) {
    return Json::array({v.r, v.g, v.b, v.a});
}
Json Encode(const Ref<GameObject>& v) {
    return v ? Json(v->Path()) : Json(nullptr);
}

std::string ComponentRefText(const Behaviour& component) {
    return component.gameObject().Path() + ":" + component.TypeName();
}

}  // namespace trainsim
