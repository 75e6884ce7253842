/*
 * Animates the pointing hands of the tutorial and draws the grey veil with its hole, along with
 * the repeating drag hint, the praise popup and the help button. A show function creates a hand.
 * From then on its step counts a frame timer and moves it from phase to phase, and the cycle from
 * fade-in to pause repeats until something destroys the hand. Once a phase sets `start`, the veil
 * darkens and draw builds its surface. The help button and its labels work through the globals
 * `draw_help` and `help_hend`.
 */
#include "shell/hands.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/path.h"
#include "engine/sprite_loader.h"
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
// Beyond the view on every side, so no bright seam shows at a display's edge.
constexpr double kVeilMargin = 16;
// The hole around a control: clear this far beyond its box, then fading out.
constexpr double kHoleMargin = 16, kHoleFeather = 28;

// A rounded box of half sizes (hw, hh) and corner radius r, with a soft rim
// `feather` wide around it: white, its coverage as alpha. Pixels.
engine::RgbaImage soft_box_mask(double hw, double hh, double r, double feather) {
    engine::RgbaImage img;
    // Two spare pixels on top of the rim leave a transparent border: half width 20 and feather 7
    // give 54 + 2 = 56.
    img.width = int(std::ceil(2 * (hw + feather))) + 2;
    img.height = int(std::ceil(2 * (hh + feather))) + 2;
    // Every byte starts at 255, so the colour is already white and the loop has only the alpha to
    // write.
    img.pixels.assign(std::size_t(img.width) * img.height * 4, 255);
    const double cx = img.width / 2.0, cy = img.height / 2.0;
    for (int j = 0; j < img.height; ++j)
        for (int i = 0; i < img.width; ++i) {
            // Signed distance from the rounded box's outline, negative inside.
            const double qx = std::abs(i + 0.5 - cx) - (hw - r), qy = std::abs(j + 0.5 - cy) - (hh - r);
            // The first term measures outside the box and is round at the corners; the second is
            // negative inside and zero outside. Subtracting r moves the outline out from the
            // shrunken box to the full half sizes.
            const double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
            const double t = std::clamp(1 - d / feather, 0.0, 1.0);
            // Smoothstep, so the rim has no visible edge at either end. At a quarter of the
            // feather t is 0.75, which gives 0.84 and alpha 215; on the outline and inside it is
            // 255, and from the full feather outwards 0.
            img.pixels[(std::size_t(j) * img.width + i) * 4 + 3] = std::uint8_t(std::lround(255 * t * t * (3 - 2 * t)));
        }
    return img;
}
}  // namespace

engine::Rect veil_area() {
    const engine::View& v = engine::game().room().view;
    return {v.x - kVeilMargin, v.y - kVeilMargin, v.right() + kVeilMargin, v.bottom() + kVeilMargin};
}

// ---------------------------------------------------------------- veil and hand drawing

void hand_base::on_create() {
    sprite_index = engine::sprites().get("spr_help_hand");
    image_xscale = image_yscale = 2;
    // The phases pick the frame themselves, 0 for finger up and 1 for finger down, so it must not
    // run as an animation.
    image_speed = 0;
    image_index = 0;
}

void hand_base::on_clean_up() { free_veil(); }

// The surface belongs to the hand, so it is released when the room ends as well as at clean-up.
void hand_base::room_end() { free_veil(); }

void hand_base::free_veil() {
    if (veil_ != engine::no_surface) engine::surface_free(veil_);
}

// The target is asked for its box at the moment of building. If it was not set or has gone since,
// a default box comes back and build_veil falls back to the round hole.
engine::Rect hand_base::hole_box_now() const {
    if (const engine::Instance* t = hole_target.get()) return t->bbox();
    return {};
}

