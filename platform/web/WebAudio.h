// The browser's sound: a Web Audio context whose processing node asks the game's mixer for each
// buffer it plays, as SDL's callback does on the desktop. The page has no threads, so the node's
// callback runs on the main thread between frames.
#pragma once

#include <memory>
#include <vector>

#include "platform/runtime/Result.h"

namespace trainsim {
class AudioMixer;
}

namespace trainsim::web {

class WebAudioDevice {
public:
    // About 43 ms at 48 kHz: a frame drawn slowly by a phone's GPU must not starve the sound.
    static constexpr int kBufferFrames = 2048;

    // Fails when the page has no Web Audio. The context starts suspended: browsers let sound
    // start only from the player's own touch, click or key, and the page resumes it at the first.
    static Result<std::unique_ptr<WebAudioDevice>> Open(AudioMixer& mixer);
    ~WebAudioDevice();
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    // The page's node asks for `frames` stereo frames at `sampleRate`; the answer stays valid
    // until the next call.
    const float* Fill(int frames, int sampleRate);

private:
    explicit WebAudioDevice(AudioMixer& mixer) : mixer_(&mixer) {}

    AudioMixer* mixer_;  ///< outlives the device
    std::vector<float> mixed_;
    bool attached_ = false;
};

}  // namespace trainsim::web
