// A live session, recorded at the one place the frame takes in the outside world, replays to the
// same trace line for line; a journal the game can no longer follow stops the replay at the frame
// it parts, and one from another program, other assets or a damaged file is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "apps/automation/HeadlessApp.h"
#include "platform/replay/Journal.h"
#include "tests/apps/ReplayKit.h"

namespace trainsim::testing {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Each case records the session again (a process of its own): long frames keep it cheap.
constexpr double kDt = 1.0 / 15.0;
constexpr std::uint64_t kMaxFrames = 15 * 400;

// One live session through level 1, recorded once for every case here: the settings of an
// earlier session are in its data folder, so the journal carries them.
class ReplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new fs::path(FreshFolder("live"));
        const fs::path data = *folder / "data";
        fs::create_directories(data);
        std::ofstream(data / "prefs.json")
            << R"({"keys": {"FirstTimeEntry": {"int": 1}, "TotalCoinsEarned": {"int": 250}}, )"
               R"("version": 1})";
        live = new LiveRun(RecordLive(*folder / "journal.jsonl", data, kDt, kMaxFrames));
    }
    static void TearDownTestSuite() {
        fs::remove_all(folder->parent_path());  // this process's own folder
        delete live;
        delete folder;
    }

    static Journal ReadRecorded() {
        Result<Journal> read = ReadJournalFile(*folder / "journal.jsonl");
        EXPECT_TRUE(read) << read.error();
        return read ? std::move(read).value() : Journal{};
    }

    // Writes `journal` beside the recorded one and replays it.
    static ReplayRun ReplayEdited(const Journal& journal, const std::string& name) {
        const fs::path file = *folder / (name + ".jsonl");
        std::ofstream out(file, std::ios::binary);
        out << FormatHeader(journal.header) << '\n';
        for (const JournalFrame& frame : journal.frames) {
            out << FormatFrame(frame) << '\n';
        }
        if (journal.ended) {
            out << FormatEnd(journal.frames.size()) << '\n';
        }
        out.close();
        return ReplayHeadless(file, *folder / (name + "-trace.jsonl"));
    }

    static inline fs::path* folder = nullptr;
    static inline LiveRun* live = nullptr;
};

TEST_F(ReplayTest, TheLiveSessionPlaysLevelOneThroughAPauseToItsEnd) {
    ASSERT_TRUE(live->done) << "the player got as far as " << live->stage << " in " << live->frames
                            << " frames";
    const auto states = [] {
        std::vector<std::string> seen;
        for (const json& event : live->trace) {
            if (event.value("type", "") == "state") {
                seen.push_back(event.value("state", event.value("to", "")));
            }
        }
        return seen;
    }();
    const auto saw = [&](const char* state) {
        return std::find(states.begin(), states.end(), state) != states.end();
    };
    EXPECT_TRUE(saw("LevelPaused"));
    EXPECT_TRUE(saw("LevelComplete"));
}

TEST_F(ReplayTest, TheReplayTracesWhatLivePlayTracedLineForLine) {
    ASSERT_TRUE(live->done);
    const ReplayRun replay =
        ReplayHeadless(*folder / "journal.jsonl", *folder / "replay-trace.jsonl");
    ASSERT_EQ(replay.code, automation::exit_code::kHeld) << replay.err;
    const std::vector<std::string> recorded = GameEvents(live->trace);
    const std::vector<std::string> replayed = GameEvents(replay.trace);
    ASSERT_GT(recorded.size(), 100u);
    for (std::size_t i = 0; i < std::min(recorded.size(), replayed.size()); ++i) {
        ASSERT_EQ(replayed[i], recorded[i]) << "line " << i << " of the game's events";
    }
    EXPECT_EQ(replayed.size(), recorded.size());
    EXPECT_THAT(replay.out, HasSubstr(std::to_string(live->frames) + " frames replayed"));
}

TEST_F(ReplayTest, TheJournalCarriesTheSettingsAsTheyStoodAtTheStart) {
    const Journal journal = ReadRecorded();
    ASSERT_TRUE(journal.header.settings.has_value());
    EXPECT_THAT(*journal.header.settings, HasSubstr("250"));
    EXPECT_TRUE(journal.ended);
    EXPECT_EQ(journal.frames.size(), live->frames);
}

// The first frame in which a press lands on `target`, and the event.
std::pair<std::size_t, std::size_t> FirstPressOn(const Journal& journal,
                                                 const std::string& target) {
    for (std::size_t f = 0; f < journal.frames.size(); ++f) {
        const auto& events = journal.frames[f].events;
        for (std::size_t e = 0; e < events.size(); ++e) {
            if (events[e].value("p", "") == "down" && events[e].value("hit", "") == target) {
                return {f, e};
            }
        }
    }
    return {journal.frames.size(), 0};
}