void hand_base::build_veil() {
    // The grey sheet covers the view as it stands: derived from the display's
    // shape, never from the room's size.
    veil_area_ = veil_area();
    const engine::Rect& a = veil_area_;
    // The surface is in its own small pixels. An area 1112 units wide becomes 278 pixels, and
    // whatever is cut into it must be scaled by the same factor.
    veil_ = engine::surface_create(int(std::ceil(a.width() * kVeilScale)), int(std::ceil(a.height() * kVeilScale)));
    if (veil_ == engine::no_surface) return;
    engine::surface_clear(veil_, engine::Color::rgb(128, 128, 128), 1);
    const engine::Rect box = hole_box_now();
    if (box.empty()) {
        // Room coordinates become surface pixels by taking off the area's corner and then scaling:
        // a hole at x 500 with the area starting at -16 lands at 516 * 0.25 = 129.
        engine::surface_erase_with(veil_, engine::sprites().get("spr_target"), 0, (hole.x - a.left) * kVeilScale,
                                   (hole.y - a.top) * kVeilScale, hole_scale * kVeilScale, hole_scale * kVeilScale);
        return;
    }
    // Round the whole control, so none of it stays grey.
    const double hw = box.width() / 2 + kHoleMargin, hh = box.height() / 2 + kHoleMargin;
    // The corner radius is at most 51.2 and no more than either half size, or the box inside the
    // corners would turn negative. A 200 by 100 control gives half sizes 116 and 66 with radius
    // 51.2; a 40 by 40 one gives 36 for all three, a circle.
    const engine::RgbaImage mask = soft_box_mask(hw * kVeilScale, hh * kVeilScale, std::min({hw, hh, 3.2 * kHoleMargin}) * kVeilScale,
                                                 kHoleFeather * kVeilScale);
    // The origin is the middle of the mask, so it can be placed by the centre of the control's
    // box.
    engine::SpriteId m = engine::add_image_sprite("", mask, {mask.width / 2.0, mask.height / 2.0}, 1);
    if (m == engine::no_sprite) return;
    engine::surface_erase_with(veil_, m, 0, ((box.left + box.right) / 2 - a.left) * kVeilScale,
                               ((box.top + box.bottom) / 2 - a.top) * kVeilScale);
    // The hole is already cut into the surface, so the sprite made for it is needed no longer.
    engine::delete_image_sprite(m);
}

// Runs on the ticks of the FadeOut phase and takes 0.05 off every two frames until the opacity
// falls below zero. It then sets the phase to Pause itself, so a caller must not set phase or
// timer after it.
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

// Rises from 0.2 to 0.8 in about 24 frames. It is not lowered again between rounds, so the veil
// stays while the hand fades out and pauses.
void hand_base::tick_veil() {
    if (start && veil_alpha < 0.8) veil_alpha = std::min(0.8, veil_alpha + 0.025);
}

void hand_base::draw_hands() {
    // The fades step a little past 1 and below 0 before they notice the end, hence the clamp.
    engine::gfx::sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle,
                            engine::colors::white, std::clamp(hand_alpha, 0.0, 1.0));
}

