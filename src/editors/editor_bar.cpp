/*
 * Drives the row of controls over the three editor rooms and the clearing of their layouts. A
 * press reaches a button as user event 15, and its handler asks which room it stands in to choose
 * the list, number or save routine to use. The selection lives in the shared globals, not in the
 * buttons: the object arrows move an index that the create button reads back, and the number
 * arrows change the edited entry and restart the room, so that its creation lays the new entry
 * out. Saving turns the objects standing in the room into table records and shows the outcome for
 * a while under the button.
 */
#include "editors/editor_bar.h"

#include <algorithm>

#include "editors/saving.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/text.h"
#include "physics/body.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shot/coin.h"
#include "shot/decorations.h"
#include "shot/level_base.h"
#include "shot/table.h"

namespace editors {

using shell::G;
using shell::gameProgress;

// rooms.cpp places the bar by these names as strings, so renaming a class here means changing its
// placement there too.
REGISTER_OBJECT(editor_button);
REGISTER_OBJECT(obj_btn_grid);
REGISTER_OBJECT(obj_btn_phys);
REGISTER_OBJECT(obj_btn_reset);
REGISTER_OBJECT(create_button);
REGISTER_OBJECT(obj_btn_select);
REGISTER_OBJECT(obj_btn_room);
REGISTER_OBJECT(editor_arrow);
REGISTER_OBJECT(obj_btn_left_select);
REGISTER_OBJECT(obj_btn_rigth_select);
REGISTER_OBJECT(obj_btn_left_select_room);
REGISTER_OBJECT(obj_btn_rigth_select_room);
REGISTER_OBJECT(obj_btn_save);
REGISTER_OBJECT(obj_rotate);
REGISTER_OBJECT(obj_scale);

namespace {

const std::string& here() { return engine::game().room().name(); }

void restart() { engine::game().room_restart(); }

// The object the create button would make, by the room.
std::string selected_kind() {
    // The index is tested against the list itself because the arrows clamp to separate counts.
    // With a count of 0 the right arrow yields min(-1, 1) = -1, which gives an empty kind here
    // instead of a read outside the list.
    const shell::Globals& v = G();
    if (in_bg_editor())
        return v.select_env_obj >= 0 && v.select_env_obj < int(v.obj_env_list.size())
                   ? v.obj_env_list[std::size_t(v.select_env_obj)]
                   : "";
    return v.select_edit_obj >= 0 && v.select_edit_obj < int(v.obj_edit_list.size())
               ? v.obj_edit_list[std::size_t(v.select_edit_obj)]
               : "";
}

}  // namespace

// The odd table is searched first; otherwise a leading "obj_" is swapped for "spr_", so
// "obj_shelf" becomes "spr_shelf" while "obj_fire" becomes "torch_vert". A name without that
// prefix comes back unchanged. The sprite need not exist: create_button::step falls back to the
// blank plate when the lookup fails.
std::string preview_sprite(const std::string& kind) {
    static const std::pair<const char*, const char*> odd[] = {
        {"obj_glass_start", "spr_glass_water"},
        {"obj_fire", "torch_vert"},
        {"obj_pick_up_well_try_coin", "spr_pick_up_try_coin"},
        {"obj_pick_up_arcade_star", "spr_pick_up_star"},
        {"obj_pick_up_arcade_coin", "spr_pick_up_coin"},
    };
    for (const auto& [k, s] : odd)
        if (kind == k) return s;
    return kind.rfind("obj_", 0) == 0 ? "spr_" + kind.substr(4) : kind;
}

bool in_level_editor() { return here() == kLevelEditor; }
bool in_bg_editor() { return here() == kBgEditor; }
bool in_well_editor() { return here() == kWellEditor; }

// The coins' place is tied to the tables': (824, 1474) is 152 to the right of and 77 above (672,
// 1551). Change one pair and the other has to follow, as does the table pose in rooms.cpp, which
// repeats these numbers.
void const_obj_reset() {
    engine::Room& r = engine::game().room();
    for (shot::obj_table* t : r.all<shot::obj_table>()) {
        t->depth = -1;
        t->image_xscale = t->image_yscale = 1;
        t->set_pose(672, 1551, 0);
    }
    for (shot::obj_n_coin* c : r.all<shot::obj_n_coin>()) {
        // The drawn position is set by hand as well as the body's, so a coin without a body is
        // moved too.
        c->x = 824, c->y = 1474;
        if (c->body()) c->body()->set_transform({824, 1474}, 0);
    }
}

// Works by object name over the shared lists, so a kind missing from obj_edit_list or
// well_pick_up_items survives a reset. Tables and coins are repositioned last, after the props
// have been told to go.
void clear_layout(bool pick_ups) {
    engine::Room& r = engine::game().room();
    for (const std::string& kind : G().obj_edit_list)
        for (engine::Instance* i : r.all_named(kind)) i->destroy();
    if (pick_ups)
        for (const std::string& kind : G().well_pick_up_items)
            for (engine::Instance* i : r.all_named(kind)) i->destroy();
    const_obj_reset();
}

// ---------------------------------------------------------------- base

void editor_button::step() {
    // mant_init counts from the start of the button's life and stops at 3, after which the
    // position is no longer corrected here. Classes that override step() must call this one, or
    // they lose the anchoring.
    if (mant_init < 3) {
        ++mant_init;
        shell::mantain(*this, "left");
        shell::mantain(*this, "top");
    }
    dev_button::step();
}

// ---------------------------------------------------------------- grid, physics, reset

std::string obj_btn_grid::caption() const { return shot::grid_on() ? "grid on" : "greed off"; }

void obj_btn_grid::user_event(int n) {
    if (n == 15) gameProgress.set("grid", shot::grid_on() ? 0 : 1);   // saved with the next save
}

// Only the bodies present at the moment of the press are switched; a prop created afterwards is
// not touched until the next press. Objects without a body are skipped.
void obj_btn_phys::user_event(int n) {
    if (n != 15) return;
    phys_active = phys_active ? 0 : 1;
    for (shot::obj_data_obj_full_edit* o : room().all<shot::obj_data_obj_full_edit>())
        if (o->body()) o->body()->set_enabled(phys_active != 0);
}

void obj_btn_reset::step() {
    editor_button::step();
    // 0 takes the pick-ups away, nothing else.
    if (engine::game().input().key_pressed(engine::Key::Digit0))
        for (engine::Instance* p : room().all_named("obj_pick_up_item")) p->destroy();
}

void obj_btn_reset::user_event(int n) {
    if (n != 15) return;
    // The background editor has only decorations to clear, so it returns before clear_layout and
    // its table stays as it is. In the level editor the pick-ups are kept, since true is passed
    // for the well editor alone; the key 0 is the way to remove them there.
    if (in_bg_editor()) {
        for (shot::obj_anim* d : room().all<shot::obj_anim>()) d->destroy();
        return;
    }
    clear_layout(in_well_editor());
}

// ---------------------------------------------------------------- create

void create_button::step() {
    editor_button::step();
    // The mask stays the blank plate whatever picture is shown, so the area that takes presses
    // does not change with the selected object. The sprite is looked up anew in each step, which
    // is how a press on an arrow shows up here without any message between the buttons.
    mask_index = engine::sprites().get("spr_btn_blank_blue");
    const engine::SpriteId s = engine::sprites().find(preview_sprite(selected()));
    sprite_index = s != engine::no_sprite ? s : mask_index;
    // While the button is held its scale is left alone, so this line does not overwrite a scale
    // set for the press.
    if (!down) image_xscale = image_yscale = s != engine::no_sprite ? 0.7 : 0.6;
}

void create_button::draw() {
    engine::gfx::sprite_ext(sprite_index, 0, x, y, _image_xscale, _image_yscale, 0, engine::colors::white, 1);
    // A dark rim: the caption lies over the object's picture and the room's wall.
    for (const auto& [dx, dy] : {std::pair{-2, 0}, {2, 0}, {0, -2}, {0, 2}})
        engine::gfx_text(x + dx, y + dy, caption(), 30, 1, engine::colors::black, 0.7, engine::HAlign::Center,
                         engine::VAlign::Middle);
    engine::gfx_text(x, y, caption(), 30, 1, engine::colors::white, 1, engine::HAlign::Center, engine::VAlign::Middle);
}

std::string obj_btn_select::selected() const { return selected_kind(); }

// Decorations appear at the middle of the room at depth 2, the other kinds at the middle of the
// current view at depth -2, so that in a scrolled room the new object is in sight. A kind that
// cannot be created is logged and leaves the room unchanged.
void obj_btn_select::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    const std::string kind = selected_kind();
    engine::Instance* made = nullptr;
    if (in_bg_editor()) {
        made = r.create_named(kind, r.width() / 2.0, r.height() / 2.0, 2);
    } else {
        const engine::View& v = r.view;
        made = r.create_named(kind, v.x + v.w / 2, v.y + v.h / 2, -2);
        // Goes through set_pose with the position just given, so a full-edit object starts at
        // angle 0 there.
        if (auto* o = dynamic_cast<shot::obj_data_obj_full_edit*>(made)) o->set_pose(made->x, made->y, 0);
    }
    if (!made) engine::log_line("no object '" + kind + "' when create obj in editor");
}

