// The audio layer on the silent backend: what is played, stopped, paused and
// at which gain, frame by frame; the synthesiser and its recipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio.h"
#include "engine/storage.h"
#include "engine/synth.h"
#include "platform/headless/silent_audio.h"
#include "platform/sdl/sdl_audio.h"
#include "support/log_capture.h"

namespace {

using engine::AudioAction;
using nlohmann::json;
using platform::AudioRecord;

// Two short effects, a loop and two music tracks; "tick" lasts 0.1 s = 6 frames.
const json kRecipes = json::parse(R"({
  "tick":  {"length": 0.1, "layers": [{"wave": "sine", "freq": 1000, "decay": 0.05, "sustain": 0}]},
  "clink": {"length": 0.5, "layers": [{"wave": "sine", "freq": 3000, "decay": 0.3, "sustain": 0}]},
  "hum":   {"length": 1.0, "loop": true, "layers": [{"wave": "sine", "freq": 100}]},
  "menu":  {"group": "music", "length": 2.0, "loop": true, "layers": [{"wave": "triangle", "freq": 220}]},
  "play":  {"group": "music", "length": 2.0, "loop": true, "layers": [{"wave": "triangle", "freq": 330}]}
})");

// An Audio on a silent backend that the test can read.
struct Rig {
    // The raw pointer is taken before the move, because b is empty once audio owns the backend.
    explicit Rig(int channels = 8, const json& recipes = kRecipes) {
        auto b = std::make_unique<platform::SilentAudio>();
        silent = b.get();
        audio.use(std::move(b), channels);
        audio.load_recipes(recipes);
    }
    engine::SoundId id(const char* name) const { return audio.sound(name); }
    const std::vector<AudioRecord>& log() const { return silent->log(); }
    // Returns a copy in log order. It does not follow later records, so a test calls it again
    // after running more frames.
    std::vector<AudioRecord> of(AudioAction a) const {
        std::vector<AudioRecord> out;
        std::copy_if(log().begin(), log().end(), std::back_inserter(out), [&](auto& r) { return r.action == a; });
        return out;
    }
    // Steps through every frame in between, so fades and endings are recorded on the frame where
    // they happen. A target at or before the current frame does nothing; time never runs backwards
    // here.
    void run_to(int frame) {
        while (audio.current_frame() < frame) audio.frame(audio.current_frame() + 1);
    }
    engine::Audio audio;
    // Not owned: it points at the backend held by audio and is valid only while audio keeps that
    // backend.
    platform::SilentAudio* silent = nullptr;
};

// ---------------------------------------------------------------- playing

TEST(Audio, PlayRunsForItsLengthAndIsRecorded) {
    Rig r;
    // Starting at frame 10 rather than 0 shows that the length is counted from the start of the
    // sound, not from the start of the run.
    r.run_to(10);
    engine::PlayingId p = r.audio.play(r.id("tick"), 1, false, 0.5);
    ASSERT_TRUE(p);
    ASSERT_EQ(r.log().size(), 1u);
    // This refers into the log's own vector, which may reallocate when the End record is added, so
    // its fields are checked before any more frames run.
    const AudioRecord& play = r.log()[0];
    EXPECT_EQ(play.action, AudioAction::Play);
    EXPECT_EQ(play.frame, 10);
    EXPECT_EQ(play.sound, "tick");
    EXPECT_EQ(play.group, "sfx");
    EXPECT_DOUBLE_EQ(play.gain, 0.5);
    EXPECT_FALSE(play.loop);

    // 0.1 s is 6 frames: heard on frames 10..15, ended by frame 16.
    r.run_to(15);
    EXPECT_TRUE(r.audio.is_playing(p));
    EXPECT_TRUE(r.audio.is_playing(r.id("tick")));
    r.run_to(16);
    EXPECT_FALSE(r.audio.is_playing(p));
    EXPECT_FALSE(r.audio.is_playing(r.id("tick")));
    ASSERT_EQ(r.of(AudioAction::End).size(), 1u);
    EXPECT_EQ(r.of(AudioAction::End)[0].frame, 16);
    EXPECT_EQ(r.audio.channels_in_use(), 0);
}

// "hum" is 1.0 s long, or 60 frames, so 600 frames is ten times round. A loop that ran out would
// leave an End record; only the explicit stop may finish it.
TEST(Audio, LoopsPlayUntilStopped) {
    Rig r;
    engine::PlayingId hum = r.audio.play(r.id("hum"), 1, true);
    r.run_to(600);
    EXPECT_TRUE(r.audio.is_playing(hum));
    EXPECT_TRUE(r.log()[0].loop);
    r.audio.stop(hum);
    EXPECT_FALSE(r.audio.is_playing(hum));
    ASSERT_EQ(r.of(AudioAction::Stop).size(), 1u);
    EXPECT_EQ(r.of(AudioAction::Stop)[0].frame, 600);
    EXPECT_TRUE(r.of(AudioAction::End).empty());
}

