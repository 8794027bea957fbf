// The settings store as a runtime service: it writes by itself at the end of frames, on
// suspend and on quit, logs through the runtime and reports every operation to the trace.
#pragma once

#include "platform/prefs/PrefsStore.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Service.h"

namespace trainsim {

class PrefsService : public Service {
public:
    PrefsService(Runtime& runtime, PrefsStore::Options options)
        : runtime_(&runtime),
          store_(
              std::move(options),
              [&runtime](LogLevel level, const std::string& text) {
                  runtime.log().Write(level, text);
              },
              [&runtime](const std::string& op, const std::string& key,
                         const nlohmann::json& value) {
                  nlohmann::json fields = {{"op", op}};
                  if (!key.empty()) {
                      fields["key"] = key;
                  }
                  if (!value.is_null()) {
                      fields["value"] = value;
                  }
                  runtime.trace().Emit("prefs", std::move(fields));
              }) {}

    PrefsStore& store() { return store_; }

    void OnEndFrame() override { store_.Tick(runtime_->time().time()); }
    void OnSuspend() override { store_.Suspend(); }
    void OnQuit() override { store_.Quit(); }

private:
    Runtime* runtime_;  ///< owns this service
    PrefsStore store_;
};

}  // namespace trainsim
