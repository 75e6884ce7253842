#pragma once
// The gold exchange: a dialog that trades gold for tokens where a token is
// missing. A knob on a track chooses how many steps to buy (1 to at most 10,
// never more than the gold pays for); OK settles: the gold goes, the tokens
// come, the statistics count it, the progress is saved and the dialog closes.
//
//   dialog 0  five-shots tokens      "give_5_coins_tokens"
//   dialog 1  rebuild-the-tower      "restore_position_tokens"
//   dialog 2  additional shelf       "polka_token"
//
// The dialog always stands behind a dim layer: its opener may give it one
// (`block`); otherwise it makes its own on its first frame and steps in
// front of it, so nothing behind it takes a press while it is open.
#include "engine/instance.h"
#include "engine/text.h"
#include "shell/obj_btn.h"

namespace meta {

class obj_polzunok;
class obj_dialog_los_line;
class obj_btn_ok;

class obj_dialog_panel : public engine::Instance {
    OBJECT(obj_dialog_panel, engine::Instance)
public:
    int dialog_number = 0;      // 0 five-shots, 1 rebuild-the-tower, 2 shelf tokens
    int gold_count = 1;         // gold a step
    int token_count = 3;        // tokens a step
    int life_count = 2;         // frames before the OK button comes and a tap outside closes
    engine::Ref<engine::Instance> block;   // its dim layer, from the opener or its own
    int own_block = 0;          // it made the dim layer itself
    int checked = 0;            // its first frame has run
    int close_now = 0;          // nothing to exchange: it goes on its first frame
    engine::Ref<engine::Instance> cross, track, knob, ok;
    engine::TextImage title, gold_text, token_text, now_text, most_text;
    double title_scale = 1;

    void on_create() override;
    void step() override;
    void draw() override;
    void on_global_release(const engine::Touch& t) override;
    void user_event(int n) override;   // 1: close
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;

    double top() const;
    obj_polzunok* slider() const;

private:
    void give_dim_layer();
    void read_rates();
};

// The track the knob runs on; a press on it moves the knob to the nearest step.
class obj_dialog_los_line : public engine::Instance {
    OBJECT(obj_dialog_los_line, engine::Instance)
public:
    engine::Ref<engine::Instance> dialog;
    void on_create() override;
    void on_global_press(const engine::Touch& t) override;
    void draw() override {}   // the dialog draws it under its pictures
};

class obj_polzunok : public engine::Instance {
    OBJECT(obj_polzunok, engine::Instance)
public:
    engine::Ref<engine::Instance> dialog;
    int step_count = 1;         // the largest count
    int exchange_count = 1;     // the chosen count
    double step_x = 0;          // px a step; 0 when there is a single position
    int down = 0;               // held

    void on_create() override;
    // Takes the player's gold: the largest count and the step width.
    void setup(double gold);
    void step() override;
    void on_press(const engine::Touch& t) override;
    void on_global_release(const engine::Touch& t) override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

    // Moves by whole steps (negative: left), within 1..step_count and what the gold pays for.
    void move_steps(int steps);
    int affordable() const;     // the largest count the gold pays for
    double home_x() const;      // x of count 1
};

class obj_btn_ok : public shell::obj_btn {
    OBJECT(obj_btn_ok, shell::obj_btn)
public:
    int dialog_number = 0;
    engine::Ref<engine::Instance> dialog;
    engine::TextImage caption;

    void on_create() override;
    void on_press(const engine::Touch& t) override;
    void user_event(int n) override;
    void draw() override;
};

// The exchange of n steps at g gold and t tokens a step in dialog
// `dialog_number`: tokens in, gold out, the statistics, and the buy buttons
// gone once the player holds tokens. Never spends gold the player lacks:
// the steps are cut to what the gold pays for. Returns the steps paid for
// (0: nothing changed). Does not save.
int exchange_settle(int dialog_number, int n, int g, int t);

// The progress key of a dialog's token, nullptr for a number without one.
const char* exchange_token_key(int dialog_number);

}  // namespace meta
