#include "shot/restore_token.h"

#include <algorithm>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "meta/exchange_dialog.h"
#include "shell/back.h"
#include "shell/globals.h"
#include "shell/main_menu.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "shell/tooltip.h"
#include "shot/counter.h"
#include "shot/hand.h"
#include "shot/lose_flow.h"

namespace shot {

REGISTER_OBJECT(obj_restore_token);
REGISTER_OBJECT(obj_restore_dialog);
REGISTER_OBJECT(obj_btn_restore_rst);
REGISTER_OBJECT(obj_btn_restore_con);

namespace gfx = engine::gfx;
using engine::game;
using shell::G;
using shell::gameProgress;

namespace {

constexpr const char* kTokenKey = "restore_position_tokens";

engine::SpriteId spr(const char* name) { return engine::sprites().get(name); }

void draw_words(const engine::TextImage& t, double x, double y, double s) {
    t.draw(x - 4 * s, y + 4 * s, s, s, 0, engine::colors::black, 0.45);
    t.draw(x, y, s, s, 0, engine::colors::white, 1);
}

void clear_used(engine::Room& r) {
    for (restore_token_fields* t : all_with<restore_token_fields>(r, "obj_restore_token")) t->used = 0;
}

}  // namespace

// ---------------------------------------------------------------- the button

void obj_restore_token::on_create() {
    obj_btn::on_create();
    sprite_index = spr("spr_restore_token");
    image_speed = 0;
    adaptive = 0;
    engine::text_set_halign(engine::HAlign::Center);
    help_label.set(shell::txt(room().name() == "room_well" ? "rst_coin_well" : "rst_t"), 45, 6);
}

void obj_restore_token::room_start() {
    // Whether it shows is settled for the run at its start.
    active = 1;
    const std::string& r = room().name();
    if (r != "room_well" && gameProgress.num(kTokenKey) == 0) active = 0;
    if (r == "room_well_editor") active = 0;
    obj_btn::room_start();
}

void obj_restore_token::step() {
    visible = active == 1;
    engine::Room& r = room();
    if (const obj_counter* c = r.first<obj_counter>()) y = c->y;
    if (r.name() == "room_well") x = r.view.centre_x();
    obj_btn::step();
}

bool obj_restore_token::tooltip(const std::string& text_key, bool narrow) {
    if (shell::tooltip_open()) return false;
    shell::obj_tooltip_big& t = shell::open_tooltip(x, bbox_top(), shell::txt(text_key), 0, true);
    t.depth = depth - 100;
    if (narrow) t.size = 0.7;
    return true;
}

void obj_restore_token::on_press(const engine::Touch&) {
    engine::Room& r = room();
    if (r.exists<shell::obj_scr_block>() || !active) return;
    const std::string& name = r.name();
    const bool well = name == "room_well";
    const obj_n_joystick* hand = r.first<obj_n_joystick>();
    ready = 1;
    // At rest: no coin moves and none is on its way. The post-shot wait may
    // still be counting; the turn end after a rebuild charges from the
    // snapshot's counter.
    const bool at_rest = hand && hand->all_stop;
    bool told = false;
    if ((name == "room_play" && !at_rest) || (well && gameProgress.num(kTokenKey) <= 0)) {
        ready = 0;
        told = tooltip("wiat_c");
    }
    if (!well && (!hand || hand->coinsX.empty() || used)) {
        ready = 0;
        if (!told) tooltip("noth_r");
    }
    if (G().help_hend) ready = 0;
    if (ready) press();
}

void obj_restore_token::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    const std::string& name = r.name();
    const engine::View& v = r.view;
    // The squash ran a few frames: a dialog that opened meanwhile wins.
    if (r.exists<shell::obj_scr_block>() || r.exists<obj_restore_dialog>() || r.exists<meta::obj_dialog_panel>())
        return;
    if (gameProgress.num(kTokenKey) > 0) {
        if (name == "room_play") {
            r.create<obj_restore_dialog>(v.centre_x(), v.centre_y(), depth - 100);
            used = 1;
        } else if (name == "room_well") {
            // One token, one more try; the next save takes it along.
            if (obj_counter* c = r.first<obj_counter>()) c->cnt += 1;
            gameProgress.set(kTokenKey, gameProgress.num(kTokenKey) - 1);
        }
        return;
    }
    if (gameProgress.num("gold") > 0) {
        // Behind its dimming layer from this frame on, like every dialog: a
        // press on it neither launches a coin nor reaches this button again.
        open_exchange_dialog(r, v.centre_x(), v.centre_y(), depth - 100, 1);
        for (const char* type : {"obj_get_more_coins", "obj_get_more_coins_ads"})
            for (engine::Instance* b : r.all_named(type)) b->visible = false;
        return;
    }
    if (gameProgress.num("Room_1") != 0) {
        // A trip to the store's coins; Back there returns into this very run.
        if (name == "room_well") G()._well_pers = 1;
        if (name == "room_play") G()._play_pers = 1;
        G().store_select = 2;
        r.set_persistent(true);
        game().goto_room("room_store");
        return;
    }
    tooltip("no_mon", true);
}

