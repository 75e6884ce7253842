#pragma once
// The physical world of the play rooms. The shot impulse is fixed by the shot
// maths (shot_calc.h); everything here is tuned around it.
//
// The impulse fixes the shape of a shot's arc (it goes up 5 to 8 times faster
// than sideways, more sideways the harder the pull), so the coin's mass sets
// the arc's size and gravity only its pace. The numbers below and the classic
// layout (rooms.cpp) were measured in the classic room itself, with the
// physics at 8 steps of 1/480 s a frame:
//
// - Scale 100 px/m: the coin, 120 × 30 px, is a 1.2 × 0.3 m slab.
// - Gravity 20 m/s² (2000 px/s²): a shot onto the classic shelf flies about
//   1.8 s. Stronger gravity shortens the flight but towers settle worse
//   (60-coin stacks: 2 s to rest at 20, up to 10 s at 25 to 30).
// - Coin density 700 kg/m² (252 kg): the weakest shot rises 750 px, the
//   strongest 1320 px (to y 240 in the classic room); a straight pull of 230
//   to 305 px (power 0.15 to 0.5) lands on the empty shelf, weaker ones drop
//   short, stronger ones fly over it. The spin assist (the coin's rule of
//   an impulse of 4 a frame while it spins fast) adds 100 to 150 px of
//   sideways travel at this mass; lighter coins drift too far for the room.
//   Towers of 15 to 30 coins can be built by aiming; a pull that leans
//   sideways (less spin) makes cleaner landings.
// - Friction 1.0 (coin), 0.8 (wood), no bounce (restitution 0): a coin that
//   lands flat stays where it lands; with 0.8 on coins towers toppled at
//   about 18 coins in the same scripted play, with 1.0 at 20 to 40.
// - In the air the coin keeps its speed (no linear damping) and loses spin
//   slowly (angular damping 0.5/s), so the arc is the one the impulse gives.
// - Contact damping acts only while a coin touches something, moves faster
//   than the solver's sleep limits (speeds at or under them are left alone:
//   every non-zero velocity the game writes restarts a body's sleep timer,
//   and the rest test needs the body asleep) and is not speeding up: a coin
//   whose speed (or spin) is higher than after last frame's damping is
//   falling or tipping over and is never braked. Then:
//   1. Its motion relative to its support (the touching body that moves most
//      like it) is damped at 12/s, linear and angular. A coin landing on the
//      shelf or on a resting tower is slowed much as before, so the landing
//      band stays; coins moving together keep their common motion.
//   2. Settling: below 0.5 px a frame it is damped at 24/s more, outright.
//      A tower that sways (the whole column rocks at 0.2 to 0.3 px a frame
//      at the top, which relative damping hardly touches) settles within a
//      second. Without this part a 20-coin tower sways for 9 to 10 s after a
//      landing, and a 22-coin tower leaning 5 px a coin falls by itself.
//   The earlier rule damped the coin's own speed at 12/s whenever it touched
//   anything, another moving coin included: two stacked coins dropped
//   together fell 169 px in a second instead of 1 000, a hit leaning 22-coin
//   tower crept over for 14 to 21 s before the loss. Damping every coin
//   below a speed (1.5 or 0.3 px a frame) brakes the start of every fall the
//   same way; damping only against the support (no part 2) loses the
//   settling; damping both parts whenever touching keeps a coin teetering on
//   the shelf's edge for 2 s before it drops.
// - The rest rule (physics/world.h): once every moving coin has crawled
//   below 0.1 px a frame and 2°/s for 20 frames, the world is put to sleep.
//   Box2D's own sleep test never passed for tall stacks creeping just above
//   its fixed limits (a 45-coin tower hit low stayed awake 10 to 27 s).
// Measured with the recorded shots of tests/scenario/shot_settle_test.cpp,
// in frames from the release ("before": the earlier rule): a clean landing
// on 1, 20 and 45 coins rests 36, 68 and 48 frames after its touch-down
// (47, 103, 81 before); misses past a 45-coin tower and a leaning 22-coin
// tower give the next coin after 242 and 262 frames (335 and 520; 250 to
// 346 over a sweep of pulls), 218 and 238 since the supply flight takes
// 0.6 s instead of 1 s (counter.h; straight pulls from 210 to 400 px past
// those towers: 293 at the slowest, was 317); a hit on a 45-coin tower rests after 193
// (339); hits that topple a leaning 22-coin tower end in the loss after 315
// and 423 (1 098, and a tower rocking for 1 472 frames without falling); a
// coin dropped on a 60-coin column rests after 41 (68). Straight pulls land
// on the empty shelf from 235 to 310 px, on a 20-coin column from 315 to
// 330 (335), on a 35-coin column from 392 to 395 (400 only, the strongest).
// Where a collapse's time goes (the late hit on the leaning 22-coin tower,
// loss at 423): the coin lands beside the tower's foot at 101 and the tower,
// nudged from its tipping point, rocks and leans for about 190 frames before
// the fourth scored coin breaks (288); the debris then takes 113 frames to
// leave the room or rest (a few coins jostling on the shelf, then the rest
// rule's 20 frames), and the post-shot wait adds 20. Over 37 collapses of
// the leaning towers (pulls 210 to 400 px, sideways -80, 0, 80) the loss
// came 294 to 496 frames after the release, 82 to 175 of them after the
// fourth break. Tried and dropped: no settling at all (this shot 371, the
// debris slower), settling at 6 or 12/s (386, 405); and over that sweep,
// slowest loss against 496: settling below 0.3 px a frame (426, but twice
// as many towers fall), the speeding-up test smoothed over a few frames
// (426, twice as many fall), settling only while a coin is not sinking to
// a new low (454), the angular settling only below the settle speed (458,
// and no pull lands on 35 coins), the support chosen among the bodies under
// the coin only (437, the same), a rest rule of 10 frames (453). None
// brought the slow collapses under 6 s without making towers fall that now
// stand or losing the band at 35 coins.
#include "engine/geometry.h"

