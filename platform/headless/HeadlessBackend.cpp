#include "platform/headless/HeadlessBackend.h"

#include "platform/adnetworks/AdNetworks.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/headless/HeadlessMoviePlayer.h"
#include "platform/runtime/Runtime.h"

namespace trainsim {

bool HeadlessBackend::OverlayCovers() const {
    if (runtime_ == nullptr) {
        return false;
    }
    if (const auto* dialogs = runtime_->FindService<Dialogs>(); dialogs && dialogs->IsOpen()) {
        return true;
    }
    auto* networks = runtime_->FindService<AdNetworks>();
    return networks != nullptr && networks->Showing().has_value();
}

std::unique_ptr<MoviePlayer> HeadlessBackend::CreateMoviePlayer() {
    return std::make_unique<HeadlessMoviePlayer>();
}

Result<void> HeadlessBackend::Screenshot(const std::filesystem::path& /*file*/) {
    return Failure{"there is no window to take a screenshot of"};
}

}  // namespace trainsim
