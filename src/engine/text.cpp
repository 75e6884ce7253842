/*
 * Turns strings into images of white glyphs. Both ways of drawing text share one path: layout()
 * splits and wraps the string and measures it in texture pixels, and render() later paints that
 * Layout into an RGBA image. text_image() wraps the result in a sprite, which TextImage holds and
 * replaces when its inputs change, while gfx_text() keeps textures in a cache keyed by everything
 * that shapes the picture. Sprites take their line alignment from the global g_halign, so it must
 * be set before they are made; gfx_text() takes it as an argument.
 */
#include "engine/text.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/sprite_loader.h"
#include "engine/text_backend.h"

namespace engine {

namespace {

HAlign g_halign = HAlign::Left;

// The game's captions, titles and buttons ask for style 6 and want the bold face.
int style_of(int style) { return style == 1 || style == 6 ? 1 : 0; }

// Holds all that render() needs apart from the alignment. It is copied into the lazy callbacks, so
// an image can be painted long after the caller's string is gone.
struct Layout {
    std::vector<std::string> lines;
    std::vector<int> widths;
    int width = 0, height = 0;   // pixels
    int line_skip = 0;
    int pixel_size = 1;
    int style = 0;
    double scale = 1;            // pixels per room unit
};

// Splits at "\r\n", "\n" and a lone "\r".
std::vector<std::string> paragraphs(const std::string& text) {
    // Starting with one empty line means the result is never empty: "" gives one line, and "a\n"
    // gives "a" and an empty line.
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Start of the UTF-8 character after byte i.
std::size_t next_char(const std::string& s, std::size_t i) {
    // Steps at least one byte even on a stray continuation byte, so loops built on it always
    // advance. i must be below the string's size.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Greedy word wrap of one paragraph at `wrap` pixels. Spaces inside a line
// are kept as written, and so are the spaces that start the paragraph; the
// spaces where a line breaks are dropped.
void wrap_paragraph(const std::string& para, int wrap, int style, int px, std::vector<std::string>& out) {
    auto fits = [&](const std::string& s) { return fonts::measure(style, px, s) <= wrap; };
    // Lines of earlier paragraphs are already in out; remembering where this one starts lets the
    // end of the function tell whether it added any.
    const std::size_t first = out.size();
    std::string line;
    bool has_word = false, paragraph_start = true;
    std::size_t i = 0;
    while (i < para.size()) {
        std::size_t sp_end = i;
        while (sp_end < para.size() && para[sp_end] == ' ') ++sp_end;
        std::size_t w_end = sp_end;
        while (w_end < para.size() && para[w_end] != ' ') ++w_end;
        if (w_end == sp_end) break;   // only trailing spaces are left
        const std::string word = para.substr(sp_end, w_end - sp_end);
        // The spaces before a word count only if the line already has a word or the paragraph is
        // just starting. After a break they are left out, so a wrapped line does not begin with a
        // gap.
        const std::string lead = has_word || paragraph_start ? para.substr(i, sp_end - i) : std::string();
        i = w_end;
        paragraph_start = false;
        if (fits(line + lead + word)) {
            line += lead + word;
            has_word = true;
            continue;
        }
        if (has_word) {
            out.push_back(line);
            line.clear();
        }
        // The word starts a new line; one too long for any line breaks between letters.
        std::string rest = word;
        // Cuts the word into the longest prefixes that fit, measuring each prefix as a whole. If
        // four letters fit, a word of ten equally wide letters gives two full lines, and the last
        // two letters become the current line, which the next word may join. Taking one character
        // without measuring it keeps the loop moving when even that is too wide.
        while (!fits(rest)) {
            std::size_t cut = next_char(rest, 0);   // at least one character a line
            while (cut < rest.size()) {
                const std::size_t n = next_char(rest, cut);
                if (!fits(rest.substr(0, n))) break;
                cut = n;
            }
            out.push_back(rest.substr(0, cut));
            rest.erase(0, cut);
        }
        line = rest;
        // The rest is empty when its last character was too wide and was pushed on its own; the
        // line then counts as unstarted, and no blank line follows.
        has_word = !line.empty();
    }
    // An empty paragraph, or one of spaces alone, still yields one empty line, so blank lines in
    // the text keep their height.
    if (has_word || out.size() == first) out.push_back(line);
}

// Converts room units to pixels on the way in; callers divide width and height by scale to get
// back. Wrapping and measuring use the same rounded pixel size that render() draws with, so the
// line widths agree.
Layout layout(const std::string& text, double size, int style, double wrap_width) {
    Layout l;
    l.scale = display_texture_scale();
    l.style = style_of(style);
    // Rounded to whole pixels and at least 1: size 25 at scale 1.5 is 37.5, which becomes 38.
    l.pixel_size = std::max(1, int(std::lround(size * l.scale)));
    const fonts::Metrics m = fonts::metrics(l.style, l.pixel_size);
    l.line_skip = m.line_skip;
    // Rounded down so that lines stay within the requested width. A tiny positive width becomes 1,
    // because 0 here means no wrapping.
    const int wrap = wrap_width > 0 ? std::max(1, int(std::floor(wrap_width * l.scale))) : 0;
    for (const std::string& p : paragraphs(text)) {
        if (wrap > 0) wrap_paragraph(p, wrap, l.style, l.pixel_size, l.lines);
        else l.lines.push_back(p);
    }
    for (const std::string& line : l.lines) {
        l.widths.push_back(fonts::measure(l.style, l.pixel_size, line));
        l.width = std::max(l.width, l.widths.back());
    }
    // Keeps the image at least one pixel wide when all its lines are empty.
    l.width = std::max(1, l.width);
    // Only the last line needs its full height; the others advance by line_skip. Three lines with
    // a skip of 30 and a height of 35 take 2 * 30 + 35 = 95 pixels.
    l.height = std::max(1, int(l.lines.size() - 1) * l.line_skip + m.height);
    return l;
}

RgbaImage render(const Layout& l, HAlign align) {
    RgbaImage img;
    img.width = l.width;
    img.height = l.height;
    // Transparent white, so filtering at the glyphs' edges never pulls in black.
    img.pixels.resize(std::size_t(img.width) * img.height * 4);
    for (std::size_t i = 0; i < img.pixels.size(); i += 4)
        img.pixels[i] = img.pixels[i + 1] = img.pixels[i + 2] = 255, img.pixels[i + 3] = 0;
    for (std::size_t n = 0; n < l.lines.size(); ++n) {
        // An empty line paints nothing, but its index still counts in y0, so the lines below stay
        // in place.
        if (l.lines[n].empty()) continue;
        const RgbaImage line = fonts::render_line(l.style, l.pixel_size, l.lines[n]);
        // Aligns each line within the widest one: in a layout 200 wide, a line of 120 starts at 0,
        // 40 or 80. The bounds checks below clip a rendered line that is larger than its measured
        // space.
        const int x0 = align == HAlign::Left ? 0 : align == HAlign::Center ? (l.width - line.width) / 2 : l.width - line.width;
        const int y0 = int(n) * l.line_skip;
        for (int y = 0; y < line.height; ++y) {
            const int ty = y0 + y;
            if (ty < 0 || ty >= img.height) continue;
            for (int x = 0; x < line.width; ++x) {
                const int tx = x0 + x;
                if (tx < 0 || tx >= img.width) continue;
                const std::uint8_t* s = &line.pixels[(std::size_t(y) * line.width + x) * 4];
                std::uint8_t* d = &img.pixels[(std::size_t(ty) * img.width + tx) * 4];
                // Lines may overlap by a pixel where a descent meets an ascent.
                if (s[3] > d[3]) d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = s[3];
            }
        }
    }
    return img;
}

}  // namespace

void text_set_halign(HAlign a) { g_halign = a; }
HAlign text_halign() { return g_halign; }

SpriteId text_image(const std::string& text, double size, int style, double wrap_width) {
    if (!Game::current() || !Game::current()->renderer()) return no_sprite;
    const Layout l = layout(text, size, style, wrap_width);
    // The glyphs are drawn into the image when it is first drawn (never, on
    // frames nobody looks at), and again if the picture cache let it go.
    const HAlign align = g_halign;
    return add_lazy_image_sprite("", l.width, l.height, [l, align] { return render(l, align); },
                                 Vec2{l.width / l.scale / 2, l.height / l.scale / 2}, l.scale, ImageKind::Text);
}

void free_text_image(SpriteId& id) { free_image_sprite(id, ImageKind::Text, "free_text_image"); }

void set_origin_top_left(SpriteId id) {
    Sprite* s = sprites().at(id);
    if (!s) {
        log_line("set_origin_top_left: no sprite " + std::to_string(id));
        return;
    }
    s->xorig = s->yorig = 0;
}

// Runs the layout alone, without making a sprite or painting glyphs. Because of the one-pixel
// minimum, an empty text measures 1 / scale wide, not 0.
Vec2 text_measure(const std::string& text, double size, int style, double wrap_width) {
    const Layout l = layout(text, size, style, wrap_width);
    return Vec2{l.width / l.scale, l.height / l.scale};
}

// ---------------------------------------------------------------- TextImage

TextImage::~TextImage() { clear(); }

TextImage::TextImage(TextImage&& o) noexcept
    : sprite_(o.sprite_), text_(std::move(o.text_)), size_(o.size_), wrap_(o.wrap_), style_(o.style_),
      halign_(o.halign_), top_left_(o.top_left_) {
    // The sprite has one owner; without this reset both destructors would try to free it.
    o.sprite_ = no_sprite;
}

TextImage& TextImage::operator=(TextImage&& o) noexcept {
    if (this != &o) {
        clear();
        sprite_ = o.sprite_;
        text_ = std::move(o.text_);
        size_ = o.size_, wrap_ = o.wrap_, style_ = o.style_, halign_ = o.halign_, top_left_ = o.top_left_;
        o.sprite_ = no_sprite;
    }
    return *this;
}

// Compares the folded style, so going from style 1 to 6 renders nothing. The global alignment is
// compared too, so the same text set under another alignment is made again. While there is no
// sprite each call tries anew, and false also means that none could be made.
bool TextImage::set(const std::string& text, double size, int style, double wrap_width) {
    if (sprite_ != no_sprite && text == text_ && size == size_ && style_of(style) == style_ && wrap_width == wrap_ &&
        g_halign == halign_)
        return false;
    clear();
    text_ = text;
    size_ = size;
    style_ = style_of(style);
    wrap_ = wrap_width;
    halign_ = g_halign;
    sprite_ = text_image(text, size, style_, wrap_width);
    // A new sprite comes with its origin at the centre, so the remembered top-left choice has to
    // be applied again.
    if (top_left_ && sprite_ != no_sprite) set_origin_top_left(sprite_);
    return sprite_ != no_sprite;
}

void TextImage::set_top_left(bool on) {
    top_left_ = on;
    if (Sprite* s = sprites().at(sprite_)) {
        s->xorig = on ? 0 : s->width / 2;
        s->yorig = on ? 0 : s->height / 2;
    }
}

void TextImage::draw(double x, double y, double xscale, double yscale, double angle, Color tint, double alpha) const {
    if (sprite_ != no_sprite) gfx::sprite_ext(sprite_, 0, x, y, xscale, yscale, angle, tint, alpha);
}

// A text 400 wide fitted into 300 gives 0.75; one of 200 gives 1. The test for w > 0 avoids
// dividing by zero when there is no image.
double TextImage::fit_scale(double max_width) const {
    const double w = width();
    return w > max_width && w > 0 ? max_width / w : 1;
}

double TextImage::width() const {
    const Sprite* s = sprites().at(sprite_);
    return s ? s->width : 0;
}

double TextImage::height() const {
    const Sprite* s = sprites().at(sprite_);
    return s ? s->height : 0;
}

void TextImage::clear() {
    // The check comes first because the sprite may already have been freed elsewhere; the holder
    // then just forgets the id.
    if (sprite_ != no_sprite && is_image_sprite(sprite_, ImageKind::Text)) free_text_image(sprite_);
    sprite_ = no_sprite;
}

// ---------------------------------------------------------------- direct text

namespace {

struct CachedText {
    std::string key;
    Texture* texture = nullptr;
    std::uint64_t renderer = 0;     // serial of the renderer that made it
    double width = 0, height = 0;   // room units
};

// Drawing a 129th different text pushes out the one drawn longest ago.
constexpr std::size_t kCacheCapacity = 128;

// The list keeps the order of use and the map finds an entry by key. The map stores list
// iterators, so an entry must be added to or removed from both together.
struct TextCache {
    std::list<CachedText> items;   // most recently used first
    std::unordered_map<std::string, std::list<CachedText>::iterator> by_key;

    void drop_back() {
        CachedText& c = items.back();
        Game* g = Game::current();
        // A texture may only be handed back to the renderer that made it; the serial tells whether
        // that one is still current.
        if (c.texture && g && g->renderer()->serial() == c.renderer) g->renderer()->destroy_texture(c.texture);
        // c refers to the list's last item, so its key must be used before pop_back() destroys it.
        by_key.erase(c.key);
        items.pop_back();
    }
};

TextCache& cache() {
    static TextCache c;
    return c;
}

}  // namespace

void gfx_text(double x, double y, const std::string& text, double size, int style, Color color, double alpha,
              HAlign halign, VAlign valign, double wrap_width) {
    Game* g = Game::current();
    Renderer* r = g ? g->renderer() : nullptr;
    if (!r || text.empty()) return;
    const double scale = display_texture_scale();
    // The key holds whatever changes the pixels or the size. Position, colour, alpha and vertical
    // alignment are left out, so a shadow and its text share one image, and styles 1 and 6 share
    // one through style_of().
    std::string key = text;
    key += '\x1f';
    key += std::to_string(size) + '/' + std::to_string(style_of(style)) + '/' + std::to_string(int(halign)) + '/' +
           std::to_string(wrap_width) + '/' + std::to_string(scale);
    TextCache& c = cache();
    auto it = c.by_key.find(key);
    if (it != c.by_key.end() && it->second->renderer != r->serial()) {
        // Made by a renderer that is gone: its textures went with it.
        c.items.erase(it->second);
        c.by_key.erase(it);
        it = c.by_key.end();
    }
    if (it == c.by_key.end()) {
        const Layout l = layout(text, size, style, wrap_width);
        CachedText e;
        e.key = key;
        e.renderer = r->serial();
        e.texture = r->create_lazy_texture(l.width, l.height, [l, halign] { return render(l, halign); });
        e.width = l.width / l.scale;
        e.height = l.height / l.scale;
        c.items.push_front(std::move(e));
        c.by_key[key] = c.items.begin();
        while (c.items.size() > kCacheCapacity) c.drop_back();
    } else {
        // Moves the node to the front without copying it, so the iterator stored in by_key stays
        // valid.
        c.items.splice(c.items.begin(), c.items, it->second);
    }
    // Both branches leave the wanted entry at the front.
    const CachedText& e = c.items.front();
    // For x = 500 and a width of 200, Left starts at 500, Center at 400 and Right at 300.
    const double x0 = halign == HAlign::Left ? x : halign == HAlign::Center ? x - e.width / 2 : x - e.width;
    const double y0 = valign == VAlign::Top ? y : valign == VAlign::Middle ? y - e.height / 2 : y - e.height;
    gfx::texture(e.texture, x0, y0, e.width, e.height, color, alpha);
}

void text_cache_clear() {
    TextCache& c = cache();
    while (!c.items.empty()) c.drop_back();
}

std::size_t text_cache_size() { return cache().items.size(); }

}  // namespace engine
