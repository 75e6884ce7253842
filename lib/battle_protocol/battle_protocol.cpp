/*
 * Translates between raw bytes, text lines and Message values. Incoming chunks go through
 * LineReader::feed, which collects whole lines, and parse_server_line turns a line into either a
 * message or a reason for rejection. In the other direction the small builders fill a Message,
 * write gives its text and frame_line adds the ending. Both directions share number_text and
 * read_number, so a finite number keeps its exact value on the way through.
 */
#include "battle_protocol/battle_protocol.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace battle_protocol {

namespace {

bool control_byte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Bytes from 0x80 up are kept, so UTF-8 letters stay whole.
std::string without_controls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (!control_byte(static_cast<unsigned char>(c))) out.push_back(c);
    return out;
}

// Cuts UTF-8 text to n characters, never inside a character.
std::string cut_chars(std::string s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80) continue;   // continuation byte
        // The cut falls on the first byte of character n + 1, after all continuation bytes of the
        // one before. "aéb" cut to 2 stops at byte 3 and leaves "aé".
        if (chars == n) {
            s.resize(i);
            break;
        }
        ++chars;
    }
    return s;
}

// Gives one piece more than there are separators: "1:2:" yields "1", "2" and an empty piece, and
// empty text yields one empty piece. The pieces are views into `s`, so its text must outlive them.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(sep, from);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(from));
            return out;
        }
        out.push_back(s.substr(from, at - from));
        from = at + 1;
    }
}

// A skin number: a whole number below the count, else 0 (the default skin).
int skin_of(double v, int count) {
    // The range is tested before the cast, as casting a double that does not fit an int is
    // undefined. With a count of 23, both 3.5 and 23 give 0.
    if (v != std::floor(v) || v < 0 || v >= count) return 0;
    return int(v);
}

// reject and accept keep a Parsed one-sided: a reason without a message, or a message with an
// empty reason.
Parsed reject(std::string reason) { return {std::nullopt, std::move(reason)}; }
Parsed accept(Message m) { return {std::move(m), {}}; }

// A skin that is not a number rejects the line, while a number out of range only falls back to 0.
// With 10 hand skins, "3:99:1:a:b" gives coin 3, hand 0, room 1 (if those are in range) and
// nickname "a:b".
Parsed parse_start(std::string_view payload, const Limits& lim) {
    // coin:hand:room:nick, the nickname being the rest of the line, colons and all.
    std::array<double, 3> n{};
    std::size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t at = payload.find(':', from);
        if (at == std::string_view::npos) return reject("too few fields");
        auto v = read_number(payload.substr(from, at - from));
        if (!v) return reject("a skin is not a number");
        n[i] = *v;
        from = at + 1;
    }
    Message m;
    m.code = Code::Start;
    m.start.coin = skin_of(n[0], lim.coin_skins);
    m.start.hand = skin_of(n[1], lim.hand_skins);
    m.start.room = skin_of(n[2], lim.room_skins);
    m.start.nick = received_nick(payload.substr(from));
    return accept(std::move(m));
}

Parsed parse_shot(std::string_view payload) {
    auto f = split(payload, ':');
    // Exactly three pieces: a trailing colon makes a fourth and is refused here, unlike in
    // parse_rebuild.
    if (f.size() != 3) return reject("not three fields");
    std::array<double, 3> v{};
    for (int i = 0; i < 3; ++i) {
        auto n = read_number(f[i]);
        if (!n) return reject("a field is not a number");
        v[i] = *n;
    }
    // Numbers beyond the limits are not refused; shot() clamps them.
    return accept(shot(v[0], v[1], v[2]));
}

