// Clip files: the forms they are written in, and the problems the loader names at start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AudioTestSupport.h"
#include "platform/runtime/DataError.h"

namespace trainsim::audio_test {
namespace {

using ClipFormat = AudioTest;

// Every case writes its pitch into the first note of a tone clip and loads it, so note names and
// plain numbers are read by the same loader and compared in Hz. The 0.01 Hz tolerance covers the
// rounding of the table, which gives at most three decimals.
TEST_F(ClipFormat, NotesTakePitchesByNameOrInHz) {
    struct Case {
        Json pitch;
        double hz;
    };
    // Names are equal-tempered around A4 = 440: F#4 lies three semitones below, 440 * 2^(-3/12) =
    // 369.994, and Bb3 eleven below, 233.082. The number 523.25 must come back as the frequency it
    // already is.
    const Case cases[] = {{"A4", 440.0}, {"C4", 261.626}, {"F#4", 369.994}, {"Bb3", 233.082},
                          {"A0", 27.5},  {"C8", 4186.01}, {523.25, 523.25}, {"E5", 659.255}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch.dump());
        Json json = ToneClip(0.1);
        json["tracks"][0]["notes"][0]["pitch"] = c.pitch;
        // A name of its own for each case keeps one case's clip from standing in for another's.
        const Ref<AudioClip> clip = AddClip("Pitch" + std::to_string(n++), json);
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->tracks[0].notes[0].frequency, c.hz, 0.01);
    }
}

TEST_F(ClipFormat, ATempoCountsTimesInBeats) {
    // 120 beats a minute: a beat is half a second; envelopes stay in seconds.
    assets.AddFromJson("audio/Tune", {{"tempo", 120},
                                      {"length", 8},
                                      {"tracks",
                                       {{{"wave", "square"},
                                         {"envelope", {{"release", 0.25}}},
                                         {"sequence", "C5 . E5+G5:2 | A4"},
                                         {"step", 0.5},
                                         {"start", 1},
                                         {"repeat", 2}}}}});
    ASSERT_TRUE(assets.Check().empty());
    const Ref<AudioClip> tune = assets.Find<AudioClip>("audio/Tune");
    ASSERT_TRUE(tune);
    // 8 beats at half a second each make 4 seconds.
    EXPECT_EQ(tune->Length(), 4.0);
    // Had the tempo been applied to the envelope as well, this would read 0.125.
    EXPECT_EQ(tune->tracks[0].envelope.release, 0.25);

    // Each pass: C5 at beat 1, a rest, the chord E5+G5 for two steps at beat 2, A4 at beat 3.
    struct Expected {
        // In seconds, after the tempo has been applied, while the file above counts in beats.
        double hz, start, length;
    };
    // A step is half a beat, 0.25 s, and the sequence starts at beat 1, 0.5 s. C5 fills 0.5 to
    // 0.75, the rest runs to 1.0, the chord takes two steps to 1.5 and A4 ends at 1.75. The bar
    // line takes no time.
    const Expected pass[] = {
        {523.251, 0.5, 0.25}, {659.255, 1.0, 0.5}, {783.991, 1.0, 0.5}, {440.0, 1.5, 0.25}};
    const std::vector<AudioClip::Note>& notes = tune->tracks[0].notes;
    // Four notes a pass, twice over: the chord counts as two notes and the rest as none. The loop
    // below indexes by this count, so a wrong one stops the test here.
    ASSERT_EQ(notes.size(), 8u);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        const Expected& e = pass[i % 4];
        // A pass is 1 + 1 + 2 + 1 = 5 steps of half a beat, so the second begins 1.25 s after the
        // first, with no gap for the start offset, which applies once.
        const double passStart = i < 4 ? 0.0 : 1.25;  // 2.5 beats a pass
        EXPECT_NEAR(notes[i].frequency, e.hz, 0.01);
        EXPECT_NEAR(notes[i].start, e.start + passStart, 1e-12);
        EXPECT_NEAR(notes[i].length, e.length, 1e-12);
    }
}

