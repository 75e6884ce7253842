/*
 * Plays one arcade level from its start by feeding touches to the real game without a renderer,
 * and reports how it went. A private data folder is set up once, and each run first writes the
 * progress of a player who has just reached the level. The game is then driven frame by frame: tap
 * away the banner, wait for a coin, make the turn's touches, wait until the turn has ended. Every
 * touch is also noted with its frame number, so the fixed random seed and the same turns give a
 * script that can be replayed.
 */
#include "level_solver/arcade_play.h"

#include <cmath>
#include <filesystem>
#include <random>
#include <sstream>

#include "arcade/control.h"
#include "arcade/night.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "meta/achievements.h"
#include "meta/granting.h"
#include "shell/builtin_tables.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/progress_keys.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "shot/coin.h"
#include "shot/counter.h"
#include "shot/hand.h"
#include "shot/level_base.h"
#include "shot/table.h"

namespace arcade_play {

using nlohmann::json;

// Writes pull and side in any case and the rest only when they differ from doing nothing. A tap is
// left out when negative, not when zero, because 0 is the first object.
json Turn::to_json() const {
    json j = {{"pull", pull}, {"side", side}};
    if (tilt) j["tilt"] = tilt;
    if (tap >= 0) j["tap"] = tap;
    if (wait) j["wait"] = wait;
    return j;
}

// The fallbacks have to equal the defaults of Turn, or a turn would change when written and read
// back.
Turn Turn::from_json(const json& j) {
    Turn t;
    t.pull = j.value("pull", 300);
    t.side = j.value("side", 0);
    t.tilt = j.value("tilt", 0);
    t.tap = j.value("tap", -1);
    t.wait = j.value("wait", 0);
    return t;
}

namespace {

// Rounds to the nearest multiple of 4, so that a script scaled down by 4 loses nothing: 330
// becomes 332, which is 83 display pixels.
int round4(double v) { return int(std::lround(v / 4)) * 4; }

// The frame limit of waiting for the first coin.
constexpr int kHandOverFrameLimit = 1500;

}  // namespace

// Owns the temporary data folder that all runs of one player share; it is deleted with the player.
struct LevelPlayer::Impl {
    std::filesystem::path dir;

