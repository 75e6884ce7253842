/*
 * Turns skeleton JSON into animations built from timed frames of sprite pieces, and plays them.
 * The parser checks the data and is handed to an asset library, which the players look skeletons
 * up in by name. A player holds a pointer to its skeleton plus its own clock, animation name and
 * skin name; update() moves the clock, frame_index() derives the frame from it, and pose() places
 * that frame's pieces for draw(). No frame number is stored, so anything that changes the clock or
 * the animation changes the picture with it.
 */
#include "engine/skeleton.h"

#include <cmath>

#include "engine/anim_assets.h"
#include "engine/gfx.h"
#include "engine/log.h"

namespace engine {

// Summed afresh on each call, in the same unit as the player's clock, which update() moves by its
// speed.
double SkeletonAnimation::duration() const {
    double d = 0;
    for (const SkeletonFrame& f : frames) d += f.time;
    return d;
}

namespace {

// Keys that are absent leave the piece's default values alone. On failure the piece may be half
// filled, so the callers drop it and put their own location in front of the error text.
bool read_piece(const nlohmann::json& j, SkeletonPiece& p, std::string& error) {
    if (!j.is_object() || !j.contains("sprite") || !j["sprite"].is_string()) {
        error = "a piece needs a \"sprite\" name";
        return false;
    }
    p.sprite = j["sprite"].get<std::string>();
    if (j.contains("frame")) {
        if (!j["frame"].is_number_integer()) return (error = "\"frame\" must be a whole number", false);
        p.frame = j["frame"].get<int>();
    }
    struct Field {
        const char* key;
        double* out;
    };
    for (Field f : {Field{"x", &p.x}, Field{"y", &p.y}, Field{"xscale", &p.xscale}, Field{"yscale", &p.yscale},
                    Field{"angle", &p.angle}, Field{"alpha", &p.alpha}}) {
        if (!j.contains(f.key)) continue;
        if (!j[f.key].is_number()) return (error = std::string("\"") + f.key + "\" must be a number", false);
        *f.out = j[f.key].get<double>();
    }
    return true;
}

// Stops at the first mistake with a text naming the animation, frame or skin. The player relies on
// what is enforced here: an animation has at least one frame, and a given frame time is above 0.
std::optional<Skeleton> parse_skeleton(const std::string& name, const nlohmann::json& j, std::string& error) {
    if (!j.is_object() || !j.contains("animations") || !j["animations"].is_object()) {
        error = "a skeleton needs an \"animations\" object";
        return std::nullopt;
    }
    Skeleton s;
    s.name = name;
    for (const auto& [anim_name, a] : j["animations"].items()) {
        const std::string where = "animation '" + anim_name + "'";
        if (!a.is_object() || !a.contains("frames") || !a["frames"].is_array() || a["frames"].empty()) {
            error = where + " needs a non-empty \"frames\" list";
            return std::nullopt;
        }
        SkeletonAnimation anim;
        anim.name = anim_name;
        if (a.contains("loop")) {
            if (!a["loop"].is_boolean()) return error = where + ": \"loop\" must be true or false", std::nullopt;
            anim.loop = a["loop"].get<bool>();
        }
        for (const auto& f : a["frames"]) {
            // The size before the push is the index of the frame being read, so messages count
            // frames from 0.
            const std::string fw = where + " frame " + std::to_string(anim.frames.size());
            SkeletonFrame frame;
            if (f.is_object() && f.contains("time")) {
                if (!f["time"].is_number() || f["time"].get<double>() <= 0)
                    return error = fw + ": \"time\" must be a number above 0", std::nullopt;
                frame.time = f["time"].get<double>();
            }
            std::string e;
            // A frame is either an object with a "parts" list or, in the short form, a single
            // piece itself; "time" may stand beside either. An empty "parts" list is accepted and
            // gives a frame that shows nothing.
            if (f.is_object() && f.contains("parts")) {
                if (!f["parts"].is_array()) return error = fw + ": \"parts\" must be a list", std::nullopt;
                for (const auto& pj : f["parts"]) {
                    SkeletonPiece p;
                    if (!read_piece(pj, p, e)) return error = fw + ": " + e, std::nullopt;
                    frame.pieces.push_back(std::move(p));
                }
            } else {
                SkeletonPiece p;
                if (!read_piece(f, p, e)) return error = fw + ": " + e, std::nullopt;
                frame.pieces.push_back(std::move(p));
            }
            anim.frames.push_back(std::move(frame));
        }
        s.animations[anim_name] = std::move(anim);
    }
    if (s.animations.empty()) {
        error = "a skeleton needs at least one animation";
        return std::nullopt;
    }
    if (j.contains("skins")) {
        if (!j["skins"].is_object()) return error = "\"skins\" must be an object", std::nullopt;
        for (const auto& [skin_name, k] : j["skins"].items()) {
            const std::string where = "skin '" + skin_name + "'";
            SkeletonSkin skin;
            if (!k.is_object()) return error = where + " must be an object", std::nullopt;
            if (k.contains("replace")) {
                if (!k["replace"].is_object()) return error = where + ": \"replace\" must be an object", std::nullopt;
                // The names are not compared with the pieces here; one that matches no piece's
                // sprite simply has no effect in pose().
                for (const auto& [from, to] : k["replace"].items()) {
                    if (!to.is_string()) return error = where + ": replacement of '" + from + "' is not a name", std::nullopt;
                    skin.replace[from] = to.get<std::string>();
                }
            }
            if (k.contains("frame_offset")) {
                if (!k["frame_offset"].is_number_integer())
                    return error = where + ": \"frame_offset\" must be a whole number", std::nullopt;
                skin.frame_offset = k["frame_offset"].get<int>();
            }
            s.skins[skin_name] = std::move(skin);
        }
    }
    // The fallback dereferences begin() even when the key is present, so the check for an empty
    // animation list has to come first.
    s.default_animation = j.value("default_animation", s.animations.begin()->first);
    if (!s.animations.count(s.default_animation)) {
        error = "default_animation '" + s.default_animation + "' is not one of its animations";
        return std::nullopt;
    }
    return s;
}

detail::AssetLibrary<Skeleton>& library() {
    static detail::AssetLibrary<Skeleton> lib("skeleton", "skeletons", &parse_skeleton);
    return lib;
}

}  // namespace

const Skeleton* skeleton_get(const std::string& name) { return library().find(name); }

bool skeleton_define(const std::string& name, const nlohmann::json& j) { return library().define(name, j); }

void set_skeleton_folder(const std::filesystem::path& folder) { library().set_folder(folder); }

// ---------------------------------------------------------------- the player

SkeletonPlayer::SkeletonPlayer(const std::string& skeleton_name) { set_skeleton(skeleton_name); }

// The name is kept even when the lookup fails, for later log lines. The skin name is left as it
// was: it applies again if the new skeleton has a skin of that name, and pose() ignores it
// otherwise.
bool SkeletonPlayer::set_skeleton(const std::string& name) {
    skeleton_name_ = name;
    skeleton_ = skeleton_get(name);
    animation_.clear();
    time_ = 0;
    finished_ = ended_ = false;
    if (!skeleton_) return false;
    animation_ = skeleton_->default_animation;
    return true;
}

const SkeletonAnimation* SkeletonPlayer::current() const {
    if (!skeleton_) return nullptr;
    auto it = skeleton_->animations.find(animation_);
    return it == skeleton_->animations.end() ? nullptr : &it->second;
}

bool SkeletonPlayer::has_animation(const std::string& name) const {
    return skeleton_ && skeleton_->animations.count(name) > 0;
}

bool SkeletonPlayer::set_animation(const std::string& name, bool restart) {
    if (!has_animation(name)) {
        log_line("skeleton '" + skeleton_name_ + "' has no animation '" + name + "'");
        return false;
    }
    // Asking for the animation already playing succeeds without touching the clock, so game code
    // can ask every frame. One that has finished stays finished unless restart is set.
    if (name == animation_ && !restart) return true;
    animation_ = name;
    time_ = 0;
    finished_ = false;
    return true;
}

bool SkeletonPlayer::set_skin(const std::string& name) {
    if (!skeleton_ || !skeleton_->skins.count(name)) {
        log_line("skeleton '" + skeleton_name_ + "' has no skin '" + name + "'");
        return false;
    }
    skin_ = name;
    return true;
}

void SkeletonPlayer::update() {
    // Cleared before the early return, so the flag lasts only until the next update, even a paused
    // one.
    ended_ = false;
    const SkeletonAnimation* a = current();
    if (!a || !playing || finished_ || speed == 0) return;
    const double total = a->duration();
    time_ += speed;
    if (time_ >= total || time_ < 0) {
        if (a->loop) {
            // With a total of 10, 9 plus speed 3 gives 12 and wraps to 2. Backwards, 1 with speed
            // -3 gives -2; fmod keeps the sign, so the total is added to reach 8.
            time_ = std::fmod(time_, total);
            if (time_ < 0) time_ += total;
        } else {
            // Played backwards, the animation rests at 0. As set_animation() also starts at 0, a
            // negative speed finishes a non-looping one on its first update unless
            // set_frame_index() moves it on beforehand.
            time_ = speed > 0 ? total : 0;
            finished_ = true;
        }
        ended_ = true;
        // Called last, when the clock and flags are settled, so the callback can start another
        // animation without this update overwriting it.
        if (on_end) on_end();
    }
}

int SkeletonPlayer::frame_count() const {
    const SkeletonAnimation* a = current();
    return a ? int(a->frames.size()) : 0;
}

int SkeletonPlayer::frame_index() const {
    const SkeletonAnimation* a = current();
    if (!a) return 0;
    double t = 0;
    for (std::size_t i = 0; i < a->frames.size(); ++i) {
        t += a->frames[i].time;
        // A boundary belongs to the later frame: with times 2 and 3, clock 1.5 gives frame 0 and
        // clock 2 gives frame 1.
        if (time_ < t) return int(i);
    }
    // Reached when a non-looping animation rests at its full duration, which holds the last frame
    // on show.
    return int(a->frames.size()) - 1;
}

// Puts the clock at the start of the frame: with times 2, 3 and 4, index 2 gives 5. Indexes out of
// range are clamped, and a finished animation can run on from here.
void SkeletonPlayer::set_frame_index(int index) {
    const SkeletonAnimation* a = current();
    if (!a) return;
    index = std::clamp(index, 0, int(a->frames.size()) - 1);
    time_ = 0;
    for (int i = 0; i < index; ++i) time_ += a->frames[std::size_t(i)].time;
    finished_ = false;
}

std::vector<PlacedPiece> SkeletonPlayer::pose(double x, double y, double xscale, double yscale, double angle,
                                              Color tint, double alpha) const {
    std::vector<PlacedPiece> out;
    const SkeletonAnimation* a = current();
    if (!a) return out;
    const SkeletonSkin* skin = nullptr;
    if (auto it = skeleton_->skins.find(skin_); it != skeleton_->skins.end()) skin = &it->second;
    // Mirroring along one axis turns every piece the other way.
    const bool mirrored = (xscale < 0) != (yscale < 0);
    const double c = std::cos(degtorad(angle)), s = std::sin(degtorad(angle));
    for (const SkeletonPiece& p : a->frames[std::size_t(frame_index())].pieces) {
        PlacedPiece q;
        std::string sprite = p.sprite;
        q.frame = p.frame;
        if (skin) {
            // Replaced once, not in a chain; the frame offset below goes to every piece, replaced
            // or not.
            if (auto r = skin->replace.find(sprite); r != skin->replace.end()) sprite = r->second;
            q.frame += skin->frame_offset;
        }
        q.sprite = sprites().get(sprite);
        // Offsets are scaled before they are turned. At angle 90 an offset of (10, 0) lands at (x,
        // y - 10), a counterclockwise turn where y grows downward.
        const double ox = p.x * xscale, oy = p.y * yscale;
        q.x = x + ox * c + oy * s;
        q.y = y - ox * s + oy * c;
        q.xscale = xscale * p.xscale;
        q.yscale = yscale * p.yscale;
        // With xscale -1, angle 10 and a piece angle of 30 the result is -20. When both scales are
        // negative the piece angle keeps its sign, as that is a half turn and not a mirror image.
        q.angle = angle + (mirrored ? -p.angle : p.angle);
        q.alpha = alpha * p.alpha;
        q.tint = tint;
        out.push_back(q);
    }
    return out;
}

void SkeletonPlayer::draw(double x, double y, double xscale, double yscale, double angle, Color tint,
                          double alpha) const {
    // Pieces are drawn in list order, so later ones cover earlier ones.
    for (const PlacedPiece& q : pose(x, y, xscale, yscale, angle, tint, alpha))
        gfx::sprite_ext(q.sprite, q.frame, q.x, q.y, q.xscale, q.yscale, q.angle, q.tint, q.alpha);
}

}  // namespace engine
