#include "shell/hands.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/path.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/screen.h"
#include "shell/texts.h"

namespace shell {

REGISTER_ABSTRACT_OBJECT(hand_base);
REGISTER_OBJECT(obj_hand_click);
REGISTER_OBJECT(obj_hand_drag);
REGISTER_OBJECT(obj_hand_rot);
REGISTER_OBJECT(obj_studyhelp);
REGISTER_OBJECT(obj_well_done);
REGISTER_OBJECT(obj_btn_help);

namespace {
// Steps of 0.025 s and 0.05 s are 1.5 and 3 frames; a half frame waits for
// the next whole one.
constexpr int kStep025 = 2;
constexpr int kStep05 = 3;
// The veil is a soft grey sheet: a quarter of the resolution is plenty.
constexpr double kVeilScale = 0.25;
constexpr double kVeilW = 1600, kVeilH = 4000;
}  // namespace

// ---------------------------------------------------------------- veil and hand drawing

void hand_base::on_create() {
    sprite_index = engine::sprites().get("spr_help_hand");
    image_xscale = image_yscale = 2;
    image_speed = 0;
    image_index = 0;
}

void hand_base::on_clean_up() { free_veil(); }

void hand_base::room_end() { free_veil(); }

void hand_base::free_veil() {
    if (veil_ != engine::no_surface) engine::surface_free(veil_);
}

void hand_base::build_veil() {
    veil_ = engine::surface_create(int(kVeilW * kVeilScale), int(kVeilH * kVeilScale));
    if (veil_ == engine::no_surface) return;
    engine::surface_clear(veil_, engine::colors::black, 0);
    if (!engine::surface_set_target(veil_)) return;
    engine::gfx::push_mapping({0, 0, kVeilScale, kVeilScale});
    engine::gfx::set_color(engine::Color::rgb(128, 128, 128));
    engine::gfx::set_alpha(1);
    engine::gfx::rect(std::max(0.0, -230.0), std::max(0.0, -690.0), 1360, 2900);
    engine::gfx::set_color(engine::colors::white);
    engine::gfx::pop_mapping();
    engine::surface_reset_target();
    // The image stands 250 units above the room, so the hole point moves 250 down.
    engine::surface_erase_with(veil_, engine::sprites().get("spr_target"), 0, hole.x * kVeilScale,
                               (hole.y + 250) * kVeilScale, hole_scale * kVeilScale, hole_scale * kVeilScale);
}

void hand_base::fade_out(int pause_frames) {
    if (hand_alpha >= 0) {
        hand_alpha -= 0.05;
        timer = kStep025;
        return;
    }
    hand_alpha = 0;
    phase = Phase::Pause;
    timer = pause_frames;
}

void hand_base::tick_veil() {
    if (start && veil_alpha < 0.8) veil_alpha = std::min(0.8, veil_alpha + 0.025);
}

void hand_base::draw_hands() {
    engine::gfx::sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle,
                            engine::colors::white, std::clamp(hand_alpha, 0.0, 1.0));
}

void hand_base::draw() {
    if (start) {
        if (!engine::surface_exists(veil_)) build_veil();
        engine::draw_surface_stretched(veil_, 0, -250, kVeilW, kVeilH, engine::colors::white, veil_alpha);
    }
    draw_hands();
}

void hand_base::dump_fields(nlohmann::json& j) const {
    j["start"] = start;
    j["hand_alpha"] = hand_alpha;
    j["phase"] = int(phase);
}

// ---------------------------------------------------------------- the click hand

void obj_hand_click::on_create() {
    hand_base::on_create();
    hole = {x, y};
    hole_scale = 1;
    phase = Phase::Ramp;
    timer = 1;
}

void obj_hand_click::step() {
    tick_veil();
    if (--timer > 0) return;
    switch (phase) {
        case Phase::Ramp:
            ramp += 0.025;
            if (ramp >= 0.5 - 1e-9) phase = Phase::FadeIn, timer = kStep025;
            else timer = kStep05;
            break;
        case Phase::FadeIn:
            if (hand_alpha <= 1) {
                hand_alpha += 0.05;
                timer = kStep025;
            } else {
                phase = Phase::Press;
                image_index = 1;
                timer = 12;
            }
            break;
        case Phase::Press:
            image_index = 0;
            start = 1;
            phase = Phase::Release;
            timer = 16;
            break;
        case Phase::Release:
            phase = Phase::FadeOut;
            timer = kStep025;
            break;
        case Phase::FadeOut:
            fade_out(60);
            break;
        case Phase::Pause:
            x = xstart;
            y = ystart;
            phase = Phase::FadeIn;
            timer = kStep025;
            break;
        default: timer = 1; break;
    }
}

