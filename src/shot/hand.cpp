/*
 * Runs the hand's turn from frame to frame. step() works out all_stop afresh, keeps unshot coins
 * on the hand, lets calc_shot() turn the drag into shot values and calls the turn-end pass while
 * ex_coin is 0. A release launches with the values the last step left and sets ex_coin back to 0,
 * which makes the next pass due. can_create_coin carries the supply of the next coin over the
 * frames a flight takes. draw() also sets image_angle, so the coin is placed in a step by the
 * angle the drawing before it chose.
 */
#include "shot/hand.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "meta/achievements.h"
#include "physics/body.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/hands.h"
#include "shell/modal.h"
#include "shell/obj_btn.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "shot/classic_rules.h"
#include "shot/coin.h"
#include "shot/coin_effects.h"
#include "shot/counter.h"
#include "shot/level_base.h"
#include "shot/seams.h"
#include "shot/shot_calc.h"
#include "shot/table.h"

namespace shot {

REGISTER_OBJECT(obj_n_joystick);
REGISTER_OBJECT(obj_aim_sector);

namespace gfx = engine::gfx;
using engine::lengthdir_x;
using engine::lengthdir_y;
using shell::G;
using shell::gameProgress;

namespace {

bool well_room(const std::string& r) { return shell::is_well_room(r); }

bool blocker_in_front(const engine::Instance& inst) { return shell::obj_btn::behind_modal_blocker(inst); }

}  // namespace

// ---------------------------------------------------------------- creation and rooms

void obj_n_joystick::on_create() {
    skeleton.set_skeleton("hand");
    skeleton.set_animation("idle_0");
    skeleton.set_skin("skin_0");
    level_compl = 0;
    // Looks at 55 keys, Room_0 to Room_54, and counts each whose saved number is above 0.
    for (int n = 0; n <= 54; ++n)
        if (gameProgress.num("Room_" + std::to_string(n)) > 0) ++level_compl;
    strong_hand = gameProgress.num("current_hand_skin") == 1 ? 1 : 0;
    // A starting place only: the first resting frame in step() works it out again from the view
    // and the background.
    countX = room().width() - 225;
    engine::text_set_halign(engine::HAlign::Center);
    // These two are set once, since draw() only places them; the well-played words are set as they
    // are drawn.
    play_h_.set(shell::txt("play_h"), 36, 1);
    tow_h_.set(shell::txt("tow_h"), 36, 1);
}

void obj_n_joystick::room_start() {
    // A room kept for a store trip survives that one trip only.
    room().set_persistent(false);
    lost_score = 0;
    destroyedCoins = 0;
    // A hand kept through a store trip is not created again, so a skin changed meanwhile is picked
    // up here and not in on_create().
    skeleton.set_skin("skin_" + std::to_string(int(gameProgress.num("current_hand_skin"))));
    if (room().name() == "room_study") study_room_start(*this);
}

// The hand goes with its room unless the room is kept. A kept hand comes back with its tower
// count, snapshot and turn flags; room_start() clears only the two counts of broken coins.
void obj_n_joystick::room_end() {
    if (!room().persistent()) destroy();
}

void obj_n_joystick::on_alarm(int n) {
    // The turn-end pass sets this alarm to 60 when the tutorial's tower has grown, so the
    // well-played ribbon shows for a while before the menu.
    if (n == 0) game().goto_room("room_main_menu");
}

// The offset is an angle and a length, so the coin swings round the hand as it turns. At
// image_angle 0 it lies 66 px to the left and about 2 px lower; at 90 it lies almost straight
// below.
engine::Vec2 obj_n_joystick::coin_point() const {
    return {x + lengthdir_x(coin_dis, coin_dir + image_angle), y + lengthdir_y(coin_dis, coin_dir + image_angle)};
}

int obj_n_joystick::tower_count(engine::Room& r) { return scored_coins(r); }

obj_n_coin& obj_n_joystick::create_coin_instance() {
    const engine::Vec2 sp = obj_table::spawn_point();
    return room().create<obj_n_coin>(sp.x, sp.y, -1);
}

obj_n_coin& obj_n_joystick::create_preview_instance() { return create_coin_instance(); }

obj_n_coin& obj_n_joystick::make_coin() {
    obj_n_coin& c = create_coin_instance();
    // In the tutorial the coin point is not worked out: the coin goes where _x, _y and angle
    // already say, and glue_waiting_coins() leaves it there too.
    if (room().name() != "room_study") {
        const engine::Vec2 p = coin_point();
        _x = p.x, _y = p.y;
        // Coins are placed with the opposite sign to the drawn angle: a hand drawn at 30 holds its
        // coin at -30.
        angle = -image_angle;
    }
    c.place(_x, _y, angle);
    // The waiting coin is a body of the world like any other: the hand sets
    // its pose every frame, and a coin knocked loose meets it.
    c.set_physics(true);
    c._new = 1;
    coin = &c;
    // Idle again. In the turn-end pass ex_coin is already 1 by now, so no second coin is due until
    // a release or a finished flight sets it back to 0.
    can_create_coin = 0;
    return c;
}

// While the controller made here exists, step() holds all_stop and drag at 0, so the hand takes no
// press and no pass runs. The "fake_coin_end" message then gets the coin made.
void obj_n_joystick::start_supply_flight() {
    auto& f = room().create<obj_fake_coin_controller>(x, y, -100);
    f.target = room().first<obj_table>();
    f.table_right = 1;
}

// ---------------------------------------------------------------- the frame

void obj_n_joystick::glue_waiting_coins() {
    const bool study = room().name() == "room_study";
    for (obj_n_coin* c : room().all<obj_n_coin>()) {
        // A flying preview does not count as movement, since aiming must go on while it shows the
        // path.
        if (c->fly && !c->ghost_coin) all_stop = 0;
        // Put back every frame, so whatever the world did to an unshot coin since the last step is
        // undone before the next shot.
        if (!c->shot_done && !study) {
            const engine::Vec2 p = coin_point();
            _x = p.x, _y = p.y;
            angle = -image_angle;
            c->place(_x, _y, angle);
        }
    }
}

void obj_n_joystick::step() {
    engine::Room& r = room();
    // Starts at 1 and can only be taken down: by a supply flight, or in glue_waiting_coins() by a
    // flying coin.
    all_stop = 1;
    if (r.exists<obj_fake_coin_controller>()) all_stop = 0, drag = 0;
    polka_help = 0;
    if (G().help_hend && !help_permision) drag = 0;
    visual_power_percent = power_percent;
    if (engine::Instance* shelf = r.first_named("obj_polka_help")) {
        // Worked out anew each frame for press_refused(): a press that begins on the shelf must
        // not start a shot.
        if (shelf->bbox().contains(game().finger_x(0), game().finger_y(0))) polka_help = 1;
        if (shelf->image_index > 0) drag = 0, power_percent = 0;
    }
    // With drag at 0 the coming release launches nothing, so a dialog that opens in the middle of
    // a drag cancels the shot.
    if (blocker_in_front(*this)) drag = 0;
    glue_waiting_coins();
    if (r.exists<obj_fake_coin_controller>()) all_stop = 0, drag = 0;

    if (all_stop) {
        double right = r.view.right();
        engine::Instance* bg = r.first_named("obj_bg_play");
        if (!bg) bg = r.first_named("obj_bg");
        if (bg) right = std::min(bg->bbox().right, right);
        // Keeps the tower count as far from the visible right edge as the hand was made from the
        // room's, and 40 px more. A hand made 300 px from the room's right edge, with the visible
        // edge at 1280, gives 1280 - 300 - 40 = 940.
        countX = right - (r.width() - xstart) - 40;
        if (!r.exists<shell::obj_scr_block>()) {
            if (drag) {
                calc_shot(*this, game().finger_x(0), game().finger_y(0));
                update_preview();
            }
            // The pass itself sets ex_coin to 1 when it gets past its wait, so until then it is
            // entered again on each resting frame.
            if (ex_coin == 0) turn_end_pass();
        }
    }
    // Outside the all_stop test, so the hand's animation plays on while coins move or a dialog is
    // open.
    skeleton.update();
}

void obj_n_joystick::update_preview() {
    // Only an exactly equal power counts as holding still. The preview comes on the 60th such
    // frame in a row; any change of power starts over, while a change of direction alone does not.
    if (power_percent == power_percent_previos) ++ghost_counter;
    else ghost_counter = 0;
    power_percent_previos = power_percent;
    if (ghost_counter < 60 || gameProgress.num("current_hand_skin") != 6) return;
    // Cleared before the tests below, so a preview still around or a power of 0 costs another 60
    // frames before the next try.
    ghost_counter = 0;
    bool preview = false;
    for (obj_n_coin* c : room().all<obj_n_coin>())
        if (c->ghost_coin) preview = true;
    if (preview || power_percent <= 0) return;
    // The preview starts on the very spot of the waiting coin, and two bodies there would push
    // each other away. The release switches the waiting coin's physics on again.
    if (obj_n_coin* waiting = coin.get()) waiting->set_physics(false);
    obj_n_coin& g = create_preview_instance();
    g.place(_x, _y, angle);
    g._new = 0;
    g.ghost_coin = 1;
    g.destr_efect = 0;
    g.sprite_index = engine::sprites().get("spr_ghost_coin");
    g.user_event(0);
}

// The turn end: runs on frames where everything rests and no dialog is open.
void obj_n_joystick::turn_end_pass() {
    engine::Room& r = room();
    const std::string& name = r.name();
    const bool classic = name == "room_play";
    obj_counter* counter = r.first<obj_counter>();

    // The post-shot wait: 20 resting frames before the classic turn ends.
    if (classic && can_create_coin == 0 && wait_after_shot == 1) {
        // Counts from 20 to 0 and leaves before ex_coin is set, so the next resting frame comes
        // back here and the one after the count goes on. Frames with a moving coin do not reach
        // this, so they pause the count. Any value but 20 makes press_refused() turn presses away.
        if (wait_after_shot_t > 0) {
            --wait_after_shot_t;
            return;
        }
        wait_after_shot = 0;
        wait_after_shot_t = 20;
        // Must come before the supply below: a counter shown here already makes the next coin a
        // paid one that flies over, while a hidden one gives it free at once.
        if (tower_count(r) != points && counter) counter->visible = true;
    }
    if (counter) counter->draw_blink = 1;
    // This pass is done. When a flight ends, on_broadcast() puts 0 back and a second pass makes
    // the coin.
    ex_coin = 1;
    // The next coin: by flight from the counter or at once, charged by the mode's rule.
    if (can_create_coin == 0) {
        const bool shown = counter && counter->visible;
        if (classic) {
            if (shown) {
                start_supply_flight();
                // A coin that never comes (the lose splash stops its flight)
                // must not be charged twice: the counter stops at none left.
                counter->cnt = std::max(-1, counter->cnt - 1);
                // Neither 0 nor 1, so a pass that comes while the flight is on its way neither
                // charges again nor makes a coin.
                can_create_coin = 2;
            } else {
                can_create_coin = 1;
            }
        } else if (was_des == 1) {
            // Outside classic a flight comes only after a coin broke since the last one; otherwise
            // the coin is made later in this pass. The arcade level charges its shown counter in
            // both cases, the other modes in neither.
            was_des = 0;
            start_supply_flight();
            if (name == "room_arkade_stage" && shown) counter->cnt -= 1;
            can_create_coin = 2;
        } else {
            if (name == "room_arkade_stage" && shown) counter->cnt -= 1;
            can_create_coin = 1;
        }
    }
    if (can_create_coin == 1) make_coin();
    // Lose checks and the recount.
    if (lost_score > 3 && classic) {
        // Four or more scored coins broken since the last pass lose the classic run. This cause
        // goes first and leaves out both the recount and the check for an empty counter.
        lost_score = 0;
        classic_lose(*this, 1);
    } else {
        points_pre = tower_count(r);
        // Out of coins is -1 or below: a panel dismissed without extra shots
        // must not let the next coin go free.
        if (classic && counter && counter->cnt <= -1) classic_lose(*this, 0);
    }
    // Cleared by each pass that gets this far, so coins lost over several turns do not add up to a
    // lose.
    lost_score = 0;
    // The tutorial ends once its tower has grown past its start.
    if (name == "room_study") {
        // With the default study_coins of 8, a ninth tower coin ends the tutorial. drawWell shows
        // the ribbon and also makes press_refused() turn away further presses until the alarm
        // leaves the room.
        if (points_pre > study_coins) {
            drawWell = 1;
            alarm[0] = 60;
        } else {
            drawWell = 0;
        }
    }
    // The arcade level decides win or loss.
    if (name == "room_arkade_stage")
        if (engine::Instance* control = r.first_named("obj_st_room_control")) control->user_event(0);
    // The tower changed.
    if (points != points_pre) {
        if (counter) counter->visible = true;
        // Stored before the call, so points already holds the new count when tower_rules() gets
        // the hand. Without it each later pass would see the same change again.
        points = points_pre;
        tower_rules(*this);   // saves
    }
}

void obj_n_joystick::on_broadcast(const std::string& message) {
    if (message != "fake_coin_end") return;
    // With 1 here the pass that ex_coin asks for skips the charge, which was settled when the
    // flight started, and goes straight to make_coin().
    can_create_coin = 1;
    ex_coin = 0;
    for (obj_fake_coin_controller* f : room().all<obj_fake_coin_controller>()) f->destr = 1;
}

// ---------------------------------------------------------------- press and release

bool obj_n_joystick::press_refused(const engine::Touch& t) {
    // Goes from what lies under the finger to the state of the turn, and the first match refuses.
    // The hint at the end is stopped only when nothing did, so a new refusal belongs above it.
    engine::Room& r = room();
    auto on = [&](engine::Instance* i) { return i->bbox().contains(t.x, t.y); };
    // A button refuses the press only where it can be pressed: a hidden or
    // switched-off one (the run's gold counter in classic) is not there.
    for (shell::obj_btn* b : r.all<shell::obj_btn>())
        if (b->visible && b->active() && on(b)) return true;
    // Unlike the buttons, these refuse a press wherever their box is, with no test of visible or
    // active.
    for (const char* kind : {"obj_lever", "obj_lazer_gun", "obj_fan", "obj_magnet"})
        for (engine::Instance* i : r.all_named(kind))
            if (on(i)) return true;
    // 20 is the resting value; anything else means the classic wait after a shot is still counting
    // down.
    if (wait_after_shot_t != 20) return true;
    if (editing_mode_held() || polka_help == 1 || drawWell == 1) return true;
    if (G().help_hend && !help_permision) return true;
    if (blocker_in_front(*this)) return true;
    if (all_stop == 0) return true;
    // The tutorial's drag hint stops for good at the first press the hand
    // takes; a press refused while the tower settles leaves it going, or the
    // new player would never see it again.
    if (r.name() == "room_study") shell::stop_hand("obj_studyhelp");
    return false;
}

void obj_n_joystick::on_global_press(const engine::Touch& t) {
    if (press_refused(t)) return;
    skeleton.set_animation("action_0", true);
    drag = 1;
    // Made at the first accepted press and used again for later drags. The reference reads null
    // once the sector is gone, and the next press then makes a new one.
    if (!aim_.get()) {
        // At the launch table's depth; made after it, so drawn over it.
        const engine::Instance* table = room().first_named("obj_table");
        auto& a = room().create<obj_aim_sector>(x, y, table ? table->depth : depth + 3);
        a.hand = this;
        aim_ = &a;
    }
    for (obj_shkala* s : room().all<obj_shkala>()) s->enabled = 1;
    // The drawn aim takes its direction from this point to the finger, not from the hand, which is
    // why a drag may start anywhere.
    start_touch_x = t.x;
    start_touch_y = t.y;
}

void obj_n_joystick::on_global_release(const engine::Touch&) {
    engine::Room& r = room();
    const std::string name = r.name();
    ghost_counter = 0;
    for (obj_shkala* s : r.all<obj_shkala>()) s->enabled = 0;
    // Runs on every tutorial release, drag or not, and before the tests below read the shot
    // values.
    if (name == "room_study") study_shot_values(*this);
    if (drag == 1) {
        if (help_permision) {
            // A helped hand shoots with these fixed values whatever the drag was. Its power of 0.3
            // also passes the zero-power test below, so only a missing or already shot coin can
            // stop it.
            dx = 0.68;
            dy = 133.33;
            power_percent = 0.3;
            help_end = 1;
        }
        obj_n_coin* c = coin.get();
        // No power, no coin or one already on its way: the drag ends with nothing charged, no
        // snapshot taken and ex_coin left alone.
        if (power_percent <= 0 || !c || c->shot_done) {
            if (skeleton.animation() != "idle_0") skeleton.set_animation("idle_0");
            drag = 0;
            return;
        }
        skeleton.set_animation("action_1", true);
        for (restore_token_fields* token : all_with<restore_token_fields>(r, "obj_restore_token")) token->used = 0;
        // Has to come before shot_done is set on the coin in hand, so the snapshot holds the tower
        // as it stood before this shot.
        if (name == "room_play") take_snapshot();
        vibrate(70);
        // update_preview() may have switched it off for a preview; the launch needs the body in
        // the world.
        c->set_physics(true);
        // Previews go before the launch, so none is left in the path of the real coin.
        for (obj_n_coin* other : r.all<obj_n_coin>())
            if (other->ghost_coin) other->remove_quietly();
        c->ghoste_cnt = 15;
        play_sound(choose_coin_sound(c->skin(), kLaunch), 0.5);
        if (well_room(name)) joystick_n_power_new(*c, this);
        else joystick_n_power(*c, this);
        wait_after_shot = 1;
        // From here glue_waiting_coins() lets the coin go, and fly makes it hold all_stop at 0
        // until the coin has come to rest.
        c->shot_done = 1;
        c->fly = 1;
        if (name != "room_study")
            for (back_button_fields* back : all_with<back_button_fields>(r, "obj_btn_back")) ++back->shots;
        if (obj_counter* counter = r.first<obj_counter>()) counter->draw_blink = 1;
        for (engine::Instance* token : r.all_named("obj_polka_token")) token->destroy();
        for (decoration_fields* d : all_with<decoration_fields>(r, "obj_anim")) d->active_shote = 1;
        if (name == "room_study") shell::send_event("first_step", "tutorial", "touch");
        // Asks for a turn-end pass, which step() will not run before everything rests again.
        ex_coin = 0;
    }
    drag = 0;
}

// ---------------------------------------------------------------- tower snapshot and rebuild

void obj_n_joystick::take_snapshot() {
    obj_counter* counter = room().first<obj_counter>();
    // A room without a counter stores 0 here, and user_event() then has no counter to give it back
    // to.
    restore_points = counter ? counter->cnt : 0;
    restore_tower = points;
    coinsX.clear();
    coinsY.clear();
    coinsRot.clear();
    for (obj_n_coin* c : room().all<obj_n_coin>()) {
        // Takes the tower only: the waiting coin is not shot yet, and shot coins that do not score
        // are left out.
        if (!c->shot_done || !c->_score) continue;
        coinsX.push_back(c->x);
        coinsY.push_back(c->y);
        // The body's rotation has the opposite sign to the drawn angle, so a coin without a body
        // gives -image_angle. The three lists grow together, and index i is the same coin in each.
        coinsRot.push_back(c->body() ? c->body()->rotation() : -c->image_angle);
    }
}

void obj_n_joystick::user_event(int n) {
    if (n != 1) return;
    // Rebuild the tower from the snapshot of the last shot.
    engine::Room& r = room();
    for (obj_n_coin* c : r.all<obj_n_coin>()) {
        // Cleared before the destroy, so a coin goes as an unscored one without its break effect.
        // The waiting coin loses both as well but stays in the hand.
        c->_score = 0;
        c->destr_efect = 0;
        if (c->shot_done) c->destroy();
    }
    // After the loop, so anything the removed coins added to these counts is wiped too.
    destroyedCoins = 0;
    lost_score = 0;
    // The shortest list bounds the loop. With no shot taken yet all three are empty and no coin is
    // made.
    const std::size_t n_coins = std::min({coinsX.size(), coinsY.size(), coinsRot.size()});
    for (std::size_t i = 0; i < n_coins; ++i) {
        auto& c = r.create<obj_n_coin>(coinsX[i], coinsY[i], -1);
        c.place(coinsX[i], coinsY[i], coinsRot[i]);
        c.rst = int(i);
        c.fly = 0;
        c._new = 0;
        c._score = 1;
        // Shot and scored make the coin part of the tower again, and shot_done also keeps
        // glue_waiting_coins() from pulling it to the hand. With fly at 0 it does not hold up the
        // turn.
        c.shot_done = 1;
        c.score_inst_id = 0;
        c.start_x = coinsX[i];
        c.start_y = coinsY[i];
        c.start_rot = coinsRot[i];
        c.coin_blend = random_full_colour();
    }
    // Set directly, without tower_rules(). The next pass recounts the coins and compares with this
    // number.
    points = restore_tower;
    if (obj_counter* counter = r.first<obj_counter>()) counter->cnt = restore_points;
    for (engine::Instance* panel : r.all_named("obj_no_coins_panel")) panel->destroy();
}

// ---------------------------------------------------------------- drawing

void obj_n_joystick::set_pose_animation() {
    const std::string a = skeleton.animation();
    if (a == "action_1") {
        // During the throw the hand keeps the angle of the last aim; when the throw ends it goes
        // to idle. The drawing-back animation leads into the power poses instead.
        image_angle = _direction_drw;
        if (skeleton.on_last_frame()) skeleton.set_animation("idle_0");
    } else if (a == "action_0") {
        if (skeleton.on_last_frame()) skeleton.set_animation("idle_1_power_1");
    } else if (a.rfind("idle_1_power_", 0) == 0 && skeleton.frame_index() >= 7) {
        // One pose for each 20 percent of power: 0.65 gives 65 / 20 = 3, anything up to 0.2 gives
        // 1, and more than full power stays at 5. The pose is chosen again only once the current
        // one has reached frame 7, so it does not flicker with each small move.
        const int m = power_percent > 0.2 ? int(power_percent * 100) / 20 : 1;
        skeleton.set_animation("idle_1_power_" + std::to_string(std::clamp(m, 1, 5)));
    }
}

void obj_n_joystick::draw() {
    depth = -3;
    engine::Room& r = room();
    const int loc = shell::G().spr_loc_index;
    if (drawWell) {
        const double wx = r.width() / 2.0, wy = r.height() / 2.0 - 100;
        gfx::sprite_ext(engine::sprites().get("spr_well_played"), loc, wx, wy, 2, 2, 0, engine::colors::white, 1);
        // The words sit on the ribbon's band, kept inside it in both languages.
        engine::text_set_halign(engine::HAlign::Center);
        well_played_.set(shell::txt("pic_well_played"), 64, 6);
        // Doubles the words unless that passes 720 px: a width of 300 is drawn at 2, a width of
        // 480 at 1.5. A width of 0 must not reach the division.
        const double fit = well_played_.width() > 0 ? std::min(2.0, 720 / well_played_.width()) : 1;
        well_played_.draw(wx - 4, wy + 14, fit, fit, 0, engine::colors::black, 0.45);
        well_played_.draw(wx, wy + 10, fit, fit, 0, engine::colors::white, 1);
    }
    // Before the drawing below, since it can change both the animation and the angle the hand is
    // drawn with.
    set_pose_animation();

    if (r.name() == "room_play") {
        // The count lines up with the back button; without one it sits 110 px below the visible
        // top.
        double ty = shell::visible_area().top + 110;
        if (engine::Instance* back = r.first_named("obj_btn_back")) ty = back->y;
        shell::draw_sprite_shadowed(engine::sprites().get("spr_counts"), loc, countX, ty, 1, 1, 0,
                                    engine::colors::white, 1);
        const std::string n = std::to_string(points);
        engine::gfx_text(countX + 140, ty + 5, n, 60, 1, engine::colors::black, 0.2, engine::HAlign::Left,
                         engine::VAlign::Middle);
        engine::gfx_text(countX + 145, ty, n, 60, 1, points_color, 1, engine::HAlign::Left, engine::VAlign::Middle);
    }

    // Drawn already this frame when the sector's drawer exists.
    if (drag && aim_frame_ != game().frame()) draw_aim();

    // The hand, with the soft shadow every play object casts.
    for (const engine::PlacedPiece& p : skeleton.pose(x, y, image_xscale, image_yscale, image_angle))
        gfx::sprite_ext(p.sprite, p.frame, p.x - 10, p.y + 5, p.xscale, p.yscale, p.angle, engine::colors::black,
                        0.3 * p.alpha, gfx::Variant::Silhouette);
    skeleton.draw(x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);

    if (G().draw_help) {
        const engine::SpriteId hl = engine::sprites().get("spr_hlp_blue");
        gfx::sprite_ext(hl, 0, x - 40, y, 1.4, 1.6, 0, engine::colors::white, 0.8);
        play_h_.draw(x - 43, y - 150 + 3, 1, 1, 0, engine::colors::black, 0.6);
        play_h_.draw(x - 40, y - 150, 1, 1, 0, engine::Color::rgb(0, 255, 255), 1);
        if (r.name() == "room_play") {
            double ty = shell::visible_area().top + 110;
            if (engine::Instance* back = r.first_named("obj_btn_back")) ty = back->y;
            gfx::sprite_ext(hl, 0, countX + 100, ty, 1.3, 1.0, 0, engine::colors::white, 0.8);
            // Kept inside the view's right edge whatever the language's width.
            const double lx = std::min(countX + 100, r.view.right() - 20 - tow_h_.width() / 2);
            tow_h_.draw(lx - 3, ty + 100 + 3, 1, 1, 0, engine::colors::black, 0.6);
            tow_h_.draw(lx, ty + 100, 1, 1, 0, engine::Color::rgb(0, 255, 255), 1);
        }
    }
}

void obj_n_joystick::draw_aim() {
    // Noted first, so draw() can tell that the sector object has drawn the aim in this frame.
    aim_frame_ = game().frame();
    engine::Room& r = room();
    const double fx = game().finger_x(0), fy = game().finger_y(0);
    const double d = engine::point_direction(start_touch_x, start_touch_y, fx, fy);
    // The table whose tilt the drawing follows: a well hand's own, else the room's launch table.
    const engine::Instance* table = my_table.get();
    if (!table) table = r.first<obj_table>();
    const double s = table ? table_tilt_angle(table->image_angle) : 0;
    // A table tilted slightly the other way reads as an angle near 360; 350 becomes -10, so the
    // bands below shift by a small amount either way.
    const double ad = s > 20 ? s - 360 : s;
    // Two bands of drag direction turn the hand, one for pulling back and one for pushing forward.
    // On a level table d = 225 gives 225 + 90 = 315, and d = 45 gives 360 - 45 = 315 as well.
    // Outside both bands the last angle stays.
    if (d > anglup + ad && d < angllow + ad) _direction_drw = d + 90;
    else if (d > anglup2 + ad && d < angllow2 + ad) _direction_drw = 360 - d;
    // The well's mirrored hand is drawn turned back by 300 degrees while it aims.
    const bool mirrored = image_xscale < 0 && shell::is_well_room(r.name());
    image_angle = mirrored ? _direction_drw - 300 : _direction_drw;
    // The sector's picture puts its apex on the waiting coin from this point.
    const double px = x - 12, py = y + 94;
    gfx::sprite_ext(engine::sprites().get("spr_sector"), 0, px, py, 1.1, 1.1, s - 2, engine::colors::white, 1);
    // The arrow follows a wider band than the hand, 180 to 310 against 205 to 285 on a level
    // table, so it still turns where the hand has stopped. At d = 225 it points to 227.
    if (d > 180 + ad && d < 310 + ad) strelochka_direction = d + 2;
    else if (mirrored ? d > -25 + ad && d < 130 + ad : d > -25 - ad && d < 130 - ad) strelochka_direction = 360 - d - 50;
    gfx::sprite_ext(engine::sprites().get("spr_strelochka"), 0, px + lengthdir_x(200, strelochka_direction),
                    py + lengthdir_y(200, strelochka_direction), 1, 1, strelochka_direction - 210,
                    engine::colors::white, 1);
}

void obj_aim_sector::step() {
    // The reference reads null when the hand is gone, for example after the well makes another
    // one; the sector has nothing to draw then.
    if (!hand.get()) destroy();
}

void obj_aim_sector::draw() {
    if (obj_n_joystick* h = hand.get(); h && h->drag) h->draw_aim();
}

void obj_n_joystick::dump_fields(nlohmann::json& j) const {
    j["points"] = points;
    j["all_stop"] = all_stop;
    j["ex_coin"] = ex_coin;
    j["can_create_coin"] = can_create_coin;
    j["drag"] = drag;
    j["power_percent"] = power_percent;
    j["dx"] = dx;
    j["dy"] = dy;
    j["destroyedCoins"] = destroyedCoins;
    // Only how many coins the snapshot holds, not their poses.
    j["snapshot"] = coinsX.size();
    j["animation"] = skeleton.animation();
    if (const engine::Instance* t = my_table.get()) j["my_table"] = t->id();
}

}  // namespace shot
