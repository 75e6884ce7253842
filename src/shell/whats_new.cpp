/*
 * Shows the change log in a panel that slides in, lets the player drag the text, and closes by OK
 * or by a release outside. on_create measures the texts and puts a modal block behind the panel;
 * step moves the panel through the swipe states and makes the OK button once it rests. The text is
 * drawn into an off-screen surface that is refreshed only when needed, and draw lays the frame
 * mask and the title over it. The panel owns the button, the block and the surface, and its end
 * takes them along.
 */
#include "shell/whats_new.h"

#include <algorithm>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/sprite_loader.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"

namespace shell {

REGISTER_OBJECT(obj_whats_new);
REGISTER_OBJECT(obj_btn_wn);

namespace {
const engine::Color kTitleColor = engine::Color::hex(0xFFD54A);
// The panel's frame: the text window is its inner face, and the text keeps
// a margin inside it.
constexpr double kInset = 48, kMargin = 20;
// The part of the panel where the frame mask leaves the change log fully
// readable, from the panel's top (the title zone and the button zone with
// their fades lie outside it).
constexpr double kClearTop = 245, kClearBottom = 1130;
}

void obj_whats_new::on_create() {
    sprite_index = engine::sprites().get("spr_whats_new");
    image_speed = 0;
    // Just outside the left edge; it slides in from there.
    x = -sprite_width();
    auto& b = modal_block(engine::colors::black, 0.6, this, 1);
    block = &b;
    depth = b.depth - 1;

    const double w = sprite_width() - 2 * kInset, h = sprite_height();
    // A panel 900 wide gives a window of 900 - 96 = 804 and a text width of 804 - 40 = 764.
    const double wrap = w - 2 * kMargin;
    engine::text_set_halign(engine::HAlign::Left);
    text_rnd.set(txt("w_new"), 32, 0, wrap);
    // The change log is scaled to fill the width exactly, up or down; the title below is only ever
    // shrunk.
    tetx_scale = text_rnd.width() > 0 ? wrap / text_rnd.width() : 1;
    engine::text_set_halign(engine::HAlign::Center);
    text_rnd1.set(txt("w_new_t"), 70, 6);
    tetx_scale1 = text_rnd1.width() > wrap ? wrap / text_rnd1.width() : 1;
    // Texts are placed by their centre, so half the height is added: the title's upper edge lies
    // 60 below the panel's top.
    top_shift = text_rnd1.height() * tetx_scale1 / 2 + 60;
    const double text_h = text_rnd.height() * tetx_scale;
    top_shift2 = text_h / 2 + 200;
    // The window is h - 100 high and the text starts 200 down, which leaves h - 300. With h =
    // 1400, a text lower than 1100 fits and needs no dragging.
    not_ready_to_drag = h - 300 > text_h ? 1 : 0;

    gameProgress.set(G().game_version, 1);   // seen; stored with the next save
}

// Either reference may be empty: the button does not exist until the panel rests.
void obj_whats_new::on_destroy() {
    if (obj_btn_wn* b = but.get()) b->destroy();
    if (obj_scr_block* b = block.get()) b->destroy();
}

void obj_whats_new::on_clean_up() {
    text_rnd.clear();
    text_rnd1.clear();
    engine::surface_free(window_);
}

void obj_whats_new::step() {
    const double mid = room().width() / 2.0;
    // Overshoot and settle: 1 runs right by 80 a frame, 2 comes back by 30, 3 goes right by 10 and
    // snaps to the middle, 0 is rest. From -900 with the middle at 540, x reaches 620, returns to
    // 530, and ends at 540.
    switch (swipe) {
        case 1:
            x += 80;
            if (x > mid + 61) swipe = 2;
            break;
        case 2:
            if (x > mid) x -= 30;
            else swipe = 3;
            break;
        case 3:
            if (x < mid) {
                x += 10;
            } else {
                x = mid;
                swipe = 0;
                const double h = sprite_height();
                // Made here because swipe is now 0, so this branch runs once and the button is
                // placed against the settled panel.
                auto& b = room().create<obj_btn_wn>(mid, bbox_bottom() - h / 11, depth - 3);
                b.panel = this;
                but = &b;
            }
            break;
        default: break;
    }
    if (swipe == 0) {
        ++rest_frames_;
        // The glow swings between about 0.21 and 0.99, some 78 frames each way.
        alpha_new += d;
        if (alpha_new >= 0.99) d = -0.01;
        if (alpha_new <= 0.21) d = 0.01;
    }
    if (drag) {
        const double fy = game().finger_y(0);
        // Shifts by the distance since the last look. dy follows the finger even when the shift is
        // held at its limit, and 0 is the limit at which the text's beginning stands at its
        // starting place.
        if (fy != dy) {
            txt_shift += fy - dy;
            if (txt_shift > 0) txt_shift = 0;
            if (txt_shift < -top_shift2 || not_ready_to_drag) txt_shift = -top_shift2;
            else redraw = 1;
            dy = fy;
        }
    }
}

void obj_whats_new::on_press(const engine::Touch& t) {
    drag = 1;
    dy = t.y;
}

void obj_whats_new::on_global_release(const engine::Touch& t) {
    const bool outside = !bbox().contains(t.x, t.y);
    // A drag that began on the panel and ends outside only ends the drag; closing takes a touch
    // that did not start one.
    if (outside && !drag) {
        destroy();
        return;
    }
    drag = 0;
}

void obj_whats_new::draw_window() {
    const double w = sprite_width() - 2 * kInset, h = sprite_height() - 100;
    // Surfaces can be lost while the game runs, so existence is tested on each call and the
    // surface is made again at the display's current scale.
    if (!engine::surface_exists(window_)) {
        window_scale_ = engine::display_texture_scale();
        window_ = engine::surface_create(int(w * window_scale_), int(h * window_scale_));
        if (window_ == engine::no_surface) return;
    }
    // Without clearing, the text from the previous position would show through.
    engine::surface_clear(window_, engine::colors::black, 0);
    if (!engine::surface_set_target(window_)) return;
    // From here on, drawing is in room units, whatever the surface's pixel size.
    engine::gfx::push_mapping({0, 0, window_scale_, window_scale_});
    const double cy = top_shift2 + txt_shift;
    text_rnd.draw(w / 2 - 3, cy + 3, tetx_scale, tetx_scale, 0, engine::colors::black, 0.4);
    text_rnd.draw(w / 2, cy, tetx_scale, tetx_scale, 0, engine::colors::white, 1);
    engine::gfx::pop_mapping();
    engine::surface_reset_target();
    redraw = 0;
}

void obj_whats_new::draw() {
    engine::gfx::sprite_ext(sprite_index, 0, x, y, 1, 1, 0, engine::colors::white, 1);
    const engine::Rect b = bbox();
    if (swipe == 0) {
        engine::gfx::sprite_ext(engine::sprites().get("spr_fade"), 0, x, y, 1, 1, 0, engine::colors::white,
                                alpha_new);
        // Made on the first frame at rest and shown from the next one.
        const bool first = !engine::surface_exists(window_);
        if (first || redraw) draw_window();
        // The size must match the one in draw_window, or the text would be stretched out of shape.
        if (!first && engine::surface_exists(window_))
            engine::draw_surface_stretched(window_, b.left + kInset, b.top + kInset, sprite_width() - 2 * kInset,
                                           sprite_height() - 100);
    }
    // Drawn after the text, so that dragged lines disappear under the frame; the title comes last
    // and stays on top.
    engine::gfx::sprite_ext(engine::sprites().get("spr_mask_ev_fr"), 0, x, y, 1, 1, 0, engine::colors::white, 1);
    const double ty = b.top + top_shift;
    text_rnd1.draw(x - 5, ty + 5, tetx_scale1, tetx_scale1, 0, engine::colors::black, 0.5);
    text_rnd1.draw(x, ty, tetx_scale1, tetx_scale1, 0, kTitleColor, 1);
}

void obj_whats_new::dump_fields(nlohmann::json& j) const {
    // The change log where it stands (it starts 200 down the window) and the
    // clear part of the frame, in room units.
    const double top = y - sprite_height() / 2, text_top = top + kInset + top_shift2 + txt_shift -
                                                            text_rnd.height() * tetx_scale / 2;
    // Undragged, text_top is top + 48 + 200, since the half height inside top_shift2 cancels out.
    j["text_box"] = box_json({x - text_rnd.width() * tetx_scale / 2, text_top, x + text_rnd.width() * tetx_scale / 2,
                              text_top + text_rnd.height() * tetx_scale});
    j["clear_zone"] = box_json({x - sprite_width() / 2 + kInset, top + kClearTop, x + sprite_width() / 2 - kInset,
                                top + kClearBottom});
    j["swipe"] = swipe;
    j["txt_shift"] = txt_shift;
    j["top_shift2"] = top_shift2;
    j["not_ready_to_drag"] = not_ready_to_drag;
    j["drag"] = drag;
}

// ---------------------------------------------------------------- OK

void obj_btn_wn::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_ok");
    image_speed = 0;
    // Set after the base on_create, so that these values stand.
    adaptive = 0;
    relative = 0;
}

void obj_btn_wn::user_event(int n) {
    if (n != 15) return;
    // The panel's on_destroy removes this button as well; without a panel the button removes
    // itself.
    if (obj_whats_new* p = panel.get()) p->destroy();
    else destroy();
}

void obj_btn_wn::draw() {
    obj_btn::draw();
    // Right of the check mark.
    const double k = _image_xscale;
    engine::gfx_text(x + 40 * k - 4, y + 4, "OK", 60, 6, engine::colors::black, 0.45, engine::HAlign::Center,
                     engine::VAlign::Middle);
    engine::gfx_text(x + 40 * k, y, "OK", 60, 6, engine::colors::white, 1, engine::HAlign::Center,
                     engine::VAlign::Middle);
}

}  // namespace shell
