/*
 * Builds the decorations of a background from a JSON table and animates them: a swaying tree with
 * petals, a swinging lamp, a cat that watches the coin, and a dripping tap. create_decorations()
 * places one instance per valid record, and all four kinds share a base that lets a developer
 * drag, turn, scale or delete them. Tree, lamp and cat react to the flags active_shote and
 * coin_destroy, which their step() reads and clears, while the tap waits for a broadcast message.
 * The base destroys each piece at room end, and the kinds that own a particle system free it
 * first.
 */
#include "shot/decorations.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "shell/globals.h"
#include "shot/coin.h"
#include "shot/level_base.h"

namespace shot {

REGISTER_ABSTRACT_OBJECT(obj_data_obj_bg_edit);
REGISTER_ABSTRACT_OBJECT(obj_anim);
REGISTER_OBJECT(obj_anim_sakura);
REGISTER_OBJECT(obj_anim_lamp);
REGISTER_OBJECT(obj_anim_tovu);
REGISTER_OBJECT(obj_water_drop);

namespace gfx = engine::gfx;
using engine::lengthdir_x;
using engine::lengthdir_y;
using shell::G;

namespace {

// The particle systems are made at this depth less one, to keep petals and drops on a layer apart
// from the pictures.
constexpr int kDecorationDepth = 10;

engine::SpriteId spr(const char* name) { return engine::sprites().get(name); }

bool in_bg_editor(const engine::Instance& i) { return i.room().name() == "room_bg_editor"; }

// A number of a record; false (out untouched) when it is missing or not a number.
bool record_number(const nlohmann::json& rec, const char* key, double& out) {
    auto it = rec.find(key);
    if (it == rec.end()) return false;
    if (!it->is_number()) return false;
    out = it->get<double>();
    return true;
}

}  // namespace

// ---------------------------------------------------------------- the table

int create_decorations(engine::Room& room, int frame, const nlohmann::json& table) {
    static const std::vector<std::string> default_kinds = {"obj_anim_sakura", "obj_anim_lamp", "obj_anim_tovu",
                                                           "obj_water_drop"};
    // An empty list in the globals means the four built-in kinds. The list also sets the order in
    // which kinds are created.
    const std::vector<std::string>& kinds = G().obj_env_list.empty() ? default_kinds : G().obj_env_list;
    if (!table.is_object()) return 0;
    auto entry = table.find(std::to_string(frame));
    // A background without an entry is normal and passes silently; only an entry of the wrong type
    // is logged.
    if (entry == table.end()) return 0;
    if (!entry->is_object()) {
        engine::log_line("decorations: background " + std::to_string(frame) + " is not a table of kinds; none made");
        return 0;
    }
    int made = 0;
    for (const std::string& kind : kinds) {
        auto records = entry->find(kind);
        if (records == entry->end()) continue;
        if (!records->is_object()) {
            engine::log_line("decorations: " + kind + " of background " + std::to_string(frame) +
                             " is not a table of records; skipped");
            continue;
        }
        // Records in their numbers' order ("2" before "10").
        std::vector<std::pair<std::string, const nlohmann::json*>> ordered;
        // Holds pointers into the table rather than copies of the records, so the table must not
        // change while the loop below runs.
        for (const auto& [n, rec] : records->items()) ordered.emplace_back(n, &rec);
        // A JSON object hands out its keys in text order, with "10" before "2". Comparing length
        // first and text second gives number order for keys without leading zeros.
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
            return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
        });
        for (const auto& [n, recp] : ordered) {
            const nlohmann::json& rec = *recp;
            // record_number() leaves its output alone on failure, so these starting values are the
            // defaults: no turn and a scale of 1. Only the position is required.
            double x = 0, y = 0, rot = 0, xs = 1, ys = 1;
            if (!rec.is_object() || !record_number(rec, "_x", x) || !record_number(rec, "_y", y)) {
                engine::log_line("decorations: record " + n + " of " + kind + " has no position; skipped");
                continue;
            }
            record_number(rec, "_phyrot", rot);
            record_number(rec, "_xscale", xs);
            record_number(rec, "_yscale", ys);
            engine::Instance* d = room.create_named(kind, x, y, kDecorationDepth);
            // A kind that yields no instance is passed over and not counted, so the result is the
            // number of pieces really made.
            if (!d) continue;
            d->image_angle = rot;
            d->image_xscale = xs;
            d->image_yscale = ys;
            ++made;
        }
    }
    return made;
}

// ---------------------------------------------------------------- editing

void obj_data_obj_bg_edit::on_create() {
    id_numb = next_id_numb(room(), *this);
    st_ob_editX = x;
    st_ob_editY = y;
}

// Shared by all pieces: the first one pressed sets datpress, and the others then ignore the touch,
// so overlapping pieces are not dragged together.
void obj_data_obj_bg_edit::begin_step() { G().datpress = 0; }

