// The journal's lines written and read back; every line read is checked, so a damaged journal
// stops before its replay starts, naming the line.
#include "platform/replay/Journal.h"

#include <cmath>
#include <set>

#include "platform/runtime/DataFile.h"
#include "platform/runtime/JsonReader.h"

namespace trainsim {

namespace {

using nlohmann::json;

// Events hold flat objects; a frame line nests events in an array, no deeper.
constexpr std::size_t kMaxDepth = 4;

// Why an event of a journal cannot be replayed; empty when it can.
std::string EventProblem(const json& event) {
    if (!event.is_object()) {
        return "an event is not an object";
    }
    const auto it = event.find("k");
    if (it == event.end() || !it->is_string()) {
        return "an event without its kind (\"k\")";
    }
    const std::string kind = it->get<std::string>();
    const auto text = [&](const char* key) {
        const auto f = event.find(key);
        return f != event.end() && f->is_string();
    };
    // The JSON library writes a NaN or infinite double as null, so such a value comes back as no
    // number and is refused here.
    const auto number = [&](const char* key) {
        const auto f = event.find(key);
        return f != event.end() && f->is_number() && std::isfinite(f->get<double>());
    };
    // Empty text means the event passed; otherwise the kind leads the message, as in: press: needs
    // the action's name ("a").
    const auto needs = [&](bool ok, const char* what) {
        return ok ? std::string() : kind + ": needs " + what;
    };
    if (kind == "press" || kind == "release") {
        // The type test must stand first: at() throws on an absent key, and get_ref on one that
        // holds no text.
        return needs(text("a") && !event.at("a").get_ref<const std::string&>().empty(),
                     "the action's name (\"a\")");
    }
    if (kind == "axis") {
        return needs(text("a") && number("v"), "the axis (\"a\") and its value (\"v\")");
    }
    if (kind == "pointer") {
        static const std::set<std::string> kPhases = {"down", "move", "up"};
        const bool phase = text("p") && kPhases.contains(event.at("p").get<std::string>());
        // "id" and "hit" may be left out, but a value of the wrong type is refused. An empty "hit"
        // passes: it is what a press on nothing records.
        const bool id = !event.contains("id") || event.at("id").is_number_integer();
        const bool hit = !event.contains("hit") || event.at("hit").is_string();
        return needs(
            phase && number("x") && number("y") && id && hit,
            "\"p\" (down, move or up), \"x\", \"y\", any \"id\" whole, any \"hit\" as text");
    }
    if (kind == "dialog") {
        // A lone "dismiss" must be exactly true; {"dismiss": false} without a button answers
        // nothing and is refused.
        const bool answer = text("button") || (event.contains("dismiss") &&
                                               event.at("dismiss") == true && !text("button"));
        return needs(text("title") && answer, "\"title\" and a \"button\" or \"dismiss\": true");
    }
    if (kind == "ad") {
        static const std::set<std::string> kKinds = {"interstitial", "rewarded", "banner"};
        return needs(text("network") && text("event") && text("kind") &&
                         kKinds.contains(event.at("kind").get<std::string>()),
                     "\"network\", \"event\" and \"kind\" (interstitial, rewarded or banner)");
    }
    if (kind == "movie") {
        // "error" is optional because the recording player adds it only when a movie failed.
        const bool ok = event.contains("ok") && event.at("ok").is_boolean();
        return needs(text("file") && ok && (!event.contains("error") || text("error")),
                     "\"file\", \"ok\" true or false, and any \"error\" as text");
    }
    if (kind == "suspend" || kind == "resume" || kind == "close") {
        return {};
    }
    // An unknown kind is refused, not skipped: a replay that dropped an event would drift away
    // from the recorded play.
    return "\"" + kind + "\": not an event a journal holds";
}

// Checks the first line and fills `header` on the way, returning empty text on success. After a
// problem the header may be half filled, so the caller must not use it.
std::string HeaderProblem(const json& line, JournalHeader& header) {
    if (!line.is_object() || !line.contains("journal")) {
        return "not a journal's header (its first line starts {\"journal\": ...})";
    }
    const json& format = line.at("journal");
    if (!format.is_number_integer()) {
        return "\"journal\": the format is a whole number";
    }
    // The format is judged before the other fields, since their meaning depends on it. {"journal":
    // 2} gives "a journal of format 2; this program reads format 1".
    if (format.get<std::int64_t>() != kJournalFormat) {
        return "a journal of format " + format.dump() + "; this program reads format " +
               std::to_string(kJournalFormat);
    }
    const auto text = [&](const char* key, std::string& into) {
        const auto it = line.find(key);
        if (it == line.end() || !it->is_string()) {
            return std::string("\"") + key + "\": needs text";
        }
        into = it->get<std::string>();
        return std::string();
    };
    const auto flag = [&](const char* key, bool& into) {
        const auto it = line.find(key);
        if (it == line.end() || !it->is_boolean()) {
            return std::string("\"") + key + "\": needs true or false";
        }
        into = it->get<bool>();
        return std::string();
    };
    // The braced list runs all six checks, in the order written, before the loop looks at the
    // first result. So the first bad field in this order is the one reported, although later ones
    // were read too.
    for (const std::string& problem :
         {text("version", header.version), text("identifier", header.identifier),
          text("productName", header.productName), text("assets", header.assets),
          flag("online", header.online), flag("simulateAds", header.simulateAds)}) {
        if (!problem.empty()) {
            return problem;
        }
    }
    const auto seed = line.find("seed");
    // The unsigned test turns away -1 and 1.5 yet leaves the seed its full 64-bit range.
    if (seed == line.end() || !seed->is_number_unsigned()) {
        return "\"seed\": needs a whole number, 0 or more";
    }
    header.seed = seed->get<std::uint64_t>();
    // An absent key and null both leave the settings unset, meaning there was no settings text at
    // the start. Empty text is different: it counts as settings.
    if (const auto settings = line.find("settings"); settings != line.end()) {
        if (settings->is_string()) {
            header.settings = settings->get<std::string>();
        } else if (!settings->is_null()) {
            return "\"settings\": needs the settings file's text, or null";
        }
    }
    return {};
}

// Checks one frame line and fills `frame`; empty text means success. `expected` is one more than
// the frames already read, so a gap, a repeat or a swap shows at once: after frames 1 and 2, a
// line with "f": 4 gives "frame 4 where frame 3 comes".
std::string FrameProblem(const json& line, std::uint64_t expected, JournalFrame& frame) {
    if (!line.is_object()) {
        return "a frame line is an object";
    }
    const auto number = line.find("f");
    if (number == line.end() || !number->is_number_unsigned()) {
        return "not a frame: it needs its number (\"f\")";
    }
    frame.frame = number->get<std::uint64_t>();
    if (frame.frame != expected) {
        return "frame " + std::to_string(frame.frame) + " where frame " + std::to_string(expected) +
               " comes: the frames are out of order or some are missing";
    }
    const auto micros = line.find("dt");
    // A number too big for the signed type turns negative in the conversion, so this test refuses
    // it as well.
    if (micros == line.end() || !micros->is_number_integer() || micros->get<std::int64_t>() < 0) {
        return "frame " + std::to_string(expected) +
               ": needs its real time in whole microseconds (\"dt\")";
    }
    frame.micros = micros->get<std::int64_t>();
    // Quiet frames have no "ev" at all, because FormatFrame leaves it out; that is not an error.
    if (const auto events = line.find("ev"); events != line.end()) {
        if (!events->is_array()) {
            return "frame " + std::to_string(expected) + ": \"ev\" is a list of events";
        }
        for (const json& event : *events) {
            // The first bad event fails the whole frame, and the message carries the frame number
            // so that it can be found in the journal.
            if (std::string problem = EventProblem(event); !problem.empty()) {
                return "frame " + std::to_string(expected) + ": " + problem;
            }
            frame.events.push_back(event);
        }
    }
    // Keys are checked strictly because a misspelt "ev" would otherwise pass as a frame in which
    // nothing happened, and its events would be lost without a word.
    for (const auto& [key, value] : line.items()) {
        if (key != "f" && key != "dt" && key != "ev") {
            return "frame " + std::to_string(expected) + ": \"" + key + "\" is not a frame's";
        }
    }
    return {};
}

std::string Number(double value) {
    std::string text = json(value).dump();
    return text;
}

}  // namespace

// The header must stay on one line. dump() without an indent adds no line breaks and escapes those
// inside strings, so even a settings text of many lines fits in one journal line.
std::string FormatHeader(const JournalHeader& header) {
    json line = {{"journal", header.format},
                 {"version", header.version},
                 {"seed", header.seed},
                 {"identifier", header.identifier},
                 {"productName", header.productName},
                 {"online", header.online},
                 {"simulateAds", header.simulateAds},
                 {"assets", header.assets}};
    // "settings" is written even when there are none, as null, which HeaderProblem reads back as
    // unset.
    line["settings"] = header.settings ? json(*header.settings) : json();
    return line.dump();
}

// Frame 7 of 16667 microseconds without events becomes {"f":7,"dt":16667}. FrameProblem accepts
// exactly these keys, so a new one must be added in both places.
std::string FormatFrame(const JournalFrame& frame) {
    // Written by hand: most frames are just their number and time, and ten minutes of them
    // must stay small.
    std::string line =
        "{\"f\":" + std::to_string(frame.frame) + ",\"dt\":" + std::to_string(frame.micros);
    if (!frame.events.empty()) {
        line += ",\"ev\":" + json(frame.events).dump();
    }
    line += '}';
    return line;
}

// The count lets ParseJournal tell a complete journal from one that lost frames; it must be the
// number of frame lines written.
std::string FormatEnd(std::uint64_t frames) {
    return "{\"end\":" + std::to_string(frames) + "}";
}

// Takes the text line by line: the header first, then frames numbered from 1, then at most one end
// line. The first problem stops the reading and no partial journal is returned. A journal without
// an end line is still good, with `ended` left false.
Result<Journal> ParseJournal(std::string_view text) {
    Journal journal;
    std::size_t start = 0;
    std::size_t lineNumber = 0;
    std::optional<std::uint64_t> end;
    while (start < text.size()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n', start);
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (newline == std::string_view::npos) {
            // Every line the game writes ends with a newline, even after a crash.
            return Failure{where + "the journal is cut short in the middle of a line"};
        }
        const std::string_view raw = text.substr(start, newline - start);
        start = newline + 1;
        // `end` is set once the end line was read, so whatever follows it, even an empty line, is
        // refused.
        if (end) {
            return Failure{where + "more after the journal's end line"};
        }
        const ParsedJson parsed = ParseJson(raw, kMaxDepth);
        if (!parsed) {
            return Failure{where + "not JSON: " + parsed.problem->reason};
        }
        // The header is recognised by its place, not its keys, so a journal that starts with a
        // frame fails here as a bad header.
        if (lineNumber == 1) {
            if (std::string problem = HeaderProblem(parsed.value, journal.header);
                !problem.empty()) {
                return Failure{where + "a bad header: " + problem};
            }
            continue;
        }
        // This test comes before the frame check, which would refuse the end line for having no
        // "f".
        if (parsed.value.is_object() && parsed.value.contains("end")) {
            const json& count = parsed.value.at("end");
            // The count must equal the frames read, and "end" must stand alone on its line. After
            // 100 frames only {"end":100} passes; {"end":101} means a frame line went missing.
            if (!count.is_number_unsigned() ||
                count.get<std::uint64_t>() != journal.frames.size() || parsed.value.size() != 1) {
                return Failure{where + "the end line counts " + count.dump() +
                               " frames, the journal holds " +
                               std::to_string(journal.frames.size())};
            }
            end = count.get<std::uint64_t>();
            continue;
        }
        // A fresh frame for each line, so events cannot carry over from the one before. Only a
        // frame that passed is added, which keeps the expected number equal to the count plus one.
        JournalFrame frame;
        if (std::string problem = FrameProblem(parsed.value, journal.frames.size() + 1, frame);
            !problem.empty()) {
            return Failure{where + problem};
        }
        journal.frames.push_back(std::move(frame));
    }
    // The loop never ran, so the text had no characters. A text with a header and no frames does
    // pass.
    if (lineNumber == 0) {
        return Failure{"the journal is empty: not even its header"};
    }
    journal.ended = end.has_value();
    return journal;
}

// Puts the file's name before either kind of failure, so a message reads as file, line, then
// problem. The size limit applies before any parsing.
Result<Journal> ReadJournalFile(const std::filesystem::path& file) {
    const FileRead read = ReadDataFile(file, kJournalMaxBytes);
    if (!read) {
        return Failure{file.string() + ": " + read.reason};
    }
    Result<Journal> journal = ParseJournal(read.text);
    if (!journal) {
        return Failure{file.string() + ": " + journal.error()};
    }
    return journal;
}

// Meant for events that passed EventProblem. A missing key falls back to the default given here,
// but value() throws when a key holds another type than its default.
std::string DescribeEvent(const json& event) {
    const std::string kind = event.value("k", "?");
    if (kind == "press" || kind == "release" || kind == "axis") {
        // Gives, for example: axis of "Throttle" to 0.5.
        std::string text = kind + " of \"" + event.value("a", "") + "\"";
        if (kind == "axis") {
            text += " to " + Number(event.value("v", 0.0));
        }
        return text;
    }
    if (kind == "pointer") {
        std::string text = "pointer " + event.value("p", "") + " at (" +
                           Number(event.value("x", 0.0)) + ", " + Number(event.value("y", 0.0)) +
                           ")";
        // The recorder adds "hit" only to a down, so moves and ups end after the coordinates.
        if (event.contains("hit")) {
            const std::string hit = event.value("hit", "");
            text += hit.empty() ? " on nothing" : " on " + hit;
        }
        return text;
    }
    if (kind == "dialog") {
        // The presence of "button" decides; without it the answer was a dismissal.
        return "answer " +
               (event.contains("button") ? "\"" + event.value("button", "") + "\""
                                         : std::string("dismiss")) +
               " to the dialog \"" + event.value("title", "") + "\"";
    }
    if (kind == "ad") {
        return "ad report \"" + event.value("event", "") + "\" from " + event.value("network", "") +
               " (" + event.value("kind", "") + ")";
    }
    if (kind == "movie") {
        return "the end of the movie " + event.value("file", "");
    }
    // Suspend, resume and close carry no details, so the kind itself is the description.
    return kind;
}

}  // namespace trainsim
