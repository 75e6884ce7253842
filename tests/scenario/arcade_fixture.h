#pragma once
// The arcade in-process: the real stage map and level room, objects and
// physics, no renderer; touches are room units. A test sets the progress
// (and the level) first, then enters a room.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "arcade/control.h"
#include "arcade/night.h"
#include "arcade/panels.h"
#include "arcade/rules.h"
#include "arcade/stage_map.h"
#include "engine/game.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "meta/achievements.h"
#include "meta/chest.h"
#include "meta/granting.h"
#include "shell/builtin_tables.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/progress_keys.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "shot/counter.h"
#include "shot/hand.h"
#include "shot/level_base.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace arcade_test {

using shell::G;
using shell::gameProgress;

class ArcadeGame {
public:
    ArcadeGame() {
        engine::set_data_dir(dir_.path());
        shell::start_as_new_player();
        meta::load_reward_table();
        G().obj_edit_list = shell::level_object_kinds();
        if (engine::sprites().find("spr_coin") == engine::no_sprite)
            engine::load_sprites(engine::builtin_data_path("sprites").string());
        engine::declare_all_rooms(g);
        g.seed(1);
    }
    ~ArcadeGame() {
        if (g.has_current_room()) g.clear_rooms();
    }

    engine::Game g{nullptr};
    testing_support::LogCapture log;

    // Levels 1..n passed with `stars` each, the star record following them.
    void passed(int n, int stars = 3) {
        for (int k = 1; k <= n; ++k) gameProgress.set("Room_" + std::to_string(k), stars);
        gameProgress.set("starRecord", arcade::star_total());
    }
    void level(int n) {
        G().select_edit_room = n;
        G().currentStage = (n - 1) / 9;
    }
    void enter(const std::string& room) {
        if (g.has_current_room()) g.goto_room(room), run(1);
        else g.start(room);
    }

    engine::Room& room() { return g.room(); }
    template <class T>
    T* first() { return room().first<T>(); }
    arcade::obj_st_room_control& control() { return *first<arcade::obj_st_room_control>(); }
    shot::obj_counter& counter() { return *first<shot::obj_counter>(); }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) g.run_frame();
    }
    int run_until(const std::function<bool()>& pred, int limit = 3000) {
        for (int n = 0; n <= limit; ++n) {
            if (pred()) return n;
            g.run_frame();
        }
        return -1;
    }
    void press(double x, double y) { g.inject_touch({engine::TouchPhase::Press, 0, x, y}); }
    void release(double x, double y) { g.inject_touch({engine::TouchPhase::Release, 0, x, y}); }
    void tap(double x, double y, int after = 12) {
        press(x, y);
        run(1);
        release(x, y);
        run(after);
    }
    void tap(const engine::Instance& i, int after = 12) {
        const engine::Rect b = i.bbox();
        tap((b.left + b.right) / 2, (b.top + b.bottom) / 2, after);
    }
    // The intro banner gone (it closes by itself after its 3 s).
    void skip_banner() {
        run_until([&] { return !first<arcade::obj_ark_notification>(); }, 400);
    }
    // Ends the turn as the aiming hand would, with the counter and the goals as they stand.
    void decide() { control().user_event(0); }
    void fill_goals() {
        for (shot::obj_data_obj_full_edit* o : room().all<shot::obj_data_obj_full_edit>()) o->goal = 0;
    }

private:
    testing_support::TempDir dir_{"coinshelf_arcade"};
};

// The game's data with some level records (and, when asked, the pick-up
// table) changed, for one test: while it lives, the in-process game and the
// program (which inherits the environment) read their data from it through
// COINSHELF_DATA; the in-process tables are read again when it is made and
// when it ends.
class LevelData {
public:
    using Edit = std::function<void(nlohmann::json&)>;
    explicit LevelData(const Edit& edit_levels, const Edit& edit_pick_ups = {}) : pick_ups_(bool(edit_pick_ups)) {
        namespace fs = std::filesystem;
        fs::create_directories(game());
        std::vector<std::pair<std::string, Edit>> edits = {{"levels.json", edit_levels}};
        if (pick_ups_) edits.emplace_back("pickups.json", edit_pick_ups);
        for (const auto& e : fs::directory_iterator(COINSHELF_DATA_DIR)) {
            const std::string name = e.path().filename().string();
            if (name != "levels.json" && (name != "pickups.json" || !pick_ups_))
                fs::create_directory_symlink(e.path(), game() / name);
        }
        for (const auto& [name, edit] : edits) {
            nlohmann::json table = nlohmann::json::parse(std::ifstream(fs::path(COINSHELF_DATA_DIR) / name));
            edit(table);
            std::ofstream(game() / name) << table.dump();
        }
        ::setenv("COINSHELF_DATA", game().c_str(), 1);
        reload();
    }
    ~LevelData() {
        ::unsetenv("COINSHELF_DATA");
        reload();
    }
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;

    // One level object's record as the level tables store it.
    static nlohmann::json rec(double x, double y, double rot = 0, int goal = 0) {
        return {{"_x", x}, {"_y", y}, {"_dep", -2}, {"_phyrot", rot}, {"_goal", goal}, {"_exist", 1}};
    }
    std::filesystem::path game() const { return dir_.path() / "game"; }
    const std::filesystem::path& root() const { return dir_.path(); }

private:
    void reload() const {
        shell::load_level_and_decoration_tables();
        if (pick_ups_) shell::load_well_and_pick_up_tables();
    }

    bool pick_ups_;
    testing_support::TempDir dir_{"coinshelf_level_data"};
};

}  // namespace arcade_test