// ---------------------------------------------------------------- numbers

void obj_btn_room::on_create() {
    // The scale is set before the base on_create runs, so the base sees the short plate's size.
    image_xscale = 0.3, image_yscale = 0.6;   // a short plate between the two arrows
    editor_button::on_create();
}

std::string obj_btn_room::caption() const {
    if (in_bg_editor()) return std::to_string(G().select_env_room);
    if (in_well_editor()) return std::to_string(G().well_level);
    return std::to_string(G().select_edit_room);
}

void obj_btn_room::user_event(int n) {
    if (n == 15) restart();
}

// way() is 1 or -1 and mirrors the one arrow sprite through a negative x scale: -0.55 for the left
// arrows. obj_btn::on_create comes last so that it runs with the arrow's sprite and scale already
// in place of the blank button's.
void editor_arrow::on_create() {
    dev_button::on_create();
    sprite_index = engine::sprites().get("spr_arrow_stage");
    image_xscale = 0.55 * way();
    image_yscale = 0.55;
    obj_btn::on_create();
}

// Stops at 0 without wrapping round. No restart is needed, as the index only decides what the
// create button makes next.
void obj_btn_left_select::user_event(int n) {
    if (n != 15) return;
    if (in_bg_editor()) G().select_env_obj = std::max(0, G().select_env_obj - 1);
    else G().select_edit_obj = std::max(0, G().select_edit_obj - 1);
}

