/*
 * Runs one game: it holds the room definitions, the current room, the persistent rooms put aside,
 * and the frame loop that drives their instances. A call to run_frame() feeds queued touches to
 * the input, advances services and sound, takes the instances through the step phases, applies a
 * requested change and then draws. Handlers do not switch rooms directly: goto_room(),
 * room_restart(), game_restart() and game_end() only set flags, the phases stop early once
 * change_pending() reports one, and apply_pending() acts when no handler is running. Removed
 * instances likewise stay in memory, marked dead, until a purge after the loop that visited them.
 * start() must have entered a room before frames do anything.
 */
#include "engine/game.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/path.h"
#include "engine/physics_glue.h"
#include "engine/sequence.h"
#include "engine/sprite_loader.h"

namespace engine {

namespace {
// The most recently constructed game that still exists; free functions such as irandom() reach
// their game through it.
Game* g_current = nullptr;
}

Game* Game::current() { return g_current; }

// Needs a living Game, because the pointer is dereferenced without a check; current() is the form
// that can return null.
Game& game() { return *g_current; }

// The list is a function-local static, built on the first call, so code running during static
// initialization can add to it whatever order the source files are initialized in.
std::vector<RoomDeclarer>& room_declarers() {
    static std::vector<RoomDeclarer> list;
    return list;
}

void declare_all_rooms(Game& g) {
    for (auto d : room_declarers()) d(g);
}

// The upper bound is included: irandom(5) gives one of six values, 0 to 5. Zero or a negative n
// returns 0 without drawing from the generator, so the random sequence does not advance.
int irandom(int n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n)(game().rng());
}
int irandom_range(int a, int b) {
    // The distribution requires its lower bound first, so the bounds may be given in either order;
    // both can be returned.
    if (a > b) std::swap(a, b);
    return std::uniform_int_distribution<int>(a, b)(game().rng());
}
// The result lies from 0 up to but not including n. n must not be negative, as the distribution
// needs ordered bounds.
double random_real(double n) { return std::uniform_real_distribution<double>(0, n)(game().rng()); }
double random_range(double a, double b) {
    if (a > b) std::swap(a, b);
    // Equal bounds leave nothing to choose, and no number is drawn from the generator.
    if (a == b) return a;
    return std::uniform_real_distribution<double>(a, b)(game().rng());
}

Game::Game(Renderer* renderer) : renderer_(renderer) {
    if (!renderer_) {
        // The design screen: pictures are made at one pixel a room unit.
        null_renderer_ = std::make_unique<NullRenderer>(int(kDesignWidth), int(kDesignWidth * 16 / 9));
        renderer_ = null_renderer_.get();
    }
    // Games nest: the one before is remembered and comes back when this one is destroyed, so they
    // must be destroyed in the reverse order of their construction.
    previous_ = g_current;
    g_current = this;
}

Game::~Game() {
    // The rooms go first, while this game is still the current one, so teardown code that calls
    // game() reaches the game its instances belong to.
    clear_rooms();
    g_current = previous_;
}

// Drops the current room, the kept rooms and the carried instances without room_end() or
// game_end() calls. Instances are marked removed before the room that owns them is released.
void Game::clear_rooms() {
    if (room_) {
        for (Instance* i : room_->instances()) i->remove_silently();
        room_.reset();
    }
    for (auto& [n, r] : kept_rooms_)
        for (auto& p : r->instances_) p->remove_silently();
    kept_rooms_.clear();
    carried_.clear();
}

// ---------------------------------------------------------------- rooms

void Game::add_room(RoomDef def) {
    // The name is copied out first because def is moved from in the next statement. Adding a
    // second room under the same name replaces the first.
    std::string name = def.name;
    room_defs_[name] = std::move(def);
}

bool Game::has_room(const std::string& name) const { return room_defs_.count(name) > 0; }

const RoomDef* Game::room_def(const std::string& name) const {
    auto it = room_defs_.find(name);
    return it == room_defs_.end() ? nullptr : &it->second;
}

std::vector<std::string> Game::room_names() const {
    std::vector<std::string> out;
    for (auto& [n, d] : room_defs_) out.push_back(n);
    return out;
}

void Game::start(const std::string& first_room) {
    first_room_ = first_room;
    enter_room(first_room, false);
}