// The three ways of stopping reach different channels: stop_sound takes both clinks, group_stop
// takes menu, and stop_all takes the remaining hum. That makes the four Stop records, one for each
// channel.
TEST(Audio, StopSoundStopAllAndGroupStop) {
    Rig r;
    auto a = r.audio.play(r.id("clink"), 1, false);
    auto b = r.audio.play(r.id("clink"), 1, false);
    auto hum = r.audio.play(r.id("hum"), 1, true);
    auto menu = r.audio.play(r.id("menu"), 1, true);
    r.audio.stop_sound(r.id("clink"));
    EXPECT_FALSE(r.audio.is_playing(a));
    EXPECT_FALSE(r.audio.is_playing(b));
    EXPECT_TRUE(r.audio.is_playing(hum));
    EXPECT_TRUE(r.audio.group_is_playing("music"));
    r.audio.group_stop("music");
    EXPECT_FALSE(r.audio.is_playing(menu));
    EXPECT_TRUE(r.audio.is_playing(hum));
    r.audio.stop_all();
    EXPECT_EQ(r.audio.channels_in_use(), 0);
    EXPECT_EQ(r.of(AudioAction::Stop).size(), 4u);
    // A handle that ended never names a later start.
    auto again = r.audio.play(r.id("clink"), 1, false);
    EXPECT_FALSE(again == a);
    EXPECT_FALSE(r.audio.is_playing(a));
}

TEST(Audio, UnknownNamesAreLoggedOnceAndPlayNothing) {
    // Capture starts before the Rig exists, so lines logged while it is being built are caught
    // too. That is why the count below matches on the name instead of taking the total.
    testing_support::LogCapture logs;
    Rig r;
    engine::SoundId none = r.audio.sound("snd_nothing");
    EXPECT_FALSE(none);
    r.audio.sound("snd_nothing");
    // The lines are copied here, so the count covers the two lookups above and not the calls made
    // with the empty id below.
    const std::vector<std::string> lines = logs.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.find("snd_nothing") != std::string::npos; }),
              1);
    // An empty id is accepted by play, stop_sound and set_sound_gain: play returns an empty handle
    // and none of the three leaves a record. Callers need not test the id first.
    EXPECT_FALSE(r.audio.play(none, 1, false));
    r.audio.stop_sound(none);
    r.audio.set_sound_gain(none, 2);
    EXPECT_TRUE(r.log().empty());
}

// ---------------------------------------------------------------- gains

TEST(Audio, GainsAreClampedToZeroToFive) {
    struct Case {
        // The not-a-number case needs care in any change to the clamp: NaN compares false with
        // both bounds, so a plain min/max could let it through, while 0 is expected here.
        double asked, heard;
    } cases[] = {{5, 5}, {7.5, 5}, {1e9, 5}, {2.5, 2.5}, {-1, 0}, {0, 0}, {std::nan(""), 0}};
    for (const Case& c : cases) {
        Rig r;
        auto p = r.audio.play(r.id("hum"), 1, true, c.asked);
        EXPECT_DOUBLE_EQ(r.log().back().gain, c.heard) << "play at " << c.asked;
        // Moving to 1 first gives set_gain a change to make. Without it the gain would already be
        // at the clamped value from play, and the checks below could pass on that alone.
        r.audio.set_gain(p, 1);
        r.audio.set_gain(p, c.asked);
        EXPECT_DOUBLE_EQ(r.audio.gain(p), c.heard) << "set_gain " << c.asked;
        EXPECT_DOUBLE_EQ(r.log().back().gain, c.heard) << "set_gain " << c.asked;
    }
}

TEST(Audio, HeardGainIsOwnTimesSoundTimesGroupUpToFive) {
    Rig r;
    auto p = r.audio.play(r.id("menu"), 1, true, 2);
    // Own 2 × sound 1 × group 0.5 gives 1.0. Raising the sound gain to 4 then gives 2 × 4 × 0.5 =
    // 4.0, still under the limit.
    r.audio.group_set_gain("music", 0.5);
    EXPECT_DOUBLE_EQ(r.log().back().gain, 1.0);
    r.audio.set_sound_gain(r.id("menu"), 4);
    EXPECT_DOUBLE_EQ(r.log().back().gain, 4.0);
    r.audio.group_set_gain("music", 1);
    EXPECT_DOUBLE_EQ(r.log().back().gain, 5.0);   // 2 × 4 × 1, held at 5
    EXPECT_EQ(r.log().back().action, AudioAction::Gain);
    // gain(p) reports the channel's own setting, not the product that is heard, so it stays 2
    // although the log says 5.
    EXPECT_DOUBLE_EQ(r.audio.gain(p), 2);
    // Other groups are untouched.
    r.audio.play(r.id("tick"), 1, false);
    // "tick" is in the sfx group, so neither music's gain nor menu's sound gain enters its
    // product: 1 × 1 × 1.
    EXPECT_DOUBLE_EQ(r.log().back().gain, 1.0);
}

