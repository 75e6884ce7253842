/*
 * Draws the engine's shapes and pictures through SDL, into a texture shown in a window or into a
 * memory image. Each public drawing call either notes a command in the screen record or does the
 * work at once through its real_ counterpart; the record is replayed when the screen is presented
 * in a window, read back or drawn on for real, and a clear throws it away. Lazy pictures get their
 * pixels at the first real draw and share a byte budget, the least recently drawn going first. A
 * texture the record still names is destroyed only when the record is dropped.
 */
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <atomic>
#include <thread>

#include "engine/log.h"

namespace platform {
// The handle behind engine::Texture. A null tex on a lazy picture means its pixels are not made
// yet or were let go, and resolve() makes them again; so source may be called more than once.
struct SdlTexture : engine::Texture {
    SDL_Texture* tex = nullptr;
    // Lazy: the pixels come from `source` when first drawn and may be let go.
    engine::PixelSource source;
    bool lazy = false;
    bool failed = false;                 // the source gave nothing usable; not asked again
    bool opaque = false;                 // every pixel fully opaque
    // The iterator below is valid only while this is true. Only upload() sets it, so plain
    // textures and targets never count against the budget.
    bool in_lru = false;
    std::list<SdlTexture*>::iterator lru;
    // Compared with record_gen_, which drop_record() raises, so old marks expire without visiting
    // any texture.
    std::uint64_t recorded = 0;          // the screen record that last drew it
};

}  // namespace platform

namespace engine {

// Writes 8-bit RGBA rows without padding; image.pixels must hold width * height * 4 bytes. An
// empty image gives false.
bool save_png(const RgbaImage& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0) return false;
    // The surface borrows the image's memory rather than copying it, and freeing the surface
    // leaves that memory alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return rc == 0;
}
// Returns an empty image, with width and height 0, when the file cannot be read or converted.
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
    // Copied row by row because a surface's pitch may be larger than its width times 4, while
    // RgbaImage has no gaps between rows.
    for (int row = 0; row < s->h; ++row)
        std::memcpy(img.pixels.data() + std::size_t(row) * s->w * 4, static_cast<std::uint8_t*>(s->pixels) + row * s->pitch,
                    std::size_t(s->w) * 4);
    SDL_FreeSurface(s);
    return img;
}
}  // namespace engine

namespace platform {

using engine::Color;

// A drawing call of a screen frame that nobody watches, kept to be replayed.
// Made in place in the record and left unset where its kind has no use for
// a field: noting a call is most of what an unwatched frame costs.
struct SdlRenderer::Command {
    Command() {}   // no zeroing: every kind sets what it reads
    enum class Kind : std::uint8_t { Clear, Fill, Triangles, Quad, Clip } kind;
    std::uint8_t blend;   // engine::BlendMode
    bool flip_x, flip_y, on;
    Color color;
    // The kind decides which member is live. A field that its kind does not set holds garbage, so
    // replay() must read exactly what the noting call wrote.
    union {
        float f[10];      // fill: x y w h; quad: sx sy sw sh dx dy dw dh pivot_x pivot_y
        int clip[4];
        struct {
            // An offset and not a pointer, because record_vertices_ may move in memory as later
            // calls add to it.
            std::uint32_t first, count;   // vertices in record_vertices_
        } v;
    };
    double alpha, angle;
    SdlTexture* tex;
    engine::BlendMode blend_mode() const { return engine::BlendMode(blend); }
};

SdlRenderer::SdlRenderer() = default;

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
// Clamps to 0..1 and rounds to a byte: 0.5 gives 128 and 1.7 gives 255.
std::uint8_t a8(double a) { return std::uint8_t(std::lround(std::clamp(a, 0.0, 1.0) * 255)); }
// Looks at the fourth byte of each pixel. An image without pixels counts as not opaque, so it
// never takes the copying path in real_texture_quad().
bool all_opaque(const engine::RgbaImage& img) {
    for (std::size_t i = 3; i < img.pixels.size(); i += 4)
        if (img.pixels[i] != 255) return false;
    return !img.pixels.empty();
}
}  // namespace

