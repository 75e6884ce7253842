/*
 * Turns control points into a list of samples with running distances, and moves instances along it
 * by distance travelled. The samples are a cache: edits mark it stale, and the next length or
 * position query rebuilds it. A room gets a table of followers, itself an instance, at the first
 * path_start there; it maps instance ids to their progress. path_start adds an entry, follow_path
 * advances it by one step, and path_stop or the end of the path removes it. A shared count of
 * entries must change with every insertion and removal.
 */
#include "engine/path.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/anim_assets.h"
#include "engine/game.h"
#include "engine/instance.h"
#include "engine/log.h"
#include "engine/room.h"

namespace engine {

// ---------------------------------------------------------------- geometry

Path::Path(std::vector<Point> points, bool smooth, bool closed)
    : points_(std::move(points)), smooth_(smooth), closed_(closed) {}

// Only marks the samples stale, so adding many points in a row costs a single rebuild at the next
// query.
void Path::add_point(double x, double y, double speed) {
    points_.push_back({x, y, speed});
    dirty_ = true;
}

void Path::clear() {
    points_.clear();
    dirty_ = true;
}

void Path::set_smooth(bool on) {
    smooth_ = on;
    dirty_ = true;
}

void Path::set_closed(bool on) {
    closed_ = on;
    dirty_ = true;
}

// Fills samples_ with distances that never decrease, which the binary search in sample_at relies
// on. Four points on a smooth open path give 1 + 3 * 24 = 73 samples; closed, 1 + 4 * 24 = 97.
void Path::rebuild() const {
    dirty_ = false;
    samples_.clear();
    const std::size_t n = points_.size();
    if (n == 0) return;
    auto push = [&](double x, double y, double speed) {
        double d = 0;
        if (!samples_.empty()) d = samples_.back().distance + std::hypot(x - samples_.back().x, y - samples_.back().y);
        samples_.push_back({x, y, speed, d});
    };
    push(points_[0].x, points_[0].y, points_[0].speed);
    // A closed path has one more segment, from the last point back to the first. n is at least 1
    // here, so n - 1 cannot wrap.
    const std::size_t segments = closed_ ? n : n - 1;
    if (n == 1) return;
    // Neighbours past the ends: a closed path wraps round (with 4 points, -1 gives 3 and 5 gives
    // 1), an open one repeats its end point. The remainder is taken twice because % keeps the sign
    // of a negative index.
    auto at = [&](long i) -> const Point& {
        if (closed_) return points_[std::size_t(((i % long(n)) + long(n)) % long(n))];
        return points_[std::size_t(std::clamp(i, 0L, long(n) - 1))];
    };
    constexpr int kSteps = 24;   // per smooth segment
    for (std::size_t s = 0; s < segments; ++s) {
        const Point& p1 = at(long(s));
        const Point& p2 = at(long(s) + 1);
        if (!smooth_) {
            push(p2.x, p2.y, p2.speed);
            continue;
        }
        const Point& p0 = at(long(s) - 1);
        const Point& p3 = at(long(s) + 2);
        for (int k = 1; k <= kSteps; ++k) {
            const double t = double(k) / kSteps, t2 = t * t, t3 = t2 * t;
            // A Catmull-Rom spline: it yields b at t = 0 and c at t = 1, so the curve passes
            // through the control points, while a and d shape the bend.
            auto cr = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
            };
            // Speed is blended linearly, so unlike the curve it cannot overshoot the two points'
            // values.
            push(cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y), p1.speed + (p2.speed - p1.speed) * t);
        }
    }
}

double Path::length() const {
    if (dirty_) rebuild();
    return samples_.empty() ? 0 : samples_.back().distance;
}

// Distances outside the path give its first or last sample; a path without points gives the origin
// at speed 100.
Path::Sample Path::sample_at(double distance) const {
    if (dirty_) rebuild();
    if (samples_.empty()) return {0, 0, 100, 0};
    if (distance <= 0 || samples_.size() == 1) return samples_.front();
    if (distance >= samples_.back().distance) return samples_.back();
    // Finds the first sample strictly beyond the distance. The checks above ensure that it exists
    // and has one before it. With samples at 0, 10 and 30, distance 15 lies between the last two
    // at t = 0.25.
    auto it = std::upper_bound(samples_.begin(), samples_.end(), distance,
                               [](double d, const Sample& s) { return d < s.distance; });
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const double span = b.distance - a.distance;
    const double t = span > 0 ? (distance - a.distance) / span : 0;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.speed + (b.speed - a.speed) * t, distance};
}

// The fraction is of the length, not of the point count: 0.5 is halfway by distance however the
// points are spaced.
Vec2 Path::position_at(double fraction) const {
    const Sample s = sample_at(std::clamp(fraction, 0.0, 1.0) * length());
    return {s.x, s.y};
}

