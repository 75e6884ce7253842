#pragma once
// The store: skins and tokens for gold, in three tabs (skins, tokens,
// coins), each a kinetic list of the catalogue's rows ending with its free
// row. A row the player can afford charges the gold and hands the item over
// through a chest; one the player cannot afford reopens the store on the
// coins tab.
//
//   obj_store_control       the list controller: builds the tab's list, jumps
//                           to a named row or to the end, draws the header
//   obj_choose_store_panel  a tab
//   obj_store_row           one catalogue row
//
// The free rows and their badges are in free_rows.h.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/text.h"
#include "meta/kinetic_list.h"
#include "meta/reward_seams.h"
#include "shell/obj_btn.h"

namespace meta {

// ---------------------------------------------------------------- prices and goods

// What a row costs: its price less the discount, the discount rounded down
// to whole gold. The price plate shows this same amount.
double store_cost(double price, double discount);

// What buying a row of this kind and number grants through its chest.
struct store_goods {
    std::string item;          // the chest's item name
    int count = 0;             // its count (a skin's number; three tokens)
    bool stays_buyable = false;   // tokens can be bought again and again
};
// Nothing for a kind the store cannot grant (its row is left out of the list).
std::optional<store_goods> store_goods_of(const std::string& kind, int number);

// The catalogue section of a tab: "Skin", "Token", "Coins".
const char* store_section(int tab);

// ---------------------------------------------------------------- the controller

class obj_store_control : public list_control {
    OBJECT(obj_store_control, list_control)
public:
    int spr_ind = 0;          // the tab shown
    int begin_drw = 0;        // a rebuild is due
    double btn_dis = 280;     // row pitch
    double title_dis = 150;   // space below a section title
    int to_the_end = 0;       // a badge asked for the list's end
    int end_check = 0;        // the jump to the end runs; it ends in the free row's shine
    int start_blink = 0;      // the free row's shine is due
    int to_skin = 0;          // a jump to the row _step is due
    int _step = 0;
    double tabs_y = 512;      // the tabs' line
    engine::TextImage title;  // the words on the store's banner

    void on_create() override;
    void room_start() override;
    void room_end() override;
    void step() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

    // The header band's lower edge: presses above it are not for the list.
    double header_edge() const { return tabs_y + 240; }
    // Removes the list (rows, info buttons, badges, free rows, lines and reward pieces).
    void clear_list();
    // Builds the list of tab spr_ind.
    void build_list();

protected:
    void after_release() override;
};

// The store's controller in the current room, or nullptr.
obj_store_control* store_control();

// ---------------------------------------------------------------- tabs

class obj_choose_store_panel : public shell::obj_btn {
    OBJECT(obj_choose_store_panel, shell::obj_btn)
public:
    int ind = 0;              // 0 skins, 1 tokens, 2 coins
    std::string draw_txt;     // the label
    int enable = 0;           // highlighted
    engine::TextImage label;
    engine::TextImage counts[4];

    void on_create() override;
    void on_press(const engine::Touch& t) override;
    void user_event(int n) override;
    void room_start() override {}
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

private:
    void draw_header();
};

// ---------------------------------------------------------------- rows

class obj_store_row : public shell::obj_btn_in_scroll, public store_row_fields, public scroll_block {
    OBJECT(obj_store_row, shell::obj_btn_in_scroll)
public:
    std::string name;         // catalogue name ("Coin12")
    std::string item_name;    // kind ("Coin")
    int item_numb = 0;        // number (12)
    std::string distr;        // section
    int cnt = 0;              // index in the section
    double price = 0;
    double discount = 0;
    int for_ads = -1;         // free-row takes that grant this skin; -1 none
    std::string desc_text;
    int has_desc = 1;         // the description exists in the text table
    int purchased = 0;        // owned or taken
    // count (store_row_fields): 0 until the look is set up; a grant resets it
    engine::Ref<engine::Instance> label;   // the badge
    engine::Ref<engine::Instance> info;    // the info button
    engine::SpriteId spr = engine::no_sprite;
    int first_frame = 1;
    int info_made = 0;
    engine::TextImage caption, price_text, old_price_text, discount_text, side_label;

    void on_create() override;
    void step() override;
    void draw() override;
    void on_press(const engine::Touch& t) override;
    void on_release(const engine::Touch& t) override;
    void user_event(int n) override;
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;

    double cost() const { return store_cost(price, discount); }
    // Sets up the picture and ownership (and, the first time, the info button).
    void set_up_look();
    // The buy, as the click runs it.
    void buy();

private:
    void make_badge();
    void drop_badge();
    double picture_scale() const;
};

}  // namespace meta