void obj_data_obj_bg_edit::on_press(const engine::Touch& t) {
    if (!editing_mode_held() || G().datpress != 0) return;
    G().datpress = 1;
    drag__ = 1;
    // Remembers where on the piece the finger landed, so it does not jump to the finger. A touch
    // at 110 on a piece at 100 gives 10, which end_step() takes off again.
    grab_dx = t.x - x;
    grab_dy = t.y - y;
}

void obj_data_obj_bg_edit::end_step() {
    if (!developer_controls()) {
        drag__ = 0;
        return;
    }
    engine::Game& g = game();
    const engine::Input& in = g.input();
    const bool ctrl = in.key_down(engine::Key::Ctrl);
    if (ctrl) {
        // edit_tinted_ records that the tint was set here. White is restored only in that case, so
        // a blend set elsewhere survives.
        image_blend = engine::colors::red;
        edit_tinted_ = 1;
    } else if (edit_tinted_ && !drag__) {
        image_blend = engine::colors::white;
        edit_tinted_ = 0;
    }
    if (!drag__) return;
    image_blend = engine::colors::green;
    edit_tinted_ = 1;
    const double fx = g.finger_x(0), fy = g.finger_y(0);
    const bool grid = grid_on();
    // One action per step, in this order: Space deletes, Q turns toward the finger, E scales by
    // the finger's distance, and with no key held the piece moves.
    if (in.key_down(engine::Key::Space)) {
        destroy();
    } else if (in.key_down(engine::Key::Q)) {
        const double dir = engine::point_direction(x, y, fx, fy);
        // With the grid on, the angle drops to a multiple of 9 degrees: 100 becomes 99.
        image_angle = grid ? 9 * std::floor(dir / 9) : dir;
    } else if (in.key_down(engine::Key::E)) {
        const engine::Vec2 sc = edit_scale(fx - x, fy - y);
        image_xscale = sc.x;
        image_yscale = sc.y;
    } else {
        const engine::Vec2 p = edit_snap(fx - grab_dx, fy - grab_dy, grid);
        x = st_ob_editX = p.x;
        y = st_ob_editY = p.y;
    }
}

// ---------------------------------------------------------------- base

void obj_anim::on_create() {
    obj_data_obj_bg_edit::on_create();
    // Raised from outside to report a shot or a lost coin. A kind that reacts clears the flag
    // itself, so one event is answered once.
    active_shote = 0;
    coin_destroy = 0;
}

void obj_anim::room_end() {
    // Also in a kept room: the background makes them afresh when it returns.
    destroy();
}

// ---------------------------------------------------------------- sakura

void obj_anim_sakura::on_create() {
    obj_anim::on_create();
    // The tree sways by its skeleton; its picture stays for the box the petals start from.
    sprite_index = spr("spr_sakura");
    image_speed = 0;
    tree.set_skeleton("sakura");
    tree.set_animation("animation");
    petals = engine::part_system_create(kDecorationDepth - 1);
    const engine::SpriteId petal = spr("spr_petal");
    fast = engine::part_type_create();
    fast->set_sprite(petal)
        .set_size(1, 1)
        .set_speed(5, 10, -0.1)
        .set_direction(0, 359, 1, 1)
        .set_gravity(0.2, 180)
        .set_orientation(0, 359, 0, 5, true)
        .set_life(10, 120);
    // Starts as a full copy of the fast petal and then changes speed and life alone. A setting
    // meant for both must therefore be made above the copy.
    slow = engine::part_type_create();
    *slow = *fast;
    slow->set_speed(1, 2, -0.1).set_life(240, 480);
    if (engine::ParticleSystem* ps = petals.get()) {
        burst_emitter = ps->emitter_create();
        drift_emitter = ps->emitter_create();
    }
}

void obj_anim_sakura::step() {
    tree.update();
    engine::ParticleSystem* ps = petals.get();
    // Without a particle system the tree still sways, but no petals fall and a pending shot stays
    // flagged.
    if (!ps) return;
    const double top = bbox_top();
    if (active_shote) {
        // A shot shakes a handful of petals loose from the crown.
        ps->emitter_region(burst_emitter, x + 50, x, top - 50, y - 200, engine::EmitterShape::Line);
        ps->emitter_burst(burst_emitter, fast, 15);
        active_shote = 0;
    }
    // One slow petal every 30 steps. As each lives 240 to 480 steps, about 8 to 16 of them drift
    // at a time.
    if (++petal_timer >= 30) {
        petal_timer = 0;
        ps->emitter_region(drift_emitter, x - 20, x + 100, top, y - 100, engine::EmitterShape::Ellipse);
        ps->emitter_burst(drift_emitter, slow, 1);
    }
}

