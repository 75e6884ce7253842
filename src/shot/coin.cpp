#include "shot/coin.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/physics_glue.h"
#include "engine/text.h"
#include "meta/achievements.h"
#include "physics/world.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shot/coin_effects.h"
#include "shot/counter.h"
#include "shot/hand.h"
#include "shot/level_base.h"
#include "shot/seams.h"
#include "shot/shot_calc.h"
#include "shot/table.h"
#include "shot/tuning.h"

namespace shot {

REGISTER_OBJECT(obj_n_coin);

namespace gfx = engine::gfx;
using shell::G;
using shell::gameProgress;

namespace {

bool arcade_room(const std::string& r) { return r == "room_arkade_stage"; }
bool props_room(const std::string& r) {
    return r == "room_arkade_stage" || r == "room_level_editor" || shell::is_well_room(r);
}
bool battle_room(const std::string& r) { return r == "room_multiplayer_1"; }

double sin_deg(double d) { return std::sin(engine::degtorad(d)); }

// The instances whose bodies the coin's body overlaps at a trial pose.
std::set<engine::Instance*> overlapping(const engine::Instance& coin, engine::Vec2 at, double rotation,
                                        bool sensors = false) {
    std::set<engine::Instance*> out;
    const phys::Body* b = coin.body();
    phys::World* w = coin.room().physics();
    if (!b || !w || !b->enabled()) return out;
    phys::OverlapOptions o;
    o.include_sensors = sensors;
    for (phys::Body* hit : w->overlap_body(*b, at, rotation, o))
        if (auto* inst = static_cast<engine::Instance*>(hit->owner()))
            if (inst->alive()) out.insert(inst);
    return out;
}

// The launch tables' boxes, found once a frame: every resting coin asks for
// them every frame.
const std::vector<engine::Rect>& table_boxes(engine::Room& room) {
    static const engine::Room* cached_room = nullptr;
    static int cached_frame = -1;
    static std::vector<engine::Rect> boxes;
    const int frame = engine::game().frame();
    if (cached_room != &room || cached_frame != frame) {
        cached_room = &room;
        cached_frame = frame;
        boxes.clear();
        for (obj_table* t : room.all<obj_table>()) boxes.push_back(t->bbox());
    }
    return boxes;
}

// A body's extent across the room: a coin's from its pose, anything else's box.
std::pair<double, double> x_range(const phys::Body& b) {
    const auto* inst = static_cast<const engine::Instance*>(b.owner());
    if (inst && b.kind() == phys::BodyKind::dynamic && dynamic_cast<const obj_n_coin*>(inst)) {
        const double a = engine::degtorad(b.rotation());
        const double half =
            (tuning::kCoinWidth * std::fabs(std::cos(a)) + tuning::kCoinHeight * std::fabs(std::sin(a))) / 2;
        const double cx = b.center().x;
        return {cx - half, cx + half};
    }
    if (inst) {
        const engine::Rect r = inst->bbox();
        return {r.left, r.right};
    }
    return {-1e9, 1e9};
}

obj_n_coin* coin_of(const phys::Body& b) {
    if (b.kind() != phys::BodyKind::dynamic) return nullptr;
    return dynamic_cast<obj_n_coin*>(static_cast<engine::Instance*>(b.owner()));
}

// The pass of find_supports that the coins' support records belong to.
std::uint64_t support_pass = 0;

void add_achievement(const std::string& id, double step) {
    if (gameProgress.num(id + "_progress") >= 0) meta::ach_complete(id, step);
}

}  // namespace

bool obj_n_coin::is_current_coin() const {
    obj_n_joystick* hand = room().first<obj_n_joystick>();
    return hand && hand->coin.get() == this;
}

std::set<engine::Instance*> coin_overlapping(const engine::Instance& coin, engine::Vec2 at, double rotation,
                                             bool sensors) {
    return overlapping(coin, at, rotation, sensors);
}

int scored_coins(engine::Room& room) {
    int n = 0;
    for (obj_n_coin* c : room.all<obj_n_coin>())
        if (c->shot_done && c->_score) ++n;
    return n;
}

// ---------------------------------------------------------------- creation

void obj_n_coin::on_create() {
    sprite_index = engine::sprites().get("spr_coin");
    image_speed = 0;
    const std::string& r = room().name();
    if (r == "room_play" || arcade_room(r) || r == "room_level_editor")
        image_index = std::max(0.0, gameProgress.num("current_coin_skin"));
    phys::BodyDef d;
    d.linear_damping = tuning::kCoinLinearDamping;
    d.angular_damping = tuning::kCoinAngularDamping;
    phys::FixtureDef f;
    f.shape = phys::Shape::box(tuning::kCoinWidth, tuning::kCoinHeight);
    f.density = tuning::kCoinDensity;
    f.friction = tuning::kCoinFriction;
    f.restitution = tuning::kCoinRestitution;
    d.fixtures = {f};
    engine::create_body(*this, d);
    if (phys::World* w = room().physics()) {
        if (r == "room_play") w->set_rest_rule(tuning::kClassicRestSpeed, tuning::kRestSpin, tuning::kClassicRestFrames);
        else w->set_rest_rule(tuning::kRestSpeed, tuning::kRestSpin, tuning::kRestFrames);
    }
    tip_rule_ = r == "room_play";
    prev_x_ = x;
    coin_base_particle(*this);
}

void obj_n_coin::user_event(int n) {
    // 0: made a preview coin. Its afterimage is drawn from its own picture,
    // so there is nothing to build; it waits without a body until it launches.
    if (n == 0) set_physics(false);
}

engine::Rect obj_n_coin::bbox() const {
    const double c = std::fabs(std::cos(engine::degtorad(image_angle))), s = std::fabs(sin_deg(image_angle));
    const double hw = (tuning::kCoinWidth * c + tuning::kCoinHeight * s) / 2;
    const double hh = (tuning::kCoinWidth * s + tuning::kCoinHeight * c) / 2;
    return {x - hw, y - hh, x + hw, y + hh};
}

double obj_n_coin::speed_now() const { return body() ? body()->speed() : 0; }

bool obj_n_coin::at_rest() const { return body() && body()->enabled() && body()->at_rest(); }

void obj_n_coin::place(double px, double py, double physics_rotation) {
    if (phys::Body* b = body()) {
        b->set_transform({px, py}, physics_rotation);
        b->set_linear_velocity({0, 0});
        b->set_angular_velocity(0);
    }
    x = px;
    y = py;
    image_angle = -physics_rotation;
}

void obj_n_coin::set_physics(bool on) {
    phys::Body* b = body();
    if (!b || b->enabled() == on) return;
    b->set_enabled(on);
    if (on) {
        b->set_linear_velocity({0, 0});
        b->set_angular_velocity(0);
        b->set_awake(true);
    }
}

void obj_n_coin::break_coin() {
    if (!alive()) return;
    destr_efect = 1;
    destroy();
}

void obj_n_coin::remove_quietly() {
    if (!alive()) return;
    destr_efect = 0;
    destroy();
}

// ---------------------------------------------------------------- the frame

void obj_n_coin::step() {
    ++age;
    engine::Room& r = room();
    const std::string& name = r.name();

    // The preview coin launches itself with the hand's current shot.
    if (ghost_coin && age == 6) {
        set_physics(true);
        if (shell::is_well_room(name)) joystick_n_power_new(*this);
        else joystick_n_power(*this);
        shot_done = 1;
        fly = 1;
    }
    // It vanishes near any coin that is neither new nor a preview.
    if (ghost_coin)
        for (obj_n_coin* o : r.all<obj_n_coin>())
            if (o != this && !o->ghost_coin && !o->_new && engine::point_distance(x, y, o->x, o->y) < 113) {
                remove_quietly();
                return;
            }
    // Laser heat.
    if (heat > 10) {
        break_coin();
        return;
    }
    if (heat > 0) heat = std::max(0.0, heat - 0.01);

    // Leaving the room breaks it; in classic a coin above the top falls back.
    const engine::Rect b = bbox();
    // The well is built far above its room: leaving the room means nothing there.
    if (!shell::is_well_room(name) && (b.right < 0 || b.left > r.width() || b.bottom < 0 || b.top > r.height())) {
        if (!(name == "room_play" && y <= 0)) {
            if (ghost_coin) remove_quietly();
            else break_coin();
            return;
        }
    }

    if (shot_done) {
        phys::Body* body_ = body();
        const double sp = speed_now();
        // A coin crawling below 0.05 px a frame for 5 s is stopped, so it can sleep.
        if (sp > 0 && sp < 0.05) {
            if (++slow_stop > 300 && body_) body_->set_linear_velocity({0, 0});
        } else {
            slow_stop = 0;
        }
        // The arcade's props act on a flying coin.
        if (fly && props_room(name)) {
            props_step();
            if (!alive()) return;
        }
        // A coin that stops on the launch table breaks.
        if (speed_now() == 0 && would_touch_table_below()) {
            break_coin();
            return;
        }
        // The landing check, or the spin assist while it still flies.
        if (fly) {
            if (at_rest()) {
                landing_check();
                if (!alive()) return;
            } else if (body_) {
                spin_assist(*body_);
            }
        }
        // The contact-sound guard runs out.
        if (col_hold > 0 && --col_hold == 0) last_col = 0;
        // Moving again: another landing check is due.
        if (body_ && speed_now() > 0 && body_->awake()) {
            fly = 1;
            if (arcade_room(name) && !_new && !_score) check_agen = 1;
        }
    }
    // The rebuild pin holds a rebuilt coin at its place for its first rst + 6 frames of motion.
    if (rst >= 0 && speed_now() > 0) {
        place(start_x, start_y, start_rot);
        if (++pin_count_ > rst + 5) rst = -1;
        // In the classic room the tower does not come to rest while a pin
        // still holds a coin (it would sleep a step away from its place).
        else if (tip_rule_) body()->hold_from_rest();
    }

    // The plus label rises and fades; the night trail's afterimages fade.
    if (draw_plus_coin) {
        y_new -= 3;
        alpha_new -= 0.01;
        if (alpha_new <= 0) draw_plus_coin = 0;
    }
    const bool spinning = body() && body()->angular_velocity() < -100;
    if (G().drw_fade && fly && spinning && (ghost_coin || is_current_coin())) {
        if (++ghoste_cnt >= 20) {
            trail_.push_back({x, y, image_angle, 0.5});
            ghoste_cnt = 0;
        }
    }
    for (Afterimage& a : trail_) a.alpha -= 0.5 / 60;
    std::erase_if(trail_, [](const Afterimage& a) { return a.alpha <= 0; });
    prev_x_ = x;
}

void obj_n_coin::preview_spin_push(phys::Body& b) {
    const double move = x - prev_x_;
    if (move != 0) last_push_sign = move > 0 ? 1 : -1;
    if (last_push_sign != 0) b.apply_impulse({x, y}, {4.0 * last_push_sign, 0});
}

// The classic spin assist: a coin spinning fast one way while it flies is
// nudged sideways by the tilt of the table (a ghost preview along its motion).
void obj_n_coin::spin_assist(phys::Body& b) {
    if (b.angular_velocity() >= -150) return;
    engine::Room& r = room();
    if (ghost_coin) {
        preview_spin_push(b);
    } else if (obj_n_joystick* hand = r.first<obj_n_joystick>(); hand && hand->coin.get() == this) {
        engine::Instance* table = hand->my_table.get();
        if (!table) table = r.first<obj_table>();
        const double a = table ? table_tilt_angle(table->image_angle) : 0;
        if (a >= 350) b.apply_impulse({x, y}, {4, 0});
        else if (a <= 10) b.apply_impulse({x, y}, {-4, 0});
    }
}

// What every coin rests on, found once a frame from the world's contacts
// (those with an awake body: only awake coins ask): the span of each coin's
// support (where it overlaps, across the room, the bodies under it, however
// tilted it is now: a coin rocking on one corner can still fall back flat)
// and whether a coin rests on it.
void obj_n_coin::find_supports(const phys::World& w) {
    static std::uint64_t world = 0;
    static int frame = -1;
    const int f = engine::game().frame();
    if (world == w.serial() && frame == f) return;
    world = w.serial();
    frame = f;
    const std::uint64_t pass = ++support_pass;
    for (const phys::Contact& ct : w.contacts()) {
        if (ct.sensor || ct.point_count == 0 || !ct.body_a || !ct.body_b) continue;
        if (!ct.body_a->awake() && !ct.body_b->awake()) continue;
        // The normal runs from a to b, y down the room: one of them rests on the other.
        const phys::Body* upper = ct.body_a;
        const phys::Body* lower = ct.body_b;
        if (ct.normal.y < -tuning::kSupportNormal) std::swap(upper, lower);
        else if (ct.normal.y <= tuning::kSupportNormal) continue;
        if (obj_n_coin* l = coin_of(*lower)) l->support_.loaded_pass = pass;
        obj_n_coin* u = coin_of(*upper);
        if (!u) continue;
        const auto [ul, uh] = x_range(*upper);
        const auto [ll, lh] = x_range(*lower);
        const double lo = std::max(ul, ll), hi = std::min(uh, lh);
        Support& s = u->support_;
        if (s.span_pass != pass) s.span_pass = pass, s.lo = lo, s.hi = hi;
        else s.lo = std::min(s.lo, lo), s.hi = std::max(s.hi, hi);
    }
}

// Tipping over an edge: nothing rests on the coin and its centre lies
// beyond the span it rests on. Nothing holds it there: a coin past the
// shelf's end, the top coin sliding off a column.
bool obj_n_coin::tipping_over() {
    const phys::World* w = room().physics();
    const phys::Body* b = body();
    if (!w || !b) return false;
    find_supports(*w);
    if (support_.span_pass != support_pass || support_.loaded_pass == support_pass) return false;
    const double x = b->center().x;
    return x < support_.lo - tuning::kTipMargin || x > support_.hi + tuning::kTipMargin;
}

void obj_n_coin::end_step() { contact_damping(); }

// Contact damping (tuning.h explains the numbers). It acts only on a coin
// that touches something, moves faster than the solver's sleep limits and
// is not speeding up (a coin that gains speed or spin is falling or tipping
// over, and is never braked):
// - its motion relative to what it rests on is damped: the support is the
//   touching body that moves most like the coin, so a coin landing on the
//   shelf or on a resting tower is slowed as by a damping, while coins that
//   move together (a falling pair, a collapsing tower) keep their common
//   motion;
// - a slow coin is damped outright as well, which is what makes a swaying
//   tower settle.
// Slower coins are left alone: a velocity written to a body restarts its
// sleep timer.
void obj_n_coin::contact_damping() {
    std::vector<engine::Ref<engine::Instance>> touching;
    touching.swap(touching_);
    phys::Body* b = body();
    if (!b) return;
    const engine::Vec2 v = b->linear_velocity();
    const double w = b->angular_velocity();
    const double last_speed = last_speed_, last_spin = last_spin_;
    last_speed_ = b->speed();
    last_spin_ = std::fabs(w);
    if (touching.empty() || !shot_done || !b->enabled() || !b->awake()) return;
    const double lin_tol = tuning::kSleepLinear * tuning::kPixelsPerMetre / 60;   // px/frame
    if (b->speed() <= lin_tol && std::fabs(w) <= tuning::kSleepAngular) return;
    // A coin tipping over its support falls at gravity's own pace and is not at rest.
    if (tip_rule_ && tipping_over()) {
        b->hold_from_rest();
        return;
    }

    // A coin that speeds up (or spins up) is falling or tipping over: never braked.
    const bool speeding = b->speed() > last_speed, spinning_up = std::fabs(w) > last_spin;
    // The support.
    bool supported = false;
    engine::Vec2 sv{};
    double sw = 0, closest = 0;
    for (const engine::Ref<engine::Instance>& ref : touching) {
        const engine::Instance* other = ref.get();
        const phys::Body* ob = other ? other->body() : nullptr;
        if (!ob || !ob->enabled()) continue;
        const engine::Vec2 ov = ob->linear_velocity();
        const double d = std::hypot(v.x - ov.x, v.y - ov.y);
        if (!supported || d < closest) supported = true, closest = d, sv = ov, sw = ob->angular_velocity();
    }
    engine::Vec2 nv = v;
    double nw = w;
    if (supported) {
        const double k = 1 / (1 + tuning::kContactDamping / 60), ka = 1 / (1 + tuning::kContactAngularDamping / 60);
        if (!speeding) nv = {sv.x + (v.x - sv.x) * k, sv.y + (v.y - sv.y) * k};
        if (!spinning_up) nw = sw + (w - sw) * ka;
    }
    // Settling.
    const double ks = 1 / (1 + tuning::kSettleDamping / 60);
    if (!speeding && std::hypot(nv.x, nv.y) < tuning::kSettleSpeed) nv = {nv.x * ks, nv.y * ks};
    if (!spinning_up) nw *= ks;
    if (nv.x != v.x || nv.y != v.y) b->set_linear_velocity(nv);
    if (nw != w) b->set_angular_velocity(nw);
    last_speed_ = b->speed();
    last_spin_ = std::fabs(nw);
}

bool obj_n_coin::would_touch_table_below() const {
    const phys::Body* b = body();
    if (!b) return false;
    // Most coins are nowhere near a table: their boxes tell at once.
    engine::Rect box = bbox();
    box.bottom += 10;
    bool near = false;
    for (const engine::Rect& tb : table_boxes(room()))
        if (box.right >= tb.left - 1 && box.left <= tb.right + 1 && box.bottom >= tb.top - 1 && box.top <= tb.bottom + 1)
            near = true;
    if (!near) return false;
    for (engine::Instance* i : overlapping(*this, {b->position().x, b->position().y + 10}, b->rotation()))
        if (dynamic_cast<obj_table*>(i)) return true;
    return false;
}

bool obj_n_coin::touches(const std::string& type) const {
    const phys::Body* b = body();
    if (!b) return false;
    for (engine::Instance* i : overlapping(*this, b->position(), b->rotation()))
        if (i->is(type)) return true;
    return false;
}

void obj_n_coin::props_step() {
    engine::Room& r = room();
    phys::Body* b = body();
    if (!b) return;
    // Magnets: pulled toward the field's centre; held still in it for 2 s, it breaks.
    const std::set<engine::Instance*> in_fields = overlapping(*this, b->position(), 0, true);
    for (engine::Instance* field : r.all_named("obj_magnet_field")) {
        if (!in_fields.count(field)) continue;
        const double d = engine::point_distance(x, y, field->x, field->y);
        if (speed_now() < 0.02 || d < 10) {
            if (++magnetition == 120) {
                break_coin();
                return;
            }
        } else {
            magnetition = 0;
        }
        if (d > 0) {
            const double f = 420000 / d;
            b->apply_force({field->x, field->y}, {(field->x - x) / d * f, (field->y - y) / d * f});
        }
    }
    // Water: a coin in the glass's water loses half its fall every frame.
    const std::set<engine::Instance*> touching = overlapping(*this, b->position(), b->rotation(), true);
    for (engine::Instance* water : r.all_named("obj_glass_water"))
        if (touching.count(water)) {
            const engine::Vec2 v = b->linear_velocity();
            if (v.y != 0) b->set_linear_velocity({v.x, v.y / 2});
        }
    // Bubbles: caught within 170 px, drawn in from farther.
    for (engine::Instance* bubble : r.all_named("obj_bubble")) {
        const double d = engine::point_distance(x, y, bubble->x, bubble->y);
        const double ux = d > 0 ? (bubble->x - x) / d : 0, uy = d > 0 ? (bubble->y - y) / d : 0;
        if (d < 170) {
            engine::Audio& a = engine::audio();
            if (sound_on() && !a.is_playing(a.sound("snd_bubble"))) play_sound("snd_bubble", 0.5);
            place(bubble->x, bubble->y, b->rotation());
        }
        if (d > 20 && d < 160) b->apply_impulse({bubble->x, bubble->y}, {ux * 2 * d, uy * 2 * d});
    }
}

// ---------------------------------------------------------------- landing

void obj_n_coin::landing_check() {
    engine::Room& r = room();
    phys::Body* b = body();
    if (!b) return;
    // A coin that comes to rest touching the glass's own body (not its panes),
    // or on the launch table, breaks.
    if (touches("obj_glass_start") || would_touch_table_below()) {
        break_coin();
        return;
    }
    // Scoring: on a goal object, or on a resting coin that scored. The last one found decides.
    const std::set<engine::Instance*> under = overlapping(*this, b->position(), b->rotation());
    const std::vector<obj_data_obj_full_edit*> objects = r.all<obj_data_obj_full_edit>();
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->source && under.count(objects[i])) {
            _score = 1;
            score_inst_id = int(i);
        }
    for (obj_n_coin* o : r.all<obj_n_coin>())
        if (o != this && o->speed_now() == 0 && o->_score && under.count(o)) {
            _score = 1;
            score_inst_id = o->score_inst_id;
        }
    fly = 0;
    y_new = y - 120;
    obj_data_obj_full_edit* goal =
        score_inst_id >= 0 && score_inst_id < int(objects.size()) ? objects[score_inst_id] : nullptr;
    if (_new && _score) credit_new_coin(goal);
    _new = 0;
    // An arcade coin knocked onto a goal after an unscored landing is credited once, to that goal.
    if (check_agen && _score) {
        if (goal && goal->goal > 0) {
            if (obj_counter* c = r.first<obj_counter>()) c->cnt += int(add_coin);
            goal->goal -= 1;
            credited = 1;
            goal_obj = goal;
        }
        check_agen = 0;
    }
}

