// The arcade tutorial through the real level room: the lever's lesson after
// a broken coin on level 7, the helper shelf's lesson (token, drag, turn,
// the tutorial shot) and the fan's lesson, each pointing with its hand,
// holding the input lock, and storing and saving its step once done.
#include <cmath>

#include "arcade_fixture.h"
#include "program_run.h"

#include "arcade/props/fan.h"
#include "arcade/props/helper_shelf.h"
#include "engine/geometry.h"
#include "shell/hands.h"
#include "shot/coin.h"
#include "shot/table.h"

namespace arcade_test {
namespace {

using arcade::obj_polka_help;
using arcade::obj_polka_token;

// A drag from the scripted press point that throws the first coin of level 7
// off the room's right side, which breaks it.
constexpr double kBreakingPull = 368, kBreakingSide = 200;

class ArcadeTutorial : public ::testing::Test, public ArcadeGame {
protected:
    void play(int n) {
        level(n);
        enter("room_arkade_stage");
    }
    shot::obj_n_joystick& hand() { return *first<shot::obj_n_joystick>(); }
    bool ready() {
        shot::obj_n_joystick* h = first<shot::obj_n_joystick>();
        shot::obj_n_coin* c = h ? h->coin.get() : nullptr;
        return h && h->all_stop && h->ex_coin == 1 && c && !c->shot_done &&
               !room().exists<shot::obj_fake_coin_controller>();
    }
    void touch(engine::TouchPhase ph, int finger, double x, double y) { g.inject_touch({ph, finger, x, y}); }
    // A drag down from the scripted press point and its release; whether a coin left the hand.
    bool shoot(double pull, double side = 0) {
        shot::obj_n_coin* waiting = hand().coin.get();
        touch(engine::TouchPhase::Press, 0, 500, 300);
        run(1);
        for (int i = 1; i <= 10; ++i) {
            touch(engine::TouchPhase::Move, 0, 500 + side * i / 10, 300 + pull * i / 10);
            run(1);
        }
        release(500 + side, 300 + pull);
        run(1);
        return waiting && waiting->shot_done;
    }
    // The lever pulled down to tilt the table by `deg`.
    void tilt(double deg) {
        shot::obj_lever& lever = *first<shot::obj_lever>();
        const double lx = lever.x, ly = lever.y, a = engine::degtorad(deg);
        const double fx = lx - 240 * std::cos(a), fy = ly + 240 * std::sin(a);
        press(lx, ly);
        run(1);
        for (int i = 1; i <= 6; ++i) {
            touch(engine::TouchPhase::Move, 0, lx + (fx - lx) * i / 6, ly + (fy - ly) * i / 6);
            run(1);
        }
        release(fx, fy);
        run(1);
    }
    // The shelf held at its centre and dragged to (x, y), then let go.
    void drag_shelf(obj_polka_help& s, double x, double y) {
        const double x0 = s.x, y0 = s.y;
        press(x0, y0);
        run(1);
        for (int i = 1; i <= 20; ++i) {
            touch(engine::TouchPhase::Move, 0, x0 + (x - x0) * i / 20, y0 + (y - y0) * i / 20);
            run(1);
        }
        release(x, y);
        run(1);
    }
    // Two fingers beside the shelf's ends turning clockwise by 5 degrees a frame, `steps` frames.
    void turn_shelf_clockwise(obj_polka_help& s, int steps) {
        const double cx = s.x, cy = s.y, r = 200;
        touch(engine::TouchPhase::Press, 0, cx - r, cy);
        touch(engine::TouchPhase::Press, 1, cx + r, cy);
        run(1);
        double a = 0;
        for (int i = 1; i <= steps; ++i) {
            a = engine::degtorad(5.0 * i);
            touch(engine::TouchPhase::Move, 0, cx - r * std::cos(a), cy - r * std::sin(a));
            touch(engine::TouchPhase::Move, 1, cx + r * std::cos(a), cy + r * std::sin(a));
            run(1);
        }
        touch(engine::TouchPhase::Release, 1, cx + r * std::cos(a), cy + r * std::sin(a));
        touch(engine::TouchPhase::Release, 0, cx - r * std::cos(a), cy - r * std::sin(a));
        run(1);
    }
    // The lessons look at the room once every 31 frames: one look.
    void look() { run(31); }
    int drag_hands() {
        int n = 0;
        for (shell::obj_hand_drag* h : room().all<shell::obj_hand_drag>())
            if (!dynamic_cast<shell::obj_hand_rot*>(h)) ++n;
        return n;
    }
    double saved(const std::string& key) {
        const auto file = shell::read_progress_file();
        return file && file->contains(key) && (*file)[key].is_number() ? (*file)[key].get<double>() : -1;
    }
    // The stage moved on, in the progress and in its saved copy, with praise.
    void expect_stage(int stage) {
        EXPECT_EQ(gameProgress.num("ark_hlp_stage"), stage);
        EXPECT_EQ(saved("ark_hlp_stage"), stage) << "saved at once";
        EXPECT_TRUE(room().exists<shell::obj_well_done>()) << "praise";
    }
};

// A new player who has passed level 6 breaks a coin on level 7 and goes
// through the lever's and the shelf's lessons in that same visit.
TEST_F(ArcadeTutorial, TheLeverAndTheShelfAreTaughtOnLevelSevenAfterABrokenCoin) {
    passed(6);
    play(7);
    skip_banner();
    ASSERT_GE(run_until([&] { return ready(); }), 0);
    run(60);
    EXPECT_EQ(drag_hands(), 0) << "nothing before a coin breaks";
    EXPECT_EQ(G().help_hend, 0);
    ASSERT_TRUE(shoot(kBreakingPull, kBreakingSide));
    ASSERT_GE(run_until([&] { return hand().destroyedCoins > 0; }, 600), 0);

    // The lever: about half a second later its drag hand, and the lock.
    ASSERT_GE(run_until([&] { return drag_hands() == 1; }, 40), 25);
    shot::obj_lever& lever = *first<shot::obj_lever>();
    const shell::obj_hand_drag& h = *room().first<shell::obj_hand_drag>();
    EXPECT_EQ(h.points_x, (std::vector<double>{lever.x - 250, lever.x - 240}));
    EXPECT_EQ(h.points_y, (std::vector<double>{lever.y, lever.y + 50}));
    EXPECT_EQ(G().help_hend, 1);
    EXPECT_EQ(lever.help_permision, 1);
    ASSERT_GE(run_until([&] { return ready(); }), 0);
    EXPECT_FALSE(shoot(300)) << "the lock holds the aiming hand";
    EXPECT_EQ(gameProgress.num("ark_hlp_stage"), 0);

    tilt(-6);
    ASSERT_NE(first<shot::obj_table>()->image_angle, 0);
    look();
    expect_stage(1);
    EXPECT_EQ(drag_hands(), 0);
    EXPECT_EQ(lever.help_permision, 0);

    // The shelf, in the same room: the first shot took the token away, so
    // the lesson brings one and gives the player a token.
    ASSERT_EQ(gameProgress.num("polka_token"), 0);
    look();
    obj_polka_token* token = first<obj_polka_token>();
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->x, room().width() / 2.0);
    EXPECT_EQ(token->y, counter().y - 50);
    EXPECT_TRUE(token->help_permision);
    ASSERT_TRUE(room().exists<shell::obj_hand_click>());
    EXPECT_EQ(room().first<shell::obj_hand_click>()->x, token->x);
    EXPECT_EQ(gameProgress.num("polka_token"), 1);
    EXPECT_EQ(saved("polka_token"), 1) << "the gift is saved";
    EXPECT_EQ(control().draw_polka_help, 1) << "the ghost where the shelf will come";
    EXPECT_EQ(G().help_hend, 1);

