/*
 * Serves settings from a local file as if they had been fetched from a server. fetch() only notes
 * a due frame, frame() completes the fetches that are due, and complete_fetch() reads the file and
 * posts the result. get() can be called at any time and prefers fetched values over defaults.
 */
#include "platform/services/local_remote_config.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/storage.h"

namespace platform {

LocalRemoteConfig::LocalRemoteConfig(std::filesystem::path file, int delay_frames, engine::AsyncQueue& queue,
                                     SharedFrameStamp stamp)
    : file_(std::move(file)), delay_frames_(std::max(0, delay_frames)), queue_(queue), stamp_(std::move(stamp)) {}

void LocalRemoteConfig::set_defaults(const nlohmann::json& defaults) {
    if (!defaults.is_object()) {
        engine::log_line("remote config: defaults are not a JSON object; ignored");
        return;
    }
    // Replaces the earlier defaults as a whole; keys are not merged.
    defaults_ = defaults;
}

void LocalRemoteConfig::fetch() {
    // With a delay of 10, a fetch on frame 5 completes on 15; before the first frame the due frame
    // stays open.
    pending_.push_back(current_frame_ ? std::optional<int>(*current_frame_ + delay_frames_) : std::nullopt);
}

nlohmann::json LocalRemoteConfig::get(const std::string& key) const {
    if (auto it = fetched_.find(key); it != fetched_.end()) return *it;
    if (auto it = defaults_.find(key); it != defaults_.end()) return *it;
    return nullptr;
}

// The file is read now and not at fetch(), so edits made during the delay count. Broken JSON
// leaves fetched_ alone, and values from an earlier good fetch stay in force.
void LocalRemoteConfig::complete_fetch() {
    bool ok = true;
    if (auto text = engine::read_file(file_)) {
        auto j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            engine::log_line("remote config: " + file_.string() + " is not a JSON object; keeping the defaults");
            ok = false;
        } else {
            fetched_ = std::move(j);
        }
    } else {
        fetched_ = nlohmann::json::object();   // nothing set remotely: the defaults hold
    }
    queue_.post({engine::AsyncKind::RemoteConfig, {{"type", "fetched"}, {"succeeded", ok}}});
}

void LocalRemoteConfig::frame(int frame) {
    stamp_->frame = frame;
    if (!current_frame_) {
        // Must run before the loop below, which dereferences the due frames.
        for (auto& due : pending_) due = frame + delay_frames_;
    }
    current_frame_ = frame;
    // Fetches share one delay, so they fall due in the order they were asked.
    while (!pending_.empty() && *pending_.front() <= frame) {
        pending_.erase(pending_.begin());
        complete_fetch();
    }
}

}  // namespace platform