void obj_n_coin::credit_new_coin(obj_data_obj_full_edit* goal) {
    engine::Room& r = room();
    const std::string& name = r.name();
    const bool classic = name == "room_play";
    draw_plus_coin = 1;
    alpha_new = 1;
    goal_obj = goal;
    const double rot = body() ? body()->rotation() : -image_angle;

    // PERFECT: flat, and within 8 px across and 4 px up or down of an open slot.
    if (goal && std::fabs(sin_deg(rot)) < 0.01) {
        const double top = goal->bbox().top;
        for (int k = 0; k < int(goal->goal); ++k) {
            const engine::Vec2 s = goal_slot(goal->x, top, goal->start_goal, k);
            if (std::fabs(x - s.x) < 8 && std::fabs(y - s.y) < 4) {
                auto& p = r.create<obj_perfect>(x, y, depth - 1);
                p.draw_perfect = 1;
                p.alpha_new_1 = 1;
                for (int n : {5, 20, 50, 200, 500})
                    add_achievement("perfect_" + std::to_string(n) + "_coins", (10000.0 / n + 1) / 100);
                break;
            }
        }
    }
    // The strong hand of skin 4 doubles the refund once the tower holds 10.
    add_coin = 1;
    obj_n_joystick* hand = r.first<obj_n_joystick>();
    if (classic && gameProgress.num("current_hand_skin") == 4 && hand && hand->points >= 10) add_coin = 2;
    // Standing on its edge.
    if (!battle_room(name) && std::fabs(1 - std::fabs(sin_deg(rot))) < 0.01) {
        if (classic) add_coin = 5;
        play_sound("snd_rib");
        add_achievement("Rib_1", 100);
        add_achievement("Rib_5", 20);
        add_achievement("Rib_10", 10);
        add_achievement("Rib_20", 5);
    }
    obj_counter* counter = r.first<obj_counter>();
    const bool open = goal && goal->goal > 0;
    if (arcade_room(name)) {
        if (open && counter) counter->cnt += int(add_coin);
        if (!open) draw_plus_coin = 0;
    } else if (battle_room(name)) {
        battle_client_fields* mp = first_with<battle_client_fields>(r, "obj_MP_srv");
        if (counter) {
            if (mp && mp->my_move == 1) counter->cnt += 1;
            else counter->enemy_cnt += 1;
        }
    } else if (counter && name != "room_well") {
        // The well's counter holds the run's tries, not coins.
        counter->cnt += int(add_coin);
    }
    if (open) {
        goal->goal -= 1;
        credited = 1;
    }
}

