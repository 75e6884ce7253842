// The battle's line protocol: framing, the chunk reader, the messages both
// ways and what a receiver refuses.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "battle_line_entry.h"
#include "battle_protocol/battle_protocol.h"
#include "engine/storage.h"

using namespace battle_protocol;
using namespace std::string_literals;

namespace {

// Feeds every chunk to the same reader, so a line begun in one chunk can finish in the next. A
// tail with no line feed yet stays inside the reader and is missing from the result.
std::vector<std::string> lines_of(LineReader& r, const std::vector<std::string>& chunks) {
    std::vector<std::string> out;
    for (const std::string& c : chunks) r.feed(c, out);
    return out;
}

}  // namespace

TEST(BattleProtocol, PasswordLineIsItsTextAZeroAndALineFeed) {
    const std::string line = frame_line("Ab3dE6gH9jK2mN5pQ");
    // 17 characters of password, one zero byte and one line feed make 19.
    ASSERT_EQ(line.size(), 19u);
    EXPECT_EQ(line.substr(0, 17), "Ab3dE6gH9jK2mN5pQ");
    EXPECT_EQ(line[17], '\0');
    EXPECT_EQ(line[18], '\n');
}

// Runs the default reader, where a zero byte throws away the rest of its chunk but not the text
// before it. In the fourth row "HS" and "0" are kept, "junk" goes, and the line feed of the third
// chunk completes "HS0".
TEST(BattleProtocol, ReaderTakesLinesInOrderAndKeepsTheTailForLater) {
    struct Row {
        const char* name;
        std::vector<std::string> chunks;
        std::vector<std::string> lines;
    };
    // The s suffix matters on the literals that hold \0: without it the string would be built from
    // a C string and stop at the zero.
    const std::vector<Row> rows = {
        {"two lines in one chunk", {"SH0.5:120:0.7\nRP2:\n"}, {"SH0.5:120:0.7", "RP2:"}},
        {"a line split over chunks", {"SH0.5:1", "20:0.7\nR", "P2:\n"}, {"SH0.5:120:0.7", "RP2:"}},
        {"a zero byte ends its chunk", {"EC\n\0TT\n"s, "HS1\n"}, {"EC", "HS1"}},
        {"text before a zero waits for its line feed", {"HS", "0\0junk"s, "\n"}, {"HS0"}},
        {"an empty line is a line", {"\n\nEC\n"}, {"", "", "EC"}},
        {"no line feed yet", {"ST1:2:3:Bob"}, {}},
    };
    for (const Row& row : rows) {
        // A new reader for each row, since a tail left by one row would be glued to the front of
        // the next.
        LineReader r;
        EXPECT_EQ(lines_of(r, row.chunks), row.lines) << row.name;
    }
}

// Line splitting must not depend on how TCP happens to slice the stream. The stream holds no zero
// byte, because in the default mode what a zero discards does depend on where the chunk ends.
TEST(BattleProtocol, AStreamCutAtEveryByteGivesTheSameLines) {
    const std::string stream = "HS1\nST3:2:1:Big:Dog\nSH-0.48:113.33:0.7\nRP2:4:300.25:1400:-12.5:\nGG1\n";
    LineReader whole;
    const auto expected = lines_of(whole, {stream});
    ASSERT_EQ(expected.size(), 5u);
    // The cut runs from 0 to the full size inclusive, so the first and last rounds also feed an
    // empty chunk.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        LineReader r;
        EXPECT_EQ(lines_of(r, {stream.substr(0, cut), stream.substr(cut)}), expected) << "cut at " << cut;
    }
    // One byte at a time.
    LineReader bytes;
    std::vector<std::string> chunks;
    for (char c : stream) chunks.emplace_back(1, c);
    EXPECT_EQ(lines_of(bytes, chunks), expected);
}

// frame_line puts a zero before each line feed, so the default mode would lose that line feed and
// everything behind it in the chunk. Dropped mode skips only the zero itself: the "RP" that ends
// the first chunk joins "3:" from the second and gives "RP3:".
TEST(BattleProtocol, TheServerReaderDropsTheClientsZeroBytes) {
    LineReader r(LineReader::Zero::Dropped);
    std::vector<std::string> out;
    r.feed(frame_line("SH1:2:0.5") + frame_line("RP3:").substr(0, 2), out);
    r.feed("3:\0\n"s, out);
    EXPECT_EQ(out, (std::vector<std::string>{"SH1:2:0.5", "RP3:"}));
}

