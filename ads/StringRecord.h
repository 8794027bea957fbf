// Reading and writing a record of named fields as a JSON object, for the ads configuration.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/runtime/FieldCodec.h"

namespace trainsim {

template <class S, class V>
struct RecordField {
    const char* key;
    V S::*member;
};

// Every key must be one of `fields`; a field not given keeps its value.
template <class S, class V>
void DecodeRecord(const Json& j, S& out, DecodeContext& ctx,
                  std::initializer_list<RecordField<S, V>> fields) {
    if (!j.is_object()) {
        throw FieldError("expected an object, got " + JsonTypeName(j));
    }
    S value = out;
    for (const auto& [key, item] : j.items()) {
        const RecordField<S, V>* field = nullptr;
        for (const auto& f : fields) {
            if (key == f.key) {
                field = &f;
            }
        }
        ctx.where.push_back(key);
        if (field == nullptr) {
            std::string known;
            for (const auto& f : fields) {
                known += (known.empty() ? "" : ", ") + std::string(f.key);
            }
            throw FieldError("unknown key (one of: " + known + ")");
        }
        Decode(item, value.*(field->member), ctx);
        ctx.where.pop_back();
    }
    out = std::move(value);
}

template <class S, class V>
Json EncodeRecord(const S& v, std::initializer_list<RecordField<S, V>> fields) {
    Json out = Json::object();
    for (const auto& f : fields) {
        out[f.key] = Encode(v.*(f.member));
    }
    return out;
}

}  // namespace trainsim