// ---------------------------------------------------------------- collisions

void obj_n_coin::on_collision(engine::Instance& other, const engine::Contact& c) {
    if (!alive()) return;
    if (!c.sensor && c.point_count > 0) {
        // The common cases first: a coin or a level object it rests on.
        if (dynamic_cast<obj_n_coin*>(&other)) {
            touching_.push_back(&other);
            if (ghost_coin) return remove_quietly();
            col_sound(*this, kCoinHit, other, c);
            return;
        }
        if (dynamic_cast<obj_table*>(&other)) {
            touching_.push_back(&other);
            if (ghost_coin) return;
            col_sound(*this, kTableHit, other, c);
            if (!_new && !arcade_room(room().name())) break_coin();
            return;
        }
        if (auto* level = dynamic_cast<obj_data_obj_full_edit*>(&other)) {
            touching_.push_back(&other);
            // In the well a preview passes through the shelf it is shot from.
            if (ghost_coin && !(room().name() == "room_well" && level->is_start_table)) return remove_quietly();
            if (ghost_coin) return;
            col_sound(*this, kTableHit, other, c);
            return;
        }
    }
    if (other.is("obj_pick_up_item")) {
        if (!ghost_coin) collect(other);
        return;
    }
    if (c.sensor || c.point_count == 0) return;
    touching_.push_back(&other);
    if (other.is("obj_spear")) {
        if (ghost_coin) return remove_quietly();
        col_sound(*this, kCoinHit, other, c);
        break_coin();
    }
}

