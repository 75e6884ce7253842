#pragma once
// The skin collection: every coin, room and hand skin in a scrolling grid of
// three columns under the section titles "Coins", "Rooms", "Hands". An owned
// skin is equipped by a tap; a skin that is sold in the store carries a gold
// icon and a tap on it opens the store at its row; other skins are grey.
// Skins granted since the last visit carry a red dot for that one visit.
#include <string>

#include "engine/text.h"
#include "meta/kinetic_list.h"
#include "shell/obj_btn.h"

namespace meta {

struct skin_kind;

// Cells of a section whose picture has `frames` skins: a whole number of rows of three.
int collection_cells(int frames);

class obj_collection_control : public list_control {
    OBJECT(obj_collection_control, list_control)
public:
    double title_dis = 210;   // gap around a section title
    double btn_dis = 336;     // cell pitch, across and down: the cell's height × 1.2
    int frame_step = 10;
    int built = 0;
    engine::TextImage title;
    engine::TextImage owned_text[3];   // "owned / all" of each kind, under the title

    void on_create() override;
    void room_start() override;
    void room_end() override;
    void draw() override;

    // The header's lower edge: the band over the list ends here.
    double header_edge() const;
};

class obj_collection_instance : public shell::obj_btn_in_scroll {
    OBJECT(obj_collection_instance, shell::obj_btn_in_scroll)
public:
    const skin_kind* kind = nullptr;
    engine::SpriteId spr_to_drw = engine::no_sprite;
    int dtn_nmb = 0;          // the skin's frame
    int frames = 0;           // skins of the kind; cells beyond them stay empty
    int inactive = 1;         // not owned: drawn grey
    int in_store = 0;         // not owned and sold in the store
    std::string desc_text;
    int first = 0;            // the info button has been made
    int select = 0;           // the skin in use
    int draw_red_dot = 0;     // granted since the last visit
    int brk = 1;              // the drawing re-derives select and draw_red_dot

    void on_create() override;
    void step() override;
    void draw() override;
    void on_press(const engine::Touch& t) override;
    void user_event(int n) override;
    void dump_fields(nlohmann::json& j) const override;

    // Re-derives select and draw_red_dot.
    void refresh();
    // The skin's name in the catalogue and the store ("Coin12").
    std::string catalogue_name() const;
};

}  // namespace meta
