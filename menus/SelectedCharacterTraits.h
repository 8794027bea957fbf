// The train catalogue: a name, a description, a price and a display model per train, in the
// order every other table of trains uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Behaviour.h"
#include "platform/runtime/FieldCodec.h"

namespace trainsim {

struct CharacterAttributes {
    std::string CharacterName;
    std::string CharacterInfo;
    std::int32_t CharacterPrice = 0;           ///< copied from the wallet's prices
    Ref<GameObject> CharacterObjectReference;  ///< the train's display model
};

void Decode(const Json& j, CharacterAttributes& out, DecodeContext& ctx);
Json Encode(const CharacterAttributes& v);

class SelectedCharacterTraits : public Behaviour {
public:
    std::vector<CharacterAttributes> _CharacterAttributes;
    Ref<GameObject> SelectionCamera;  ///< shows the display; on only while train selection is
    static inline Ref<SelectedCharacterTraits> CharacterTraits;
    // No instance, as a fresh process starts.
    static void ResetStatics() { CharacterTraits = {}; }

    void Awake() override;
    // The wallet's price table is the authority for prices.
    void OnEnable() override;

    void CharacterDisplayStatus(std::int32_t CharacterIndex, bool DisplayStatus);
    std::string ReturnCharacterInfo(std::int32_t CharacterIndex) const;
    std::string ReturnCharacterName(std::int32_t CharacterIndex) const;
    std::int32_t ReturnCharacterPrice(std::int32_t CharacterIndex) const;

private:
    const CharacterAttributes& Entry(std::int32_t index) const;
};

}  // namespace trainsim
