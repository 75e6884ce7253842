/*
 * Feeds one fuzz input in chunks to two line readers and stops at the first rule that does not
 * hold. Each line from the first reader goes to Checker, which parses it, tests the parsed values
 * again without the parser's help, then writes the message and parses that text once more. The
 * second reader sees the same chunks, but its lines are only searched for zero bytes. Both readers
 * live through the whole input, because a line may span chunks.
 */
#include "battle_line_entry.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "battle_protocol/battle_protocol.h"

namespace battle_fuzz {

namespace bp = battle_protocol;

namespace {

// The bytes must be unsigned: where char is signed, UTF-8 bytes from 0x80 up would be negative and
// pass for control bytes.
bool has_control(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// Skips continuation bytes (10xxxxxx), so a two-byte "é" counts once. The parser cuts nicknames by
// the same count.
std::size_t chars(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

struct Checker {
    bp::Limits lim;
    std::string* why;

    // Returns false so that a check can record its reason and leave in one statement; `why` may be
    // null.
    bool fail(const std::string& w) {
        if (why) *why = w;
        return false;
    }

    // Codes whose payload holds no numbers or nickname fall to the default and pass.
    bool in_range(const bp::Message& m) {
        switch (m.code) {
            case bp::Code::Hello:
                if (m.first != 0 && m.first != 1) return fail("HS digit out of range");
                break;
            case bp::Code::Start:
                if (m.start.coin < 0 || m.start.coin >= lim.coin_skins || m.start.hand < 0 ||
                    m.start.hand >= lim.hand_skins || m.start.room < 0 || m.start.room >= lim.room_skins)
                    return fail("ST skin out of range");
                if (has_control(m.start.nick) || chars(m.start.nick) > bp::kMaxNickChars)
                    return fail("ST nickname not cleaned");
                break;
            case bp::Code::Shot: {
                const bp::Shot& s = m.shot;
                // Comes before the range test because comparisons with NaN are false, so NaN would
                // slip through the limits below.
                if (!std::isfinite(s.dx) || !std::isfinite(s.dy) || !std::isfinite(s.power)) return fail("SH not finite");
                if (s.dx < -bp::kMaxDx || s.dx > bp::kMaxDx || s.dy < 0 || s.dy > bp::kMaxDy || s.power < 0 ||
                    s.power > bp::kMaxPower)
                    return fail("SH out of range");
                break;
            }
            case bp::Code::Rebuild:
                if (int(m.rebuild.coins.size()) > lim.max_coins) return fail("RP over the coin cap");
                for (const bp::Pose& p : m.rebuild.coins) {
                    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.rotation))
                        return fail("RP pose not finite");
                    if (p.x < lim.min_x || p.x > lim.max_x || p.y < lim.min_y || p.y > lim.max_y ||
                        std::abs(p.rotation) > lim.max_rotation)
                        return fail("RP pose outside the room");
                    if (p.skin < 0 || p.skin >= lim.coin_skins) return fail("RP skin out of range");
                }
                break;
            default: break;
        }
        return true;
    }

    // A line passes when it is rejected with a reason, or when it is accepted and survives the
    // checks below.
    bool line(const std::string& l) {
        if (l.size() > bp::kMaxLineBytes) return fail("a line over the cap");
        if (l.find('\n') != std::string::npos || l.find('\0') != std::string::npos)
            return fail("a line holds a line feed or a zero byte");
        const bp::Parsed p = bp::parse_server_line(l, lim);
        if (!p.message) return !p.reason.empty() || fail("rejected without a reason");
        if (!in_range(*p.message)) return false;
        const std::string written = bp::write(*p.message);
        const bp::Parsed again = bp::parse_server_line(written, lim);
        // Messages are compared, not texts, since parsing may normalise: with 23 coin skins, a
        // coin of 99 becomes 0 and is written as 0.
        if (!again.message || !(*again.message == *p.message)) return fail("written message does not parse back: " + bp::log_cut(written));
        const std::string nick = bp::nick_rip(l);
        if (has_control(nick)) return fail("nick_rip kept a control byte");
        // Every field that reads as a number writes back to exactly itself.
        std::size_t from = 2;
        // Starts behind the two code letters. The `<=` also visits an empty last field, where
        // substr at the very end is still valid and read_number finds nothing.
        while (from <= l.size()) {
            std::size_t to = l.find(':', from);
            if (to == std::string::npos) to = l.size();
            if (auto v = bp::read_number(std::string_view(l).substr(from, to - from))) {
                auto back = bp::read_number(bp::number_text(*v));
                if (!back || *back != *v) return fail("a number does not round-trip");
            }
            from = to + 1;
        }
        return true;
    }
};

}  // namespace

bool check_input(const std::uint8_t* data, std::size_t size, std::string* why) {
    Checker c{{}, why};
    c.lim.coin_skins = 23, c.lim.hand_skins = 10, c.lim.room_skins = 5;
    // The first byte cuts the rest into chunks of 1 to 16 bytes, cycling;
    // 0 keeps it whole.
    const std::size_t step = size ? data[0] % 17 : 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + (size ? 1 : 0), size ? size - 1 : 0);
    std::vector<std::string_view> chunks;
    for (std::size_t at = 0, k = 0; at < rest.size(); ++k) {
        // A first byte of 20 gives step 3 and chunks of 4, 5, up to 16, then 1, 2 and so on. The
        // last size may overshoot; substr clips it and the loop ends.
        const std::size_t n = step == 0 ? rest.size() : 1 + (step + k) % 16;
        chunks.push_back(rest.substr(at, n));
        at += n;
    }
    bp::LineReader client, server(bp::LineReader::Zero::Dropped);
    for (std::string_view chunk : chunks) {
        std::vector<std::string> lines, relayed;
        const bool ok = client.feed(chunk, lines);
        server.feed(chunk, relayed);
        if (client.pending_bytes() > bp::kMaxLineBytes || server.pending_bytes() > bp::kMaxLineBytes)
            return c.fail("a pending line over the cap");
        for (const std::string& l : lines)
            if (!c.line(l)) return false;
        for (const std::string& l : relayed)
            if (l.find('\0') != std::string::npos) return c.fail("the server reader kept a zero byte");
        // A failed feed is allowed as long as the reader then reports itself broken. Lines
        // completed before the failure were already checked above.
        if (!ok && !client.broken()) return c.fail("a failed feed left the reader whole");
    }
    return true;
}

}  // namespace battle_fuzz
