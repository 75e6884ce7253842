/*
 * Drives what follows a decided level: the win panel with its stars, reward box and Next button,
 * the lose panel with its OK, and the panel for a finished arcade. Each panel makes a blocker,
 * takes its depth from it and removes it when it goes. The buttons act in user event 15. On a
 * first pass the box shrinks, sends the win panel sliding out and creates the chest; otherwise
 * Next is offered at once. Panels hold their partners through references, which are tested for
 * null before use.
 */
#include "arcade/panels.h"

#include <algorithm>
#include <cmath>

#include "arcade/control.h"
#include "arcade/rules.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "meta/chest.h"
#include "meta/free_offer.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/hands.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/sound.h"
#include "shell/texts.h"
#include "shot/coin_effects.h"

namespace arcade {

REGISTER_OBJECT(obj_win_panel_ark);
REGISTER_OBJECT(obj_btn_ok_ark);
REGISTER_OBJECT(obj_btn_restart_ark);
REGISTER_OBJECT(obj_btn_ok_arkx2);
REGISTER_OBJECT(obj_lose_panel);
REGISTER_OBJECT(obj_arkade_comlited);
REGISTER_OBJECT(obj_want_more);

namespace gfx = engine::gfx;
using engine::game;
using shell::G;
using shell::gameProgress;

namespace {

engine::SpriteId spr(const char* name) { return engine::sprites().get(name); }

// The shadow's offset grows with the text scale, so it keeps its distance in proportion while the
// words pulse.
void words_with_shadow(const engine::TextImage& t, double x, double y, double s = 1,
                       engine::Color c = engine::colors::white, double alpha = 1) {
    t.draw(x - 4 * s, y + 4 * s, s, s, 0, engine::colors::black, 0.45 * alpha);
    t.draw(x, y, s, s, 0, c, alpha);
}


// A larger depth lies further back, so one more than the blocker's puts Back underneath it.
// Without a blocker nothing changes.
void back_behind(engine::Room& r, const shell::obj_scr_block* b) {
    if (!b) return;
    for (engine::Instance* back : r.all_named("obj_btn_back")) back->depth = b->depth + 1;
}

// Clears the shared help_hend flag together with the hands, so the flag does not outlive the hand
// it stands for.
void remove_click_hands(engine::Room& r) {
    G().help_hend = 0;
    for (shell::obj_hand_click* h : r.all<shell::obj_hand_click>()) h->destroy();
}

obj_st_room_control* controller(engine::Room& r) { return r.first<obj_st_room_control>(); }

}  // namespace

// ---------------------------------------------------------------- star and sign frames

double win_star_scale(int i, int f) {
    // Each star starts 17 frames after the one before it; k is its own frame count. It appears at
    // k = 1 with scale 5.67, shrinks by a third per frame to 1.33 at k = 14, and rests at 1 from k
    // = 15. Star 2 therefore starts at frame 18 and settles at frame 32.
    const int k = f - 17 * (i - 1);
    if (k < 1) return 0;
    if (k >= 15) return 1;
    return 6 - k / 3.0;
}

// Chosen so that the sign starts when the last star has settled: three stars give 49, the very
// frame on which star 3 reaches 1, and one star gives 17, two frames after star 1 does.
int victory_start_frame(int stars) { return 16 * stars + 1; }

// ---------------------------------------------------------------- win panel

void obj_win_panel_ark::on_create() {
    sprite_index = spr("spr_win_panel_ark");
    image_speed = 0;
    engine::Room& r = room();
    shell::obj_scr_block& b = shell::modal_block(engine::colors::black, 0.6, this, 1);
    block = &b;
    depth = b.depth - 1;
    back_behind(r, &b);
    // Only the stage name is prepared here. The controller fills in stars and banner_stage after
    // creation, so whatever depends on them waits for the steps and draw().
    const obj_st_room_control* c = controller(r);
    engine::text_set_halign(engine::HAlign::Center);
    text_rnd.set(shell::txt("stage") + " " + std::to_string(c ? c->_stage : level_stage(G().select_edit_room)) + " " +
                     shell::txt("compl"),
                 55, 6);
    victory_words.set(shell::txt("pic_victory"), 72, 6);
}

void obj_win_panel_ark::show() {
    engine::Room& r = room();
    if (gameProgress.num("sound") == 1) shell::sound_play_above_fon("snd_win", 3);
    delay = 0;
    // Next and the reward box share this spot, so only one of them may be visible at a time.
    const double bx = r.width() / 2.0, by = bbox_bottom() - 170;
    auto& next = r.create<obj_btn_restart_ark>(bx, by, depth - 1);
    next.visible = false;
    // Next ignores its tap event unless lose is 0.
    next.lose = 0;
    obj_restart = &next;
    const obj_st_room_control* c = controller(r);
    // On a first pass the box covers the place and Next stays hidden until the panel has slid out;
    // a replayed level shows Next at once.
    if (c && c->reward == 1) {
        auto& box = r.create<obj_btn_ok_ark>(bx, by, depth - 1);
        box.reward = 1;
        box.x2 = 1;
        reward_btn = &box;
        back_behind(r, block.get());
    } else {
        next.visible = true;
    }
}

void obj_win_panel_ark::step() {
    engine::Room& r = room();
    if (delay == 1) {
        // While a notificator is up, the panel stays undrawn and its frame count stands still, so
        // the star animation is not lost behind it.
        if (r.first_named("obj_notificator")) return;
        show();
    }
    // Counts only after show(), and it is the clock for the stars as well as for the victory sign.
    ++count;
    // The victory sign: grows in, then pulses between 1 and 1.1.
    if (drw_win == 0 && count >= victory_start_frame(stars)) drw_win = 1;
    if (drw_win == 1) {
        wscale += wscale_step;
        // The growing step is swapped for the slower 0.005 once the sign passes 1.1; states 2 and
        // 3 then alternate for as long as the panel lives.
        if (wscale > 1.1) drw_win = 2, wscale_step = 0.005;
    } else if (drw_win == 2) {
        wscale -= wscale_step;
        if (wscale <= 1) drw_win = 3;
    } else if (drw_win == 3) {
        wscale += wscale_step;
        if (wscale > 1.1) drw_win = 2;
    }
    slide();
}

void obj_win_panel_ark::slide() {
    engine::Room& r = room();
    const double w = r.width();
    const double before = x;
    if (swipeout == 1) {
        x += delta;
        // Two sprite widths beyond the right edge, so the whole panel is out of sight before it is
        // hidden.
        if (x > w + 2 * sprite_width()) {
            swipeout = 0;
            if (obj_btn_restart_ark* n = obj_restart.get()) n->visible = true;
            visible = false;
        }
    }
    if (swipein == 1) {
        // After a finished stage the panel does not come back: the map opens instead of the return
        // slide.
        if (banner_stage != 0) {
            game().goto_room("room_arcade");
            swipein = 0;
            return;
        }
        x -= 80;
        // The last step of 80 lands between 19 short of the middle and just under 61 past it. If
        // short, state 2 adds 4 per step: at width 1152, x 557 goes to 577 in five steps. State 3
        // then takes off 1 per step and snaps to the exact middle.
        if (x < w / 2 + 61) swipein = 2;
    } else if (swipein == 2) {
        if (x < w / 2) x += 4;
        else swipein = 3;
    } else if (swipein == 3) {
        if (x > w / 2) x -= 1;
        else x = w / 2, swipein = 0;
    }
    // Next is a separate instance, so it has to be moved along whenever the panel moves.
    if (x != before)
        if (obj_btn_restart_ark* n = obj_restart.get()) n->x = x;
}

void obj_win_panel_ark::on_global_release(const engine::Touch&) {
    // Passes only when the panel has slid out and is hidden. Once the chest is gone too, a release
    // anywhere counts as a tap on Next.
    if (delay != 0 || swipein != 0 || swipeout != 0 || visible) return;
    if (room().exists<meta::obj_chest>()) return;
    if (obj_btn_restart_ark* n = obj_restart.get()) n->user_event(15);
}

void obj_win_panel_ark::draw() {
    if (delay == 1) return;
    draw_self();
    const engine::Room& r = room();
    const bool sliding = swipein != 0 || swipeout != 0;
    if (banner_stage != 0 && !sliding) {
        gfx::sprite(spr("spr_stage_compl"), 0, r.width() / 2.0, bbox_top() + 24);
        words_with_shadow(text_rnd, r.width() / 2.0, bbox_top() - 80, text_rnd.fit_scale(580));
    }
    const engine::SpriteId empty = spr("spr_empty_star"), full = spr("spr_ark_stars");
    for (int i = 0; i < 3; ++i) gfx::sprite(empty, 0, x + (i - 1) * 250, y - 220);
    if (drw_win != 0) {
        gfx::sprite_ext(spr("spr_victory"), G().spr_loc_index, x, r.height() / 2.0, wscale, wscale, 0,
                        engine::colors::white, 1);
        words_with_shadow(victory_words, x, r.height() / 2.0 - 6, wscale * victory_words.fit_scale(560));
    }
    for (int i = 1; i <= 3; ++i) {
        // The first star is drawn whatever the count; the second and third need stars to reach
        // their number.
        if (i > 1 && stars < i) break;
        const double s = win_star_scale(i, count);
        if (s <= 0) continue;
        gfx::sprite_ext(full, 0, x + (i - 2) * 250, y - 220, s, s, 0, engine::colors::white, 1);
    }
}

void obj_win_panel_ark::room_end() {
    // The blocker and both buttons are instances of their own, so the panel has to take them along
    // when the room ends.
    if (shell::obj_scr_block* b = block.get()) b->destroy();
    if (obj_btn_restart_ark* n = obj_restart.get()) n->destroy();
    if (obj_btn_ok_ark* b = reward_btn.get()) b->destroy();
    text_rnd.clear();
}

void obj_win_panel_ark::dump_fields(nlohmann::json& j) const {
    j["stars"] = stars;
    j["banner_stage"] = banner_stage;
    j["delay"] = delay;
    j["count"] = count;
    j["swipein"] = swipein;
    j["swipeout"] = swipeout;
    j["drw_win"] = drw_win;
}

// ---------------------------------------------------------------- reward box and OK

void obj_btn_ok_ark::on_create() {
    sprite_index = spr("spr_btn_blank_blue");
    image_speed = 0;
    adaptive = 0;
    obj_btn::on_create();
    engine::text_set_halign(engine::HAlign::Center);
    words.set(shell::txt("pic_ok"), 60, 6);
}

void obj_btn_ok_ark::on_press(const engine::Touch& t) {
    // A second press during the shrinking would run the tap event again.
    if (destroy_anim) return;
    obj_btn::on_press(t);
}

void obj_btn_ok_ark::step() {
    engine::Room& r = room();
    ++frames;
    // reward is set by the creator after on_create has run, so the change from OK button to box
    // has to wait for the first step.
    if (reward == 1 && frames == 1) {
        sprite_index = spr("spr_reward_box");
        image_xscale = image_yscale = 0.5;
        _image_xscale = _image_yscale = 1;
    }
    if (help_time > 0 && !destroy_anim) --help_time;
    if (help_time == 0 && !destroy_anim) {
        // -1 stops the countdown for good, so the pointing hand is offered once per button.
        help_time = -1;
        if (!r.exists<shell::obj_hand_click>()) {
            shell::show_click_hand(*this, x, y);
            G().help_hend = 1;
            help_permision = 1;
        }
    }
    if (destroy_anim == 1) {
        image_xscale -= 0.1;
        image_yscale = image_xscale;
        // The box starts at 0.5 and loses 0.1 per step, so it is gone after about five steps. The
        // panel then starts to leave and the chest is created above the top edge.
        if (image_xscale < 0.1) {
            for (obj_win_panel_ark* p : r.all<obj_win_panel_ark>()) p->swipeout = 1;
            if (auto* chest = dynamic_cast<meta::obj_chest*>(
                    r.create_named("obj_chest", r.width() / 2.0, -400, depth - 2))) {
                chest->multi = 1;
                chest->revward_numb = std::to_string(G().select_edit_room + 8);
                chest->x2 = 1;
                chest->grant.source = "arcade_lvl";
                chest->check_chest = 1;
                // Set only when a chest was really created. Until then the controller's room end
                // still grants the reward, so leaving during the shrinking does not lose it.
                if (obj_st_room_control* c = controller(r)) c->chest_made = 1;
            }
            destroy();
            return;
        }
    }
    obj_btn::step();
}

void obj_btn_ok_ark::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    shell::saveSettings();
    remove_click_hands(r);
    help_permision = 0;
    if (reward == 1) {
        // The tap only starts the shrinking; step() makes the chest when it is over.
        destroy_anim = 1;
        return;
    }
    // The lose panel's OK: the level again from its start.
    for (obj_lose_panel* p : r.all<obj_lose_panel>()) p->destroy();
    game().room_restart();
}

