#pragma once
// Touch, keys and the device's back key, as the game polls them and as the
// loop delivers them. Fingers are numbered from 0; the mouse is finger 0.
// Positions are kept in display pixels and mapped to room or GUI units on
// demand through the current view.
#include <array>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

enum class Key : int {
    None = 0,
    Back,       // Escape, Backspace, AC_Back
    Ctrl, Shift, Alt, CapsLock,
    Left, Right, Up, Down,
    Space, Tab, Enter,
    KpPlus, KpMinus, KpMultiply, KpDivide,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Count
};

Key key_from_name(const std::string& name);   // "ctrl", "a", "f1", "kp+", "back", ...
std::string key_name(Key k);
inline Key letter_key(char c) { return Key(int(Key::A) + (c - (c >= 'a' ? 'a' : 'A'))); }
inline Key digit_key(int d) { return Key(int(Key::Digit0) + d); }

enum class TouchPhase { Press, Move, Release };

// One touch event as the platform reports it (display pixels).
struct TouchEvent {
    TouchPhase phase;
    int finger = 0;
    double x = 0, y = 0;
};

// A touch as handed to instances: the point in room units (through the view)
// and in GUI units.
struct Touch {
    int finger = 0;
    double x = 0, y = 0;          // room units
    double gui_x = 0, gui_y = 0;  // GUI units
};

inline constexpr int kMaxFingers = 5;

// The two-finger rotation gesture, built from fingers 0 and 1: it runs while
// both are down. `angle` is the direction from the first finger to the
// second (degrees, counterclockwise as seen, y down); `delta` is how far it
// turned during the frame; `started` and `ended` mark the frames on which
// the gesture began and ended.
struct RotateGesture {
    bool active = false, started = false, ended = false;
    double angle = 0, delta = 0;
};

class Input {
public:
    // --- fed by the platform during a frame's input phase
    void touch(const TouchEvent& e);
    void key(Key k, bool down);
    void wheel(int dy) { wheel_ += dy; }
    void begin_frame();   // clears pressed/released edges of the previous frame

    // --- polled by game code (display pixels; room/GUI mapping is in Game)
    bool finger_down(int f) const { return valid(f) && fingers_[f].down; }
    bool finger_pressed(int f) const { return valid(f) && fingers_[f].pressed; }
    bool finger_released(int f) const { return valid(f) && fingers_[f].released; }
    double finger_display_x(int f) const { return valid(f) ? fingers_[f].x : 0; }
    double finger_display_y(int f) const { return valid(f) ? fingers_[f].y : 0; }

    bool key_down(Key k) const { return keys_[int(k)].down; }
    bool key_pressed(Key k) const { return keys_[int(k)].pressed; }
    bool key_released(Key k) const { return keys_[int(k)].released; }
    bool any_key_pressed() const;
    const RotateGesture& rotate_gesture() const { return rotate_; }
    int wheel_delta() const { return wheel_; }

    // The frame's touch events in order, for the loop to deliver.
    const std::vector<TouchEvent>& events() const { return events_; }
    void clear();   // forget everything held (the game's "clear input")

private:
    static bool valid(int f) { return f >= 0 && f < kMaxFingers; }
    struct Finger { bool down = false, pressed = false, released = false; double x = 0, y = 0; };
    struct KeyState { bool down = false, pressed = false, released = false; };
    std::array<Finger, kMaxFingers> fingers_{};
    std::array<KeyState, int(Key::Count)> keys_{};
    std::vector<TouchEvent> events_;
    int wheel_ = 0;
    RotateGesture rotate_;
    void update_rotate();
};

}  // namespace engine
