/*
 * Turns a folder of SVG frames into registered sprites, and wraps ready or lazily made images as
 * one-frame sprites. Loading first merges the index files, then gathers the frame files, then
 * reads a size from the root element of each, and last registers the sprites with lazy textures
 * whose pixels are rasterised on demand. Two static tables sit beside the registry: frame messages
 * by sprite name, and image entries by id. Code that registers a sprite here updates both, so that
 * a replaced sprite leaves no stale entry behind.
 */
#include "engine/sprite_loader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/game.h"
#include "engine/image_ops.h"
#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;

// Picks the smaller of the width and height ratios to the design size, so the design fits on both
// axes, then keeps the result between 0.25 and 2. A width of 0 or less gives 1, and a height of 0
// or less leaves the width to decide alone.
double texture_scale_for(int display_width, int display_height) {
    if (display_width <= 0) return 1;
    double scale = display_width / kDesignWidth;
    if (display_height > 0) scale = std::min(scale, display_height / kDesignHeight);
    return std::clamp(scale, 0.25, 2.0);
}

// Falls back to 1 when there is no game or renderer to ask for a screen size.
double display_texture_scale() {
    Game* g = Game::current();
    if (!g || !g->renderer()) return 1;
    return texture_scale_for(g->renderer()->screen_width(), g->renderer()->screen_height());
}

namespace {

// Frame messages by sprite name (the name survives a reload; ids of
// replaced sprites stay the same too, but names read better in a dump).
std::unordered_map<std::string, std::map<int, std::string>>& frame_messages() {
    static std::unordered_map<std::string, std::map<int, std::string>> m;
    return m;
}

// Which sprites are image sprites: id -> kind and the texture of its frame,
// so a stale id whose slot was reused by another sprite is not mistaken.
struct ImageEntry {
    ImageKind kind;
    Texture* frame;
};
std::unordered_map<SpriteId, ImageEntry>& image_sprites() {
    static std::unordered_map<SpriteId, ImageEntry> m;
    return m;
}

Renderer* current_renderer() {
    Game* g = Game::current();
    return g ? g->renderer() : nullptr;
}

// Binary mode keeps the bytes as they are on disk. An empty file gives an empty string; nullopt
// means it could not be opened.
std::optional<std::string> read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The first `n` bytes of a file (all of it when shorter); `whole` says
// whether that is all of it.
std::optional<std::string> read_head(const fs::path& p, std::size_t n, bool& whole) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(n, '\0');
    in.read(text.data(), std::streamsize(n));
    text.resize(std::size_t(in.gcount()));
    // A short read proves the end was reached. A file of exactly `n` bytes reports false, which at
    // worst makes the caller read it again.
    whole = text.size() < n;
    return text;
}

// ---- the SVG root's size

// A number at the start of `v` (locale independent); nullopt when none.
std::optional<double> leading_number(std::string_view v, std::string_view* rest = nullptr) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r' || v.front() == ','))
        v.remove_prefix(1);
    // from_chars accepts no leading plus sign, though SVG numbers may carry one.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (ec != std::errc()) return std::nullopt;
    // `rest` is written only on success and may be the caller's own input view, since `v` is a
    // copy. With commas skipped above, repeated calls walk "0,0,64,32" as well as "0 0 64 32".
    if (rest) *rest = std::string_view(p, std::size_t(v.data() + v.size() - p));
    return d;
}

// The value of attribute `name` inside the tag text, or nullopt.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
    std::size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        // The name must follow white space, so a search for width passes over stroke-width and
        // goes on to a real width attribute.
        const bool starts = pos > 0 && std::isspace(static_cast<unsigned char>(tag[pos - 1]));
        std::size_t q = pos + name.size();
        while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
        if (starts && q < tag.size() && tag[q] == '=') {
            ++q;
            while (q < tag.size() && std::isspace(static_cast<unsigned char>(tag[q]))) ++q;
            if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
                const char quote = tag[q];
                const std::size_t end = tag.find(quote, q + 1);
                if (end == std::string_view::npos) return std::nullopt;
                return tag.substr(q + 1, end - q - 1);
            }
        }
        pos += name.size();
    }
    return std::nullopt;
}

