/*
 * Simulates and draws particles. A PartType holds the ranges and rates; spawn() draws a particle's
 * starting values from it, update() ages and moves the particles, and render() works out colour,
 * alpha and wiggle from the age. Particles keep a reference to their type, so a change to its
 * rates reaches those already flying, while values drawn at spawn stay. update() gathers the
 * spawns that particles ask for and makes them after its loop, then runs the emitter streams.
 * begin_step() and draw() drive the system unless auto_update or auto_draw is off.
 */
#include "engine/particles.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/room.h"

namespace engine {

// ---------------------------------------------------------------- types

PartType& PartType::set_sprite(SpriteId s, bool animate, bool stretch, bool random) {
    sprite = s;
    sprite_animate = animate;
    sprite_stretch = stretch;
    sprite_random = random;
    return *this;
}
PartType& PartType::set_shape(PartShape s) {
    shape = s;
    // render() prefers a sprite over a shape, so the sprite has to be cleared for the shape to
    // show.
    sprite = no_sprite;
    return *this;
}
PartType& PartType::set_size(double min, double max, double incr, double wiggle) {
    size_min = min, size_max = max, size_incr = incr, size_wiggle = wiggle;
    return *this;
}
PartType& PartType::set_scale(double x, double y) {
    xscale = x, yscale = y;
    return *this;
}
PartType& PartType::set_orientation(double min, double max, double incr, double wiggle, bool relative) {
    angle_min = min, angle_max = max, angle_incr = incr, angle_wiggle = wiggle, angle_relative = relative;
    return *this;
}
PartType& PartType::set_speed(double min, double max, double incr, double wiggle) {
    speed_min = min, speed_max = max, speed_incr = incr, speed_wiggle = wiggle;
    return *this;
}
PartType& PartType::set_direction(double min, double max, double incr, double wiggle) {
    dir_min = min, dir_max = max, dir_incr = incr, dir_wiggle = wiggle;
    return *this;
}
PartType& PartType::set_gravity(double amount, double direction) {
    gravity = amount, gravity_dir = direction;
    return *this;
}
PartType& PartType::set_life(int min, int max) {
    life_min = min, life_max = max;
    return *this;
}
PartType& PartType::set_color(Color c) {
    // The count is written after the call, because the three-colour form sets it to 3. over_life()
    // then reads the first colour alone.
    set_color(c, c, c);
    color_count = 1;
    return *this;
}
PartType& PartType::set_color(Color c1, Color c2) {
    set_color(c1, c2, c2);
    color_count = 2;
    return *this;
}
PartType& PartType::set_color(Color c1, Color c2, Color c3) {
    color_mode = ColorMode::OverLife;
    colors[0] = c1, colors[1] = c2, colors[2] = c3;
    color_count = 3;
    return *this;
}
// The two colours are the ends of a range: spawn() picks one point between them for the particle's
// whole life.
PartType& PartType::set_color_mix(Color c1, Color c2) {
    color_mode = ColorMode::Mix;
    colors[0] = c1, colors[1] = c2;
    return *this;
}
PartType& PartType::set_color_hsv(double hmin, double hmax, double smin, double smax, double vmin, double vmax) {
    color_mode = ColorMode::Hsv;
    hsv[0] = hmin, hsv[1] = hmax, hsv[2] = smin, hsv[3] = smax, hsv[4] = vmin, hsv[5] = vmax;
    return *this;
}
PartType& PartType::set_alpha(double a) {
    set_alpha(a, a, a);
    alpha_count = 1;
    return *this;
}
PartType& PartType::set_alpha(double a1, double a2) {
    set_alpha(a1, a2, a2);
    alpha_count = 2;
    return *this;
}
PartType& PartType::set_alpha(double a1, double a2, double a3) {
    alphas[0] = a1, alphas[1] = a2, alphas[2] = a3;
    alpha_count = 3;
    return *this;
}
PartType& PartType::set_additive(bool on) {
    additive = on;
    return *this;
}
// The count goes through how_many() at each update the particle survives: 2 makes two, -10 makes
// one about every tenth update, and 0 turns it off.
PartType& PartType::set_step(int count, PartTypeRef type) {
    step_count = count;
    step_type = std::move(type);
    return *this;
}
PartType& PartType::set_death(int count, PartTypeRef type) {
    death_count = count;
    death_type = std::move(type);
    return *this;
}

PartTypeRef part_type_create() { return std::make_shared<PartType>(); }

// ---------------------------------------------------------------- systems

// Engine-owned, so not in the type registry: nothing creates one by name.
const TypeInfo& ParticleSystem::static_type() {
    static const TypeInfo info{"particle_system", &Instance::static_type(), {}};
    return info;
}

ParticleSystem* part_system_create(int depth, bool persistent) {
    ParticleSystem& s = game().room().create<ParticleSystem>(0, 0, depth);
    s.persistent = persistent;
    return &s;
}

void part_system_destroy(ParticleSystem* s) {
    if (!s || !Game::current() || !game().has_current_room()) return;
    // Compared, never followed: the pointer may be stale.
    for (ParticleSystem* live : game().room().all<ParticleSystem>())
        if (live == s) {
            s->destroy();
            return;
        }
}

int particle_count(const ParticleSystem* s) { return s ? s->count() : 0; }

namespace {

// How many to make for a count (negative: one with a chance of 1 in -count).
int how_many(int count) {
    if (count >= 0) return count;
    // For -4, irandom(3) draws 0 to 3, and one of those four values makes a particle.
    return irandom(-count - 1) == 0 ? 1 : 0;
}

// A draw in 0..1 by distribution.
double spread(EmitterDistribution d) {
    switch (d) {
        case EmitterDistribution::Linear:
            return random_real(1);
        case EmitterDistribution::Gaussian:
            return (random_real(1) + random_real(1) + random_real(1)) / 3;
        case EmitterDistribution::InverseGaussian: {
            const double g = (random_real(1) + random_real(1) + random_real(1)) / 3;
            // Swapping the halves moves the crowded middle to the ends: 0.45 becomes 0.95 and 0.55
            // becomes 0.05.
            return g < 0.5 ? g + 0.5 : g - 0.5;
        }
    }
    return 0.5;
}

Color hsv_color(double h, double s, double v) {
    // All three on 0..255, as the game writes them.
    const double hh = std::fmod(std::max(0.0, h), 255.0) / 255.0 * 6.0;
    const double ss = std::clamp(s / 255.0, 0.0, 1.0), vv = std::clamp(v / 255.0, 0.0, 1.0);
    const int i = int(hh) % 6;
    const double f = hh - std::floor(hh);
    const double p = vv * (1 - ss), q = vv * (1 - ss * f), t = vv * (1 - ss * (1 - f));
    double r = vv, g = t, b = p;
    switch (i) {
        case 0: r = vv, g = t, b = p; break;
        case 1: r = q, g = vv, b = p; break;
        case 2: r = p, g = vv, b = t; break;
        case 3: r = p, g = q, b = vv; break;
        case 4: r = t, g = p, b = vv; break;
        default: r = vv, g = p, b = q; break;
    }
    return Color::rgb(int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255)));
}

