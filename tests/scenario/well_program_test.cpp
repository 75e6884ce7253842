// The well through the real program, as a player climbs it: the test reads
// the program's dump at each turn's end, finds the next goal shelf, takes the
// drag for it (a plain shelf: the straight pull whose free flight comes down
// on the shelf's middle; a chunk's goal: the middle of the band the chunk's
// sweep finds for it), appends the drag to the input script and runs the
// program again from the start. One binary, one seed and one clock replay
// the run exactly, so every run retraces the climb so far.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

#include "program_run.h"
#include "support/temp_dir.h"
#include "well_fixture.h"

namespace {

using nlohmann::json;
using well_test::GridShot;
using well_test::ShotRig;

// The program's display is the view's own size: display and room px agree.
constexpr const char* kSize = "1332x2368";
constexpr double kViewW = 1332, kViewH = 2368;
// The chunk choice reseeds from the clock: every run starts at the same time.
constexpr const char* kClock = "--clock 2026-03-01T12:00:00";

// The chunk whose goal lies at this offset from a launch shelf of that side (0: none).
int chunk_of(const std::string& side, double dx, double dy) {
    for (int e = 2; e < int(shell::levels_struct.size()); ++e) {
        const auto& recs = shell::levels_struct[e]["obj"];
        well::well_record anchor, r;
        well::read_record(recs.back(), "", anchor);
        if (anchor.hand_dir != side) continue;
        for (const auto& j : recs)
            if (well::read_record(j, "", r) && r.obj == "obj_shelf" && std::fabs(r.x - anchor.x - dx) < 1 &&
                std::fabs(r.y - anchor.y - dy) < 1)
                return e;
    }
    return 0;
}

// The middle of the first band of straight shots a chunk's goal takes, fired in a rig of its own.
GridShot chunk_shot(int e) {
    well::well_record a;
    well::read_record(shell::levels_struct[e]["obj"].back(), "", a);
    ShotRig rig(a.hand_dir, a.x, a.y);
    engine::Instance* goal = well::generate_well_objects_from_exsist(rig.room(), e, rig.launch, 0);
    rig.run(2);
    int first = 0, last = 0;
    for (int k = 1; k <= well_test::kGridSteps && (!first || last == k - 1); ++k)
        if (rig.fire({k, 0}).landed_on == goal->id()) {
            if (!first) first = k;
            last = k;
        }
    EXPECT_GT(first, 0) << "chunk " << e;
    return {(first + last) / 2, 0};
}

const json* find(const json& d, const std::string& type) { return program_test::instance(d, type); }
const json* by_id(const json& d, int id) {
    for (const json& i : d["instances"])
        if (i["id"] == id) return &i;
    return nullptr;
}
const json* hand_of(const json& d) {
    const json* h = find(d, "obj_n_joystick_left");
    return h ? h : find(d, "obj_n_joystick_right");
}
int record_of(const json& d) {
    const json* c = find(d, "obj_well_controller");
    return c ? int((*c)["curr_record"]) : -1;
}

TEST(WellProgram, AScriptedPlayerClimbsTwentyShelvesThroughTheProgram) {
    shell::load_well_and_pick_up_tables();
    std::map<int, GridShot> chunk_shots;   // found when first met
    const std::vector<well_test::Flight> flights = well_test::free_flights();

    testing_support::TempDir dir("coinshelf_well_climb");
    std::vector<std::string> script;
    auto at = [](int n, const std::string& command) { return "room_well+" + std::to_string(n) + " " + command; };
    int t = 200, runs = 0, shots = 0, chunks = 0, continues = 0, last_goal = -1, goal_misses = 0;
    std::vector<std::pair<int, std::string>> turns;   // (frame, dump name) of every turn's end
    json d;
    for (int guard = 0; guard < 120; ++guard) {
        std::filesystem::remove_all(dir.path() / "data");
        std::vector<std::string> probe;   // the script without the turns' dumps
        for (const std::string& line : script)
            if (line.find(" dump ") == std::string::npos) probe.push_back(line);
        probe.push_back(at(t, "dump turn"));
        d = program_test::run_program(dir.path(), "room_well", {}, probe, t + 400, kSize, kClock).at["turn"];
        ++runs;
        ASSERT_TRUE(d.is_object()) << "no dump at room_well+" << t;
        if (record_of(d) >= 20) break;
        if (find(d, "obj_well_lose_panel")) {
            script.push_back(at(t + 40, "tap obj_btn_well_watch_ads"));
            ++continues;
            ASSERT_LE(continues, 3) << "out of tries at " << record_of(d);
            t += 100;
            continue;
        }
        if (!well_test::dump_ready(d)) {
            t += 30;
            continue;
        }
        const std::string name = "turn_" + std::to_string(turns.size());
        script.push_back(at(t, "dump " + name));
        turns.push_back({t, name});
        // The hand, its shelf and the lowest goal above it.
        const json& h = *hand_of(d);
        const bool right = h["type"] == "obj_n_joystick_right";
        const json* launch = by_id(d, h["my_table"]);
        ASSERT_NE(launch, nullptr);
        const double lx = (*launch)["x"], ly = (*launch)["y"], hx = h["x"], hy = h["y"];
        const json* goal = nullptr;
        for (const json& i : d["instances"])
            if (i["type"] == "obj_shelf" && double(i["y"]) < ly - 100 && (!goal || double(i["y"]) > double((*goal)["y"])))
                goal = &i;
        ASSERT_NE(goal, nullptr);
        const double gx = (*goal)["x"], gy = (*goal)["y"];
        GridShot shot{0, 0};
        if (const int e = chunk_of(right ? "right" : "left", gx - lx, gy - ly)) {
            if (!chunk_shots.count(e)) chunk_shots[e] = chunk_shot(e);
            shot = chunk_shots[e];
            ++chunks;
        }
        if (std::getenv("WELL_DEBUG"))
            std::printf("turn at %d: record %d cnt %s %s hand %s goal at %+.0f,%+.0f from the launch, chunk step %d\n", t,
                        record_of(d), find(d, "obj_counter") ? (*find(d, "obj_counter")).value("cnt", json()).dump().c_str() : "?",
                        right ? "right" : "left", h["type"].get<std::string>().c_str(), gx - lx, gy - ly, shot.step);
        // The shelf's top is 18 px above its middle.
        // After a miss at the same shelf the pull goes up, then down, a little more each time.
        const int misses = (*goal)["id"] == last_goal ? ++goal_misses : (goal_misses = 0);
        last_goal = (*goal)["id"];
        const double adjust = 10.0 * ((misses + 1) / 2) * (misses % 2 ? 1 : -1);
        const double pull = adjust + (shot.step ? shot.pull()
                                                : well_test::pull_for(flights, (gx - hx) * (right ? -1 : 1), hy - (gy - 18 - 12)));
        const double px = 0.45 * kViewW, py = 0.1 * kViewH;
        script.push_back(at(t + 1, "press " + std::to_string(px) + " " + std::to_string(py)));
        for (int i = 1; i <= 10; ++i)
            script.push_back(at(t + 1 + i, "move " + std::to_string(px + shot.side * i / 10) + " " +
                                               std::to_string(py + pull * i / 10)));
        script.push_back(at(t + 12, "release " + std::to_string(px + shot.side) + " " + std::to_string(py + pull)));
        ++shots;
        t += 12 + 240;
    }
    std::printf("climbed %d shelves in %d shots (%d chunk goals, %d continues), %d program runs, %d frames\n",
                record_of(d), shots, chunks, continues, runs, t);
    ASSERT_GE(record_of(d), 20) << shots << " shots";
    EXPECT_GE(chunks, 1) << "the climb passes a chunk";

    if (const char* out = std::getenv("WELL_SCRIPT_OUT")) {   // the climb, for looking at it
        std::ofstream f(out);
        for (const std::string& line : script) f << line << "\n";
    }
    // The whole climb once more, with the dumps of every turn's end.
    std::filesystem::remove_all(dir.path() / "data");
    const program_test::Run run = program_test::run_program(dir.path(), "room_well", {}, script, t + 400, kSize, kClock);
    int last_record = 0;
    for (const auto& [frame, name] : turns) {
        SCOPED_TRACE(name);
        const json& td = run.at.at(name);
        ASSERT_TRUE(td.is_object());
        const int record = record_of(td);
        EXPECT_GE(record, last_record);
        EXPECT_EQ(td["progress"]["well_record"], record);
        last_record = record;
        const double vx = td["view"]["x"], vy = td["view"]["y"], vw = td["view"]["w"], vh = td["view"]["h"];
        const json& h = *hand_of(td);
        EXPECT_NEAR(double(h["x"]) - vx, (h["type"] == "obj_n_joystick_right" ? 0.8 : 0.2) * vw, 1.0);
        EXPECT_NEAR(double(h["y"]) - vy, 0.7 * vh, 1.0);
        int above = 0;
        for (const json& i : td["instances"]) {
            if (i["type"] == "obj_shelf" && double(i["y"]) < vy) ++above;
            if (i.contains("goal") && i.contains("source")) {   // a level object
                EXPECT_LE(double(i["y"]), vy + vh / 2 + 1500) << i["type"] << " far below the view";
            }
        }
        EXPECT_GT(above, 0) << "shelves wait above the view";
    }
    EXPECT_GE(last_record, 19);
    EXPECT_GE(run.last["progress"]["well_record"], 20);

    // A second start of the program finds the best on disk.
    const json again = program_test::run_program(dir.path(), "", {}, {}, 300).last;
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["progress"]["well_record"], run.last["progress"]["well_record"]);
}