void obj_anim_sakura::draw() {
    // The still picture stands in when the skeleton is absent.
    if (tree.skeleton()) tree.draw(x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
    else draw_self();
}

void obj_anim_sakura::room_end() {
    // The petals are freed before the base destroys the tree.
    on_clean_up();
    obj_anim::room_end();
}

void obj_anim_sakura::on_clean_up() {
    if (engine::ParticleSystem* ps = petals.get()) engine::part_system_destroy(ps);
    // The cleared reference turns a second clean-up into a no-op, which matters because room_end()
    // has already run one.
    petals.reset();
}

// ---------------------------------------------------------------- lamp

void obj_anim_lamp::on_create() {
    obj_anim::on_create();
    sprite_index = spr("spr_lamp");
    image_speed = 0;
    // Twice the room's height makes the cone's edges run out past the floor although the lamp
    // hangs above the top.
    dis = 2.0 * room().height();
}

// The lamp hangs from the middle of the room, 300 px above its top. The x and y of its record
// count only in the background editor.
engine::Vec2 obj_anim_lamp::hook() const { return {room().width() / 2.0, -300}; }

void obj_anim_lamp::step() {
    if (in_bg_editor(*this)) return;
    // A pendulum: free within two degrees of straight down, damped beyond.
    const double acc = -0.01 * std::cos(dir * engine::kPi / 180);
    if (dir > 272 || dir < 268) swing *= 0.96;
    // Straight down is 270 degrees, where the cosine and so the pull are 0. At 280 the pull is
    // about -0.0017 and at 260 about +0.0017, back toward the middle each time. As damping stops
    // within two degrees, a small sway keeps going.
    swing += acc;
    dir += swing;
    if (active_shote) {
        // A shot doubles the present speed, so the push goes whichever way the lamp is already
        // moving.
        swing *= 2;
        active_shote = 0;
    }
}

void obj_anim_lamp::draw() {
    if (in_bg_editor(*this)) {
        draw_self();
        return;
    }
    const engine::Vec2 c = hook();
    const engine::Room& r = room();
    // With drw_fade at 1 the shading is skipped and only the lamp itself is drawn.
    if (G().drw_fade != 1) {
        // The room darkens toward the sides outside the cone, and a little inside it near the lamp.
        const double lx = c.x + lengthdir_x(dis, dir - half_width), ly = c.y + lengthdir_y(dis, dir - half_width);
        const double rx = c.x + lengthdir_x(dis, dir + half_width), ry = c.y + lengthdir_y(dis, dir + half_width);
        const engine::Color k = engine::colors::black;
        // Hanging down, dir - 20 is the cone's left edge and dir + 20 its right one.
        gfx::triangle_colors(c.x, c.y, -600.0, c.y, lx, ly, k, k, k, 0.2, 1, 0.2);
        // The three alphas belong to the three corners: 0.2 at the hook and along the cone's edge,
        // rising to 1 at the point 600 px outside the room, so the dark deepens away from the
        // light.
        gfx::triangle_colors(c.x, c.y, r.width() + 600.0, c.y, rx, ry, k, k, k, 0.2, 1, 0.2);
        const double ilx = c.x + lengthdir_x(inner, dir - half_width), ily = c.y + lengthdir_y(inner, dir - half_width);
        const double irx = c.x + lengthdir_x(inner, dir + half_width), iry = c.y + lengthdir_y(inner, dir + half_width);
        gfx::triangle_colors(c.x, c.y, ilx, ily, irx, iry, k, k, k, 0.2, 0.2, 0.2);
    }
    // At rest dir is 270, and the added 90 makes a full turn, so the picture hangs upright.
    gfx::sprite_ext(sprite_index, 0, c.x, c.y, 1, 1, dir + 90, engine::colors::white, 1);
}

void obj_anim_lamp::dump_fields(nlohmann::json& j) const {
    j["dir"] = dir;
    j["swing"] = swing;
}

// ---------------------------------------------------------------- the cat

void obj_anim_tovu::on_create() {
    obj_anim::on_create();
    sprite_index = spr("spr_tovu");
    image_speed = 0;
    image_index = 1;
}

void obj_anim_tovu::step() {
    // Whiskers: a shot swings them +14, -14, +14, -14 (49 frames) and snaps
    // them back to rest on the frame after (50 in all). A shot during the
    // swing only sets the flag that is already set: the swing goes on.
    if (active_shote) {
        // Set again on each frame of the swing, so the eyes keep looking for the coin as long as
        // the whiskers move.
        eya_state = 1;
        if (stepdir < 4) {
            // Even stages turn up and odd ones down, and reaching 14 either way starts the next.
            // At 2 degrees a frame that is 7 frames for the first stage and 14 for each of the
            // other three, 49 in all.
            rot += stepdir % 2 == 0 ? angle_step : -angle_step;
            if (rot >= 14 || rot <= -14) ++stepdir;
        } else {
            rot = 0;
            active_shote = 0;
            stepdir = 0;
        }
    }
    // A coin lost in flight makes the eyes roll.
    if (coin_destroy) {
        // Checked after the shot, so when both flags are up in the same step the roll wins that
        // step.
        eya_state = 2;
        coin_destroy = 0;
        zenki_dir = 120;
    }
    const double ex = x, ey = y - zenki_y;
    switch (eya_state) {
        case 0:
            // The resting glance: a little down and to the right.
            zenki_dir = -45;
            zenki_len_dir = 3;
            break;
        case 1: {
            const std::vector<obj_n_coin*> coins = room().all<obj_n_coin>();
            // With no coin in the room the eyes hold their last direction and stay in this state.
            if (coins.empty()) break;
            const obj_n_coin* c = coins.back();
            // Follows the last coin in the room's list, and only while it is new and in flight;
            // otherwise the eyes go back to rest.
            if (c->_new && c->fly) {
                zenki_dir = engine::point_direction(ex, ey, c->x, c->y);
                // The pupils move 1 px for every 200 px of distance: a coin 640 px away gives 3.
                zenki_len_dir = std::round(engine::point_distance(ex, ey, c->x, c->y) / 200);
            } else {
                eya_state = 0;
            }
            break;
        }
        case 2:
            zenki_dir -= 1;
            zenki_len_dir = 5;
            // From 120 down to 50 at one degree a step, an undisturbed roll takes 70 steps.
            if (zenki_dir <= 50) eya_state = 0;
            break;
        default: eya_state = 0; break;
    }
}

void obj_anim_tovu::draw() {
    // The open-eyed figure, its pupils and its whiskers (no plain image over the pupils).
    gfx::sprite_ext(sprite_index, 1, x, y, 1, 1, 0, image_blend, image_alpha);
    // The cap keeps the pupils inside the eyes: a coin 1400 px away would ask for 7 and gets 5.
    const double len = std::min(5.0, zenki_len_dir);
    gfx::sprite_ext(spr("spr_tovu_zenki"), 0, x + lengthdir_x(len, zenki_dir), y - zenki_y + lengthdir_y(len, zenki_dir),
                    1, 1, 0, engine::colors::white, image_alpha);
    gfx::sprite_ext(spr("spr_tovu_usi"), 0, x, y, image_xscale, image_yscale, image_angle + rot, engine::colors::white,
                    image_alpha);
}

void obj_anim_tovu::dump_fields(nlohmann::json& j) const {
    j["eya_state"] = eya_state;
    j["zenki_dir"] = zenki_dir;
    j["rot"] = rot;
    j["stepdir"] = stepdir;
}

// ---------------------------------------------------------------- water drop

void obj_water_drop::on_create() {
    obj_anim::on_create();
    sprite_index = spr("spr_water_drop");
    image_speed = 0.1;   // a drop every two seconds
    drops = engine::part_system_create(kDecorationDepth - 1);
    // Made before the drop, whose set_death() needs it.
    splash = engine::part_type_create();
    splash->set_sprite(spr("spr_water_splash"))
        .set_size(0.3, 0.5, -0.01)
        .set_alpha(0.8, 0.49, 0.04)
        .set_speed(6, 8, -0.12)
        .set_direction(0, 180)
        .set_gravity(0.5, 270)
        .set_life(15, 30);
    // A drop ends by age, after 50 to 55 steps, and not by touching anything; five splash
    // particles then appear where it was.
    drop = engine::part_type_create();
    drop->set_sprite(spr("spr_water_drop_part"))
        .set_orientation(0, 0, 0, 2)
        .set_gravity(1, 270)
        .set_life(50, 55)
        .set_death(5, splash);
}

void obj_water_drop::on_broadcast(const std::string& message) {
    if (message != "obj_water_drop_part") return;
    // The message is the room's: only the tap whose own picture is at the
    // letting-go frame lets a drop go, once a frame.
    const int frame = game().frame();
    const int n = image_number();
    // With 12 frames only an index from 11 up to 12 passes; a picture without frames passes at any
    // time. The frame check stops a second message in the same game frame from releasing another
    // drop.
    if (released_frame == frame || (n > 0 && int(std::floor(image_index)) != n - 1)) return;
    released_frame = frame;
    if (engine::ParticleSystem* ps = drops.get()) ps->burst(x, bbox_bottom(), drop, 1);
}

void obj_water_drop::room_end() {
    // Same order as the tree: free the particles, then let the base destroy the piece.
    on_clean_up();
    obj_anim::room_end();
}

void obj_water_drop::on_clean_up() {
    if (engine::ParticleSystem* ps = drops.get()) engine::part_system_destroy(ps);
    drops.reset();
}

}  // namespace shot
