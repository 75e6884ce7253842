#pragma once
// Fitting the view to the display and keeping interface objects at the
// visible edges; the small shadowed drawing operations every screen uses.
#include <string>

#include "engine/geometry.h"
#include "engine/instance.h"
#include "engine/sprite.h"

namespace shell {

inline constexpr double kAspectThreshold = 1.78;   // display height / width above which the width is fitted
inline constexpr double kWellMargin = 90;          // extra view around the well rooms
inline constexpr double kLengthReference = 2160;   // lengths designed for a room this tall (kvo)

bool is_well_room(const std::string& room_name);

// Fits the current room's view to the display without distortion and sets
// the GUI size and deltaH. Every room's creation code calls it first.
void fitToScreen();

// A length designed for a room 2160 units tall, in the current room's units.
double kvo(double v);

// Moves `inst` against a visible edge ("top", "left", "bottom", "right"),
// keeping its designed distance from the room's edge; returns the new
// coordinate (y for top/bottom, x for left/right), or nan for another side.
double mantain(engine::Instance& inst, const std::string& side);

// The visible area used for anchoring: the view, clipped by the room's
// background outside the well rooms.
engine::Rect visible_area();

// ---- drop-shadow drawing: frame 0, angle 0, a black copy at (-5, +5) first
void draw_sprite_shd(engine::SpriteId s, double x, double y);
void draw_sprite_shd_scale(engine::SpriteId s, double x, double y, double scale);
void draw_sprite_shd_color(engine::SpriteId s, double x, double y, engine::Color c);
void draw_sprite_shd_color_scale(engine::SpriteId s, double x, double y, engine::Color c, double scale);
void draw_sprite_shd_color_alpha(engine::SpriteId s, double x, double y, engine::Color c, double alpha);
// The same for any frame, scale and angle (buttons and icons that animate).
void draw_sprite_shadowed(engine::SpriteId s, double frame, double x, double y, double xs, double ys, double angle,
                          engine::Color c, double alpha, double shadow_alpha = 0.5);

// The menu background (spr_menu_back) with its centre at (x, y). Where its
// middle (spr_menu_back_mid) covers the whole output, as on a 9:16 display,
// that is drawn instead and the whole picture is never rasterised.
void draw_menu_back(double x, double y, double xscale = 1, double yscale = 1);
// The picture an unscaled menu background centred at (x, y) is drawn with:
// its middle where that covers the output, else the whole picture.
engine::SpriteId menu_back_sprite(double x, double y);
// The rows from `top` to `bottom` (room units) of `back` (menu_back_sprite)
// centred at (x, y), at `alpha`: the list screens' header band.
void draw_menu_back_rows(engine::SpriteId back, double x, double y, double top, double bottom, double alpha);

// A box as [left, top, right, bottom], for the state dump: where a screen drew
// its words and the plate that holds them.
nlohmann::json box_json(const engine::Rect& b);

// The level objects' silhouette shadow at (-10, +5), drawn before the instance itself.
void drawShadowViaShader(const engine::Instance& inst);

}  // namespace shell
