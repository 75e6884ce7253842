// The end of a classic run played in-process: the lose splash and the
// no-coins panel with its buttons by cause, gold and tokens; spending a token,
// the free offers, retry and home; a panel dismissed without help; and the
// restore token beside the counter with its question, its way to the gold
// exchange and its trip to the store.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "meta/exchange_dialog.h"
#include "platform/services/local_services.h"
#include "play_fixture.h"
#include "shell/back.h"
#include "shell/modal.h"
#include "shell/obj_services.h"
#include "shell/obj_btn.h"
#include "shell/tooltip.h"
#include "shot/lose_flow.h"
#include "shot/restore_token.h"

namespace {

using namespace play_test;
using nlohmann::json;
using shell::G;
using shell::gameProgress;

// ---------------------------------------------------------------- helpers

// The analytics of the run land in the local service, where a test can read them.
void record_events(PlayRoom& p) { p.g.set_services(platform::make_local_services({}, p.g.async())); }

const std::vector<json>& events(PlayRoom& p) { return p.g.services().analytics->sent(); }

// Index of the first event with this name and parameters, -1 when none.
int event_at(PlayRoom& p, const std::string& name, const json& params) {
    const auto& e = events(p);
    for (std::size_t i = 0; i < e.size(); ++i)
        if (e[i]["name"] == name && e[i]["params"] == params) return int(i);
    return -1;
}

void tap_at(PlayRoom& p, double x, double y) {
    p.press(x, y);
    p.run(1);
    p.release(x, y);
    p.run(1);
}

// A tap on an instance's middle, then the squash until its click has run.
void tap(PlayRoom& p, const engine::Instance* i) {
    ASSERT_NE(i, nullptr) << "nothing there to tap";
    const engine::Rect b = i->bbox();
    tap_at(p, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
    p.run(10);
}

void back_key(PlayRoom& p) {
    p.g.input().key(engine::Key::Back, true);
    p.run(1);
    p.g.input().key(engine::Key::Back, false);
    p.run(2);
}

template <class T>
T* first(PlayRoom& p) {
    return p.room().first<T>();
}

int scored_coins(PlayRoom& p) {
    int n = 0;
    for (obj_n_coin* c : p.shot_coins()) n += c->_score;
    return n;
}

// Waits for the no-coins panel and the buttons it makes two frames later.
bool panel_with_buttons(PlayRoom& p) {
    return p.run_until([&] { return p.room().exists<obj_no_coins_panel>() && p.room().exists<obj_retry>(); },
                       600) >= 0;
}

// Out of coins by the real rules: a tower of one shows the counter; with the
// counter at 0, a missed shot charges the next coin to -1 at the turn end.
bool run_out_of_coins(PlayRoom& p) {
    build_tower(p, 1, 6);
    if (p.wait_ready() < 0 || !p.counter().visible) return false;
    p.counter().cnt = 0;
    if (!p.shoot(205)) return false;   // short of the shelf: lost on the table
    return p.run_until([&] { return p.room().exists<obj_lose_classic>(); }, 900) >= 0;
}

struct Snapshot {
    std::vector<std::array<double, 3>> coins;
    int points = 0, cnt = 0;
};

// The tower falls: a miss is in the air while four tower coins break, as if
// the shot had knocked them down. What the release saw is returned.
Snapshot knock_down_tower(PlayRoom& p) {
    Snapshot s;
    build_tower(p, 5, 16);
    EXPECT_GE(p.hand().points, 5);
    EXPECT_GE(p.wait_ready(), 0);
    s.points = p.hand().points;
    s.cnt = p.counter().cnt;
    for (obj_n_coin* c : p.shot_coins())
        if (c->_score) s.coins.push_back({c->x, c->y, c->body()->rotation()});
    const int id = p.shoot(205);
    EXPECT_NE(id, 0);
    int broken = 0;
    for (obj_n_coin* c : p.shot_coins())
        if (c->id() != id && c->_score && broken < 4) c->break_coin(), ++broken;
    EXPECT_EQ(broken, 4);
    EXPECT_GE(p.run_until([&] { return p.room().exists<obj_lose_classic>(); }, 900), 0) << "the tower fell";
    return s;
}

// The tower as the snapshot had it: the same coins, where they stood.
void expect_tower_as(PlayRoom& p, const Snapshot& s) {
    ASSERT_GE(p.run_until([&] { return p.all_at_rest(); }, 900), 0);
    std::vector<obj_n_coin*> now;
    for (obj_n_coin* c : p.shot_coins())
        if (c->_score) now.push_back(c);
    ASSERT_EQ(now.size(), s.coins.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        EXPECT_NEAR(now[i]->x, s.coins[i][0], 2) << "coin " << i;
        EXPECT_NEAR(now[i]->y, s.coins[i][1], 2) << "coin " << i;
    }
    EXPECT_EQ(p.hand().destroyedCoins, 0);
}

// ---------------------------------------------------------------- the panel by cause, gold and tokens

TEST(ClassicLose, PanelButtonsFollowCauseGoldAndTokens) {
    struct Case {
        int cause, gold, tokens;
    };
    const Case cases[] = {{0, 0, 0}, {0, 0, 2}, {0, 5, 0}, {0, 5, 2}, {1, 0, 0}, {1, 0, 2}, {1, 5, 0}, {1, 5, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE("cause " + std::to_string(k.cause) + ", gold " + std::to_string(k.gold) + ", tokens " +
                     std::to_string(k.tokens));
        PlayRoom p;
        gameProgress.set("gold", k.gold);
        gameProgress.set("give_5_coins_tokens", k.tokens);
        gameProgress.set("restore_position_tokens", k.tokens);
        if (k.cause == 0) ASSERT_TRUE(run_out_of_coins(p));
        else knock_down_tower(p);

        // The splash names the cause and holds the screen for 3 s, taps doing nothing.
        obj_lose_classic* splash = first<obj_lose_classic>(p);
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->lose_cause, k.cause);
        tap_at(p, 576, 1900);
        EXPECT_TRUE(p.room().exists<obj_lose_classic>());
        EXPECT_FALSE(p.room().exists<obj_no_coins_panel>());
        ASSERT_TRUE(panel_with_buttons(p));
        obj_no_coins_panel& panel = *first<obj_no_coins_panel>(p);
        EXPECT_EQ(panel.create_restore, k.cause);
        EXPECT_FALSE(p.room().exists<obj_lose_classic>());

        // Both mode buttons take the cause's mode, with gold or without, so
        // the heading, icon and offer always name what happened.
        obj_get_more_coins* token = first<obj_get_more_coins>(p);
        obj_get_more_coins_ads* offer = first<obj_get_more_coins_ads>(p);
        ASSERT_NE(token, nullptr);
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(token->_select, k.cause);
        EXPECT_EQ(offer->_select, k.cause);
        EXPECT_EQ(panel.mode(), k.cause) << "the heading and icon drawn";
        EXPECT_EQ(token->visible, k.gold > 0) << "no gold: no token button";
        EXPECT_TRUE(offer->visible);
        EXPECT_EQ(token->y, panel.y - 200);
        EXPECT_EQ(offer->y, panel.y + 200);

        // A buy button only with gold and none of the cause's tokens; it sells that token.
        obj_btn_buy* buy = first<obj_btn_buy>(p);
        ASSERT_EQ(buy != nullptr, k.gold > 0 && k.tokens == 0);
        if (buy) {
            EXPECT_EQ(buy->dialog_number, k.cause);
            EXPECT_EQ(buy->x, p.room().width() / 2.0 + (k.cause == 1 ? 130 : 180));
            EXPECT_EQ(buy->y, panel.token_line());
        }

        // Retry, home and Back remain in front of the panel, and its picture covers them all.
        obj_retry* retry = first<obj_retry>(p);
        ASSERT_NE(retry, nullptr);
        EXPECT_EQ(retry->y, panel.y + 700);
        engine::Instance* back = p.room().first_named("obj_btn_back");
        ASSERT_NE(back, nullptr);
        EXPECT_LT(back->depth, panel.depth);
        const engine::Rect cover = panel.bbox();
        for (const char* type : {"obj_get_more_coins", "obj_get_more_coins_ads", "obj_btn_buy", "obj_retry",
                                 "obj_go_main_menu"})
            for (engine::Instance* b : p.room().all_named(type))
            EXPECT_TRUE(cover.contains(b->bbox().left, b->bbox().top) && cover.contains(b->bbox().right, b->bbox().bottom))
                << b->object_name() << " sticks out of the panel, where a press closes it";
    }
}

// ---------------------------------------------------------------- spending a token

TEST(ClassicLose, FiveShotTokenAddsFiveAndTheNextCoinFliesIn) {
    PlayRoom p;
    gameProgress.set("gold", 3);
    gameProgress.set("give_5_coins_tokens", 1);
    ASSERT_TRUE(run_out_of_coins(p));
    ASSERT_TRUE(panel_with_buttons(p));
    EXPECT_EQ(p.counter().cnt, -1);

    tap(p, first<obj_get_more_coins>(p));
    EXPECT_FALSE(p.room().exists<obj_no_coins_panel>());
    EXPECT_FALSE(p.room().exists<obj_get_more_coins_ads>());
    EXPECT_FALSE(p.room().exists<obj_retry>());
    EXPECT_FALSE(p.room().exists<shell::obj_scr_block>());
    EXPECT_EQ(gameProgress.num("give_5_coins_tokens"), 0);
    EXPECT_EQ(first<shell::obj_btn_back>(p)->coinx5_used, 1);
    EXPECT_EQ(G().stat["Spend_x5_coin"]["classic"], json(1.0));
    const auto saved = shell::read_progress_file();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ((*saved)["give_5_coins_tokens"], json(0)) << "the spend is saved at once";

    // The turn end runs again and charges the next coin: 4 shots left, shown as 4.
    ASSERT_GE(p.wait_ready(), 0);
    EXPECT_EQ(p.counter().cnt, 3);
    EXPECT_FALSE(p.room().exists<obj_lose_classic>());
}

TEST(ClassicLose, RebuildTokenRestoresTheTowerAndItsCounterAfterExchangingGold) {
    PlayRoom p;
    gameProgress.set("gold", 2);
    gameProgress.set("restore_position_tokens", 0);
    const Snapshot s = knock_down_tower(p);
    ASSERT_TRUE(panel_with_buttons(p));
    EXPECT_LT(scored_coins(p), int(s.coins.size()));
    EXPECT_EQ(p.hand().points, s.points) << "the panel shows the height before the fall";

    // No token: the token button passes the tap to the buy button, which
    // opens the exchange of rebuild tokens and hides the token button.
    tap(p, first<obj_get_more_coins>(p));
    meta::obj_dialog_panel* dialog = first<meta::obj_dialog_panel>(p);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->dialog_number, 1);
    EXPECT_FALSE(first<obj_get_more_coins>(p)->visible);
    ASSERT_TRUE(p.room().exists<obj_no_coins_panel>());

    // The free offer refuses presses while the exchange is open (pressed at
    // its end, clear of the dialog's OK, which stands over its middle).
    p.run(5);
    const obj_get_more_coins_ads& offer = *first<obj_get_more_coins_ads>(p);
    tap_at(p, offer.x - 240, offer.y);
    p.run(10);
    EXPECT_EQ(offer.down, 0);
    ASSERT_TRUE(p.room().exists<obj_no_coins_panel>());
    ASSERT_TRUE(p.room().exists<meta::obj_dialog_panel>());
    EXPECT_LT(scored_coins(p), int(s.coins.size())) << "no rebuild was granted";

    // OK buys one step: 1 gold for 3 tokens; the buy button goes, the token button comes back.
    ASSERT_GE(p.run_until([&] { return p.room().exists<meta::obj_btn_ok>(); }, 10), 0);
    tap(p, first<meta::obj_btn_ok>(p));
    EXPECT_FALSE(p.room().exists<meta::obj_dialog_panel>());
    EXPECT_EQ(gameProgress.num("restore_position_tokens"), 3);
    EXPECT_EQ(gameProgress.num("gold"), 1);
    EXPECT_FALSE(p.room().exists<obj_btn_buy>());
    ASSERT_TRUE(p.room().exists<obj_no_coins_panel>());
    obj_get_more_coins* token = first<obj_get_more_coins>(p);
    ASSERT_TRUE(token->visible);

    // Now it spends the token: the tower as it stood at the last release, the counter as it was then.
    tap_at(p, token->x, token->y);
    ASSERT_GE(p.run_until([&] { return !p.room().exists<obj_no_coins_panel>(); }, 12), 0);
    EXPECT_EQ(p.counter().cnt, s.cnt) << "the counter as it stood at the release";
    EXPECT_EQ(gameProgress.num("restore_position_tokens"), 2);
    EXPECT_EQ(first<shell::obj_btn_back>(p)->rst_used, 1);
    EXPECT_EQ(G().stat["Spend_restore_tower"]["classic"], json(1.0));
    EXPECT_EQ(p.hand().points, s.points);
    expect_tower_as(p, s);
    ASSERT_GE(p.wait_ready(), 0);
    EXPECT_EQ(p.counter().cnt, s.cnt - 1) << "the turn end charges the next coin from the restored count";
}

// ---------------------------------------------------------------- the free offers

TEST(ClassicLose, FreeOffersGrantAtOnceAndCloseThePanel) {
    for (int offer : {0, 1}) {
        SCOPED_TRACE("offer " + std::to_string(offer));
        PlayRoom p;
        record_events(p);
        gameProgress.set("gold", 0);
        Snapshot s;
        if (offer == 0) ASSERT_TRUE(run_out_of_coins(p));
        else s = knock_down_tower(p);
        ASSERT_TRUE(panel_with_buttons(p));
        obj_get_more_coins_ads& button = *first<obj_get_more_coins_ads>(p);
        ASSERT_EQ(button._select, offer);

        // The click runs at the end of the squash; the grant comes in that same frame.
        tap_at(p, button.x, button.y);
        ASSERT_GE(p.run_until([&] { return !p.room().exists<obj_no_coins_panel>(); }, 12), 0);
        for (const char* gone : {"obj_get_more_coins", "obj_get_more_coins_ads", "obj_retry", "obj_go_main_menu",
                                 "obj_btn_buy", "obj_scr_block"})
            EXPECT_EQ(p.room().first_named(gone), nullptr) << gone;
        const std::string reason = offer == 1 ? "out_of_tower" : "out_of_coins";
        // A record below 5 sends the first-step copy first (one coin here);
        // a record of 5 (the fallen tower's) only the plain one.
        const int first_step = event_at(p, "first_step", {{"classic", {{"reward", reason}}}});
        const int plain = event_at(p, "classic", {{"reward", reason}});
        ASSERT_GE(plain, 0);
        if (gameProgress.num("coinsRecord") < 5) EXPECT_GE(first_step, 0);
        else EXPECT_EQ(first_step, -1);
        EXPECT_GT(plain, first_step);
        if (offer == 0) {
            EXPECT_EQ(p.counter().cnt, 4);
            EXPECT_GE(event_at(p, "reward_video", {{"plus_5_token", ""}}), 0);
            EXPECT_EQ(G().stat["x5_coin"]["ads"], json(1.0));
            ASSERT_GE(p.wait_ready(), 0);
            EXPECT_EQ(p.counter().cnt, 3) << "the next coin is charged: 4 shots shown";
        } else {
            EXPECT_EQ(p.counter().cnt, s.cnt);
            EXPECT_GE(event_at(p, "reward_video", {{"restore_token", ""}}), 0);
            EXPECT_EQ(G().stat["restore_tower"]["ads"], json(1.0));
            expect_tower_as(p, s);
        }
    }
}

// ---------------------------------------------------------------- retry and home

TEST(ClassicLose, RetryWaitsThreeSecondsThenStartsAFreshRoom) {
    PlayRoom p;
    record_events(p);
    ASSERT_TRUE(run_out_of_coins(p));
    ASSERT_TRUE(panel_with_buttons(p));
    const int old_hand = p.hand().id();
    obj_retry& retry = *first<obj_retry>(p);

    // 2.9 s after it came: refused.
    p.run(174 - (180 - retry.countdown));
    ASSERT_GT(retry.countdown, 0);
    tap_at(p, retry.x, retry.y);
    p.run(10);
    ASSERT_TRUE(p.room().exists<obj_no_coins_panel>());
    EXPECT_EQ(p.hand().id(), old_hand);

    ASSERT_GE(p.run_until([&] { return retry.countdown == 0; }, 20), 0);
    tap_at(p, retry.x, retry.y);
    p.run(12);
    EXPECT_NE(p.hand().id(), old_hand) << "the room started again";
    EXPECT_FALSE(p.room().exists<obj_no_coins_panel>());
    EXPECT_TRUE(p.shot_coins().empty());
    EXPECT_FALSE(p.counter().visible);
    EXPECT_EQ(p.counter().cnt, 3);
    EXPECT_EQ(p.hand().points, 0);
    EXPECT_EQ(G()._play_pers, 0);
    const int first_step = event_at(p, "first_step", {{"classic", {{"tap_again", "out_of_coins"}}}});
    EXPECT_GE(first_step, 0);
    EXPECT_GT(event_at(p, "classic", {{"tap_again", "out_of_coins"}}), first_step);
    ASSERT_GE(p.wait_ready(), 0) << "and it plays";
}

TEST(ClassicLose, HomeClosesThePanelAndGoesToTheMainMenu) {
    PlayRoom p;
    ASSERT_TRUE(run_out_of_coins(p));
    ASSERT_TRUE(panel_with_buttons(p));
    G()._play_pers = 1;
    tap(p, first<obj_go_main_menu>(p));
    p.run(2);
    EXPECT_EQ(p.room().name(), "room_main_menu");
    EXPECT_EQ(G()._play_pers, 0) << "closing the panel ends the keep-alive";
}

// ---------------------------------------------------------------- a panel dismissed without help

// Out of coins is the counter at -1 or below: a panel closed by a tap
// outside it gives no free coin; each turn end loses again.
TEST(ClassicLose, PanelClosedOutsideGivesNoFreeCoins) {
    PlayRoom p;
    ASSERT_TRUE(run_out_of_coins(p));
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(panel_with_buttons(p));
        ASSERT_FALSE(first<obj_no_coins_panel>(p)->bbox().contains(20, 1024));
        tap_at(p, 20, 1024);
        EXPECT_FALSE(p.room().exists<obj_no_coins_panel>()) << "a tap outside closes the panel";
        ASSERT_GE(p.run_until([&] { return p.room().exists<obj_lose_classic>(); }, 60), 0)
            << "the next turn end loses again";
        EXPECT_LE(p.counter().cnt, -1) << "still out of coins";
        EXPECT_EQ(p.hand().coin.get(), nullptr) << "no coin was handed";
        EXPECT_FALSE(p.room().exists<obj_fake_coin_controller>());
        const std::size_t coins = p.shot_coins().size();
        p.shoot(265, -100);
        EXPECT_EQ(p.shot_coins().size(), coins) << "nothing to shoot";
    }
    // Back from the panel leaves the run for the main menu.
    ASSERT_TRUE(panel_with_buttons(p));
    back_key(p);
    EXPECT_EQ(p.room().name(), "room_main_menu");
}