Parsed parse_rebuild(std::string_view payload, const Limits& lim) {
    // Every field is followed by ':', so the last piece is empty; a missing
    // final colon is forgiven.
    const std::size_t colons = std::size_t(std::count(payload.begin(), payload.end(), ':'));
    // Counting colons first bounds the vector that split builds. This is a rough limit with room
    // for one coin more; the exact test follows below.
    if (colons / 4 > std::size_t(lim.max_coins) + 1) return reject("too many coins");
    auto f = split(payload, ':');
    // An empty payload keeps its single empty piece, which then fails as a counter.
    if (f.size() > 1 && f.back().empty()) f.pop_back();
    // "5:2:100:200:0:" splits into six pieces, the empty last one goes, and the four after the
    // counter make one coin.
    if (f.empty() || (f.size() - 1) % 4 != 0) return reject("coin fields are not in fours");
    const std::size_t coins = (f.size() - 1) / 4;
    if (coins > std::size_t(lim.max_coins)) return reject("too many coins");
    auto counter = read_number(f[0]);
    if (!counter) return reject("the counter is not a number");
    // Whole and within ±1000, so the cast to int below is exact.
    if (*counter != std::floor(*counter) || std::abs(*counter) > 1000) return reject("the counter is out of range");
    Message m;
    m.code = Code::Rebuild;
    m.rebuild.counter = int(*counter);
    m.rebuild.coins.reserve(coins);
    for (std::size_t c = 0; c < coins; ++c) {
        std::array<double, 4> v{};
        for (int i = 0; i < 4; ++i) {
            // Field 0 is the counter, so coin c starts at 1 + 4c: the second coin takes fields 5
            // to 8.
            auto n = read_number(f[1 + c * 4 + std::size_t(i)]);
            if (!n) return reject("a coin field is not a number");
            v[i] = *n;
        }
        // One pose out of bounds rejects the whole message, whereas a bad skin number just becomes
        // 0.
        if (v[1] < lim.min_x || v[1] > lim.max_x || v[2] < lim.min_y || v[2] > lim.max_y ||
            std::abs(v[3]) > lim.max_rotation)
            return reject("a coin is far outside the room");
        m.rebuild.coins.push_back({skin_of(v[0], lim.coin_skins), v[1], v[2], v[3]});
    }
    return accept(std::move(m));
}

}  // namespace

// The line feed is what ends the line for LineReader; the zero byte before it never becomes part
// of a line there.
std::string frame_line(std::string_view text) {
    std::string out(text);
    out.push_back('\0');
    out.push_back('\n');
    return out;
}

// to_chars without a precision gives the shortest text that reads back to the same double,
// whatever the locale: 2.0 becomes "2".
std::string number_text(double v) {
    std::array<char, 64> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    if (ec != std::errc()) return "0";
    return std::string(buf.data(), end);
}

std::optional<double> read_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up, so "12a" fails. from_chars also accepts "inf" and "nan",
    // which the finite test turns away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Appends finished lines to `out` without clearing it, and keeps an unfinished tail in pending_
// for the next call. Once a line has grown too long, this and every later call return false.
bool LineReader::feed(std::string_view chunk, std::vector<std::string>& out) {
    if (broken_) return false;
    // In this mode the rest of the chunk after the first zero byte is dropped, line feeds
    // included: "ab\ncd\0ef\n" gives the line "ab" and leaves "cd" pending.
    if (zero_ == Zero::EndsChunk) {
        const std::size_t z = chunk.find('\0');
        if (z != std::string_view::npos) chunk = chunk.substr(0, z);
    }
    std::size_t from = 0;
    for (;;) {
        const std::size_t lf = chunk.find('\n', from);
        std::string_view piece = chunk.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
        for (char c : piece)
            if (c != '\0') pending_.push_back(c);
        // Tested before the line is handed over, so no line in `out` is longer than max_line_;
        // exactly max_line_ bytes still pass. Lines finished earlier in the chunk stay in `out`.
        if (pending_.size() > max_line_) {
            pending_.clear();
            broken_ = true;
            return false;
        }
        if (lf == std::string_view::npos) return true;
        out.push_back(std::move(pending_));
        // A moved-from string has no specified content, so it is cleared before the next line
        // starts.
        pending_.clear();
        from = lf + 1;
    }
}

const char* code_letters(Code c) {
    switch (c) {
        case Code::Hello: return "HS";
        case Code::Start: return "ST";
        case Code::Shot: return "SH";
        case Code::Rebuild: return "RP";
        case Code::GoodGame: return "GG";
        case Code::TimeOut: return "TO";
        case Code::Echo: return "EC";
        case Code::Ping: return "PI";
        case Code::Tick: return "TT";
        case Code::Unknown: return "";
    }
    return "";
}

