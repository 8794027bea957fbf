// Peak memory of the headless game on an empty scene: the platform with every service, the
// assets loaded and checked, ten seconds of frames.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "apps/game/Game.h"
#include "platform/Platform.h"

namespace {

std::filesystem::path WriteEmptyAssets() {
    const auto dir = std::filesystem::temp_directory_path() / "trainsim-bench-empty-assets";
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes.json") << R"({"scenes": ["empty"]})";
    std::ofstream(dir / "scenes" / "empty.json") << R"({"objects": []})";
    return dir;
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The game as it starts: every service, the assets loaded and checked, scene 0 requested.
std::unique_ptr<trainsim::Platform> Boot(const std::filesystem::path& assets,
                                         std::vector<std::string>& errors) {
    trainsim::PlatformOptions options;
    options.assetsDir = assets;
    options.registerGameTypes = trainsim::RegisterGameTypes;
    auto platform = trainsim::Platform::Create(options, errors);
    platform->Boot();
    return platform;
}

void BM_HeadlessEmptyScene(benchmark::State& state) {
    const auto assets = WriteEmptyAssets();
    for (auto _ : state) {
        std::vector<std::string> errors;
        auto platform = Boot(assets, errors);
        for (int frame = 0; frame < 600; ++frame) {
            platform->Frame(1.0 / 60.0);
        }
        benchmark::DoNotOptimize(platform->runtime().ObjectCount());
    }
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_HeadlessEmptyScene)->Unit(benchmark::kMillisecond)->Iterations(3);

// The shipped data: start-up to the first frame, assets loaded and checked.
void BM_StartupWithShippedAssets(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> errors;
        auto platform = Boot(TRAINSIM_ASSETS_DIR, errors);
        const trainsim::GameSession game(*platform);
        platform->Frame(1.0 / 60.0);
        if (!errors.empty()) {
            state.SkipWithError(errors.front().c_str());
        }
    }
}
BENCHMARK(BM_StartupWithShippedAssets)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
