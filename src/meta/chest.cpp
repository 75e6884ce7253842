/*
 * Plays a reward chest from its drop to its gold reaching the counter. The chest falls onto an
 * unseen floor, a tap opens it, its icons fly out into a grid three wide, and a later tap shrinks
 * it away. The flags start, tap_wait, ready_to_tap and dest mark these stages in that order, and a
 * tap is read by them. The grant itself hangs on check_chest, not on the taps. Icons, bursts and
 * gold hold a ref to their chest, so two chests in a room stay apart; the gold is added to the
 * counter when its flying coin is destroyed or cleaned up.
 */
#include "meta/chest.h"

#include <algorithm>
#include <cmath>

#include "engine/anim_curve.h"
#include "engine/audio.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/physics_glue.h"
#include "meta/achievements.h"
#include "meta/gold_counter.h"
#include "meta/reward_seams.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/hands.h"
#include "shell/modal.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/screen.h"

namespace meta {

REGISTER_OBJECT(obj_chest);
REGISTER_OBJECT(obj_chest_floor);
REGISTER_OBJECT(obj_bonus_anim);
REGISTER_OBJECT(obj_bonus_ones);
REGISTER_OBJECT(obj_visual_coin_chest);
REGISTER_OBJECT(obj_chest_ico_idle);

using engine::game;
using shell::G;
using shell::gameProgress;

namespace {

// The chest picture around its origin (picture units): the box from the
// lid's top to the bottom of the body.
constexpr double kChestHalfWidth = 198, kChestTop = -190, kChestBottom = 198;
constexpr double kFloorWidth = 800, kFloorHeight = 40;
constexpr double kFallAcceleration = 3;       // px a frame, each frame, without a physics world
constexpr double kPush = 4000;                // the downward impulse of every falling frame
constexpr int kLongestFall = 180;             // frames; a chest that has not come to rest by then is put down
constexpr std::uint16_t kChestBits = 0x4000;  // the chest meets its floor and nothing else

// Tied to the flight: launch() aims 150 moves ahead, but an icon comes down after 89, so it covers
// 89/150 of the way. 267 answers to a target pitch of 450, and has to follow if that pitch or the
// flight length changes.
constexpr double kCellPitch = 267;            // 89/150 of the flight target's pitch
constexpr double kIconStartRise = 220;        // icons start this far above the view's centre
constexpr double kIconBox = 170;              // icons are fitted into this square
constexpr const char* kLandSounds[] = {"snd_icon_land_1", "snd_icon_land_2", "snd_icon_land_3"};

void play(const char* sound, double gain) {
    if (gameProgress.num("sound") != 1) return;
    engine::Audio& a = engine::audio();
    a.play(a.sound(sound), 5, false, gain);
}

// Asks for a factory as well as a known name, because open_end() goes on to create the instance by
// that name.
bool registered(const char* type) {
    const engine::TypeInfo* t = engine::TypeRegistry::get().find(type);
    return t && t->make;
}

// How far below its start an icon of this row comes down after its 89 moves.
double landing_drop(int row) {
    // Repeats the flight of obj_bonus_anim::step() move by move, so the gravy formula here and in
    // launch() must stay the same, or hurried icons would end up elsewhere than flown ones. With y
    // growing downwards, row 0 gives 3916 * 0.88 - 35 * 89 = about 331 px, and row 1, at 0.95,
    // about 605.
    const double gravy = 0.88 + 0.07 * row;
    double y = 0, imp = 35;
    for (int k = 0; k <= 88; ++k) y -= imp, imp -= gravy;
    return y;
}

// Shrinks by the longer side and does not enlarge: a 340 x 200 picture gets 170 / 340 = 0.5, a 100
// x 100 one stays at 1. An unknown sprite also gives 1, so callers can multiply by the result
// without a check.
double icon_fit(engine::SpriteId s) {
    const engine::Sprite* sp = engine::sprites().at(s);
    if (!sp) return 1;
    const double side = std::max(sp->width, sp->height);
    return side > kIconBox ? kIconBox / side : 1;
}

void draw_pose(const engine::SkeletonPlayer& anim, const engine::Instance& i, engine::gfx::Variant variant,
               bool shadow) {
    const auto pieces = anim.pose(i.x, i.y, i.image_xscale, i.image_yscale, i.image_angle);
    if (pieces.empty()) {
        // No skeleton: the closed chest picture still shows.
        const engine::SpriteId s = engine::sprites().get("spr_chest");
        shell::draw_sprite_shadowed(s, 0, i.x, i.y, i.image_xscale, i.image_yscale, i.image_angle,
                                    engine::colors::white, i.image_alpha, shadow ? 0.5 * i.image_alpha : 0);
        return;
    }
    // Pieces are drawn in pose order, each shadow just before its own piece, so a shadow also
    // falls on the pieces already drawn beneath it. The instance's alpha scales both, which lets
    // the whole figure fade together.
    for (const engine::PlacedPiece& p : pieces) {
        const double a = p.alpha * i.image_alpha;
        if (shadow)
            engine::gfx::sprite_ext(p.sprite, p.frame, p.x - 5, p.y + 5, p.xscale, p.yscale, p.angle,
                                    engine::colors::black, 0.5 * a, engine::gfx::Variant::Silhouette);
        engine::gfx::sprite_ext(p.sprite, p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, p.tint, a, variant);
    }
}

// Picks the objects whose chest ref points at this very chest. Closing or destroying one chest
// therefore leaves the icons and gold of another in the same room alone.
template <class T>
std::vector<T*> of_chest(const engine::Room& r, const engine::Instance* chest) {
    std::vector<T*> out;
    for (T* t : r.all<T>())
        if (t->chest.get() == chest) out.push_back(t);
    return out;
}

}  // namespace

// Finds the first chest that has finished opening and is not closing yet; null when there is none,
// or when no game or room is running. Whether the triple reward is still on offer is left to
// triple_reward().
obj_chest* open_chest() {
    engine::Game* g = engine::Game::current();
    if (!g || !g->has_current_room()) return nullptr;
    for (obj_chest* c : g->room().all<obj_chest>())
        if (c->ready_to_tap && !c->dest) return c;
    return nullptr;
}

bool chest_exists(const engine::Room& room) { return room.exists<obj_chest>(); }

// ============================================================== obj_chest

void obj_chest::on_create() {
    engine::Room& r = room();
    sprite_index = engine::sprites().get("spr_chest");
    image_speed = 0;
    image_xscale = image_yscale = kChestScale;
    image_angle = engine::irandom_range(4, 9);
    x = r.view.centre_x();
    anim.set_skeleton("chest");
    anim.set_animation("action_0", true);
    anim.set_frame_index(0);
    anim.playing = false;

    ensure_gold_counter().mant_init = 0;

    // rest_y() measures from this floor, and on_destroy() takes it away with the chest.
    botom = &r.create<obj_chest_floor>(r.view.centre_x(), r.view.centre_y() - 50, depth + 1);

    if (r.physics()) {
        // A heavy box that the push of every frame brings down in about half a second.
        const double ppm = r.def().pixels_per_metre > 0 ? r.def().pixels_per_metre : 64;
        const double w = 2 * kChestHalfWidth * kChestScale, h = (kChestBottom - kChestTop) * kChestScale;
        // Chosen so that one push adds the same speed as the coded fall: 4000 / mass is 180 / ppm
        // metres a second, which is 180 px a second, or 3 px a frame at 60 frames a second. At 64
        // px a metre the mass comes to about 1422.
        const double mass = kPush * ppm / (kFallAcceleration * 60);
        phys::FixtureDef f;
        // The picture is not centred on its origin: it reaches from -190 to 198, so the box sits
        // (198 - 190) / 2 = 4 picture units lower, times the scale.
        f.shape = phys::Shape::box(w, h, {0, (kChestBottom + kChestTop) / 2 * kChestScale});
        // Density is mass over area in square metres, hence the division of the pixel area by ppm
        // squared.
        f.density = mass / (w * h / (ppm * ppm));
        f.friction = 0.8;
        f.category = kChestBits;
        f.mask = kChestBits;
        phys::BodyDef d;
        d.kind = phys::BodyKind::dynamic;
        d.angular_damping = 4;
        d.fixtures.push_back(f);
        engine::create_body(*this, d);
    }

    if (r.name() == "room_store") play("snd_purch", 1);
    // Holds for the last stage room when stages have nine each: with a stage_count of 3 that is
    // room 27.
    if (r.name() == "room_arkade_stage" && G().select_edit_room == G().stage_count * 9) G().allArkadeComplited = 1;
}

// The y of the origin at which the chest's bottom, 198 units below it, touches the floor's top
// edge. Without a floor the same height is worked out from the view, using the place where
// on_create() puts the floor.
double obj_chest::rest_y() const {
    const auto* floor = dynamic_cast<const obj_chest_floor*>(botom.get());
    const double top = floor ? floor->box().top : room().view.centre_y() - 50 - kFloorHeight / 2;
    return top - kChestBottom * image_yscale;
}

void obj_chest::step() {
    // user_event(0) clears check_chest at its end, so a requested grant is made once and not again
    // on the next frame.
    if (check_chest) user_event(0);
    // The developers' key: releasing the left arrow drops an icon and closes the chest.
    if (!dest && engine::game().services().device.developer_build() &&
        engine::game().input().key_released(engine::Key::Left))
        if (obj_bonus_anim* first = room().first<obj_bonus_anim>()) {
            first->destroy();
            close();
        }

    if (start) fall();
    anim.update();

    // The countdown runs while the chest has not been tapped open. At 0 the hand appears, unless
    // one is already in the room, and -1 then keeps this chest from showing it a second time.
    if (!tap_wait && help_time > 0) --help_time;
    if (!tap_wait && help_time == 0 && !room().exists<shell::obj_hand_click>()) {
        shell::show_click_hand(*this, x, y);
        G().help_hend = 1;
        help_permision = 1;
        hint_shown = 1;
        help_time = -1;
    }

    // open_end() sets ready_to_tap, which closes this condition, so the opening ends once even if
    // the animation stays on its last frame.
    if (tap_wait && !ready_to_tap && anim.animation() == "action_0" && anim.on_last_frame()) open_end();

    if (dest) {
        // A chest that gave gold holds its size for dest_time frames before it shrinks, while the
        // gold sent off by close() is in flight.
        if (was_gold && dest_time > 0) {
            --dest_time;
        } else {
            image_xscale -= scale_cof;
            image_yscale = image_xscale;
            if (image_xscale < 0.2) {
                for (win_panel_fields* p : with_fields<win_panel_fields>(room(), "obj_win_panel_ark")) p->swipein = 1;
                destroy();
            }
        }
    }
}

void obj_chest::fall() {
    ++fall_frames;
    const engine::View& v = room().view;
    x = v.centre_x();
    const double ry = rest_y();
    const bool flat = std::abs(engine::angle_difference(image_angle, 0)) < 0.1;

    if (phys::Body* b = body()) {
        // Pins the body to the middle of the view each falling frame and leaves its height and
        // tilt to the physics; a sideways bounce cannot carry it off its floor.
        b->set_transform({x, b->position().y}, b->rotation());
        // Flat alone is not enough, as the chest may swing through level in the air. The 3 px of
        // slack accept a body that settles slightly above the computed height.
        if (flat && y >= ry - 3) {
            land();
            return;
        }
        b->apply_impulse({x, y}, {0, kPush});
    } else {
        // No physics world here: the same drop in code. The chest comes down
        // faster and faster, hits its floor on one corner and tips flat.
        if (y < ry) {
            // The speed grows by 3 px a frame: from rest the chest drops 3, 6, then 9 px, 18 in
            // all after three frames. The min() below stops it from sinking past the floor.
            fall_speed += kFallAcceleration;
            y = std::min(ry, y + fall_speed);
        }
        if (y >= ry) {
            y = ry;
            // Keeps 55 percent of the tilt per frame on the floor. The starting tilt of 4 to 9
            // degrees falls under 0.1 after 7 or 8 frames, and the chest then counts as landed.
            image_angle *= 0.55;
            if (std::abs(image_angle) < 0.1) {
                land();
                return;
            }
        }
    }
    // Taps do not open a chest while start is set, so one that never came to rest would hold the
    // player here. Past 180 frames it is placed by hand.
    if (fall_frames > kLongestFall) {
        engine::log_line("chest: still falling after " + std::to_string(kLongestFall) + " frames; put on its floor");
        y = ry;
        land();
    }
}

// Ends the fall on both paths. Clearing start lets taps through; dropping the body leaves the
// position to the code from here on, so nothing pushes the chest any more.
void obj_chest::land() {
    start = 0;
    image_angle = 0;
    destroy_body();
    anim.set_animation("idle", true);
    anim.playing = true;
}

void obj_chest::on_global_press(const engine::Touch&) { skip_release = 0; }

// One release does one thing, by stage: nothing but clearing the hint during the fall, then
// opening the chest, nothing while the lid moves, then hurrying the icons, and closing once they
// have all landed. The order of the checks matters: a closing chest ignores taps altogether, and
// skip_release swallows a single release before it can count.
void obj_chest::on_global_release(const engine::Touch& t) {
    if (dest) return;
    if (skip_release) {
        skip_release = 0;
        return;
    }
    // The release reaches the chest wherever it happens, so one on a visible Back button is left
    // to that button.
    if (engine::Instance* back = room().first_named("obj_btn_back"))
        if (back->visible && back->bbox().contains(t.x, t.y)) return;
    clear_hint();

    if (start) return;
    if (!tap_wait) {
        tap_wait = 1;
        anim.set_animation("action_0", true);
        anim.playing = true;
        play("snd_open_chest", 0.25);
        return;
    }
    if (!ready_to_tap) return;

    // Taken before the icons are hurried: the tap that hurries them does not also close the chest,
    // and another is needed. A chest without icons counts as landed and closes at once.
    all_stop = all_landed();
    for (engine::Instance* b : room().all_named("obj_btn_ok_arkx2"))
        if (b->bbox().contains(t.x, t.y)) return;
    if (all_stop) close();
    else
        for (obj_bonus_anim* i : icons()) i->urgent = 1;
}

// Removes every click hand in the room, not just one made by this chest, which is why on_destroy()
// calls it only if this chest has shown a hint.
void obj_chest::clear_hint() {
    G().help_hend = 0;
    for (shell::obj_hand_click* h : room().all<shell::obj_hand_click>()) h->destroy();
    help_permision = 0;
    hint_shown = 0;
}

// Runs when the lid animation is through. reward_begin releases the icons, which wait for it in
// their step(), and ready_to_tap lets the next tap hurry or close. Both are set before the button
// is tried, so a missing button type does not hold up the reward.
void obj_chest::open_end() {
    anim.set_animation("action_1", true);
    anim.playing = true;
    reward_begin = 1;
    ready_to_tap = 1;
    engine::Room& r = room();
    if (r.name() == "room_arkade_stage" && grant.x2_fall == 0 && x2 == 1) {
        if (!registered("obj_btn_ok_arkx2")) {
            engine::log_line("chest: the triple-reward button is not in the game yet");
            return;
        }
        engine::Instance* b = r.create_named("obj_btn_ok_arkx2", x, r.view.centre_y() + 380, depth - 1);
        if (auto* f = dynamic_cast<triple_button_fields*>(b)) f->start = 1;
    }
}

// The gold gets its target first and so outlives the icons and the chest. ensure_gold_counter()
// supplies the counter it flies to. The chest itself stays until step() has shrunk it below 0.2.
void obj_chest::close() {
    dest = 1;
    obj_global_tokens& counter = ensure_gold_counter();
    for (obj_visual_coin_chest* c : of_chest<obj_visual_coin_chest>(room(), this)) c->target = &counter;
    for (obj_bonus_anim* i : icons()) i->destroy();
    for (obj_bonus_ones* o : of_chest<obj_bonus_ones>(room(), this)) o->destroy();
    for (engine::Instance* b : room().all_named("obj_btn_ok_arkx2")) b->destroy();
}

std::vector<obj_bonus_anim*> obj_chest::icons() const { return of_chest<obj_bonus_anim>(room(), this); }

bool obj_chest::all_landed() const {
    for (const obj_bonus_anim* i : icons())
        if (!i->landed) return false;
    return true;
}

// Event 0 makes the grant: it restores the request, hands it to grant_chest(), adopts the gold
// made by that, marks the achievement and saves. It can run several times for one chest, as
// triple_reward() does, so whatever must not build up is reset at the top.
void obj_chest::user_event(int n) {
    if (n != 0) return;
    engine::Room& r = room();

    // Every grant of this chest starts from the request as it was made: a
    // grant rewrites the item's name and count (a drawn skin kind, the number of icons).
    if (!request_kept_) {
        request_kept_ = true;
        request_name_ = grant.name;
        request_count_ = grant.count;
    }
    grant.name = request_name_;
    grant.count = request_count_;

    // A list of rewards counts as gold if one of its entries is gold; a number with no list leaves
    // was_gold as it is.
    if (multi == 1) {
        auto it = reward_lisr.find(revward_numb);
        if (it != reward_lisr.end())
            for (const reward_entry& e : it->second)
                if (e.name == "gold") was_gold = 1;
    } else if (grant.name == "gold") {
        was_gold = 1;
    }
    grant_chest(*this, this);
    take_flying_gold();

    // The Back button stays usable in front of the dim layer while the chest is shown.
    if (engine::Instance* back = r.first_named("obj_btn_back")) back->depth = depth;
    for (store_row_fields* row : with_fields<store_row_fields>(r, "obj_store_row")) row->count = 0;

    // The shown rows and the stored progress are both set to -2, done, so that the list agrees
    // with the save before it is rebuilt. An ach_nmb of 0 or less means no record is marked.
    if (ach_nmb > 0) {
        if (ach_nmb < int(ach_struct.size())) {
            for (achievement_row_fields* row : with_fields<achievement_row_fields>(r, "obj_achievements_instance"))
                if (row->dtn_nmb == ach_nmb) row->_switch = -2, row->progress_ach_value = -2;
            gameProgress.set(ach_struct[std::size_t(ach_nmb)].achiv + "_progress", -2);
            ach_check_active();
        } else {
            engine::log_line("chest: no achievement record " + std::to_string(ach_nmb) + " to mark done");
        }
    }
    check_chest = 0;
    shell::saveSettings();
}

// Makes a waiting grant now instead of in the next step(). A second call does nothing, since
// check_chest is 0 by then.
void obj_chest::grant_at_once() {
    if (check_chest) user_event(0);
}

void obj_chest::take_flying_gold() {
    // The gold made by this grant has no chest yet; it is this chest's.
    for (obj_visual_coin_chest* c : room().all<obj_visual_coin_chest>())
        if (!c->had_chest) c->chest = this, c->had_chest = 1;
}

// Grants twice more on top of the first grant, with x2_fall at 3 and then at 6. As it stays at 6,
// the test above refuses a second call, and the function returns false whenever nothing was given.
bool obj_chest::triple_reward() {
    if (x2 != 1 || !ready_to_tap || dest || grant.x2_fall != 0) {
        engine::log_line("chest: the triple reward is not on offer now");
        return false;
    }
    grant.x2_fall = 3;
    reward_begin = 1;
    user_event(0);
    // The finger that tapped the offer may still be down; its release is not a chest tap.
    game().input().clear();
    // Lasts for one release or until the next press, whichever comes first, so a fresh tap
    // afterwards works as usual.
    skip_release = 1;
    for (engine::Instance* b : room().all_named("obj_btn_ok_arkx2")) b->destroy();
    grant.x2_fall = 6;
    reward_begin = 1;
    user_event(0);
    shell::send_event("reward_video", "triple_reward");
    return true;
}

// Also covers a chest that goes without close(), for example when something else destroys it:
// floor, button, icons and bursts go with it. Gold is left alone, as it finds its own way to the
// counter in its step().
void obj_chest::on_destroy() {
    engine::Room& r = room();
    if (engine::Instance* f = botom.get()) f->destroy();
    for (engine::Instance* b : r.all_named("obj_btn_ok_arkx2")) b->destroy();
    for (obj_bonus_anim* i : icons()) i->destroy();
    for (obj_bonus_ones* o : of_chest<obj_bonus_ones>(r, this)) o->destroy();
    if (hint_shown) clear_hint();
    if (block == 1) {
        // Only its own dim layer: another chest opened by the same tap keeps its own.
        if (engine::Instance* d = dim.get()) d->destroy();
        else if (dim.id() == 0)
            for (shell::obj_scr_block* b : r.all<shell::obj_scr_block>()) b->destroy();
    }
}

void obj_chest::draw() { draw_pose(anim, *this, engine::gfx::Variant::Normal, true); }

void obj_chest::dump_fields(nlohmann::json& j) const {
    j["start"] = start;
    j["tap_wait"] = tap_wait;
    j["reward_begin"] = reward_begin;
    j["ready_to_tap"] = ready_to_tap;
    j["dest"] = dest;
    j["all_stop"] = all_stop;
    j["x2_fall"] = grant.x2_fall;
    j["cnt"] = grant.cnt;
    j["check_chest"] = check_chest;
    j["animation"] = anim.animation();
}

// ============================================================== obj_chest_floor

void obj_chest_floor::on_create() {
    visible = false;
    if (room().physics()) {
        phys::FixtureDef f;
        f.shape = phys::Shape::box(kFloorWidth, kFloorHeight);
        f.friction = 0.8;
        f.category = kChestBits;
        f.mask = kChestBits;
        phys::BodyDef d;
        d.kind = phys::BodyKind::static_body;
        d.fixtures.push_back(f);
        engine::create_body(*this, d);
    }
}

// Uses the same width and height as the body, so the coded fall and the physical one stop at the
// same edge: 20 px above y.
engine::Rect obj_chest_floor::box() const {
    return {x - kFloorWidth / 2, y - kFloorHeight / 2, x + kFloorWidth / 2, y + kFloorHeight / 2};
}

// ============================================================== obj_bonus_anim

void obj_bonus_anim::on_create() {
    visible = false;
    image_speed = 0;
}

// Cells fill from left to right, three to a row: el_cnt 4 is row 1, column 1, the middle of the
// second row.
int obj_bonus_anim::row() const { return int(std::floor(el_cnt / 3)); }
double obj_bonus_anim::column() const { return el_cnt - 3 * row(); }

// The place where the flight ends, worked out without flying. In row 0 that is 331 - 220 = about
// 111 px below the view's centre; columns 0, 1 and 2 lie at -267, 0 and 267 px from the middle.
engine::Vec2 obj_bonus_anim::cell_position() const {
    const engine::View& v = room().view;
    return {v.centre_x() + (column() - 1) * kCellPitch, v.centre_y() - kIconStartRise + landing_drop(row())};
}

void obj_bonus_anim::step() {
    auto* c = dynamic_cast<obj_chest*>(chest.get());
    if (!c) {
        destroy();   // its chest has gone
        return;
    }
    // count stands still until the lid is open, so the launch delays are measured from that moment
    // and not from the icon's creation.
    if (!c->reward_begin) return;

    // Skips launch(), so an icon hurried before its turn makes neither flip sound nor glints. The
    // place is set afresh on each frame, which is why the shift by back_rep has to be repeated
    // too.
    if (urgent) {
        // The end layout at once, in whatever view the room shows now.
        fly = 0;
        if (!covered) visible = true;
        const bool first = !landed;
        landed = 1;
        const engine::Vec2 p = cell_position();
        x = p.x;
        y = p.y;
        if (first || !piled) pile();
        x -= 5 * back_rep;
        tick_landed();
        ++count;
        return;
    }

    // Icons leave one after another: with a time_lag of 10, the one with queue 3 starts when count
    // is 30.
    const int launch_at = queue * time_lag;
    if (count == launch_at && !landed) launch();
    if (fly) {
        x += dx;
        y -= imp;
        imp -= gravy;
        // The launch frame already moves the icon, so it makes fly_frames + 1 moves before it
        // lands.
        if (count - launch_at == fly_frames) land(true);
    }
    if (landed) tick_landed();
    ++count;
}

void obj_bonus_anim::launch() {
    visible = true;
    fly = 1;
    play("snd_coin_chest_flip", 0.4);
    const engine::View& v = room().view;
    // Sideways speed is 1/150 of the way to a target column spaced by delta; landing comes
    // earlier, hence the narrower kCellPitch.
    dx = (v.centre_x() - delta + column() * delta - x) / 150;
    gravy = 0.88 + 0.07 * row();
    if (cell_cnt != 0) return;

    // The first icon of an item comes out in a spray of glints.
    spark_type = engine::part_type_create();
    spark_type->set_sprite(engine::sprites().get("spr_sparkle"))
        .set_scale(0.5, 0.5)
        .set_speed(10, 20, -0.1)
        .set_direction(0, 359, 0, 1)
        .set_gravity(0.9, 270)
        .set_orientation(0, 359, 0, 5, true)
        .set_life(300, 300);
    engine::ParticleSystem* s = engine::part_system_create(depth - 1);
    if (!s) return;
    sparks = s;
    const double top = y - 80 * scale;
    const int e = s->emitter_create();
    s->emitter_region(e, x + 50, x, top - 50, y - 200, engine::EmitterShape::Line);
    s->emitter_burst(e, spark_type, 15);
}

// pile() has to come before the shift: it takes the plate's place from the unshifted x and works
// out back_rep, on which the shift depends.
void obj_bonus_anim::land(bool sound) {
    fly = 0;
    landed = 1;
    if (sound) play(kLandSounds[engine::irandom(2)], 1);
    pile();
    x -= 5 * back_rep;
}

// Stacks icons of one cell. The newcomer hides the one numbered just before it and draws up to
// four copies behind itself, so a pile of twenty is still shown by a single icon.
void obj_bonus_anim::pile() {
    piled = 1;
    if (summ <= 1) {
        st_x = x - 4;
        return;
    }
    st_x = x;
    if (cell_cnt <= 0) return;
    for (obj_bonus_anim* o : room().all<obj_bonus_anim>())
        if (o != this && o->chest == chest && o->el_cnt == el_cnt && o->cell_cnt == cell_cnt - 1) {
            o->covered = 1;
            o->visible = false;
        }
    // With cell_cnt 6 this gives 4: the front icon moves 20 px left, and its copies, 15 px apart,
    // reach 40 px right of the cell's middle.
    back_rep = std::min(cell_cnt, 4);
}

// Runs on each landed frame. The icon swells past 1.1, shrinks to 0.8 and then keeps that size. An
// icon with something to exchange waits over 60 ticks before it bursts; once hurried, it counts by
// 2 up to a limit of 10, and ticks already counted still apply.
void obj_bonus_anim::tick_landed() {
    if (scale_flag == 0) {
        scale += 0.01;
        if (scale > 1.1) scale_flag = 1;
    } else if (scale_flag == 1) {
        scale -= 0.01;
        if (scale <= 0.8) scale_flag = 2;
    }
    if (exchange > 0) {
        dem_dely += urgent ? 2 : 1;
        if (dem_dely > (urgent ? 10 : 60)) explode();
    }
}

// Throws out ten gold pieces, of which the last alone carries the amount, so the label shows once.
// Clearing exchange stops tick_landed() from bursting again, and burst leaves just the plate to be
// drawn.
void obj_bonus_anim::explode() {
    burst = 1;
    for (int i = 0; i < 10; ++i) {
        auto& o = room().create<obj_bonus_ones>(x, y, depth - 1);
        o.chest = chest;
        o.dir = engine::irandom(359);
        o.imp = engine::irandom_range(10, 20);
        o.start_imp = -o.imp;
        if (i == 9) o.bonus = exchange;
    }
    exchange = 0;
}

void obj_bonus_anim::draw() {
    if (covered) return;
    const double fit = icon_fit(sprite_index);
    const double s = scale * fit;
    if (!fly && landed)
        shell::draw_sprite_shadowed(engine::sprites().get("spr_collection_instance"), 0, st_x, y, 0.9, 0.9, 0,
                                    engine::colors::white, 1, 0.5);
    if (burst) return;
    // From the hindmost copy to the nearest, so that each overlaps the one behind it and the icon
    // itself comes out on top.
    for (int k = back_rep; k >= 1; --k)
        shell::draw_sprite_shadowed(sprite_index, image_index, x + 15 * k, y, s, s, 0, engine::colors::white, 1, 0.5);
    shell::draw_sprite_shadowed(sprite_index, image_index, x, y, s, s, 0, engine::colors::white, 1, 0.5);

    if (dens > 4) {
        engine::text_set_halign(engine::HAlign::Center);
        label.set("x" + std::to_string(dens), 46, 1);
        const engine::Sprite* sp = engine::sprites().at(sprite_index);
        const double hw = sp ? sp->width / 2 * s : 60, hh = sp ? sp->height / 2 * s : 60;
        // Sets the label by the lower right corner of the pile: 5 px per copy makes up for the
        // shift of x to the left.
        const double lx = x + hw + 5 * back_rep - label.width() / 2 + 10, ly = y + hh - 10;
        label.draw(lx - 4, ly + 4, 1, 1, 0, engine::colors::black, 0.6);
        label.draw(lx, ly, 1, 1, 0, engine::colors::white, 1);
    }
}

// The glints live for 300 frames and belong to the icon's own particle system, so they go when the
// icon goes.
void obj_bonus_anim::on_destroy() {
    if (engine::ParticleSystem* s = sparks.get()) engine::part_system_destroy(s);
}

void obj_bonus_anim::dump_fields(nlohmann::json& j) const {
    j["queue"] = queue;
    j["el_cnt"] = el_cnt;
    j["cell_cnt"] = cell_cnt;
    j["dens"] = dens;
    j["summ"] = summ;
    j["fly"] = fly;
    j["landed"] = landed;
    j["urgent"] = urgent;
    j["covered"] = covered;
    j["back_rep"] = back_rep;
}

// ============================================================== obj_bonus_ones

void obj_bonus_ones::on_create() {
    sprite_index = engine::sprites().get("spr_gold_icon");
    image_speed = 0;
}

// Flies out and back along one line. The speed falls by 1 a frame down to its own negative: from
// 10 the moves are 10, 9 ... -9, -10, whose sum is 0, so the piece turns 55 px out and ends where
// it began. The label appears at that point.
void obj_bonus_ones::step() {
    if (!explode || !fly) return;
    x += engine::lengthdir_x(imp, dir);
    y += engine::lengthdir_y(imp, dir);
    imp -= 1;
    if (imp < start_imp) {
        fly = 0;
        show_label = bonus > 0;
    }
}

void obj_bonus_ones::draw() {
    shell::draw_sprite_shadowed(sprite_index, 0, x, y, 1, 1, 0, engine::colors::white, 1, 0.5);
    if (!show_label) return;
    engine::text_set_halign(engine::HAlign::Center);
    label.set("x" + std::to_string(bonus), 46, 1);
    const double lx = x + 45 + label.width() / 2 - 10, ly = y + 40;
    label.draw(lx - 4, ly + 4, 1, 1, 0, engine::colors::black, 0.6);
    label.draw(lx, ly, 1, 1, 0, engine::colors::white, 1);
}

// ============================================================== obj_visual_coin_chest

void obj_visual_coin_chest::on_create() {
    visible = false;
    sprite_index = engine::sprites().get("spr_tokens");
    image_index = 0;
    image_speed = 0;
    start_x = x;
    start_y = y;
}

// Has two stages. Without a target the gold stays unseen and follows its source, taking that place
// as the start of the flight; with one it flies along the curve. A coin whose chest vanished
// without close() picks the counter itself, or is destroyed if there is none.
void obj_visual_coin_chest::step() {
    engine::Room& r = room();
    for (obj_global_tokens* t : r.all<obj_global_tokens>()) t->dir = 0;

    if (!target && had_chest && !chest) {
        // Its chest went without sending it: it goes to the counter now.
        if (obj_global_tokens* t = gold_counter()) target = t;
        else {
            destroy();
            return;
        }
    }
    if (!target) {
        if (engine::Instance* s = source.get()) x = s->x, y = s->y;
        start_x = x;
        start_y = y;
        return;
    }
    engine::Instance* t = target.get();
    if (!t) {
        destroy();   // the counter went while the gold flew
        return;
    }
    if (!flying) {
        flying = 1;
        source.reset();
        visible = true;
    }
    ++steps;
    // Runs from 1 / kGoldFlightFrames to exactly 1, so the last move reaches the end of the curve.
    // The counter's place is read anew on each step, and the flight follows it if it moves.
    const double pos = double(steps) / kGoldFlightFrames;
    const engine::AnimCurve& curve = engine::anim_curve(4);
    // The coin picture sits at the right end of the counter's plate.
    const double tx = t->x + 52, ty = t->y;
    x = start_x + (tx - start_x) * curve.channel(0).value(pos);
    y = start_y + (ty - start_y) * curve.channel(1).value(pos);
    image_xscale = image_yscale = curve.channel(2).value(pos);
    if (steps >= kGoldFlightFrames) destroy();
}

void obj_visual_coin_chest::draw() {
    shell::draw_sprite_shadowed(sprite_index, 0, x, y, image_xscale * 0.6, image_yscale * 0.6, 0,
                                engine::colors::white, 1, 0.5);
}

// Called both on destruction and on clean-up, so given makes sure the gold is counted once. With
// no counter there is nothing to add to, and coins whose add_coin is not 1 are for show.
void obj_visual_coin_chest::give() {
    if (given || add_coin != 1) return;
    given = 1;
    if (obj_global_tokens* t = gold_counter()) {
        t->own_coin += add_count;
        t->dir = 1;
    }
}

// Pays out even if the flight was cut short, but the collecting sound is kept for coins that
// arrived.
void obj_visual_coin_chest::on_destroy() {
    give();
    if (steps >= kGoldFlightFrames && gameProgress.num("sound") == 1) {
        engine::Audio& a = engine::audio();
        a.play(a.sound("snd_gold_collect"), 5, false, 0.6);
    }
}

void obj_visual_coin_chest::on_clean_up() { give(); }

void obj_visual_coin_chest::dump_fields(nlohmann::json& j) const {
    j["add_count"] = add_count;
    j["add_coin"] = add_coin;
    j["flying"] = flying;
    j["steps"] = steps;
}

// ============================================================== obj_chest_ico_idle

void obj_chest_ico_idle::on_create() {
    image_speed = 0;
    image_xscale = image_yscale = 0.25;
    anim.set_skeleton("chest");
    anim.set_animation("idle", true);
}

void obj_chest_ico_idle::step() { anim.update(); }

void obj_chest_ico_idle::draw() {
    draw_pose(anim, *this, inactive ? engine::gfx::Variant::Grey : engine::gfx::Variant::Normal, true);
}

// ============================================================== free offer 7

namespace {
// The constant exists for the sake of its initialiser, which enters the handler for offer 7 as the
// program starts. The chest is looked up when the handler runs, not now, so one that has closed
// meanwhile gets just a log line.
const bool kTripleRewardOffer = [] {
    shell::set_free_offer_grant(7, [] {
        if (obj_chest* c = open_chest()) c->triple_reward();
        else engine::log_line("chest: the triple reward was asked for with no chest open");
    });
    return true;
}();
}  // namespace

}  // namespace meta
