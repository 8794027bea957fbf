// The sound a clip file makes: the same every time, as long as it says, at its pitch, shaped by
// its envelope, and never outside -1..1.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "platform/audio/ClipSynth.h"

namespace trainsim::audio_test {
namespace {

using ClipSynth = AudioTest;

// Upward zero crossings: one a period for a plain tone.
int RisingCrossings(const std::vector<float>& samples) {
    int count = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // Strictly below zero and then at or above it, so a sample of exactly zero is counted
        // once: -0.1, 0, 0.1 is one crossing. A tone that starts at zero gets no count for its
        // first period.
        count += samples[i - 1] < 0.0f && samples[i] >= 0.0f ? 1 : 0;
    }
    return count;
}

// Summed step from sample to sample: how much high-frequency buzz there is.
double Roughness(const std::vector<float>& samples) {
    double sum = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // Widened before subtracting, so that float rounding does not build up over thousands of
        // small steps.
        sum += std::abs(static_cast<double>(samples[i]) - static_cast<double>(samples[i - 1]));
    }
    return sum;
}

TEST_F(ClipSynth, TheSameFileMakesTheSameSamples) {
    const Json json = {
        {"tracks",
         {{{"wave", "noise"}, {"seed", 9}, {"sequence", "x x . x"}, {"step", 0.05}},
          {{"wave", "saw"}, {"lowpass", 2000}, {"sequence", "C4+E4 G4"}, {"step", 0.1}}}}};
    // One clip is left unmade and the other made when added, so the comparison covers samples made
    // on demand as well as those made ahead.
    const Ref<AudioClip> a = AddClip("A", json, /*made=*/false);
    const Ref<AudioClip> b = AddClip("B", json);
    ASSERT_TRUE(a && b);
    // A copy, because ReleaseCache below drops the samples that a reference would point to.
    const std::vector<float> first = a->Samples();
    EXPECT_EQ(first, b->Samples());
    a->ReleaseCache();
    EXPECT_FALSE(a->Cached());
    EXPECT_EQ(a->Samples(), first);  // made again, the same

    Json reseeded = json;
    reseeded["tracks"][0]["seed"] = 10;
    // Shows that the seed reaches the noise; without this, a generator that ignored it would pass
    // the checks above.
    EXPECT_NE(AddClip("C", reseeded)->Samples(), first);
}

TEST_F(ClipSynth, MadeASliceAtATimeTheSamplesAreTheSame) {
    // Between them these cover noise, a filtered chord, a release that wraps round to the start
    // and a very short clip. In the second clip E5 ends at 0.3 s, the clip's length, so its whole
    // 0.2 s release lands at the beginning.
    const Json clips[] = {
        {{"tracks",
          {{{"wave", "noise"}, {"seed", 9}, {"sequence", "x x . x"}, {"step", 0.05}},
           {{"wave", "saw"}, {"lowpass", 2000}, {"sequence", "C4+E4 G4"}, {"step", 0.1}}}}},
        {{"wrap", true},
         {"length", 0.3},
         {"tracks",
          {{{"wave", "square"},
            {"envelope", {{"release", 0.2}}},
            {"sequence", "A4 . E5"},
            {"step", 0.1}}}}},
        ToneClip(0.01),
    };
    constexpr std::size_t kWhole = std::size_t{1} << 30;
    // One unit is the smallest slice there is, 97 stops at uneven places within notes and passes,
    // and kWhole is more than any of these clips needs.
    const std::size_t slices[] = {1, 97, 4096, kWhole};
    int n = 0;
    for (const Json& json : clips) {
        const Ref<AudioClip> clip = AddClip("Sliced" + std::to_string(n++), json, false);
        ASSERT_TRUE(clip);
        const std::vector<float> whole = Synthesise(*clip);
        for (const std::size_t slice : slices) {
            SCOPED_TRACE(clip->name() + " in slices of " + std::to_string(slice));
            ClipSynthesis synthesis(*clip);
            // Starts at 1 because the call that returns true ends the loop without being counted
            // in its body.
            int calls = 1;
            // The limit keeps a synthesis that makes no progress from looping for ever; Done then
            // fails below.
            while (!synthesis.Advance(slice) && calls < 1'000'000) {
                ++calls;
            }
            ASSERT_TRUE(synthesis.Done());
            // Each sample is at least one unit of work.
            if (slice == kWhole) {
                EXPECT_EQ(calls, 1);
            } else if (clip->SampleCount() > slice) {
                // Only checked when the clip has more samples than the slice. The 0.01 s clip has
                // about 220, so it is left out at 4096, where one call may be enough.
                EXPECT_GT(calls, 1);
            }
            EXPECT_EQ(synthesis.Take(), whole);
        }
    }
}