TEST(Audio, GroupFadeReachesItsTargetOnTheLastFrame) {
    Rig r;
    r.run_to(100);
    r.audio.play(r.id("menu"), 1, true);
    r.audio.group_set_gain("music", 0.15, 500);   // 500 ms = 30 frames
    // Asking for a fade changes nothing yet; the first step is taken by the next frame.
    EXPECT_DOUBLE_EQ(r.audio.group_gain("music"), 1.0);
    double before = 1;
    // Each frame falls by 0.85 / 30, about 0.0283. Frame 101 is at about 0.972 and frame 129 at
    // about 0.178, so the value must still be above the target one frame before the end.
    for (int f = 101; f <= 129; ++f) {
        r.run_to(f);
        const double g = r.audio.group_gain("music");
        EXPECT_LT(g, before) << "frame " << f;
        EXPECT_GT(g, 0.15) << "frame " << f;
        before = g;
    }
    r.run_to(130);
    EXPECT_DOUBLE_EQ(r.audio.group_gain("music"), 0.15);
    // The extra 70 frames show that a finished fade is silent in the log: the counts below stay at
    // 30 instead of growing with every frame.
    r.run_to(200);
    EXPECT_DOUBLE_EQ(r.audio.group_gain("music"), 0.15);

    // One group record and one channel record a frame, the channel heard at the group's gain.
    auto groups = r.of(AudioAction::GroupGain), channels = r.of(AudioAction::Gain);
    ASSERT_EQ(groups.size(), 30u);
    ASSERT_EQ(channels.size(), 30u);
    EXPECT_EQ(groups.front().frame, 101);
    EXPECT_EQ(groups.back().frame, 130);
    EXPECT_EQ(groups.back().group, "music");
    EXPECT_DOUBLE_EQ(groups.back().gain, 0.15);
    EXPECT_EQ(channels.back().sound, "menu");
    EXPECT_DOUBLE_EQ(channels.back().gain, 0.15);
    // Index 14 is the fifteenth step, frame 115: 1 − 15 × 0.85 / 30 = 0.575.
    EXPECT_NEAR(groups[14].gain, 1 - 15 * 0.85 / 30, 1e-9);   // halfway, on a straight line
}

TEST(Audio, DuckAtOnceThenRiseOverThreeSeconds) {
    Rig r;
    r.audio.play(r.id("menu"), 1, true);
    r.audio.group_set_gain("music", 0.15);
    EXPECT_DOUBLE_EQ(r.log().back().gain, 0.15);
    // Without a duration the gain changes inside the call, so it is recorded on frame 0 before any
    // frame has run.
    EXPECT_EQ(r.log().back().frame, 0);
    r.audio.group_set_gain("music", 1, 3000);
    // 3000 ms is 180 frames. One frame earlier the gain is 0.15 + 179 × 0.85 / 180, about 0.995,
    // so it must not have reached 1 yet.
    r.run_to(179);
    EXPECT_LT(r.audio.group_gain("music"), 1);
    r.run_to(180);
    EXPECT_DOUBLE_EQ(r.audio.group_gain("music"), 1);
    // A new setting while fading replaces the fade.
    r.audio.group_set_gain("music", 0.15, 3000);
    r.run_to(181);
    r.audio.group_set_gain("music", 0.5);
    // The replaced fade would have ended at frame 360 on 0.15. Running beyond that point shows it
    // no longer acts on the group.
    r.run_to(400);
    EXPECT_DOUBLE_EQ(r.audio.group_gain("music"), 0.5);
}

TEST(Audio, SoundAndChannelFadesRunOnGameTime) {
    Rig r;
    auto p = r.audio.play(r.id("hum"), 1, true, 1);
    r.audio.set_gain(p, 0, 100);   // 6 frames
    r.run_to(5);
    // Five of six steps are done, so the gain is about 0.17; the sixth step lands exactly on 0.
    EXPECT_GT(r.audio.gain(p), 0);
    r.run_to(6);
    EXPECT_DOUBLE_EQ(r.audio.gain(p), 0);
    r.audio.set_sound_gain(r.id("hum"), 3, 50);   // 3 frames
    // The channel was left at 0, which would silence the product whatever the sound gain is. Back
    // at 1, the heard gain follows the sound's fade and ends at 1 × 3 × 1.
    r.audio.set_gain(p, 1);
    r.run_to(9);
    EXPECT_DOUBLE_EQ(r.audio.sound_gain(r.id("hum")), 3);
    EXPECT_DOUBLE_EQ(r.log().back().gain, 3);
}

