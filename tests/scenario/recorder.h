#pragma once
// Plays in-process and writes down what it does as an input script for the
// real program: touches (in the program's display px), taps, the back key and
// dumps, each line counted from the entry of the room it happened in.
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "play_fixture.h"

namespace program_test {

class Recorder {
public:
    // `display`: display px per room px of the program the script is for.
    explicit Recorder(play_test::PlayRoom& p, double display = 0.25) : p_(p), display_(display) { sync(); }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            p_.g.run_frame();
            sync();
        }
    }
    int run_until(const std::function<bool()>& pred, int limit = 3000) {
        for (int n = 0; n <= limit; ++n) {
            if (pred()) return n;
            run(1);
        }
        return -1;
    }
    int wait_ready() { return run_until([this] { return p_.ready(); }); }

    void touch(const char* verb, double x, double y) {
        const engine::TouchPhase ph = std::string(verb) == "press"  ? engine::TouchPhase::Press
                                      : std::string(verb) == "move" ? engine::TouchPhase::Move
                                                                    : engine::TouchPhase::Release;
        p_.g.inject_touch({ph, 0, x, y});
        std::ostringstream words;
        words << verb << " " << std::setprecision(17) << x * display_ << " " << y * display_;
        line(words.str());
    }
    // The same drag as PlayRoom::shoot.
    void shoot(double pull, double side = 0, double px = play_test::kPressX, double py = play_test::kPressY) {
        touch("press", px, py);
        run(1);
        for (int i = 1; i <= 10; ++i) {
            touch("move", px + side * i / 10, py + pull * i / 10);
            run(1);
        }
        touch("release", px + side, py + pull);
        run(1);
    }
    // A tap on the middle of an instance, then frames for its squash and click.
    void tap(const engine::Instance& i) {
        const engine::Rect b = i.bbox();
        const engine::Vec2 d = p_.g.room_to_display((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        const double x = d.x, y = d.y;
        touch("press", x, y);
        run(2);
        touch("release", x, y);
        run(20);
    }
    // The program writes a dump here, read back as Run::at[name].
    void dump(const std::string& name) { line("dump " + name); }
    void back() {
        p_.g.input().key(engine::Key::Back, true);
        line("key back down");
        run(1);
        p_.g.input().key(engine::Key::Back, false);
        line("key back up");
        run(1);
    }
    const std::vector<std::string>& script() const { return script_; }

private:
    void sync() {
        if (p_.g.room_entries() == entries_) return;
        entries_ = p_.g.room_entries();
        room_ = p_.room().name();
        base_ = p_.g.frame();
    }
    // A line in a later entry of the room the line before was in (a retry)
    // says so: its count starts again.
    void line(const std::string& command) {
        const bool again = !script_.empty() && room_ == line_room_ && entries_ != line_entry_;
        script_.push_back(room_ + (again ? "++" : "+") + std::to_string(p_.g.frame() - base_) + " " + command);
        line_room_ = room_;
        line_entry_ = entries_;
    }

    play_test::PlayRoom& p_;
    double display_;
    std::vector<std::string> script_;
    int entries_ = -1, base_ = 0, line_entry_ = -1;
    std::string room_, line_room_;
};

}  // namespace program_test
