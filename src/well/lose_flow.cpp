/*
 * Runs the two dialogs that end or interrupt a run in the well and pays what the lose dialog's
 * second button offers. A panel opens through open_panel, which puts up the blocker, and
 * on_destroy takes the blocker and the timeline away, so the buttons close a dialog by destroying
 * its panel. The buttons act on user event 15 and ask variant() which kind of well this is. The
 * lose panel's blink and blink_time are shared with its buttons, which shine in turn. The run's
 * figures live in the controller, the count of extra tries in shell::G().
 */
#include "well/lose_flow.h"

#include <algorithm>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/sequence.h"
#include "meta/granting.h"
#include "shell/analytics.h"
#include "shell/back.h"
#include "shell/globals.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "shot/coin_effects.h"
#include "shot/counter.h"
#include "well/controller.h"

namespace well {

REGISTER_OBJECT(obj_well_lose_panel);
REGISTER_OBJECT(obj_well_att_panel);
REGISTER_OBJECT(obj_btn_well_restart);
REGISTER_OBJECT(obj_btn_well_watch_ads);
REGISTER_OBJECT(obj_btn_well_att_exit);
REGISTER_OBJECT(obj_btn_well_att_cont);

using shell::G;
using shell::gameProgress;
namespace gfx = engine::gfx;

namespace {

// Where spr_well_panel's art (920 x 760; frame 0 the lose dialog, frame 1 the shorter leave
// warning) puts its dark face, the flat middle of its title band between the notches and the
// lose dialog's two result wells, in its own pixels.
constexpr double kFaceLeft = 44, kFaceTop = 44, kFaceRight = 876, kFaceBottom[2] = {716, 516};
constexpr double kBandLeft = 70, kBandRight = 850, kBandTop[2] = {104, 120}, kBandBottom[2] = {214, 230};
// Both wells are 350 px wide (402 - 52 and 868 - 518). The lose panel's draw relies on this: it
// sizes both results from kWells[0] alone.
constexpr engine::Rect kWells[2] = {{52, 241, 402, 305}, {518, 241, 868, 305}};
// Air kept between words and the edges of what holds them, in the art's pixels.
constexpr double kBandAir = 24, kWellAir = 14;

// Text is drawn around its centre, so the box reaches half the scaled size each way: a 200 x 60
// text at (400, 300) with k 0.5 gives 350, 285, 450, 315.
engine::Rect centred_box(const engine::TextImage& t, double x, double y, double k) {
    return {x - t.width() * k / 2, y - t.height() * k / 2, x + t.width() * k / 2, y + t.height() * k / 2};
}


// The running controller's type wins; the remote setting stands in only when the room has no
// controller. 0 selects the extra-try offer below, other values the gold offer.
int variant(engine::Room& r) {
    obj_well_controller* c = controller(r);
    return c ? c->well_type : G().remoute_well_type;
}
const char* variant_name(engine::Room& r) { return variant(r) == 1 ? "with_reward" : "without_reward"; }

// Destroying the panel is enough: its on_destroy also removes the blocker and the timeline.
void close_lose_panels(engine::Room& r) {
    for (engine::Instance* p : r.all_named("obj_well_lose_panel")) p->destroy();
}

// The initialiser of this constant does the work: it runs during static initialisation, so both
// grants are registered without any call from the game's start-up code. The value itself carries
// no meaning.
const bool offers_registered = [] {
    shell::set_free_offer_grant(9, grant_well_try);
    shell::set_free_offer_grant(10, grant_well_gold);
    return true;
}();

}  // namespace

// At most three extra tries are given, counted in well_reward_count. With the count at 3 the call
// returns before anything changes, and the dialog stays open.
void grant_well_try() {
    engine::Room& r = engine::game().room();
    if (G().well_reward_count >= 3) return;
    G().well_reward_count += 1;
    if (shot::obj_counter* c = r.first<shot::obj_counter>()) c->cnt += 1;
    else engine::log_line("free offer 9: no tries counter; no try added");
    close_lose_panels(r);
}

// Shares the chest_exist latch with pay_run_gold in reward_well.cpp. Both test it before creating
// a chest and set it afterwards, so a run that was paid through one path is refused by the other.
void grant_well_gold() {
    engine::Room& r = engine::game().room();
    obj_well_controller* ctl = controller(r);
    if (!ctl || ctl->rew_record <= 0) return;
    // The run's gold is paid once: the reward dialog's Take may have asked for its chest already.
    if (ctl->chest_exist != 0) {
        engine::log_line("free offer 10: the run's gold is already on its way; not paid again");
        return;
    }
    close_lose_panels(r);
    if (engine::Instance* back = r.first_named("obj_btn_back"))
        meta::solo_chest_well_create(*back, "gold", ctl->rew_record, "well");
    ctl->chest_exist = 1;
}

// ---------------------------------------------------------------- panels

void well_panel::open_panel(double scale) {
    // A larger depth lies further back. With the panel at -100 the blocker gets -99 and Back gets
    // -100, so Back stays in front of the dimming and can still be used.
    auto& b = shell::modal_block(engine::colors::black, 0.6, this, 1);
    b.depth = depth + 1;
    block = &b;
    for (engine::Instance* back : room().all_named("obj_btn_back")) back->depth = b.depth - 1;
    image_xscale = image_yscale = scale;
    image_speed = 0;
    // Every panel starts with this sprite. A subclass with another picture has to set it after
    // open_panel, or it is overwritten here.
    sprite_index = engine::sprites().get("spr_well_panel");
    G().help_hend = 1;
}

void well_panel::step() {
    G().help_hend = 0;
    // The device's back key: the main menu, a frame later.
    if (game().input().key_released(engine::Key::Back) && alarm[1] < 0) alarm[1] = 1;
}

// Alarm 1 is set by the back key in step. The timeline is removed before the room change;
// subclasses that should only close, without leaving the room, override this.
void well_panel::on_alarm(int n) {
    if (n != 1) return;
    remove_sequence();
    game().goto_room("room_main_menu");
}

void well_panel::on_destroy() {
    G().help_hend = 0;
    // The blocker may have gone before the panel, so the reference is checked first.
    // remove_sequence still reaches the subclass's version, because this is an ordinary event call
    // and not a C++ destructor.
    if (shell::obj_scr_block* b = block.get()) b->destroy();
    block.reset();
    remove_sequence();
}

// Goes through the normal destruction, so that the blocker and the timeline do not outlast the
// room.
void well_panel::room_end() { destroy(); }

engine::Rect well_panel::art_box(double left, double top, double right, double bottom) const {
    // Scales art pixels and shifts them by the panel's top left corner. With the corner at x 100
    // and scale 1.1, art x 44 lands at 100 + 48.4 = 148.4.
    const engine::Rect b = bbox();
    return {b.left + left * image_xscale, b.top + top * image_yscale, b.left + right * image_xscale,
            b.top + bottom * image_yscale};
}

engine::Rect well_panel::face() const {
    // Frame 1 is the shorter panel, so the index picks its own lower edge. band() uses the same
    // test, and the two must agree on the frame.
    const int f = image_index >= 1 ? 1 : 0;
    return art_box(kFaceLeft, kFaceTop, kFaceRight, kFaceBottom[f]);
}

engine::Rect well_panel::band() const {
    const int f = image_index >= 1 ? 1 : 0;
    return art_box(kBandLeft, kBandTop[f], kBandRight, kBandBottom[f]);
}

void well_panel::draw_panel(const engine::TextImage& title) {
    shell::draw_sprite_shadowed(sprite_index, image_index, x, y, image_xscale, image_yscale, 0,
                                engine::colors::white, image_alpha, 0.5 * image_alpha);
    // Within 90 % of the panel's width and within the band between its notches.
    const double w = bbox().right - bbox().left;
    // The smaller limit wins. At scale 1.1 the panel is 1012 wide, so 90 % is 910.8, but the band
    // leaves 858 - 52.8 = 805.2, and the title is fitted to that.
    const double k = title.fit_scale(std::min(0.9 * w, band().width() - 2 * kBandAir * image_xscale));
    const double ty = bbox().top + 175;
    title.draw(x + 3, ty + 4, k, k, 0, engine::colors::black, 0.4 * image_alpha);
    title.draw(x, ty, k, k, 0, engine::colors::white, image_alpha);
    // Kept for dump_fields. It covers the white words only, not the shadow, and stays empty until
    // the first draw.
    title_box_ = centred_box(title, x, ty, k);
}

void well_panel::dump_fields(nlohmann::json& j) const {
    j["title_box"] = shell::box_json(title_box_);
    j["band"] = shell::box_json(band());
    j["face"] = shell::box_json(face());
}

// ---------------------------------------------------------------- lose panel

void obj_well_lose_panel::on_create() {
    open_panel(1.1);
    if (shot::sound_on()) shot::play_sound("snd_lose");
    obj_well_controller* ctl = controller(room());
    curr_record = ctl ? ctl->curr_record : 0;
    // The stored record is read before the comparison and written only when beaten: 15 against a
    // stored 12 is saved, while an equal 12 changes nothing. max_record then already holds the new
    // best for the label below.
    max_record = gameProgress.num("well_record");
    if (curr_record > max_record) {
        max_record = curr_record;
        gameProgress.set("well_record", curr_record);
        shell::saveSettings();
    }
    blink = 0;
    blink_time = 30;
    // The alignment is a shared text setting, so it is set before the texts are built and not left
    // to whatever was used last.
    engine::text_set_halign(engine::HAlign::Center);
    title_.set(shell::txt("well_lose"), 70, 6);
    done_.set(shell::txt("well_completed") + " : " + std::to_string(curr_record), 50, 1);
    best_.set(shell::txt("record") + " : " + std::to_string(int(max_record)), 50, 1);
}

void obj_well_lose_panel::step() {
    well_panel::step();
    // Counts down 30 steps, then gives turn 1 to the first button and sets blink_time to -1. A
    // button that finishes its shine sets blink_time to 0, which moves the turn on at the next
    // step. When no button does so, the count runs on past -600, blink returns to 0 and the block
    // below starts again at turn 1 in the same step.
    if (blink_time != 0) {
        --blink_time;
        if (blink_time < -600) blink_time = 0, blink = 0;
    }
    if (blink_time == 0) {
        ++blink;
        blink_time = -1;
    }
}

void obj_well_lose_panel::remove_sequence() {
    obj_well_controller* ctl = controller(room());
    if (!ctl) return;
    // The timeline belongs to the controller, not the panel. It may have ended by itself, so its
    // existence is checked before it is destroyed, and the reference is dropped either way.
    if (engine::Sequence* s = ctl->lose_seq.get(); s && engine::sequence_exists(s)) engine::sequence_destroy(s);
    ctl->lose_seq.reset();
}

void obj_well_lose_panel::draw() {
    draw_panel(title_);
    const double top = bbox().top, left = bbox().left, right = bbox().right;
    const double w = right - left;
    // Each result within half the panel and within its well, the two at one size.
    const double room_w = std::min(0.5 * w, kWells[0].width() * image_xscale - 2 * kWellAir * image_xscale);
    // Both results take the smaller of their two scales, so a long translation of one label
    // shrinks the other as well and the pair stays even.
    const double kd = std::min(done_.fit_scale(room_w), best_.fit_scale(room_w));
    done_.draw(left + 250, top + 300, kd, kd, 0, engine::Color::rgb(254, 184, 75), image_alpha);
    best_.draw(right - 250, top + 300, kd, kd, 0, engine::Color::rgb(254, 184, 75), image_alpha);
    done_box_ = centred_box(done_, left + 250, top + 300, kd);
    best_box_ = centred_box(best_, right - 250, top + 300, kd);
    if (variant(room()) == 0) {
        // Built at the first draw and then kept, so the number shown does not follow later changes
        // of well_reward_count. One try used gives 3 - 1 = 2; the clamp keeps it within 0 to 3.
        if (!tries_drawn_) {
            const int n = std::clamp(3 - G().well_reward_count, 0, 3);
            engine::text_set_halign(engine::HAlign::Center);
            tries_.set(shell::txt("try_lft") + " " + std::to_string(n), 40, 1);
            tries_drawn_ = true;
        }
        const double kt = tries_.fit_scale(0.95 * w);
        tries_.draw(x + 3, top + 425 + 4, kt, kt, 0, engine::colors::black, 0.4 * image_alpha);
        tries_.draw(x, top + 425, kt, kt, 0, engine::colors::white, image_alpha);
    }
}

void obj_well_lose_panel::dump_fields(nlohmann::json& j) const {
    well_panel::dump_fields(j);
    j["done_box"] = shell::box_json(done_box_);
    j["best_box"] = shell::box_json(best_box_);
    j["wells"] = {shell::box_json(art_box(kWells[0].left, kWells[0].top, kWells[0].right, kWells[0].bottom)),
                  shell::box_json(art_box(kWells[1].left, kWells[1].top, kWells[1].right, kWells[1].bottom))};
    j["curr_record"] = curr_record;
    j["max_record"] = max_record;
    j["blink"] = blink;
    j["blink_time"] = blink_time;
    // Worked out afresh for each dump, unlike the text on the panel.
    j["tries_left"] = std::clamp(3 - G().well_reward_count, 0, 3);
}

// ---------------------------------------------------------------- leave warning

void obj_well_att_panel::on_create() {
    open_panel(1);
    image_index = 1;   // the shorter panel without the result wells
    engine::text_set_halign(engine::HAlign::Center);
    title_.set(shell::txt("leav_l"), 70, 6);
}

void obj_well_att_panel::remove_sequence() {
    // This timeline is held by the Back button, which opened the warning. The lookup by name
    // yields plain instances, so the cast is needed to reach att_seq.
    for (engine::Instance* i : room().all_named("obj_btn_back"))
        if (auto* back = dynamic_cast<shell::obj_btn_back*>(i)) {
            if (engine::Sequence* s = back->att_seq.get(); s && engine::sequence_exists(s)) engine::sequence_destroy(s);
            back->att_seq.reset();
        }
}

void obj_well_att_panel::draw() { draw_panel(title_); }

// ---------------------------------------------------------------- buttons

void well_dialog_button::draw() {
    const bool on = available();
    // These are the scales the button is drawn with at the moment; the caption uses them too, so
    // it is squashed together with the button.
    const double ys = _image_yscale, xs = _image_xscale;
    gfx::sprite_ext(sprite_index, image_index, x - 5, y + 5, xs, ys, 0, engine::colors::black, 0.5 * image_alpha);
    gfx::sprite_ext(sprite_index, image_index, x, y, xs, ys, 0, engine::colors::white, image_alpha,
                    on ? gfx::Variant::Normal : gfx::Variant::Grey);
    // Width 0 means the caption has not been built yet. It is made here and not in on_create
    // because caption() belongs to the subclass; once built, it stays as it is.
    if (caption_img_.width() == 0) {
        engine::text_set_halign(engine::HAlign::Center);
        caption_img_.set(caption(), 40, 6);
    }
    const double k = caption_img_.fit_scale(caption_width * sprite_width());
    caption_img_.draw(x + caption_shift, y - 4, xs * k, ys * k, 0, engine::colors::white, image_alpha);
    caption_box_ = centred_box(caption_img_, x + caption_shift, y - 4, std::abs(xs) * k);
    // The shine of its turn on the lose panel, kept inside the button.
    auto* panel = dynamic_cast<obj_well_lose_panel*>(room().first_named("obj_well_lose_panel"));
    // A button shines only on the lose panel, while available and on its own turn. blink_time 0
    // means a sweep has just ended and the panel has not yet passed the turn on, so nothing may
    // start in that gap.
    if (!panel || !on || shine_turn() == 0 || panel->blink != shine_turn() || panel->blink_time == 0) return;
    const engine::Rect b = bbox();
    // The shine sprite travels across the whole room width, so it is clipped to the button.
    // clip_off must follow, or later drawing would be clipped too.
    gfx::clip(b.left, b.top, b.right, b.bottom);
    gfx::sprite_ext(engine::sprites().get("spr_blink"), 0, blink_shift, y + 100, 1, 1, 0, engine::colors::white,
                    0.6 * image_alpha);
    gfx::clip_off();
    // Moves 25 px per draw from -100 until it is past the room's right edge by 200: in a room 1000
    // wide that takes 53 draws. The reset prepares the next turn, and blink_time 0 tells the panel
    // that this one is over.
    blink_shift += 25;
    if (blink_shift > room().width() + 200) {
        blink_shift = -100;
        panel->blink_time = 0;
    }
}

void well_dialog_button::dump_fields(nlohmann::json& j) const {
    j["box"] = shell::box_json(bbox());
    j["caption_box"] = shell::box_json(caption_box_);
}

void obj_btn_well_restart::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_green");
    image_speed = 0;
}

