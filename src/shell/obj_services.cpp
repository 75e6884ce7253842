/*
 * Prepares the run's shared state and then serves requests against it. Creation loads the tables,
 * resets the session globals, asks for the store catalogue and runs the registered start steps.
 * Replies come back later through on_async, where the id kept in store_request picks out the
 * catalogue's answer. User event 2 reloads the tables and the store, and event 4 pays out the
 * offer held in current_reward. Start steps must be registered before the controller is created,
 * while grants are looked up at payout.
 */
#include "shell/obj_services.h"

#include <map>

#include "engine/game.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "meta/granting.h"
#include "meta/store_catalogue.h"
#include "shell/analytics.h"
#include "shell/builtin_tables.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/statistics.h"

namespace shell {

REGISTER_OBJECT(obj_services);

using engine::game;
using nlohmann::json;

namespace {

// Date-times are counted in days here, so this is 5 / 1440, about 0.00347, and can be added
// straight to current_datetime().
constexpr double kFreeRowCoolDownDays = 5.0 / (24 * 60);   // 5 minutes

// The map is built on the first call, so a grant can be registered during static initialisation,
// whatever order the source files are initialised in. start_steps() relies on the same rule.
std::map<int, std::function<void()>>& offer_grants() {
    static std::map<int, std::function<void()>> grants;
    return grants;
}

// A field of a platform answer; null when the answer is not a map or lacks it.
json field(const json& answer, const char* key) {
    if (!answer.is_object()) return json();
    auto it = answer.find(key);
    return it != answer.end() ? *it : json();
}

std::vector<std::function<void()>>& start_steps() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

}  // namespace

// Registering a code again replaces its earlier grant.
void set_free_offer_grant(int code, std::function<void()> grant) { offer_grants()[code] = std::move(grant); }

void add_services_start_step(std::function<void()> step) { start_steps().push_back(std::move(step)); }

obj_services* services_controller() {
    engine::Game* g = engine::Game::current();
    // Null as long as there is no game or no current room, so callers may ask at any time.
    return g && g->has_current_room() ? g->room().first<obj_services>() : nullptr;
}

obj_services& ensure_services() {
    if (obj_services* s = services_controller()) return *s;
    return game().room().create<obj_services>(0, 0, 0);
}

// ---------------------------------------------------------------- creation

void obj_services::on_create() {
    persistent = true;
    visible = false;
    Globals& v = G();
    engine::Game& g = game();
    const engine::DeviceProfile& device = g.services().device;

    send_event("main_menu", "enter");
    v.ach_btn_start_blink = 0;
    v.game_version = "v_28";

    meta::load_reward_table();
    load_level_and_decoration_tables();
    meta::sdat = json();   // the readers load the cached catalogue when they need it

    v.currentStage = 0;
    v.ark_in_a_row = -1;
    v.comp_levels_per_ses = 0;
    v.allArkadeComplited = 0;
    v.arcade_complite = 0;
    v.Playsession = 0;
    v.reward_video = 1;
    v.classick_push = v.multi_push = v.mod_push = v.well_push = 0;
    v.store_push = 0;
    v.store_item_name.clear();
    v.store_select = 0;
    v.reward_for_ads = 0;
    v.new_coin_skin.clear();
    v.new_hand_skin.clear();
    v.new_room_skin.clear();
    v.well_level = v.well_levels = 0;
    v.well_shift = v.well_reward_count = 0;
    v.well_pick_up_item = 0;
    v.well_pick_up_items = {"obj_fire", "obj_pick_up_well_try_coin", "obj_pick_up_arcade_star", "obj_pick_up_arcade_coin"};
    v.joystick_dir = {"right", "left"};
    v.remoute_well_type = 0;
    v.ark_night = {4, 8, 13, 17, 22, 26, 31, 35, 40, 44, 49, 53};

    // Written only when the key is missing, so a saved choice of mode survives the start.
    if (!gameProgress.has("game_mod")) gameProgress.set("game_mod", 0);

    load_well_and_pick_up_tables();
    stat_load();
    if (device.os == "windows") gameProgress.set("PlayerName", "WiUser");

    request_catalogue();

    // The fetch is only started here. Its result arrives in on_async and may replace the 0 given
    // to remoute_well_type above.
    if (device.os == "android" && g.services().remote_config) {
        g.services().remote_config->set_defaults({{"well_type", 0}});
        g.services().remote_config->fetch();
    }

    open_whats_new();
    mark_opened_stages();

    // The steps run last, so they find the globals reset, the tables loaded and the statistics
    // read.
    for (auto& step : start_steps()) step();
}

void obj_services::request_catalogue() {
    engine::Game& g = game();
    if (!g.services().device.network) {
        engine::log_line("store: no network; the store uses the cached catalogue");
        enable = 0;
        return;
    }
    const std::string url = meta::store_catalogue_url(engine::setting_text("catalogue_host"), g.services().device);
    if (url.empty() || !g.services().http) {
        enable = 0;
        return;
    }
    // Only the request's id is kept; on_async compares it with the id in each HTTP answer.
    store_request = g.services().http->get(url, engine::setting_number("catalogue_timeout_seconds", 10));
}

void obj_services::open_whats_new() {
    const std::string& version_key = G().game_version;
    if (gameProgress.num("firstEnterMenu", 0) == 0) {
        // A new player never sees the panel of the version they started with.
        gameProgress.set(version_key, 1);
        return;
    }
    // Any non-zero value under the version's own key means the panel is not due, so a new version
    // string makes it due again.
    if (gameProgress.num(version_key, 0) != 0) return;
    const engine::TypeInfo* t = engine::TypeRegistry::get().find("obj_whats_new");
    if (!t || !t->make) {
        engine::log_line("services: the what's-new panel is due but not in the game yet");
        return;
    }
    engine::Room& r = room();
    // The panel's width is known only once it exists, so it is created at x 0 and then moved: a
    // 900 px wide panel starts at x -900.
    if (engine::Instance* panel = r.create_named("obj_whats_new", 0, r.height() / 2.0, -300))
        panel->x = -panel->sprite_width();
}

// Counts the passed levels wherever they lie, not just an unbroken run. Nine passes open nothing,
// since 9 > 9 fails; the tenth marks stage 2, and 19 passes mark stages 2 and 3. The marks are
// written again at each creation.
void obj_services::mark_opened_stages() {
    int passed = 0;
    for (int n = 1; n <= G().stage_count * 9; ++n)
        if (gameProgress.num("Room_" + std::to_string(n), 0) > 0) ++passed;
    for (int stage = 2; stage <= 6; ++stage)
        if (passed > (stage - 1) * 9) gameProgress.set("openStage" + std::to_string(stage) + "_progress", -2);
}

// ---------------------------------------------------------------- every frame

void obj_services::step() {
    // Runs ahead of the early returns below, so the statistics get their frame in every room and
    // build.
    stat_frame();
    engine::Input& in = game().input();
    // The developers' shortcuts into the chunk editor and the test room. In
    // the editor rooms E is the scale modifier: leaving would lose the edit.
    const bool w = in.key_pressed(engine::Key::W), e = in.key_pressed(engine::Key::E);
    if (!(w || e) || !game().services().device.developer_build()) return;
    const std::string& here = game().room().name();
    if (here == "room_level_editor" || here == "room_bg_editor" || here == "room_well_editor") return;
    if (w && game().has_room("room_well_editor")) game().goto_room("room_well_editor");
    if (e && game().has_room("Room20")) game().goto_room("Room20");
}

// ---------------------------------------------------------------- custom events

void obj_services::user_event(int n) {
    if (n == 2) {
        meta::load_reward_table();
        load_level_and_decoration_tables();
        meta::load_store_json();
        return;
    }
    if (n != 4) return;

    Globals& s = G();
    const int code = current_reward;
    // A registered grant wins over the built-in cases below, so registering code 4 replaces its
    // cool-down and counter too. An empty function counts as unregistered and falls through.
    auto registered = offer_grants().find(code);
    if (registered != offer_grants().end() && registered->second) {
        registered->second();
    } else if (code >= 4 && code <= 6) {
        // Code 5 gives k = 1: the cool-down goes to "store_ads_bonus1" and the event sent is
        // "token_for_ads". Only code 4 (k = 0) also raises store_ads_counter.
        const int k = code - 4;
        gameProgress.set("store_ads_bonus" + std::to_string(k), current_datetime() + kFreeRowCoolDownDays);
        if (k == 0) gameProgress.set("store_ads_counter", gameProgress.num("store_ads_counter", 0) + 1);
        s.reward_for_ads = 1;
        static const char* const events[] = {"skin_for_ads", "token_for_ads", "gold_for_ads"};
        send_event("reward_video", events[k]);
    } else if (code == 11) {
        G().remoute_well_type = 1;
        if (game().has_room("room_well")) game().goto_room("room_well");
        else engine::log_line("services: the bonus well is not in the game yet");
    } else {
        engine::log_line("services: free offer " + std::to_string(code) + " has no grant in this build");
        // Returns before the save, as nothing was granted.
        return;
    }
    // One save covers registered and built-in grants alike.
    saveSettings();
}

// ---------------------------------------------------------------- answers

void obj_services::on_async(const engine::AsyncEvent& ev) {
    if (ev.kind == engine::AsyncKind::Http) {
        const json id = field(ev.data, "id");
        // After a final answer store_request is -1, and the >= 0 test keeps an answer carrying the
        // id -1 from matching it.
        if (store_request >= 0 && id.is_number_integer() && id.get<int>() == store_request) on_catalogue_answer(ev.data);
        return;
    }
    if (ev.kind == engine::AsyncKind::RemoteConfig && field(ev.data, "type") == "fetched") {
        // A missing "succeeded" field reads as null, which also differs from true and so counts as
        // a failure.
        if (field(ev.data, "succeeded") != true) {
            sd("fbremote3-------");
            return;
        }
        const json v = game().services().remote_config ? game().services().remote_config->get("well_type") : json();
        // Only the two variants there are: any other value (2, -1, 0.5, a huge
        // number, a text) is taken as absent and changes nothing.
        if (v.is_number() && (v.get<double>() == 0 || v.get<double>() == 1)) {
            G().remoute_well_type = int(v.get<double>());
            sd("remote_well_type = " + number_text(v.get<double>()));
        } else {
            sd("remote_well_type error");
        }
    }
}

// A positive status means progress, 0 a finished request and a negative one a failure; a missing
// or non-numeric status is read as -1. The id is cleared only on a final status, so progress
// answers leave the request open for the one that ends it.
void obj_services::on_catalogue_answer(const json& answer) {
    const json status_value = field(answer, "status");
    const double status = status_value.is_number() ? status_value.get<double>() : -1;
    if (status > 0) return;   // still on its way
    store_request = -1;       // one answer per request
    if (status < 0) {
        engine::log_line("store: the catalogue request failed; keeping the cached catalogue");
        enable = 0;
        return;
    }
    const json text = field(answer, "result");
    const json http_status = field(answer, "http_status");
    // A missing HTTP status is passed on as 0 and a missing body as empty text, leaving
    // take_store_reply to judge them.
    const bool usable = meta::take_store_reply(0, http_status.is_number() ? long(http_status.get<double>()) : 0,
                                               text.is_string() ? text.get<std::string>() : "");
    if (!usable) enable = 0;
    // Runs for an unusable reply too, so the tables and the store are reloaded either way; only
    // enable tells the two cases apart.
    user_event(2);
}

void obj_services::dump_fields(json& j) const {
    j["current_reward"] = current_reward;
    j["enable"] = enable;
    j["store_request"] = store_request;
}

}  // namespace shell