// Gains above 1 are heard by scaling the samples: they clip, never wrap.
TEST(Audio, AmplifyClipsAtTheSixteenBitLimits) {
    engine::Recipe loud;
    std::string error;
    auto r = engine::parse_recipe(
        json::parse(R"({"length": 0.05, "layers": [{"wave": "sine", "freq": 441, "attack": 0, "gain": 0.5}]})"), error);
    ASSERT_TRUE(r) << error;
    const std::vector<std::int16_t> chunk = engine::synthesise(*r);
    // amplify works in place, so each factor gets its own copy and chunk stays as the reference.
    std::vector<std::int16_t> five = chunk, half = chunk;
    engine::amplify(five, 5);
    engine::amplify(half, 0.5);
    int clipped = 0;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        // The product is taken in double, where it cannot overflow, and so shows what the sample
        // would be without the 16-bit limits.
        const double want = chunk[i] * 5.0;
        if (want > 32767 || want < -32768) {
            EXPECT_EQ(five[i], want > 0 ? 32767 : -32768) << "sample " << i;
            ++clipped;
        } else {
            EXPECT_NEAR(five[i], want, 0.5);
        }
        // Catches wrapping by its sign: 10000 × 5 is 50000, which wrapped to 16 bits would be
        // −15536 instead of the limit 32767.
        EXPECT_TRUE(five[i] == 0 || (five[i] > 0) == (chunk[i] > 0)) << "sample " << i << " wrapped";
        // Halving an odd sample ends in .5, so the tolerance accepts rounding either way.
        EXPECT_NEAR(half[i], chunk[i] * 0.5, 0.5);
    }
    // Clipping begins where the sample passes 6553. For a steady half-scale sine that is about 0.4
    // of its peak, which it exceeds roughly 74% of the time, so a third leaves ample room.
    EXPECT_GT(clipped, int(chunk.size()) / 3);   // a half-scale sine × 5 is mostly clipped
    const auto [lo, hi] = std::minmax_element(five.begin(), five.end());
    EXPECT_EQ(*lo, -32768);
    EXPECT_EQ(*hi, 32767);
}

// ---------------------------------------------------------------- pausing

TEST(Audio, PauseAndResumeAreRecordedAndPausedFramesDoNotCount) {
    Rig r;
    auto p = r.audio.play(r.id("tick"), 1, false);   // 6 frames
    r.run_to(2);
    // Two of the six frames have been used. The 98 paused frames cost nothing, so after resuming
    // at 100 the other four run out at frame 104.
    r.audio.pause(p);
    EXPECT_TRUE(r.audio.is_paused(p));
    r.run_to(100);
    EXPECT_TRUE(r.audio.is_playing(p));   // paused counts as playing
    r.audio.resume(p);
    EXPECT_FALSE(r.audio.is_paused(p));
    r.run_to(103);
    EXPECT_TRUE(r.audio.is_playing(p));
    r.run_to(104);
    EXPECT_FALSE(r.audio.is_playing(p));
    ASSERT_EQ(r.of(AudioAction::Pause).size(), 1u);
    ASSERT_EQ(r.of(AudioAction::Resume).size(), 1u);
    EXPECT_EQ(r.of(AudioAction::Pause)[0].frame, 2);
    EXPECT_EQ(r.of(AudioAction::Resume)[0].frame, 100);
}

// A channel can be held by its own pause, by its group and by pause_all at once, and is heard only
// when none of them holds it. Each resume lifts just its own layer, so resume_all must not wake
// the fan.
TEST(Audio, PauseLayersKeepAnOwnPause) {
    Rig r;
    auto fan = r.audio.play(r.id("hum"), 1, true);
    auto music = r.audio.play(r.id("menu"), 1, true);
    r.audio.pause(fan);                      // a switched-off fan
    r.audio.pause_all();                     // the app leaves the screen
    EXPECT_TRUE(r.audio.is_paused(music));
    r.audio.resume_all();
    EXPECT_FALSE(r.audio.is_paused(music));
    EXPECT_TRUE(r.audio.is_paused(fan));
    r.audio.group_pause("music");
    EXPECT_TRUE(r.audio.is_paused(music));
    auto other = r.audio.play(r.id("play"), 1, true);   // starts held by its group
    EXPECT_TRUE(r.audio.is_paused(other));
    // The Play record itself carries the paused state, so a channel that starts held needs no
    // separate Pause record.
    EXPECT_TRUE(r.log().back().paused);
    r.audio.group_resume("music");
    EXPECT_FALSE(r.audio.is_paused(music));
    EXPECT_FALSE(r.audio.is_paused(other));
    EXPECT_TRUE(r.audio.is_paused(fan));
    // Only changes of what is heard are told: the fan paused once and never resumed.
    auto pauses = r.of(AudioAction::Pause);
    // pause_all reached the fan while it was already paused, so what is heard did not change and
    // no second record was written.
    EXPECT_EQ(std::count_if(pauses.begin(), pauses.end(), [](auto& p) { return p.sound == "hum"; }), 1);
}

// ---------------------------------------------------------------- channels