void obj_btn_rigth_select::user_event(int n) {
    if (n != 15) return;
    if (in_bg_editor()) G().select_env_obj = std::min(G().count_env_obj - 1, G().select_env_obj + 1);
    else G().select_edit_obj = std::min(G().count_edit_obj - 1, G().select_edit_obj + 1);
}

// The number is changed before the restart because the room's creation reads it. At 0 the number
// stays 0 but the room still restarts, so unsaved changes to the layout are dropped even then.
void obj_btn_left_select_room::user_event(int n) {
    if (n != 15) return;
    if (in_bg_editor()) G().select_env_room = std::max(0, G().select_env_room - 1);
    else G().select_edit_room = std::max(0, G().select_edit_room - 1);
    restart();
}

void obj_btn_rigth_select_room::user_event(int n) {
    if (n != 15) return;
    // Backgrounds run from 0 to 4 and levels from 0 to 60, both ends included.
    if (in_bg_editor()) G().select_env_room = std::min(4, G().select_env_room + 1);
    else G().select_edit_room = std::min(60, G().select_edit_room + 1);
    restart();
}

// ---------------------------------------------------------------- save

void obj_btn_save::step() {
    editor_button::step();
    if (message_frames > 0) --message_frames;
}

void obj_btn_save::draw() {
    editor_button::draw();
    if (message_frames <= 0) return;
    // Success is recognised by the exact word that user_event passes to tell(), so the two must be
    // changed together. The text is opaque until 30 frames remain and then fades: at 15 frames its
    // alpha is 0.5.
    const bool failed = message != "saved";
    engine::gfx_text(x, y + 70, message, 30, 1, failed ? engine::Color::hex(0xF26B5B) : engine::Color::hex(0xFFD54A),
                     std::min(1.0, message_frames / 30.0), engine::HAlign::Center, engine::VAlign::Top,
                     failed ? 700 : 0);
}

// The three save routines return an empty string on success and the reason otherwise, which is
// shown as it stands.
void obj_btn_save::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    std::string error;
    if (in_bg_editor()) error = save_backgrounds(r);
    else if (in_well_editor()) error = save_well_chunk(r);
    else error = save_level(r);
    tell(error.empty() ? "saved" : error);
}

void obj_btn_save::dump_fields(nlohmann::json& j) const {
    editor_button::dump_fields(j);
    // The text itself stays stored after the countdown, so the dump blanks it once it is no longer
    // on screen.
    j["message"] = message_frames > 0 ? message : "";
}

// ---------------------------------------------------------------- markers

namespace {
// The marker follows the pointer even while hidden, so it is already in the right place when the
// key goes down.
void marker_step(engine::Instance& m, engine::Key key) {
    engine::Game& g = engine::game();
    m.visible = g.input().key_down(key);
    m.x = g.finger_x(0);
    m.y = g.finger_y(0);
}
void marker_draw(const engine::Instance& m, const char* label) {
    // The plate hangs above the pointer, from 110 to 54 units over it, with the label centred at
    // 82.
    const double w = 150, h = 56, top = m.y - 110;
    engine::gfx::set_color(engine::Color::hex(0x2467C8));
    engine::gfx::roundrect(m.x - w / 2, top, m.x + w / 2, top + h, 24);
    engine::gfx::set_color(engine::Color::hex(0x1B4F99));
    engine::gfx::roundrect(m.x - w / 2, top, m.x + w / 2, top + h, 24, true);
    engine::gfx::reset_state();
    engine::gfx_text(m.x, top + h / 2, label, 30, 1, engine::colors::white, 1, engine::HAlign::Center,
                     engine::VAlign::Middle);
}
}  // namespace

void obj_rotate::step() { marker_step(*this, engine::Key::Q); }
void obj_rotate::draw() { marker_draw(*this, "turn"); }
void obj_scale::step() { marker_step(*this, engine::Key::E); }
void obj_scale::draw() { marker_draw(*this, "stretch"); }

}  // namespace editors
