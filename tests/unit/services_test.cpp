// The local platform stand-ins: answers land on the scripted frame, cloud
// slots survive into another run, and HTTP and TCP talk to real servers on
// loopback.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "engine/storage.h"
#include "platform/services/local_clock.h"
#include "platform/services/local_services.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "support/tcp_listener.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::AsyncEvent;
using engine::AsyncKind;
using nlohmann::json;
using testing_support::LogCapture;
using testing_support::TempDir;
using namespace std::chrono_literals;

// Pairs an event with the number of the frame it was drained on, so tests can assert when an
// answer arrived as well as what it said.
struct Answer {
    int frame;
    AsyncEvent event;
};

// Gives each test an empty data folder, one config and one queue. The data folder is a global of
// the engine, so the previous one is kept in SetUp and put back in TearDown for whichever test
// runs next.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = engine::data_dir();
        engine::set_data_dir(dir_.path());
        // Whole days count dates and the fraction is the time of day: 45351.5 is noon on 29
        // February 2024, as the clock test below confirms.
        config_.clock_start = 45351.5;
    }
    void TearDown() override { engine::set_data_dir(old_dir_); }

    // Builds a new set of services from config_ as it stands, so tests change config_ before
    // calling it. A second call over the same folder plays the next run of the game, and both sets
    // post into the same queue_.
    engine::Services make() { return platform::make_local_services(config_, queue_); }

    // Runs frames from..to like the loop does: the stand-ins' frame(f), the
    // answers of that frame, then the game's own requests of frame f.
    std::vector<Answer> run(engine::GamesServices& games, int from, int to,
                            const std::function<void(int)>& on_frame = {}) {
        std::vector<Answer> out;
        // Both ends are included. A caller that has already run frame 0 by hand continues from 1,
        // so the launch is not moved.
        for (int f = from; f <= to; ++f) {
            games.frame(f);
            for (auto& ev : queue_.drain()) out.push_back({f, std::move(ev)});
            // Requests come after the drain, so what is asked on frame f can be seen on f + 1 at
            // the earliest. An answer with a delay of 12 asked on frame 10 is recorded on 22.
            if (on_frame) on_frame(f);
        }
        return out;
    }

    TempDir dir_{"services"};
    fs::path old_dir_;
    platform::ServicesConfig config_;
    // Declared in the fixture so that it outlives the services a test creates locally, which post
    // into it.
    engine::AsyncQueue queue_;
    LogCapture log_;
};

// Reading the type with a default lets answers without that key, such as the cloud ones, be
// skipped instead of throwing. Arrival order is kept.
std::vector<Answer> of_type(const std::vector<Answer>& all, const std::string& type) {
    std::vector<Answer> out;
    for (const auto& a : all)
        if (a.event.data.value("type", "") == type) out.push_back(a);
    return out;
}

// ---------------------------------------------------------------- games services: sign-in

TEST_F(ServicesTest, LoginAnswerArrivesOnTheScriptedFrameAfterLaunch) {
    auto s = make();
    EXPECT_TRUE(s.games->available());
    EXPECT_TRUE(s.games->signed_in());
    // The launch is the first frame() call, whatever its number.
    auto answers = run(*s.games, 5, 80);
    ASSERT_EQ(answers.size(), 1u);
    // The login delay is 30 frames when the config leaves it alone, and launch was frame 5, so 5 +
    // 30 = 35.
    EXPECT_EQ(answers[0].frame, 35);
    EXPECT_EQ(answers[0].event.kind, AsyncKind::Social);
    EXPECT_EQ(answers[0].event.data,
              json({{"type", "login"}, {"name", "Player"}, {"id", "g1234567890"}, {"status", 0}}));
}