TEST(Audio, ABusyMixerTakesTheLowestPriorityChannel) {
    // The second argument of play is the priority. With only two channels, each start after the
    // second must take one over or be refused. No frame runs in this test, so no sound ends by
    // itself and every change of channel comes from that choice.
    Rig r(2);
    auto low = r.audio.play(r.id("hum"), 1, true);
    auto high = r.audio.play(r.id("menu"), 3, true);
    auto mid = r.audio.play(r.id("clink"), 2, false);   // takes low's channel
    EXPECT_TRUE(mid);
    EXPECT_FALSE(r.audio.is_playing(low));
    EXPECT_TRUE(r.audio.is_playing(high));
    ASSERT_EQ(r.of(AudioAction::Stop).size(), 1u);
    EXPECT_EQ(r.of(AudioAction::Stop)[0].sound, "hum");

    // The channels now hold priorities 3 and 2, both above 1. A refused start returns an empty
    // handle and leaves no Play record, so the count stays at the three made so far.
    EXPECT_FALSE(r.audio.play(r.id("tick"), 1, false));   // every channel more important: dropped
    EXPECT_EQ(r.of(AudioAction::Play).size(), 3u);

    // Only a strictly lower priority is refused. At 2 against 3 and 2, tick replaces the clink
    // that also has 2.
    auto equal = r.audio.play(r.id("tick"), 2, false);    // equal to the lowest: takes it
    EXPECT_TRUE(equal);
    EXPECT_FALSE(r.audio.is_playing(mid));
    auto newer = r.audio.play(r.id("clink"), 3, false);   // tick (2) is the lowest
    EXPECT_FALSE(r.audio.is_playing(equal));
    EXPECT_TRUE(r.audio.is_playing(high));
    auto last = r.audio.play(r.id("tick"), 3, false);     // all at 3: the oldest (high) goes
    EXPECT_FALSE(r.audio.is_playing(high));
    EXPECT_TRUE(r.audio.is_playing(newer));
    EXPECT_TRUE(r.audio.is_playing(last));
    EXPECT_EQ(r.audio.channels_in_use(), 2);
}

TEST(Audio, SyncGroupsStartPauseAndStopTogether) {
    Rig r;
    engine::SyncId s = r.audio.sync_create({r.id("menu"), r.id("play")});
    r.run_to(7);
    r.audio.sync_play(s, 1, 0.8);
    auto plays = r.of(AudioAction::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].frame, 7);
    // Both tracks must start on the same frame, or the layers would be heard out of step with each
    // other.
    EXPECT_EQ(plays[1].frame, 7);
    EXPECT_TRUE(plays[0].loop && plays[1].loop);
    EXPECT_TRUE(r.audio.sync_is_playing(s));
    // Tracks share their timing but not their gain: muting one leaves the other at the 0.8 given
    // to sync_play.
    r.audio.set_gain(r.audio.sync_track(s, 1), 0);   // mute one layer
    EXPECT_DOUBLE_EQ(r.audio.gain(r.audio.sync_track(s, 0)), 0.8);
    r.run_to(9);
    r.audio.sync_pause(s);
    EXPECT_TRUE(r.audio.is_paused(r.audio.sync_track(s, 0)));
    EXPECT_TRUE(r.audio.is_paused(r.audio.sync_track(s, 1)));
    r.audio.sync_resume(s);
    auto resumes = r.of(AudioAction::Resume);
    ASSERT_EQ(resumes.size(), 2u);
    EXPECT_EQ(resumes[0].frame, resumes[1].frame);
    r.audio.sync_play(s, 1);   // starting again restarts both
    // The old pair is replaced rather than joined; otherwise four channels would be in use.
    EXPECT_EQ(r.audio.channels_in_use(), 2);
    r.audio.sync_stop(s);
    EXPECT_FALSE(r.audio.sync_is_playing(s));
    // Once the group is stopped its tracks give empty handles, so a handle taken from sync_track
    // should be fetched again after each start.
    EXPECT_FALSE(r.audio.sync_track(s, 0));
}

// ---------------------------------------------------------------- recipes

