#pragma once
// Paths: point lists an instance can travel along (the tutorial's drag hand
// follows a smooth curve through its gesture points).
//
// A path is built in code or read from data/paths/<name>.json:
//
//   {"smooth": true, "closed": false,
//    "points": [[100, 1500], [400, 1300, 50], [700, 1500]]}
//
// A point is [x, y] or [x, y, speed]: the speed is a percentage of the
// follower's speed near that point (default 100), blended along the way.
// Straight paths join the points with lines; smooth ones pass through every
// point on a Catmull-Rom curve. A closed path runs from the last point back
// to the first.
//
// Following. path_start() puts an instance on a path; the frame loop then
// moves it once a frame, in the built-in motion phase (before hspeed and
// vspeed are applied), by `speed` pixels of path length a frame times the
// point speed there. A negative speed runs backwards. Reaching the end (the
// last point, or the first when running backwards) runs the end action and
// then the instance's path_end() handler, in that frame:
//   Stop      stays on the end point and stops following;
//   Restart   jumps back to the start and goes on;
//   Continue  goes on from where it is: the path is moved so its start lies
//             at the end just reached (an open path repeats onward);
//   Reverse   turns round and runs back.
// The distance past the end carries over, so the pace stays even.
//
// The following state lives in a small table of the instance's room (an
// engine-owned instance "path_table"), keyed by instance id: it goes with the
// room, and a run-long instance stops following when it changes rooms.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/geometry.h"

namespace engine {

class Instance;

class Path {
public:
    struct Point {
        double x = 0, y = 0;
        double speed = 100;   // percent of the follower's speed
    };

    Path() = default;
    explicit Path(std::vector<Point> points, bool smooth = false, bool closed = false);

    void add_point(double x, double y, double speed = 100);
    void clear();
    void set_smooth(bool on);
    void set_closed(bool on);
    bool smooth() const { return smooth_; }
    bool closed() const { return closed_; }
    const std::vector<Point>& points() const { return points_; }
    bool empty() const { return points_.empty(); }

    double length() const;
    // Position and point speed at a fraction of the length (clamped to 0..1).
    Vec2 position_at(double fraction) const;
    double speed_at(double fraction) const;

    static bool from_json(const nlohmann::json& j, Path& out, std::string& error);

private:
    struct Sample {
        double x, y, speed, distance;   // distance along the path from its start
    };
    void rebuild() const;
    Sample sample_at(double distance) const;

    std::vector<Point> points_;
    bool smooth_ = false, closed_ = false;
    mutable std::vector<Sample> samples_;   // the path as a fine polyline
    mutable bool dirty_ = true;
};

enum class PathEnd { Stop, Restart, Continue, Reverse };

// The path of that name from the data folder; an unknown or malformed one logs and is empty.
const Path& path_get(const std::string& name);
bool path_define(const std::string& name, const nlohmann::json& j);
// Where path files are read from (default: data/paths/; empty: the default).
void set_path_folder(const std::filesystem::path& folder);

// Starts the instance along a copy of the path at `speed` px a frame from a
// fraction of its length. Absolute: the points are room positions and the
// instance jumps onto the path; relative: the path is moved so that the
// starting point lies where the instance stands. An empty path logs and does nothing.
void path_start(Instance& inst, const Path& path, double speed, PathEnd end = PathEnd::Stop, bool absolute = true,
                double start_fraction = 0);
void path_stop(Instance& inst);
bool path_following(const Instance& inst);
// Fraction 0..1 of the way along (0 when not following); setting it moves the instance at once.
double path_position(const Instance& inst);
void path_set_position(Instance& inst, double fraction);
double path_speed(const Instance& inst);
void path_set_speed(Instance& inst, double speed);

// One frame of movement along the instance's path, if it has one (the frame loop calls it).
void follow_path(Instance& inst);

}  // namespace engine
