#pragma once
// The classic run's rules, as the aiming hand's turn end applies them in
// room_play, and the first-run tutorial's script in room_study. The hand
// runs the loop (shots, rest, charging, handing coins, snapshot and
// rebuild); what a classic run decides beyond that plugs in here.
namespace shot {

class obj_n_joystick;

// A lose at a turn-end pass: cause 1 the tower fell (more than three
// scored coins broke since the last pass), 0 out of coins (the counter's
// cnt is -1 or below after this pass's charge). Opens the lose splash.
void classic_lose(obj_n_joystick& hand, int lose_cause);

// The tower's height changed (hand.points is the new height); runs in every
// room the hand runs in: time and clean-tower achievements everywhere, the
// record and what depends on it in classic. Saves.
void tower_rules(obj_n_joystick& hand);

// What a new record adds to the height achievement "Tower_<n>coins": 20 × 5.1
// reaches 100 at the 20th record; for n from 50 to 70 it is
// (round(10000 / n) + 1) / 100. 0 for a height with no such achievement.
double tower_step(int n);

// Minutes (fractions included) since the classic start moment.
double minutes_since_classic_start();

// The tutorial room: its tower of coins at room start, and the scripted
// shot values that replace the aimed ones at a release.
void study_room_start(obj_n_joystick& hand);
void study_shot_values(obj_n_joystick& hand);

}  // namespace shot
