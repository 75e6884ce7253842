#pragma once
// Remote configuration stand-in: built-in defaults, overridden by a JSON
// object file that is read when a fetch completes.
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/async.h"
#include "engine/services.h"
#include "platform/services/frame_stamp.h"

namespace platform {

class LocalRemoteConfig : public engine::RemoteConfig {
public:
    LocalRemoteConfig(std::filesystem::path file, int delay_frames, engine::AsyncQueue& queue,
                      SharedFrameStamp stamp);

    void set_defaults(const nlohmann::json& defaults) override;
    void fetch() override;
    nlohmann::json get(const std::string& key) const override;
    void frame(int frame) override;

private:
    void complete_fetch();

    std::filesystem::path file_;
    int delay_frames_;
    engine::AsyncQueue& queue_;
    SharedFrameStamp stamp_;
    nlohmann::json defaults_ = nlohmann::json::object();
    nlohmann::json fetched_ = nlohmann::json::object();   // the values of the last good fetch
    std::optional<int> current_frame_;
    std::vector<std::optional<int>> pending_;             // due frames; unknown before the first frame()
};

}  // namespace platform
