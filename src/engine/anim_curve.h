#pragma once
// Animation curves: easing shapes kept as data, read by game code as
// `anim_curve(4).channel(0).value(t)`.
//
// File: data/curves/<name>.json, found by name or by number (its "id", or a
// file named "<number>.json"):
//
//   {
//     "id": 4,
//     "channels": [
//       {"name": "x",     "type": "smooth", "points": [[0, 0], [0.6, 0.9], [1, 1]]},
//       {"name": "y",     "type": "linear", "points": [[0, 0], [1, 1]]},
//       {"name": "scale",                   "points": [[0, 1], [0.5, 1.4], [1, 0.6]]}
//     ]
//   }
//
// A point is [x, value]; x usually runs 0..1 but any increasing range works.
// "type" is "linear" (the default: straight between the points) or "smooth"
// (a cubic through every point: Catmull-Rom tangents, with the end tangents
// taken as if the end points were doubled, so a two-point smooth channel
// eases in and out). Before the first point and after the last the value
// holds. Points are sorted by x when read.
//
// Fallbacks: an unknown curve, channel or malformed file logs once and reads
// as the straight line 0 -> 1 (value(x) = x clamped to 0..1), so a flight
// still arrives.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

enum class CurveKind { Linear, Smooth };

struct CurvePoint {
    double x = 0, value = 0;
};

class AnimChannel {
public:
    AnimChannel() = default;
    AnimChannel(std::string name, CurveKind kind, std::vector<CurvePoint> points);

    const std::string& name() const { return name_; }
    CurveKind kind() const { return kind_; }
    const std::vector<CurvePoint>& points() const { return points_; }
    bool empty() const { return points_.empty(); }

    // The value at x (0 for a channel without points).
    double value(double x) const;

    // Reads "points" (and "type", "name") of a channel object; false with a reason when malformed.
    static bool from_json(const nlohmann::json& j, AnimChannel& out, std::string& error);
    // Reads a bare point list [[x, v], ...] with the given kind.
    static bool points_from_json(const nlohmann::json& j, std::vector<CurvePoint>& out, std::string& error);
    static bool kind_from_text(const std::string& text, CurveKind& out);

private:
    std::string name_;
    CurveKind kind_ = CurveKind::Linear;
    std::vector<CurvePoint> points_;
};

class AnimCurve {
public:
    AnimCurve() = default;
    AnimCurve(std::string name, std::vector<AnimChannel> channels);

    const std::string& name() const { return name_; }
    int channel_count() const { return int(channels_.size()); }
    // By position or by name; a missing one logs once and gives the straight 0 -> 1 line.
    const AnimChannel& channel(int index) const;
    const AnimChannel& channel(const std::string& name) const;

private:
    void warn(const std::string& what) const;

    std::string name_;
    std::vector<AnimChannel> channels_;
    mutable std::vector<std::string> warned_;   // each missing channel is logged once
};

// The curve of that name or number; an unknown one logs and is an empty curve.
const AnimCurve& anim_curve(const std::string& name);
const AnimCurve& anim_curve(int number);
// Adds or replaces a curve from JSON of the file format above (tests, editors).
bool anim_curve_define(const std::string& name, const nlohmann::json& j);
// Where curve files are read from (default: data/curves/); empty: the default; forgets the curves read so far.
void set_anim_curve_folder(const std::filesystem::path& folder);

}  // namespace engine
