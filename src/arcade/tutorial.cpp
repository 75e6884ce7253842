// The arcade tutorial: three lessons the level controller runs inside
// ordinary levels, one after the other, by "ark_hlp_stage".
//
//   0  the lever, on level 7 once a coin has broken: a drag hand at the
//      lever until the table is tilted
//   1  the helper shelf, on any level: tap the token (a player without one
//      is given one), drag the shelf onto the ghost, turn it to -45 degrees
//      (or 135), then fire the fixed tutorial shot
//   2  the fan, on the first level that has one: tap it off
//   3  done
//
// The lessons look at the room once every 31 frames, and not at all while
// a dialog is open; each look sets the input lock again, so only what the
// hand points at takes a press. A finished step shows the praise popup.
#include <algorithm>

#include "arcade/control.h"
#include "arcade/props/fan.h"
#include "arcade/props/helper_shelf.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/sprite_loader.h"
#include "shell/globals.h"
#include "shell/hands.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shot/counter.h"
#include "shot/hand.h"
#include "shot/table.h"

namespace arcade {

using shell::G;
using shell::gameProgress;

namespace {

constexpr int kLookEvery = 30;        // a look once `wait` exceeds this: every 31 frames
constexpr int kPraiseDepth = -11000;  // in front of the hands and their veil
constexpr double kTargetBox = 50;     // half size of the drag step's target box
constexpr double kTargetAngle = -45;  // the turn step's angle; 135 looks the same

void praise(engine::Room& r) { r.create<shell::obj_well_done>(r.width() / 2.0, r.height() / 3.0, kPraiseDepth); }

void advance_to(int stage) {
    gameProgress.set("ark_hlp_stage", stage);
    shell::saveSettings();
}

// A shelf angle the turn step takes: -45 or 135, within 3 degrees either side.
bool turned_right(double a) { return (a > -48 && a < -42) || (a > 132 && a < 138); }

}  // namespace

void obj_st_room_control::step() { tutorial_step(); }

void obj_st_room_control::tutorial_step() {
    // The ghost shelf breathes between 0.2 and 1.
    alpha_new += 0.01 * d;
    if (alpha_new >= 0.99) d = -1;
    else if (alpha_new <= 0.21) d = 1;

    engine::Room& r = room();
    const int stage = int(gameProgress.num("ark_hlp_stage"));
    if (stage == 0) {
        // The lever's lesson waits for level 7 and a broken coin; until then its pacing stands still.
        shot::obj_n_joystick* hand = r.first<shot::obj_n_joystick>();
        if (G().select_edit_room != 7 || !hand || hand->destroyedCoins <= 0) return;
    } else if (stage > 2) {
        return;
    }
    ++wait;
    if (wait <= kLookEvery || r.exists<shell::obj_scr_block>()) return;
    wait = 0;
    if (stage == 0) lever_lesson();
    else if (stage == 1) shelf_lesson();
    else fan_lesson();
}

void obj_st_room_control::lever_lesson() {
    engine::Room& r = room();
    shot::obj_lever* lever = r.first<shot::obj_lever>();
    if (!lever) return;
    if (!shell::drag_hand_shown()) shell::show_drag_hand({{lever->x - 250, lever->y}, {lever->x - 240, lever->y + 50}});
    G().help_hend = 1;
    lever->help_permision = 1;
    const shot::obj_table* table = r.first<shot::obj_table>();
    if (lever->drag || !table || table->image_angle == 0) return;
    praise(r);
    shell::remove_drag_hands();
    lever->help_permision = 0;
    // The lock stays: the shelf's lesson goes on from here.
    advance_to(1);
}

void obj_st_room_control::shelf_lesson() {
    engine::Room& r = room();
    obj_polka_help* shelf = r.first<obj_polka_help>();
    switch (polka_help_stage) {
        case 0: {
            // The token: the first shot took its button away, so the lesson brings one.
            obj_polka_token* token = r.first<obj_polka_token>();
            if (!r.exists<shell::obj_hand_click>()) {
                if (!token) {
                    const shot::obj_counter* counter = r.first<shot::obj_counter>();
                    token = &r.create<obj_polka_token>(r.width() / 2.0, counter ? counter->y : r.height() - 150.0, 0);
                    token->keep_beside_counter();
                }
                shell::show_click_hand(*token, token->x, token->y);
                if (gameProgress.num("polka_token") == 0) {
                    gameProgress.set("polka_token", 1);
                    shell::saveSettings();
                }
                draw_polka_help = 1;   // the ghost at the room centre, where the shelf will come
                token->help_permision = 1;
                G().help_hend = 1;
            }
            if (!shelf) return;
            if (token) token->help_permision = 0;
            draw_polka_help = 0;
            praise(r);
            shell::remove_click_hands();
            polka_help_stage = 1;
            return;
        }
        case 1: {
            if (!shelf) return;
            if (!shell::drag_hand_shown()) {
                // Up and to the right of where it stands; once for each hand shown.
                help_x += 250;
                help_y -= 700;
                shell::show_drag_hand({{shelf->x, shelf->y}, {help_x, help_y}});
                draw_polka_help = 1;
                shelf->help_permision = 1;
                G().help_hend = 1;
            }
            const bool on_target = shelf->x >= help_x - kTargetBox && shelf->x < help_x + kTargetBox &&
                                   shelf->y > help_y - kTargetBox && shelf->y <= help_y + kTargetBox;
            if (shelf->down || !on_target) return;
            draw_polka_help = 0;
            praise(r);
            shell::remove_drag_hands();
            polka_help_stage = 2;
            return;
        }
        case 2: {
            if (!shelf) return;
            if (!r.exists<shell::obj_hand_rot>()) {
                // The two fingers turn about the shelf's centre.
                const double fx = shelf->x - shell::kRotHandPivot;
                shell::show_rot_hand({{fx, shelf->y}, {fx, shelf->y - 100}});
                G().help_hend = 1;
                draw_polka_help = 1;   // the ghost shows the shelf turned
                help_x = shelf->x;
                help_y = shelf->y;
                angl = kTargetAngle;
            }
            if (shelf->down || !turned_right(shelf->image_angle)) return;
            praise(r);
            draw_polka_help = 0;
            shell::remove_rot_hands();
            polka_help_stage = 3;
            return;
        }
        case 3: {
            // The fixed tutorial shot: the aiming hand's next release fires it.
            shot::obj_n_joystick* hand = r.first<shot::obj_n_joystick>();
            if (!hand) return;
            if (!shell::drag_hand_shown()) {
                shell::show_drag_hand({{hand->x, hand->y}, {hand->x, hand->y + 150}});
                G().help_hend = 1;
                hand->help_permision = 1;
            }
            if (!hand->help_end) return;
            praise(r);
            G().help_hend = 0;
            hand->help_permision = 0;
            advance_to(2);
            shell::remove_drag_hands();
            polka_help_stage = 4;
            return;
        }
        default: return;
    }
}

void obj_st_room_control::fan_lesson() {
    engine::Room& r = room();
    obj_fan* fan = r.first<obj_fan>();
    if (!fan) return;   // the next level with a fan
    if (!r.exists<shell::obj_hand_click>()) {
        shell::show_click_hand(*fan, fan->x, fan->y);
        fan->help_permision = 1;
        G().help_hend = 1;
    }
    if (fan->turn_on != 0) return;
    praise(r);
    fan->help_permision = 0;
    G().help_hend = 0;
    shell::remove_click_hands();
    advance_to(3);
}

void obj_st_room_control::draw() {
    if (draw_polka_help != 1) return;
    engine::gfx::sprite_ext(engine::sprites().get("spr_polka_help"), 0, help_x, help_y, 1, 1, angl,
                            engine::colors::white, std::clamp(alpha_new, 0.0, 1.0));
}

}  // namespace arcade
