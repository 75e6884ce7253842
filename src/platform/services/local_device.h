#pragma once
// Device services stand-in: vibration and links are recorded; in a window
// web links really open in the browser.
#include <vector>

#include "engine/services.h"
#include "platform/services/frame_stamp.h"

namespace platform {

class LocalDeviceServices : public engine::DeviceServices {
public:
    LocalDeviceServices(bool headless, SharedFrameStamp stamp) : headless_(headless), stamp_(std::move(stamp)) {}
    // Records {type:"vibrate", ms, frame}.
    void vibrate(int milliseconds) override;
    // Records {type:"open_url", url, frame}, plus refused:true for anything
    // but an http(s) link, which is never handed on.
    void open_url(const std::string& url) override;
    const std::vector<nlohmann::json>& log() const override { return log_; }

private:
    bool headless_;
    SharedFrameStamp stamp_;
    std::vector<nlohmann::json> log_;
};

}  // namespace platform