TEST(Recipes, MalformedRecipesAreLoggedAndPlaySilent) {
    struct Case {
        const char* recipe;
        const char* reason;   // part of the log line
    } cases[] = {
        {R"({"length": 0.2, "layers": [{"wave": "sinus", "freq": 440}]})", "unknown wave"},
        {R"({"layers": [{"wave": "sine", "freq": 440}]})", "\"length\" is missing"},
        {R"({"length": 0.2, "layers": []})", "\"layers\""},
        {R"({"length": 0.2, "layers": [{"wave": "sine", "frq": 440}]})", "unknown key \"frq\""},
        {R"({"length": 0.2, "layers": [{"wave": "sine"}]})", "\"freq\" is missing"},
        {R"({"length": 0.2, "layers": [{"wave": "sine", "freq": 440, "gain": 3}]})", "\"gain\" is 3"},
        {R"({"length": 0.2, "layers": [{"wave": "sine", "notes": "C4 H4", "step": 0.1}]})", "\"H4\" is not a note"},
        {R"({"length": 0.2, "layers": [{"wave": "sine", "notes": "- C4", "step": 0.1}]})", "holds no note"},
        {R"({"length": 0.2, "layers": [{"wave": "sine", "notes": "C4"}]})", "\"step\" is missing"},
        {R"({"length": 0.2, "layers": [{"wave": "noise", "partials": [[1, 1]]}]})", "noise has no partials"},
        {R"({"length": 0.2, "layers": [{"wave": "saw", "freq": 99, "filter": {"type": "notch", "cutoff": 9}}]})",
         "unknown filter type"},
        {R"({"length": 0.2, "loop": "yes", "layers": [{"wave": "sine", "freq": 440}]})", "\"loop\""},
        {R"("just text")", "not an object"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, set up before the Rig loads the recipe, so the single
        // line expected below belongs to this recipe alone.
        testing_support::LogCapture logs;
        // A list of pairs that begin with a string becomes a JSON object. Even the bare string
        // case is therefore loaded as a sound named snd_bad whose recipe is not an object.
        Rig r(8, json{{"snd_bad", json::parse(c.recipe)}});
        const std::vector<std::string> lines = logs.lines();
        ASSERT_EQ(lines.size(), 1u) << c.recipe;
        EXPECT_NE(lines[0].find("snd_bad"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("silent"), std::string::npos) << lines[0];
        // The sound still exists and plays (silence), so game logic around it runs as usual.
        ASSERT_TRUE(r.id("snd_bad")) << c.recipe;
        EXPECT_TRUE(r.audio.play(r.id("snd_bad"), 1, false));
        // The empty recipe is how a caller can tell a rejected sound from a good one, since both
        // have an id and both play.
        EXPECT_FALSE(r.audio.info(r.id("snd_bad"))->recipe);
    }
}

// A backend that hears samples, to see what was synthesised.
struct Listening : engine::AudioBackend {
    // Changes are dropped, so tests with this backend look at the samples held by Audio. On the
    // silent backend those stay empty.
    void apply(const engine::AudioChange&) override {}
};

// A bad layer does not cost the sound its group or length. 0.25 s at 44100 frames a second is
// 11025 frames, and two channels make 22050 samples, all zero. A good recipe in the same set is
// still synthesised.
TEST(Recipes, AMalformedRecipeIsSilenceOfItsLengthInItsGroup) {
    testing_support::LogCapture logs;
    engine::Audio a(std::make_unique<Listening>());
    a.load_recipes(json::parse(R"({
      "snd_bad":  {"group": "music", "length": 0.25, "layers": [{"wave": "sine", "freq": -5}]},
      "snd_good": {"length": 0.1, "layers": [{"wave": "sine", "freq": 440}]}})"));
    const engine::Sound* bad = a.info(a.sound("snd_bad"));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->group, "music");
    EXPECT_EQ(bad->frames, 11025);
    ASSERT_EQ(bad->samples.size(), 2u * 11025);
    EXPECT_TRUE(std::all_of(bad->samples.begin(), bad->samples.end(), [](std::int16_t s) { return s == 0; }));
    const engine::Sound* good = a.info(a.sound("snd_good"));
    EXPECT_TRUE(std::any_of(good->samples.begin(), good->samples.end(), [](std::int16_t s) { return s != 0; }));
}

TEST(Recipes, AnUnreadableFileGivesNoSounds) {
    testing_support::LogCapture logs;
    Rig r;
    const engine::fs::path path = engine::fs::temp_directory_path() / "coinshelf_audio_test_recipes.json";
    ASSERT_TRUE(engine::write_file_atomic(path, "{ \"tick\": { oops"));
    EXPECT_FALSE(r.audio.load_recipe_file(path.string()));
    EXPECT_TRUE(logs.has("not valid JSON"));
    // The Rig had already loaded its usual recipes, so an empty list means a failed load also
    // drops the sounds that were there before.
    EXPECT_TRUE(r.audio.sound_names().empty());
    EXPECT_FALSE(r.audio.load_recipe_file((path.parent_path() / "no_such_recipes.json").string()));
    EXPECT_TRUE(logs.has("cannot read"));
    engine::fs::remove(path);
}

TEST(Recipes, NoteNames) {
    struct Case {
        const char* name;
        double hz;   // 0: malformed
    } cases[] = {{"A4", 440}, {"A5", 880}, {"C4", 261.6256}, {"C#4", 277.1826}, {"Bb2", 116.5409}, {"E-1", 10.3009},
                 {"H4", 0},   {"A", 0},    {"A#", 0},        {"A4x", 0},        {"a4", 0},          {"", 0}};
    for (const Case& c : cases) {
        // Notes are equal-tempered from A4 = 440 Hz, a factor of 2^(1/12) per semitone. C4 lies
        // nine semitones lower: 440 × 2^(−9/12) = 261.6256. Octaves may be negative, and the
        // letter must be a capital.
        auto f = engine::note_frequency(c.name);
        if (c.hz == 0) {
            EXPECT_FALSE(f) << c.name;
        } else {
            ASSERT_TRUE(f) << c.name;
            EXPECT_NEAR(*f, c.hz, 1e-3) << c.name;
        }
    }
}

// Largest absolute sample in [from, to) as a fraction of full scale. Positions count interleaved
// samples, so both channels are included. An end beyond the data is cut back, and an empty range
// gives 0.
double peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int p = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(int(s[i])));
    return p / 32768.0;
}

