#pragma once
// The local stand-ins for the phone platform, built as one engine::Services.
//
// Everything is scripted by frames so a headless run answers on the same
// frame every time: a request made on frame F with a delay of D frames is
// answered by the stand-in's frame(F + D) call. Requests made before the
// first frame() call count from that first frame ("launch").
//
// The AsyncQueue must outlive the returned services: the HTTP worker posts
// into it until the Http stand-in is destroyed.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/async.h"
#include "engine/services.h"

namespace platform {

struct ServicesConfig {
    engine::DeviceProfile device;
    bool headless = true;
    // Network answers reach the game on a fixed frame after their request,
    // however long the network took (a headless run as fast as it can).
    bool settle_network = false;

    // Date-time number at frame 0. Absent: the real local time at start.
    // Headless: advances exactly 1/60 s per frame_advanced().
    // Window: advances with real (monotonic) time from that moment.
    std::optional<double> clock_start;

    // Games services: "off" (not available), "signed-out" or "signed-in".
    std::string games_mode = "signed-in";
    // Frames from launch (and from each sign_in()) to the login answer;
    // nullopt: the login answer never comes.
    std::optional<int> login_delay_frames = 30;
    // sign_in() answers name "Not logged in", id "", status -1.
    bool sign_in_fails = false;
    // Frames to each cloud and achievement-list answer.
    int cloud_delay_frames = 20;
    // Status of cloud answers (0 ok, < 0 failed); nullopt: the cloud never
    // answers. A failing or silent cloud stores nothing.
    std::optional<int> cloud_status = 0;
    // One file "<slot>.txt" per slot. Empty: data_dir()/"cloud".
    std::filesystem::path cloud_dir;
    // JSON object overriding the remote configuration defaults.
    // Empty: data_dir()/"remote_config.json".
    std::string remote_config_file;
    int remote_config_delay_frames = 30;
    std::string player_name = "Player";
    std::string player_id = "g1234567890";
};

// Paths left empty above are resolved against engine::data_dir() here, so
// set the data folder first.
engine::Services make_local_services(const ServicesConfig& config, engine::AsyncQueue& queue);

}  // namespace platform
