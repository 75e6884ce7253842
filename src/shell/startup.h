#pragma once
// Start-up: the boot controller obj_GP, the logo and the loading caption of
// room_start, and the choice of the live copy of the progress.
//
// obj_GP lives for the whole run. At its creation it reads the device
// profile, fills the text table, picks the language, builds the achievement
// records, makes the progress map empty (fills it with the defaults at once
// without a network) and grades the local save file. When the logo's
// animation ends it decides, first rule that applies:
//   1. cloud saving off, Windows or a "HUAWEI" device: the local copy;
//   2. no network: the no-network dialog (restart, or go on with the local copy);
//   3. no sign-in answer so far: the local copy, cloud saving off for the run;
//   4. games services available: sign in if needed, read the cloud slot, and
//      enter 2 seconds after its answer with the newer complete copy;
//   5. otherwise the local copy.
// The game then enters room_study until the player has once reached the
// main menu, room_main_menu after that.
//
// Once the game has left room_start the choice is made: later sign-in and
// cloud answers change neither the live map nor the room. The cloud copy is
// uploaded only when the slot was actually read this run (an empty slot
// counts as read); after a failed read, or when no answer came within 10
// seconds, the run keeps to the device's copy and never overwrites the cloud.
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/instance.h"
#include "engine/skeleton.h"
#include "engine/text.h"
#include "shell/progress.h"

namespace shell {

inline constexpr const char* kUniqueIdFile = "uniqueID.bin";   // the games-services player id, plain text
inline constexpr int kEnterWaitFrames = 120;        // after a cloud answer: 2 s, then the game is entered
inline constexpr int kCloudAnswerBoundFrames = 600; // 10 s without a cloud answer counts as a failed one

class obj_GP : public engine::Instance {
    OBJECT(obj_GP, engine::Instance)
    std::string manufacture;     // device manufacturer
    int googleId = -1;           // -1 until a sign-in answer came
    ProgressCopies copies;       // the local and the cloud copy with their readiness grades
    int logo_anim_ended = 0;
    int animate_load = 0;        // the loading caption is shown
    int start_game = 0;          // entered through enter_game
    int choice_made = 0;         // the game has left room_start: the live map stays
    int cloud_read_ok = 0;       // the cloud slot answered with its content (possibly empty)
    int cloud_read_failed = 0;   // a failed read or no answer in time: no uploads this run
    int enter_at = -1;           // frame of enter_game after a cloud answer (-1: not waiting)
    int cloud_give_up_at = -1;   // frame at which a missing cloud answer counts as failed (-1: not waiting)
    int cloud_uploads = 0;       // uploads asked of the games services this run
    std::set<int> read_ids;      // this run's reads of the cloud slot

    void on_create() override;
    void step() override;
    void user_event(int n) override;   // 0 the cloud upload, 1 the hand-over after the logo
    void on_async(const engine::AsyncEvent& ev) override;
    void game_end() override;
    void dump_fields(nlohmann::json& j) const override;

    // loadSettings with the copies as graded; once the choice is made the
    // live map is kept as it is (nothing is rolled back).
    void load_progress();
    // start_game = 1, "EnterGame" + 1 and the first room. Does not save.
    void enter_game();
    // The no-network dialog's way on: cloud saving off, the device's copy,
    // "Refuse GooglePlay", enter_game.
    void continue_without_cloud();
    // Custom event 0: the map's text into the cloud slot.
    void cloud_upload(const std::string& map_text);
    bool uploads_allowed() const { return cloud_read_ok && !cloud_read_failed; }
    // Cloud saving on, and neither the developers' build nor a "HUAWEI" device.
    bool cloud_used() const;

private:
    void on_login(const nlohmann::json& answer);
    void on_cloud(const nlohmann::json& answer);
    void start_cloud_sync();
    void after_cloud_answer();          // load, hide the caption, (re)start the 2-second wait
    // The first room (or the one --room names); from here on the choice is made.
    void enter_first_room();
};

// The boot controller of the run, nullptr before room_start made it.
obj_GP* GP();

// "room_study" until the player has once reached the main menu, then "room_main_menu".
std::string first_room();

// 1 with a network connection; otherwise the no-network dialog at the
// room's centre (one at a time) and 0.
int check_internet();

// A run that skips start-up, as a new player: fresh globals, the text table,
// the achievement records and a progress map of defaults that counts as
// loaded. The in-process game of tests, tools and benchmarks starts here.
void start_as_new_player();

// The logo of room_start: frame 1 while its animation plays in front of it,
// frame 0 once the animation has ended.
class obj_logo : public engine::Instance {
    OBJECT(obj_logo, engine::Instance)
    void on_create() override;
    void draw() override;
};

// The logo's skeletal animation "action_0", at half size; its end hands over to obj_GP.
class obj_logo_anim : public engine::Instance {
    OBJECT(obj_logo_anim, engine::Instance)
    engine::SkeletonPlayer anim;
    engine::Ref<obj_logo> logo;
    void on_create() override;
    void step() override;
    void draw() override;

private:
    void finish();
};

// The loading caption, shown while obj_GP waits for the cloud.
class obj_load_anim : public engine::Instance {
    OBJECT(obj_load_anim, engine::Instance)
    engine::TextImage caption;
    void on_create() override;
    void draw() override;
};

// The backdrop of room_start.
class obj_start_back : public engine::Instance {
    OBJECT(obj_start_back, engine::Instance)
    void draw() override;
};

}  // namespace shell
