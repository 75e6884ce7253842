/*
 * Runs the main menu: its background, tooltips, settings button with the exit screen, round
 * buttons and logo, plus the entry code of several rooms. A tap on a round button either opens a
 * tooltip, when the progress map says it is locked, or goes through the common button code to user
 * event 15, which reports the tap and changes the room. The settings button also handles the back
 * key and blurs the other buttons while the exit screen is up. Requests and locks that must
 * outlast a room, such as `store_push` and `help_hend`, travel in G().
 */
#include "shell/main_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/sprite_loader.h"
#include "engine/surface.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/hands.h"
#include "shell/modal.h"
#include "shell/music.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "shell/tooltip.h"

namespace shell {

REGISTER_OBJECT(obj_bg);
REGISTER_OBJECT(obj_btn_settings);
REGISTER_ABSTRACT_OBJECT(menu_round_button);
REGISTER_OBJECT(obj_btn_achievements);
REGISTER_OBJECT(obj_btn_store);
REGISTER_OBJECT(obj_btn_collection);
REGISTER_OBJECT(obj_btn_rating);
REGISTER_OBJECT(obj_menu_logo);

namespace {

constexpr int kExitScreenFrames = 240;   // 4 s
constexpr int kCaptureWidth = 128;

obj_btn_settings* settings_button() { return engine::game().room().first<obj_btn_settings>(); }

// A room without a settings button has no exit screen, so the answer there is false.
bool exit_screen_shows() {
    obj_btn_settings* s = settings_button();
    return s && s->exit_dialog == 1;
}

}  // namespace

// ---------------------------------------------------------------- tooltips

bool tooltip_open() {
    // Info bubbles inherit from the big tooltip but do not count as open, so they neither use up a
    // back key press nor hold back another tooltip.
    for (obj_tooltip_big* t : engine::game().room().all<obj_tooltip_big>())
        if (!dynamic_cast<obj_tooltip_big_info*>(t)) return true;
    return false;
}

// Unlike tooltip_open, this counts info bubbles too, but only bubbles that are visible.
bool tooltip_at(double px, double py) {
    for (obj_tooltip_big* t : engine::game().room().all<obj_tooltip_big>())
        if (t->visible && t->bbox().contains(px, py)) return true;
    return false;
}

// The bubble is returned so that the caller can still change its frame, scale, font or the place
// of GO.
obj_tooltip_big& open_tooltip(double px, double py, const std::string& text, int room_to, bool small) {
    auto& t = engine::game().room().create<obj_tooltip_big>(px, py, 0);
    if (small) t.sprite_index = engine::sprites().get("spr_tooltip_small");
    t.image_speed = 0;   // the frame is the bubble's shape, not an animation
    t.drw_text = text;
    t.room_to = room_to;
    return t;
}

// ---------------------------------------------------------------- background

const std::vector<std::string>& developer_button_types() {
    static const std::vector<std::string> types = {"obj_btn_level_editor", "obj_btn_bg_editor",   "obj_btn_test",
                                                   "obj_btn_ads_test",     "obj_btn_well_editor", "obj_btn_well_type",
                                                   "obj_btn_play_well_dbg"};
    return types;
}

namespace {
// The developer buttons of the room, kept while they are switched off (a
// switched-off instance is found by no query).
std::vector<engine::Ref<engine::Instance>>& developer_buttons() {
    static std::vector<engine::Ref<engine::Instance>> list;
    return list;
}

// Switching off notes each button before deactivating it, since afterwards the list is the only
// way to reach it. Switching on wakes those that still exist and empties the list, so the next
// switching off gathers them afresh.
void switch_developer_buttons(engine::Room& r, bool on) {
    auto& list = developer_buttons();
    if (!on) {
        for (const std::string& type : developer_button_types())
            for (engine::Instance* i : r.all_named(type)) {
                list.emplace_back(i);
                r.deactivate(*i);
            }
    } else {
        for (auto& ref : list)
            if (engine::Instance* i = ref.get()) r.activate(*i);
        list.clear();
    }
}
}  // namespace

void obj_bg::on_create() {
    sprite_index = engine::sprites().get("spr_menu_back");
    image_speed = 0;
    depth = 100;
    engine::Room& r = room();
    if (r.name() == "room_arcade") image_xscale = 10;
    developer_on = game().services().device.developer_build();
    // The list is static and outlives the room, so entries left from an earlier background are
    // dropped first.
    developer_buttons().clear();
    // With the list just emptied, this does nothing when the buttons are on; when off, it hides
    // those already in the room.
    switch_developer_buttons(r, developer_on);
}

void obj_bg::room_start() {
    // Must come first: the left edge read below depends on how the view was fitted.
    fitToScreen();
    engine::Room& r = room();
    const double left = r.view.x;
    // Positions count from the visible left edge and not from the room's, so with the view
    // starting at -60 the back button stands at 95.
    for (engine::Instance* b : r.all_named("obj_btn_back")) b->x = left + 155;
    if (r.name() == "room_arcade") {
        for (engine::Instance* a : r.all_named("obj_btn_left_stage")) a->x = left + 224;
        for (engine::Instance* a : r.all_named("obj_btn_right_stage")) a->x = left + 992;
        for (engine::Instance* c : r.all_named("obj_arcade_control")) c->x = left;
    }
}

void obj_bg::step() {
    // Key 0 shows and hides the developer buttons, on a developers' build only.
    if (game().services().device.developer_build() && game().input().key_released(engine::Key::Digit0)) {
        developer_on = !developer_on;
        switch_developer_buttons(room(), developer_on);
    }
}

void obj_bg::draw() { draw_menu_back(x, y, image_xscale, image_yscale); }

// ---------------------------------------------------------------- settings button and exit screen

void blur_all_buttons(int on) {
    // The settings button is among them, and the round buttons check this flag before they open a
    // tooltip.
    for (obj_btn* b : engine::game().room().all<obj_btn>()) b->blur = on;
}

void obj_btn_settings::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_settings");
    image_speed = 0;
    // The step pins the button to the top left corner, so the general placement is switched off.
    adaptive = 0;
    relative = 0;
    engine::text_set_halign(engine::HAlign::Center);
    words.set(txt("pic_exit"), 54, 6, 760);
}