void obj_n_coin::collect(engine::Instance& item) {
    auto* p = dynamic_cast<pick_up_fields*>(&item);
    if (!p || p->col) return;
    engine::Room& r = room();
    play_sound("snd_coin_pick_up", 0.1);
    p->y_new = item.y;
    p->col = 1;
    item.image_alpha = 0;
    p->draw_plus_coin = 1;
    if (item.is("obj_pick_up_well_try_coin")) {
        if (obj_counter* c = r.first<obj_counter>()) c->cnt += int(p->pick_up_count);
    } else if (item.is("obj_pick_up_arcade_coin")) {
        if (auto* control = first_with<level_control_fields>(r, "obj_st_room_control")) {
            control->coin_pick_up_cnt.push_back(p->nmb);
            nlohmann::json& table = G().bonus_arcade_coins;
            const int level = G().select_edit_room;
            if (table.is_array() && level >= 0 && level < int(table.size()) && table[level].is_array()) {
                for (int n : control->coin_pick_up_cnt)
                    if (n >= 0 && n < int(table[level].size())) table[level][n] = 1;
                gameProgress.set("bonus_arcade_coins", table.dump());
                shell::saveSettings();
            } else {
                engine::log_line("pick-up: no bonus-coin entry for level " + std::to_string(level));
            }
        }
        auto& gold = r.create<obj_visual_coin>(item.x, item.y, item.depth - 1);
        gold.image_xscale = item.image_xscale;
        gold.image_yscale = item.image_yscale;
        gold.add_coin = 1;
        gold.add_count = 1;
        if (engine::Instance* counter = r.first_named("obj_global_tokens")) gold.target = counter;
        else gold.destroy();
    }
}