// Only records the request; the room changes in apply_pending(). A later request replaces an
// earlier one, and clearing the restart flag makes this a plain visit, which resumes a kept room.
// An unknown name leaves any earlier request standing.
void Game::goto_room(const std::string& name) {
    if (!has_room(name)) {
        log_line("goto_room: no room named '" + name + "'");
        return;
    }
    pending_room_ = name;
    restart_pending_ = false;
}

// Asks for the current room by name with the restart flag set, so enter_room() builds it anew even
// if leave_room() has just put it aside as persistent.
void Game::room_restart() {
    pending_room_ = room_->name();
    restart_pending_ = true;
}

void Game::game_restart() { game_restart_pending_ = true; }

void Game::game_end() { end_pending_ = true; }

// Ids are handed out in rising order and not reused, so an old id held by a script finds nothing
// rather than a newer instance.
void Game::register_instance(Instance* inst) {
    inst->id_ = next_id_++;
    live_[inst->id_] = inst;
}

void Game::unregister_instance(Instance* inst) { live_.erase(inst->id_); }

Instance* Game::find(int id) const {
    auto it = live_.find(id);
    if (it == live_.end()) return nullptr;
    Instance* p = it->second;
    // A removed instance can still be registered while it waits for the purge, so it is reported
    // as missing already.
    return p->alive_ ? p : nullptr;
}

void Game::leave_room() {
    if (!room_) return;
    // Room end for everybody, then the room either stays kept (persistent) or
    // ends with its instances; run-long instances move on with the game.
    for (Instance* i : room_->instances()) i->room_end();
    // Instances that removed themselves in room_end() go now, so that a dead persistent one is not
    // carried into the next room.
    room_->purge_dead();
    std::vector<std::unique_ptr<Instance>> carried;
    for (Instance* i : room_->instances())
        if (i->persistent) carried.push_back(room_->release(i));
    // The carried instances were released above, so the room put aside keeps only those that
    // belong to it.
    if (room_->persistent()) {
        std::string name = room_->name();
        kept_rooms_[name] = std::move(room_);
    } else {
        for (auto& p : room_->instances_) p->remove_silently();
        room_->purge_dead();
        room_.reset();
    }
    carried_ = std::move(carried);
}

// Expects leave_room() to have run, or no room to exist yet. A kept room is picked up as it was
// left: its placed instances and creation code do not run again, but room_start() does. A new or
// restarted room is built from its definition.
void Game::enter_room(const std::string& name, bool restart) {
    const RoomDef* def = room_def(name);
    if (!def) {
        log_line("enter_room: no room named '" + name + "'");
        return;
    }
    bool resumed = false;
    auto kept = kept_rooms_.find(name);
    if (kept != kept_rooms_.end() && !restart) {
        room_ = std::move(kept->second);
        kept_rooms_.erase(kept);
        resumed = true;
    } else {
        // A restart must not resume the kept copy, so that copy and its instances are thrown away
        // before a new room is made.
        if (kept != kept_rooms_.end()) {
            for (auto& p : kept->second->instances_) p->remove_silently();
            kept->second->purge_dead();
            kept_rooms_.erase(kept);
        }
        room_ = std::make_unique<Room>(*def);
    }
    // Carried instances join before anything is placed, so they are already in the room when the
    // init functions and the creation code run.
    for (auto& p : carried_) room_->insert_carried(std::move(p));
    carried_.clear();
    room_->resumed_ = resumed;
    ++room_entries_;

    if (!resumed) {
        for (const PlacedInstance& pi : def->placed) {
            const TypeInfo* t = TypeRegistry::get().find(pi.type);
            if (!t || !t->make) {
                log_line("room " + name + ": unknown placed type '" + pi.type + "'");
                continue;
            }
            // A named layer decides the depth; the placement's own depth counts only when no layer
            // is given.
            int depth = pi.layer.empty() ? pi.depth : room_->layer_depth(pi.layer);
            auto p = t->make();
            Instance* inst = p.get();
            room_->adopt(std::move(p), pi.x, pi.y, depth);
            // Per-placement settings run after adopt(), so they act on an instance that already
            // has its room, position and depth.
            if (pi.init) pi.init(*inst);
        }
        if (def->creation_code) def->creation_code(*room_);
        room_->entered_ = true;
    }
    for (Instance* i : room_->instances()) {
        i->room_start();
        // If a start handler asks for another change, the remaining instances get no room_start()
        // here, as this room is about to be left.
        if (change_pending()) break;
    }
    room_->purge_dead();
    // The room's pictures are made now, on worker threads, rather than one by
    // one as its first frames draw them (a window only; see warm_sprites).
    if (!change_pending() && !renderer_->headless()) {
        std::vector<SpriteId> ids;
        for (Instance* i : room_->instances())
            if (i->sprite_index != no_sprite && std::find(ids.begin(), ids.end(), i->sprite_index) == ids.end())
                ids.push_back(i->sprite_index);
        warm_sprites(ids);
    }
}