void obj_btn_ok_ark::draw() {
    if (reward == 1) {
        // A sway of 4 percent either way, repeating about every 75 frames. It multiplies the drawn
        // size only and leaves the stored scales alone.
        const double bob = 1 + 0.04 * std::sin(frames / 12.0);
        gfx::sprite_ext(sprite_index, 0, x, y, image_xscale * _image_xscale * bob, image_yscale * _image_yscale * bob,
                        0, engine::colors::white, image_alpha);
        return;
    }
    shell::draw_sprite_shadowed(sprite_index, 2, x, y, _image_xscale, _image_yscale, 0, engine::colors::white, 1);
    words_with_shadow(words, x, y, _image_xscale * words.fit_scale(sprite_width() - 60));
}

void obj_btn_ok_ark::dump_fields(nlohmann::json& j) const {
    j["reward"] = reward;
    j["destroy_anim"] = destroy_anim;
    j["help_time"] = help_time;
}

// ---------------------------------------------------------------- Next

void obj_btn_restart_ark::on_create() {
    sprite_index = spr("spr_btn_blank_blue");
    image_speed = 0;
    adaptive = 0;
    obj_btn::on_create();
    engine::text_set_halign(engine::HAlign::Center);
    words.set(shell::txt("next"), 60, 6);
    const double room_for_text = sprite_width() - 50;
    // Shrinks words that are too wide and never enlarges short ones: 400 wide in a room of 300
    // gives 0.75.
    text_scale = words.width() > room_for_text ? room_for_text / words.width() : 1;
}

