/*
 * Lets the player take the gold collected in a reward well during the run, and shows the well's
 * introduction. The reward button opens a timeline whose reference it keeps in reward_seq; panel,
 * text and the two answer buttons all reach the dialog through that button. Closing means
 * destroying the timeline, and the panel's on_destroy clears up what is left. Payment runs through
 * pay_run_gold, which uses the controller's chest_exist to pay a run once. The introduction works
 * the same way, but its timeline is held by the controller in enter_seq.
 */
#include "well/reward_well.h"

#include <algorithm>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/input.h"
#include "engine/log.h"
#include "meta/granting.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "shot/counter.h"
#include "well/controller.h"

namespace well {

REGISTER_OBJECT(obj_well_reward);
REGISTER_OBJECT(obj_well_reward_panel);
REGISTER_OBJECT(obj_well_reward_text);
REGISTER_OBJECT(obj_btn_well_reward_accept);
REGISTER_OBJECT(obj_btn_well_reward_reject);
REGISTER_OBJECT(obj_well_enter_panel);
REGISTER_OBJECT(obj_enter_kostil);

using shell::G;
namespace gfx = engine::gfx;

namespace {

const engine::Color kGoldInk = engine::Color::hex(0xFFD54A);


obj_well_reward* reward_button(engine::Room& r) { return r.first<obj_well_reward>(); }

// The reference is cleared before the timeline is destroyed. If that brings a panel's on_destroy
// back into this function, it finds an empty reference and stops, so nothing is destroyed twice.
void destroy_sequence(engine::Ref<engine::Sequence>& ref) {
    engine::Sequence* s = ref.get();
    ref.reset();
    if (s && engine::sequence_exists(s)) engine::sequence_destroy(s);
}

// A text with the interface's drop shadow.
void draw_shadowed_text(const engine::TextImage& t, double x, double y, double k, engine::Color ink, double alpha) {
    t.draw(x - 4, y + 4, k, k, 0, engine::colors::black, 0.45 * alpha);
    t.draw(x, y, k, k, 0, ink, alpha);
}

// A press on an open gold-exchange dialog belongs to it.
bool on_exchange_dialog(engine::Room& r, const engine::Touch& t) {
    for (engine::Instance* p : r.all_named("obj_dialog_panel"))
        if (p->bbox().contains(t.x, t.y)) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- the button

bool reward_dialog_open(engine::Room& r) {
    // Either sign is enough: the timeline may exist while its panel does not, and the panel may
    // outlast the timeline for a moment. Testing both keeps a second dialog from opening in
    // between.
    if (r.first<obj_well_reward_panel>()) return true;
    obj_well_reward* b = reward_button(r);
    return b && b->reward_seq.get() && engine::sequence_exists(b->reward_seq.get());
}

void close_reward_dialog(engine::Room& r) {
    if (obj_well_reward* b = reward_button(r)) destroy_sequence(b->reward_seq);
}

void obj_well_reward::on_create() {
    // The scale is set before obj_btn::on_create, so the base's set-up sees 1.5. Keep this order.
    image_xscale = image_yscale = 1.5;
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_well_reward_btn");
    image_speed = 0;
    depth = -5;
    to_back = 0;
}

bool obj_well_reward::lit() const {
    // Tells only whether gold was collected; whether it was already paid is tested in user_event.
    obj_well_controller* ctl = controller(room());
    return ctl && ctl->rew_record != 0;
}

void obj_well_reward::step() {
    engine::Room& r = room();
    // Follows the view's centre and the height of the tries counter; without a counter the last y
    // stays. The position is set before the base step, which then works with this frame's place.
    x = r.view.centre_x();
    if (shot::obj_counter* c = r.first<shot::obj_counter>()) y = c->y;
    obj_btn::step();
}

void obj_well_reward::on_press(const engine::Touch& t) {
    // No gold yet, or the dialog already open: not even the squash.
    if (!lit() || reward_dialog_open(room())) return;
    obj_btn::on_press(t);
}

void obj_well_reward::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    obj_well_controller* ctl = controller(r);
    // The conditions are checked again at the time of the action, and a run whose chest was
    // already asked for opens no dialog.
    if (!ctl || ctl->chest_exist != 0 || reward_dialog_open(r)) return;
    reward_seq = engine::sequence_create("stamina_dlg", r.view.centre_x(), r.view.centre_y(), kRewardDialog);
}

void obj_well_reward::draw() {
    const bool on = lit();
    gfx::sprite_ext(sprite_index, 0, x - 5, y + 5, _image_xscale, _image_yscale, 0, engine::colors::black,
                    0.5 * image_alpha, gfx::Variant::Silhouette);
    gfx::sprite_ext(sprite_index, 0, x, y, _image_xscale, _image_yscale, 0, engine::colors::white, image_alpha,
                    on ? gfx::Variant::Normal : gfx::Variant::Grey);
    // The label is built at the first draw and reused; width 0 marks it as not built.
    if (label_.width() == 0) {
        engine::text_set_halign(engine::HAlign::Center);
        label_.set(shell::txt("well_take_rwd"), 40, 6);
    }
    // The ratio of the drawn scale to the resting one, so that the label shrinks with the pressed
    // button: 1.35 / 1.5 = 0.9. The test avoids a division by zero.
    const double squash = image_xscale != 0 ? _image_xscale / image_xscale : 1;
    const double k = label_.fit_scale(0.85 * sprite_width()) * squash;
    draw_shadowed_text(label_, x, y - 3, k, engine::colors::white, on ? image_alpha : 0.85 * image_alpha);
}

void obj_well_reward::dump_fields(nlohmann::json& j) const {
    j["to_back"] = to_back;
    j["lit"] = lit();
    j["dialog"] = reward_seq.get() != nullptr;
    j["label"] = shell::txt("well_take_rwd");
}

// ---------------------------------------------------------------- paying

bool pay_run_gold(engine::Room& r) {
    // Returns true only when a chest was created. No controller, no gold or a chest already
    // requested each end the call with false and leave the state as it was.
    obj_well_controller* ctl = controller(r);
    if (!ctl || ctl->rew_record <= 0) return false;
    if (ctl->chest_exist != 0) {
        engine::log_line("well: the run's gold is already on its way; not paid again");
        return false;
    }
    // The chest needs an instance to start from. Back is preferred; the controller, known to exist
    // by now, takes its place when the room has no Back button.
    engine::Instance* back = r.first_named("obj_btn_back");
    engine::Instance& caller = back ? *back : static_cast<engine::Instance&>(*ctl);
    meta::solo_chest_well_create(caller, "gold", int(ctl->rew_record), "well");
    // Set right after the chest is created; grant_well_gold and the reward button read it as well.
    ctl->chest_exist = 1;
    return true;
}

// ---------------------------------------------------------------- the reward dialog

void obj_well_reward_panel::on_create() {
    // open_panel sets the common panel sprite, so this dialog's own picture has to follow it.
    open_panel(1.1);
    sprite_index = engine::sprites().get("spr_well_reward_panel");
    // For the first 60 steps user event 1 is ignored, so the press that opened the dialog cannot
    // close it at once.
    guard = 60;
}

void obj_well_reward_panel::step() {
    // Replaces the base step and does not call it, so the parts still wanted are repeated here.
    // The alarm test keeps a second key release from restarting the countdown.
    G().help_hend = 0;
    if (guard > 0) --guard;
    // The device's back key: the dialog goes a frame later, to_back as it is.
    if (game().input().key_released(engine::Key::Back) && alarm[1] < 0) alarm[1] = 1;
}

void obj_well_reward_panel::user_event(int n) {
    // Event 1 is the number open_panel gives to modal_block along with this panel. Unlike the back
    // key, this way of closing also clears to_back.
    if (n != 1 || guard > 0) return;
    if (obj_well_reward* b = reward_button(room())) b->to_back = 0;
    if (alarm[1] < 0) alarm[1] = 1;
}

void obj_well_reward_panel::on_alarm(int n) {
    // Overrides the base version, which would go to the main menu: here only the dialog closes and
    // the run stays.
    if (n == 1) remove_sequence();
}

void obj_well_reward_panel::remove_sequence() { close_reward_dialog(room()); }

void obj_well_reward_panel::on_destroy() {
    engine::Room& r = room();
    // The answer buttons are separate instances, so they are removed here in case they are still
    // around. The base then takes the blocker and calls remove_sequence, which does nothing if the
    // timeline has gone.
    for (engine::Instance* b : r.all_named("obj_btn_well_reward_accept")) b->destroy();
    for (engine::Instance* b : r.all_named("obj_btn_well_reward_reject")) b->destroy();
    well_panel::on_destroy();
}

void obj_well_reward_panel::draw() {
    // Draws the picture only; the title and the amounts come from obj_well_reward_text.
    shell::draw_sprite_shadowed(sprite_index, 0, x, y, image_xscale, image_yscale, 0, engine::colors::white,
                                image_alpha, 0.5 * image_alpha);
}

void obj_well_reward_panel::dump_fields(nlohmann::json& j) const { j["guard"] = guard; }

// ---------------------------------------------------------------- the text block

void obj_well_reward_text::on_create() {
    obj_well_controller* ctl = controller(room());
    const int record = ctl ? ctl->curr_record : 0;
    collected = ctl ? int(ctl->rew_record) : 0;
    // Shelves left to the next multiple of five: record 12 gives 3 and aims at 15, while record 15
    // gives 5 and aims at 20. K is therefore never 0 for a record of 0 or more.
    K = 5 - record % 5;
    // Inside this class G is the member holding the next reward, and it hides shell::G.
    G = next_rew(record + K);
    engine::text_set_halign(engine::HAlign::Center);
    title_.set(shell::txt("well_take_rwd") + "?", 60, 6);
    collect_.set(shell::txt("well_collect") + ": " + std::to_string(collected), 50, 6);
    next_.set(shell::txt("well_next_rwd") + " " + std::to_string(G), 40, 1);
    after_.set(shell::txt("well_next_rwd_aft") + " " + std::to_string(K), 40, 1);
}

void obj_well_reward_text::draw() {
    const double a = image_alpha;
    const engine::SpriteId gold = engine::sprites().get("spr_gold_icon");
    const engine::SpriteId shelf = engine::sprites().get("spr_polka_new");
    // One row of the block: its offset from y, its colour and the icon after its words. The text
    // is held by reference, which is fine because the rows live only during this draw.
    struct Line {
        const engine::TextImage& text;
        double dy;
        engine::Color ink;
        engine::SpriteId icon;
        double icon_scale, icon_gap;
    };
    const Line lines[] = {
        {title_, -100, engine::colors::white, engine::no_sprite, 0, 0},
        {collect_, 125, kGoldInk, gold, 1, 45},
        {next_, 350, engine::colors::white, gold, 0.8, 45},
        {after_, 430, engine::colors::white, shelf, 0.3, 65},
    };
    for (const Line& l : lines) {
        const double k = l.text.fit_scale(0.9 * kWidth);
        const double ly = y + l.dy;
        draw_shadowed_text(l.text, x, ly, k, l.ink, a);
        // The title has no icon and ends here. For the others the icon's centre lies icon_gap
        // beyond the words: a 400 px text at x 500 ends at 700, so the coin sits at 745.
        if (l.icon == engine::no_sprite) continue;
        const double right = x + l.text.width() * k / 2;
        shell::draw_sprite_shadowed(l.icon, 0, right + l.icon_gap, ly, l.icon_scale, l.icon_scale, 0,
                                    engine::colors::white, a, 0.5 * a);
    }
}

void obj_well_reward_text::dump_fields(nlohmann::json& j) const {
    j["K"] = K;
    j["G"] = G;
    j["collected"] = collected;
    j["lines"] = {title_.text(), collect_.text(), next_.text(), after_.text()};
}

// ---------------------------------------------------------------- Take and Continue

void obj_btn_well_reward_accept::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_green");
    image_speed = 0;
}

std::string obj_btn_well_reward_accept::caption() const { return shell::txt("rwd_take_now"); }

void obj_btn_well_reward_accept::on_press(const engine::Touch& t) {
    // The press is dropped before the base sees it, so the button under an open exchange dialog
    // neither moves nor acts.
    if (on_exchange_dialog(room(), t)) return;
    obj_btn::on_press(t);
}

void obj_btn_well_reward_accept::user_event(int n) {
    if (n != 15) return;
    // The room is fetched first because closing the dialog can destroy this button through the
    // panel's on_destroy. After that call only r is used, no member of the button.
    engine::Room& r = room();
    close_reward_dialog(r);
    // The chest grants and saves in this step; no analytics event.
    pay_run_gold(r);
}

void obj_btn_well_reward_reject::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_blue");
    image_speed = 0;
}