// Carries out at most one kind of request, in order of rank: ending the game, then restarting it,
// then changing room. Returns whether there was anything to do. It must run outside the instance
// loops, since it destroys rooms.
bool Game::apply_pending() {
    if (end_pending_) {
        end_pending_ = false;
        if (room_)
            for (Instance* i : room_->instances()) i->game_end();
        ended_ = true;
        return true;
    }
    if (game_restart_pending_) {
        game_restart_pending_ = false;
        // A room change asked for in the same frame is dropped, because the restart leads to the
        // first room anyway.
        pending_room_.reset();
        restart_pending_ = false;
        if (room_) {
            for (Instance* i : room_->instances()) i->remove_silently();
            room_->purge_dead();
            room_.reset();
        }
        for (auto& [n, r] : kept_rooms_) {
            for (auto& p : r->instances_) p->remove_silently();
            r->purge_dead();
        }
        kept_rooms_.clear();
        carried_.clear();
        input_.clear();
        // The hook runs after the old rooms are gone and before the first room is built, so state
        // it resets is in place when the new instances start.
        if (on_restart) on_restart();
        enter_room(first_room_, true);
        return true;
    }
    if (!pending_room_) return false;
    // Several requests may chain (a room start that asks for another room).
    for (int guard = 0; pending_room_ && guard < 8; ++guard) {
        std::string next = *pending_room_;
        bool restart = restart_pending_;
        pending_room_.reset();
        restart_pending_ = false;
        leave_room();
        enter_room(next, restart);
    }
    return true;
}

// Runs fn on the living, active instances and returns false as soon as a handler asks for a
// change, which tells run_frame() to skip its later phases. Both flags are tested right before
// each call, since an earlier handler may have removed or deactivated the instance.
bool Game::each(const std::function<void(Instance&)>& fn) {
    for (Instance* i : room_->instances()) {
        if (!i->alive_ || !i->active_) continue;
        fn(*i);
        if (change_pending()) return false;
    }
    room_->purge_dead();
    return true;
}

// ---------------------------------------------------------------- display mapping

int Game::display_width() const { return has_screen() ? renderer_->screen_width() : int(room_->view.w); }
// Without a screen the view's own size stands in for the display, so touches then map one to one
// onto view units.
int Game::display_height() const { return has_screen() ? renderer_->screen_height() : int(room_->view.h); }

// Turns a display position into room and GUI coordinates. With a view at x 100 and 500 wide on a
// display 1000 wide, dx 400 gives 100 + 400 * 500 / 1000 = 300.
Touch Game::to_touch(int finger, double dx, double dy) const {
    Touch t;
    t.finger = finger;
    const View& v = room_->view;
    const double dw = std::max(1, display_width()), dh = std::max(1, display_height());
    t.x = v.x + dx * v.w / dw;
    t.y = v.y + dy * v.h / dh;
    const GuiFit gf = gui_fit();
    t.gui_x = (dx - gf.x) / gf.scale;
    t.gui_y = (dy - gf.y) / gf.scale;
    return t;
}

// Fits the GUI area into the display with one scale for both axes and centres it. A 500 by 500 GUI
// on a 1000 by 2000 display gets scale min(2, 4) = 2 and offsets x 0, y 500. The lower limit of 1
// on the sizes prevents division by zero.
Game::GuiFit Game::gui_fit() const {
    const double dw = std::max(1, display_width()), dh = std::max(1, display_height());
    const double gw = std::max(1.0, room_->gui_width), gh = std::max(1.0, room_->gui_height);
    GuiFit f;
    f.scale = std::min(dw / gw, dh / gh);
    f.x = (dw - gw * f.scale) / 2;
    f.y = (dh - gh * f.scale) / 2;
    return f;
}

