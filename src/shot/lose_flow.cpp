#include "shot/lose_flow.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "meta/exchange_dialog.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/statistics.h"
#include "shell/texts.h"
#include "shot/coin_effects.h"
#include "shot/counter.h"
#include "shot/hand.h"

namespace shot {

REGISTER_OBJECT(obj_lose_classic);
REGISTER_OBJECT(obj_no_coins_panel);
REGISTER_OBJECT(obj_get_more_coins);
REGISTER_OBJECT(obj_get_more_coins_ads);
REGISTER_OBJECT(obj_btn_buy);
REGISTER_OBJECT(obj_retry);
REGISTER_OBJECT(obj_go_main_menu);

namespace gfx = engine::gfx;
using engine::game;
using shell::G;
using shell::gameProgress;

namespace {

engine::SpriteId spr(const char* name) { return engine::sprites().get(name); }

const engine::Color kRecordInk = engine::Color::rgb(252, 180, 70);

// The two modes: the token they spend, their heading, icon and colour.
struct Mode {
    const char* token;
    const char* heading;
    const char* icon;
    engine::Color colour;
    const char* heading_text;
};
const Mode kModes[2] = {
    {"give_5_coins_tokens", "spr_out_of_coins_text", "spr_store_ruka", engine::Color::rgb(252, 180, 70), "out_c"},
    {"restore_position_tokens", "spr_tower_fell_text", "spr_store_piramidki", engine::Color::rgb(127, 211, 218),
     "tow_fl"},
};
const Mode& mode_of(int select) { return kModes[select == 1 ? 1 : 0]; }

void draw_words(const engine::TextImage& t, double x, double y, double s, engine::Color c = engine::colors::white,
                double alpha = 1) {
    t.draw(x - 4 * s, y + 4 * s, s, s, 0, engine::colors::black, 0.45 * alpha);
    t.draw(x, y, s, s, 0, c, alpha);
}


// The free middle of a cause plate (spr_out_of_coins_text, spr_tower_fell_text),
// right of its medallion, from the plate's origin at scale 1.
constexpr double kPlateFreeLeft = -220, kPlateFreeRight = 240, kPlateFreeTop = -52, kPlateFreeBottom = 58;
constexpr double kPlateAir = 24;   // kept clear at either end of the words

engine::Rect plate_free_box(double x, double y, double s) {
    return {x + kPlateFreeLeft * s, y + kPlateFreeTop * s, x + kPlateFreeRight * s, y + kPlateFreeBottom * s};
}

// The cause's words centred in the plate's free middle, shrunk to fit it in
// either language; returns the box they were drawn in.
engine::Rect draw_plate_words(const engine::TextImage& t, double x, double y, double s) {
    const engine::Rect free = plate_free_box(x, y, s);
    // Drawn at the plate's scale, smaller when the words would not fit.
    double k = s;
    const double room_w = free.width() - 2 * kPlateAir * s, room_h = free.height() - 8 * s;
    if (t.width() * k > room_w && t.width() > 0) k = room_w / t.width();
    if (t.height() * k > room_h && t.height() > 0) k = room_h / t.height();
    const double cx = (free.left + free.right) / 2, cy = (free.top + free.bottom) / 2 - 4 * s;
    draw_words(t, cx, cy, k);
    return {cx - t.width() * k / 2, cy - t.height() * k / 2, cx + t.width() * k / 2, cy + t.height() * k / 2};
}

void close_panels(engine::Room& r) {
    for (engine::Instance* p : r.all_named("obj_no_coins_panel")) p->destroy();
}

template <class Button>
void set_mode_all(engine::Room& r, int select) {
    for (Button* b : r.all<Button>()) b->_select = select;
}

}  // namespace

meta::obj_dialog_panel& open_exchange_dialog(engine::Room& room, double x, double y, int depth, int number) {
    shell::obj_scr_block& b = shell::modal_block(engine::colors::black, 0.6);
    auto& d = room.create<meta::obj_dialog_panel>(x, y, std::min(depth, b.depth - 1));
    d.dialog_number = number;
    d.block = &b;
    return d;
}

std::string lose_reason(engine::Room& room) {
    const auto* panel = room.first<obj_no_coins_panel>();
    if (!panel) return "";
    return panel->create_restore ? "out_of_tower" : "out_of_coins";
}

// ---------------------------------------------------------------- the free offers

void grant_five_shots() {
    engine::Room& r = game().room();
    if (obj_counter* c = r.first<obj_counter>()) c->cnt += 5;
    else engine::log_line("free offer 0: no shots counter; no shots added");
    close_panels(r);
    shell::send_event("reward_video", "plus_5_token");
    shell::stat_add("x5_coin", "ads", 1);
}

void grant_rebuild() {
    engine::Room& r = game().room();
    close_panels(r);
    if (obj_n_joystick* hand = r.first<obj_n_joystick>()) hand->user_event(1);
    else engine::log_line("free offer 1: no aiming hand; no tower to rebuild");
    shell::send_event("reward_video", "restore_token");
    shell::stat_add("restore_tower", "ads", 1);
}

namespace {
const bool offers_registered = [] {
    shell::set_free_offer_grant(0, grant_five_shots);
    shell::set_free_offer_grant(1, grant_rebuild);
    return true;
}();
}  // namespace

// ---------------------------------------------------------------- the splash

void obj_lose_classic::on_create() {
    sprite_index = spr("spr_lose_classic");
    image_speed = 0;
    image_xscale = image_yscale = 0.1;
    // Taps on its layer do nothing: it has no owner to tell.
    shell::obj_scr_block& b = shell::modal_block(engine::colors::black, 0.6);
    block = &b;
    depth = b.depth - 1;
    play_sound("snd_lose");
    engine::text_set_halign(engine::HAlign::Center);
    banner_words.set(shell::txt("pic_game_over"), 64, 6);
}

void obj_lose_classic::room_start() {
    // A kept room entered again: the panel at once.
    if (room().resumed()) finish();
}

void obj_lose_classic::step() {
    if (image_xscale < 0.8 - 1e-9) image_xscale = image_yscale = std::min(0.8, image_xscale + 0.05);
    if (--life <= 0) finish();
}

void obj_lose_classic::finish() {
    if (!alive()) return;
    engine::Room& r = room();
    if (engine::Instance* b = block.get()) b->destroy();
    auto& panel = r.create<obj_no_coins_panel>(r.width() / 2.0, r.height() / 2.0, depth);
    panel.create_restore = lose_cause;
    destroy();
}

void obj_lose_classic::draw() {
    draw_self();
    if (image_xscale < 0.8 - 1e-9) return;
    const double h = sprite_height(), top = y - h / 2;
    // The cause on its plate, above the banner.
    const Mode& m = mode_of(lose_cause);
    const double plate_y = top + h / 2.25;
    shell::draw_sprite_shadowed(spr(m.heading), 0, x, plate_y, 0.5, 0.5, 0, engine::colors::white, 1);
    engine::text_set_halign(engine::HAlign::Center);
    cause_words.set(shell::txt(m.heading_text), 56, 6);
    cause_plate = plate_free_box(x, plate_y, 0.5);
    cause_box = draw_plate_words(cause_words, x, plate_y, 0.5);
    const double banner_y = top + h / 1.5;
    shell::draw_sprite_shadowed(spr("spr_lose"), 0, x, banner_y, 1, 1, 0, engine::colors::white, 1);
    draw_words(banner_words, x, banner_y - 6, banner_words.fit_scale(560));
}

void obj_lose_classic::dump_fields(nlohmann::json& j) const {
    j["lose_cause"] = lose_cause;
    j["life"] = life;
    j["cause_box"] = shell::box_json(cause_box);
    j["cause_plate"] = shell::box_json(cause_plate);
}

// ---------------------------------------------------------------- the panel

void obj_no_coins_panel::on_create() {
    sprite_index = spr("spr_no_coins_panel");
    image_speed = 0;
    image_alpha = 0.05;
    // A tap outside it closes it; its picture covers every button it makes.
    shell::obj_scr_block& b = shell::modal_block(engine::colors::black, 0.6, this, 1);
    block = &b;
    depth = b.depth - 1;
    engine::text_set_halign(engine::HAlign::Center);
    record_text.set(shell::txt("record") + ":" + shell::number_text(gameProgress.num("coinsRecord")), 55, 2);
    const obj_n_joystick* hand = room().first<obj_n_joystick>();
    tower_text.set(shell::txt("tow_h") + ":" + std::to_string(hand ? hand->points : 0), 55, 2);
}

namespace {
// Home stands on the centre line under Retry, the two a pair about the middle.
constexpr double kRetryBelow = 700, kHomeBelow = kRetryBelow + 190;
}  // namespace

void obj_no_coins_panel::step() {
    if (++age == 2) make_buttons();
    fit_to_contents();
}

void obj_no_coins_panel::fit_to_contents() {
    // Its picture reaches from above the heading to below Home, so every part
    // of the panel is on it and a tap on any of it keeps the panel open; on
    // tall displays the heading follows Back up, and the picture grows with it.
    const engine::Sprite* s = engine::sprites().at(sprite_index);
    if (!s || s->height <= 0) return;
    const double above = y - (token_line() - 115 - 75 - 40), below = kHomeBelow + 80 + 30;
    const double half = s->height / 2;
    image_yscale = std::max({1.0, above / half, below / half});
}

void obj_no_coins_panel::make_buttons() {
    engine::Room& r = room();
    const double cx = r.width() / 2.0;
    const int d = depth - 1;
    r.create<obj_retry>(cx, y + kRetryBelow, d);
    r.create<obj_go_main_menu>(cx, y + kHomeBelow, d);
    if (engine::Instance* back = r.first_named("obj_btn_back")) back->depth = d;
    r.create<obj_get_more_coins>(x, y - 200, d);
    r.create<obj_get_more_coins_ads>(x, y + 200, d);
    // Both mode buttons follow the cause, with gold or without, so the
    // heading, the icon and the offer always name what happened.
    const int select = create_restore == 1 ? 1 : 0;
    set_mode_all<obj_get_more_coins>(r, select);
    set_mode_all<obj_get_more_coins_ads>(r, select);
    if (gameProgress.num("gold") != 0 && gameProgress.num(mode_of(select).token) == 0) {
        auto& buy = r.create<obj_btn_buy>(cx + (select == 1 ? 130 : 180), token_line(), d);
        buy.dialog_number = select;
    }
}

double obj_no_coins_panel::token_line() const {
    if (const engine::Instance* back = room().first_named("obj_btn_back")) return back->bbox().bottom + 230;
    return shell::visible_area().top + 420;
}

int obj_no_coins_panel::mode() const {
    if (const obj_get_more_coins* b = room().first<obj_get_more_coins>()) return b->_select;
    return create_restore == 1 ? 1 : 0;
}

void obj_no_coins_panel::draw() {
    engine::Room& r = room();
    const double cx = r.width() / 2.0;
    // The dark backdrop: 150 times the little square, more on screens taller than that.
    double backdrop = 150;
    if (const engine::Sprite* w = engine::sprites().at(spr("spr_window")); w && w->height > 0)
        backdrop = std::max({backdrop, (r.view.h + 200) / w->height, (r.view.w + 200) / w->width});
    gfx::sprite_ext(spr("spr_window"), 0, r.view.centre_x(), r.view.centre_y(), backdrop, backdrop, 0,
                    engine::colors::white, 0.84);
    draw_self();

    const double line = token_line();
    if (r.exists<obj_get_more_coins>()) {
        const Mode& m = mode_of(mode());
        // The heading plate with the cause's words right of its medallion.
        const double hy = line - 115;
        shell::draw_sprite_shadowed(spr(m.heading), 0, cx, hy, 1, 1, 0, engine::colors::white, 1);
        engine::text_set_halign(engine::HAlign::Center);
        heading_words.set(shell::txt(m.heading_text), 56, 6);
        heading_plate = plate_free_box(cx, hy, 1);
        heading_box = draw_plate_words(heading_words, cx, hy, 1);
        // The player's tokens of the mode.
        const bool buy = r.exists<obj_btn_buy>();
        const double icon_x = buy ? cx : cx + 100, text_right = buy ? cx - 90 : cx + 10;
        shell::draw_sprite_shadowed(spr(m.icon), 0, icon_x, line, 0.45, 0.45, 0, engine::colors::white, 1);
        count_text.set(shell::number_text(gameProgress.num(m.token)) + " x", 60, 6);
        draw_words(count_text, text_right - count_text.width() / 2, line, 1, m.colour);
    }
    // The record and this tower, tinted alike.
    // Long words or big numbers shrink both alike, so that they never meet.
    const double ry = line + 100;
    const double both = record_text.width() + tower_text.width(), room_for_both = r.width() - 300 - 60;
    const double k = both > room_for_both && both > 0 ? room_for_both / both : 1;
    draw_words(record_text, 150 + record_text.width() * k / 2, ry, k, kRecordInk);
    draw_words(tower_text, r.width() - 150 - tower_text.width() * k / 2, ry, k, kRecordInk);
}

void obj_no_coins_panel::user_event(int n) {
    if (n == 1) destroy();
}

void obj_no_coins_panel::on_destroy() {
    engine::Room& r = room();
    // Whoever closes the panel ends the flow, and the room is no longer kept.
    G()._play_pers = 0;
    r.set_persistent(false);
    close_panels(r);
    for (const char* type : {"obj_get_more_coins", "obj_get_more_coins_ads", "obj_btn_buy", "obj_retry",
                             "obj_go_main_menu", "obj_dialog_panel"})
        for (engine::Instance* i : r.all_named(type)) i->destroy();
    if (engine::Instance* b = block.get()) b->destroy();
}

void obj_no_coins_panel::dump_fields(nlohmann::json& j) const {
    j["create_restore"] = create_restore;
    j["age"] = age;
    j["heading_box"] = shell::box_json(heading_box);
    j["heading_plate"] = shell::box_json(heading_plate);
    j["box"] = shell::box_json(bbox());
}

// ---------------------------------------------------------------- the mode buttons

void lose_mode_button::draw_caption(const engine::Instance& button, const std::string& text, double xscale,
                                    double yscale, double left_room, double right_room) {
    // The words fill the free middle between the pictures at the button's ends.
    engine::text_set_halign(engine::HAlign::Center);
    caption_.set(text, text.find('\n') == std::string::npos ? 50 : 42, 6, 0);
    const engine::Sprite* s = engine::sprites().at(button.sprite_index);
    const double w = s ? s->width : 600;
    const double free = w - left_room - right_room;
    const double k = caption_.fit_scale(free - 24);   // a little air on either side of the words
    const double cx = button.x + (left_room - right_room) / 2 * xscale;
    draw_words(caption_, cx, button.y - 4 * yscale, k * yscale);
}

void obj_get_more_coins::on_create() {
    obj_btn::on_create();
    sprite_index = spr("spr_get_more_coins");
    image_speed = 0;
    adaptive = 0;
    _select = 0;
    // With no gold there is neither a token to buy nor a way to the exchange here.
    if (gameProgress.num("gold") == 0) visible = false;
}

void obj_get_more_coins::step() {
    image_index = _select;
    obj_btn::step();
}

void obj_get_more_coins::draw() {
    obj_btn::draw();
    draw_caption(*this, shell::txt(_select == 1 ? "pic_rebuild" : "pic_more_shots"), _image_xscale,
                 _image_yscale, 165, 45);
}

void obj_get_more_coins::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    auto pass_to_buy = [&] {
        if (obj_btn_buy* buy = r.first<obj_btn_buy>()) buy->open_exchange();
    };
    shell::obj_btn_back* back = r.first<shell::obj_btn_back>();
    if (_select == 0) {
        if (gameProgress.num("give_5_coins_tokens") > 0) {
            if (obj_counter* c = r.first<obj_counter>()) c->cnt += 5;
            close_panels(r);
            gameProgress.set("give_5_coins_tokens", gameProgress.num("give_5_coins_tokens") - 1);
            if (back) back->coinx5_used += 1;
            shell::stat_add("Spend_x5_coin", "classic", 1);
        } else {
            pass_to_buy();
        }
    } else {
        obj_n_joystick* hand = r.first<obj_n_joystick>();
        if (gameProgress.num("restore_position_tokens") > 0 && hand) {
            gameProgress.set("restore_position_tokens", gameProgress.num("restore_position_tokens") - 1);
            hand->user_event(1);
            if (back) back->rst_used += 1;
            shell::stat_add("Spend_restore_tower", "classic", 1);
        } else if (gameProgress.num("restore_position_tokens") <= 0) {
            pass_to_buy();
        }
    }
    shell::saveSettings();
}