TEST(Recipes, SequencesPlayOnceUnlessTheSoundLoops) {
    std::string error;
    auto once = engine::parse_recipe(json::parse(R"({"length": 1.0, "layers": [
        {"wave": "sine", "notes": "A4 . E5", "step": 0.1, "decay": 0.05, "sustain": 0, "release": 0.01}]})"),
                                     error);
    ASSERT_TRUE(once) << error;
    auto s = engine::synthesise(*once);
    const std::size_t step = 2 * 4410;   // one step, in interleaved samples
    EXPECT_GT(peak(s, 0, step), 0.5);
    EXPECT_LT(peak(s, step, 2 * step), 0.01);   // the rest
    EXPECT_GT(peak(s, 2 * step, 3 * step), 0.5);
    // The three steps end at 0.3 s. The check starts at 0.4 s, which leaves the last note's 0.01 s
    // release well behind.
    EXPECT_LT(peak(s, 4 * step, s.size()), 1e-4);   // nothing after the sequence

    auto looped = *once;
    looped.loop = true;
    auto l = engine::synthesise(looped);
    // The sequence repeats every three steps, so A4 returns at 0.3 s and again at 0.6 s, the
    // seventh step.
    EXPECT_GT(peak(l, 6 * step, 7 * step), 0.5);   // the sequence again from 0.6 s
}

// Root mean square over [from, to) as a fraction of full scale. Unlike peak it does not cut the
// range back: to must not exceed the size, and from must be below to or the division has no
// samples to count.
double rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from)) / 32768.0;
}

// Played over and over, a loop neither clicks nor dips where its end meets its start.
TEST(Recipes, LoopsJoinTheirOwnStart) {
    // None of these pitches fits a whole number of cycles into 0.5 s: 441.3 Hz gives 220.65, 97.7
    // Hz gives 48.85 and 203.1 Hz gives 101.55. Simply cutting the wave there would leave a jump
    // at the seam.
    const char* drones[] = {
        R"({"length": 0.5, "loop": true, "layers": [{"wave": "sine", "freq": 441.3, "gain": 0.5}]})",
        R"({"length": 0.5, "loop": true, "layers": [{"wave": "sine", "freq": 97.7, "partials": [[1, 1], [2.51, 0.3]],
            "gain": 0.5, "tremolo": {"rate": 3.3, "depth": 0.5}}]})",
        R"({"length": 0.5, "loop": true, "layers": [{"wave": "triangle", "freq": 203.1, "gain": 0.5,
            "filter": {"type": "lowpass", "cutoff": 300}}]})",
    };
    for (const char* text : drones) {
        std::string error;
        auto r = engine::parse_recipe(json::parse(text), error);
        ASSERT_TRUE(r) << error;
        const auto s = engine::synthesise(*r);
        const std::size_t n = s.size();
        int inside = 0;
        // Stepping by two compares neighbouring samples of one channel, since the channels
        // alternate. The largest such step is the measure for the seam.
        for (std::size_t i = 2; i < n; i += 2) inside = std::max(inside, std::abs(s[i] - s[i - 2]));
        EXPECT_LE(std::abs(s[0] - s[n - 2]), inside + 2) << text;
        const std::size_t edge = 2 * 441;   // 10 ms
        const double whole = rms(s, 0, n);
        // A steady tone faded in linearly from silence over these 10 ms would have about 0.58 of
        // its full level, just under the limit of 0.6.
        EXPECT_GT(rms(s, 0, edge), 0.6 * whole) << text << ": fades in";
        EXPECT_GT(rms(s, n - edge, n), 0.6 * whole) << text << ": fades out";
    }
    // A note still sounding at the end carries on at the start.
    std::string error;
    auto tail = engine::parse_recipe(json::parse(R"({"length": 0.4, "loop": true, "layers": [
        {"wave": "sine", "notes": ". . . A4", "step": 0.1, "sustain": 1, "release": 0.15}]})"),
                                     error);
    ASSERT_TRUE(tail) << error;
    const auto s = engine::synthesise(*tail);
    // The first three steps are rests, so sound here can only come from A4. Its step ends at 0.4
    // s, where the loop ends, and its 0.15 s release is carried round to the start.
    EXPECT_GT(peak(s, 0, 2 * 2205), 0.3);   // the release of A4 in the first 50 ms
}

TEST(Recipes, SynthesisIsRepeatableAndNoiseIsEachSoundsOwn) {
    std::string error;
    auto r = engine::parse_recipe(json::parse(R"({"length": 0.05, "layers": [{"wave": "noise"}]})"), error);
    ASSERT_TRUE(r);
    // The second argument selects the noise: the same number must give identical samples, and a
    // different one must not.
    EXPECT_EQ(engine::synthesise(*r, 3), engine::synthesise(*r, 3));
    EXPECT_NE(engine::synthesise(*r, 3), engine::synthesise(*r, 4));
}

// ---------------------------------------------------------------- the game's sounds

TEST(GameSounds, EveryRecipeIsWellFormedAudibleAndClean) {
    testing_support::LogCapture logs;
    engine::Audio a(std::make_unique<Listening>());
    ASSERT_TRUE(a.load_recipe_file(engine::builtin_data_path("sounds/recipes.json").string()));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    for (const std::string& name : a.sound_names()) {
        const engine::Sound& s = *a.info(a.sound(name));
        ASSERT_TRUE(s.recipe) << name;
        EXPECT_GT(peak(s.samples, 0, s.samples.size()), 0.1) << name << " is barely audible";
        // Counts samples at either limit, −32768 included, because a clipped wave comes to rest
        // there.
        const auto clipped = std::count_if(s.samples.begin(), s.samples.end(),
                                           [](std::int16_t v) { return v >= 32767 || v <= -32767; });
        EXPECT_EQ(clipped, 0) << name << " clips at gain 1";
        if (!s.loop) continue;
        // A loop joins its own start: the step across the seam is no bigger
        // than the largest step inside the sound.
        for (int ch = 0; ch < 2; ++ch) {
            int inside = 0;
            for (std::size_t i = ch + 2; i < s.samples.size(); i += 2)
                inside = std::max(inside, std::abs(s.samples[i] - s.samples[i - 2]));
            // The last two samples are the final pair of channels, so size − 2 + ch is the last
            // sample of channel ch. It is compared with that same channel's first sample.
            const int seam = std::abs(s.samples[ch] - s.samples[s.samples.size() - 2 + ch]);
            EXPECT_LE(seam, inside) << name << " clicks where it loops";
        }
    }
}

