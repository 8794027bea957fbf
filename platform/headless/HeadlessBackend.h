// The headless backend: no window, no sound device, no devices at all (automation queues input
// itself). What would reach the outside world (web links) is kept for the trace and for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/Backend.h"

namespace trainsim {

class Runtime;

class HeadlessBackend : public Backend {
public:
    // `runtime` (optional) tells whether its dialogs and ads cover the game.
    explicit HeadlessBackend(Runtime* runtime = nullptr) : runtime_(runtime) {}

    void PumpEvents() override {}
    void Present() override {}
    void OpenUrl(const std::string& address) override { urls_.push_back(address); }
    // A movie "plays" when its file is there and not empty.
    std::unique_ptr<MoviePlayer> CreateMoviePlayer() override;
    bool OverlayCovers() const override;
    Result<void> Screenshot(const std::filesystem::path& file) override;

    // Every web address the game asked to open, in order.
    const std::vector<std::string>& OpenedUrls() const { return urls_; }

private:
    Runtime* runtime_;  ///< the runtime this backend serves; outlives it
    std::vector<std::string> urls_;
};

}  // namespace trainsim
