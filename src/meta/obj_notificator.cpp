/*
 * Runs one achievement banner as a small state machine driven by step(). It first waits out its
 * place in the queue, then moves through steps 0 to 3, with step_ serving as slide speed in some
 * states and as a frame counter in another. The record's progress and the events are written by
 * arrive() at the end of the slide in, so a banner whose room ends earlier leaves them unwritten.
 */
#include "meta/obj_notificator.h"

#include "engine/game.h"
#include "engine/gfx.h"
#include "shell/screen.h"
#include "engine/log.h"
#include "engine/room.h"
#include "meta/achievements.h"
#include "shell/analytics.h"
#include "engine/audio.h"
#include "shell/progress.h"
#include "shell/sound.h"

namespace meta {

REGISTER_OBJECT(obj_notificator);

namespace {
constexpr int kTurnFrames = 120;   // 2 s per banner already shown
}

void obj_notificator::on_create() { queue = room().count<obj_notificator>(); }

void obj_notificator::step() {
    // Always in front of the Back button, whose depth dialogs move.
    if (engine::Instance* back = room().first_named("obj_btn_back")) depth = back->depth - 3;

    // Nothing runs, not even the queue wait, until both fields have been filled in after creation.
    if (draw_notification != 1 || ach_nmb < 0) return;
    // arrive() indexes ach_struct without a check of its own, so an index past the end has to be
    // stopped here.
    if (ach_nmb >= static_cast<int>(ach_struct.size())) {
        engine::log_line("achievements: banner for unknown record " + std::to_string(ach_nmb) + "; dropped");
        destroy();
        return;
    }
    // The third banner in a room has queue 3 and waits 2 * 120 = 240 frames; the first has queue 1
    // and starts at once.
    if (count < (queue - 1) * kTurnFrames) {
        ++count;
        return;
    }

    const double w = room().width();
    switch (steps) {
        case 0: {
            if (shell::gameProgress.num("sound") == 1) shell::sound_play_above_fon_n("snd_achiv", 3);
            auto& s = game().services();
            if (shell::gameProgress.num("vibration") == 1 && s.device.vibration_supported && s.device_services)
                s.device_services->vibrate(300);
            steps = 1;
            break;
        }
        case 1:
            // Accelerates in: 0, 1, 2, ... px a frame.
            x -= step_;
            ++step_;
            // The strict test means the banner stops at the first position left of w - 200, so the
            // overshoot depends on the speed reached.
            if (x < w - 200) arrive();
            break;
        case 2:
            // The increment comes before the test, so with wait at 60 the slide out is set up on
            // the 61st frame. Clearing step_ makes that slide start from speed 0.
            if (++step_ > wait) {
                step_ = 0;
                steps = 3;
            }
            break;
        case 3:
            x += step_;
            ++step_;
            if (x > w + 600) destroy();
            break;
    }
}

void obj_notificator::arrive() {
    const achievement_record& r = ach_struct[ach_nmb];
    // A record with a reward of 50 goes to -1 and one with 0 goes to -2.
    shell::gameProgress.set(r.achiv + "_progress", r.achiv_reward > 0 ? -1 : -2);

    auto& s = game().services();
    if (s.games && s.games->available() && ach_has_service_code(r)) s.games->post_achievement(r.achiv_code, 100);

    shell::send_event("achievments", r.achiv);
    const std::string& here = room().name();
    std::string mode;
    bool new_player = false;
    if (here == "room_arkade_stage") {
        mode = "arcade";
        new_player = shell::gameProgress.num("ark_hlp_stage") < 2;
    } else if (here == "room_play") {
        mode = "classic";
        new_player = shell::gameProgress.num("coinsRecord") < 5;
    }
    if (new_player) shell::send_event("first_step", mode, "progress", "achivments", r.achiv);
    shell::send_event(mode, "progress", "achivments", r.achiv);

    ach_check_active();
    // step_ still holds the slide speed here; without the reset the hold would be cut short by
    // that many frames.
    step_ = 0;
    steps = 2;
}

void obj_notificator::draw_gui() {
    if (draw_notification != 1) return;
    const engine::SpriteId plate = engine::sprites().get("spr_ach_notification");
    shell::draw_sprite_shd(plate, x, banner_y);
    shell::draw_sprite_shd(engine::sprites().get("spr_ach_notification_kubok"), x + 150, banner_y - 18);
    engine::text_set_halign(engine::HAlign::Center);
    text_img.set(text, 50, 0);
    const engine::Sprite* p = engine::sprites().at(plate);
    const double half = p ? p->width / 2 : 450;
    // Text is only ever shrunk: with half at 450, a 600 wide text is drawn at 0.75 and a 300 wide
    // one at 1.
    textscale = text_img.width() > half ? half / text_img.width() : 1;
    text_img.draw(x - 200 - 3, banner_y - 10 + 3, textscale, textscale, 0, engine::colors::black, 0.4);
    text_img.draw(x - 200, banner_y - 10, textscale, textscale, 0, engine::colors::white, 1);
}

void obj_notificator::room_end() {
    engine::audio().stop_sound(engine::audio().sound("snd_achiv"));
    destroy();
}

void obj_notificator::dump_fields(nlohmann::json& out) const {
    out["draw_notification"] = draw_notification;
    out["ach_nmb"] = ach_nmb;
    out["text"] = text;
    out["queue"] = queue;
    out["count"] = count;
    out["steps"] = steps;
    out["step"] = step_;
}

}  // namespace meta
