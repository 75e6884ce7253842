/*
 * Lets the player choose a game mode and start it. The selector button opens a dialog sequence; a
 * mode button inside it stores its mode as game_mod and runs the selector's event 0, which
 * refreshes the caption and Play's picture, closes the dialog and saves. Play reads game_mod again
 * when pressed and picks the room from it. Locks and first-time hints are worked out from
 * gameProgress, while the push flags in G() make buttons pulse. The hint hand passes from selector
 * to mode button to Play through alarm[0], was_show and help_permision.
 */
#include "shell/mode_select.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/hands.h"
#include "shell/main_menu.h"
#include "shell/modal.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "shell/tooltip.h"

namespace shell {

REGISTER_OBJECT(obj_btn_mod);
REGISTER_OBJECT(obj_mod_panel);
REGISTER_ABSTRACT_OBJECT(mode_button);
REGISTER_OBJECT(obj_btn_arcade);
REGISTER_OBJECT(obj_btn_play_well);
REGISTER_OBJECT(obj_btn_play);
REGISTER_OBJECT(obj_btn_play_online);
REGISTER_OBJECT(obj_btn_just_play);

namespace {

// mode_for() indexes this table by mode number, so a row must stand at the position of its own
// number. The last value is the level that must be passed to open the mode; 0 means the mode has
// no lock.
const mode_info kModes[] = {
    {0, "obj_btn_arcade", "int_arcade", "spr_buttons_btn_2", 0},
    {1, "obj_btn_play_well", "int_endeless", "spr_buttons_btn_1", 3},
    {2, "obj_btn_play", "int_classic", "spr_buttons_classic", 6},
    {3, "obj_btn_play_online", "int_online", "spr_buttons_btn_3", 12},
};

// Captions stand right of the medallion at the pictures' left end.
constexpr double kCaptionShift = 75, kCaptionWidth = 290;
// On the mode plate they stand left of its chevron.
constexpr double kPlateShift = -35, kPlateWidth = 380;

// A level counts as passed when its Room_N value is above zero.
bool passed(int level) { return gameProgress.num("Room_" + std::to_string(level)) > 0; }

bool exit_screen_shows() {
    obj_btn_settings* s = engine::game().room().first<obj_btn_settings>();
    return s && s->exit_dialog == 1;
}

bool click_hand_exists() { return engine::game().room().exists<obj_hand_click>(); }

obj_btn_mod* mode_selector() { return engine::game().room().first<obj_btn_mod>(); }
obj_btn_just_play* play_button() { return engine::game().room().first<obj_btn_just_play>(); }

int game_mod() { return int(gameProgress.num("game_mod")); }

// A caption scaled down to fit a width, with the interface's drop shadow.
void draw_caption(const engine::TextImage& t, double cx, double cy, double max_w, double k = 1, double alpha = 1) {
    // An empty caption has no width, and the next line divides by it.
    if (t.width() <= 0) return;
    // The fit comes first and k scales the result: a 580 wide caption with max_w 290 and k 1.1 is
    // drawn at 0.5 * 1.1 = 0.55. A caption that already fits is not enlarged by the fit.
    const double s = std::min(1.0, max_w / t.width()) * k;
    t.draw(cx - 4, cy + 4, s, s, 0, engine::colors::black, 0.45 * alpha);
    t.draw(cx, cy, s, s, 0, engine::colors::white, alpha);
}

// Draws one moment of a pulse from s, the value of button_pulse::advance(). The picture grows as
// it fades: s = 0.01 gives an opacity of 0.7, and the peak of 0.03 leaves 0.1. The height grows
// twice as fast as the width.
void draw_pulse(const char* sprite, double x, double y, double xs, double ys, double s) {
    engine::gfx::sprite_ext(engine::sprites().get(sprite), 0, x, y, xs + s, ys + 2 * s, 0, engine::colors::white,
                            std::clamp(1 - 30 * s, 0.0, 1.0));
}

}  // namespace

// ---------------------------------------------------------------- the rules

const mode_info* mode_for(int m) {
    // Mode 4 shares the row of mode 1, so both have the same caption, picture and unlock level.
    if (m == 4) m = 1;
    if (m < 0 || m > 3) return nullptr;
    return &kModes[m];
}

bool mode_locked(int m) {
    const mode_info* info = mode_for(m);
    // A mode number without a row counts as locked.
    if (!info) return true;
    return info->unlock_level > 0 && !passed(info->unlock_level);
}

// True while a mode is open but not yet tried, which starts its hint. Mode 1 ends this when
// setup() writes firstEnterWell, mode 3 when Play raises online_push_counter. Modes 2 and 3 need
// opposite values of firstEnterArcade, so they are not both new at once.
bool mode_first_unlock(int m) {
    switch (m) {
        case 1: return gameProgress.num("firstEnterWell") == 0 && passed(3);
        case 2: return gameProgress.num("firstEnterArcade") == 0 && passed(6);
        case 3:
            return gameProgress.num("firstEnterArcade") != 0 && passed(12) &&
                   gameProgress.num("online_push_counter") == 0;
        default: return false;
    }
}

bool any_mode_just_opened() { return mode_first_unlock(1) || mode_first_unlock(2) || mode_first_unlock(3); }

// Picks the zero-based arcade stage to open from the number of passed levels, nine to a stage. The
// levels are counted wherever they lie, so a gap lowers the result just as an unplayed end does.
int arcade_stage_choice() {
    const Globals& g = G();
    const int levels = g.stage_count * 9;
    int n = 0;
    for (int level = 1; level <= levels; ++level)
        if (passed(level)) ++n;
    // Equals n / 9 rounded down: 8 passed levels give ceil(9 / 9) - 1 = 0, and 9 give ceil(10 / 9)
    // - 1 = 1.
    int stage = int(std::ceil((n + 1) / 9.0)) - 1;
    // A stage whose opening achievement is not complete is not open yet
    // (no such key for a stage past the last: it counts as not complete).
    if (gameProgress.num("openStage" + std::to_string(stage + 1) + "_progress", 0) >= 0) --stage;
    // A positive arcade_complite overrides the count and is one-based, so 3 selects stage 2. The
    // range check must follow it, and it also catches the -1 left when the decrement above starts
    // from stage 0.
    if (g.arcade_complite > 0) stage = g.arcade_complite - 1;
    if (stage < 0 || stage > g.stage_count - 1) stage = 0;
    return stage;
}

// One call moves the phase by 0.02, so a full swell takes 50 draws. Halfway, at pos 0.5, the sine
// is 1 and the result is 0.03.
double button_pulse::advance() {
    pos += 0.02;
    if (pos >= 1) pos -= 1;
    // The curve: a soft swell up to 3 and back, read in hundredths.
    const double v = 3 * std::sin(engine::kPi * pos);
    return v / 100;
}

// ---------------------------------------------------------------- the mode button

void obj_btn_mod::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_mode");
    image_speed = 0;
    // The first refresh also gives Play its picture, which works only if Play was created before
    // this button.
    user_event(0);
}

