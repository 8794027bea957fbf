// Web Audio on the page: a ScriptProcessorNode pulls the mixer's samples. An AudioWorklet would
// need a secure page, which a phone reaching the game over the local network (plain http) is
// not; Emscripten's SDL2 audio is a port it would download.
#include "platform/web/WebAudio.h"

#include <emscripten/emscripten.h>

#include "platform/audio/AudioMixer.h"

namespace trainsim::web {

namespace {

// The one device the page's node feeds: the page has a single sound output.
WebAudioDevice* pageAudioDevice = nullptr;

// Module.trainsimAudio is what the page (and its tests) can see of the sound: the context, the
// frames fed to it and the loudest sample of the last buffer.
EM_JS(int, StartPageAudio, (int bufferFrames), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
        return 0;
    }
    var context = new Context();
    var node = context.createScriptProcessor(bufferFrames, 0, 2);
    var audio = {context : context, fed : 0, peak : 0, wanted : false};
    node.onaudioprocess = function(event) {
        var out = event.outputBuffer;
        var left = out.getChannelData(0);
        var right = out.getChannelData(1);
        var at = Module["_trainsim_web_audio_fill"](out.length, context.sampleRate) >> 2;
        var peak = 0;
        for (var i = 0; i < out.length; ++i) {
            var l = at ? HEAPF32[at + 2 * i] : 0;
            var r = at ? HEAPF32[at + 2 * i + 1] : 0;
            left[i] = l;
            right[i] = r;
            peak = Math.max(peak, Math.abs(l), Math.abs(r));
        }
        audio.fed += out.length;
        audio.peak = peak;
    };
    node.connect(context.destination);
    // Silent until the player first touches the page, as on a phone, even where the browser
    // would let it sound at once.
    if (context.state == "running") {
        context.suspend();
    }
    // A touch lets the page sound only once it ends, a click or key as it starts.
    audio.unlock = function() {
        audio.wanted = true;
        if (context.state == "suspended" && !document.hidden) {
            context.resume();
        }
    };
    // A hidden page is silent at once, as a phone's app that leaves; the game holds itself
    // when its next frame comes.
    audio.visibility = function() {
        if (document.hidden) {
            context.suspend();
        } else if (audio.wanted) {
            context.resume();
        }
    };
    audio.gestures = [ "pointerdown", "pointerup", "touchend", "mousedown", "keydown" ];
    audio.gestures.forEach(function(name) { window.addEventListener(name, audio.unlock, true); });
    document.addEventListener("visibilitychange", audio.visibility);
    audio.close = function() {
        audio.gestures.forEach(
            function(name) { window.removeEventListener(name, audio.unlock, true); });
        document.removeEventListener("visibilitychange", audio.visibility);
        node.onaudioprocess = null;
        node.disconnect();
        context.close();
    };
    Module.trainsimAudio = audio;
    return 1;
});

EM_JS(void, StopPageAudio, (), {
    if (Module.trainsimAudio) {
        Module.trainsimAudio.close();
        Module.trainsimAudio = null;
    }
});

}  // namespace

Result<std::unique_ptr<WebAudioDevice>> WebAudioDevice::Open(AudioMixer& mixer) {
    if (pageAudioDevice != nullptr) {
        return Failure{"the page's sound is already in use"};
    }
    if (StartPageAudio(kBufferFrames) == 0) {
        return Failure{"this browser has no Web Audio"};
    }
    std::unique_ptr<WebAudioDevice> device(new WebAudioDevice(mixer));
    pageAudioDevice = device.get();
    return device;
}

WebAudioDevice::~WebAudioDevice() {
    StopPageAudio();
    pageAudioDevice = nullptr;
    if (attached_) {
        mixer_->SetDeviceAttached(false);
    }
}

const float* WebAudioDevice::Fill(int frames, int sampleRate) {
    mixed_.resize(2 * static_cast<std::size_t>(frames > 0 ? frames : 0));
    mixer_->Mix(mixed_.data(), frames, sampleRate);
    attached_ = true;
    return mixed_.data();
}

}  // namespace trainsim::web

extern "C" {

// The page's processing node, each time it needs a buffer: null before a device is open.
EMSCRIPTEN_KEEPALIVE const float* trainsim_web_audio_fill(int frames, int sampleRate) {
    return trainsim::web::pageAudioDevice != nullptr
               ? trainsim::web::pageAudioDevice->Fill(frames, sampleRate)
               : nullptr;
}
}
