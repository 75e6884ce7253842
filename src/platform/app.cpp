/*
 * Turns a command line into a running game: options are parsed, SDL is started, the data folder,
 * settings and device profile are chosen, and a renderer and services are handed to the engine.
 * One loop then drives the game frame by frame until it ends, the user quits or the frame limit is
 * reached. In a window, SDL events become engine touches and keys; an input script can feed the
 * game as well, through one hook before each frame and one after it. Teardown order matters:
 * rooms, text and sprites are dropped while the renderer still exists, then the renderer goes,
 * then SDL.
 */
#include "platform/app.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage.h"
#include "engine/text.h"
#include "platform/input_script.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_media.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/services/local_services.h"

namespace platform {

namespace {

// Printed as it stands by --help. Defaults and ranges quoted here, such as 600 frames, 1080x1920
// and levels 1-54, are written again as numbers in parse() and run_app(), so a change there needs
// the same change here.
const char* kHelp = R"(coinshelf — flick coins onto shelves.

Usage: coinshelf [options]

Running
  --headless                 no window: run as fast as possible, draw into an image
  --frames N                 stop after N frames (headless default 600)
  --fps N                    headless: N frames a wall-clock second (default: as fast as it can)
  --size WxH                 display pixels (headless default 1080x1920, window 540x960)
  --data-dir DIR             where saves go (default: the user's data folder)
  --seed N                   random seed (default 1)
  --clock YYYY-MM-DDTHH:MM:SS  local time at frame 0 (advances 1/60 s a frame)
  --setting KEY=VALUE        override a build setting (repeatable)
  --quiet                    no log lines on stderr

Device
  --os NAME                  android (default) or windows (the developers' desktop build)
  --os-version N             platform API level (default 30)
  --region CC                device region (default: from the locale, else US)
  --manufacturer NAME        device manufacturer (default Generic)
  --offline                  no network connection
  --developer                the developer status check answers yes

Games services
  --games-services MODE      off | signed-out | signed-in (default signed-in)
  --login-delay N|none       frames until the login answer (default 30; none: never)
  --sign-in-fails            a sign-in answers "Not logged in"
  --cloud-dir DIR            the cloud save folder (default DATA/cloud)
  --cloud-delay N            frames until a cloud answer (default 20)
  --cloud-status N|none      status of cloud read answers (default 0; none: never answers)
  --remote-delay N           frames until the remote configuration answers (default 30)

Checking
  --room NAME                once the progress is loaded, enter NAME instead of the first room
  --set KEY=VALUE            set a progress key once it is loaded (repeatable; numbers as numbers)
  --level N                  once the progress is loaded, play arcade level N (1-54) as its map button would
  --input FILE               input script, one command a line: FRAME command args
                               press X Y [FINGER] | move X Y [FINGER] | release X Y [FINGER]
                               drag X1 Y1 X2 Y2 N | tap TYPE | back | key NAME down|up
                               network off|on | resume SECONDS | screenshot FILE.png | dump FILE.json | quit
                             (display pixels; finger 0 when omitted); FRAME may be
                             ROOM+N: N frames after the room was last entered.
                             ROOM+N lines run in file order; within one entry of
                             a room their frames must not go back (a drag counts
                             to its release; an earlier N is refused, exit 2);
                             ROOM++N counts from the room's next entry;
                             ROOM+N? is dropped when the entry in which the
                             line before it ran ends before frame N;
                             TURN+N and TURN++N count the same way from the
                             start of the local player's turns in a battle
  --screenshot FRAME:FILE    save the frame as PNG (repeatable)
  --dump-state FILE          write the state as JSON at the last frame or when the game ends
  --help                     this text
)";

// The parsed command line. An optional left empty means "not given", which lets run_app() choose a
// default that depends on other options: without --frames a headless run stops at 600 frames and a
// window runs on.
struct Options {
    bool headless = false;
    std::optional<int> frames;
    int fps = 0;                   // headless pacing; 0 as fast as it can
    std::optional<std::pair<int, int>> size;
    // Empty means not given: run_app() then asks SDL for the user's folder.
    std::string data_dir;
    unsigned seed = 1;
    std::optional<double> clock;
    bool quiet = false;
    // parse() writes device and games service options straight into this, so whatever is not given
    // keeps the default of ServicesConfig.
    ServicesConfig services;
    std::optional<std::string> region;
    std::string room;
    // 0 means not given, since parse() accepts only 1 to 54.
    int level = 0;
    std::vector<std::pair<std::string, std::string>> sets;
    std::vector<std::pair<std::string, std::string>> settings;
    std::string input_file;
    // A multimap, so several files can be asked for on the same frame.
    std::multimap<int, std::string> screenshots;
    std::string dump_file;
};

// Thrown by parse() and its helpers; run_app() catches it, prints the message and returns 2.
struct UsageError {
    std::string message;
};

// Cuts at the first '=', so "a=b=c" gives key "a" and value "b=c". "KEY=" is accepted with an
// empty value; a missing '=' or an empty key throws UsageError.
std::pair<std::string, std::string> split_kv(const std::string& flag, const std::string& v) {
    auto eq = v.find('=');
    if (eq == std::string::npos || eq == 0) throw UsageError{flag + " needs KEY=VALUE, got '" + v + "'"};
    return {v.substr(0, eq), v.substr(eq + 1)};
}

// Accepts a number only if it fills the whole text. Negative numbers pass, so a caller that needs
// a range has to check it itself.
int to_int(const std::string& flag, const std::string& v) {
    try {
        // std::stoi stops quietly at the first character it can't use: "12x" gives 12 with used =
        // 2, which differs from the size 3 and so falls through to the throw. Text with no number,
        // or one too large for int, makes stoi throw; the empty catch leads to the same message.
        std::size_t used = 0;
        int n = std::stoi(v, &used);
        if (used == v.size()) return n;
    } catch (...) {
    }
    throw UsageError{flag + " needs a whole number, got '" + v + "'"};
}

// Reads the options from left to right. A single-valued option given twice keeps the last value,
// while the repeatable ones pile up in order. --help only raises the flag and parsing goes on, so
// a bad option after it is still reported as an error.
Options parse(int argc, char** argv, bool& help) {
    Options o;
    o.services.headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument as the value and moves i past it, so the loop does not read
        // it as an option. The value is not looked at: "--room --quiet" makes "--quiet" the room
        // name.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError{a + " needs a value"};
            return argv[++i];
        };
        if (a == "--help" || a == "-h") help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--frames") o.frames = to_int(a, next());
        else if (a == "--fps") {
            o.fps = to_int(a, next());
            // The lower bound keeps the 1000000 / fps of the frame pacing away from a division by
            // zero; 0 stays reserved for "not given".
            if (o.fps < 1 || o.fps > 1000) throw UsageError{"--fps is 1 to 1000"};
        }
        else if (a == "--size") {
            std::string v = next();
            auto x = v.find('x');
            if (x == std::string::npos) throw UsageError{"--size needs WxH, got '" + v + "'"};
            // "540x960" splits into 540 and 960. A second 'x' is caught by to_int(), which refuses
            // "960x2" as a whole number.
            int w = to_int(a, v.substr(0, x)), h = to_int(a, v.substr(x + 1));
            if (w < 16 || h < 16 || w > 8192 || h > 8192) throw UsageError{"--size out of range: " + v};
            o.size = {w, h};
        } else if (a == "--data-dir") o.data_dir = next();
        else if (a == "--seed") o.seed = unsigned(to_int(a, next()));
        else if (a == "--clock") {
            std::string v = next();
            auto t = engine::parse_datetime(v);
            if (!t) throw UsageError{"--clock needs YYYY-MM-DDTHH:MM:SS, got '" + v + "'"};
            o.clock = *t;
        } else if (a == "--quiet") o.quiet = true;
        else if (a == "--setting") o.settings.push_back(split_kv(a, next()));
        else if (a == "--os") o.services.device.os = next();
        else if (a == "--os-version") o.services.device.os_version = to_int(a, next());
        else if (a == "--region") o.region = next();
        else if (a == "--manufacturer") o.services.device.manufacturer = next();
        else if (a == "--offline") o.services.device.network = false;
        else if (a == "--developer") o.services.device.developer_status = true;
        else if (a == "--games-services") {
            std::string v = next();
            if (v != "off" && v != "signed-out" && v != "signed-in")
                throw UsageError{"--games-services is off, signed-out or signed-in"};
            o.services.games_mode = v;
        } else if (a == "--login-delay") {
            std::string v = next();
            // "none" empties the optional, which is different from 0: no answer is due at all,
            // rather than one without delay.
            if (v == "none") o.services.login_delay_frames.reset();
            else o.services.login_delay_frames = to_int(a, v);
        } else if (a == "--remote-delay") {
            o.services.remote_config_delay_frames = to_int(a, next());
            if (o.services.remote_config_delay_frames < 0) throw UsageError{"--remote-delay needs 0 or more frames"};
        } else if (a == "--sign-in-fails") o.services.sign_in_fails = true;
        else if (a == "--cloud-dir") o.services.cloud_dir = next();
        else if (a == "--cloud-delay") o.services.cloud_delay_frames = to_int(a, next());
        else if (a == "--cloud-status") {
            std::string v = next();
            if (v == "none") o.services.cloud_status.reset();
            else o.services.cloud_status = to_int(a, v);
        } else if (a == "--room") o.room = next();
        else if (a == "--level") {
            o.level = to_int(a, next());
            if (o.level < 1 || o.level > 54) throw UsageError{"--level needs 1 to 54"};
            // A level also selects its room. --level and --room write the same field, so the later
            // one on the command line decides the room, while the level number stays set either
            // way.
            o.room = "room_arkade_stage";
        }
        else if (a == "--set") o.sets.push_back(split_kv(a, next()));
        else if (a == "--input") o.input_file = next();
        else if (a == "--screenshot") {
            std::string v = next();
            // Only the first ':' separates, so a file name may hold more of them: "30:C:/a.png" is
            // frame 30 and "C:/a.png".
            auto c = v.find(':');
            if (c == std::string::npos) throw UsageError{"--screenshot needs FRAME:FILE.png, got '" + v + "'"};
            o.screenshots.emplace(to_int(a, v.substr(0, c)), v.substr(c + 1));
        } else if (a == "--dump-state") o.dump_file = next();
        else throw UsageError{"unknown option '" + a + "' (see --help)"};
    }
    return o;
}

// Replaces the file with the JSON, indented by two. A file that can't be opened is logged and
// gives false; it does not stop the game.
bool write_json(const std::string& path, const nlohmann::json& j) {
    std::ofstream out(path);
    if (!out) {
        engine::log_line("cannot write " + path);
        return false;
    }
    out << j.dump(2) << "\n";
    return bool(out);
}

// Maps by scancode, the physical key position, so the result does not change with the keyboard
// layout. Keys without a counterpart give Key::None.
engine::Key key_from_sdl(SDL_Keycode k, SDL_Scancode sc) {
    using engine::Key;
    switch (sc) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_BACKSPACE:
        // The back button of an Android device arrives as this scancode; Escape and Backspace do
        // the same job on a desktop keyboard.
        case SDL_SCANCODE_AC_BACK: return Key::Back;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return Key::Ctrl;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return Key::Shift;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return Key::Alt;
        case SDL_SCANCODE_CAPSLOCK: return Key::CapsLock;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_KP_PLUS: return Key::KpPlus;
        case SDL_SCANCODE_KP_MINUS: return Key::KpMinus;
        case SDL_SCANCODE_KP_MULTIPLY: return Key::KpMultiply;
        case SDL_SCANCODE_KP_DIVIDE: return Key::KpDivide;
        default: break;
    }
    // This range and the letters below are mapped by distance from the first key, so F3 becomes
    // Key::F1 + 2. That holds only while F1 to F12 and A to Z are consecutive and in order in
    // engine::Key.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (sc - SDL_SCANCODE_F1));
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Key(int(Key::A) + (sc - SDL_SCANCODE_A));
    // SDL places 0 after 9 in its scancodes, so 1 to 9 are mapped as a range and 0 gets a line of
    // its own.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return engine::digit_key(1 + (sc - SDL_SCANCODE_1));
    if (sc == SDL_SCANCODE_0) return Key::Digit0;
    (void)k;
    return Key::None;
}