std::string obj_btn_well_reward_reject::caption() const { return shell::txt("rwd_take_later"); }

void obj_btn_well_reward_reject::on_press(const engine::Touch& t) {
    if (on_exchange_dialog(room(), t)) return;
    obj_btn::on_press(t);
}

void obj_btn_well_reward_reject::user_event(int n) {
    if (n != 15) return;
    // As with Take, the room is kept in a local before the dialog is closed. The gold stays with
    // the controller and can be taken later.
    engine::Room& r = room();
    close_reward_dialog(r);
    if (obj_well_reward* b = reward_button(r)) b->to_back = 0;
}

// ---------------------------------------------------------------- the intro

void obj_well_enter_panel::on_create() {
    open_panel(1.1);
    sprite_index = engine::sprites().get("spr_well_enter_panel");
    guard = 60;
    // The heading is an instance of its own, one depth step in front of the panel. The panel owns
    // it through holder and has to destroy it.
    auto& h = room().create<obj_enter_kostil>(x, y - 250, depth - 1);
    engine::text_set_halign(engine::HAlign::Center);
    h.title.set(shell::txt("well_enter_0"), 55, 6);
    holder = &h;
    // The rules are built left-aligned; the shared setting goes back to centred afterwards so that
    // later texts are not affected.
    engine::text_set_halign(engine::HAlign::Left);
    for (int i = 0; i < 3; ++i) rules_[i].set("- " + shell::txt("well_enter_" + std::to_string(i + 1)), 50, 0);
    engine::text_set_halign(engine::HAlign::Center);
}

