#include "shell/no_internet.h"

#include <algorithm>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "shell/globals.h"
#include "shell/startup.h"
#include "shell/texts.h"

namespace shell {

REGISTER_OBJECT(obj_no_internet);
REGISTER_ABSTRACT_OBJECT(obj_no_internet_btn);
REGISTER_OBJECT(obj_btn_restart_game);
REGISTER_OBJECT(obj_btn_continue_load);

namespace {

constexpr double kButtonDrop = 200;     // the buttons' centres below the panel's
constexpr double kButtonSpread = 215;   // and to either side of it
constexpr double kButtonScale = 0.9;    // two wide buttons side by side inside the panel's frame
constexpr double kMessageRise = 85;     // the message's centre above the panel's

// Draws a text image with the interface's drop shadow, shrunk to `max_width`.
void draw_fitted(const engine::TextImage& t, double x, double y, double max_width, double scale = 1) {
    if (t.width() <= 0) return;
    const double s = std::min(1.0, max_width / t.width()) * scale;
    t.draw(x - 5, y + 5, s, s, 0, engine::colors::black, 0.45);
    t.draw(x, y, s, s);
}

}  // namespace

// ---------------------------------------------------------------- the dialog

void obj_no_internet::on_create() {
    sprite_index = engine::sprites().get("spr_no_internet");
    engine::Room& r = room();

    obj_scr_block& b = modal_block(engine::colors::black, 0.6, this, 1);
    b.depth = depth + 1;   // directly behind the dialog
    blocker = &b;

    auto& left = r.create<obj_btn_restart_game>(x - kButtonSpread, y + kButtonDrop, depth - 1);
    auto& right = r.create<obj_btn_continue_load>(x + kButtonSpread, y + kButtonDrop, depth - 1);
    right.dialog = this;
    btn_restart = &left;
    btn_continue = &right;
}

void obj_no_internet::on_destroy() {
    if (auto* b = btn_restart.get()) b->destroy();
    if (auto* b = btn_continue.get()) b->destroy();
    if (auto* b = blocker.get()) b->destroy();
}

void obj_no_internet::user_event(int n) {
    // A tap outside goes on after a short pause; another tap starts it again.
    if (n == 1) alarm[0] = 10;
}

void obj_no_internet::on_alarm(int n) {
    if (n == 0) go_on();
}

void obj_no_internet::go_on() {
    if (obj_GP* gp = GP()) gp->continue_without_cloud();
    else engine::log_line("no-network dialog: no start-up controller to go on with");
    destroy();
}

void obj_no_internet::draw() {
    engine::gfx::sprite(sprite_index, 0, x, y);
    engine::text_set_halign(engine::HAlign::Center);
    message.set(txt(cloud_off ? "no_int" : "no_int_c"), cloud_off ? 42 : 66, 1);
    const double panel = sprite_index != engine::no_sprite ? sprite_width() : 960;
    draw_fitted(message, x, y - kMessageRise, panel - 50);
}

void obj_no_internet::dump_fields(nlohmann::json& j) const { j["cloud_off"] = cloud_off; }

// ---------------------------------------------------------------- its buttons

void obj_no_internet_btn::on_create() {
    image_xscale = image_yscale = kButtonScale;
    obj_btn::on_create();
    adaptive = 0;   // placed on the dialog, not on the screen
}

void obj_no_internet_btn::draw() {
    obj_btn::draw();
    engine::text_set_halign(engine::HAlign::Center);
    label.set(txt(label_key), 48, 1);
    const double width = sprite_index != engine::no_sprite ? std::abs(sprite_width()) : 420;
    const double squash = image_xscale != 0 ? std::abs(_image_xscale / image_xscale) : 1;
    draw_fitted(label, x, y - 4, width - 100, squash);
}

void obj_btn_restart_game::on_create() {
    sprite_index = engine::sprites().get("spr_btn_blue");
    label_key = "tr_ug";
    obj_no_internet_btn::on_create();
}

void obj_btn_restart_game::user_event(int n) {
    if (n == 15) game().game_restart();
}

void obj_btn_continue_load::on_create() {
    sprite_index = engine::sprites().get("spr_btn_green");
    label_key = "cnt_lim";
    obj_no_internet_btn::on_create();
}

void obj_btn_continue_load::user_event(int n) {
    if (n != 15) return;
    if (obj_no_internet* d = dialog.get()) d->go_on();
}

}  // namespace shell
