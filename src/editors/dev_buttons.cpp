/*
 * Provides the developers' buttons and the small test objects of the physics room. The buttons
 * share dev_button, which draws the plate and the caption() its subclass supplies, and they act on
 * event 15 by changing rooms, switching a global or editing the saved progress. The counter
 * buttons differ just in key() and step_by(), and the label object shows the resulting values. The
 * coins, the quad and the floor make their own bodies on creation and leave the motion to the
 * physics.
 */
#include "editors/dev_buttons.h"

#include <cmath>
#include <cstdio>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/physics_glue.h"
#include "engine/text.h"
#include "physics/body.h"
#include "shell/globals.h"
#include "shell/progress.h"

namespace editors {

using shell::G;
using shell::gameProgress;

REGISTER_OBJECT(dev_button);
REGISTER_OBJECT(obj_btn_level_editor);
REGISTER_OBJECT(obj_btn_bg_editor);
REGISTER_OBJECT(obj_btn_well_editor);
REGISTER_OBJECT(obj_btn_well_type);
REGISTER_OBJECT(obj_btn_play_well_dbg);
REGISTER_OBJECT(obj_btn_ads_test);
REGISTER_OBJECT(obj_btn_test);
REGISTER_OBJECT(obj_btn_nointeret);
REGISTER_OBJECT(dev_counter_button);
REGISTER_OBJECT(obj_btn_gold_0);
REGISTER_OBJECT(obj_btn_gold_plus_5);
REGISTER_OBJECT(obj_btn_plus_5_0);
REGISTER_OBJECT(obj_btn_plus_5_1);
REGISTER_OBJECT(obj_btn_restore_0);
REGISTER_OBJECT(obj_btn_restore_1);
REGISTER_OBJECT(obj_btn_polka_0);
REGISTER_OBJECT(obj_btn_polka_1);
REGISTER_OBJECT(obj_btn_audio_debug);
REGISTER_OBJECT(obj_coin_spawner);
REGISTER_OBJECT(obj_coin);
REGISTER_OBJECT(obj_quad);
REGISTER_OBJECT(obj_room20_labels);
REGISTER_OBJECT(obj_test_floor);

namespace {
// The size that goes with a plate scale of 0.6; draw() converts it for other scales, so a scale of
// 1.2 gives 68.
constexpr double kCaptionSize = 34;
}

// ---------------------------------------------------------------- base

void dev_button::on_create() {
    sprite_index = engine::sprites().get("spr_btn_blank_blue");
    image_speed = 0;
    adaptive = 0;
    // Only an unscaled button is reduced; one placed with a scale of its own keeps it. This comes
    // before the base's on_create so that the base sees the final scale and picture.
    if (image_xscale == 1 && image_yscale == 1) image_xscale = image_yscale = 0.6;
    obj_btn::on_create();
}

void dev_button::draw() {
    obj_btn::draw();
    const std::string text = caption();
    if (text.empty()) return;
    // A caption wider than the plate is drawn smaller, so it stays on it.
    double size = kCaptionSize * std::abs(_image_yscale) / 0.6;
    // The caption may use 86% of the plate: on a plate 300 wide that is 258, so a text measuring
    // 516 is drawn at half size.
    const double room_w = (bbox().right - bbox().left) * 0.86, w = engine::text_measure(text, size, 1).x;
    if (w > room_w && w > 0) size *= room_w / w;
    engine::gfx_text(x, y - 4, text, size, 1, engine::colors::white, 1, engine::HAlign::Center,
                     engine::VAlign::Middle);
}

void dev_button::dump_fields(nlohmann::json& j) const { j["caption"] = caption(); }

// ---------------------------------------------------------------- the menu's seven

void obj_btn_level_editor::user_event(int n) {
    if (n != 15) return;
    gameProgress.set("ark_hlp_stage", 2);   // saved with the next save of any kind
    engine::game().goto_room("room_level_editor");
}

void obj_btn_bg_editor::user_event(int n) {
    if (n != 15) return;
    engine::game().goto_room("room_bg_editor");
    // The level editor's button stores 2 under this key and this one 0. The value is not saved
    // here either.
    gameProgress.set("ark_hlp_stage", 0);
}

void obj_btn_well_editor::user_event(int n) {
    if (n == 15) engine::game().goto_room("room_well_editor");
}

// Built anew for each draw, so the caption shows a switched type without further work.
std::string obj_btn_well_type::caption() const { return "well type" + std::to_string(G().remoute_well_type); }

void obj_btn_well_type::user_event(int n) {
    // Any value other than 0 goes back to 0, so the type stays within 0 and 1 after a press.
    if (n == 15) G().remoute_well_type = G().remoute_well_type == 0 ? 1 : 0;
}

void obj_btn_play_well_dbg::user_event(int n) {
    if (n == 15) engine::game().goto_room("room_well");
}

void obj_btn_ads_test::user_event(int n) {
    // Leads to the battle's connecting room, whose creation code marks the game as one with a bot
    // and starts the client.
    if (n == 15) engine::game().goto_room("room_connect");
}

// Resets the progress, writes the defaults to storage and closes the game 120 frames later. The
// button's own alarm does the closing, so the button has to stay alive until then.
void obj_btn_test::user_event(int n) {
    if (n != 15) return;
    G().help_hend = 1;   // nothing may be pressed while the game closes
    shell::clearSettings();
    shell::saveSettings();
    engine::log_line("developer: progress reset to the defaults; closing");
    alarm[0] = 120;
}

void obj_btn_test::on_alarm(int n) {
    if (n == 0) engine::game().game_end();
}

// ---------------------------------------------------------------- Room20's counters

void obj_btn_nointeret::user_event(int n) {
    if (n != 15) return;
    shell::clearSettings();
    shell::saveSettings();
}

void dev_counter_button::user_event(int n) {
    if (n != 15) return;
    const int by = step_by();
    // A step of 0 means "set to zero", not "no change". With 7 gold, a step of 5 stores 12 and a
    // step of 0 stores 0.
    gameProgress.set(key(), by == 0 ? 0.0 : gameProgress.num(key()) + by);
    shell::saveSettings();
}

// ---------------------------------------------------------------- audio monitor

void obj_btn_audio_debug::on_create() {
    // The base comes first so that the depth and the position set here remain.
    dev_button::on_create();
    depth = -200;
    // The sounds worth watching: the shot, the props and the rewards.
    all_snd = {"fx_button",   "snd_coin_launch", "snd_coin_hit",    "snd_coin_table", "snd_green_hit",
               "snd_destroy", "snd_rib",         "snd_perfect",     "snd_gold_collect", "snd_coin_pick_up",
               "snd_bubble",  "snd_bubble_pop",  "snd_doppolka",    "snd_open_chest", "snd_achiv",
               "snd_win",     "snd_lose",        "snd_magnet",      "snd_fan",        "snd_lazer"};
    x = room().width() * 3;   // out of sight until S brings it in
}

void obj_btn_audio_debug::on_press(const engine::Touch& t) {
    // A hidden button takes no presses.
    if (btn_active) dev_button::on_press(t);
}

// Two separate switches meet here: S moves the button in and out of view, and pressing the button
// turns the monitor on or off. The monitor keeps running while the button is hidden.
void obj_btn_audio_debug::step() {
    dev_button::step();
    // Testing the release makes one keystroke switch once, however long the key is held. In a room
    // 1152 wide the button moves between 576 and 3456.
    if (engine::game().input().key_released(engine::Key::S)) {
        btn_active = btn_active ? 0 : 1;
        x = btn_active ? room().width() / 2.0 : room().width() * 3.0;
    }
    if (!switch_dbg) return;
    // The list is rebuilt in every step, in the order of all_snd. With the monitor off it keeps
    // its last names, which dump_fields still reports though draw() hides them.
    cur_play.clear();
    engine::Audio& a = engine::audio();
    for (const std::string& name : all_snd) {
        const engine::SoundId id = a.sound(name);
        if (a.is_playing(id)) cur_play.push_back(name);
    }
}

void obj_btn_audio_debug::user_event(int n) {
    if (n == 15) switch_dbg = switch_dbg ? 0 : 1;
}

void obj_btn_audio_debug::draw() {
    dev_button::draw();
    if (!switch_dbg) return;
    const double cx = room().view.x + room().view.w / 2;
    double top = room().view.y + 8;
    for (const std::string& name : cur_play) {
        // Both loops take just -2 and 2, so four dark copies at the corners form an outline; the
        // white text has to come after them.
        for (int dx = -2; dx <= 2; dx += 4)
            for (int dy = -2; dy <= 2; dy += 4)
                engine::gfx_text(cx + dx, top + dy, name, 34, 1, engine::Color::hex(0x1B2340), 1,
                                 engine::HAlign::Center, engine::VAlign::Top);
        engine::gfx_text(cx, top, name, 34, 1, engine::colors::white, 1, engine::HAlign::Center,
                         engine::VAlign::Top);
        // The rows lie 40 apart, at 8, 48 and 88 below the top of the view.
        top += 40;
    }
}

void obj_btn_audio_debug::dump_fields(nlohmann::json& j) const {
    dev_button::dump_fields(j);
    j["switch_dbg"] = switch_dbg;
    j["btn_active"] = btn_active;
    j["cur_play"] = cur_play;
}

// ---------------------------------------------------------------- test bodies

void obj_coin_spawner::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    r.create<obj_coin>(engine::random_range(215, 315), 234, depth);
    r.create<obj_coin>(engine::game().finger_x(0), engine::game().finger_y(0), depth);
}