// Event 0 refreshes everything that depends on game_mod and closes the dialog; event 15 opens the
// dialog. Callers must set game_mod before running event 0, because it is read and saved here.
void obj_btn_mod::user_event(int n) {
    engine::Room& r = room();
    if (n == 0) {
        const int m = game_mod();
        const mode_info* info = mode_for(m);
        engine::text_set_halign(engine::HAlign::Center);
        caption.set(info ? txt(info->caption) : std::string(), 40, 6);
        if (obj_btn_just_play* play = play_button(); play && info)
            play->sprite_index = engine::sprites().get(info->picture);
        if (m == 1 || m == 4) G().remoute_well_type = 0;   // the ordinary well
        close_tooltips();
        close_dialog();
        saveSettings();
        return;
    }
    if (n != 15) return;
    // Opening the dialog answers the hint, so the pulse, the timer and the hand all stop. A hand
    // left on screen would also keep the panel from closing, since its closing checks refuse while
    // one exists.
    G().mod_push = 0;
    help_permision = 0;
    alarm[0] = -1;
    remove_click_hands();
    // An earlier dialog goes first, because mod_seq can track just one sequence.
    close_dialog();
    const engine::View& v = r.view;
    mod_seq = engine::sequence_create(kModeDialogLayer, v.centre_x(), v.centre_y(), kModeDialogSequence);
}

