// Reads the looks file, keeping what is right and naming what is not.
#include "platform/desktop/gl/WorldLooks.h"

#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/runtime/Color.h"

namespace trainsim::desktop {

namespace {

// Turns parsed JSON into a WorldLooks value by value, so one bad entry costs only itself.
// ReadWorldLooks walks the top-level keys and passes each train to ReadTrain; both turn words into
// enum values through Pick and its tables. Pick and ColourOf throw Wrong, and the nearest loop
// catches it, adds the JSON path and appends the text to the caller's problem list. Whatever is
// absent or rejected keeps its default.
template <class E, std::size_t N = 4>
using Names = std::array<std::pair<std::string_view, E>, N>;

constexpr Names<NoseKind> kNoses{{{"streamlined", NoseKind::Streamlined},
                                  {"flat", NoseKind::Flat},
                                  {"hood", NoseKind::Hood},
                                  {"railcar", NoseKind::Railcar}}};
constexpr std::array<std::pair<std::string_view, WagonKind>, 2> kWagons{
    {{"coach", WagonKind::Coach}, {"van", WagonKind::Van}}};
// The 7 has to grow with a new entry: too small a count does not compile, too large a one leaves
// blank entries that Pick would also compare against.
constexpr Names<Dressing, 7> kDressings{{{"signal", Dressing::Signal},
                                         {"platform", Dressing::Platform},
                                         {"finish", Dressing::Finish},
                                         {"stop-mark", Dressing::StopMark},
                                         {"speed-board", Dressing::SpeedBoard},
                                         {"tree", Dressing::Tree},
                                         {"rock", Dressing::Rock}}};

// A problem found in one value: said with where it is.
struct Wrong : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Matches the exact spelling, case included. A value that is not a string skips the search and
// ends in the same error as an unknown word.
template <class Table>
auto Pick(const Json& value, const Table& table) {
    if (value.is_string()) {
        for (const auto& [name, kind] : table) {
            if (value.get<std::string>() == name) {
                return kind;
            }
        }
    }
    std::string known;
    for (const auto& entry : table) {
        // The separator goes before every name but the first, so "steam" tried on kWagons reads:
        // expected one of "coach", "van", got "steam".
        known += (known.empty() ? "\"" : ", \"") + std::string(entry.first) + "\"";
    }
    throw Wrong("expected one of " + known + ", got " + value.dump());
}

// Rethrows any decoding error as Wrong, because the callers' loops catch nothing else. Alpha is
// set to 1 whatever the value holds.
glm::vec4 ColourOf(const Json& value) {
    PlainContext ctx;
    Color colour;
    try {
        Decode(value, colour, ctx);
    } catch (const std::exception& e) {
        throw Wrong(e.what());
    }
    return {colour.r, colour.g, colour.b, 1.0f};
}

// Each field is assigned only once its value has converted, so a bad "nose" keeps the default nose
// while the train's other keys still count.
TrainLook ReadTrain(const Json& json, const std::string& at, std::vector<std::string>& problems) {
    TrainLook look;
    if (!json.is_object()) {
        problems.push_back("at " + at + ": expected an object");
        return look;
    }
    for (const auto& [key, value] : json.items()) {
        try {
            if (key == "livery") {
                look.livery = ColourOf(value);
            } else if (key == "trim") {
                look.trim = ColourOf(value);
            } else if (key == "roof") {
                look.roof = ColourOf(value);
            } else if (key == "wagon") {
                look.wagon = ColourOf(value);
            } else if (key == "nose") {
                look.nose = Pick(value, kNoses);
            } else if (key == "wagons") {
                look.wagons = Pick(value, kWagons);
            } else if (key == "electric") {
                // Checked first because get<bool> would throw the JSON library's own error on
                // another type, and the catch below takes only Wrong.
                if (!value.is_boolean()) {
                    throw Wrong("expected true or false, got " + value.dump());
                }
                look.electric = value.get<bool>();
            } else {
                throw Wrong("unknown key");
            }
        } catch (const Wrong& e) {
            problems.push_back("at " + at + "/" + key + ": " + e.what());
        }
    }
    return look;
}

}  // namespace

// The reference points into this object, so it must not outlive it. A lookup adds no entry for an
// unknown train.
const TrainLook& WorldLooks::LookOf(const std::string& train) const {
    const auto it = trains.find(train);
    return it == trains.end() ? fallback : it->second;
}

WorldLooks ReadWorldLooks(const Json& json, std::vector<std::string>& problems) {
    WorldLooks looks;
    if (!json.is_object()) {
        problems.push_back("at /: expected an object");
        return looks;
    }
    for (const auto& [key, value] : json.items()) {
        // The type is tested along with the key, so a mistyped value falls through to the branches
        // at the end that report it; those must stay after this one.
        if (key == "trains" && value.is_object()) {
            for (const auto& [name, train] : value.items()) {
                looks.trains[name] = ReadTrain(train, "/trains/" + name, problems);
            }
        } else if (key == "dressings" && value.is_object()) {
            for (const auto& [name, kind] : value.items()) {
                try {
                    // The right side is evaluated first, so when Pick throws no entry is made. An
                    // entry made beforehand would stay behind as Signal, the enum's first value.
                    looks.dressings[name] = Pick(kind, kDressings);
                } catch (const Wrong& e) {
                    problems.push_back("at /dressings/" + name + ": " + e.what());
                }
            }
        } else if (key == "electrified" && value.is_array()) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (value[i].is_string()) {
                    looks.electrified.push_back(value[i].get<std::string>());
                } else {
                    // The index is the place in the JSON array: ["A", 5, "B"] reports
                    // /electrified/1 and keeps A and B.
                    problems.push_back("at /electrified/" + std::to_string(i) +
                                       ": expected a level's name");
                }
            }
        } else if (key == "lineLimitField" && value.is_string()) {
            looks.lineLimitField = value.get<std::string>();
        } else if (key == "lineLimitField") {
            problems.push_back("at /lineLimitField: expected a field's name");
        } else if (key == "electrified") {
            problems.push_back("at /electrified: expected an array");
        } else if (key == "trains" || key == "dressings") {
            problems.push_back("at /" + key + ": expected an object");
        } else {
            problems.push_back("at /" + key + ": unknown key");
        }
    }
    return looks;
}

}  // namespace trainsim::desktop
