#pragma once
// The game: the frame loop, the rooms, the services and the input. One Game
// runs at a time and game code reaches it through game().
//
// A frame: input events (presses and releases delivered to instances), the
// answers of slow operations, begin step, alarms, step, built-in motion, end
// step, the physics update with its collision events, animation, then drawing
// by depth (smaller depth in front) and the GUI layer. A room change requested
// in an event takes effect right after that event (the last request wins) and
// the rest of that frame's updates are skipped.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/async.h"
#include "engine/input.h"
#include "engine/instance.h"
#include "engine/renderer.h"
#include "engine/room.h"
#include "engine/services.h"

namespace engine {

// What the command line asks of the game once its progress is loaded.
struct LaunchOptions {
    std::string room_override;                                  // --room
    std::vector<std::pair<std::string, std::string>> sets;      // --set KEY=VALUE
    int level = 0;                                              // --level N (0: none)
};

class Game {
public:
    explicit Game(Renderer* renderer);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    static Game* current();

    // ---- rooms
    void add_room(RoomDef def);
    bool has_room(const std::string& name) const;
    const RoomDef* room_def(const std::string& name) const;
    std::vector<std::string> room_names() const;
    void start(const std::string& first_room);
    Room& room() { return *room_; }
    const Room& room() const { return *room_; }
    bool has_current_room() const { return room_ != nullptr; }
    void goto_room(const std::string& name);   // deferred: after the current event
    void room_restart();
    void game_restart();                       // everything anew, from the first room
    void game_end();
    bool ended() const { return ended_; }
    // Ends every room and instance now (their clean-up runs); the game is
    // then empty. The program calls it before the renderer goes.
    void clear_rooms();
    std::optional<std::string> pending_room() const { return pending_room_; }
    // How many times a room has been entered (started, restarted or resumed).
    int room_entries() const { return room_entries_; }
    // The local player's turns begun in this run (a battle marks each), for
    // input scripts that count frames from the start of a turn.
    void mark_turn() { ++turns_; }
    int turns() const { return turns_; }

    // ---- the loop
    // The platform feeds this frame's events into input(), then runs the
    // frame; the frame spends them.
    void run_frame();
    int frame() const { return frame_; }

    // ---- parts
    Input& input() { return input_; }
    Services& services() { return services_; }
    void set_services(Services s) { services_ = std::move(s); }
    AsyncQueue& async() { return async_; }
    // The renderer; a game made without one draws against a NullRenderer.
    Renderer* renderer() { return renderer_; }
    // False when the game draws against its own NullRenderer.
    bool has_screen() const { return !null_renderer_; }
    std::mt19937& rng() { return rng_; }
    void seed(unsigned s) { rng_.seed(s); }
    // A run whose draws must repeat (headless, in-process) keeps its seed; the
    // window's game reseeds where a phone would draw afresh.
    bool seed_fixed = true;
    void reseed(unsigned s) { if (!seed_fixed) rng_.seed(s); }

    // ---- display and mapping
    int display_width() const;
    int display_height() const;
    Touch to_touch(int finger, double display_x, double display_y) const;
    double finger_x(int finger = 0) const;       // room units through the view
    double finger_y(int finger = 0) const;
    double finger_gui_x(int finger = 0) const;
    double finger_gui_y(int finger = 0) const;
    Vec2 room_to_display(double rx, double ry) const;
    // The GUI layer keeps its shape on every display: its W × H units are
    // scaled uniformly to fit and centred (a band left over on tall phones
    // and tablets); this is its origin and scale in display pixels.
    struct GuiFit {
        double x = 0, y = 0, scale = 1;
    };
    GuiFit gui_fit() const;
    // Delivers a synthetic press (a "tap" of a button) through the normal path.
    void inject_touch(const TouchEvent& e) { pending_touches_.push_back(e); }

    // ---- instances
    Instance* find(int id) const;
    void broadcast(const std::string& message);

    // ---- hooks the game layer fills
    std::function<void()> on_restart;                       // after game_restart cleared everything
    std::function<void(nlohmann::json&)> dump_hook;         // adds the progress map and friends
    std::function<void(const std::string&, const std::string&)> set_hook;   // --set KEY=VALUE
    std::function<void(int)> level_hook;                                     // --level N
    LaunchOptions& launch() { return launch_; }
    // Applies --set and --room; the start-up calls it once the progress is loaded.
    void apply_launch_overrides();
    bool launch_overrides_applied() const { return launch_applied_; }
    // When false (the default) the engine applies the overrides itself after the first frame.
    bool defer_launch_overrides = false;

    nlohmann::json dump_state() const;
    // Screenshot of the next drawn frame.
    void request_screenshot(const std::string& path) { screenshot_requests_.push_back(path); }
    // Headless, a frame nobody asked to see skips its pixel work (its draw
    // events still run); true draws every frame in full all the same.
    bool draw_every_frame = false;

private:
    friend class Instance;
    friend class Room;
    void register_instance(Instance* inst);
    void unregister_instance(Instance* inst);
    void enter_room(const std::string& name, bool restart);
    void leave_room();
    bool change_pending() const { return pending_room_.has_value() || restart_pending_ || end_pending_; }
    // Runs fn for every live, active instance of the current room in creation
    // order; stops early when a room change is requested.
    bool each(const std::function<void(Instance&)>& fn);
    bool apply_pending();
    void deliver_touch(const TouchEvent& e);
    void run_alarms(Instance& inst);
    void apply_motion(Instance& inst);
    void physics_update();
    void animate(Instance& inst);
    void check_outside(Instance& inst);
    void draw_frame();

    // The queue outlives the services: a worker thread may post into it
    // until its service is destroyed.
    AsyncQueue async_;
    Services services_;
    std::unique_ptr<NullRenderer> null_renderer_;   // when made without a renderer
    Renderer* renderer_;
    Input input_;
    std::mt19937 rng_{12345};
    std::map<std::string, RoomDef> room_defs_;
    std::map<std::string, std::unique_ptr<Room>> kept_rooms_;   // persistent rooms not shown now
    std::unique_ptr<Room> room_;
    std::string first_room_;
    std::optional<std::string> pending_room_;
    bool restart_pending_ = false, game_restart_pending_ = false, end_pending_ = false;
    bool ended_ = false;
    int frame_ = 0;
    int room_entries_ = 0;
    int turns_ = 0;
    int next_id_ = 100000;
    std::map<int, Instance*> live_;
    std::vector<TouchEvent> pending_touches_;
    std::vector<std::unique_ptr<Instance>> carried_;   // run-long instances between rooms
    std::deque<AsyncEvent> async_backlog_;             // answers not yet delivered
    std::vector<std::string> screenshot_requests_;
    LaunchOptions launch_;
    bool launch_applied_ = false;
    Game* previous_ = nullptr;
};

Game& game();
// Seeded random helpers of the running game (whole-number draws include both ends).
int irandom(int n);
int irandom_range(int a, int b);
double random_real(double n);
double random_range(double a, double b);

// Registers the rooms of a subsystem: `ROOMS(shell) { g.add_room(...); }` in a .cpp.
using RoomDeclarer = void (*)(Game&);
std::vector<RoomDeclarer>& room_declarers();
void declare_all_rooms(Game& g);

}  // namespace engine

#define ROOMS(Name)                                                                      \
    static void declare_rooms_##Name(::engine::Game& g);                                 \
    static const bool rooms_##Name##_registered = [] {                                   \
        ::engine::room_declarers().push_back(&declare_rooms_##Name);                     \
        return true;                                                                     \
    }();                                                                                 \
    static void declare_rooms_##Name(::engine::Game& g)
