// Start-up to the first drawn frame on the desktop: the assets loaded, the 1280x720 window
// opened, the boot scene loaded and its first picture finished. The splash movie is left out
// (its own loop holds the first frame for as long as it plays, which is no start-up cost).
// Needs a display: run it under xvfb-run with SDL_VIDEODRIVER=x11 (and under taskset -c 0,1
// for a two-core machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "apps/game/Game.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopBackend.h"

namespace {

using namespace trainsim;

// The desktop's own backend with its movies only checked, not played.
class NoMovieBackend : public Backend {
public:
    explicit NoMovieBackend(std::shared_ptr<Backend> inner) : inner_(std::move(inner)) {}
    void PumpEvents() override { inner_->PumpEvents(); }
    void Present() override { inner_->Present(); }
    bool CloseRequested() const override { return inner_->CloseRequested(); }
    void OpenUrl(const std::string& address) override { inner_->OpenUrl(address); }
    std::unique_ptr<MoviePlayer> CreateMoviePlayer() override { return nullptr; }
    void StartAudio(AudioMixer& mixer) override { inner_->StartAudio(mixer); }
    void StopAudio() override { inner_->StopAudio(); }
    bool OverlayCovers() const override { return inner_->OverlayCovers(); }
    Result<void> Screenshot(const std::filesystem::path& file) override {
        return inner_->Screenshot(file);
    }

private:
    std::shared_ptr<Backend> inner_;
};

void BM_DesktopStartup(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PlatformOptions options;
        options.assetsDir = TRAINSIM_ASSETS_DIR;
        options.registerGameTypes = RegisterGameTypes;
        std::vector<std::string> problems;
        std::unique_ptr<Platform> platform = Platform::Create(options, problems);
        auto game = std::make_unique<GameSession>(*platform);
        Result<std::shared_ptr<desktop::DesktopBackend>> opened =
            desktop::DesktopBackend::Open(platform->runtime(), desktop::DesktopOptions{});
        if (!opened) {
            state.SkipWithError(("no window: " + opened.error()).c_str());
            return;
        }
        platform->UseBackend(std::make_shared<NoMovieBackend>(std::move(opened).value()));
        platform->Boot();
        platform->Frame(1.0 / 60.0);  // loads the boot scene at its end
        platform->Frame(1.0 / 60.0);  // its first picture
        glFinish();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        state.PauseTiming();
        game.reset();
        platform.reset();
        state.ResumeTiming();
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
}
BENCHMARK(BM_DesktopStartup)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
