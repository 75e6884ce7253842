#pragma once
// The silent audio backend: hears nothing and writes down every change
// (start, stop, end, pause, resume, gain) with its frame, sound, group and
// gain, so tests can ask what was played. Headless runs use it, and so does a
// window where no audio device opens.
#include <string>
#include <vector>

#include "engine/audio.h"

namespace platform {

struct AudioRecord {
    int frame = 0;
    engine::AudioAction action = engine::AudioAction::Play;
    std::string sound;     // empty for a group gain
    std::string group;
    double gain = 1;       // the heard gain of the channel, or the group's or sound's own gain
    bool loop = false;
    bool paused = false;   // a start that begins paused
    int channel = -1;
    engine::PlayingId playing;
};

class SilentAudio : public engine::AudioBackend {
public:
    bool needs_samples() const override { return false; }
    void apply(const engine::AudioChange& c) override;
    const std::vector<AudioRecord>& log() const { return log_; }
    void clear() { log_.clear(); }

private:
    std::vector<AudioRecord> log_;
};

// The record of the game's audio (engine::audio()) when its backend is the
// silent one; empty otherwise.
const std::vector<AudioRecord>& audio_log();
void clear_audio_log();

}  // namespace platform
