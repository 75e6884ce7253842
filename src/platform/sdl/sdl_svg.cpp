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
    // One copy, no zeroing first: a full-screen picture is some megabytes.
    const auto* from = static_cast<const std::uint8_t*>(s->pixels);
    const std::size_t row_bytes = std::size_t(s->w) * 4;
    if (std::size_t(s->pitch) == row_bytes) {
        img.pixels.assign(from, from + row_bytes * std::size_t(s->h));
    } else {
        img.pixels.reserve(row_bytes * std::size_t(s->h));
        for (int row = 0; row < s->h; ++row) {
            const std::uint8_t* r = from + std::size_t(row) * std::size_t(s->pitch);
            img.pixels.insert(img.pixels.end(), r, r + row_bytes);
        }
    }
    if (s != raw) SDL_FreeSurface(s);
    SDL_FreeSurface(raw);
    // The loader keeps the picture's aspect and rounds its own way, so the
    // result can be a pixel short of the asked size; every frame of a sprite
    // gets exactly the same texture size.
    if (img.width == w && img.height == h) return img;
    return image::fit_canvas(img, w, h);
}

}  // namespace engine