// ---------------------------------------------------------------- the drag and rotate hands

void obj_hand_drag::on_create() {
    hand_base::on_create();
    depth = -10000;
    phase = Phase::Ramp;
    timer = 1;
}

void obj_hand_drag::user_event(int n) {
    if (n != 0 || points_x.empty()) return;
    engine::path_stop(*this);
    x = points_x[0];
    y = points_y[0];
    image_index = 0;
    if (!rotate_) hole = {points_x[0], points_y[0]};
    else hole = {points_x[0] + 200, points_y[0]};
}

void obj_hand_drag::start_moving() {
    phase = Phase::Move;
    image_index = 1;
    if (rotate_) start = 1;
    engine::Path p({}, true, false);
    for (std::size_t i = 0; i < points_x.size(); ++i) p.add_point(points_x[i], points_y[i]);
    if (p.points().size() < 2) {
        path_end();
        return;
    }
    engine::path_start(*this, p, 4, engine::PathEnd::Stop, true);
}

void obj_hand_drag::path_end() {
    if (phase != Phase::Move) return;
    image_index = 0;
    phase = Phase::AtEnd;
    timer = 14;
}

void obj_hand_drag::step() {
    tick_veil();
    if (phase == Phase::Move) return;   // the path moves it
    if (--timer > 0) return;
    switch (phase) {
        case Phase::Ramp:
            ramp += 0.025;
            if (ramp >= 0.5 - 1e-9) {
                if (!rotate_) start = 1;
                phase = Phase::FadeIn;
                timer = rotate_ ? kStep025 : 1;
            } else {
                timer = rotate_ ? kStep05 : 1;
            }
            break;
        case Phase::FadeIn:
            if (hand_alpha <= 1) {
                hand_alpha += 0.05;
                timer = rotate_ ? kStep025 : 1;
            } else {
                start_moving();
            }
            break;
        case Phase::AtEnd:
            phase = Phase::FadeOut;
            timer = kStep025;
            break;
        case Phase::FadeOut:
            fade_out(90);
            break;
        case Phase::Pause:
            user_event(0);
            phase = Phase::FadeIn;
            timer = rotate_ ? kStep025 : 1;
            break;
        default: timer = 1; break;
    }
}

void obj_hand_rot::on_create() {
    obj_hand_drag::on_create();
    rotate_ = true;
    hole_scale = 1.5;
}

void obj_hand_rot::draw_hands() {
    hand_base::draw_hands();
    // The second finger mirrored through the hole: the two turn around it.
    const double a = std::clamp(hand_alpha, 0.0, 1.0);
    engine::gfx::sprite_ext(sprite_index, image_index, 2 * hole.x - x, 2 * hole.y - y, image_xscale, image_yscale,
                            image_angle, engine::colors::white, a);
}

obj_hand_click& show_click_hand(engine::Instance& caller, double x, double y) {
    return engine::game().room().create<obj_hand_click>(x, y, caller.depth - 500);
}

namespace {
template <class Hand>
Hand& make_gesture(const std::vector<engine::Vec2>& points) {
    const engine::Vec2 first = points.empty() ? engine::Vec2{0, 0} : points[0];
    Hand& h = engine::game().room().create<Hand>(first.x, first.y, -10000);
    for (const engine::Vec2& p : points) {
        h.points_x.push_back(p.x);
        h.points_y.push_back(p.y);
    }
    h.user_event(0);
    return h;
}
}  // namespace

obj_hand_drag& show_drag_hand(const std::vector<engine::Vec2>& points) { return make_gesture<obj_hand_drag>(points); }
obj_hand_rot& show_rot_hand(const std::vector<engine::Vec2>& points) { return make_gesture<obj_hand_rot>(points); }

void stop_hand(const std::string& object) {
    engine::Room& r = engine::game().room();
    for (engine::Instance* i : r.all_named(object)) i->alarm[0] = -1;
    for (obj_hand_drag* h : r.all<obj_hand_drag>())
        if (!dynamic_cast<obj_hand_rot*>(h)) h->destroy();
}

