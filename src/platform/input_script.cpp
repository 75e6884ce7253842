/*
 * Turns script text into frame-stamped commands, one line at a time, and stops at the first bad
 * line with a message naming it. The first word of a line gives the frame and, if it has a plus
 * sign, the room it counts from; the second selects how the rest is read. Lines without a room go
 * straight into a map sorted by frame. Room lines are expanded into a small map of their own and
 * then appended to a list that keeps file order, because their real frame is not known until the
 * room is entered.
 */
#include "platform/input_script.h"

#include <sstream>
#include <stdexcept>

#include "engine/input.h"

namespace platform {

namespace {
bool read_int(std::istringstream& in, int& v) { return bool(in >> v); }
bool read_num(std::istringstream& in, double& v) { return bool(in >> v); }
// Consumes a word to find out, so it comes after the last argument has been read.
bool at_end(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}
}  // namespace

std::optional<InputScript> parse_input_script(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string raw;
    int lineno = 0;
    // The last ROOM+N line so far: its room, its last frame (a drag's release) and its line.
    std::string prev_room;
    int prev_last = 0, prev_line = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineno) + ": " + why + " (\"" + raw + "\")";
        return std::nullopt;
    };
    while (std::getline(lines, raw)) {
        ++lineno;
        // Files with CRLF line ends leave a carriage return that would otherwise stick to the last
        // word.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream in(raw);
        std::string first;
        if (!(in >> first) || first[0] == '#') continue;
        int frame = 0;
        const std::size_t plus = first.find('+');
        const std::string room = plus == std::string::npos ? "" : first.substr(0, plus);
        std::string number = plus == std::string::npos ? first : first.substr(plus + 1);
        // ROOM++N: counted from the room's next entry.
        const bool next_entry = !room.empty() && !number.empty() && number[0] == '+';
        // The split was made at the first plus, so "hall++5" arrives here as room "hall" and
        // number "+5", and leaves as "5".
        if (next_entry) number.erase(0, 1);
        // ROOM+N?: dropped when the entry of the line before has ended.
        const bool optional = !room.empty() && !next_entry && !number.empty() && number.back() == '?';
        if (optional) number.pop_back();
        // A run has no frame 0, but frame 0 of an entry is the room's first frame.
        const int lowest = room.empty() ? 1 : 0;
        try {
            std::size_t used = 0;
            // std::stoi would accept a sign, so "hall+-3" has to be stopped before it.
            if (number.empty() || number[0] < '0' || number[0] > '9') throw std::invalid_argument(number);
            frame = std::stoi(number, &used);
            // The used count catches trailing characters: "12x" parses as 12 with one character
            // left over, and "hall++5?" fails the same way because its question mark was not
            // removed.
            if ((plus != std::string::npos && room.empty()) || used != number.size() || frame < lowest)
                return fail("a frame number of 1 or more, ROOM+N, ROOM+N? or ROOM++N comes first");
        } catch (...) {
            return fail("a frame number of 1 or more, ROOM+N, ROOM+N? or ROOM++N comes first");
        }
        // Within one entry of a room the lines run in frame order: a line
        // that goes back would wait for an entry that may never come.
        if (!room.empty() && !next_entry && room == prev_room && frame < prev_last)
            return fail(room + "+" + std::to_string(frame) + " comes before frame " + std::to_string(prev_last) +
                        " of line " + std::to_string(prev_line) + " in the same entry of " + room +
                        " (ROOM+N lines of one entry go in frame order; ROOM++N counts from the next entry)");
        // Room lines keep file order; expanded commands stay in frame order.
        std::multimap<int, ScriptCommand> room_lines;
        // A multimap keeps equal frames in insertion order, so two commands on one frame run in
        // the order they were written.
        std::multimap<int, ScriptCommand>& commands = room.empty() ? script.commands : room_lines;
        std::string verb;
        if (!(in >> verb)) return fail("missing command");
        ScriptCommand c;
        c.verb = verb;
        c.line = lineno;
        if (verb == "press" || verb == "move" || verb == "release") {
            if (!read_num(in, c.x) || !read_num(in, c.y)) return fail(verb + " needs X Y");
            int f = 0;
            if (in >> f) c.finger = f;
            if (c.finger < 0 || c.finger >= engine::kMaxFingers) return fail("finger out of range");
            if (!at_end(in)) return fail("unexpected words after " + verb);
            commands.emplace(frame, c);
        } else if (verb == "drag") {
            double x1, y1, x2, y2;
            int n;
            if (!read_num(in, x1) || !read_num(in, y1) || !read_num(in, x2) || !read_num(in, y2) || !read_int(in, n) ||
                n < 1)
                return fail("drag needs X1 Y1 X2 Y2 N (N >= 1)");
            if (!at_end(in)) return fail("unexpected words after drag");
            ScriptCommand p = c;
            p.verb = "press", p.x = x1, p.y = y1;
            commands.emplace(frame, p);
            // Example: "10 drag 0 0 100 0 4" presses at frame 10, moves to x 25, 50, 75 and 100 on
            // frames 11 to 14, and releases on frame 15.
            for (int i = 1; i <= n; ++i) {
                ScriptCommand m = c;
                m.verb = "move";
                m.x = x1 + (x2 - x1) * i / n;
                m.y = y1 + (y2 - y1) * i / n;
                commands.emplace(frame + i, m);
            }
            ScriptCommand r = c;
            r.verb = "release", r.x = x2, r.y = y2;
            commands.emplace(frame + n + 1, r);
        } else if (verb == "tap") {
            if (!(in >> c.text) || !at_end(in)) return fail("tap needs one object type");
            commands.emplace(frame, c);
        } else if (verb == "back") {
            if (!at_end(in)) return fail("back takes no arguments");
            ScriptCommand d = c;
            // Stored as two ordinary key commands, so no command with the verb "back" ever leaves
            // the parser.
            d.verb = "key", d.text = "back", d.down = true;
            commands.emplace(frame, d);
            d.down = false;
            commands.emplace(frame + 1, d);
        } else if (verb == "key") {
            std::string state;
            if (!(in >> c.text >> state) || !at_end(in)) return fail("key needs NAME down|up");
            // Checked while parsing, so a misspelt key is reported with its line instead of doing
            // nothing during the run.
            if (engine::key_from_name(c.text) == engine::Key::None) return fail("unknown key '" + c.text + "'");
            if (state != "down" && state != "up") return fail("key state is down or up");
            c.down = state == "down";
            commands.emplace(frame, c);
        } else if (verb == "network") {
            if (!(in >> c.text) || (c.text != "on" && c.text != "off") || !at_end(in))
                return fail("network needs on or off");
            commands.emplace(frame, c);
        } else if (verb == "resume") {
            if (!read_num(in, c.x) || c.x < 0 || !at_end(in)) return fail("resume needs SECONDS (0 or more)");
            commands.emplace(frame, c);
        } else if (verb == "screenshot" || verb == "dump") {
            if (!(in >> c.text) || !at_end(in)) return fail(verb + " needs one file name");
            commands.emplace(frame, c);
        } else if (verb == "quit") {
            if (!at_end(in)) return fail("quit takes no arguments");
            commands.emplace(frame, c);
        } else {
            return fail("unknown command '" + verb + "'");
        }
        // Lines with a plain frame stop here and leave the previous room line as it was, so one
        // standing between two room lines does not reset the order check.
        if (room_lines.empty()) continue;
        // Only the first command of an expanded line waits for the next entry; if a drag's moves
        // carried the mark too, each would wait for yet another entry.
        for (auto it = room_lines.begin(); it != room_lines.end(); ++it)
            script.in_room.push_back({room, it->first, it->second, next_entry && it == room_lines.begin(), optional});
        prev_room = room;
        // The highest frame of the expansion counts: after "hall+10 drag" with 4 moves this is 15,
        // so hall+14 is refused next and hall+15 is accepted.
        prev_last = room_lines.rbegin()->first;
        prev_line = lineno;
    }
    return script;
}

}  // namespace platform
