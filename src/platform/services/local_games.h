#pragma once
// Games services stand-in: sign-in, achievements and cloud slots, all local.
// Cloud slots are files in a folder, so a second run (or a second data
// folder pointed at the same cloud folder) sees what the first stored.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/async.h"
#include "engine/services.h"
#include "platform/services/frame_stamp.h"

namespace platform {

struct GamesConfig {
    std::string mode = "signed-in";               // "off" | "signed-out" | "signed-in"
    std::optional<int> login_delay_frames = 30;   // nullopt: no login answer ever
    bool sign_in_fails = false;
    int cloud_delay_frames = 20;
    std::optional<int> cloud_status = 0;          // nullopt: the cloud never answers
    std::filesystem::path cloud_dir;
    std::filesystem::path achievements_file;      // JSON lines of every post, kept across runs
    std::string player_name = "Player";
    std::string player_id = "g1234567890";
};

class LocalGamesServices : public engine::GamesServices {
public:
    LocalGamesServices(GamesConfig config, engine::AsyncQueue& queue, SharedFrameStamp stamp);

    bool available() const override { return available_; }
    bool signed_in() const override { return signed_in_; }
    void sign_in() override;
    void sign_out() override;
    int cloud_read(const std::string& slot) override;
    int cloud_write(const std::string& slot, const std::string& text) override;
    void post_achievement(const std::string& code, double percent) override;
    void request_achievement_list() override;
    void show_achievements() override;
    void frame(int frame) override;

private:
    struct Pending {
        std::optional<int> due;   // unknown until the first frame() call
        int delay;
        long order;
        engine::AsyncEvent event;
        std::function<void()> on_delivery;
    };

    void schedule(int delay, engine::AsyncEvent event, std::function<void()> on_delivery = {});
    void schedule_login(bool completes_sign_in);
    engine::AsyncEvent cloud_answer(int id, int status, const std::string& slot, const std::string& text) const;
    std::filesystem::path slot_path(const std::string& slot) const;

    GamesConfig config_;
    engine::AsyncQueue& queue_;
    SharedFrameStamp stamp_;
    bool available_;
    bool signed_in_;
    std::optional<int> current_frame_;
    long next_order_ = 0;
    int next_request_id_ = 1;
    std::vector<Pending> pending_;
    std::map<std::string, double> achievements_;   // code -> best percent posted
};

}  // namespace platform