void obj_get_more_coins::dump_fields(nlohmann::json& j) const { j["_select"] = _select; }

void obj_get_more_coins_ads::on_create() {
    obj_btn::on_create();
    sprite_index = spr("spr_get_more_coins_ads");
    image_speed = 0;
    adaptive = 0;
    _select = 1;
    free_offer_code = _select;
}

void obj_get_more_coins_ads::step() {
    // Always shown: an exchange dialog hides it for a frame at most, and it
    // refuses presses while the dialog is open.
    visible = true;
    free_offer_code = _select;
    image_index = _select;
    obj_btn::step();
}

void obj_get_more_coins_ads::on_press(const engine::Touch& t) {
    if (room().exists<meta::obj_dialog_panel>()) return;
    obj_btn::on_press(t);
}

void obj_get_more_coins_ads::draw() {
    obj_btn::draw();
    draw_caption(*this, shell::txt(_select == 1 ? "pic_free_rebuild" : "pic_free_shots"), _image_xscale,
                 _image_yscale, 165, 160);
}

void obj_get_more_coins_ads::user_event(int n) {
    if (n != 15) return;
    const std::string reason = lose_reason(room());
    if (gameProgress.num("coinsRecord") < 5) shell::send_event("first_step", "classic", "reward", reason);
    shell::send_event("classic", "reward", reason);
    free_offer_code = _select;
    // The button grants its offer itself, at once; the run goes on with the
    // shots or the tower, and nothing of the progress changes, so no save.
    if (free_offer_code == 0) grant_five_shots();
    else grant_rebuild();
}

