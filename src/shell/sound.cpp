#include "shell/sound.h"

#include "engine/audio.h"
#include "shell/progress.h"

namespace shell {

int& music_gain_count() {
    static int count = 0;
    return count;
}

void playClick() {
    if (gameProgress.num("sound") != 1) return;
    engine::Audio& a = engine::audio();
    a.play(a.sound("fx_button"), 2, false);
}

namespace {
// The music drops under the sound at once and stays down for the whole
// count; a second duck while one runs starts the count again.
void duck_music(double seconds) {
    if (gameProgress.num("music") != 1) return;
    engine::audio().group_set_gain("music", 0.15, 0);
    music_gain_count() = int(60 * seconds);
}
}  // namespace

void music_duck_frame() {
    int& count = music_gain_count();
    if (count <= 0) return;
    --count;
    if (count == 1) engine::audio().group_set_gain("music", 1, 3000);
}

void sound_play_above_fon(const std::string& sound, double seconds) {
    duck_music(seconds);
    engine::Audio& a = engine::audio();
    const engine::SoundId id = a.sound(sound);
    if (!a.is_playing(id)) a.play(id, 1, false);
}

void sound_play_above_fon_n(const std::string& sound, double seconds) {
    duck_music(seconds);
    engine::Audio& a = engine::audio();
    a.play(a.sound(sound), 1, false);
}

}  // namespace shell