// A signed-in start sends a login answer of its own, counted from launch, and sign_in() sends
// another counted from the request. With a delay of 12 that gives frames 0 + 12 = 12 and 10 + 12 =
// 22. A signed-out start gives just the second.
TEST_F(ServicesTest, SignInSignOutAndFailingSignIn) {
    struct Case {
        const char* name;
        std::string mode;
        bool fails;
        // An empty optional means the login is never answered, which differs from a failing login:
        // that one does answer, with a status the game can react to.
        std::optional<int> delay;
        std::vector<int> login_frames;   // frames answers arrive on; sign_in() is asked on frame 10
        std::string last_name;
        bool signed_in_after;
    };
    const std::vector<Case> cases = {
        {"signed out, sign in", "signed-out", false, 12, {22}, "Player", true},
        {"signed out, failing sign in", "signed-out", true, 12, {22}, "Not logged in", false},
        {"signed in, signed in again", "signed-in", false, 12, {12, 22}, "Player", true},
        {"login never answers", "signed-out", false, std::nullopt, {}, "", false},
        {"services off", "off", false, 12, {}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three settings are assigned in every round, so nothing carries over from the case
        // before.
        config_.games_mode = c.mode;
        config_.sign_in_fails = c.fails;
        config_.login_delay_frames = c.delay;
        auto s = make();
        EXPECT_EQ(s.games->available(), c.mode != "off");
        auto logins = of_type(run(*s.games, 0, 200, [&](int f) {
                                  if (f == 10) s.games->sign_in();
                              }),
                              "login");
        std::vector<int> frames;
        for (auto& a : logins) frames.push_back(a.frame);
        EXPECT_EQ(frames, c.login_frames);
        // Cases that expect no login have no last answer to look at; the frame list above has
        // already checked that it is empty.
        if (!logins.empty()) {
            const json& last = logins.back().event.data;
            EXPECT_EQ(last["name"], c.last_name);
            // A failed sign-in still posts a login answer, with an empty id and the text "Not
            // logged in" in place of a name.
            EXPECT_EQ(last["id"], c.fails ? "" : "g1234567890");
        }
        EXPECT_EQ(s.games->signed_in(), c.signed_in_after);
    }
}

TEST_F(ServicesTest, SignOutEndsTheSessionButALoginOnItsWayStillArrives) {
    auto s = make();
    // This frame is the launch, which schedules the login answer for frame 30. Signing out right
    // after it leaves that answer pending.
    s.games->frame(0);
    s.games->sign_out();
    EXPECT_FALSE(s.games->signed_in());
    auto answers = run(*s.games, 1, 40);
    ASSERT_EQ(of_type(answers, "login").size(), 1u);
    EXPECT_EQ(answers[0].frame, 30);
    // The late login answer must not sign the player in again, so the state is checked once more
    // after it has arrived.
    EXPECT_FALSE(s.games->signed_in());
}

// ---------------------------------------------------------------- games services: cloud slot

TEST_F(ServicesTest, CloudSlotAnswersOnTheScriptedFrameAndSurvivesIntoAnotherRun) {
    int write_id = -1, read_id = -1;
    {
        auto s = make();
        auto answers = run(*s.games, 0, 100, [&](int f) {
            // The read is asked before the write, so it must find the slot empty. With a cloud
            // delay of 20 frames the answers fall on 40 + 20 = 60 and 50 + 20 = 70.
            if (f == 40) read_id = s.games->cloud_read("global_gameprogress");
            if (f == 50) write_id = s.games->cloud_write("global_gameprogress", R"({"gold":7})");
        });
        std::vector<Answer> cloud;
        // The launch login also lands in this run, on frame 30, so the cloud answers are picked
        // out by kind before they are counted.
        for (auto& a : answers)
            if (a.event.kind == AsyncKind::Cloud) cloud.push_back(a);
        ASSERT_EQ(cloud.size(), 2u);
        // The slot was never written: an empty slot is not a failure.
        EXPECT_EQ(cloud[0].frame, 60);
        EXPECT_EQ(cloud[0].event.data, json({{"id", read_id},
                                             {"status", 0},
                                             {"description", "global_gameprogress"},
                                             {"resultString", ""}}));
        EXPECT_EQ(cloud[1].frame, 70);
        EXPECT_EQ(cloud[1].event.data["id"], write_id);
        EXPECT_EQ(cloud[1].event.data["status"], 0);
        // The game matches an answer to its request by id, so two requests must not share one.
        EXPECT_NE(read_id, write_id);
    }
    // A second data folder sharing the cloud folder, as a second device would.
    TempDir other("services-other");
    // The first run left cloud_dir unset, so finding its slot here also fixes the default place:
    // "cloud" under the data folder. With the data folder moved as well, the text can have come
    // from nowhere but the shared cloud folder.
    config_.cloud_dir = dir_ / "cloud";
    engine::set_data_dir(other.path());
    auto s = make();
    // Launching on frame 0 before the read gives its delay a starting point, so the answer is due
    // on frame 20.
    s.games->frame(0);
    const int id = s.games->cloud_read("global_gameprogress");
    auto answers = run(*s.games, 1, 20);
    ASSERT_EQ(answers.size(), 1u);   // the launch login comes only on frame 30
    const auto& read = answers[0];
    EXPECT_EQ(read.event.kind, AsyncKind::Cloud);
    EXPECT_EQ(read.frame, 20);
    EXPECT_EQ(read.event.data["id"], id);
    EXPECT_EQ(read.event.data["resultString"], R"({"gold":7})");
}

TEST_F(ServicesTest, FailingSilentAndRefusedCloud) {
    struct Case {
        const char* name;
        std::string mode;
        // An empty status makes the cloud stay silent, while a negative one is handed back in the
        // answer.
        std::optional<int> status;
        std::string slot;
        std::optional<int> answered_status;   // nullopt: no answer at all
    };
    const std::vector<Case> cases = {
        {"failing cloud", "signed-in", -3, "global_gameprogress", -3},
        {"silent cloud", "signed-in", std::nullopt, "global_gameprogress", std::nullopt},
        {"services off", "off", 0, "global_gameprogress", -1},
        {"slot escaping the folder", "signed-in", 0, "../outside", -1},
        {"slot with a separator", "signed-in", 0, "a/b", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir cloud("cloud");
        // The slots folder sits one level below the temporary one, so that a slot named
        // "../outside" would land inside the temporary folder, where the last check can look for
        // it.
        config_.cloud_dir = cloud / "slots";
        config_.games_mode = c.mode;
        config_.cloud_status = c.status;
        // Without a login delay the launch login never answers, so whatever arrives below belongs
        // to the write or the read.
        config_.login_delay_frames.reset();
        auto s = make();
        std::vector<Answer> answers = run(*s.games, 0, 100, [&](int f) {
            if (f == 0) s.games->cloud_write(c.slot, "{}");
            if (f == 1) s.games->cloud_read(c.slot);
        });
        if (c.answered_status) {
            // Refused requests are answered too, one for the write and one for the read, so a game
            // waiting for its id is not left hanging.
            ASSERT_EQ(answers.size(), 2u);
            for (auto& a : answers) {
                EXPECT_EQ(a.event.data["status"], *c.answered_status);
                EXPECT_EQ(a.event.data["resultString"], "");
            }
        } else {
            EXPECT_TRUE(answers.empty());
        }
        // Nothing was stored, inside the cloud folder or next to it.
        EXPECT_FALSE(fs::exists(cloud / "slots"));
        EXPECT_FALSE(fs::exists(cloud / "outside.txt"));
    }
}

// ---------------------------------------------------------------- games services: achievements

TEST_F(ServicesTest, AchievementPostsAreKeptAndListed) {
    {
        auto s = make();
        s.games->frame(0);
        s.games->post_achievement("CODE_A", 25);
        s.games->post_achievement("CODE_A", 100);
        s.games->post_achievement("CODE_A", 50);   // the best post counts
        s.games->post_achievement("CODE_B", 10);
    }
    // Every post is kept as one line, in order.
    std::ifstream in(dir_ / "achievements_posted.jsonl");
    std::vector<std::string> codes;
    // Parsing each line on its own also proves that the file holds one complete JSON value per
    // line.
    for (std::string l; std::getline(in, l);) codes.push_back(json::parse(l)["code"]);
    EXPECT_EQ(codes, (std::vector<std::string>{"CODE_A", "CODE_A", "CODE_A", "CODE_B"}));

    auto s = make();   // the next run
    s.games->frame(0);
    s.games->request_achievement_list();
    // The list was asked on frame 0 and comes on frame 20. Filtering by type drops the launch
    // login, which falls on frame 30 of the same run.
    auto answers = of_type(run(*s.games, 1, 40), "achievement_list");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].frame, 20);
    // The list is rebuilt from the previous run's posts, with the highest percentage per code: 25,
    // 100 and 50 for CODE_A give 100, although 50 was posted last.
    EXPECT_EQ(answers[0].event.data["achievements"],
              json::parse(R"([{"code":"CODE_A","percent":100.0},{"code":"CODE_B","percent":10.0}])"));
}