// Makes a renderer that draws into a memory surface of fixed size, or returns null with a log
// line. The scale hint is set first because SDL applies it to a texture when the texture is
// created.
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
    // On failure the destructor of r frees the surface already made.
    if (!r->renderer_) {
        engine::log_line(std::string("cannot make the software renderer: ") + SDL_GetError());
        return nullptr;
    }
    r->screen_w_ = w;
    r->screen_h_ = h;
    return r;
}

// Opens a resizable window. On a high-density display the output can have more pixels than w by h,
// so the screen size is taken from refresh_size() and not from the arguments.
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
    // Falls back to software drawing when no accelerated renderer with target textures is to be
    // had.
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        engine::log_line(std::string("cannot make a renderer: ") + SDL_GetError());
        return nullptr;
    }
    r->refresh_size();
    return r;
}

SdlRenderer::~SdlRenderer() {
    // Done while the renderer still lives, because it destroys the textures whose freeing was put
    // off.
    drop_record();
    // Handles still held elsewhere are freed by their holders; their SDL
    // textures go with the renderer.
    for (SdlTexture* t : lru_) t->tex = nullptr, t->in_lru = false;
    lru_.clear();
    // The renderer goes before the surface it draws on and the window it belongs to.
    if (screen_) SDL_DestroyTexture(screen_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

// Fits the screen texture to the window's present size and then binds again whatever was being
// drawn on. A size change makes a new texture, so the old picture is lost and has to be drawn
// afresh.
void SdlRenderer::refresh_size() {
    if (!window_) return;
    // With a target bound, SDL would report the size of that target and not of the window.
    SDL_SetRenderTarget(renderer_, nullptr);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (!screen_ || w != screen_w_ || h != screen_h_) {
        if (screen_) SDL_DestroyTexture(screen_);
        // A window can report a size of 0, for which SDL makes no texture; hence at least 1 by 1.
        screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, std::max(1, w),
                                    std::max(1, h));
        if (!screen_) engine::log_line(std::string("cannot make the screen texture: ") + SDL_GetError());
    }
    screen_w_ = w;
    screen_h_ = h;
    if (target_) SDL_SetRenderTarget(renderer_, static_cast<SdlTexture*>(target_)->tex);
    else bind_screen();
}

// If the screen texture could not be made this binds null, which is SDL's default target, the
// window itself.
void SdlRenderer::bind_screen() { SDL_SetRenderTarget(renderer_, screen_); }

int SdlRenderer::output_width() const { return target_ ? target_->w : screen_w_; }
int SdlRenderer::output_height() const { return target_ ? target_->h : screen_h_; }
int SdlRenderer::screen_width() const { return screen_w_; }
int SdlRenderer::screen_height() const { return screen_h_; }

// A window is measured again each frame, which is how a resize is noticed; a memory image keeps
// its size.
void SdlRenderer::begin_frame() {
    if (window_) refresh_size();
}

// ---------------------------------------------------------------- the screen record

using engine::Texture;


// Only sets the flag. A record that already stands is kept and is drawn at the next real work on
// the screen, or dropped by the next clear.
void SdlRenderer::set_screen_watched(bool watched) { watched_ = watched; }

// Real work on the screen while a record stands: the record is drawn first,
// so what lands on the screen keeps its order.
void SdlRenderer::before_real_screen_work() {
    // Drawing on a surface does not touch the screen, so the record may go on standing meanwhile.
    // The replaying_ test keeps a replay from starting itself again.
    if (!target_ && !replaying_ && !record_.empty()) replay();
}

// Draws the noted calls on the screen in their order and then drops them. Lazy pictures are
// resolved only now, so a frame that is never replayed never has to make its pictures.
void SdlRenderer::replay() {
    replaying_ = true;
    // set_target() can call this while another surface is bound, so the binding is remembered and
    // put back at the end.
    SDL_Texture* const bound = SDL_GetRenderTarget(renderer_);
    SDL_Texture* const screen = window_ ? screen_ : nullptr;
    if (bound != screen) SDL_SetRenderTarget(renderer_, screen);
    for (const Command& c : record_) {
        switch (c.kind) {
            case Command::Kind::Clear: real_clear(c.color, c.alpha); break;
            case Command::Kind::Fill:
                real_fill_rect(c.f[0], c.f[1], c.f[2], c.f[3], c.color, c.alpha, c.blend_mode());
                break;
            case Command::Kind::Triangles:
                real_triangles(record_vertices_.data() + c.v.first, c.v.count, c.tex, c.blend_mode());
                break;
            case Command::Kind::Quad:
                real_texture_quad(c.tex, c.f[0], c.f[1], c.f[2], c.f[3], c.f[4], c.f[5], c.f[6], c.f[7], c.angle,
                                  c.f[8], c.f[9], c.flip_x, c.flip_y, c.color, c.alpha, c.blend_mode());
                break;
            case Command::Kind::Clip: real_set_clip(c.on, c.clip[0], c.clip[1], c.clip[2], c.clip[3]); break;
        }
    }
    if (bound != screen) SDL_SetRenderTarget(renderer_, bound);
    replaying_ = false;
    // Comes after the last draw, because it frees the destroyed textures that the commands still
    // pointed to.
    drop_record();
}

// Forgets the noted calls and carries out the destructions that waited for them. Raising the
// generation makes the recorded mark of each texture out of date at once.
void SdlRenderer::drop_record() {
    record_.clear();
    record_vertices_.clear();
    ++record_gen_;
    for (SdlTexture* t : graveyard_) really_destroy(t);
    graveyard_.clear();
}

// ---------------------------------------------------------------- drawing

void SdlRenderer::clear(Color c, double alpha) {
    if (!target_ && !replaying_) {
        // A clear covers the whole screen (it ignores the clip), so nothing
        // noted before it can show.
        drop_record();
        if (!watched_) {
            Command& cmd = record_.emplace_back();
            cmd.kind = Command::Kind::Clear;
            cmd.color = c;
            cmd.alpha = alpha;
            return;
        }
    }
    // Reached for a surface, during a replay, or for a watched screen.
    real_clear(c, alpha);
}

void SdlRenderer::real_clear(Color c, double alpha) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, a8(alpha));
    SDL_RenderClear(renderer_);
}

