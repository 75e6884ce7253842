/*
 * Builds and runs the screen where skins are browsed and equipped. The controller lays the grid
 * out once in room_start, walking down the room section by section and giving each cell its kind,
 * skin number, flags and text from progress and the store catalogue. After that the cells follow
 * shared state: refresh compares them with gameProgress and the lists of new skins in G(), and
 * user_event either writes the choice or leaves for the store. room_end empties those lists.
 */
#include "meta/collection.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "meta/skin_kinds.h"
#include "meta/store_catalogue.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "shell/tooltip.h"

namespace meta {

REGISTER_OBJECT(obj_collection_control);
REGISTER_OBJECT(obj_collection_instance);

using shell::G;
using shell::gameProgress;

// Rounds up to a full row through integer division: 7 skins give 9 / 3 * 3 = 9 cells, 6 give 8 / 3
// * 3 = 6. Zero or a negative count gives none.
int collection_cells(int frames) { return frames <= 0 ? 0 : (frames + 2) / 3 * 3; }

namespace {

obj_collection_control* collection_control() { return engine::game().room().first<obj_collection_control>(); }

// The catalogue row of a skin, or nullptr.
const nlohmann::json* catalogue_row(const std::string& name) {
    const nlohmann::json& cat = store_catalogue();
    if (!cat.is_object() || !cat.contains("Skin") || !cat["Skin"].is_array()) return nullptr;
    for (const nlohmann::json& row : cat["Skin"])
        if (row.is_object() && row.value("name", std::string()) == name) return &row;
    return nullptr;
}

// Whole and floating numbers lead to the same key, so 12 and 12.0 both give desc_12. A value of
// another type than number or string gives an empty key.
std::string loc_key(const nlohmann::json& loc) {
    if (loc.is_number_integer()) return "desc_" + std::to_string(loc.get<long long>());
    if (loc.is_number()) return "desc_" + std::to_string(static_cast<long long>(std::lround(loc.get<double>())));
    if (loc.is_string()) return "desc_" + loc.get<std::string>();
    return "";
}

}  // namespace

// ---------------------------------------------------------------- the controller

void obj_collection_control::on_create() {
    start_y = 650;
    const engine::Sprite* cell = engine::sprites().at(engine::sprites().find("spr_collection_instance"));
    btn_dis = (cell && cell->height > 0 ? cell->height : 280) * 1.2;
}

double obj_collection_control::header_edge() const { return 0.85 * 650 + screen_top(); }

// built makes a second call do nothing; otherwise the grid would be created twice. The screen
// edges are taken before the layout because the list's start, the header and the bar are placed
// from them.
void obj_collection_control::room_start() {
    if (built) return;
    built = 1;
    engine::Room& r = room();
    take_screen_edges();
    const double top = screen_top();
    y = ystart + top;
    start_y = 650 + top;
    carriage_x = r.width() / 2.0;
    rules.zone_top = start_y;
    rules.threshold = 0;
    rules.collection_freeze = true;
    rules.block_every_drag_frame = false;
    rules.drop_armed_presses = true;
    rules.runs_behind_dialogs = true;
    rules.knob_strictly_inside = true;
    store_catalogue();

    // Smaller depths lie in front, so cells cover the section lines and both pass behind the
    // header band, drawn at the controller's own depth.
    const int line_depth = depth + 11, cell_depth = depth + 10;
    carriage_y = start_y;
    auto& start = r.create<obj_collection_line>(carriage_x, carriage_y, line_depth);
    start.visible = false;
    _start = &start;

    // carriage_y is the running height of the layout. With gaps of 210 and 336, a section of 7
    // skins has its title 210 below where the previous one stopped, its rows at 420, 756 and 1092,
    // and leaves carriage_y on its last row.
    for (const skin_kind& k : skin_kinds()) {
        carriage_y += title_dis;
        auto& title_line = r.create<obj_collection_line>(carriage_x, carriage_y, line_depth);
        std::string t = k.kind;
        title_line.string_to_draw = t + "s";
        carriage_y += title_dis;

        const int frames = skins_of_kind(k.kind);
        const int cells = collection_cells(frames);
        for (int i = 0; i < cells; ++i) {
            if (i > 0 && i % 3 == 0) carriage_y += btn_dis;
            auto& c = r.create<obj_collection_instance>(carriage_x - btn_dis + (i % 3) * btn_dis, carriage_y,
                                                        cell_depth);
            // The cell keeps the address of the table's entry, so the table must stay in place
            // while cells exist. kind and dtn_nmb have to be set before catalogue_name, which
            // joins them.
            c.kind = &k;
            c.spr_to_drw = skin_sprite(k);
            c.dtn_nmb = i;
            c.frames = frames;
            if (i < frames) {
                if (const nlohmann::json* row = catalogue_row(c.catalogue_name())) {
                    c.in_store = 1;
                    c.desc_text = row->contains("loc") ? shell::txt(loc_key((*row)["loc"])) : "No description";
                    // A text missing for the current language is dropped, and a cell with an empty
                    // description gets no info button.
                    if (row->contains("loc") && !G().local.count(loc_key((*row)["loc"]) + G().loc)) c.desc_text.clear();
                }
                if (i == 0) c.desc_text = shell::txt(k.default_desc);
            }
            // Owning a skin clears in_store, which came from the catalogue alone, so a tap equips
            // it instead of opening the store. Filler cells past the last skin stay inactive and
            // unsold, which makes on_press ignore them.
            if (i < frames && skin_owned(k, i)) {
                c.inactive = 0;
                c.in_store = 0;
            } else {
                c.inactive = 1;
            }
        }
    }
    carriage_y += 2 * title_dis;
    auto& end = r.create<obj_collection_line>(carriage_x, carriage_y, line_depth);
    end.visible = false;
    _end = &end;

    make_bar(header_edge(), screen_bottom(), depth - 2);
    engine::text_set_halign(engine::HAlign::Center);
    title.set(shell::txt("pic_collection"), 64, 6);
}

void obj_collection_control::room_end() {
    // The red dots show on one visit only.
    G().new_coin_skin.clear();
    G().new_room_skin.clear();
    G().new_hand_skin.clear();
}

void obj_collection_control::draw() {
    draw_header_band(header_edge());
    const engine::Instance* back = room().first_named("obj_btn_back");
    const double ty = (back ? back->y : screen_top() + 110) + 200;
    shell::draw_sprite_shadowed(engine::sprites().get("spr_collection_text"), G().spr_loc_index, carriage_x, ty, 1, 1,
                                0, engine::colors::white, 1);
    // Only shrinks: a title 550 wide is drawn at 0.8 to fit 440, a narrower one keeps its size.
    const double k = title.width() > 0 ? std::min(1.0, 440 / title.width()) : 1;
    draw_text_shd(title, carriage_x, ty - 8, k);

    // How much of each kind the player has, under the title.
    const double sy = ty + 128;
    // One entry per kind, in the order of skin_kinds. owned_text also holds three and the columns
    // sit at -330, 0 and 330 from the middle, so a fourth kind needs all of these changed.
    static const double icon_box[] = {96, 70, 70};
    for (std::size_t i = 0; i < skin_kinds().size(); ++i) {
        const skin_kind& kind = skin_kinds()[i];
        const int frames = skins_of_kind(kind.kind);
        int owned = 0;
        for (int n = 0; n < frames; ++n) owned += skin_owned(kind, n) ? 1 : 0;
        const double cx = carriage_x + (double(i) - 1) * 330;
        const double s = skin_fit_scale(kind, icon_box[i]);
        const int frame = i == 0 ? int(gameProgress.num(kind.current_key)) : 0;
        shell::draw_sprite_shadowed(skin_sprite(kind), frame, cx - 70, sy, s, s, 0, engine::colors::white, 1, 0.35);
        engine::text_set_halign(engine::HAlign::Center);
        owned_text[i].set(std::to_string(owned) + "/" + std::to_string(frames), 50, 6);
        draw_text_shd(owned_text[i], cx + 10 + owned_text[i].width() / 2, sy, 1, engine::Color::hex(0xFFD54A));
    }
}

// ---------------------------------------------------------------- cells

void obj_collection_instance::on_create() {
    sprite_index = engine::sprites().get("spr_collection_instance");
    image_speed = 0;
    // A little smaller than the pitch of the grid, so a section's title
    // stands clear of the last row above it.
    image_xscale = image_yscale = 0.88;
    adaptive = 0;
    obj_btn_in_scroll::on_create();
}

std::string obj_collection_instance::catalogue_name() const {
    return std::string(kind ? kind->kind : "") + std::to_string(dtn_nmb);
}

// Drops presses meant for something lying over the grid: the header, under which cells scroll, an
// open tooltip, or an info button. The rest reach the base button only while the controller has
// ready_to_click set and the skin is owned or sold.
void obj_collection_instance::on_press(const engine::Touch& t) {
    engine::Room& r = room();
    obj_collection_control* c = collection_control();
    if (c && t.y < c->y + 150) return;
    if (r.exists<shell::obj_tooltip_big_info>()) return;
    for (shell::obj_item_info* i : r.all<shell::obj_item_info>())
        if (i->bbox().contains(t.x, t.y)) return;
    if (c && c->ready_to_click == 1 && (inactive == 0 || in_store == 1)) obj_btn_in_scroll::on_press(t);
}

void obj_collection_instance::user_event(int n) {
    if (n != 15 || !kind) return;
    if (inactive && in_store) {
        // Not owned but sold: to the store's row for it, through the main menu.
        G().store_push = 1;
        G().store_item_name = catalogue_name();
        game().goto_room("room_main_menu");
        return;
    }
    if (inactive) return;
    // The other cells need no notice: their next refresh finds a different number under
    // current_key and clears select.
    gameProgress.set(kind->current_key, dtn_nmb);
    std::vector<int>& fresh = G().*kind->fresh;
    fresh.erase(std::remove(fresh.begin(), fresh.end(), dtn_nmb), fresh.end());
    draw_red_dot = 0;
    shell::saveSettings();
}

// Setting brk to 0 freezes both flags. step and draw both call this, so a choice made between the
// two already shows in the picture.
void obj_collection_instance::refresh() {
    if (!kind || !brk) return;
    select = gameProgress.num(kind->current_key) == dtn_nmb ? 1 : 0;
    const std::vector<int>& fresh = G().*kind->fresh;
    draw_red_dot = std::find(fresh.begin(), fresh.end(), dtn_nmb) != fresh.end() ? 1 : 0;
}

void obj_collection_instance::step() {
    refresh();
    obj_btn_in_scroll::step();
}

void obj_collection_instance::draw() {
    using engine::gfx::Variant;
    refresh();
    const double sx = _image_xscale, sy = _image_yscale;
    const Variant look = inactive ? Variant::Grey : Variant::Normal;
    const double frame = select ? 1 : 0;
    engine::gfx::sprite_ext(sprite_index, frame, x - 5, y + 5, sx, sy, 0, engine::colors::black, 0.5,
                            Variant::Silhouette);
    engine::gfx::sprite_ext(sprite_index, frame, x, y, sx, sy, 0, engine::colors::white, 1, look);
    const engine::Rect b = bbox();
    if (dtn_nmb < frames) {
        if (!first) {
            first = 1;
            if (!desc_text.empty()) {
                auto& i = room().create<shell::obj_item_info>(b.right - 25, b.top + 35, depth - 1);
                i.desc_text = desc_text;
                i.desc_spr = spr_to_drw;
                i.desc_num = dtn_nmb;
                i.obj_to_check = collection_control();
            }
        }
        // The fit to a box of 200 is multiplied by the cell's current scale so that picture and
        // cell shrink together: a fit of 0.5 on a cell at 0.88 is drawn at 0.44.
        const double k = (kind ? skin_fit_scale(*kind, 200) : 0.75) * sx;
        engine::gfx::sprite_ext(spr_to_drw, dtn_nmb, x + 3 - 4, y + 4, k, k, 0, engine::colors::black, 0.35,
                                Variant::Silhouette);
        engine::gfx::sprite_ext(spr_to_drw, dtn_nmb, x + 3, y, k, k, 0, engine::colors::white, 1, look);
    }
    if (draw_red_dot)
        engine::gfx::sprite(engine::sprites().get("spr_red_circle"), 0, b.left + 15, b.top + 15);
    if (in_store)
        shell::draw_sprite_shadowed(engine::sprites().get("spr_gold_icon"), 0, b.right - 40, b.bottom - 55, 0.7, 0.7, 0,
                                    engine::colors::white, 1, 0.4);
}

void obj_collection_instance::dump_fields(nlohmann::json& j) const {
    j["kind"] = kind ? kind->kind : "";
    j["dtn_nmb"] = dtn_nmb;
    j["inactive"] = inactive;
    j["in_store"] = in_store;
    j["select"] = select;
    j["draw_red_dot"] = draw_red_dot;
}

}  // namespace meta
