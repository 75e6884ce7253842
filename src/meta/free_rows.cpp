/*
 * Runs the store's free rows and the count badges that lead to them. Each frame a row compares its
 * stored ready date with the clock, then hands out a pending reward; a click does the same with
 * the grant in between. Delivery hangs on the global reward_for_ads, which must be set for
 * anything to be given. Rows and badges also share the store control, which takes part in gating
 * presses, receives the badge's request to scroll and starts the light sweep that the row's draw
 * ends.
 */
#include "meta/free_rows.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/game.h"
#include "engine/gfx.h"
#include "meta/free_offer.h"
#include "meta/granting.h"
#include "meta/skin_kinds.h"
#include "meta/store.h"
#include "meta/table_chest.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"

namespace meta {

REGISTER_OBJECT(obj_get_for_ads);
REGISTER_OBJECT(obj_ads_label);

using shell::gameProgress;

namespace {
constexpr double kSecondsPerDay = 86400;
const engine::Color kGold = engine::Color::hex(0xFFD54A);
}  // namespace

std::string free_row_countdown(double seconds_left) {
    // Whole seconds first, so the seconds never read 60.
    const long long s = seconds_left > 0 ? static_cast<long long>(std::ceil(seconds_left - 1e-6)) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    return buf;
}

// Dates count in days, so the difference is scaled to seconds: 0.25 days ahead gives 21600. A
// missing key reads as 0, a date long past, so the row is ready.
double free_row_wait(int k) {
    const double until = gameProgress.num("store_ads_bonus" + std::to_string(k), 0);
    return (until - shell::current_datetime()) * kSecondsPerDay;
}

// ---------------------------------------------------------------- the free row

void obj_get_for_ads::on_create() {
    sprite_index = engine::sprites().get("spr_store_free_for_ads");
    image_speed = 0;
    adaptive = 0;
    obj_btn_in_scroll::on_create();
}

// Works ads_ready out afresh from the stored date. Once ready, string_to_draw keeps its last
// countdown, which draw shows only during a wait.
void obj_get_for_ads::cool_down() {
    const double left = free_row_wait(_case);
    if (left > 0) {
        ads_ready = 0;
        string_to_draw = free_row_countdown(left);
    } else {
        ads_ready = 1;
    }
}

void obj_get_for_ads::deliver() {
    shell::Globals& sg = shell::G();
    if (!sg.reward_for_ads) return;
    // Cleared before anything is given, so the next call from step cannot hand out the same reward
    // again.
    sg.reward_for_ads = 0;
    engine::Room& r = room();
    if (_case == 0) {
        // Every skin row that asks for this many takes, and is not owned yet, is granted.
        const int takes = int(gameProgress.num("store_ads_counter"));
        for (obj_store_row* row : r.all<obj_store_row>()) {
            const skin_kind* k = skin_kind_of(row->item_name);
            // The match is exact: at 3 takes, a row asking for 3 is granted, while rows asking for
            // 2 or 5 are passed over.
            if (!k || row->for_ads <= 0 || row->for_ads != takes || skin_owned(*k, row->item_numb)) continue;
            std::string item = "random_" + row->item_name;
            // The cast matters because tolower is undefined for negative char values.
            for (char& c : item) c = char(std::tolower(static_cast<unsigned char>(c)));
            solo_chest_well_create(*this, item, row->item_numb, "ads");
        }
        for (obj_store_row* row : r.all<obj_store_row>()) row->count = 0;
    } else if (_case == 1) {
        reward_table_chest(*this, "Store_bonus_token", "ads", 2);
    } else {
        solo_chest_well_create(*this, "gold", 5, "ads");
    }
}

void obj_get_for_ads::step() {
    cool_down();
    deliver();
    obj_btn_in_scroll::step();
}

void obj_get_for_ads::on_press(const engine::Touch& t) {
    obj_store_control* c = store_control();
    // A row scrolled up under the header must not take presses meant for the header.
    if (c && t.y < c->header_edge()) return;
    if (_block == 0) obj_btn_in_scroll::on_press(t);
}

void obj_get_for_ads::on_release(const engine::Touch& t) {
    // A release that lifts the block ends here and does not reach the button as a click.
    if (release_unblocks(*this, store_control())) return;
    obj_btn_in_scroll::on_release(t);
}

void obj_get_for_ads::user_event(int n) {
    if (n != 15) return;
    // Read again because the wait may have changed since the last step. The offer code follows the
    // tab, so _case 2 claims offer 6.
    cool_down();
    // The reward in the same step as the take, so that no room change comes between.
    if (ads_ready && free_offer_grant(4 + _case)) deliver();
}

void obj_get_for_ads::draw() {
    engine::Room& r = room();
    const engine::Rect b = bbox();
    // The button's current scale relative to its resting one, so texts and plates shrink with it;
    // a resting scale of 0 falls back to 1.
    const double squash = image_xscale != 0 ? _image_xscale / image_xscale : 1;
    obj_btn::draw();

    static const char* const titles[] = {"get_f_t", "get_f_c", "get_f_s"};
    // Zero width means the title is not built yet, so this normally runs once. A title 750 wide is
    // scaled by 0.8 to fit 600, and top_shift follows its reduced height.
    if (text_rnd1.width() == 0) {
        engine::text_set_halign(engine::HAlign::Center);
        text_rnd1.set(shell::txt(titles[std::clamp(_case, 0, 2)]), 50, 6);
        if (text_rnd1.width() > 600) {
            text1_scale = 600 / text_rnd1.width();
            top_shift = 60 + text_rnd1.height() * text1_scale / 2;
        }
    }
    const double cx = x + 120 * squash;
    draw_text_shd(text_rnd1, cx, y - 45 * squash, text1_scale * squash);

    engine::text_set_halign(engine::HAlign::Center);
    if (ads_ready) {
        const engine::SpriteId mark = engine::sprites().get("spr_ad_availible");
        shell::draw_sprite_shadowed(mark, shell::G().spr_loc_index, cx, y + 55 * squash, squash, squash, 0,
                                    engine::colors::white, 1, 0.4);
        free_text.set(shell::txt("pic_free"), 44, 6);
        // Shrinks to fit 150 but never enlarges: a width of 200 gives 0.75, a width of 100 stays
        // at 1.
        const double k = free_text.width() > 0 ? std::min(1.0, 150 / free_text.width()) : 1;
        draw_text_shd(free_text, cx + 30 * squash, y + 53 * squash, k * squash);
    } else {
        const engine::SpriteId plate = engine::sprites().get("spr_timer_ad_back");
        shell::draw_sprite_shadowed(plate, 0, cx, y + 55 * squash, squash, squash, 0, engine::colors::white, 1, 0.4);
        timer_text.set(string_to_draw, 44, 6);
        draw_text_shd(timer_text, cx + 25 * squash, y + 53 * squash, squash, kGold);
    }

    if (_case == 0) {
        text_rnd.set(shell::txt("watch_ads"), 55, 1);
        const double ty = b.top - 50;
        draw_text_shd(text_rnd, r.width() / 2.0, ty);
        counter_text.set(std::to_string(static_cast<long long>(gameProgress.num("store_ads_counter"))), 55, 6);
        // Half of each width plus 40 leaves a gap of 40 between the centred label and the number.
        draw_text_shd(counter_text, r.width() / 2.0 + text_rnd.width() / 2 + 40 + counter_text.width() / 2, ty, 1,
                      kGold);
    }

    // The light sweep crosses the row once when the store asks for it.
    obj_store_control* c = store_control();
    if (c && c->start_blink == 1) {
        engine::gfx::clip(b.left + 12, b.top + 8, b.right - 12, b.bottom - 8);
        engine::gfx::set_blend(engine::BlendMode::Additive);
        engine::gfx::sprite_ext(engine::sprites().get("spr_blink"), 0, blink_shift, y, 1, 1, 0,
                                engine::colors::white, 0.6);
        engine::gfx::reset_state();
        engine::gfx::clip_off();
        // The sweep moves per draw, not by time: from -100 in a room 1080 wide it passes 1280
        // after 56 draws, then rewinds for the next request.
        blink_shift += 25;
        if (blink_shift > r.width() + 200) {
            c->start_blink = 0;
            blink_shift = -100;
        }
    }
}

void obj_get_for_ads::dump_fields(nlohmann::json& j) const {
    j["_case"] = _case;
    j["ads_ready"] = ads_ready;
    j["string_to_draw"] = string_to_draw;
}

// ---------------------------------------------------------------- the count badge

void obj_ads_label::on_create() {
    sprite_index = engine::sprites().get("spr_ads_label");
    image_speed = 0;
    image_index = 1;
    adaptive = 0;
    obj_btn_in_scroll::on_create();
}

void obj_ads_label::on_press(const engine::Touch& t) {
    obj_store_control* c = store_control();
    // Unlike the free row, a badge refuses presses until the store control exists and reports
    // ready_to_click, and also while a screen block is present.
    if (!c || c->ready_to_click != 1 || _block || room().exists<shell::obj_scr_block>()) return;
    obj_btn_in_scroll::on_press(t);
}

void obj_ads_label::on_release(const engine::Touch& t) {
    if (release_unblocks(*this, store_control())) return;
    obj_btn_in_scroll::on_release(t);
}

void obj_ads_label::user_event(int n) {
    if (n != 15) return;
    // Only leaves a request; the store control has to act on it.
    if (obj_store_control* c = store_control()) c->to_the_end = 1;
}

void obj_ads_label::draw() {
    obj_btn::draw();
    engine::text_set_halign(engine::HAlign::Center);
    text.set("x" + std::to_string(for_ads), 64, 6);
    const double squash = image_xscale != 0 ? _image_xscale / image_xscale : 1;
    draw_text_shd(text, x + 35 * squash, y, 0.6 * squash);
}

void obj_ads_label::dump_fields(nlohmann::json& j) const { j["for_ads"] = for_ads; }

}  // namespace meta
