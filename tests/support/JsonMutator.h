// Seeded damage to JSON documents, for the tests that feed the loaders data nobody meant to write:
// structural mutations of a parsed document, and cuts and byte changes in its text.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace trainsim::test_support {

class JsonMutator {
public:
    using Json = nlohmann::json;

    explicit JsonMutator(std::uint32_t seed) : dice_(seed) {}

    // A copy of `original` with one to `most` changes, each anywhere in the tree.
    Json Mutate(const Json& original, int most = 3) {
        Json doc = original;
        const std::size_t changes = 1 + Pick(static_cast<std::size_t>(most));
        for (std::size_t i = 0; i < changes; ++i) {
            MutateOnce(doc);
        }
        return doc;
    }

    // `text` cut short, or with a few bytes changed, dropped or added.
    std::string Damage(std::string text) {
        if (text.empty() || Chance(0.25)) {
            text.resize(Pick(text.size()));
            return text;
        }
        const std::size_t edits = Chance(0.6) ? 1 : 2 + Pick(3);
        for (std::size_t i = 0; i < edits && !text.empty(); ++i) {
            const std::size_t at = Pick(text.size());
            switch (Pick(4)) {
                case 0:
                    text[at] = static_cast<char>(text[at] ^ (1 << Pick(8)));
                    break;
                case 1:
                    text[at] = static_cast<char>(Pick(256));
                    break;
                case 2:
                    text.erase(at, 1);
                    break;
                default: {
                    static constexpr char kSyntax[] = {'"', '{', '}',  '[', ']',
                                                       ',', ':', '\\', '\0'};
                    text.insert(at, 1, kSyntax[Pick(sizeof(kSyntax))]);
                    break;
                }
            }
        }
        return text;
    }

    bool Chance(double p) { return static_cast<double>(dice_()) < p * 4294967296.0; }
    std::size_t Pick(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(dice_() % n); }

private:
    enum class Kind {
        DropKey,
        WrongType,
        OddNumber,
        OtherNumber,
        RenameReference,
        SwapReference,
        UnknownKey,
        Duplicate,
        Reverse,
        Wrap,
        DeepNest,
        OddString,
        Count
    };

    static void Collect(Json& node, std::vector<Json*>& out) {
        out.push_back(&node);
        if (node.is_structured()) {
            for (Json& child : node) {
                Collect(child, out);
            }
        }
    }

    // A random node of the tree that `wanted` accepts; null when there is none.
    template <class Wanted>
    Json* Find(Json& doc, Wanted wanted) {
        std::vector<Json*> all;
        Collect(doc, all);
        std::vector<Json*> fit;
        for (Json* node : all) {
            if (wanted(*node)) {
                fit.push_back(node);
            }
        }
        return fit.empty() ? nullptr : fit[Pick(fit.size())];
    }

    Json AnyValue() {
        switch (Pick(11)) {
            case 0:
                return nullptr;
            case 1:
                return true;
            case 2:
                return 0;
            case 3:
                return -1;
            case 4:
                return 1.5;
            case 5:
                return "";
            case 6:
                return "text";
            case 7:
                return Json::array();
            case 8:
                return Json::object();
            case 9:
                return Json::array({1, 2, 3});
            default:
                return Json::object({{"x", 1}});
        }
    }

    Json OddNumber() {
        switch (Pick(17)) {
            case 0:
                return 1e308;
            case 1:
                return -1e308;
            case 2:
                return 4294967296LL;
            case 3:
                return -2147483649LL;
            case 4:
                return 2147483648LL;
            case 5:
                return std::numeric_limits<std::uint64_t>::max();
            case 6:
                return std::numeric_limits<std::int64_t>::min();
            case 7:
                return 1e-320;
            case 8:
                return -0.0;
            case 9:
                return std::nan("");  // only reachable from memory, never from a file
            case 10:
                return std::numeric_limits<double>::infinity();
            case 11:
                return "NaN";
            case 12:
                return "Infinity";
            case 13:
                return "-inf";
            case 14:
                return "1e999";
            case 15:
                return "0x10";
            default:
                return -7;
        }
    }

    std::string OddReference(const std::string& was) {
        static const char* const kReplacements[] = {"@",
                                                    "@/",
                                                    "@//X",
                                                    "@Ghost",
                                                    "@:Gauge",
                                                    "@:Nope",
                                                    "@X:Marker",
                                                    "$",
                                                    "$textures/",
                                                    "$Ghost",
                                                    "$materials/Ground",
                                                    "$textures/Grass",
                                                    "",
                                                    "@@",
                                                    "@ ",
                                                    "@\xc3\x28",
                                                    "$\xff"};
        switch (Pick(4)) {
            case 0:
                return was + "/Ghost";
            case 1:
                return was.substr(0, was.rfind('/') == std::string::npos ? 1 : was.rfind('/'));
            case 2:
                return was + (was.find(':') == std::string::npos ? ":Marker" : "x");
            default:
                return kReplacements[Pick(std::size(kReplacements))];
        }
    }

    std::string OddString() {
        switch (Pick(8)) {
            case 0:
                return "";
            case 1:
                return "a/b";
            case 2:
                return "a:b";
            case 3:
                return "\xc3\x28";  // not UTF-8
            case 4:
                return std::string(10000, 'x');
            case 5:
                return "St\xc3\xa4tion";
            case 6:
                return " ";
            default:
                return "~0~1";
        }
    }

