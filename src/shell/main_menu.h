#pragma once
// The main menu, the hub of the game: the menu background (which serves the
// stage map too), the settings button with the exit screen, the bottom row
// (achievements, store, collection, rating) with their locks, tooltips, red
// dots and hints, and the entry code of the rooms the menu leads to.
#include <string>
#include <vector>

#include "engine/instance.h"
#include "engine/text.h"
#include "shell/obj_btn.h"

namespace engine {
class Room;
}

namespace shell {

class obj_tooltip_big;

// The menu background: a still picture behind everything that fits the view
// at every room start and sets the edges the interface anchors to.
class obj_bg : public engine::Instance {
    OBJECT(obj_bg, engine::Instance)
    int move = 0;             // read by the stage map's level buttons; stays 0
    int developer_on = 0;     // the developer buttons of the room are switched on

    void on_create() override;
    void room_start() override;
    void step() override;
    void draw() override;
};

// The developer buttons the background switches on in a developer build.
const std::vector<std::string>& developer_button_types();

// The settings button at the top left. It also owns the menu's back key: it
// closes what is open, and otherwise shows the exit screen for 4 seconds,
// during which a second press ends the game.
class obj_btn_settings : public obj_btn {
    OBJECT(obj_btn_settings, obj_btn)
    int exit_dialog = 0;      // the exit screen shows; the menu's hint timers wait
    int get_screen = 0;       // the exit screen is requested
    int get_screen_count = 0; // frames since the request
    engine::SpriteId back = engine::no_sprite;   // the blurred capture
    double pos = 0;           // opacity of the exit screen
    engine::TextImage words;  // the words on the exit plate

    void on_create() override;
    void on_clean_up() override;
    void room_start() override;
    void step() override;
    void on_alarm(int n) override;
    void user_event(int n) override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

    // One press of the device's back key in the menu.
    void back_key();

private:
    bool capture_due_ = false;
    void show_exit_screen();
};

// Sets the frozen flag of every base button of the room.
void blur_all_buttons(int on);

// A round menu button that may be locked: locked, it is drawn grey with a
// padlock and a press opens its tooltip instead of acting.
class menu_round_button : public obj_btn {
    OBJECT(menu_round_button, obj_btn)
    void on_create() override;
    void room_start() override;
    void step() override;
    void on_press(const engine::Touch& t) override;
    void draw() override;

    virtual bool locked() const { return false; }
    virtual bool looks_locked() const { return locked(); }
    // A tap on the locked button.
    virtual void locked_tap() {}
    // A tap as the player makes it (a simulated one too).
    void tap();

protected:
    void draw_red_dot();
};

class obj_btn_achievements : public menu_round_button {
    OBJECT(obj_btn_achievements, menu_round_button)
    int hint_shown = 0;       // the reward hint hand has been shown in this menu visit

    void on_create() override;
    void room_start() override;
    void on_alarm(int n) override;
    void user_event(int n) override;
    void draw() override;
    bool locked() const override;
    void locked_tap() override;

private:
    double shine_ = 0;
};

class obj_btn_store : public menu_round_button {
    OBJECT(obj_btn_store, menu_round_button)
    void on_create() override;
    void room_start() override;
    void room_end() override;
    void user_event(int n) override;
    bool locked() const override;
    void locked_tap() override;
};

class obj_btn_collection : public menu_round_button {
    OBJECT(obj_btn_collection, menu_round_button)
    void on_create() override;
    void user_event(int n) override;
    void draw() override;
};

// Rating is still being built: every tap shows a tooltip saying so.
class obj_btn_rating : public menu_round_button {
    OBJECT(obj_btn_rating, menu_round_button)
    void on_create() override;
    void on_press(const engine::Touch& t) override;
    bool looks_locked() const override;
};

// The game's badge and name over the menu.
class obj_menu_logo : public engine::Instance {
    OBJECT(obj_menu_logo, engine::Instance)
    engine::TextImage title;
    double t = 0;
    void on_create() override;
    void room_start() override;
    void step() override;
    void draw() override;
};

// True while a (non-description) tooltip is open.
bool tooltip_open();
// True when a tooltip lies under the point.
bool tooltip_at(double px, double py);
// A tooltip at (x, y) with a text; small: the small bubble. The creator sets the rest.
obj_tooltip_big& open_tooltip(double px, double py, const std::string& text, int room_to, bool small);

// Entry code of the rooms the menu leads to; each room's creation code runs it.
void room_play_entry(engine::Room& r);
void room_study_entry(engine::Room& r);
void room_store_entry(engine::Room& r);
void room_arcade_entry(engine::Room& r);

}  // namespace shell
