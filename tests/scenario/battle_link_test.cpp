// The battle client in-process, over real TCP on loopback against a scripted
// peer: connecting, the greeting and the opponent's start, the fallbacks to
// the computer opponent, the duel's lines and what it refuses.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "battle/bet_room.h"
#include "battle/mp_hand.h"
#include "battle/mp_srv.h"
#include "battle/panels.h"
#include "battle_protocol/battle_protocol.h"
#include "engine/game.h"
#include "engine/settings.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "meta/achievements.h"
#include "platform/services/asio_tcp.h"
#include "platform/services/curl_http.h"
#include "shell/obj_btn.h"
#include "shell/tooltip.h"
#include "shell/globals.h"
#include "shell/no_internet.h"
#include "shell/progress.h"
#include "shell/progress_keys.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "shot/coin.h"
#include "shot/counter.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "support/named_as.h"
#include "support/tcp_listener.h"
#include "support/temp_dir.h"

using battle::obj_MP_srv;
using battle_protocol::frame_line;
using namespace std::chrono_literals;

namespace {

// A bare instance that carries nothing but the win panel's name, so the lost-server test can put a
// result panel into the room without playing a game to its end.
struct win_panel_stub : engine::Instance {
    NAMED_AS("obj_MP_win_panel")
};

// Holds one game and one scripted peer per test. Members are destroyed in reverse order, so the
// game with its socket goes before the listener, the log and the directory. The raw pointers g and
// srv point into game_ and become stale as soon as it is reset; SetUp sets both again.
struct BattleLink : ::testing::Test {
    testing_support::TempDir dir{"coinshelf_battle"};
    testing_support::LogCapture log;
    std::unique_ptr<testing_support::TcpListener> peer = std::make_unique<testing_support::TcpListener>();
    std::unique_ptr<engine::Game> game_;
    engine::Game* g = nullptr;
    obj_MP_srv* srv = nullptr;

    // Also called directly by FallbacksToTheComputer for each of its rows, so it has to work on a
    // fixture that has already been used: the old game is destroyed before the next one is built.
    // The peer must exist by then, because its port is read here.
    void SetUp() override {
        game_.reset();
        game_ = std::make_unique<engine::Game>(nullptr);
        g = game_.get();
        engine::set_data_dir(dir.path());
        shell::start_as_new_player();
        // The leading blanks and the second word are deliberate: the start line is expected to
        // carry just "Big", the first word without the blanks. The coin skin set next is the 2 in
        // the "ST2:0:0:Big" that the peer receives.
        shell::gameProgress.set("PlayerName", "  Big Dog");
        shell::gameProgress.set("current_coin_skin", 2);
        // The sprite table is reached through a global accessor and not through the game, so a
        // later SetUp in the same process can find it filled; looking up one known sprite avoids
        // loading it again.
        if (engine::sprites().find("spr_coin") == engine::no_sprite)
            engine::load_sprites(engine::builtin_data_path("sprites").string());
        // The reset comes first so that no setting from an earlier test survives, and the two
        // overrides follow it because a reset after them would drop them. The port is whatever the
        // listener was given.
        engine::reset_settings();
        engine::set_setting("battle_server_host", "127.0.0.1");
        engine::set_setting("battle_server_port", std::to_string(peer->port()));
        engine::Services s;
        s.tcp = std::make_unique<platform::AsioTcp>(g->async(), std::make_shared<platform::FrameStamp>());
        g->set_services(std::move(s));
        engine::declare_all_rooms(*g);
        // A room with nothing in it gives the tests a neutral place to start from and to return to
        // between games. The server object is created here once, and the tests go on using the
        // same pointer through the later room changes.
        engine::RoomDef idle;
        idle.name = "room_test_idle";
        g->add_room(idle);
        g->start("room_test_idle");
        srv = &g->room().create<obj_MP_srv>(0, 0, 0);
    }
    // The settings are global, so without this the loopback host and port would leak into the next
    // test.
    void TearDown() override { engine::reset_settings(); }

    std::string room() { return g->room().name(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) g->run_frame();
    }
    // Runs frames until pred holds, letting the network catch up; the frames it took, or -1.
    int until(const std::function<bool()>& pred, int limit = 2000) {
        for (int n = 0; n <= limit; ++n) {
            if (pred()) return n;
            g->run_frame();
            std::this_thread::sleep_for(1ms);
        }
        return -1;
    }
    // The peer saw the client hang up (the client's loop runs meanwhile).
    bool closed() { return until([&] { return peer->peer_closed(); }) >= 0; }
    // What the peer has received holds the text.
    bool peer_has(const std::string& text) { return peer->received().find(text) != std::string::npos; }
    // Searches everything received on this peer so far, so a text that came earlier matches at
    // once with 0 frames. A miss is recorded without stopping the test, and the message shows what
    // did arrive, cut to 400.
    int expect_peer(const std::string& text) {
        const int n = until([&] { return peer_has(text); });
        EXPECT_GE(n, 0) << "the peer never received " << battle_protocol::log_cut(text) << "; it has "
                        << battle_protocol::log_cut(peer->received(), 400);
        return n;
    }
    // The room change is only requested by goto_room and takes place in the next frame. A failed
    // ASSERT leaves just this helper and not the test that called it; the same goes for the other
    // helpers that use ASSERT.
    void enter_connect() {
        g->goto_room("room_connect");
        g->run_frame();
        ASSERT_EQ(room(), "room_connect");
    }
    // Connected, the password received: the frame it came at.
    int authorised() {
        enter_connect();
        EXPECT_GE(until([&] { return srv->server == 1; }), 0);
        const int sent_at = g->frame();
        expect_peer(frame_line(srv->password));
        return sent_at;
    }
    // Through the greeting and the opponent's start into the battle room.
    void into_battle(int first = 0, const std::string& start = "ST3:4:1:Eve") {
        // The digit in first goes out as the greeting: 0 gives the local player the first shot, 1
        // the opponent. The start line reads coin, hand, room and nickname, so "ST3:4:1:Eve" is
        // coin 3, hand 4, room 1. It is sent after the client's own "ST" has arrived, which shows
        // that the greeting was taken.
        authorised();
        peer->send("HS" + std::to_string(first) + "\n");
        expect_peer("ST");
        peer->send(start + "\n");
        ASSERT_GE(until([&] { return room() == "room_multiplayer_1"; }), 0);
    }
};

}  // namespace

