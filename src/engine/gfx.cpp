/*
 * Turns shapes and sprites given in drawing units into triangles and textured quads in output
 * pixels, and hands them to the running game's renderer. One shared state holds the mapping, its
 * saved stack, the colour, the alpha and the blend mode; a draw call reads it at the moment it
 * runs, so the mapping has to be in place before drawing starts. Outlines are built from
 * line_color(), and curves are cut into short straight pieces. Sprites pick a frame texture first
 * and then place it through the same mapping. With no running game the drawing calls return
 * without effect.
 */
#include "engine/gfx.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/game.h"

namespace engine::gfx {

namespace {
// The starting values match what reset_state() restores, and the default mapping leaves
// coordinates unchanged until another one is set.
struct State {
    Mapping mapping;
    std::vector<Mapping> stack;
    Color color = colors::white;
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
};
State& st() {
    static State s;
    return s;
}
// Looked up on each call instead of being stored, so a draw goes to whichever game is current at
// that moment. Null when there is none, which callers have to test.
Renderer* rend() {
    Game* g = Game::current();
    return g ? g->renderer() : nullptr;
}
// Clamps alpha here because triangle_colors() and circle_colors() accept alphas that never went
// through set_alpha().
Vertex vert(double x, double y, Color c, double a) {
    Vec2 p = to_output(x, y);
    return Vertex{float(p.x), float(p.y), c, float(std::clamp(a, 0.0, 1.0)), 0, 0};
}
}  // namespace

void set_mapping(const Mapping& m) { st().mapping = m; }
const Mapping& mapping() { return st().mapping; }
// Saves the mapping in use, so a set_mapping() made before the matching pop_mapping() is undone by
// that pop as well.
void push_mapping(const Mapping& m) {
    st().stack.push_back(st().mapping);
    st().mapping = m;
}
void pop_mapping() {
    // An unmatched pop keeps the current mapping; back() on an empty vector would be undefined.
    if (st().stack.empty()) return;
    st().mapping = st().stack.back();
    st().stack.pop_back();
}
// The origin is subtracted before scaling: with origin_x 100 and scale_x 2, x = 150 lands on
// output pixel 100.
Vec2 to_output(double x, double y) {
    const Mapping& m = st().mapping;
    return Vec2{(x - m.origin_x) * m.scale_x, (y - m.origin_y) * m.scale_y};
}

void set_color(Color c) { st().color = c; }
Color color() { return st().color; }
void set_alpha(double a) { st().alpha = std::clamp(a, 0.0, 1.0); }
double alpha() { return st().alpha; }
void set_blend(BlendMode m) { st().blend = m; }
BlendMode blend() { return st().blend; }
// Leaves the mapping and its stack alone, so it can be called in the middle of a pass without
// moving what is drawn next.
void reset_state() {
    st().color = colors::white;
    st().alpha = 1;
    st().blend = BlendMode::Normal;
}

void clear(Color c, double a) {
    if (Renderer* r = rend()) r->clear(c, a);
}

void rect(double x1, double y1, double x2, double y2, bool outline) {
    rect_colors(x1, y1, x2, y2, st().color, st().color, st().color, st().color, outline);
}

// The corners may come in any order. Only the coordinates are swapped, so c1 belongs to the
// top-left corner after sorting, whichever point was passed first.
void rect_colors(double x1, double y1, double x2, double y2, Color c1, Color c2, Color c3, Color c4, bool outline) {
    Renderer* r = rend();
    if (!r) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (outline) {
        // One output pixel expressed in drawing units; the lower bound avoids dividing by a zero
        // scale.
        const double w = 1 / std::max(1e-9, st().mapping.scale_x);
        line_color(x1, y1, x2, y1, w, c1, c2);
        line_color(x2, y1, x2, y2, w, c2, c3);
        line_color(x2, y2, x1, y2, w, c3, c4);
        line_color(x1, y2, x1, y1, w, c4, c1);
        return;
    }
    const double a = st().alpha;
    // c1 top-left, c2 top-right, c3 bottom-right, c4 bottom-left
    std::vector<Vertex> v{vert(x1, y1, c1, a), vert(x2, y1, c2, a), vert(x2, y2, c3, a),
                          vert(x1, y1, c1, a), vert(x2, y2, c3, a), vert(x1, y2, c4, a)};
    r->triangles(v, nullptr, st().blend);
}

// Draws the line as a quad of two triangles, pushing both ends sideways by half the width. A
// zero-length line draws nothing, which also keeps the division by len valid.
void line_color(double x1, double y1, double x2, double y2, double width, Color c1, Color c2) {
    Renderer* r = rend();
    if (!r) return;
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len <= 0) return;
    // At least one output pixel wide, so thin lines never vanish.
    const double minw = 1 / std::max(1e-9, std::min(st().mapping.scale_x, st().mapping.scale_y));
    // At scale 0.5 one output pixel is 2 units, so a requested width of 1 becomes 2 and hw is 1.
    // The smaller of the two scales is used, which gives the larger minimum.
    const double hw = std::max(width, minw) / 2;
    // The line's direction turned by a right angle and scaled to length hw.
    const double nx = -(y2 - y1) / len * hw, ny = (x2 - x1) / len * hw;
    const double a = st().alpha;
    std::vector<Vertex> v{vert(x1 + nx, y1 + ny, c1, a), vert(x2 + nx, y2 + ny, c2, a), vert(x2 - nx, y2 - ny, c2, a),
                          vert(x1 + nx, y1 + ny, c1, a), vert(x2 - nx, y2 - ny, c2, a), vert(x1 - nx, y1 - ny, c1, a)};
    r->triangles(v, nullptr, st().blend);
}