void obj_well_enter_panel::step() {
    G().help_hend = 0;
    if (guard > 0) --guard;
    // Repeated each step, so Back stays just in front of the blocker even if either depth was
    // changed after opening.
    if (shell::obj_scr_block* b = block.get())
        for (engine::Instance* back : room().all_named("obj_btn_back")) back->depth = b->depth - 1;
    // The heading does not move by itself: it copies the panel's place and opacity, and so follows
    // the panel as it moves and fades.
    if (obj_enter_kostil* h = holder.get()) {
        h->x = x;
        h->y = y - 250;
        h->image_alpha = image_alpha;
    }
    if (game().input().key_released(engine::Key::Back) && alarm[1] < 0) alarm[1] = 1;
}

void obj_well_enter_panel::user_event(int n) {
    if (n == 1 && guard <= 0 && alarm[1] < 0) alarm[1] = 1;
}

void obj_well_enter_panel::on_alarm(int n) {
    if (n == 1) remove_sequence();
}

void obj_well_enter_panel::remove_sequence() {
    // The controller holds this timeline; without a controller there is nothing to remove.
    if (obj_well_controller* ctl = controller(room())) destroy_sequence(ctl->enter_seq);
}

void obj_well_enter_panel::on_destroy() {
    for (engine::TextImage& t : rules_) t.clear();
    // The heading would otherwise stay in the room without its panel. The reference is empty if it
    // went first.
    if (obj_enter_kostil* h = holder.get()) h->destroy();
    holder.reset();
    well_panel::on_destroy();
}

