/*
 * Gathers components by type name out of the loaded scenes and templates, then compares their
 * fields and the lengths of their lists. CheckGameData runs the two checks in turn, both adding to
 * one list of problems, so a single run reports whatever either finds. Each check asks
 * ComponentsOf for the types it needs, and that walks the object trees afresh on each call.
 * Nothing is changed or kept between calls, and an empty result means no rule was broken.
 */
#include "apps/game/GameDataCheck.h"

#include <algorithm>
#include <functional>
#include <string>

#include "platform/runtime/Assets.h"
#include "platform/runtime/Template.h"

namespace trainsim {

namespace {

// One component of the game's data, with where it was written.
struct Found {
    // Borrowed pointers into the loaded assets: a Found must not outlive the Assets it was
    // gathered from.
    const Asset* asset;
    const ComponentNode* node;

    DataError Problem(const std::string& field, const std::string& reason) const {
        return {asset->file(), node->where + "/" + field, reason};
    }
    // How many entries a list field holds; a field left out is an empty list.
    std::size_t Count(const std::string& field) const {
        // A field that is present but not an array also counts as 0, so the comparisons below
        // never throw on it.
        const auto it = node->fields.find(field);
        return it != node->fields.end() && it->is_array() ? it->size() : 0;
    }
};

// Visits an object's own components before its children's, at any depth, so problems come out in
// the order of the tree.
void Walk(const Asset& asset, const TemplateNode& object, const std::function<void(Found)>& visit) {
    for (const ComponentNode& component : object.components) {
        visit({&asset, &component});
    }
    for (const TemplateNode& child : object.children) {
        Walk(asset, child, visit);
    }
}

std::vector<Found> ComponentsOf(const Assets& assets, const std::string& type) {
    std::vector<Found> found;
    const auto keep = [&](Found f) {
        // A node may carry no resolved type; it is passed over, as it has no name to compare.
        if (f.node->type != nullptr && f.node->type->name == type) {
            found.push_back(f);
        }
    };
    for (const std::string& name : assets.Names()) {
        // A name is tried as a scene, which has many roots, then as a template, which has one;
        // other kinds of asset are skipped.
        if (const auto scene = assets.Find<SceneAsset>(name)) {
            for (const TemplateNode& root : scene->roots) {
                Walk(*scene, root, keep);
            }
        } else if (const auto object = assets.Find<Template>(name)) {
            Walk(*object, object->root, keep);
        }
    }
    return found;
}

void CheckRewardedButtons(const Assets& assets, std::vector<DataError>& problems) {
    for (const Found& button : ComponentsOf(assets, "SimpleRewardedVideoHandler")) {
        const auto it = button.node->fields.find("CurrentRewardedVideoAction");
        // Missing, not a string and empty all count as no name. The order matters: the text is
        // read only once the field is known to be a string.
        if (it == button.node->fields.end() || !it->is_string() || it->get<std::string>().empty()) {
            problems.push_back(button.Problem(
                "CurrentRewardedVideoAction",
                "a rewarded-video button needs an action name, or a watched video pays nothing"));
        }
    }
}

// Each wallet pays every level, and prices, catalogue entries and trains go one for one.
void CheckTables(const Assets& assets, std::vector<DataError>& problems) {
    const auto wallets = ComponentsOf(assets, "StoreManager");
    const auto catalogues = ComponentsOf(assets, "SelectedCharacterTraits");
    const auto menus = ComponentsOf(assets, "MenuHandler");
    // The longest Levels list of all handlers sets the need. With no handler it stays 0 and no
    // wallet can fall short.
    std::size_t levels = 0;
    for (const Found& gameplay : ComponentsOf(assets, "GameplayHandler")) {
        levels = std::max(levels, gameplay.Count("Levels"));
    }
    for (const Found& wallet : wallets) {
        const std::size_t rewards = wallet.Count("RewardPerLevel");
        // Only a shortage is a problem: for 10 levels, 8 rewards are reported and 12 pass.
        if (rewards < levels) {
            problems.push_back(wallet.Problem(
                "RewardPerLevel", std::to_string(rewards) + " level reward(s) for " +
                                      std::to_string(levels) + " levels: every level needs one"));
        }
        const std::size_t prices = wallet.Count("CostOfProduct");
        // Each catalogue is held against each wallet, and the counts must match exactly: 5 entries
        // for 6 prices fail, and so do 7. Without a wallet nothing is compared.
        for (const Found& catalogue : catalogues) {
            const std::size_t entries = catalogue.Count("_CharacterAttributes");
            if (entries != prices) {
                problems.push_back(catalogue.Problem(
                    "_CharacterAttributes",
                    std::to_string(entries) + " catalogue entries but " + std::to_string(prices) +
                        " prices (" + wallet.asset->file() + "): give every train one of each"));
            }
        }
        for (const Found& menu : menus) {
            const std::size_t trains = menu.Count("train");
            if (trains != prices) {
                problems.push_back(menu.Problem("train", std::to_string(trains) + " trains but " +
                                                             std::to_string(prices) + " prices (" +
                                                             wallet.asset->file() +
                                                             "): give every train one of each"));
            }
        }
    }
}

}  // namespace

std::vector<DataError> CheckGameData(const Assets& assets) {
    std::vector<DataError> problems;
    CheckRewardedButtons(assets, problems);
    CheckTables(assets, problems);
    return problems;
}

}  // namespace trainsim
