#pragma once
// The bet room room_multiplayer_bookmaker, between the main menu and the
// battle: the question, "Make a bet" (3 gold staked, 5 paid for a win) and
// "Play without a bet". Too little gold leads to the store's coins tab once
// the store is open (Back returns into the same, held room), or to a small
// tooltip before that. The stake is only recorded here; the result panels
// settle it.
//
// obj_MP_server sends the second battle server one connect request each time
// the room is newly entered (not when it resumes after a store trip).
#include <string>

#include "engine/instance.h"
#include "engine/text.h"
#include "shell/obj_btn.h"

namespace battle {

class obj_bookmaker_controller : public engine::Instance {
    OBJECT(obj_bookmaker_controller, engine::Instance)
    void on_create() override;
    void room_start() override;
    void draw() override;

private:
    engine::TextImage question_;
    double fit_ = 1;
};

// The two buttons: a label over their picture; a press on an open gold
// exchange dialog does not reach them.
class obj_btn_bookmaker : public shell::obj_btn {
    OBJECT(obj_btn_bookmaker, shell::obj_btn)
    void on_press(const engine::Touch& t) override;
    void draw() override;

protected:
    void label(const std::string& key);

private:
    engine::TextImage label_;
};

class obj_btn_bookmaker_fight_with_bet : public obj_btn_bookmaker {
    OBJECT(obj_btn_bookmaker_fight_with_bet, obj_btn_bookmaker)
    void on_create() override;
    void user_event(int n) override;
};

class obj_btn_bookmaker_just_fight : public obj_btn_bookmaker {
    OBJECT(obj_btn_bookmaker_just_fight, obj_btn_bookmaker)
    void on_create() override;
    void user_event(int n) override;
};

// The device's battle id: 21 decimal digits, and nothing else.
bool is_wind_id(const std::string& text);
// "command=con&id=…&skin=…&hand=…&room=…&name=…", every value percent-encoded.
std::string connect_query(const std::string& wind_id, int coin, int hand, int room, const std::string& nick);

class obj_MP_server : public engine::Instance {
    OBJECT(obj_MP_server, engine::Instance)
    std::string wind_id;
    void on_create() override;
    void user_event(int n) override;   // 0: the connect request
    void dump_fields(nlohmann::json& j) const override;
};

}  // namespace battle
