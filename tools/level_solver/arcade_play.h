#pragma once
// Playing an arcade level in-process: the real rooms, objects and physics,
// no renderer, input injected as touches (room units; at a display of
// 1152 × 2048 a display pixel is one room unit, at 288 × 512 four).
//
// The player has passed every earlier level (3 stars each), done the
// tutorial and opened the level's stage. A turn is: optionally tilt the
// lever (only where it shows), optionally tap one interactive level object,
// wait some frames, then one drag from a fixed press point. Turns chain by
// replaying from the level's start, so a sequence found here replays the
// same in the program (the input script it writes counts frames from the
// level room's entry).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Game;
}

namespace arcade_play {

inline constexpr int kPressX = 500, kPressY = 300;   // multiples of 4
// A turn that has not ended 20 s of game time after its release never will:
// a coin kept bouncing, carried, creeping or held.
inline constexpr int kTurnLimitFrames = 20 * 60;

struct Turn {
    int tilt = 0;        // lever angle in degrees (-10..10); 0 leaves the lever alone
    int tap = -1;        // index of the interactive level object to tap, -1 none
    int wait = 0;        // frames before the drag
    int pull = 300;      // px down from the press point (multiple of 4)
    int side = 0;        // px across (multiple of 4)
    nlohmann::json to_json() const;
    static Turn from_json(const nlohmann::json& j);
    bool operator==(const Turn&) const = default;
};

struct Result {
    bool win = false;
    bool lose = false;
    int stars = 0;
    int turns_played = 0;
    int goals_filled_last = 0;   // goals the last turn filled
    double goals_open = 0;
    std::vector<int> pick_ups;   // record numbers of the bonus coins collected
    int frames = 0;
    int win_frame = 0;           // the frame (counted as `frames`) after which the win was decided, 0 none
    bool unfinished = false;     // the last turn had not ended 20 s (kTurnLimitFrames) after its release
    std::vector<std::pair<double, double>> path;   // the last shot coin, a point a frame (LEVEL_SOLVER_PATH)
    std::vector<std::string> script;   // the input script lines (room units; ROOM+N frames)
};

// One in-process game on one level. Make it once per process (it sets up
// the data folder, tables and sprites once).
class LevelPlayer {
public:
    LevelPlayer();
    ~LevelPlayer();
    // Plays the level from its start with these turns; stops at a win, a
    // loss, or when the turns run out (then the state after the last turn).
    Result play(int level, const std::vector<Turn>& turns);
    // The same with every bonus pick-up of the level collected before
    // (none is in the room): a win here does not need them.
    Result play_without_pick_ups(int level, const std::vector<Turn>& turns);
    // Frames after a release within which a turn must end (kTurnLimitFrames).
    void set_turn_limit(int frames) { turn_limit_ = frames; }

private:
    Result run(int level, const std::vector<Turn>& turns, bool pick_ups_collected);
    int turn_limit_ = kTurnLimitFrames;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The input script of a sequence for a display `scale` units a pixel (1 or 4).
std::vector<std::string> script_for(const Result& r, int scale);

}  // namespace arcade_play