    tap(*token);
    obj_polka_help* shelf = first<obj_polka_help>();
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(gameProgress.num("polka_token"), 0);
    EXPECT_EQ(saved("polka_token"), 1) << "the tutorial's tap is not saved";
    look();
    EXPECT_EQ(control().polka_help_stage, 1);
    EXPECT_FALSE(room().exists<shell::obj_hand_click>());

    // The drag: up and to the right, onto the ghost.
    look();
    const double tx = room().width() / 2.0 + 250, ty = room().height() / 2.0 - 700;
    EXPECT_EQ(control().help_x, tx);
    EXPECT_EQ(control().help_y, ty);
    ASSERT_EQ(drag_hands(), 1);
    run(30);   // the hand has come in
    drag_shelf(*shelf, tx + 200, ty + 200);
    EXPECT_NEAR(shelf->x, room().width() / 2.0, 0.01) << "let go off the target, it goes back";
    EXPECT_NEAR(shelf->y, room().height() / 2.0, 0.01);
    look();
    EXPECT_EQ(control().polka_help_stage, 1);
    drag_shelf(*shelf, tx + 20, ty - 20);
    look();
    EXPECT_EQ(control().polka_help_stage, 2);

    // The turn: a two-finger twist to -45 degrees.
    look();
    ASSERT_TRUE(room().exists<shell::obj_hand_rot>());
    EXPECT_EQ(control().angl, -45);
    EXPECT_EQ(control().help_x, shelf->x);
    turn_shelf_clockwise(*shelf, 9);
    EXPECT_NEAR(shelf->image_angle, -45, 1);
    look();
    EXPECT_EQ(control().polka_help_stage, 3);
    EXPECT_FALSE(room().exists<shell::obj_hand_rot>());

