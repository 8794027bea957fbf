// The headless backend: no window, no sound device; what would reach the outside world
// (web links) is kept for the trace and for tests instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace trainsim {

class Platform;

class HeadlessBackend {
public:
    // Installs itself into `platform`; the platform must outlive the backend's use.
    explicit HeadlessBackend(Platform& platform);

    // Every web address the game asked to open, in order.
    const std::vector<std::string>& OpenedUrls() const { return *urls_; }

private:
    std::shared_ptr<std::vector<std::string>> urls_;
};

}  // namespace trainsim