void hand_base::draw() {
    if (start) {
        // Built once, so the hole stays where the gesture starts; again only
        // when lost, or when the view has moved off it (the well's camera).
        const engine::Rect v = veil_area();
        const engine::Rect& a = veil_area_;
        // Only a view that reaches outside the stored area forces a rebuild; one that has shrunk
        // within it keeps the veil and its hole.
        if (engine::surface_exists(veil_) && (v.left < a.left || v.top < a.top || v.right > a.right ||
                                              v.bottom > a.bottom))
            free_veil();
        if (!engine::surface_exists(veil_)) build_veil();
        engine::draw_surface_stretched(veil_, a.left, a.top, a.width(), a.height(), engine::colors::white,
                                       veil_alpha);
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
    // The veil is not built before the first press, so a hole_target set right after creation
    // still counts.
    hole_scale = 1;
    phase = Phase::Ramp;
    timer = 1;
}

// A phase's case runs when its timer expires, so it ends that phase and sets up the next. A round
// is fade in, 12 frames of finger down, 16 of finger up, fade out and a pause of 60 frames.
void obj_hand_click::step() {
    // Before the timer check, so the veil darkens on every frame and not only on phase ticks.
    tick_veil();
    if (--timer > 0) return;
    switch (phase) {
        case Phase::Ramp:
            ramp += 0.025;
            // Twenty ticks of 0.025 make 0.5. The tolerance keeps a rounding error in the sum from
            // costing one more tick.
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
            // The first press brings up the veil; until then the hand is seen over the bare
            // screen.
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

// Prepares a round. make_gesture calls it once the points are in, and the Pause phase calls it
// again while the hand is invisible, so the jump back is not seen.
void obj_hand_drag::user_event(int n) {
    if (n != 0 || points_x.empty()) return;
    // Without this a path still running would carry the hand away from the first point.
    engine::path_stop(*this);
    x = points_x[0];
    y = points_y[0];
    image_index = 0;
    // A drag is cut open at its starting point. A rotation has its hole 200 to the right of it,
    // which is the centre the two fingers turn around.
    if (!rotate_) hole = {points_x[0], points_y[0]};
    else hole = {points_x[0] + 200, points_y[0]};
}

void obj_hand_drag::start_moving() {
    // Set before the path is looked at, because path_end ignores a call made in another phase.
    phase = Phase::Move;
    image_index = 1;
    if (rotate_) start = 1;
    engine::Path p({}, true, false);
    for (std::size_t i = 0; i < points_x.size(); ++i) p.add_point(points_x[i], points_y[i]);
    // With fewer than two points there is nothing to travel along, so the gesture ends where it
    // stands and the loop goes on as a press in place.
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
    // The finger is already up here; the hand rests for 14 frames before it starts to fade.
    timer = 14;
}

void obj_hand_drag::step() {
    tick_veil();
    // Move has no duration of its own: path_end ends it and sets the next timer.
    if (phase == Phase::Move) return;   // the path moves it
    if (--timer > 0) return;
    switch (phase) {
        // A drag ticks on every frame and is done in 20, then shows the veil. A rotation ticks
        // every third frame, about 58 in all, and gets its veil only when it starts to move.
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
    // Must be set before the first user_event(0), which places the hole by it; make_gesture sends
    // that event after creation.
    rotate_ = true;
    hole_scale = 1.5;
}

void obj_hand_rot::draw_hands() {
    hand_base::draw_hands();
    // The second finger mirrored through the hole: the two turn around it.
    const double a = std::clamp(hand_alpha, 0.0, 1.0);
    // With the hole at x 500 and the hand at 300, the second finger is drawn at 700.
    engine::gfx::sprite_ext(sprite_index, image_index, 2 * hole.x - x, 2 * hole.y - y, image_xscale, image_yscale,
                            image_angle, engine::colors::white, a);
}

obj_hand_click& show_click_hand(engine::Instance& caller, double x, double y) {
    // A smaller depth is nearer to the viewer, so subtracting puts the hand in front of the
    // caller.
    auto& h = engine::game().room().create<obj_hand_click>(x, y, caller.depth - 500);
    if (caller.bbox().contains(x, y)) h.hole_target = &caller;
    return h;
}

obj_hand_click& show_click_hand(engine::Instance& caller, double x, double y, engine::Instance& target) {
    auto& h = engine::game().room().create<obj_hand_click>(x, y, caller.depth - 500);
    h.hole_target = &target;
    return h;
}

namespace {
// on_create runs before the points exist, so they are copied in afterwards and user_event(0) then
// sets hand and hole. With no points the hand is made at (0, 0) and that event leaves it there.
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
    // An alarm of -1 is switched off, so a hint still waiting will not bring the hand back.
    for (engine::Instance* i : r.all_named(object)) i->alarm[0] = -1;
    // A rotating hand is a drag hand by inheritance, so it has to be sorted out by its type to
    // survive.
    for (obj_hand_drag* h : r.all<obj_hand_drag>())
        if (!dynamic_cast<obj_hand_rot*>(h)) h->destroy();
}

// ---------------------------------------------------------------- the tutorial's drag hint

void obj_studyhelp::on_create() { alarm[0] = 30; }

// First rings after half a second, then every 180 frames. It adds a drag hand only if none is
// there, so hints do not pile up, and the alarm is set again even when the joystick was not found.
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
    // Grows by 0.1 a frame, 15 frames from 0.1 to 1.6. The stay is counted only after that, so
    // growing does not shorten it.
    if (image_xscale < 1.6 - 1e-9) {
        image_xscale = image_yscale = std::min(1.6, image_xscale + 0.1);
        return;
    }
    if (--stay <= 0) destroy();
}

void obj_well_done::draw() {
    draw_sprite_shadowed(sprite_index, 0, x, y, image_xscale, image_yscale, 0, engine::colors::white, 1);
    const double s = image_xscale;
    // Dividing by the scale gives the picture's own width, of which the words may fill 80 percent.
    // A picture 500 wide leaves 400, so words 640 wide shrink to 0.625. Empty words keep 1 instead
    // of dividing by zero.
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
    // Runs from 10 down to 1 in nine frames; draw uses its inverse, so the highlight grows from a
    // tenth to full size.
    if (scale_cof > 1) scale_cof -= 1;
    obj_btn::step();
}

void obj_btn_help::on_press(const engine::Touch& t) {
    if (room().exists<obj_scr_block>()) return;
    obj_btn::on_press(t);
}

// Event 15 carries out the button's action. The labels are switched only in the two play rooms,
// while the input lock and its 300-frame limit are set in any room.
void obj_btn_help::user_event(int n) {
    if (n != 15) return;
    const std::string r = room().name();
    if (r == "room_play" || r == "room_well") G().draw_help = G().draw_help ? 0 : 1;
    G().help_hend = 1;
    // Besides starting the pop-in, a value above 1 makes on_global_release ignore releases, so one
    // that comes within these frames does not close the help at once.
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
        // Left running, the alarm could later clear a lock that another hint had taken in the
        // meantime.
        alarm[0] = -1;
    }
}

void obj_btn_help::room_end() {
    // A persistent room keeps its instances for the next visit, so the button stays with them.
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
    // Centred on the button unless that would cross an edge: with the right edge at 1080 and a
    // caption 300 wide, the centre stops at 920. The caption must be at least 20 narrower than the
    // visible area, or the lower limit would exceed the upper.
    const double cx = std::clamp(x, seen.left + caption.width() / 2 + 10, seen.right - caption.width() / 2 - 10);
    caption.draw(cx - 4, b.top - 57, 1, 1, 0, engine::colors::black, 0.4);
    caption.draw(cx, b.top - 60, 1, 1, 0, engine::Color::rgb(0, 0, 255), 1);
}

}  // namespace shell
