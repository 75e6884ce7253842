#pragma once
// The battle's line protocol, shared by the game's battle client, the battle
// server, the tests and the fuzzer. Nothing here knows the engine.
//
// Every line a client sends is its text in UTF-8, one zero byte and one line
// feed. The server sends text lines ended by a line feed. A line starts with
// a two-letter code; the rest is the payload, fields separated by ":".
//
//   client -> server                     server -> client
//   password line (first line)           HS digit        0: you shoot first
//   ST coin:hand:room:nick               ST coin:hand:room:nick (the rest of the line)
//   SH dx:dy:power                       SH dx:dy:power
//   RP counter: then skin:x:y:rot: each  RP the same
//   GG, or GG code (0 lost, 1 gave up)   GG, or GG digits
//   PI (answers EC)                      TO (your time ran out), EC (keep-alive), TT (ignored)
//
// Numbers go out as the shortest text that reads back to the same double and
// are read without the locale, so a replayed shot is exactly the shot taken.
// Everything received is checked before the game may use it: a line that does
// not hold sane values is rejected whole, with a reason for the log.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace battle_protocol {

// The password a fresh checkout's game and battle server share (the
// "battle_password" setting overrides it): 17 letters and digits.
inline constexpr const char* kDefaultPassword = "Cs7battle2Link9Qx";

// A line still waiting for its line feed may grow to this many bytes; the
// longest "RP" of a full shelf is a few kilobytes.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;
// An "RP" may list at most this many coins.
inline constexpr int kMaxCoins = 256;
// A received nickname keeps at most this many characters.
inline constexpr std::size_t kMaxNickChars = 32;
// The shot values' ranges (what the aiming maths can produce).
inline constexpr double kMaxDx = 5, kMaxDy = 133.333, kMaxPower = 1;

// The bytes of one line as a client sends it: text, 0x00, 0x0A.
std::string frame_line(std::string_view text);

// Shortest decimal text that reads back to exactly v ("3", "0.68", "-1.5e-07").
std::string number_text(double v);
// Reads a whole field as a finite number, whatever the locale; nullopt for
// anything else ("", "abc", "1e999", "nan", "inf", "1.5x").
std::optional<double> read_number(std::string_view text);

// Cuts a byte stream into lines. Each chunk is read up to its first zero
// byte when zeros end chunks (how the game reads the server), or with zero
// bytes removed (how the server reads clients, whose lines end "\0\n"). The
// text after the last line feed waits for the rest of its line.
class LineReader {
public:
    enum class Zero { EndsChunk, Dropped };
    explicit LineReader(Zero zero = Zero::EndsChunk, std::size_t max_line = kMaxLineBytes)
        : zero_(zero), max_line_(max_line) {}

    // Appends the chunk's complete lines to `out`, in order. False once a
    // line outgrew the cap: the link is then to be dropped, and the reader
    // gives nothing more.
    bool feed(std::string_view chunk, std::vector<std::string>& out);
    std::size_t pending_bytes() const { return pending_.size(); }
    bool broken() const { return broken_; }
    void clear() {
        pending_.clear();
        broken_ = false;
    }

private:
    Zero zero_;
    std::size_t max_line_;
    std::string pending_;
    bool broken_ = false;
};

enum class Code { Hello, Start, Shot, Rebuild, GoodGame, TimeOut, Echo, Ping, Tick, Unknown };
// The two letters of a code ("HS"); "" for Unknown.
const char* code_letters(Code c);

struct Start {
    int coin = 0, hand = 0, room = 0;
    std::string nick;
    bool operator==(const Start&) const = default;
};
struct Shot {
    double dx = 0, dy = 0, power = 0;
    bool operator==(const Shot&) const = default;
};
struct Pose {
    int skin = 0;
    double x = 0, y = 0, rotation = 0;   // room pixels, degrees
    bool operator==(const Pose&) const = default;
};
struct Rebuild {
    int counter = 0;
    std::vector<Pose> coins;
    bool operator==(const Rebuild&) const = default;
};

struct Message {
    Code code = Code::Unknown;
    int first = 0;            // HS: 0 the receiver shoots first, 1 the other side
    Start start;              // ST
    Shot shot;                // SH
    Rebuild rebuild;          // RP
    std::string text;         // GG: its code ("" none); TT: its payload; Unknown: the whole line
    bool gave_up() const { return code == Code::GoodGame && text == "1"; }
    bool operator==(const Message&) const = default;
};

// What a receiver accepts: skins are 0 .. count - 1 (an unknown skin reads
// as 0), coin positions stay within the box around the room.
struct Limits {
    int coin_skins = 1000, hand_skins = 1000, room_skins = 1000;
    double min_x = -1152, max_x = 2304, min_y = -2048, max_y = 4096;
    double max_rotation = 1e6;   // degrees either way
    int max_coins = kMaxCoins;
};

struct Parsed {
    std::optional<Message> message;   // a line to handle (code Unknown: "packet not in case")
    std::string reason;               // why the line was rejected, when there is no message
};

// A line from the server. Shot values are clamped into their ranges; a line
// with a field that is not a finite number, an "HS" other than 0 or 1, an
// "RP" with too many coins or a coin far outside the room is rejected.
Parsed parse_server_line(std::string_view line, const Limits& limits = {});

// The line text of a message (without the framing bytes). Unknown writes its text.
std::string write(const Message& m);
Message hello(int first);
Message start(int coin, int hand, int room, std::string nick);
Message shot(double dx, double dy, double power);
Message rebuild(int counter, std::vector<Pose> coins);
Message good_game(std::string code = "");
Message bare(Code c);   // TO, EC, PI

// The nickname a player name is sent and shown as: leading spaces go, then
// only the first word stays, and no control byte survives.
std::string nick_rip(std::string_view name);
// A received nickname: control bytes removed, cut to kMaxNickChars characters.
std::string received_nick(std::string_view nick);
// A line or payload made safe for one log line: control bytes shown as '?',
// cut to `max` bytes with "..." when longer.
std::string log_cut(std::string_view text, std::size_t max = 48);

}  // namespace battle_protocol
