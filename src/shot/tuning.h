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
//   3. In the classic room, a coin tipping over an edge is neither damped
//      nor at rest: a coin with nothing on it whose centre lies beyond the
//      span it rests on (its overlap across the room with what is under it,
//      whatever its tilt now) turns over that edge at gravity's pace, and
//      the rest rule waits for it (physics Body::hold_from_rest). Before, a
//      coin slowing to a crawl past the shelf's end or the top of a column
//      was braked there, or put to sleep hanging over the edge.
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
//   The classic room takes 0.3 px a frame for 10 frames (spin as before):
//   a hit tower left at its tipping point creeps there at 0.1 to 0.5 px a
//   frame at the top (the settling holds it back) for 50 to 100 frames
//   before it either falls or stops; now most of them stop, and stand.
//   Arcade, well and battle rooms keep the general rule (their stored
//   sequences were found with it).
// Measured with the recorded shots of tests/scenario/shot_settle_test.cpp,
// in frames from the release (in brackets: without the tipping rule): a
// clean landing on 1, 20 and 45 coins rests 26, 45 and 39 frames after its
// touch-down (the same); misses past a 45-coin tower and a leaning 22-coin
// tower give the next coin after 227 and 261 (227, 219); a hit on a 45-coin
// tower rests after 175 (175); a hit that topples a leaning 22-coin tower
// ends in the loss after 299 (302); the late hit on it leaves it standing,
// at rest after 138 (143); a coin dropped on a 60-coin column rests after
// 21 (21). The landing band: straight pulls land on the empty shelf from
// 235 to 310 px (the same), on a 20-coin column from 310 to 330 (315), on a
// 35-coin column at 392 and 395 (the same).
// The sweeps (bench/settle_sweep; straight and sideways pulls of 210 to 400
// px by 10 at fixed towers; targets: a miss gives the next coin within 300
// frames, a collapse ends in the loss within 360), every shot within them:
// - A, a 45-coin column and 22-coin towers leaning 5 px a coin either way
//   (180 shots): 25 collapses (26), the slowest loss after 354 frames (394),
//   none over 6 s (1); 154 misses (153), the slowest gives the next coin
//   after 297 (299), none over 5 s (none).
// - B, 22-coin towers leaning 4 px a coin either way, a 30-coin column, a
//   20-coin tower leaning left (240 shots; towers leaning 6 px a coin fall as
//   they are laid, their centre 63 px off the bottom coin's): 19 collapses
//   (17), slowest loss 353 (356), none over (none); 211 misses (212),
//   slowest miss 287 (320), none over (2).
// With the longer table and the slower supply flight below, the tipping
// rule alone left A at 352 and 2 misses over 5 s, B at 302 and 1 over.
// Two classic-only changes, before the tipping rule, took the misses from
// 346 (3 over 5 s in the first sweep, 332 and 2 over in the second):
// - The launch table is 50 px shorter on its left end (its body and its art
//   in table.cpp and tools/art; the hand stays where it was): a coin that
//   tips off the shelf's end used to land on the table's corner and teeter
//   there for 30 to 50 frames before it dropped out of the room; now most
//   drop past it (slowest miss 311, 2 over). Cut by 40, 60 or 80: 314, 307,
//   304, but at 60 and 80 a collapse's debris takes another path and one
//   more loss comes after 361.
// - The supply flight is a quicker, lower toss, handing over at frame 26
//   instead of 38 (counter.h): 12 frames off every charged turn.
// Where the time of the slowest goes: every slow case is a body near an
// unstable balance. The slowest collapse (loss at 354): the coin comes down
// beside the tower's foot and leaves it rocking at its tipping point; from
// there it tips at gravity's pace (a 22-coin tower near balance doubles its
// lean in about 25 frames), about 120 frames to fall, and its coins need
// about 100 more to leave the room or stop; then the rest rule's 10 frames
// and the post-shot wait's 20. The slowest miss (297): the coin lands on
// the shelf's end, slides to its edge and slows to 0.3 px a frame just
// past balance, tips over it at gravity's pace, drops past the table's end
// out of the room; then the wait and the supply flight (48 in all).
// Sweep C (towers no rule was tuned on, 540 shots): 18 collapses, slowest
// loss 378, 1 over 6 s; 491 misses, slowest 315, 2 over 5 s (before the
// tipping rule and the classic table and flight: loss 410, 2 over; miss
// 320, 6 over). Its slow shots, traced frame by frame (bench/settle_trace):
// - 22 lean -3, pull 320, side +80 (miss, 315): the coin lands at frame
//   92 on the top coin's right end and slides off it, tipping at gravity's
//   pace, until 137; it falls, grazes the tower's side at 160 (friction
//   takes its fall from 19 to 4 px a frame), hits the shelf's right corner
//   at 200 and the table's left end at 228, each time falling again from
//   rest, and leaves the room at 267; then the wait and the flight (48).
//   Its frames go to bounces off solid corners. The table cut by 70 or 80
//   takes it to 307 or 308 and an A collapse to 367.
// - 26 lean -4, pull 330, side -80 (miss, 303): the coin lands standing
//   on a corner of the shelf, at that corner's balance; the settling holds
//   it at 0.3 to 1 px a frame for 45 frames before it tips over the end.
// - 26 lean -4, pull 370, side -80 (loss, 378): the hit leaves the
//   tower's top creeping over at 0.26 to 0.45 px a frame for about 100
//   frames (the settling brakes it; the rest rule's 0.3 is never kept for
//   10 frames), then it falls. A's slowest collapses creep the same way.
// A corner test on top of the tipping rule (a coin touching one body only,
// 5 to 20 degrees off upright, its centre beyond its contact points and
// gravity turning it further over, is tipping too) took sweep C to 1 shot
// over (the 315 miss; slowest loss 341) and A and B to 288 / 347 and 277 /
// 338, but it loses landings at the top of tall towers: straight pulls in
// 0.5 px steps land on a 33-coin column 10 times instead of 16, on a
// 35-coin column 4 times instead of 8 (25 and 30 coins unchanged). Within
// 15, 22 or 25 degrees of upright: 2 to 4 shots over. Without the turning
// test (more than 45 or 60 degrees off flat): an upright coin rocking
// between its corners never rests (misses up to 425, losses up to 641).
// Classic-only settling from 0.7 px a frame (C: 2 misses over, a loss at
// 428) or at 36/s (C: 4 misses over).
// Classic room geometry tried and dropped (both sweeps): a 8 or 16 px
// chamfer on the shelf's top corners (coins hang on the slope: 5 to 6 misses
// over 5 s, a loss at 524); wood friction 0.5 (misses up to 346, loss 414);
// the shelf's friction alone at 1.0 or 0.65 (with the shorter table and the
// quicker flight: slowest loss 382 or 396, at 1.0 one more over 6 s in the
// second sweep, misses as now);
// a 20 px chamfer on the table's left corner (3 over, 325); the shelf 30 to
// 110 px shorter on the right, with the table cut by 60 (at 90: a single
// miss over 5 s in each sweep, 302 and 321, every loss within 355), but a
// shelf that short is a harder game: the scripted player of shot_tower_test
// builds 8 coins instead of 15, and coins laid on its right part fall off.
// What is left over 5 s (second sweep: 313 and 320) is a coin landing
// upright beside the tower and tipping at gravity's pace, or sliding down a
// leaning tower's side for 100 frames before it lands. A shelf 10 to 30 px
// shorter on the left (the debris of a left-leaning collapse lands on its
// end) made losses slower (388 to 436).
// Tried and dropped (same sweep, slowest loss): with the general rule, no
// settling at all, settling at 6 or 12/s, settling below 0.3 px a frame,
// the speeding-up test smoothed over a few frames, settling only while a
// coin is not sinking, the angular settling only below the settle speed,
// the support chosen among the bodies under the coin only, a rest rule of
// 10 frames: 426 to 453 and no better, or towers falling by themselves, or
// the band at 35 coins lost. Classic rest limits of 0.15 to 0.5 px a frame,
// 2 or 3°/s, 8 to 20 frames: 364 to 498; 0.3 px for 20 frames loses the
// band at 35 coins to one pull in 1-px steps. The tipping rule for stacks
// (every coin with everything on it weighed together, its centre beyond the
// coin's support): towers rocked past their foot fall from near balance at
// gravity's pace instead of coming to rest there, sweep A collapses 26 ->
// 49, slowest loss 372, 6 over 6 s. The support's span taken from the
// contact points the solver reports (a coin rocking on one corner has one):
// swaying towers fall, 51 collapses, slowest 641. Margins of -5 to 10 px
// beyond the span: the sweeps move shot by shot (slowest miss in B 302 to
// 325, at 10 px the 394 collapse is back); 0.5 kept. A coin overhanging the
// end of the shelf or the table counted as tipping too: A's slowest miss
// 341 (1 over), B's 319 (1 over). A lone coin touching one body at one
// point, tilted more than 5, 10 or 20° against it, counted as tipping (it
// cannot rest on a corner): at 10° every miss of both sweeps within 300
// (slowest 293 and 293) but the debris of collapses rocks on longer
// (slowest loss 418 and 381); only near the ends of the shelf and the
// table: 3 shots over either way. Every variant moves single shots across
// the targets and none brought both sweeps within them.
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
// The classic room: a coin (nothing on it) whose centre lies this far beyond its
// support's span is tipping over (not damped, not at rest). A contact whose
// normal is this close to vertical (|y| of the unit normal) is a support.
inline constexpr double kTipMargin = 0.5;              // px
inline constexpr double kSupportNormal = 0.7;

// The rest rule: every moving coin this slow for this long puts the world to sleep.
inline constexpr double kRestSpeed = 0.1;       // px/frame
inline constexpr double kRestSpin = 2;          // deg/s
inline constexpr int kRestFrames = 20;
// The classic room's rest rule: a tower creeping at its tipping point is at rest.
inline constexpr double kClassicRestSpeed = 0.3;   // px/frame
inline constexpr int kClassicRestFrames = 10;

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