double Game::finger_x(int f) const { return to_touch(f, input_.finger_display_x(f), input_.finger_display_y(f)).x; }
double Game::finger_y(int f) const { return to_touch(f, input_.finger_display_x(f), input_.finger_display_y(f)).y; }
double Game::finger_gui_x(int f) const {
    return to_touch(f, input_.finger_display_x(f), input_.finger_display_y(f)).gui_x;
}
double Game::finger_gui_y(int f) const {
    return to_touch(f, input_.finger_display_x(f), input_.finger_display_y(f)).gui_y;
}

// The inverse of the room part of to_touch(): with the view at 100, 500 wide, on a 1000-wide
// display, room x 300 gives 400.
Vec2 Game::room_to_display(double rx, double ry) const {
    const View& v = room_->view;
    return Vec2{(rx - v.x) * display_width() / v.w, (ry - v.y) * display_height() / v.h};
}

// ---------------------------------------------------------------- the frame

void Game::deliver_touch(const TouchEvent& e) {
    if (e.phase == TouchPhase::Move) return;   // drags are polled
    const Touch t = to_touch(e.finger, e.x, e.y);
    const bool press = e.phase == TouchPhase::Press;
    // First pass: every instance whose box holds the point is told, not just the topmost, provided
    // it has a sprite or a mask. A release goes to what lies under the finger now, whichever
    // instance received the press.
    for (Instance* i : room_->instances()) {
        if (!i->alive_ || !i->active_) continue;
        if (i->bbox().contains(t.x, t.y) && (i->sprite_index != no_sprite || i->mask_index != no_sprite)) {
            press ? i->on_press(t) : i->on_release(t);
            if (change_pending()) return;
        }
    }
    // Second pass: the global handlers run wherever the touch was, after the direct ones, so an
    // instance that was hit hears of the touch twice.
    for (Instance* i : room_->instances()) {
        if (!i->alive_ || !i->active_) continue;
        press ? i->on_global_press(t) : i->on_global_release(t);
        if (change_pending()) return;
    }
    room_->purge_dead();
}

void Game::run_alarms(Instance& inst) {
    for (int n = 0; n < kAlarmCount; ++n) {
        // A positive alarm counts down by one a frame and fires on reaching zero, so a value of 3
        // fires on the third pass. Zero and below mean idle.
        if (inst.alarm[n] > 0 && --inst.alarm[n] == 0) {
            // Set to idle before the handler runs, so that a handler which sets the same alarm
            // again is not overwritten.
            inst.alarm[n] = -1;
            inst.on_alarm(n);
            if (!inst.alive_ || change_pending()) return;
        }
    }
}

void Game::apply_motion(Instance& inst) {
    // Movement along a path comes first; its end handler may remove the instance.
    follow_path(inst);
    if (!inst.alive_ || change_pending()) return;
    // An instance with a physics body is moved by physics_update() instead; adding its speed here
    // would move it twice.
    if (inst.body_) return;
    if (inst.friction != 0) {
        double s = inst.speed();
        // Friction slows but does not reverse: speed 2 with friction 0.5 becomes 1.5, and speed
        // 0.3 becomes 0.
        if (s > 0) inst.set_speed(std::max(0.0, s - inst.friction));
    }
    if (inst.gravity != 0) {
        inst.hspeed += lengthdir_x(inst.gravity, inst.gravity_direction);
        inst.vspeed += lengthdir_y(inst.gravity, inst.gravity_direction);
    }
    inst.x += inst.hspeed;
    inst.y += inst.vspeed;
}

void Game::animate(Instance& inst) {
    const Sprite* s = sprites().at(inst.sprite_index);
    if (!s) return;
    const int n = s->frame_count();
    const double before = std::floor(inst.image_index);
    inst.image_index += inst.image_speed;
    // Frame messages: each frame the animation enters (skipped ones too, at
    // speeds above one frame a step) broadcasts its message, if it has one.
    // Copied first: a handler may add sprites or destroy this instance.
    std::vector<std::string> messages;
    // Capped at the frame count, so a jump over several whole loops sends each frame's message
    // once at most.
    const int entered = std::min(n, int(std::abs(std::floor(inst.image_index) - before)));
    for (int k = 1; k <= entered; ++k) {
        // The double modulo keeps the frame in range in both directions. With 4 frames, stepping
        // back from frame 0 gives -1, then -1 + 4 = 3.
        const int f = ((int(before) + (inst.image_speed > 0 ? k : -k)) % n + n) % n;
        if (const std::string* m = sprite_frame_message(*s, f)) messages.push_back(*m);
    }
    if (inst.image_index >= n) {
        // Whole loops are taken off and the fraction kept, so the pace stays even: with 4 frames,
        // 3.5 plus speed 2 is 5.5 and becomes 1.5.
        inst.image_index -= n * std::floor(inst.image_index / n);
        inst.animation_end();
    } else if (inst.image_index < 0) {
        // The backward wrap adds enough whole loops to leave the negatives: with 4 frames, -0.5
        // becomes 3.5.
        inst.image_index += n * std::ceil(-inst.image_index / n);
        inst.animation_end();
    }
    for (const std::string& m : messages)
        if (!change_pending()) broadcast(m);
}

