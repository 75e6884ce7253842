#pragma once
// Rooms: the game's scenes. A room is declared once (RoomDef) and entered by
// name; entering runs the placed instances' create events, then the room's
// creation code, then room start of every instance. A persistent room keeps
// its instances while the game is elsewhere and, when entered again, runs
// only room start.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/geometry.h"
#include "engine/instance.h"

namespace phys {
class World;
}

namespace engine {

struct PlacedInstance {
    std::string type;
    double x = 0, y = 0;
    int depth = 0;
    std::string layer;                           // when set, depth comes from the layer
    std::function<void(Instance&)> init;         // per-instance creation code (after create)
};

struct LayerDef {
    std::string name;
    int depth = 0;
};

struct RoomDef {
    std::string name;
    int width = 1152, height = 2048;
    bool persistent = false;
    // Physics: updates per second (0: no physics world), gravity in m/s²
    // (y down), and the pixel-to-metre scale.
    int physics_rate = 0;
    double gravity_x = 0, gravity_y = 10;
    double pixels_per_metre = 64;
    std::vector<LayerDef> layers;
    std::vector<PlacedInstance> placed;
    std::function<void(Room&)> creation_code;
    Color background = colors::black;
};

// The camera: a rectangle in room units shown over the whole display.
struct View {
    double x = 0, y = 0, w = 1152, h = 2048;
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    double centre_x() const { return x + w / 2; }
    double centre_y() const { return y + h / 2; }
};

class Room {
public:
    explicit Room(const RoomDef& def);
    ~Room();

    const RoomDef& def() const { return def_; }
    const std::string& name() const { return def_.name; }
    int width() const { return def_.width; }
    int height() const { return def_.height; }
    bool persistent() const { return persistent_; }
    void set_persistent(bool p) { persistent_ = p; }   // the store trip marks a play room kept
    // True while a kept room is being resumed (its room start runs, not its creation).
    bool resumed() const { return resumed_; }

    View view;
    double gui_width = 1152, gui_height = 2048;

    phys::World* physics() const { return physics_.get(); }

    // ---- creating
    template <class T>
    T& create(double x, double y, int depth) {
        auto p = std::make_unique<T>();
        T& ref = *p;
        adopt(std::move(p), x, y, depth);
        return ref;
    }
    template <class T>
    T& create_layer(double x, double y, const std::string& layer) {
        return create<T>(x, y, layer_depth(layer));
    }
    // Creates by type name (level tables); nullptr and a log line when unknown.
    Instance* create_named(const std::string& type, double x, double y, int depth);

    // ---- queries over a type and its subtypes, in creation order, live and active only.
    // Each type's list is kept until the room's instances change, so an
    // object may ask every frame without the cost growing with the room.
    template <class T>
    std::vector<T*> all() const {
        const std::vector<void*>& items = typed<T>();
        std::vector<T*> out;
        out.reserve(items.size());
        for (void* p : items) out.push_back(static_cast<T*>(p));
        return out;
    }
    template <class T>
    T* first() const {
        const std::vector<void*>& items = typed<T>();
        return items.empty() ? nullptr : static_cast<T*>(items.front());
    }
    template <class T>
    bool exists() const { return first<T>() != nullptr; }
    template <class T>
    int count() const { return int(typed<T>().size()); }
    template <class T>
    T* nearest(double px, double py) const {
        T* best = nullptr;
        double bd = 0;
        for (void* p : typed<T>()) {
            T* t = static_cast<T*>(p);
            double d = point_distance(px, py, t->x, t->y);
            if (!best || d < bd) best = t, bd = d;
        }
        return best;
    }
    // Calls fn for every live, active instance of T in creation order without
    // building a list (for per-frame scans). fn must not create instances.
    template <class T, class F>
    void each_of(F&& fn) const {
        for (auto& p : instances_)
            if (p->alive_ && p->active_)
                if (T* t = dynamic_cast<T*>(p.get())) fn(*t);
    }
    std::vector<Instance*> all_named(const std::string& type) const;
    Instance* first_named(const std::string& type) const;
    std::vector<Instance*> instances() const;   // every live, active instance in creation order

    // ---- activation (deactivated instances get no events, are not drawn and not found)
    void deactivate(Instance& inst);
    void activate(Instance& inst);
    template <class T>
    void deactivate_all() {
        for (auto& p : instances_)
            if (p->alive_ && dynamic_cast<T*>(p.get())) p->active_ = false;
        changed();
    }
    template <class T>
    void activate_all() {
        for (auto& p : instances_)
            if (p->alive_ && dynamic_cast<T*>(p.get())) p->active_ = true;
        changed();
    }

    // ---- layers
    int layer_depth(const std::string& name) const;
    bool has_layer(const std::string& name) const;
    void add_layer(const std::string& name, int depth);

private:
    friend class Game;
    friend class Instance;
    void adopt(std::unique_ptr<Instance> p, double x, double y, int depth);
    void purge_dead();
    std::unique_ptr<Instance> release(Instance* inst);   // hands a run-long instance to the next room
    void insert_carried(std::unique_ptr<Instance> p);
    // Every change to which instances are live and active goes through here.
    void changed() { ++generation_; }

    struct QueryList {
        std::uint64_t generation = ~std::uint64_t(0);
        std::vector<void*> items;
    };
    template <class T>
    const std::vector<void*>& typed() const {
        QueryList& l = typed_[std::type_index(typeid(T))];
        if (l.generation != generation_) {
            l.items.clear();
            for (auto& p : instances_)
                if (p->alive_ && p->active_)
                    if (T* t = dynamic_cast<T*>(p.get())) l.items.push_back(t);
            l.generation = generation_;
        }
        return l.items;
    }
    const std::vector<void*>& named(const std::string& type) const;

    RoomDef def_;
    bool persistent_ = false;
    bool entered_ = false;         // placed instances and creation code have run
    bool resumed_ = false;         // the last entry resumed a kept room
    std::vector<std::unique_ptr<Instance>> instances_;
    std::vector<LayerDef> layers_;
    std::unique_ptr<phys::World> physics_;
    std::uint64_t generation_ = 0;
    mutable std::unordered_map<std::type_index, QueryList> typed_;
    mutable std::unordered_map<std::string, QueryList> named_;
};

}  // namespace engine