    // The shot: whatever the drag, the release fires the tutorial shot.
    look();
    ASSERT_EQ(drag_hands(), 1);
    EXPECT_EQ(hand().help_permision, 1);
    ASSERT_GE(run_until([&] { return ready(); }), 0);
    ASSERT_TRUE(shoot(400, 60));
    EXPECT_EQ(hand().power_percent, 0.3);
    EXPECT_EQ(hand().dx, 0.68);
    EXPECT_EQ(hand().dy, 133.33);
    look();
    expect_stage(2);
    EXPECT_EQ(control().polka_help_stage, 4);
    EXPECT_EQ(G().help_hend, 0);
    EXPECT_EQ(hand().help_permision, 0);
    EXPECT_EQ(drag_hands(), 0);

    // The player aims the next shot.
    ASSERT_GE(run_until([&] { return ready(); }), 0);
    ASSERT_TRUE(shoot(400));
    EXPECT_EQ(hand().power_percent, 1) << "the player's own shot";
}

TEST_F(ArcadeTutorial, LevelSevenWonWithoutABrokenCoinSkipsToTheFanWhichIsTaughtOnce) {
    passed(6);
    play(7);
    skip_banner();
    fill_goals();
    decide();
    EXPECT_EQ(gameProgress.num("ark_hlp_stage"), 2) << "the shelf's lesson is skipped";

    passed(13);
    play(8);   // no fan: the lesson waits
    skip_banner();
    run(100);
    EXPECT_FALSE(room().exists<shell::obj_hand_click>());
    EXPECT_EQ(G().help_hend, 0);

    play(14);
    arcade::obj_fan& fan = *first<arcade::obj_fan>();
    // Not while the intro banner is up; at once when it goes.
    const int banner = run_until([&] { return !first<arcade::obj_ark_notification>(); }, 400);
    ASSERT_GT(banner, 31);
    EXPECT_FALSE(room().exists<shell::obj_hand_click>());
    run(1);
    ASSERT_TRUE(room().exists<shell::obj_hand_click>());
    EXPECT_EQ(room().first<shell::obj_hand_click>()->x, fan.x);
    EXPECT_EQ(fan.help_permision, 1);
    EXPECT_EQ(G().help_hend, 1);
    ASSERT_GE(run_until([&] { return ready(); }), 0);
    EXPECT_FALSE(shoot(300)) << "the lock holds the aiming hand";

    tap(fan);
    EXPECT_EQ(fan.turn_on, 0);
    look();
    expect_stage(3);
    EXPECT_EQ(fan.help_permision, 0);
    EXPECT_EQ(G().help_hend, 0);
    EXPECT_FALSE(room().exists<shell::obj_hand_click>());

    play(14);
    skip_banner();
    run(100);
    EXPECT_FALSE(room().exists<shell::obj_hand_click>()) << "never again";
    EXPECT_EQ(G().help_hend, 0);
}

TEST_F(ArcadeTutorial, ATokenIsGivenOnlyToAPlayerWithout) {
    for (int tokens : {0, 1, 3}) {
        SCOPED_TRACE(tokens);
        passed(7);
        gameProgress.set("ark_hlp_stage", 1);
        gameProgress.set("polka_token", tokens);
        play(8);
        skip_banner();
        look();
        ASSERT_TRUE(room().exists<shell::obj_hand_click>());
        EXPECT_EQ(room().all<obj_polka_token>().size(), 1u) << "the room's own token";
        EXPECT_EQ(gameProgress.num("polka_token"), tokens == 0 ? 1 : tokens);
        look();
        EXPECT_EQ(gameProgress.num("polka_token"), tokens == 0 ? 1 : tokens) << "once";
    }
}

TEST_F(ArcadeTutorial, TheDragTargetMovesOncePerHandShownAndTheTurnTakesBothAngles) {
    passed(7);
    gameProgress.set("ark_hlp_stage", 1);
    play(8);
    skip_banner();
    look();
    tap(*first<obj_polka_token>());
    look();
    look();
    ASSERT_EQ(control().polka_help_stage, 1);
    const double x1 = control().help_x, y1 = control().help_y;
    run(200);
    EXPECT_EQ(control().help_x, x1) << "one move for the hand shown";
    EXPECT_EQ(control().help_y, y1);
    shell::remove_drag_hands();
    look();
    EXPECT_EQ(control().help_x, x1 + 250) << "a new hand, a new move";
    EXPECT_EQ(control().help_y, y1 - 700);

    // On to the turn with the shelf put on the target.
    obj_polka_help& shelf = *first<obj_polka_help>();
    shelf.set_pose(x1, y1, 0);
    control().help_x = x1, control().help_y = y1;
    look();
    ASSERT_EQ(control().polka_help_stage, 2);
    struct Case {
        double angle;
        bool done;
    };
    for (const Case c : {Case{0, false}, Case{-41.5, false}, Case{-48.5, false}, Case{45, false}, Case{-135, false},
                         Case{-47.5, true}, Case{135, true}, Case{137.9, true}}) {
        SCOPED_TRACE(c.angle);
        control().polka_help_stage = 2;
        shelf.set_pose(shelf.x, shelf.y, c.angle);
        look();
        EXPECT_EQ(control().polka_help_stage, c.done ? 3 : 2);
    }
}

}  // namespace
}  // namespace arcade_test