TEST(BattleProtocol, ALineOverTheCapBreaksTheReader) {
    LineReader r;
    std::vector<std::string> out;
    // The cap applies to a single line, not to the chunk: "EC" is delivered and the unfinished
    // tail may be exactly kMaxLineBytes long.
    EXPECT_TRUE(r.feed("EC\n" + std::string(kMaxLineBytes, 'x'), out));
    EXPECT_FALSE(r.feed("y", out)) << "one byte over the cap";
    EXPECT_TRUE(r.broken());
    EXPECT_FALSE(r.feed("\nEC\n", out)) << "a broken reader gives nothing more";
    EXPECT_EQ(out, std::vector<std::string>{"EC"});

    // A megabyte in one chunk, line feed and all.
    LineReader big;
    std::vector<std::string> none;
    // The line is complete within its chunk here, so the cap has to hold for finished lines as
    // well as for a waiting tail.
    EXPECT_FALSE(big.feed("RP" + std::string(1 << 20, '1') + "\n", none));
    EXPECT_TRUE(none.empty());
}

TEST(BattleProtocol, ServerMessagesParse) {
    auto p = parse_server_line("HS0");
    ASSERT_TRUE(p.message);
    EXPECT_EQ(p.message->code, Code::Hello);
    EXPECT_EQ(p.message->first, 0);
    EXPECT_EQ(parse_server_line("HS1").message->first, 1);

    // The nickname is the rest of the line, colons kept.
    p = parse_server_line("ST4:2:1:Big:Dog: 7");
    ASSERT_TRUE(p.message);
    // Only the first three colons separate fields; whatever follows the third belongs to the
    // nickname.
    EXPECT_EQ(p.message->start, (Start{4, 2, 1, "Big:Dog: 7"}));

    p = parse_server_line("SH-0.48:113.33:0.7");
    ASSERT_TRUE(p.message);
    EXPECT_EQ(p.message->shot, (Shot{-0.48, 113.33, 0.7}));

    p = parse_server_line("RP2:4:300.25:1400:-12.5:0:10:20:0:");
    ASSERT_TRUE(p.message);
    // After the counter the fields go in fours, skin first and rotation last, and a colon closes
    // each field, the last one too.
    EXPECT_EQ(p.message->rebuild, (Rebuild{2, {{4, 300.25, 1400, -12.5}, {0, 10, 20, 0}}}));
    // Only the counter: every shot coin goes, none comes.
    p = parse_server_line("RP-1:");
    ASSERT_TRUE(p.message);
    EXPECT_EQ(p.message->rebuild, (Rebuild{-1, {}}));

    struct GG {
        const char* line;
        bool gave_up;
    };
    // Giving up means the text after GG is exactly "1". "GG10" is there to rule out a match on the
    // prefix.
    for (GG g : {GG{"GG", false}, GG{"GG0", false}, GG{"GG1", true}, GG{"GG10", false}}) {
        p = parse_server_line(g.line);
        ASSERT_TRUE(p.message) << g.line;
        EXPECT_EQ(p.message->code, Code::GoodGame);
        EXPECT_EQ(p.message->gave_up(), g.gave_up) << g.line;
    }
    EXPECT_EQ(parse_server_line("TO").message->code, Code::TimeOut);
    EXPECT_EQ(parse_server_line("EC").message->code, Code::Echo);
    EXPECT_EQ(parse_server_line("TT whatever: 1").message->code, Code::Tick);
    // An unknown code is not a rejection: the message is present and its text keeps the whole
    // line. "PI" belongs here too, as it is a code the client sends and this parser reads the
    // server's lines.
    for (const char* line : {"", "X", "PI", "hello", "sh1:2:3"}) {
        p = parse_server_line(line);
        ASSERT_TRUE(p.message) << line;
        EXPECT_EQ(p.message->code, Code::Unknown) << "'" << line << "' is not in case";
        EXPECT_EQ(p.message->text, line);
    }
}