void obj_btn_restart_ark::user_event(int ev) {
    if (ev != 15 || lose != 0) return;
    shell::Globals& v = G();
    const int n = v.select_edit_room;
    const int s = level_stage(n);
    if (gameProgress.num("ark_hlp_stage") < 2)
        shell::send_event("first_step", "arcade", "lvl_" + std::to_string(n), "next_tap");
    else
        shell::send_event("arcade", "lvl_" + std::to_string(n), "next_tap");
    // Back to the map after the last level, or at a stage's ninth level while the next stage is
    // closed. Level 9 with stage 2 closed goes to the map; with it open, level 10 starts.
    if (n >= kLastLevel || (level_in_stage(n) == 9 && !stage_open(s + 1))) {
        game().goto_room("room_arcade");
        return;
    }
    v.select_edit_room = n + 1;
    // currentStage counts from 0, so the old stage's number is already the new stage's index:
    // going from level 9 to 10 stores 1, while level 10 lies in stage 2.
    if (level_in_stage(n + 1) == 1) v.currentStage = s;
    // The room restarts in place; select_edit_room must be set by then, because the creation code
    // loads the level it names.
    game().room_restart();
}

void obj_btn_restart_ark::draw() {
    shell::draw_sprite_shadowed(sprite_index, 2, x, y, _image_xscale, _image_yscale, 0, engine::colors::white, 1);
    words_with_shadow(words, x, y, text_scale * _image_xscale);
}