void obj_btn_settings::on_clean_up() {
    // The captured picture belongs to this button: draw replaces it at each capture and the last
    // one is deleted here.
    if (back != engine::no_sprite) engine::delete_image_sprite(back);
}

// Returns the exit screen to its closed state, stops its alarm and lifts the blur, so that a visit
// does not begin with what the last one left behind.
void obj_btn_settings::room_start() {
    obj_btn::room_start();
    mant_init = 0;
    exit_dialog = 0;
    get_screen = 0;
    get_screen_count = 0;
    capture_due_ = false;
    alarm[0] = -1;
    blur_all_buttons(0);
    // In front of every other button, so the exit screen it draws covers them all.
    int front = depth;
    for (obj_btn* b : room().all<obj_btn>())
        if (b != this) front = std::min(front, b->depth);
    // The smallest depth found, less one: with buttons at 0, -5 and -10 this one goes to -11. The
    // blurred capture relies on it too, as the other buttons are then drawn before it.
    depth = front - 1;
    if (gameProgress.num("ark_hlp_stage") < 1) send_event("first_step", "main_menu", "enter");
}

void obj_btn_settings::step() {
    // Pinned on the first three steps after a room start and then left in place.
    if (mant_init < 3) {
        ++mant_init;
        mantain(*this, "top");
        mantain(*this, "left");
    }
    if (game().input().key_pressed(engine::Key::Back)) {
        back_key();
        // The key may have ended the game, in which case the rest of the step must not run.
        if (!alive() || game().pending_room() || game().ended()) return;
    }
    // The step that takes the key already counts 1, so the exit screen opens two steps after the
    // press.
    if (get_screen && ++get_screen_count >= 3) show_exit_screen();
    // The opacity of the whole exit screen, which takes ten steps to go from 0 to 1.
    if (exit_dialog) pos = std::min(1.0, pos + 0.1);
    obj_btn::step();
}

// One press closes one layer: the news panel first, then the tooltips. A pointing hand is
// different: it is removed and the same press goes on to the exit screen. With that screen already
// up the press ends the game.
void obj_btn_settings::back_key() {
    engine::Room& r = room();
    if (engine::Instance* panel = r.first_named("obj_whats_new")) {
        panel->destroy();
        return;
    }
    if (tooltip_open()) {
        close_tooltips();
        return;
    }
    if (G().help_hend) {
        remove_click_hands();
        // Without its hand the lock would leave the menu dead; the hints come back by themselves.
        G().help_hend = 0;
    }
    if (exit_dialog) {
        game().game_end();
        return;
    }
    // A further press while the screen is being prepared does not restart the count.
    if (!get_screen) {
        get_screen = 1;
        get_screen_count = 0;
    }
}