TEST_F(BattleLink, ConnectsGreetsAndMeetsTheOpponent) {
    enter_connect();
    g->run_frame();   // the connect step runs one frame after the room's creation
    EXPECT_EQ(srv->conn_text, "srv_con");
    expect_peer(frame_line(srv->password));
    // Comparing the whole of what was received, instead of searching in it, is what proves that
    // nothing was sent before or along with the password line.
    EXPECT_EQ(peer->received(), frame_line(srv->password)) << "the password line comes first and alone";
    EXPECT_EQ(srv->server, 1);
    EXPECT_EQ(srv->conn_text, "auth");

    // The greeting, then the opponent's start split over two writes; the name keeps its colons.
    peer->send("HS1\n");
    expect_peer("ST");
    EXPECT_EQ(srv->conn_text, "wait");
    EXPECT_EQ(srv->my_move, 1);
    EXPECT_EQ(srv->server, 2);
    expect_peer(frame_line("ST2:0:0:Big"));
    // No line end yet, so the client has to keep the fragment: three frames later it is still in
    // the connecting room. Joined with the second write the line ends in "Eve::the:Great"; the
    // first three colons separate fields and the later ones belong to the name.
    peer->send("ST3:4:1:Eve:");
    frames(3);
    EXPECT_EQ(room(), "room_connect");
    peer->send(":the:Great\n");
    ASSERT_GE(until([&] { return room() == "room_multiplayer_1"; }), 0);
    EXPECT_EQ(srv->opp_coin, 3);
    EXPECT_EQ(srv->opp_hand, 4);
    EXPECT_EQ(srv->opp_room, 1);
    EXPECT_EQ(srv->opp_nick, "Eve::the:Great");
    EXPECT_EQ(srv->opp_name(), "Eve::the:Great");
    EXPECT_EQ(srv->my_name(), "Big");
    EXPECT_EQ(shell::G().game_with_bot, 0);
    EXPECT_EQ(srv->server, 2);
    EXPECT_EQ(srv->alarm[1], -1) << "no watchdog once the opponent came";

    // The password never reaches the log.
    for (const std::string& l : log.lines()) EXPECT_EQ(l.find(srv->password), std::string::npos) << l;
    EXPECT_TRUE(log.has("Send network pw"));
}

TEST_F(BattleLink, TheGreetingsDigitGivesTheFirstShot) {
    into_battle(0);
    EXPECT_EQ(srv->my_move, 0) << "HS0: the local player starts";
}

