#pragma once
// The well's dialogs: the lose dialog (panel, Retry and the second button:
// one more try in the endless well, the run's gold in the reward well) and
// the leave warning that Back opens during a run (panel, Leave, Continue).
// Each is a timeline animation on the "stamina_dlg" layer; the panel's
// destruction removes its blocker and the animation.
#include "engine/instance.h"
#include "engine/text.h"
#include "shell/modal.h"
#include "shell/obj_btn.h"

namespace well {

// The panels' common steps: dimming behind, Back in front of it, the tutorial lock.
class well_panel : public engine::Instance {
public:
    engine::Ref<shell::obj_scr_block> block;
    void step() override;
    void on_alarm(int n) override;
    void on_destroy() override;
    void room_end() override;

protected:
    void open_panel(double scale);
    // Removes the panel's timeline animation, if it still runs.
    virtual void remove_sequence() = 0;
};

class obj_well_lose_panel : public well_panel {
    OBJECT(obj_well_lose_panel, engine::Instance)
    int curr_record = 0;
    double max_record = 0;
    int blink = 0, blink_time = 30;

    void on_create() override;
    void step() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

protected:
    void remove_sequence() override;

private:
    engine::TextImage title_, done_, best_, tries_;
    bool tries_drawn_ = false;
};

class obj_well_att_panel : public well_panel {
    OBJECT(obj_well_att_panel, engine::Instance)
    void on_create() override;
    void draw() override;

protected:
    void remove_sequence() override;

private:
    engine::TextImage title_;
};

// A dialog button with its caption and, on the lose panel, its shine turn.
class well_dialog_button : public shell::obj_btn {
public:
    double blink_shift = -100;
    void draw() override;

protected:
    virtual std::string caption() const = 0;
    virtual int shine_turn() const { return 0; }   // the lose panel's blink value it shines at
    virtual bool available() const { return true; }
    double caption_width = 0.85;
    double caption_shift = 0;
    engine::TextImage caption_img_;
};

class obj_btn_well_restart : public well_dialog_button {
    OBJECT(obj_btn_well_restart, shell::obj_btn)
    void on_create() override;
    void user_event(int n) override;

protected:
    std::string caption() const override;
    int shine_turn() const override { return 1; }
};

class obj_btn_well_watch_ads : public well_dialog_button {
    OBJECT(obj_btn_well_watch_ads, shell::obj_btn)
    void on_create() override;
    void on_press(const engine::Touch& t) override;
    void user_event(int n) override;
    bool available() const override;

protected:
    std::string caption() const override;
    int shine_turn() const override { return 2; }
};

class obj_btn_well_att_exit : public well_dialog_button {
    OBJECT(obj_btn_well_att_exit, shell::obj_btn)
    void on_create() override;
    void user_event(int n) override;

protected:
    std::string caption() const override;
};

class obj_btn_well_att_cont : public well_dialog_button {
    OBJECT(obj_btn_well_att_cont, shell::obj_btn)
    void on_create() override;
    void user_event(int n) override;

protected:
    std::string caption() const override;
};

// The offers the second button grants at once: 9 one more try, 10 the run's gold.
void grant_well_try();
void grant_well_gold();

}  // namespace well