// A length in user units: plain numbers and "px"; anything relative ("%",
// "em") or absolute ("mm") is not a size we can place in a room.
std::optional<double> length(std::string_view v) {
    std::string_view rest;
    // "64px" leaves "px" and passes, while "50%" leaves "%" and is refused, as is a length of zero
    // or less.
    auto n = leading_number(v, &rest);
    if (!n || *n <= 0) return std::nullopt;
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
    if (!rest.empty() && rest != "px") return std::nullopt;
    return n;
}

// Reads the size from the opening tag alone. Width and height win when both are usable; otherwise
// the viewBox fills in what is missing. When that fails too, the result is nullopt with the reason
// in `error`.
std::optional<Vec2> svg_size(const std::string& text, std::string& error) {
    std::size_t pos = 0;
    for (;;) {
        pos = text.find("<svg", pos);
        if (pos == std::string::npos) {
            error = "no <svg> element";
            return std::nullopt;
        }
        // The character after the name must end it, so a longer element name that begins with the
        // same letters is passed over. Text cut off right after the name also fails this test, and
        // load_sprites then retries with the whole file.
        const char next = pos + 4 < text.size() ? text[pos + 4] : '\0';
        if (std::isspace(static_cast<unsigned char>(next)) || next == '>' || next == '/') break;
        pos += 4;
    }
    const std::size_t end = text.find('>', pos);
    if (end == std::string::npos) {
        error = "unterminated <svg> element";
        return std::nullopt;
    }
    const std::string_view tag(text.data() + pos, end - pos);
    // Sides that are missing or not in user units are 0.
    auto side = [&](std::string_view name) {
        auto v = attribute(tag, name);
        auto l = v ? length(*v) : std::nullopt;
        return l ? *l : 0.0;
    };
    const double wl = side("width"), hl = side("height");
    if (wl > 0 && hl > 0) return Vec2{wl, hl};
    if (auto vb = attribute(tag, "viewBox")) {
        std::string_view rest = *vb;
        // A number is read only if the one before it was, so a viewBox with fewer than four
        // numbers leaves `vh` empty and is ignored.
        auto x = leading_number(rest, &rest), y = x ? leading_number(rest, &rest) : std::nullopt;
        auto vw = y ? leading_number(rest, &rest) : std::nullopt, vh = vw ? leading_number(rest, &rest) : std::nullopt;
        if (vw && vh && *vw > 0 && *vh > 0) {
            // One given side with the viewBox's aspect fixes the other.
            if (wl > 0) return Vec2{wl, wl * *vh / *vw};
            // With height 50 and a viewBox of 100 by 200 the width becomes 50 * 100 / 200 = 25.
            if (hl > 0) return Vec2{hl * *vw / *vh, hl};
            return Vec2{*vw, *vh};
        }
    }
    error = "the <svg> root has no usable width and height";
    return std::nullopt;
}

// ---- the index

struct IndexEntry {
    Vec2 origin;
    std::optional<Rect> bbox;
    std::map<int, std::string> messages;
    bool grey = false;
    bool silhouette = true;
};

