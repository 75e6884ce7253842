/*
 * Turns a drag into three numbers, and those into one push on the coin. calc_shot stores on the
 * hand what shot_values works out from the press point and the finger. At release
 * joystick_n_power, or the _new form that can mirror, reads them back, adds the table's tilt and
 * applies the impulse to the coin's body, so calc_shot has to run first. Neither release function
 * tests the power: a caller must hold back a pull of zero or less.
 */
#include "shot/shot_calc.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/log.h"
#include "physics/body.h"
#include "shot/coin.h"
#include "shot/hand.h"
#include "shot/table.h"

namespace shot {

using engine::Vec2;

namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double deg) { return deg * kPi / 180.0; }

bool well_room(const std::string& r) { return r == "room_well" || r == "room_well_editor"; }

}  // namespace

double round_3(double v) { return std::floor(v * 1000.0) / 1000.0; }

double y_from_line(double x1, double y1, double x2, double y2, double x) {
    return (x - x1) * (y2 - y1) / (x2 - x1) + y1;
}

// x must lie within r of cx, or acos yields no number; the sector clamp stops x at about 0.71 r.
double y_from_circle(double cx, double cy, double r, double x) {
    return cy + r * std::sin(std::acos((x - cx) / r));
}

Vec2 MP_point_from_sector(double ang1, double ang2, double r, double cx, double cy, double mx, double my) {
    if (std::hypot(mx - cx, my - cy) < r) return {mx, my};
    // The edge end of the finger's side: for 225° it lies right of and below
    // the centre, for 315° left of and below it.
    const bool right = mx > cx;
    const double a = right ? ang1 : ang2;
    const Vec2 e{cx - r * std::cos(rad(a)), cy - r * std::sin(rad(a))};
    // Past the edge end the corner itself is the answer. Nearer in, x is kept and only y moves,
    // down to the edge line or up to the arc: round (0, 0) with r 400, (100, -500) becomes (100,
    // 100) and (100, 600) about (100, 387).
    if (right ? mx > e.x : mx < e.x) return e;
    const double line_y = y_from_line(cx, cy, e.x, e.y, mx);
    if (my < line_y) return {mx, line_y};
    return {mx, y_from_circle(cx, cy, r, mx)};
}

bool is_point_in_sector(double cx, double cy, double a1, double a2, double fx, double fy) {
    const double d = engine::point_direction(cx, cy, fx, fy);
    return d > a1 && d < a2;
}

bool is_point_in_sector(double cx, double cy, double a1, double a2) {
    engine::Game& g = engine::game();
    return is_point_in_sector(cx, cy, a1, a2, g.finger_x(0), g.finger_y(0));
}

ShotValues shot_values(double stx, double sty, double mx, double my) {
    ShotValues v;
    const double fx = std::round(mx), fy = std::round(my);
    v.pp = MP_point_from_sector(kSectorAngle1, kSectorAngle2, kMaxPull, stx, sty, fx, fy);
    // Power uses the unclamped finger: 200 px gives 0, 300 gives 0.5, 400 or more gives 1.
    double pdl = round_3(std::hypot(fx - std::round(stx), fy - std::round(sty)));
    if (pdl > kMaxPull) pdl = kMaxPull;
    v.power_percent = round_3((pdl - 200) / 200);
    v.dx = round_3(std::clamp((v.pp.x - stx) / 25, -5.0, 5.0));
    // The height term uses the clamped point and tops out early: no pull gives 66.666, 200 px
    // already 133.333.
    const double d = std::hypot(round_3(v.pp.x) - round_3(stx), round_3(v.pp.y) - round_3(sty));
    v.dy = round_3(std::clamp(round_3((d + 200) / 3), 0.0, round_3(400.0 / 3)));
    return v;
}

void calc_shot(obj_n_joystick& hand, double mx, double my) {
    const ShotValues v = shot_values(hand.start_touch_x, hand.start_touch_y, mx, my);
    hand.pp = v.pp;
    hand.power_percent = v.power_percent;
    hand.dx = v.dx;
    hand.dy = v.dy;
    if (well_room(hand.room().name())) hand.dx *= hand.image_xscale;
}

