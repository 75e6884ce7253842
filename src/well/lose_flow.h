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
    void dump_fields(nlohmann::json& j) const override;

    // Where the panel's art puts its dark face and its title band's flat
    // middle, in the room at the panel's place and scale.
    engine::Rect face() const;
    engine::Rect band() const;

protected:
    void open_panel(double scale);
    // Removes the panel's timeline animation, if it still runs.
    virtual void remove_sequence() = 0;
    // The panel's picture and its title centred 175 px below its top edge, within the band.
    void draw_panel(const engine::TextImage& title);
    // A box of the panel's art (its own pixels) in the room.
    engine::Rect art_box(double left, double top, double right, double bottom) const;

    engine::TextImage title_;
    engine::Rect title_box_{};   // where the title's words were last drawn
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
    engine::TextImage done_, best_, tries_;
    bool tries_drawn_ = false;
    engine::Rect done_box_{}, best_box_{};   // where the two results were last drawn
};

class obj_well_att_panel : public well_panel {
    OBJECT(obj_well_att_panel, engine::Instance)
    void on_create() override;
    void draw() override;

protected:
    void remove_sequence() override;
};

// A dialog button with its caption and, on the lose panel, its shine turn.
class well_dialog_button : public shell::obj_btn {
public:
    double blink_shift = -100;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

protected:
    virtual std::string caption() const = 0;
    virtual int shine_turn() const { return 0; }   // the lose panel's blink value it shines at
    virtual bool available() const { return true; }
    double caption_width = 0.85;
    double caption_shift = 0;
    engine::TextImage caption_img_;
    engine::Rect caption_box_{};   // where the caption was last drawn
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