// Parses one index file into entries by sprite name. A bad field is logged and keeps its default
// while the rest of the entry still counts, so one typo does not lose the sprite's other settings.
std::map<std::string, IndexEntry> read_index(const fs::path& path) {
    std::map<std::string, IndexEntry> out;
    auto text = read_text(path);
    if (!text) {
        log_line("sprites: no index at " + path.string() + "; every sprite gets origin (0, 0)");
        return out;
    }
    // The false argument turns parse exceptions off; bad JSON comes back as a discarded value
    // instead.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log_line("sprites: " + path.string() + " is not a JSON object; ignoring the index");
        return out;
    }
    // Requires exactly `n` numbers. `dst` may be partly written on failure, so callers use it only
    // after true.
    auto numbers = [](const nlohmann::json& v, std::size_t n, double* dst) {
        if (!v.is_array() || v.size() != n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!v[i].is_number()) return false;
            dst[i] = v[i].get<double>();
        }
        return true;
    };
    for (auto& [name, v] : j.items()) {
        IndexEntry e;
        if (!v.is_object()) {
            log_line("sprites: index entry '" + name + "' is not an object; using defaults");
            out[name] = e;
            continue;
        }
        if (v.contains("origin")) {
            double o[2];
            if (numbers(v["origin"], 2, o)) e.origin = {o[0], o[1]};
            else log_line("sprites: '" + name + "': origin must be [x, y]; using (0, 0)");
        }
        if (v.contains("bbox")) {
            double b[4];
            // Equal or reversed edges are refused as well. `e.bbox` then stays empty, which
            // load_sprites turns into a box around the full picture.
            if (numbers(v["bbox"], 4, b) && b[2] > b[0] && b[3] > b[1]) e.bbox = Rect{b[0], b[1], b[2], b[3]};
            else log_line("sprites: '" + name + "': bbox must be [left, top, right, bottom]; using the whole picture");
        }
        if (v.contains("messages")) {
            const auto& m = v["messages"];
            if (!m.is_object()) log_line("sprites: '" + name + "': messages must be an object; ignored");
            else
                for (auto& [frame, msg] : m.items()) {
                    // The whole key must be a number of 0 or more: "3" passes, while "3a", "-1"
                    // and an empty key are refused.
                    int f = -1;
                    auto [p, ec] = std::from_chars(frame.data(), frame.data() + frame.size(), f);
                    if (ec != std::errc() || p != frame.data() + frame.size() || f < 0 || !msg.is_string() ||
                        msg.get<std::string>().empty()) {
                        log_line("sprites: '" + name + "': bad message for frame '" + frame + "'; ignored");
                        continue;
                    }
                    e.messages[f] = msg.get<std::string>();
                }
        }
        if (v.contains("grey")) {
            if (v["grey"].is_boolean()) e.grey = v["grey"].get<bool>();
            else log_line("sprites: '" + name + "': grey must be true or false");
        }
        if (v.contains("silhouette")) {
            if (v["silhouette"].is_boolean()) e.silhouette = v["silhouette"].get<bool>();
            else log_line("sprites: '" + name + "': silhouette must be true or false");
        }
        out[name] = std::move(e);
    }
    return out;
}

// ---- loading

struct FrameJob {
    std::size_t sprite = 0;   // index into the sprite list
    int number = 0;           // frame number from the file name
    fs::path path;
    bool ok = false;
    std::string error;
};

// One sprite folder on its way to the registry. `jobs` holds indices into the shared job list, in
// frame order; unlike pointers, they stay valid while that vector grows.
struct SpriteWork {
    std::string name;
    Vec2 size;
    bool has_size = false;
    IndexEntry entry;
    std::vector<std::size_t> jobs;
};

// The pixels of one frame file at w × h, read and rasterised when asked
// (on any thread: the sprite warm-up runs these on workers).
PixelSource frame_source(const fs::path& path, int w, int h) {
    // Path and size are captured by value, since the source can run long after load_sprites has
    // returned, and more than once.
    return [path, w, h] {
        // One mutex is shared by the sources made here, so that workers failing at the same time
        // do not write log lines together.
        static std::mutex log_mutex;
        auto text = read_text(path);
        std::string err = "cannot read the file";
        // The preset `err` is what gets logged when the file cannot be read; a width of 0 marks
        // either kind of failure.
        RgbaImage img = text ? rasterise_svg(*text, w, h, err) : RgbaImage{};
        if (img.width == 0) {
            std::lock_guard<std::mutex> lock(log_mutex);
            log_line("sprites: " + path.string() + ": " + err + "; frame not drawn");
        }
        return img;
    };
}