// ---------------------------------------------------------------- analytics, remote config, device, clock

TEST_F(ServicesTest, AnalyticsEventsAreKeptInMemoryAndAsJsonLines) {
    auto s = make();
    s.analytics->event("Start", json::object());
    s.games->frame(12);
    s.analytics->event("level_start", {{"level", {{"n", 3}, {"name", "Room_3"}}}});
    ASSERT_EQ(s.analytics->sent().size(), 2u);
    EXPECT_FALSE(s.analytics->sent()[0].contains("frame"));   // before the first frame
    EXPECT_EQ(s.analytics->sent()[1],
              json({{"frame", 12}, {"name", "level_start"}, {"params", {{"level", {{"n", 3}, {"name", "Room_3"}}}}}}));

    std::ifstream in(dir_ / "analytics.jsonl");
    std::vector<json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
    // The services are still alive here, so the lines must reach the file as events are sent and
    // not when the object is destroyed.
    EXPECT_EQ(lines, s.analytics->sent());
}

TEST_F(ServicesTest, RemoteConfigFileOverridesDefaultsOnceFetched) {
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the services are made.
    std::ofstream(dir_ / "remote_config.json") << R"({"well_type": 2, "extra": "x"})";
    auto s = make();
    s.remote_config->set_defaults({{"well_type", 0}, {"other", "d"}});
    EXPECT_EQ(s.remote_config->get("well_type"), 0);
    EXPECT_TRUE(s.remote_config->get("unknown").is_null());


    std::vector<std::pair<int, json>> fetched;
    for (int f = 100; f <= 140; ++f) {
        s.remote_config->frame(f);
        for (auto& ev : queue_.drain())
            if (ev.kind == AsyncKind::RemoteConfig) fetched.push_back({f, ev.data});
        // Fetching comes after the drain of frame 100, and the answer follows 30 frames later, on
        // 130. Until then the file's values must stay hidden, even though the file has been there
        // from the start.
        if (f == 100) s.remote_config->fetch();
        if (f < 130) {
            EXPECT_EQ(s.remote_config->get("well_type"), 0) << f;
        }
    }
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].first, 130);
    EXPECT_EQ(fetched[0].second, json({{"type", "fetched"}, {"succeeded", true}}));
    // After the fetch the two sources are merged by key: the file wins for well_type, a default
    // the file lacks stays, and a key found just in the file is added.
    EXPECT_EQ(s.remote_config->get("well_type"), 2);
    EXPECT_EQ(s.remote_config->get("other"), "d");
    EXPECT_EQ(s.remote_config->get("extra"), "x");
}

