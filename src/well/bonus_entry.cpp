/*
 * Counts down to the next bonus run of the well and draws the menu tile that starts it. The timer
 * object counts frames while the game runs and stores the end of the period as a date, from which
 * it works the frames out again at its first step and after a resume. The tile copies the timer's
 * open flag each step and draws its badge from it. Starting a run while the flag is 1 begins a new
 * period, which must be stored and saved before the room changes.
 */
#include "well/bonus_entry.h"

#include <algorithm>
#include <cmath>

#include "engine/async.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "shell/globals.h"
#include "shell/hands.h"
#include "shell/main_menu.h"
#include "shell/mode_select.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "shell/tooltip.h"
#include "well/dev_keys.h"

namespace well {

REGISTER_OBJECT(obj_well_bonus_timer);
REGISTER_OBJECT(obj_btn_bonus);

using shell::G;
using shell::gameProgress;
namespace gfx = engine::gfx;

namespace {

// Stored dates count in days, so seconds are divided by this before they are added to one: 3600 s
// is about 0.0417 of a day.
constexpr double kSecondsPerDay = 86400;

}  // namespace

// Turns the stored end date into frames left, folding an end that lies too far ahead (a clock set
// back, say) into one period: 2.5 periods ahead gives half a period. The result is 0 only once the
// end has passed.
int bonus_frames_left(double stored_end, double now) {
    if (!(now < stored_end)) return 0;   // the period has ended (a date of 0 included)
    double left = std::fmod((stored_end - now) * kSecondsPerDay, double(kBonusPeriodSeconds));
    // An end exactly whole periods ahead is a full period, never a free ready bonus.
    if (left <= 0) left = kBonusPeriodSeconds;
    // A remainder that rounds to no frames still counts as 1, because 0 means the bonus is open.
    return std::max(1, int(std::lround(left * kRoomSpeed)));
}

obj_well_bonus_timer* bonus_timer(engine::Room& r) { return r.first<obj_well_bonus_timer>(); }

// ---------------------------------------------------------------- the timer

void obj_well_bonus_timer::on_create() {
    well_bonus_time = kBonusPeriodSeconds;
    well_bonus_timer = 0;
    well_bonus_restore = gameProgress.num("well_bonus_restore", 0);
    well_bonus_counter = gameProgress.num("well_bonus_counter", 0);
    bonus_open = 0;
    // The frame count above is provisional; this flag makes the first step work out the real one
    // before anything is counted or stored.
    just_start = 1;
    bonus_min_timer = 0;
    // At 20 the first periodic store also writes the save file.
    cnt = 20;
    visible = false;
}

// Reads the stored end again and replaces the frame count with one taken from the clock, so time
// spent outside the game counts too.
void obj_well_bonus_timer::resynchronise() {
    well_bonus_restore = gameProgress.num("well_bonus_restore", 0);
    well_bonus_counter = gameProgress.num("well_bonus_counter", 0);
    well_bonus_timer = bonus_frames_left(well_bonus_restore, shell::current_datetime());
}

void obj_well_bonus_timer::step() {
    if (just_start) {
        resynchronise();
        shell::saveSettings();
        just_start = 0;
    }
    bonus_timer_dev_keys(*this);
    if (well_bonus_timer > 0) {
        --well_bonus_timer;
        bonus_open = 0;
    } else {
        bonus_open = 1;
    }
    // While a period runs, the end date is stored once in 61 steps (60 counting down, one
    // storing). Once the timer is 0 nothing more is stored, so the past end date stays and a
    // reload finds the bonus open.
    if (bonus_min_timer > 0) {
        --bonus_min_timer;
    } else if (well_bonus_timer != 0) {
        bonus_min_timer = 60;
        calculete_when_restore();
        // Only one store in 20 reaches the save file, about every 1220 steps: the counter goes
        // from 20 to 0, then up by one with each store.
        if (cnt == 20) {
            shell::saveSettings();
            cnt = 0;
        }
        ++cnt;
    }
}

void obj_well_bonus_timer::on_async(const engine::AsyncEvent& ev) {
    if (ev.kind != engine::AsyncKind::System) return;
    const auto it = ev.data.find("event_type");
    if (it == ev.data.end() || *it != "afterResume") return;
    resynchronise();
    shell::saveSettings();
}

// Changes only the count in memory; calculete_when_restore must follow before a save, or the old
// end date is what gets saved.
void obj_well_bonus_timer::restart_restore_timer() {
    well_bonus_timer = well_bonus_time * kRoomSpeed;
    cnt = 20;
}

// Derives the end date from the frames left, so while the game runs the frame count sets the end,
// not the date stored before.
void obj_well_bonus_timer::calculete_when_restore() {
    const double seconds = double(well_bonus_timer) / kRoomSpeed;
    well_bonus_restore = shell::current_datetime() + seconds / kSecondsPerDay;
    well_bonus_counter = seconds;
    gameProgress.set("well_bonus_restore", well_bonus_restore);
    gameProgress.set("well_bonus_counter", well_bonus_counter);
}

void obj_well_bonus_timer::dump_fields(nlohmann::json& j) const {
    j["well_bonus_timer"] = well_bonus_timer;
    j["seconds_left"] = well_bonus_timer / kRoomSpeed;
    j["bonus_open"] = bonus_open;
    j["just_start"] = just_start;
    j["bonus_min_timer"] = bonus_min_timer;
    j["cnt"] = cnt;
}

// ---------------------------------------------------------------- the tile

// The bonus run is a well run: it opens with the well.
bool obj_btn_bonus::locked() { return shell::mode_locked(1); }

void obj_btn_bonus::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_bonus");
    image_speed = 0;
    engine::text_set_halign(engine::HAlign::Center);
    caption_.set(shell::txt("int_bonus"), 75, 6);
    // The room-start fitting of a button made inside the dialog, as the other tiles.
    obj_btn::room_start();
    // Taken here as well as in step, so the flag is current before the tile's first step. Without
    // a timer in the room it keeps its value.
    if (obj_well_bonus_timer* t = bonus_timer(room())) bonus_open = t->bonus_open;
}