    // The node nested in itself `depth` times through one of its own keys, so that the nesting
    // looks like the document's own (children in children, conditions in conditions).
    void Nest(Json& node) {
        Json* inner = nullptr;
        std::string key;
        for (auto& [k, v] : node.items()) {
            if (v.is_structured() && (inner == nullptr || Chance(0.5))) {
                inner = &v;
                key = k;
            }
        }
        const std::size_t depth = 20 + Pick(300);
        if (inner == nullptr) {
            // Nothing to nest through: plain arrays around the value.
            for (std::size_t i = 0; i < depth; ++i) {
                node = Json::array({std::move(node)});
            }
            return;
        }
        // Only the plain values go along at each level (a name, a type), so that a few hundred
        // levels stay a small document.
        const bool asArray = inner->is_array();
        Json shell = Json::object();
        for (const auto& [k, v] : node.items()) {
            if (!v.is_structured()) {
                shell[k] = v;
            }
        }
        Json current = std::move(node);
        for (std::size_t i = 0; i < depth; ++i) {
            Json next = shell;
            next[key] = asArray ? Json::array({std::move(current)}) : std::move(current);
            current = std::move(next);
        }
        node = std::move(current);
    }

    void MutateOnce(Json& doc) {
        switch (static_cast<Kind>(Pick(static_cast<std::size_t>(Kind::Count)))) {
            case Kind::DropKey:
                if (Json* node =
                        Find(doc, [](const Json& j) { return j.is_object() && !j.empty(); })) {
                    auto it = node->begin();
                    std::advance(it, static_cast<std::ptrdiff_t>(Pick(node->size())));
                    node->erase(it);
                    return;
                }
                break;
            case Kind::WrongType:
                if (Json* node = Find(doc, [](const Json&) { return true; }); node != &doc) {
                    *node = AnyValue();
                    return;
                }
                break;
            case Kind::OddNumber:
                if (Json* node = Find(doc, [](const Json& j) { return j.is_number(); })) {
                    *node = OddNumber();
                    return;
                }
                break;
            case Kind::RenameReference:
                if (Json* node = Find(doc, [](const Json& j) {
                        return j.is_string() && !j.get_ref<const std::string&>().empty() &&
                               (j.get_ref<const std::string&>()[0] == '@' ||
                                j.get_ref<const std::string&>()[0] == '$');
                    })) {
                    *node = OddReference(node->get<std::string>());
                    return;
                }
                break;
            case Kind::OtherNumber:
                if (Json* node = Find(doc, [](const Json& j) { return j.is_number(); })) {
                    static constexpr double kOrdinary[] = {0.0, 1.0, -3.0, 0.25, 1e6, 2.0};
                    const double value = kOrdinary[Pick(std::size(kOrdinary))];
                    *node = node->is_number_integer() ? Json(static_cast<std::int64_t>(value))
                                                      : Json(value);
                    return;
                }
                break;
            case Kind::SwapReference: {
                // Another reference of the same document: it may name an object of the wrong
                // kind, or the right one by a different road.
                std::vector<Json*> references;
                std::vector<Json*> all;
                Collect(doc, all);
                for (Json* node : all) {
                    if (node->is_string() && !node->get_ref<const std::string&>().empty() &&
                        node->get_ref<const std::string&>()[0] == '@') {
                        references.push_back(node);
                    }
                }
                if (references.size() >= 2) {
                    Json* to = references[Pick(references.size())];
                    *to = *references[Pick(references.size())];
                    return;
                }
                break;
            }
            case Kind::Reverse:
                if (Json* node =
                        Find(doc, [](const Json& j) { return j.is_array() && j.size() > 1; })) {
                    std::reverse(node->begin(), node->end());
                    return;
                }
                break;
            case Kind::UnknownKey:
                if (Json* node = Find(doc, [](const Json& j) { return j.is_object(); })) {
                    static const char* const kKeys[] = {"colour", "Type", "name ",    "",
                                                        "a/b",    "~1",   "\xff\xfe", "value"};
                    (*node)[kKeys[Pick(std::size(kKeys))]] = AnyValue();
                    return;
                }
                break;
            case Kind::Duplicate:
                if (Json* node =
                        Find(doc, [](const Json& j) { return j.is_array() && !j.empty(); })) {
                    const Json copy = (*node)[Pick(node->size())];
                    node->insert(
                        node->begin() + static_cast<std::ptrdiff_t>(Pick(node->size() + 1)), copy);
                    return;
                }
                break;
            case Kind::Wrap:
                if (Json* node = Find(doc, [](const Json&) { return true; })) {
                    *node = Chance(0.7) ? Json::array({std::move(*node)})
                                        : Json::object({{"value", std::move(*node)}});
                    return;
                }
                break;
            case Kind::DeepNest:
                if (Json* node = Find(doc, [](const Json& j) { return j.is_object(); })) {
                    Nest(*node);
                    return;
                }
                break;
            case Kind::OddString:
                if (Json* node = Find(doc, [](const Json& j) { return j.is_string(); })) {
                    *node = OddString();
                    return;
                }
                break;
            case Kind::Count:
                break;
        }
        // The kind found nothing to change: the whole document becomes something else.
        if (Chance(0.1)) {
            doc = AnyValue();
        }
    }

    std::mt19937 dice_;
};

}  // namespace trainsim::test_support
