/*
 * Runs one attempt at the endless well. Creation sets up the variant, its side object and the
 * scenery; each shelf reached raises the count and stores it when it beats the best; step turns
 * the count into gold until the chest is asked for. Once the chest has gone, a short countdown
 * hands over to the back button or restarts the room. Other well code finds the run through
 * controller() and reads or advances its chain end, st_obj.
 */
#include "well/controller.h"

#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/text.h"
#include "meta/achievements.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "well/camera.h"
#include "well/dev_keys.h"

namespace well {

REGISTER_OBJECT(obj_well_controller);

using shell::G;
using shell::gameProgress;

namespace {

// Any type other than 1 is reported as without a reward, matching the choice of side object in
// on_create.
const char* variant_name(int type) { return type == 1 ? "with_reward" : "without_reward"; }

const engine::Color kHudInk = engine::Color::rgb(254, 184, 75);

}  // namespace

// These are increments, not totals: records 10, 15 and 20 add 1, 2 and 3, later multiples of 5 add
// 5, and the rest add 0. A run that reaches 25 has therefore earned 1 + 2 + 3 + 5 = 11.
int next_rew(int r) {
    if (r < 10) return 0;
    if (r == 10) return 1;
    if (r == 15) return 2;
    if (r == 20) return 3;
    return r % 5 == 0 ? 5 : 0;
}

obj_well_controller* controller(engine::Room& room) { return room.first<obj_well_controller>(); }

void obj_well_controller::on_create() {
    engine::Room& r = room();
    // Copied because room_end clears the shared value before it sends the last report, which still
    // needs the variant.
    well_type = G().remoute_well_type;
    time = 30;
    depth = -10;
    coin_kos_0 = engine::colors::white;
    coin_kos_1 = 0;
    r.create_named(well_type == 1 ? "obj_well_reward" : "obj_restore_token", 576, 1918, -7);
    shell::send_event("well", variant_name(G().remoute_well_type), "enter");
    const double cx = r.width() / 2.0, cy = r.height() / 2.0;
    r.create<obj_bg_well>(cx, cy, 100);
    // The second strip starts one strip height above the first, the spacing that the two-strip
    // jumps of obj_bg_well preserve.
    r.create<obj_bg_well>(cx, cy - obj_bg_well::kStrip, 100);
    G().well_shift = 3000;
    curr_record = 0;
    rew_record = 0;
    chest_exist = 0;
    G().well_reward_count = 0;
    // This is the middle of a view whose corner is at (0, 0), so the first centring puts the view
    // there.
    r.create<obj_well_center>(r.view.w / 2, r.view.h / 2, -10);
}

// Shows the introduction once per stored progress. The flag is saved before the dialog is made, so
// a run cut short does not bring it back, and the variant without a reward does not use it up.
void obj_well_controller::room_start() {
    engine::Room& r = room();
    if (r.name() != "room_well" || well_type != 1) return;
    if (gameProgress.num("well_show_info") != 0) return;
    gameProgress.set("well_show_info", 1);
    shell::saveSettings();
    enter_seq = engine::sequence_create("stamina_dlg", r.view.centre_x(), r.view.centre_y(), "well_enter_dlg_sequence");
}

void obj_well_controller::shelf_reached() {
    curr_record += 1;
    if (curr_record > gameProgress.num("well_record")) {
        // A new best is kept at once: the run may end in any way from here.
        gameProgress.set("well_record", curr_record);
        shell::saveSettings();
        if (room().name() == "room_well")
            for (int n : {10, 50, 100, 500, 1000}) {
                const std::string id = "well_" + std::to_string(n) + "_targets";
                // The share passed is slightly above one n-th of 100: for 50, round(200) + 1 = 201
                // gives 2.01, and fifty such shares come to 100.5, so rounding cannot leave them
                // short. An achievement with negative stored progress is left alone.
                if (gameProgress.num(id + "_progress") >= 0)
                    meta::ach_complete(id, (std::round(10000.0 / n) + 1) / 100);
            }
    }
}

void obj_well_controller::reward_step() { rew_record += next_rew(curr_record); }

void obj_well_controller::step() {
    engine::Room& r = room();
    controller_dev_keys(*this);
    // The reward step runs once for every record reached, drawn or not. Once
    // the run's gold chest is asked for, the run is over and its gold is what
    // the chest pays (a coin still in flight adds none).
    while (chest_exist == 0 && rewarded_for_ < curr_record) {
        ++rewarded_for_;
        rew_record += next_rew(rewarded_for_);
    }
    // The countdown runs only while the chest was asked for and no obj_chest is in the room. From
    // 30, thirty steps bring time to 0 and the next one acts; both fields are reset first so that
    // the ending fires once.
    if (chest_exist == 1 && !r.first_named("obj_chest")) {
        if (time == 0) {
            time = 30;
            chest_exist = 0;
            engine::Instance* btn = r.first_named("obj_well_reward");
            auto* fields = dynamic_cast<shell::well_reward_fields*>(btn);
            // Without a reward object, or with to_back clear, the room restarts for another run.
            if (fields && fields->to_back) {
                if (engine::Instance* back = r.first_named("obj_btn_back")) back->user_event(15);
            } else {
                game().room_restart();
            }
        } else {
            --time;
        }
    }
}

// Event 0 opens the lose dialog of this variant, whose name ends in the type, so type 1 asks for
// well_lose_dlg_sequence_1. Event 1 runs the reward step.
void obj_well_controller::user_event(int n) {
    if (n == 0) {
        engine::Room& r = room();
        lose_seq = engine::sequence_create("stamina_dlg", r.view.centre_x(), r.view.centre_y(),
                                           "well_lose_dlg_sequence_" + std::to_string(well_type));
    } else if (n == 1) {
        reward_step();
    }
}

void obj_well_controller::draw() {
    engine::Room& r = room();
    if (r.name() != "room_well") return;
    const engine::View& v = r.view;
    double B = v.y + 110;
    // The lines take their height from the back button and so travel with it; 110 px under the
    // view's top serves when there is none.
    if (engine::Instance* back = r.first_named("obj_btn_back")) B = back->y;
    const double R = v.right();
    const engine::SpriteId icon = engine::sprites().get("spr_well_record");
    // A line longer than the room left of the view's edge (a long word, a big number) is drawn smaller.
    const auto hud_line = [R](const std::string& t, double ly) {
        const double w = engine::text_measure(t, 40, 1).x;
        const double size = w > 390 ? 40 * 390 / w : 40.0;
        engine::gfx_text(R - 400 + 3, ly + 4, t, size, 1, engine::colors::black, 0.35, engine::HAlign::Left,
                         engine::VAlign::Middle);
        engine::gfx_text(R - 400, ly, t, size, 1, kHudInk, 1, engine::HAlign::Left, engine::VAlign::Middle);
    };
    const double ly = B - 45;
    hud_line(shell::txt("well_completed") + " : " + std::to_string(curr_record), ly);
    shell::draw_sprite_shd_color_scale(icon, R - 485 + 40, ly, engine::colors::white, 0.35);
    if (well_type == 1) {
        const double gy = B + 45;
        hud_line(shell::txt("gold_rew") + " : " + std::to_string(int(rew_record)), gy);
        shell::draw_sprite_shd_color_scale(engine::sprites().get("spr_gold_icon"), R - 460, gy, engine::colors::white,
                                           0.75);
    }
}

void obj_well_controller::room_end() {
    G().remoute_well_type = 0;
    // Catches a count that did not pass through shelf_reached, such as one raised by the
    // developers' keys.
    if (curr_record > gameProgress.num("well_record")) {
        gameProgress.set("well_record", curr_record);
        shell::saveSettings();
    }
    shell::send_event("well", variant_name(well_type), "record", std::to_string(curr_record));
}

void obj_well_controller::dump_fields(nlohmann::json& j) const {
    j["curr_record"] = curr_record;
    j["rew_record"] = rew_record;
    j["well_type"] = well_type;
    j["chest_exist"] = chest_exist;
    j["st_obj"] = st_obj.get() ? st_obj.get()->id() : -1;
}

}  // namespace well
