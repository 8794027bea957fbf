// A journal reads back as it was written, and a damaged one is refused before any replay starts,
// with the line and what is wrong with it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/replay/Journal.h"

namespace trainsim {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Puts journal text together line by line with FormatHeader, FormatFrame and FormatEnd, hands it
// to ParseJournal and checks the parsed fields or the error text. A well-formed journal here is a
// header line, frames numbered from 1 without gaps and, optionally, an end line with the frame
// count. Damages starts from the same pieces, spoils them and pairs each text with a part of the
// message it must cause. The last two tests cover the wording of single events and a file that
// cannot be opened.
JournalHeader SomeHeader() {
    JournalHeader header;
    header.version = "1.2.3";
    header.seed = 42;
    header.identifier = "com.example.train";
    header.productName = "Train";
    header.online = false;
    header.simulateAds = true;
    header.assets = "0123456789abcdef";
    header.settings = "{\"coins\": 5}\n";
    return header;
}

// Every kind of event a journal holds, as live play notes them.
const std::vector<json>& EveryEvent() {
    // Built once and shared by reference. The test of event descriptions picks entries by index
    // (0, 3, 7, 8 and 9), so an event inserted before those shifts them; add new ones at the end.
    static const std::vector<json> events = {
        {{"k", "press"}, {"a", "throttle-up"}},
        {{"k", "release"}, {"a", "throttle-up"}},
        {{"k", "axis"}, {"a", "brake"}, {"v", 0.25}},
        {{"k", "pointer"}, {"p", "down"}, {"x", 960.5}, {"y", 540.0}, {"id", 0}, {"hit", "A/B"}},
        {{"k", "pointer"}, {"p", "move"}, {"x", 1.0}, {"y", 2.0}, {"id", 3}},
        {{"k", "pointer"}, {"p", "up"}, {"x", 1.0}, {"y", 2.0}, {"id", 3}},
        {{"k", "pointer"}, {"p", "move"}, {"x", 759.46344}, {"y", 2.5}},  // the mouse's
        {{"k", "dialog"}, {"title", "Consent"}, {"button", "Ok"}},
        {{"k", "dialog"}, {"title", "Quit?"}, {"dismiss", true}},
        {{"k", "ad"}, {"network", "AdMob"}, {"kind", "rewarded"}, {"event", "reward"}},
        {{"k", "movie"}, {"file", "splash.mp4"}, {"ok", false}, {"error", "no such file"}},
        {{"k", "suspend"}},
        {{"k", "resume"}},
        {{"k", "close"}},
    };
    return events;
}

// Ends every line with a newline, the last one too. A text cut off inside a line is made by
// appending to the result without one.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

std::string Frame(std::uint64_t number, std::int64_t micros, std::vector<json> events = {}) {
    return FormatFrame({number, micros, std::move(events)});
}

TEST(Journal, ReadsBackWhatWasWritten) {
    const JournalHeader header = SomeHeader();
    std::vector<std::string> lines = {FormatHeader(header)};
    for (std::size_t i = 0; i < EveryEvent().size(); ++i) {
        // Each event gets a frame of its own and each frame its own duration: the event at index 2
        // goes into frame 3 with 16,669 microseconds. A frame swapped with its neighbour would
        // show in the checks below.
        lines.push_back(Frame(i + 1, 16'667 + static_cast<std::int64_t>(i), {EveryEvent()[i]}));
    }
    // A closing frame with no events and zero time, which the parser must accept. It brings the
    // count to 15 for 14 events, and the end line has to state that same number.
    lines.push_back(Frame(EveryEvent().size() + 1, 0));
    lines.push_back(FormatEnd(EveryEvent().size() + 1));

    const Result<Journal> read = ParseJournal(Lines(lines));
    ASSERT_TRUE(read) << read.error();
    const Journal& journal = read.value();
    EXPECT_EQ(journal.header.version, header.version);
    EXPECT_EQ(journal.header.seed, header.seed);
    EXPECT_EQ(journal.header.identifier, header.identifier);
    EXPECT_EQ(journal.header.productName, header.productName);
    EXPECT_EQ(journal.header.online, header.online);
    EXPECT_EQ(journal.header.assets, header.assets);
    EXPECT_EQ(journal.header.settings, header.settings);
    EXPECT_TRUE(journal.ended);
    ASSERT_EQ(journal.frames.size(), EveryEvent().size() + 1);
    for (std::size_t i = 0; i < EveryEvent().size(); ++i) {
        EXPECT_EQ(journal.frames[i].frame, i + 1);
        EXPECT_EQ(journal.frames[i].micros, 16'667 + static_cast<std::int64_t>(i));
        EXPECT_EQ(journal.frames[i].events, std::vector<json>{EveryEvent()[i]});
    }
    EXPECT_TRUE(journal.frames.back().events.empty());
}

TEST(Journal, AJournalWithoutItsEndLineIsACrashedSessionAndStillReads) {
    // Every line here is complete, newline included. That separates a session without an end line,
    // which is readable, from the text cut inside a frame that Damages expects to be refused.
    const Result<Journal> read =
        ParseJournal(Lines({FormatHeader(SomeHeader()), Frame(1, 10), Frame(2, 10)}));
    ASSERT_TRUE(read) << read.error();
    EXPECT_FALSE(read.value().ended);
    EXPECT_EQ(read.value().frames.size(), 2u);
}

// Integer division makes the limit 27, so the line may take at most 26 bytes with its newline.
// Frame 36,000 is the last of those ten minutes and has as many digits as any before it.
TEST(Journal, AFrameWithoutEventsStaysShort) {
    // Ten minutes at 60 frames a second must stay under a megabyte.
    EXPECT_LT(Frame(36'000, 16'667).size() + 1, 1'000'000u / 36'000u);
}

TEST(Journal, TheSettingsMayBeAbsent) {
    JournalHeader header = SomeHeader();
    // Absent settings are not the same as empty text: the field must come back without a value.
    // The journal is also just a header, so having no frames is no error.
    header.settings.reset();
    const Result<Journal> read = ParseJournal(Lines({FormatHeader(header)}));
    ASSERT_TRUE(read) << read.error();
    EXPECT_FALSE(read.value().header.settings.has_value());
}

// The expected text need only occur somewhere in the message, so some rows give a phrase with its
// line number and others a single word.
struct Damage {
    const char* what;
    std::string text;
    std::string expected;  ///< in the message
};

std::vector<Damage> Damages() {
    const std::string header = FormatHeader(SomeHeader());
    // The altered headers are parsed from a good one and changed in one field, so nothing else can
    // be the cause of the refusal. Adding 1 to kJournalFormat keeps the format a wrong one when
    // the constant changes.
    json other = json::parse(header);
    other["journal"] = kJournalFormat + 1;
    json noSeed = json::parse(header);
    noSeed.erase("seed");
    json badVersion = json::parse(header);
    badVersion["version"] = 3;
    const std::string frame2 = Frame(2, 10);
    return {
        {"empty", "", "empty"},
        {"cut inside the header", header.substr(0, 20), "line 1: the journal is cut short"},
        {"cut inside a frame", Lines({header, Frame(1, 10)}) + frame2.substr(0, 6),
         "line 3: the journal is cut short"},
        {"not a header", Lines({Frame(1, 10)}), "line 1: a bad header"},
        {"header not JSON", Lines({"{journal"}), "line 1: not JSON"},
        {"another format", Lines({other.dump()}), "format " + std::to_string(kJournalFormat + 1)},
        {"header without its seed", Lines({noSeed.dump()}), "\"seed\""},
        {"version not text", Lines({badVersion.dump()}), "\"version\""},
        {"frames reordered", Lines({header, Frame(2, 10), Frame(1, 10)}),
         "line 2: frame 2 where frame 1 comes"},
        {"a frame missing", Lines({header, Frame(1, 10), Frame(3, 10)}),
         "line 3: frame 3 where frame 2 comes"},
        {"a frame twice", Lines({header, Frame(1, 10), Frame(1, 10)}), "out of order"},
        {"negative time", Lines({header, Frame(1, -5)}), "whole microseconds"},
        {"time not whole", Lines({header, "{\"f\":1,\"dt\":1.5}"}), "whole microseconds"},
        {"an unknown event", Lines({header, Frame(1, 10, {{{"k", "teleport"}}})}),
         "line 2: frame 1: \"teleport\""},
        {"an event without kind", Lines({header, Frame(1, 10, {{{"a", "horn"}}})}), "kind"},
        {"a press without action", Lines({header, Frame(1, 10, {{{"k", "press"}}})}), "press"},
        {"a pointer off the phases",
         Lines({header,
                Frame(1, 10, {{{"k", "pointer"}, {"p", "wave"}, {"x", 1}, {"y", 1}, {"id", 0}}})}),
         "pointer"},
        {"a dialog answer without button",
         Lines({header, Frame(1, 10, {{{"k", "dialog"}, {"title", "T"}}})}), "dialog"},
        {"an ad of no kind",
         Lines(
             {header,
              Frame(1, 10, {{{"k", "ad"}, {"network", "AdMob"}, {"kind", "x"}, {"event", "e"}}})}),
         "ad"},
        {"a stray key in a frame", Lines({header, "{\"f\":1,\"dt\":1,\"x\":2}"}), "\"x\""},
        {"the end line miscounts", Lines({header, Frame(1, 10), FormatEnd(2)}),
         "counts 2 frames, the journal holds 1"},
        {"lines after the end", Lines({header, Frame(1, 10), FormatEnd(1), Frame(2, 10)}),
         "line 4: more after the journal's end"},
        {"a frame too deep", Lines({header, "{\"f\":1,\"dt\":1,\"ev\":[{\"k\":[[[[1]]]]}]}"}),
         "line 2"},
    };
}

TEST(Journal, ADamagedJournalIsRefusedNamingTheLine) {
    for (const Damage& damage : Damages()) {
        const Result<Journal> read = ParseJournal(damage.text);
        // An ASSERT because error() is read next, which needs a failed result. A text accepted by
        // mistake ends the test, while a wrong message lets the remaining rows run.
        ASSERT_FALSE(read) << damage.what;
        EXPECT_THAT(read.error(), HasSubstr(damage.expected)) << damage.what;
    }
}

TEST(Journal, EventsAreDescribedForTheDivergenceMessage) {
    // Coordinates keep one decimal even when whole, as in 540.0. A dismissed dialog has no button
    // name, so its answer appears without quotes.
    const std::pair<json, std::string> cases[] = {
        {EveryEvent()[0], "press of \"throttle-up\""},
        {EveryEvent()[3], "pointer down at (960.5, 540.0) on A/B"},
        {EveryEvent()[7], "answer \"Ok\" to the dialog \"Consent\""},
        {EveryEvent()[8], "answer dismiss to the dialog \"Quit?\""},
        {EveryEvent()[9], "ad report \"reward\" from AdMob (rewarded)"},
    };
    for (const auto& [event, text] : cases) {
        EXPECT_EQ(DescribeEvent(event), text);
    }
}

TEST(Journal, AFileThatIsNotThereIsNamed) {
    const Result<Journal> read = ReadJournalFile("/nonexistent/journal.jsonl");
    ASSERT_FALSE(read);
    // The message must repeat the path as it was passed in, so that the user can tell which file
    // was meant.
    EXPECT_THAT(read.error(), HasSubstr("/nonexistent/journal.jsonl"));
}

}  // namespace
}  // namespace trainsim