template <class T>
T over_life(const T (&v)[3], int n, double t, T (*mix)(T, T, double)) {
    if (n <= 1) return v[0];
    if (n == 2) return mix(v[0], v[1], t);
    // The middle value is reached at half life: t = 0.75 lies halfway between the second and the
    // third.
    return t < 0.5 ? mix(v[0], v[1], t * 2) : mix(v[1], v[2], t * 2 - 1);
}

double mix_double(double a, double b, double t) { return a + (b - a) * t; }
Color mix_color(Color a, Color b, double t) { return merge_color(a, b, t); }

// The wiggles swing back and forth around the value over this many frames.
constexpr double kWigglePeriod = 16;
// Swings between -1 and 1, to be scaled by the type's wiggle amounts. With phase 0 it peaks at age
// 4 and bottoms out at age 12.
double wiggle(double phase, int age) { return std::sin(phase + age * 2 * kPi / kWigglePeriod); }

}  // namespace

void ParticleSystem::spawn(double px, double py, const PartTypeRef& type, int count) {
    if (!type) return;
    const PartType& t = *type;
    for (int n = how_many(count); n > 0; --n) {
        Particle p;
        p.type = type;
        p.x = px;
        p.y = py;
        p.speed = random_range(t.speed_min, t.speed_max);
        p.dir = random_range(t.dir_min, t.dir_max);
        p.size = random_range(t.size_min, t.size_max);
        p.angle = random_range(t.angle_min, t.angle_max);
        // At least one frame, as render() divides by the life.
        p.life = std::max(1, irandom_range(t.life_min, t.life_max));
        // A random phase keeps particles of the same burst from swinging in step.
        p.phase = random_real(2 * kPi);
        if (t.sprite_random && t.sprite != no_sprite)
            if (const Sprite* s = sprites().at(t.sprite)) p.frame = irandom(s->frame_count() - 1);
        // Mix and Hsv colours are settled here once; the over-life mode leaves p.color alone, as
        // render() computes that colour from the age.
        if (t.color_mode == PartType::ColorMode::Mix)
            p.color = merge_color(t.colors[0], t.colors[1], random_real(1));
        else if (t.color_mode == PartType::ColorMode::Hsv)
            p.color = hsv_color(random_range(t.hsv[0], t.hsv[1]), random_range(t.hsv[2], t.hsv[3]),
                                random_range(t.hsv[4], t.hsv[5]));
        particles_.push_back(std::move(p));
    }
}