double Path::speed_at(double fraction) const { return sample_at(std::clamp(fraction, 0.0, 1.0) * length()).speed; }

// Builds into a local path and moves it to out at the very end, so out is untouched on failure. An
// empty point list is accepted.
bool Path::from_json(const nlohmann::json& j, Path& out, std::string& error) {
    if (!j.is_object() || !j.contains("points") || !j["points"].is_array()) {
        error = "a path needs an object with a \"points\" list";
        return false;
    }
    Path p;
    for (const auto& pt : j["points"]) {
        const bool ok = pt.is_array() && (pt.size() == 2 || pt.size() == 3) &&
                        std::all_of(pt.begin(), pt.end(), [](const nlohmann::json& v) { return v.is_number(); });
        if (!ok) {
            error = "point " + std::to_string(p.points_.size()) + " is not [x, y] or [x, y, speed]";
            return false;
        }
        p.add_point(pt[0].get<double>(), pt[1].get<double>(), pt.size() == 3 ? pt[2].get<double>() : 100.0);
    }
    // Checked first because value() throws when a key is present with another type.
    for (const char* key : {"smooth", "closed"})
        if (j.contains(key) && !j[key].is_boolean()) {
            error = std::string("\"") + key + "\" must be true or false";
            return false;
        }
    p.set_smooth(j.value("smooth", false));
    p.set_closed(j.value("closed", false));
    out = std::move(p);
    return true;
}

namespace {

std::optional<Path> parse_path(const std::string&, const nlohmann::json& j, std::string& error) {
    Path p;
    if (!Path::from_json(j, p, error)) return std::nullopt;
    return p;
}

detail::AssetLibrary<Path>& library() {
    static detail::AssetLibrary<Path> lib("path", "paths", &parse_path);
    return lib;
}

// ---------------------------------------------------------------- following

struct Follow {
    // The follower's own copy, so later changes to the path given to path_start do not reach it.
    Path path;
    double speed = 0;
    PathEnd end = PathEnd::Stop;
    double ox = 0, oy = 0;     // where the path's own origin lies in the room
    double distance = 0;       // along the path
};

int g_followers = 0;   // across every table: lets the loop skip the look-up when nobody follows

// The room's table of followers.
class path_table : public Instance {
    OBJECT(path_table, Instance)
    ~path_table() override { g_followers -= int(follows.size()); }
    void draw() override {}
    // One entry per instance id. When the table is destroyed, its remaining entries are taken off
    // g_followers.
    std::unordered_map<int, Follow> follows;
};

}  // namespace

const TypeInfo& path_table::static_type() {
    static const TypeInfo info{"path_table", &Instance::static_type(), {}};
    return info;
}

namespace {

// With make false the result may be nullptr; with make true the search goes ahead even in a room
// noted as bare, and a table is created if none is found.
path_table* table_of(Room& room, bool make) {
    // The last table found, checked again each time: rooms and games come and go.
    static int cached_id = 0;
    // A room found without a table is not searched again in the same frame
    // (followers elsewhere, say in a kept room, would make every instance look).
    static const Room* bare_room = nullptr;
    static int bare_frame = -1;
    // The id is looked up afresh instead of keeping a pointer, which would dangle once the table
    // is gone. A table of another room is turned down.
    if (cached_id)
        if (auto* t = dynamic_cast<path_table*>(find_instance(cached_id)); t && &t->room() == &room) return t;
    if (!make && bare_room == &room && bare_frame == game().frame()) return nullptr;
    if (path_table* t = room.first<path_table>()) {
        cached_id = t->id();
        return t;
    }
    if (!make) {
        bare_room = &room;
        bare_frame = game().frame();
        return nullptr;
    }
    path_table& t = room.create<path_table>(0, 0, 0);
    cached_id = t.id();
    return &t;
}

// The pointer stays good until the entry is erased, even if other followers are added.
Follow* follow_of(const Instance& inst) {
    if (g_followers == 0 || !inst.alive()) return nullptr;
    path_table* t = table_of(inst.room(), false);
    if (!t) return nullptr;
    auto it = t->follows.find(inst.id());
    return it == t->follows.end() ? nullptr : &it->second;
}

// Sets the position outright from origin plus path point, so other movement of the instance does
// not add up while it follows.
void place(Instance& inst, const Follow& f) {
    const double len = f.path.length();
    const Vec2 p = f.path.position_at(len > 0 ? f.distance / len : 0);
    inst.x = f.ox + p.x;
    inst.y = f.oy + p.y;
}

}  // namespace

const Path& path_get(const std::string& name) {
    static const Path empty;
    const Path* p = library().find(name);
    return p ? *p : empty;
}