TEST_F(ReplayTest, APressOneFrameBeforeItsButtonIsThereStopsTheReplayAtThatFrame) {
    // The player presses Level 1 as soon as the level selection lets it.
    for (const std::string target : {"MainMenuCanvas/Level Selection/Levels/Level 1"}) {
        Journal journal = ReadRecorded();
        const auto [frame, event] = FirstPressOn(journal, target);
        ASSERT_LT(frame, journal.frames.size()) << "no press on " << target;
        ASSERT_GT(frame, 0u);
        // Moved to the end of the frame before, so that everything else there still happens.
        auto& from = journal.frames[frame].events;
        journal.frames[frame - 1].events.push_back(from[event]);
        from.erase(from.begin() + static_cast<std::ptrdiff_t>(event));

        const ReplayRun replay = ReplayEdited(journal, "early");
        EXPECT_EQ(replay.code, automation::exit_code::kFailed) << target;
        EXPECT_THAT(replay.err,
                    HasSubstr("diverged at frame " +
                              std::to_string(journal.frames[frame - 1].frame) + ": pointer down"));
        EXPECT_THAT(replay.err, HasSubstr("on " + target));
        EXPECT_EQ(replay.trace.back().value("ok", true), false);
    }
}

TEST_F(ReplayTest, AnEventTheGameCannotTakeStopsTheReplayNamingFrameAndEvent) {
    struct Case {
        const char* what;
        json event;
        std::string expected;
    };
    const Case cases[] = {
        {"an answer with no dialog open",
         {{"k", "dialog"}, {"title", "Consent"}, {"button", "Ok"}},
         "answer \"Ok\" to the dialog \"Consent\": no dialog is open"},
        {"an ad closed that is not showing",
         {{"k", "ad"}, {"network", "AdMob"}, {"kind", "interstitial"}, {"event", "closed"}},
         "ad report \"closed\" from AdMob (interstitial): no ad is showing"},
        {"a movie that is not played",
         {{"k", "movie"}, {"file", "x.mp4"}, {"ok", true}},
         "the end of the movie x.mp4: the game did not play it"},
    };
    for (const Case& c : cases) {
        // In the frame the player pressed Play: the menu is up, and nothing covers it.
        Journal journal = ReadRecorded();
        const std::size_t frame = FirstPressOn(journal, "MainMenuCanvas/Main Menu/Play").first;
        ASSERT_LT(frame, journal.frames.size());
        journal.frames[frame].events.insert(journal.frames[frame].events.begin(), c.event);
        const ReplayRun replay = ReplayEdited(journal, "cannot");
        EXPECT_EQ(replay.code, automation::exit_code::kFailed) << c.what;
        EXPECT_THAT(replay.err, HasSubstr("frame " + std::to_string(frame + 1) + ": " + c.expected))
            << c.what;
    }
}

TEST_F(ReplayTest, AJournalThatStopsBeforeLivePlayQuitSaysSoButReplaysWhatItHas) {
    Journal journal = ReadRecorded();
    journal.frames.resize(120);
    journal.ended = false;
    const ReplayRun replay = ReplayEdited(journal, "crashed");
    EXPECT_EQ(replay.code, automation::exit_code::kHeld) << replay.err;
    EXPECT_THAT(replay.out, HasSubstr("120 frames replayed"));
    EXPECT_THAT(replay.out, HasSubstr("no end line"));
}

TEST_F(ReplayTest, AJournalFromAnotherProgramOrOtherAssetsOrDamagedIsRefused) {
    struct Case {
        const char* what;
        std::function<void(Journal&)> edit;
        std::string expected;
    };
    const Case cases[] = {
        {"another version", [](Journal& j) { j.header.version = "0.0.0-elsewhere"; },
         "recorded by trainsim 0.0.0-elsewhere, this is trainsim"},
        {"other assets", [](Journal& j) { j.header.assets = "ffffffffffffffff"; },
         "recorded with other assets (content hash ffffffffffffffff)"},
    };
    for (const Case& c : cases) {
        Journal journal = ReadRecorded();
        c.edit(journal);
        const ReplayRun replay = ReplayEdited(journal, "refused");
        EXPECT_EQ(replay.code, automation::exit_code::kMalformed) << c.what;
        EXPECT_THAT(replay.err, HasSubstr(c.expected)) << c.what;
    }
    // Cut in the middle of its last line, as a disk that filled up would leave it.
    std::ifstream in(*folder / "journal.jsonl", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path cut = *folder / "cut.jsonl";
    std::ofstream(cut, std::ios::binary) << text.substr(0, text.size() / 2);
    const ReplayRun replay = ReplayHeadless(cut, *folder / "cut-trace.jsonl");
    EXPECT_EQ(replay.code, automation::exit_code::kMalformed);
    EXPECT_THAT(replay.err, HasSubstr("cut short in the middle of a line"));
}

TEST_F(ReplayTest, AReplayNeedsAFreshDataFolder) {
    const fs::path used = *folder / "used";
    fs::create_directories(used);
    std::ofstream(used / "prefs.json") << "{}";
    const ReplayRun replay = ReplayHeadless(*folder / "journal.jsonl", *folder / "used-trace.jsonl",
                                            {"--data-dir", used});
    EXPECT_EQ(replay.code, automation::exit_code::kMalformed);
    EXPECT_THAT(replay.err, HasSubstr("fresh folder"));
}

}  // namespace
}  // namespace trainsim::testing
