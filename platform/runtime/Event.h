// Event<Args...>: ordered handlers. A handler added twice runs twice; Invoke runs a snapshot,
// so handlers may add or remove handlers (from any thread) while it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace trainsim {

struct ListenerToken {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const ListenerToken&) const = default;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    ListenerToken AddListener(Handler handler) {
        std::lock_guard lock(mutex_);
        const ListenerToken token{nextToken_++};
        handlers_.push_back({token, std::make_shared<Handler>(std::move(handler))});
        return token;
    }

    // Removes the handler added with `token`; false when there is none.
    bool RemoveListener(ListenerToken token) {
        std::lock_guard lock(mutex_);
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->token == token) {
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }

    void RemoveAllListeners() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }

    std::size_t ListenerCount() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

    void Invoke(Args... args) const {
        std::vector<std::shared_ptr<Handler>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot.reserve(handlers_.size());
            for (const Entry& entry : handlers_) {
                snapshot.push_back(entry.handler);
            }
        }
        for (const auto& handler : snapshot) {
            (*handler)(args...);
        }
    }

private:
    struct Entry {
        ListenerToken token;
        std::shared_ptr<Handler> handler;
    };

    mutable std::mutex mutex_;
    std::vector<Entry> handlers_;
    std::uint64_t nextToken_ = 1;
};

}  // namespace trainsim
