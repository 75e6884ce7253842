#pragma once
// Small value types shared by the engine and the game.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    double x = 0, y = 0;
};

struct Rect {
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool contains(double px, double py) const { return px >= left && px <= right && py >= top && py <= bottom; }
    bool empty() const { return right <= left || bottom <= top; }
};

// Colours are 0xRRGGBB as the game writes them; alpha travels separately.
struct Color {
    std::uint8_t r = 255, g = 255, b = 255;
    static constexpr Color rgb(int r, int g, int b) {
        return Color{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
    }
    static constexpr Color hex(std::uint32_t v) {
        return Color{std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
    }
    bool operator==(const Color&) const = default;
};

namespace colors {
inline constexpr Color white{255, 255, 255};
inline constexpr Color black{0, 0, 0};
inline constexpr Color red{255, 0, 0};
inline constexpr Color green{0, 255, 0};
inline constexpr Color yellow{255, 255, 0};
inline constexpr Color grey{128, 128, 128};
}  // namespace colors

inline Color merge_color(Color a, Color b, double t) {
    auto mix = [t](int p, int q) { return std::uint8_t(std::lround(p + (q - p) * std::clamp(t, 0.0, 1.0))); };
    return Color{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

inline constexpr double kPi = 3.14159265358979323846;
inline double degtorad(double d) { return d * kPi / 180.0; }
inline double radtodeg(double r) { return r * 180.0 / kPi; }
// Screen directions: degrees counterclockwise from +x with y growing down.
inline double lengthdir_x(double len, double dir) { return len * std::cos(degtorad(dir)); }
inline double lengthdir_y(double len, double dir) { return -len * std::sin(degtorad(dir)); }
inline double point_direction(double x1, double y1, double x2, double y2) {
    double d = radtodeg(std::atan2(-(y2 - y1), x2 - x1));
    return d < 0 ? d + 360.0 : d;
}
inline double point_distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }
// Signed smallest difference from angle a to angle b, in (-180, 180].
inline double angle_difference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace engine