TEST_F(BattleLink, FallbacksToTheComputer) {
    // Each row brings the client to the point where it gives up on a person and returns the frame
    // to count from. The loop below then applies the same checks to every row.
    struct Row {
        const char* name;
        std::function<int(BattleLink&)> script;   // the frame the path counts from
        int after;                                  // frames from it to the computer game
        bool gg_back;                               // the peer hears "GG"
    };
    const std::vector<Row> rows = {
        {"silent after the password",
         [](BattleLink& t) { return t.authorised(); }, 480, false},
        {"greeting, then silence",
         [](BattleLink& t) {
             t.authorised();
             t.peer->send("HS0\n");
             t.until([&] { return t.srv->server == 2; });
             // Noted as soon as the greeting is taken and before more frames run. The 480 frames
             // count from here and not from the password, so this row shows that the greeting
             // starts the wait afresh.
             const int greeted_at = t.g->frame();
             t.expect_peer("ST");
             return greeted_at;
         },
         480, false},
        {"GG while connecting",
         [](BattleLink& t) {
             t.authorised();
             t.peer->send("GG\n");
             // Returns the frame in which the client dropped the connection. With 0 in the after
             // column, the battle room must already be there in that same frame.
             t.until([&] { return t.srv->server == 0; });
             return t.g->frame();
         },
         0, true},
        {"the server closes while connecting",
         [](BattleLink& t) {
             t.authorised();
             t.peer->close_client();
             t.until([&] { return t.srv->server == 0; });
             return t.g->frame();
         },
         0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The order matters: the old client goes first, then its listener is replaced, and only
        // then SetUp runs, because it reads the new listener's port.
        game_.reset();
        peer = std::make_unique<testing_support::TcpListener>();
        SetUp();
        const int from = row.script(*this);
        const int took = until([&] { return room() == "room_multiplayer_1"; }, 600);
        ASSERT_GE(took, 0);
        // Measured from the frame the script returned and not with took, which counts only the
        // frames run in the wait above; in the silent rows some may already have passed while the
        // script waited for the peer. The limit of 600 leaves room beyond the expected 480.
        EXPECT_EQ(g->frame() - from, row.after);
        EXPECT_EQ(shell::G().game_with_bot, 1);
        EXPECT_EQ(srv->server, 0);
        EXPECT_TRUE(closed()) << "the connection is closed";
        // Asked after the hang-up was seen. TCP delivers the bytes sent before the close first, so
        // by then a missing "GG" was not sent and is not just late.
        EXPECT_EQ(peer_has(frame_line("GG")), row.gg_back);
        // The computer's side: a name from the list, skins that are not the default.
        EXPECT_NE(std::find(srv->bot_names.begin(), srv->bot_names.end(), srv->opp_name()), srv->bot_names.end());
        EXPECT_GE(srv->opp_coin, 1);
        EXPECT_GE(srv->opp_hand, 1);
        EXPECT_EQ(srv->client_socket, -1);
    }
}

TEST_F(BattleLink, ARefusedConnectionIsRetriedOnceThenTheComputerPlays) {
    // The setting still names the port the listener had, so the connection attempt goes to a
    // closed port on loopback and is refused instead of waiting for an answer.
    peer.reset();   // nobody listens on the port now
    enter_connect();
    ASSERT_GE(until([&] { return srv->conn_try == 1; }), 0);
    const int failed_at = g->frame();
    // The first wait ended at the failure, with alarm 0 counting down to the retry. When the alarm
    // falls below 0 it has fired, and conn_try is still 1 because the one retry is used up only
    // once.
    ASSERT_GE(until([&] { return srv->conn_try == 1 && srv->alarm[0] < 0; }), 0);
    EXPECT_EQ(g->frame() - failed_at, 10) << "the retry comes 10 frames after the failure";
    ASSERT_GE(until([&] { return room() == "room_multiplayer_1"; }, 300), 0);
    EXPECT_TRUE(log.has("recconect in 10 frames"));
    EXPECT_TRUE(log.has("timeout - game with bot"));
    EXPECT_EQ(shell::G().game_with_bot, 1);

    // The next game gets its own retry.
    g->goto_room("room_connect");
    g->run_frame();
    EXPECT_EQ(srv->conn_try, 0);
}

TEST_F(BattleLink, WithoutCloudOrNetworkTheComputerPlaysAtOnce) {
    // A phone without the cloud: no socket, no notice.
    shell::G().use_cloud_saving = 0;
    enter_connect();
    g->run_frame();
    EXPECT_EQ(room(), "room_multiplayer_1");
    EXPECT_EQ(shell::G().game_with_bot, 1);
    // Shows that something does not happen, so it waits in real time: a connection already on its
    // way would have 50 ms to turn up at the listener.
    EXPECT_FALSE(peer->wait_for_client(50ms)) << "the server is never contacted";
    EXPECT_FALSE(log.has("try connect"));

    // Windows tries even without the cloud, but not without a network: then the notice shows too.
    g->services().device.os = "windows";
    g->services().device.network = false;
    g->goto_room("room_connect");
    g->run_frame();
    // The connect step is run by hand with its alarm cleared, so that the notice can be looked for
    // before another frame passes; the next frame already moves on to the battle room.
    srv->alarm[0] = -1;
    srv->on_alarm(0);
    EXPECT_TRUE(g->room().exists<shell::obj_no_internet>());
    g->run_frame();
    EXPECT_EQ(room(), "room_multiplayer_1");
    EXPECT_EQ(shell::G().game_with_bot, 1);
    EXPECT_FALSE(peer->wait_for_client(50ms));
}

TEST_F(BattleLink, BackWhileConnectingSaysGGStopsAndLeaves) {
    authorised();
    engine::Instance* back = g->room().first_named("obj_btn_back");
    ASSERT_TRUE(back);
    // Event 15 is what a button does when pressed. The checks right after it run before any frame,
    // so the state change and the room request must happen within the press, while "GG" and the
    // hang-up may take some frames to reach the peer.
    back->user_event(15);
    EXPECT_EQ(g->pending_room().value_or(""), "room_main_menu");
    EXPECT_EQ(srv->server, 0);
    expect_peer(frame_line("GG"));
    EXPECT_TRUE(closed());
    EXPECT_EQ(srv->alarm[1], -1);
}

TEST_F(BattleLink, TheDuelsLines) {
    into_battle(1);
    // Keep-alives are answered at once.
    peer->send("EC\n");
    // The wait ends in the frame that logged "EC" and no frame runs before the next check, so
    // finding "PI" in the log proves that the answer went out in that same frame.
    ASSERT_GE(until([&] { return log.has("----EC"); }), 0);
    EXPECT_TRUE(log.has("Send network PI")) << "answered in the frame it came";
    expect_peer(frame_line("PI"));

    // A shot reaches the hand clamped; TT and unknown lines are logged and ignored.
    auto* hand = g->room().first<battle::obj_n_MP_joystick>();
    ASSERT_NE(hand, nullptr);
    // Four lines in one write, the last of them empty, test the splitting as well as the handling.
    // The wait that follows looks at the hand's alarm 1, which runs between taking a shot and
    // throwing it; at that point the sent 500 must already have been cut to 133.333.
    peer->send("TT 12:00\nSH0.68:500:0.7\nXX what\n\n");
    ASSERT_GE(until([&] { return hand->alarm[1] > 0; }), 0);
    EXPECT_DOUBLE_EQ(hand->dy, 133.333);
    EXPECT_TRUE(log.has("packet not in case XX what"));
    // Thrown, at rest, and the hand back for the local turn.
    ASSERT_GE(until([&] { return srv->my_move == 0 && hand->ex_coin == 1 && hand->swipe == 0 && hand->all_stop; }), 0);

    // The opponent's coins replace every shot coin; the waiting coin stays.
    engine::Room& r = g->room();
    shot::obj_n_coin& waiting = *hand->coin.get();
    // A coin made by hand and marked as shot, so that there is certainly one for the rebuild to
    // remove; the coin still in the hand is not marked and has to survive.
    auto& old = r.create<shot::obj_n_coin>(200, 1300, -1);
    old.shot_done = 1;
    // The first number is the opponent's counter, then come four fields per coin: skin, x, y and
    // rotation. Here that is counter 2, a coin of skin 5 at 190, 1330 turned by 10, and one of
    // skin 1 at 200, 1290 turned by -20.
    peer->send("RP2:5:190:1330:10:1:200:1290:-20:\n");
    ASSERT_GE(until([&] { return !old.alive(); }), 0);
    EXPECT_TRUE(waiting.alive());
    std::vector<shot::obj_n_coin*> shot_coins;
    for (shot::obj_n_coin* c : r.all<shot::obj_n_coin>())
        if (c->shot_done) shot_coins.push_back(c);
    ASSERT_EQ(shot_coins.size(), 2u);
    EXPECT_DOUBLE_EQ(shot_coins[0]->start_x, 190);
    EXPECT_DOUBLE_EQ(shot_coins[0]->start_rot, 10);
    EXPECT_EQ(shot_coins[1]->rst, 1);
    EXPECT_EQ(shot_coins[1]->_score, 1);
    EXPECT_EQ(r.first<shot::obj_counter>()->enemy_cnt, 2);

    // A hostile rebuild changes nothing and is logged once.
    peer->send("RP2:1:1e999:0:0:\nRP2:1:99999:0:0:\n");
    frames(5);
    until([&] { return log.has("far outside"); }, 100);
    EXPECT_TRUE(log.has("not a number"));
    EXPECT_TRUE(log.has("a coin is far outside the room"));
    EXPECT_EQ(r.first<shot::obj_counter>()->enemy_cnt, 2);

    // Greetings and starts count only while connecting.
    peer->send("HS0\nST9:9:9:Mallory\n");
    until([&] { return log.has("an opponent's start outside connecting"); }, 100);
    EXPECT_EQ(srv->opp_nick, "Eve");
    EXPECT_EQ(srv->my_move, 0) << "still the turn the hand gave after the opponent's shot";

    // A line sent just before a stop still arrives.
    srv->scr_mp_string_send("GG1");
    srv->scr_MP_stop();
    expect_peer(frame_line("GG1"));
    EXPECT_TRUE(closed());
}

TEST_F(BattleLink, ALostServerDuringTheGameEndsItWithoutAResult) {
    into_battle(0);
    peer->close_client();
    ASSERT_GE(until([&] { return srv->server == 0; }), 0);
    EXPECT_TRUE(log.has("the server closed the connection during the game"));
    EXPECT_EQ(room(), "room_multiplayer_1");
    EXPECT_EQ(shell::G().game_with_bot, 0) << "no computer game, no result";
    EXPECT_EQ(srv->alarm[6], -1);

    // Once a result panel is up, a hang-up changes nothing.
    peer = std::make_unique<testing_support::TcpListener>();
    engine::set_setting("battle_server_port", std::to_string(peer->port()));
    g->goto_room("room_test_idle");
    g->run_frame();
    into_battle(0);
    g->room().create<win_panel_stub>(0, 0, 0);
    // Counts the logged disconnects. The first half of the test may already have left one in the
    // log, so the wait below looks for a number higher than before instead of for the text itself.
    auto hang_ups = [&] {
        const std::vector<std::string> lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("\"type\":\"disconnect\"") != std::string::npos;
        });
    };
    const auto before = hang_ups();
    peer->close_client();
    ASSERT_GE(until([&] { return hang_ups() > before; }), 0) << "the hang-up reached the client";
    frames(2);
    EXPECT_EQ(srv->server, 2);
    EXPECT_EQ(room(), "room_multiplayer_1");
}