std::string obj_btn_well_restart::caption() const { return shell::txt("well_retry"); }

void obj_btn_well_restart::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    // The event goes out first, while the controller that variant_name reads is still in the room.
    shell::send_event("well", variant_name(r), "lose", "restart");
    close_lose_panels(r);
    game().room_restart();
}

void obj_btn_well_watch_ads::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_dialog_reward_btn_2");
    image_speed = 0;
    caption_width = 0.62;
    caption_shift = 32;   // clear of the video badge
}

// The endless well offers a try while fewer than three were taken. The other kind needs a
// controller with gold collected, so without a controller the button is grey.
bool obj_btn_well_watch_ads::available() const {
    engine::Room& r = room();
    if (variant(r) == 0) return G().well_reward_count < 3;
    obj_well_controller* ctl = controller(r);
    return ctl && ctl->rew_record != 0;
}

void obj_btn_well_watch_ads::on_press(const engine::Touch& t) {
    // A grey button does not pass the press on, so it shows no reaction at all.
    if (available()) obj_btn::on_press(t);
}

std::string obj_btn_well_watch_ads::caption() const {
    return shell::txt(variant(room()) == 0 ? "rwd_take_later" : "well_take_rwd");
}

void obj_btn_well_watch_ads::user_event(int n) {
    // Availability is tested again here because it may have changed between the press and this
    // event.
    if (n != 15 || !available()) return;
    engine::Room& r = room();
    shell::send_event("well", variant_name(r), "lose", "watch_ads");
    if (variant(r) == 0) grant_well_try();
    else grant_well_gold();
}

void obj_btn_well_att_exit::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_blue");
    image_speed = 0;
}

std::string obj_btn_well_att_exit::caption() const { return shell::txt("laev"); }

void obj_btn_well_att_exit::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    shell::send_event("well", variant_name(r), "pre_exit", "exit");
    // The panel goes before the room change, taking its blocker and timeline with it.
    for (engine::Instance* p : r.all_named("obj_well_att_panel")) p->destroy();
    game().goto_room("room_main_menu");
}

void obj_btn_well_att_cont::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_green");
    image_speed = 0;
}

std::string obj_btn_well_att_cont::caption() const { return shell::txt("rwd_take_later"); }

void obj_btn_well_att_cont::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    shell::send_event("well", variant_name(r), "pre_exit", "continue");
    // Nothing else is needed to resume the run: the panel's on_destroy lifts the blocker and ends
    // the timeline.
    for (engine::Instance* p : r.all_named("obj_well_att_panel")) p->destroy();
}

}  // namespace well