// ---------------------------------------------------------------- the restore token

// Starts classic holding restore tokens (the button shows only for a run
// that started with one).
struct TokenRoom : PlayRoom {
    explicit TokenRoom(int tokens)
        : PlayRoom("room_play", [tokens](engine::Game&) { gameProgress.set("restore_position_tokens", tokens); }) {}
    obj_restore_token& token() { return *room().first<obj_restore_token>(); }
};

std::string open_tooltip_text(PlayRoom& p) {
    for (shell::obj_tooltip_big* t : p.room().all<shell::obj_tooltip_big>()) return t->drw_text;
    return "";
}

void close_tooltips(PlayRoom& p) {
    shell::close_tooltips();
    p.run(1);
}

// A shot gesture that starts at (x, y): a pull of 265 px over ten frames.
void drag_on(PlayRoom& p, double x, double y) {
    p.press(x, y);
    p.run(1);
    for (int i = 1; i <= 10; ++i) {
        p.move(x - 10 * i, y + 26.5 * i);
        p.run(1);
    }
    p.release(x - 100, y + 265);
    p.run(1);
}

// A tower of two, then a miss: the release kept the two in the snapshot.
Snapshot tower_then_miss(PlayRoom& p) {
    build_tower(p, 2, 8);
    EXPECT_GE(p.wait_ready(), 0);
    Snapshot s;
    s.points = p.hand().points;
    s.cnt = p.counter().cnt;
    for (obj_n_coin* c : p.shot_coins())
        if (c->_score) s.coins.push_back({c->x, c->y, c->body()->rotation()});
    EXPECT_NE(p.shoot(205), 0);
    return s;
}