// The pattern shared by triangles(), texture_quad() and set_clip(): note the call when recording;
// otherwise draw any standing record first, so the order on the screen holds, and then do the
// work.
void SdlRenderer::fill_rect(float x, float y, float w, float h, Color c, double alpha, engine::BlendMode blend) {
    if (recording()) {
        Command& cmd = record_.emplace_back();
        cmd.kind = Command::Kind::Fill;
        cmd.f[0] = x, cmd.f[1] = y, cmd.f[2] = w, cmd.f[3] = h;
        cmd.color = c;
        cmd.alpha = alpha;
        cmd.blend = std::uint8_t(blend);
        return;
    }
    before_real_screen_work();
    real_fill_rect(x, y, w, h, c, alpha, blend);
}

void SdlRenderer::real_fill_rect(float x, float y, float w, float h, Color c, double alpha, engine::BlendMode blend) {
    SDL_SetRenderDrawBlendMode(renderer_, sdl_blend(blend));
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, a8(alpha));
    SDL_FRect r{x, y, w, h};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderer::triangles(const std::vector<engine::Vertex>& v, engine::Texture* tex, engine::BlendMode blend) {
    if (v.size() < 3) return;
    if (recording()) {
        Command& cmd = record_.emplace_back();
        cmd.kind = Command::Kind::Triangles;
        cmd.tex = static_cast<SdlTexture*>(tex);
        // Tells destroy_texture() and set_target() that the record needs this texture as it is
        // now.
        if (cmd.tex) cmd.tex->recorded = record_gen_;
        cmd.blend = std::uint8_t(blend);
        cmd.v.first = std::uint32_t(record_vertices_.size());
        cmd.v.count = std::uint32_t(v.size());
        // Copied, because the caller may change or free its list before the record is replayed.
        record_vertices_.insert(record_vertices_.end(), v.begin(), v.end());
        return;
    }
    before_real_screen_work();
    real_triangles(v.data(), v.size(), tex, blend);
}