void obj_well_enter_panel::draw() {
    shell::draw_sprite_shadowed(sprite_index, 0, x, y, image_xscale, image_yscale, 0, engine::colors::white,
                                image_alpha, 0.5 * image_alpha);
    const engine::Rect b = bbox();
    const double w = b.right - b.left;
    if (obj_enter_kostil* h = holder.get(); h && h->title.width() > 0) {
        // Uses the same 0.85 of the panel's width as obj_enter_kostil::draw. The two must stay
        // equal, or the coin no longer sits 55 px after the heading's last letter.
        const double k = h->title.fit_scale(0.85 * w);
        const double right = h->x + h->title.width() * k / 2;
        shell::draw_sprite_shadowed(engine::sprites().get("spr_gold_icon"), 0, right + 55, h->y, 1, 1, 0,
                                    engine::colors::white, image_alpha, 0.5 * image_alpha);
    }
    // One size for the three rules: the one that keeps the longest within its width.
    double k = 1;
    // Starts at 1, so short rules are never enlarged; the longest one sets the size for all three.
    for (const engine::TextImage& t : rules_) k = std::min(k, t.fit_scale(0.7 * w));
    for (int i = 0; i < 3; ++i) {
        const engine::TextImage& t = rules_[i];
        const double left = b.left + 70;
        // draw takes the centre, so half the scaled width is added to line up the left edges: 600
        // px at k 0.8 is centred 240 px to the right of left. The rows lie at y - 150, y and y +
        // 150.
        t.draw(left + t.width() * k / 2 - 3, y + (i - 1) * 150 + 3, k, k, 0, engine::colors::black,
               0.4 * image_alpha);
        t.draw(left + t.width() * k / 2, y + (i - 1) * 150, k, k, 0, engine::colors::white, image_alpha);
    }
}

void obj_well_enter_panel::dump_fields(nlohmann::json& j) const {
    j["guard"] = guard;
    j["rules"] = {rules_[0].text(), rules_[1].text(), rules_[2].text()};
}

void obj_enter_kostil::draw() {
    if (title.width() <= 0) return;
    auto* panel = room().first<obj_well_enter_panel>();
    // Without a panel to measure, a width of 1000 is assumed, which limits the heading to 850 px.
    const double w = panel ? panel->bbox().right - panel->bbox().left : 1000;
    const double k = title.fit_scale(0.85 * w);
    draw_shadowed_text(title, x, y, k, engine::colors::white, image_alpha);
}

void obj_enter_kostil::dump_fields(nlohmann::json& j) const { j["title"] = title.text(); }

}  // namespace well