bool path_define(const std::string& name, const nlohmann::json& j) { return library().define(name, j); }

void set_path_folder(const std::filesystem::path& folder) { library().set_folder(folder); }

// Starting again while following replaces the old entry and leaves the count as it was.
void path_start(Instance& inst, const Path& path, double speed, PathEnd end, bool absolute, double start_fraction) {
    if (path.empty()) {
        log_line("path_start: " + inst.object_name() + " was given a path without points");
        return;
    }
    path_table* t = table_of(inst.room(), true);
    Follow f;
    f.path = path;
    f.speed = speed;
    f.end = end;
    const double frac = std::clamp(start_fraction, 0.0, 1.0);
    f.distance = frac * path.length();
    // Shifts the path so that its starting point falls on the instance: at (200, 100) with path
    // point (50, 20), the origin becomes (150, 80). An absolute path keeps origin (0, 0), and the
    // instance jumps to it.
    if (!absolute) {
        const Vec2 p = path.position_at(frac);
        f.ox = inst.x - p.x;
        f.oy = inst.y - p.y;
    }
    auto [it, added] = t->follows.insert_or_assign(inst.id(), std::move(f));
    if (added) ++g_followers;
    place(inst, it->second);
}

// Finding an entry first proves that the table exists, so the second look-up can be dereferenced,
// and the count drops only for a real removal.
void path_stop(Instance& inst) {
    if (!follow_of(inst)) return;
    table_of(inst.room(), false)->follows.erase(inst.id());
    --g_followers;
}

bool path_following(const Instance& inst) { return follow_of(inst) != nullptr; }

// Gives 0 when not following, but 1 for a path of zero length, which counts as completed.
double path_position(const Instance& inst) {
    const Follow* f = follow_of(inst);
    if (!f) return 0;
    const double len = f->path.length();
    return len > 0 ? f->distance / len : 1;
}

void path_set_position(Instance& inst, double fraction) {
    if (Follow* f = follow_of(inst)) {
        f->distance = std::clamp(fraction, 0.0, 1.0) * f->path.length();
        place(inst, *f);
    }
}

double path_speed(const Instance& inst) {
    const Follow* f = follow_of(inst);
    return f ? f->speed : 0;
}

void path_set_speed(Instance& inst, double speed) {
    if (Follow* f = follow_of(inst)) f->speed = speed;
}

// Moves by speed scaled by the path's speed at the old position, as a percentage: speed 4 where
// the path says 50 moves 2 units. A negative speed runs towards the start, which is then the end
// that matters.
void follow_path(Instance& inst) {
    Follow* f = follow_of(inst);
    if (!f) return;
    const double len = f->path.length();
    f->distance += f->speed * f->path.speed_at(len > 0 ? f->distance / len : 0) / 100.0;

    // The tolerance grows with the length, so rounding in the summed distances does not leave a
    // follower a hair short of the end for another step.
    const double eps = 1e-9 * std::max(1.0, len);
    const bool at_end = f->speed >= 0 ? f->distance >= len - eps : f->distance <= eps;
    if (!at_end) {
        place(inst, *f);
        return;
    }
    const bool forward = f->speed >= 0;
    const double over = forward ? f->distance - len : -f->distance;   // past the end
    // The overshoot is carried into the next lap to keep the pace even. On a length of 100,
    // distance 250 is 150 over and carries 50. The max is needed as the tolerance can make over
    // slightly negative.
    const double carry = len > 0 ? std::fmod(std::max(0.0, over), len) : 0;
    switch (f->end) {
        case PathEnd::Stop:
            f->distance = forward ? len : 0;
            place(inst, *f);
            // Erases the entry f points to, so placing comes first and f must not be used
            // afterwards.
            path_stop(inst);
            break;
        case PathEnd::Restart:
            f->distance = forward ? carry : len - carry;
            place(inst, *f);
            break;
        // Moves the origin by the vector between the path's ends, so the next lap begins where
        // this one finished. On a closed path the ends coincide and the origin stays put.
        case PathEnd::Continue: {
            const Vec2 a = f->path.position_at(0), b = f->path.position_at(1);
            const double sign = forward ? 1 : -1;
            f->ox += sign * (b.x - a.x);
            f->oy += sign * (b.y - a.y);
            f->distance = forward ? carry : len - carry;
            place(inst, *f);
            break;
        }
        // Reflects the overshoot: distance 110 on a length of 100 becomes 90, heading back.
        case PathEnd::Reverse:
            f->speed = -f->speed;
            f->distance = forward ? len - carry : carry;
            place(inst, *f);
            break;
    }
    // Called last, when f is no longer needed, so the handler may start or stop a path on this
    // instance.
    inst.path_end();
}

}  // namespace engine
