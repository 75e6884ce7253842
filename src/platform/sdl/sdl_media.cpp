#include "platform/sdl/sdl_media.h"

#include <SDL.h>

#include <string>

#include "engine/log.h"
#include "engine/text_backend.h"

namespace platform {

bool init_media() {
    if (SDL_Init(0) == 0) return true;   // safe to repeat
    engine::log_line(std::string("cannot start SDL: ") + SDL_GetError());
    return false;
}

void shutdown_media() { engine::fonts::shutdown(); }

}  // namespace platform
