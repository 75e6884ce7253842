#include "meta/obj_notificator.h"

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/room.h"
#include "meta/achievements.h"
#include "shell/analytics.h"
#include "shell/progress.h"

namespace meta {

REGISTER_OBJECT(obj_notificator);

namespace {
constexpr int kTurnFrames = 120;   // 2 s per banner already shown
}

void obj_notificator::on_create() { queue = room().count<obj_notificator>(); }

void obj_notificator::step() {
    // Always in front of the Back button, whose depth dialogs move.
    if (engine::Instance* back = room().first_named("obj_btn_back")) depth = back->depth - 3;

    if (draw_notification != 1 || ach_nmb < 0) return;
    if (ach_nmb >= static_cast<int>(ach_struct.size())) {
        engine::log_line("achievements: banner for unknown record " + std::to_string(ach_nmb) + "; dropped");
        destroy();
        return;
    }
    if (count < (queue - 1) * kTurnFrames) {
        ++count;
        return;
    }

    const double w = room().width();
    switch (steps) {
        case 0: {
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
            if (x < w - 200) arrive();
            break;
        case 2:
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
    step_ = 0;
    steps = 2;
}

void obj_notificator::draw_gui() {
    if (draw_notification != 1) return;
    namespace gfx = engine::gfx;
    // The banner plate with the trophy's place at its right end.
    gfx::set_alpha(1);
    gfx::set_color(engine::Color::hex(0x1D52A0));
    gfx::roundrect(x - 485, banner_y - 95, x + 230, banner_y + 95, 40);
    gfx::set_color(engine::Color::hex(0x4FA3F7));
    gfx::roundrect(x - 477, banner_y - 87, x + 222, banner_y + 87, 34);
    gfx::set_color(engine::Color::hex(0x2467C8));
    gfx::roundrect(x - 477, banner_y, x + 222, banner_y + 87, 34);
    gfx::set_color(engine::Color::hex(0xF2C230));
    gfx::circle(x + 150, banner_y - 18, 55);
    gfx::reset_state();
}

void obj_notificator::room_end() { destroy(); }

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
