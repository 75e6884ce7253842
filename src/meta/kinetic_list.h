#pragma once
// The kinetic list of the store, the achievements and the collection: one
// controller per screen moves every list item (the rows, which are
// obj_btn_in_scroll, and the line objects: section titles and the two
// invisible markers) together.
//
// The player drags the list; on release it glides on with the finger's
// recent speed, slowing by one pixel a frame; pulled past either end it
// springs back with a glide that covers the overshoot. While the list moves
// its rows are blocked, so a drag or a glide never counts as a tap. A scroll
// bar beside the list follows it and, while held, drives it.
//
// The list's top is where the start marker rests (its home); its bottom is
// where the end marker reaches the screen's bottom edge. A list shorter than
// its window has one resting place, its home, and springs back there from
// either side.
//
// All heights are room units. The screen's top edge on tall phones lies above
// the room (the view is taller than the room); each screen's layout is the
// same everywhere, shifted down by that edge, and the list reaches down to the
// screen's bottom edge.
#include <string>
#include <vector>

#include "engine/instance.h"
#include "engine/text.h"
#include "shell/tooltip.h"

namespace shell {
class obj_bar;
}

namespace meta {

// The speed of a glide that covers at least d pixels, slowing by one a frame:
// s + (s - 1) + ... + 1 >= d, with less than d + s.
int glide_speed(double d);
// The whole-number mean of the recent pointer moves, cut toward zero.
int fling_speed(const std::vector<double>& moves);

// ---- drawing shared by the list screens

// The menu background drawn again over the list from the screen's top down
// to `edge`, its last 75 px fading out, so rows scrolled up pass under the header.
void draw_header_band(double edge);
// A text image with the interface's drop shadow at (-4, +4).
void draw_text_shd(const engine::TextImage& t, double x, double y, double scale = 1,
                   engine::Color c = engine::colors::white, double alpha = 1);

// A list item the controller blocks while the list moves (the store's rows,
// free rows and badges; the info icons carry their own _block).
struct scroll_block {
    virtual ~scroll_block() = default;
    int _block = 0;   // 1 while the list moves: presses are ignored, a release only unblocks
    // The release that ends a move of the list: unblocks and disarms the row
    // and tells its list it may be tapped again. True when it was such a release.
    bool release_unblocks(shell::obj_btn_in_scroll& row, shell::ListReady* list) {
        if (_block != 1) return false;
        _block = 0;
        row.popDown = 0;
        if (list) list->ready_to_click = 1;
        return true;
    }
};

// A section title of a list, or one of its two invisible markers.
class obj_collection_line : public engine::Instance {
    OBJECT(obj_collection_line, engine::Instance)
public:
    std::string string_to_draw;   // "" for a marker; "Coins", "Rooms", "Hands" for a title
    engine::TextImage text_rnd;   // the rendered title
    int drawn = 0;                // the title was rendered on an earlier drawing

    void on_create() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;
};

// The base of the three list controllers.
class list_control : public engine::Instance, public shell::ListReady {
    OBJECT(list_control, engine::Instance)
public:
    // ---- layout (room y, the screen's top edge included once the room has started)
    double start_y = 850;     // the list's home: where the start marker rests at the top
    double carriage_x = 576;  // the list's centre line
    double carriage_y = 850;  // layout cursor; once built, the content end
    engine::Ref<obj_collection_line> _start, _end;

    // ---- kinetic state
    int scroll = 0;           // a drag is in progress
    int mouse_down = 0;       // pressed in the zone, drag not started yet
    double _y = 0;            // pointer height at the press, then at the previous frame
    std::vector<double> mouse_moves{0};   // recent pointer moves, oldest first
    int scroll_speed = 0;     // px a frame; positive moves the content down
    int limit = 0;            // the glide is a spring-back
    int calck = 0;            // a release waits to be evaluated
    engine::Ref<shell::obj_bar> bar;

    void on_global_press(const engine::Touch& t) override;
    void on_global_release(const engine::Touch& t) override;
    void step() override;
    void dump_fields(nlohmann::json& j) const override;

    // ---- the screen edges the list works against
    double screen_top() const { return top_; }
    double screen_bottom() const { return bottom_; }
    double screen_middle() const { return (top_ + bottom_) / 2; }

    // Moves every list item by dy.
    void move_content(double dy);
    // The start marker's height when the list rests at its bottom (its home for a short list).
    double lowest_start() const;
    bool short_list() const;
    // Starts a glide that moves the content up (d > 0) or down (d < 0) by about |d|.
    void glide_by(double d);

protected:
    // What differs between the three lists.
    struct Rules {
        double zone_top = 570;          // presses below this (and above the bottom edge) move the list
        double threshold = 5;           // px before a press becomes a drag; 0 starts it at once
        bool collection_freeze = false; // frozen when the end marker passes the middle (else 200 above the bottom)
        bool block_every_drag_frame = true;   // the store blocks on every dragging frame, the others when it moved
        bool drop_armed_presses = false;      // a moving frame disarms every row (collection)
        bool runs_behind_dialogs = false;     // keeps running behind a modal blocker (collection)
        bool knob_strictly_inside = false;    // the knob is moved only to places strictly inside its limits
        std::size_t max_moves = 11;
    } rules;

    // Takes the screen's edges from the fitted view; the room start of each
    // controller calls it before its layout (shifted by the top edge).
    void take_screen_edges();
    // The list makes its scroll bar at the screen's right edge, centred between these heights.
    void make_bar(double top, double bottom, int bar_depth);

    // Hooks of the owners.
    virtual bool list_paused() const;          // steps 2-7 do not run (a dialog, a tutorial hand)
    virtual void after_release() {}            // list owners start their jumps here
    virtual void set_blocked(int on);          // blocks or unblocks the rows

private:
    void drag_frame(double py);
    void evaluate_release();
    void glide_frame();
    void update_bar();
    bool frozen() const;

    double top_ = 0, bottom_ = 2048;
};

}  // namespace meta
