#pragma once
// Analytics stand-in: every event is one JSON line in a file and kept in memory.
#include <filesystem>
#include <vector>

#include "engine/services.h"
#include "platform/services/frame_stamp.h"

namespace platform {

class LocalAnalytics : public engine::Analytics {
public:
    LocalAnalytics(std::filesystem::path file, SharedFrameStamp stamp)
        : file_(std::move(file)), stamp_(std::move(stamp)) {}
    // Records {frame, name, params}; "frame" only once a frame has run.
    void event(const std::string& name, const nlohmann::json& params) override;
    const std::vector<nlohmann::json>& sent() const override { return sent_; }

private:
    std::filesystem::path file_;
    SharedFrameStamp stamp_;
    std::vector<nlohmann::json> sent_;
};

}  // namespace platform