void obj_btn_mod::close_dialog() {
    engine::sequence_destroy(mod_seq.get());
    mod_seq.reset();
}

void obj_btn_mod::room_start() {
    obj_btn::room_start();
    was_show = 0;
    alarm[0] = -1;
    // The hint timer runs only in a visit where some mode is newly open; otherwise a leftover hand
    // is cleared away.
    if (any_mode_just_opened()) alarm[0] = kHintFirst;
    else remove_click_hands();
}

void obj_btn_mod::room_end() {
    G().mod_push = 0;
    close_dialog();
}

void obj_btn_mod::on_alarm(int n) {
    if (n != 0) return;
    // Rearmed before the checks, so a hint held back by a panel or an existing hand is tried again
    // later.
    alarm[0] = kHintRepeat;
    if (room().first_named("obj_whats_new") || exit_screen_shows()) return;
    if (click_hand_exists()) return;
    show_click_hand(*this, x, y);
    G().help_hend = 1;
    help_permision = 1;
    // Read later by the panel, which then ignores the back key, and by the mode button, which
    // passes the hint on to Play.
    was_show = 1;
}

void obj_btn_mod::step() {
    // Lower depths are drawn in front, so Play stays one step before this button even when its
    // depth changes.
    if (obj_btn_just_play* play = play_button()) play->depth = depth - 1;
    obj_btn::step();
}

void obj_btn_mod::draw() {
    obj_btn::draw();
    draw_caption(caption, x + kPlateShift * _image_xscale, y, kPlateWidth, _image_xscale);
    if (G().mod_push) {
        // Drawn after the button, so the pulse lies over the plate; the extra 0.02 makes it start
        // slightly larger than the plate.
        const double s = pulse.advance();
        draw_pulse("spr_plashka_fade", x, y, _image_xscale + 0.02, _image_yscale + 0.02, s);
    } else {
        pulse.stop();
    }
}

void obj_btn_mod::dump_fields(nlohmann::json& j) const {
    j["caption"] = caption.text();
    j["was_show"] = was_show;
    j["dialog"] = mod_seq.get() != nullptr;
    j["help_permision"] = help_permision;
}

// ---------------------------------------------------------------- the panel

void obj_mod_panel::on_create() {
    sprite_index = engine::sprites().get("spr_mod_panel");
    image_speed = 0;
    image_xscale = image_yscale = 1.1;
    // A tap outside the panel comes back as user_event(1). modal_block() puts the blocker in front
    // of everything visible, so its depth is reset to just behind the panel: for a panel at -100
    // the blocker gets -99 and Back gets -100.
    auto& b = modal_block(engine::colors::black, 0.6, this, 1);
    b.depth = depth + 1;
    block = &b;
    // The Back button, where a room has one, stays usable in front of the dimming.
    for (engine::Instance* back : room().all_named("obj_btn_back")) back->depth = b.depth - 1;
    // For the first 60 steps taps outside do not close the panel. The back key is not held up by
    // this.
    guard = 60;
}

void obj_mod_panel::step() {
    if (guard > 0) --guard;
    if (game().input().key_released(engine::Key::Back)) {
        obj_btn_mod* sel = mode_selector();
        // While the selector's hint is being followed, or a hand is on screen, the back key leaves
        // the dialog open.
        if ((!sel || sel->was_show == 0) && !click_hand_exists()) alarm[1] = 1;
    }
}