void obj_btn_settings::show_exit_screen() {
    get_screen = 0;
    get_screen_count = 0;
    capture_due_ = true;   // taken in this frame's drawing, before the screen covers it
    exit_dialog = 1;
    blur_all_buttons(1);
    // The screen waits this long for a second press; then the alarm closes it and the menu works
    // again.
    alarm[0] = kExitScreenFrames;
}

void obj_btn_settings::on_alarm(int n) {
    if (n != 0) return;
    exit_dialog = 0;
    blur_all_buttons(0);
}

void obj_btn_settings::user_event(int n) {
    if (n != 15) return;
    send_event("main_menu", "settings_tap");
    game().goto_room("room_settings");
}

void obj_btn_settings::draw() {
    obj_btn::draw();
    // Taken after the button's own drawing and before anything of the exit screen, so the picture
    // holds the complete menu and not the screen itself. The previous picture is deleted first, or
    // each opening would leave one behind.
    if (capture_due_) {
        capture_due_ = false;
        if (back != engine::no_sprite) engine::delete_image_sprite(back);
        back = engine::get_blur_back(kCaptureWidth);
    }
    if (!exit_dialog) return;
    const engine::View& v = room().view;
    // If no picture could be made, a plain colour fades in with the same opacity.
    if (back != engine::no_sprite) {
        engine::gfx::sprite_stretched(back, 0, v.x, v.y, v.w, v.h, engine::colors::white, pos);
    } else {
        engine::gfx::set_color(engine::Color::hex(0x172554));
        engine::gfx::set_alpha(pos);
        engine::gfx::rect(v.x, v.y, v.right(), v.bottom());
        engine::gfx::set_alpha(1);
        engine::gfx::set_color(engine::colors::white);
    }
    // A soft dimming so the plate stands out from the blurred menu.
    engine::gfx::set_color(engine::colors::black);
    engine::gfx::set_alpha(0.25 * pos);
    engine::gfx::rect(v.x, v.y, v.right(), v.bottom());
    // Colour and alpha are drawing state that stays set, so both go back to normal before the
    // plate and for whatever is drawn later.
    engine::gfx::set_alpha(1);
    engine::gfx::set_color(engine::colors::white);
    // The plate is centred in the room, while the backdrop above covers the view.
    const double cx = room().width() / 2.0, cy = room().height() / 2.0;
    draw_sprite_shadowed(engine::sprites().get("spr_exit"), G().spr_loc_index, cx, cy, 2, 2, 0,
                         engine::colors::white, pos, 0.5 * pos);
    words.draw(cx - 4, cy + 24, 1, 1, 0, engine::colors::black, 0.5 * pos);
    words.draw(cx, cy + 20, 1, 1, 0, engine::colors::white, pos);
}

void obj_btn_settings::dump_fields(nlohmann::json& j) const {
    j["exit_dialog"] = exit_dialog;
    j["get_screen"] = get_screen;
    j["exit_alarm"] = alarm[0];
    j["blur"] = blur;
}

// ---------------------------------------------------------------- the round buttons

void menu_round_button::on_create() {
    obj_btn::on_create();
    image_speed = 0;
    adaptive = 0;   // they keep to the bottom edge instead
    relative = 0;
}

void menu_round_button::room_start() {
    obj_btn::room_start();
    mant_init = 0;
}

void menu_round_button::step() {
    if (mant_init < 3) {
        ++mant_init;
        mantain(*this, "bottom");
    }
    obj_btn::step();
}

// The common way in for a finger and for the store's automatic opening. A locked button explains
// itself, unless a tooltip is already open or the exit screen has blurred the menu; an unlocked
// one continues as an ordinary press.
void menu_round_button::tap() {
    if (locked()) {
        if (!tooltip_open() && !blur) locked_tap();
        return;
    }
    press();
}

void menu_round_button::on_press(const engine::Touch&) { tap(); }

void menu_round_button::draw() {
    if (!looks_locked()) {
        obj_btn::draw();
        return;
    }
    using engine::gfx::Variant;
    // The locked look is built by hand in three layers: a black silhouette shifted by 5 as the
    // shadow, the picture in grey, and the padlock at the lower right.
    engine::gfx::sprite_ext(sprite_index, image_index, x - 5, y + 5, _image_xscale, _image_yscale, 0,
                            engine::colors::black, 0.5, Variant::Silhouette);
    engine::gfx::sprite_ext(sprite_index, image_index, x, y, _image_xscale, _image_yscale, 0, engine::colors::white,
                            1, Variant::Grey);
    draw_sprite_shadowed(engine::sprites().get("spr_locked"), 0, x + 48, y + 45, 1, 1, 0, engine::colors::white, 1);
}