void ParticleSystem::burst(double px, double py, const PartTypeRef& type, int count) { spawn(px, py, type, count); }

// The index is the emitter's handle, so destroyed slots are reused rather than removed, which
// would renumber the others. A number kept after emitter_destroy() can therefore come to mean a
// newer emitter.
int ParticleSystem::emitter_create() {
    for (std::size_t i = 0; i < emitters_.size(); ++i)
        if (!emitters_[i].live) {
            emitters_[i] = Emitter{};
            emitters_[i].live = true;
            return int(i);
        }
    emitters_.push_back(Emitter{});
    emitters_.back().live = true;
    return int(emitters_.size()) - 1;
}

// The pointer goes into the vector, so it must not be kept across emitter_create(), which may move
// the storage.
ParticleSystem::Emitter* ParticleSystem::emitter(int n) {
    if (n < 0 || n >= int(emitters_.size()) || !emitters_[std::size_t(n)].live) return nullptr;
    return &emitters_[std::size_t(n)];
}

bool ParticleSystem::emitter_exists(int n) const {
    return n >= 0 && n < int(emitters_.size()) && emitters_[std::size_t(n)].live;
}

void ParticleSystem::emitter_destroy(int n) {
    // A blank Emitter is not live, which frees the slot and also drops its stream.
    if (Emitter* e = emitter(n)) *e = Emitter{};
}

void ParticleSystem::emitter_region(int n, double x1, double x2, double y1, double y2, EmitterShape shape,
                                    EmitterDistribution distribution) {
    if (Emitter* e = emitter(n)) {
        e->x1 = x1, e->x2 = x2, e->y1 = y1, e->y2 = y2;
        e->shape = shape;
        e->distribution = distribution;
    }
}

void ParticleSystem::emit(const Emitter& e, const PartTypeRef& type, int count) {
    // The count is resolved once here and spawn() is given 1, so a negative count does not roll
    // its chance twice.
    for (int n = how_many(count); n > 0; --n) {
        double px = 0, py = 0;
        if (e.shape == EmitterShape::Line) {
            const double t = spread(e.distribution);
            px = e.x1 + (e.x2 - e.x1) * t;
            py = e.y1 + (e.y2 - e.y1) * t;
        } else {
            // Inside the region's shape, drawn in its box; a few tries, then the middle.
            const double cx = (e.x1 + e.x2) / 2, cy = (e.y1 + e.y2) / 2;
            px = cx, py = cy;
            // For a diamond with the linear distribution half the draws land inside, so sixteen
            // misses in a row come about once in 65536.
            for (int tries = 0; tries < 16; ++tries) {
                const double u = spread(e.distribution) * 2 - 1, v = spread(e.distribution) * 2 - 1;
                const bool inside = e.shape == EmitterShape::Rectangle ? true
                                    : e.shape == EmitterShape::Ellipse ? u * u + v * v <= 1
                                                                       : std::abs(u) + std::abs(v) <= 1;
                if (inside) {
                    // u runs from -1 to 1 across the box: with x1 = 100 and x2 = 300, u = 0.5
                    // gives 200 + 50 = 250.
                    px = cx + u * (e.x2 - e.x1) / 2;
                    py = cy + v * (e.y2 - e.y1) / 2;
                    break;
                }
            }
        }
        spawn(px, py, type, 1);
    }
}

