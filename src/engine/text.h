#pragma once
// Texts reach the screen as images: a screen element renders its text once,
// draws the image every frame and renders again only when the text changes.
//
// A text image is a sprite of one frame: white glyphs on transparent, origin
// at its centre, sized in room units and rasterised at the display's scale so
// it stays crisp. It carries no colour of its own: the colour is the tint it
// is drawn with (black at 40-50 % for a shadow, then white or a colour for
// the text), so callers pass their current drawing colour (gfx::color()) as
// the tint when they draw it.
//
// Layout: "\r\n", "\n" and a lone "\r" break lines; with a wrap width > 0
// (room units) lines also break between words, and a word longer than the
// width breaks between letters. Lines are aligned by the current horizontal
// alignment. Size is the font's em size in room units (the game uses 25 to
// 115). Style 1 and 6 (captions and titles) are DejaVu Sans Bold; any other
// number is DejaVu Sans.
#include <string>

#include "engine/geometry.h"
#include "engine/sprite.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Alignment of the lines inside the next text images (the game sets it
// before it renders). Starts as Left.
void text_set_halign(HAlign a);
HAlign text_halign();

// A new text image; the caller owns it and frees it with free_text_image.
// no_sprite when there is no game. Its glyphs are drawn into the image when it
// is first drawn.
SpriteId text_image(const std::string& text, double size, int style, double wrap_width = 0);
// Frees a text image and sets the id to no_sprite. Freeing twice, or an id
// that is not a live text image, is refused with a log line.
void free_text_image(SpriteId& id);
// Moves a text image's origin to its top-left corner (for text laid out from a margin).
void set_origin_top_left(SpriteId id);
// Width and height in room units the image of this text would have.
Vec2 text_measure(const std::string& text, double size, int style, double wrap_width = 0);

// One text image held by a screen element: set() renders only when the text,
// size, style, wrap width or alignment changed; the image is freed with the
// holder.
class TextImage {
public:
    TextImage() = default;
    ~TextImage();
    TextImage(const TextImage&) = delete;
    TextImage& operator=(const TextImage&) = delete;
    TextImage(TextImage&& o) noexcept;
    TextImage& operator=(TextImage&& o) noexcept;

    // Returns true when it rendered a new image.
    bool set(const std::string& text, double size, int style, double wrap_width = 0);
    // Origin at the top-left corner instead of the centre (kept across renders).
    void set_top_left(bool on);
    // Draws at (x, y) in the current drawing space; angle in degrees counterclockwise.
    void draw(double x, double y, double xscale = 1, double yscale = 1, double angle = 0, Color tint = colors::white,
              double alpha = 1) const;
    double width() const;    // room units, unscaled; 0 before the first set()
    double height() const;
    // The scale that fits the image into a width: never above 1.
    double fit_scale(double max_width) const;
    SpriteId sprite() const { return sprite_; }
    const std::string& text() const { return text_; }
    void clear();            // frees the image

private:
    SpriteId sprite_ = no_sprite;
    std::string text_;
    double size_ = 0, wrap_ = 0;
    int style_ = 0;
    HAlign halign_ = HAlign::Left;
    bool top_left_ = false;
};

// Draws a text directly at (x, y), placed by halign/valign (Left: x is the
// left edge; Center: the middle; Right: the right edge; likewise for y), in
// `color` at `alpha`. Rendered images are kept in a small least-recently-used
// cache, so a text drawn every frame is rendered once.
void gfx_text(double x, double y, const std::string& text, double size, int style, Color color, double alpha = 1,
              HAlign halign = HAlign::Left, VAlign valign = VAlign::Top, double wrap_width = 0);
// Frees the cached images of gfx_text (before the renderer goes away).
void text_cache_clear();
std::size_t text_cache_size();

}  // namespace engine
