// The train's sounds on the shipped driving panel: which play when, how the traction hum and the
// rail joints follow the speed, the station chime, the overspeed warning over the grace before
// the failure, silence in the menus and under the pause, and every sound stopped at teardown.
#include <chrono>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "apps/game/Autopilot.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Assets.h"
#include "screens/PauseMenuUIHandler.h"
#include "tests/gameplay/LevelTestKit.h"

namespace trainsim::game_test {
namespace {

// Each name serves twice: as the child object under "Sounds/" on the panel and as the "clip" value
// in the trace. A renamed clip has to change in both places, or the lookups here find nothing.
const char* const kTrainClips[] = {"Traction", "BrakeSqueal", "RailClatter", "StationChime",
                                   "OverspeedWarning"};

// Sounds are checked from two sides. Playing() asks the panel's sources what sounds at this
// moment, and Lines() counts what the trace recorded since it was last cleared. Begin() comes
// first in a driving test, because the sources hang on a launched level.
class TrainSoundsTest : public LevelTest {
protected:
    // Launches `testLevel`, confirms its objective and sets the train down at `at` metres.
    void Begin(const TestLevel& testLevel = {.limit = 150.0f}, float at = 300.0f) {
        // The objective is confirmed before the train is placed, and one frame runs at the new
        // position. Clearing the trace last drops the lines of the launch, so a later count such
        // as "one chime" starts from zero.
        Launch(testLevel);
        PressOk();
        train().PlaceAt(at);
        Frame();
        ClearTrace();
    }
    // Needs a launched level and a clip from the list above: the child and its component are
    // dereferenced without a check.
    AudioSource& Source(const std::string& clip) {
        return *level().GpButtons->FindChild("Sounds/" + clip)->GetComponent<AudioSource>();
    }
    // A set, so tests compare the whole group of sounds regardless of order. A sound that should
    // not be there fails the comparison just as a missing one does.
    std::set<std::string> Playing() {
        std::set<std::string> playing;
        for (const char* clip : kTrainClips) {
            if (Source(clip).isPlaying()) {
                playing.insert(clip);
            }
        }
        return playing;
    }
    std::vector<Json> Lines(const std::string& clip, const std::string& op) const {
        return Matching(Traced("sound"), {{"clip", clip}, {"op", op}});
    }
    // Throttle open to `kph`, and on until the train runs at it.
    void RunUpTo(float kph) {
        // The throttle stays open at this value after the helper returns, so a following Wait()
        // keeps the train under power. A failed ASSERT leaves only this helper, and the calling
        // test goes on.
        Drive(kph, 0.0f);
        ASSERT_TRUE(RunUntil([&] { return train().SpeedKph() >= kph; }, 30.0));
    }
    // `seconds` of game time, frame by frame.
    void Wait(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }
    AudioMixer& mixer() { return runtime().GetService<AudioMixer>(); }
    // What the game's own sound manager has playing: music, clicks, jingles.
    std::size_t InterfaceSoundsPlaying() {
        // Compared with the mixer's total count, this shows that nothing else is playing. A new
        // source on the sound manager has to join the list, or its sound would be taken for one of
        // the train's.
        const SoundManager& sounds = *SoundManager::soundManager;
        std::size_t count = 0;
        for (const Ref<AudioSource>& source :
             {sounds.ButtonAudioSource, sounds.LevelCompleteAudioSource,
              sounds.LevelFailAudioSource, sounds.GameMusicAudioSource}) {
            count += source->isPlaying() ? 1 : 0;
        }
        return count;
    }
    PauseMenuUIHandler& PauseScreen() {
        return *gameplay().PauseMenu->GetComponent<PauseMenuUIHandler>();
    }
};

// One driving situation: run up to a speed, set the lever, hold it, then compare what plays.
struct WhenCase {
    const char* name;
    float runUpTo;  ///< km/h, throttle open to it
    float brake;    ///< the lever then, held for `seconds`
    float seconds;
    float limit;
    // Leave "RailClatter" out of this set: the test erases it from what it found, so a case that
    // expects it could not pass.
    std::set<std::string> playing;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const WhenCase& c, std::ostream* os) {
    *os << c.name;
}

class WhichSounds : public TrainSoundsTest, public ::testing::WithParamInterface<WhenCase> {};

TEST_P(WhichSounds, PlayForWhatTheTrainIsDoing) {
    const WhenCase& c = GetParam();
    Begin({.limit = c.limit});
    // Zero means the train is never started, as in StandingStill.
    if (c.runUpTo > 0.0f) {
        RunUpTo(c.runUpTo);
    }
    // Braking shuts the throttle; without braking it stays where the run-up left it. BrakingFast
    // becomes Drive(0, 1), UnderPower becomes Drive(30, 0).
    Drive(c.brake > 0.0f ? 0.0f : c.runUpTo, c.brake);
    Wait(c.seconds);
    std::set<std::string> playing = Playing();
    playing.erase("RailClatter");  // a joint may be sounding
    EXPECT_EQ(playing, c.playing);
}

// The cases come in contrasting pairs. Full brake from 40 km/h squeals while half brake from 8
// km/h does not, and 30 km/h warns under a limit of 25 but not under 150. BrakedToAStand holds the
// brake for 3 s, long enough from 20 km/h for the hum to end too.
INSTANTIATE_TEST_SUITE_P(
    Driving, WhichSounds,
    ::testing::Values(
        WhenCase{"StandingStill", 0.0f, 0.0f, 2.0f, 150.0f, {}},
        WhenCase{"UnderPower", 30.0f, 0.0f, 0.5f, 150.0f, {"Traction"}},
        WhenCase{"BrakingFast", 40.0f, 1.0f, 0.5f, 150.0f, {"Traction", "BrakeSqueal"}},
        WhenCase{"BrakingSlowly", 8.0f, 0.5f, 0.5f, 150.0f, {"Traction"}},
        WhenCase{"BrakedToAStand", 20.0f, 1.0f, 3.0f, 150.0f, {}},
        WhenCase{"OverTheLimit", 30.0f, 0.0f, 0.5f, 25.0f, {"Traction", "OverspeedWarning"}}),
    [](const ::testing::TestParamInfo<WhenCase>& c) { return std::string(c.param.name); });

TEST_F(TrainSoundsTest, TheTractionHumRisesInPitchAndLoudnessWithSpeed) {
    Begin();
    Drive(90.0f, 0.0f, 4.0f);
    Frame();
    ASSERT_TRUE(Source("Traction").isPlaying()) << "under power, still standing";
    // The readings at a stand are the first baseline. Each step below must beat the one before it,
    // so the test demands a steady rise and not just a higher end value.
    float pitch = Source("Traction").pitch;
    float volume = Source("Traction").volume;
    // All three speeds lie under the 90 km/h the throttle is set to, so each is reached on the
    // same run without touching the lever.
    for (const float kph : {20.0f, 45.0f, 80.0f}) {
        SCOPED_TRACE(kph);
        ASSERT_TRUE(RunUntil([&] { return train().SpeedKph() >= kph; }, 30.0));
        EXPECT_GT(Source("Traction").pitch, pitch);
        EXPECT_GT(Source("Traction").volume, volume);
        pitch = Source("Traction").pitch;
        volume = Source("Traction").volume;
    }
    // Power off at the same speed: quieter, the pitch nearly where it was.
    Drive(0.0f, 0.0f);
    // A single frame lets the closed throttle take effect while the speed has hardly dropped. That
    // is why the pitch may differ by no more than 0.1 while the volume must already be lower.
    Frame();
    EXPECT_LT(Source("Traction").volume, volume);
    EXPECT_NEAR(Source("Traction").pitch, pitch, 0.1f);
    EXPECT_TRUE(Source("Traction").isPlaying()) << "still rolling";
    // Each change of the volume is one line, and only when it changes.
    const std::vector<Json> changes = Lines("Traction", "volume");
    // Without this check the loop below would pass on an empty trace, having nothing to compare.
    ASSERT_FALSE(changes.empty());
    for (std::size_t i = 1; i < changes.size(); ++i) {
        EXPECT_NE(changes[i].at("volume"), changes[i - 1].at("volume"));
    }
}

TEST_F(TrainSoundsTest, TheRailJointsClatterOncePerJointSoFasterAtSpeed) {
    // With no station on the line there is no stop to serve during the long run, and the start at
    // 40 m leaves more track ahead than the default 300 m.
    Begin({.limit = 150.0f, .withStation = false}, 40.0f);
    std::vector<std::size_t> clatters;
    for (const float kph : {20.0f, 40.0f, 80.0f}) {
        SCOPED_TRACE(kph);
        RunUpTo(kph);
        const float from = train().Distance();
        // Cleared after the run-up, together with reading the start distance, so that the trace
        // and the distance cover the same 8 seconds.
        ClearTrace();
        Wait(8.0);
        const float to = train().Distance();
        // A joint lies at every multiple of 25 m, so the count is the difference of the two whole
        // quotients. From 60 m to 130 m it is 5 - 2 = 3, for the joints at 75, 100 and 125 m.
        const auto joints =
            static_cast<std::size_t>(std::floor(to / 25.0f) - std::floor(from / 25.0f));
        clatters.push_back(Lines("RailClatter", "play").size());
        EXPECT_EQ(clatters.back(), joints) << "from " << from << " m to " << to << " m";
    }
    // The windows are equally long, so a faster train has to cross more joints in each later one.
    EXPECT_LT(clatters[0], clatters[1]);
    EXPECT_LT(clatters[1], clatters[2]);
}

TEST_F(TrainSoundsTest, AServedStationChimesOnceAsItsSignalsTurnGreen) {
    // The train is set down inside the stop, with no throttle, and stands there while it is
    // served.
    Begin({.limit = 150.0f}, 200.0f);
    GameObject& next = *level().gameObject().FindChild("Station 1/Next");
    // The wait ends in the very frame the object turns active. That lets the chime's frame be
    // compared with the current frame count below; an extra Frame() in between would break the
    // match.
    ASSERT_TRUE(RunUntil([&] { return next.activeSelf(); }, 10.0));
    const std::vector<Json> chimes = Lines("StationChime", "play");
    ASSERT_EQ(chimes.size(), 1u);
    EXPECT_EQ(chimes[0].at("frame"), runtime().time().frameCount());
    // The train goes on standing in the served stop, where a chime tied to standing there would
    // ring again.
    Frames(120);
    EXPECT_EQ(Lines("StationChime", "play").size(), 1u) << "served once";
}

TEST_F(TrainSoundsTest, LeavingAStopBeforeItsBarFillsRingsNothing) {
    Begin({.limit = 150.0f}, 200.0f);
    // This wait has to stay shorter than the time the bar needs to fill, or the stop would be
    // served and the chime would be right to ring.
    Frames(120);
    train().PlaceAt(300.0f);
    // Time for a late chime to show up after the train has gone.
    Frames(120);
    EXPECT_TRUE(Lines("StationChime", "play").empty());
}

TEST_F(TrainSoundsTest, TheOverspeedWarningRepeatsThroughTheGraceAndStopsWithTheFailure) {
    Begin({.limit = 30.0f});
    Drive(35.0f, 0.0f);
    // The wait stops in the first frame in which the panel's speed is above 30, and `over` keeps
    // that frame. The play line must carry the same number, so no frame may run between the two
    // statements.
    ASSERT_TRUE(RunUntil([this] { return panel().speed > 30.0f; }, 30.0));
    const auto over = runtime().time().frameCount();
    const double overAt = runtime().time().time();
    // Back under the limit at once: the failure comes all the same, and the warning with it.
    Drive(0.0f, 1.0f);
    // Steps one frame at a time so that a gap in the warning is caught in whichever frame it
    // falls. The bound of 4 seconds keeps the loop from running forever if the failure does not
    // come.
    while (GameManager::gameManager->CurrentState != GameState::LevelFailed) {
        ASSERT_TRUE(Source("OverspeedWarning").isPlaying()) << runtime().time().time() - overAt;
        ASSERT_LT(runtime().time().time() - overAt, 4.0) << "the level should have failed";
        Frame();
    }
    const std::vector<Json> plays = Lines("OverspeedWarning", "play");
    ASSERT_EQ(plays.size(), 1u) << "one warning, repeating";
    EXPECT_EQ(plays[0].at("frame"), over) << "from the first frame over the limit";
    const std::vector<Json> stops = Lines("OverspeedWarning", "stop");
    ASSERT_EQ(stops.size(), 1u);
    // The warning has to stop in the same frame as the change to LevelFailed, not one frame later.
    EXPECT_EQ(stops[0].at("frame"),
              Matching(Traced("state"), {{"to", "LevelFailed"}}).at(0).at("frame"));
    EXPECT_FALSE(Source("OverspeedWarning").isPlaying());
}

TEST_F(TrainSoundsTest, NothingOfTheTrainSoundsInTheMenus) {
    // No level is launched here, so Source() and Playing() cannot be used. The trace is searched
    // instead, with any operation on a train clip counting as a failure.
    StartInGameScene();
    Wait(3.0);
    for (const char* clip : kTrainClips) {
        EXPECT_TRUE(Matching(Traced("sound"), {{"clip", clip}}).empty()) << clip;
    }
    // Catches what the trace search would miss: any source playing that does not belong to the
    // sound manager.
    EXPECT_EQ(mixer().PlayingCount(), InterfaceSoundsPlaying());
}

TEST_F(TrainSoundsTest, ThePauseScreenSilencesTheTrainUntilResumed) {
    Begin();
    RunUpTo(30.0f);
    gameplay().PauseGame();
    Frame();
    // The speed is not touched by this check; only the sources have to be quiet.
    EXPECT_EQ(Playing(), std::set<std::string>{}) << "the train drives on under the pause, unheard";
    PauseScreen().ResumeBtn->Press();
    // Resuming is not instant, so the test waits until the menu has left the hierarchy and then
    // gives the panel one more frame to start its sounds again.
    ASSERT_TRUE(RunUntil([this] { return !gameplay().PauseMenu->activeInHierarchy(); }, 3.0));
    Frame();
    // Here the set is compared whole, rail joints included. A changed start position or speed can
    // move this frame onto a sounding joint.
    EXPECT_EQ(Playing(), std::set<std::string>{"Traction"});
}

// Declared ahead because the two types need each other: the case's function takes a Teardown, and
// Teardown takes the case as its parameter type.
class Teardown;
struct TeardownCase {
    const char* name;
    std::function<void(Teardown&)> act;  ///< ends the level, or the game
    bool traced = true;                  ///< a closing app writes no more lines
};

void PrintTo(const TeardownCase& c, std::ostream* os) {
    *os << c.name;
}

// The cases' functions are lambdas outside the class, so the protected helpers they call are made
// public here. A new case that calls another helper needs it added to the list.
class Teardown : public TrainSoundsTest, public ::testing::WithParamInterface<TeardownCase> {
public:
    using TrainSoundsTest::gameplay;
    using TrainSoundsTest::PauseScreen;
    using TrainSoundsTest::runtime;
    using TrainSoundsTest::RunUntil;
};

TEST_P(Teardown, StopsEveryTrainSound) {
    // With the limit at 25 and the train at 30 km/h, both lasting sounds are on when the level
    // ends. The grace before the failure must not run out before the case acts.
    Begin({.limit = 25.0f});
    RunUpTo(30.0f);  // the hum, the warning and the joints
    ASSERT_EQ(Playing(), (std::set<std::string>{"Traction", "OverspeedWarning"}));
    GetParam().act(*this);
    Frames(3);
    // Also covers a rail joint still sounding, which the trace check below leaves out.
    EXPECT_EQ(mixer().PlayingCount(), InterfaceSoundsPlaying());
    if (GetParam().traced) {
        for (const char* clip : {"Traction", "OverspeedWarning"}) {
            // Equal counts mean that each start was matched by a stop, however often the sound had
            // started before the end.
            EXPECT_EQ(Lines(clip, "stop").size(), Lines(clip, "play").size()) << clip;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, Teardown,
    ::testing::Values(
        TeardownCase{"LevelComplete",
                     [](Teardown& test) { test.gameplay().isLevelComplete = true; }},
        TeardownCase{"LevelFailed", [](Teardown& test) { test.gameplay().isLevelFailed = true; }},
        TeardownCase{"Restart",
                     [](Teardown& test) {
                         // The button is on the pause screen, so the game is paused first.
                         test.gameplay().PauseGame();
                         test.PauseScreen().RestartBtn->Press();
                         // ASSERT_TRUE is allowed here because the lambda returns nothing. A
                         // failure leaves only the lambda, and the checks after act() still run.
                         ASSERT_TRUE(test.RunUntil(
                             [&] { return !test.gameplay().PauseMenu->activeSelf(); }, 3.0));
                     }},
        TeardownCase{"Home",
                     [](Teardown& test) {
                         test.gameplay().PauseGame();
                         test.PauseScreen().HomeBtn->Press();
                         // Waits for the gameplay handler itself to go, since that is the sign
                         // that the level has been left for the menu.
                         ASSERT_TRUE(test.RunUntil(
                             [] { return !MenuHandler::menuHandler->gameplayHandler; }, 3.0));
                     }},
        TeardownCase{"Quit", [](Teardown& test) { test.runtime().Quit(); }, false}),
    [](const ::testing::TestParamInfo<TeardownCase>& c) { return std::string(c.param.name); });

TEST_F(TrainSoundsTest, TheSoundLevelGovernsTheTrainSounds) {
    Begin();
    RunUpTo(40.0f);
    // The music would otherwise drown the measurement: the peak below is taken over everything the
    // mixer plays.
    SoundManager::soundManager->StopMusic();
    Frame();
    ASSERT_EQ(mixer().PlayingCount(), Playing().size()) << "only the train is heard";
    // A sound device is there: the clips are made on the mixer's worker, as the desktop does.
    PrepareAudioClips(runtime().GetService<Assets>(), mixer());
    // The mixing must not begin before the clips are ready, or the first peak could be too low for
    // reasons unrelated to the volume.
    ASSERT_TRUE(mixer().WaitUntilPrepared(std::chrono::seconds(30)));
    // Two channels of 4410 samples each, which at 22050 samples a second is 0.2 seconds of sound.
    std::vector<float> mix(2 * 4410);
    // Mixes a block and returns its largest sample by absolute value, so one loud sample on either
    // channel is enough.
    const auto peak = [&] {
        mixer().Mix(mix.data(), 4410, 22050);
        float loudest = 0.0f;
        for (const float sample : mix) {
            loudest = std::max(loudest, std::abs(sample));
        }
        return loudest;
    };
    EXPECT_GT(peak(), 0.05f);
    mixer().SetListenerVolume(0.0f);
    // Exact on purpose: at listener volume zero no remainder may be left in the mix.
    EXPECT_EQ(peak(), 0.0f);
    EXPECT_FALSE(Playing().empty()) << "silent by the level, still playing";
}

TEST_F(TrainSoundsTest, TheAutopilotsFirstLevelHumsAndClattersUntilItsEnd) {
    LaunchShipped(0);
    AutopilotOf(runtime()).SetEnabled(true);
    // Waits for either ending, so a failed run is reported at once by the next check and not after
    // the full 600 seconds.
    ASSERT_TRUE(
        RunUntil([this] { return gameplay().isLevelComplete || gameplay().isLevelFailed; }, 600.0));
    ASSERT_TRUE(gameplay().isLevelComplete);
    // Gives sounds that wrongly go on after the end two frames in which to write a line.
    Frames(2);
    EXPECT_FALSE(Lines("Traction", "play").empty());
    // With a joint every 25 m, 21 clatters already span 500 m of track.
    EXPECT_GT(Lines("RailClatter", "play").size(), 20u);
    const auto end = Matching(Traced("state"), {{"to", "LevelComplete"}}).at(0).at("frame");
    for (const Json& line : Traced("sound")) {
        // Strictly later: the stop lines written in the frame of the ending itself are expected.
        if (line.at("frame") > end) {
            EXPECT_NE(line.at("source"), "Traction");
            EXPECT_NE(line.at("source"), "RailClatter");
        }
    }
    EXPECT_EQ(Lines("Traction", "stop").size(), Lines("Traction", "play").size());
    EXPECT_EQ(Playing(), std::set<std::string>{});
}

}  // namespace
}  // namespace trainsim::game_test