void ParticleSystem::emitter_burst(int n, const PartTypeRef& type, int count) {
    if (Emitter* e = emitter(n)) emit(*e, type, count);
}

void ParticleSystem::emitter_stream(int n, const PartTypeRef& type, int count) {
    if (Emitter* e = emitter(n)) {
        // Nothing is made here; update() emits the stream each time it runs. An empty type or a
        // count of 0 stops it.
        e->stream = type;
        e->stream_count = count;
    }
}

void ParticleSystem::update() {
    struct Spawn {
        double x, y;
        PartTypeRef type;
        int count;
    };
    // Spawning inside the loop would grow particles_ and could leave p dangling, so requests wait
    // here. Each holds its own type reference, because the particle that asked may be erased
    // before it is served.
    std::vector<Spawn> spawns;
    const std::size_t n = particles_.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Particle& p = particles_[i];
        const PartType& t = *p.type;
        // Age is raised first, so a particle with life 1 ends at its first update without moving.
        // A dying one makes its death particles where it last stood and no step particles.
        if (++p.age >= p.life) {
            if (t.death_type && t.death_count != 0) spawns.push_back({p.x, p.y, t.death_type, t.death_count});
            continue;
        }
        p.speed = std::max(0.0, p.speed + t.speed_incr);
        p.dir += t.dir_incr;
        // Speed 3 to the right with gravity 4 downward becomes speed 5 at about 307 degrees. When
        // the two cancel out, the old direction is kept.
        if (t.gravity != 0) {
            // Gravity joins the motion: speed and direction are of the sum.
            const double vx = lengthdir_x(p.speed, p.dir) + lengthdir_x(t.gravity, t.gravity_dir);
            const double vy = lengthdir_y(p.speed, p.dir) + lengthdir_y(t.gravity, t.gravity_dir);
            p.speed = std::hypot(vx, vy);
            if (p.speed > 0) p.dir = point_direction(0, 0, vx, vy);
        }
        const double w = wiggle(p.phase, p.age);
        // The wiggled speed and direction serve this one move and are not stored, so the swing
        // does not build up in p.
        const double s = std::max(0.0, p.speed + t.speed_wiggle * w);
        const double d = p.dir + t.dir_wiggle * w;
        p.x += lengthdir_x(s, d);
        p.y += lengthdir_y(s, d);
        p.size = std::max(0.0, p.size + t.size_incr);
        p.angle += t.angle_incr;
        if (t.sprite_animate) p.frame += 1;
        if (t.step_type && t.step_count != 0) spawns.push_back({p.x, p.y, t.step_type, t.step_count});
        // Survivors close the gaps in their old order, which is also the drawing order: if
        // particle 1 of 0..3 dies, 2 moves to 1 and 3 to 2. The move empties p, so it comes after
        // the last use of p.
        if (kept != i) particles_[kept] = std::move(p);
        ++kept;
    }
    // Has to come before the spawns, which append: kept and n describe the vector as the loop left
    // it.
    particles_.erase(particles_.begin() + std::ptrdiff_t(kept), particles_.begin() + std::ptrdiff_t(n));
    // New particles join at age 0 and first move at the next update.
    for (const Spawn& s : spawns) spawn(s.x, s.y, s.type, s.count);
    for (const Emitter& e : emitters_)
        if (e.live && e.stream && e.stream_count != 0) emit(e, e.stream, e.stream_count);
}

// Emitters stay, so a running stream fills the system again at the next update.
void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::begin_step() {
    if (auto_update) update();
}

void ParticleSystem::draw() {
    if (auto_draw) render();
}

void ParticleSystem::dump_fields(nlohmann::json& j) const { j["particles"] = count(); }

// ---------------------------------------------------------------- drawing

