/*
 * Turns one ServicesConfig into a complete engine::Services: it picks a clock, fills in the paths
 * that were left empty and builds the other services in turn. One FrameStamp is created first and
 * shared by every service except the clock, so they all work from the same stamp object. The queue
 * stays the caller's and is only passed on to the services that need it.
 */
#include "platform/services/local_services.h"

#include "engine/storage.h"
#include "platform/services/asio_tcp.h"
#include "platform/services/curl_http.h"
#include "platform/services/local_analytics.h"
#include "platform/services/local_clock.h"
#include "platform/services/local_device.h"
#include "platform/services/local_games.h"
#include "platform/services/local_remote_config.h"

namespace platform {

engine::Services make_local_services(const ServicesConfig& config, engine::AsyncQueue& queue) {
    auto stamp = std::make_shared<FrameStamp>();
    engine::Services s;
    s.device = config.device;

    if (config.headless) {
        // Without clock_start the run begins at the real local time, so its dates differ from one
        // run to the next; set it when a headless run has to repeat exactly.
        s.clock = std::make_unique<FrameClock>(config.clock_start.value_or(real_local_datetime()));
    } else {
        s.clock = std::make_unique<WallClock>(config.clock_start);
    }

    GamesConfig games;
    games.mode = config.games_mode;
    games.login_delay_frames = config.login_delay_frames;
    games.sign_in_fails = config.sign_in_fails;
    games.cloud_delay_frames = config.cloud_delay_frames;
    games.cloud_status = config.cloud_status;
    // Only an empty cloud_dir falls back to the data folder. The achievements file below has no
    // setting of its own and goes there in either case.
    games.cloud_dir = config.cloud_dir.empty() ? engine::data_path("cloud") : config.cloud_dir;
    games.achievements_file = engine::data_path("achievements_posted.jsonl");
    games.player_name = config.player_name;
    games.player_id = config.player_id;
    s.games = std::make_unique<LocalGamesServices>(std::move(games), queue, stamp);

    s.analytics = std::make_unique<LocalAnalytics>(engine::data_path("analytics.jsonl"), stamp);
    const std::filesystem::path remote_file = config.remote_config_file.empty()
                                                  ? engine::data_path("remote_config.json")
                                                  : std::filesystem::path(config.remote_config_file);
    s.remote_config = std::make_unique<LocalRemoteConfig>(remote_file, config.remote_config_delay_frames, queue, stamp);
    s.http = std::make_unique<CurlHttp>(queue, stamp, config.settle_network);
    s.tcp = std::make_unique<AsioTcp>(queue, stamp);
    s.device_services = std::make_unique<LocalDeviceServices>(config.headless, stamp);
    return s;
}

}  // namespace platform
