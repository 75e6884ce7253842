#pragma once
// The gold counter: the player's gold beside the Back button (beside the
// settings button in the main menu), the target of every flight of granted
// gold, and a shortcut to the store's coins tab.
//
// One counter lives for the whole run; the services controller makes it and
// a chest makes one when none exists. It shows itself in the menus and play
// rooms listed in its .cpp and wherever a reward chest is on screen.
//
// While gold flies toward it (a chest's obj_visual_coin_chest or a pick-up's
// obj_visual_coin) it keeps the number it had; each flight adds its gold to
// the number when it arrives. Granted gold is in the progress map already.
#include <string>

#include "engine/geometry.h"
#include "engine/text.h"
#include "shell/obj_btn.h"
#include "shot/seams.h"

namespace meta {

class obj_global_tokens : public shell::obj_btn, public shot::gold_counter_fields {
    OBJECT(obj_global_tokens, shell::obj_btn)
public:
    engine::Color coins_color = engine::Color::rgb(254, 224, 78);
    engine::TextImage number;

    void on_create() override;
    void step() override;
    void room_start() override;
    void on_press(const engine::Touch& t) override;
    void user_event(int n) override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

    // Placed against its reference button of the room (once a frame while mant_init < 4).
    void place();
    // Shown in this room even without a chest.
    static bool shown_in(const std::string& room_name);
};

// The run's counter, made (run-long) in the current room when none exists.
obj_global_tokens& ensure_gold_counter();
// The counter of the current room, or nullptr.
obj_global_tokens* gold_counter();
// Some granted gold is on its way to the counter.
bool flying_gold_exists(const engine::Room& room);

}  // namespace meta