// ---------------------------------------------------------------- x3

void obj_btn_ok_arkx2::on_create() {
    sprite_index = spr("spr_btn_x3");
    image_speed = 0;
    adaptive = 0;
    obj_btn::on_create();
    image_xscale = image_yscale = scale;
    engine::text_set_halign(engine::HAlign::Center);
    words.set("x3", 64, 6);
}

void obj_btn_ok_arkx2::on_press(const engine::Touch& t) {
    // Presses are ignored until the pop-in is over.
    if (start) return;
    obj_btn::on_press(t);
}

void obj_btn_ok_arkx2::step() {
    if (start == 1) {
        if (step_ == 1) {
            scale += scale_step;
            // Grows past 1.4, then settles back to 1.2 or just below. Only then does the chest
            // icon join it, so the icon does not have to follow the scaling.
            if (scale > 1.4) step_ = 2;
        } else {
            scale -= scale_step;
            if (scale <= 1.2) {
                start = 0;
                auto& ico = room().create<meta::obj_chest_ico_idle>(x + 90, y, depth - 1);
                ico.image_xscale = ico.image_yscale = 0.3;
            }
        }
        image_xscale = image_yscale = scale;
    }
    obj_btn::step();
}

void obj_btn_ok_arkx2::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    shell::saveSettings();
    back_behind(r, r.first<shell::obj_scr_block>());
    meta::free_offer_grant(7);
}

