#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "engine/log.h"
#include "engine/storage.h"
#include "engine/synth.h"
#include "platform/headless/silent_audio.h"

namespace platform {

namespace {

constexpr int kMixBuffer = 512;   // sample frames a mixing pass (about 12 ms)

// Runs on the mixing thread over one channel's samples before they are mixed.
void gain_effect(int /*channel*/, void* stream, int len, void* udata) {
    const float gain = static_cast<std::atomic<float>*>(udata)->load(std::memory_order_relaxed);
    engine::amplify({static_cast<std::int16_t*>(stream), std::size_t(len) / sizeof(std::int16_t)}, gain);
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log_line(std::string("audio: no sound device (") + SDL_GetError() + "); the game runs silent");
        return nullptr;
    }
    // No format changes allowed: the chunks are handed over as they are made.
    if (Mix_OpenAudioDevice(engine::kSampleRate, AUDIO_S16SYS, 2, kMixBuffer, nullptr, 0) != 0) {
        engine::log_line(std::string("audio: no sound device (") + Mix_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<SdlAudio>(new SdlAudio());
}

SdlAudio::~SdlAudio() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return;   // SDL already shut down
    clear_sounds();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::set_channels(int count) {
    Mix_HaltChannel(-1);
    channels_ = Mix_AllocateChannels(count);
    gains_ = std::make_unique<std::atomic<float>[]>(std::size_t(channels_));
    for (int i = 0; i < channels_; ++i) gains_[i] = 1.0f;
}

void SdlAudio::clear_sounds() {
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks_)
        if (c) Mix_FreeChunk(c);   // the samples stay with the sound table
    chunks_.clear();
}

void SdlAudio::prepare(engine::SoundId id, const engine::Sound& s) {
    if (id.index >= int(chunks_.size())) chunks_.resize(id.index + 1, nullptr);
    if (s.samples.empty()) return;
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(s.samples.data()));
    chunks_[id.index] = Mix_QuickLoad_RAW(bytes, Uint32(s.samples.size() * sizeof(std::int16_t)));
    if (!chunks_[id.index]) engine::log_line("audio: sound " + s.name + " cannot be handed to the mixer: " + Mix_GetError());
}

void SdlAudio::apply(const engine::AudioChange& c) {
    using engine::AudioAction;
    if (c.channel < 0 || c.channel >= channels_) return;   // group and sound gains reach the channels as Gain
    std::atomic<float>& gain = gains_[c.channel];
    switch (c.action) {
        case AudioAction::Play: {
            Mix_Chunk* chunk = c.sound.index < int(chunks_.size()) ? chunks_[c.sound.index] : nullptr;
            Mix_HaltChannel(c.channel);
            if (!chunk) return;
            // A start that begins paused is muted until the pause has taken hold.
            gain = c.paused ? 0.0f : float(c.gain);
            Mix_UnregisterAllEffects(c.channel);
            Mix_RegisterEffect(c.channel, gain_effect, nullptr, &gain);
            Mix_PlayChannel(c.channel, chunk, c.loop ? -1 : 0);
            if (c.paused) {
                Mix_Pause(c.channel);
                gain = float(c.gain);
            }
            break;
        }
        case AudioAction::Stop: Mix_HaltChannel(c.channel); break;
        case AudioAction::End: break;   // the mixer lets the chunk play out by itself
        case AudioAction::Pause: Mix_Pause(c.channel); break;
        case AudioAction::Resume: Mix_Resume(c.channel); break;
        case AudioAction::Gain: gain = float(c.gain); break;
        case AudioAction::GroupGain:
        case AudioAction::SoundGain: break;
    }
}

void init_audio(bool headless) {
    std::unique_ptr<engine::AudioBackend> backend;
    if (!headless) backend = SdlAudio::open();
    if (!backend) backend = std::make_unique<SilentAudio>();
    engine::audio().use(std::move(backend));
    engine::audio().load_recipe_file(engine::builtin_data_path("sounds/recipes.json").string());
}

void shutdown_audio() { engine::audio().use(nullptr); }

}  // namespace platform