void obj_get_more_coins_ads::dump_fields(nlohmann::json& j) const {
    j["_select"] = _select;
    j["free_offer_code"] = free_offer_code;
}

// ---------------------------------------------------------------- buy, retry and home

void obj_btn_buy::on_create() {
    sprite_index = spr("spr_btn_buy");
    image_speed = 0;
    image_xscale = image_yscale = 0.7;
    adaptive = 0;
    obj_btn::on_create();
}

void obj_btn_buy::on_press(const engine::Touch& t) {
    if (room().exists<meta::obj_dialog_panel>()) return;
    obj_btn::on_press(t);
}

void obj_btn_buy::user_event(int n) {
    if (n == 15) open_exchange();
}

void obj_btn_buy::open_exchange() {
    engine::Room& r = room();
    if (r.exists<meta::obj_dialog_panel>() || gameProgress.num("gold") <= 0) return;
    open_exchange_dialog(r, r.width() / 2.0, r.height() / 2.0, depth - 1, dialog_number);
    for (obj_get_more_coins* b : r.all<obj_get_more_coins>()) b->visible = false;
}

void obj_btn_buy::dump_fields(nlohmann::json& j) const { j["dialog_number"] = dialog_number; }

void obj_retry::on_create() {
    sprite_index = spr("spr_btn_retry");
    image_speed = 0;
    adaptive = 0;
    obj_btn::on_create();
}

