#pragma once
// The mode selector and Play. The main menu carries the mode button, which
// names the chosen way to play, and Play, which starts it. The mode button
// opens the mode dialog (a timeline animation on the "mod_dlg" layer) with
// its panel and one button per mode. The choice is the progress key
// "game_mod" (0 arcade, 1 endless well, 2 classic, 3 online battle; 4 is
// read as the well). Arcade is always open; the others open with arcade
// progress, and a mode that has just opened is pointed out by a chain of
// tutorial hands: the mode button, the new mode's button, then Play.
#include <string>

#include "engine/instance.h"
#include "engine/sequence.h"
#include "engine/text.h"
#include "shell/obj_btn.h"

namespace shell {

class obj_scr_block;

inline constexpr const char* kModeDialogLayer = "mod_dlg";
inline constexpr const char* kModeDialogSequence = "mod_dlg";

struct mode_info {
    int game_mod;
    const char* button;     // its button in the mode dialog
    const char* caption;    // text key of its name
    const char* picture;    // its picture (also Play's while it is chosen)
    int unlock_level;       // the arcade level that opens it, 0 always open
};

// The mode of a "game_mod" value (4 gives the well), nullptr outside 0..4.
const mode_info* mode_for(int game_mod);
// A mode is locked while the stars of its opening level are 0.
bool mode_locked(int game_mod);
// The mode has just opened and its hint hand should point it out.
bool mode_first_unlock(int game_mod);
// Some mode has just opened: the mode button points itself out.
bool any_mode_just_opened();
// The 0-based arcade stage Play opens: the stage of the level after the
// passed ones, one back while that stage's opening is not complete, the
// pending unlock when there is one, 0 when out of range.
int arcade_stage_choice();

// A repeating hint: first 30 frames after it is armed, then every 120.
inline constexpr int kHintFirst = 30;
inline constexpr int kHintRepeat = 120;

// The pulse drawn over a highlighted button: a 50-frame cycle.
struct button_pulse {
    double pos = 0;
    // One frame of the pulse; s is the value to scale and fade by.
    double advance();
    void stop() { pos = 0; }
};

class obj_btn_mod : public obj_btn {
    OBJECT(obj_btn_mod, obj_btn)
    engine::Ref<engine::Sequence> mod_seq;   // the running mode dialog
    int was_show = 0;                        // its own hint hand showed in this menu visit
    engine::TextImage caption;
    button_pulse pulse;

    void on_create() override;
    void room_start() override;
    void room_end() override;
    void step() override;
    void on_alarm(int n) override;
    void user_event(int n) override;   // 0 refresh, 15 open the mode dialog
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

    void close_dialog();
};

// The panel of the mode dialog: its modal blocker closes the dialog on a
// tap outside (not within the first second, and not while a hand points).
class obj_mod_panel : public engine::Instance {
    OBJECT(obj_mod_panel, engine::Instance)
    engine::Ref<obj_scr_block> block;
    int guard = 60;

    void on_create() override;
    void on_destroy() override;
    void step() override;
    void on_alarm(int n) override;
    void user_event(int n) override;   // 1: a tap outside
    void draw() override;
};

// One mode's button in the mode dialog.
class mode_button : public obj_btn {
    OBJECT(mode_button, obj_btn)
    int mode = 0;
    engine::TextImage caption;
    button_pulse pulse;

    void on_create() override;
    void on_press(const engine::Touch& t) override;
    void on_alarm(int n) override;
    void user_event(int n) override;
    void room_end() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

protected:
    void setup(int game_mod);
    virtual bool highlighted() const { return false; }
    virtual bool ignores_presses() const;
};

class obj_btn_arcade : public mode_button {
    OBJECT(obj_btn_arcade, mode_button)
    void on_create() override;
};

class obj_btn_play_well : public mode_button {
    OBJECT(obj_btn_play_well, mode_button)
    void on_create() override;
    void room_end() override;

protected:
    bool highlighted() const override;
};

class obj_btn_play : public mode_button {
    OBJECT(obj_btn_play, mode_button)
    void on_create() override;
    void room_end() override;

protected:
    bool highlighted() const override;
};

class obj_btn_play_online : public mode_button {
    OBJECT(obj_btn_play_online, mode_button)
    void on_create() override;
    void room_end() override;

protected:
    bool highlighted() const override;
    bool ignores_presses() const override;
};

// Play: starts the chosen mode.
class obj_btn_just_play : public obj_btn {
    OBJECT(obj_btn_just_play, obj_btn)
    int fade = 0;               // Play pulses
    engine::TextImage caption;
    button_pulse pulse;

    void on_create() override;
    void room_start() override;
    void room_end() override;
    void on_press(const engine::Touch& t) override;
    void on_alarm(int n) override;
    void user_event(int n) override;   // 0 its hint hand 5 frames later, 15 play
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;
};

}  // namespace shell