TEST(RestoreToken, WithATokenTheQuestionThenOkRebuildsTheLastShot) {
    {
        // Before any coin scored the snapshot is empty: nothing to restore.
        TokenRoom p(1);
        ASSERT_TRUE(p.token().visible);
        ASSERT_GE(p.wait_ready(), 0);
        ASSERT_NE(p.shoot(205), 0);
        ASSERT_GE(p.wait_ready(), 0);
        ASSERT_TRUE(p.hand().coinsX.empty());
        tap(p, &p.token());
        EXPECT_FALSE(p.room().exists<obj_restore_dialog>());
        EXPECT_EQ(open_tooltip_text(p), shell::txt("noth_r"));
        EXPECT_EQ(gameProgress.num("restore_position_tokens"), 1);
    }
    TokenRoom p(1);
    const Snapshot s = tower_then_miss(p);

    // While the missed coin is still on its way: wait.
    tap(p, &p.token());
    EXPECT_FALSE(p.room().exists<obj_restore_dialog>());
    EXPECT_EQ(open_tooltip_text(p), shell::txt("wiat_c"));
    close_tooltips(p);

    ASSERT_GE(p.wait_ready(), 0);
    tap(p, &p.token());
    obj_restore_dialog* dialog = first<obj_restore_dialog>(p);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(p.token().used, 1);
    EXPECT_TRUE(shell::obj_btn::behind_modal_blocker(p.token()));
    EXPECT_TRUE(shell::obj_btn::behind_modal_blocker(*p.room().first_named("obj_btn_back")));
    EXPECT_GE(p.room().all<shell::obj_scr_block>().size(), 1u);

    // A shot gesture on the question launches nothing.
    obj_n_coin* waiting = p.hand().coin.get();
    ASSERT_NE(waiting, nullptr);
    drag_on(p, dialog->x, dialog->y - 100);
    EXPECT_EQ(waiting->shot_done, 0);
    ASSERT_TRUE(p.room().exists<obj_restore_dialog>());

    tap(p, first<obj_btn_restore_rst>(p));
    EXPECT_FALSE(p.room().exists<obj_restore_dialog>());
    EXPECT_FALSE(p.room().exists<shell::obj_scr_block>());
    EXPECT_EQ(G().help_hend, 0);
    EXPECT_EQ(gameProgress.num("restore_position_tokens"), 0);
    EXPECT_EQ(first<shell::obj_btn_back>(p)->rst_used, 1);
    EXPECT_EQ(p.hand().points, s.points);
    EXPECT_EQ(p.counter().cnt, s.cnt);
    expect_tower_as(p, s);

    // The same shot cannot be restored twice; the button stays for the run.
    ASSERT_GE(p.wait_ready(), 0);
    ASSERT_TRUE(p.token().visible);
    tap(p, &p.token());
    EXPECT_FALSE(p.room().exists<obj_restore_dialog>());
    EXPECT_FALSE(p.room().exists<meta::obj_dialog_panel>());
    EXPECT_EQ(open_tooltip_text(p), shell::txt("noth_r"));
}