void menu_round_button::draw_red_dot() {
    const engine::Rect b = bbox();
    draw_sprite_shadowed(engine::sprites().get("spr_red_circle"), 0, b.right - 22, b.top + 22, 1.2, 1.2, 0,
                         engine::colors::white, 1, 0.35);
}

// ---- achievements

void obj_btn_achievements::on_create() {
    menu_round_button::on_create();
    sprite_index = engine::sprites().get("spr_btn_achievements");
}

bool obj_btn_achievements::locked() const { return gameProgress.num("Room_1") == 0; }

void obj_btn_achievements::room_start() {
    menu_round_button::room_start();
    hint_shown = 0;
    // Armed on every visit: a reward may become due while the menu shows
    // (a banner arriving), so whether to point is decided when it rings.
    alarm[1] = 72;
}

void obj_btn_achievements::on_alarm(int n) {
    if (n != 1 || hint_shown) return;
    // Returning here does not set the alarm again, so no hand is shown for the rest of this visit.
    if (G().ach_btn_start_blink != 1 || locked() || gameProgress.num("achiv_stady") != 0) return;
    engine::Room& r = room();
    if (r.exists<obj_scr_block>() || exit_screen_shows() || r.exists<obj_hand_click>()) {
        // Rings again on the next frame and repeats all the checks, so a reward collected in the
        // meantime cancels the hint.
        alarm[1] = 1;   // waits for the way to be clear
        return;
    }
    show_click_hand(*this, x, y);
    // The lock and this button's own flag are set together and must be cleared together, as the
    // tap in user_event does.
    G().help_hend = 1;
    help_permision = 1;
    hint_shown = 1;
}

void obj_btn_achievements::locked_tap() {
    auto& t = open_tooltip(x + 200, bbox_top(), txt("compl_ark"), 2, false);
    t.image_index = 1;   // the tail at the left, pointing back at the button
    t.size = 1.2;
    t.font = 42;
    t.go_shift = -30;
}

void obj_btn_achievements::user_event(int n) {
    if (n != 15) return;
    send_event("main_menu", "achievemnts_tap");
    help_permision = 0;
    // The globals outlive the room, so a lock left on would be carried into the next one.
    G().help_hend = 0;
    game().goto_room("room_achievements");
    remove_click_hands();
}

void obj_btn_achievements::draw() {
    const bool waiting = G().ach_btn_start_blink == 1 && !locked();
    // Drawn before the button, so the glow lies behind it.
    if (waiting)
        engine::gfx::sprite_ext(engine::sprites().get("spr_btn_glow"), 0, x, y, _image_xscale, _image_yscale, 0,
                                engine::colors::white, 0.6);
    menu_round_button::draw();
    if (!waiting) return;
    // A shine sweeps across the button, left to right, again and again.
    const engine::Rect b = bbox();
    shine_ += 10;
    // The shine starts 80 left of the button and ends 80 right of it. A button 200 wide gives a
    // path of 360, at 10 a frame a sweep of a little over half a second.
    if (shine_ > b.width() + 160) shine_ = 0;
    engine::gfx::clip(b.left + 12, b.top + 12, b.right - 12, b.bottom - 12);
    engine::gfx::sprite_ext(engine::sprites().get("spr_blink"), 0, b.left - 80 + shine_, y, 0.6, 0.6, 0,
                            engine::colors::white, 0.45);
    // Clipping has to end before the dot is drawn, since the dot reaches beyond the clipped area,
    // and before other objects draw.
    engine::gfx::clip_off();
    draw_red_dot();
}

// ---- store

void obj_btn_store::on_create() {
    menu_round_button::on_create();
    sprite_index = engine::sprites().get("spr_btn_store");
}

bool obj_btn_store::locked() const { return gameProgress.num("Room_1") == 0; }

void obj_btn_store::room_start() {
    menu_round_button::room_start();
    // The collection sent the player here to buy a skin: straight on to the store.
    if (G().store_push) {
        // Cleared before the tap, so coming back from the store does not open it again. If the
        // store is still locked, the tap shows the tooltip instead.
        G().store_push = 0;
        tap();
    }
}