TEST_F(ClipSynth, ClipsAreAsLongAsTheySay) {
    struct Case {
        const char* name;
        Json clip;
        std::size_t samples;
    };
    // One note: 0.25 * 22050 = 5512.5, rounded up to 5513. Given length: 1.5 * 8000 = 12000,
    // however short the note. Wrapped loop: 4 beats at 90 a minute are 2.667 s, 58800 samples, and
    // the 2 s release adds none because it wraps. Release tail: (0.5 + 0.5 + 0.5) * 44100 = 66150.
    const Case cases[] = {
        {"one note", ToneClip(0.25), 5513},  // 0.25 s at 22050, rounded
        {"given length, 8 kHz",
         {{"sampleRate", 8000}, {"length", 1.5}, {"tracks", ToneClip(0.1)["tracks"]}},
         12000},
        {"wrapped loop",
         {{"tempo", 90},
          {"length", 4},
          {"wrap", true},
          {"tracks",
           {{{"wave", "sine"}, {"envelope", {{"release", 2}}}, {"sequence", "C4 E4 G4 C5"}}}}},
         58800},
        {"release tail",
         {{"sampleRate", 44100},
          {"tracks",
           {{{"wave", "square"},
             {"envelope", {{"release", 0.5}}},
             {"notes", {{{"pitch", "A4"}, {"start", 0.5}, {"length", 0.5}}}}}}}},
         66150},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<AudioClip> clip = AddClip("Len" + std::to_string(n++), c.clip);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->SampleCount(), c.samples);
        EXPECT_EQ(clip->Samples().size(), c.samples);
        // The length follows the rounded sample count, not the file's number: 5513 / 22050 is
        // slightly more than 0.25.
        EXPECT_DOUBLE_EQ(clip->Length(), static_cast<double>(c.samples) / clip->SampleRate());
    }
}

TEST_F(ClipSynth, NoSampleLeavesMinusOneToOne) {
    // Every wave, sharp and slow envelopes, and a loud chord that sums far past 1.
    const char* waves[] = {"sine", "square", "triangle", "saw", "noise"};
    // The first envelope has no attack, decay or release time, so its level jumps at once, and the
    // third falls to a sustain of nothing. Neither may produce a value that is not finite.
    const Json envelopes[] = {
        {{"attack", 0}, {"decay", 0}, {"sustain", 1}, {"release", 0}},
        {{"attack", 0.2}, {"decay", 0.3}, {"sustain", 0.2}, {"release", 1}},
        {{"attack", 0.001}, {"decay", 0.01}, {"sustain", 0}, {"release", 0.001}},
    };
    int n = 0;
    for (const char* wave : waves) {
        for (const Json& envelope : envelopes) {
            SCOPED_TRACE(std::string(wave) + " " + envelope.dump());
            const bool noise = std::string(wave) == "noise";
            // The same track is used twice at full volume, so twelve notes sound together. Noise
            // takes hits instead of note names, which the loader would refuse.
            Json track = {{"wave", wave},
                          {"volume", 1},
                          {"envelope", envelope},
                          {"sequence", noise ? "x x:2 x" : "C3+G3+C4+E4+G4+C5 A4:2 C8"},
                          {"step", 0.1}};
            const Ref<AudioClip> clip =
                AddClip("Loud" + std::to_string(n++), {{"tracks", {track, track}}});
            ASSERT_TRUE(clip);
            const std::vector<float>& samples = clip->Samples();
            float peak = 0.0f;
            for (float s : samples) {
                // Checked separately because std::max keeps the old peak when compared with NaN,
                // so the limit below would not notice one.
                ASSERT_TRUE(std::isfinite(s));
                peak = std::max(peak, std::abs(s));
            }
            EXPECT_LE(peak, 1.0f);
            // A silent clip would pass the upper limit, so some sound is required as well.
            EXPECT_GT(peak, 0.1f) << "made a sound";
        }
    }
}

TEST_F(ClipSynth, ALoudChordIsTurnedDownWholeNotClipped) {
    Json chord = {
        {"tracks",
         {{{"wave", "saw"}, {"volume", 1}, {"sequence", "C4+E4+G4+C5+E5"}, {"step", 0.2}}}}};
    const std::vector<float> loud = AddClip("Loud", chord)->Samples();
    // Five notes at a tenth of the volume add up to 0.5 at most, so this version needs no turning
    // down and serves as the true shape.
    chord["tracks"][0]["volume"] = 0.1;  // well within range: left as made
    const std::vector<float> quiet = AddClip("Quiet", chord)->Samples();
    ASSERT_EQ(loud.size(), quiet.size());
    const float peak = Peak(loud, 0, loud.size());
    const float scale = peak / Peak(quiet, 0, quiet.size());
    // Exactly 1 shows that the mix was scaled by its own peak.
    EXPECT_EQ(peak, 1.0f);
    for (std::size_t i = 0; i < loud.size(); ++i) {
        // One factor must fit every sample. Clipping would flatten only the tops, and those
        // samples would fall below the scaled quiet ones.
        ASSERT_NEAR(loud[i], quiet[i] * scale, 1e-5f) << i;
    }
}

