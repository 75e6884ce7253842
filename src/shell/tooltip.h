#pragma once
// Speech bubbles that explain things on the spot: the tooltip a locked
// control opens (it grows in, may offer a GO action, and goes by itself),
// and the description bubble of store and collection items.
#include <string>

#include "engine/instance.h"
#include "engine/text.h"
#include "shell/obj_btn.h"

namespace shell {

// What the info icons need of the list controllers they sit in (the store's
// and the collection's): whether a row may be tapped now.
struct ListReady {
    virtual ~ListReady() = default;
    int ready_to_click = 1;   // 0 while the list moves
};

// What the GO of a locked level's tooltip needs of the stage map's level buttons.
struct LevelButtonState {
    virtual ~LevelButtonState() = default;
    int locked = 1;     // the previous level has no stars
    int complete = 0;   // the level has stars
    int _room = 0;      // level number, 1 to 54
};

// A camera that moves the scene (the well's): tooltips close while it moves.
struct MovingCamera {
    virtual ~MovingCamera() = default;
    int move = 0;
};

// Counts characters, not bytes (Russian texts are two bytes a letter).
std::size_t text_length(const std::string& utf8);

class obj_tooltip_big : public engine::Instance {
    OBJECT(obj_tooltip_big, engine::Instance)
    std::string drw_text;
    // 0 none; 1 the classic mode button's action; 2 the arcade mode button's
    // action; 3 enter the first open arcade level; 4 the Back button's action.
    int room_to = 0;
    double font = 32;
    double size = 1.4;          // y scale at which growing stops
    double go_shift = 0, txt_shift = 0;
    int destroy_time = 180;     // frames shown after growing
    int start = 1;              // growing
    int count = 0;
    double text_scale = 1;
    engine::TextImage text_img;
    engine::TextImage go_words;       // the GO button's word
    engine::Rect go_box, go_plate;    // where it was last drawn, and the button's face

    void on_create() override;
    void step() override;
    void draw() override;
    void on_press(const engine::Touch&) override;
    void on_global_release(const engine::Touch&) override;
    void room_end() override { destroy(); }
    void dump_fields(nlohmann::json& j) const override;

protected:
    virtual void finish_growing();
    void take_depth();
};

// Closes every open tooltip (the back key, the mode selector, moving lists).
void close_tooltips();

class obj_scr_block;

class obj_tooltip_big_info : public obj_tooltip_big {
    OBJECT(obj_tooltip_big_info, obj_tooltip_big)
    engine::Ref<obj_scr_block> mod_block;
    engine::SpriteId spr_info_spr = engine::no_sprite;
    int spr_info_num = 0;
    engine::SpriteId spr_info_line = engine::no_sprite;

    void on_create() override;
    void draw() override;
    void on_press(const engine::Touch&) override;
    void user_event(int n) override;
    void on_destroy() override;

protected:
    void finish_growing() override;
};

// The small info icon on store rows and collection cells.
class obj_item_info : public obj_btn_in_scroll {
    OBJECT(obj_item_info, obj_btn_in_scroll)
    std::string desc_text;
    engine::SpriteId desc_spr = engine::no_sprite;
    int desc_num = 0;
    engine::Ref<engine::Instance> obj_to_check;   // the list controller whose ready_to_click it follows
    int _block = 0;                               // the list moved under the finger

    void on_create() override;
    void step() override;
    void on_press(const engine::Touch&) override;
    void on_release(const engine::Touch&) override;
    void user_event(int n) override;
};

}  // namespace shell
