/*
 * Runs the bubbles that explain a control or an item, and the info icon that opens the item kind.
 * A bubble starts at a tenth of its size, grows in step, lays out its text once in finish_growing,
 * and only then draws it and starts counting down to its end. The description bubble shares this
 * life cycle through its base class but adds a modal block that it owns. The info icon follows its
 * list controller through ListReady and fills the bubble's fields right after creating it, well
 * before the text is laid out.
 */
#include "shell/tooltip.h"

#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "shell/sound.h"

namespace shell {

REGISTER_OBJECT(obj_tooltip_big);
REGISTER_OBJECT(obj_tooltip_big_info);
REGISTER_OBJECT(obj_item_info);

namespace {
const engine::Color kTooltipText = engine::Color::rgb(204, 20, 62);
const engine::Color kInfoText = engine::Color::rgb(204, 170, 62);
}  // namespace

std::size_t text_length(const std::string& s) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. "Да" is four bytes, two of
    // them continuations, so it counts as 2.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Description bubbles derive from obj_tooltip_big, so the cast is needed to leave them open.
void close_tooltips() {
    for (obj_tooltip_big* t : engine::game().room().all<obj_tooltip_big>())
        if (!dynamic_cast<obj_tooltip_big_info*>(t)) t->destroy();
}

// One less than the button's depth. With both buttons in the room the settings button decides, as
// it is looked up last; with neither, the depth stays.
void obj_tooltip_big::take_depth() {
    engine::Room& r = room();
    if (engine::Instance* back = r.first_named("obj_btn_back")) depth = back->depth - 1;
    if (engine::Instance* settings = r.first_named("obj_btn_settings")) depth = settings->depth - 1;
}

void obj_tooltip_big::on_create() {
    sprite_index = engine::sprites().get("spr_tooltip_big");
    image_speed = 0;   // the frames are the bubble's forms, not an animation
    take_depth();
    image_xscale = image_yscale = 0.1;
    // Under the tutorial lock a tooltip waits unseen until room end or the back key.
    visible = !G().help_hend;
}

// Runs once, at the end of growing. More than 25 characters are laid out at size 25 instead of
// font. The scale then fits the text to the bubble's width less 50, enlarging as well as
// shrinking: a text 396 wide in a bubble 644 wide gets 594 / 396 = 1.5.
void obj_tooltip_big::finish_growing() {
    const engine::Sprite* s = engine::sprites().at(sprite_index);
    const double wrap = (s ? s->width : 460) - 5;
    const double size_used = text_length(drw_text) > 25 ? 25 : font;
    engine::text_set_halign(engine::HAlign::Center);
    text_img.set(drw_text, size_used, 0, wrap);
    text_scale = text_img.width() > 0 ? (sprite_width() - 50) / text_img.width() : 1;
}

void obj_tooltip_big::step() {
    // A hidden tooltip neither grows nor ages, so its full time is still ahead if it is ever
    // shown.
    if (!visible) return;
    if (start) {
        image_xscale += 0.1;
        image_yscale += 0.1;
        // Repeated adding of 0.1 can end just under the target, and the tolerance saves an extra
        // step. From 0.1 to 1.4 takes 13 frames.
        if (image_yscale >= size - 1e-9) {
            start = 0;
            finish_growing();
        }
        // The countdown starts only after growing: with the defaults, 13 frames of growth and then
        // 180 of rest.
        return;
    }
    if (is_well_room(room().name()))
        if (auto* cam = dynamic_cast<MovingCamera*>(room().first_named("well_cam_mover")); cam && cam->move == 1) {
            destroy();
            return;
        }
    if (++count >= destroy_time) destroy();
}

void obj_tooltip_big::draw() {
    draw_sprite_shadowed(sprite_index, image_index, x, y, image_xscale, image_yscale, 0, engine::colors::white,
                         image_alpha, 0.4);
    // The text has no layout until finish_growing has run.
    if (start) return;
    const engine::Rect b = bbox();
    if (room_to == 0) {
        text_img.draw(x + 5 + txt_shift, b.top + b.height() / 3 + 10, text_scale, text_scale, 0, kTooltipText);
    } else {
        text_img.draw(x + 5 + txt_shift, b.top + b.height() * 0.25, text_scale, text_scale, 0, kTooltipText);
        const engine::SpriteId go = engine::sprites().get("spr_btn_green");
        const double gy = b.bottom - 180 - go_shift;
        draw_sprite_shadowed(go, 0, x, gy, 0.8, 0.8, 0, engine::colors::white, 1);
        // The word on the button in the player's language, never wider than its face.
        engine::text_set_halign(engine::HAlign::Center);
        go_words.set(txt("pic_go"), 48, 6);
        const engine::Sprite* gs = engine::sprites().at(go);
        // The button is drawn at 0.8, so 0.4 of its width is half of it. A sprite 300 wide gives
        // 120 - 30 = 90 to each side, a face of 180; a word 240 wide is then drawn at 0.75.
        go_plate = gs ? engine::Rect{x - gs->width * 0.4 + 30, gy - gs->height * 0.4 + 12, x + gs->width * 0.4 - 30,
                                     gy + gs->height * 0.4 - 12}
                      : engine::Rect{x - 100, gy - 40, x + 100, gy + 40};
        const double k = go_words.width() > go_plate.width() ? go_plate.width() / go_words.width() : 1;
        go_words.draw(x - 4, gy + 4, k, k, 0, engine::colors::black, 0.5);
        go_words.draw(x, gy, k, k, 0, engine::colors::white, 1);
        go_box = {x - go_words.width() * k / 2, gy - go_words.height() * k / 2, x + go_words.width() * k / 2,
                  gy + go_words.height() * k / 2};
    }
}

// The touch position is not looked at: a press anywhere on the bubble runs the action chosen by
// room_to, even while it is still growing. Event 15 is the action event that the buttons here
// answer to.
void obj_tooltip_big::on_press(const engine::Touch&) {
    if (!visible) return;
    playClick();
    engine::Room& r = room();
    switch (room_to) {
        case 1:
            for (engine::Instance* b : r.all_named("obj_btn_play")) b->user_event(15);
            close_tooltips();
            break;
        case 2:
            for (engine::Instance* b : r.all_named("obj_btn_arcade")) b->user_event(15);
            close_tooltips();
            break;
        case 3: {
            // The first level that is neither locked nor passed.
            for (engine::Instance* lvl : r.all_named("obj_arcade_level_btn")) {
                auto* st = dynamic_cast<LevelButtonState*>(lvl);
                if (!st || st->locked != 0 || st->complete != 0) continue;
                const int level = st->_room;
                // Nine levels to a stage, counted from 0: level 9 gives 0, level 10 gives 1, level
                // 54 gives 5. Dividing by 9.0 keeps the fraction that ceil needs. A stage beyond
                // stage_count falls back to 0.
                int stage = int(std::ceil(level / 9.0)) - 1;
                if (stage > G().stage_count - 1) stage = 0;
                G().currentStage = stage;
                lvl->user_event(15);
            }
            break;
        }
        case 4:
            if (engine::Instance* back = r.first_named("obj_btn_back")) back->user_event(15);
            close_tooltips();
            break;
        default: break;
    }
}

void obj_tooltip_big::on_global_release(const engine::Touch& t) {
    // Releases during growth are ignored, so the finger whose tap opened the tooltip can lift
    // without closing it at once.
    if (!visible || start) return;
    if (!bbox().contains(t.x, t.y)) destroy();
}

void obj_tooltip_big::dump_fields(nlohmann::json& j) const {
    j["drw_text"] = drw_text;
    j["room_to"] = room_to;
    j["growing"] = start;
    j["count"] = count;
    if (room_to != 0) {
        j["go_box"] = box_json(go_box);
        j["go_plate"] = box_json(go_plate);
    }
}

// ---------------------------------------------------------------- description bubble

void obj_tooltip_big_info::on_create() {
    // The base on_create is not called, so the sprite, the starting scale and the visibility are
    // set here again. With size 1 the growth takes 9 frames.
    sprite_index = engine::sprites().get("spr_tooltip_info");
    image_speed = 0;
    font = 40;
    size = 1;
    destroy_time = 600;
    take_depth();
    auto& blk = modal_block(engine::colors::black, 0.6, this, 0);
    mod_block = &blk;
    // Replaces the depth from take_depth, so that the bubble stays one step from its own block.
    depth = blk.depth - 1;
    image_xscale = image_yscale = 0.1;
    visible = !G().help_hend;
}

void obj_tooltip_big_info::finish_growing() {
    const engine::Sprite* s = engine::sprites().at(sprite_index);
    const double wrap = (s ? s->width : 860) - 5;
    engine::text_set_halign(engine::HAlign::Center);
    text_img.set(drw_text, font, 2, wrap);
    // Unlike the base version this only shrinks: a short text keeps its size of 40.
    text_scale = text_img.width() > 0 ? std::clamp((sprite_width() - 50) / text_img.width(), 0.0, 1.0) : 1;
}

void obj_tooltip_big_info::draw() {
    draw_sprite_shadowed(sprite_index, 0, x, y, image_xscale, image_yscale, 0, engine::colors::white, image_alpha,
                         0.4);
    if (start) return;
    const engine::Rect b = bbox();
    if (spr_info_spr != engine::no_sprite)
        engine::gfx::sprite_ext(spr_info_spr, spr_info_num, x, b.top + b.height() / 4 + 10, 1.5, 1.5, 0,
                                engine::colors::white, 1);
    if (spr_info_line != engine::no_sprite) engine::gfx::sprite(spr_info_line, 0, x, b.top + b.height() / 2);
    text_img.draw(x + 5 + txt_shift, b.top + b.height() / 2 + 200, text_scale, text_scale, 0, kInfoText);
}

// Replaces the base handler, so a press only clicks and never runs a room_to action.
void obj_tooltip_big_info::on_press(const engine::Touch&) {
    if (visible) playClick();
}

void obj_tooltip_big_info::user_event(int n) {
    if (n == 0) destroy();
}

// Whichever way the bubble ends, its block goes with it; a block left behind would keep the info
// icons from taking presses.
void obj_tooltip_big_info::on_destroy() {
    if (obj_scr_block* b = mod_block.get()) b->destroy();
}

// ---------------------------------------------------------------- info icon

void obj_item_info::on_create() {
    obj_btn_in_scroll::on_create();
    sprite_index = engine::sprites().get("spr_info_btn");
}

namespace {
// Gives nullptr for an empty reference or a controller that is not a ListReady; the callers then
// skip the check.
ListReady* controller_of(const engine::Ref<engine::Instance>& r) { return dynamic_cast<ListReady*>(r.get()); }
}  // namespace

void obj_item_info::step() {
    ListReady* c = controller_of(obj_to_check);
    // Checked every frame, so tooltips close as soon as the list moves or a modal block appears.
    if ((c && c->ready_to_click == 0) || room().exists<obj_scr_block>()) close_tooltips();
    obj_btn_in_scroll::step();
}

void obj_item_info::on_press(const engine::Touch& t) {
    engine::Room& r = room();
    // Presses in the header zone are not for the icons: with the store panel at y 100, those above
    // 340 are ignored. The collection does the same with 150, and an ads label takes precedence
    // over an icon under it.
    if (engine::Instance* tabs = r.first_named("obj_choose_store_panel"))
        if (t.y < tabs->y + 240) return;
    if (engine::Instance* coll = r.first_named("obj_collection_control"))
        if (t.y < coll->y + 150) return;
    for (engine::Instance* label : r.all_named("obj_ads_label"))
        if (label->bbox().contains(t.x, t.y)) return;
    if (_block == 0 && !r.exists<obj_scr_block>()) obj_btn_in_scroll::on_press(t);
}

void obj_item_info::on_release(const engine::Touch& t) {
    // The list moved during this touch: popDown is cleared before the base class sees the release,
    // and the controller accepts taps again.
    if (_block == 1) {
        _block = 0;
        popDown = 0;
        if (ListReady* c = controller_of(obj_to_check)) c->ready_to_click = 1;
    }
    obj_btn_in_scroll::on_release(t);
}

void obj_item_info::user_event(int n) {
    if (n != 15 || _block != 0) return;
    engine::Room& r = room();
    // Removing earlier bubbles first keeps it to one description, and their blocks go with them.
    for (obj_tooltip_big_info* b : r.all<obj_tooltip_big_info>()) b->destroy();
    auto& bubble = r.create<obj_tooltip_big_info>(r.width() / 2.0, r.height() / 2.0, depth);
    bubble.drw_text = desc_text;
    // Replaces the 600 frames that the bubble sets for itself.
    bubble.destroy_time = 420;
    bubble.size = 1;
    bubble.spr_info_line = engine::sprites().get("spr_info_line");
    bubble.spr_info_spr = desc_spr;
    bubble.spr_info_num = desc_num;
}

}  // namespace shell