TEST_F(ServicesTest, MalformedRemoteConfigIsLoggedAndTheDefaultsStand) {
    // The first text breaks off in the middle of the JSON. The second is valid JSON but an array,
    // which has no keys to look up, so it must fail as well.
    for (const char* text : {"{\"well_type\": ", "[1, 2, 3]"}) {
        std::ofstream(dir_ / "remote_config.json", std::ios::trunc) << text;
        auto s = make();
        s.remote_config->set_defaults({{"well_type", 0}});
        s.remote_config->fetch();   // before the first frame: counts from it
        std::vector<json> fetched;
        // The delay of 30 frames counted from frame 0 ends on frame 30, so the loop has to include
        // it.
        for (int f = 0; f <= 30; ++f) {
            s.remote_config->frame(f);
            for (auto& ev : queue_.drain()) fetched.push_back(ev.data);
        }
        ASSERT_EQ(fetched.size(), 1u) << text;
        // A failed fetch still posts its answer, so the game can stop waiting and go on with the
        // defaults.
        EXPECT_EQ(fetched[0]["succeeded"], false);
        EXPECT_EQ(s.remote_config->get("well_type"), 0);
    }
    EXPECT_TRUE(log_.has("remote_config.json"));
}

TEST_F(ServicesTest, DeviceServicesRecordAndRefuseNonWebLinks) {
    auto s = make();
    s.games->frame(7);
    s.device_services->vibrate(40);
    s.device_services->open_url("https://coinshelf.example/games");
    s.device_services->open_url("file:///etc/passwd");
    s.device_services->open_url("javascript:alert(1)");
    const auto& log = s.device_services->log();
    // Refused links are logged as well, marked as refused, which is why three open_url calls and
    // one vibration make four entries.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], json({{"type", "vibrate"}, {"ms", 40}, {"frame", 7}}));
    EXPECT_EQ(log[1], json({{"type", "open_url"}, {"url", "https://coinshelf.example/games"}, {"frame", 7}}));
    EXPECT_EQ(log[2].value("refused", false), true);
    EXPECT_EQ(log[3].value("refused", false), true);
    EXPECT_TRUE(log_.has("file:///etc/passwd"));
}

