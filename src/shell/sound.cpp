#include "shell/sound.h"

#include "engine/audio.h"
#include "shell/progress.h"

namespace shell {

void playClick() {
    if (gameProgress.num("sound") != 1) return;
    engine::Audio& a = engine::audio();
    a.play(a.sound("fx_button"), 5, false);
}

namespace {
void duck_music(double seconds) {
    if (gameProgress.num("music") != 1) return;
    // Down to 0.15 at once, back up once the sound has had its moment.
    engine::Audio& a = engine::audio();
    a.group_set_gain("music", 0.15, 0);
    duck_until_frame() = a.current_frame() + int(seconds * 60);
}
}  // namespace

int& duck_until_frame() {
    static int until = 0;
    return until;
}

void music_duck_frame() {
    int& until = duck_until_frame();
    engine::Audio& a = engine::audio();
    if (until > 0 && a.current_frame() >= until) {
        until = 0;
        a.group_set_gain("music", 1, 500);
    }
}

void sound_play_above_fon(const std::string& sound, double seconds) {
    duck_music(seconds);
    if (gameProgress.num("sound") != 1) return;
    engine::Audio& a = engine::audio();
    engine::SoundId id = a.sound(sound);
    if (!a.is_playing(id)) a.play(id, 8, false);
}

void sound_play_above_fon_n(const std::string& sound, double seconds) {
    duck_music(seconds);
    if (gameProgress.num("sound") != 1) return;
    engine::Audio& a = engine::audio();
    a.play(a.sound(sound), 8, false);
}

}  // namespace shell