TEST_F(BattleLink, ALineOverTheCapCountsAsALostConnection) {
    authorised();
    // There is no line end in this, so it can never become a complete line; the client has to give
    // up on the size of its buffer alone.
    peer->send(std::string(battle_protocol::kMaxLineBytes + 100, 'x'));
    ASSERT_GE(until([&] { return room() == "room_multiplayer_1"; }), 0);
    EXPECT_TRUE(log.has("outgrew"));
    EXPECT_EQ(shell::G().game_with_bot, 1);
    EXPECT_FALSE(peer_has(frame_line("GG"))) << "a lost connection hears nothing more";
}

TEST_F(BattleLink, TheNetworkCheckDuringAGame) {
    into_battle(0);
    // One test every 61 frames; a success between failures starts the count again.
    auto& net = g->services().device.network;
    // Changes only what the device reports; the TCP connection to the peer stays up. The game
    // therefore ends because of the client's own check and not because of a closed socket.
    net = false;
    // Traced through: two failures bring the count to 2, one success sets it back to 0, and then
    // three failures are needed again. Without the reset the first failure of the last group would
    // already be the third.
    frames(61 * 2);
    EXPECT_EQ(srv->time_count, 2);
    net = true;
    frames(61);
    EXPECT_EQ(srv->time_count, 0);
    EXPECT_EQ(srv->server, 2);
    net = false;
    frames(61 * 3);
    EXPECT_EQ(srv->server, 0) << "the third failure in a row ends the game";
    EXPECT_TRUE(log.has("no network - disconnect"));
    EXPECT_TRUE(closed());
}

TEST_F(BattleLink, TheNicknameCannotBreakItsLine) {
    // The length 11 is given because the text contains a zero byte, where a plain C string would
    // end. The control characters are dropped and the name stops at the space, which leaves
    // "EveGGx" from "Eve", "GG" and "x".
    shell::gameProgress.set("PlayerName", std::string("Eve\nGG\r\0x y", 11));
    authorised();
    peer->send("HS0\n");
    expect_peer("ST");
    expect_peer(frame_line("ST2:0:0:EveGGx"));
    // Compares the full stream: had the line break in the name come through, the peer would have
    // seen a second line beginning with "GG", which ends a game.
    EXPECT_EQ(peer->received(), frame_line(srv->password) + frame_line("ST2:0:0:EveGGx"));
}

TEST(BattlePassword, TheDefaultHasItsForm) {
    engine::reset_settings();
    const std::string pw = engine::setting_text("battle_password");
    EXPECT_EQ(pw.size(), 17u);
    // The cast is needed because isalnum is undefined for negative values, and a plain char can be
    // negative.
    for (char c : pw) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << pw;
}

// ---------------------------------------------------------------- the battle hand

