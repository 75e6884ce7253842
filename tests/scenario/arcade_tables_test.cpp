// The arcade's built-in tables as shipped (data/levels.json and
// data/pickups.json): every layout the loader will meet, checked as data
// and once more as the real level room builds it (the objects' boxes as the
// room places and turns them), and the pick-up table's fixed counts, on
// which the players' saved collected-flags depend.
#include "arcade_fixture.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "shot/coin.h"
#include "shot/table.h"

namespace arcade_test {
namespace {

using nlohmann::json;

constexpr int kLevels = 54;
constexpr double kRoomW = 1152, kRoomH = 2048;
constexpr double kBubbleMargin = 100;   // closer bubbles pop on their first frame

json read_data(const char* file) {
    return json::parse(std::ifstream(engine::builtin_data_path(file)), nullptr, false);
}

// A stored goal: a number or a text of digits; nullopt for anything else.
std::optional<double> goal_of(const json& g) {
    if (g.is_number()) return g.get<double>();
    if (g.is_string()) {
        const std::string s = g.get<std::string>();
        if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        return std::stod(s);
    }
    return std::nullopt;
}

std::vector<int> present_levels(const json& levels, std::vector<int>& missing) {
    std::vector<int> present;
    for (int n = 1; n <= kLevels; ++n) (levels.contains(std::to_string(n)) ? present : missing).push_back(n);
    return present;
}

std::string list(const std::vector<int>& v) {
    std::ostringstream s;
    for (std::size_t i = 0; i < v.size(); ++i) s << (i ? " " : "") << v[i];
    return s.str();
}

TEST(ArcadeTables, EveryLayoutHasItsTableAGoalAndKnownKinds) {
    const json levels = read_data(shell::kLevelTableFile);
    ASSERT_TRUE(levels.is_object()) << "levels.json is not an object";
    std::vector<int> missing;
    const std::vector<int> present = present_levels(levels, missing);
    if (!missing.empty()) std::cout << "levels without a layout yet: " << list(missing) << "\n";
    EXPECT_TRUE(missing.empty()) << "every level ships with a layout; without one: " << list(missing);
    for (const auto& [key, layout] : levels.items()) {
        const bool numbered = key.find_first_not_of("0123456789") == std::string::npos && !key.empty() &&
                              std::stoi(key) >= 1 && std::stoi(key) <= kLevels;
        EXPECT_TRUE(numbered) << "level key \"" << key << "\" is not 1 to 54";
    }

    const std::vector<std::string>& kinds = shell::level_object_kinds();
    const std::set<std::string> known(kinds.begin(), kinds.end());
    for (int n : present) {
        const json& layout = levels[std::to_string(n)];
        SCOPED_TRACE("level " + std::to_string(n));
        ASSERT_TRUE(layout.is_object());
        ASSERT_TRUE(layout.contains("obj_table")) << "no launch table";
        const json& table = layout["obj_table"];
        EXPECT_EQ(table.size(), 1u) << "one table record";
        EXPECT_TRUE(table.contains("1")) << "the table record is keyed \"1\"";
        int goal_objects = 0;
        for (const auto& [kind, records] : layout.items()) {
            if (kind != "obj_table") {
                EXPECT_TRUE(known.count(kind)) << kind << " is not a level-object kind";
            }
            for (const auto& [id, rec] : records.items()) {
                SCOPED_TRACE(kind + " " + id);
                for (const char* f : {"_x", "_y", "_dep", "_phyrot", "_exist"})
                    EXPECT_TRUE(rec.contains(f) && rec[f].is_number()) << f;
                const std::optional<double> goal = goal_of(rec.value("_goal", json()));
                ASSERT_TRUE(goal) << "_goal is neither a number nor digits";
                EXPECT_EQ(*goal, std::floor(*goal)) << "a goal is a whole count";
                EXPECT_TRUE(*goal == 0 || (*goal >= 1 && *goal <= 3)) << "goal " << *goal << " (0 or 1 to 3)";
                if (kind == "obj_table") {
                    EXPECT_EQ(*goal, 0) << "the table is never a goal";
                }
                if (*goal > 0) ++goal_objects;
                if (kind == "obj_bubble" || kind == "obj_bubble_emit") {
                    const double x = rec.value("_x", 0.0), y = rec.value("_y", 0.0);
                    EXPECT_TRUE(x > kBubbleMargin && x < kRoomW - kBubbleMargin && y > kBubbleMargin &&
                                y < kRoomH - kBubbleMargin)
                        << "at (" << x << ", " << y << "): within " << kBubbleMargin << " px of an edge";
                }
            }
        }
        EXPECT_GE(goal_objects, 1) << "no goal";
    }
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string box(const engine::Rect& r) {
    std::ostringstream s;
    s << "[" << r.left << ", " << r.top << " .. " << r.right << ", " << r.bottom << "]";
    return s.str();
}

// As the room builds them: every piece inside the room, clear of the launch
// table and of the coin waiting on it (a piece there would block or knock the
// coin before the shot).
TEST(ArcadeTables, EveryPieceStandsInsideTheRoomClearOfTheTableAndTheCoin) {
    const json levels = read_data(shell::kLevelTableFile);
    ASSERT_TRUE(levels.is_object());
    std::vector<int> missing;
    const std::set<std::string> kinds(shell::level_object_kinds().begin(), shell::level_object_kinds().end());
    for (int n : present_levels(levels, missing)) {
        SCOPED_TRACE("level " + std::to_string(n));
        ArcadeGame a;
        a.passed(n - 1);
        gameProgress.set("ark_hlp_stage", 3);
        a.level(n);
        a.enter("room_arkade_stage");
        const shot::obj_table* table = a.first<shot::obj_table>();
        ASSERT_NE(table, nullptr);
        std::vector<std::pair<std::string, engine::Rect>> pieces;
        std::map<std::string, int> seen;
        for (shot::obj_data_obj_full_edit* o : a.room().all<shot::obj_data_obj_full_edit>())
            if (kinds.count(o->object_name()))
                pieces.push_back({o->object_name() + " #" + std::to_string(++seen[o->object_name()]), o->bbox()});
        const engine::Rect table_box = table->bbox();
        // The coin handed over onto the table (the banner closes by itself first).
        const int waited = a.run_until([&] {
            const shot::obj_n_joystick* h = a.first<shot::obj_n_joystick>();
            return h && h->coin.get() && h->all_stop && !a.first<arcade::obj_ark_notification>();
        }, 900);
        ASSERT_GE(waited, 0) << "no coin handed over";
        const engine::Rect coin_box = a.first<shot::obj_n_joystick>()->coin.get()->bbox();
        for (const auto& [name, b] : pieces) {
            // A piece may run off an edge (the stored shelves and walls of levels
            // 9, 10 and 14 do), but its middle stands in the room.
            const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
            EXPECT_TRUE(cx > 0 && cx < kRoomW && cy > 0 && cy < kRoomH) << name << " " << box(b) << " stands outside the room";
            EXPECT_FALSE(overlap(b, table_box)) << name << " " << box(b) << " overlaps the table " << box(table_box);
            EXPECT_FALSE(overlap(b, coin_box)) << name << " " << box(b) << " overlaps the coin's spot " << box(coin_box);
        }
    }
}

// Difficulty as measured by the level solver (the first turn's coarse grid:
// the share of its shots that fill a goal, stored beside each sequence):
// every stage is harder on average than the one before, and within a stage a
// level that brings a new piece (the first level whose layout holds that
// kind) is gentler than the stage's last level. Level 7 is the lever's
// lesson: straight shots miss there on purpose, so it is left out of the
// second rule. A stage not yet authored in full is skipped and named.
TEST(ArcadeTables, DifficultyClimbsStageByStage) {
    const json levels = read_data(shell::kLevelTableFile);
    const json solutions =
        json::parse(std::ifstream(std::string(COINSHELF_SOURCE_DIR) + "/tests/data/arcade_solutions.json"), nullptr, false);
    ASSERT_TRUE(levels.is_object());
    ASSERT_TRUE(solutions.is_object());
    auto rate = [&](int n) -> std::optional<double> {
        const json e = solutions.value(std::to_string(n), json::object());
        if (!e.contains("first_shot_hit_rate") || !e["first_shot_hit_rate"].is_number()) return std::nullopt;
        return e["first_shot_hit_rate"].get<double>();
    };
    // The level that first holds each kind.
    std::map<int, std::vector<std::string>> introduces;
    std::set<std::string> seen;
    for (int n = 1; n <= kLevels; ++n) {
        if (!levels.contains(std::to_string(n))) continue;
        for (const auto& [kind, records] : levels[std::to_string(n)].items())
            if (kind != "obj_table" && seen.insert(kind).second) introduces[n].push_back(kind);
    }
    std::optional<double> previous_mean;
    int checked = 0;
    for (int stage = 1; stage <= 6; ++stage) {
        std::vector<int> incomplete;
        double sum = 0;
        for (int n = (stage - 1) * 9 + 1; n <= stage * 9; ++n) {
            if (!levels.contains(std::to_string(n)) || !rate(n)) incomplete.push_back(n);
            else sum += *rate(n);
        }
        if (!incomplete.empty()) {
            std::cout << "stage " << stage << ": skipped, no layout or stored hit rate for level(s) " << list(incomplete)
                      << "\n";
            previous_mean.reset();
            continue;
        }
        ++checked;
        const double mean = sum / 9;
        std::cout << "stage " << stage << ": mean first-shot hit rate " << mean << "\n";
        if (previous_mean) {
            EXPECT_LT(mean, *previous_mean) << "stage " << stage << " is not harder on average than stage " << stage - 1;
        }
        previous_mean = mean;
        const int last = stage * 9;
        for (int n = last - 8; n < last; ++n) {
            if (n == 7 || !introduces.count(n)) continue;
            EXPECT_GT(*rate(n), *rate(last)) << "level " << n << " brings " << introduces[n].front()
                                             << " but is not gentler than level " << last;
        }
    }
    EXPECT_GE(checked, 1) << "no stage is authored in full";
}

TEST(ArcadeTables, ThePickUpTableKeepsItsCountsAndGivenRecords) {
    const json p = read_data(shell::kPickUpTableFile);
    ASSERT_TRUE(p.is_array());
    ASSERT_EQ(p.size(), 55u) << "one entry per level and entry 0";
    const std::set<int> doubles = {36, 39, 42, 50, 54};
    std::size_t records = 0;
    for (std::size_t n = 0; n < p.size(); ++n) {
        SCOPED_TRACE("entry " + std::to_string(n));
        ASSERT_TRUE(p[n].contains("obj") && p[n]["obj"].is_array());
        const json& obj = p[n]["obj"];
        records += obj.size();
        EXPECT_EQ(obj.size(), doubles.count(int(n)) ? 2u : 1u);
        for (const json& r : obj) {
            EXPECT_EQ(r.value("obj", ""), "obj_pick_up_arcade_coin");
            const double x = r.value("x", -1.0), y = r.value("y", -1.0);
            EXPECT_TRUE(x > 0 && x < kRoomW && y > 0 && y < kRoomH) << "at (" << x << ", " << y << ")";
            EXPECT_EQ(r.value("rot", 1.0), 0);
        }
    }
    EXPECT_EQ(records, 60u);
    EXPECT_EQ(p[0], p[1]) << "entry 0 repeats entry 1";
    auto at = [&](int n, int i, double x, double y) {
        const json& r = p[n]["obj"][i];
        EXPECT_NEAR(r["x"].get<double>(), x, 1e-6) << "entry " << n << " record " << i;
        EXPECT_NEAR(r["y"].get<double>(), y, 1e-6) << "entry " << n << " record " << i;
        EXPECT_EQ(r["depth"].get<double>(), -1) << "entry " << n << " record " << i;
    };
    at(1, 0, 281, 814.92);
    at(54, 0, 1065, 845.69);
    at(54, 1, 277, 817.63);
}

}  // namespace
}  // namespace arcade_test