TEST_F(ClipSynth, NotesSoundAtTheirPitch) {
    struct Case {
        const char* wave;
        Json pitch;
        // The clips last a second, so the number of crossings is the frequency. The tolerance of 2
        // covers the uncounted first period, a fraction such as the 0.25 in C5's 523.25, and the
        // end of the note.
        int perSecond;
    };
    const Case cases[] = {{"sine", "A4", 440},
                          {"square", 1000, 1000},
                          {"triangle", "C5", 523},
                          {"saw", "A3", 220},
                          {"sine", 3000, 3000}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wave) + " " + c.pitch.dump());
        Json json = ToneClip(1.0, c.wave);
        json["tracks"][0]["notes"][0]["pitch"] = c.pitch;
        const Ref<AudioClip> clip = AddClip("Pitch" + std::to_string(n++), json);
        ASSERT_TRUE(clip);
        EXPECT_NEAR(RisingCrossings(clip->Samples()), c.perSecond, 2);
    }
}

TEST_F(ClipSynth, TheEnvelopeShapesEachNote) {
    // 441 Hz, so that 10 ms windows hold whole periods: up in 0.1 s, down to half in 0.1 s,
    // held to 0.4 s, gone by 0.5 s.
    const Ref<AudioClip> clip = AddClip(
        "Shaped",
        {{"length", 0.6},
         {"tracks",
          {{{"wave", "sine"},
            {"volume", 0.8},
            {"envelope", {{"attack", 0.1}, {"decay", 0.1}, {"sustain", 0.5}, {"release", 0.1}}},
            {"notes", {{{"pitch", 441}, {"start", 0}, {"length", 0.4}}}}}}}});
    ASSERT_TRUE(clip);
    const std::vector<float>& s = clip->Samples();
    // The peak over 220 samples, just under 10 ms. At 441 Hz a period is 50 samples, so each
    // window holds more than four and its peak comes close to the envelope's level there.
    const auto window = [&s](double from) {
        const auto begin = static_cast<std::size_t>(std::lround(from * 22050.0));
        return Peak(s, begin, begin + 220);
    };
    struct Point {
        const char* stage;
        double at;
        float level;  // of the track's volume
    };
    // The windows for half way points start 5 ms early so that they are centred on them: the
    // attack rises from 0.45 to 0.55 between 0.045 and 0.055 s. That peak is up to 0.05 above the
    // listed level, 0.04 after the volume of 0.8, and within the 0.06 allowed.
    const Point points[] = {{"attack begins", 0.0, 0.1f},
                            {"half way up", 0.045, 0.5f},
                            {"top", 0.1, 1.0f},
                            {"decay half way", 0.145, 0.75f},
                            {"sustain", 0.3, 0.5f},
                            {"release half way", 0.445, 0.25f},
                            {"after the release", 0.51, 0.0f}};
    for (const Point& p : points) {
        SCOPED_TRACE(p.stage);
        EXPECT_NEAR(window(p.at), 0.8f * p.level, 0.06f);
    }
}

TEST_F(ClipSynth, AWrappedLoopCarriesItsTailOverTheSeam) {
    // A note at the very end whose release rings on past the loop's length.
    Json json = {{"length", 1.0},
                 {"tracks",
                  {{{"wave", "triangle"},
                    {"envelope", {{"release", 0.3}}},
                    {"notes", {{{"pitch", "E5"}, {"start", 0.8}, {"length", 0.2}}}}}}}};
    const Ref<AudioClip> cut = AddClip("Cut", json);
    json["wrap"] = true;
    const Ref<AudioClip> wrapped = AddClip("Wrapped", json);
    ASSERT_TRUE(cut && wrapped);
    EXPECT_EQ(wrapped->SampleCount(), cut->SampleCount());
    // The note starts at 0.8 s, so without wrapping the first 0.1 s, 2205 samples, is pure
    // silence.
    EXPECT_EQ(Peak(cut->Samples(), 0, 2205), 0.0f);
    // The release runs from 1.0 to 1.3 s, and wrapping adds it to the first 0.3 s, while the clip
    // keeps its length.
    EXPECT_GT(Peak(wrapped->Samples(), 0, 2205), 0.1f);
    // The seam: the first sample follows on from the last as any two neighbours do.
    const std::vector<float>& s = wrapped->Samples();
    float step = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) {
        step = std::max(step, std::abs(s[i] - s[i - 1]));
    }
    // The largest step inside the clip is the measure. A tail that was cut or misplaced could
    // leave a jump from the last sample to the first, heard as a click on each turn of the loop.
    EXPECT_LE(std::abs(s.front() - s.back()), step);
}

TEST_F(ClipSynth, TheLowPassTakesTheBuzzOff) {
    Json json = ToneClip(0.5, "square", 800.0);
    const double raw = Roughness(AddClip("Raw", json)->Samples());
    // The cutoff lies below the 800 Hz tone itself, so the harmonics that give a square wave its
    // sharp edges are weakened far more than the tone.
    json["tracks"][0]["lowpass"] = 600;
    const std::vector<float>& soft = AddClip("Soft", json)->Samples();
    EXPECT_LT(Roughness(soft), raw * 0.6);
    // Silence has no roughness at all and would pass the check above.
    EXPECT_GT(Rms(soft), 0.1) << "still sounds";
}

}  // namespace
}  // namespace trainsim::audio_test