    Impl() {
        std::random_device rd;
        // The random number keeps solver processes that run side by side out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("coinshelf_level_" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        engine::set_data_dir(dir);
        if (engine::sprites().find("spr_coin") == engine::no_sprite)
            engine::load_sprites(engine::builtin_data_path("sprites").string());
        meta::load_reward_table();
    }
    ~Impl() {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void fresh_progress(int level, bool pick_ups_collected) {
        // Starts from a new player each time, so nothing of an earlier run remains; the lines
        // below build on that state.
        shell::start_as_new_player();
        shell::G().obj_edit_list = shell::level_object_kinds();
        shell::G().select_edit_room = level;
        // Stages hold nine levels and count from 0: level 9 gives 0, level 10 gives 1.
        shell::G().currentStage = (level - 1) / 9;
        for (int n = 1; n < level; ++n) shell::gameProgress.set("Room_" + std::to_string(n), 3);
        shell::gameProgress.set("ark_hlp_stage", 3);
        shell::gameProgress.set("starRecord", 3 * (level - 1));
        // Opens each stage up to the level's own, counted from 1 here: for level 20 these are
        // stages 2 and 3.
        for (int k = 2; k <= (level - 1) / 9 + 1; ++k)
            shell::gameProgress.set("openStage" + std::to_string(k) + "_progress", -2);
        if (pick_ups_collected) {
            if (!shell::arcade_pick_ups_struct.is_array() || shell::arcade_pick_ups_struct.empty())
                shell::load_well_and_pick_up_tables();
            // One list per table entry with one flag per pick-up, so the shape matches the table.
            // Only the flags of the level being played are set.
            json flags = json::array();
            for (std::size_t n = 0; n < shell::arcade_pick_ups_struct.size(); ++n) {
                json f = json::array();
                const json& entry = shell::arcade_pick_ups_struct[n];
                if (entry.contains("obj") && entry["obj"].is_array())
                    for (std::size_t i = 0; i < entry["obj"].size(); ++i) f.push_back(int(n) == level ? 1 : 0);
                flags.push_back(f);
            }
            shell::gameProgress.set("bonus_arcade_coins", flags.dump());
            // The live copy must match the text just stored in the progress.
            shell::G().bonus_arcade_coins = flags;
        }
    }
};

LevelPlayer::LevelPlayer() : impl_(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr can only delete Impl where the type is complete.
LevelPlayer::~LevelPlayer() = default;

namespace {

// The state of one run. Frames should pass through frame() and touches through touch(), or the
// numbers in the script drift away from the game.
struct Run {
    engine::Game& g;
    Result& r;
    int frames = 0;

    engine::Room& room() { return g.room(); }
    shot::obj_n_coin* tracked = nullptr;
    int tracked_id = 0;
    bool trace = std::getenv("LEVEL_SOLVER_PATH") != nullptr;
    // Runs one frame and notes the first one after which the win stood. When tracing, it follows
    // the shot coin with the highest id and looks it up by id each time, since the coin may be
    // gone by then.
    void frame() {
        g.run_frame();
        ++frames;
        if (!r.win_frame)
            if (const arcade::obj_st_room_control* c = control(); c && c->win) r.win_frame = frames;
        if (!trace) return;
        for (shot::obj_n_coin* c : room().all<shot::obj_n_coin>())
            if (c->shot_done && c->id() >= tracked_id) tracked_id = c->id();
        if (auto* c = dynamic_cast<shot::obj_n_coin*>(g.find(tracked_id))) r.path.push_back({c->x, c->y});
    }
    // Only queues and records the touch. The caller runs the frame that consumes it, so the number
    // written is the count of frames before it.
    void touch(engine::TouchPhase ph, int x, int y) {
        g.inject_touch({ph, 0, double(x), double(y)});
        const char* verb = ph == engine::TouchPhase::Press ? "press" : ph == engine::TouchPhase::Move ? "move" : "release";
        r.script.push_back("room_arkade_stage+" + std::to_string(frames) + " " + verb + " " + std::to_string(x) + " " +
                           std::to_string(y));
    }
    arcade::obj_st_room_control* control() { return room().first<arcade::obj_st_room_control>(); }
    bool over() {
        const arcade::obj_st_room_control* c = control();
        return c && (c->win || c->lose);
    }
    // True when a new drag would shoot: no blocker in the room, everything at rest, and an unshot
    // coin in the joystick's hold.
    bool ready() {
        if (room().exists<shell::obj_scr_block>()) return false;
        shot::obj_n_joystick* h = room().first<shot::obj_n_joystick>();
        shot::obj_n_coin* c = h ? h->coin.get() : nullptr;
        return h && h->all_stop && h->ex_coin == 1 && c && !c->shot_done &&
               !room().exists<shot::obj_fake_coin_controller>();
    }
    // Runs until the next coin waits on the table (true) or the level is
    // decided or `limit` frames have passed (false).
    bool wait_ready(int limit = kHandOverFrameLimit) {
        for (int n = 0; n < limit; ++n) {
            if (over()) return false;
            if (ready()) return true;
            frame();
        }
        // Also reached when the last frame allowed decided the level, so a caller must ask over()
        // to tell that from a timeout.
        return false;
    }
};

}  // namespace

Result LevelPlayer::play(int level, const std::vector<Turn>& turns) { return run(level, turns, false); }

Result LevelPlayer::play_without_pick_ups(int level, const std::vector<Turn>& turns) { return run(level, turns, true); }

Result LevelPlayer::run(int level, const std::vector<Turn>& turns, bool pick_ups_collected) {
    impl_->fresh_progress(level, pick_ups_collected);
    Result r;
    engine::Game g{nullptr};
    // A fixed seed makes equal turns give equal results, on which replaying a sequence from the
    // start depends.
    g.seed(1);
    engine::declare_all_rooms(g);
    g.start("room_arkade_stage");
    Run run{g, r};
    // The intro banner: tapped away as soon as it shows its words.
    for (int n = 0; n < 300; ++n) {
        const arcade::obj_ark_notification* b = run.room().first<arcade::obj_ark_notification>();
        if (!b) break;
        // The banner is tapped only in this state, and the loop gives up after 300 rounds.
        if (b->step_ == 3 && !b->del) {
            run.touch(engine::TouchPhase::Press, kPressX, kPressY);
            run.frame();
            run.touch(engine::TouchPhase::Release, kPressX, kPressY);
        }
        run.frame();
    }
    for (const Turn& t : turns) {
        if (!run.wait_ready()) break;
        const double before = arcade::open_goals(run.room());
        if (t.tilt != 0) {
            shot::obj_lever* lever = run.room().first<shot::obj_lever>();
            if (lever && lever->visible) {
                const int lx = round4(lever->x), ly = round4(lever->y);
                const double a = t.tilt * M_PI / 180;
                // The end point lies 240 units left of the lever's centre, turned by the angle.
                // For a lever at (576, 1000) and a tilt of 10 it is (340, 1040).
                const int fx = round4(lever->x - 240 * std::cos(a)), fy = round4(lever->y + 240 * std::sin(a));
                run.touch(engine::TouchPhase::Press, lx, ly);
                run.frame();
                for (int i = 1; i <= 6; ++i) {
                    run.touch(engine::TouchPhase::Move, round4(lx + (fx - lx) * i / 6.0), round4(ly + (fy - ly) * i / 6.0));
                    run.frame();
                }
                run.touch(engine::TouchPhase::Release, fx, fy);
                run.frame();
            }
        }
        if (t.tap >= 0) {
            std::vector<shot::obj_data_obj_full_edit*> taps;
            // The list is built anew each turn, so an index refers to the objects present now. One
            // past the end means no tap.
            for (auto* o : run.room().all<shot::obj_data_obj_full_edit>())
                if (o->interactive) taps.push_back(o);
            if (t.tap < int(taps.size())) {
                const engine::Rect b = taps[t.tap]->bbox();
                const int tx = round4((b.left + b.right) / 2), ty = round4((b.top + b.bottom) / 2);
                run.touch(engine::TouchPhase::Press, tx, ty);
                run.frame();
                run.touch(engine::TouchPhase::Release, tx, ty);
                run.frame();
            }
        }
        for (int i = 0; i < t.wait; ++i) run.frame();
        run.touch(engine::TouchPhase::Press, kPressX, kPressY);
        run.frame();
        for (int i = 1; i <= 10; ++i) {
            // Ten steps, one a frame. With pull 300 the first is y 330, rounded to 332, and the
            // last is 600, where the release follows.
            run.touch(engine::TouchPhase::Move, round4(kPressX + t.side * i / 10.0), round4(kPressY + t.pull * i / 10.0));
            run.frame();
        }
        run.touch(engine::TouchPhase::Release, kPressX + t.side, kPressY + t.pull);
        run.frame();
        ++r.turns_played;
        // The turn ends when the next coin is handed over or the level ends.
        for (int n = 0; n < 2; ++n) run.frame();
        if (!run.wait_ready(turn_limit_ - 2) && !run.over()) {
            r.unfinished = true;
            break;
        }
        r.goals_filled_last = int(before - arcade::open_goals(run.room()));
        if (run.over()) break;
    }
    // Matters mostly for an empty list of turns, where it lets the level come up to its first coin
    // before the result is read.
    if (!run.over() && !r.unfinished) run.wait_ready();
    if (const arcade::obj_st_room_control* c = run.control()) {
        r.win = c->win;
        r.lose = c->lose;
        r.stars = c->stars;
        r.pick_ups = c->coin_pick_up_cnt;
    }
    r.goals_open = arcade::open_goals(run.room());
    r.frames = run.frames;
    g.clear_rooms();
    return r;
}

// Turns the recorded lines into display pixels and leaves frame and verb alone. At scale 4 the
// press point (500, 300) becomes (125, 75), exact because touches are kept to multiples of 4.
std::vector<std::string> script_for(const Result& r, int scale) {
    std::vector<std::string> out;
    for (const std::string& line : r.script) {
        // "ROOM+N verb X Y": the coordinates in display pixels.
        std::istringstream in(line);
        std::string frame, verb;
        int x = 0, y = 0;
        in >> frame >> verb >> x >> y;
        out.push_back(frame + " " + verb + " " + std::to_string(x / scale) + " " + std::to_string(y / scale));
    }
    return out;
}

}  // namespace arcade_play
