// Shared scene for the audio tests: a runtime with the mixer and the assets, clips from JSON
// the way the game's files give them, and the sound lines of the trace.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Runtime.h"

namespace trainsim::audio_test {

// One note of `wave` lasting `seconds` at 22050 samples a second, with no fade at either end
// unless asked, so that lengths and levels read straight off the samples.
inline Json ToneClip(double seconds, const char* wave = "sine", double hz = 441.0,
                     double volume = 0.5) {
    Json note = {{"start", 0}, {"length", seconds}};
    if (std::string(wave) != "noise") {
        note["pitch"] = hz;
    }
    return {{"sampleRate", 22050},
            {"tracks",
             {{{"wave", wave},
               {"volume", volume},
               {"envelope", {{"attack", 0}, {"release", 0}}},
               {"notes", {note}}}}}};
}

inline std::shared_ptr<TypeRegistry> AudioTypes() {
    auto types = std::make_shared<TypeRegistry>();
    RegisterAudioTypes(*types);
    return types;
}

// The largest absolute sample of `samples[begin, end)`.
inline float Peak(const std::vector<float>& samples, std::size_t begin, std::size_t end) {
    float peak = 0.0f;
    for (std::size_t i = begin; i < end && i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(samples[i]));
    }
    return peak;
}

inline double Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples) {
        sum += static_cast<double>(s) * static_cast<double>(s);
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        RegisterAudioAssets(assets);
        runtime.trace().SetSink([this](const Json& event) {
            if (event["type"] == "sound") {
                Json line = event;
                line.erase("frame");
                line.erase("time");
                line.erase("type");
                sounds.push_back(std::move(line));
            }
        });
        runtime.log().AddSink([this](LogLevel level, const std::string& text) {
            if (level != LogLevel::Info) {
                warnings.push_back(text);
            }
        });
    }

    // Adds audio/<name> as a file would and checks it; made: its samples are made at once, as
    // the desktop's worker has them by the time a player hears anything.
    Ref<AudioClip> AddClip(const std::string& name, const Json& json, bool made = true) {
        assets.AddFromJson("audio/" + name, json);
        const std::vector<std::string> errors = assets.Check();
        EXPECT_TRUE(errors.empty()) << errors.front();
        Ref<AudioClip> clip = assets.Find<AudioClip>("audio/" + name);
        if (made && clip) {
            clip->Prepare();
        }
        return clip;
    }

    AudioSource& MakeSource(const std::string& name, Ref<AudioClip> clip, bool loop = false,
                            GameObject* parent = nullptr) {
        AudioSource& source = runtime.CreateObject(name, parent).AddComponent<AudioSource>();
        source.clip = clip;
        source.loop = loop;
        return source;
    }

    void Steps(int count, double dt) {
        for (int i = 0; i < count; ++i) {
            runtime.Step(dt);
        }
    }

    // `frames` stereo frames from the mixer, as a device at `rate` would take them.
    std::vector<float> MixFrames(int frames, int rate = 22050) {
        std::vector<float> out(2 * static_cast<std::size_t>(frames));
        mixer.Mix(out.data(), frames, rate);
        return out;
    }
    // The left channel of MixFrames.
    std::vector<float> MixLeft(int frames, int rate = 22050) {
        const std::vector<float> stereo = MixFrames(frames, rate);
        std::vector<float> left(static_cast<std::size_t>(frames));
        for (std::size_t i = 0; i < left.size(); ++i) {
            left[i] = stereo[2 * i];
        }
        return left;
    }

    Runtime runtime;
    AudioMixer& mixer = AddAudio(runtime);
    Assets& assets = runtime.AddService(std::make_unique<Assets>(runtime, AudioTypes()));
    std::vector<Json> sounds;  ///< the trace's sound lines, without frame and time
    std::vector<std::string> warnings;
};

}  // namespace trainsim::audio_test
