#pragma once
// Turning a drag into a shot. While the player drags, calc_shot turns the
// press point and the finger into the hand's power, sideways offset and
// height term; at release joystick_n_power turns those, the launch table's
// tilt and the hand skin into one impulse on the coin. Every value on the way
// is cut to three decimals toward minus infinity (round_3), so a shot is the
// same three numbers wherever it is replayed.
//
// Angles are degrees counterclockwise from +x as seen on screen (y grows
// down, so 270 is straight down); distances are room pixels.
#include "engine/geometry.h"

namespace shot {

class obj_n_joystick;
class obj_n_coin;

// floor(v × 1000) / 1000: 1.2349 -> 1.234, -0.0004 -> -0.001.
double round_3(double v);
// The y of the line through (x1, y1) and (x2, y2) at abscissa x.
double y_from_line(double x1, double y1, double x2, double y2, double x);
// The y of the lower half of the circle at abscissa x (never above cy on screen).
double y_from_circle(double cx, double cy, double r, double x);
// The finger (mx, my) clamped into the aiming sector of radius r around
// (cx, cy) between the directions ang1 and ang2 (225 and 315: the lower
// quarter). The side test compares mx with cx, the press point's x.
engine::Vec2 MP_point_from_sector(double ang1, double ang2, double r, double cx, double cy, double mx, double my);
// True when the direction from (cx, cy) to the finger lies strictly between a1 and a2.
bool is_point_in_sector(double cx, double cy, double a1, double a2, double fx, double fy);
// The same with the current finger (finger 0) of the running game.
bool is_point_in_sector(double cx, double cy, double a1, double a2);

inline constexpr double kSectorAngle1 = 225, kSectorAngle2 = 315;
inline constexpr double kMaxPull = 400;   // the sector's radius and the full-power distance

// The three shot values of a drag from the press point to the finger.
struct ShotValues {
    engine::Vec2 pp;             // the finger clamped into the sector
    double power_percent = 0;    // at most 1; 0 or less is no shot
    double dx = 0;               // sideways offset, -5 to 5
    double dy = 0;               // height term, 0 to 133.333
};
ShotValues shot_values(double start_touch_x, double start_touch_y, double mx, double my);

// The hand's calc_shot: sets its pp, power_percent, dx and dy from the finger
// (in the well rooms dx is also mirrored by the hand's x scale).
void calc_shot(obj_n_joystick& hand, double mx, double my);

// The impulse of a shot and where it acts.
struct ShotImpulse {
    engine::Vec2 impulse;   // N·s, screen axes (negative y is up)
    engine::Vec2 point;     // world px
};
// A normal (unmirrored) hand: `table_angle` is the launch table's drawn
// angle, `strong` the strong-hand factor applies (classic, hand skin 1).
ShotImpulse shot_impulse(double coin_x, double coin_y, double power_percent, double dx, double dy,
                         double table_angle, bool strong);
// A well hand with x scale `xscale` (-1 mirrored); dx already mirrored.
ShotImpulse shot_impulse_new(double coin_x, double coin_y, double power_percent, double dx, double dy,
                             double table_angle, double xscale);
// The tilt of a drawn angle as the shot reads it, in [0, 360).
double table_tilt_angle(double drawn_angle);

// In the context of the coin to launch: applies the hand's shot (the room's
// hand unless one is given) and marks the coin as shot.
void joystick_n_power(obj_n_coin& coin, obj_n_joystick* hand = nullptr);
// The well hands' mirrored form.
void joystick_n_power_new(obj_n_coin& coin, obj_n_joystick* hand = nullptr);

inline constexpr double kStrongHandFactor = 1.2;

}  // namespace shot