namespace {
// A coin-sized body with the coin's picture: the test room's loose things.
void make_test_coin(engine::Instance& i, double friction, double restitution) {
    i.sprite_index = engine::sprites().get("spr_coin");
    i.image_speed = 0;
    phys::BodyDef d;
    phys::FixtureDef f;
    // The box takes full sizes, as the test floor shows: its 1152 × 40 shape is drawn 576 and 20
    // to each side. The body here is therefore 100 wide and 20 high.
    f.shape = phys::Shape::box(100, 20);
    f.density = 1;
    f.friction = friction;
    f.restitution = restitution;
    d.fixtures = {f};
    engine::create_body(i, d);
}
}  // namespace

void obj_coin::on_create() { make_test_coin(*this, 0.5, 0.2); }

void obj_quad::on_create() {
    make_test_coin(*this, 0.2, 0);
    // Starts the quad spinning; it is skipped if no body was made.
    if (body()) body()->apply_angular_impulse(10000);
}

void obj_quad::step() {
    // Pushes the quad to the left for as long as it moves. Once its speed falls below 0.01 the
    // pushing stops, and nothing here starts it again.
    if (body() && body()->speed() >= 0.01) body()->apply_impulse({x, y}, {-4, 0});
}

void obj_quad::draw() {
    draw_self();
    char text[48];
    // Multiplying by 1e9 makes drifts far below a pixel visible: x = 576.5 prints as 576500000000.
    // snprintf cuts a longer text to fit the buffer.
    std::snprintf(text, sizeof text, "x=%.0f", x * 1e9);
    engine::gfx_text(x, y, text, 30, 0, engine::colors::black, 1, engine::HAlign::Center, engine::VAlign::Middle);
}

