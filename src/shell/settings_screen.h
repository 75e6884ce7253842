#pragma once
// The settings screen: three toggles (effect sounds, music, vibration) that
// flip their progress keys, the other-games button, an optional outside
// link, and the screen's header. The toggles do not save; the changed key
// goes out with the next save (the Back button that leaves the screen saves).
#include <string>

#include "engine/instance.h"
#include "engine/text.h"
#include "shell/obj_btn.h"

namespace shell {

// A settings toggle: frame 0 while its key is 1, frame 1 while it is 0, with
// its name written under it.
class settings_toggle : public obj_btn {
    OBJECT(settings_toggle, obj_btn)
    std::string key;         // the progress key it flips
    std::string label_key;   // its name in the text table
    engine::TextImage label;

    void on_create() override;
    void user_event(int n) override;
    void draw() override;

protected:
    void setup(const char* sprite, const char* progress_key, const char* label);
    void show_state();
    virtual void flip();
};

class obj_btn_sound : public settings_toggle {
    OBJECT(obj_btn_sound, settings_toggle)
    void on_create() override;
};

class obj_btn_music : public settings_toggle {
    OBJECT(obj_btn_music, settings_toggle)
    void on_create() override;

protected:
    void flip() override;   // stops the music when it goes off, starts the room's track when it comes on
};

class obj_btn_vibration : public settings_toggle {
    OBJECT(obj_btn_vibration, settings_toggle)
    void on_create() override;
};

// A round link button with its caption under it.
class settings_link_button : public obj_btn {
    OBJECT(settings_link_button, obj_btn)
    engine::TextImage label;
    void draw() override;
};

// Opens `link`, a setting of the build ("settings_link_url"). Without an
// address the button stays on the screen and opens nothing.
class obj_btn_open_link : public settings_link_button {
    OBJECT(obj_btn_open_link, settings_link_button)
    std::string link;
    void on_create() override;
    void room_start() override;
    void user_event(int n) override;
};

// The maker's other games in the app store: Android only ("other_games_url").
class obj_btn_other_games : public settings_link_button {
    OBJECT(obj_btn_other_games, settings_link_button)
    void on_create() override;
    void user_event(int n) override;
};

// The header: the title banner in the player's language and the divider under it.
class obj_settings_control : public engine::Instance {
    OBJECT(obj_settings_control, engine::Instance)
    engine::TextImage title;
    void on_create() override;
    void step() override;
    void draw() override;
};

// The title band across the top of an interface screen, behind its Back
// button and title; it keeps to the top of the visible area.
class obj_title_band : public engine::Instance {
    OBJECT(obj_title_band, engine::Instance)
    void on_create() override;
    void step() override;
    void draw() override;
};

}  // namespace shell