TEST_F(ServicesTest, HeadlessClockAdvancesExactlyOneSixtiethPerFrame) {
    auto s = make();
    EXPECT_EQ(s.clock->now(), 45351.5);
    // 60 × 90 = 5400 frames are 90 seconds, which takes noon to 12:01:30.
    for (int i = 0; i < 60 * 90; ++i) s.clock->frame_advanced();
    const auto t = engine::civil_from_datetime(s.clock->now());
    EXPECT_EQ(std::tuple(t.year, t.month, t.day, t.hour, t.minute), std::tuple(2024, 2, 29, 12, 1));
    // A double near 45351 resolves about 6e-7 s. Adding a sixtieth of a second to it 5400 times
    // would lose about 0.0005 s to rounding, so this tolerance calls for a time that does not
    // build up error frame by frame.
    EXPECT_NEAR(t.second, 30, 1e-6);

    // A window follows the wall clock, not the frames.
    config_.headless = false;
    config_.clock_start.reset();
    auto w = make();
    const double before = platform::real_local_datetime();
    for (int i = 0; i < 600; ++i) w.clock->frame_advanced();
    // The tolerance is five seconds written as a fraction of a day. Had the 600 frames been
    // counted, the clock would be ten seconds ahead and the check would fail.
    EXPECT_NEAR(w.clock->now(), before, 5.0 / 86400);
}

// ---------------------------------------------------------------- HTTP against a local server

// Polls the stand-in until `want` answers have arrived or the deadline passes.
std::vector<json> wait_for_http(engine::Http& http, engine::AsyncQueue& q, std::size_t want,
                                std::chrono::seconds deadline = 20s) {
    std::vector<json> out;
    const auto until = std::chrono::steady_clock::now() + deadline;
    // Transfers finish in real time, not on a set frame, so the loop is bounded by a clock. When
    // the deadline passes it returns what it has, so callers must check the size first.
    for (int f = 0; out.size() < want && std::chrono::steady_clock::now() < until; ++f) {
        http.frame(f);
        for (auto& ev : q.drain())
            if (ev.kind == AsyncKind::Http) out.push_back(ev.data);
        if (out.size() < want) std::this_thread::sleep_for(1ms);
    }
    return out;
}

