/*
 * Keeps a room's instances in creation order and answers queries about them by type name, while
 * creating, deactivating, purging and carrying instances between rooms. The room owns its
 * instances and, when the definition asks for one, a physics world. Cached query lists are valid
 * for one generation, so code that changes which instances are live, active or present must call
 * changed().
 */
#include "engine/room.h"

#include <algorithm>

#include "engine/game.h"
#include "engine/log.h"
#include "physics/world.h"

namespace engine {

Room::Room(const RoomDef& def) : def_(def), persistent_(def.persistent), layers_(def.layers) {
    view = View{0, 0, double(def.width), double(def.height)};
    gui_width = def.width;
    gui_height = def.height;
    if (def.physics_rate > 0) {
        phys::WorldDef wd;
        wd.gravity_x = def.gravity_x;
        wd.gravity_y = def.gravity_y;
        wd.pixels_per_metre = def.pixels_per_metre;
        wd.updates_per_second = def.physics_rate;
        physics_ = std::make_unique<phys::World>(wd);
    }
}

Room::~Room() {
    // Instances go first: their bodies belong to the world.
    for (auto& p : instances_) p->destroy_body();
    // Cleared by hand because physics_ is declared after instances_ and would otherwise be
    // destroyed before it.
    instances_.clear();
}

void Room::adopt(std::unique_ptr<Instance> p, double x, double y, int depth) {
    Instance* inst = p.get();
    inst->x = inst->xstart = inst->xprevious = x;
    inst->y = inst->ystart = inst->yprevious = y;
    inst->depth = depth;
    inst->room_ = this;
    // Registration, insertion and changed() come before on_create(), so the create event can
    // already find its own instance through the room's queries.
    game().register_instance(inst);
    instances_.push_back(std::move(p));
    changed();
    inst->on_create();
}

Instance* Room::create_named(const std::string& type, double x, double y, int depth) {
    const TypeInfo* t = TypeRegistry::get().find(type);
    if (!t || !t->make) {
        log_line("unknown object type '" + type + "': nothing created");
        return nullptr;
    }
    auto p = t->make();
    Instance* inst = p.get();
    adopt(std::move(p), x, y, depth);
    return inst;
}

const std::vector<void*>& Room::named(const std::string& type) const {
    QueryList& l = named_[type];
    // A new list starts with the highest generation value while the room starts at 0, so the first
    // query builds it. Later ones reuse it until changed() raises the count.
    if (l.generation != generation_) {
        l.items.clear();
        for (auto& p : instances_)
            if (p->alive_ && p->active_ && p->type().is(type)) l.items.push_back(p.get());
        l.generation = generation_;
    }
    return l.items;
}

// Returns a copy, so a caller may create or destroy instances while walking it; the cached list
// may be rebuilt meanwhile.
std::vector<Instance*> Room::all_named(const std::string& type) const {
    const std::vector<void*>& items = named(type);
    std::vector<Instance*> out;
    out.reserve(items.size());
    for (void* p : items) out.push_back(static_cast<Instance*>(p));
    return out;
}

Instance* Room::first_named(const std::string& type) const {
    const std::vector<void*>& items = named(type);
    return items.empty() ? nullptr : static_cast<Instance*>(items.front());
}

std::vector<Instance*> Room::instances() const {
    std::vector<Instance*> out;
    out.reserve(instances_.size());
    for (auto& p : instances_)
        if (p->alive_ && p->active_) out.push_back(p.get());
    return out;
}

void Room::deactivate(Instance& inst) {
    inst.active_ = false;
    changed();
}
void Room::activate(Instance& inst) {
    inst.active_ = true;
    changed();
}

int Room::layer_depth(const std::string& name) const {
    for (auto& l : layers_)
        if (l.name == name) return l.depth;
    log_line("room " + def_.name + " has no layer '" + name + "': depth 0");
    return 0;
}

bool Room::has_layer(const std::string& name) const {
    return std::any_of(layers_.begin(), layers_.end(), [&](const LayerDef& l) { return l.name == name; });
}

void Room::add_layer(const std::string& name, int depth) {
    for (auto& l : layers_)
        if (l.name == name) {
            // Instances take a layer's depth when they are created, so those already made keep the
            // old one.
            l.depth = depth;
            return;
        }
    layers_.push_back({name, depth});
}

void Room::purge_dead() {
    // A stable partition keeps the survivors in creation order, which the queries and
    // insert_carried() rely on. The dead are unregistered while their pointers are still valid.
    auto it = std::stable_partition(instances_.begin(), instances_.end(), [](auto& p) { return p->alive_; });
    for (auto i = it; i != instances_.end(); ++i) game().unregister_instance(i->get());
    instances_.erase(it, instances_.end());
    changed();
}

std::unique_ptr<Instance> Room::release(Instance* inst) {
    for (auto it = instances_.begin(); it != instances_.end(); ++it)
        if (it->get() == inst) {
            // Ownership leaves the room without unregistering the instance, since it lives on in
            // the next room.
            auto p = std::move(*it);
            instances_.erase(it);
            changed();
            return p;
        }
    return nullptr;
}

void Room::insert_carried(std::unique_ptr<Instance> p) {
    p->room_ = this;
    // Keep creation order: carried instances are older than anything made here.
    auto pos = std::upper_bound(instances_.begin(), instances_.end(), p->id(),
                                [](int id, const std::unique_ptr<Instance>& q) { return id < q->id(); });
    // With ids 2, 5 and 9 here, a carried 4 goes in before 5.
    instances_.insert(pos, std::move(p));
    changed();
}

}  // namespace engine