// Frame files of a sprite folder, by frame number.
std::vector<std::pair<int, fs::path>> frame_files(const fs::path& folder) {
    std::vector<std::pair<int, fs::path>> out;
    std::error_code ec;
    // With `ec`, a folder that cannot be opened gives an empty list instead of an exception.
    for (const auto& f : fs::directory_iterator(folder, ec)) {
        if (!f.is_regular_file(ec) || f.path().extension() != ".svg") continue;
        const std::string stem = f.path().stem().string();
        int n = -1;
        auto [p, e] = std::from_chars(stem.data(), stem.data() + stem.size(), n);
        if (e != std::errc() || p != stem.data() + stem.size() || n < 0) {
            log_line("sprites: " + f.path().string() + " is not named <frame>.svg; skipped");
            continue;
        }
        out.emplace_back(n, f.path());
    }
    // Sorting by number puts frame 2 before frame 10, which file name order would not.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// A scale of 0 or less means the display's own scale. Trouble with a single file is logged and
// skipped rather than ending the load, and loading again replaces live sprites of the same name
// under their old ids.
SpriteLoadStats load_sprites(const std::string& dir_name, double texture_scale) {
    const auto t0 = std::chrono::steady_clock::now();
    SpriteLoadStats stats;
    const fs::path dir(dir_name);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        log_line("sprites: no sprite folder at " + dir_name);
        return stats;
    }
    if (texture_scale <= 0) texture_scale = display_texture_scale();
    Renderer* renderer = current_renderer();
    if (!renderer) log_line("sprites: no renderer; sprites get their sizes but no pictures");

    // The index may be split by area ("index.json", "index_play.json",
    // "index_ui.json", ...): every index*.json of the folder counts.
    std::map<std::string, IndexEntry> index;
    std::vector<fs::path> index_files;
    for (const auto& f : fs::directory_iterator(dir, ec)) {
        const std::string n = f.path().filename().string();
        if (f.is_regular_file(ec) && n.rfind("index", 0) == 0 && f.path().extension() == ".json")
            index_files.push_back(f.path());
    }
    // The order decides which index wins for a repeated name: "index.json" sorts before
    // "index_play.json", and that before "index_ui.json". A later entry replaces the earlier one
    // whole; fields are not merged.
    std::sort(index_files.begin(), index_files.end());
    if (index_files.empty()) log_line("sprites: no index in " + dir_name + "; every sprite gets origin (0, 0)");
    for (const fs::path& file : index_files)
        for (auto& [name, entry] : read_index(file)) {
            if (index.count(name)) log_line("sprites: '" + name + "' is in more than one index; " + file.filename().string() + " wins");
            index[name] = entry;
        }

    // Gather the folders and their frame files (sorted, so ids do not depend on the file system).
    std::vector<fs::path> folders;
    for (const auto& f : fs::directory_iterator(dir, ec))
        if (f.is_directory(ec)) folders.push_back(f.path());
    std::sort(folders.begin(), folders.end());

    std::vector<SpriteWork> work;
    std::vector<FrameJob> jobs;
    for (const fs::path& folder : folders) {
        SpriteWork s;
        s.name = folder.filename().string();
        if (auto it = index.find(s.name); it != index.end()) {
            s.entry = it->second;
            // Claimed entries leave the map, so what remains after the loop names sprites that
            // have no folder.
            index.erase(it);
        }
        int expected = 0;
        for (auto& [n, path] : frame_files(folder)) {
            // With files 0, 1 and 3, `expected` is 2 when 3 arrives: the gap is logged and file 3
            // becomes the third frame.
            if (n != expected)
                log_line("sprites: " + s.name + " has no frame " + std::to_string(expected) + "; frame " +
                         std::to_string(n) + " follows frame " + std::to_string(expected - 1));
            expected = n + 1;
            FrameJob j;
            // The sprite is pushed to `work` only after its frames are gathered, so the current
            // size is the index it will get.
            j.sprite = work.size();
            j.number = n;
            j.path = path;
            s.jobs.push_back(jobs.size());
            jobs.push_back(std::move(j));
        }
        work.push_back(std::move(s));
    }
    for (auto& [name, e] : index) log_line("sprites: the index names '" + name + "' but there is no folder for it");

    // Find each sprite's size (its first good frame's) from the root element
    // of every file: the head of a file holds it, and only a file whose head
    // does not is read whole. The rest is read when the frame is drawn.
    constexpr std::size_t kHead = 1024;
    for (SpriteWork& s : work) {
        for (std::size_t ji : s.jobs) {
            FrameJob& j = jobs[ji];
            bool whole = false;
            auto text = read_head(j.path, kHead, whole);
            if (!text) {
                log_line("sprites: cannot read " + j.path.string() + "; frame skipped");
                continue;
            }
            std::string err;
            auto size = svg_size(*text, err);
            // A failure is final only when the head was the whole file; a long comment before the
            // root element can push it past the first 1024 bytes.
            if (!size && !whole) {
                text = read_text(j.path);
                if (!text) {
                    log_line("sprites: cannot read " + j.path.string() + "; frame skipped");
                    continue;
                }
                size = svg_size(*text, err);
            }
            if (!size) {
                log_line("sprites: " + j.path.string() + ": " + err + "; frame skipped");
                continue;
            }
            // The first readable size becomes the sprite's. A later frame of another size is still
            // kept and rasterised to that first size; the tolerance ignores tiny rounding
            // differences.
            if (!s.has_size) {
                s.size = *size;
                s.has_size = true;
            } else if (std::abs(size->x - s.size.x) > 1e-6 || std::abs(size->y - s.size.y) > 1e-6) {
                std::ostringstream m;
                m << "sprites: " << j.path.string() << " is " << size->x << "x" << size->y << ", not " << s.size.x
                  << "x" << s.size.y << " like the sprite's first frame; drawn at the sprite's size";
                log_line(m.str());
            }
            // Frames that do not get this far are counted as failed in the next pass and receive
            // no texture.
            j.ok = true;
        }
    }

    auto& messages = frame_messages();
    for (SpriteWork& s : work) {
        Sprite sp;
        sp.name = s.name;
        sp.width = s.size.x;
        sp.height = s.size.y;
        sp.xorig = s.entry.origin.x;
        sp.yorig = s.entry.origin.y;
        sp.bbox = s.entry.bbox.value_or(Rect{0, 0, s.size.x, s.size.y});
        sp.texture_scale = texture_scale;
        for (std::size_t ji : s.jobs) {
            FrameJob& j = jobs[ji];
            if (!j.ok) {
                ++stats.failed;
                if (!j.error.empty()) log_line("sprites: " + j.path.string() + ": " + j.error + "; frame skipped");
                continue;
            }
            // Without a renderer a usable frame counts neither as loaded nor as failed, and
            // `frames` stays empty.
            if (!renderer) continue;
            // Only the size is known now; the pixels are made when the frame
            // is first drawn, and again if the picture cache let them go.
            const int w = std::max(1, int(std::lround(s.size.x * texture_scale)));
            // A side of 33 units at scale 1.5 gives 49.5 and rounds to 50 pixels. A side of 1 at
            // 0.25 rounds to 0 and is raised to 1, so no texture is asked for with an empty side.
            const int h = std::max(1, int(std::lround(s.size.y * texture_scale)));
            PixelSource normal = frame_source(j.path, w, h);
            Texture* t = renderer->create_lazy_texture(w, h, normal);
            if (!t) {
                ++stats.failed;
                continue;
            }
            // Variants are pushed only after their normal frame succeeded, so the variant lists
            // keep the same order as `frames`.
            sp.frames.push_back(t);
            // The variants wrap the normal source, so making one reads and rasterises the file
            // again on its own.
            if (s.entry.grey)
                sp.grey_frames.push_back(renderer->create_lazy_texture(w, h, [normal] { return image::grey(normal()); }));
            if (s.entry.silhouette)
                sp.silhouette_frames.push_back(
                    renderer->create_lazy_texture(w, h, [normal] { return image::silhouette(normal()); }));
            ++stats.frames;
        }
        if (!s.has_size) log_line("sprites: " + s.name + " has no usable frame");
        // Old messages must go when the entry has none, or a reload would keep those of the
        // earlier load.
        if (s.entry.messages.empty()) messages.erase(s.name);
        else messages[s.name] = s.entry.messages;
        const SpriteId id = sprites().add(std::move(sp));
        // add() may have replaced an image sprite of this name under the same id, which must no
        // longer pass as one.
        image_sprites().erase(id);
        ++stats.sprites;
    }
    stats.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return stats;
}