// Only the first two bytes choose the reader. TO and EC ignore whatever follows them, and a line
// shorter than two bytes matches no code.
Parsed parse_server_line(std::string_view line, const Limits& lim) {
    const std::string_view code = line.substr(0, std::min<std::size_t>(2, line.size()));
    const std::string_view payload = line.size() > 2 ? line.substr(2) : std::string_view{};
    if (code == "HS") {
        auto v = read_number(payload);
        if (!v) return reject("the first turn is not a number");
        if (*v != 0 && *v != 1) return reject("the first turn is neither 0 nor 1");
        return accept(hello(int(*v)));
    }
    if (code == "ST") return parse_start(payload, lim);
    if (code == "SH") return parse_shot(payload);
    if (code == "RP") return parse_rebuild(payload, lim);
    if (code == "GG") return accept(good_game(std::string(payload)));
    if (code == "TO") return accept(bare(Code::TimeOut));
    if (code == "EC") return accept(bare(Code::Echo));
    if (code == "TT") {
        Message m = bare(Code::Tick);
        m.text = payload;
        return accept(std::move(m));
    }
    // An unfamiliar code, PI included, is accepted rather than rejected. The text keeps the whole
    // line, letters too, which is why code_letters gives "" for Unknown and write returns the line
    // unchanged.
    Message m;
    m.code = Code::Unknown;
    m.text = line;
    return accept(std::move(m));
}

// Gives the bare text; the line ending is left to frame_line.
std::string write(const Message& m) {
    std::string out = code_letters(m.code);
    switch (m.code) {
        case Code::Hello: out += m.first == 1 ? "1" : "0"; break;
        case Code::Start:
            // The nickname goes last so that colons in it cannot shift the numbers.
            out += std::to_string(m.start.coin) + ":" + std::to_string(m.start.hand) + ":" +
                   std::to_string(m.start.room) + ":" + m.start.nick;
            break;
        case Code::Shot:
            out += number_text(m.shot.dx) + ":" + number_text(m.shot.dy) + ":" + number_text(m.shot.power);
            break;
        case Code::Rebuild:
            // A colon follows the counter and each coin field, the last one too, as parse_rebuild
            // expects.
            out += std::to_string(m.rebuild.counter) + ":";
            for (const Pose& p : m.rebuild.coins)
                out += std::to_string(p.skin) + ":" + number_text(p.x) + ":" + number_text(p.y) + ":" +
                       number_text(p.rotation) + ":";
            break;
        case Code::GoodGame:
        case Code::Tick:
        case Code::Unknown: out += m.text; break;
        case Code::TimeOut:
        case Code::Echo:
        case Code::Ping: break;
    }
    return out;
}

Message hello(int first) {
    Message m;
    m.code = Code::Hello;
    m.first = first;
    return m;
}

Message start(int coin, int hand, int room, std::string nick) {
    Message m;
    m.code = Code::Start;
    m.start = {coin, hand, room, std::move(nick)};
    return m;
}

// Used for parsed shots as well, so both ways share the same limits. A negative dy or power
// becomes 0.
Message shot(double dx, double dy, double power) {
    Message m;
    m.code = Code::Shot;
    m.shot = {std::clamp(dx, -kMaxDx, kMaxDx), std::clamp(dy, 0.0, kMaxDy), std::clamp(power, 0.0, kMaxPower)};
    return m;
}

Message rebuild(int counter, std::vector<Pose> coins) {
    Message m;
    m.code = Code::Rebuild;
    m.rebuild = {counter, std::move(coins)};
    return m;
}

Message good_game(std::string code) {
    Message m;
    m.code = Code::GoodGame;
    m.text = std::move(code);
    return m;
}

Message bare(Code c) {
    Message m;
    m.code = c;
    return m;
}

// Keeps the first word only: "  Ann Lee" gives "Ann", and nothing but spaces gives "". Only a
// space parts words; a tab is removed as a control byte, joining its neighbours.
std::string nick_rip(std::string_view name) {
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    name = name.substr(first);
    const std::size_t space = name.find(' ');
    if (space != std::string_view::npos) name = name.substr(0, space);
    return without_controls(name);
}

// Control bytes go first so they do not use up the character limit. Spaces stay, unlike in
// nick_rip.
std::string received_nick(std::string_view nick) { return cut_chars(without_controls(nick), kMaxNickChars); }

// Counts bytes, so a cut may split a UTF-8 character. The dots come on top of `max`, for at most
// max + 3 bytes.
std::string log_cut(std::string_view text, std::size_t max) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < max; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out.push_back(control_byte(c) ? '?' : char(c));
    }
    if (text.size() > max) out += "...";
    return out;
}

}  // namespace battle_protocol