void SdlRenderer::real_triangles(const engine::Vertex* v, std::size_t n, engine::Texture* tex,
                                 engine::BlendMode blend) {
    std::vector<SDL_Vertex> sv(n);
    for (std::size_t i = 0; i < n; ++i) {
        sv[i].position = SDL_FPoint{v[i].x, v[i].y};
        sv[i].color = SDL_Color{v[i].color.r, v[i].color.g, v[i].color.b, a8(v[i].alpha)};
        sv[i].tex_coord = SDL_FPoint{v[i].u, v[i].v};
    }
    SDL_Texture* t = tex ? resolve(tex) : nullptr;
    // A picture that cannot be had draws nothing; going on with a null texture would paint plain
    // coloured triangles in its place.
    if (tex && !t) return;
    if (t) {
        SDL_SetTextureBlendMode(t, sdl_blend(blend));
        // Tint and alpha come with the vertices here, so whatever real_texture_quad() last set on
        // the texture is reset.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, sdl_blend(blend));
    }
    // SDL wants whole triangles: of 8 vertices the first 6 are drawn and 2 are left out.
    SDL_RenderGeometry(renderer_, t, sv.data(), int(n - n % 3), nullptr, 0);
}

void SdlRenderer::texture_quad(engine::Texture* tex, float sx, float sy, float sw, float sh, float dx, float dy,
                               float dw, float dh, double angle, float pivot_x, float pivot_y, bool flip_x,
                               bool flip_y, Color tint, double alpha, engine::BlendMode blend) {
    if (!tex || dw == 0 || dh == 0) return;
    // Wholly off the output (a long list's far rows): nothing to draw, and
    // no picture to make for it.
    {
        // A negative width or height is allowed for: dx 10 with dw -4 spans 6 to 10.
        float x0 = std::min(dx, dx + dw), x1 = std::max(dx, dx + dw);
        float y0 = std::min(dy, dy + dh), y1 = std::max(dy, dy + dh);
        if (angle != 0) {
            // Turned about the pivot: the circle through the farthest corner bounds it.
            const float cx = dx + pivot_x, cy = dy + pivot_y;
            // Example: a 100x40 quad at 0,0 with its pivot at 50,20 has rx 50 and ry 20, so r is
            // about 53.9 and x runs from -3.9 to 103.9 whatever the angle.
            const float rx = std::max(std::abs(x0 - cx), std::abs(x1 - cx));
            const float ry = std::max(std::abs(y0 - cy), std::abs(y1 - cy));
            const float r = std::sqrt(rx * rx + ry * ry);
            x0 = cx - r, x1 = cx + r, y0 = cy - r, y1 = cy + r;
        }
        // One pixel of slack keeps quads that only touch the edge: on an output 100 wide, a left
        // side at 101 is kept and one at 101.5 is skipped.
        if (x1 < -1 || y1 < -1 || x0 > float(output_width()) + 1 || y0 > float(output_height()) + 1) return;
    }
    if (recording()) {
        Command& cmd = record_.emplace_back();
        cmd.kind = Command::Kind::Quad;
        cmd.tex = static_cast<SdlTexture*>(tex);
        cmd.tex->recorded = record_gen_;
        cmd.f[0] = sx, cmd.f[1] = sy, cmd.f[2] = sw, cmd.f[3] = sh, cmd.f[4] = dx;
        cmd.f[5] = dy, cmd.f[6] = dw, cmd.f[7] = dh, cmd.f[8] = pivot_x, cmd.f[9] = pivot_y;
        cmd.angle = angle;
        cmd.flip_x = flip_x, cmd.flip_y = flip_y;
        cmd.color = tint;
        cmd.alpha = alpha;
        cmd.blend = std::uint8_t(blend);
        return;
    }
    before_real_screen_work();
    real_texture_quad(tex, sx, sy, sw, sh, dx, dy, dw, dh, angle, pivot_x, pivot_y, flip_x, flip_y, tint, alpha, blend);
}