namespace {

struct LocalVertex {
    float x, y, a;   // a: share of the particle's alpha
};
using Shape = std::vector<LocalVertex>;   // triangles

void add_fan(Shape& out, double cx, double cy, double r, double centre_a, double edge_a, int segments = 20) {
    for (int i = 0; i < segments; ++i) {
        const double a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        out.push_back({float(cx), float(cy), float(centre_a)});
        out.push_back({float(cx + r * std::cos(a0)), float(cy + r * std::sin(a0)), float(edge_a)});
        out.push_back({float(cx + r * std::cos(a1)), float(cy + r * std::sin(a1)), float(edge_a)});
    }
}

// Two triangles per segment join the circle at r0, with alpha a0v, to the one at r1, with alpha
// a1v.
void add_band(Shape& out, double r0, double r1, double a0v, double a1v, int segments = 24) {
    for (int i = 0; i < segments; ++i) {
        const double t0 = 2 * kPi * i / segments, t1 = 2 * kPi * (i + 1) / segments;
        const LocalVertex p{float(r0 * std::cos(t0)), float(r0 * std::sin(t0)), float(a0v)};
        const LocalVertex q{float(r1 * std::cos(t0)), float(r1 * std::sin(t0)), float(a1v)};
        const LocalVertex r{float(r1 * std::cos(t1)), float(r1 * std::sin(t1)), float(a1v)};
        const LocalVertex s{float(r0 * std::cos(t1)), float(r0 * std::sin(t1)), float(a0v)};
        out.insert(out.end(), {p, q, r, p, r, s});
    }
}

void add_rect(Shape& out, double x1, double y1, double x2, double y2, double a = 1) {
    const LocalVertex p{float(x1), float(y1), float(a)}, q{float(x2), float(y1), float(a)};
    const LocalVertex r{float(x2), float(y2), float(a)}, s{float(x1), float(y2), float(a)};
    out.insert(out.end(), {p, q, r, p, r, s});
}

void add_star(Shape& out, int points, double outer, double inner, double centre_a, double tip_a) {
    for (int i = 0; i < points * 2; ++i) {
        // Five points give ten corners, 36 degrees apart, swapping between outer and inner radius.
        // The -kPi / 2 puts the first tip at the top, as y runs down.
        const double t0 = kPi * i / points - kPi / 2, t1 = kPi * (i + 1) / points - kPi / 2;
        const double r0 = i % 2 == 0 ? outer : inner, r1 = i % 2 == 0 ? inner : outer;
        const double a0 = i % 2 == 0 ? tip_a : centre_a, a1 = i % 2 == 0 ? centre_a : tip_a;
        out.push_back({0, 0, float(centre_a)});
        out.push_back({float(r0 * std::cos(t0)), float(r0 * std::sin(t0)), float(a0)});
        out.push_back({float(r1 * std::cos(t1)), float(r1 * std::sin(t1)), float(a1)});
    }
}

Shape build_shape(PartShape s) {
    constexpr double R = 32;
    Shape out;
    switch (s) {
        case PartShape::Pixel: add_rect(out, -0.5, -0.5, 0.5, 0.5); break;
        case PartShape::Square: add_rect(out, -R, -R, R, R); break;
        case PartShape::Disk:
            // Solid up to 28, then fading to nothing at 32, which softens the rim.
            add_fan(out, 0, 0, R - 4, 1, 1);
            add_band(out, R - 4, R, 1, 0);
            break;
        case PartShape::Ring:
            add_band(out, R - 10, R - 6, 0, 1);
            add_band(out, R - 6, R - 2, 1, 1);
            add_band(out, R - 2, R, 1, 0);
            break;
        case PartShape::Line: add_rect(out, -R, -2, R, 2); break;
        case PartShape::Star: add_star(out, 5, R, R * 0.42, 1, 1); break;
        case PartShape::Spark: add_star(out, 4, R, 3, 1, 0.2); break;
        case PartShape::Flare:
            add_fan(out, 0, 0, R * 0.7, 0.9, 0);
            add_star(out, 4, R, 2.5, 1, 0);
            break;
        case PartShape::Smoke: add_fan(out, 0, 0, R, 0.55, 0); break;
        case PartShape::Cloud:
            add_fan(out, -12, 4, 20, 0.7, 0);
            add_fan(out, 11, 6, 18, 0.7, 0);
            add_fan(out, 0, -8, 22, 0.7, 0);
            break;
        case PartShape::Snow:
            add_fan(out, 0, 0, 7, 1, 0.8);
            // Three bars through the centre, 60 degrees apart, give six arms.
            for (int k = 0; k < 3; ++k) {
                const double t = kPi * k / 3, c = std::cos(t), sn = std::sin(t);
                const double hx = -sn * 1.5, hy = c * 1.5;   // half width across the arm
                const LocalVertex p{float(-R * c + hx), float(-R * sn + hy), 0.3f};
                const LocalVertex q{float(R * c + hx), float(R * sn + hy), 0.3f};
                const LocalVertex r{float(R * c - hx), float(R * sn - hy), 0.3f};
                const LocalVertex u{float(-R * c - hx), float(-R * sn - hy), 0.3f};
                out.insert(out.end(), {p, q, r, p, r, u});
            }
            break;
        case PartShape::Explosion:
            add_star(out, 8, R, R * 0.5, 0.7, 0);
            add_fan(out, 0, 0, R * 0.8, 1, 0);
            break;
    }
    return out;
}

const Shape& shape_of(PartShape s) {
    // Both arrays need one slot per PartShape value, since the value is the index; adding a shape
    // means raising 12.
    static std::array<Shape, 12> shapes;
    static std::array<bool, 12> built{};
    const std::size_t i = std::size_t(s);
    if (!built[i]) {
        shapes[i] = build_shape(s);
        built[i] = true;
    }
    return shapes[i];
}

}  // namespace

