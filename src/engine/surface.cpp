/*
 * Keeps off-screen textures under numeric ids, lets drawing go into them, and turns their pixels
 * or the screen's into images and sprites. Drawing, reading and clearing look an id up through
 * entry, which accepts it only while the renderer that made the texture is still the running one.
 * Lasting target changes go on a stack, set and reset in pairs; clears and pixel reads bind a
 * target briefly through with_target and leave that stack alone.
 */
#include "engine/surface.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/image_ops.h"
#include "engine/log.h"
#include "engine/sprite_loader.h"

namespace engine {

namespace {

struct SurfaceEntry {
    Texture* texture = nullptr;
    // texture may be used only while this equals the running renderer's serial; otherwise the
    // pointer belongs to another renderer.
    std::uint64_t renderer = 0;   // serial of the renderer that made it
    int w = 0, h = 0;
};

struct Surfaces {
    std::unordered_map<SurfaceId, SurfaceEntry> live;
    // Only counts up, so the id of a freed surface is not handed out again.
    SurfaceId next = 1;
    // Each surface_set_target remembers the target it replaced.
    struct Pushed {
        SurfaceId id;
        Texture* previous;
    };
    std::vector<Pushed> stack;
};

Surfaces& surfaces() {
    static Surfaces s;
    return s;
}

Renderer* rend() {
    Game* g = Game::current();
    return g ? g->renderer() : nullptr;
}

// The entry of a surface made by the running renderer, or nullptr.
SurfaceEntry* entry(SurfaceId id) {
    auto it = surfaces().live.find(id);
    if (it == surfaces().live.end()) return nullptr;
    Renderer* r = rend();
    // A non-null result also means that rend() is non-null, which callers rely on without
    // checking. The entry of an earlier renderer stays in live until surface_free erases it.
    return r && it->second.renderer == r->serial() ? &it->second : nullptr;
}

// Runs fn with `t` bound as the renderer's target, then puts the old one back.
template <class Fn>
void with_target(Renderer* r, Texture* t, Fn fn) {
    Texture* previous = r->target();
    r->set_target(t);
    fn();
    r->set_target(previous);
}

}  // namespace

SurfaceId surface_create(int w, int h) {
    Renderer* r = rend();
    if (!r || w <= 0 || h <= 0) {
        log_line("surface_create: cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " surface" +
                 (r ? "" : " without a renderer"));
        return no_surface;
    }
    Texture* t = r->create_target(w, h);
    if (!t) return no_surface;
    // Starts the surface fully transparent, without changing the target the caller has bound.
    with_target(r, t, [&] { r->clear(colors::black, 0); });
    Surfaces& s = surfaces();
    const SurfaceId id = s.next++;
    s.live[id] = SurfaceEntry{t, r->serial(), w, h};
    return id;
}

bool surface_exists(SurfaceId id) { return entry(id) != nullptr; }

int surface_width(SurfaceId id) {
    const SurfaceEntry* e = entry(id);
    return e ? e->w : 0;
}

int surface_height(SurfaceId id) {
    const SurfaceEntry* e = entry(id);
    return e ? e->h : 0;
}

void surface_free(SurfaceId& id) {
    Surfaces& s = surfaces();
    auto it = s.live.find(id);
    if (it == s.live.end()) {
        log_line("surface_free: no surface " + std::to_string(id) + " (freed twice?)");
        return;
    }
    // A surface still in use as a target: unwind the targets down to below it.
    for (std::size_t i = 0; i < s.stack.size(); ++i)
        if (s.stack[i].id == id) {
            // With A, B and C set in that order, freeing B finds i = 1 and resets twice, which
            // leaves A bound. C must go too, because its stack entry holds B's texture as the
            // target to return to. This comes before destroy_texture, so the texture is no longer
            // bound when it goes.
            log_line("surface_free: surface " + std::to_string(id) + " is still a drawing target; resetting the target");
            while (s.stack.size() > i) surface_reset_target();
            break;
        }
    Renderer* r = rend();
    if (r && it->second.renderer == r->serial()) r->destroy_texture(it->second.texture);
    s.live.erase(it);
    id = no_surface;
}

// On success a target and a mapping are both pushed, and one surface_reset_target takes both off.
// On false nothing was pushed, so the caller must not reset.
bool surface_set_target(SurfaceId id) {
    SurfaceEntry* e = entry(id);
    if (!e) {
        log_line("surface_set_target: no surface " + std::to_string(id));
        return false;
    }
    Renderer* r = rend();
    surfaces().stack.push_back({id, r->target()});
    r->set_target(e->texture);
    gfx::push_mapping(gfx::Mapping{0, 0, 1, 1});
    return true;
}

void surface_reset_target() {
    Surfaces& s = surfaces();
    if (s.stack.empty()) {
        log_line("surface_reset_target: no surface target is set");
        return;
    }
    const Surfaces::Pushed p = s.stack.back();
    s.stack.pop_back();
    if (Renderer* r = rend()) r->set_target(p.previous);
    gfx::pop_mapping();
}

void surface_clear(SurfaceId id, Color c, double alpha) {
    SurfaceEntry* e = entry(id);
    if (!e) return;
    Renderer* r = rend();
    with_target(r, e->texture, [&] { r->clear(c, alpha); });
}

void draw_surface(SurfaceId id, double x, double y, Color tint, double alpha) {
    if (const SurfaceEntry* e = entry(id)) gfx::texture(e->texture, x, y, e->w, e->h, tint, alpha);
}

void draw_surface_stretched(SurfaceId id, double x, double y, double w, double h, Color tint, double alpha) {
    if (const SurfaceEntry* e = entry(id)) gfx::texture(e->texture, x, y, w, h, tint, alpha);
}

RgbaImage surface_read(SurfaceId id) {
    RgbaImage img;
    SurfaceEntry* e = entry(id);
    if (!e) return img;
    Renderer* r = rend();
    with_target(r, e->texture, [&] { img = r->read_pixels(); });
    return img;
}

// The pixels are read once, so later drawing on the surface does not show in the sprite. At scale
// 2 a surface 200 pixels wide gives a sprite 100 room units wide.
SpriteId surface_to_sprite(SurfaceId id, double scale) {
    const RgbaImage img = surface_read(id);
    if (img.width == 0) return no_sprite;
    return add_image_sprite("", img, Vec2{0, 0}, scale);
}

// Works on a copy of the pixels and writes it back at the end, so each false return leaves the
// surface as it was.
bool surface_erase_with(SurfaceId target, SpriteId mask, double frame, double x, double y, double xscale,
                        double yscale, double angle) {
    SurfaceEntry* e = entry(target);
    if (!e || !sprites().at(mask)) return false;
    Renderer* r = rend();
    RgbaImage pixels = surface_read(target);
    if (pixels.width != e->w || pixels.height != e->h) return false;

    // The mask's picture where it would land on the surface, on a clear
    // scratch target of the same size: its alpha is the mask's coverage.
    Texture* scratch = r->create_target(e->w, e->h);
    if (!scratch) return false;
    RgbaImage coverage;
    with_target(r, scratch, [&] {
        r->clear(colors::black, 0);
        // The caller's colour, alpha and blend mode could otherwise alter the coverage; they are
        // saved, reset for this one draw and put back.
        const Color c = gfx::color();
        const double a = gfx::alpha();
        const BlendMode b = gfx::blend();
        gfx::reset_state();
        gfx::push_mapping(gfx::Mapping{0, 0, 1, 1});
        gfx::sprite_ext(mask, frame, x, y, xscale, yscale, angle, colors::white, 1);
        gfx::pop_mapping();
        gfx::set_color(c), gfx::set_alpha(a), gfx::set_blend(b);
        coverage = r->read_pixels();
    });
    r->destroy_texture(scratch);
    image::subtract_alpha(pixels, coverage);

    // Back into the surface: copied, not blended, so the lowered alpha stays.
    Texture* result = r->create_texture(pixels);
    if (!result) return false;
    with_target(r, e->texture, [&] {
        r->clear(colors::black, 0);
        r->texture_quad(result, 0, 0, float(e->w), float(e->h), 0, 0, float(e->w), float(e->h), 0, 0, 0, false,
                        false, colors::white, 1, BlendMode::None);
    });
    r->destroy_texture(result);
    return true;
}

SpriteId get_blur_back(int w) {
    Renderer* r = rend();
    if (!r || w <= 0 || r->screen_width() <= 0 || r->screen_height() <= 0) return no_sprite;
    RgbaImage screen;
    // A null target stands for the screen, so this captures the screen even while a surface is the
    // target.
    with_target(r, nullptr, [&] { screen = r->read_pixels(); });
    if (screen.width <= 0 || screen.height <= 0) return no_sprite;
    if (w > screen.width) {
        // A capture is a shrunk, softened screen; wider than the screen only costs memory.
        log_line("get_blur_back: width " + std::to_string(w) + " is wider than the screen; using " +
                 std::to_string(screen.width));
        w = screen.width;
    }
    // Keeps the screen's shape: a 1080x1920 screen at w = 270 gives h = 270 * 1920 / 1080 = 480.
    // At least 1, since a very wide screen could round to 0.
    const int h = std::max(1, int(std::lround(double(w) * screen.height / screen.width)));
    RgbaImage img = image::resize(screen, w, h);
    // The capture is a picture of the screen, never see-through.
    image::make_opaque(img);
    // The vertical amount follows the picture's shape: 270x480 gives about 1.78, against 1 across.
    const double down = double(h) / w;
    for (int pass = 0; pass < 2; ++pass) {
        img = image::blur_x(img, 1);
        img = image::blur_y(img, down);
    }
    return add_image_sprite("", img, Vec2{0, 0}, 1);
}

}  // namespace engine