void obj_btn_bonus::step() {
    if (obj_well_bonus_timer* t = bonus_timer(room())) bonus_open = t->bonus_open;
    obj_btn::step();
}

void obj_btn_bonus::on_press(const engine::Touch& t) {
    if (shell::tooltip_at(t.x, t.y)) return;   // the press is the tooltip's
    if (!locked()) {
        obj_btn::on_press(t);
        return;
    }
    // A locked tile starts nothing: it only explains the lock, and not while another tooltip is
    // open or the tile is blurred.
    if (shell::tooltip_open() || blur) return;
    auto& tip = shell::open_tooltip(x, bbox_top(), shell::txt("unlock_new") + " 3", 2, false);
    tip.font = 42;
    tip.depth = std::min(tip.depth, depth - 10);
}

// Event 15 starts the run; other events are ignored. Every branch below ends in the well room,
// whether the bonus is open or not.
void obj_btn_bonus::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    shell::remove_click_hands();
    gameProgress.set("game_mod", 1);
    if (shell::obj_btn_mod* sel = r.first<shell::obj_btn_mod>()) sel->user_event(0);
    if (shell::obj_btn_just_play* play = r.first<shell::obj_btn_just_play>())
        play->sprite_index = engine::sprites().get(shell::mode_for(1)->picture);
    G().remoute_well_type = 1;
    obj_well_bonus_timer* timer = bonus_timer(r);
    if (bonus_open == 1 && timer) {
        // The new period reaches the save file before the room changes.
        timer->restart_restore_timer();
        timer->calculete_when_restore();
        shell::saveSettings();
    } else if (bonus_open == 1) {
        engine::log_line("bonus well: no timer in this room; the period is not restarted");
    } else if (shell::obj_services* svc = shell::services_controller()) {
        // An early bonus run: the free offer 11, the period goes on.
        svc->current_reward = 11;
        svc->user_event(4);
    }
    game().goto_room("room_well");
}

void obj_btn_bonus::draw() {
    const bool grey = locked();
    using gfx::Variant;
    gfx::sprite_ext(sprite_index, 0, x - 5, y + 5, _image_xscale, _image_yscale, 0, engine::colors::black,
                    0.5 * image_alpha, Variant::Silhouette);
    gfx::sprite_ext(sprite_index, 0, x, y, _image_xscale, _image_yscale, 0, engine::colors::white, image_alpha,
                    grey ? Variant::Grey : Variant::Normal);
    const double w = std::abs(sprite_width());
    if (caption_.width() > 0) {
        // Shrinks a wide caption to 90% of the tile and never enlarges it: a 400 px caption on a
        // 300 px tile gets 0.675. The second factor follows the drawn scale against the set one,
        // with a guard against dividing by zero.
        const double k = std::min(1.0, 0.9 * w / caption_.width()) * (_image_xscale / (image_xscale ? image_xscale : 1));
        caption_.draw(x - 4, y + 4, k, k, 0, engine::colors::black, 0.45 * image_alpha);
        caption_.draw(x, y, k, k, 0, grey ? engine::Color::rgb(200, 200, 200) : engine::colors::white, image_alpha);
    }
    // The badge sits 58 px in from the right edge: 92 px right of x on a 300 px tile at its set
    // scale.
    const double edge = x + (w / 2 - 58) * (_image_xscale / (image_xscale ? image_xscale : 1));
    // The lock takes precedence over the waiting badge; an unlocked tile with the bonus open shows
    // neither.
    if (grey) {
        shell::draw_sprite_shadowed(engine::sprites().get("spr_locked"), 0, edge, y, 0.6 * _image_xscale,
                                    0.6 * _image_yscale, 0, engine::colors::white, image_alpha, 0.5 * image_alpha);
    } else if (bonus_open == 0) {
        shell::draw_sprite_shadowed(engine::sprites().get("Shape_881"), 0, edge, y, _image_xscale, _image_yscale, 0,
                                    engine::colors::white, image_alpha, 0.5 * image_alpha);
    }
}

void obj_btn_bonus::dump_fields(nlohmann::json& j) const {
    j["bonus_open"] = bonus_open;
    j["locked"] = locked();
    j["badge"] = !locked() && bonus_open == 0;
    j["caption"] = caption_.text();
}

}  // namespace well