TEST_F(ClipFormat, LengthIsGivenOrRunsToTheLastRelease) {
    // Without a length the clip runs to 0.2 + 0.3 + 0.1 = 0.6 s. A given length wins either way: 2
    // s leaves silence after the note, while 2 beats at 240 a minute are 0.5 s and cut the release
    // off.
    struct Case {
        const char* name;
        Json extra;  // keys added to the clip
        double seconds;
    };
    // One note from 0.2 s for 0.3 s with a 0.1 s release.
    const Case cases[] = {
        {"to the release", Json::object(), 0.6},
        {"given in seconds", {{"length", 2}}, 2.0},
        {"given in beats", {{"length", 2}, {"tempo", 60 * 4}}, 0.5},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json json = {{"tracks",
                      {{{"wave", "triangle"},
                        {"envelope", {{"release", 0.1}}},
                        {"notes", {{{"pitch", "C5"}, {"start", 0.2}, {"length", 0.3}}}}}}}};
        // A tempo rescales note times too, so the numbers are multiplied by four to keep the note
        // where it was: 0.8 * 0.25 = 0.2 s and 1.2 * 0.25 = 0.3 s.
        if (c.extra.contains("tempo")) {
            // The same note in beats of a quarter second.
            json["tracks"][0]["notes"][0]["start"] = 0.8;
            json["tracks"][0]["notes"][0]["length"] = 1.2;
        }
        // Merges top-level keys only; no case carries tracks, so the note set up above stays as it
        // is.
        json.update(c.extra);
        const Ref<AudioClip> clip = AddClip("Length" + std::to_string(n++), json);
        ASSERT_TRUE(clip);
        // A clip holds a whole number of samples, so its length may differ from the exact time by
        // up to one sample period.
        EXPECT_NEAR(clip->Length(), c.seconds, 1.0 / 22050.0);
        // The file names no sample rate, so this is the default.
        EXPECT_EQ(clip->SampleRate(), 22050);
    }
}

