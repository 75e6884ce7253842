#pragma once
// Sprites: named pictures with frames, an origin and a collision box, all in
// room units. Frames are textures rasterised for the display's scale; the
// loader (sprites from SVG files, text images) fills them in.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/geometry.h"

namespace engine {

struct Texture;

using SpriteId = int;
inline constexpr SpriteId no_sprite = -1;

struct Sprite {
    std::string name;
    double width = 0, height = 0;     // room units
    double xorig = 0, yorig = 0;      // origin, room units from the top-left corner
    Rect bbox;                        // collision box relative to the top-left corner (room units)
    std::vector<Texture*> frames;     // one texture a frame (may be empty for a box-only sprite)
    double texture_scale = 1;         // texture pixels per room unit
    // Variants made from the same frames (shaders are not available): a grey
    // copy for locked controls and a white silhouette that draws tinted black for shadows.
    std::vector<Texture*> grey_frames;
    std::vector<Texture*> silhouette_frames;
    bool owned = true;                // the registry frees its textures
    int frame_count() const { return frames.empty() ? 1 : int(frames.size()); }
};

class SpriteRegistry {
public:
    SpriteId add(Sprite s);
    SpriteId find(const std::string& name) const;   // no_sprite when unknown
    // Looks up a sprite by name; logs once and returns no_sprite when unknown.
    SpriteId get(const std::string& name) const;
    Sprite* at(SpriteId id);
    const Sprite* at(SpriteId id) const;
    // Replaces a sprite's frames (frees the old ones); used by text images.
    void remove(SpriteId id);
    std::size_t size() const { return sprites_.size(); }
    void clear();

private:
    std::vector<Sprite> sprites_;
    std::vector<bool> live_;
    std::unordered_map<std::string, SpriteId> by_name_;
};

SpriteRegistry& sprites();

}  // namespace engine
