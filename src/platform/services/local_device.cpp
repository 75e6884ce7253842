/*
 * Keeps a list of the vibrations and links the game asked for, stamped with the shared frame
 * number, and passes accepted links to SDL unless headless.
 */
#include "platform/services/local_device.h"

#include <SDL.h>

#include "engine/log.h"
#include "platform/services/web_url.h"

namespace platform {

void LocalDeviceServices::vibrate(int milliseconds) {
    log_.push_back({{"type", "vibrate"}, {"ms", milliseconds}, {"frame", stamp_->frame}});
}

void LocalDeviceServices::open_url(const std::string& url) {
    // Built first and stored last, so that a refusal can still be marked; a link SDL fails to open
    // is logged but its record looks like any other.
    nlohmann::json record = {{"type", "open_url"}, {"url", url}, {"frame", stamp_->frame}};
    if (!is_web_url(url)) {
        // Only web links leave the game; a file: or custom scheme could start anything.
        engine::log_line("device: refusing to open \"" + url + "\": not an http or https link");
        record["refused"] = true;
    } else if (!headless_ && SDL_OpenURL(url.c_str()) != 0) {
        engine::log_line(std::string("device: could not open the link: ") + SDL_GetError());
    }
    log_.push_back(std::move(record));
}

}  // namespace platform