void line(double x1, double y1, double x2, double y2, double width) {
    line_color(x1, y1, x2, y2, width, st().color, st().color);
}

void triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline) {
    if (outline) {
        line(x1, y1, x2, y2);
        line(x2, y2, x3, y3);
        line(x3, y3, x1, y1);
        return;
    }
    triangle_colors(x1, y1, x2, y2, x3, y3, st().color, st().color, st().color);
}

// A negative corner alpha, the default, stands for the current alpha. A given one replaces the
// current alpha instead of being multiplied by it, unlike the sprite calls.
void triangle_colors(double x1, double y1, double x2, double y2, double x3, double y3, Color c1, Color c2, Color c3,
                     double a1, double a2, double a3) {
    Renderer* r = rend();
    if (!r) return;
    const double a = st().alpha;
    std::vector<Vertex> v{vert(x1, y1, c1, a1 < 0 ? a : a1), vert(x2, y2, c2, a2 < 0 ? a : a2),
                          vert(x3, y3, c3, a3 < 0 ? a : a3)};
    r->triangles(v, nullptr, st().blend);
}

namespace {
// One segment per two output pixels of radius, using the larger scale, kept between 12 and 96. At
// scale 1 a radius of 10 gives 12, 100 gives 50 and 300 gives 96.
int segments_for(double r) {
    const double px = r * std::max(st().mapping.scale_x, st().mapping.scale_y);
    return std::clamp(int(px / 2), 12, 96);
}
}  // namespace

void circle(double x, double y, double r, bool outline, int segments) {
    ellipse(x - r, y - r, x + r, y + r, outline);
    (void)segments;
}

// A fan of triangles around the centre, with colour and alpha blended from centre to edge. ca and
// ea are used as given: the current colour and alpha play no part, but the blend mode does.
void circle_colors(double x, double y, double r, Color centre, Color edge, double ca, double ea) {
    Renderer* rd = rend();
    if (!rd) return;
    const int n = segments_for(r);
    std::vector<Vertex> v;
    v.reserve(n * 3);
    for (int i = 0; i < n; ++i) {
        double a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        v.push_back(vert(x, y, centre, ca));
        v.push_back(vert(x + r * std::cos(a0), y + r * std::sin(a0), edge, ea));
        v.push_back(vert(x + r * std::cos(a1), y + r * std::sin(a1), edge, ea));
    }
    rd->triangles(v, nullptr, st().blend);
}