TEST(RestoreToken, TheQuestionOpensOnceEveryCoinRestsAlsoDuringThePostShotWait) {
    TokenRoom p(1);
    const Snapshot s = tower_then_miss(p);
    // Every coin at rest, the post-shot wait still counting down.
    ASSERT_GE(p.run_until([&] { return p.hand().all_stop == 1 && p.hand().wait_after_shot_t < 18; }, 900), 0);
    ASSERT_EQ(p.hand().ex_coin, 0) << "the turn has not ended yet";
    p.press(p.token().x, p.token().y);
    p.run(1);
    p.release(p.token().x, p.token().y);
    p.run(10);
    ASSERT_TRUE(p.room().exists<obj_restore_dialog>());
    EXPECT_NE(open_tooltip_text(p), shell::txt("wiat_c"));

    // OK: the tower of the last release, and the turn that was ending hands
    // the next coin, charged from the counter as it stood then.
    tap(p, first<obj_btn_restore_rst>(p));
    EXPECT_EQ(p.hand().points, s.points);
    expect_tower_as(p, s);
    ASSERT_GE(p.wait_ready(), 0);
    EXPECT_EQ(p.counter().cnt, s.cnt - 1);
    EXPECT_EQ(p.hand().points, s.points);
}

TEST(RestoreToken, NotNowKeepsTheTokenAndTheShotRestorable) {
    TokenRoom p(1);
    tower_then_miss(p);
    ASSERT_GE(p.wait_ready(), 0);
    tap(p, &p.token());
    ASSERT_TRUE(p.room().exists<obj_restore_dialog>());
    tap(p, first<obj_btn_restore_con>(p));
    EXPECT_FALSE(p.room().exists<obj_restore_dialog>());
    EXPECT_EQ(p.token().used, 0);
    EXPECT_EQ(gameProgress.num("restore_position_tokens"), 1);
    // A release outside the question also closes it, and the back key does too.
    tap(p, &p.token());
    ASSERT_TRUE(p.room().exists<obj_restore_dialog>());
    tap_at(p, 576, 120);
    EXPECT_FALSE(p.room().exists<obj_restore_dialog>());
    EXPECT_EQ(p.token().used, 0);
    tap(p, &p.token());
    ASSERT_TRUE(p.room().exists<obj_restore_dialog>());
    back_key(p);
    EXPECT_EQ(p.room().name(), "room_play") << "the key closes the question, not the run";
    EXPECT_EQ(p.token().used, 0);
    p.run(30);
    EXPECT_FALSE(p.room().exists<obj_restore_dialog>());
    EXPECT_EQ(gameProgress.num("restore_position_tokens"), 1);
}

