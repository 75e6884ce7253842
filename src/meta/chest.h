#pragma once
// The reward chest and what it shows.
//
// A chest grants everything it holds on its first frame (select_item and
// token_fall through grant_chest) and saves at once; only then does it
// present the reward: it drops into the middle of the view, waits for a tap,
// opens, throws the item icons into a grid of cells, and closes on a further
// tap, sending the granted gold to the gold counter. Leaving the room at any
// moment loses nothing.
//
//   obj_chest              the chest (requesters fill chest_fields, ach_nmb, x2)
//   obj_chest_floor        the invisible floor it lands on
//   obj_bonus_anim         one item icon flying into its cell
//   obj_bonus_ones         a coin of the burst that replaces a skin already owned
//   obj_visual_coin_chest  the granted gold flying to the gold counter
//   obj_chest_ico_idle     a small idle chest (triple-reward button, achievement rows)
#include <string>
#include <vector>

#include "engine/instance.h"
#include "engine/particles.h"
#include "engine/skeleton.h"
#include "engine/text.h"
#include "meta/granting.h"

namespace meta {

class obj_bonus_anim;

inline constexpr double kChestScale = 1.4;

class obj_chest : public engine::Instance, public chest_fields {
    OBJECT(obj_chest, engine::Instance)
public:
    // ---- set by the requester (besides chest_fields)
    int ach_nmb = 0;          // the achievement record whose reward this is, 0 none
    int x2 = 0;               // 1: offer the triple reward once open (the arcade level chest)

    // ---- state
    int start = 1;            // falling
    int tap_wait = 0;         // the closed chest was tapped
    int reward_begin = 0;     // open: the icons fly
    int ready_to_tap = 0;     // open: taps skip the flight or close
    int dest = 0;             // closing
    int all_stop = 0;         // every icon has landed (at the last tap)
    int help_time = 180;      // frames to the hint hand
    int dest_time = 66;       // wait before shrinking when gold was granted
    double scale_cof = 0.1;   // shrink per frame while closing
    int was_gold = 0;         // some item named "gold" was granted
    int help_permision = 0;   // the hint hand points at the chest
    int hint_shown = 0;       // this chest set the tutorial lock
    int skip_release = 0;     // the release ending the triple-reward tap is not a chest tap
    int fall_frames = 0;      // frames spent falling
    double fall_speed = 0;    // px a frame, falling without a physics world
    engine::Ref<engine::Instance> botom;   // its floor
    engine::SkeletonPlayer anim;

    void on_create() override;
    void step() override;
    void draw() override;
    void on_global_press(const engine::Touch&) override;
    void on_global_release(const engine::Touch& t) override;
    void user_event(int n) override;   // 0: the grant
    void grant_at_once() override;
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;

    // The triple reward (free offer 7): the items granted twice more, their
    // icons on the second and third rows. Once per chest; false when not offered now.
    bool triple_reward();

    std::vector<obj_bonus_anim*> icons() const;
    bool all_landed() const;
    double rest_y() const;            // where the chest stands on its floor

private:
    void fall();
    void land();
    void open_end();
    void close();
    void clear_hint();
    void take_flying_gold();

    bool request_kept_ = false;   // the item as requested, for the grants after the first
    std::string request_name_;
    int request_count_ = 0;
};

class obj_chest_floor : public engine::Instance {
    OBJECT(obj_chest_floor, engine::Instance)
public:
    void on_create() override;
    void draw() override {}
    engine::Rect box() const;
};

class obj_bonus_anim : public engine::Instance, public bonus_icon_fields {
    OBJECT(obj_bonus_anim, engine::Instance)
public:
    int count = 0;            // frames since its chest opened
    double imp = 35;          // upward speed
    double gravy = 0.88;      // its slowdown a frame
    double dx = 0;            // sideways step
    double delta = 450;       // column pitch of the flight target
    int fly_frames = 88;
    int fly = 0;
    int landed = 0;           // in its cell
    int urgent = 0;           // skip to the end layout
    int back_rep = 0;         // pile copies drawn behind it
    double st_x = 0;          // x of the cell frame behind it
    int dem_dely = 0;         // frames since landing, for the burst
    double scale = 1;
    int scale_flag = 0;       // landing pulse: 0 growing, 1 shrinking, 2 done
    int covered = 0;          // the next icon of its pile landed on it
    int burst = 0;            // its picture gave way to the burst coins
    int piled = 0;            // the pile rule ran
    engine::Ref<engine::ParticleSystem> sparks;
    engine::PartTypeRef spark_type;
    engine::TextImage label;

    void on_create() override;
    void step() override;
    void draw() override;
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;

    int row() const;
    double column() const;
    // Where it ends in the view: the flight's landing point.
    engine::Vec2 cell_position() const;
    bool launched() const { return visible; }

private:
    void launch();
    void land(bool sound);
    void pile();
    void tick_landed();
    void explode();
};

class obj_bonus_ones : public engine::Instance {
    OBJECT(obj_bonus_ones, engine::Instance)
public:
    engine::Ref<engine::Instance> chest;
    double dir = 0;           // degrees
    double imp = 0;           // speed
    double start_imp = 0;     // the negated starting speed
    int explode = 1;
    int fly = 1;
    int bonus = 0;            // the label of the last coin
    int show_label = 0;       // at rest with a label
    engine::TextImage label;

    void on_create() override;
    void step() override;
    void draw() override;
};

class obj_visual_coin_chest : public engine::Instance, public visual_coin_fields {
    OBJECT(obj_visual_coin_chest, engine::Instance)
public:
    engine::Ref<engine::Instance> chest;   // the chest whose close sends it
    double start_x = 0, start_y = 0;
    int steps = 0;            // of the 60 of its flight
    int flying = 0;
    int given = 0;            // its gold reached the counter's number
    int had_chest = 0;

    void on_create() override;
    void step() override;
    void draw() override;
    void on_destroy() override;
    void on_clean_up() override;
    void dump_fields(nlohmann::json& j) const override;

private:
    void give();
};

class obj_chest_ico_idle : public engine::Instance {
    OBJECT(obj_chest_ico_idle, engine::Instance)
public:
    int inactive = 0;         // drawn grey
    engine::SkeletonPlayer anim;

    void on_create() override;
    void step() override;
    void draw() override;
};

// The chest that is open now in the current room (the first one), or nullptr.
obj_chest* open_chest();
bool chest_exists(const engine::Room& room);
// Frames of flight of a chest's gold to the counter.
inline constexpr int kGoldFlightFrames = 60;

}  // namespace meta