void obj_restore_token::draw() {
    const int count = int(gameProgress.num(kTokenKey));
    const int f = std::clamp(count, 0, 5);
    // A stack of up to five tokens, the button in front.
    for (int p = f - 1; p >= 1; --p)
        shell::draw_sprite_shadowed(sprite_index, 0, x + 20.0 * p, y, _image_xscale, _image_yscale, 0,
                                    engine::colors::white, 1);
    obj_btn::draw();
    const engine::Rect b = bbox();
    if (count <= 0 || count > 5) {
        engine::text_set_halign(engine::HAlign::Center);
        count_text.set("x" + std::to_string(count), 48, 6);
        // Clear of the stack: its last token ends 20 px a token right of the button.
        const double stack_end = b.right + 20.0 * std::max(0, f - 1);
        draw_words(count_text, stack_end + 8.0 * f + 12 + count_text.width() / 2, y + b.height() / 3, 1);
    }
    if (G().draw_help) {
        const engine::SpriteId hl = spr("spr_hlp_blue");
        gfx::sprite_ext(hl, 0, x, y, 1.0, 1.2, 0, engine::colors::white, 0.8);
        help_label.draw(x - 3, b.top - 60 + 3, 1, 1, 0, engine::colors::black, 0.6);
        help_label.draw(x, b.top - 60, 1, 1, 0, engine::Color::rgb(0, 255, 255), 1);
    }
}

void obj_restore_token::dump_fields(nlohmann::json& j) const {
    j["active"] = active;
    j["used"] = used;
}

// ---------------------------------------------------------------- the question

void obj_restore_dialog::on_create() {
    engine::Room& r = room();
    sprite_index = spr("spr_restore_dialog");
    image_speed = 0;
    image_xscale = image_yscale = 1.1;
    shell::obj_scr_block& b = shell::modal_block(engine::colors::black, 0.6);
    block = &b;
    depth = b.depth - 1;
    // Back stays behind the dimming while the question is open.
    if (engine::Instance* back = r.first_named("obj_btn_back")) back->depth = b.depth + 1;
    const double cx = r.width() / 2.0;
    auto& no = r.create<obj_btn_restore_con>(cx - 250, y + 100, depth - 1);
    no.dialog = this;
    btn_not_now = &no;
    auto& ok = r.create<obj_btn_restore_rst>(cx + 250, y + 100, depth - 1);
    ok.dialog = this;
    btn_ok = &ok;
    engine::text_set_halign(engine::HAlign::Center);
    question.set(shell::txt("rst_l"), 70, 6);
}

void obj_restore_dialog::step() {
    if (closing >= 0) {
        if (--closing <= 0) destroy();
        return;
    }
    if (game().input().key_released(engine::Key::Back)) {
        // The key hides it at once and ends it a little later, so that the
        // same key press does not also run the back action.
        for (engine::Ref<engine::Instance>* p : {&block, &btn_ok, &btn_not_now})
            if (engine::Instance* i = p->get()) i->destroy();
        clear_used(room());
        visible = false;
        closing = 30;
    }
}

void obj_restore_dialog::on_global_press(const engine::Touch&) { armed = 1; }

void obj_restore_dialog::on_global_release(const engine::Touch& t) {
    // The tap that opened the question does not close it.
    if (!armed || closing >= 0) return;
    if (bbox().contains(t.x, t.y)) return;
    clear_used(room());
    destroy();
}

void obj_restore_dialog::draw() {
    shell::draw_sprite_shadowed(sprite_index, 0, x, y, image_xscale, image_yscale, 0, engine::colors::white, 1);
    // Inside the dialog's frame: its border takes 60 px of each side.
    const double room_w = sprite_width() - 200;
    const double s = question.width() > room_w && question.width() > 0 ? room_w / question.width() : 1;
    draw_words(question, x, y - 100, s);
}

void obj_restore_dialog::on_destroy() {
    G().help_hend = 0;
    for (engine::Ref<engine::Instance>* p : {&block, &btn_ok, &btn_not_now})
        if (engine::Instance* i = p->get()) i->destroy();
}

void obj_restore_dialog::dump_fields(nlohmann::json& j) const {
    j["closing"] = closing;
    j["armed"] = armed;
}

void obj_btn_restore_rst::on_create() {
    sprite_index = spr("spr_btn_ok");
    image_speed = 0;
    adaptive = 0;
    help_permision = 1;
    obj_btn::on_create();
}

void obj_btn_restore_rst::draw() {
    image_index = down ? 1 : 0;
    obj_btn::draw();
    engine::text_set_halign(engine::HAlign::Center);
    caption.set("OK", 64, 6);
    const double s = std::abs(_image_xscale);
    draw_words(caption, x + 35 * s, y - 4 * s, s);
}

void obj_btn_restore_rst::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    if (gameProgress.num(kTokenKey) <= 0) {
        engine::log_line("restore: no token left to spend; nothing rebuilt");
        if (engine::Instance* d = dialog.get()) d->destroy();
        return;
    }
    // Spent now, saved with the next save; `used` stays set until the next
    // shot, so the same shot cannot be undone twice.
    gameProgress.set(kTokenKey, gameProgress.num(kTokenKey) - 1);
    if (shell::obj_btn_back* back = r.first<shell::obj_btn_back>()) back->rst_used += 1;
    if (obj_n_joystick* hand = r.first<obj_n_joystick>()) hand->user_event(1);
    if (engine::Instance* d = dialog.get()) d->destroy();
}

void obj_btn_restore_con::on_create() {
    sprite_index = spr("spr_btn_blue");
    image_speed = 0;
    adaptive = 0;
    help_permision = 1;
    obj_btn::on_create();
}

void obj_btn_restore_con::draw() {
    image_index = down ? 1 : 0;
    obj_btn::draw();
    engine::text_set_halign(engine::HAlign::Center);
    caption.set(shell::txt("n_n"), 70, 6);
    const double room_w = std::abs(sprite_width()) - 100;
    const double s = caption.width() > room_w && caption.width() > 0 ? room_w / caption.width() : 1;
    const double k = std::abs(_image_xscale);
    draw_words(caption, x, y - 4 * k, s * k);
}

void obj_btn_restore_con::user_event(int n) {
    if (n != 15) return;
    clear_used(room());
    if (engine::Instance* d = dialog.get()) d->destroy();
}

}  // namespace shot