void obj_mod_panel::user_event(int n) {
    if (n == 1 && guard <= 0 && !click_hand_exists()) alarm[1] = 1;
}

void obj_mod_panel::on_alarm(int n) {
    if (n != 1) return;
    // Where a selector exists the panel is closed through its sequence, so that mod_seq is cleared
    // too; without one the panel destroys itself.
    if (obj_btn_mod* sel = mode_selector()) sel->close_dialog();
    else destroy();
}

void obj_mod_panel::on_destroy() {
    // The blocker is a separate instance and would go on blocking the screen if it were not
    // destroyed with the panel.
    if (obj_scr_block* b = block.get()) b->destroy();
    if (obj_btn_mod* sel = mode_selector()) sel->close_dialog();
    G().help_hend = 0;
}

void obj_mod_panel::draw() {
    draw_sprite_shadowed(sprite_index, 0, x, y, image_xscale, image_yscale, 0, engine::colors::white, image_alpha,
                         0.5 * image_alpha);
}

// ---------------------------------------------------------------- the mode buttons

void mode_button::on_create() { obj_btn::on_create(); }

// Gives a button everything that depends on its mode. The mode must have a row in kModes, as info
// is used without a null check.
void mode_button::setup(int m) {
    mode = m;
    const mode_info* info = mode_for(m);
    sprite_index = engine::sprites().get(info->picture);
    image_speed = 0;
    engine::text_set_halign(engine::HAlign::Center);
    caption.set(txt(info->caption), 40, 6);
    // The room-start logic of a button made inside the dialog: its hint.
    alarm[0] = -1;
    if (mode_first_unlock(m)) {
        alarm[0] = kHintFirst;
        // Showing the well button once uses up its hint. Mode 2 keeps its hint while
        // firstEnterArcade is zero.
        if (m == 1) gameProgress.set("firstEnterWell", 1);   // saved with the next save
    }
}

bool mode_button::ignores_presses() const { return false; }

// The order matters: an open tooltip under the finger takes the press, then ignores_presses() may
// refuse it, even for a locked button. An unlocked button acts as usual, and a locked one explains
// which level opens it, unless a tooltip is already open or the button is frozen.
void mode_button::on_press(const engine::Touch& t) {
    if (tooltip_at(t.x, t.y)) return;   // the press is the tooltip's
    if (ignores_presses()) return;
    if (!mode_locked(mode)) {
        obj_btn::on_press(t);
        return;
    }
    if (tooltip_open() || blur) return;
    const mode_info* info = mode_for(mode);
    auto& tip = open_tooltip(x, bbox_top(), txt("unlock_new") + " " + std::to_string(info->unlock_level), 2, false);
    tip.font = 42;
    // In front of the dialog it explains.
    tip.depth = std::min(tip.depth, depth - 10);
}

void mode_button::on_alarm(int n) {
    if (n != 0) return;
    alarm[0] = kHintRepeat;
    engine::Room& r = room();
    obj_btn_mod* sel = mode_selector();
    const bool dialog_runs = sel && engine::sequence_exists(sel->mod_seq.get());
    // The mode dialog has a blocker of its own, so a blocker holds the hint back only when the
    // dialog is not running.
    if (!(dialog_runs || !r.exists<obj_scr_block>()) || exit_screen_shows()) return;
    if (click_hand_exists()) return;
    show_click_hand(*this, x, y);
    G().help_hend = 1;
    help_permision = 1;
}

