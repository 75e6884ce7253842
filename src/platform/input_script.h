#pragma once
// Scripted input for headless runs: one command a line, "FRAME command args".
//   press X Y [FINGER] | move X Y [FINGER] | release X Y [FINGER]   (display pixels)
//   drag X1 Y1 X2 Y2 N        press, N frames of moves, release
//   tap TYPE                  press and release at the centre of the first visible instance of TYPE
//   back                      the device's back key, down and up on the next frame
//   key NAME down|up
//   network off|on
//   resume SECONDS            the clock jumps SECONDS ahead and the game hears "afterResume"
//   screenshot FILE.png | dump FILE.json | quit
// FRAME is a frame of the run (1 or more), or ROOM+N: N frames after ROOM was
// entered (its first frame as the current room; a restart of the room or a
// return to it is a new entry), so a script can follow a room whatever the
// start-up took. ROOM+N lines run in file order, each at the first entry
// where it can come after the line before it. Within one entry they go in
// frame order: a ROOM+N line whose N is below the last frame of the ROOM+N
// line before it (a drag's release included), for the same room, is refused.
// ROOM++N counts from the room's next entry (after the one in which the line
// before it ran), so a script can follow a restart of the same room.
// ROOM+N? runs only in the entry in which the line before it ran: when that
// entry has ended before frame N, the line is dropped, so a script can keep
// tapping at something that may have left the room already (a panel that
// closes by itself) without holding up the lines after it.
// TURN+N and TURN++N count from the start of the local player's turn in a
// battle the same way (each turn is an entry), so one script plays every
// turn whatever the network's timing.
// Blank lines and lines starting with # are ignored.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ScriptCommand {
    std::string verb;                  // press, move, release, tap, key, network, resume, screenshot, dump, quit
    double x = 0, y = 0;               // resume: x holds the seconds
    int finger = 0;
    std::string text;                  // type name, key name, file, on/off
    bool down = false;                 // key
    int line = 0;
};

struct InputScript {
    std::multimap<int, ScriptCommand> commands;   // by frame, in file order
    // The ROOM+N lines in file order (drag and back expanded).
    struct InRoom {
        std::string room;
        int offset;
        ScriptCommand command;
        bool next_entry = false;       // ROOM++N: not in the entry where the line before ran
        bool optional = false;         // ROOM+N?: only in the entry where the line before ran, else dropped
    };
    std::vector<InRoom> in_room;
};

// Parses a script; on error returns nullopt and sets `error` to "line N: ...".
std::optional<InputScript> parse_input_script(const std::string& text, std::string& error);

}  // namespace platform