// The corners may be given in either order, since the radii use absolute differences. The larger
// radius sets the segment count, so a long flat ellipse stays smooth along its length.
void ellipse(double x1, double y1, double x2, double y2, bool outline) {
    Renderer* rd = rend();
    if (!rd) return;
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = std::abs(x2 - x1) / 2, ry = std::abs(y2 - y1) / 2;
    const int n = segments_for(std::max(rx, ry));
    if (outline) {
        for (int i = 0; i < n; ++i) {
            double a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            line(cx + rx * std::cos(a0), cy + ry * std::sin(a0), cx + rx * std::cos(a1), cy + ry * std::sin(a1));
        }
        return;
    }
    std::vector<Vertex> v;
    v.reserve(n * 3);
    const Color c = st().color;
    const double a = st().alpha;
    for (int i = 0; i < n; ++i) {
        double a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        v.push_back(vert(cx, cy, c, a));
        v.push_back(vert(cx + rx * std::cos(a0), cy + ry * std::sin(a0), c, a));
        v.push_back(vert(cx + rx * std::cos(a1), cy + ry * std::sin(a1), c, a));
    }
    rd->triangles(v, nullptr, st().blend);
}

void roundrect(double x1, double y1, double x2, double y2, double radius, bool outline) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Keeps opposite corners from overlapping: a 100 by 20 box asked for radius 30 gets 10, which
    // makes its short ends half circles.
    radius = std::min({radius, (x2 - x1) / 2, (y2 - y1) / 2});
    std::vector<Vec2> pts;
    const int n = 8;
    // Ordered top-right, top-left, bottom-left, bottom-right to match the angle below, which grows
    // by a quarter turn per corner. Another order would make the outline cross itself.
    const Vec2 corners[4] = {{x2 - radius, y1 + radius}, {x1 + radius, y1 + radius},
                             {x1 + radius, y2 - radius}, {x2 - radius, y2 - radius}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= n; ++i) {
            // Both ends of each quarter arc are included, so a corner adds 9 points and the
            // straight sides come from joining one arc's last point to the next arc's first. The
            // sine is subtracted because y grows downwards.
            double a = kPi / 2 * c + kPi / 2 * i / n;
            pts.push_back({corners[c].x + radius * std::cos(a), corners[c].y - radius * std::sin(a)});
        }
    if (outline) {
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Vec2& p = pts[i];
            const Vec2& q = pts[(i + 1) % pts.size()];
            line(p.x, p.y, q.x, q.y);
        }
        return;
    }
    polygon(pts);
}

// Builds a fan from the first point, so n points give n - 2 triangles; a dent in the shape could
// be painted over, hence the need for convex input.
void polygon(const std::vector<Vec2>& points) {
    Renderer* rd = rend();
    if (!rd || points.size() < 3) return;
    std::vector<Vertex> v;
    const Color c = st().color;
    const double a = st().alpha;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        v.push_back(vert(points[0].x, points[0].y, c, a));
        v.push_back(vert(points[i].x, points[i].y, c, a));
        v.push_back(vert(points[i + 1].x, points[i + 1].y, c, a));
    }
    rd->triangles(v, nullptr, st().blend);
}

// ---------------------------------------------------------------- sprites

namespace {
// A variant without frames of its own falls back to the normal frames, so the sprite still shows.
// Null means that there is no frame at all.
Texture* frame_texture(const Sprite& s, double frame, Variant variant) {
    const std::vector<Texture*>* list = &s.frames;
    if (variant == Variant::Grey && !s.grey_frames.empty()) list = &s.grey_frames;
    if (variant == Variant::Silhouette && !s.silhouette_frames.empty()) list = &s.silhouette_frames;
    if (list->empty()) return nullptr;
    const int n = int(list->size());
    int f = int(std::floor(frame));
    // Adding n handles negative frames, whose remainder is negative in C++: with 4 frames, -1
    // becomes 3 and 5 becomes 1.
    f = ((f % n) + n) % n;
    return (*list)[f];
}
}  // namespace

void sprite(SpriteId s, double frame, double x, double y) {
    sprite_ext(s, frame, x, y, 1, 1, 0, colors::white, 1);
}

