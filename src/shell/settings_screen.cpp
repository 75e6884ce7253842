/*
 * Runs the settings screen's buttons and draws its header. Each toggle passes its sprite, progress
 * key and caption to a shared setup; user event 15 then flips the key in gameProgress and picks
 * the frame again from it. The link buttons answer the same event by handing an address to the
 * device service, if there is one. The header and the title band move themselves back to the top
 * edge every step.
 */
#include "shell/settings_screen.h"

#include <algorithm>

#include "engine/audio.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "shell/globals.h"
#include "shell/music.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"

namespace shell {

REGISTER_ABSTRACT_OBJECT(settings_toggle);
REGISTER_OBJECT(obj_btn_sound);
REGISTER_OBJECT(obj_btn_music);
REGISTER_OBJECT(obj_btn_vibration);
REGISTER_ABSTRACT_OBJECT(settings_link_button);
REGISTER_OBJECT(obj_btn_open_link);
REGISTER_OBJECT(obj_btn_other_games);
REGISTER_OBJECT(obj_settings_control);
REGISTER_OBJECT(obj_title_band);

namespace {
constexpr double kLabelSize = 40;
constexpr double kLabelGap = 130;   // from the button's centre to its caption

void draw_caption(const engine::TextImage& t, double x, double y) {
    t.draw(x - 4, y + 4, 1, 1, 0, engine::colors::black, 0.5);
    t.draw(x, y, 1, 1, 0, engine::colors::white, 1);
}
}  // namespace

// ---------------------------------------------------------------- toggles

void settings_toggle::on_create() { obj_btn::on_create(); }

void settings_toggle::setup(const char* sprite, const char* progress_key, const char* label_text) {
    sprite_index = engine::sprites().get(sprite);
    image_speed = 0;
    key = progress_key;
    label_key = label_text;
    engine::text_set_halign(engine::HAlign::Center);
    label.set(txt(label_key), kLabelSize, 1);
    show_state();
}

// Any value other than 1 shows as off, and flip() uses the same test, so the first press on such a
// value turns the key on.
void settings_toggle::show_state() { image_index = gameProgress.num(key) == 1 ? 0 : 1; }

void settings_toggle::flip() { gameProgress.set(key, gameProgress.num(key) == 1 ? 0 : 1); }

void settings_toggle::user_event(int n) {
    if (n != 15) return;
    // The key changes first because show_state() reads it back. flip() is virtual, so the music
    // toggle's own version runs here.
    flip();
    show_state();
}

void settings_toggle::draw() {
    obj_btn::draw();
    draw_caption(label, x, y + kLabelGap);
}

void obj_btn_sound::on_create() {
    settings_toggle::on_create();
    setup("spr_set_sound", "sound", "pic_sound");
}

void obj_btn_music::on_create() {
    settings_toggle::on_create();
    setup("spr_set_music", "music", "pic_music");
}

void obj_btn_music::flip() {
    // The old value is tested before the base class changes it: 1 means the music is going off.
    // start_room_music() is called in both directions, after the flip, when the key already holds
    // its new value.
    if (gameProgress.num("music") == 1) engine::audio().group_stop(kMusicGroup);
    settings_toggle::flip();
    ensure_music().start_room_music();
}

void obj_btn_vibration::on_create() {
    settings_toggle::on_create();
    setup("spr_set_vibration", "vibration", "pic_vibration");
}

// ---------------------------------------------------------------- link buttons

void settings_link_button::draw() {
    obj_btn::draw();
    draw_caption(label, x, y + kLabelGap);
}

void obj_btn_open_link::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_link");
    link = engine::setting_text("settings_link_url");
    engine::text_set_halign(engine::HAlign::Center);
    label.set(txt("pic_link"), kLabelSize, 1);
}

void obj_btn_open_link::room_start() {
    obj_btn::room_start();
    // 180 above the bottom of the visible screen, and never below 180 above the background's bottom.
    engine::Room& r = room();
    // Height minus view.y is the visible bottom when the view is centred on the room. With a
    // height of 2160 and view.y = -100 this gives 2080; a background ending at 2160 then pulls the
    // button up to 1980.
    y = r.height() - 180 - r.view.y;
    if (engine::Instance* bg = r.first_named("obj_bg")) y = std::min(y, bg->bbox_bottom() - 180);
}

void obj_btn_open_link::user_event(int n) {
    if (n != 15) return;
    // A build without an address keeps the button; it then opens nothing.
    if (link.empty()) return;
    if (auto& ds = game().services().device_services) ds->open_url(link);
}

void obj_btn_other_games::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_other_games");
    engine::text_set_halign(engine::HAlign::Center);
    label.set(txt("pic_other_games"), kLabelSize, 1);
}

void obj_btn_other_games::user_event(int n) {
    if (n != 15) return;
    engine::Game& g = game();
    // Tested before the address is read, so other systems leave without a log line.
    if (g.services().device.os != "android") return;
    const std::string url = engine::setting_text("other_games_url");
    if (url.empty()) {
        engine::log_line("settings: no other-games address in this build");
        return;
    }
    // The device service opens web links only; nothing here goes through a shell.
    if (auto& ds = g.services().device_services) ds->open_url(url);
}

// ---------------------------------------------------------------- header

void obj_settings_control::on_create() {
    sprite_index = engine::sprites().get("spr_settings_text");
    image_speed = 0;
    image_xscale = image_yscale = 0.85;
    engine::text_set_halign(engine::HAlign::Center);
    title.set(txt("pic_settings"), 64, 6);
}

void obj_settings_control::step() { mantain(*this, "top"); }

void obj_settings_control::draw() {
    // The frame comes from the language index, not from image_index.
    engine::gfx::sprite_ext(sprite_index, G().spr_loc_index, x, y, image_xscale, image_yscale, 0,
                            engine::colors::white, 1);
    // Shrinks a long title to 460 units and never enlarges a short one: a width of 575 gives 0.8,
    // a width of 300 stays at 1. An empty title of width 0 skips the division.
    const double k = title.width() > 0 ? std::min(1.0, 460 / title.width()) : 1;
    title.draw(x - 4, y + 12, k, k, 0, engine::colors::black, 0.45);
    title.draw(x, y + 8, k, k, 0, engine::colors::white, 1);
    engine::gfx::sprite(engine::sprites().get("spr_settings_line"), 0, x, y + 90);
}

// ---------------------------------------------------------------- title band

void obj_title_band::on_create() {
    sprite_index = engine::sprites().get("spr_title_band");
    image_speed = 0;
}

void obj_title_band::step() { mantain(*this, "top"); }

void obj_title_band::draw() {
    // Wide enough for tablets, where the view is wider than the room.
    const engine::View& v = room().view;
    const double w = sprite_width();
    // Stretches the band sideways only, and never below its own width: a 1080 sprite in a 1620
    // view gives 1.5. It is drawn at the view's centre, not at its own x, so that it covers both
    // sides evenly.
    const double k = w > 0 ? std::max(1.0, v.w / w) : 1;
    engine::gfx::sprite_ext(sprite_index, 0, v.centre_x(), y, k, 1, 0, engine::colors::white, 1);
}

}  // namespace shell
