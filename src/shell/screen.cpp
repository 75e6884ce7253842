/*
 * Fits the room's view to the shape of the display and works out from it what the shell draws and
 * where. fitToScreen sets the view, the GUI size and deltaH; visible_area and mantain read that
 * view, so their results follow the last fit and need a new call after it changes. The menu
 * background functions share one test of whether the middle picture alone covers the output, and
 * the draw_sprite_shd family passes its work to draw_sprite_shadowed.
 */
#include "shell/screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/game.h"
#include "engine/gfx.h"
#include "shell/globals.h"

namespace shell {

using engine::game;

// Rooms named here get a margin around the view in fitToScreen, and visible_area does not clip
// them to a background.
bool is_well_room(const std::string& n) { return n == "room_well" || n == "room_well_editor"; }

void fitToScreen() {
    engine::Game& g = game();
    engine::Room& r = g.room();
    // The lower bound of 1 avoids a division by zero when the display reports no size.
    const double dw = std::max(1, g.display_width()), dh = std::max(1, g.display_height());
    const double k = dh / dw;
    const double W = r.width(), H = r.height(), m = kWellMargin;
    const bool well = is_well_room(r.name());
    engine::View& v = r.view;
    if (k > kAspectThreshold) {
        // The full room width is kept and the height follows the display, centred on the room.
        // With W 1152, H 2048 and k 2.5, vh is 2880 and the top lies at -416, which is also
        // deltaH.
        const double vh = W * k;
        // The margin is m above and below but m / k at the sides, so height over width is still k
        // and the picture is not distorted.
        if (well) v = {-m / k, (H - vh) / 2 - m, W + 2 * m / k, vh + 2 * m};
        else v = {0, (H - vh) / 2, W, vh};
        G().deltaH = (H - vh) / 2;
    } else {
        // Here the full height is kept and the width follows: H 2048 and k 1.6 give vw 1280, so a
        // room 1152 wide starts at x -64. Nothing is added above the room, hence deltaH 0.
        const double vw = H / k;
        if (well) v = {(W - vw) / 2 - m, -m * k, vw + 2 * m, H + 2 * m * k};
        else v = {(W - vw) / 2, 0, vw, H};
        G().deltaH = 0;
    }
    r.gui_width = W;
    r.gui_height = H;
}

// Scales a length given for a room kLengthReference high to the current room; a v equal to the
// reference gives the whole room height.
double kvo(double v) { return v / kLengthReference * game().room().height(); }

engine::Rect visible_area() {
    engine::Room& r = game().room();
    const engine::View& v = r.view;
    engine::Rect a{v.x, v.y, v.right(), v.bottom()};
    if (is_well_room(r.name())) return a;
    engine::Instance* bg = r.first_named("obj_bg");
    if (!bg) bg = r.first_named("obj_bg_play");
    if (!bg) return a;
    // The result is the overlap of view and background: a view from -64 to 1216 over a background
    // from 0 to 1152 gives 0 to 1152.
    const engine::Rect b = bg->bbox();
    return {std::max(b.left, a.left), std::max(b.top, a.top), std::min(b.right, a.right),
            std::min(b.bottom, a.bottom)};
}

// Keeps an object as far from the visible edge as its start position is from the room's edge. It
// computes from xstart and ystart, not from the current position, so repeated calls do not drift.
// In a room 2048 high, ystart 1948 is 100 above the bottom; with a visible bottom of 2464, y
// becomes 2364.
double mantain(engine::Instance& inst, const std::string& side) {
    const engine::Rect a = visible_area();
    engine::Room& r = game().room();
    if (side == "top") return inst.y = a.top + inst.ystart;
    if (side == "left") return inst.x = a.left + inst.xstart;
    if (side == "bottom") return inst.y = a.bottom - (r.height() - inst.ystart);
    if (side == "right") return inst.x = a.right - (r.width() - inst.xstart);
    // An unknown side leaves the object where it is and returns NaN.
    return std::numeric_limits<double>::quiet_NaN();
}

void draw_sprite_shadowed(engine::SpriteId s, double frame, double x, double y, double xs, double ys, double angle,
                          engine::Color c, double alpha, double shadow_alpha) {
    using engine::gfx::Variant;
    // Drawn first so that the sprite lies over it. The shift of 5 left and 5 down does not grow
    // with xs and ys.
    engine::gfx::sprite_ext(s, frame, x - 5, y + 5, xs, ys, angle, engine::colors::black, shadow_alpha,
                            Variant::Silhouette);
    engine::gfx::sprite_ext(s, frame, x, y, xs, ys, angle, c, alpha);
}

namespace {

// The middle of the menu background (the room) centred at (x, y) when it
// covers the whole output, else no sprite: only then may it stand in for the
// whole picture.
engine::SpriteId menu_back_mid_covering(double x, double y) {
    const engine::SpriteId mid = engine::sprites().find("spr_menu_back_mid");
    const engine::Sprite* s = engine::sprites().at(mid);
    const engine::Renderer* rd = game().renderer();
    if (!s || !rd) return engine::no_sprite;
    // Two opposite corners are converted to output pixels. The test below takes their minimum and
    // maximum, so it does not depend on which corner comes out first.
    const engine::Vec2 a = engine::gfx::to_output(x - s->xorig, y - s->yorig);
    const engine::Vec2 b = engine::gfx::to_output(x - s->xorig + s->width, y - s->yorig + s->height);
    // Absorbs rounding: an edge that lands at 0.005 instead of 0 still counts as covering.
    constexpr double kSlack = 0.01;   // of a pixel
    const bool covers = std::min(a.x, b.x) <= kSlack && std::min(a.y, b.y) <= kSlack &&
                        std::max(a.x, b.x) >= rd->output_width() - kSlack &&
                        std::max(a.y, b.y) >= rd->output_height() - kSlack;
    return covers ? mid : engine::no_sprite;
}

}  // namespace

void draw_menu_back(double x, double y, double xscale, double yscale) {
    // The covering test assumes the sprite's natural size, so a scaled background goes straight to
    // the whole picture.
    if (xscale == 1 && yscale == 1)
        if (const engine::SpriteId mid = menu_back_mid_covering(x, y); mid != engine::no_sprite) {
            engine::gfx::sprite(mid, 0, x, y);
            return;
        }
    if (const engine::SpriteId whole = engine::sprites().find("spr_menu_back"); whole != engine::no_sprite)
        engine::gfx::sprite_ext(whole, 0, x, y, xscale, yscale, 0, engine::colors::white, 1);
}

// Makes the same choice as draw_menu_back at scale 1, but returns the id instead of drawing.
engine::SpriteId menu_back_sprite(double x, double y) {
    const engine::SpriteId mid = menu_back_mid_covering(x, y);
    return mid != engine::no_sprite ? mid : engine::sprites().find("spr_menu_back");
}

void draw_menu_back_rows(engine::SpriteId id, double x, double y, double top, double bottom, double alpha) {
    const engine::Sprite* s = engine::sprites().at(id);
    if (!s) return;
    const double left = x - s->xorig, first = y - s->yorig;
    // Clips the requested rows to the sprite. With first -416, top 84 and bottom 284, the part
    // starts at source row 500, is 200 rows high and is drawn at y 84.
    top = std::max(top, first), bottom = std::min(bottom, first + s->height);
    if (bottom <= top) return;
    engine::gfx::sprite_part_ext(id, 0, 0, top - first, s->width, bottom - top, left, top, 1, 1,
                                 engine::colors::white, alpha);
}

void draw_sprite_shd(engine::SpriteId s, double x, double y) {
    draw_sprite_shadowed(s, 0, x, y, 1, 1, 0, engine::colors::white, 1, 0.5);
}
void draw_sprite_shd_scale(engine::SpriteId s, double x, double y, double scale) {
    draw_sprite_shadowed(s, 0, x, y, scale, scale, 0, engine::colors::white, 1, 0.5);
}
void draw_sprite_shd_color(engine::SpriteId s, double x, double y, engine::Color c) {
    draw_sprite_shadowed(s, 0, x, y, 1, 1, 0, c, 1, 0.4);
}
void draw_sprite_shd_color_scale(engine::SpriteId s, double x, double y, engine::Color c, double scale) {
    draw_sprite_shadowed(s, 0, x, y, scale, scale, 0, c, 1, 0.4);
}
// The shadow fades with the sprite: alpha 0.6 gives a shadow of 0.3.
void draw_sprite_shd_color_alpha(engine::SpriteId s, double x, double y, engine::Color c, double alpha) {
    draw_sprite_shadowed(s, 0, x, y, 1, 1, 0, c, alpha, alpha / 2);
}

// Draws the shadow alone, so the object itself has to be drawn afterwards to lie on top.
void drawShadowViaShader(const engine::Instance& inst) {
    // A silhouette of the current frame, darkened, behind the object.
    engine::gfx::sprite_ext(inst.sprite_index, inst.image_index, inst.x - 10, inst.y + 5, inst.image_xscale,
                            inst.image_yscale, inst.image_angle, engine::colors::black, 0.35 * inst.image_alpha,
                            engine::gfx::Variant::Silhouette);
}

// Four plain numbers make a JSON array in the order left, top, right, bottom.
nlohmann::json box_json(const engine::Rect& b) { return {b.left, b.top, b.right, b.bottom}; }

}  // namespace shell
