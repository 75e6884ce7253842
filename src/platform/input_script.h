#pragma once
// Scripted input for headless runs: one command a line, "FRAME command args".
//   press X Y [FINGER] | move X Y [FINGER] | release X Y [FINGER]   (display pixels)
//   drag X1 Y1 X2 Y2 N        press, N frames of moves, release
//   tap TYPE                  press and release at the centre of the first visible instance of TYPE
//   back                      the device's back key, down and up on the next frame
//   key NAME down|up
//   network off|on
//   screenshot FILE.png | dump FILE.json | quit
// FRAME is a frame of the run (1 or more), or ROOM+N: N frames after the
// current visit to ROOM began (its first frame as the current room; a restart
// of the room or a return to it begins a new visit), so a script can follow
// a room whatever the start-up took.
// Blank lines and lines starting with # are ignored.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ScriptCommand {
    std::string verb;                  // press, move, release, tap, key, network, screenshot, dump, quit
    double x = 0, y = 0;
    int finger = 0;
    std::string text;                  // type name, key name, file, on/off
    bool down = false;                 // key
    int line = 0;
};

struct InputScript {
    std::multimap<int, ScriptCommand> commands;   // by frame, in file order
    // By room, then by frames into a visit, in file order.
    std::map<std::string, std::multimap<int, ScriptCommand>> in_room;
};

// Parses a script; on error returns nullopt and sets `error` to "line N: ...".
std::optional<InputScript> parse_input_script(const std::string& text, std::string& error);

}  // namespace platform
