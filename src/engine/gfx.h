#pragma once
// Drawing for game code, in room units inside draw() and in GUI units inside
// draw_gui(); the loop sets the mapping to display pixels before each pass.
// A drawing colour and alpha are kept as state, as the game expects.
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/renderer.h"
#include "engine/sprite.h"

namespace engine::gfx {

// ---- mapping from the current drawing space to output pixels
struct Mapping {
    double origin_x = 0, origin_y = 0;   // drawing-space point at output pixel (0, 0)
    double scale_x = 1, scale_y = 1;     // output pixels per drawing unit
};
void set_mapping(const Mapping& m);
const Mapping& mapping();
void push_mapping(const Mapping& m);
void pop_mapping();
Vec2 to_output(double x, double y);

// ---- state
void set_color(Color c);
Color color();
void set_alpha(double a);
double alpha();
void set_blend(BlendMode m);
BlendMode blend();
void reset_state();   // white, opaque, normal blend

// ---- primitives (current colour and alpha)
void clear(Color c, double a = 1);
void rect(double x1, double y1, double x2, double y2, bool outline = false);
void rect_colors(double x1, double y1, double x2, double y2, Color c1, Color c2, Color c3, Color c4, bool outline = false);
void line(double x1, double y1, double x2, double y2, double width = 1);
void line_color(double x1, double y1, double x2, double y2, double width, Color c1, Color c2);
void triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline = false);
void triangle_colors(double x1, double y1, double x2, double y2, double x3, double y3,
                     Color c1, Color c2, Color c3, double a1 = -1, double a2 = -1, double a3 = -1);
void circle(double x, double y, double r, bool outline = false, int segments = 0);
void circle_colors(double x, double y, double r, Color centre, Color edge, double centre_alpha, double edge_alpha);
void ellipse(double x1, double y1, double x2, double y2, bool outline = false);
void roundrect(double x1, double y1, double x2, double y2, double radius, bool outline = false);
void polygon(const std::vector<Vec2>& points);   // convex, filled

// ---- sprites (frame index wraps; angle in degrees counterclockwise)
enum class Variant { Normal, Grey, Silhouette };
void sprite(SpriteId s, double frame, double x, double y);
void sprite_ext(SpriteId s, double frame, double x, double y, double xscale, double yscale,
                double angle, Color tint, double a, Variant variant = Variant::Normal);
// Part of a frame: (left, top, w, h) in sprite units from the frame's top-left.
void sprite_part_ext(SpriteId s, double frame, double left, double top, double w, double h,
                     double x, double y, double xscale, double yscale, Color tint, double a,
                     Variant variant = Variant::Normal);
void sprite_stretched(SpriteId s, double frame, double x, double y, double w, double h,
                      Color tint = colors::white, double a = 1);
// A raw texture at (x, y) top-left with size (w, h) in drawing units.
void texture(Texture* t, double x, double y, double w, double h, Color tint = colors::white, double a = 1,
             double angle = 0);

// Clip drawing to a rectangle in drawing units (off: the whole output).
void clip(double x1, double y1, double x2, double y2);
void clip_off();

}  // namespace engine::gfx