void mode_button::user_event(int n) {
    if (n != 15) return;
    remove_click_hands();
    // Must come before the selector's event 0, which reads this value and saves it. Choosing mode
    // 2, for example, gives the selector the int_classic caption and Play the spr_buttons_classic
    // picture.
    gameProgress.set("game_mod", mode);
    obj_btn_mod* sel = mode_selector();
    if (sel) sel->user_event(0);   // caption, Play's picture, tooltips and the dialog closed, saved
    if (obj_btn_just_play* play = play_button()) {
        const Globals& s = G();
        // Play takes over the pulse of the chosen mode: classic from classick_push, online from
        // multi_push, none for the others.
        play->fade = mode == 2 ? s.classick_push : mode == 3 ? s.multi_push : 0;
        play->sprite_index = sprite_index;
        // The player came here by the selector's hint, so Play's event 0 starts its own hint
        // shortly after. Clearing was_show makes this happen once.
        if (sel && sel->was_show == 1) {
            play->user_event(0);
            sel->was_show = 0;
        }
        // Play reports a launch as a first step when this flag is set, so it must survive the
        // closing of the dialog.
        if (help_permision) play->help_permision = 1;
    }
}

void mode_button::room_end() {}

void mode_button::draw() {
    const bool locked = mode_locked(mode);
    // The pulse is drawn before the button and so shows behind it; a locked mode does not pulse
    // even when its flag is set.
    if (highlighted() && !locked) {
        const double s = pulse.advance();
        draw_pulse("spr_play_instance_fade", x, y, _image_xscale, _image_yscale, s);
    } else {
        pulse.stop();
    }
    using engine::gfx::Variant;
    engine::gfx::sprite_ext(sprite_index, 0, x - 5, y + 5, _image_xscale, _image_yscale, 0, engine::colors::black,
                            0.5 * image_alpha, Variant::Silhouette);
    engine::gfx::sprite_ext(sprite_index, G().spr_loc_index, x, y, _image_xscale, _image_yscale, 0,
                            engine::colors::white, image_alpha, locked ? Variant::Grey : Variant::Normal);
    const double cx = x + kCaptionShift * _image_xscale;
    if (!locked) {
        draw_caption(caption, cx, y, kCaptionWidth, _image_xscale, image_alpha);
        return;
    }
    // Locked: the padlock at the right end, the name between it and the medallion.
    draw_caption(caption, x + 15 * _image_xscale, y, 215, _image_xscale, 0.85 * image_alpha);
    draw_sprite_shadowed(engine::sprites().get("spr_locked"), 0, x + 195 * _image_xscale, y, _image_xscale,
                         _image_yscale, 0, engine::colors::white, image_alpha, 0.5 * image_alpha);
}

void mode_button::dump_fields(nlohmann::json& j) const {
    j["mode"] = mode;
    j["locked"] = mode_locked(mode);
    j["help_permision"] = help_permision;
}

void obj_btn_arcade::on_create() {
    mode_button::on_create();
    setup(0);
}

void obj_btn_play_well::on_create() {
    mode_button::on_create();
    setup(1);
}
bool obj_btn_play_well::highlighted() const { return G().well_push != 0; }
// The push flags live in G() and outlast the room, so they are cleared on leaving it, or the pulse
// would return on the next visit.
void obj_btn_play_well::room_end() { G().well_push = 0; }

void obj_btn_play::on_create() {
    mode_button::on_create();
    setup(2);
}
bool obj_btn_play::highlighted() const { return G().classick_push != 0; }
void obj_btn_play::room_end() { G().classick_push = 0; }

void obj_btn_play_online::on_create() {
    mode_button::on_create();
    setup(3);
}
bool obj_btn_play_online::highlighted() const { return G().multi_push != 0; }
void obj_btn_play_online::room_end() { G().multi_push = 0; }
// As this is asked before the lock is checked, a locked online button shows no tooltip either
// while the what's-new panel is open.
bool obj_btn_play_online::ignores_presses() const { return room().first_named("obj_whats_new") != nullptr || blur; }

// ---------------------------------------------------------------- Play

void obj_btn_just_play::on_create() {
    obj_btn::on_create();
    image_speed = 0;
    const mode_info* info = mode_for(game_mod());
    // An unknown saved mode gets the arcade picture, though pressing Play then starts nothing.
    sprite_index = engine::sprites().get(info ? info->picture : "spr_buttons_btn_2");
    engine::text_set_halign(engine::HAlign::Center);
    caption.set(txt("int_play"), 64, 6);
}

