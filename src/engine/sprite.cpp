/*
 * Stores sprites in an array indexed by SpriteId, beside a parallel array of live flags and a
 * table from names to ids. Removing a sprite empties its slot but leaves the slot and its name
 * entry in place, so lookups test the flag before using an id. A slot is not handed to another
 * name until clear() empties everything and ids start from 0 again.
 */
#include "engine/sprite.h"

#include <set>

#include "engine/game.h"
#include "engine/log.h"

namespace engine {

SpriteRegistry& sprites() {
    static SpriteRegistry r;
    return r;
}

SpriteId SpriteRegistry::add(Sprite s) {
    auto it = by_name_.find(s.name);
    if (it != by_name_.end() && live_[it->second]) {
        // Replacing a sprite keeps its id, so instances that hold it see the new frames.
        SpriteId id = it->second;
        remove(id);
        sprites_[id] = std::move(s);
        live_[id] = true;
        return id;
    }
    SpriteId id = SpriteId(sprites_.size());
    // A name whose old sprite was removed is pointed at the new slot here; an unnamed sprite can
    // be reached by id alone.
    if (!s.name.empty()) by_name_[s.name] = id;
    sprites_.push_back(std::move(s));
    live_.push_back(true);
    return id;
}

SpriteId SpriteRegistry::find(const std::string& name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() || !live_[it->second] ? no_sprite : it->second;
}

SpriteId SpriteRegistry::get(const std::string& name) const {
    SpriteId id = find(name);
    if (id == no_sprite) {
        static std::set<std::string> warned;
        if (warned.insert(name).second) log_line("no sprite named '" + name + "'");
    }
    return id;
}

Sprite* SpriteRegistry::at(SpriteId id) {
    if (id < 0 || id >= SpriteId(sprites_.size()) || !live_[id]) return nullptr;
    return &sprites_[id];
}

const Sprite* SpriteRegistry::at(SpriteId id) const {
    if (id < 0 || id >= SpriteId(sprites_.size()) || !live_[id]) return nullptr;
    return &sprites_[id];
}

void SpriteRegistry::remove(SpriteId id) {
    Sprite* s = at(id);
    if (!s) return;
    Game* g = Game::current();
    // Textures are destroyed only for an owned sprite while a renderer exists; the pointers are
    // dropped either way.
    if (s->owned && g && g->renderer()) {
        for (auto* list : {&s->frames, &s->grey_frames, &s->silhouette_frames})
            for (Texture* t : *list)
                if (t) g->renderer()->destroy_texture(t);
    }
    s->frames.clear();
    s->grey_frames.clear();
    s->silhouette_frames.clear();
    live_[id] = false;
}

void SpriteRegistry::clear() {
    for (SpriteId i = 0; i < SpriteId(sprites_.size()); ++i) remove(i);
    sprites_.clear();
    live_.clear();
    by_name_.clear();
}

}  // namespace engine
