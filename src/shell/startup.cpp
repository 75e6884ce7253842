#include "shell/startup.h"

#include <algorithm>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "meta/achievements.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/no_internet.h"
#include "shell/progress_keys.h"
#include "shell/screen.h"
#include "shell/texts.h"

namespace shell {

REGISTER_OBJECT(obj_GP);
REGISTER_OBJECT(obj_logo);
REGISTER_OBJECT(obj_logo_anim);
REGISTER_OBJECT(obj_load_anim);
REGISTER_OBJECT(obj_start_back);

using engine::game;
using nlohmann::json;

namespace {

// A field of a platform answer; null when the answer is not a map or lacks it.
json field(const json& answer, const char* key) {
    if (!answer.is_object()) return json();
    auto it = answer.find(key);
    return it != answer.end() ? *it : json();
}

std::string text_field(const json& answer, const char* key) {
    const json v = field(answer, key);
    return v.is_string() ? v.get<std::string>() : "";
}

bool network_on() { return game().services().device.network; }

engine::GamesServices* games() { return game().services().games.get(); }

void write_unique_id(const std::string& id) {
    // A fixed name in the data folder and the id as plain text: whatever the
    // id holds, it is content, never part of a path.
    if (!engine::write_text(kUniqueIdFile, id))
        engine::log_line(std::string("start-up: could not write ") + kUniqueIdFile);
}

}  // namespace

obj_GP* GP() {
    engine::Game* g = engine::Game::current();
    return g && g->has_current_room() ? g->room().first<obj_GP>() : nullptr;
}

std::string first_room() { return gameProgress.num("entered_menu", 0) == 0 ? "room_study" : "room_main_menu"; }

int check_internet() {
    if (network_on()) return 1;
    engine::Room& r = game().room();
    if (!r.exists<obj_no_internet>()) r.create<obj_no_internet>(r.width() / 2.0, r.height() / 2.0, -500);
    return 0;
}

// ---------------------------------------------------------------- obj_GP

void obj_GP::on_create() {
    persistent = true;
    visible = false;
    engine::Game& g = game();
    manufacture = g.services().device.manufacturer;
    googleId = -1;

    scr_local_init();
    set_language_from_region(g.services().device.region);

    Globals& v = G();
    v.PlayerName = "Name";
    v.PlayerID.clear();
    v.PlayerConnected = 0;
    v.use_cloud_saving = 1;
    gameProgress.clear();
    v.gameProgressString.clear();
    v.progress_loaded = 0;   // nothing may be saved until a copy is chosen
    v.help_hend = 0;
    v.draw_help = 0;
    v._play_pers = v._arch_pers = v._well_pers = v._bookmaker_pers = 0;
    v.stage_count = 6;
    v.drw_fade = 0;
    copies = {};
    logo_anim_ended = animate_load = start_game = 0;

    meta::ach_init();

    // A write that a kill interrupted leaves its temporary file beside the save.
    engine::remove_stale_temp_files(engine::data_dir());

    // Without a network the map holds the defaults during the logo.
    if (!network_on()) loadSettings(copies);

    copies.data_loc = read_progress_file();
    copies.loc_data_prog = local_copy_grade(copies.data_loc);

    set_cloud_upload([](const std::string& text) {
        if (obj_GP* gp = GP()) gp->cloud_upload(text);
    });

    // The battle client lives for the run, from before the first menu.
    if (!room().first_named("obj_MP_srv") && !room().create_named("obj_MP_srv", 0, 0, 0))
        engine::log_line("start-up: the battle client is not in this build");

    // The second battle server knows a device once its player has signed in.
    if (engine::file_exists(kUniqueIdFile) && !room().first_named("obj_MP_server")) {
        const engine::TypeInfo* t = engine::TypeRegistry::get().find("obj_MP_server");
        if (t && t->make) room().create_named("obj_MP_server", 0, 0, 0);
    }
}

void obj_GP::step() {
    if (choice_made) return;
    // While the no-network dialog waits for the player, nothing happens by itself.
    if (room().exists<obj_no_internet>()) {
        if (enter_at >= 0) ++enter_at;
        if (cloud_give_up_at >= 0) ++cloud_give_up_at;
        return;
    }
    const int now = game().frame();
    if (enter_at >= 0 && now >= enter_at) {
        enter_game();
        return;
    }
    if (cloud_give_up_at >= 0 && now >= cloud_give_up_at) {
        cloud_give_up_at = -1;
        engine::log_line("start-up: no cloud answer in 10 seconds; going on with the device's copy");
        cloud_read_failed = 1;
        after_cloud_answer();
    }
}

void obj_GP::user_event(int n) {
    if (n == 0) cloud_upload(gameProgress.dump());
    if (n != 1) return;
    if (room().name() != "room_start" || !logo_anim_ended || choice_made) return;
    engine::Game& g = game();
    Globals& v = G();

    if (!cloud_used()) {
        load_progress();
        saveSettings();
        enter_first_room();
        return;
    }
    if (!network_on()) {
        if (!room().exists<obj_no_internet>())
            room().create<obj_no_internet>(room().width() / 2.0, room().height() / 2.0, -500);
        return;
    }
    if (googleId < 0 && v.PlayerName == "Name") {
        load_progress();
        saveSettings();
        v.use_cloud_saving = 0;
        enter_first_room();
        return;
    }
    engine::GamesServices* gs = games();
    if (gs && gs->available()) {
        animate_load = 1;
        v.PlayerConnected = 1;
        if (!gs->signed_in()) gs->sign_in();   // the sign-in answer starts the read
        else start_cloud_sync();
        if (enter_at < 0) cloud_give_up_at = g.frame() + kCloudAnswerBoundFrames;
        return;
    }
    load_progress();
    saveSettings();
    enter_game();
}

void obj_GP::on_async(const engine::AsyncEvent& ev) {
    if (ev.kind == engine::AsyncKind::Social && text_field(ev.data, "type") == "login") on_login(ev.data);
    else if (ev.kind == engine::AsyncKind::Cloud) on_cloud(ev.data);
}

void obj_GP::on_login(const json& answer) {
    const std::string name = text_field(answer, "name");
    const std::string id = text_field(answer, "id");
    const json status = field(answer, "status");
    const bool failed = name == "Not logged in" || id.empty() || (status.is_number() && status.get<double>() < 0);
    Globals& v = G();
    googleId = std::max(googleId, 0);
    // A failed sign-in names nobody: the stored player name and id stay.
    if (!failed) {
        v.PlayerName = name;
        v.PlayerID = id;
        write_unique_id(id);
    }
    if (choice_made) return;
    if (!failed) start_cloud_sync();
    if (v.PlayerConnected == 1 && name == "Not logged in" && !room().exists<obj_no_internet>()) {
        auto& d = room().create<obj_no_internet>(room().width() / 2.0, room().height() / 2.0, -500);
        d.cloud_off = 1;
        animate_load = 0;
    }
}

void obj_GP::on_cloud(const json& answer) {
    if (choice_made) return;   // the live map is chosen; a late answer changes nothing
    const std::string slot = text_field(answer, "description");
    // Of the answers about our slot only those to this run's reads tell its
    // content; the answers to uploads (and to a read of a run before a
    // restart) are left alone.
    const json id = field(answer, "id");
    if (slot == kProgressCloudSlot && !(id.is_number_integer() && read_ids.count(id.get<int>()))) return;
    const json status_value = field(answer, "status");
    const double status = status_value.is_number() ? status_value.get<double>() : -1;
    if (slot == kProgressCloudSlot) {
        if (status < 0) {
            engine::log_line("start-up: the cloud slot could not be read; going on with the device's copy");
            cloud_read_failed = 1;
        } else if (status == 0) {
            CloudCopy cloud = read_cloud_copy(text_field(answer, "resultString"));
            copies.data_cloud = std::move(cloud.map);
            copies.claud_data_prog = cloud.grade;
            cloud_read_ok = 1;
        } else {
            return;   // neither done nor failed: keep waiting
        }
    }
    after_cloud_answer();
}

bool obj_GP::cloud_used() const {
    return G().use_cloud_saving == 1 && game().services().device.os != "windows" && manufacture != "HUAWEI";
}

void obj_GP::after_cloud_answer() {
    load_progress();
    animate_load = 0;
    enter_at = game().frame() + kEnterWaitFrames;
    cloud_give_up_at = -1;
}

void obj_GP::start_cloud_sync() {
    // Devices that keep to their own copy never read the slot; neither does
    // a device without a network, where the read could only fail.
    if (!network_on() || !cloud_used()) return;
    if (engine::GamesServices* gs = games()) read_ids.insert(gs->cloud_read(kProgressCloudSlot));
}

void obj_GP::load_progress() {
    if (choice_made) {
        engine::log_line("start-up: the progress is already live; keeping it");
        return;
    }
    copies.cloud_compared = uploads_allowed();
    loadSettings(copies);
}

void obj_GP::enter_first_room() {
    choice_made = 1;
    animate_load = 0;
    enter_at = cloud_give_up_at = -1;
    engine::Game& g = game();
    // --set and --room act on the progress as it was chosen.
    const bool first_time = !g.launch_overrides_applied();
    g.apply_launch_overrides();
    if (first_time && !g.launch().room_override.empty()) return;
    g.goto_room(first_room());
}

void obj_GP::enter_game() {
    start_game = 1;
    gameProgress.set("EnterGame", gameProgress.num("EnterGame", 0) + 1);
    enter_first_room();
}

void obj_GP::continue_without_cloud() {
    G().use_cloud_saving = 0;
    load_progress();
    saveSettings();
    send_event("Refuse GooglePlay");
    enter_game();
}

void obj_GP::cloud_upload(const std::string& map_text) {
    if (G().PlayerConnected != 1) return;
    if (!uploads_allowed()) {
        static bool told = false;
        if (!told) engine::log_line("start-up: the cloud copy was not read this run; it is not overwritten");
        told = true;
        return;
    }
    engine::GamesServices* gs = games();
    if (!gs) return;
    gs->cloud_write(kProgressCloudSlot, map_text);
    ++cloud_uploads;
}

void obj_GP::game_end() {
    if (G().use_cloud_saving == 1 && game().services().device.os == "android")
        if (engine::GamesServices* gs = games()) gs->sign_out();
}

void obj_GP::dump_fields(json& j) const {
    j["googleId"] = googleId;
    j["loc_data_prog"] = copies.loc_data_prog;
    j["claud_data_prog"] = copies.claud_data_prog;
    j["logo_anim_ended"] = logo_anim_ended;
    j["animate_load"] = animate_load;
    j["start_game"] = start_game;
    j["choice_made"] = choice_made;
    j["uploads_allowed"] = uploads_allowed();
    j["cloud_uploads"] = cloud_uploads;
    j["use_cloud_saving"] = G().use_cloud_saving;
    j["PlayerConnected"] = G().PlayerConnected;
    j["PlayerName"] = G().PlayerName;
}

// ---------------------------------------------------------------- the logo

void obj_logo::on_create() {
    sprite_index = engine::sprites().get("spr_logo");
    image_speed = 0;
    image_index = 1;
    if (engine::GamesServices* gs = games(); gs && gs->available()) gs->sign_out();
    auto& a = room().create<obj_logo_anim>(x, y, depth - 1);
    a.logo = this;
}

void obj_logo::draw() {
    // While the animation plays it is the logo; the still picture stands
    // once it has ended.
    if (room().exists<obj_logo_anim>()) return;
    engine::gfx::sprite(sprite_index, image_index, x, y);
}

void obj_logo_anim::on_create() {
    if (anim.set_skeleton("logo")) anim.set_animation("action_0", true);
}

void obj_logo_anim::step() {
    if (!anim.skeleton()) {
        engine::log_line("start-up: no logo animation; going on without it");
        finish();
        return;
    }
    anim.update();
    if (anim.finished()) finish();
}

void obj_logo_anim::finish() {
    if (obj_logo* l = logo.get()) l->image_index = 0;
    destroy();
    if (obj_GP* gp = GP()) {
        gp->logo_anim_ended = 1;
        gp->user_event(1);
    }
}

void obj_logo_anim::draw() { anim.draw(x, y, 0.5, 0.5); }

// ---------------------------------------------------------------- loading caption

namespace {

std::string loading_words() {
    // The words under the turning coin; the picture texts may name them.
    const auto& table = G().local;
    auto it = table.find("pic_loading_text" + G().loc);
    if (it != table.end()) return it->second;
    return G().spr_loc_index == 1 ? "Загрузка..." : "Loading...";
}

}  // namespace

void obj_load_anim::on_create() {
    sprite_index = engine::sprites().get("spr_load_anim");
    image_speed = 0.25;
}

void obj_load_anim::draw() {
    obj_GP* gp = GP();
    if (!gp || gp->animate_load != 1) return;
    draw_sprite_shadowed(sprite_index, image_index, x, y, 1, 1, 0, engine::colors::white, 1);
    caption.set(loading_words(), 56, 1);
    caption.draw(x - 5, y + 105, 1, 1, 0, engine::colors::black, 0.5);
    caption.draw(x, y + 100);
}

void obj_start_back::draw() {
    const engine::View& v = room().view;
    draw_menu_back(v.centre_x(), v.centre_y());
}

void start_as_new_player() {
    reset_globals();
    scr_local_init();
    meta::ach_init();
    gameProgress.clear();
    default_setting();
    G().progress_loaded = 1;
}

}  // namespace shell