// ---------------------------------------------------------------- removal

void obj_n_coin::on_destroy() {
    engine::Room& r = room();
    const std::string& name = r.name();
    obj_n_joystick* hand = r.first<obj_n_joystick>();
    if (ghost_coin) {
        if (hand) hand->ghost_counter = 0;
    } else if (destr_efect) {
        if (hand) hand->was_des = 1;
        play_sound("snd_destroy");
        make_coin_shards(*this);
        if (hand) {
            if (_new) hand->ex_coin = 0;
            if (score_inst_id != -4) hand->lost_score += 1;
            hand->destroyedCoins += 1;
        }
        // In a battle a coin lost after its first rest charges the side that moves.
        if (battle_room(name) && !_new) {
            obj_counter* counter = r.first<obj_counter>();
            battle_client_fields* mp = first_with<battle_client_fields>(r, "obj_MP_srv");
            const double cx = r.width() / 2.0, cy = r.height() / 2.0;
            const int panel_depth = hand ? hand->depth - 5 : -10;
            if (counter && mp && mp->my_move == 1) {
                if (counter->cnt <= -1) {
                    for (engine::Instance* p : r.all_named("obj_MP_leave_panel")) p->destroy();
                    if (!r.exists<shell::obj_scr_block>()) r.create_named("obj_MP_lose_panel", cx, cy, panel_depth);
                } else {
                    counter->cnt -= 1;
                }
            } else if (counter && G().game_with_bot) {
                if (counter->enemy_cnt <= -1) {
                    for (engine::Instance* p : r.all_named("obj_MP_leave_panel")) p->destroy();
                    if (!r.exists<shell::obj_scr_block>()) r.create_named("obj_MP_win_panel", cx, cy, panel_depth);
                } else {
                    counter->enemy_cnt -= 1;
                }
            }
        }
    }
    // An arcade coin that was credited gives its goal and its shot back. A
    // coin that scored on a goal already full was never credited, so its
    // loss reopens nothing.
    if (arcade_room(name) && _score && credited) {
        if (obj_data_obj_full_edit* g = goal_obj.get()) g->goal += 1;
        if (obj_counter* c = r.first<obj_counter>()) c->cnt -= 1;
        credited = 0;
    }
    if (_new)
        for (decoration_fields* d : all_with<decoration_fields>(r, "obj_anim")) d->coin_destroy = 1;
}