namespace shot::tuning {

inline constexpr double kPixelsPerMetre = 100;
inline constexpr double kGravity = 20;          // m/s², down the screen
inline constexpr int kPhysicsRate = 480;        // updates a second in the classic room

// ---- the coin
inline constexpr double kCoinWidth = 120, kCoinHeight = 30;   // px; the body is the sprite's box
inline constexpr double kCoinDensity = 700;     // kg/m²
inline constexpr double kCoinFriction = 1.0;
inline constexpr double kCoinRestitution = 0;
inline constexpr double kCoinLinearDamping = 0;
inline constexpr double kCoinAngularDamping = 0.5;
inline constexpr double kContactDamping = 12;          // 1/s, relative to the support
inline constexpr double kContactAngularDamping = 12;   // 1/s, relative to the support
inline constexpr double kSettleSpeed = 0.5;            // px/frame: settling below this
inline constexpr double kSettleDamping = 24;           // 1/s, while settling

// The rest rule: every moving coin this slow for this long puts the world to sleep.
inline constexpr double kRestSpeed = 0.1;       // px/frame
inline constexpr double kRestSpin = 2;          // deg/s
inline constexpr int kRestFrames = 20;

// The solver's sleep limits (Box2D's b2_linearSleepTolerance, b2_angularSleepTolerance).
inline constexpr double kSleepLinear = 0.01;    // m/s
inline constexpr double kSleepAngular = 2;      // deg/s

// ---- level bodies
inline constexpr double kWoodFriction = 0.8;    // table, shelves, beams

// ---- arcade props
// The fans' forces and the piston's kick are written in the props' own units
// (room pixels); each kind is converted to the solver's newtons and newton
// seconds by one factor, measured in play.
//
// Fan on a coin, measured on level 14 as stored (table (660, 1660), shelf
// (160, 1500), a fan at (500, 1440) blowing up) with the solver's player,
// pulls 200 to 400 px, sideways -80, 0 and 80: with the fan tapped off the
// shelf takes pulls of 200 to 260-280 px and stronger ones fly past it; with
// the fan on at factor 6 the beams catch the coin rising past the fan (up to
// 5 g at the fan's mouth) and the shelf takes 220 to 320-340 px, the weakest
// pulls are thrown back toward the table and 360 px or more still fly past.
// At 1 to 2 the fan changes almost nothing; at 10 coins start to hang in the
// beam. Every turn ended within 310 frames.
inline constexpr double kFanCoinForce = 6.0;      // fan beam on a coin
// Fan on a bubble (about 110 kg, damped 1.5/s): a bubble 200 px in front of
// a fan drifts away at about 1.5 px a frame and slows as it leaves the beam.
inline constexpr double kFanBubbleForce = 0.025;
// The piston's kick (0, -18000) at 1.45 on the plate's mass: a coin lying
// on a piston at rest is thrown about 280 px up; an empty plate rises about
// 340 px.
inline constexpr double kPistonKick = 1.45;
inline constexpr double kBubbleRise = 4;          // px/frame: a bubble carrying a coin drifts up
inline constexpr int kBubbleCarryFrames = 600;    // a carried coin is let go after 10 s at most

}  // namespace shot::tuning