void SdlRenderer::real_texture_quad(engine::Texture* tex, float sx, float sy, float sw, float sh, float dx, float dy,
                                    float dw, float dh, double angle, float pivot_x, float pivot_y, bool flip_x,
                                    bool flip_y, Color tint, double alpha, engine::BlendMode blend) {
    // May make the pixels of a lazy picture here, and so let other pictures go to stay within the
    // budget.
    SDL_Texture* t = resolve(tex);
    if (!t) return;
    // An opaque picture drawn unturned at full alpha covers what is under it:
    // copied, not blended (the same pixels, a good deal less work).
    const bool copy = static_cast<SdlTexture*>(tex)->opaque && blend == engine::BlendMode::Normal && angle == 0 &&
                      a8(alpha) == 255;
    // Full alpha is judged after rounding to a byte: 0.999 becomes 255 and is copied, 0.99 becomes
    // 252 and is blended.
    SDL_SetTextureBlendMode(t, copy ? SDL_BLENDMODE_NONE : sdl_blend(blend));
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, a8(alpha));
    // SDL takes the source in whole pixels: the corner is rounded down and the size to the
    // nearest, but never below 1. An sx of 3.7 with sw 0.3 reads one column at 3.
    SDL_Rect src{int(std::floor(sx)), int(std::floor(sy)), std::max(1, int(std::lround(sw))),
                 std::max(1, int(std::lround(sh)))};
    SDL_FRect dst{dx, dy, dw, dh};
    // Measured from the quad's corner dx, dy and not from the screen's; the bounding circle in
    // texture_quad() adds dx and dy for that reason.
    SDL_FPoint centre{pivot_x, pivot_y};
    int flip = (flip_x ? SDL_FLIP_HORIZONTAL : 0) | (flip_y ? SDL_FLIP_VERTICAL : 0);
    // SDL turns clockwise; the game's angles are counterclockwise.
    SDL_RenderCopyExF(renderer_, t, &src, &dst, -angle, &centre, SDL_RendererFlip(flip));
}

// Noted among the draws and not applied at once, so that each replayed draw meets the clip it was
// issued under.
void SdlRenderer::set_clip(bool on, int x, int y, int w, int h) {
    if (recording()) {
        Command& cmd = record_.emplace_back();
        cmd.kind = Command::Kind::Clip;
        cmd.on = on;
        cmd.clip[0] = x, cmd.clip[1] = y, cmd.clip[2] = w, cmd.clip[3] = h;
        return;
    }
    before_real_screen_work();
    real_set_clip(on, x, y, w, h);
}