namespace {

// Adds to the connection fixture what is needed to play in the battle room. The hand, the counter
// and the coins are looked up anew on each call, since they belong to the current room; counter()
// dereferences without a check and so needs a room that has one.
struct BattleHand : BattleLink {
    battle::obj_n_MP_joystick* hand() { return g->room().first<battle::obj_n_MP_joystick>(); }
    shot::obj_counter& counter() { return *g->room().first<shot::obj_counter>(); }
    std::vector<shot::obj_n_coin*> shot_coins() {
        std::vector<shot::obj_n_coin*> out;
        for (shot::obj_n_coin* c : g->room().all<shot::obj_n_coin>())
            if (c->shot_done) out.push_back(c);
        return out;
    }
    // Accepts either the panel itself in the room or the log line that says this type does not
    // exist yet, so a check that no panel opened covers both.
    bool panel_opened(const std::string& type) {
        return g->room().first_named(type) || log.has("battle: " + type + " is not in the game yet");
    }
    // The hand stands still for the side to play, everything at rest.
    bool settled() {
        battle::obj_n_MP_joystick* h = hand();
        // Everything that could still change the table must be over: a coin in the hand, no slide
        // running, all coins at rest, no throw pending on alarm 1, no rebuild held back and no
        // received shot waiting. Dropping one of these would let a test go on between two steps of
        // a turn.
        return h && h->ex_coin == 1 && h->swipe == 0 && h->all_stop && h->alarm[1] < 0 && !h->holds_rebuild() &&
               srv->recive_shot.empty();
    }
    // A drag down from the top of the screen and the release.
    void local_shot(double pull) {
        // Twelve frames in all: press, ten equal moves, release. With a pull of 265 the finger
        // goes from y 300 to 565 in steps of 26.5, each seen by the game in a frame of its own.
        g->inject_touch({engine::TouchPhase::Press, 0, 500, 300});
        g->run_frame();
        for (int i = 1; i <= 10; ++i) {
            g->inject_touch({engine::TouchPhase::Move, 0, 500, 300 + pull * i / 10});
            g->run_frame();
        }
        g->inject_touch({engine::TouchPhase::Release, 0, 500, 300 + pull});
        g->run_frame();
    }
    // A computer game in which the drawn first move is `first`.
    void computer_game(int first) {
        // Who starts is drawn by the game, so new games are started from the idle room until the
        // wanted side comes up. The limit of 64 turns a draw that never gives that side into a
        // failure instead of an endless loop.
        for (int tries = 0; tries < 64; ++tries) {
            g->goto_room("room_test_idle");
            g->run_frame();
            srv->scr_start_bot();
            g->run_frame();
            if (room() == "room_multiplayer_1" && srv->my_move == first) return;
        }
        FAIL() << "the computer game never drew " << first;
    }
};

}  // namespace

TEST_F(BattleHand, TheOpponentStartsItsShotIsThrownFiftyFramesAfterItIsTakenAndTheTurnsChange) {
    into_battle(1, "ST3:4:1:Eve");
    frames(1);
    battle::obj_n_MP_joystick* h = hand();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->start, 0);
    EXPECT_EQ(h->skeleton.skin(), "skin_4");
    EXPECT_EQ(srv->draw_me, 1);
    ASSERT_NE(h->coin.get(), nullptr);
    EXPECT_EQ(h->coin.get()->skin(), 3) << "the opponent's coin waits";
    EXPECT_EQ(srv->alarm[6], -1) << "no turn timer on the opponent's turn";
    const double home = h->x;

    peer->send("SH0.6:120:0.5\n");
    ASSERT_GE(until([&] { return h->alarm[1] > 0; }), 0);
    // The hand takes the shot when alarm 1 starts, and the 50 frames count from there. The coin is
    // remembered before the throw, because the hand's own reference moves on to another coin
    // later.
    const int taken = g->frame();
    EXPECT_DOUBLE_EQ(h->_direction_drw, -30);
    shot::obj_n_coin* thrown = h->coin.get();
    ASSERT_GE(until([&] { return thrown->shot_done == 1; }), 0);
    EXPECT_EQ(g->frame() - taken, 50);
    EXPECT_EQ(counter().enemy_cnt, 2);
    EXPECT_EQ(srv->my_move, 0);

    // Everything rests: the hand slides out and comes back exactly home in the local skin.
    ASSERT_GE(until([&] { return h->swipe == 1; }), 0);
    ASSERT_GE(until([&] { return settled(); }), 0);
    EXPECT_DOUBLE_EQ(h->x, home);
    EXPECT_EQ(h->skeleton.skin(), "skin_0");
    EXPECT_EQ(srv->draw_me, 0);
    // One frame of tolerance, as the timer may already have counted down once when the wait
    // notices that the hand is back.
    EXPECT_GE(srv->alarm[6], obj_MP_srv::kTurnFrames - 1) << "the turn timer starts when the hand is back";
    EXPECT_FALSE(peer_has("RP")) << "no rebuild after the opponent's shot";
    EXPECT_TRUE(g->room().exists<battle::obj_turn_banner>());

    // The local shot: "SH" at release, one coin less, then "RP" once it rests.
    local_shot(265);
    EXPECT_EQ(srv->my_move, 1);
    EXPECT_EQ(srv->alarm[6], -1);
    EXPECT_EQ(counter().cnt, 2);
    expect_peer("SH");
    expect_peer("RP");
}