// Runs one frame's script commands before the frame.
class ScriptRunner {
public:
    // Keeps references to the game and the exit code, so both must outlive the runner; the script
    // is moved in.
    ScriptRunner(engine::Game& g, InputScript s, int& exit_code) : g_(g), script_(std::move(s)), exit_code_(exit_code) {}

    // Call once per frame, before the frame runs. Commands with a plain frame number go first,
    // then the ROOM and TURN lines that are due, then the releases left over from taps made one
    // frame earlier.
    void before_frame(int frame) {
        auto [b, e] = script_.commands.equal_range(frame);
        for (auto it = b; it != e; ++it) run(it->second, frame);
        if (g_.has_current_room()) {
            // A new visit: a room was entered since the last frame.
            if (g_.room_entries() != visit_entry_) {
                visit_entry_ = g_.room_entries();
                visit_name_ = g_.room().name();
                // Offsets count from the first frame that sees the new entry. If a room is entered
                // while frame 199 runs, the change is noticed here with frame = 200, so ROOM+0
                // runs at 200 and ROOM+30 at 230.
                visit_start_ = frame;
            }
            // A local turn of a battle began since the last frame.
            if (g_.turns() != turn_entry_) {
                turn_entry_ = g_.turns();
                turn_start_ = frame;
            }
            // The next room (or TURN) lines in file order, while they are due now.
            while (next_in_room_ < script_.in_room.size()) {
                // One cursor walks ROOM and TURN lines together, so a line that is not yet due
                // holds back all lines after it. The loop goes on after a line has run, because
                // several may be due on the same frame.
                const InputScript::InRoom& l = script_.in_room[next_in_room_];
                const bool turn = l.room == kTurn;
                const int entry = turn ? turn_entry_ : visit_entry_;
                // A reference to the member for this kind of line, so the assignment after run()
                // updates the right one. Rooms and turns remember their last entry separately.
                int& last = turn ? last_turn_ : last_entry_;
                // An optional line belongs to the entry in which the line of its kind before it
                // ran. If that was entry 3 and the count now stands at 4, its moment can't come
                // any more and the line is dropped instead of blocking the rest.
                if (l.optional && entry != last) {   // its entry has ended
                    ++next_in_room_;
                    continue;
                }
                // The offset must match exactly. A line reached when its frame has already gone by
                // is not run late: it waits until a later entry reaches the same offset. A TURN
                // line also waits until a first local turn has begun.
                if (turn ? turn_entry_ <= 0 || l.offset != frame - turn_start_
                         : l.room != visit_name_ || l.offset != frame - visit_start_)
                    break;
                // A ++ line must not run in the entry that ran the line before it. With that one
                // in entry 3, it waits here until the count changes, even if the offset fits.
                if (l.next_entry && entry == last) break;
                run(l.command, frame);
                // Must follow run() for each line, since the optional and ++ tests of the next
                // lines compare against it.
                last = entry;
                ++next_in_room_;
            }
        }
        // A tap made during this call is stored under frame + 1, so it is not found here until the
        // next frame. That way the game sees one frame with the finger down.
        auto [lb, le] = late_.equal_range(frame);
        for (auto it = lb; it != le; ++it) run(it->second, frame);
    }
    // Call after the frame has run, with the same number as before_frame(): a dump then shows the
    // state that frame produced. A dump and a quit on the same frame are both carried out, in the
    // order they were queued.
    void after_frame(int frame) {
        auto [b, e] = after_.equal_range(frame);
        for (auto it = b; it != e; ++it) {
            if (it->second.verb == "dump") write_json(it->second.text, g_.dump_state());
            // The comma joins both actions under the one if. The flag makes the main loop leave
            // right after this frame.
            if (it->second.verb == "quit") g_.game_end(), quit_ = true;
        }
    }
    bool quit() const { return quit_; }

private:
    // Takes x, y, finger in the order of the script line, while TouchEvent wants the finger before
    // the position. Positions are display pixels.
    void touch(engine::TouchPhase ph, double x, double y, int finger) {
        g_.inject_touch(engine::TouchEvent{ph, finger, x, y});
    }
    // Carries out one command. Most act at once; a tap leaves its release for the next frame, and
    // dump and quit are stored for after_frame().
    void run(const ScriptCommand& c, int frame) {
        using engine::TouchPhase;
        if (c.verb == "press") touch(TouchPhase::Press, c.x, c.y, c.finger);
        else if (c.verb == "move") touch(TouchPhase::Move, c.x, c.y, c.finger);
        else if (c.verb == "release") touch(TouchPhase::Release, c.x, c.y, c.finger);
        else if (c.verb == "tap") {
            // The first visible instance in the order of all_named() is taken. If there is none,
            // the tap is logged with its script line and skipped, and the script goes on.
            engine::Instance* target = nullptr;
            for (engine::Instance* i : g_.room().all_named(c.text))
                if (i->visible) {
                    target = i;
                    break;
                }
            if (!target) {
                engine::log_line("script line " + std::to_string(c.line) + ": no visible " + c.text + " to tap");
                return;
            }
            // Aims at the middle of the bounding box, so left 100 and right 300 give x = 200. That
            // is a room position, and touches are in display pixels, hence the conversion.
            engine::Rect b = target->bbox();
            engine::Vec2 p = g_.room_to_display((b.left + b.right) / 2, (b.top + b.bottom) / 2);
            touch(TouchPhase::Press, p.x, p.y, 0);
            // The release keeps the position of the press, so it lands on the same spot even if
            // the instance moves or disappears in between.
            ScriptCommand r = c;
            r.verb = "release", r.x = p.x, r.y = p.y;
            late_.emplace(frame + 1, r);
        } else if (c.verb == "key") g_.input().key(engine::key_from_name(c.text), c.down);
        else if (c.verb == "network") g_.services().device.network = c.text == "on";
        else if (c.verb == "resume") {
            // Back from the background: the clock has moved on, the game hears of it.
            if (g_.services().clock) g_.services().clock->skip(c.x);
            // The same event that run_app() posts when SDL reports a return to the foreground, so
            // the game handles a scripted resume like a real one.
            g_.async().post({engine::AsyncKind::System, {{"event_type", "afterResume"}}});
        }
        else if (c.verb == "screenshot") g_.request_screenshot(c.text);
        else if (c.verb == "dump" || c.verb == "quit") after_.emplace(frame, c);
    }

