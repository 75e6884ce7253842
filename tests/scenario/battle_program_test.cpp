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
// to a result and the bet is settled once.
TEST(BattleProgram, ABetAgainstTheComputerIsSettled) {
    int closed_port = 0;
    {
        testing_support::TcpListener gone;
        closed_port = gone.port();
    }
    testing_support::TempDir dir{"battle-bot-bet"};
    std::vector<std::string> script = {"room_multiplayer_bookmaker+30 tap obj_btn_bookmaker_fight_with_bet",
                                       "TURN+20 drag 500 300 500 900 10"};
    for (int i = 0; i < 3; ++i) script.push_back("TURN++20 drag 500 300 500 900 10");
    const program_test::Run run =
        run_program(dir.path(), "room_multiplayer_bookmaker", {"PlayerName=Ann", "gold=10"}, script, 4200, "1152x2048",
                    "--fps 240 --setting battle_server_host=127.0.0.1 --setting battle_server_port=" +
                        std::to_string(closed_port));
    // Whichever side runs out first, the stake is paid or lost once, and the game is back in the menu.
    ASSERT_TRUE(run.last.is_object());
    EXPECT_EQ(run.last["room"], "room_main_menu");
    const double gold = run.last["progress"].value("gold", -1.0);
    EXPECT_TRUE(gold == 12 || gold == 7) << gold;
    EXPECT_EQ(run.last["progress"]["Victory_1_progress"], 0) << "a computer win moves no Victory";
}