TEST_F(BattleHand, AShotAndItsResultInOneWriteLeaveExactlyTheResult) {
    into_battle(1);
    frames(1);
    // The opponent's last coin: the result's counter is 0, so a rebuild applied
    // before the throw would leave -1 and a false win.
    peer->send("SH0.48:113.33:0.2\nRP0:5:190:1320:0:\n");
    ASSERT_GE(until([&] { return srv->my_move == 0; }), 0);
    ASSERT_GE(until([&] { return settled(); }), 0);
    const std::vector<shot::obj_n_coin*> coins = shot_coins();
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->skin(), 5);
    EXPECT_DOUBLE_EQ(coins[0]->start_x, 190);
    EXPECT_EQ(counter().enemy_cnt, 0);
    EXPECT_FALSE(panel_opened("obj_MP_win_panel"));

    // A newer shot replaces one still waiting; a counter-only result removes every shot coin.
    srv->my_move = 1;
    peer->send("SH0.5:100:0.3\n");
    ASSERT_GE(until([&] { return !srv->recive_shot.empty() || hand()->alarm[1] > 0; }), 0);
    // A counter with no coin fields after it: the counter becomes 2 and the table is left without
    // shot coins.
    peer->send("RP2:\n");
    ASSERT_GE(until([&] { return srv->my_move == 0 && settled(); }), 0);
    EXPECT_TRUE(shot_coins().empty());
    EXPECT_EQ(counter().enemy_cnt, 2);
    ASSERT_NE(hand()->coin.get(), nullptr);
    EXPECT_FALSE(hand()->coin.get()->shot_done) << "the waiting coin stays";
}

TEST_F(BattleHand, TheComputerShootsSixtyFramesAfterTheFirstSetUpAndAHundredTwentyAfterTheHandIsBack) {
    computer_game(1);
    frames(1);
    battle::obj_n_MP_joystick* h = hand();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->start, 0);
    const int set_up = g->frame();
    shot::obj_n_coin* first = h->coin.get();
    ASSERT_GE(until([&] { return first->shot_done == 1; }), 0);
    EXPECT_EQ(g->frame() - set_up, 60);
    EXPECT_DOUBLE_EQ(h->dx, 0.68);
    EXPECT_DOUBLE_EQ(h->dy, 133.33);
    EXPECT_EQ(peer->received(), "") << "a computer game sends nothing";

    // The local turn, a shot, then the computer's later shot 120 frames after the hand is back.
    ASSERT_GE(until([&] { return settled() && srv->my_move == 0; }), 0);
    local_shot(265);
    // The swipe is still 0 right after the release, so waiting for 0 alone would end at once.
    // Waiting for 2 first makes sure the slide has begun, and the following 0 is then the hand's
    // return.
    ASSERT_GE(until([&] { return h->swipe == 2; }), 0);
    ASSERT_GE(until([&] { return h->swipe == 0; }), 0);
    const int back = g->frame();
    shot::obj_n_coin* later = h->coin.get();
    ASSERT_GE(until([&] { return later->shot_done == 1; }), 0);
    EXPECT_EQ(g->frame() - back, 120);
}

// ---------------------------------------------------------------- how a game against a person ends

namespace {

enum class End { Win, OutOfCoins, OutOfTime, TimeOutLine, Leave, GG, GG1, NetworkLost, ServerGone };

// One way a game can end, with what it must do to gold, to the win and loss counts, to the screen
// and to the wire. With a bet and 10 gold at the start, a win gives 12, a loss 7, and a broken
// connection leaves 10.
struct EndCase {
    const char* name;
    End end;
    int gold_with_bet;     // the change of gold when the game was played with a bet
    int wins, losses;
    const char* panel;
    const char* sent;      // what the server hears of the end ("" nothing)
};

const EndCase kEnds[] = {
    {"win", End::Win, +2, 1, 0, "obj_MP_win_panel", "GG"},
    {"out of coins", End::OutOfCoins, -3, 0, 1, "obj_MP_lose_panel", "GG0"},
    {"out of time", End::OutOfTime, -3, 0, 1, "obj_MP_lose_panel", "GG0"},
    {"TO", End::TimeOutLine, -3, 0, 1, "obj_MP_lose_panel", "GG0"},
    {"leave", End::Leave, -3, 0, 1, "obj_MP_lose_panel", "GG1"},
    {"GG", End::GG, +2, 1, 0, "obj_MP_win_panel", "GG"},
    {"GG1", End::GG1, +2, 1, 0, "obj_MP_win_panel", "GG"},
    {"network lost", End::NetworkLost, 0, 0, 0, "obj_disconnect", ""},
    {"server gone", End::ServerGone, 0, 0, 0, "obj_disconnect", ""},
};

}  // namespace

