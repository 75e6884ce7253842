/*
 * Gives the current moment as a number of days, either from counted frames or from the system's
 * clocks, with skipped seconds added on top.
 */
#include "platform/services/local_clock.h"

#include <ctime>

namespace platform {

namespace {
constexpr double kSecondsPerDay = 86400.0;
}

double real_local_datetime() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // time_t holds whole seconds; this is the remainder.
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
    return engine::datetime_from_civil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                       local.tm_min, local.tm_sec + fraction);
}

// 5400 frames are 90 s; with 30 s skipped, now() is start plus 120 / 86400 of a day.
double FrameClock::now() const { return start_ + (double(frames_) / 60.0 + skipped_) / kSecondsPerDay; }

WallClock::WallClock(std::optional<double> start) : start_(start), made_(std::chrono::steady_clock::now()) {}

double WallClock::now() const {
    if (!start_) return real_local_datetime() + skipped_ / kSecondsPerDay;
    // The steady clock ignores changes to the system time, so elapsed time cannot run backwards.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - made_).count();
    return *start_ + (elapsed + skipped_) / kSecondsPerDay;
}

}  // namespace platform
