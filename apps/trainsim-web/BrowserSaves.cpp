// IDBFS through Emscripten's FS: loading waits for IndexedDB's answer, saving queues behind a
// copy already under way, so the last save always reaches the store.
#include "apps/trainsim-web/BrowserSaves.h"

#include <emscripten/emscripten.h>

#include <utility>

namespace trainsim::app {

namespace {

std::function<void(const std::string&)> onLoaded;

EM_JS(void, MountAndLoad, (const char* folder), {
    var path = UTF8ToString(folder);
    try {
        FS.mkdir(path);
    } catch (e) {
        // already there
    }
    FS.mount(IDBFS, {}, path);
    Module.trainsimSaves = {busy : true, again : false};
    FS.syncfs(
        true, function(error) {
            Module.trainsimSaves.busy = false;
            var text =
                error ? "the saved settings cannot be read (" + error + "); starting afresh" : "";
            var bytes = lengthBytesUTF8(text) + 1;
            var message = _malloc(bytes);
            stringToUTF8(text, message, bytes);
            _trainsim_saves_loaded(message);
            _free(message);
        });
    // A hidden page may never come back (a phone closes tabs): what is saved goes now.
    document.addEventListener(
        "visibilitychange", function() {
            if (document.hidden)
                Module.trainsimKeepSaves();
        });
    window.addEventListener(
        "pagehide", function() { Module.trainsimKeepSaves(); });
    Module.trainsimKeepSaves = function() {
        var saves = Module.trainsimSaves;
        if (saves.busy) {
            saves.again = true;
            return;
        }
        saves.busy = true;
        FS.syncfs(
            false, function(error) {
                saves.busy = false;
                if (error)
                    console.warn("trainsim: the settings could not be kept: " + error);
                if (Module.trainsimSaved)
                    Module.trainsimSaved(!error);
                if (saves.again) {
                    saves.again = false;
                    Module.trainsimKeepSaves();
                }
            });
    };
});

EM_JS(void, KeepSaves, (), { Module.trainsimKeepSaves(); });

}  // namespace

void LoadBrowserSaves(const std::string& folder, std::function<void(const std::string&)> ready) {
    onLoaded = std::move(ready);
    MountAndLoad(folder.c_str());
}

void KeepBrowserSaves() {
    KeepSaves();
}

}  // namespace trainsim::app

extern "C" EMSCRIPTEN_KEEPALIVE void trainsim_saves_loaded(const char* problem) {
    if (auto ready = std::exchange(trainsim::app::onLoaded, nullptr)) {
        ready(problem);
    }
}