TEST_F(BattleHand, EveryEndSettlesTheBetOnceOrClearsIt) {
    using shell::gameProgress;
    for (const EndCase& row : kEnds) {
        for (int bet : {0, 1}) {
            SCOPED_TRACE(std::string(row.name) + (bet ? " with a bet" : " without a bet"));
            peer = std::make_unique<testing_support::TcpListener>();
            engine::set_setting("battle_server_port", std::to_string(peer->port()));
            // The network-lost row switches this off, and the next game would not connect if it
            // stayed off.
            g->services().device.network = true;
            g->goto_room("room_test_idle");
            g->run_frame();
            gameProgress.set("gold", 10);
            gameProgress.set("online_win", 0);
            gameProgress.set("online_lose", 0);
            srv->bet = bet;
            into_battle(0);
            frames(1);
            ASSERT_TRUE(settled());
            switch (row.end) {
                // The two coin cases set up the end state directly: a counter of -1 means that not
                // even a last coin is left, and an empty hand means none is waiting. They differ
                // in the counter and in whose turn it is.
                case End::Win: counter().enemy_cnt = -1, hand()->ex_coin = 0; break;
                case End::OutOfCoins: srv->my_move = 1, counter().cnt = -1, hand()->ex_coin = 0; break;
                // Lets the running turn timer expire in the next frames instead of waiting out the
                // full turn; it runs because the local player has the first move here.
                case End::OutOfTime: srv->alarm[6] = 1; break;
                case End::TimeOutLine: peer->send("TO\n"); break;
                case End::Leave: {
                    g->room().create_named("obj_MP_leave_panel", 576, 1024, -10);
                    // Gives the panel a frame before its leave button is looked up, so that the
                    // button is there to be pressed.
                    frames(1);
                    auto* leave = g->room().first<battle::obj_btn_MP_leave>();
                    ASSERT_NE(leave, nullptr);
                    leave->user_event(15);
                    break;
                }
                case End::GG: peer->send("GG\n"); break;
                case End::GG1: peer->send("GG1\n"); break;
                case End::NetworkLost: g->services().device.network = false; break;
                case End::ServerGone: peer->close_client(); break;
            }
            ASSERT_GE(until([&] { return g->room().first_named(row.panel) != nullptr; }), 0);
            if (*row.sent) expect_peer(frame_line(row.sent));
            if (row.end == End::GG1) {
                EXPECT_EQ(g->room().first<battle::obj_MP_win_panel>()->win_cose, 1);
            }
            if (row.end == End::Leave) {
                EXPECT_EQ(g->room().first<battle::obj_MP_lose_panel>()->lose_cause, "YOU GIVED UP");
            }
            if (row.end == End::OutOfCoins) {
                EXPECT_EQ(g->room().first<battle::obj_MP_lose_panel>()->lose_cause, "OUT OF COINS");
            }
            EXPECT_EQ(gameProgress.num("gold"), 10 + (bet ? row.gold_with_bet : 0));
            EXPECT_EQ(gameProgress.num("online_win"), row.wins);
            EXPECT_EQ(gameProgress.num("online_lose"), row.losses);
            EXPECT_EQ(srv->bet, 0);
            // Later ends while the panel shows change nothing.
            if (srv->server == -1) peer->send("GG\nTO\n");
            counter().cnt = -1;
            frames(5);
            EXPECT_EQ(gameProgress.num("gold"), 10 + (bet ? row.gold_with_bet : 0));
            // Compares the sum, so a late loss after a win, or the reverse, would show up as well
            // as a doubled count.
            EXPECT_EQ(gameProgress.num("online_win") + gameProgress.num("online_lose"), row.wins + row.losses);
            EXPECT_EQ(g->room().all_named(row.panel).size(), 1u);
            ASSERT_GE(until([&] { return room() == "room_main_menu"; }, 400), 0);
        }
    }
}

TEST_F(BattleHand, AComputerWithoutCoinsWhenItsTurnBeginsLosesAndItsWinsOpenStageFourButNoVictory) {
    using shell::gameProgress;
    // Prepares the state just before the goal: the rooms 1 to 27 are marked and two computer wins
    // are stored, so the win in this test is the third and must complete the progress of stage
    // four.
    for (int n = 1; n <= 27; ++n) gameProgress.set("Room_" + std::to_string(n), 1);
    gameProgress.set("online_win_bot", 2);
    gameProgress.set("gold", 10);
    srv->bet = 1;
    computer_game(0);
    frames(1);
    ASSERT_TRUE(settled());
    // Its last coin broke during the local turn: it cannot shoot again.
    counter().enemy_cnt = -1;
    local_shot(265);
    ASSERT_GE(until([&] { return g->room().exists<battle::obj_MP_win_panel>(); }), 0);
    EXPECT_EQ(gameProgress.num("online_win_bot"), 3);
    EXPECT_EQ(gameProgress.num("online_win"), 0);
    EXPECT_EQ(gameProgress.num("Victory_1_progress"), 0) << "a computer win moves no Victory";
    EXPECT_GE(gameProgress.num("openStage4_progress"), 100);
    EXPECT_EQ(shell::G().arcade_complite, 3);
    EXPECT_EQ(gameProgress.num("gold"), 12);
    EXPECT_EQ(shell::G().game_with_bot, 0);
    EXPECT_EQ(peer->received(), "");
}

TEST_F(BattleHand, TheFirstWinAgainstAPersonCompletesVictoryOne) {
    using shell::gameProgress;
    into_battle(0);
    frames(1);
    peer->send("GG\n");
    ASSERT_GE(until([&] { return g->room().exists<battle::obj_MP_win_panel>(); }), 0);
    EXPECT_EQ(gameProgress.num("online_win"), 1);
    EXPECT_GE(gameProgress.num("Victory_1_progress"), 100);
    EXPECT_EQ(gameProgress.num("Victory_5_progress"), 20);
    EXPECT_EQ(srv->server, -1) << "the connection stays open until the menu";
}

TEST_F(BattleHand, TheBackKeyOpensTheLeavePanelOnceAndHeldOnAResultPanelPressesOK) {
    into_battle(0);
    frames(1);
    // Press and release fall into separate frames, so the game sees one complete tap. The 20
    // frames after each tap give the panel time to react to the same tap twice, which it must not
    // do.
    auto tap_back = [&] {
        g->input().key(engine::Key::Back, true);
        g->run_frame();
        g->input().key(engine::Key::Back, false);
        g->run_frame();
    };
    tap_back();
    frames(20);
    EXPECT_EQ(g->room().all_named("obj_MP_leave_panel").size(), 1u) << "one tap opens it and it stays open";
    tap_back();
    frames(20);
    EXPECT_FALSE(g->room().first_named("obj_MP_leave_panel")) << "the next tap closes it";
    EXPECT_EQ(room(), "room_multiplayer_1");

    srv->alarm[6] = 1;
    ASSERT_GE(until([&] { return g->room().exists<battle::obj_MP_lose_panel>(); }), 0);
    // The key stays down during the whole wait, unlike a tap, and is released only after the menu
    // is reached. The limit of 60 frames makes sure that the key caused the change.
    g->input().key(engine::Key::Back, true);
    ASSERT_GE(until([&] { return room() == "room_main_menu"; }, 60), 0) << "the held key pressed OK";
    g->input().key(engine::Key::Back, false);
}

// ---------------------------------------------------------------- the bet room and its connect request