void Game::check_outside(Instance& inst) {
    if (inst.sprite_index == no_sprite && inst.mask_index == no_sprite) return;
    const Rect b = inst.bbox();
    const bool outside_room = b.right < 0 || b.left > room_->width() || b.bottom < 0 || b.top > room_->height();
    // The handler runs only on the frame the box gets fully outside; the stored flag stops repeats
    // until the instance has been back. A box that just touches the edge counts as inside.
    if (outside_room && !inst.was_outside_room_) inst.outside_room();
    inst.was_outside_room_ = outside_room;
    if (!inst.alive_ || change_pending()) return;
    const View& v = room_->view;
    const bool outside_view = b.right < v.x || b.left > v.right() || b.bottom < v.y || b.top > v.bottom();
    if (outside_view && !inst.was_outside_view_) inst.outside_view();
    inst.was_outside_view_ = outside_view;
}

void Game::physics_update() {
    if (!room_->physics()) return;
    physics_step_and_collide(*room_, [this] { return change_pending(); });
}

// Can be called from inside an each() pass, as animate() does, so it leaves dead instances for
// that pass to purge. It does not stop at a requested change: the remaining instances still get
// the message.
void Game::broadcast(const std::string& message) {
    for (Instance* i : room_->instances()) {
        if (!i->alive_ || !i->active_) continue;
        i->on_broadcast(message);
    }
}

void Game::apply_launch_overrides() {
    if (launch_applied_) return;
    // Marked before the hooks run, so that this happens once per game.
    launch_applied_ = true;
    if (set_hook)
        for (auto& [k, v] : launch_.sets) set_hook(k, v);
    if (launch_.level > 0 && level_hook) level_hook(launch_.level);
    // The room override comes last, so it replaces a room that the level hook may have asked for.
    if (!launch_.room_override.empty()) goto_room(launch_.room_override);
}

void Game::run_frame() {
    if (ended_ || !room_) return;
    ++frame_;
    for (auto& e : pending_touches_) input_.touch(e);
    pending_touches_.clear();

    if (services_.clock) services_.clock->frame_advanced();
    if (services_.games) services_.games->frame(frame_);
    if (services_.remote_config) services_.remote_config->frame(frame_);
    if (services_.http) services_.http->frame(frame_);
    if (services_.tcp) services_.tcp->frame(frame_);
    audio().frame(frame_);   // sound fades advance and finished sounds end on game time

    // Positions are saved before any handler runs, so xprevious and yprevious hold where the frame
    // began, whichever phase moves the instance.
    for (Instance* i : room_->instances()) {
        i->xprevious = i->x;
        i->yprevious = i->y;
    }

    auto phases = [&]() -> bool {
        // A copy: a handler may clear the input while the touches are handed out.
        const std::vector<TouchEvent> touches = input_.events();
        for (const TouchEvent& e : touches) {
            deliver_touch(e);
            if (change_pending()) return false;
        }
        // New answers go behind those left from an interrupted frame, which keeps them in order of
        // arrival.
        for (AsyncEvent& ev : async_.drain()) async_backlog_.push_back(std::move(ev));
        while (!async_backlog_.empty()) {
            // An answer that is being handled when the room changes is done;
            // the ones after it wait for the next frame, in the new room.
            AsyncEvent ev = std::move(async_backlog_.front());
            async_backlog_.pop_front();
            if (!each([&](Instance& i) { i.on_async(ev); })) return false;
        }
        if (!each([](Instance& i) { i.begin_step(); })) return false;
        if (!each([this](Instance& i) { run_alarms(i); })) return false;
        if (!each([](Instance& i) { i.step(); })) return false;
        // Timeline animations advance right after the step events (sequence.h).
        step_sequences(*room_);
        if (change_pending()) return false;
        // Motion comes between step() and end_step(), so end_step() sees the new position of
        // instances without a body. Physics runs after it, and the outside checks follow both so
        // that they judge the frame's final positions.
        if (!each([this](Instance& i) { apply_motion(i); })) return false;
        if (!each([](Instance& i) { i.end_step(); })) return false;
        physics_update();
        if (change_pending()) return false;
        if (!each([this](Instance& i) { check_outside(i); })) return false;
        if (!each([this](Instance& i) { animate(i); })) return false;
        return true;
    };
    phases();
    apply_pending();
    // This frame's presses, releases and key edges are spent.
    input_.begin_frame();
    if (ended_) return;
    if (!launch_applied_ && !defer_launch_overrides && frame_ >= 1) {
        // Overrides wait until the first frame's phases are over, and the second apply_pending()
        // enters the chosen room at once, so this frame already draws it.
        apply_launch_overrides();
        apply_pending();
    }
    draw_frame();
}