    engine::Game& g_;
    InputScript script_;
    // Keyed by the frame on which to run. Entries are not erased afterwards; they are found by
    // frame number alone.
    std::multimap<int, ScriptCommand> late_, after_;
    // -1 differs from a count of entries, so the first room seen is taken as a new visit.
    int visit_entry_ = -1;
    int last_entry_ = -1;          // the entry in which the last ROOM+N line ran
    // The name under which the script stores TURN lines. It is compared with the room field, so a
    // room of this name could not be addressed by a ROOM line.
    static constexpr const char* kTurn = "TURN";
    int turn_entry_ = 0, turn_start_ = 0;   // the local turns begun so far; the frame the last one was seen
    int last_turn_ = -1;           // the turn in which the last TURN+N line ran
    // Index of the first ROOM or TURN line that has neither run nor been dropped.
    std::size_t next_in_room_ = 0;
    std::string visit_name_;
    int visit_start_ = 0;
    bool quit_ = false;
    int& exit_code_;
};

// Whether a desktop display may be there to open a window on. With none
// named, SDL would try every driver and settle on one that shows nothing; a
// driver asked for by name is taken as the user's choice.
bool display_reachable() {
#if defined(__linux__)
    // A variable that is set but empty counts as not set.
    auto named = [](const char* var) {
        const char* v = std::getenv(var);
        return v && *v;
    };
    // X11, Wayland, or a driver the user asked for by name; one of them is enough.
    return named("DISPLAY") || named("WAYLAND_DISPLAY") || named("SDL_VIDEODRIVER");
#else
    // No such variables to look at on other systems; real_video_driver() still checks the outcome
    // once SDL has started.
    return true;
#endif
}

