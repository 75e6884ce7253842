#pragma once
// Skeletal animation, our own small kind: a skeleton is a set of named
// animations, each a list of frames that place one or more sprite pieces
// around the skeleton's origin, plus named skins that swap the pictures.
// The aiming hand, the logo, the reward chest and the sakura tree use it.
//
// File: data/skeletons/<name>.json
//
//   {
//     "default_animation": "idle_0",             optional; else the first by name
//     "animations": {
//       "idle_0": {"loop": true, "frames": [
//         {"sprite": "spr_hand_idle", "frame": 0, "time": 4},
//         {"sprite": "spr_hand_idle", "frame": 1, "time": 4}
//       ]},
//       "action_1": {"loop": false, "frames": [
//         {"time": 3, "parts": [
//           {"sprite": "spr_hand_arm",  "x": -20, "y": 40, "angle": -10},
//           {"sprite": "spr_hand_palm", "frame": 2, "x": 0, "y": 0, "xscale": 1.1, "yscale": 1.1, "alpha": 0.9}
//         ]}
//       ]}
//     },
//     "skins": {
//       "skin_0": {},
//       "skin_1": {"replace": {"spr_hand_idle": "spr_hand_idle_1", "spr_hand_palm": "spr_hand_palm_1"}},
//       "skin_2": {"frame_offset": 8}
//     }
//   }
//
// A frame is either one piece written inline (the piece fields next to
// "time") or a "parts" list of pieces drawn in order (later on top).
// Piece fields: "sprite" (name, required), "frame" (sprite frame, default 0),
// "x", "y" (offset from the skeleton's origin in room units at scale 1,
// default 0), "xscale", "yscale" (default 1), "angle" (degrees
// counterclockwise, default 0), "alpha" (default 1). "time" is how many game
// frames the frame shows at speed 1 (default 1, may be fractional).
// "loop" defaults to true. A skin swaps sprite names ("replace") and/or adds
// "frame_offset" to every piece's frame (skins drawn as frames of one sprite).
//
// The game's hand needs the animations "idle_0", "action_0", "action_1" and
// "idle_1_power_1" to "idle_1_power_5" (each power pose at least 8 frames:
// the game switches poses once the frame index is 7 or more) and skins
// "skin_<n>"; the logo needs "action_0"; the chest "idle", "action_0",
// "action_1"; the sakura "animation".
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/geometry.h"
#include "engine/sprite.h"

namespace engine {

struct SkeletonPiece {
    std::string sprite;
    int frame = 0;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    double angle = 0;
    double alpha = 1;
};

struct SkeletonFrame {
    std::vector<SkeletonPiece> pieces;
    double time = 1;
};

struct SkeletonAnimation {
    std::string name;
    std::vector<SkeletonFrame> frames;
    bool loop = true;
    double duration() const;   // sum of the frame times
};

struct SkeletonSkin {
    std::map<std::string, std::string> replace;
    int frame_offset = 0;
};

struct Skeleton {
    std::string name;
    std::map<std::string, SkeletonAnimation> animations;
    std::map<std::string, SkeletonSkin> skins;
    std::string default_animation;
};

// The skeleton of that name from the data folder; nullptr (and one log line) when unknown or malformed.
const Skeleton* skeleton_get(const std::string& name);
bool skeleton_define(const std::string& name, const nlohmann::json& j);
// Where skeleton files are read from (default: data/skeletons/; empty: the default).
void set_skeleton_folder(const std::filesystem::path& folder);

// One sprite piece as the player will draw it, in room units.
struct PlacedPiece {
    SpriteId sprite = no_sprite;
    int frame = 0;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    double angle = 0;
    double alpha = 1;
    Color tint = colors::white;
};

// Plays one skeleton for its owner. The owner calls update() once a frame
// (in its step) and draw() in its draw event.
class SkeletonPlayer {
public:
    SkeletonPlayer() = default;
    explicit SkeletonPlayer(const std::string& skeleton_name);

    // Chooses the skeleton and starts its default animation with no skin change.
    bool set_skeleton(const std::string& name);
    const Skeleton* skeleton() const { return skeleton_; }

    // Starts an animation. Asking for the one already playing keeps its place
    // unless `restart`. False (and a log line) when the skeleton has no such
    // animation; the current one then goes on.
    bool set_animation(const std::string& name, bool restart = false);
    const std::string& animation() const { return animation_; }
    bool has_animation(const std::string& name) const;

    // Skins by name; false (and a log line) when unknown, the skin then stays.
    bool set_skin(const std::string& name);
    const std::string& skin() const { return skin_; }

    double speed = 1;        // animation frames' time units per game frame
    bool playing = true;     // false holds the current frame

    // One game frame of time. An animation that runs out either wraps (loop)
    // or stands on its last frame (finished); either way ended() is true
    // until the next update and on_end runs.
    void update();
    std::function<void()> on_end;

    // The index of the current frame within the animation, 0-based.
    int frame_index() const;
    int frame_count() const;
    void set_frame_index(int index);
    bool on_last_frame() const { return frame_count() > 0 && frame_index() == frame_count() - 1; }
    bool finished() const { return finished_; }
    bool ended() const { return ended_; }

    // The pieces of the current frame placed at (x, y) with the given scale
    // (a negative x scale mirrors), angle, tint and alpha; skin applied.
    std::vector<PlacedPiece> pose(double x, double y, double xscale = 1, double yscale = 1, double angle = 0,
                                  Color tint = colors::white, double alpha = 1) const;
    void draw(double x, double y, double xscale = 1, double yscale = 1, double angle = 0,
              Color tint = colors::white, double alpha = 1) const;

private:
    const SkeletonAnimation* current() const;

    const Skeleton* skeleton_ = nullptr;
    std::string skeleton_name_;
    std::string animation_;
    std::string skin_;
    double time_ = 0;          // into the animation
    bool finished_ = false;
    bool ended_ = false;
};

}  // namespace engine
