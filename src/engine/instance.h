#pragma once
// Instances: every game object is a subclass of Instance with the game's own
// name (obj_btn, obj_n_coin). Handlers are virtual and do nothing unless a
// type overrides them; a child type calls its parent's handler explicitly
// where the game runs the inherited event.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/async.h"
#include "engine/geometry.h"
#include "engine/input.h"
#include "engine/sprite.h"

namespace phys {
class Body;
}

namespace engine {

class Game;
class Room;
class Instance;

// Run-time type of an object type: its name, its parent and how to make one.
struct TypeInfo {
    std::string name;
    const TypeInfo* parent = nullptr;
    std::function<std::unique_ptr<Instance>()> make;   // empty for abstract bases
    bool is(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->parent)
            if (t == &other) return true;
        return false;
    }
    bool is(const std::string& type_name) const {
        for (const TypeInfo* t = this; t; t = t->parent)
            if (t->name == type_name) return true;
        return false;
    }
};

// Object types register by name once, so level tables can create them from text.
class TypeRegistry {
public:
    static TypeRegistry& get();
    void add(const TypeInfo* t);
    const TypeInfo* find(const std::string& name) const;
    std::vector<const TypeInfo*> all() const;

private:
    std::vector<const TypeInfo*> types_;
};

// Contact with another instance's body, as the physics reports it after a step.
struct Contact {
    int point_count = 0;
    Vec2 points[2];             // world points, room units
    Vec2 normal;                // from this instance toward the other
    double approach_speed = 0;  // px per frame along the normal when the touch began
    bool sensor = false;
};

inline constexpr int kAlarmCount = 12;

class Instance {
public:
    Instance();
    virtual ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    static const TypeInfo& static_type();
    virtual const TypeInfo& type() const { return static_type(); }
    const std::string& object_name() const { return type().name; }
    bool is(const std::string& type_name) const { return type().is(type_name); }

    int id() const { return id_; }
    bool alive() const { return alive_; }
    bool active() const { return active_; }

    // ---- built-in fields (room units, degrees counterclockwise, frames)
    double x = 0, y = 0;
    double xstart = 0, ystart = 0;
    double xprevious = 0, yprevious = 0;
    int depth = 0;
    bool visible = true;
    bool persistent = false;      // run-long: lives across room changes

    SpriteId sprite_index = no_sprite;
    SpriteId mask_index = no_sprite;   // collision box source; sprite_index when none
    double image_index = 0;
    double image_speed = 1;            // frames advanced per game frame
    double image_xscale = 1, image_yscale = 1;
    double image_angle = 0;
    double image_alpha = 1;
    Color image_blend = colors::white;

    // Built-in motion, applied after the step events (pixels per frame).
    double hspeed = 0, vspeed = 0;
    double gravity = 0, gravity_direction = 270;
    double friction = 0;
    double speed() const;
    double direction() const;
    void set_speed(double s);
    void set_direction(double d);
    void motion_set(double dir, double spd);

    std::array<int, kAlarmCount> alarm;   // frames to go; -1 when off

    // ---- handlers
    virtual void on_create() {}
    virtual void on_destroy() {}
    virtual void on_clean_up() {}
    virtual void begin_step() {}
    virtual void step() {}
    virtual void end_step() {}
    virtual void draw() { draw_self(); }
    virtual void draw_gui() {}
    virtual void room_start() {}
    virtual void room_end() {}
    virtual void on_alarm(int /*n*/) {}
    virtual void user_event(int /*n*/) {}
    // A press or release whose point lies in this instance's bounding box.
    virtual void on_press(const Touch&) {}
    virtual void on_release(const Touch&) {}
    // Every press and release, wherever it lands.
    virtual void on_global_press(const Touch&) {}
    virtual void on_global_release(const Touch&) {}
    // Every frame while this instance's body touches another's.
    virtual void on_collision(Instance& /*other*/, const Contact&) {}
    virtual void on_async(const AsyncEvent&) {}
    virtual void on_broadcast(const std::string& /*message*/) {}
    virtual void outside_room() {}
    virtual void outside_view() {}
    virtual void path_end() {}
    virtual void animation_end() {}
    virtual void game_end() {}
    // Extra fields for the state dump.
    virtual void dump_fields(nlohmann::json&) const {}

    // ---- actions
    // Runs the destroy handler now; the instance leaves the room after the current event.
    void destroy();
    // Removes the instance without its destroy handler (clean-up still runs).
    void remove_silently();
    void event_user(int n) { user_event(n); }
    void draw_self();
    int image_number() const;
    // Bounding box in room units (collision box, scaled and turned).
    virtual Rect bbox() const;
    double bbox_left() const { return bbox().left; }
    double bbox_right() const { return bbox().right; }
    double bbox_top() const { return bbox().top; }
    double bbox_bottom() const { return bbox().bottom; }
    double sprite_width() const;    // scaled, room units
    double sprite_height() const;

    Room& room() const;
    Game& game() const;

    // ---- physics (the body belongs to the instance's room world)
    phys::Body* body() const { return body_; }
    bool has_body() const { return body_ != nullptr; }
    void attach_body(phys::Body* b);   // takes ownership; the old one is destroyed
    void destroy_body();

private:
    friend class Room;
    friend class Game;
    int id_ = 0;
    bool alive_ = true;
    bool active_ = true;
    bool was_outside_room_ = false;
    bool was_outside_view_ = false;
    Room* room_ = nullptr;
    phys::Body* body_ = nullptr;
};

// A reference that survives the instance: it resolves to nullptr once the
// instance has gone. Use it for every link kept across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : id_(p ? p->id() : 0) {}  // NOLINT: implicit on purpose
    T* get() const;
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    int id() const { return id_; }
    void reset() { id_ = 0; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }

private:
    int id_ = 0;
};

Instance* find_instance(int id);   // any live instance of the running game, or nullptr

template <class T>
T* Ref<T>::get() const {
    if (id_ == 0) return nullptr;
    Instance* p = find_instance(id_);
    return p ? dynamic_cast<T*>(p) : nullptr;
}

}  // namespace engine

// Declares an object type inside its class: `OBJECT(obj_btn, Instance)`.
#define OBJECT(Name, Parent)                                          \
public:                                                               \
    using parent_type = Parent;                                       \
    static const ::engine::TypeInfo& static_type();                   \
    const ::engine::TypeInfo& type() const override { return static_type(); } \
                                                                      \
public:

// Defines and registers the object type in its .cpp file.
#define REGISTER_OBJECT(Name)                                                          \
    const ::engine::TypeInfo& Name::static_type() {                                    \
        static const ::engine::TypeInfo info{#Name, &Name::parent_type::static_type(), \
                                             [] { return std::unique_ptr<::engine::Instance>(new Name()); }}; \
        return info;                                                                   \
    }                                                                                  \
    static const bool Name##_registered = [] {                                         \
        ::engine::TypeRegistry::get().add(&Name::static_type());                       \
        return true;                                                                   \
    }()

// For abstract bases that are never created by name.
#define REGISTER_ABSTRACT_OBJECT(Name)                                                  \
    const ::engine::TypeInfo& Name::static_type() {                                     \
        static const ::engine::TypeInfo info{#Name, &Name::parent_type::static_type(), {}}; \
        return info;                                                                    \
    }                                                                                   \
    static const bool Name##_registered = [] {                                          \
        ::engine::TypeRegistry::get().add(&Name::static_type());                        \
        return true;                                                                    \
    }()