void obj_n_coin::on_clean_up() {
    if (engine::ParticleSystem* ps = part_sys.get()) engine::part_system_destroy(ps);
    part_sys.reset();
    trail_.clear();
    if (last_sound) engine::audio().stop(last_sound);
    last_sound = {};
}

void obj_n_coin::room_end() {
    engine::Audio& a = engine::audio();
    a.stop_sound(a.sound("snd_destroy"));
    a.stop_sound(a.sound("snd_coin_pick_up"));
    if (last_sound) a.stop(last_sound);
    if (room().persistent())
        if (engine::ParticleSystem* ps = part_sys.get()) ps->clear();
}

// ---------------------------------------------------------------- drawing

void obj_n_coin::draw() {
    if (age < 2) return;
    const int frame = ghost_coin ? 0 : skin();
    for (const Afterimage& a : trail_) {
        gfx::set_blend(engine::BlendMode::Additive);
        gfx::sprite_ext(sprite_index, frame, a.x, a.y, 1, 1, a.angle, engine::colors::white, a.alpha);
        gfx::set_blend(engine::BlendMode::Normal);
    }
    if (!ghost_coin)
        gfx::sprite_ext(sprite_index, frame, x - 6, y + 4, 1, 1, image_angle, engine::colors::black, 0.25,
                        gfx::Variant::Silhouette);
    gfx::sprite_ext(sprite_index, frame, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
    if (heat > 0)
        gfx::sprite_ext(engine::sprites().get("spr_coin_heat"), 0, x, y, 1, 1, image_angle, engine::colors::white,
                        std::min(1.0, heat / 10));
    if (!ghost_coin && skin() == 15)
        gfx::sprite_ext(sprite_index, frame, x, y, 1, 1, image_angle, coin_blend, 0.5);
    if (!ghost_coin && skin() == 22)
        gfx::sprite_ext(engine::sprites().get("spr_glass_effect"), glass_effect_index, x, y, 1, 1, image_angle,
                        engine::colors::white, 1);
    if (draw_plus_coin) {
        std::string label = "+";
        label += shell::number_text(add_coin);
        // Beside the coin, kept on screen for a coin landing at the very edge.
        const engine::View& v = room().view;
        const double lx = std::clamp(x - 75, v.x + 45, v.right() - 185);
        engine::gfx_text(lx - 3, y_new + 15 + 3, label, 56, 1, engine::colors::black, 0.55 * alpha_new,
                         engine::HAlign::Center, engine::VAlign::Middle);
        engine::gfx_text(lx, y_new + 15, label, 56, 1, engine::colors::white, alpha_new, engine::HAlign::Center,
                         engine::VAlign::Middle);
        gfx::sprite_ext(engine::sprites().get("spr_small_coin"), 0, lx + 135, y_new, 0.25, 0.25, 0,
                        engine::colors::white, alpha_new);
    }
}

void obj_n_coin::dump_fields(nlohmann::json& j) const {
    j["_score"] = _score;
    j["_new"] = _new;
    j["fly"] = fly;
    j["shot_done"] = shot_done;
    j["at_rest"] = at_rest();
    j["score_inst_id"] = score_inst_id;
    j["skin"] = skin();
    if (ghost_coin) j["ghost_coin"] = 1;
    if (rst >= 0) j["rst"] = rst;
    if (body()) j["rotation"] = body()->rotation();
    if (heat > 0) j["heat"] = heat;
}

}  // namespace shot