TEST_F(ServicesTest, HttpGetAnswersBodiesStatusesTimeOutsAndRefusals) {
    testing_support::HttpServer server;
    server.serve("/store.json", 200, R"({"items":[1,2]})");
    server.serve("/gone", 410, "gone away");
    server.stall("/slow");
    auto s = make();

    const int ok = s.http->get(server.url("/store.json?v=2"));
    const int missing = s.http->get(server.url("/missing"));
    const int gone = s.http->get(server.url("/gone"));
    // The page never answers, so this short time-out of 0.3 s is what ends the transfer.
    const int slow = s.http->get(server.url("/slow"), 0.3);
    const int ftp = s.http->get("ftp://127.0.0.1/x");
    const int file = s.http->get("file:///etc/passwd");

    auto answers = wait_for_http(*s.http, queue_, 6);
    ASSERT_EQ(answers.size(), 6u);
    // Answers may come in a different order from the requests, so they are looked up by id.
    std::map<int, json> by_id;
    for (auto& a : answers) by_id[a["id"].get<int>()] = a;
    EXPECT_EQ(by_id[ok], json({{"id", ok}, {"status", 0}, {"http_status", 200}, {"result", R"({"items":[1,2]})"}}));
    EXPECT_EQ(by_id[missing]["status"], 0);   // the transfer itself worked
    EXPECT_EQ(by_id[missing]["http_status"], 404);
    EXPECT_EQ(by_id[gone]["http_status"], 410);
    EXPECT_EQ(by_id[gone]["result"], "gone away");
    // A transfer that timed out and a refused scheme both answer with status -1, while a 404 or
    // 410 counts as a completed transfer and is told apart by http_status.
    EXPECT_EQ(by_id[slow]["status"], -1);
    EXPECT_EQ(by_id[ftp]["status"], -1);
    EXPECT_EQ(by_id[file]["status"], -1);
    EXPECT_TRUE(log_.has("ftp://127.0.0.1/x"));
    EXPECT_TRUE(log_.has("/slow"));   // the worker's line, handed over by frame()

    // The page was registered without its query, yet the server must have been sent the full
    // address, query included.
    const auto seen = server.requests();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "/store.json?v=2"), seen.end());
}

TEST_F(ServicesTest, HttpShutdownAbortsATransferInFlight) {
    testing_support::HttpServer server;
    server.stall("/slow");
    const auto started = std::chrono::steady_clock::now();
    {
        auto s = make();
        // The long time-out makes sure that the transfer cannot end by itself while the test runs.
        // Leaving this block destroys the services, and that is the shutdown being measured.
        s.http->get(server.url("/slow"), 120);
        // Wait until the request is really on the wire.
        while (server.requests().empty() && std::chrono::steady_clock::now() - started < 20s)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(server.requests().size(), 1u);
    }
    // Waiting out the 120 s time-out would mean a game that cannot quit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);
    // An aborted transfer must not post an answer, since nobody is left to receive it.
    EXPECT_TRUE(queue_.drain().empty());
}

// ---------------------------------------------------------------- TCP against a loopback listener