// False when SDL started on a driver that draws nowhere without being asked for it.
bool real_video_driver() {
    // SDL gives null while its video part is not running, so this has to be called after
    // SDL_Init() with the video flag; null counts as no real driver.
    const char* d = SDL_GetCurrentVideoDriver();
    if (!d) return false;
    const std::string name = d;
    if (name != "offscreen" && name != "dummy") return true;
    // SDL_VIDEODRIVER=dummy with "dummy" running is the user's wish and passes; with the variable
    // unset, the same driver is SDL's fallback and gives false.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && name == asked;
}

}  // namespace

// Runs the whole program and returns its exit code: 2 for a mistake on the command line or in the
// script, 1 when the display, SDL, the renderer or the first room is not available, 0 after
// --help. The check_set and boot callbacks of the setup may be left empty.
int run_app(int argc, char** argv, const AppSetup& setup) {
    bool help = false;
    Options o;
    try {
        o = parse(argc, argv, help);
    } catch (const UsageError& e) {
        std::cerr << "coinshelf: " << e.message << "\n";
        return 2;
    }
    if (help) {
        std::cout << kHelp;
        return 0;
    }
    // Set before the engine is used further, so that its log lines obey it. Usage and start-up
    // errors go straight to std::cerr and still appear with --quiet.
    engine::log_quiet() = o.quiet;
    // check_set answers with the reason for refusing a pair, or an empty string when it is fine.
    // Asking now reports a bad --set before a window opens.
    if (setup.check_set)
        for (const auto& [k, v] : o.sets)
            if (std::string why = setup.check_set(k, v); !why.empty()) {
                std::cerr << "coinshelf: " << why << "\n";
                return 2;
            }

    std::optional<InputScript> script;
    if (!o.input_file.empty()) {
        auto text = engine::read_file(o.input_file);
        if (!text) {
            std::cerr << "coinshelf: cannot read input script " << o.input_file << "\n";
            return 2;
        }
        std::string err;
        script = parse_input_script(*text, err);
        if (!script) {
            std::cerr << "coinshelf: " << o.input_file << ": " << err << "\n";
            return 2;
        }
    }

    // Platform set-up.
    keep_picture_memory();
    // A headless run starts SDL without its video and event parts, which is why the main loop
    // polls events only with a window.
    Uint32 sdl_flags = o.headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    // The hint has to be in place before audio is opened further down.
    if (o.headless) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    // The window build needs a display. Without one SDL would quietly pick a
    // driver that draws nowhere and the game would run unseen.
    constexpr const char* kNoDisplay = "coinshelf: no display to open the window on (run with --headless)\n";
    if (!o.headless && !display_reachable()) {
        std::cerr << kNoDisplay;
        return 1;
    }
    if (SDL_Init(sdl_flags) != 0) {
        std::cerr << "coinshelf: SDL start failed: " << SDL_GetError() << "\n";
        return 1;
    }
    // The variables checked earlier only say that a display may exist. This second look, now that
    // SDL has chosen a driver, catches a fallback to one that shows nothing.
    if (!o.headless && !real_video_driver()) {
        std::cerr << kNoDisplay;
        SDL_Quit();
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);

    // The folder is chosen in three steps: --data-dir, then SDL's folder for this user and game,
    // then the current directory if SDL has none. SDL's string is ours to release with SDL_free().
    if (!o.data_dir.empty()) {
        engine::set_data_dir(o.data_dir);
    } else if (char* pref = SDL_GetPrefPath("coinshelf", "coinshelf")) {
        engine::set_data_dir(pref);
        SDL_free(pref);
    } else {
        engine::set_data_dir(".");
    }
    // With an error code the call reports a failure instead of throwing, and start-up carries on.
    std::error_code ec;
    engine::fs::create_directories(engine::data_dir(), ec);

    // The file is loaded first so that --setting can override it. Both must come before the
    // setting_number() calls below, which read the result.
    engine::load_settings_file(engine::builtin_data_path("settings.json").string());
    for (auto& [k, v] : o.settings) engine::set_setting(k, v);

    // Device profile: the region follows the locale unless given.
    if (o.region) o.services.device.region = *o.region;
    else {
        // LC_ALL goes before LANG, as in the usual locale rules, and an empty variable counts as
        // missing. When no region can be read from either, US is used.
        const char* lang = std::getenv("LC_ALL");
        if (!lang || !*lang) lang = std::getenv("LANG");
        std::string r = engine::region_from_locale(lang ? lang : "");
        o.services.device.region = r.empty() ? "US" : r;
    }
    // The setting can only switch the status on; 0 leaves a --developer flag as it is.
    if (engine::setting_number("developer_status", 0) != 0) o.services.device.developer_status = true;
    o.services.headless = o.headless;
    o.services.clock_start = o.clock;
    // True only for a headless run without --fps, the same condition under which the main loop
    // does not wait between frames.
    o.services.settle_network = o.headless && o.fps <= 0;

    int w = o.size ? o.size->first : (o.headless ? 1080 : 540);
    int h = o.size ? o.size->second : (o.headless ? 1920 : 960);
    std::unique_ptr<SdlRenderer> renderer =
        o.headless ? SdlRenderer::offscreen(w, h) : SdlRenderer::windowed(w, h, "Coinshelf");
    if (!renderer) {
        SDL_Quit();
        return 1;
    }
    init_audio(o.headless);
    // The pictures kept for drawing: picture_cache_mb at 1080x1920, more or
    // less in step with the display's area (0: no limit).
    const double cache_mb = engine::setting_number("picture_cache_mb", 96);
    // The budget grows with the display's area. 540x960 has a quarter of the pixels of 1080x1920,
    // so the default of 96 MB becomes 24 MB there.
    renderer->set_picture_budget(
        cache_mb <= 0 ? 0 : std::size_t(cache_mb * 1024 * 1024 * (double(w) * h) / (1080.0 * 1920.0)));

    int exit_code = 0;
    {
        // The game works with a plain pointer to the renderer. This inner block ends its life
        // before renderer.reset() is reached below.
        engine::Game g(renderer.get());
        g.draw_every_frame = engine::setting_number("draw_every_frame", 0) != 0;
        // The services need the game's async queue, so they can be made only once the game exists.
        g.set_services(make_local_services(o.services, g.async()));
        g.seed(o.seed);
        g.seed_fixed = o.headless;
        // The launch wishes are filled in before boot and start, so both can already find them.
        g.launch().room_override = o.room;
        g.launch().sets = o.sets;
        g.launch().level = o.level;
        if (setup.boot) setup.boot(g);
        // Comes after boot, which has the chance to declare rooms; asked earlier, a valid name
        // could be refused.
        if (!o.room.empty() && !g.has_room(o.room)) {
            std::cerr << "coinshelf: --room: no room named '" << o.room << "'\n";
            SDL_Quit();
            return 2;
        }
        // A missing first room is a mistake in the program's set-up rather than on the command
        // line, so the code is 1 and not 2.
        if (!g.has_room(setup.first_room)) {
            std::cerr << "coinshelf: the first room '" << setup.first_room << "' is not declared\n";
            SDL_Quit();
            return 1;
        }
        g.start(setup.first_room);

        std::optional<ScriptRunner> runner;
        if (script) runner.emplace(g, std::move(*script), exit_code);

        // -1 stands for no limit, which the loop condition tests as frames < 0.
        const int frames = o.frames.value_or(o.headless ? 600 : -1);
        using clock = std::chrono::steady_clock;
        auto next_tick = clock::now();
        bool quit = false;
        while (!quit && !g.ended() && (frames < 0 || g.frame() < frames)) {
            // The number of the frame about to run; script commands and screenshots are looked up
            // by it. With --frames 600 the last pass starts at g.frame() = 599 and runs frame 600.
            const int frame = g.frame() + 1;
            if (!o.headless) {
                SDL_Event ev;
                while (SDL_PollEvent(&ev)) {
                    switch (ev.type) {
                        case SDL_QUIT: quit = true; break;
                        case SDL_WINDOWEVENT:
                            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) renderer->refresh_size();
                            break;
                        case SDL_MOUSEBUTTONDOWN:
                        case SDL_MOUSEBUTTONUP:
                            // A touch screen also sends mouse events; take the touch once.
                            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                            {
                                int ow = 0, oh = 0, ww = 0, wh = 0;
                                SDL_GetWindowSize(renderer->window(), &ww, &wh);
                                ow = renderer->screen_width(), oh = renderer->screen_height();
                                // Mouse positions come in window units, which can differ from
                                // drawable pixels on a high-density display. With a window 540
                                // wide and 1080 pixels to draw on, sx is 2 and a click at 100
                                // becomes 200. A window size of 0 falls back to a factor of 1.
                                double sx = ww ? double(ow) / ww : 1, sy = wh ? double(oh) / wh : 1;
                                g.input().touch({ev.type == SDL_MOUSEBUTTONDOWN ? engine::TouchPhase::Press
                                                                                : engine::TouchPhase::Release,
                                                 0, ev.button.x * sx, ev.button.y * sy});
                            }
                            break;
                        case SDL_MOUSEMOTION:
                            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                            {
                                int ww = 0, wh = 0;
                                SDL_GetWindowSize(renderer->window(), &ww, &wh);
                                double sx = ww ? double(renderer->screen_width()) / ww : 1;
                                double sy = wh ? double(renderer->screen_height()) / wh : 1;
                                // The mouse is finger 0, as in its press and release. Moves are
                                // passed on whether or not the button is held.
                                g.input().touch({engine::TouchPhase::Move, 0, ev.motion.x * sx, ev.motion.y * sy});
                            }
                            break;
                        case SDL_FINGERDOWN:
                        case SDL_FINGERUP:
                        case SDL_FINGERMOTION: {
                            engine::TouchPhase ph = ev.type == SDL_FINGERDOWN ? engine::TouchPhase::Press
                                                    : ev.type == SDL_FINGERUP ? engine::TouchPhase::Release
                                                                              : engine::TouchPhase::Move;
                            // Finger ids are large numbers; keep them small and stable.
                            static std::map<SDL_FingerID, int> ids;
                            int id;
                            auto it = ids.find(ev.tfinger.fingerId);
                            if (it != ids.end()) id = it->second;
                            else {
                                // Takes the lowest free number: with 0 and 1 down, lifting 0 makes
                                // the next finger 0 again. The search stops at kMaxFingers - 1, so
                                // when all are taken, further fingers share that last number and
                                // the index stays in range.
                                id = 0;
                                std::vector<bool> used(engine::kMaxFingers);
                                for (auto& [fid, n] : ids) used[n] = true;
                                while (id < engine::kMaxFingers - 1 && used[id]) ++id;
                                ids[ev.tfinger.fingerId] = id;
                            }
                            // SDL gives finger positions as fractions of the window, 0 to 1, so
                            // they are multiplied by the size in pixels: 0.5 on a width of 1080 is
                            // 540.
                            g.input().touch({ph, id, ev.tfinger.x * renderer->screen_width(),
                                             ev.tfinger.y * renderer->screen_height()});
                            // Frees the number only after the release has been sent with it.
                            if (ph == engine::TouchPhase::Release) ids.erase(ev.tfinger.fingerId);
                            break;
                        }
                        case SDL_KEYDOWN:
                        case SDL_KEYUP:
                            // A held key sends repeated key-down events; dropping them leaves one
                            // press and one release.
                            if (ev.key.repeat) break;
                            g.input().key(key_from_sdl(ev.key.keysym.sym, ev.key.keysym.scancode),
                                          ev.type == SDL_KEYDOWN);
                            break;
                        case SDL_MOUSEWHEEL: g.input().wheel(ev.wheel.y); break;
                        case SDL_APP_DIDENTERFOREGROUND:
                            g.async().post({engine::AsyncKind::System, {{"event_type", "afterResume"}}});
                            break;
                        default: break;
                    }
                }
            }
            if (runner) runner->before_frame(frame);
            // Requests go in before run_frame(), so that they apply to the frame with this number.
            auto [sb, se] = o.screenshots.equal_range(frame);
            for (auto it = sb; it != se; ++it) g.request_screenshot(it->second);
            g.run_frame();
            if (runner) {
                runner->after_frame(frame);
                if (runner->quit()) break;
            }
            if (o.headless && o.fps <= 0) {
                // As fast as it goes: network answers come on a fixed frame (see CurlHttp).
                next_tick = clock::now();
            } else {
                // Pace to 60 frames a second (headless: --fps); never try to catch up more than a few frames.
                next_tick += std::chrono::microseconds(o.headless ? 1000000 / o.fps : 16667);
                auto now = clock::now();
                // The tick advances by fixed steps, so one slow frame is made up by shorter waits.
                // At 50 ms behind, the next frames run without sleeping; beyond 100 ms the
                // schedule restarts from now, which avoids a long burst of fast frames after a
                // stall.
                if (next_tick > now) std::this_thread::sleep_until(next_tick);
                else if (now - next_tick > std::chrono::milliseconds(100)) next_tick = now;
            }
        }
        // Reached with the game still running after a frame limit or a closed window: the
        // instances then get their game-end call here. A game that has already ended is left
        // alone.
        if (!g.ended() && g.has_current_room())
            for (engine::Instance* i : g.room().instances()) i->game_end();
        // Written after those calls, so the dump includes what they changed, and before the rooms
        // are cleared.
        if (!o.dump_file.empty()) write_json(o.dump_file, g.dump_state());
        shutdown_audio();
        // Every picture is a texture of this renderer: let them go with it,
        // so a later game in the same process starts from a clean table.
        g.clear_rooms();
        engine::text_cache_clear();
        engine::sprites().clear();
    }
    // The renderer has to go before SDL_Quit(), since its window and textures belong to SDL.
    renderer.reset();
    IMG_Quit();
    SDL_Quit();
    return exit_code;
}

}  // namespace platform