// With gold and no token the button opens the exchange of rebuild tokens,
// behind its dimming layer from its very first frame.
TEST(RestoreToken, WithGoldTheExchangeStandsBehindABlocker) {
    TokenRoom p(1);
    tower_then_miss(p);
    ASSERT_GE(p.wait_ready(), 0);
    gameProgress.set("restore_position_tokens", 0);
    gameProgress.set("gold", 4);

    const engine::Rect b = p.token().bbox();
    tap_at(p, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
    ASSERT_GE(p.run_until([&] { return p.room().exists<meta::obj_dialog_panel>(); }, 12), 0);
    meta::obj_dialog_panel& dialog = *first<meta::obj_dialog_panel>(p);
    EXPECT_EQ(dialog.dialog_number, 1);
    auto* block = dynamic_cast<shell::obj_scr_block*>(dialog.block.get());
    EXPECT_NE(block, nullptr) << "the dialog has its dimming layer the frame it opens";
    if (block) {
        EXPECT_GT(block->depth, dialog.depth) << "the layer stands behind the dialog";
    }
    EXPECT_TRUE(shell::obj_btn::behind_modal_blocker(p.token()));
    EXPECT_TRUE(shell::obj_btn::behind_modal_blocker(p.hand()));

    // At once, before the dialog has run a frame of its own: a shot gesture
    // that starts on the dialog, and presses on the token button.
    obj_n_coin* waiting = p.hand().coin.get();
    ASSERT_NE(waiting, nullptr);
    drag_on(p, dialog.x, dialog.y - 250);
    EXPECT_EQ(waiting->shot_done, 0) << "no coin launched from behind the dialog";
    ASSERT_TRUE(p.room().exists<meta::obj_dialog_panel>());

    // A press held on the token button opens no second dialog.
    const engine::Rect tb = p.token().bbox();
    p.press((tb.left + tb.right) / 2, (tb.top + tb.bottom) / 2);
    for (int i = 0; i < 15; ++i) {
        p.run(1);
        EXPECT_EQ(p.room().all<meta::obj_dialog_panel>().size(), 1u) << "no second dialog";
    }
    EXPECT_EQ(p.token().down, 0) << "the press never reached the button";
    EXPECT_FALSE(p.room().exists<obj_restore_dialog>());

    // Its release outside closes the dialog; the layer goes with it, the
    // press stays refused, and the hand plays again.
    p.release((tb.left + tb.right) / 2, (tb.top + tb.bottom) / 2);
    p.run(12);
    EXPECT_FALSE(p.room().exists<meta::obj_dialog_panel>());
    EXPECT_FALSE(p.room().exists<shell::obj_scr_block>());
    EXPECT_EQ(gameProgress.num("gold"), 4);
    ASSERT_GE(p.wait_ready(), 0);
    EXPECT_NE(p.shoot(265, -100), 0);
}

TEST(RestoreToken, NoGoldNoTokenTooltipOrTheStoreAndBackIntoTheRun) {
    {
        // The store not open yet: the tooltip says so.
        TokenRoom p(1);
        tower_then_miss(p);
        ASSERT_GE(p.wait_ready(), 0);
        gameProgress.set("restore_position_tokens", 0);
        gameProgress.set("gold", 0);
        gameProgress.set("Room_1", 0);
        tap(p, &p.token());
        EXPECT_EQ(p.room().name(), "room_play");
        EXPECT_EQ(open_tooltip_text(p), shell::txt("no_mon"));
        EXPECT_FALSE(p.room().exists<meta::obj_dialog_panel>());
    }
    TokenRoom p(1);
    tower_then_miss(p);
    ASSERT_GE(p.wait_ready(), 0);
    gameProgress.set("restore_position_tokens", 0);
    gameProgress.set("gold", 0);
    gameProgress.set("Room_1", 3);
    // The game's controller lives from the start and the store relies on it
    // (its what's-new panel has been seen).
    gameProgress.set("v_28", 1);
    shell::ensure_services();
    p.run(1);
    ASSERT_FALSE(p.room().exists<shell::obj_scr_block>());
    const int hand = p.hand().id(), points = p.hand().points, cnt = p.counter().cnt;
    std::vector<std::array<double, 3>> coins;
    for (obj_n_coin* c : p.shot_coins()) coins.push_back({double(c->id()), c->x, c->y});

    tap(p, &p.token());
    p.run(2);
    ASSERT_EQ(p.room().name(), "room_store");
    EXPECT_EQ(G()._play_pers, 1);
    EXPECT_EQ(G().store_select, 2) << "the store opens on its coins";

    back_key(p);
    p.run(2);
    ASSERT_EQ(p.room().name(), "room_play");
    EXPECT_EQ(p.hand().id(), hand) << "the kept room, not a new one";
    EXPECT_EQ(p.hand().points, points);
    EXPECT_EQ(p.counter().cnt, cnt);
    const std::vector<obj_n_coin*> now = p.shot_coins();
    ASSERT_EQ(now.size(), coins.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        EXPECT_EQ(now[i]->id(), int(coins[i][0]));
        EXPECT_NEAR(now[i]->x, coins[i][1], 1);
        EXPECT_NEAR(now[i]->y, coins[i][2], 1);
    }
    ASSERT_GE(p.wait_ready(), 0);
    EXPECT_NE(p.shoot(265, -100), 0) << "and the run goes on";
}

}  // namespace
