/*
 * Keeps one looping background track that suits the current room. ensure_music finds or creates
 * the single controller, whose room start stops the other track and starts the wanted one. Its
 * step moves a running duck along, and both happen only while the "music" key is 1.
 */
#include "shell/music.h"

#include "engine/audio.h"
#include "engine/game.h"
#include "shell/progress.h"
#include "shell/sound.h"

namespace shell {

REGISTER_OBJECT(obj_fon_music);

bool is_play_music_room(const std::string& n) {
    return n == "room_play" || n == "room_arcade" || n == "room_arkade_stage";
}

obj_fon_music& ensure_music() {
    engine::Room& r = engine::game().room();
    if (obj_fon_music* m = r.first<obj_fon_music>()) return *m;
    return r.create<obj_fon_music>(0, 0, 0);
}

void obj_fon_music::on_create() {
    // Persistent, so the same controller survives room changes and its room_start runs again in
    // the next room.
    persistent = true;
    visible = false;
    engine::audio().group_set_gain(fon, 1, 0);
}

void obj_fon_music::step() {
    // A duck waits while the music is off and ends when it is next on.
    if (gameProgress.num("music") == 1) music_duck_frame();
}

void obj_fon_music::room_start() { start_room_music(); }

void obj_fon_music::start_room_music() {
    if (gameProgress.num("music") != 1) return;
    engine::Audio& a = engine::audio();
    const bool play_room = is_play_music_room(room().name());
    const engine::SoundId want = a.sound(play_room ? kPlayTrack : kMenuTrack);
    const engine::SoundId other = a.sound(play_room ? kMenuTrack : kPlayTrack);
    // The other track stops before the wanted one starts, so the two loops never overlap.
    if (a.is_playing(other)) a.stop_sound(other);
    if (!a.is_playing(want)) a.play(want, 1, true);
}

void obj_fon_music::dump_fields(nlohmann::json& j) const {
    engine::Audio& a = engine::audio();
    j["menu_track"] = a.is_playing(a.sound(kMenuTrack));
    j["play_track"] = a.is_playing(a.sound(kPlayTrack));
    j["gain"] = a.group_gain(fon);
}

}  // namespace shell
