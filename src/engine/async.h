#pragma once
// Answers of slow operations (HTTP, sockets, games services, cloud slot,
// remote configuration, platform notices) reach game code only as events of
// the frame loop. Producers may run on other threads and post into the
// queue; the loop drains it once a frame, before the per-frame updates.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

enum class AsyncKind {
    Http,          // data: id, status (0 ok, <0 failed), http_status, result (text)
    Networking,    // data: type ("connect"|"data"|"disconnect"), socket, port, succeeded, buffer
    Social,        // games services: type ("login"|"logout"|"achievement_list"...), ...
    Cloud,         // cloud slot: id, status (0 ok, <0 failed), description (slot), resultString
    RemoteConfig,  // data: type "fetched", succeeded
    System,        // platform notices: event_type ("afterResume", ...)
};

const char* async_kind_name(AsyncKind k);

struct AsyncEvent {
    AsyncKind kind;
    nlohmann::json data;  // the answer's fields, as the platform reports them
};

// Thread-safe FIFO. `post` may be called from any thread; `drain` only by the loop.
class AsyncQueue {
public:
    void post(AsyncEvent ev) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(ev));
    }
    std::vector<AsyncEvent> drain() {
        std::lock_guard lock(mutex_);
        std::vector<AsyncEvent> out(std::make_move_iterator(events_.begin()),
                                    std::make_move_iterator(events_.end()));
        events_.clear();
        return out;
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return events_.empty();
    }

private:
    mutable std::mutex mutex_;
    std::deque<AsyncEvent> events_;
};

inline const char* async_kind_name(AsyncKind k) {
    switch (k) {
        case AsyncKind::Http: return "http";
        case AsyncKind::Networking: return "networking";
        case AsyncKind::Social: return "social";
        case AsyncKind::Cloud: return "cloud";
        case AsyncKind::RemoteConfig: return "remote_config";
        case AsyncKind::System: return "system";
    }
    return "?";
}

}  // namespace engine