TEST(GameSounds, TheNamesTheGameUsesExist) {
    // Names, groups and recipes can be looked up without any backend, so none is given. The result
    // of the load is not checked, as a failed one shows up as missing names below.
    engine::Audio a;
    a.load_recipe_file(engine::builtin_data_path("sounds/recipes.json").string());
    std::vector<std::string> wanted = {
        "fx_button",  "snd_47",          "snd_218",        "snd_achiv",       "snd_win",        "snd_lose",
        "snd_rib",    "snd_destroy",     "snd_perfect",    "snd_gold_collect", "snd_coin_pick_up", "snd_bubble",
        "snd_bubble_pop", "snd_magnet",  "snd_fan",        "snd_lazer",       "snd_torch",      "snd_doppolka",
        "snd_click_even", "snd_click_aeven", "snd_btn_broke", "snd_purch",     "snd_open_chest", "snd_coin_chest_flip",
        "snd_icon_land_1", "snd_icon_land_2", "snd_icon_land_3", "snd_green_hit",
        "snd_coin_launch", "snd_coin_hit", "snd_coin_table"};
    for (int skin : {11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}) {
        wanted.push_back("snd_coin_" + std::to_string(skin) + "_launch");
        wanted.push_back("snd_coin_" + std::to_string(skin) + "_hit");
    }
    for (const std::string& n : wanted) EXPECT_TRUE(a.sound(n)) << n;
    EXPECT_EQ(a.info(a.sound("snd_47"))->group, "music");
    EXPECT_EQ(a.info(a.sound("snd_218"))->group, "music");
    EXPECT_EQ(a.info(a.sound("fx_button"))->group, "sfx");
}

// ---------------------------------------------------------------- the app's audio

TEST(AppAudio, HeadlessRunsRecordOnTheGamesAudio) {
    platform::init_audio(true);
    engine::Audio& a = engine::audio();
    // The cast gives null both for another kind of backend and for none at all, so this proves
    // that the silent one is installed.
    ASSERT_NE(dynamic_cast<platform::SilentAudio*>(a.backend()), nullptr);
    EXPECT_TRUE(a.info(a.sound("fx_button"))->samples.empty());   // nothing heard, nothing made
    // The log is emptied so that the single record expected below can only come from this play.
    platform::clear_audio_log();
    a.play(a.sound("fx_button"), 2, false);
    ASSERT_EQ(platform::audio_log().size(), 1u);
    EXPECT_EQ(platform::audio_log()[0].sound, "fx_button");
    platform::shutdown_audio();
    EXPECT_TRUE(platform::audio_log().empty());
    // The game's Audio outlives its backend: shutdown detaches the backend, and the reference
    // taken earlier can still be asked about it.
    EXPECT_EQ(a.backend(), nullptr);
}

// The mixer opens on SDL's dummy driver (set for the tests); every change goes
// through it without trouble. What it outputs is not observed here.
TEST(AppAudio, TheMixerBackendTakesEveryChange) {
    // Only the presence of the variable is checked, not its value. Without it the test is skipped
    // before any device is opened.
    if (!std::getenv("SDL_AUDIODRIVER")) GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy";
    testing_support::LogCapture logs;
    auto mixer = platform::SdlAudio::open();
    if (!mixer) GTEST_SKIP() << logs.lines().front();
    engine::Audio a(std::move(mixer), 2);
    a.load_recipes(kRecipes);
    // A gain of 5 is the top of the range, so the mixer has to amplify here, while tick below is
    // played quieter than its samples.
    auto hum = a.play(a.sound("hum"), 1, true, 5);
    auto tick = a.play(a.sound("tick"), 1, false, 0.3);
    a.pause(hum);
    a.group_set_gain("sfx", 0.5, 100);
    // Ten frames cover the whole 100 ms group fade, which takes six, and also run past the end of
    // tick.
    for (int f = 1; f <= 10; ++f) a.frame(f);
    a.resume(hum);
    a.play(a.sound("clink"), 2, false);   // takes a channel
    // tick lasted six frames, so this stops a handle that has already ended; that must cause no
    // complaint either.
    a.stop(tick);
    a.stop_all();
    // The mixer is detached before the last check, so anything logged while doing so is counted as
    // well.
    a.use(nullptr);
    EXPECT_TRUE(logs.lines().empty());
}

}  // namespace