void obj_btn_ok_arkx2::draw() {
    shell::draw_sprite_shadowed(sprite_index, 0, x, y, image_xscale * _image_xscale, image_yscale * _image_yscale, 0,
                                engine::colors::white, 1);
    words_with_shadow(words, x - 120 * scale, y, scale * _image_xscale);
}

void obj_btn_ok_arkx2::on_destroy() {
    // The icon is made by this button but not linked to it, so it is removed by type, along with
    // any other icon of that type in the room.
    for (meta::obj_chest_ico_idle* i : room().all<meta::obj_chest_ico_idle>()) i->destroy();
}

// ---------------------------------------------------------------- lose panel

void obj_lose_panel::on_create() {
    sprite_index = spr("spr_lose_panel_ark");
    image_speed = 0;
    engine::Room& r = room();
    shell::obj_scr_block& b = shell::modal_block(engine::colors::black, 0.6, this, 1);
    block = &b;
    depth = b.depth - 1;
    shot::play_sound("snd_lose");
    // Back gets the panel's own depth, one in front of the blocker, whereas the win panel puts it
    // behind.
    for (engine::Instance* back : r.all_named("obj_btn_back")) back->depth = depth;
    auto& ok = r.create<obj_btn_ok_ark>(r.width() / 2.0, r.height() / 2.0 + 200, depth - 1);
    // 0 turns the shared button class into the plain OK, which restarts the level; 1 would make it
    // a reward box.
    ok.reward = 0;
    btn_ok = &ok;
    engine::text_set_halign(engine::HAlign::Center);
    title.set(shell::txt("pic_game_over"), 64, 6);
}

// A kept room can start again with the panel still in it. Removing it here also removes its
// blocker and OK button through on_destroy.
void obj_lose_panel::room_start() { destroy(); }

void obj_lose_panel::draw() {
    draw_self();
    // The middle of the panel's height without its lowest 200 units.
    const double ty = bbox_top() + (sprite_height() - 200) / 2;
    shell::draw_sprite_shadowed(spr("spr_lose"), G().spr_loc_index, x, ty, 1, 1, 0, engine::colors::white, 1);
    words_with_shadow(title, x, ty - 8, title.fit_scale(620));
}

void obj_lose_panel::on_destroy() {
    if (shell::obj_scr_block* b = block.get()) b->destroy();
    if (obj_btn_ok_ark* b = btn_ok.get()) b->destroy();
}

