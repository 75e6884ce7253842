// The program and the battle server together: two headless games meet
// through a real coinshelf-battle-server on a free loopback port, and the
// program's own fallbacks to the computer opponent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "program_run.h"
#include "support/tcp_listener.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

using program_test::instance;
using program_test::run_program;

// coinshelf-battle-server on a free port, for the life of the object.
class ServerProcess {
public:
    explicit ServerProcess(const std::filesystem::path& dir) {
        const std::string port_file = (dir / "port.txt").string();
        const std::string& log = log_ = (dir / "server.log").string();
        std::vector<std::string> args = {COINSHELF_BATTLE_SERVER_BIN, "--port", "0", "--port-file", port_file,
                                         "--seed", "5"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        for (int i = 0; i < 500 && pid_ > 0 && port_ == 0; ++i) {
            std::ifstream in(port_file);
            if (!(in >> port_)) port_ = 0, std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ServerProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    int port() const { return port_; }
    bool logged(const std::string& text) const {
        std::ifstream in(log_);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.find(text) != std::string::npos;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string log_;
};

// The program started in the background, so a test can kill it mid-run.
// Killed at the latest when the object goes.
class SpawnedGame {
public:
    SpawnedGame(const std::filesystem::path& dir, const std::string& room, const std::vector<std::string>& sets,
                const std::vector<std::string>& script, int frames, const std::string& size,
                const std::string& extra)
        : dir_(dir) {
        const std::string cmd = "exec " + program_test::program_command(dir, room, sets, script, frames, size, extra, dumps_);
        const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    }
    ~SpawnedGame() { kill_now(); }
    bool started() const { return pid_ > 0; }
    // Waits, at most `seconds`, for the dump NAME to be written.
    bool wait_for_dump(const std::string& name, double seconds) const {
        for (int i = 0; i < int(seconds * 100); ++i) {
            if (std::filesystem::exists(dir_ / (name + ".json"))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // As the system does to an app it closes: no chance to say goodbye.
    void kill_now() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Waits, at most `seconds`, for the run to end by itself; its dumps, or
    // none (and the run killed) when it did not end in time.
    program_test::Run finish(double seconds) {
        int status = 0;
        for (int i = 0; i < int(seconds * 100) && pid_ > 0; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                program_test::Run r = program_test::read_run(dir_, dumps_);
                r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill_now();
        ADD_FAILURE() << "the game did not end within " << seconds << " s";
        program_test::Run r;
        r.exit_code = -1;
        return r;
    }

private:
    std::filesystem::path dir_;
    std::vector<std::string> dumps_;
    pid_t pid_ = -1;
};

// Dumps every 10 frames from frame `from` to `to`, named "fN".
std::vector<std::string> dumps_every_10(int from, int to) {
    std::vector<std::string> lines;
    for (int f = from; f <= to; f += 10) lines.push_back(std::to_string(f) + " dump f" + std::to_string(f));
    return lines;
}

// The dumps "fN" of a run in frame order, those that were written.
std::vector<const nlohmann::json*> in_order(const program_test::Run& run, int from, int to) {
    std::vector<const nlohmann::json*> out;
    for (int f = from; f <= to; f += 10) {
        auto it = run.at.find("f" + std::to_string(f));
        if (it != run.at.end() && it->second.is_object()) out.push_back(&it->second);
    }
    return out;
}

const nlohmann::json* client(const nlohmann::json& dump) { return instance(dump, "obj_MP_srv"); }

const std::vector<std::string> kBotNames = {"Rose",   "Micro",  "Mitzi", "Tiger",   "Snake",     "Big Dog", "Chef",
                                            "Special", "Lock",  "Black Magic", "Buddy", "Jelly", "Genius", "Dagger",
                                            "Sandy",  "Sketch", "Vanilla", "Landslide", "Ruin", "Honey", "Blue",
                                            "Beast",  "Devil",  "Torch", "Pops",    "Twinkle Toes", "Dumdum"};

}  // namespace

TEST(BattleProgram, TwoGamesDuelThroughTheServer) {
    testing_support::TempDir dir{"battle-program"};
    ServerProcess server(dir.path());
    ASSERT_GT(server.port(), 0) << "the server wrote no port";
    const std::string to_server = "--fps 120 --setting battle_server_host=127.0.0.1 --setting battle_server_port=" +
                                  std::to_string(server.port());
    struct Player {
        std::string name, coin, hand, room;
        std::filesystem::path dir;
        program_test::Run run;
    };
    std::vector<Player> players = {{"Ann", "3", "2", "1", dir / "ann", {}}, {"Bob", "5", "4", "2", dir / "bob", {}}};
    std::vector<std::thread> games;
    for (Player& p : players) {
        std::filesystem::create_directories(p.dir);
        games.emplace_back([&p, &to_server] {
            p.run = run_program(p.dir, "room_connect",
                                {"PlayerName=" + p.name, "current_coin_skin=" + p.coin, "current_hand_skin=" + p.hand,
                                 "current_room_skin=" + p.room},
                                {"room_multiplayer_1+30 dump battle"}, 500, "360x640", to_server);
        });
    }
    for (std::thread& t : games) t.join();
    for (std::size_t i = 0; i < players.size(); ++i) {
        const Player& me = players[i];
        const Player& other = players[1 - i];
        SCOPED_TRACE(me.name);
        const nlohmann::json& d = me.run.at.at("battle");
        ASSERT_TRUE(d.is_object()) << "no dump in the battle room";
        EXPECT_EQ(d["room"], "room_multiplayer_1");
        const nlohmann::json* c = client(d);
        ASSERT_TRUE(c);
        EXPECT_EQ((*c)["server"], 2);
        EXPECT_EQ((*c)["game_with_bot"], 0);
        EXPECT_EQ((*c)["opp_nick"], other.name);
        EXPECT_EQ((*c)["opp_name"], other.name);
        EXPECT_EQ((*c)["my_name"], me.name);
        EXPECT_EQ((*c)["opp_coin"], std::stoi(other.coin));
        EXPECT_EQ((*c)["opp_hand"], std::stoi(other.hand));
        EXPECT_EQ((*c)["opp_room"], std::stoi(other.room));
    }
    // One of them shoots first.
    EXPECT_EQ((*client(players[0].run.at.at("battle")))["my_move"].get<int>() +
                  (*client(players[1].run.at.at("battle")))["my_move"].get<int>(),
              1);
}

TEST(BattleProgram, WithoutAServerTheComputerPlays) {
    int closed_port = 0;
    {
        testing_support::TcpListener gone;
        closed_port = gone.port();
    }
    struct Row {
        const char* name;
        std::vector<std::string> script;
        std::string flags;
        int conn_try;
    };
    const std::vector<Row> rows = {
        {"a closed port: one retry, then the computer", {"room_multiplayer_1+2 dump battle", "room_multiplayer_1+3 quit"},
         // Paced: an unpaced headless game can outrun the answer of a connect.
         "--fps 240 --setting battle_server_host=127.0.0.1 --setting battle_server_port=" + std::to_string(closed_port),
         1},
        {"the network off before connecting", {"room_connect+0 network off", "room_multiplayer_1+2 dump battle", "room_multiplayer_1+3 quit"}, "", 0},
        {"a phone without games services", {"room_multiplayer_1+2 dump battle", "room_multiplayer_1+3 quit"}, "--games-services off", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing_support::TempDir dir{"battle-fallback"};
        const program_test::Run run = run_program(dir.path(), "room_connect", {}, row.script, 400, "360x640", row.flags);
        const nlohmann::json& d = run.at.at("battle");
        ASSERT_TRUE(d.is_object());
        const nlohmann::json* c = client(d);
        ASSERT_TRUE(c);
        EXPECT_EQ((*c)["game_with_bot"], 1);
        EXPECT_EQ((*c)["server"], 0);
        EXPECT_EQ((*c)["conn_try"], row.conn_try);
        const std::string name = (*c)["opp_name"];
        EXPECT_NE(std::find(kBotNames.begin(), kBotNames.end(), name), kBotNames.end()) << name;
    }
}

// A whole duel through the bet room: every shot of Ann misses, every shot of
// Bob lands. Ann runs out of coins and loses her stake; Bob wins it.
TEST(BattleProgram, ADuelWithABetPlaysToItsEnd) {
    testing_support::TempDir dir{"battle-duel"};
    ServerProcess server(dir.path());
    ASSERT_GT(server.port(), 0) << "the server wrote no port";
    const std::string flags = "--fps 240 --setting battle_server_host=127.0.0.1 --setting battle_server_port=" +
                              std::to_string(server.port());
    struct Player {
        std::string name, drag;
        std::filesystem::path dir;
        program_test::Run run;
    };
    // Room units are display pixels at this size. A pull of 600 throws far over the shelf.
    std::vector<Player> players = {{"Ann", "drag 500 300 500 900 10", dir / "ann", {}},
                                   {"Bob", "drag 500 300 400 565 10", dir / "bob", {}}};
    std::vector<std::thread> games;
    for (Player& p : players) {
        std::filesystem::create_directories(p.dir);
        games.emplace_back([&p, &flags] {
            std::vector<std::string> script = {"room_multiplayer_bookmaker+30 tap obj_btn_bookmaker_fight_with_bet",
                                               "TURN+20 " + p.drag};
            for (int i = 0; i < 3; ++i) script.push_back("TURN++20 " + p.drag);
            // After the last shot, a look every 100 frames: the result panels show 210.
            for (int i = 1; i <= 10; ++i) script.push_back("TURN+" + std::to_string(i * 100) + " dump end" + std::to_string(i));
            p.run = run_program(p.dir, "room_multiplayer_bookmaker", {"PlayerName=" + p.name, "gold=10"}, script, 4200,
                                "1152x2048", flags);
        });
        // Ann is the first to connect, so the server's draw (seed 5) lets Bob shoot first: Ann loses
        // after her fourth shot, and both play four turns.
        if (&p == &players[0])
            for (int i = 0; i < 1000 && !server.logged("client 1 greeted"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (std::thread& t : games) t.join();
    // Both end in the main menu; the game may end before every scripted turn came.
    const nlohmann::json& ann = players[0].run.last;
    const nlohmann::json& bob = players[1].run.last;
    ASSERT_TRUE(ann.is_object() && bob.is_object());
    EXPECT_EQ(ann["room"], "room_main_menu");
    EXPECT_EQ(bob["room"], "room_main_menu");
    EXPECT_EQ(ann["progress"]["online_lose"], 1);
    EXPECT_EQ(ann["progress"]["online_win"], 0);
    EXPECT_EQ(ann["progress"]["gold"], 7);
    EXPECT_EQ(bob["progress"]["online_win"], 1);
    EXPECT_EQ(bob["progress"]["gold"], 12);
    EXPECT_LT(bob["progress"]["Victory_1_progress"].get<double>(), 0) << "complete, its banner shown";
    std::ifstream log_in(dir.path() / "server.log");
    const std::string log((std::istreambuf_iterator<char>(log_in)), std::istreambuf_iterator<char>());
    const auto ann_gg = log.find("(GG0)");
    EXPECT_NE(ann_gg, std::string::npos) << "Ann's loss ends the pair: " << log;
    EXPECT_NE(log.find("after its pair ended (GG)", ann_gg == std::string::npos ? 0 : ann_gg), std::string::npos)
        << "then Bob's own GG: " << log;

    // Each side's look while its result panel shows.
    auto at_panel = [](const program_test::Run& run, const std::string& panel) -> const nlohmann::json* {
        for (int i = 1; i <= 10; ++i) {
            auto it = run.at.find("end" + std::to_string(i));
            if (it != run.at.end() && it->second.is_object() && instance(it->second, panel)) return &it->second;
        }
        return nullptr;
    };
    auto scored = [](const nlohmann::json& dump) {
        int n = 0;
        for (const nlohmann::json& i : dump["instances"])
            if (i["type"] == "obj_n_coin" && i.value("_score", 0) != 0) ++n;
        return n;
    };
    const nlohmann::json* ann_end = at_panel(players[0].run, "obj_MP_lose_panel");
    const nlohmann::json* bob_end = at_panel(players[1].run, "obj_MP_win_panel");
    ASSERT_TRUE(ann_end) << "Ann's lose panel was never seen";
    ASSERT_TRUE(bob_end) << "Bob's win panel was never seen";
    EXPECT_EQ((*instance(*ann_end, "obj_MP_lose_panel"))["lose_cause"], "OUT OF COINS");
    EXPECT_GT(scored(*bob_end), 0);
    EXPECT_EQ(scored(*bob_end), scored(*ann_end)) << "Bob's scored coins, as rebuilt on Ann's table";
}

// Against the computer (the server's port closed) with a bet: the game plays
// to a result, the panel that opens is the one the gold and the counters tell
// of, and the bet is settled once.
TEST(BattleProgram, ABetAgainstTheComputerIsSettled) {
    int closed_port = 0;
    {
        testing_support::TcpListener gone;
        closed_port = gone.port();
    }
    testing_support::TempDir dir{"battle-bot-bet"};
    // Unpaced, the refusal of the connect may come some hundred frames late.
    constexpr int kFrom = 200, kTo = 6000;
    std::vector<std::string> script = {"room_multiplayer_bookmaker+30 tap obj_btn_bookmaker_fight_with_bet",
                                       "TURN+20 drag 500 300 500 900 10"};
    for (int i = 0; i < 3; ++i) script.push_back("TURN++20 drag 500 300 500 900 10");
    script.push_back("room_main_menu+12 quit");   // the last turn came: no need to wait for kTo
    for (const std::string& line : dumps_every_10(kFrom, kTo)) script.push_back(line);
    const program_test::Run run =
        run_program(dir.path(), "room_multiplayer_bookmaker", {"PlayerName=Ann", "gold=10"}, script, kTo + 10,
                    "1152x2048",
                    // Unpaced: however late the refusal comes, the computer plays.
                    "--setting battle_server_host=127.0.0.1 --setting battle_server_port=" +
                        std::to_string(closed_port));
    ASSERT_TRUE(run.last.is_object());
    EXPECT_EQ(run.last["room"], "room_main_menu");
    // Which panel opened: one kind only, seen for its 210 frames.
    int win_seen = 0, lose_seen = 0;
    for (const nlohmann::json* d : in_order(run, kFrom, kTo)) {
        const nlohmann::json* win = instance(*d, "obj_MP_win_panel");
        const nlohmann::json* lose = instance(*d, "obj_MP_lose_panel");
        if (win) {
            ++win_seen;
            EXPECT_EQ((*win)["with_bet"], 1);
        }
        if (lose) {
            ++lose_seen;
            EXPECT_EQ((*lose)["with_bet"], 1);
        }
    }
    ASSERT_TRUE((win_seen > 0) != (lose_seen > 0)) << "wins seen " << win_seen << ", losses seen " << lose_seen;
    EXPECT_GE(win_seen + lose_seen, 20) << "a panel shows 210 frames";
    const bool won = win_seen > 0;
    const nlohmann::json& progress = run.last["progress"];
    EXPECT_EQ(progress["gold"], won ? 12 : 7);
    EXPECT_EQ(progress.value("online_win_bot", 0), won ? 1 : 0);
    EXPECT_EQ(progress.value("online_lose_bot", 0), won ? 0 : 1);
    EXPECT_EQ(progress.value("online_win", 0) + progress.value("online_lose", 0), 0) << "not a game against a person";
    EXPECT_EQ(progress["Victory_1_progress"], 0) << "a computer win moves no Victory";
}

// Two games through the server, each with a bet of its 10 gold. Ann enters
// first, so each test's start is the duel's.
struct BetPair {
    testing_support::TempDir dir{"battle-pair"};
    ServerProcess server{dir.path()};
    std::string flags() const {
        return "--fps 240 --setting battle_server_host=127.0.0.1 --setting battle_server_port=" +
               std::to_string(server.port());
    }
    static std::vector<std::string> sets(const std::string& name) { return {"PlayerName=" + name, "gold=10"}; }
    // The bet, then `more`; the run ends soon after it is back in the menu.
    static std::vector<std::string> script(std::vector<std::string> more) {
        more.insert(more.begin(), "room_multiplayer_bookmaker+30 tap obj_btn_bookmaker_fight_with_bet");
        more.push_back("room_main_menu+12 quit");
        return more;
    }
    std::filesystem::path folder(const std::string& name) const {
        std::filesystem::create_directories(dir.path() / name);
        return dir.path() / name;
    }
    bool wait_greeted() const {
        for (int i = 0; i < 2000; ++i) {
            if (server.logged("client 1 greeted")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

// The system closes one game mid-battle. The other says its connection
// failed, goes to the menu 180 frames later and counts nothing: no result, no
// stake lost or won. Started again, the closed game has lost nothing either.
TEST(BattleProgram, KillingOneGameMidBattle) {
    BetPair pair;
    ASSERT_GT(pair.server.port(), 0) << "the server wrote no port";
    constexpr int kFrom = 200, kTo = 1000;
    // What Ann's save holds before the battle (the 10 gold below are set for the run only).
    const program_test::Run before = program_test::run_program(pair.folder("ann"), "room_main_menu", {}, {}, 60);
    ASSERT_TRUE(before.last.is_object());
    SpawnedGame ann(pair.folder("ann"), "room_multiplayer_bookmaker", BetPair::sets("Ann"),
                    BetPair::script({"room_multiplayer_1+60 dump in_battle"}), 100000, "360x640", pair.flags());
    ASSERT_TRUE(ann.started());
    ASSERT_TRUE(pair.wait_greeted()) << "Ann never reached the server";
    SpawnedGame bob(pair.folder("bob"), "room_multiplayer_bookmaker", BetPair::sets("Bob"),
                    BetPair::script(dumps_every_10(kFrom, kTo)), kTo + 10, "360x640", pair.flags());
    ASSERT_TRUE(bob.started());
    ASSERT_TRUE(ann.wait_for_dump("in_battle", 60)) << "Ann's battle never began";
    ann.kill_now();
    const program_test::Run run = bob.finish(60);
    ASSERT_EQ(run.exit_code, 0);

    const std::vector<const nlohmann::json*> dumps = in_order(run, kFrom, kTo);
    const nlohmann::json* first_panel = nullptr;
    const nlohmann::json* first_menu = nullptr;
    for (const nlohmann::json* d : dumps) {
        if (!first_panel && instance(*d, "obj_disconnect")) first_panel = d;
        if (!first_menu && (*d)["room"] == "room_main_menu") first_menu = d;
    }
    ASSERT_TRUE(first_panel) << "Bob never showed the disconnect panel";
    ASSERT_TRUE(first_menu) << "Bob never went back to the menu";
    const nlohmann::json& panel = *instance(*first_panel, "obj_disconnect");
    EXPECT_EQ(panel["message"], "INTERNET connection FAILED");
    EXPECT_EQ((*first_panel)["room"], "room_multiplayer_1");
    EXPECT_EQ(instance(*first_panel, "obj_MP_win_panel"), nullptr);
    EXPECT_EQ(instance(*first_panel, "obj_MP_lose_panel"), nullptr);
    // The panel's count, seen at frame F with T to go, ends at F + T; the menu
    // is the room of the next frame. The first look came within 10 frames of
    // its opening.
    const int panel_frame = (*first_panel)["frame"], menu_frame = (*first_menu)["frame"];
    const int ends = panel_frame + panel["timer"].get<int>();
    EXPECT_GT(panel["timer"].get<int>(), 180 - 10 - 1);
    EXPECT_LE(panel["timer"].get<int>(), 180);
    EXPECT_LE(ends + 1, menu_frame);
    EXPECT_GT(ends + 1, menu_frame - 10) << "the menu came late";
    for (const nlohmann::json* d : dumps) {
        if ((*d)["frame"] < panel_frame || (*d)["frame"] >= menu_frame) continue;
        const nlohmann::json* p = instance(*d, "obj_disconnect");
        ASSERT_TRUE(p) << "the panel went before its time, frame " << (*d)["frame"];
        EXPECT_EQ((*d)["frame"].get<int>() + (*p)["timer"].get<int>(), ends) << "its count was restarted";
    }
    for (const nlohmann::json* when : {first_menu, &run.last}) {
        const nlohmann::json& progress = (*when)["progress"];
        EXPECT_EQ(progress["gold"], 10);
        for (const char* key : {"online_win", "online_lose", "online_win_bot", "online_lose_bot"})
            EXPECT_EQ(progress.value(key, 0), 0) << key;
    }
    const nlohmann::json* after = instance(run.last, "obj_MP_srv");
    ASSERT_NE(after, nullptr) << "the battle client lives on in the menu";
    EXPECT_EQ((*after)["bet"], 0) << "no stake stays behind";

    // Ann started again: her save as before the battle.
    const program_test::Run again = program_test::run_program(pair.dir.path() / "ann", "room_main_menu", {}, {}, 60);
    ASSERT_TRUE(again.last.is_object());
    for (const char* key : {"gold", "online_win", "online_lose"})
        EXPECT_EQ(again.last["progress"].value(key, 0.0), before.last["progress"].value(key, 0.0)) << key;
}

// Ann leaves from the back key's panel: she loses her stake with "gave up" as
// the cause; Bob's win panel says his opponent gave up, and he wins his.
TEST(BattleProgram, LeavingOnOneSide) {
    BetPair pair;
    ASSERT_GT(pair.server.port(), 0) << "the server wrote no port";
    constexpr int kFrom = 200, kTo = 1000;
    std::vector<std::string> ann_script = {"room_multiplayer_1+60 back", "room_multiplayer_1+80 tap obj_btn_MP_leave",
                                           "room_multiplayer_1+90 dump left"};
    SpawnedGame ann(pair.folder("ann"), "room_multiplayer_bookmaker", BetPair::sets("Ann"),
                    BetPair::script(ann_script), kTo + 10, "360x640", pair.flags());
    ASSERT_TRUE(ann.started());
    ASSERT_TRUE(pair.wait_greeted()) << "Ann never reached the server";
    SpawnedGame bob(pair.folder("bob"), "room_multiplayer_bookmaker", BetPair::sets("Bob"),
                    BetPair::script(dumps_every_10(kFrom, kTo)), kTo + 10, "360x640", pair.flags());
    ASSERT_TRUE(bob.started());
    const program_test::Run ann_run = ann.finish(60);
    const program_test::Run bob_run = bob.finish(60);
    ASSERT_EQ(ann_run.exit_code, 0);
    ASSERT_EQ(bob_run.exit_code, 0);

    const nlohmann::json& left = ann_run.at.at("left");
    ASSERT_TRUE(left.is_object()) << "Ann's look after leaving";
    const nlohmann::json* lose = instance(left, "obj_MP_lose_panel");
    ASSERT_TRUE(lose) << "Ann's lose panel";
    EXPECT_EQ((*lose)["lose_cause"], "YOU GIVED UP");
    EXPECT_EQ(instance(left, "obj_MP_leave_panel"), nullptr);

    const nlohmann::json* seen = nullptr;
    for (const nlohmann::json* d : in_order(bob_run, kFrom, kTo))
        if (instance(*d, "obj_MP_win_panel")) {
            seen = d;
            break;
        }
    ASSERT_TRUE(seen) << "Bob's win panel was never seen";
    const nlohmann::json& win = *instance(*seen, "obj_MP_win_panel");
    EXPECT_EQ(win["win_cose"], 1);
    EXPECT_EQ(win["note"], "Opponent gived up");
    EXPECT_EQ(win["with_bet"], 1);
    for (const auto& [who, run, gold, win_n, lose_n] :
         {std::tuple{"Ann", &ann_run, 7, 0, 1}, std::tuple{"Bob", &bob_run, 12, 1, 0}}) {
        SCOPED_TRACE(who);
        const nlohmann::json& progress = run->last["progress"];
        EXPECT_EQ(run->last["room"], "room_main_menu");
        EXPECT_EQ(progress["gold"], gold);
        EXPECT_EQ(progress.value("online_win", 0), win_n);
        EXPECT_EQ(progress.value("online_lose", 0), lose_n);
    }
    EXPECT_TRUE(pair.server.logged("(GG1)")) << "Ann's leave is a GG1";
}