// The result points into the message table, so it holds only until that name's messages are
// replaced or erased. Null means there is no message for that frame.
const std::string* sprite_frame_message(const Sprite& s, int frame) {
    auto& m = frame_messages();
    if (m.empty()) return nullptr;
    auto it = m.find(s.name);
    if (it == m.end()) return nullptr;
    auto f = it->second.find(frame);
    return f == it->second.end() ? nullptr : &f->second;
}

// ---------------------------------------------------------------- image sprites

namespace {

// Registers a one-frame sprite of a texture `w` × `h` pixels at `scale` pixels a room unit.
SpriteId add_texture_sprite(const std::string& name, Texture* t, int w, int h, Vec2 origin, double scale,
                            ImageKind kind) {
    Sprite s;
    s.name = name;
    // Pixels become room units here: 200 pixels at scale 2 are 100 units wide. The origin is
    // stored as given, already in room units.
    s.width = w / scale;
    s.height = h / scale;
    s.xorig = origin.x;
    s.yorig = origin.y;
    s.bbox = Rect{0, 0, s.width, s.height};
    s.texture_scale = scale;
    s.frames.push_back(t);
    // An empty name never enters the name table, so an anonymous image takes a fresh slot, while a
    // name still in use gets its picture replaced under the same id.
    const SpriteId id = sprites().add(std::move(s));
    // An anonymous sprite is labelled for the state dump, but stays out of the
    // name table: a countdown makes a new image every second.
    if (name.empty()) sprites().at(id)->name = kind == ImageKind::Text ? "(text image)" : "(image)";
    frame_messages().erase(name);
    // The texture pointer is what is_image_sprite later compares with the live sprite's first
    // frame.
    image_sprites()[id] = ImageEntry{kind, t};
    return id;
}

}  // namespace