void obj_btn_just_play::room_start() {
    obj_btn::room_start();
    alarm[0] = -1;
    // The hand points at Play only on the first menu visit; the flag is set at once, so the hint
    // does not depend on Play being pressed.
    if (gameProgress.num("firstEnterMenu") == 0) {
        gameProgress.set("firstEnterMenu", 1);   // saved with the next save
        alarm[0] = kHintFirst;
    } else {
        remove_click_hands();
    }
}

void obj_btn_just_play::room_end() {
    G().classick_push = 0;
    G().multi_push = 0;
    fade = 0;
}

void obj_btn_just_play::on_press(const engine::Touch& t) {
    if (tooltip_at(t.x, t.y)) return;
    // Keeps a tap on the mode panel from also starting the game when Play lies under it.
    for (obj_mod_panel* p : room().all<obj_mod_panel>())
        if (p->bbox().contains(t.x, t.y)) return;
    obj_btn::on_press(t);
}

void obj_btn_just_play::on_alarm(int n) {
    if (n != 0) return;
    alarm[0] = kHintRepeat;
    // Unlike the mode buttons, Play waits for any blocker to go, including that of the mode
    // dialog.
    if (room().exists<obj_scr_block>() || exit_screen_shows()) return;
    if (!click_hand_exists()) show_click_hand(*this, x, y);
    G().help_hend = 1;
    help_permision = 1;
}

void obj_btn_just_play::user_event(int n) {
    if (n == 0) {
        // Brings Play's hint in 5 steps instead of waiting for the usual delay; a mode button asks
        // for this after a hinted choice.
        alarm[0] = 5;
        return;
    }
    if (n != 15) return;
    engine::Game& g = game();
    Globals& v = G();
    switch (game_mod()) {
        case 0:
            v.start_ark_time = current_datetime();
            // help_permision is read before it is cleared below, so the launch that follows a hint
            // is reported as a first step and later ones are not.
            if (help_permision) send_event("first_step", "main_menu", "arcade");
            send_event("main_menu", "arcade_tap");
            send_event("main_menu", "arcade", "enter");
            help_permision = 0;
            v.currentStage = arcade_stage_choice();
            g.goto_room("room_arcade");
            break;
        case 1:
        case 4: g.goto_room("room_well"); break;
        case 2:
            v.start_play_time = current_datetime();
            v.Playsession += 1;
            if (help_permision) send_event("first_step", "main_menu", "classic_tap");
            else send_event("main_menu", "classic_tap");
            help_permision = 0;
            g.goto_room("room_play");
            break;
        case 3:
            if (help_permision) send_event("first_step", "main_menu", "online_tap");
            send_event("main_menu", "online_tap");
            help_permision = 0;
            // A count above zero ends the new-mode hint for online.
            gameProgress.set("online_push_counter", gameProgress.num("online_push_counter") + 1);
            g.goto_room("room_multiplayer_bookmaker");
            break;
        default: break;   // an unknown mode plays nothing
    }
    // Saved after the switch so that the raised online_push_counter is included.
    saveSettings();
}

void obj_btn_just_play::draw() {
    // Play holds back its pulse while the selector has mod_push set, so the two do not pulse
    // together.
    if (fade && !G().mod_push) {
        const double s = pulse.advance();
        draw_pulse("spr_play_instance_fade", x, y, _image_xscale, _image_yscale, s);
    } else {
        pulse.stop();
    }
    obj_btn::draw();
    draw_caption(caption, x + kCaptionShift * _image_xscale, y, kCaptionWidth, _image_xscale);
}

void obj_btn_just_play::dump_fields(nlohmann::json& j) const {
    j["fade"] = fade;
    j["help_permision"] = help_permision;
    // Without a picture there is no sprite to take a name from, so the field is left out.
    if (sprite_index != engine::no_sprite) j["picture"] = engine::sprites().at(sprite_index)->name;
}

}  // namespace shell
