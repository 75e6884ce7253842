// Fonts for the text renderer: SDL2_ttf with DejaVu Sans (it has Cyrillic).
// TTF_Init runs on the first text; fonts open per (style, pixel size) and stay
// open for the run.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/log.h"
#include "engine/text_backend.h"

namespace engine::fonts {

namespace {

// Once font_files() has returned a value both paths are filled, though they may name the same
// file.
struct FontFiles {
    std::string regular, bold;
    bool fake_bold = false;   // no bold file: the regular face made bold by the library
};

// Looks for the two faces once; COINSHELF_FONT_DIR goes first when set.
const std::optional<FontFiles>& font_files() {
    // The search runs on the first call only, so fonts installed or a directory set later are not
    // noticed until the next start.
    static const std::optional<FontFiles> files = [] () -> std::optional<FontFiles> {
        std::vector<std::string> dirs;
        if (const char* d = std::getenv("COINSHELF_FONT_DIR"); d && *d) dirs.emplace_back(d);
        for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                              "/usr/share/fonts/truetype", "/usr/local/share/fonts", "/usr/share/fonts"})
            dirs.emplace_back(d);
        // The first directory in the list that holds the file wins, and subdirectories are not
        // searched. Passing `ec` makes a missing or unreadable directory count as no match instead
        // of throwing.
        auto find = [&](const char* file) -> std::string {
            std::error_code ec;
            for (const std::string& d : dirs) {
                std::filesystem::path p = std::filesystem::path(d) / file;
                if (std::filesystem::is_regular_file(p, ec)) return p.string();
            }
            return {};
        };
        FontFiles f;
        f.regular = find("DejaVuSans.ttf");
        f.bold = find("DejaVuSans-Bold.ttf");
        if (f.regular.empty() && f.bold.empty()) {
            engine::log_line("text: DejaVuSans.ttf not found (install fonts-dejavu-core); texts will be blank");
            return std::nullopt;
        }
        if (f.bold.empty()) {
            engine::log_line("text: DejaVuSans-Bold.ttf not found; bold text uses the regular face emboldened");
            f.bold = f.regular;
            f.fake_bold = true;
        }
        // Only reached with a real bold file, because the case of neither face returned above;
        // fake_bold therefore stays false here.
        if (f.regular.empty()) {
            engine::log_line("text: DejaVuSans.ttf not found; regular text uses the bold face");
            f.regular = f.bold;
        }
        return f;
    }();
    return files;
}

// A failed start is remembered, so it is logged once and not tried again. After shutdown() a
// library that had started before can start again.
bool ttf_ready() {
    static bool failed = false;
    if (TTF_WasInit()) return true;
    if (failed) return false;
    if (TTF_Init() != 0) {
        engine::log_line(std::string("text: cannot start the font library: ") + SDL_GetError());
        failed = true;
        return false;
    }
    return true;
}

// Owns the open handles, keyed by (style, pixel size). A null entry marks a font that could not be
// opened.
std::map<std::pair<int, int>, TTF_Font*>& open_fonts() {
    static std::map<std::pair<int, int>, TTF_Font*> m;
    return m;
}

// Any style but 1 counts as regular, and the size is clamped before the key is made, so 5000
// shares the entry of 2000. The handle stays owned by the map and is valid until shutdown().
TTF_Font* font(int style, int px) {
    style = style == 1 ? 1 : 0;
    px = std::clamp(px, 1, 2000);
    auto& fonts = open_fonts();
    auto key = std::make_pair(style, px);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    const auto& files = font_files();
    if (!files || !ttf_ready()) return nullptr;
    // At 72 dots per inch a point is a pixel, so `px` is the font's em size.
    TTF_Font* f = TTF_OpenFont((style == 1 ? files->bold : files->regular).c_str(), px);
    if (!f) {
        static bool warned = false;
        if (!warned) engine::log_line(std::string("text: cannot open the font: ") + SDL_GetError());
        warned = true;
    } else if (style == 1 && files->fake_bold) {
        // The style sticks to the handle. Regular text has its own handle under another key, so it
        // stays plain even when both come from one file.
        TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    }
    fonts[key] = f;   // a failure is remembered too, so it is not retried every frame
    return f;
}

}  // namespace

Metrics metrics(int style, int pixel_size) {
    TTF_Font* f = font(style, pixel_size);
    if (!f) {
        // No font: keep the layout's proportions so screens still place things sensibly.
        const int h = std::max(1, int(pixel_size * 1.17));
        // A size of 20 gives int(23.4), so 23 for both values.
        return {h, h};
    }
    // The second value is never below the font's height, even if the font reports a smaller line
    // skip.
    return {TTF_FontHeight(f), std::max(TTF_FontLineSkip(f), TTF_FontHeight(f))};
}

int measure(int style, int pixel_size, const std::string& line) {
    if (line.empty()) return 0;
    TTF_Font* f = font(style, pixel_size);
    // An estimate from bytes, not characters: 4 bytes at 10 px give 24.
    if (!f) return int(line.size() * pixel_size * 0.6);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Draws white glyphs whose shape is in the alpha channel. Without a font, for an empty line or
// when drawing fails, the result is a fully transparent image at least 1 pixel wide and one line
// high, so it always has a size.
RgbaImage render_line(int style, int pixel_size, const std::string& line) {
    RgbaImage img;
    const Metrics m = metrics(style, pixel_size);
    TTF_Font* f = font(style, pixel_size);
    SDL_Surface* raw = f && !line.empty() ? TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255})
                                          : nullptr;
    SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (!s) {
        img.width = std::max(1, measure(style, pixel_size, line));
        img.height = m.height;
        img.pixels.assign(std::size_t(img.width) * img.height * 4, 0);
        return img;
    }
    img.width = s->w;
    img.height = s->h;
    img.pixels.resize(std::size_t(s->w) * s->h * 4);
    // Copied row by row because the surface's pitch may be larger than width × 4, while the image
    // is tightly packed.
    for (int row = 0; row < s->h; ++row)
        std::memcpy(img.pixels.data() + std::size_t(row) * s->w * 4,
                    static_cast<const std::uint8_t*>(s->pixels) + std::size_t(row) * s->pitch, std::size_t(s->w) * 4);
    SDL_FreeSurface(s);
    return img;
}

// Fonts must be closed before TTF_Quit. Clearing the map keeps font() from handing out closed
// handles if text is drawn again.
void shutdown() {
    for (auto& [k, f] : open_fonts())
        if (f) TTF_CloseFont(f);
    open_fonts().clear();
    if (TTF_WasInit()) TTF_Quit();
}

}  // namespace engine::fonts
