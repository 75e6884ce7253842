/*
 * Imitates a games platform whose answers arrive some frames after the request. Requests do their
 * work at once, then schedule() queues the answer as a Pending entry, and frame() posts the
 * entries that have fallen due into the AsyncQueue. Achievements go to a JSON-lines file that the
 * constructor reads back, and cloud slots are text files. Answers wait until frame() is called, so
 * it has to run regularly.
 */
#include "platform/services/local_games.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"
#include "engine/storage.h"
#include "platform/services/json_lines.h"

namespace platform {

namespace {

// Slot names become file names: letters, digits, '_', '-' and '.', not
// starting with a dot, so no slot can reach outside the cloud folder.
bool valid_slot(const std::string& slot) {
    // ".." fails on its first character and "a/b" on the slash below; a name of 100 characters
    // passes, 101 does not.
    if (slot.empty() || slot.size() > 100 || slot[0] == '.') return false;
    return std::all_of(slot.begin(), slot.end(), [](char c) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

}  // namespace

LocalGamesServices::LocalGamesServices(GamesConfig config, engine::AsyncQueue& queue, SharedFrameStamp stamp)
    : config_(std::move(config)),
      queue_(queue),
      stamp_(std::move(stamp)),
      available_(config_.mode != "off"),
      signed_in_(config_.mode == "signed-in") {
    if (config_.mode != "off" && config_.mode != "signed-out" && config_.mode != "signed-in") {
        engine::log_line("games services: unknown mode \"" + config_.mode + "\", taking signed-in");
        // available_ is already true here, since the mode is not "off"; only signed_in_ has to be
        // corrected.
        signed_in_ = true;
    }
    if (!config_.cloud_dir.empty()) engine::remove_stale_temp_files(config_.cloud_dir);
    for (const auto& rec : read_json_lines(config_.achievements_file)) {
        // is_object() must come first because value() throws on other types. A missing field
        // yields null, which fails the type test, so the record is skipped.
        if (!rec.is_object() || !rec.value("code", nlohmann::json()).is_string() ||
            !rec.value("percent", nlohmann::json()).is_number())
            continue;
        auto code = rec["code"].get<std::string>();
        // A new code starts at 0, so posts of 40, 100 and 60 leave 100.
        achievements_[code] = std::max(achievements_[code], rec["percent"].get<double>());
    }
    // A player who is signed in at launch hears who they are a little later.
    if (signed_in_) schedule_login(false);
}

// Once frames run, an answer asked for on frame 100 with a delay of 20 is due on 120. Before that
// due stays empty and the first frame() fills it in. A negative delay counts as 0, which still
// means waiting for the next frame() call.
void LocalGamesServices::schedule(int delay, engine::AsyncEvent event, std::function<void()> on_delivery) {
    Pending p{std::nullopt, std::max(0, delay), next_order_++, std::move(event), std::move(on_delivery)};
    if (current_frame_) p.due = *current_frame_ + p.delay;
    pending_.push_back(std::move(p));
}

// With true, a successful answer also sets signed_in_, but only on delivery, so signed_in() does
// not change while the answer is on its way. With false, used at launch, the event just names the
// player and sign_in_fails has no effect.
void LocalGamesServices::schedule_login(bool completes_sign_in) {
    if (!config_.login_delay_frames) return;   // the platform never answers
    const bool fails = completes_sign_in && config_.sign_in_fails;
    engine::AsyncEvent ev{engine::AsyncKind::Social,
                          {{"type", "login"},
                           {"name", fails ? "Not logged in" : config_.player_name},
                           {"id", fails ? "" : config_.player_id},
                           {"status", fails ? -1 : 0}}};
    std::function<void()> done;
    if (completes_sign_in && !fails) done = [this] { signed_in_ = true; };
    schedule(*config_.login_delay_frames, std::move(ev), std::move(done));
}

void LocalGamesServices::sign_in() {
    if (!available_) {
        engine::log_line("games services: sign-in asked but the services are not available");
        return;
    }
    schedule_login(true);
}

// A login answer already on its way still arrives; it just no longer signs in.
void LocalGamesServices::sign_out() { signed_in_ = false; }

// Callers must have passed the name through valid_slot() first; "save1" becomes save1.txt in the
// cloud folder.
std::filesystem::path LocalGamesServices::slot_path(const std::string& slot) const {
    return config_.cloud_dir / (slot + ".txt");
}

engine::AsyncEvent LocalGamesServices::cloud_answer(int id, int status, const std::string& slot,
                                                    const std::string& text) const {
    return {engine::AsyncKind::Cloud, {{"id", id}, {"status", status}, {"description", slot}, {"resultString", text}}};
}

int LocalGamesServices::cloud_read(const std::string& slot) {
    const int id = next_request_id_++;
    // The id is used up even without an answer, so later requests still get distinct ids.
    if (!config_.cloud_status) return id;   // a cloud that never answers
    // A configured status other than 0 is reported as it is, with empty text and without touching
    // the file; the checks below can replace it with -1.
    int status = *config_.cloud_status;
    std::string text;
    if (!available_) {
        engine::log_line("games services: cloud read of \"" + slot + "\" while not available");
        status = -1;
    } else if (!valid_slot(slot)) {
        engine::log_line("games services: refusing cloud slot name \"" + slot + "\"");
        status = -1;
    } else if (status == 0) {
        // The slot as it is now; an empty or missing slot is not a failure,
        // one that cannot be read is: its content is unknown, not empty.
        engine::FileRead r = engine::read_file_checked(slot_path(slot));
        if (r.unreadable()) {
            engine::log_line("games services: the cloud slot \"" + slot + "\" could not be read (" + r.error +
                             "); answering with a failed read");
            status = -1;
        } else {
            text = std::move(r.bytes);
        }
    }
    schedule(config_.cloud_delay_frames, cloud_answer(id, status, slot, text));
    return id;
}

// The file is written during this call and only the answer is delayed, so a cloud_read() right
// after it already finds the new text.
int LocalGamesServices::cloud_write(const std::string& slot, const std::string& text) {
    const int id = next_request_id_++;
    if (!config_.cloud_status) return id;   // nothing reaches a silent cloud
    int status = *config_.cloud_status;
    if (!available_) {
        engine::log_line("games services: cloud write of \"" + slot + "\" while not available");
        status = -1;
    } else if (!valid_slot(slot)) {
        engine::log_line("games services: refusing cloud slot name \"" + slot + "\"");
        // The file is written only if the configured status is 0; a simulated failure leaves the
        // stored slot as it was.
        status = -1;
    } else if (status == 0 && !engine::write_file_atomic(slot_path(slot), text)) {
        status = -1;
    }
    schedule(config_.cloud_delay_frames, cloud_answer(id, status, slot, ""));
    return id;
}

void LocalGamesServices::post_achievement(const std::string& code, double percent) {
    if (!available_) return;
    // The file receives every post, even one lower than the best; the constructor reduces them to
    // the best value again on the next run.
    append_json_line(config_.achievements_file,
                     {{"code", code}, {"percent", percent}, {"frame", current_frame_.value_or(-1)}});
    auto& best = achievements_[code];
    best = std::max(best, percent);
}

void LocalGamesServices::request_achievement_list() {
    if (!available_) return;
    nlohmann::json list = nlohmann::json::array();
    // Copied now, so achievements posted before the answer arrives are not in it.
    for (const auto& [code, percent] : achievements_) list.push_back({{"code", code}, {"percent", percent}});
    schedule(config_.cloud_delay_frames,
             {engine::AsyncKind::Social, {{"type", "achievement_list"}, {"achievements", std::move(list)}}});
}

void LocalGamesServices::show_achievements() {
    engine::log_line("games services: the achievements screen would open here");
}

void LocalGamesServices::frame(int frame) {
    stamp_->frame = frame;
    // With a first frame of 0, a login delay of 30 falls due on 30. After this loop each pending
    // entry has a due frame, which the dereferences below rely on.
    if (!current_frame_) {
        for (auto& p : pending_) p.due = frame + p.delay;   // launch is the first frame
    }
    current_frame_ = frame;

    std::vector<Pending> due;
    // Entries that must still wait move to the front in their old order, and the due ones behind
    // them are taken out before any callback runs.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [frame](const Pending& p) { return *p.due > frame; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    // If frame numbers jump, several due frames arrive in one call: entries due on 48 go out
    // before those due on 50, and ties follow the order of scheduling.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return *a.due != *b.due ? *a.due < *b.due : a.order < b.order;
    });
    for (auto& p : due) {
        // Runs before the post, so signed_in() is already true when the game handles the login
        // event.
        if (p.on_delivery) p.on_delivery();
        queue_.post(std::move(p.event));
    }
}

}  // namespace platform