// ---------------------------------------------------------------- through the program

namespace {

using nlohmann::json;

// The script's points in room units at a display of 288 x 512, four units a pixel.
std::string at(int frame, const std::string& cmd, std::initializer_list<int> room_points = {}, const std::string& tail = "") {
    std::string line = "room_arkade_stage+" + std::to_string(frame) + " " + cmd;
    for (int v : room_points) line += " " + std::to_string(v / 4);
    return line + tail;
}

const json& control_in(const json& dump) {
    const json* c = program_test::instance(dump, "obj_st_room_control");
    EXPECT_NE(c, nullptr);
    static const json none = json::object();
    return c ? *c : none;
}
bool has(const json& dump, const std::string& type) { return program_test::instance(dump, type) != nullptr; }

// A new player who has passed levels 1 to 6 plays level 7 in the program:
// breaks a coin, tilts the lever, taps the token, drags the shelf onto the
// ghost, turns it with two fingers and fires the tutorial shot; a later run
// switches level 14's fan off.
TEST(ArcadeTutorialProgram, ANewPlayerFollowsEveryHandAndTheStepsAreKept) {
    testing_support::TempDir dir("coinshelf_arcade_tutorial");
    std::vector<std::string> sets = {"v_28=1", "firstEnterMenu=1", "entered_menu=1"};
    for (int n = 1; n <= 6; ++n) sets.push_back("Room_" + std::to_string(n) + "=3");

    std::vector<std::string> s = {
        at(260, "drag", {500, 300, 700, 668}, " 10"),   // off the right side: broken
        at(500, "dump lever"),
        at(520, "drag", {688, 1604, 452, 1580}, " 6"),  // the lever pulled down
        at(760, "dump token"),
        at(780, "press", {576, 1852}), at(782, "release", {576, 1852}),
        at(930, "dump drag"),
        at(940, "drag", {576, 1024, 848, 304}, " 20"),
        at(1120, "dump turn"),
        at(1130, "press", {648, 304}, " 0"), at(1130, "press", {1048, 304}, " 1"),
    };
    // Two fingers 400 apart about the shelf turn from level to 45 degrees.
    for (int i = 1; i <= 9; ++i) {
        const int dy = (200 * i / 9) / 4 * 4;
        s.push_back(at(1130 + i, "move", {648, 304 - dy}, " 0"));
        s.push_back(at(1130 + i, "move", {1048, 304 + dy}, " 1"));
    }
    s.push_back(at(1140, "move", {648, 104}, " 0"));
    s.push_back(at(1140, "move", {1048, 504}, " 1"));
    s.push_back(at(1141, "release", {1048, 504}, " 1"));
    s.push_back(at(1141, "release", {648, 104}, " 0"));
    s.push_back(at(1150, "dump turned"));
    s.push_back(at(1300, "dump shot"));
    s.push_back(at(1310, "drag", {500, 300, 500, 452}, " 10"));
    s.push_back(at(1380, "dump done"));
    s.push_back(at(1381, "quit"));
    const program_test::Run r = program_test::run_program(dir.path(), "", sets, s, 2000, "288x512", "--level 7");
    for (const char* name : {"lever", "token", "drag", "turn", "turned", "shot", "done"})
        ASSERT_TRUE(r.at.count(name) && r.at.at(name).is_object()) << name;

    const json& lever = r.at.at("lever");
    EXPECT_EQ(lever["progress"]["ark_hlp_stage"], 0);
    EXPECT_EQ((*program_test::instance(lever, "obj_n_joystick"))["destroyedCoins"], 1);
    EXPECT_TRUE(has(lever, "obj_hand_drag")) << "the lever's hand";

    const json& token = r.at.at("token");
    EXPECT_EQ(token["progress"]["ark_hlp_stage"], 1);
    EXPECT_EQ(token["progress"]["polka_token"], 1) << "a token given";
    ASSERT_TRUE(has(token, "obj_polka_token"));
    EXPECT_EQ((*program_test::instance(token, "obj_polka_token"))["x"], 576);
    EXPECT_TRUE(has(token, "obj_hand_click"));
    EXPECT_FALSE(has(token, "obj_hand_drag"));

    const json& drag = r.at.at("drag");
    EXPECT_EQ(control_in(drag)["polka_help_stage"], 1);
    EXPECT_EQ(control_in(drag)["help_x"], 826);
    EXPECT_EQ(control_in(drag)["help_y"], 324);
    EXPECT_TRUE(has(drag, "obj_polka_help"));
    EXPECT_TRUE(has(drag, "obj_hand_drag"));
    EXPECT_EQ(drag["progress"]["polka_token"], 0);

    EXPECT_EQ(control_in(r.at.at("turn"))["polka_help_stage"], 2);
    EXPECT_TRUE(has(r.at.at("turn"), "obj_hand_rot"));
    EXPECT_NEAR((*program_test::instance(r.at.at("turned"), "obj_polka_help"))["angle"].get<double>(), -45, 1);

    const json& shot = r.at.at("shot");
    EXPECT_EQ(control_in(shot)["polka_help_stage"], 3);
    EXPECT_FALSE(has(shot, "obj_hand_rot"));
    EXPECT_TRUE(has(shot, "obj_hand_drag"));

    const json& done = r.at.at("done");
    EXPECT_EQ(done["progress"]["ark_hlp_stage"], 2);
    EXPECT_EQ(control_in(done)["polka_help_stage"], 4);
    const json& hand = *program_test::instance(done, "obj_n_joystick");
    EXPECT_EQ(hand["power_percent"], 0.3) << "the tutorial shot";
    EXPECT_EQ(hand["dx"], 0.68);
    EXPECT_FALSE(has(done, "obj_hand_drag"));

    // Later, from the saved progress: level 14 and its fan.
    std::vector<std::string> later = {"firstEnterMenu=1"};
    for (int n = 7; n <= 13; ++n) later.push_back("Room_" + std::to_string(n) + "=3");
    const program_test::Run f = program_test::run_program(
        dir.path(), "", later,
        {at(330, "dump fan"), at(340, "press", {500, 1440}), at(342, "release", {500, 1440}), at(380, "dump off"),
         at(381, "quit")},
        1200, "288x512", "--level 14");
    ASSERT_TRUE(f.at.count("fan") && f.at.count("off"));
    EXPECT_EQ(f.at.at("fan")["progress"]["ark_hlp_stage"], 2);
    EXPECT_TRUE(has(f.at.at("fan"), "obj_hand_click"));
    EXPECT_EQ(f.at.at("off")["progress"]["ark_hlp_stage"], 3);
    EXPECT_EQ((*program_test::instance(f.at.at("off"), "obj_fan"))["turn_on"], 0);
    EXPECT_FALSE(has(f.at.at("off"), "obj_hand_click"));
}

// The token without tokens: with no gold it opens the store while the level
// waits, and Back comes back into that same level; with gold the exchange
// sells tokens and a second tap places the shelf at the room's centre.
TEST(ArcadeTutorialProgram, TheTokenWithoutTokensGoesToTheStoreOrTheExchange) {
    std::vector<std::string> sets = {"v_28=1", "firstEnterMenu=1", "entered_menu=1", "ark_hlp_stage=3", "polka_token=0"};
    for (int n = 1; n <= 7; ++n) sets.push_back("Room_" + std::to_string(n) + "=3");
    const std::vector<std::string> tap = {at(210, "press", {345, 1850}), at(212, "release", {345, 1850})};

    testing_support::TempDir poor("coinshelf_token_store");
    std::vector<std::string> s = {at(200, "dump level")};
    s.insert(s.end(), tap.begin(), tap.end());
    s.insert(s.end(), {"room_store+60 dump store", "room_store+62 press 38 27", "room_store+64 release 38 27",
                       "room_store+160 dump back", "room_store+170 quit"});
    std::vector<std::string> no_gold = sets;
    no_gold.push_back("gold=0");
    const program_test::Run r = program_test::run_program(poor.path(), "", no_gold, s, 900, "288x512", "--level 8");
    ASSERT_TRUE(r.at.count("level") && r.at.count("store"));
    EXPECT_EQ(r.at.at("store")["room"], "room_store");
    EXPECT_EQ(r.at.at("store")["kept_rooms"], json::array({"room_arkade_stage"}));
    EXPECT_EQ(r.last["room"], "room_arkade_stage") << "Back returns into the level";
    EXPECT_EQ(control_in(r.last)["id"], control_in(r.at.at("level"))["id"]) << "the same level, kept alive";
    EXPECT_EQ(control_in(r.last)["_level"], 8);
    EXPECT_EQ(control_in(r.last)["coin_pick_up_cnt"], control_in(r.at.at("level"))["coin_pick_up_cnt"]);
    EXPECT_EQ(r.last["progress"]["polka_token"], 0);
    EXPECT_TRUE(has(r.last, "obj_polka_token"));

    testing_support::TempDir rich("coinshelf_token_exchange");
    s = tap;
    s.insert(s.end(), {at(260, "dump offer"), at(270, "press", {576, 1264}), at(272, "release", {576, 1264}),
                       at(330, "dump bought")});
    s.push_back(at(340, "press", {345, 1850}));
    s.push_back(at(342, "release", {345, 1850}));
    s.insert(s.end(), {at(380, "dump placed"), at(390, "quit")});
    std::vector<std::string> gold = sets;
    gold.push_back("gold=5");
    const program_test::Run e = program_test::run_program(rich.path(), "", gold, s, 900, "288x512", "--level 8");
    ASSERT_TRUE(e.at.count("offer") && e.at.count("bought") && e.at.count("placed"));
    const json* panel = program_test::instance(e.at.at("offer"), "obj_dialog_panel");
    ASSERT_NE(panel, nullptr) << "the exchange opens";
    EXPECT_EQ((*panel)["dialog_number"], 2);
    EXPECT_FALSE(has(e.at.at("offer"), "obj_polka_help"));
    EXPECT_EQ(e.at.at("bought")["progress"]["gold"], 4);
    EXPECT_EQ(e.at.at("bought")["progress"]["polka_token"], (*panel)["token_count"]);
    EXPECT_FALSE(has(e.at.at("bought"), "obj_dialog_panel"));
    const json* shelf = program_test::instance(e.at.at("placed"), "obj_polka_help");
    ASSERT_NE(shelf, nullptr) << "the second tap places the shelf";
    EXPECT_NEAR((*shelf)["x"].get<double>(), 576, 1);
    EXPECT_NEAR((*shelf)["y"].get<double>(), 1024, 1);
    EXPECT_EQ(e.at.at("placed")["progress"]["polka_token"], (*panel)["token_count"].get<int>() - 1);
    EXPECT_FALSE(has(e.at.at("placed"), "obj_polka_token"));
}

// A player with levels 1-7 passed, in level 8 through the program at 288x512.
std::vector<std::string> level_8_player() {
    std::vector<std::string> sets = {"v_28=1", "firstEnterMenu=1", "entered_menu=1", "ark_hlp_stage=3"};
    for (int n = 1; n <= 7; ++n) sets.push_back("Room_" + std::to_string(n) + "=3");
    return sets;
}

// The shot coin in a dump (the launched one, not the one in the hand), or nullptr.
const json* shot_coin(const json& d) {
    for (const json& i : d["instances"])
        if (i["type"] == "obj_n_coin" && i["shot_done"] == 1) return &i;
    return nullptr;
}

// The game's data with level 8 given a laser, a bubble emitter and a fan that
// blows its bubbles into the left margin, and a bubble that catches a soft
// shot and floats it up.
TEST(ArcadePropsProgram, TheLaserCyclesABubbleCarriesTheShotAndTheEmitterReplacesItsBubble) {
    arcade_test::LevelData data([](json& levels) {
        using arcade_test::LevelData;
        levels["8"]["obj_lazer_gun"] = {{"1", LevelData::rec(250, 1067)}};
        levels["8"]["obj_bubble_emit"] = {{"1", LevelData::rec(300, 700)}};
        levels["8"]["obj_fan"] = {{"1", LevelData::rec(560, 700, 90)}};
        levels["8"]["obj_bubble"] = {{"1", LevelData::rec(835, 1330)}};   // in the way of a soft shot
    });

    // Dump N is taken on the level's frame N + 1.
    const std::vector<std::pair<int, int>> laser = {{0, 0}, {1, 1}, {299, 1}, {300, 0}, {450, 0}, {451, 1}};
    std::vector<std::string> s;
    for (int f = 0; f <= 451; ++f) {
        if (f >= 60 && f <= 100) s.push_back(at(f, "dump bubble" + std::to_string(f)));
        if (f == 260) s.push_back(at(f, "drag", {500, 300, 600, 480}, " 10"));
        if (f == 280 || f == 400) s.push_back(at(f, "dump carry" + std::to_string(f)));
        for (const auto& [frame, on] : laser)
            if (frame == f) s.push_back(at(f, "dump laser" + std::to_string(f)));
    }
    s.push_back(at(452, "quit"));
    const program_test::Run r = program_test::run_program(data.root(), "", level_8_player(), s, 900, "288x512", "--level 8");

    for (const auto& [frame, on] : laser) {
        const json& d = r.at.at("laser" + std::to_string(frame));
        const json* gun = program_test::instance(d, "obj_lazer_gun");
        ASSERT_NE(gun, nullptr) << frame;
        EXPECT_EQ((*gun)["turn_on"], on) << "dump " << frame;
        const json* beam = program_test::instance(d, "obj_lazer_impact");
        ASSERT_NE(beam, nullptr);
        EXPECT_EQ((*beam)["coll"], 0) << "nothing in the way";
    }

    // The fan drives the first bubble into the margin: it pops and the
    // emitter makes the next one at its own spot on the following frame.
    // (The emitter's bubbles are the ones on its row; the other waits below.)
    auto emitted = [](const json& d) -> const json* {
        for (const json& i : d["instances"])
            if (i["type"] == "obj_bubble" && i["y"].get<double>() < 1000) return &i;
        return nullptr;
    };
    int popped = -1;
    for (int f = 60; f < 100 && popped < 0; ++f) {
        const json& d = r.at.at("bubble" + std::to_string(f));
        const json& next = r.at.at("bubble" + std::to_string(f + 1));
        if (emitted(d) && (*program_test::instance(d, "obj_bubble_emit"))["made"] == 1 && !emitted(next)) popped = f + 1;
    }
    ASSERT_GE(popped, 0) << "the first bubble pops in the margin";
    const json& gone = r.at.at("bubble" + std::to_string(popped));
    EXPECT_TRUE(has(gone, "obj_bubble_pop"));
    EXPECT_LT((*emitted(r.at.at("bubble" + std::to_string(popped - 1))))["x"].get<double>(), 100);
    const json& made = r.at.at("bubble" + std::to_string(popped + 1));
    EXPECT_EQ((*program_test::instance(made, "obj_bubble_emit"))["made"], 2);
    const json* fresh = emitted(made);
    ASSERT_NE(fresh, nullptr) << "a new bubble the next frame";
    EXPECT_NEAR((*fresh)["x"].get<double>(), 300, 2);
    EXPECT_NEAR((*fresh)["y"].get<double>(), 700, 2);

    // The shot's coin rides the bubble it met, up through the level.
    double carried_y[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const json& d = r.at.at(k ? "carry400" : "carry280");
        const json* coin = program_test::instance(d, "obj_n_coin");
        const json* bubble = nullptr;
        for (const json& i : d["instances"])
            if (i["type"] == "obj_bubble" && i["carry"].get<int>() > 0) bubble = &i;
        ASSERT_NE(coin, nullptr);
        ASSERT_NE(bubble, nullptr) << "a bubble holds the coin";
        EXPECT_NEAR((*coin)["x"].get<double>(), (*bubble)["x"].get<double>(), 20);
        EXPECT_NEAR((*coin)["y"].get<double>(), (*bubble)["y"].get<double>(), 20);
        carried_y[k] = (*coin)["y"].get<double>();
    }
    EXPECT_LT(carried_y[1], carried_y[0] - 200) << "carried up";
}

// Level 8 made of level 1's shelf with a laser aimed at it from the right,
// just above its top: a shot lands on the shelf while the laser is off
// (frames 300-450) and lies in the beam when it comes back on at 451.
TEST(ArcadePropsProgram, ACoinAtRestInTheLaserBeamBreaksWhenTheBeamComesOn) {
    arcade_test::LevelData data([](json& levels) {
        using arcade_test::LevelData;
        levels["8"] = {{"obj_table", {{"1", LevelData::rec(690, 1640)}}},
                       {"obj_shelf", {{"1", LevelData::rec(190, 1370, 0, 1)}}},
                       {"obj_lazer_gun", {{"1", LevelData::rec(560, 1330, 180)}}}};
    });
    std::vector<std::string> s = {at(300, "drag", {500, 300, 420, 540}, " 10")};
    for (int f = 440; f <= 480; f += 2) s.push_back(at(f, "dump f" + std::to_string(f)));
    s.push_back(at(481, "quit"));
    const program_test::Run r = program_test::run_program(data.root(), "", level_8_player(), s, 900, "288x512", "--level 8");

    const json& before = r.at.at("f440");
    const json* coin = shot_coin(before);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ((*coin)["fly"], 0) << "landed";
    EXPECT_NEAR((*coin)["y"].get<double>(), 1370 - 18 - 15, 4) << "on the shelf, level with the beam";
    EXPECT_FALSE(coin->contains("heat"));
    EXPECT_EQ((*program_test::instance(before, "obj_lazer_gun"))["turn_on"], 0);
    const int id = (*coin)["id"];
    int broke = -1;
    double last_heat = 0;
    for (int f = 442; f <= 480 && broke < 0; f += 2) {
        const json& d = r.at.at("f" + std::to_string(f));
        const json* c = nullptr;
        for (const json& i : d["instances"])
            if (i["id"] == id) c = &i;
        if (!c) {
            broke = f;
            EXPECT_TRUE(has(d, "obj_coin_part")) << "its shards fly";
            EXPECT_EQ((*program_test::instance(d, "obj_n_joystick"))["destroyedCoins"], 1);
            break;
        }
        if (f > 452) {
            EXPECT_EQ((*program_test::instance(d, "obj_lazer_impact"))["coin"], 1) << "the beam ends on the coin, " << f;
            EXPECT_GT(c->value("heat", 0.0), last_heat) << f;
        }
        last_heat = c->value("heat", 0.0);
    }
    EXPECT_GE(broke, 460) << "not before the beam is back";
    EXPECT_LE(broke, 468) << "about 11 frames in the beam";
}

// Level 8 with a piston where level 1's shelf stood: the shot lands on its
// plate, the plate kicks it up the next frame, and kicks it again each time
// it comes back.
TEST(ArcadePropsProgram, APistonKicksTheShotThatLandsOnIt) {
    arcade_test::LevelData data([](json& levels) {
        using arcade_test::LevelData;
        levels["8"] = {{"obj_table", {{"1", LevelData::rec(690, 1640)}}},
                       {"obj_porshen", {{"1", LevelData::rec(190, 1400, 0, 1)}}}};
    });
    std::vector<std::string> s = {at(260, "drag", {500, 300, 420, 540}, " 10")};
    for (int f = 330; f <= 520; f += 2) s.push_back(at(f, "dump f" + std::to_string(f)));
    s.push_back(at(521, "quit"));
    const program_test::Run r = program_test::run_program(data.root(), "", level_8_player(), s, 900, "288x512", "--level 8");

    int first_kick = -1;
    double top_plate = 0, top_coin = 0;
    int kicks = 0;
    for (int f = 330; f <= 520; f += 2) {
        const json& d = r.at.at("f" + std::to_string(f));
        const json* piston = program_test::instance(d, "obj_porshen");
        ASSERT_NE(piston, nullptr);
        EXPECT_NEAR((*piston)["x"].get<double>(), 190, 3) << "upright on its home line (pinned every frame)";
        kicks = (*piston)["kicks"];
        if (kicks == 0) {
            EXPECT_NEAR((*piston)["height"].get<double>(), 0, 1) << "at home until the coin comes, " << f;
            continue;
        }
        if (first_kick < 0) first_kick = f;
        if (kicks == 1) {
            top_plate = std::max(top_plate, (*piston)["height"].get<double>());
            if (const json* c = shot_coin(d)) top_coin = std::max(top_coin, 1400 - 58 - 15 - (*c)["y"].get<double>());
        }
    }
    ASSERT_GE(first_kick, 0) << "the shot's landing kicks";
    EXPECT_GT(top_plate, 150) << "mid-kick the plate is well above its home";
    EXPECT_GT(top_coin, 200) << "and the coin a few hundred px above the plate's top";
    EXPECT_LT(top_coin, 400);
    EXPECT_GE(kicks, 2) << "the coin fell back on it: it kicks again";
}

}  // namespace