TEST(BattleProtocol, HostileLinesAreRejectedOrMadeSafe) {
    struct Row {
        const char* name;
        std::string line;
        bool rejected;
    };
    // Numbers that are not finite, malformed fields and wrong field counts reject the whole line.
    // The last row is the control that shows an ordinary shot gets through the same checks.
    const std::vector<Row> rows = {
        {"nan power", "SH1:100:nan", true},
        {"infinite dx", "SH inf:100:0.5", true},
        {"inf", "SHinf:100:0.5", true},
        {"overflowing number", "SH1e999:100:0.5", true},
        {"empty field", "SH:100:0.5", true},
        {"words", "SHabc:100:0.5", true},
        {"trailing junk", "SH1x:100:0.5", true},
        {"four fields", "SH1:2:3:4", true},
        {"greeting of 2", "HS2", true},
        {"greeting of nothing", "HS", true},
        {"greeting of words", "HSyou", true},
        {"start with words for skins", "STa:b:c:Bob", true},
        {"start with too few fields", "ST1:2", true},
        {"rebuild with nan", "RP2:1:nan:10:0:", true},
        {"rebuild with a coin far away", "RP2:1:100000:10:0:", true},
        {"rebuild with a coin far below", "RP2:1:100:-1e9:0:", true},
        {"rebuild with a silly rotation", "RP2:1:100:10:1e300:", true},
        {"rebuild not in fours", "RP2:1:100:10:", true},
        {"rebuild counter out of range", "RP5000:", true},
        {"rebuild counter not whole", "RP2.5:", true},
        {"rebuild empty", "RP", true},
        {"a sane shot", "SH1:100:0.5", false},
    };
    for (const Row& row : rows) {
        auto p = parse_server_line(row.line);
        EXPECT_EQ(!p.message, row.rejected) << row.name;
        if (row.rejected) {
            // A rejection must say why, since the caller gets no message to look at.
            EXPECT_FALSE(p.reason.empty()) << row.name;
        }
    }

    // Ten thousand coins: rejected whole, without building them.
    std::string many = "RP3:";
    for (int i = 0; i < 10000; ++i) many += "1:100:200:0:";
    auto p = parse_server_line(many);
    EXPECT_FALSE(p.message);
    EXPECT_EQ(p.reason, "too many coins");
    std::string full = "RP3:";
    // The limit is inclusive: exactly kMaxCoins coins are accepted.
    for (int i = 0; i < kMaxCoins; ++i) full += "1:100:200:0:";
    EXPECT_TRUE(parse_server_line(full).message) << "a full shelf still goes";

    // Shot values are clamped into the aiming ranges.
    p = parse_server_line("SH-9:500:3");
    ASSERT_TRUE(p.message);
    // Finite values out of range are moved to the nearest bound instead of rejected: -9 becomes
    // -5, 500 becomes 133.333 and 3 becomes 1. The next line tries the opposite ends, where the
    // lower bounds of the last two fields are 0.
    EXPECT_EQ(p.message->shot, (Shot{-5, 133.333, 1}));
    p = parse_server_line("SH9:-4:-0.5");
    EXPECT_EQ(p.message->shot, (Shot{5, 0, 0}));

    // Unknown skins become the default skin.
    Limits lim;
    lim.coin_skins = 10, lim.hand_skins = 8, lim.room_skins = 5;
    p = parse_server_line("ST999:7:2.5:Bob", lim);
    ASSERT_TRUE(p.message);
    // 999 is beyond every limit and 2.5 is not a whole number, so both turn into 0, while 7 is
    // kept. The line itself survives.
    EXPECT_EQ(p.message->start, (Start{0, 7, 0, "Bob"}));
    p = parse_server_line("RP1:999:100:200:0:-3:100:200:0:9:1:2:3:", lim);
    ASSERT_TRUE(p.message);
    EXPECT_EQ(p.message->rebuild.coins.at(0).skin, 0);
    EXPECT_EQ(p.message->rebuild.coins.at(1).skin, 0);
    // Skins run from 0 to one less than the count, so 9 is the last valid one of ten; 999 and -3
    // above fell back to 0.
    EXPECT_EQ(p.message->rebuild.coins.at(2).skin, 9);

    // A received name loses its control bytes and its excess length.
    p = parse_server_line("ST1:1:1:Eve\rGG\x01" + std::string(100, 'z'));
    ASSERT_TRUE(p.message);
    // The control bytes go before the length is counted: "EveGG" uses 5 characters, leaving
    // kMaxNickChars - 5 for the z's.
    EXPECT_EQ(p.message->start.nick, "EveGG" + std::string(kMaxNickChars - 5, 'z'));
    // Cut by characters, never inside one.
    std::string cyrillic;
    for (int i = 0; i < 40; ++i) cyrillic += "\xD0\x96";   // Ж
    p = parse_server_line("ST1:1:1:" + cyrillic);
    // Each letter takes two bytes in UTF-8, hence twice kMaxNickChars bytes.
    EXPECT_EQ(p.message->start.nick, cyrillic.substr(0, 2 * kMaxNickChars));
}

