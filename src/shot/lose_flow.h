#pragma once
// The end of a classic run: a short splash that names the cause, then the
// no-coins panel with the ways on.
//
//   obj_lose_classic     3 s over a dimming layer ("Game over" and the cause),
//                        then the panel
//   obj_no_coins_panel   the heading, icon and token count of the cause, the
//                        record and the tower height, and its buttons:
//   obj_get_more_coins   spend a token (five more shots, or the tower as it
//                        stood before the last shot); without the token it
//                        acts as the buy button
//   obj_btn_buy          gold for tokens (the exchange dialog)
//   obj_get_more_coins_ads  the free offer of the cause (free offers 0 and 1)
//   obj_retry            a fresh tower, after a 3 s countdown
//   obj_go_main_menu     home
//
// Lose causes (the splash's lose_cause, the panel's create_restore): 1 the
// tower fell, 0 out of coins. Button modes (_select): 0 five more shots, 1
// rebuild the tower; both mode buttons follow the cause.
//
// Closing the panel, whoever does it, ends the whole flow: every panel, its
// buttons, an open exchange dialog and the dimming layer go, and the classic
// room stops being kept for a store trip.
#include <string>

#include "engine/instance.h"
#include "engine/text.h"
#include "meta/free_offer.h"
#include "shell/back.h"
#include "shell/obj_btn.h"

namespace meta {
class obj_dialog_panel;
}

namespace shot {

class obj_lose_classic : public engine::Instance {
    OBJECT(obj_lose_classic, engine::Instance)
    int lose_cause = 0;
    int life = 180;                       // frames before the panel comes
    engine::Ref<engine::Instance> block;  // its dimming layer
    engine::TextImage banner_words, cause_words;
    engine::Rect cause_box, cause_plate;  // where the cause's words and their plate were last drawn

    void on_create() override;
    void step() override;
    void room_start() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

    // Ends the splash: its layer goes and the panel comes.
    void finish();
};

class obj_no_coins_panel : public engine::Instance, public shell::no_coins_panel_fields {
    OBJECT(obj_no_coins_panel, engine::Instance)
    // create_restore (from no_coins_panel_fields): the cause, 1 the tower fell
    int age = 0;                          // frames since creation; the buttons come at 2
    engine::Ref<engine::Instance> block;
    engine::TextImage record_text, tower_text, count_text, heading_words;
    engine::Rect heading_box, heading_plate;  // where the heading's words and their plate were last drawn

    void on_create() override;
    void step() override;
    void draw() override;
    void user_event(int n) override;   // 1: close
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;

    // The y of the token line: 230 below the Back button's bottom edge.
    double token_line() const;
    // The mode the panel shows: the token button's, else the cause's.
    int mode() const;

private:
    void make_buttons();
    void fit_to_contents();
};

// What the two mode buttons share: the mode and its caption.
class lose_mode_button {
public:
    virtual ~lose_mode_button() = default;
    int _select = 0;                      // 0 five more shots, 1 rebuild the tower
protected:
    engine::TextImage caption_;
    void draw_caption(const engine::Instance& button, const std::string& text, double xscale, double yscale,
                      double left_room, double right_room);
};

class obj_get_more_coins : public shell::obj_btn, public lose_mode_button {
    OBJECT(obj_get_more_coins, shell::obj_btn)
    void on_create() override;
    void step() override;
    void draw() override;
    void user_event(int n) override;
    void dump_fields(nlohmann::json& j) const override;
};

class obj_get_more_coins_ads : public meta::obj_free_offer_btn, public lose_mode_button {
    OBJECT(obj_get_more_coins_ads, meta::obj_free_offer_btn)
    void on_create() override;
    void step() override;
    void on_press(const engine::Touch& t) override;
    void draw() override;
    void user_event(int n) override;
    void dump_fields(nlohmann::json& j) const override;
};

class obj_btn_buy : public shell::obj_btn {
    OBJECT(obj_btn_buy, shell::obj_btn)
    int dialog_number = 0;                // 0 five-shots tokens, 1 rebuild tokens
    void on_create() override;
    void on_press(const engine::Touch& t) override;
    void user_event(int n) override;
    void dump_fields(nlohmann::json& j) const override;

    // Opens the exchange dialog when the player holds gold (the token button passes its tap on).
    void open_exchange();
};

class obj_retry : public shell::obj_btn {
    OBJECT(obj_retry, shell::obj_btn)
    int countdown = 180;                  // frames until it can be pressed
    engine::TextImage count_text;
    void on_create() override;
    void step() override;
    void on_press(const engine::Touch& t) override;
    void draw() override;
    void user_event(int n) override;
    void dump_fields(nlohmann::json& j) const override;
};

class obj_go_main_menu : public shell::obj_btn {
    OBJECT(obj_go_main_menu, shell::obj_btn)
    void on_create() override;
    void user_event(int n) override;
};

// Opens the gold exchange dialog `number` at (x, y) behind its own dimming
// layer, made now rather than on the dialog's first frame, so that not one
// press gets past it to the hand or to a button behind it. The dialog stands
// at `depth` or, when the layer had to go further forward, just in front of
// the layer. Nothing else is changed.
meta::obj_dialog_panel& open_exchange_dialog(engine::Room& room, double x, double y, int depth, int number);

// "out_of_tower" while a lose panel of a fallen tower stands, "out_of_coins"
// while one of an empty counter stands, "" without a panel.
std::string lose_reason(engine::Room& room);

// The grants of the classic free offers: 0 five more shots, 1 the tower
// rebuilt from the snapshot of the last shot. Each closes the lose panel.
// The offer button runs them itself; they are also registered with the
// services controller for offers 0 and 1. Neither saves.
void grant_five_shots();
void grant_rebuild();

}  // namespace shot