TEST_F(ClipFormat, RefusesBadFilesNamingThePathAndTheReason) {
    // Stays unchanged; every case edits its own copy, so a refusal can only come from that case's
    // one change.
    const Json good = ToneClip(0.1);
    // Copies of the good clip with one change at `at` (a JSON pointer; null value removes it).
    struct Case {
        const char* at;
        Json value;
        // A bad value is reported at its own path, but a missing key at the object that lacks it:
        // without its wave, track 0 is named as /tracks/0, and a clip without tracks as the root.
        const char* path;    // where the message says the problem is
        const char* reason;  // a part of what it says
    };
    // Some limits depend on other values. The low-pass may reach 11025, half of the 22050 sample
    // rate, and a pitch of 12000 Hz is too high for that same rate. Wrapping is refused here for
    // want of a length, and a step for want of a sequence.
    const Case cases[] = {
        {"/colour", "red", "/colour", "unknown key \"colour\""},
        {"/tracks", nullptr, "/", "needs its \"tracks\""},
        {"/tracks", Json::array(), "/tracks", "1 to 16 tracks"},
        {"/sampleRate", 22050.5, "/sampleRate", "whole number from 8000 to 48000"},
        {"/sampleRate", 4000, "/sampleRate", "whole number from 8000 to 48000"},
        {"/tempo", 0, "/tempo", "from 20 to 400"},
        {"/length", 0, "/length", "above 0"},
        {"/length", 31, "/length", "longer than a clip may be"},
        {"/wrap", true, "/wrap", "needs its \"length\""},
        {"/wrap", "yes", "/wrap", "true or false"},
        {"/tracks/0/wave", nullptr, "/tracks/0", "needs its \"wave\""},
        {"/tracks/0/wave", "organ", "/tracks/0/wave", "sine, square, triangle, saw or noise"},
        {"/tracks/0/volume", 1.5, "/tracks/0/volume", "from 0 to 1, got 1.5"},
        {"/tracks/0/volume", "loud", "/tracks/0/volume", "expected a number, got a string"},
        {"/tracks/0/envelope/sustain", 2, "/tracks/0/envelope/sustain", "from 0 to 1"},
        {"/tracks/0/envelope/attack", -0.1, "/tracks/0/envelope/attack", "from 0 to 10"},
        {"/tracks/0/envelope/hold", 1, "/tracks/0/envelope/hold", "unknown key"},
        {"/tracks/0/lowpass", 20000, "/tracks/0/lowpass", "at most 11025"},
        {"/tracks/0/seed", 3, "/tracks/0/seed", "only a noise track"},
        {"/tracks/0/sequence", "C5", "/tracks/0", "not both"},
        {"/tracks/0/notes", nullptr, "/tracks/0", "needs its \"notes\" or a \"sequence\""},
        {"/tracks/0/notes", Json::array(), "/tracks/0/notes", "an empty one"},
        {"/tracks/0/step", 1, "/tracks/0/step", "belongs to a sequence"},
        {"/tracks/0/notes/0/length", nullptr, "/tracks/0/notes/0", "needs its \"length\""},
        {"/tracks/0/notes/0/length", 0, "/tracks/0/notes/0/length", "above 0"},
        {"/tracks/0/notes/0/pitch", nullptr, "/tracks/0/notes/0", "needs its \"pitch\""},
        {"/tracks/0/notes/0/pitch", "H4", "/tracks/0/notes/0/pitch", "note name like C5"},
        {"/tracks/0/notes/0/pitch", "c5", "/tracks/0/notes/0/pitch", "note name like C5"},
        {"/tracks/0/notes/0/pitch", -5, "/tracks/0/notes/0/pitch", "above 0 Hz"},
        {"/tracks/0/notes/0/pitch", 12000, "/tracks/0/notes/0/pitch", "too high for 22050"},
        {"/tracks/0/notes/0/pitch", true, "/tracks/0/notes/0/pitch", "name or a frequency"},
        {"/tracks/0/notes/0/start", -1, "/tracks/0/notes/0/start", "from 0"},
        {"/tracks/0/notes/0/volume", 2, "/tracks/0/notes/0/volume", "from 0 to 1"},
        {"/tracks/0/notes/0/velocity", 2, "/tracks/0/notes/0/velocity", "unknown key"},
        {"/tracks/0/notes/0/length", 40, "/", "ring until 40"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.at) + " = " + c.value.dump());
        Json json = good;
        const Json::json_pointer at(c.at);
        // Null stands for removal, so this table cannot express a key whose value is null. For
        // /tracks/0/wave the parent is /tracks/0 and the key erased from it is wave.
        if (c.value.is_null()) {
            json[at.parent_pointer()].erase(at.back());
        } else {
            // Indexing a mutable Json by pointer creates a member that is not there yet, which is
            // how unknown keys such as colour get in.
            json[at] = c.value;
        }
        const std::string name = "audio/Bad" + std::to_string(n++);
        try {
            assets.AddFromJson(name, json);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_EQ(e.file(), name + ".json");
            // The error gives the root as an empty path, which the table writes as a slash.
            EXPECT_EQ(e.jsonPath().empty() ? "/" : e.jsonPath(), c.path);
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
        }
        // A refused file must leave no half-built clip to be found under its name.
        EXPECT_FALSE(assets.Find<AudioClip>(name));
    }
}

