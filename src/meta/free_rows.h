#pragma once
// The store's free rows: the last row of each tab grants a free reward at
// once (the free offers 4, 5 and 6) and then cools down for five minutes,
// showing a countdown. The waits are dates in the progress map
// ("store_ads_bonus0" to "store_ads_bonus2"), so they survive restarts.
// Takes of the skins tab's free row are counted ("store_ads_counter"); a skin
// row that asks for that count is granted when the count reaches it. Such
// rows, and the token rows, carry a count badge whose tap scrolls the store
// to the free row, which then shines once.
#include <string>

#include "engine/text.h"
#include "meta/kinetic_list.h"
#include "shell/obj_btn.h"

namespace meta {

// The countdown of a wait with this many seconds left: whole seconds first,
// then hours, minutes and seconds ("00:05:00", "00:04:59").
std::string free_row_countdown(double seconds_left);

// Seconds until the free row of tab k is ready again; 0 or less when ready.
double free_row_wait(int k);

class obj_get_for_ads : public shell::obj_btn_in_scroll, public scroll_block {
    OBJECT(obj_get_for_ads, shell::obj_btn_in_scroll)
public:
    int _case = 0;                 // its tab: 0 skins, 1 tokens, 2 coins
    int ads_ready = 1;             // the wait is over
    std::string string_to_draw;    // the countdown
    engine::TextImage text_rnd;    // "Watched ADS"
    engine::TextImage text_rnd1;   // the title
    engine::TextImage counter_text, timer_text, free_text;
    double text1_scale = 1;
    double top_shift = 100;
    double blink_shift = -100;     // x of the light sweep

    void on_create() override;
    void step() override;
    void draw() override;
    void on_press(const engine::Touch& t) override;
    void on_release(const engine::Touch& t) override;
    void user_event(int n) override;
    void dump_fields(nlohmann::json& j) const override;

private:
    void cool_down();
    void deliver();
};

class obj_ads_label : public shell::obj_btn_in_scroll, public scroll_block {
    OBJECT(obj_ads_label, shell::obj_btn_in_scroll)
public:
    int for_ads = 1;               // the count shown
    engine::TextImage text;

    void on_create() override;
    void draw() override;
    void on_press(const engine::Touch& t) override;
    void on_release(const engine::Touch& t) override;
    void user_event(int n) override;
    void dump_fields(nlohmann::json& j) const override;
};

}  // namespace meta