// A request that was not used ends with the visit.
void obj_btn_store::room_end() { G().store_push = 0; }

void obj_btn_store::locked_tap() {
    auto& t = open_tooltip(x, bbox_top(), txt("compl_ark"), 2, true);
    t.image_xscale = 0.55;
    t.go_shift = -50;   // the small bubble is short: GO goes under the words
}

void obj_btn_store::user_event(int n) {
    if (n != 15) return;
    send_event("main_menu", "shop_tap");
    game().goto_room("room_store");
}

// ---- collection

void obj_btn_collection::on_create() {
    menu_round_button::on_create();
    sprite_index = engine::sprites().get("spr_btn_collection");
}

void obj_btn_collection::user_event(int n) {
    if (n != 15) return;
    send_event("main_menu", "collection_tap");
    game().goto_room("room_collection");
}

void obj_btn_collection::draw() {
    menu_round_button::draw();
    const Globals& g = G();
    // The dot stays for as long as at least one of the three lists holds a skin not yet seen.
    if (!g.new_coin_skin.empty() || !g.new_hand_skin.empty() || !g.new_room_skin.empty()) draw_red_dot();
}

// ---- rating

void obj_btn_rating::on_create() {
    menu_round_button::on_create();
    sprite_index = engine::sprites().get("spr_btn_rating");
}

// Decides only how the button is drawn; a press is handled below without asking it.
bool obj_btn_rating::looks_locked() const { return gameProgress.num("Room_2") == 0; }

// Replaces the common tap entirely: whatever the progress, a press opens a small tooltip and does
// not lead to another room.
void obj_btn_rating::on_press(const engine::Touch&) {
    if (tooltip_open() || blur || room().exists<obj_scr_block>()) return;
    open_tooltip(x, bbox_top(), txt("under"), 0, true);
}

// ---------------------------------------------------------------- logo

void obj_menu_logo::on_create() {
    sprite_index = engine::sprites().get("spr_logo");
    image_speed = 0;
    engine::text_set_halign(engine::HAlign::Center);
    title.set(txt("pic_title"), 96, 6);
}

void obj_menu_logo::room_start() {
    // Spread with the buttons on tall screens, as they are.
    const double hh = room().height() / 2.0, dH = G().deltaH;
    // Stretches the distance from the middle by the visible height. With half height 960 and
    // deltaH -120 the factor is 1.125, so a logo placed at 400 moves to 330. Starting from ystart
    // keeps repeated visits from adding up.
    y = hh + (ystart - hh) * (hh - dH) / hh;
}

void obj_menu_logo::step() { t += 1; }

void obj_menu_logo::draw() {
    // A slow float, so the menu breathes.
    const double bob = std::sin(t / 60.0 * engine::kPi * 0.5) * 8;
    draw_sprite_shadowed(sprite_index, 1, x, y + bob, 1, 1, 0, engine::colors::white, 1);
    const double ty = y + 310;
    // Titles wider than 1000 are shrunk to fit, 1250 to 0.8 for example; an empty one keeps 1
    // instead of dividing by zero.
    const double k = title.width() > 0 ? std::min(1.0, 1000 / title.width()) : 1;
    title.draw(x - 6, ty + 6, k, k, 0, engine::colors::black, 0.5);
    title.draw(x, ty, k, k, 0, engine::Color::hex(0xFFD54A), 1);
}

// ---------------------------------------------------------------- room entry code

void room_play_entry(engine::Room&) {
    fitToScreen();
    ensure_music();
    // Each flag is written and saved only while it is still 0, so later visits skip both saves.
    if (gameProgress.num("firstEnterArcade") == 0) {
        gameProgress.set("firstEnterArcade", 1);
        saveSettings();
    }
    if (gameProgress.num("firstEnterMenu") == 0) {
        gameProgress.set("firstEnterMenu", 1);
        saveSettings();
    }
    // Until the coin record reaches 5, the entry is also reported as one of the first steps.
    if (gameProgress.num("coinsRecord") < 5) send_event("first_step", "classic", "enter");
    send_event("classic", "enter");
}

void room_study_entry(engine::Room&) {
    fitToScreen();
    ensure_music();
    send_event("first_step", "tutorial", "enter");
}

void room_store_entry(engine::Room&) {
    fitToScreen();
    ensure_music();
}

void room_arcade_entry(engine::Room&) {
    fitToScreen();
    ensure_music();
    // Progress is saved on every entry to the arcade, not just the first.
    saveSettings();
}

}  // namespace shell
