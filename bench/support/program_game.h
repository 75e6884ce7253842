#pragma once
// The game as the program makes it, for the benchmarks: the platform started
// once a process (media, a data folder of its own, the build settings, audio),
// then a game with the local services, booted and past the logo. 0 × 0 is the
// game in-process without a renderer; any other size draws through the real
// software renderer headless.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/game.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "engine/text.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_media.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/services/local_services.h"
#include "shell/boot.h"

namespace bench_support {

inline void start_platform() {
    static bool started = false;
    if (started) return;
    started = true;
    engine::log_quiet() = true;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::init_media();
    // One folder a process: paired runs go at the same time.
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("coinshelf_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    engine::set_data_dir(dir);
    engine::load_settings_file(engine::builtin_data_path("settings.json").string());
    engine::set_setting("catalogue_host", "127.0.0.1:9");
    platform::init_audio(true);
}

// `w` × `h` headless (0 × 0: in-process, no renderer), a returning player,
// started in room_start; reach() and enter() take it on.
struct ProgramGame {
    std::unique_ptr<platform::SdlRenderer> renderer;
    std::unique_ptr<engine::Game> game;

    ProgramGame(int w, int h, bool draw_every_frame) {
        start_platform();
        if (w > 0) {
            renderer = platform::SdlRenderer::offscreen(w, h);
            const double mb = engine::setting_number("picture_cache_mb", 96);
            renderer->set_picture_budget(std::size_t(mb * 1024 * 1024 * (double(w) * h) / (1080.0 * 1920.0)));
        }
        game = std::make_unique<engine::Game>(renderer.get());
        engine::Game& g = *game;
        g.draw_every_frame = draw_every_frame;
        platform::ServicesConfig cfg;
        cfg.clock_start = 46000.5;
        cfg.device.region = "US";
        g.set_services(platform::make_local_services(cfg, g.async()));
        g.seed(1);
        g.launch().sets = {{"firstEnterMenu", "1"}, {"v_28", "1"}, {"entered_menu", "1"},
                           {"Room_1", "3"},        {"Room_6", "3"}, {"game_mod", "2"}};
        g.launch().room_override = "room_main_menu";
        shell::app_setup().boot(g);
        g.start("room_start");
    }
    ~ProgramGame() {
        game->clear_rooms();
        engine::text_cache_clear();
        engine::sprites().clear();
        game.reset();
    }
    ProgramGame(const ProgramGame&) = delete;
    ProgramGame& operator=(const ProgramGame&) = delete;

    engine::Game& g() { return *game; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) g().run_frame();
    }
    // Runs until `room` is shown (at most `limit` frames), then `after` more.
    void reach(const std::string& room, int after = 30, int limit = 1200) {
        for (int i = 0; i < limit && !(g().has_current_room() && g().room().name() == room); ++i) g().run_frame();
        frames(after);
    }
    void enter(const std::string& room, int after = 30) {
        g().goto_room(room);
        g().run_frame();
        reach(room, after);
    }
};

}  // namespace bench_support