class TcpTest : public ServicesTest {
protected:
    // The base SetUp has to run first, because it chooses the data folder and clock that make()
    // relies on.
    void SetUp() override {
        ServicesTest::SetUp();
        services_ = make();
    }
    // Pumps the TCP stand-in until `done` holds for what has arrived, or the deadline.
    bool pump(const std::function<bool()>& done, std::chrono::seconds deadline = 10s) {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < until) {
            // The frame counter is a member, so numbers keep rising from one pump to the next
            // within a test.
            services_.tcp->frame(frame_++);
            for (auto& ev : queue_.drain())
                if (ev.kind == AsyncKind::Networking) events_.push_back(ev.data);
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    // Returns copies in arrival order of what has come in since the test began, not just during
    // the last pump. The events are const here, so each one must have a "type" key for the lookup
    // to be valid.
    std::vector<json> of(const std::string& type) const {
        std::vector<json> out;
        for (auto& e : events_)
            if (e["type"] == type) out.push_back(e);
        return out;
    }
    bool has(const std::string& type) const { return !of(type).empty(); }

    // As a member of the derived class it is destroyed before the base's queue_, into which it
    // posts.
    engine::Services services_;
    std::vector<json> events_;
    int frame_ = 0;
};

TEST_F(TcpTest, ConnectSendReceiveWithZeroBytesAndPeerClose) {
    testing_support::TcpListener server;
    // The socket number is returned at once, while success or failure follows as a "connect" event
    // carrying the same number.
    const int sock = services_.tcp->connect("127.0.0.1", server.port(), 5);
    ASSERT_TRUE(pump([&] { return has("connect"); }));
    EXPECT_EQ(of("connect")[0], json({{"type", "connect"}, {"socket", sock}, {"port", server.port()}, {"succeeded", true}}));
    ASSERT_TRUE(server.wait_for_client(5s));

    // Lines of the battle protocol end with a zero byte and a line feed.
    const std::string out("PW secret\0\nHI\0\n", 15);
    // The length of 15 is given explicitly above because a plain literal would stop at its first
    // zero byte, leaving just "PW secret".
    EXPECT_TRUE(services_.tcp->send(sock, out));
    std::string got;
    // The server is asked for bytes in slices of 1 ms, so that the client's frames keep running
    // between the tries.
    ASSERT_TRUE(pump([&] { return (got = server.wait_for_bytes(out.size(), 1ms)).size() >= out.size(); }));
    EXPECT_EQ(got, out);

    const std::string in("OK\0\nQ\xff\x80\n", 8);   // zero bytes and bytes that are not UTF-8
    ASSERT_TRUE(server.send(in));
    std::string buffer;
    std::vector<int> bytes;
    // TCP keeps no message borders, so the 8 bytes may come in several "data" events. Both results
    // are rebuilt from the start on each try because of() returns the earlier events again.
    ASSERT_TRUE(pump([&] {
        buffer.clear();
        bytes.clear();
        for (auto& e : of("data")) {
            buffer += e["buffer"].get<std::string>();
            for (auto& b : e["bytes"]) bytes.push_back(b);
        }
        return buffer.size() >= in.size();
    }));
    EXPECT_EQ(buffer, in);
    // The same data is also given as numbers from 0 to 255, so 0xff must come out as 255 and not
    // as a negative char.
    EXPECT_EQ(bytes, (std::vector<int>{'O', 'K', 0, '\n', 'Q', 0xff, 0x80, '\n'}));
    EXPECT_EQ(of("data")[0]["socket"], sock);

    server.close_client();
    ASSERT_TRUE(pump([&] { return has("disconnect"); }));
    EXPECT_EQ(of("disconnect")[0], json({{"type", "disconnect"}, {"socket", sock}, {"port", server.port()}}));
    EXPECT_FALSE(services_.tcp->send(sock, "late"));
}

TEST_F(TcpTest, OwnCloseSendsFinAndPostsNothing) {
    testing_support::TcpListener server;
    const int sock = services_.tcp->connect("localhost", server.port(), 5);
    ASSERT_TRUE(pump([&] { return has("connect"); }));
    ASSERT_EQ(of("connect")[0]["succeeded"], true);
    services_.tcp->close(sock);
    // No frame runs between close() and this wait, so the closing must reach the peer without
    // further calls to frame().
    ASSERT_TRUE(server.wait_for_peer_close(5s));
    // Frames are run directly because pump() would move an unwanted event out of the queue, and
    // the check below would miss it.
    for (int i = 0; i < 5; ++i) services_.tcp->frame(frame_++);
    EXPECT_TRUE(queue_.drain().empty());
    EXPECT_FALSE(services_.tcp->send(sock, "x"));
}

TEST_F(TcpTest, RefusedAndTimedOutConnectsAnswerFailure) {
    // A port nobody listens on refuses at once.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which lets the system pick a free one on bind.
    // getsockname then reads back which port it chose.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const int closed_port = ntohs(addr.sin_port);
    ::close(fd);

    testing_support::BlackHoleListener hole;
    const int refused = services_.tcp->connect("127.0.0.1", closed_port, 5);
    const int silent = services_.tcp->connect("127.0.0.1", hole.port(), 0.2);
    // Port 0 cannot be connected to, but the call must still give a socket number and a failed
    // "connect" event like the other two.
    const int bad = services_.tcp->connect("127.0.0.1", 0, 5);
    ASSERT_TRUE(pump([&] { return of("connect").size() == 3; }));
    // The three failures take different times, the silent one at least its 0.2 s, so they are
    // matched by socket number and not by order.
    std::map<int, json> by_socket;
    for (auto& e : of("connect")) by_socket[e["socket"].get<int>()] = e;
    EXPECT_EQ(by_socket[refused]["succeeded"], false);
    EXPECT_EQ(by_socket[silent]["succeeded"], false);
    EXPECT_EQ(by_socket[bad]["succeeded"], false);
    EXPECT_TRUE(log_.has("timed out"));
    EXPECT_FALSE(services_.tcp->send(silent, "x"));
}

}  // namespace