// A static body, so the coins land on it without moving it. Its size has to match the rectangle in
// draw(), which is written out separately.
void obj_test_floor::on_create() {
    phys::BodyDef d;
    d.kind = phys::BodyKind::static_body;
    phys::FixtureDef f;
    f.shape = phys::Shape::box(1152, 40);
    d.fixtures = {f};
    engine::create_body(*this, d);
}

void obj_test_floor::draw() {
    engine::gfx::rect_colors(x - 576, y - 20, x + 576, y + 20, engine::Color::hex(0xD9A066),
                             engine::Color::hex(0xD9A066), engine::Color::hex(0x8F5A2E), engine::Color::hex(0x8F5A2E));
}

// ---------------------------------------------------------------- Room20's labels

void obj_room20_labels::draw() {
    engine::Room& r = room();
    struct Label { const char* type; const char* text; };
    // The buttons are found by type name, so a renamed type must be changed here too or it loses
    // its label. A type that is absent from the room is simply skipped.
    static const Label labels[] = {
        {"obj_btn_nointeret", "reset progress"},  {"obj_btn_gold_0", "gold = 0"},
        {"obj_btn_gold_plus_5", "gold + 5"},      {"obj_btn_plus_5_0", "5-shot tokens = 0"},
        {"obj_btn_plus_5_1", "5-shot tokens + 1"}, {"obj_btn_restore_0", "restore tokens = 0"},
        {"obj_btn_restore_1", "restore tokens + 1"}, {"obj_btn_polka_0", "shelf tokens = 0"},
        {"obj_btn_polka_1", "shelf tokens + 1"},  {"obj_coin_spawner", "drop coins"},
    };
    for (const Label& l : labels)
        for (engine::Instance* b : r.all_named(l.type))
            engine::gfx_text(b->x + 160, b->y, l.text, 36, 1, engine::colors::white, 1, engine::HAlign::Left,
                             engine::VAlign::Middle);
    // Read afresh for each draw, so a press on a counter button shows at once. The casts drop any
    // fraction, and the keys must match those that the counter buttons write.
    const std::string counts = "gold " + std::to_string(int(gameProgress.num("gold"))) + "   5-shot " +
                               std::to_string(int(gameProgress.num("give_5_coins_tokens"))) + "   restore " +
                               std::to_string(int(gameProgress.num("restore_position_tokens"))) + "   shelf " +
                               std::to_string(int(gameProgress.num("polka_token")));
    engine::gfx_text(r.width() / 2.0, 300, counts, 38, 1, engine::Color::hex(0xFFD54A), 1, engine::HAlign::Center,
                     engine::VAlign::Middle);
}

}  // namespace editors
