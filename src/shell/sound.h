#pragma once
// The interface's own sounds: the button click, and important sounds that
// duck the music while they play.
#include <string>

namespace shell {

// The click of every button, when "sound" is on.
void playClick();
// Plays a sound once (unless it is already playing) and, when "music" is on,
// lowers the music to 0.15 for `seconds`.
void sound_play_above_fon(const std::string& sound, double seconds);
// The same, but plays the sound even when it is already playing.
void sound_play_above_fon_n(const std::string& sound, double seconds);

// Brings the music back up once a ducking sound's time is over; the music
// controller calls it every frame.
void music_duck_frame();
int& duck_until_frame();

}  // namespace shell