// Makes the texture at once from finished pixels. Without a renderer, for an empty image or when
// the texture cannot be made, it returns no_sprite and registers nothing.
SpriteId add_image_sprite(const std::string& name, const RgbaImage& image, Vec2 origin, double scale,
                          ImageKind kind) {
    Renderer* r = current_renderer();
    if (!r || image.width <= 0 || image.height <= 0) return no_sprite;
    if (scale <= 0) scale = 1;
    Texture* t = r->create_texture(image);
    if (!t) return no_sprite;
    return add_texture_sprite(name, t, image.width, image.height, origin, scale, kind);
}

// Follows the same path as add_image_sprite, but hands `make` to the renderer to produce the
// pixels later, so the size must be known up front.
SpriteId add_lazy_image_sprite(const std::string& name, int w, int h, PixelSource make, Vec2 origin, double scale,
                               ImageKind kind) {
    Renderer* r = current_renderer();
    if (!r || w <= 0 || h <= 0) return no_sprite;
    if (scale <= 0) scale = 1;
    Texture* t = r->create_lazy_texture(w, h, std::move(make));
    if (!t) return no_sprite;
    return add_texture_sprite(name, t, w, h, origin, scale, kind);
}

// Gathers the normal frames of the live sprites among `ids` and passes them to the renderer in one
// call. Unknown or removed ids are skipped, and grey and silhouette variants are left out.
void warm_sprites(const std::vector<SpriteId>& ids) {
    Renderer* r = current_renderer();
    if (!r) return;
    std::vector<Texture*> textures;
    for (SpriteId id : ids)
        if (const Sprite* s = sprites().at(id)) textures.insert(textures.end(), s->frames.begin(), s->frames.end());
    if (!textures.empty()) r->warm(textures);
}

// An entry in the table is not enough: the sprite must be live and its first frame must still be
// the texture recorded at registration.
bool is_image_sprite(SpriteId id, ImageKind kind) {
    auto it = image_sprites().find(id);
    if (it == image_sprites().end() || it->second.kind != kind) return false;
    const Sprite* s = sprites().at(id);
    return s && !s->frames.empty() && s->frames.front() == it->second.frame;
}

// Checks before freeing, so a wrong kind or an id already freed is logged and leaves the registry
// and `id` unchanged. On success the caller's id becomes no_sprite; copies held elsewhere are not
// reset, but fail the check now that the entry is gone.
bool free_image_sprite(SpriteId& id, ImageKind kind, const char* what) {
    if (!is_image_sprite(id, kind)) {
        log_line(std::string(what) + ": sprite " + std::to_string(id) + " is not a live " +
                 (kind == ImageKind::Text ? "text image" : "image sprite") + " (freed twice?); nothing freed");
        return false;
    }
    image_sprites().erase(id);
    sprites().remove(id);
    id = no_sprite;
    return true;
}

bool delete_image_sprite(SpriteId& id) { return free_image_sprite(id, ImageKind::Image, "delete_image_sprite"); }

}  // namespace engine
