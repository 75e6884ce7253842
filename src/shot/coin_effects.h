#pragma once
// Everything a coin shows or plays besides moving: the contact feedback
// (sound by impact speed and skin, skin particles, the special skins, the
// night flash, a short vibration), the sound and particle tables of the coin
// skins, the shards of a broken coin, the rising PERFECT label and the gold
// coin that flies from a bonus pick-up to the gold counter.
#include <string>

#include "engine/audio.h"
#include "engine/instance.h"
#include "engine/text.h"

namespace shot {

class obj_n_coin;

// Contact kinds: 0 the launch (played by the hand), 1 a hit on another
// coin or a spear, 2 a hit on the launch table or a level object.
enum ContactKind { kLaunch = 0, kCoinHit = 1, kTableHit = 2 };

// The sound of a skin for a contact kind. Skins 11 and 13 to 22 have a launch
// and a hit sound of their own (a table hit is their hit); every other skin
// the shared launch, coin-hit and table-hit sounds.
std::string choose_coin_sound(int skin, int kind);
// Sets the coin's particle type for its skin and coin_part_enable.
void choose_coin_effect(obj_n_coin& coin);
// The contact feedback of a coin touching `other` (kind 1 or 2).
void col_sound(obj_n_coin& coin, int kind, engine::Instance& other, const engine::Contact& contact);
// The base particle of a coin: chips of its skin.
void coin_base_particle(obj_n_coin& coin);

// A random colour of full saturation and value (a random hue on a 0..255 scale).
engine::Color random_full_colour();

// True when "sound" is on.
bool sound_on();
// A vibration of `ms` when the device has one and "vibration" is on.
void vibrate(int ms);
// Plays a sound when sound is on; returns its handle.
engine::PlayingId play_sound(const std::string& name, double gain = 1, int priority = 5);

// A shard of a broken coin: stands for a moment, then falls.
class obj_coin_part : public engine::Instance {
    OBJECT(obj_coin_part, engine::Instance)
    int skin = 0;
    int k = 0;                     // which shard of the mask
    int r = 0;                     // delay number
    double fall = 1;
    int frames = 0;

    void on_create() override;
    void step() override;
    void draw() override;
};
// The shards of a coin at its pose.
void make_coin_shards(const obj_n_coin& coin);

// The rising "PERFECT" of a perfect landing.
class obj_perfect : public engine::Instance {
    OBJECT(obj_perfect, engine::Instance)
    int draw_perfect = 0;
    double alpha_new_1 = 1;

    void on_create() override;
    void step() override;
    void draw() override;

private:
    engine::TextImage text_;
};

// The gold coin flying from a bonus pick-up to the gold counter. Whatever
// happens to it (no counter, the room ends mid-flight) the gold it carries
// is added and saved exactly once.
class obj_visual_coin : public engine::Instance {
    OBJECT(obj_visual_coin, engine::Instance)
    engine::Ref<engine::Instance> target;   // the gold counter, or none
    int add_coin = 0;              // grant gold at the end
    double add_count = 0;
    double start_x = 0, start_y = 0;
    double curve_pos = 0;
    int granted = 0;
    int started = 0;

    void step() override;
    void draw() override;
    void on_destroy() override;
    void room_end() override;
    void on_clean_up() override;

    void grant();
};

}  // namespace shot
