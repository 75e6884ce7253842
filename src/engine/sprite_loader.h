#pragma once
// Where sprites come from.
//
// Art files: one SVG per frame, <dir>/<sprite_name>/<frame>.svg (frames 0, 1,
// 2, ...; every frame of a sprite the same size), and one index
// <dir>/index.json:
//
//   {"spr_coin": {"origin": [x, y],
//                 "bbox": [left, top, right, bottom],     optional, default the whole picture
//                 "messages": {"3": "coin_ring"},         optional, see below
//                 "grey": true,                           optional, default false
//                 "silhouette": false}}                   optional, default true
//
// A sprite's size in room units is its SVG root's width and height (viewBox
// when those are missing). A folder without an index entry gets origin (0, 0).
// Loading reads the files' sizes only: a frame is rasterised for the display
// (texture_scale texture pixels per room unit) when it is first drawn, and
// kept in the renderer's picture cache, which lets the least recently drawn
// go when it is over its budget. From the same pixels come the grey variant
// (locked controls) and the white silhouette (drawn tinted black for
// shadows), each made when first drawn; see gfx::Variant. A missing SVG, or
// one without a usable size, is logged and skipped; one that fails to
// rasterise is logged when first drawn and draws nothing.
//
// Messages: when an instance's animation enters a frame that has a message,
// the game broadcasts that message to the room (Instance::on_broadcast).
//
// Image sprites: pictures made while the game runs (text images, the blurred
// capture, a surface's pixels) are sprites too; whoever makes one owns it and
// frees it with delete_image_sprite (text images with free_text_image).
#include <map>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/renderer.h"
#include "engine/sprite.h"

namespace engine {

// The room size every layout is designed for.
inline constexpr double kDesignWidth = 1152;
inline constexpr double kDesignHeight = 2048;

// Texture pixels per room unit for a display of this size: the screen fits
// the room's width on tall displays and its height on wide ones (tablets),
// so the smaller of width / 1152 and height / 2048, clamped to [0.25, 2].
// A height of 0 counts the width alone.
double texture_scale_for(int display_width, int display_height = 0);
// The same for the running game's screen; 1 when there is none.
double display_texture_scale();

struct SpriteLoadStats {
    int sprites = 0;         // sprites registered
    int frames = 0;          // frames registered (rasterised when first drawn)
    int failed = 0;          // frame files skipped (unreadable, bad SVG)
    double milliseconds = 0; // wall time of the whole load
};

// Loads every sprite folder under `dir` (index.json beside them) into
// sprites(). texture_scale 0 means display_texture_scale(). Sprites already
// registered under the same name are replaced in place (their ids stay).
// Without a game (so no renderer) the sprites get their size, origin and box
// but no frames; a game made without a renderer draws against a NullRenderer.
SpriteLoadStats load_sprites(const std::string& dir, double texture_scale = 0);

// Makes the pixels of these sprites' frames now, on worker threads (a room's
// pictures on entry, so its first frame does not wait). Only a window's
// renderer does the work; headless frames are drawn when somebody looks.
void warm_sprites(const std::vector<SpriteId>& ids);

// The message of a sprite's frame, nullptr when it has none.
const std::string* sprite_frame_message(const Sprite& s, int frame);

// ---- image sprites
enum class ImageKind { Image, Text };

// A sprite of one frame from an RGBA image. `origin` is in room units from the
// top-left corner; `scale` is texture pixels per room unit, so the sprite is
// image.width / scale room units wide. An empty name makes an anonymous
// sprite (never found by name); a used name replaces that sprite.
// Returns no_sprite when there is no game or the image is empty.
SpriteId add_image_sprite(const std::string& name, const RgbaImage& image, Vec2 origin, double scale,
                          ImageKind kind = ImageKind::Image);
// The same for a picture w × h pixels whose pixels `make` gives when it is
// first drawn (text images); `make` may be asked again later.
SpriteId add_lazy_image_sprite(const std::string& name, int w, int h, PixelSource make, Vec2 origin, double scale,
                               ImageKind kind = ImageKind::Image);
// True for a live sprite made by add_image_sprite with that kind.
bool is_image_sprite(SpriteId id, ImageKind kind = ImageKind::Image);
// Frees an image sprite (of kind Image) and sets id to no_sprite. Anything
// else (already freed, a sprite from the art files, a text image) is refused
// with a log line; returns whether it freed.
bool delete_image_sprite(SpriteId& id);

// Frees an image sprite of the given kind; the shared body of
// delete_image_sprite and free_text_image. `what` names it in the log line.
bool free_image_sprite(SpriteId& id, ImageKind kind, const char* what);

// ---- back end (SDL2_image)
// Rasterises an SVG document to exactly w × h pixels (the picture scaled to
// fit, keeping its aspect). An empty image and `error` set on failure.
RgbaImage rasterise_svg(const std::string& svg, int w, int h, std::string& error);

}  // namespace engine
