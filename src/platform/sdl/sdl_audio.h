#pragma once
// The mixer backend over SDL2_mixer, and the choice of audio for the app.
#include <atomic>
#include <memory>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;

namespace platform {

// Plays the synthesised chunks on the mixer's channels. Each channel carries
// its heard gain (0..5) through a channel effect that scales and clips the
// samples, because the mixer's own volume stops at 1; the mixer volume stays
// at full.
class SdlAudio : public engine::AudioBackend {
public:
    // Opens the audio device at 44.1 kHz, 16-bit stereo (the device converts
    // if it must); nullptr with one log line when no device opens.
    static std::unique_ptr<SdlAudio> open();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void set_channels(int count) override;
    void clear_sounds() override;
    void prepare(engine::SoundId id, const engine::Sound& s) override;
    void apply(const engine::AudioChange& c) override;

private:
    SdlAudio() = default;
    std::vector<Mix_Chunk*> chunks_;                  // by sound index
    std::unique_ptr<std::atomic<float>[]> gains_;     // by channel, read by the mixing thread
    int channels_ = 0;
};

// Installs the game's audio (engine::audio()): headless, the silent backend;
// in a window, the mixer, or the silent backend when no device opens. Then
// loads the sound recipes of the built-in data; they are synthesised only
// when a backend will hear them. Call once SDL is started.
void init_audio(bool headless);
// Stops every sound and closes the device; call before SDL_Quit.
void shutdown_audio();

}  // namespace platform