TEST_F(ClipFormat, RefusesSequencesThatDoNotReadNamingTheToken) {
    struct Case {
        const char* wave;
        Json track;  // keys beside the wave
        const char* path;
        const char* reason;
    };
    // Tokens are counted from 1, so Q5 is the third. The clip is 2 s long and has no tempo, so
    // steps are in seconds: in "C5 . C5" with a step of 1 the last note would start at 2, exactly
    // the clip's end, which is already too late. Hits belong to noise tracks and note names to the
    // pitched waves.
    const Case cases[] = {
        {"sine", {{"sequence", "C5 E5 Q5"}}, "/tracks/0/sequence", "token 3 \"Q5\""},
        {"sine", {{"sequence", "C5:0"}}, "/tracks/0/sequence", "steps above 0"},
        {"sine", {{"sequence", "C5:two"}}, "/tracks/0/sequence", "steps above 0"},
        {"sine", {{"sequence", "C5+"}}, "/tracks/0/sequence", "\"\" is not a note"},
        {"sine", {{"sequence", "  | |  "}}, "/tracks/0/sequence", "no steps"},
        {"sine", {{"sequence", "C5 x"}}, "/tracks/0/sequence", "token 2 \"x\": a hit"},
        {"noise", {{"sequence", "x C5"}}, "/tracks/0/sequence", "token 2 \"C5\": a noise track"},
        {"sine", {{"sequence", "C5 . C5"}, {"step", 1}}, "/tracks/0/sequence", "past the clip"},
        {"sine", {{"sequence", "C5"}, {"step", 0}}, "/tracks/0/step", "above 0"},
        {"sine", {{"sequence", "C5"}, {"repeat", 0}}, "/tracks/0/repeat", "from 1 to 256"},
        {"sine", {{"sequence", 5}}, "/tracks/0/sequence", "string of notes"},
        {"noise",
         {{"notes", {{{"pitch", "C5"}, {"length", 1}}}}},
         "/tracks/0/notes/0/pitch",
         "leave the pitch out"},
        {"sine",
         {{"notes", {{{"pitch", "C5"}, {"start", 2}, {"length", 1}}}}},
         "/tracks/0/notes/0/start",
         "not before the clip's end at 2"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track.dump());
        Json track = c.track;
        track["wave"] = c.wave;
        // The fixed length of 2 is what the cases about running past the end are measured against.
        const Json json = {{"length", 2}, {"tracks", {track}}};
        try {
            assets.AddFromJson("audio/Seq" + std::to_string(n++), json);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_EQ(e.jsonPath(), c.path);
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(ClipFormat, LoadDirectoryListsEveryBadClipAndKeepsTheGoodOnes) {
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto root = std::filesystem::path(::testing::TempDir()) /
                      ("clip-format-assets-" + std::to_string(::getpid()));
    // Files left by an earlier run with the same id would change the number of errors.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "audio");
    // Each stream is a temporary that closes at the end of its statement, so the files are fully
    // written before the directory is loaded.
    std::ofstream(root / "audio" / "Good.json") << ToneClip(0.1).dump();
    std::ofstream(root / "audio" / "Broken.json") << R"({"tracks": [)";
    std::ofstream(root / "audio" / "Organ.json") << R"({"tracks": [{"wave": "organ"}]})";
    // Unlike AddFromJson, which throws at the first problem, this collects one message for each
    // bad file and carries on.
    const std::vector<std::string> errors = assets.LoadDirectory(root);
    ASSERT_EQ(errors.size(), 2u);
    // The messages are expected in file name order, Broken before Organ.
    EXPECT_NE(errors[0].find("Broken.json: at /: not valid JSON"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Organ.json: at /tracks/0/wave: expected sine"), std::string::npos)
        << errors[1];
    EXPECT_TRUE(assets.Find<AudioClip>("audio/Good"));
    std::filesystem::remove_all(root);
}

TEST_F(ClipFormat, ComponentsReferToClipsByAssetName) {
    AddClip("Click", ToneClip(0.05));
    assets.AddFromJson("templates/Button",
                       {{"name", "Button"},
                        {"components", {{{"type", "AudioSource"}, {"clip", "$audio/Click"}}}}});
    // A reference to a clip that does not exist is no error while the template is added; it comes
    // out in Check, so assets may be added in any order.
    assets.AddFromJson("templates/Mute",
                       {{"name", "Mute"},
                        {"components", {{{"type", "AudioSource"}, {"clip", "$audio/Missing"}}}}});
    const std::vector<std::string> errors = assets.Check();
    // Exactly one error also shows that Button's reference to the clip was resolved.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Missing"), std::string::npos) << errors[0];

    const Ref<GameObject> button = assets.Instantiate(*assets.Find<Template>("templates/Button"));
    const Ref<AudioSource> source = button->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->clip, assets.Find<AudioClip>("audio/Click"));
}

}  // namespace
}  // namespace trainsim::audio_test