double table_tilt_angle(double drawn_angle) {
    double a = std::fmod(drawn_angle, 360.0);
    if (a < 0) a += 360;
    return a;
}

ShotImpulse shot_impulse(double x, double y, double power, double dx, double dy, double a, bool strong) {
    a = table_tilt_angle(a);
    // Tilt counts only within 10° of level: 355 adds 1200, cancelling the constant -1200, while 5
    // adds -600.
    const double tilt = a >= 350 ? (360 - a) * 240 : a <= 10 ? a * -120 : 0;
    double xpower = 0.45 * (-1200 - dy * 10 * power + tilt);
    // The constant part dominates: on a level table with dy 133.333, power 1 gives about (-1140,
    // -5980) and power 0.5 about (-840, -5240).
    double ypower = 0.3 * (-15000 - dy * 37 * power);
    if (strong) {
        xpower *= kStrongHandFactor;
        ypower *= kStrongHandFactor;
    }
    ShotImpulse s;
    s.impulse = {round_3(xpower), round_3(ypower)};
    s.point = {round_3(x + 15 + dx * 1.6 + 2), round_3(y + 10)};
    return s;
}

ShotImpulse shot_impulse_new(double x, double y, double power, double dx, double dy, double a, double xscale) {
    a = table_tilt_angle(a);
    double tilt;
    // The factors swap sides for a mirrored hand, so its shot at 5° is the exact mirror of a
    // normal one at 355°: both get 1200 before xscale flips the sign.
    if (xscale > 0) tilt = a >= 350 ? (360 - a) * 240 : a <= 10 ? a * -120 : 0;
    else tilt = a >= 350 ? -(360 - a) * 120 : a <= 10 ? a * 240 : 0;
    double xpower = 0.45 * (-1200 - dy * 10 * power + tilt);
    const double ypower = 0.3 * (-15000 - dy * 37 * power);
    xpower *= xscale;
    ShotImpulse s;
    s.impulse = {round_3(xpower), round_3(ypower)};
    // dx arrives already mirrored, so subtracting it here lets the contact point still follow the
    // finger's side on screen.
    s.point = xscale > 0 ? Vec2{round_3(x + 15 + dx * 1.6 + 2), round_3(y + 10)}
                         : Vec2{round_3(x - 15 - dx * 1.6 - 2), round_3(y + 10)};
    return s;
}

namespace {

obj_n_joystick* hand_of(obj_n_coin& coin, obj_n_joystick* hand) {
    if (!hand) hand = coin.room().first<obj_n_joystick>();
    if (!hand) engine::log_line("joystick_n_power: no aiming hand in " + coin.room().name() + "; the coin stays");
    return hand;
}

void apply(obj_n_coin& coin, const ShotImpulse& s) {
    if (coin.body()) coin.body()->apply_impulse(s.point, s.impulse);
    else engine::log_line("joystick_n_power: the coin has no body; nothing to push");
    coin.shot_done = 1;
}

}  // namespace

void joystick_n_power(obj_n_coin& coin, obj_n_joystick* hand) {
    hand = hand_of(coin, hand);
    if (!hand) return;
    obj_table* table = coin.room().first<obj_table>();
    const double a = table ? table->image_angle : 0;
    const bool strong = coin.room().name() == "room_play" && hand->strong_hand;
    apply(coin, shot_impulse(coin.x, coin.y, hand->power_percent, hand->dx, hand->dy, a, strong));
}

void joystick_n_power_new(obj_n_coin& coin, obj_n_joystick* hand) {
    hand = hand_of(coin, hand);
    if (!hand) return;
    double a = 0;
    // The hand's own table goes first, since the first table in the room need not be the one it
    // stands on.
    if (engine::Instance* t = hand->my_table.get()) a = t->image_angle;
    else if (obj_table* table = coin.room().first<obj_table>()) a = table->image_angle;
    apply(coin, shot_impulse_new(coin.x, coin.y, hand->power_percent, hand->dx, hand->dy, a, hand->image_xscale));
}

}  // namespace shot
