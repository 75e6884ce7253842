// The arcade's decision and win bookkeeping: stars, the star total and its
// series, the first-pass and run achievements, and the next stage's check.
#include "arcade_fixture.h"

namespace arcade_test {
namespace {

// An achievement's progress is stored as a percentage under its id plus "_progress"; the tests
// below take 100 or more as complete.
double progress_of(const std::string& id) { return gameProgress.num(id + "_progress"); }

// GoogleTest builds a new fixture object for each test, so the ArcadeGame base is constructed
// again each time. The tests call the arcade functions directly and read the results back from
// gameProgress and G(), without playing a level.
class ArcadeRules : public ::testing::Test, public ArcadeGame {
protected:
    void SetUp() override { enter("room_settings"); }
};

TEST_F(ArcadeRules, TheDecisionGivesStarsByCoinsKept) {
    // goals is the number still to fill and cnt the coins left. With no goals left, stars are cnt
    // + 1 and at least 1, so cnt 2 gives 3 and cnt -1 still gives 1. With goals left, cnt 0
    // decides nothing yet; the loss comes at -1.
    struct Case {
        double goals;
        int cnt;
        bool win, lose;
        int stars;
    } cases[] = {
        {0, 2, true, false, 3},  {0, 1, true, false, 2},   {0, 0, true, false, 1},
        {1, -1, false, true, 0}, {0, -1, true, false, 1},  // every goal filled wins even below 0
        {2, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        const arcade::Outcome o = arcade::decide(c.goals, c.cnt);
        EXPECT_EQ(o.win, c.win) << c.goals << " " << c.cnt;
        EXPECT_EQ(o.lose, c.lose) << c.goals << " " << c.cnt;
        EXPECT_EQ(o.stars, c.stars) << c.goals << " " << c.cnt;
    }
}

TEST_F(ArcadeRules, AReplayWithFewerStarsKeepsTheBestAndGrantsNothing) {
    passed(3);
    gameProgress.set("no_lose_level", 2);
    // A nonzero start value, so that the reset to -1 below can be seen.
    G().ark_in_a_row = 4;
    const arcade::WinResult w = arcade::record_win(2, 2);
    EXPECT_EQ(w.reward, 0);
    EXPECT_EQ(gameProgress.num("Room_2"), 3);
    EXPECT_EQ(G().ark_in_a_row, -1);
    EXPECT_EQ(gameProgress.num("no_lose_level"), 2);
}

TEST_F(ArcadeRules, RaisingOneStarToThreeMovesTheCollectSeries) {
    // Four levels at one star each make a total of 4; raising level 3 to three stars makes it 6.
    // The series move by the rise alone: 2 of 20 stars is 10 percent, where the whole total would
    // give 30.
    passed(4, 1);
    G().ark_in_a_row = 0;
    arcade::record_win(3, 3);
    EXPECT_DOUBLE_EQ(progress_of("Collect_20stars"), 10);
    EXPECT_DOUBLE_EQ(progress_of("Collect_40stars"), 5);
    EXPECT_DOUBLE_EQ(progress_of("Collect_60stars"), 10.0 / 3);
    EXPECT_DOUBLE_EQ(progress_of("Collect_100stars"), 2);
    EXPECT_EQ(gameProgress.num("no_lose_level"), 1);
    EXPECT_EQ(G().ark_in_a_row, 1);
    EXPECT_EQ(gameProgress.num("starRecord"), 6);
}

TEST_F(ArcadeRules, ThirtyTwoStarRisesCompleteSixtyStarsAtSixty) {
    for (int n = 1; n <= 30; ++n) {
        arcade::record_win(n, 2);
        // 29 wins of two stars make 58, about 96.7 percent. Each win is worth 10/3 percent, which
        // has no exact binary form, so a plain sum of thirty could end just under 100.
        if (n == 29) { EXPECT_LT(progress_of("Collect_60stars"), 100); }
    }
    EXPECT_EQ(arcade::star_total(), 60);
    EXPECT_GE(progress_of("Collect_60stars"), 100) << "reached exactly at the 60th star";
}

TEST_F(ArcadeRules, FirstPassesOpenTheOtherModesInTurn) {
    struct Case {
        int pass;
        const char* id;
    } cases[] = {{1, "show_unlock_achiev"}, {1, "show_unlock_store"}, {3, "show_unlock_well"},
                 {6, "show_unlock_classic"}, {12, "show_unlock_battle"}};
    for (int n = 1; n <= 12; ++n) {
        // Checked on both sides of the win, so an unlock that comes a pass early or late fails.
        // Levels are won in order, which makes n both the level and the number of first passes.
        for (const Case& c : cases)
            if (c.pass == n) { EXPECT_LT(progress_of(c.id), 100) << c.id << " before pass " << n; }
        EXPECT_EQ(arcade::record_win(n, 3).reward, 1);
        for (const Case& c : cases)
            if (c.pass == n) { EXPECT_GE(progress_of(c.id), 100) << c.id << " at pass " << n; }
    }
    EXPECT_EQ(G().comp_levels_per_ses, 12);
}

TEST_F(ArcadeRules, TheNinthLevelChecksTheNextStageOnEveryWin) {
    passed(8);
    gameProgress.set("coinsRecord", 7);
    const arcade::WinResult first = arcade::record_win(9, 3);
    EXPECT_EQ(progress_of("openStage2"), 0) << "a record of 7 opens nothing";
    EXPECT_EQ(G().arcade_complite, 1) << "the first pass asks the map to present stage 2";
    EXPECT_EQ(first.banner_stage, 1);
    gameProgress.set("coinsRecord", 8);
    // Cleared by hand because the first pass set it; otherwise the last check could not tell what
    // the replay did.
    G().arcade_complite = 0;
    const arcade::WinResult replay = arcade::record_win(9, 3);
    EXPECT_EQ(replay.reward, 0);
    EXPECT_GE(progress_of("openStage2"), 100) << "the next win after a record of 8 opens it";
    EXPECT_EQ(G().arcade_complite, 0) << "a replay asks for no presentation";
}

TEST_F(ArcadeRules, TheLastLevelChecksNoFurtherStage) {
    passed(53);
    gameProgress.set("online_win", 50);
    arcade::record_win(54, 3);
    EXPECT_EQ(gameProgress.num("Room_54"), 3);
    EXPECT_EQ(G().arcade_complite, 0);
    // The key itself must be absent: a stored progress of 0 would fail here too.
    EXPECT_FALSE(gameProgress.has("openStage7_progress"));
}

TEST_F(ArcadeRules, ALossEndsTheRunOfWins) {
    for (int n = 1; n <= 3; ++n) arcade::record_win(n, 3);
    EXPECT_EQ(gameProgress.num("no_lose_level"), 3);
    EXPECT_GE(progress_of("Oneattempt_3lvls"), 100);
    arcade::record_loss();
    // Two wins after the loss count as 2, not 5. Had the run gone on, level 4 would have been its
    // fourth win and moved Oneattempt_4lvls.
    for (int n = 4; n <= 5; ++n) arcade::record_win(n, 3);
    EXPECT_EQ(gameProgress.num("no_lose_level"), 2);
    EXPECT_EQ(progress_of("Oneattempt_4lvls"), 0);
}

}  // namespace
}  // namespace arcade_test
