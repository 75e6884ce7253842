#pragma once
// The Back button and the one shared go-back action of the game.
//
// Every play room and every screen entered from the main menu carries the
// Back button in its top-left corner. Its click action (user event 15) closes
// the well's own steps first, reports the classic run, saves, and then picks
// the room: back into a running game that was kept alive for a store trip,
// else the main menu. The device's back key runs the same action on its
// release; the main menu has no Back button and handles its own key.
//
// The objects of the modes that the action looks at are found by type name;
// the fields it needs of them are the small mixins below, which those objects
// inherit beside engine::Instance, so the action keeps working (skipping that
// step) while a mode is not built yet.
#include <string>
#include <vector>

#include "engine/instance.h"
#include "engine/sequence.h"
#include "engine/text.h"
#include "shell/obj_btn.h"
#include "shot/seams.h"

namespace shell {

// The well run controller (obj_well_controller).
struct well_controller_fields {
    virtual ~well_controller_fields() = default;
    int well_type = 0;        // 0 the ordinary well, 1 the reward well
    double rew_record = 0;    // gold reached in this run, 0 none
    int chest_exist = 0;      // the reward chest is shown
};

// The well's take-reward button (obj_well_reward); its user event 15 opens the reward dialog.
struct well_reward_fields {
    virtual ~well_reward_fields() = default;
    int to_back = 0;          // the reward was offered by Back, so Back runs again after it
};

// The classic lose panel (obj_no_coins_panel).
struct no_coins_panel_fields {
    virtual ~no_coins_panel_fields() = default;
    int create_restore = 0;   // it offers the tower restore: the tower fell
};

// The battle client (obj_MP_srv).
struct battle_line_sender {
    virtual ~battle_line_sender() = default;
    virtual void scr_mp_string_send(const std::string& line) = 0;
    virtual void scr_MP_stop() {}
    virtual void clear_bet() {}   // a game that ends unplayed stakes nothing
};

// Dialogs that answer the device's back key themselves: while one is open
// the key leaves the back action alone. The gold exchange, the tower restore
// and the no-network dialogs are in the list from the start; a mode adds its
// own (the arcade's help dialog) once.
void add_back_key_dialog(const std::string& type);
const std::vector<std::string>& back_key_dialogs();

// The sequence of the well's leave warning, started on the "stamina_dlg" layer.
inline constexpr const char* kWellLeaveSequence = "well_leave_dlg_sequence";

class obj_btn_back : public obj_btn, public shot::back_button_fields {
    OBJECT(obj_btn_back, obj_btn)
    // shots (from back_button_fields): shots fired here since the room started
    int rst_used = 0;                        // tower-restore tokens used since the room started
    int coinx5_used = 0;                     // five-shots tokens used since the room started
    engine::Ref<engine::Sequence> att_seq;   // the well's leave warning while it runs
    engine::TextImage caption;               // "Back to menu", under the button in the help overlay
    double pulse = 0;                        // position on the reward hint's curve

    void on_create() override;
    void step() override;
    void room_start() override;
    void draw() override;
    void user_event(int n) override;
    void dump_fields(nlohmann::json& j) const override;

    // The device's back key, on its release.
    void back_key();

private:
    void back_action();
    bool well_steps();       // true when the well's own steps end the back action
    void classic_report();
    void choose_room();
};

// Opacity of the reward hint beside the Back button at a position 0..1 of
// its curve: it blinks in twice and then stays.
double back_hint_curve(double pos);

}  // namespace shell
