// The room skins' animated decorations in the classic room: which ones each
// skin makes, which rooms make none, and the reactions a shot or a lost coin
// sets off (the cat's eyes and whiskers, the lamp's swing, the water drop).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "play_fixture.h"
#include "shell/builtin_tables.h"
#include "shot/decorations.h"

namespace {

using namespace play_test;

// The classic room with a room skin chosen before the room starts.
std::function<void(engine::Game&)> with_skin(int skin) {
    return [skin](engine::Game&) { shell::gameProgress.set("current_room_skin", skin); };
}

// A room like the classic one's background, under a room name the game has no room for yet.
std::function<void(engine::Game&)> with_bare_room(const std::string& name, int skin) {
    return [name, skin](engine::Game& g) {
        shell::gameProgress.set("current_room_skin", skin);
        if (g.has_room(name)) return;
        engine::RoomDef d;
        d.name = name;
        d.width = 1152;
        d.height = 2048;
        d.layers = {{"BG", 100}, {"Instances", 0}};
        d.placed = {{"obj_bg_play", 576, 1024, 0, "BG", {}}};
        g.add_room(d);
    };
}

std::multiset<std::string> decoration_kinds(engine::Room& r) {
    std::multiset<std::string> out;
    for (obj_anim* d : r.all<obj_anim>()) out.insert(d->object_name());
    return out;
}

// Puts the built-in decoration table back after a test that replaced it.
struct TableGuard {
    nlohmann::json saved = shell::env_data;
    ~TableGuard() { shell::env_data = saved; }
};

TEST(Decorations, EachRoomSkinMakesItsDecorationsWhereItsRecordsPutThem) {
    struct Case {
        int skin;
        std::multiset<std::string> kinds;
    };
    const std::vector<Case> cases = {
        {0, {"obj_anim_tovu"}},
        {1, {"obj_anim_tovu"}},
        {2, {"obj_water_drop"}},
        {3, {"obj_anim_sakura"}},
        {4, {"obj_anim_lamp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("room skin " + std::to_string(c.skin));
        PlayRoom p("room_play", with_skin(c.skin));
        p.run(2);
        EXPECT_EQ(decoration_kinds(p.room()), c.kinds);
        // Each stands where its record says, on the background's decoration depth.
        const nlohmann::json& entry = shell::env_data.at(std::to_string(c.skin));
        for (obj_anim* d : p.room().all<obj_anim>()) {
            const nlohmann::json& rec = entry.at(d->object_name()).at("1");
            EXPECT_EQ(d->xstart, rec.at("_x").get<double>());
            EXPECT_EQ(d->ystart, rec.at("_y").get<double>());
            EXPECT_EQ(d->depth, 10);
        }
    }
}

TEST(Decorations, MalformedRecordsAreLoggedAndSkippedAndKindsKeepTheirOrder) {
    PlayRoom p("room_study");   // a room that makes none of its own
    testing_support::LogCapture log;
    ASSERT_TRUE(p.room().all<obj_anim>().empty());
    const nlohmann::json table = nlohmann::json::parse(R"({
        "0": {
            "obj_water_drop": {"1": {"_x": 600, "_y": 330}},
            "obj_anim_lamp":  {"1": {"_x": "left", "_y": 10}, "2": {"_y": 5}},
            "obj_anim_tovu":  {"10": {"_x": 300, "_y": 1800, "_phyrot": "no", "_xscale": 2},
                               "2":  {"_x": 100, "_y": 1800},
                               "3":  7},
            "obj_anim_sakura": [1, 2]
        },
        "1": "not a table",
        "2": {"obj_anim_tovu": {}}
    })");
    EXPECT_EQ(create_decorations(p.room(), 0, table), 3);
    std::vector<engine::Instance*> made;
    for (obj_anim* d : p.room().all<obj_anim>()) made.push_back(d);
    ASSERT_EQ(made.size(), 3u);
    // The kinds in the table's list order, each kind's records by their numbers.
    EXPECT_EQ(made[0]->object_name(), "obj_anim_tovu");
    EXPECT_EQ(made[0]->x, 100);
    EXPECT_EQ(made[1]->object_name(), "obj_anim_tovu");
    EXPECT_EQ(made[1]->x, 300);
    EXPECT_EQ(made[1]->image_angle, 0) << "a turn that is no number is left at 0";
    EXPECT_EQ(made[1]->image_xscale, 2);
    EXPECT_EQ(made[2]->object_name(), "obj_water_drop");
    EXPECT_TRUE(log.has("record 1 of obj_anim_lamp"));
    EXPECT_TRUE(log.has("record 2 of obj_anim_lamp"));
    EXPECT_TRUE(log.has("record 3 of obj_anim_tovu"));
    EXPECT_TRUE(log.has("obj_anim_sakura of background 0"));

    EXPECT_EQ(create_decorations(p.room(), 1, table), 0);
    EXPECT_TRUE(log.has("background 1"));
    EXPECT_EQ(create_decorations(p.room(), 2, table), 0) << "a kind without records";
    EXPECT_EQ(create_decorations(p.room(), 9, table), 0) << "a background without an entry";
    EXPECT_EQ(create_decorations(p.room(), 0, nlohmann::json::array()), 0);
    EXPECT_EQ(p.room().all<obj_anim>().size(), 3u);
}

TEST(Decorations, NoneInTheTutorialOrTheWellAndNoneSurviveALeftRoom) {
    TableGuard guard;
    // Every skin carries every kind here, so any decoration that appears is one too many.
    shell::env_data = nlohmann::json::object();
    for (int skin = 0; skin < 5; ++skin)
        for (const char* kind : {"obj_anim_sakura", "obj_anim_lamp", "obj_anim_tovu", "obj_water_drop"})
            shell::env_data[std::to_string(skin)][kind]["1"] = {{"_x", 500}, {"_y", 900}};

    // (The chunk editor, a developers' room, is checked with the editors.)
    for (const std::string room : {"room_study", "room_well"}) {
        SCOPED_TRACE(room);
        PlayRoom p(room, with_bare_room(room, 4));
        p.run(2);
        EXPECT_TRUE(p.room().all<obj_anim>().empty());
    }

    // From the classic room, kept alive as for a trip to the store, into the
    // tutorial and back: nothing comes along, and the return makes a fresh set.
    PlayRoom p("room_play", with_skin(4));
    p.run(2);
    ASSERT_EQ(p.room().all<obj_anim>().size(), 4u);
    obj_anim_lamp* lamp = p.room().first<obj_anim_lamp>();
    for (int i = 0; i < 3; ++i) {
        lamp->active_shote = 1;
        p.run(20);
    }
    ASSERT_GT(std::fabs(lamp->swing), 0.03);
    p.room().set_persistent(true);
    p.g.goto_room("room_study");
    p.run(2);
    ASSERT_EQ(p.room().name(), "room_study");
    EXPECT_TRUE(p.room().all<obj_anim>().empty());
    p.g.goto_room("room_play");
    p.run(1);
    ASSERT_EQ(p.room().name(), "room_play");
    EXPECT_EQ(p.room().all<obj_anim>().size(), 4u) << "made again once, not added to a kept set";
    lamp = p.room().first<obj_anim_lamp>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_LT(std::fabs(lamp->dir - 268), 0.05) << "the swing starts afresh";
    EXPECT_LT(std::fabs(lamp->swing), 0.02);
}

TEST(Decorations, TheCatFollowsTheFlyingCoinAndTwitchesItsWhiskersOncePerShot) {
    PlayRoom p("room_play", with_skin(0));
    ASSERT_GE(p.wait_ready(), 0);
    obj_anim_tovu& cat = *p.room().first<obj_anim_tovu>();
    EXPECT_EQ(cat.eya_state, 0);
    EXPECT_EQ(cat.zenki_dir, -45);

    const int id = p.shoot(265, -100);
    ASSERT_NE(id, 0);
    EXPECT_EQ(cat.active_shote, 1);
    // The release frame's step already swung the whiskers one step.
    double rot_max = cat.rot, rot_min = cat.rot;
    int frames = 1;
    bool followed = false;
    while (cat.active_shote && frames < 200) {
        obj_n_coin* coin = p.find_coin(id);
        const double cx = coin ? coin->x : 0, cy = coin ? coin->y : 0;
        const bool flying = coin && coin->_new && coin->fly;
        if (frames == 20) cat.active_shote = 1;   // a second shot mid-swing changes nothing
        p.run(1);
        ++frames;
        rot_max = std::max(rot_max, cat.rot);
        rot_min = std::min(rot_min, cat.rot);
        if (flying && cat.eya_state == 1) {
            // The eyes' centre is 55 above the cat's origin; the pupils point at the coin.
            followed = true;
            EXPECT_NEAR(cat.zenki_dir, engine::point_direction(cat.x, cat.y - 55, cx, cy), 1e-9);
            EXPECT_EQ(cat.zenki_len_dir, std::round(engine::point_distance(cat.x, cat.y - 55, cx, cy) / 200));
        }
    }
    EXPECT_TRUE(followed);
    EXPECT_EQ(frames, 50) << "+14, -14, +14, -14 and back: 50 frames from the release";
    EXPECT_EQ(rot_max, 14);
    EXPECT_EQ(rot_min, -14);
    EXPECT_EQ(cat.rot, 0);
    EXPECT_EQ(cat.stepdir, 0);
    // Once the coin has landed the eyes rest again.
    ASSERT_GE(p.wait_ready(), 0);
    p.run(1);
    EXPECT_EQ(cat.eya_state, 0);
    EXPECT_EQ(cat.zenki_dir, -45);
}

TEST(Decorations, ACoinLostInFlightRollsTheCatsEyes) {
    PlayRoom p("room_play", with_skin(1));
    ASSERT_GE(p.wait_ready(), 0);
    obj_anim_tovu& cat = *p.room().first<obj_anim_tovu>();

    // No shot for 50 frames: the roll runs from 120 down to 50 over 70 frames.
    obj_n_coin& lost = p.drop_coin(600, 600);
    p.run(1);
    lost.destroy();
    p.run(1);
    EXPECT_EQ(cat.eya_state, 2);
    EXPECT_EQ(cat.coin_destroy, 0);
    EXPECT_EQ(cat.zenki_dir, 119);
    EXPECT_EQ(cat.zenki_len_dir, 5);
    p.run(68);
    EXPECT_EQ(cat.eya_state, 2);
    p.run(1);
    EXPECT_EQ(cat.zenki_dir, 50);
    EXPECT_EQ(cat.eya_state, 0);
    p.run(1);
    EXPECT_EQ(cat.zenki_dir, -45);

    // During a whisker swing the follow state wins back on the next frame.
    ASSERT_NE(p.shoot(265, -100), 0);
    obj_n_coin& second = p.drop_coin(300, 300);
    p.run(1);
    second.destroy();
    p.run(1);
    EXPECT_EQ(cat.eya_state, 2);
    p.run(1);
    EXPECT_NE(cat.eya_state, 2);
}

TEST(Decorations, TheLampSwingsWithinItsBandAndShotsAreDampedBackIntoIt) {
    PlayRoom p("room_play", with_skin(4));
    p.run(1);
    obj_anim_lamp& lamp = *p.room().first<obj_anim_lamp>();
    EXPECT_EQ(lamp.hook().x, 576) << "it hangs above the room's middle, whatever its record says";
    EXPECT_EQ(lamp.hook().y, -300);
    EXPECT_EQ(lamp.dis, 2 * 2048);

    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 1200; ++i) {
        p.run(1);
        lo = std::min(lo, lamp.dir), hi = std::max(hi, lamp.dir);
    }
    EXPECT_GT(lo, 267.5);
    EXPECT_LT(hi, 272.5);
    EXPECT_GT(hi, 271.5) << "it does swing across straight down";

    // Two shots in quick succession double the speed twice.
    while (std::fabs(lamp.swing) < 0.015) p.run(1);
    const double before = lamp.swing;
    lamp.active_shote = 1;
    p.run(1);
    const double once = lamp.swing;
    EXPECT_EQ(lamp.active_shote, 0);
    lamp.active_shote = 1;
    p.run(1);
    EXPECT_NEAR(once / before, 2, 0.2);
    EXPECT_NEAR(lamp.swing / once, 2, 0.2);
    for (int i = 0; i < 2; ++i) {
        lamp.active_shote = 1;
        p.run(1);
    }
    double far = 0;
    for (int i = 0; i < 300; ++i) {
        p.run(1);
        far = std::max(far, std::fabs(lamp.dir - 270));
    }
    EXPECT_GT(far, 4) << "the shots threw it out of the band";
    EXPECT_LT(far, 40) << "but it never swings up toward the ceiling";
    p.run(3000);
    lo = 1e9, hi = -1e9;
    for (int i = 0; i < 600; ++i) {
        p.run(1);
        lo = std::min(lo, lamp.dir), hi = std::max(hi, lamp.dir);
    }
    EXPECT_GT(lo, 267) << "the damping brought it back";
    EXPECT_LT(hi, 273);
}

TEST(Decorations, TheTapsMessageLetsOneDropGoAtItsBottomAndItSplashes) {
    PlayRoom p("room_play", with_skin(2));
    p.run(1);
    obj_water_drop& tap = *p.room().first<obj_water_drop>();
    engine::ParticleSystem* ps = tap.drops.get();
    ASSERT_NE(ps, nullptr);
    // The message its animation sends at the letting-go frame; sent twice in
    // one frame (as by a second tap's animation) it still lets one drop go.
    tap.image_index = tap.image_number() - 1;
    p.g.broadcast("obj_water_drop_part");
    p.g.broadcast("obj_water_drop_part");
    p.g.broadcast("some_other_message");
    ASSERT_EQ(ps->count(), 1);
    EXPECT_NEAR(ps->particles()[0].x, tap.x, 1e-9);
    EXPECT_NEAR(ps->particles()[0].y, tap.bbox_bottom(), 1e-9) << "released at the tap's bottom edge";
    EXPECT_EQ(ps->particles()[0].type.get(), tap.drop.get());
    // It falls for 50 to 55 frames, straight down, and bursts into five splashes.
    double last_y = ps->particles()[0].y;
    const int fell = p.run_until([&] {
        if (ps->count() != 1) return true;
        EXPECT_GE(ps->particles()[0].y, last_y);
        EXPECT_NEAR(ps->particles()[0].x, tap.x, 1e-9);
        last_y = ps->particles()[0].y;
        return false;
    }, 100);
    EXPECT_GE(fell, 49);
    EXPECT_LE(fell, 56);
    ASSERT_EQ(ps->count(), 5);
    for (const auto& part : ps->particles()) {
        EXPECT_EQ(part.type.get(), tap.splash.get());
        EXPECT_NEAR(part.y, last_y, 40) << "the splash is where the drop died";
    }
    // Splashes live at most 30 frames; the tap itself reacts to no shot.
    tap.active_shote = 1;
    tap.coin_destroy = 1;
    p.run(31);
    EXPECT_EQ(ps->count(), 0);
}

}  // namespace
