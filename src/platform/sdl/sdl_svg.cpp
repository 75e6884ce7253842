// The SVG rasteriser behind the sprite loader: SDL2_image's sized SVG loader.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/image_ops.h"
#include "engine/sprite_loader.h"

namespace engine {

RgbaImage rasterise_svg(const std::string& svg, int w, int h, std::string& error) {
    RgbaImage out;
    if (w <= 0 || h <= 0) {
        error = "empty size";
        return out;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    if (!rw) {
        error = SDL_GetError();
        return out;
    }
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!raw) {
        error = std::string("not a readable SVG: ") + SDL_GetError();
        return out;
    }
    SDL_Surface* s = raw->format->format == SDL_PIXELFORMAT_RGBA32 ? raw
                                                                    : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) {
        SDL_FreeSurface(raw);
        error = SDL_GetError();
        return out;
    }
    RgbaImage img;
    img.width = s->w;
    img.height = s->h;
    img.pixels.resize(std::size_t(s->w) * s->h * 4);
    for (int row = 0; row < s->h; ++row)
        std::memcpy(img.pixels.data() + std::size_t(row) * s->w * 4,
                    static_cast<const std::uint8_t*>(s->pixels) + std::size_t(row) * s->pitch, std::size_t(s->w) * 4);
    if (s != raw) SDL_FreeSurface(s);
    SDL_FreeSurface(raw);
    // The loader keeps the picture's aspect and rounds its own way, so the
    // result can be a pixel short of the asked size; every frame of a sprite
    // gets exactly the same texture size.
    return image::fit_canvas(img, w, h);
}

}  // namespace engine
