#pragma once
// The panels that end or pause a battle.
//
//   obj_MP_win_panel    the result of a win: counters, "Victory_*" (games
//                       against people), the stage-4/6 tests, a won bet
//                       (+2 gold), "GG" to the server; OK or 210 frames → menu
//   obj_MP_lose_panel   the result of a loss: counters, a lost bet (−3 gold),
//                       "GG" + the give-up code; OK or 210 frames → menu
//   obj_MP_leave_panel  "You lose if leave": Continue, or Leave (a given-up loss)
//   obj_disconnect      the network went away: no result, the bet not
//                       settled; its button or 180 frames → menu
//
// Every end settles the bet once or clears it: the win and lose panels pay
// or take it and the others only clear it, so a later battle cannot be
// charged for a stake that was never made.
#include <string>

#include "battle/mp_srv.h"
#include "engine/instance.h"
#include "engine/text.h"
#include "shell/obj_btn.h"

namespace shell {
class obj_scr_block;
}

namespace battle {

// 100 × wins ÷ (wins + losses), whole; 0 before the first game.
int win_share(double wins, double losses);

// A battle button: a label over its picture; with `back_presses` the held
// back key presses it.
class obj_btn_MP : public shell::obj_btn {
    OBJECT(obj_btn_MP, shell::obj_btn)
    bool back_presses = false;
    void set_label(const std::string& text, bool white = true);
    void step() override;
    void draw() override;

protected:
    // The picture, the label (a text key) and whether the held back key presses it.
    void dress(const char* sprite, const std::string& label_key, bool back_key);

private:
    engine::TextImage label_;
    engine::Color label_color_ = engine::colors::white;
};

class obj_btn_MP_ok_win : public obj_btn_MP {
    OBJECT(obj_btn_MP_ok_win, obj_btn_MP)
    void on_create() override;
    void user_event(int n) override;
};
class obj_btn_MP_ok_lose : public obj_btn_MP {
    OBJECT(obj_btn_MP_ok_lose, obj_btn_MP)
    void on_create() override;
    void user_event(int n) override;
};
class obj_btn_MP_continue : public obj_btn_MP {
    OBJECT(obj_btn_MP_continue, obj_btn_MP)
    void on_create() override;
    void user_event(int n) override;
};
class obj_btn_MP_leave : public obj_btn_MP {
    OBJECT(obj_btn_MP_leave, obj_btn_MP)
    void on_create() override;
    void user_event(int n) override;
};
class obj_btn_MP_discEx : public obj_btn_MP {
    OBJECT(obj_btn_MP_discEx, obj_btn_MP)
    void on_create() override;
    void user_event(int n) override;
};

class obj_MP_win_panel : public engine::Instance, public win_panel_fields {
    OBJECT(obj_MP_win_panel, engine::Instance)
    engine::Ref<shell::obj_scr_block> block;
    engine::Ref<obj_btn_MP_ok_win> ok;
    double wscale = 0.1;
    int pulse = 0;                 // 0 growing, 1 down, 2 up
    int with_bet = 0;
    void on_create() override;
    void step() override;
    void draw() override;
    void on_alarm(int n) override;
    void room_start() override;
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;

private:
    engine::TextImage words_, bet_text_, gave_up_;
};

class obj_MP_lose_panel : public engine::Instance, public lose_panel_fields {
    OBJECT(obj_MP_lose_panel, engine::Instance)
    engine::Ref<shell::obj_scr_block> block;
    engine::Ref<obj_btn_MP_ok_lose> ok;
    int with_bet = 0;
    void on_create() override;
    void draw() override;
    void on_alarm(int n) override;
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;

private:
    engine::TextImage words_, bet_text_, cause_;
    bool cause_rendered_ = false;
};

class obj_MP_leave_panel : public engine::Instance {
    OBJECT(obj_MP_leave_panel, engine::Instance)
    engine::Ref<shell::obj_scr_block> block;
    engine::Ref<obj_btn_MP_continue> cont;
    engine::Ref<obj_btn_MP_leave> leave;
    void on_create() override;
    void on_global_release(const engine::Touch& t) override;
    void draw() override;
    void on_destroy() override;

private:
    engine::TextImage question_;
    double fit_ = 1;
    int age_ = 0;
};

class obj_disconnect : public engine::Instance {
    OBJECT(obj_disconnect, engine::Instance)
    engine::Ref<shell::obj_scr_block> block;
    engine::Ref<obj_btn_MP_discEx> button;
    void on_create() override;
    void on_global_release(const engine::Touch& t) override;
    void on_alarm(int n) override;
    void draw() override;
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;
    // Closes the panel: the client stops and the main menu follows.
    void close();

private:
    engine::TextImage message_;
    double fit_ = 1;
    bool closing_ = false;
};

}  // namespace battle
