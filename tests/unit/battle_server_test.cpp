// The battle server alone, over real TCP on loopback: the password, the
// pairing, the relay and the ends of a pair.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "battle_protocol/battle_protocol.h"
#include "battle_server.h"
#include "support/tcp_client.h"

using battle_protocol::frame_line;
using testing_support::TcpClient;

namespace {

constexpr const char* kPassword = "Zx9Yw8Vu7Ts6Rq5Po";

struct BattleServerTest : ::testing::Test {
    std::mutex log_mutex;
    std::vector<std::string> log;
    std::unique_ptr<battle_server::Server> server;
    std::thread thread;

    void start(battle_server::Config c = {}) {
        c.port = 0;
        c.password = kPassword;
        c.seed = 7;
        c.log = [this](const std::string& l) {
            std::lock_guard lock(log_mutex);
            log.push_back(l);
        };
        server = std::make_unique<battle_server::Server>(c);
        thread = std::thread([this] { server->run(); });
    }
    void TearDown() override {
        if (server) server->stop();
        if (thread.joinable()) thread.join();
    }
    bool logged(const std::string& text) {
        std::lock_guard lock(log_mutex);
        for (const std::string& l : log)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::string whole_log() {
        std::lock_guard lock(log_mutex);
        std::string all;
        for (const std::string& l : log) all += l + "\n";
        return all;
    }
    // A client that sent the password and got its greeting; its digit in `first`.
    std::unique_ptr<TcpClient> greeted(int& first) {
        auto c = std::make_unique<TcpClient>(server->port());
        EXPECT_TRUE(c->connected());
        c->send(frame_line(kPassword));
        const std::string got = c->wait_for("\n");
        EXPECT_EQ(got.substr(0, 2), "HS") << got;
        first = got.size() >= 3 ? got[2] - '0' : -1;
        return c;
    }
};

}  // namespace

TEST_F(BattleServerTest, AWrongPasswordIsLoggedWithoutItAndClosed) {
    start();
    TcpClient c(server->port());
    ASSERT_TRUE(c.connected());
    c.send(frame_line("Zx9Yw8Vu7Ts6Rq5Pp"));
    EXPECT_TRUE(c.wait_for_close());
    EXPECT_EQ(c.received(), "") << "no greeting for a wrong password";
    EXPECT_TRUE(logged("wrong password"));
    int first = -1;
    auto good = greeted(first);
    EXPECT_TRUE(first == 0 || first == 1);
    const std::string all = whole_log();
    EXPECT_EQ(all.find(kPassword), std::string::npos) << all;
    EXPECT_EQ(all.find("Zx9Yw8Vu7Ts6Rq5Pp"), std::string::npos) << all;
}

TEST_F(BattleServerTest, PairsInOrderOfArrivalAndRelaysExactly) {
    start();
    int fa = -1, fb = -1, fc = -1;
    auto a = greeted(fa);
    auto b = greeted(fb);
    auto c = greeted(fc);   // the third waits for a fourth
    EXPECT_EQ(fa + fb, 1) << "one HS0 and one HS1 in a pair";

    // An ST before the partner's waits for it; then each has the other's, colons and all.
    a->send(frame_line("ST3:2:1:Big:Dog"));
    c->send(frame_line("ST9:9:9:Third"));
    b->send(frame_line("ST0:5:4:Eve"));
    EXPECT_EQ(a->wait_for("Eve\n"), "HS" + std::to_string(fa) + "\nST0:5:4:Eve\n");
    EXPECT_EQ(b->wait_for("Dog\n"), "HS" + std::to_string(fb) + "\nST3:2:1:Big:Dog\n");

    // Relayed byte for byte, less the zero byte, in order; a split line too.
    a->send(frame_line("SH0.68:133.33:0.7") + frame_line("RP2:4:300.25:1400:-12.5:").substr(0, 9));
    a->send(frame_line("RP2:4:300.25:1400:-12.5:").substr(9));
    b->wait_for(":-12.5:\n");
    EXPECT_EQ(b->received().substr(b->received().find("Dog\n") + 4), "SH0.68:133.33:0.7\nRP2:4:300.25:1400:-12.5:\n");
    b->send(frame_line("SH-1e-07:0:1"));
    EXPECT_NE(a->wait_for("SH-1e-07:0:1\n").find("Eve\nSH-1e-07:0:1\n"), std::string::npos);

    // A loss ends the pair: the code goes over, and both connections close.
    // The other side's own "GG" after it is logged too, and goes nowhere.
    b->send(frame_line("GG1"));
    EXPECT_NE(a->wait_for("GG1\n").find("SH-1e-07:0:1\nGG1\n"), std::string::npos);
    EXPECT_TRUE(b->wait_for_close());
    a->send(frame_line("GG"));
    EXPECT_TRUE(a->wait_for_close());
    const std::string all = whole_log();
    const auto first_gg = all.find("(GG1)"), second_gg = all.find("after its pair ended (GG)");
    ASSERT_NE(second_gg, std::string::npos) << all;
    EXPECT_LT(first_gg, second_gg) << all;
    EXPECT_EQ(b->received().find("GG\n"), std::string::npos) << "not relayed";
    EXPECT_TRUE(c->send(frame_line("PI")));
    EXPECT_FALSE(c->wait_for_close(std::chrono::milliseconds(50))) << "the waiting client stays";
    EXPECT_EQ(c->received(), "HS" + std::to_string(fc) + "\n");
}

TEST_F(BattleServerTest, ClientsThatGoAway) {
    start();
    // A client gone while waiting is never paired.
    int f0 = -1, f1 = -1, f2 = -1;
    auto gone = greeted(f0);
    gone->send(frame_line("ST1:1:1:Ghost"));
    gone->close();
    EXPECT_TRUE([&] {
        for (int i = 0; i < 200 && !logged("left"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return logged("left");
    }());
    auto a = greeted(f1);
    auto b = greeted(f2);
    EXPECT_EQ(f1 + f2, 1) << "the two who stayed are the pair";
    a->send(frame_line("ST1:1:1:Ann"));
    b->send(frame_line("ST2:2:2:Bob"));
    EXPECT_EQ(b->wait_for("Ann\n").find("Ghost"), std::string::npos);
    EXPECT_NE(b->received().find("ST1:1:1:Ann\n"), std::string::npos);

    // One side of a pair goes: the other is closed.
    a->close();
    EXPECT_TRUE(b->wait_for_close());
    EXPECT_TRUE(logged("its partner went away"));
}

TEST_F(BattleServerTest, LimitsAndKeepAlives) {
    battle_server::Config c;
    c.echo_every_ms = 20;
    c.turn_limit_ms = 50;
    c.max_clients = 3;
    start(c);
    int fa = -1, fb = -1;
    auto a = greeted(fa);
    auto b = greeted(fb);
    EXPECT_NE(a->wait_for("EC\n").find("EC\n"), std::string::npos) << "keep-alives when asked";
    a->send(frame_line("ST0:0:0:A"));
    b->send(frame_line("ST0:0:0:B"));
    // The player to shoot first hears its time is out.
    TcpClient* shooter = fa == 0 ? a.get() : b.get();
    EXPECT_NE(shooter->wait_for("TO\n").find("TO\n"), std::string::npos);

    // A line over the cap ends the connection.
    TcpClient big(server->port());
    big.send(frame_line(kPassword));
    big.wait_for("\n");
    big.send(std::string(battle_protocol::kMaxLineBytes + 10, 'x'));
    EXPECT_TRUE(big.wait_for_close());

    // No more connections than allowed at a time.
    TcpClient c3(server->port()), c4(server->port());
    EXPECT_TRUE(c4.wait_for_close() || c3.wait_for_close());
    EXPECT_TRUE(logged("connections already"));
}
