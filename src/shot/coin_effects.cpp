/*
 * Gives the coin its feedback: sounds, vibration, contact particles, falling shards, a rising
 * label and the gold that flies to a counter. A contact enters through col_sound, which turns
 * closing speed into loudness and particle count, then has choose_coin_effect restyle the particle
 * type held by the coin before bursting it. Breaking goes through make_coin_shards, which spawns
 * pieces that wait, drop and remove themselves. Pictures for single frames and shards are built
 * from the art on first use and found again by sprite name. Gold is written to the saved progress
 * when its flying coin ends, not when that coin is created.
 */
#include "shot/coin_effects.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/anim_curve.h"
#include "engine/audio.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "physics/body.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "shot/coin.h"
#include "shot/seams.h"

namespace shot {

REGISTER_OBJECT(obj_coin_part);
REGISTER_OBJECT(obj_perfect);
REGISTER_OBJECT(obj_visual_coin);

namespace gfx = engine::gfx;
using shell::gameProgress;

// ---------------------------------------------------------------- sound and vibration

bool sound_on() { return gameProgress.num("sound") == 1; }

// With sound switched off this returns an empty id, so callers can test the result to learn
// whether anything started.
engine::PlayingId play_sound(const std::string& name, double gain, int priority) {
    if (!sound_on()) return {};
    engine::Audio& a = engine::audio();
    return a.play(a.sound(name), priority, false, gain);
}

// Does nothing without a running game, and needs device support, the player's setting and a device
// service together, so it can be called freely from contact code.
void vibrate(int ms) {
    engine::Game* g = engine::Game::current();
    if (!g) return;
    engine::Services& s = g->services();
    if (!s.device.vibration_supported || gameProgress.num("vibration") != 1 || !s.device_services) return;
    s.device_services->vibrate(ms);
}

// Walks the hue circle at full saturation and brightness: the whole part of h picks one of six
// segments, the fraction f blends within it. A draw of 100 gives h = 2.353, segment 2 and t = 90,
// so the colour is (0, 255, 90).
engine::Color random_full_colour() {
    const double h = engine::irandom(255) / 255.0 * 6;
    // A draw of 255 makes h exactly 6; the modulo wraps it to segment 0 with f = 0, which is plain
    // red again.
    const int i = int(h) % 6;
    const double f = h - std::floor(h);
    const int q = int(std::lround(255 * (1 - f))), t = int(std::lround(255 * f));
    switch (i) {
        case 0: return engine::Color::rgb(255, t, 0);
        case 1: return engine::Color::rgb(q, 255, 0);
        case 2: return engine::Color::rgb(0, 255, t);
        case 3: return engine::Color::rgb(0, q, 255);
        case 4: return engine::Color::rgb(t, 0, 255);
        default: return engine::Color::rgb(255, 0, q);
    }
}

// Skins 11 and 13 to 22 have their own pair of sounds, where one hit sound serves coins and other
// surfaces alike. The rest, skin 12 included, share three sounds chosen by kind.
std::string choose_coin_sound(int skin, int kind) {
    const bool own = skin == 11 || (skin >= 13 && skin <= 22);
    if (own) return "snd_coin_" + std::to_string(skin) + (kind == kLaunch ? "_launch" : "_hit");
    switch (kind) {
        case kLaunch: return "snd_coin_launch";
        case kCoinHit: return "snd_coin_hit";
        default: return "snd_coin_table";
    }
}

// ---------------------------------------------------------------- pictures made from the art files

namespace {

// One frame of an art file rasterised at the display's scale; empty without a renderer.
engine::RgbaImage rasterise_frame(const std::string& sprite, int frame, double w, double h, double scale) {
    // A file that can't be read yields an empty image without a log line; a failed rasterisation
    // is logged and also has width 0, which callers can test.
    const auto svg = engine::read_file(engine::builtin_data_path("sprites/" + sprite + "/" + std::to_string(frame) + ".svg"));
    if (!svg) return {};
    std::string error;
    // The size is clamped to at least 1 pixel, so a tiny sprite or scale can't round down to an
    // empty picture.
    engine::RgbaImage img = engine::rasterise_svg(*svg, std::max(1, int(std::lround(w * scale))),
                                                  std::max(1, int(std::lround(h * scale))), error);
    if (img.width == 0) engine::log_line("coin effects: " + sprite + " frame " + std::to_string(frame) + ": " + error);
    return img;
}

// A sprite of one frame of a multi-frame sprite, so a particle can show it
// (particles always start at frame 0). Falls back to the sprite itself.
engine::SpriteId frame_sprite(const std::string& sprite, int frame) {
    const std::string name = sprite + "__" + std::to_string(frame);
    // The generated name is the cache key: frame 11 of spr_coin_particle is looked up as
    // spr_coin_particle__11, and the art is rasterised only when that name is not registered yet.
    if (engine::SpriteId id = engine::sprites().find(name); id != engine::no_sprite) return id;
    const engine::SpriteId base = engine::sprites().get(sprite);
    const engine::Sprite* s = engine::sprites().at(base);
    // Without a renderer the base sprite is returned and nothing is registered under the new name,
    // so a later call with a renderer can still build the frame.
    if (!s || !engine::Game::current() || !engine::game().renderer()) return base;
    const double scale = engine::display_texture_scale();
    engine::RgbaImage img = rasterise_frame(sprite, frame, s->width, s->height, scale);
    const engine::SpriteId id = engine::add_image_sprite(name, img, {s->xorig, s->yorig}, scale);
    return id == engine::no_sprite ? base : id;
}

// The picture of shard k of a coin skin: the skin's image where the shard's mask is.
engine::SpriteId shard_sprite(int skin, int k) {
    const std::string name = "spr_coin_shard__" + std::to_string(skin) + "_" + std::to_string(k);
    if (engine::SpriteId id = engine::sprites().find(name); id != engine::no_sprite) return id;
    const engine::Sprite* coin = engine::sprites().at(engine::sprites().get("spr_coin"));
    if (!coin || !engine::Game::current() || !engine::game().renderer()) return engine::no_sprite;
    const double scale = engine::display_texture_scale();
    engine::RgbaImage img = rasterise_frame("spr_coin", skin, coin->width, coin->height, scale);
    const engine::RgbaImage mask = rasterise_frame("spr_coin_mask", k, coin->width, coin->height, scale);
    // The loop below uses one index for both images, so their sizes must match exactly; otherwise
    // no shard is made and the caller draws its fallback.
    if (img.width == 0 || mask.width != img.width || mask.height != img.height) return engine::no_sprite;
    // Starts at byte 3 and steps by 4 to touch only alpha. The two alphas are multiplied, so 255
    // under a mask of 128 becomes 128, and a mask of 0 removes the pixel while soft edges survive.
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = std::uint8_t(img.pixels[i] * mask.pixels[i] / 255);
    return engine::add_image_sprite(name, img, {coin->xorig, coin->yorig}, scale);
}

}  // namespace

// ---------------------------------------------------------------- particles

void coin_base_particle(obj_n_coin& coin) {
    // The coin gets its type and its system together here. choose_coin_effect calls this only
    // while part_type is empty, so later contacts restyle the same type instead of creating more.
    coin.part_type = engine::part_type_create();
    coin.part_type->set_sprite(frame_sprite("spr_coin_particle", 0))
        .set_size(0.4, 0.8)
        .set_scale(0.5, 0.5)
        .set_speed(10, 20, -0.1)
        .set_direction(0, 359)
        .set_gravity(0.3, 270)
        .set_orientation(0, 359, 0, 5, true)
        .set_life(60, 120);
    coin.part_sys = engine::part_system_create(coin.depth - 1);
}

// Runs again on each audible contact and edits the coin's type in place. A case sets only what
// differs, so values it leaves alone stay as coin_base_particle or an earlier call left them.
void choose_coin_effect(obj_n_coin& coin) {
    if (!coin.part_type) coin_base_particle(coin);
    engine::PartType& t = *coin.part_type;
    const int skin = coin.skin();
    // Makes a child type from the parent's settings at the moment of the call, so each case must
    // style the parent first and then override what the child should not inherit.
    auto shed = [](engine::PartType& p) -> engine::PartTypeRef {
        auto s = engine::part_type_create();
        *s = p;
        // From the second contact on, the parent already carries the child set by the previous
        // call. Without clearing these links, each new child would hold the one before it and
        // particles would spawn in a growing chain.
        s->step_type.reset();
        s->death_type.reset();
        s->step_count = s->death_count = 0;
        s->set_alpha(1, 0.25, 0).set_life(60, 100);
        return s;
    };
    coin.coin_part_enable = 1;
    switch (skin) {
        case 11: {
            t.set_sprite(frame_sprite("spr_coin_particle", 11)).set_scale(1, 1.5).set_size(2, 2).set_speed(7.5, 15);
            auto puff = engine::part_type_create();
            puff->set_shape(engine::PartShape::Cloud).set_size(0.5, 0.7).set_alpha(1, 0.25, 0).set_life(60, 100);
            t.set_step(-35, puff);
            break;
        }
        case 14: {
            t.set_sprite(engine::no_sprite).set_shape(engine::PartShape::Pixel).set_size(2, 3).set_scale(3, 3);
            t.set_color(engine::colors::yellow, engine::colors::red, engine::colors::black);
            t.set_speed(10, 15).set_direction(45, 135).set_gravity(0.25, 270);
            auto px = shed(t);
            // Speed and gravity are zeroed so the shed pixels stay where they were dropped and
            // form a trail behind the moving parent.
            px->set_size(2, 3).set_scale(3, 3).set_gravity(0, 270).set_speed(0, 0);
            t.set_step(-35, px);
            break;
        }
        // Takes the coin's current tint, which is why col_sound rolls the new colour before it
        // calls this function.
        case 15:
            t.set_sprite(engine::no_sprite).set_shape(engine::PartShape::Line).set_size(0.5, 0.5).set_scale(0.5, 0.5);
            t.set_color(coin.coin_blend);
            break;
        case 16:
            t.set_sprite(frame_sprite("spr_coin_particle", 16)).set_speed(2, 2.5).set_gravity(0.1, 90);
            break;
        case 17: {
            t.set_sprite(frame_sprite("spr_coin_particle", 17)).set_scale(1.5, 1.5).set_size(1.5, 1.5).set_life(120, 180);
            auto copy = shed(t);
            copy->set_size(1.5, 1.5).set_speed(0, 0).set_gravity(0, 270);
            t.set_step(-35, copy);
            break;
        }
        case 18:
            t.set_sprite(frame_sprite("spr_coin_particle", 18)).set_scale(0.8, 0.8).set_size(0.8, 1);
            break;
        case 19:
            t.set_sprite(frame_sprite("spr_coin_particle", 19)).set_speed(5, 7.5).set_gravity(0.1, 90);
            t.set_scale(1.5, 1.5).set_size(1.5, 1.5).set_life(120, 180).set_color_hsv(0, 255, 255, 255, 255, 255);
            break;
        // The parent heads into the lower half circle; on its death four smaller, faster pieces
        // take over with a narrow spread of 245 to 295.
        case 20: {
            t.set_sprite(frame_sprite("spr_coin_particle", 20)).set_scale(1.3, 1.6).set_size(1.5, 1.5).set_life(40, 75);
            t.set_direction(180, 359, 0, 1).set_speed(2.5, 5);
            auto burst = shed(t);
            burst->set_size(0.65, 0.8).set_scale(1.5, 1.5).set_gravity(0.3, 270).set_direction(245, 295).set_speed(5, 10);
            t.set_death(4, burst);
            break;
        }
        case 21:
            t.set_sprite(frame_sprite("spr_coin_particle", 21)).set_scale(1.5, 1.5).set_size(1.5, 1.5).set_life(120, 180);
            break;
        // Skins without a case keep a valid type but have the flag cleared, which is what
        // col_sound checks before bursting.
        default:
            coin.coin_part_enable = 0;
            break;
    }
}

// ---------------------------------------------------------------- contact feedback

void col_sound(obj_n_coin& coin, int kind, engine::Instance& other, const engine::Contact& c) {
    // Only a rise in the number of contact points gives feedback. With last_col at 1, another
    // one-point contact is ignored, while a coin falling flat onto two points gets through.
    if (c.point_count <= coin.last_col) return;
    // Adds both bodies' speeds, so a moving object striking a resting coin counts too; an other
    // without a body adds 0. Below 0.5 the contact is silent, yet it still updates last_col and
    // col_hold at the end.
    double sp = coin.speed_now() + (other.body() ? other.body()->speed() : 0);
    sp = std::clamp(sp, 0.0, 30.0);
    if (sp < 0.5) sp = 0;
    if (sp > 0) {
        const int skin = coin.skin();
        // Loudness grows with the square of speed: 30 gives 5, 15 gives 1.25 and 3 gives only
        // 0.05, so small bounces stay faint.
        const double gain = 5 * (sp / 30) * (sp / 30);
        // A green element's sound takes precedence even over skins that have their own hit sound.
        const std::string sound = other.is("obj_green_element") ? "snd_green_hit" : choose_coin_sound(skin, kind);
        // last_sound is replaced only when something really started, so with sound off it keeps
        // its earlier value.
        if (engine::PlayingId p = play_sound(sound, gain)) coin.last_sound = p;
        if (skin == 15) coin.coin_blend = random_full_colour();
        // Each audible contact moves the crack on by one stage, stopping at 3.
        if (skin == 22) coin.glass_effect_index = std::min(3, coin.glass_effect_index + 1);
        choose_coin_effect(coin);
        if (coin.coin_part_enable)
            if (engine::ParticleSystem* ps = coin.part_sys.get()) {
                const double reach = 120;   // the coin image's width
                // The count saturates quickly: speed 0.5 gives 1, speed 2 gives 2, and from about
                // 2.7 upward it is 3 per contact point.
                const int n = std::clamp(int(std::ceil(250 * (sp / 30) * (sp / 30))), 0, 3);
                for (int i = 0; i < c.point_count; ++i) {
                    const engine::Vec2 p = c.points[i];
                    if (engine::point_distance(coin.x, coin.y, p.x, p.y) > reach) continue;
                    for (int k = 0; k < n; ++k) {
                        // One t drives both offsets, so bursts lie on a diagonal up and to the
                        // right of the contact; t = 0.2 shifts by 40 each way.
                        const double t = engine::random_real(1);
                        ps->burst(p.x + 50 * (1 - t), p.y - 50 * (1 - t), coin.part_type, 1);
                    }
                }
            }
        if (engine::Game::current() && engine::game().room().name() == "room_arkade_stage" && shell::G().drw_fade)
            for (night_fields* night : all_with<night_fields>(engine::game().room(), "obj_night_vis"))
                night->curAlpha = 0.5;
        vibrate(70);
    }
    coin.last_col = c.point_count;
    coin.col_hold = 30;
}

// ---------------------------------------------------------------- shards

void make_coin_shards(const obj_n_coin& coin) {
    // Frames 0 to n - 2 are the shards, the last one the whole outline. Without
    // pictures (no display) the art's own count stands in: six shards.
    const engine::Sprite* mask = engine::sprites().at(engine::sprites().get("spr_coin_mask"));
    // The fallback of 7 keeps the count rule below intact: k runs from 0 to 5, giving six shards.
    const int n = mask && !mask->frames.empty() ? mask->frame_count() : 7;
    for (int k = 0; k <= n - 2; ++k) {
        auto& s = coin.room().create<obj_coin_part>(coin.x, coin.y, coin.depth);
        // The preview coin's own skin is not used for its pieces; they are cut from skin 0.
        s.skin = coin.ghost_coin ? 0 : coin.skin();
        s.k = k;
        s.image_angle = coin.image_angle;
        // Each shard draws its own delay, so the coin crumbles piece by piece. With n = 7 the
        // range is 0 to 10.
        s.r = engine::irandom_range(0, n + 3);
    }
}

void obj_coin_part::on_create() {
    sprite_index = engine::sprites().get("spr_coin_mask");
    image_speed = 0;
}

void obj_coin_part::step() {
    // The shard hangs in place while frames is at most 5 * r. Counting from 0, r = 0 waits one
    // step and r = 10 waits 51.
    if (frames <= 5 * r) {
        ++frames;
        return;
    }
    // The fall speed grows by 1 each step after the move, which gives constant acceleration. The
    // shard is removed only well below the room, at twice its height.
    y += fall;
    fall += 1;
    if (y > 2.0 * room().height()) destroy();
}

// When no cut picture is available, the mask frame itself is drawn in a gold tint, so the break
// still shows.
void obj_coin_part::draw() {
    const engine::SpriteId s = shard_sprite(skin, k);
    if (s != engine::no_sprite) gfx::sprite_ext(s, 0, x, y, 1, 1, image_angle, engine::colors::white, 1);
    else gfx::sprite_ext(sprite_index, k, x, y, 1, 1, image_angle, engine::Color::hex(0xF2C230), 1);
}

// ---------------------------------------------------------------- PERFECT

void obj_perfect::on_create() {
    engine::text_set_halign(engine::HAlign::Center);
    text_.set(shell::txt("coin_perfect"), 40, 6);
}

void obj_perfect::step() {
    // While draw_perfect is 0 the label neither moves nor fades, so its full life is still ahead
    // when it is switched on. From an alpha of 1 it then lasts about 100 steps and rises about 300
    // pixels.
    if (!draw_perfect) return;
    y -= 3;
    alpha_new_1 -= 0.01;
    if (alpha_new_1 <= 0) destroy();
}

void obj_perfect::draw() {
    if (!draw_perfect) return;
    gfx::sprite_ext(engine::sprites().get("spr_perfect_star"), 0, x, y, 1, 1, 0, engine::colors::white, alpha_new_1);
    const engine::Color tint = engine::Color::rgb(24, 197, 250);
    text_.draw(x - 5, y + 5, 1, 1, 0, engine::colors::black, alpha_new_1 / 2);
    text_.draw(x, y, 1, 1, 0, tint, alpha_new_1);
}

// ---------------------------------------------------------------- flying gold

void obj_visual_coin::step() {
    // The start point is taken on the first step rather than at creation, so a position set in
    // between is respected.
    if (!started) {
        started = 1;
        start_x = x;
        start_y = y;
    }
    engine::Instance* t = target.get();
    // Holds the counter's dir at 0 while the coin is under way; grant sets it to 1 when the gold
    // is added.
    if (auto* counter = t ? dynamic_cast<gold_counter_fields*>(t) : nullptr) counter->dir = 0;
    // If the target is gone the flight stops advancing, and the gold is then added by the removal
    // or room-end hooks.
    if (!t) return;
    // Tested before the curves are read, so they are not sampled past 1. Destroying the coin is
    // what pays out, through on_destroy.
    if (curve_pos > 1) {
        destroy();
        return;
    }
    const engine::AnimCurve& curve = engine::anim_curve("curve_visual_coin");
    // The target's position is read anew each step, so the coin homes in on a counter that moves.
    // Channels 0 and 1 ease x and y separately, which can bend the path, and channel 2 sets the
    // size.
    x = start_x + (t->x - start_x) * curve.channel(0).value(curve_pos);
    y = start_y + (t->y - start_y) * curve.channel(1).value(curve_pos);
    image_xscale = image_yscale = curve.channel(2).value(curve_pos);
    curve_pos += 1.0 / 60;
}

void obj_visual_coin::draw() {
    shell::draw_sprite_shadowed(engine::sprites().get("spr_small_coin"), 0, x, y, 0.25 * image_xscale,
                                0.25 * image_yscale, 0, engine::colors::white, 1);
}

// The gold a pick-up took is the player's whether or not it arrives: added
// once, and saved, on arrival, on removal and at the end of the room.
void obj_visual_coin::grant() {
    // The flag is what makes it safe for several hooks to run for one coin: the first adds the
    // gold, the others return here. A coin with add_coin at 0 is only for show.
    if (granted || !add_coin) return;
    granted = 1;
    if (engine::Instance* t = target.get())
        if (auto* counter = dynamic_cast<gold_counter_fields*>(t)) {
            counter->own_coin += add_count;
            counter->dir = 1;
        }
    // The saved total rises even when the counter no longer exists: 120 with an add_count of 5
    // becomes 125. It must be set before saveSettings so that the save includes it.
    gameProgress.set("gold", gameProgress.num("gold") + add_count);
    shell::saveSettings();
}

void obj_visual_coin::on_destroy() { grant(); }
void obj_visual_coin::room_end() { grant(); }
void obj_visual_coin::on_clean_up() { grant(); }

}  // namespace shot
