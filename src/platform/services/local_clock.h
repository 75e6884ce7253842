#pragma once
// The two clocks: a frame clock for headless runs (the same moment on the
// same frame in every run) and the wall clock of a window.
#include <chrono>
#include <optional>

#include "engine/services.h"

namespace platform {

// The device's local time now as a date-time number.
double real_local_datetime();

// start + frames/60 s, advanced by frame_advanced() once a frame.
class FrameClock : public engine::Clock {
public:
    explicit FrameClock(double start) : start_(start) {}
    double now() const override;
    void frame_advanced() override { ++frames_; }
    void skip(double seconds) override { skipped_ += seconds; }

private:
    double start_;
    long long frames_ = 0;
    double skipped_ = 0;   // seconds
};

// Real local time; with a start given, that moment plus the real time elapsed
// since the clock was made (a window's frames are not exactly 1/60 s apart).
class WallClock : public engine::Clock {
public:
    explicit WallClock(std::optional<double> start = std::nullopt);
    double now() const override;
    void skip(double seconds) override { skipped_ += seconds; }

private:
    std::optional<double> start_;
    double skipped_ = 0;   // seconds
    std::chrono::steady_clock::time_point made_;
};

}  // namespace platform
