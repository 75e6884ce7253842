/*
 * Turns touch, key and wheel reports into state the game can poll: what is held, what changed
 * during this frame, and how far two fingers have turned. begin_frame() has to run before a
 * frame's reports come in, since it wipes the edges, the event list, the wheel and the turn while
 * leaving held fingers and keys down. touch() feeds update_rotate() from the fingers it has just
 * updated. Key names are matched through one lower-case table used in both directions.
 */
#include "engine/input.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace engine {

namespace {
const std::map<std::string, Key>& key_names() {
    static const std::map<std::string, Key> names = [] {
        std::map<std::string, Key> m{
            {"back", Key::Back},     {"escape", Key::Back},   {"backspace", Key::Back},
            {"ctrl", Key::Ctrl},     {"shift", Key::Shift},   {"alt", Key::Alt},
            {"capslock", Key::CapsLock},
            {"left", Key::Left},     {"right", Key::Right},   {"up", Key::Up},
            {"down", Key::Down},     {"space", Key::Space},   {"tab", Key::Tab},
            {"enter", Key::Enter},   {"kp+", Key::KpPlus},    {"kp-", Key::KpMinus},
            {"kp*", Key::KpMultiply}, {"kp/", Key::KpDivide},
        };
        for (int i = 1; i <= 12; ++i) m["f" + std::to_string(i)] = Key(int(Key::F1) + i - 1);
        for (int d = 0; d <= 9; ++d) m[std::to_string(d)] = digit_key(d);
        for (char c = 'a'; c <= 'z'; ++c) m[std::string(1, c)] = letter_key(c);
        return m;
    }();
    return names;
}
}  // namespace

Key key_from_name(const std::string& name) {
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto it = key_names().find(n);
    return it == key_names().end() ? Key::None : it->second;
}

std::string key_name(Key k) {
    // The map iterates in alphabetical order, so a key with several names gives the first:
    // Key::Back is "back", not "backspace" or "escape".
    for (auto& [n, v] : key_names())
        if (v == k) return n;
    return "none";
}

void Input::begin_frame() {
    for (auto& f : fingers_) f.pressed = f.released = false;
    for (auto& k : keys_) k.pressed = k.released = false;
    events_.clear();
    wheel_ = 0;
    rotate_.started = rotate_.ended = false;
    rotate_.delta = 0;
}

void Input::update_rotate() {
    const Finger& a = fingers_[0];
    const Finger& b = fingers_[1];
    const bool both = a.down && b.down;
    if (!both) {
        if (rotate_.active) rotate_.ended = true;
        rotate_.active = false;
        return;
    }
    const double angle = point_direction(a.x, a.y, b.x, b.y);
    if (!rotate_.active) {
        rotate_.active = true;
        rotate_.started = true;
    } else {
        // Across the 0/360 seam the raw difference is nearly a full turn: from 350 to 10 degrees
        // gives -340, which the loops bring to +20.
        double d = angle - rotate_.angle;
        while (d > 180) d -= 360;
        while (d < -180) d += 360;
        rotate_.delta += d;
    }
    rotate_.angle = angle;
}

void Input::touch(const TouchEvent& e) {
    if (!valid(e.finger)) return;
    Finger& f = fingers_[e.finger];
    // The position is stored before the phase is checked, so a move with no press, such as a
    // hovering mouse, still shifts it, though that event is not queued.
    f.x = e.x;
    f.y = e.y;
    switch (e.phase) {
        case TouchPhase::Press:
            if (f.down) return;   // the same finger cannot go down twice
            f.down = f.pressed = true;
            break;
        case TouchPhase::Release:
            if (!f.down) return;
            f.down = false;
            f.released = true;
            break;
        case TouchPhase::Move:
            if (!f.down) return;
            break;
    }
    events_.push_back(e);
    if (e.finger <= 1) update_rotate();
}

void Input::key(Key k, bool down) {
    if (k == Key::None) return;
    KeyState& s = keys_[int(k)];
    // A repeated down report for a held key adds no second press edge.
    if (down && !s.down) s.pressed = true;
    if (!down && s.down) s.released = true;
    s.down = down;
}

bool Input::any_key_pressed() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& k) { return k.pressed; });
}

void Input::clear() {
    for (auto& f : fingers_) f.down = f.pressed = f.released = false;
    rotate_ = RotateGesture{};
    for (auto& k : keys_) k = KeyState{};
    events_.clear();
    wheel_ = 0;
}

}  // namespace engine
