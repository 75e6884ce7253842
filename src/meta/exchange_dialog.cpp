/*
 * Trades gold for tokens in a dialog with a slider. The panel creates its cross, track and knob at
 * once and the OK button some frames later, and the parts that need it hold a reference back to
 * the panel. The knob's exchange_count is the shared state: track presses and dragging change it,
 * the panel draws amounts from it, and OK passes it with the panel's rate to exchange_settle,
 * which changes the balances in gameProgress. The requester sets dialog_number after creation, so
 * it is first checked in step, not in on_create.
 */
#include "meta/exchange_dialog.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/sound.h"
#include "shell/statistics.h"
#include "shell/texts.h"

namespace meta {

REGISTER_OBJECT(obj_dialog_panel);
REGISTER_OBJECT(obj_dialog_los_line);
REGISTER_OBJECT(obj_polzunok);
REGISTER_OBJECT(obj_btn_ok);

using engine::game;
using shell::gameProgress;

namespace {

constexpr double kKnobTravel = 380;   // from count 1 to the largest count
constexpr int kMostSteps = 10;
constexpr double kTrackReach = 80;    // a press this far above or below the track moves the knob

struct Rate {
    const char* key;
    const char* category;   // income statistics of the token
    const char* spent_in;   // the mode the gold is spent in
};
// Indexed by dialog number, so the order of the rows must match the cases in pictures.
// exchange_token_key guards the range before a row is read.
constexpr Rate kRates[] = {
    {"give_5_coins_tokens", "x5_coin", "classic"},
    {"restore_position_tokens", "restore_tower", "classic"},
    {"polka_token", "polka_token", "arcade"},
};

engine::SpriteId spr(const char* name) { return engine::sprites().get(name); }

// The dialog's three pictures: the rate line's small token, the token, the biggest purchase.
struct Pictures {
    engine::SpriteId small, large, most;
    int most_frame;
    double small_scale;
};
Pictures pictures(int dialog) {
    switch (dialog) {
        case 0: return {spr("spr_store_ruka_icon"), spr("spr_store_ruka"), spr("spr_3icon"), 0, 1};
        case 1: return {spr("spr_store_piramidki_icon"), spr("spr_store_piramidki"), spr("spr_3icon"), 1, 1};
        default: return {spr("spr_tokens"), spr("spr_polka_x3"), spr("spr_polka_x3"), 1, 90.0 / 160};
    }
}

void draw_text_shadowed(engine::TextImage& t, double x, double y, double s = 1) {
    t.draw(x - 5, y + 5, s, s, 0, engine::colors::black, 0.5);
    t.draw(x, y, s, s, 0, engine::colors::white, 1);
}

}  // namespace

const char* exchange_token_key(int dialog_number) {
    return dialog_number >= 0 && dialog_number <= 2 ? kRates[dialog_number].key : nullptr;
}

// Buys n steps of g gold for t tokens each and returns how many were paid for. The gold is checked
// again here whatever the slider showed: with 7 gold, g = 2 and n = 5, three steps go through, the
// tokens grow by 3 * t and 1 gold is left. A return of 0 means no balance changed.
int exchange_settle(int dialog_number, int n, int g, int t) {
    if (!exchange_token_key(dialog_number)) {
        engine::log_line("exchange: no token for dialog " + std::to_string(dialog_number) + "; nothing exchanged");
        return 0;
    }
    if (g < 1 || t < 0) {
        engine::log_line("exchange: rate of " + std::to_string(g) + " gold for " + std::to_string(t) +
                         " tokens refused; nothing exchanged");
        return 0;
    }
    const Rate& r = kRates[dialog_number];
    const int gold = int(std::floor(gameProgress.num("gold")));
    // The inner max keeps the upper bound from falling below 0, which clamp requires, should the
    // balance be negative. A negative n also ends up as 0.
    const int paid = std::clamp(n, 0, std::max(0, gold / g));
    if (paid != n)
        engine::log_line("exchange: " + std::to_string(n) + " steps asked, the gold pays for " +
                         std::to_string(paid));
    if (paid <= 0) return 0;

    gameProgress.set(r.key, gameProgress.num(r.key) + double(paid) * t);
    gameProgress.set("gold", gameProgress.num("gold") - double(paid) * g);
    shell::stat_add(r.category, "gold_exchange", double(paid) * g);
    shell::stat_add("Spend_gold", r.spent_in, double(paid) * g);

    engine::Game* gm = engine::Game::current();
    // This can run without a game or a current room, so both are tested before the buy buttons are
    // looked up.
    if (dialog_number <= 1 && gameProgress.num(r.key) > 0 && gm && gm->has_current_room())
        for (engine::Instance* b : gm->room().all_named("obj_btn_buy")) b->destroy();
    return paid;
}

// ============================================================== obj_dialog_panel

void obj_dialog_panel::on_create() {
    engine::Room& r = room();
    sprite_index = spr("spr_dialog_panel");
    image_speed = 0;
    const engine::Sprite* s = engine::sprites().at(sprite_index);
    const double half_w = s ? s->width - s->xorig : 460;

    auto& c = r.create<shell::obj_btn_cross>(x + half_w - 10, top() + 20, depth - 1);
    cross = &c;
    auto& line = r.create<obj_dialog_los_line>(x, y, depth);
    line.dialog = this;
    track = &line;
    auto& k = r.create<obj_polzunok>(x - kKnobTravel / 2, y, depth - 2);
    k.dialog = this;
    knob = &k;
    // The knob must know its dialog first, because setup places it through home_x, which reads the
    // panel's x.
    k.setup(gameProgress.num("gold"));
    if (k.step_count < 1) {
        engine::log_line("exchange: opened with no gold; closing");
        // Closing is left to the first step. Hiding the panel and its parts keeps them from
        // showing until then.
        close_now = 1;
        visible = c.visible = line.visible = k.visible = false;
    }

    engine::text_set_halign(engine::HAlign::Center);
    title.set(shell::txt("ex_coin"), 80, 6);
    const double room_for_title = (s ? s->width : 920) - 50;
    title_scale = title.width() > room_for_title ? room_for_title / title.width() : 1;
}

double obj_dialog_panel::top() const {
    const engine::Sprite* s = engine::sprites().at(sprite_index);
    return y - (s ? s->yorig : 400) * image_yscale;
}

obj_polzunok* obj_dialog_panel::slider() const { return dynamic_cast<obj_polzunok*>(knob.get()); }

void obj_dialog_panel::step() {
    if (close_now) {
        destroy();
        return;
    }
    // Runs once, on the first step, when the requester has had the chance to set dialog_number and
    // block.
    if (!checked) {
        checked = 1;
        if (!exchange_token_key(dialog_number)) {
            engine::log_line("exchange: dialog " + std::to_string(dialog_number) + " has no token; closing");
            destroy();
            return;
        }
        if (!block) give_dim_layer();
    }
    // While this counts down there is no OK button, and on_global_release ignores taps outside, so
    // the release of the tap that opened the dialog doesn't close it.
    if (life_count > 0) {
        --life_count;
        return;
    }
    if (!ok) {
        // The rate is read just before the button that settles by it is created.
        read_rates();
        const engine::Sprite* s = engine::sprites().at(sprite_index);
        const double bottom = top() + (s ? s->height : 800) * image_yscale;
        auto& b = room().create<obj_btn_ok>(x, bottom - 160, depth - 1);
        b.dialog_number = dialog_number;
        b.dialog = this;
        ok = &b;
    }
}

// Example: with the panel at depth 0 and the frontmost other instance at -50, the layer goes to
// min(1, -51) = -51 and everything shifts by -52, leaving the panel at -52 right in front of it.
// If the others are all far behind, the layer takes depth 1 and nothing shifts.
void obj_dialog_panel::give_dim_layer() {
    // Opened without a dim layer: it gets one right behind itself, and the
    // dialog with its parts steps in front of everything else on screen.
    shell::obj_scr_block& b = shell::modal_block(engine::colors::black, 0.6);
    const engine::Instance* mine[] = {this, cross.get(), track.get(), knob.get(), ok.get(), &b};
    int front = INT_MAX;
    for (engine::Instance* i : room().instances()) {
        if (!i->visible || std::find(std::begin(mine), std::end(mine), i) != std::end(mine)) continue;
        front = std::min(front, i->depth);
    }
    b.depth = front == INT_MAX ? depth + 1 : std::min(depth + 1, front - 1);
    const int shift = (b.depth - 1) - depth;
    // One common shift keeps the order among the parts. The OK button isn't listed because it is
    // created later, from the panel's shifted depth.
    for (engine::Instance* i : {static_cast<engine::Instance*>(this), cross.get(), track.get(), knob.get()})
        if (i) i->depth += shift;
    block = &b;
    own_block = 1;
}

// The fallback of 1 gold for 3 tokens is set first and stays when there is no services controller
// or its rate is below 1. Dialogs 1 and 2 share the restore rate.
void obj_dialog_panel::read_rates() {
    gold_count = 1;
    token_count = 3;
    const shell::obj_services* s = shell::services_controller();
    if (!s) return;
    const int g = dialog_number == 0 ? s->gold_for_plus_5 : s->gold_for_restore;
    const int t = dialog_number == 0 ? s->plus_5_token : s->restore_token;
    if (g < 1 || t < 1) {
        engine::log_line("exchange: the services' rate " + std::to_string(g) + " for " + std::to_string(t) +
                         " is unusable; 1 gold for 3 tokens");
        return;
    }
    gold_count = g;
    token_count = t;
}

// A release outside the panel closes it, except at the end of a knob drag, which may well finish
// outside. That test needs the knob's down flag to be still set when the panel gets the release.
void obj_dialog_panel::on_global_release(const engine::Touch& t) {
    const obj_polzunok* k = slider();
    if (!k || k->down || life_count > 0 || !checked) return;
    if (bbox().contains(t.x, t.y)) return;
    destroy();
}

void obj_dialog_panel::user_event(int n) {
    if (n == 1) destroy();
}

// Each way of closing ends here, so the cleanup lives in one place. Parts are found by object
// name, not through the panel's references, so it reaches same-named instances anywhere in the
// room. The dim layer goes too, whether the requester gave it or the panel made it.
void obj_dialog_panel::on_destroy() {
    engine::Room& r = room();
    for (const char* part : {"obj_btn_cross", "obj_btn_ok", "obj_polzunok", "obj_dialog_los_line"})
        for (engine::Instance* i : r.all_named(part)) i->destroy();
    for (const char* panel_button : {"obj_get_more_coins", "obj_get_more_coins_ads"})
        for (engine::Instance* i : r.all_named(panel_button)) i->visible = true;
    if (engine::Instance* b = block.get()) b->destroy();
}

void obj_dialog_panel::draw() {
    using engine::gfx::sprite_ext;
    const double t = top();
    shell::draw_sprite_shadowed(sprite_index, 0, x, y, image_xscale, image_yscale, 0, engine::colors::white, 1);
    draw_text_shadowed(title, x, t + 100, title_scale);
    engine::gfx::sprite(spr("spr_exchange_line"), 0, x, t + 170);

    const obj_polzunok* k = slider();
    const int n = k ? k->exchange_count : 1;
    const int most = k ? k->step_count : 1;
    const Pictures pic = pictures(dialog_number);

    const double rate_y = t + 260;
    engine::text_set_halign(engine::HAlign::Center);
    gold_text.set(std::to_string(gold_count * n), 70, 1);
    token_text.set(std::to_string(token_count * n), 70, 1);
    // Text is centred on its x, so subtracting half the width pins the right edge at x - 180 and
    // longer numbers grow away from the gold icon.
    draw_text_shadowed(gold_text, x - 180 - gold_text.width() / 2, rate_y);
    shell::draw_sprite_shd(spr("spr_gold_icon"), x - 80, rate_y);
    shell::draw_sprite_shd(spr("spr_ravno"), x, rate_y);
    draw_text_shadowed(token_text, x + 80, rate_y);

    engine::gfx::sprite(spr("spr_dialog_lose_line"), 0, x, y);

    if (!ok) return;
    shell::draw_sprite_shadowed(pic.small, dialog_number == 2 ? 3 : 0, x + 200, rate_y,
                                pic.small_scale, pic.small_scale, 0, engine::colors::white, 1);
    // At 0.7 the two pictures stand clear of the track's ends.
    shell::draw_sprite_shadowed(pic.large, 0, x - 300, y, 0.7, 0.7, 0, engine::colors::white, 1);
    shell::draw_sprite_shadowed(pic.most, pic.most_frame, x + 300, y, 0.7, 0.7, 0, engine::colors::white, 1);
    now_text.set(std::to_string(token_count * n), 56, 1);
    most_text.set(std::to_string(token_count * most), 56, 1);
    draw_text_shadowed(now_text, x - 300, y + 130);
    draw_text_shadowed(most_text, x + 300, y + 130);
}

void obj_dialog_panel::dump_fields(nlohmann::json& j) const {
    j["dialog_number"] = dialog_number;
    j["gold_count"] = gold_count;
    j["token_count"] = token_count;
    j["life_count"] = life_count;
    j["own_block"] = own_block;
}

// ============================================================== obj_dialog_los_line

void obj_dialog_los_line::on_create() {
    sprite_index = spr("spr_dialog_lose_line");
    image_speed = 0;
}

// Moves the knob by the distance to the press, rounded to the nearest step. With ten positions a
// step is 380 / 9, about 42.2: a press 70 to the right holds one whole step and a rest of 27.8,
// more than half, so the knob moves two. The step_x test comes first because a slider with one
// position has a step of 0, which would be divided by.
void obj_dialog_los_line::on_global_press(const engine::Touch& t) {
    auto* d = dynamic_cast<obj_dialog_panel*>(dialog.get());
    obj_polzunok* k = d ? d->slider() : nullptr;
    if (!k || k->step_x <= 0 || shell::obj_btn::behind_modal_blocker(*k)) return;
    const engine::Rect b = bbox();
    if (!(t.x > b.left && t.x < b.right) || std::abs(t.y - y) > kTrackReach) return;
    const double d_x = std::abs(t.x - k->x);
    int steps = int(std::floor(d_x / k->step_x));
    if (std::fmod(d_x, k->step_x) >= k->step_x / 2) ++steps;
    if (steps == 0) return;
    k->move_steps(t.x > k->x ? steps : -steps);
}

// ============================================================== obj_polzunok

void obj_polzunok::on_create() {
    sprite_index = spr("spr_polzunok");
    image_speed = 0;
}

// One position per gold coin, at most ten. With 4 gold the steps are 380 / 3 apart; with none
// step_count is 0, which the panel takes as the signal to close.
void obj_polzunok::setup(double gold) {
    const int g = int(std::floor(std::max(0.0, gold)));
    step_count = std::min(g, kMostSteps);
    exchange_count = 1;
    // With a single position there is no step to take.
    step_x = step_count > 1 ? kKnobTravel / (step_count - 1) : 0;
    x = home_x();
}

// The left end of the travel, 190 left of the panel's centre. Without a dialog the terms cancel
// out and the knob stays where it is.
double obj_polzunok::home_x() const {
    const engine::Instance* d = dialog.get();
    return (d ? d->x : x + kKnobTravel / 2) - kKnobTravel / 2;
}

int obj_polzunok::affordable() const {
    const auto* d = dynamic_cast<const obj_dialog_panel*>(dialog.get());
    const int g = d ? std::max(1, d->gold_count) : 1;
    return int(std::floor(gameProgress.num("gold"))) / g;
}

// Limits the count by the slider's length and by the gold at the panel's rate: with 7 gold at 2 a
// step, going from 2 by 5 stops at 3. top is at least 1 so that clamp gets valid bounds. x is
// recomputed from the count, which keeps the two in agreement.
void obj_polzunok::move_steps(int steps) {
    const int top = std::max(1, std::min(step_count, affordable()));
    exchange_count = std::clamp(exchange_count + steps, 1, top);
    x = home_x() + (exchange_count - 1) * step_x;
}

void obj_polzunok::on_press(const engine::Touch&) {
    if (!visible || shell::obj_btn::any_button_down() || shell::obj_btn::behind_modal_blocker(*this)) return;
    shell::playClick();
    down = 1;
}

void obj_polzunok::on_global_release(const engine::Touch&) { down = 0; }

// The knob follows the finger by at most one step a frame and only when the finger is more than a
// full step away. With steps of 42.2 and the finger 100 to the right it moves on two frames, then
// rests 15.6 short. x and exchange_count must change together, since the amounts come from the
// count and the picture from x.
void obj_polzunok::step() {
    if (!down || step_x <= 0) return;
    const double fx = game().finger_x(0);
    const auto* d = dynamic_cast<const obj_dialog_panel*>(dialog.get());
    const int g = d ? d->gold_count : 1;
    if (fx > x + step_x && exchange_count < step_count && gameProgress.num("gold") >= g * (exchange_count + 1)) {
        x += step_x;
        ++exchange_count;
    } else if (fx < x - step_x && exchange_count > 1) {
        x -= step_x;
        --exchange_count;
    }
}

void obj_polzunok::draw() {
    shell::draw_sprite_shadowed(sprite_index, 0, x, y, 1, 1, 0, engine::colors::white, 1);
}

void obj_polzunok::dump_fields(nlohmann::json& j) const {
    j["step_count"] = step_count;
    j["exchange_count"] = exchange_count;
    j["step_x"] = step_x;
    j["down"] = down;
}

// ============================================================== obj_btn_ok

void obj_btn_ok::on_create() {
    sprite_index = spr("spr_btn_ok");
    image_speed = 0;
    adaptive = 0;
    obj_btn::on_create();
}

void obj_btn_ok::on_press(const engine::Touch& t) {
    const auto* d = dynamic_cast<const obj_dialog_panel*>(dialog.get());
    const obj_polzunok* k = d ? d->slider() : nullptr;
    if (!k || k->exchange_count <= 0) return;
    obj_btn::on_press(t);
}

void obj_btn_ok::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    // While the no-internet notice is up, a tap on OK only removes it; the dialog stays and
    // nothing is exchanged.
    if (r.first_named("obj_no_internet")) {
        for (engine::Instance* i : r.all_named("obj_no_internet")) i->destroy();
        return;
    }
    auto* d = dynamic_cast<obj_dialog_panel*>(dialog.get());
    const obj_polzunok* k = d ? d->slider() : nullptr;
    if (!d || !k) return;
    // Saving follows at once so that the gold spent and the tokens gained are stored together.
    // Destroying the panel comes last, because its on_destroy also destroys this button.
    exchange_settle(dialog_number, k->exchange_count, d->gold_count, d->token_count);
    shell::saveSettings();
    d->destroy();
}

void obj_btn_ok::draw() {
    image_index = down ? 1 : 0;
    obj_btn::draw();
    engine::text_set_halign(engine::HAlign::Center);
    caption.set(shell::txt("pic_ok"), 64, 1);
    // The offsets are scaled along with the text, so the caption keeps its place on the button
    // while the button changes size.
    const double s = std::abs(_image_xscale);
    draw_text_shadowed(caption, x + 35 * s, y - 4 * s, s);
}

}  // namespace meta
