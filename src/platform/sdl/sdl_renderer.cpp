#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log.h"

namespace engine {
struct Texture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    bool target = false;
};

bool save_png(const RgbaImage& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return rc == 0;
}
RgbaImage load_image(const std::string& path) {
    RgbaImage img;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return img;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return img;
    img.width = s->w;
    img.height = s->h;
    img.pixels.resize(std::size_t(s->w) * s->h * 4);
    for (int row = 0; row < s->h; ++row)
        std::memcpy(img.pixels.data() + std::size_t(row) * s->w * 4, static_cast<std::uint8_t*>(s->pixels) + row * s->pitch,
                    std::size_t(s->w) * 4);
    SDL_FreeSurface(s);
    return img;
}
}  // namespace engine

namespace platform {

using engine::Color;

namespace {
SDL_BlendMode sdl_blend(engine::BlendMode m) {
    switch (m) {
        case engine::BlendMode::Normal: return SDL_BLENDMODE_BLEND;
        case engine::BlendMode::Additive: return SDL_BLENDMODE_ADD;
        case engine::BlendMode::None: return SDL_BLENDMODE_NONE;
        case engine::BlendMode::Multiply: return SDL_BLENDMODE_MOD;
    }
    return SDL_BLENDMODE_BLEND;
}
std::uint8_t a8(double a) { return std::uint8_t(std::lround(std::clamp(a, 0.0, 1.0) * 255)); }
}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int w, int h) {
    // Stretched pictures (text images, the blurred capture) filter smoothly.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    auto r = std::unique_ptr<SdlRenderer>(new SdlRenderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!r->surface_) {
        engine::log_line(std::string("cannot make the headless image: ") + SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        engine::log_line(std::string("cannot make the software renderer: ") + SDL_GetError());
        return nullptr;
    }
    r->screen_w_ = w;
    r->screen_h_ = h;
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::windowed(int w, int h, const char* title) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    auto r = std::unique_ptr<SdlRenderer>(new SdlRenderer());
    r->window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->window_) {
        engine::log_line(std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        engine::log_line(std::string("cannot make a renderer: ") + SDL_GetError());
        return nullptr;
    }
    r->refresh_size();
    return r;
}

SdlRenderer::~SdlRenderer() {
    if (screen_) SDL_DestroyTexture(screen_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

void SdlRenderer::refresh_size() {
    if (!window_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (!screen_ || w != screen_w_ || h != screen_h_) {
        if (screen_) SDL_DestroyTexture(screen_);
        screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, std::max(1, w),
                                    std::max(1, h));
        if (!screen_) engine::log_line(std::string("cannot make the screen texture: ") + SDL_GetError());
    }
    screen_w_ = w;
    screen_h_ = h;
    if (target_) SDL_SetRenderTarget(renderer_, target_->tex);
    else bind_screen();
}

void SdlRenderer::bind_screen() { SDL_SetRenderTarget(renderer_, screen_); }

int SdlRenderer::output_width() const { return target_ ? target_->w : screen_w_; }
int SdlRenderer::output_height() const { return target_ ? target_->h : screen_h_; }
int SdlRenderer::screen_width() const { return screen_w_; }
int SdlRenderer::screen_height() const { return screen_h_; }

void SdlRenderer::begin_frame() {
    if (window_) refresh_size();
}

void SdlRenderer::clear(Color c, double alpha) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, a8(alpha));
    SDL_RenderClear(renderer_);
}

void SdlRenderer::fill_rect(float x, float y, float w, float h, Color c, double alpha, engine::BlendMode blend) {
    SDL_SetRenderDrawBlendMode(renderer_, sdl_blend(blend));
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, a8(alpha));
    SDL_FRect r{x, y, w, h};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderer::triangles(const std::vector<engine::Vertex>& v, engine::Texture* tex, engine::BlendMode blend) {
    if (v.size() < 3) return;
    std::vector<SDL_Vertex> sv(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        sv[i].position = SDL_FPoint{v[i].x, v[i].y};
        sv[i].color = SDL_Color{v[i].color.r, v[i].color.g, v[i].color.b, a8(v[i].alpha)};
        sv[i].tex_coord = SDL_FPoint{v[i].u, v[i].v};
    }
    SDL_Texture* t = tex ? tex->tex : nullptr;
    if (t) {
        SDL_SetTextureBlendMode(t, sdl_blend(blend));
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, sdl_blend(blend));
    }
    SDL_RenderGeometry(renderer_, t, sv.data(), int(sv.size() - sv.size() % 3), nullptr, 0);
}

void SdlRenderer::texture_quad(engine::Texture* tex, float sx, float sy, float sw, float sh, float dx, float dy,
                               float dw, float dh, double angle, float pivot_x, float pivot_y, bool flip_x,
                               bool flip_y, Color tint, double alpha, engine::BlendMode blend) {
    if (!tex || !tex->tex || dw == 0 || dh == 0) return;
    SDL_SetTextureBlendMode(tex->tex, sdl_blend(blend));
    SDL_SetTextureColorMod(tex->tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex->tex, a8(alpha));
    SDL_Rect src{int(std::floor(sx)), int(std::floor(sy)), std::max(1, int(std::lround(sw))),
                 std::max(1, int(std::lround(sh)))};
    SDL_FRect dst{dx, dy, dw, dh};
    SDL_FPoint centre{pivot_x, pivot_y};
    int flip = (flip_x ? SDL_FLIP_HORIZONTAL : 0) | (flip_y ? SDL_FLIP_VERTICAL : 0);
    // SDL turns clockwise; the game's angles are counterclockwise.
    SDL_RenderCopyExF(renderer_, tex->tex, &src, &dst, -angle, &centre, SDL_RendererFlip(flip));
}

void SdlRenderer::set_clip(bool on, int x, int y, int w, int h) {
    if (!on) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{x, y, std::max(0, w), std::max(0, h)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::present() {
    if (window_ && screen_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        if (target_) SDL_SetRenderTarget(renderer_, target_->tex);
        else bind_screen();
        return;
    }
    SDL_RenderPresent(renderer_);
}

engine::Texture* SdlRenderer::create_texture(const engine::RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!t) {
        engine::log_line(std::string("cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return new engine::Texture{t, image.width, image.height, false};
}

engine::Texture* SdlRenderer::create_target(int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        engine::log_line(std::string("cannot make a surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return new engine::Texture{t, w, h, true};
}

void SdlRenderer::destroy_texture(engine::Texture* t) {
    if (!t) return;
    if (target_ == t) set_target(nullptr);
    SDL_DestroyTexture(t->tex);
    delete t;
}

int SdlRenderer::texture_width(const engine::Texture* t) const { return t ? t->w : 0; }
int SdlRenderer::texture_height(const engine::Texture* t) const { return t ? t->h : 0; }

void SdlRenderer::set_target(engine::Texture* target) {
    if (target && !target->target) return;
    target_ = target;
    if (target) SDL_SetRenderTarget(renderer_, target->tex);
    else if (window_) bind_screen();
    else SDL_SetRenderTarget(renderer_, nullptr);
}

engine::RgbaImage SdlRenderer::read_pixels() {
    engine::RgbaImage img;
    img.width = output_width();
    img.height = output_height();
    img.pixels.resize(std::size_t(img.width) * img.height * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), img.width * 4) != 0) {
        engine::log_line(std::string("cannot read the screen back: ") + SDL_GetError());
        img = {};
    }
    return img;
}

}  // namespace platform