namespace {

struct BetRoom : BattleHand {
    testing_support::HttpServer http_peer;
    void enter_bets() {
        g->goto_room("room_multiplayer_bookmaker");
        g->run_frame();
        ASSERT_EQ(room(), "room_multiplayer_bookmaker");
    }
    // The cast gives null both when no such instance exists and when it is not a button, and
    // either stops the helper with the name in the message. The ten frames let the press take
    // effect.
    void tap(const char* type) {
        auto* b = dynamic_cast<shell::obj_btn*>(g->room().first_named(type));
        ASSERT_NE(b, nullptr) << type;
        b->press();
        frames(10);
    }
    // Counts by the path with its question mark, so other requests to the same server are left
    // out.
    int connect_requests() {
        int n = 0;
        for (const std::string& r : http_peer.requests())
            if (r.find("/connect?") != std::string::npos) ++n;
        return n;
    }
};

}  // namespace

TEST_F(BetRoom, TheTwoButtonsAndTheThreeGoldRule) {
    using shell::gameProgress;
    // Too little gold before the store opens: the small tooltip, once.
    gameProgress.set("gold", 2);
    gameProgress.set("Room_1", 0);
    enter_bets();
    // Pressed twice on purpose: the second press must not put another tooltip on top of the first.
    tap("obj_btn_bookmaker_fight_with_bet");
    tap("obj_btn_bookmaker_fight_with_bet");
    EXPECT_EQ(g->room().all<shell::obj_tooltip_big>().size(), 1u);
    EXPECT_EQ(room(), "room_multiplayer_bookmaker");

    // After level 1: the store's coins tab, and Back into the same room.
    gameProgress.set("Room_1", 1);
    enter_bets();
    // The id is kept to tell a resumed room from a rebuilt one, as a newly created controller
    // would have a different id. Coming back from the store must show the same one.
    const int controller = g->room().first<battle::obj_bookmaker_controller>()->id();
    tap("obj_btn_bookmaker_fight_with_bet");
    ASSERT_GE(until([&] { return room() == "room_store"; }, 30), 0);
    EXPECT_EQ(shell::G().store_select, 2);
    g->room().first_named("obj_btn_back")->user_event(15);
    ASSERT_GE(until([&] { return room() == "room_multiplayer_bookmaker"; }, 30), 0);
    EXPECT_EQ(g->room().first<battle::obj_bookmaker_controller>()->id(), controller) << "the held room resumed";
    EXPECT_EQ(shell::G()._bookmaker_pers, 0);
    EXPECT_FALSE(g->room().persistent());

    // Exactly 3 gold: into the connecting room with the gold unchanged.
    gameProgress.set("gold", 3);
    tap("obj_btn_bookmaker_fight_with_bet");
    ASSERT_GE(until([&] { return room() == "room_connect"; }, 30), 0);
    EXPECT_EQ(srv->bet, 1);
    EXPECT_EQ(gameProgress.num("gold"), 3);

    // Without a bet clears an old one.
    enter_bets();
    tap("obj_btn_bookmaker_just_fight");
    ASSERT_GE(until([&] { return room() == "room_connect"; }, 30), 0);
    EXPECT_EQ(srv->bet, 0);
}

TEST_F(BetRoom, EachFreshEntrySendsOneConnectRequestWithTheSameId) {
    using shell::gameProgress;
    engine::set_setting("battle_connect_url", http_peer.url("/connect"));
    http_peer.serve("/connect", 200, "whatever", "text/plain");
    g->services().http = std::make_unique<platform::CurlHttp>(g->async(), std::make_shared<platform::FrameStamp>());
    // Chosen for the query string: the name ends at the space, and the two special characters must
    // be escaped, so "a&b=c d" becomes "a%26b%3Dc". Unescaped, the & would start another
    // parameter.
    gameProgress.set("PlayerName", "a&b=c d");
    gameProgress.set("current_hand_skin", 4);
    // A stored id that is not 21 digits is replaced.
    ASSERT_TRUE(engine::write_text("wind_id.bin", "12345\n"));
    // Created after the bad id was written, since the file is read and replaced as the object
    // comes up. The new id must also be in the file, or the next start would send a different one.
    auto& server = g->room().create<battle::obj_MP_server>(0, 0, 0);
    ASSERT_TRUE(battle::is_wind_id(server.wind_id));
    EXPECT_TRUE(log.has("wind_id.bin does not hold 21 digits"));
    EXPECT_EQ(engine::read_text("wind_id.bin").value_or(""), server.wind_id);

    enter_bets();
    ASSERT_GE(until([&] { return connect_requests() == 1; }), 0);
    const std::string first = http_peer.requests().back();
    EXPECT_NE(first.find("/connect?command=con&id=" + server.wind_id + "&skin=2&hand=4&room=0&name=a%26b%3Dc"),
              std::string::npos)
        << first;

    // The store trip and back: no request; a fresh entry: one more, same id.
    gameProgress.set("gold", 0);
    gameProgress.set("Room_1", 1);
    tap("obj_btn_bookmaker_fight_with_bet");
    ASSERT_GE(until([&] { return room() == "room_store"; }, 30), 0);
    g->room().first_named("obj_btn_back")->user_event(15);
    ASSERT_GE(until([&] { return room() == "room_multiplayer_bookmaker"; }, 30), 0);
    // Leaves time for an unwanted second request to reach the server before the count is compared;
    // checking at once could miss it.
    frames(30);
    EXPECT_EQ(connect_requests(), 1);
    // Going through the idle room really leaves the betting room, so the next entry counts as a
    // fresh one, unlike the return from the store.
    g->goto_room("room_test_idle");
    g->run_frame();
    enter_bets();
    ASSERT_GE(until([&] { return connect_requests() == 2; }), 0);
    EXPECT_NE(http_peer.requests().back().find("id=" + server.wind_id), std::string::npos);
}