// The leave warning (Back during a run, then Continue) and the lose dialog
// (three coins dropped back onto the launch table) at a phone's size in both
// languages: each title within its band's flat middle, the results within
// their wells, the buttons on the panel's face and each caption on its button.
TEST(WellProgram, TheLeaveWarningAndTheLoseDialogKeepTheirWordsOnTheirPlatesInBothLanguages) {
    std::vector<std::string> script = {"room_well+150 back", "room_well+190 dump leave",
                                       "room_well+200 tap obj_btn_well_att_cont"};
    // A short pull aside: the coin comes back down on its own table and breaks.
    for (int shot = 0, t = 260; shot < 3; ++shot, t += 300) {
        script.push_back("room_well+" + std::to_string(t) + " drag 486 192 786 252 10");
    }
    script.push_back("room_well+1190 dump lose");
    auto inside = [](const json& in, const json& out) {
        return in[2] > in[0] && in[0] >= out[0] && in[1] >= out[1] && in[2] <= out[2] && in[3] <= out[3];
    };
    for (const char* region : {"US", "RU"}) {
        SCOPED_TRACE(region);
        testing_support::TempDir dir(std::string("coinshelf_well_dialogs_") + region);
        const program_test::Run run = program_test::run_program(dir.path(), "room_well", {}, script, 1500,
                                                                "1080x1920", std::string("--region ") + region);
        const json leave = run.at.count("leave") ? run.at.at("leave") : json();
        const json lose = run.at.count("lose") ? run.at.at("lose") : json();
        ASSERT_TRUE(leave.is_object() && lose.is_object());
        struct Dialog {
            const json& dump;
            const char* panel;
            std::vector<const char*> buttons;
        };
        for (const Dialog& d : {Dialog{leave, "obj_well_att_panel", {"obj_btn_well_att_exit", "obj_btn_well_att_cont"}},
                                Dialog{lose, "obj_well_lose_panel", {"obj_btn_well_restart", "obj_btn_well_watch_ads"}}}) {
            const json* p = find(d.dump, d.panel);
            ASSERT_NE(p, nullptr) << d.panel;
            EXPECT_TRUE(inside((*p)["title_box"], (*p)["band"]))
                << d.panel << " title " << (*p)["title_box"] << " band " << (*p)["band"];
            for (const char* type : d.buttons) {
                const json* b = find(d.dump, type);
                ASSERT_NE(b, nullptr) << type;
                EXPECT_TRUE(inside((*b)["box"], (*p)["face"])) << type << " " << (*b)["box"] << " face " << (*p)["face"];
                EXPECT_TRUE(inside((*b)["caption_box"], (*b)["box"])) << type << " caption " << (*b)["caption_box"];
            }
        }
        const json& p = *find(lose, "obj_well_lose_panel");
        EXPECT_TRUE(inside(p["done_box"], p["wells"][0])) << p["done_box"] << " well " << p["wells"][0];
        EXPECT_TRUE(inside(p["best_box"], p["wells"][1])) << p["best_box"] << " well " << p["wells"][1];
    }
}

}  // namespace
