// What a store frame costs with a long catalogue: the real store room with N
// skin rows (and their info buttons), stepped by the real game without
// drawing, 100 frames per iteration while the list stands still.
//
//     cmake --preset bench && cmake --build --preset bench
//     build-bench/bench/store_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/game.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "meta/achievements.h"
#include "meta/granting.h"
#include "meta/store.h"
#include "meta/store_catalogue.h"
#include "platform/services/local_services.h"
#include "shell/globals.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/texts.h"

namespace {

struct StoreWithRows {
    engine::Game g{nullptr};

    explicit StoreWithRows(int rows) {
        engine::log_quiet() = true;
        const auto dir = std::filesystem::temp_directory_path() / "coinshelf_store_bench";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::set_data_dir(dir);
        engine::load_settings_file(engine::builtin_data_path("settings.json").string());
        engine::set_setting("store_max_rows", std::to_string(rows));   // measure every row asked for
        platform::ServicesConfig cfg;
        cfg.clock_start = 45000.5;
        cfg.device.network = false;
        g.set_services(platform::make_local_services(cfg, g.async()));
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

        nlohmann::json skins = nlohmann::json::array();
        for (int i = 0; i < rows; ++i)
            skins.push_back({{"name", "Coin" + std::to_string(2 + i % 20)}, {"price", 10 + i}, {"discount", 0}, {"loc", 1}});
        engine::write_text(meta::kStoreCacheFile, nlohmann::json{{"Skin", skins}, {"Token", nlohmann::json::array()}}.dump());
        meta::sdat = nlohmann::json();

        engine::declare_all_rooms(g);
        engine::RoomDef blank;
        blank.name = "room_blank";
        g.add_room(blank);
        g.start("room_blank");
        shell::ensure_services();
        g.run_frame();
        shell::G().store_select = 0;
        g.goto_room("room_store");
        for (int i = 0; i < 5; ++i) g.run_frame();   // the list is built and every row has set itself up
    }
};

void BM_StoreFrames(benchmark::State& state) {
    const int rows = int(state.range(0));
    StoreWithRows s(rows);
    const int built = s.g.room().count<meta::obj_store_row>();
    if (built != rows) state.SkipWithError("the store did not build every row");
    for (auto _ : state)
        for (int i = 0; i < 100; ++i) s.g.run_frame();
    state.counters["rows"] = built;
    state.counters["instances"] = double(s.g.room().instances().size());
}
BENCHMARK(BM_StoreFrames)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