// ---------------------------------------------------------------- all levels passed

void obj_arkade_comlited::on_create() {
    sprite_index = spr("spr_arkade_comlited");
    image_speed = 0;
    // Starts left of the room's edge; step() slides it in.
    x = -sprite_width();
    shell::obj_scr_block& b = shell::modal_block(engine::colors::black, 0.6, this, 1);
    block = &b;
    depth = b.depth - 1;
    engine::text_set_halign(engine::HAlign::Center);
    words.set(shell::txt("arc_compl"), 70, 6);
    // The test avoids dividing by zero when the words have no width.
    text_scale = words.width() > 0 ? (sprite_width() - 170) / words.width() : 1;
    text_scale = std::min(text_scale, 1.0);
}

void obj_arkade_comlited::step() {
    engine::Room& r = room();
    const double mid = r.width() / 2.0;
    if (swipe == 1) {
        x += 80;
        // The panel overshoots the middle by 61 to 141, comes back in steps of 30 to at most 30
        // short of it, and creeps forward by 10 before it snaps to the exact middle.
        if (x > mid + 61) swipe = 2;
    } else if (swipe == 2) {
        if (x > mid) x -= 30;
        else swipe = 3;
    } else if (swipe == 3) {
        if (x < mid) x += 10;
        else {
            x = mid;
            swipe = 0;
            // The button is created only when the panel rests, so it needs no moving along during
            // the slide.
            auto& b = r.create<obj_want_more>(mid, bbox_bottom() - 100 - sprite_height() / 8, depth - 3);
            but = &b;
        }
    }
    if (swipe == 0) {
        alpha_new += d;
        // The glow's alpha swings between about 0.21 and 0.99, turning at each end, and takes 78
        // steps each way.
        if (alpha_new >= 0.99) d = -0.01;
        if (alpha_new <= 0.21) d = 0.01;
    }
}

void obj_arkade_comlited::draw() {
    draw_self();
    if (swipe != 0) return;
    gfx::sprite_ext(spr("spr_fade"), 0, x, y, sprite_width() / 960.0, sprite_height() / 1400.0, 0,
                    engine::colors::white, alpha_new);
    words_with_shadow(words, x, y - 150, text_scale);
}

void obj_arkade_comlited::on_global_release(const engine::Touch& t) {
    // The button handles its own tap. Elsewhere on the panel a release does nothing, and outside
    // it the panel closes, even during the slide.
    if (obj_want_more* b = but.get(); b && b->bbox().contains(t.x, t.y)) return;
    if (!bbox().contains(t.x, t.y)) destroy();
}

void obj_arkade_comlited::on_destroy() {
    if (obj_want_more* b = but.get()) b->destroy();
    if (shell::obj_scr_block* b = block.get()) b->destroy();
    // Each way of closing ends here, so destroying the panel also means leaving for the main menu.
    game().goto_room("room_main_menu");
}

void obj_want_more::on_create() {
    sprite_index = spr("spr_btn_green");
    image_speed = 0;
    adaptive = 0;
    obj_btn::on_create();
    engine::text_set_halign(engine::HAlign::Center);
    words.set(shell::txt("i_wont_more"), 70, 6);
    text_scale = words.width() > 0 ? std::min(1.0, (sprite_width() - 120) / words.width()) : 1;
}

void obj_want_more::user_event(int n) {
    if (n != 15) return;
    shell::send_event("arcade", "I want more");
    // The panel's on_destroy removes this button and changes the room, so the tap needs no
    // navigation of its own.
    for (obj_arkade_comlited* p : room().all<obj_arkade_comlited>()) p->destroy();
}

void obj_want_more::draw() {
    shell::draw_sprite_shadowed(sprite_index, 0, x, y, _image_xscale, _image_yscale, 0, engine::colors::white, 1);
    words_with_shadow(words, x, y, text_scale * _image_xscale);
}

}  // namespace arcade