void SdlRenderer::real_set_clip(bool on, int x, int y, int w, int h) {
    if (!on) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // A negative size becomes an empty rectangle.
    SDL_Rect r{x, y, std::max(0, w), std::max(0, h)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::present() {
    if (window_ && screen_) {
        before_real_screen_work();
        // The frame is kept in a texture and copied to the window, because a window's back buffer
        // need not survive presenting; screen_ can still be read or drawn on afterwards.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        // Puts back the binding that held before, so a caller in the middle of drawing on a
        // surface is not moved to the window.
        if (target_) SDL_SetRenderTarget(renderer_, static_cast<SdlTexture*>(target_)->tex);
        else bind_screen();
        return;
    }
    // Headless the image is the screen: nothing to show, and a frame nobody
    // watches stays a record until somebody reads it.
    if (!recording()) SDL_RenderPresent(renderer_);
}

// ---------------------------------------------------------------- textures

engine::Texture* SdlRenderer::create_texture(const engine::RgbaImage& image) {
    // Null for an empty image, so callers must expect a null handle here as well as when SDL
    // fails.
    if (image.width <= 0 || image.height <= 0) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!t) {
        engine::log_line(std::string("cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto* out = new SdlTexture;
    out->tex = t;
    out->w = image.width;
    out->h = image.height;
    // Found once at creation, since scanning the pixels at each draw would cost more than the
    // copying path saves.
    out->opaque = all_opaque(image);
    // Ties the handle to this renderer; made_here() is asked before its SDL texture is used.
    out->maker = serial();
    return out;
}

// Makes a surface that can be drawn on and then drawn as a picture. Its opaque flag stays false,
// because later drawing may change any pixel.
engine::Texture* SdlRenderer::create_target(int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        engine::log_line(std::string("cannot make a surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    auto* out = new SdlTexture;
    out->tex = t;
    out->w = w;
    out->h = h;
    // set_target() refuses textures without this flag.
    out->target = true;
    out->maker = serial();
    return out;
}

// Stores only the size and the source. The size is a promise: upload() rejects pixels of any other
// size.
engine::Texture* SdlRenderer::create_lazy_texture(int w, int h, engine::PixelSource make) {
    if (w <= 0 || h <= 0 || !make) return nullptr;
    auto* out = new SdlTexture;
    out->w = w;
    out->h = h;
    out->lazy = true;
    out->source = std::move(make);
    out->maker = serial();
    return out;
}

// Sets the limit in bytes for lazy pictures, 0 meaning none. A smaller limit takes effect at once,
// and with no picture to keep even the last one may go.
void SdlRenderer::set_picture_budget(std::size_t bytes) {
    picture_budget_ = bytes;
    trim(nullptr);
}

// Gives a lazy picture its SDL texture and makes it the most recently drawn. Call only while
// t->tex is null, or the old texture would be lost and the picture listed twice.
void SdlRenderer::upload(SdlTexture* t, const engine::RgbaImage& img) {
    if (img.width != t->w || img.height != t->h || img.pixels.size() != std::size_t(t->w) * t->h * 4) {
        engine::log_line("a picture came out " + std::to_string(img.width) + "x" + std::to_string(img.height) +
                         " instead of " + std::to_string(t->w) + "x" + std::to_string(t->h) + "; not drawn");
        // Without this mark the source would run again, and the line be logged again, at each
        // draw.
        t->failed = true;
        return;
    }
    SDL_Texture* st = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->w, t->h);
    if (!st) {
        engine::log_line(std::string("cannot make a texture: ") + SDL_GetError());
        t->failed = true;
        return;
    }
    SDL_UpdateTexture(st, nullptr, img.pixels.data(), t->w * 4);
    SDL_SetTextureBlendMode(st, SDL_BLENDMODE_BLEND);
    t->tex = st;
    t->opaque = all_opaque(img);
    lru_.push_front(t);
    t->lru = lru_.begin();
    t->in_lru = true;
    picture_bytes_ += std::size_t(t->w) * t->h * 4;
    // Comes after the picture is listed and counted, so that older ones make room for it.
    trim(t);
}

// The one way from a handle to something SDL can draw. Null for a handle of another renderer and
// for a picture that failed; callers then skip the draw.
SDL_Texture* SdlRenderer::resolve(engine::Texture* base) {
    auto* t = static_cast<SdlTexture*>(base);
    if (!made_here(t)) return nullptr;
    if (t->tex) {
        // Splicing moves the entry to the front without invalidating t->lru.
        if (t->in_lru && t->lru != lru_.begin()) lru_.splice(lru_.begin(), lru_, t->lru);
        return t->tex;
    }
    if (!t->lazy || t->failed) return nullptr;
    upload(t, t->source());
    return t->tex;
}

// Lets the pixels go but keeps the handle, so a lazy picture is simply made again at its next
// draw. Textures outside the list are left untouched.
void SdlRenderer::evict(SdlTexture* t) {
    if (!t->in_lru) return;
    lru_.erase(t->lru);
    t->in_lru = false;
    // Must match what upload() added, or the total drifts away from what is held.
    picture_bytes_ -= std::size_t(t->w) * t->h * 4;
    if (t->tex) SDL_DestroyTexture(t->tex);
    t->tex = nullptr;
}

// Lets the least recently drawn pictures go until the rest fit the budget;
// `keep` (the one just made) stays even when it alone is over.
void SdlRenderer::trim(const SdlTexture* keep) {
    if (picture_budget_ == 0) return;
    while (picture_bytes_ > picture_budget_ && !lru_.empty() && lru_.back() != keep) evict(lru_.back());
}

// Makes lazy pictures ahead of their first draw. The sources run on several threads at once and
// must allow that; the SDL uploads stay on the calling thread, since a renderer may be used from
// one thread only.
void SdlRenderer::warm(const std::vector<engine::Texture*>& textures) {
    // A headless run draws only the frames somebody looks at; waiting for
    // those costs nothing that a player sees.
    if (!window_) return;
    std::vector<SdlTexture*> todo;
    for (engine::Texture* base : textures) {
        auto* t = static_cast<SdlTexture*>(base);
        // A picture listed twice is taken once; a second upload would replace its texture without
        // freeing the first.
        if (made_here(t) && t->lazy && !t->tex && !t->failed &&
            std::find(todo.begin(), todo.end(), t) == todo.end())
            todo.push_back(t);
    }
    // No more than the budget holds, or the first ones would be let go again.
    if (picture_budget_ > 0) {
        std::size_t bytes = picture_bytes_, n = 0;
        for (; n < todo.size(); ++n) {
            const std::size_t b = std::size_t(todo[n]->w) * todo[n]->h * 4;
            // Example: with 10 MB held, a budget of 30 and three pictures of 12, the first brings
            // it to 22, the second would make 34, and the loop ends with one. Earlier entries
            // therefore have priority.
            if (bytes + b > picture_budget_) break;
            bytes += b;
        }
        todo.resize(n);
    }
    if (todo.empty()) return;
    // Sized before the threads start, so each one writes to its own slot and nothing moves.
    std::vector<engine::RgbaImage> images(todo.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // The atomic counter gives each index to exactly one thread, so no further locking is
        // needed.
        for (std::size_t i; (i = next.fetch_add(1)) < todo.size();) images[i] = todo[i]->source();
    };
    // hardware_concurrency() may return 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t n = std::min<std::size_t>({cores, 8, todo.size()});
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too: 4 cores and 10 pictures give 3 new
    // threads.
    for (std::size_t i = 1; i < n; ++i) threads.emplace_back(worker);
    worker();
    for (auto& th : threads) th.join();
    for (std::size_t i = 0; i < todo.size(); ++i) upload(todo[i], images[i]);
}

void SdlRenderer::really_destroy(SdlTexture* t) {
    // Clears tex for a picture in the list, so the next line frees only textures that were never
    // in it.
    evict(t);
    if (t->tex) SDL_DestroyTexture(t->tex);
    delete t;
}

void SdlRenderer::destroy_texture(engine::Texture* base) {
    if (!base) return;
    // Unbound first, so that later drawing does not go to a freed surface.
    if (target_ == base) set_target(nullptr);
    auto* t = static_cast<SdlTexture*>(base);
    if (!made_here(t)) {
        // Made by a renderer that is gone (its pixels went with it) or by
        // one that draws nothing: only the handle is left to free.
        delete base;
        return;
    }
    // The caller must treat the handle as gone either way; when the record names it, only the
    // freeing waits for drop_record().
    if (t->recorded == record_gen_ && !record_.empty()) {
        graveyard_.push_back(t);   // the record still draws it
        return;
    }
    really_destroy(t);
}

int SdlRenderer::texture_width(const engine::Texture* t) const { return t ? t->w : 0; }
int SdlRenderer::texture_height(const engine::Texture* t) const { return t ? t->h : 0; }

// Sends drawing to a surface, or back to the screen for null. A texture that is no target, or
// comes from another renderer, is refused and the present target stays.
void SdlRenderer::set_target(engine::Texture* target) {
    if (target && (!target->target || !made_here(target))) return;
    // A surface the record draws is about to change: draw the record first.
    if (target && static_cast<SdlTexture*>(target)->recorded == record_gen_ && !record_.empty()) replay();
    target_ = target;
    if (target) SDL_SetRenderTarget(renderer_, static_cast<SdlTexture*>(target)->tex);
    else if (window_) bind_screen();
    else SDL_SetRenderTarget(renderer_, nullptr);
}

// Returns the present target, or the screen when there is none. Reading the screen is what turns
// an unwatched headless frame into real pixels.
engine::RgbaImage SdlRenderer::read_pixels() {
    before_real_screen_work();
    engine::RgbaImage img;
    img.width = output_width();
    img.height = output_height();
    img.pixels.resize(std::size_t(img.width) * img.height * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), img.width * 4) != 0) {
        engine::log_line(std::string("cannot read the screen back: ") + SDL_GetError());
        // A failed read gives an empty image, not a black one of full size.
        img = {};
    }
    return img;
}

}  // namespace platform