// The size comes from the sprite's own units, while the whole texture is the source, so a texture
// of another resolution still fills the same area. The tint is the argument, not the current
// colour, but the current alpha multiplies a.
void sprite_ext(SpriteId id, double frame, double x, double y, double xscale, double yscale, double angle,
                Color tint, double a, Variant variant) {
    Renderer* rd = rend();
    const Sprite* s = sprites().at(id);
    if (!rd || !s || xscale == 0 || yscale == 0) return;
    Texture* tex = frame_texture(*s, frame, variant);
    if (!tex) return;
    const Mapping& m = st().mapping;
    const bool fx = xscale < 0, fy = yscale < 0;
    const double ax = std::abs(xscale), ay = std::abs(yscale);
    const double dw = s->width * ax * m.scale_x, dh = s->height * ay * m.scale_y;
    // Distance from the quad's left edge to the sprite's origin in output pixels. A flip mirrors
    // it: with width 64 and xorig 10 it is 54 before scaling, so the origin still falls on x.
    const double px = (fx ? s->width - s->xorig : s->xorig) * ax * m.scale_x;
    const double py = (fy ? s->height - s->yorig : s->yorig) * ay * m.scale_y;
    const Vec2 o = to_output(x, y);
    const int tw = rd->texture_width(tex), th = rd->texture_height(tex);
    rd->texture_quad(tex, 0, 0, float(tw), float(th), float(o.x - px), float(o.y - py), float(dw), float(dh), angle,
                     float(px), float(py), fx, fy, tint, a * st().alpha, st().blend);
}

// Ignores the sprite's origin: (x, y) is a corner of the drawn part. A negative scale mirrors the
// part and makes it extend to the left of or above that point.
void sprite_part_ext(SpriteId id, double frame, double left, double top, double w, double h, double x, double y,
                     double xscale, double yscale, Color tint, double a, Variant variant) {
    Renderer* rd = rend();
    const Sprite* s = sprites().at(id);
    if (!rd || !s || w <= 0 || h <= 0) return;
    Texture* tex = frame_texture(*s, frame, variant);
    if (!tex) return;
    const Mapping& m = st().mapping;
    // Converts sprite units to texture pixels for the source rectangle only: at a texture_scale of
    // 2, left = 10 reads from texel 20.
    const double ts = s->texture_scale;
    const Vec2 o = to_output(x, y);
    const bool fx = xscale < 0, fy = yscale < 0;
    const double dw = w * std::abs(xscale) * m.scale_x, dh = h * std::abs(yscale) * m.scale_y;
    rd->texture_quad(tex, float(left * ts), float(top * ts), float(w * ts), float(h * ts), float(fx ? o.x - dw : o.x),
                     float(fy ? o.y - dh : o.y), float(dw), float(dh), 0, 0, 0, fx, fy, tint, a * st().alpha,
                     st().blend);
}

void sprite_stretched(SpriteId id, double frame, double x, double y, double w, double h, Color tint, double a) {
    Renderer* rd = rend();
    const Sprite* s = sprites().at(id);
    if (!rd || !s) return;
    Texture* tex = frame_texture(*s, frame, Variant::Normal);
    if (!tex) return;
    // Passes a on unchanged, because texture() multiplies in the current alpha; doing it here too
    // would apply it twice.
    texture(tex, x, y, w, h, tint, a);
}

void texture(Texture* t, double x, double y, double w, double h, Color tint, double a, double angle) {
    Renderer* rd = rend();
    if (!rd || !t) return;
    const Mapping& m = st().mapping;
    const Vec2 o = to_output(x, y);
    const int tw = rd->texture_width(t), th = rd->texture_height(t);
    rd->texture_quad(t, 0, 0, float(tw), float(th), float(o.x), float(o.y), float(w * m.scale_x),
                     float(h * m.scale_y), angle, 0, 0, false, false, tint, a * st().alpha, st().blend);
}

// The rectangle is converted with the mapping in force now, so a later mapping change does not
// move it. The corners may come in either order.
void clip(double x1, double y1, double x2, double y2) {
    Renderer* rd = rend();
    if (!rd) return;
    Vec2 a = to_output(x1, y1), b = to_output(x2, y2);
    rd->set_clip(true, int(std::floor(std::min(a.x, b.x))), int(std::floor(std::min(a.y, b.y))),
                 int(std::ceil(std::abs(b.x - a.x))), int(std::ceil(std::abs(b.y - a.y))));
}

void clip_off() {
    if (Renderer* rd = rend()) rd->set_clip(false);
}

}  // namespace engine::gfx
