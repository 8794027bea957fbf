/*
 * Holds the trains in a list whose index identifies a train for its texts, price and display
 * model. Decode and Encode carry one entry from and to JSON. Awake publishes the shared instance,
 * and OnEnable then replaces the prices with the store's, so the store must exist by that time.
 * The accessors all go through Entry, which checks the index.
 */
#include "menus/SelectedCharacterTraits.h"

#include "screens/StoreManager.h"

namespace trainsim {

void Decode(const Json& j, CharacterAttributes& out, DecodeContext& ctx) {
    if (!j.is_object()) {
        throw FieldError("expected a train {CharacterName, CharacterInfo, ...}, got " +
                         JsonTypeName(j));
    }
    // Filled aside and moved out only at the end, so a bad key or value leaves the caller's entry
    // untouched. A key that is absent keeps its default, such as a price of 0.
    CharacterAttributes entry;
    for (const auto& [key, value] : j.items()) {
        // The key is on the path while its value is decoded. It is popped only on success, so
        // after a throw the path still ends at the key that failed.
        ctx.where.push_back(key);
        if (key == "CharacterName") {
            Decode(value, entry.CharacterName, ctx);
        } else if (key == "CharacterInfo") {
            Decode(value, entry.CharacterInfo, ctx);
        } else if (key == "CharacterPrice") {
            Decode(value, entry.CharacterPrice, ctx);
        } else if (key == "CharacterObjectReference") {
            Decode(value, entry.CharacterObjectReference, ctx);
        } else {
            throw FieldError("unknown key \"" + key +
                             "\" (a train has CharacterName, CharacterInfo, CharacterPrice, "
                             "CharacterObjectReference)");
        }
        ctx.where.pop_back();
    }
    out = std::move(entry);
}

Json Encode(const CharacterAttributes& v) {
    // Writes the same four keys that Decode accepts; a key added to one must be added to the
    // other, or Decode rejects it as unknown.
    return {{"CharacterName", v.CharacterName},
            {"CharacterInfo", v.CharacterInfo},
            {"CharacterPrice", v.CharacterPrice},
            {"CharacterObjectReference", Encode(v.CharacterObjectReference)}};
}

void SelectedCharacterTraits::Awake() {
    // The first instance to wake stays the shared one; a later one does not replace it.
    if (!CharacterTraits) {
        CharacterTraits = this;
    }
}

void SelectedCharacterTraits::OnEnable() {
    // The list index doubles as the store's product number: entry 2 takes the cost of product 2.
    // Reordering the trains alone would give them each other's prices.
    for (std::size_t i = 0; i < _CharacterAttributes.size(); ++i) {
        _CharacterAttributes[i].CharacterPrice =
            StoreManager::storeManager->ReturnCostOfProduct(static_cast<std::int32_t>(i));
    }
}

const CharacterAttributes& SelectedCharacterTraits::Entry(std::int32_t index) const {
    // An index past the end throws std::out_of_range. A negative one does too, as the cast turns
    // it into a huge unsigned value.
    return _CharacterAttributes.at(static_cast<std::size_t>(index));
}

void SelectedCharacterTraits::CharacterDisplayStatus(std::int32_t CharacterIndex,
                                                     bool DisplayStatus) {
    Entry(CharacterIndex).CharacterObjectReference->SetActive(DisplayStatus);
}

std::string SelectedCharacterTraits::ReturnCharacterInfo(std::int32_t CharacterIndex) const {
    return Entry(CharacterIndex).CharacterInfo;
}

std::string SelectedCharacterTraits::ReturnCharacterName(std::int32_t CharacterIndex) const {
    return Entry(CharacterIndex).CharacterName;
}

std::int32_t SelectedCharacterTraits::ReturnCharacterPrice(std::int32_t CharacterIndex) const {
    return Entry(CharacterIndex).CharacterPrice;
}

}  // namespace trainsim