// ---------------------------------------------------------------- the tutorial's drag hint

void obj_studyhelp::on_create() { alarm[0] = 30; }

void obj_studyhelp::on_alarm(int n) {
    if (n != 0) return;
    engine::Room& r = room();
    bool drag_shown = false;
    for (obj_hand_drag* h : r.all<obj_hand_drag>())
        if (!dynamic_cast<obj_hand_rot*>(h)) drag_shown = true;
    if (!drag_shown)
        if (engine::Instance* hand = r.first_named("obj_n_joystick"))
            show_drag_hand({{hand->x, hand->y}, {hand->x, 1648}});
    alarm[0] = 180;
}

// ---------------------------------------------------------------- praise

void obj_well_done::on_create() {
    const bool classic = room().name() == "room_play";
    sprite_index = engine::sprites().get(classic ? "spr_prom" : "spr_well_played");
    engine::text_set_halign(engine::HAlign::Center);
    words.set(txt(classic ? "pic_praise_classic" : "pic_well_played"), 64, 6);
    image_xscale = image_yscale = 0.1;
}

void obj_well_done::step() {
    if (image_xscale < 1.6 - 1e-9) {
        image_xscale = image_yscale = std::min(1.6, image_xscale + 0.1);
        return;
    }
    if (--stay <= 0) destroy();
}

void obj_well_done::draw() {
    draw_sprite_shadowed(sprite_index, 0, x, y, image_xscale, image_yscale, 0, engine::colors::white, 1);
    const double s = image_xscale;
    const double fit = words.width() > 0 ? std::min(1.0, (sprite_width() / s * 0.8) / words.width()) : 1;
    words.draw(x - 4 * s, y + 4 * s, s * fit, s * fit, 0, engine::colors::black, 0.45);
    words.draw(x, y, s * fit, s * fit, 0, engine::colors::white, 1);
}

// ---------------------------------------------------------------- the help button

void obj_btn_help::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_help");
    engine::text_set_halign(engine::HAlign::Center);
    caption.set(txt("hlp_btn"), 45, 6);
}

void obj_btn_help::step() {
    engine::Room& r = room();
    mantain(*this, "right");
    if (engine::Instance* counter = r.first_named("obj_counter")) y = counter->y;
    if (engine::Instance* back = r.first_named("obj_btn_back")) depth = back->depth + 2;
    if (scale_cof > 1) scale_cof -= 1;
    obj_btn::step();
}

void obj_btn_help::on_press(const engine::Touch& t) {
    if (room().exists<obj_scr_block>()) return;
    obj_btn::on_press(t);
}

void obj_btn_help::user_event(int n) {
    if (n != 15) return;
    const std::string r = room().name();
    if (r == "room_play" || r == "room_well") G().draw_help = G().draw_help ? 0 : 1;
    G().help_hend = 1;
    scale_cof = 10;
    alarm[0] = 300;
    send_event("btn_help_tap", "classic");
}

void obj_btn_help::on_alarm(int n) {
    if (n != 0) return;
    G().draw_help = 0;
    G().help_hend = 0;
}

void obj_btn_help::on_global_release(const engine::Touch&) {
    // Any release once the highlights have popped in ends the help, and
    // clears the tutorial lock whoever set it.
    if (scale_cof <= 1) {
        G().draw_help = 0;
        G().help_hend = 0;
        alarm[0] = -1;
    }
}

void obj_btn_help::room_end() {
    if (!room().persistent()) destroy();
}

void obj_btn_help::draw() {
    obj_btn::draw();
    if (!G().draw_help) return;
    const engine::Rect b = bbox();
    engine::gfx::sprite_ext(engine::sprites().get("spr_hlp_blue"), 0, x, y, 1 / scale_cof, 1 / scale_cof, 0,
                            engine::colors::white, 0.5);
    // The button hugs the right edge: keep its caption on the screen.
    const engine::Rect seen = visible_area();
    const double cx = std::clamp(x, seen.left + caption.width() / 2 + 10, seen.right - caption.width() / 2 - 10);
    caption.draw(cx - 4, b.top - 57, 1, 1, 0, engine::colors::black, 0.4);
    caption.draw(cx, b.top - 60, 1, 1, 0, engine::Color::rgb(0, 0, 255), 1);
}

}  // namespace shell
