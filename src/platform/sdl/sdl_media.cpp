#include "platform/sdl/sdl_media.h"

#include <SDL.h>
#include <malloc.h>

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

void keep_picture_memory() {
#ifdef __GLIBC__
    // Above the largest picture (1536x2048 at 4 bytes a pixel: 12 MB, a
    // whole menu background at that size about 28 MB) and trimmed only past that.
    constexpr int kMapped = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, kMapped);
    mallopt(M_TRIM_THRESHOLD, 2 * kMapped);
#endif
}

}  // namespace platform
