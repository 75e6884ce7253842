/*
 * Turns JSON channel lists into curves and serves them by name or number. Lookups go through one
 * shared library, which is given `parse_curve` to build a curve from JSON; points are sorted when
 * a channel is constructed and interpolated only when `value` is called. A curve that is not found
 * becomes an empty one, and a missing or empty channel becomes the shared straight line, so
 * callers can chain the calls without checks.
 */
#include "engine/anim_curve.h"

#include <algorithm>
#include <map>

#include "engine/anim_assets.h"
#include "engine/log.h"

namespace engine {

namespace {

const AnimChannel& straight_line() {
    static const AnimChannel line("fallback", CurveKind::Linear, {{0, 0}, {1, 1}});
    return line;
}

// One bad channel rejects the whole curve. Only good channels are pushed, so `channels.size()` is
// the position of the failing one: if the third is malformed, the error starts with "channel 2: ".
std::optional<AnimCurve> parse_curve(const std::string& name, const nlohmann::json& j, std::string& error) {
    if (!j.is_object() || !j.contains("channels") || !j["channels"].is_array()) {
        error = "needs an object with a \"channels\" list";
        return std::nullopt;
    }
    std::vector<AnimChannel> channels;
    for (const auto& c : j["channels"]) {
        AnimChannel ch;
        if (!AnimChannel::from_json(c, ch, error)) {
            error = "channel " + std::to_string(channels.size()) + ": " + error;
            return std::nullopt;
        }
        channels.push_back(std::move(ch));
    }
    return AnimCurve(name, std::move(channels));
}

detail::AssetLibrary<AnimCurve>& library() {
    static detail::AssetLibrary<AnimCurve> lib("curve", "curves", &parse_curve);
    return lib;
}

const AnimCurve& empty_curve(const std::string& name) {
    // Keeps one empty curve per name, since each remembers which missing channels it has logged.
    // Map nodes do not move when others are added, so references returned earlier stay valid.
    static std::map<std::string, AnimCurve> empties;
    auto it = empties.find(name);
    if (it == empties.end()) it = empties.emplace(name, AnimCurve(name, {})).first;
    return it->second;
}

}  // namespace

AnimChannel::AnimChannel(std::string name, CurveKind kind, std::vector<CurvePoint> points)
    : name_(std::move(name)), kind_(kind), points_(std::move(points)) {
    // Stable, so points with equal x keep their file order and can form a jump: with [0, 0], [0.5,
    // 0], [0.5, 1], [1, 1], `value(0.5)` starts from the later of the two and gives 1.
    std::stable_sort(points_.begin(), points_.end(), [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; });
}

double AnimChannel::value(double x) const {
    const std::size_t n = points_.size();
    if (n == 0) return 0;
    if (n == 1 || x <= points_.front().x) return points_.front().value;
    // The search below relies on this test: an x at or past the last point would have no point i +
    // 1 to read.
    if (x >= points_.back().x) return points_.back().value;
    // The segment [i, i+1] holding x.
    std::size_t i = std::upper_bound(points_.begin(), points_.end(), x,
                                     [](double v, const CurvePoint& p) { return v < p.x; }) -
                    points_.begin() - 1;
    const CurvePoint& a = points_[i];
    const CurvePoint& b = points_[i + 1];
    const double h = b.x - a.x;
    if (h <= 0) return b.value;
    const double t = (x - a.x) / h;
    if (kind_ == CurveKind::Linear) return a.value + (b.value - a.value) * t;

    // Cubic Hermite with Catmull-Rom slopes (per unit of x); at an end the
    // point counts twice, which halves the one-sided slope.
    auto slope = [&](std::size_t k) {
        if (k == 0) return (points_[1].value - points_[0].value) / (2 * (points_[1].x - points_[0].x));
        if (k == n - 1)
            return (points_[n - 1].value - points_[n - 2].value) / (2 * (points_[n - 1].x - points_[n - 2].x));
        const double dx = points_[k + 1].x - points_[k - 1].x;
        return dx > 0 ? (points_[k + 1].value - points_[k - 1].value) / dx : 0.0;
    };
    // Slopes are per unit of x while the cubic runs on t from 0 to 1, so they are scaled by the
    // segment width. For a smooth channel with points (0, 0) and (1, 1) both come to 0.5, and x =
    // 0.25 gives about 0.203 where a linear channel gives 0.25.
    const double m0 = slope(i) * h, m1 = slope(i + 1) * h;
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * a.value + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * b.value +
           (t3 - t2) * m1;
}

bool AnimChannel::kind_from_text(const std::string& text, CurveKind& out) {
    if (text == "linear") out = CurveKind::Linear;
    else if (text == "smooth") out = CurveKind::Smooth;
    else return false;
    return true;
}

bool AnimChannel::points_from_json(const nlohmann::json& j, std::vector<CurvePoint>& out, std::string& error) {
    if (!j.is_array()) {
        error = "points must be a list of [x, value] pairs";
        return false;
    }
    // Cleared first, because the size of `out` numbers the point in the error text. An empty list
    // passes; the channel lookups then treat the channel as missing.
    out.clear();
    for (const auto& p : j) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
            error = "point " + std::to_string(out.size()) + " is not an [x, value] pair of numbers";
            return false;
        }
        out.push_back({p[0].get<double>(), p[1].get<double>()});
    }
    return true;
}

bool AnimChannel::from_json(const nlohmann::json& j, AnimChannel& out, std::string& error) {
    if (!j.is_object()) {
        error = "a channel must be an object with \"points\"";
        return false;
    }
    CurveKind kind = CurveKind::Linear;
    if (j.contains("type")) {
        if (!j["type"].is_string() || !kind_from_text(j["type"].get<std::string>(), kind)) {
            error = "type must be \"linear\" or \"smooth\"";
            return false;
        }
    }
    std::vector<CurvePoint> points;
    // Absent "points" become null here, which is not an array and so fails with the list error.
    // `out` is written only after the checks, so a failure leaves it as it was.
    if (!points_from_json(j.value("points", nlohmann::json()), points, error)) return false;
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    out = AnimChannel(std::move(name), kind, std::move(points));
    return true;
}

AnimCurve::AnimCurve(std::string name, std::vector<AnimChannel> channels)
    : name_(std::move(name)), channels_(std::move(channels)) {}

// The text is the key of the once-only log, kept per curve. Names arrive quoted, so channel 0 and
// a channel named "0" are logged separately.
void AnimCurve::warn(const std::string& what) const {
    if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
    warned_.push_back(what);
    log_line("curve '" + name_ + "' has no channel " + what + ": using a straight line");
}

const AnimChannel& AnimCurve::channel(int index) const {
    if (index >= 0 && index < channel_count() && !channels_[index].empty()) return channels_[index];
    warn(std::to_string(index));
    return straight_line();
}

const AnimChannel& AnimCurve::channel(const std::string& name) const {
    for (const AnimChannel& c : channels_)
        if (c.name() == name && !c.empty()) return c;
    warn("'" + name + "'");
    return straight_line();
}

const AnimCurve& anim_curve(const std::string& name) {
    const AnimCurve* c = library().find(name);
    return c ? *c : empty_curve(name);
}

const AnimCurve& anim_curve(int number) {
    const AnimCurve* c = library().find(number);
    return c ? *c : empty_curve("#" + std::to_string(number));
}

bool anim_curve_define(const std::string& name, const nlohmann::json& j) { return library().define(name, j); }

void set_anim_curve_folder(const std::filesystem::path& folder) { library().set_folder(folder); }

}  // namespace engine
