/*
 * Swaps the engine's log sink for one that stores each line, and puts the old sink and quiet flag
 * back on destruction. Captures that overlap must end in reverse order of creation, or a finished
 * one's sink would be reinstalled.
 */
#pragma once
// Collects the game's log lines for the life of a test and keeps stderr quiet.
#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"

namespace testing_support {

class LogCapture {
public:
    LogCapture() : old_sink_(engine::log_sink()), old_quiet_(engine::log_quiet()) {
        engine::log_quiet() = true;
        // The sink holds a pointer to this object, which is why copying is deleted. The members
        // are already constructed when the constructor body installs it.
        engine::log_sink() = [this](std::string_view line) {
            std::lock_guard lock(mutex_);
            // Stores a copy, as a string_view does not own its characters.
            lines_.emplace_back(line);
        };
    }
    ~LogCapture() {
        engine::log_sink() = old_sink_;
        engine::log_quiet() = old_quiet_;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // True when some line contains the text.
    bool has(const std::string& text) const {
        std::lock_guard lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

private:
    std::function<void(std::string_view)> old_sink_;
    bool old_quiet_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace testing_support
