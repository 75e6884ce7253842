#pragma once
// The store, collection and achievements rooms running in-process: the real
// rooms and objects with local services and no window (nothing is drawn),
// touches injected in room units (the view is the room, 1152 × 2048).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/game.h"
#include "engine/settings.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "meta/achievements.h"
#include "meta/chest.h"
#include "meta/granting.h"
#include "meta/store_catalogue.h"
#include "platform/services/local_services.h"
#include "shell/globals.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/texts.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace meta_test {

class MetaScreen : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = engine::data_dir();
        engine::set_data_dir(dir_.path());
        engine::load_settings_file(engine::builtin_data_path("settings.json").string());
        platform::ServicesConfig cfg;
        cfg.clock_start = 45000.5;
        cfg.device.network = false;
        g_.set_services(platform::make_local_services(cfg, g_.async()));
        shell::reset_globals();
        shell::gameProgress.clear();
        shell::scr_local_init();
        shell::set_language_from_region("US");
        meta::ach_init();
        shell::loadSettings({});
        shell::gameProgress.set("v_28", 1);
        meta::load_reward_table();
        if (engine::sprites().find("spr_store_row") == engine::no_sprite)
            engine::load_sprites(engine::builtin_data_path("sprites").string());
        meta::sdat = nlohmann::json();
        engine::declare_all_rooms(g_);
        engine::RoomDef blank;
        blank.name = "room_blank";
        g_.add_room(blank);
        g_.start("room_blank");
        // The run's services controller, as the first menu entry makes it.
        shell::ensure_services();
        g_.run_frame();
    }
    void TearDown() override {
        meta::sdat = nlohmann::json();
        engine::set_data_dir(old_dir_);
    }

    // The catalogue the store reads, as if the host had sent it.
    void catalogue(const nlohmann::json& doc) {
        engine::write_text(meta::kStoreCacheFile, doc.dump());
        meta::sdat = nlohmann::json();
    }
    engine::Room& room() { return g_.room(); }
    bool chest_shown() { return room().exists<meta::obj_chest>(); }
    void enter(const std::string& name, int frames_after = 3) {
        g_.goto_room(name);
        frames(frames_after);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) g_.run_frame();
    }
    int frames_until(const std::function<bool()>& pred, int limit = 2000) {
        int n = 0;
        while (!pred() && n < limit) g_.run_frame(), ++n;
        return n;
    }
    void press(double x, double y) { g_.inject_touch({engine::TouchPhase::Press, 0, x, y}); }
    void move(double x, double y) { g_.inject_touch({engine::TouchPhase::Move, 0, x, y}); }
    void release(double x, double y) { g_.inject_touch({engine::TouchPhase::Release, 0, x, y}); }
    // A tap as a finger makes it: press, a frame, release, then the list-row squash.
    void tap(double x, double y, int frames_after = 12) {
        press(x, y);
        frames(1);
        release(x, y);
        frames(frames_after);
    }

    testing_support::TempDir dir_{"meta_screen"};
    engine::fs::path old_dir_;
    testing_support::LogCapture log_;
    engine::Game g_{nullptr};
};

}  // namespace meta_test