void obj_retry::step() {
    // One count a frame: the game draws every frame it runs.
    if (countdown > 0) --countdown;
    obj_btn::step();
}

void obj_retry::on_press(const engine::Touch& t) {
    if (countdown > 0) return;
    obj_btn::on_press(t);
}

void obj_retry::draw() {
    if (countdown <= 0) {
        obj_btn::draw();
        return;
    }
    shell::draw_sprite_shadowed(sprite_index, 0, x, y, _image_xscale, _image_yscale, 0, engine::colors::white, 1);
    gfx::sprite_ext(sprite_index, 0, x, y, _image_xscale, _image_yscale, 0, engine::colors::white, 1,
                    gfx::Variant::Grey);
    engine::text_set_halign(engine::HAlign::Center);
    count_text.set("(" + std::to_string(int(std::ceil(countdown / 60.0))) + ")", 60, 6);
    draw_words(count_text, x + sprite_width() / 2 + 125, y, 1);
}

void obj_retry::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    G()._play_pers = 0;
    r.set_persistent(false);
    const obj_no_coins_panel* panel = r.first<obj_no_coins_panel>();
    const std::string reason = panel && panel->create_restore == 1 ? "out_of_tower" : "out_of_coins";
    if (gameProgress.num("coinsRecord") < 5) shell::send_event("first_step", "classic", "tap_again", reason);
    shell::send_event("classic", "tap_again", reason);
    close_panels(r);
    game().room_restart();
}

void obj_retry::dump_fields(nlohmann::json& j) const { j["countdown"] = countdown; }

void obj_go_main_menu::on_create() {
    sprite_index = spr("spr_btn_home");
    image_speed = 0;
    adaptive = 0;
    obj_btn::on_create();
}

void obj_go_main_menu::user_event(int n) {
    if (n != 15) return;
    for (engine::Instance* p : room().all_named("obj_no_coins_panel")) p->user_event(1);
    game().goto_room("room_main_menu");
}

}  // namespace shot
