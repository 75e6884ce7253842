/*
 * Shows the shots left and the hand's power, and flies the next coin from the counter to the
 * launch table. The counter gets its starting numbers at creation and room start, and its draw
 * reads them as they stand. The bar keeps no power of its own: each draw asks the hand for it. The
 * flight takes its start from the counter, chases its target along a curve in step(), and ends
 * when destr is set or a dialog opens. Counter and bar find their screen place only in the first
 * steps after creation or a room start.
 */
#include "shot/counter.h"

#include <algorithm>
#include <cmath>

#include "engine/anim_curve.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "shot/hand.h"

namespace shot {

REGISTER_OBJECT(obj_counter);
REGISTER_OBJECT(obj_shkala);
REGISTER_OBJECT(obj_fake_coin_controller);

namespace gfx = engine::gfx;
using shell::G;

namespace {

bool battle_room(const std::string& r) { return r == "room_multiplayer_1"; }

// The help overlay's light-blue frame over an explained item.
void draw_help_frame(const engine::Rect& box) {
    const engine::SpriteId hl = engine::sprites().get("spr_hlp_blue");
    // Stretches the sprite to the box by ratio: a box 300 wide over a sprite 100 wide gives a
    // scale of 3. Without the sprite no frame is drawn.
    if (const engine::Sprite* s = engine::sprites().at(hl))
        gfx::sprite_ext(hl, 0, (box.left + box.right) / 2, (box.top + box.bottom) / 2, box.width() / s->width,
                        box.height() / s->height, 0, engine::colors::white, 0.8);
}

// A help label: the text over a black shadow.
void draw_help_text(const engine::TextImage& label, double lx, double ly, engine::Color colour, double scale = 1) {
    // The shadow goes first, 3 px left and 3 px down, so that the coloured text covers it.
    label.draw(lx - 3, ly + 3, scale, scale, 0, engine::colors::black, 0.6);
    label.draw(lx, ly, scale, scale, 0, colour, 1);
}

}  // namespace

// ---------------------------------------------------------------- shots counter

bool obj_counter::number_room(const std::string& r) {
    return r == "room_play" || r == "room_study" || r == "room_well" || battle_room(r);
}

void obj_counter::on_create() {
    sprite_index = engine::sprites().get("spr_counter");
    image_speed = 0;
    depth = shell::is_well_room(room().name()) ? -7 : -2;
    engine::text_set_halign(engine::HAlign::Center);
    av_sh_.set(shell::txt("av_sh"), 34, 1);
    reset();
    // reset() hides the counter and has no branch for the battle room, so showing it has to come
    // after that call.
    if (battle_room(room().name())) visible = true;
}

void obj_counter::room_start() {
    reset();
    mant_init = 0;
    if (battle_room(room().name())) visible = true;
}

void obj_counter::reset() {
    // A room kept alive over a trip to the store resumes with its counter.
    const shell::Globals& g = G();
    // Returns before anything is touched: cnt, enemy_cnt and visible all keep the values they had.
    if (g._arch_pers || g._play_pers || g._well_pers) return;
    const std::string& r = room().name();
    visible = false;
    startCnt = 3;
    cnt = startCnt;
    // Copied before the room branches below, so the enemy's count stays 3 even where cnt is
    // lowered to 2.
    enemy_cnt = cnt;
    if (r == "room_arkade_stage") {
        startCnt = cnt = cntMax = 3;
        visible = true;
    } else if (r == "room_play" || r == "room_study") {
        // These two rooms leave reset() with the counter still hidden; only the hand's tally of
        // destroyed coins is cleared as well.
        startCnt = 3;
        if (obj_n_joystick* h = room().first<obj_n_joystick>()) h->destroyedCoins = 0;
    } else if (r == "room_well") {
        visible = true;
        startCnt = cnt = 2;
    }
}

void obj_counter::step() {
    // Anchoring is repeated for three steps and then stops, so a later change of x or y is left
    // alone until room_start() clears mant_init.
    if (mant_init < 3) {
        ++mant_init;
        shell::mantain(*this, "left");
        shell::mantain(*this, "bottom");
    }
}

void obj_counter::draw() {
    const std::string& r = room().name();
    if (r == "room_study") return;
    const engine::Color ink = count_color;
    if (number_room(r)) {
        shell::draw_sprite_shadowed(sprite_index, 0, x, y, 1, 1, 0, engine::colors::white, 1);
        engine::gfx_text(x, y, std::to_string(cnt + 1), 64, 1, ink, 1, engine::HAlign::Center, engine::VAlign::Middle);
        if (battle_room(r)) {
            // The enemy's plaque sits as far from the view's right edge as ours does from 0: with
            // x at 100 and the edge at 1080, at 980.
            const double mx = room().view.right() - x;
            shell::draw_sprite_shadowed(sprite_index, 0, mx, y, 1, 1, 0, engine::Color::rgb(255, 170, 255), 1);
            engine::gfx_text(mx, y, std::to_string(enemy_cnt + 1), 64, 1, ink, 1, engine::HAlign::Center,
                             engine::VAlign::Middle);
        }
    } else {
        const engine::SpriteId icon = engine::sprites().get("spr_small_coin");
        // Icons stack upward, 80 px apart. With cnt at 1 and cntMax at 3, icons 0 and 1 use
        // picture 0 and icon 2 uses picture 1; at -1 every icon uses picture 1.
        for (int i = 0; i < cntMax; ++i)
            shell::draw_sprite_shadowed(icon, i <= cnt ? 0 : 1, x, y - 80.0 * i, 0.15, 0.15, 0, engine::colors::white,
                                        1, 0.35);
    }
    // The shine sweeps once over the plaque.
    if (draw_blink && r != "room_arkade_stage") {
        const engine::Rect b = bbox();
        // The clip keeps the shine 8 px inside the plaque and must be lifted right after, or later
        // drawing would be cut too.
        gfx::clip(b.left + 8, b.top + 8, b.right - 8, b.bottom - 8);
        gfx::sprite_ext(engine::sprites().get("spr_blink_cnt"), 0, blink_shift, y, 1, 1, 0, engine::colors::white, 0.6);
        gfx::clip_off();
        // blink_shift is a place in the room, not an offset from x. With x at 100 it runs from
        // -100 to 610 in 71 draws, then rewinds for the next shine.
        blink_shift += 10;
        if (blink_shift > x + 500) {
            blink_shift = -100;
            draw_blink = 0;
        }
    }
    if (G().draw_help) {
        const engine::Rect b = bbox();
        draw_help_frame({b.left - 20, b.top - 20, b.right + 20, b.bottom + 20});
        draw_help_text(av_sh_, x + 30, b.top - 90, engine::Color::rgb(80, 170, 255));
    }
}

void obj_counter::dump_fields(nlohmann::json& j) const {
    j["cnt"] = cnt;
    j["enemy_cnt"] = enemy_cnt;
    j["draw_blink"] = draw_blink;
}

// ---------------------------------------------------------------- power bar

void obj_shkala::on_create() {
    sprite_index = engine::sprites().get("spr_shkala");
    image_speed = 0;
    depth = -5;
    engine::text_set_halign(engine::HAlign::Center);
    shot_p_.set(shell::txt("shot_p"), 34, 1);
}

void obj_shkala::room_start() { frames = 0; }

void obj_shkala::step() {
    ++frames;
    if (frames <= 5)
        if (obj_n_joystick* h = room().first<obj_n_joystick>()) y = h->y - 350;
    // Anchoring to the top may change y, so the hand's height is applied again after it. Steps 4
    // and 5 only follow the hand, and from step 6 the bar stays put. Without a hand the anchored y
    // stands.
    if (frames <= 3) {
        shell::mantain(*this, "top");
        shell::mantain(*this, "right");
        if (obj_n_joystick* h = room().first<obj_n_joystick>()) y = h->y - 350;
    }
}

void obj_shkala::draw() {
    shell::draw_sprite_shadowed(sprite_index, 0, x, y, 1, 1, 0, engine::colors::white, 1);
    const engine::Sprite* bar = engine::sprites().at(sprite_index);
    const engine::Rect b = bbox();
    if (G().draw_help) {
        // A label wider than the bar plus 100 px is shrunk to that width: 320 px of text over a 60
        // px bar gives 160 / 320 = 0.5.
        const double w = shot_p_.width(), fit = w > b.width() + 100 ? (b.width() + 100) / w : 1;
        draw_help_frame({b.left - 20, b.top - 20, b.right + 20, b.bottom + 20});
        // Moves the centred label left where needed, so its scaled right end stays 20 px inside
        // the view.
        const double lx = std::min(x, room().view.right() - 20 - shot_p_.width() * fit / 2);
        draw_help_text(shot_p_, lx, b.top - 60, engine::Color::rgb(0, 255, 255), fit);
    }
    // enabled governs the fill alone; the empty bar and the help are already drawn by now.
    if (!enabled || !bar) return;
    double h = 0;
    // Despite its name the value is used as a fraction, where 1 is a full bar; without a hand it
    // counts as 0.
    if (obj_n_joystick* hand = room().first<obj_n_joystick>()) h = std::max(0.0, hand->visual_power_percent);
    h = std::min(1.0, h);
    const engine::SpriteId fill = engine::sprites().get("spr_shkala_in");
    const engine::Sprite* fs = engine::sprites().at(fill);
    if (!fs || h <= 0) return;
    const double fh = fs->height * h;
    // Cuts the lowest fh rows out of the fill and rests them 5 px above the bar's bottom, so the
    // level grows upward. At height 400 and power 0.25, rows 300 to 400 are drawn.
    gfx::sprite_part_ext(fill, 0, 3, fs->height - fh, fs->width - 6, fh, b.left + 3, b.bottom - 5 - fh, 1, 1,
                         engine::colors::white, 1);
}

// ---------------------------------------------------------------- supply flight

namespace {

// The classic room's flight is a quicker, lower toss (see counter.h).
bool classic_flight(const engine::Room& r) { return r.name() == "room_play"; }

}  // namespace

void obj_fake_coin_controller::on_create() {
    engine::Room& r = room();
    if (obj_counter* c = r.first<obj_counter>()) x = c->x, y = c->y;
    // Start and end are equal until step() sees a target, so a flight without one stays where it
    // began.
    start_x = end_x = x;
    start_y = end_y = y;
    const std::string layer = "fake_coin";
    if (!r.has_layer(layer)) engine::log_line("supply flight: room " + r.name() + " has no layer 'fake_coin'");
    anim = engine::sequence_create(layer, x, y, classic_flight(r) ? "fake_coin_classic" : "fake_coin");
    if (engine::Sequence* s = anim.get())
        if (engine::Instance* coin = s->instance_of_track("coin")) {
            // The frame number picks the skin, so the picture must not animate. The study room
            // shows skin 0 whatever the player has chosen.
            coin->image_speed = 0;
            coin->image_index = r.name() == "room_study" ? 0 : shell::gameProgress.num("current_coin_skin");
        }
}

void obj_fake_coin_controller::step() {
    if (destr) {
        destroy();
        return;
    }
    // If the target disappears, the last end point stays in force and the flight still finishes.
    if (engine::Instance* t = target.get()) {
        end_x = t->x + (table_right ? 152 : -152);
        end_y = t->y - 77;
    }
    if (curve_pos <= 1) {
        const engine::AnimCurve& curve =
            engine::anim_curve(classic_flight(room()) ? "curve_fake_coin_classic" : "curve_fake_coin");
        // The curve gives the share of the way covered, taken against the present end point, so a
        // moving table is followed. From 100 to 692 a value of 0.5 gives 396.
        x = start_x + (end_x - start_x) * curve.channel("x").value(curve_pos);
        y = start_y + (end_y - start_y) * curve.channel("y").value(curve_pos);
        if (room().exists<shell::obj_scr_block>()) {
            // A dialog opened mid-flight: no coin now; the hand's turn end
            // runs again, charging again, once the dialog is gone.
            for (obj_n_joystick* h : room().all<obj_n_joystick>()) {
                h->can_create_coin = 0;
                h->ex_coin = 0;
            }
            destroy();
            return;
        }
    }
    // Past 1 the position holds and dialogs are no longer checked; the controller then just waits
    // for destr.
    curve_pos += 1.0 / 60;
    if (engine::Sequence* s = anim.get()) s->set_position(x, y);
}

void obj_fake_coin_controller::on_clean_up() {
    // The sequence does not go away with the controller, so it is destroyed here. Clearing the
    // reference lets this run at room end and again at clean-up.
    if (engine::Sequence* s = anim.get()) engine::sequence_destroy(s);
    anim.reset();
}

void obj_fake_coin_controller::room_end() { on_clean_up(); }

void obj_fake_coin_controller::dump_fields(nlohmann::json& j) const {
    j["curve_pos"] = curve_pos;
    j["destr"] = destr;
}

}  // namespace shot
