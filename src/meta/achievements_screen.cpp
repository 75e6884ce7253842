/*
 * Shows the achievements as a scrolling list of rows and lets the player claim waiting rewards.
 * When the room starts, the controller creates one row per entry of achievement_list_order(),
 * between two invisible end lines, and gives each its record index and state. Rows draw themselves
 * from that state and react to a press only while their reward waits; event 15 then runs claim(),
 * which opens the stage map or a reward chest. Progress is read from gameProgress when the list is
 * built, so a row's _switch and progress_ach_value are copies that must be changed along with the
 * stored value.
 */
#include "meta/achievements_screen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "meta/achievements.h"
#include "meta/chest.h"
#include "meta/table_chest.h"
#include "shell/globals.h"
#include "shell/hands.h"
#include "shell/modal.h"
#include "shell/mode_select.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"

namespace meta {

REGISTER_OBJECT(obj_achievments_room_control);
REGISTER_OBJECT(obj_achievements_instance);
REGISTER_OBJECT(obj_show_achievements);

using shell::G;
using shell::gameProgress;

namespace {

const engine::Color kReached = engine::Color::hex(0xFFD54A);
const engine::Color kCyan = engine::Color::rgb(0, 255, 255);

// Does no range check; the caller must pass a valid index into ach_struct.
double progress_of(int index) {
    return gameProgress.num(ach_struct[std::size_t(index)].achiv + "_progress", 0);
}

obj_achievments_room_control* achievements_control() {
    return engine::game().room().first<obj_achievments_room_control>();
}

// The waiting row's halo: it swells out of the row and fades, once a second
// and two thirds; read in hundredths as the row's growth.
double pulse_curve(double pos) {
    const double t = std::clamp(pos, 0.0, 1.0);
    // Rises fast and then slows: 0 at the start, 2.475 halfway and 3.3 at the end.
    return 3.3 * (1 - (1 - t) * (1 - t));
}

}  // namespace

// Folds progress into the four row states: -1 and -2 stay as they are, anything above 0 is 1, and
// the rest is 0. A record at 100 or more whose banner has not arrived still counts as in progress.
int achievement_class(double progress) {
    if (progress == -1) return -1;
    if (progress == -2) return -2;
    if (progress > 0) return 1;
    return 0;
}

std::vector<int> achievement_list_order() {
    std::vector<int> order;
    const int n = int(ach_struct.size());
    // One pass per state puts waiting rewards on top, then records in progress, finished ones and
    // untouched ones. Within a state the table order is kept.
    for (int cls : {-1, 1, -2, 0}) {
        for (int i = 0; i < n; ++i) {
            // Inert records have no identifier and get no row.
            if (ach_struct[std::size_t(i)].achiv.empty()) continue;
            if (achievement_class(progress_of(i)) != cls) continue;
            const int parent = ach_struct[std::size_t(i)].parents;
            // A record stays hidden until its parent is at -1 or -2, so a series reveals its next
            // step only once the one before is reached.
            if (parent >= 0 && parent < n && progress_of(parent) >= 0) continue;
            order.push_back(i);
        }
    }
    return order;
}

int achievement_stage(const std::string& achiv) {
    static const std::string stem = "openStage";
    // Exactly one character must follow the stem: "openStage4" gives 4, while "openStage" and
    // "openStage12" give 0, which means not a stage record.
    if (achiv.size() != stem.size() + 1 || achiv.compare(0, stem.size(), stem) != 0) return 0;
    const char c = achiv.back();
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : 0;
}

// ---------------------------------------------------------------- the controller

void obj_achievments_room_control::on_create() {
    start_y = 375;
    sprite_index = engine::sprites().get("spr_ach_title");
    image_speed = 0;
}

bool obj_achievments_room_control::list_paused() const {
    engine::Room& r = room();
    return r.exists<shell::obj_scr_block>() || r.exists<shell::obj_hand_click>();
}

void obj_achievments_room_control::room_start() {
    // Keeps a repeated room start from creating the rows a second time.
    if (built) return;
    built = 1;
    take_screen_edges();
    y = ystart + screen_top();
    build();
}

void obj_achievments_room_control::build() {
    engine::Room& r = room();
    // Replaces the value from on_create(), now that the top screen edge is known.
    start_y = 375 + screen_top();
    carriage_x = r.width() / 2.0;
    rules.zone_top = start_y - btn_dis;
    rules.threshold = 0;
    rules.block_every_drag_frame = false;
    rules.knob_strictly_inside = true;

    carriage_y = start_y;
    // Invisible markers above the first row and below the last are kept in _start and _end as the
    // two ends of the list.
    auto& start = r.create<obj_collection_line>(carriage_x, carriage_y, depth + 3);
    start.visible = false;
    _start = &start;
    carriage_y += title_dis;
    int n = 0;
    for (int index : achievement_list_order()) {
        carriage_y += btn_dis;
        auto& row = r.create<obj_achievements_instance>(carriage_x, carriage_y, depth + 2);
        const double p = progress_of(index);
        row._switch = achievement_class(p);
        // Only a record in progress keeps its percentage: 40 gives state 1 and value 40, while the
        // other states store the state itself as the value.
        row.progress_ach_value = row._switch == 1 ? p : row._switch;
        row.dtn_nmb = index;
        row.chest_nmb = n++;
        // Needs dtn_nmb, so it must come after the index is assigned.
        row.set_texts();
        // Counts waiting and finished rows for the number beside the trophy. Records left out of
        // the list are not counted.
        if (row._switch == -1 || row._switch == -2) ++total_achievements_count;
    }
    carriage_y += 2 * btn_dis;
    auto& end = r.create<obj_collection_line>(carriage_x, carriage_y, depth + 3);
    end.visible = false;
    _end = &end;

    make_bar(header_edge(), screen_bottom(), depth - 1);
    // Alignment is global and draw() leaves it at Left, so it is chosen again before the title is
    // set.
    engine::text_set_halign(engine::HAlign::Center);
    title.set(shell::txt("pic_achievements"), 60, 6);
}

void obj_achievments_room_control::tutorial_hand() {
    // A stady_time of -1 means the hand was already shown on this visit; a nonzero "achiv_stady"
    // means the player has claimed before.
    if (gameProgress.num("achiv_stady") != 0 || stady_time < 0) return;
    engine::Room& r = room();
    // Returns with stady_time still 0, so step() tries again on the next frame.
    if (r.exists<shell::obj_scr_block>() || r.exists<shell::obj_hand_click>()) return;
    for (obj_achievements_instance* row : r.all<obj_achievements_instance>()) {
        if (row->progress_ach_value != -1) continue;
        shell::show_click_hand(*this, row->x, row->y, *row);
        G().help_hend = 1;
        row->help_permision = 1;
        stady_time = -1;
        return;
    }
}

void obj_achievments_room_control::step() {
    // Until the first claim the countdown returns before list_control::step(), which holds the
    // list still. After that claim the countdown is skipped and the list runs at once.
    if (gameProgress.num("achiv_stady") == 0 && stady_time > 0) {
        --stady_time;
        return;
    }
    if (stady_time == 0) tutorial_hand();
    list_control::step();
}

void obj_achievments_room_control::draw() {
    draw_header_band(header_edge());
    shell::draw_sprite_shadowed(sprite_index, G().spr_loc_index, x, y, 1, 1, 0, engine::colors::white, 1);
    // Shrinks a title wider than 440 and never enlarges one: 550 gives a scale of 0.8.
    const double k = title.width() > 0 ? std::min(1.0, 440 / title.width()) : 1;
    draw_text_shd(title, x, y - 8, k);
    engine::gfx::sprite(engine::sprites().get("spr_ach_line"), 0, x, y + 90);
    const double by = y + 190;
    shell::draw_sprite_shadowed(engine::sprites().get("spr_ach_notification_kubok"), 0, x - 400, by, 0.8, 0.8, 0,
                                engine::colors::white, 1, 0.4);
    engine::text_set_halign(engine::HAlign::Left);
    points.set("  x  " + std::to_string(total_achievements_count), 80, 6);
    // Adding half the width to a centred text pins its left edge at x - 330, so the number grows
    // to the right.
    draw_text_shd(points, x - 330 + points.width() / 2, by, 1, points_color);
}

void obj_achievments_room_control::dump_fields(nlohmann::json& j) const {
    list_control::dump_fields(j);
    j["total_achievements_count"] = total_achievements_count;
    j["stady_time"] = stady_time;
}

// ---------------------------------------------------------------- rows

void obj_achievements_instance::on_create() {
    sprite_index = engine::sprites().get("spr_ach_instance");
    image_speed = 0;
    adaptive = 0;
    obj_btn_in_scroll::on_create();
    const engine::Rect b = bbox();
    auto& icon = room().create<obj_chest_ico_idle>(b.left + 100, b.bottom - 100, depth - 1);
    // Hidden and still until place_chest_icon() picks its look from _switch, which build() sets
    // only after the row has been created.
    icon.visible = false;
    icon.anim.playing = false;
    anim = &icon;
}

void obj_achievements_instance::set_texts() {
    if (dtn_nmb < 0 || dtn_nmb >= int(ach_struct.size())) return;
    const achievement_record& rec = ach_struct[std::size_t(dtn_nmb)];
    engine::text_set_halign(engine::HAlign::Center);
    text_condition.set(rec.achiv_goal, 50, 1);
    text_gift.set(rec.achiv_unlocked, 50, 0);
    // Both lines keep clear of the chest icon at the left and the trophy at the right.
    const double w = sprite_width();
    // Leaves 300 units of the row free: in a row 800 wide, a text of 625 is scaled to 500 / 625 =
    // 0.8.
    textscale = text_condition.width() > w - 300 ? (w - 300) / text_condition.width() : 1;
    textscale2 = text_gift.width() > w - 300 ? (w - 300) / text_gift.width() : 1;
}

void obj_achievements_instance::place_chest_icon() {
    obj_chest_ico_idle* icon = anim.get();
    if (!icon) return;
    const engine::Rect b = bbox();
    // Set again every step, because the icon is a separate instance and must follow its row as the
    // list scrolls.
    icon->x = b.left + 100;
    icon->y = b.bottom - 100;
    // Shown while a reward is being earned or waits; it is active and animated only when it can be
    // claimed.
    icon->visible = _switch == 1 || _switch == -1;
    icon->inactive = _switch == -1 ? 0 : 1;
    icon->anim.playing = _switch == -1;
}

void obj_achievements_instance::step() {
    curv_pos += curve_speed;
    // Subtracting 1 instead of resetting to 0 keeps the overshoot, so the pulse holds an even
    // rhythm.
    if (curv_pos >= 1) curv_pos -= 1;
    place_chest_icon();
    obj_btn_in_scroll::step();
}

void obj_achievements_instance::draw() {
    using engine::gfx::Variant;
    const engine::Rect b = bbox();
    const double sx = _image_xscale, sy = _image_yscale;
    if (_switch == -1) {
        // As a fraction this runs from 0 to 0.033. The halo grows twice as fast in height as in
        // width, and its alpha 1 - 30 * p falls from 1 to 0.01, so it has all but vanished when
        // the cycle restarts.
        const double p = pulse_curve(curv_pos) / 100;
        engine::gfx::sprite_ext(engine::sprites().get("spr_ach_instance_fade"), 0, x, y, sx * (1 + p),
                                sy * (1 + 2 * p), 0, kCyan, std::clamp(1 - 30 * p, 0.0, 1.0));
    }
    const int frame = _switch == -2 ? 1 : _switch == 0 ? 2 : 0;
    engine::gfx::sprite_ext(sprite_index, frame, x - 5, y + 5, sx, sy, 0, engine::colors::black, 0.5,
                            Variant::Silhouette);
    engine::gfx::sprite_ext(sprite_index, frame, x, y, sx, sy, 0, engine::colors::white, 1);
    if (_switch == 0) {
        shell::draw_sprite_shadowed(engine::sprites().get("spr_locked"), 0, b.right - 70, b.bottom - 70, 0.6, 0.6, 0,
                                    engine::colors::white, 1, 0.4);
    } else {
        shell::draw_sprite_shadowed(engine::sprites().get("spr_ach_little_kubok"), _switch == 1 ? 1 : 0,
                                    b.right - 95, b.bottom - 128, 1, 1, 0, engine::colors::white, 1, 0.4);
    }
    draw_text_shd(text_condition, x, y - 50, textscale * sx);
    draw_text_shd(text_gift, x, y + 30, textscale2 * sx, _switch == 0 ? engine::Color::hex(0xC8CCD6) : kReached);
    // Only rows in progress have a value above 0, so the other states draw no bar.
    if (progress_ach_value > 0) {
        engine::gfx::sprite(engine::sprites().get("spr_ach_bar_fon"), 0, x, y + 80);
        const engine::SpriteId fill = engine::sprites().get("spr_ach_bar");
        if (const engine::Sprite* s = engine::sprites().at(fill)) {
            // Stored progress may run past 100, and the cap keeps the fill inside the bar. The
            // part is cut from the left edge, so 40 shows the first 40% of the sprite.
            const double part = std::min(1.0, progress_ach_value / 100);
            engine::gfx::sprite_part_ext(fill, 0, 0, 0, s->width * part, s->height, x - s->width / 2, y + 75, 1, 1,
                                         engine::colors::white, 1);
        }
    }
}

void obj_achievements_instance::on_press(const engine::Touch& t) {
    obj_achievments_room_control* c = achievements_control();
    if (room().exists<shell::obj_scr_block>() || !c || c->ready_to_click != 1 || progress_ach_value != -1) return;
    // Ignores touches above the header's edge, so a row scrolled up under the header cannot be
    // pressed through it.
    if (t.y < c->header_edge()) return;
    obj_btn_in_scroll::on_press(t);
}

void obj_achievements_instance::on_release(const engine::Touch& t) {
    // A press that turned into a drag of the list is not a tap.
    if (obj_achievments_room_control* c = achievements_control(); c && c->ready_to_click == 0) popDown = 0;
    obj_btn_in_scroll::on_release(t);
}

void obj_achievements_instance::user_event(int n) {
    if (n == 15) claim();
}

void obj_achievements_instance::claim() {
    engine::Room& r = room();
    // Done before any of the checks below, so the tutorial hand goes away even when there is
    // nothing to claim.
    for (shell::obj_hand_click* h : r.all<shell::obj_hand_click>()) h->destroy();
    // Set only on the row that tutorial_hand() pointed at; clearing it also takes back the global
    // help flag raised there.
    if (help_permision) {
        help_permision = 0;
        G().help_hend = 0;
    }
    if (dtn_nmb < 0 || dtn_nmb >= int(ach_struct.size())) return;
    const achievement_record& rec = ach_struct[std::size_t(dtn_nmb)];
    // Only a waiting record with a positive reward goes on, and not while a blocking object is in
    // the room.
    if (rec.achiv_reward <= 0 || _switch != -1 || r.exists<shell::obj_scr_block>()) return;
    // The first claim ends the tutorial for good: the countdown and the hand both test this entry.
    if (gameProgress.num("achiv_stady") == 0) gameProgress.set("achiv_stady", 1);

    if (const int stage = achievement_stage(rec.achiv)) {
        // The stage map shows the stage before the opened one and presents the
        // opening, as the Play button sets it up; the record is taken.
        G().arcade_complite = stage - 1;
        G().currentStage = shell::arcade_stage_choice();
        // The stored progress changes before ach_check_active(), so the blink flag no longer
        // counts this record, and the save comes before the room changes. For "openStage4"
        // arcade_complite has just become 3.
        gameProgress.set(rec.achiv + "_progress", -2);
        _switch = -2;
        progress_ach_value = -2;
        ach_check_active();
        shell::saveSettings();
        if (game().has_room("room_arcade")) game().goto_room("room_arcade");
        else engine::log_line("achievements: no stage map in this build to show stage " + std::to_string(stage));
        return;
    }
    // Here _switch and the stored progress are left as they are; the record's index goes along
    // with the call.
    reward_table_chest(*this, std::to_string(rec.achiv_reward), "achiev", 1, dtn_nmb);
}

void obj_achievements_instance::on_destroy() {
    // The icon is its own instance and would stay behind if the row did not destroy it.
    if (engine::Instance* i = anim.get()) i->destroy();
}

void obj_achievements_instance::dump_fields(nlohmann::json& j) const {
    j["dtn_nmb"] = dtn_nmb;
    j["achiv"] = dtn_nmb >= 0 && dtn_nmb < int(ach_struct.size()) ? ach_struct[std::size_t(dtn_nmb)].achiv : "";
    j["_switch"] = _switch;
    j["progress_ach_value"] = progress_ach_value;
    j["chest_nmb"] = chest_nmb;
}

// ---------------------------------------------------------------- the games-service button

void obj_show_achievements::on_create() {
    sprite_index = engine::sprites().get("spr_show_achievements");
    image_speed = 0;
    adaptive = 0;
    obj_btn::on_create();
}

void obj_show_achievements::step() {
    // Follows the controller at the same offset of 190 that its draw() uses for the trophy and the
    // count, so the three stay on one line.
    if (obj_achievments_room_control* c = achievements_control()) y = c->y + 190;
    obj_btn::step();
}

void obj_show_achievements::user_event(int n) {
    if (n != 15) return;
    // The services pointer can be null; the press then only leaves a log line.
    if (engine::GamesServices* gs = game().services().games.get()) gs->show_achievements();
    else engine::log_line("achievements: no games services to show their list");
}

}  // namespace meta
