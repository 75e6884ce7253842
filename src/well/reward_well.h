#pragma once
// The reward well: the take-reward button of the run's HUD, the reward
// dialog (panel, text block, Take and Continue) and the one-time intro that
// explains the rules (panel and its title holder). Each dialog is a timeline
// animation on the "stamina_dlg" layer; the opener keeps its handle.
//
// Gold for a run is paid by one chest that grants and saves in the step that
// asks for it, so the gold reaches the save file whatever follows (a quit, a
// back key, the chest closed early), and a run pays its gold once.
#include "engine/instance.h"
#include "engine/sequence.h"
#include "engine/text.h"
#include "shell/back.h"
#include "shell/obj_btn.h"
#include "well/lose_flow.h"

namespace well {

inline constexpr const char* kRewardDialog = "well_reward_dlg_sequence";
inline constexpr const char* kEnterDialog = "well_enter_dlg_sequence";

// The take-reward button: grey and inert until the run has earned gold.
class obj_well_reward : public shell::obj_btn, public shell::well_reward_fields {
    OBJECT(obj_well_reward, shell::obj_btn)
    engine::Ref<engine::Sequence> reward_seq;   // the open reward dialog

    void on_create() override;
    void step() override;
    void on_press(const engine::Touch& t) override;
    void draw() override;
    void user_event(int n) override;   // 15: open the reward dialog
    void dump_fields(nlohmann::json& j) const override;

    bool lit() const;   // the run has gold to take

private:
    engine::TextImage label_;
};

// True while a reward dialog is open in the room.
bool reward_dialog_open(engine::Room& r);
// Removes the reward dialog's timeline animation when it still runs.
void close_reward_dialog(engine::Room& r);

// The reward dialog's panel: a tap outside closes it after its first second
// (and clears to_back); the back key closes it a frame later.
class obj_well_reward_panel : public well_panel {
    OBJECT(obj_well_reward_panel, engine::Instance)
    int guard = 60;   // frames before a tap outside counts

    void on_create() override;
    void step() override;
    void on_alarm(int n) override;
    void user_event(int n) override;   // 1: a tap outside
    void on_destroy() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

protected:
    void remove_sequence() override;
};

// The dialog's text: the title, the gold collected, the next reward and the
// shelves still to climb for it, computed once when the dialog opens.
class obj_well_reward_text : public engine::Instance {
    OBJECT(obj_well_reward_text, engine::Instance)
    int K = 5;           // shelves to the next multiple of 5
    int G = 0;           // the gold that multiple adds
    int collected = 0;   // the run's gold so far
    static constexpr double kWidth = 860;

    void on_create() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

private:
    engine::TextImage title_, collect_, next_, after_;
};

class obj_btn_well_reward_accept : public well_dialog_button {
    OBJECT(obj_btn_well_reward_accept, shell::obj_btn)
    void on_create() override;
    void on_press(const engine::Touch& t) override;
    void user_event(int n) override;

protected:
    std::string caption() const override;
};

class obj_btn_well_reward_reject : public well_dialog_button {
    OBJECT(obj_btn_well_reward_reject, shell::obj_btn)
    void on_create() override;
    void on_press(const engine::Touch& t) override;
    void user_event(int n) override;

protected:
    std::string caption() const override;
};

// Pays the run's gold through its chest once: nothing when there is no gold
// or the run's chest has already been asked for. True when it paid.
bool pay_run_gold(engine::Room& r);

class obj_enter_kostil;

// The intro of the reward well, shown once per player.
class obj_well_enter_panel : public well_panel {
    OBJECT(obj_well_enter_panel, engine::Instance)
    int guard = 60;
    engine::Ref<obj_enter_kostil> holder;   // shows the title one step in front

    void on_create() override;
    void step() override;
    void on_alarm(int n) override;
    void user_event(int n) override;   // 1: a tap outside
    void on_destroy() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

protected:
    void remove_sequence() override;

private:
    engine::TextImage rules_[3];
};

// The intro's title holder: it owns the title image from the panel's hand-over
// and frees it when it ends, so the image is freed once whichever ends first.
class obj_enter_kostil : public engine::Instance {
    OBJECT(obj_enter_kostil, engine::Instance)
    engine::TextImage title;

    void draw() override;
    void room_end() override { destroy(); }
    void dump_fields(nlohmann::json& j) const override;
};

}  // namespace well