void Game::draw_frame() {
    renderer_->begin_frame();
    renderer_->set_target(nullptr);
    renderer_->set_screen_watched(draw_every_frame || !renderer_->headless() || !screenshot_requests_.empty());
    renderer_->clear(room_->def().background);
    gfx::reset_state();

    const View& v = room_->view;
    const double dw = renderer_->screen_width(), dh = renderer_->screen_height();
    std::vector<Instance*> order = room_->instances();
    // Greater depth is drawn first and so ends up behind: depth 100 lies under depth 0. The stable
    // sort keeps instances of equal depth in room order, which prevents them from swapping places
    // between frames.
    std::stable_sort(order.begin(), order.end(), [](Instance* a, Instance* b) { return a->depth > b->depth; });

    gfx::set_mapping({v.x, v.y, dw / v.w, dh / v.h});
    for (Instance* i : order)
        if (i->alive_ && i->active_ && i->visible) i->draw();
    const GuiFit gf = gui_fit();
    // The GUI mapping mirrors gui_fit(), so a GUI point is drawn where to_touch() reports a finger
    // on it. With scale 2 and offset 500 the origin is -250, which puts GUI 0 at display 500.
    gfx::set_mapping({-gf.x / gf.scale, -gf.y / gf.scale, gf.scale, gf.scale});
    for (Instance* i : order)
        if (i->alive_ && i->active_ && i->visible) i->draw_gui();
    // The purge waits until both drawing passes are done, because order holds plain pointers that
    // a purge would leave dangling.
    room_->purge_dead();

    // Pixels are read after the GUI pass and before present(), so a screenshot shows this frame
    // complete.
    for (const std::string& path : screenshot_requests_) {
        if (!has_screen())
            log_line("screenshot skipped (no screen): " + path);
        else if (save_png(renderer_->read_pixels(), path))
            log_line("screenshot " + path);
        else
            log_line("screenshot failed: " + path);
    }
    screenshot_requests_.clear();
    renderer_->present();
}

// Can be called with no room, giving an empty name and no view or instance list. Inactive
// instances are listed and marked as such, while dead ones awaiting the purge are left out.
nlohmann::json Game::dump_state() const {
    nlohmann::json j;
    j["room"] = room_ ? room_->name() : "";
    j["frame"] = frame_;
    if (room_) {
        const View& v = room_->view;
        j["view"] = {{"x", v.x}, {"y", v.y}, {"w", v.w}, {"h", v.h}};
        j["room_size"] = {room_->width(), room_->height()};
        nlohmann::json list = nlohmann::json::array();
        for (auto& p : room_->instances_) {
            if (!p->alive_) continue;
            nlohmann::json e;
            e["type"] = p->object_name();
            e["id"] = p->id();
            e["x"] = p->x;
            e["y"] = p->y;
            e["depth"] = p->depth;
            e["visible"] = p->visible;
            e["active"] = p->active_;
            if (p->sprite_index != no_sprite) {
                e["sprite"] = sprites().at(p->sprite_index)->name;
                e["image_index"] = p->image_index;
            }
            if (p->image_angle != 0) e["image_angle"] = p->image_angle;
            p->dump_fields(e);
            list.push_back(std::move(e));
        }
        j["instances"] = std::move(list);
    }
    nlohmann::json kept = nlohmann::json::array();
    for (auto& [n, r] : kept_rooms_) kept.push_back(n);
    j["kept_rooms"] = kept;
    // The hook runs last, so it receives the finished object and can add to it or replace entries.
    if (dump_hook) dump_hook(j);
    return j;
}

}  // namespace engine