// The nickname is the first word of the name: leading spaces are skipped and the next space ends
// it. Control bytes vanish without ending the word, so "Bo\rb the great" gives "Bob". Colons may
// stay because the nickname is the last field of its line.
TEST(BattleProtocol, NickRip) {
    struct Row {
        std::string name, nick;
    };
    const std::vector<Row> rows = {
        {"  Big Dog", "Big"},
        {"Tiger", "Tiger"},
        {"   ", ""},
        {"", ""},
        {"Eve\nGG", "EveGG"},
        {std::string("Eve\0RP1:", 8), "EveRP1:"},
        {"Bo\rb the great", "Bob"},
        {"Mix:Colon rest", "Mix:Colon"},
    };
    for (const Row& r : rows) EXPECT_EQ(nick_rip(r.name), r.nick) << r.name;
    // Whatever the name, the ST line it goes into stays one line.
    const std::string st = write(start(1, 2, 3, nick_rip("x\n\0GG\r\n")));
    // The explicit length 3 puts the zero byte into the searched set.
    EXPECT_EQ(st.find_first_of(std::string("\n\r\0", 3)), std::string::npos);
}

TEST(BattleProtocol, NumbersRoundTripExactlyUnderACommaLocale) {
    struct comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale owns the facet and deletes it, so there is no matching delete here.
    const std::locale old = std::locale::global(std::locale(std::locale::classic(), new comma));
    // The C++ locale built above has no name, so installing it leaves the C library's locale
    // alone; this call sets that one separately. It returns null where the locale is missing, and
    // the test then goes on with the C++ side only.
    const char* c_locale = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");   // where it is installed
    std::ostringstream probe;
    // A stream takes the global locale when it is constructed, so the probe has to be made after
    // the switch.
    probe << 0.5;
    const std::vector<double> values = {0.68, 133.33, 113.333, -4.999, 0.001, 1.0 / 3, 1e-7, 1400, -0.0, 123456.789};
    for (double v : values) {
        const std::string t = number_text(v);
        EXPECT_EQ(t.find(','), std::string::npos) << t;
        auto back = read_number(t);
        ASSERT_TRUE(back) << t;
        // Compared with exact equality, so the text must carry enough digits to restore the same
        // double, even for 1.0 / 3.
        EXPECT_EQ(*back, v) << t;
    }
    EXPECT_EQ(number_text(3), "3");
    EXPECT_EQ(number_text(0.7), "0.7");
    EXPECT_FALSE(read_number("0,7")) << "a comma is no decimal point on the wire";
    const Message m = shot(0.681, 113.333, 0.7);
    EXPECT_EQ(parse_server_line(write(m)).message, m);
    if (c_locale) std::setlocale(LC_NUMERIC, "C");
    std::locale::global(old);
    EXPECT_EQ(probe.str(), "0,5") << "the comma locale was in force";
}

TEST(BattleProtocol, WrittenMessagesParseBackToThemselves) {
    // The shots stay within the clamping ranges, bounds included, because a clamped value would
    // not compare equal after parsing.
    const std::vector<Message> messages = {
        hello(0),
        hello(1),
        start(3, 2, 1, "Big:Dog"),
        start(0, 0, 0, ""),
        shot(0.68, 133.33, 0.7),
        shot(-5, 0, 1),
        rebuild(-1, {}),
        rebuild(4, {{1, 312.125, 1403.5, -17.25}, {0, -10, 0, 359.999}}),
        good_game(),
        good_game("0"),
        good_game("1"),
        bare(Code::TimeOut),
        bare(Code::Echo),
    };
    for (const Message& m : messages) {
        auto p = parse_server_line(write(m));
        ASSERT_TRUE(p.message) << write(m) << ": " << p.reason;
        EXPECT_EQ(*p.message, m) << write(m);
    }
    // Exact text is checked as well, since a round trip would still pass if writer and parser
    // changed their format together.
    EXPECT_EQ(write(rebuild(2, {{1, 10, 20, 30}})), "RP2:1:10:20:30:");
    EXPECT_EQ(write(bare(Code::Ping)), "PI");
}

// The fuzzer's seed corpus and every crash it saved, through the fuzzer's own checks.
TEST(BattleProtocol, FuzzCorpusAndSavedCrashesPassTheFuzzChecks) {
    namespace fs = std::filesystem;
    int inputs = 0;
    for (const char* folder : {"corpus/battle_line", "crashes/battle_line"}) {
        const fs::path dir = fs::path(COINSHELF_FUZZ_DIR) / folder;
        // Checked before the loop because directory_iterator throws on a folder that does not
        // exist.
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const auto& f : fs::directory_iterator(dir)) {
            // Subfolders and dotfiles are not fuzz inputs.
            if (!f.is_regular_file() || f.path().filename().string().front() == '.') continue;
            const std::string bytes = engine::read_file(f.path()).value_or("");
            std::string why;
            EXPECT_TRUE(battle_fuzz::check_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &why))
                << f.path() << ": " << why;
            ++inputs;
        }
    }
    // The count covers both folders, so having no saved crashes is fine, but a run that found no
    // input at all fails.
    EXPECT_GT(inputs, 0) << "the seed corpus is in the repository";
}
