/*
 * Moves a scrolling list with the finger, lets it glide on after the release and springs it back
 * when it was pulled past an end. Touch events only record state; step, once a frame, turns it
 * into movement through drag_frame, evaluate_release and glide_frame, and then brings the scroll
 * bar into line. The list's position is not stored as an offset: it is read from the start and end
 * markers, which move_content shifts together with the rows. Both markers must therefore exist
 * before the list can be dragged or measured. The drawing helpers at the top serve the screens
 * around the list.
 */
#include "meta/kinetic_list.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>

#include "engine/game.h"
#include "engine/gfx.h"
#include "shell/modal.h"
#include "shell/obj_btn.h"
#include "shell/screen.h"
#include "shell/scroll_bar.h"
#include "shell/texts.h"
#include "shell/tooltip.h"

namespace meta {

REGISTER_OBJECT(obj_collection_line);
REGISTER_ABSTRACT_OBJECT(list_control);

// Inverts the sum 1 + 2 + ... + s: the result is the s with s(s-1)/2 <= d < s(s+1)/2. For d = 100
// it is 14, and the glide covers 14 + 13 + ... + 1 = 105, slightly more than asked.
int glide_speed(double d) {
    if (d <= 0) return 0;
    return int(std::floor((std::sqrt(1 + 8 * d) + 1) / 2));
}

int fling_speed(const std::vector<double>& moves) {
    if (moves.empty()) return 0;
    const double sum = std::accumulate(moves.begin(), moves.end(), 0.0);
    return int(std::trunc(sum / double(moves.size())));
}

// ---------------------------------------------------------------- list screen drawing

void draw_header_band(double edge) {
    engine::Room& r = engine::game().room();
    engine::Instance* bg = r.first_named("obj_bg");
    const engine::Sprite* s = bg ? engine::sprites().at(bg->sprite_index) : nullptr;
    if (!s) return;
    const double top = bg->y - s->yorig;
    const double from = std::max(top, shell::visible_area().top);
    constexpr double kSoft = 75, kStrip = 3;
    const double solid = edge - kSoft;
    const engine::SpriteId back = shell::menu_back_sprite(bg->x, bg->y);
    // The pieces overlap by a unit so no seam shows between them on any display.
    if (solid > from) shell::draw_menu_back_rows(back, bg->x, bg->y, from, solid + 1, 1);
    // The fade is drawn in strips of 3, each with the opacity at its centre: 0.98 for the first,
    // 0.02 for the last. The last strip gets no overlap, so nothing is drawn below the edge.
    for (double y0 = std::max(solid, from); y0 < edge; y0 += kStrip) {
        const double a = 1 - (y0 + kStrip / 2 - solid) / kSoft;
        const double h = std::min(kStrip, edge - y0) + (y0 + kStrip < edge ? 1 : 0);
        shell::draw_menu_back_rows(back, bg->x, bg->y, y0, y0 + h, std::clamp(a, 0.0, 1.0));
    }
}

void draw_text_shd(const engine::TextImage& t, double x, double y, double scale, engine::Color c, double alpha) {
    t.draw(x - 4, y + 4, scale, scale, 0, engine::colors::black, 0.45 * alpha);
    t.draw(x, y, scale, scale, 0, c, alpha);
}

// ---------------------------------------------------------------- line objects

void obj_collection_line::on_create() {
    sprite_index = engine::sprites().get("spr_collection_line");
    image_speed = 0;
}

void obj_collection_line::draw() {
    if (string_to_draw.empty()) return;   // a marker
    draw_self();
    // The title is rendered on the first drawing and shown from the next one on.
    if (!drawn) {
        std::string key = string_to_draw;
        for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
        engine::text_set_halign(engine::HAlign::Center);
        text_rnd.set(shell::txt(key), 60, 1);
        drawn = 1;
        return;
    }
    draw_text_shd(text_rnd, x, y - 50);
}

void obj_collection_line::dump_fields(nlohmann::json& j) const { j["string_to_draw"] = string_to_draw; }

// ---------------------------------------------------------------- the list controller

void list_control::take_screen_edges() {
    // The edges are copied, not followed: later steps work with these values until this is called
    // again.
    const engine::Rect a = shell::visible_area();
    top_ = a.top;
    bottom_ = a.bottom;
}

void list_control::make_bar(double top, double bottom, int bar_depth) {
    // Beside the list: at the screen's right edge on a phone, next to the
    // rows on a wider display, where the edge lies far from them.
    double x = shell::visible_area().right - 34;
    // Stays at -1e9 when no row has a picture, and the bar then keeps its place at the screen
    // edge. The rows must already exist when the bar is made, or they cannot pull it inward.
    double rows_right = -1e9;
    for (shell::obj_btn_in_scroll* row : room().all<shell::obj_btn_in_scroll>())
        if (row->sprite_index != engine::no_sprite) rows_right = std::max(rows_right, row->bbox().right);
    if (rows_right > -1e9) x = std::min(x, rows_right + 45);
    bar = &room().create<shell::obj_bar>(x, (top + bottom) / 2, bar_depth);
}

bool list_control::list_paused() const {
    return !rules.runs_behind_dialogs && room().exists<shell::obj_scr_block>();
}

void list_control::set_blocked(int on) {
    for (shell::obj_btn_in_scroll* row : room().all<shell::obj_btn_in_scroll>()) {
        if (auto* b = dynamic_cast<scroll_block*>(row)) b->_block = on;
        if (auto* info = dynamic_cast<shell::obj_item_info*>(row)) info->_block = on;
    }
}

void list_control::move_content(double dy) {
    if (dy == 0) return;
    engine::Room& r = room();
    for (shell::obj_btn_in_scroll* row : r.all<shell::obj_btn_in_scroll>()) row->y += dy;
    for (obj_collection_line* line : r.all<obj_collection_line>()) line->y += dy;
}

// With home 850, bottom edge 2048 and markers 3000 apart the result is 2048 - 3000 = -952; with
// markers 500 apart it would be 1548, so home, 850, is taken. The distance between the markers
// stays constant while the list moves, so this holds at any scroll position.
double list_control::lowest_start() const {
    const obj_collection_line* s = _start.get();
    const obj_collection_line* e = _end.get();
    if (!s || !e) return start_y;
    // The start marker where the end marker meets the bottom edge, but never
    // below home: a short list rests at home.
    return std::min(start_y, bottom_ - (e->y - s->y));
}

bool list_control::short_list() const {
    const obj_collection_line* s = _start.get();
    const obj_collection_line* e = _end.get();
    return s && e && e->y - s->y <= bottom_ - start_y;
}

void list_control::glide_by(double d) {
    limit = 0;
    scroll_speed = d > 0 ? -glide_speed(d) : glide_speed(-d);
}

void list_control::on_global_press(const engine::Touch& t) {
    // Any press catches a running glide, even one outside the zone. If that leaves the list past
    // an end, the release springs it back.
    scroll_speed = 0;
    if (shell::obj_bar* b = bar.get(); b && b->bbox().contains(t.x, t.y)) return;
    if (!(t.y > rules.zone_top && t.y < bottom_)) return;
    _y = t.y;
    if (rules.threshold <= 0) {
        mouse_down = 0;
        scroll = 1;
    } else {
        mouse_down = 1;
        scroll = 0;
    }
}

void list_control::on_global_release(const engine::Touch&) {
    scroll = 0;
    mouse_down = 0;
    ready_to_click = 1;
    calck = 1;
}

// The direction of the finger is not considered, so a frozen list does not follow it back either.
// Without both markers the list counts as frozen.
bool list_control::frozen() const {
    const obj_collection_line* s = _start.get();
    const obj_collection_line* e = _end.get();
    if (!s || !e) return true;
    const double middle = screen_middle();
    if (rules.collection_freeze) return e->y < middle || s->y > middle;
    return e->y < bottom_ - 200 || s->y > middle;
}

void list_control::drag_frame(double py) {
    // Only the latest moves are kept, and a still finger adds zeros: holding it still for
    // max_moves frames before letting go leaves no fling. The moves are recorded even while the
    // list is frozen.
    if (mouse_moves.size() >= rules.max_moves) mouse_moves.erase(mouse_moves.begin());
    const double m = py - _y;
    mouse_moves.push_back(m);
    _y = py;
    const bool moves = !frozen() && m != 0;
    if (moves) move_content(m);
    if (rules.block_every_drag_frame || moves) {
        set_blocked(1);
        ready_to_click = 0;
    }
    if (moves && rules.drop_armed_presses)
        for (shell::obj_btn_in_scroll* row : room().all<shell::obj_btn_in_scroll>()) row->popDown = 0;
    limit = 0;
}

void list_control::evaluate_release() {
    calck = 0;
    // Copied before the reset, since the fling below needs the moves of the drag that has just
    // ended. The single 0 left behind makes a plain tap average to no speed.
    const std::vector<double> moves = mouse_moves;
    mouse_moves.assign(1, 0.0);
    const obj_collection_line* s = _start.get();
    if (!s || !_end) return;
    const double lowest = lowest_start();
    if (s->y > start_y) {
        // Pulled down past its first row.
        scroll_speed = -glide_speed(s->y - start_y);
        limit = 1;
    } else if (s->y < lowest) {
        // Pulled up past its last row.
        scroll_speed = glide_speed(lowest - s->y);
        limit = 1;
    } else {
        // A fling; a short list has nowhere to glide to.
        scroll_speed = short_list() ? 0 : fling_speed(moves);
    }
}

void list_control::glide_frame() {
    double step_by = scroll_speed;
    const obj_collection_line* s = _start.get();
    // A short list springs back exactly onto its home.
    if (limit && s && short_list()) {
        const double to_home = start_y - s->y;
        if ((step_by > 0 && step_by >= to_home) || (step_by < 0 && step_by <= to_home)) {
            step_by = to_home;
            scroll_speed = scroll_speed > 0 ? 1 : -1;   // ends this frame
        }
    }
    move_content(step_by);
    set_blocked(1);
    ready_to_click = 0;
    scroll_speed += scroll_speed > 0 ? -1 : 1;
    // Only a fling or a jump is cut off at the ends. A spring-back starts outside them, so the
    // same test could stop it on its first frame.
    if (!limit && s) {
        if (s->y <= lowest_start() || s->y >= start_y) scroll_speed = 0;
    }
}

void list_control::update_bar() {
    shell::obj_bar* b = bar.get();
    const obj_collection_line* e = _end.get();
    if (!b || !e) return;
    shell::obj_slider* k = b->knob.get();
    const double H = bottom_;
    const double span = carriage_y - H;   // how far the end marker travels from top to bottom
    if (b->tap) {
        // A percentage of 100 is the top of the list and 0 its bottom. With carriage_y 4048 and H
        // 2048 the span is 2000, so 25 puts the end marker at 2548.
        if (k && span > 0) move_content(std::round(k->percentage * span / 100 + H - e->y));
        return;
    }
    if (!k) return;
    double ky = b->topLimit;
    if (span > 0) ky = b->bottomLimit + (e->y - H) * (b->topLimit - b->bottomLimit) / span;
    if (rules.knob_strictly_inside && !(ky > b->topLimit && ky < b->bottomLimit)) return;
    k->y = ky;
}

// The order counts: the release is evaluated before after_release, so a jump started there
// replaces the fling speed, and the glide then begins in the same frame. The bar comes last to
// show the final position. While paused, a release stays marked in calck and is evaluated when the
// pause ends.
void list_control::step() {
    const double py = game().finger_y(0);
    // 1. A press in the zone becomes a drag once the finger has moved far enough.
    if (mouse_down && std::abs(py - _y) > rules.threshold) {
        mouse_down = 0;
        scroll = 1;
    }
    if (list_paused()) return;
    if (scroll) drag_frame(py);
    if (calck) evaluate_release();
    after_release();
    if (scroll_speed != 0) glide_frame();
    if (!scroll && scroll_speed == 0) {
        set_blocked(0);
        ready_to_click = 1;   // at rest the list's icons and badges take taps again
    }
    update_bar();
}

void list_control::dump_fields(nlohmann::json& j) const {
    j["ready_to_click"] = ready_to_click;
    j["scroll"] = scroll;
    j["scroll_speed"] = scroll_speed;
    j["limit"] = limit;
    j["start_y"] = start_y;
    j["carriage_y"] = carriage_y;
    if (const obj_collection_line* s = _start.get()) j["start_marker"] = s->y;
    if (const obj_collection_line* e = _end.get()) j["end_marker"] = e->y;
}

}  // namespace meta
