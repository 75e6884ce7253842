#pragma once
// The interface's own sounds: the button click, and important sounds that
// duck the music while they play.
#include <string>

namespace shell {

// The click of every button, when "sound" is on.
void playClick();
// Plays a sound once (unless it is already playing) and, when "music" is on,
// lowers the music to 0.15 for `seconds`. It does not test "sound": its
// callers do.
void sound_play_above_fon(const std::string& sound, double seconds);
// The same, but plays the sound even when it is already playing.
void sound_play_above_fon_n(const std::string& sound, double seconds);

// One frame of the duck's countdown; when it is about to run out the music
// rises back to full over three seconds. The music controller calls it every
// frame while "music" is on, so a duck waits while the music is off.
void music_duck_frame();
int& music_gain_count();   // frames left of the duck (0: not ducked)

}  // namespace shell
