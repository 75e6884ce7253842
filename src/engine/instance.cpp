/*
 * Carries what the instances share: the type registry, motion, removal, drawing and the bounding
 * box. hspeed and vspeed are the stored motion; speed and direction are worked out from them, so a
 * direction set at zero speed is not remembered. Sizes and boxes are read from the sprite table on
 * each call and so follow changes of sprite, scale or angle. Removal marks the instance dead
 * first, then runs the handlers, then drops the body.
 */
#include "engine/instance.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/room.h"

namespace engine {

const TypeInfo& Instance::static_type() {
    static const TypeInfo info{"Instance", nullptr, {}};
    return info;
}

TypeRegistry& TypeRegistry::get() {
    // Built on first use, because REGISTER_OBJECT calls it from static initializers, whose order
    // across files is not fixed.
    static TypeRegistry r;
    return r;
}

void TypeRegistry::add(const TypeInfo* t) {
    // The first type under a name wins; a later one with the same name is ignored.
    if (find(t->name)) return;
    types_.push_back(t);
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    for (auto* t : types_)
        if (t->name == name) return t;
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::all() const { return types_; }

Instance::Instance() { alarm.fill(-1); }

Instance::~Instance() = default;

double Instance::speed() const { return std::hypot(hspeed, vspeed); }

double Instance::direction() const {
    if (hspeed == 0 && vspeed == 0) return 0;
    return point_direction(0, 0, hspeed, vspeed);
}

void Instance::set_speed(double s) { motion_set(direction(), s); }

void Instance::set_direction(double d) { motion_set(d, speed()); }

void Instance::motion_set(double dir, double spd) {
    hspeed = lengthdir_x(spd, dir);
    vspeed = lengthdir_y(spd, dir);
}

Room& Instance::room() const { return *room_; }

Game& Instance::game() const { return engine::game(); }

void Instance::destroy() {
    if (!alive_) return;
    // Cleared before the handlers, so a destroy() or remove_silently() called from inside them
    // returns at once. The body goes last, so the handlers can still use it.
    alive_ = false;
    if (room_) room_->changed();
    on_destroy();
    on_clean_up();
    destroy_body();
}

void Instance::remove_silently() {
    if (!alive_) return;
    alive_ = false;
    if (room_) room_->changed();
    on_clean_up();
    destroy_body();
}

int Instance::image_number() const {
    const Sprite* s = sprites().at(sprite_index);
    return s ? s->frame_count() : 0;
}

void Instance::draw_self() {
    if (sprite_index == no_sprite) return;
    gfx::sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                    image_alpha);
}

double Instance::sprite_width() const {
    const Sprite* s = sprites().at(sprite_index);
    return s ? s->width * std::abs(image_xscale) : 0;
}

double Instance::sprite_height() const {
    const Sprite* s = sprites().at(sprite_index);
    return s ? s->height * std::abs(image_yscale) : 0;
}

Rect Instance::bbox() const {
    const Sprite* s = sprites().at(mask_index != no_sprite ? mask_index : sprite_index);
    if (!s) return Rect{x, y, x, y};
    // The collision box relative to the origin, scaled, then turned; the
    // bounding box is the axis-aligned box around the turned corners.
    const Rect b = s->bbox.empty() ? Rect{0, 0, s->width, s->height} : s->bbox;
    const double l = (b.left - s->xorig) * image_xscale, r = (b.right - s->xorig) * image_xscale;
    const double t = (b.top - s->yorig) * image_yscale, bo = (b.bottom - s->yorig) * image_yscale;
    if (image_angle == 0) {
        // A negative scale swaps the edges: a box 0..30 with origin 10 and xscale -1 gives l = 10
        // and r = -20, so min and max put them back in order.
        return Rect{x + std::min(l, r), y + std::min(t, bo), x + std::max(l, r), y + std::max(t, bo)};
    }
    const double c = std::cos(degtorad(image_angle)), sn = std::sin(degtorad(image_angle));
    // Starts inside out so the first corner replaces all four sides.
    Rect out{1e18, 1e18, -1e18, -1e18};
    for (double px : {l, r})
        for (double py : {t, bo}) {
            // counterclockwise on screen with y down
            const double rx = px * c + py * sn;
            const double ry = -px * sn + py * c;
            out.left = std::min(out.left, x + rx);
            out.right = std::max(out.right, x + rx);
            out.top = std::min(out.top, y + ry);
            out.bottom = std::max(out.bottom, y + ry);
        }
    return out;
}

Instance* find_instance(int id) {
    Game* g = Game::current();
    return g ? g->find(id) : nullptr;
}

}  // namespace engine