void ParticleSystem::render() const {
    Renderer* r = game().renderer();
    if (!r || particles_.empty()) return;
    const BlendMode old_blend = gfx::blend();
    std::vector<Vertex> batch;
    BlendMode batch_blend = BlendMode::Normal;
    // Shapes collect in one batch. It has to be sent before a sprite is drawn or the blend
    // changes, or the particles would come out in the wrong order or with the wrong blend.
    auto flush = [&] {
        if (!batch.empty()) r->triangles(batch, nullptr, batch_blend);
        batch.clear();
    };
    for (const Particle& p : particles_) {
        const PartType& t = *p.type;
        const double life_t = std::clamp(double(p.age) / p.life, 0.0, 1.0);
        const Color c = t.color_mode == PartType::ColorMode::OverLife
                            ? over_life(t.colors, t.color_count, life_t, &mix_color)
                            : p.color;
        const double a = std::clamp(over_life(t.alphas, t.alpha_count, life_t, &mix_double), 0.0, 1.0);
        const double w = wiggle(p.phase, p.age);
        // A swing below zero is held at 0, and the particle is then skipped for this frame.
        const double size = std::max(0.0, p.size + t.size_wiggle * w);
        const double sx = size * t.xscale, sy = size * t.yscale;
        double angle = p.angle + t.angle_wiggle * w;
        if (t.angle_relative) angle += p.dir;
        const BlendMode blend = t.additive ? BlendMode::Additive : BlendMode::Normal;
        if (a <= 0 || sx == 0 || sy == 0) continue;

        if (t.sprite != no_sprite) {
            flush();
            double frame = p.frame;
            // Spreads the sprite's frames over the life: with 4 frames, half life shows frame 2,
            // and the cap holds the end at 3.
            if (t.sprite_stretch)
                if (const Sprite* s = sprites().at(t.sprite)) frame = std::min(life_t * s->frame_count(), s->frame_count() - 1.0);
            gfx::set_blend(blend);
            gfx::sprite_ext(t.sprite, frame, p.x, p.y, sx, sy, angle, c, a);
            continue;
        }
        if (blend != batch_blend) {
            flush();
            batch_blend = blend;
        }
        // Positive angles turn counterclockwise on screen, matching Instance::bbox(): at 90
        // degrees a point at (10, 0) goes to (0, -10).
        const double cs = std::cos(degtorad(angle)), sn = std::sin(degtorad(angle));
        for (const LocalVertex& v : shape_of(t.shape)) {
            const double lx = v.x * sx, ly = v.y * sy;
            // The batch goes straight to the renderer, so points are mapped to output coordinates
            // here.
            const Vec2 o = gfx::to_output(p.x + lx * cs + ly * sn, p.y - lx * sn + ly * cs);
            batch.push_back(Vertex{float(o.x), float(o.y), c, float(a * v.a), 0, 0});
        }
    }
    flush();
    // The sprite branch changes the shared blend mode, so the caller's is put back.
    gfx::set_blend(old_blend);
}

}  // namespace engine
