/*
 * Turns each audio change the engine reports into a record appended to a log, and gives callers
 * that log to read or clear without holding the backend themselves.
 */
#include "platform/headless/silent_audio.h"

namespace platform {

void SilentAudio::apply(const engine::AudioChange& c) {
    AudioRecord r;
    r.frame = c.frame;
    r.action = c.action;
    if (c.info) r.sound = c.info->name;
    r.group = c.group;
    r.gain = c.gain;
    r.loop = c.loop;
    r.paused = c.action == engine::AudioAction::Play && c.paused;
    r.channel = c.channel;
    r.playing = c.playing;
    log_.push_back(std::move(r));
}

namespace {
// Null when the installed backend is of another kind; then the log reads as empty.
SilentAudio* installed() { return dynamic_cast<SilentAudio*>(engine::audio().backend()); }
}  // namespace

const std::vector<AudioRecord>& audio_log() {
    static const std::vector<AudioRecord> none;
    SilentAudio* s = installed();
    return s ? s->log() : none;
}

void clear_audio_log() {
    if (SilentAudio* s = installed()) s->clear();
}

}  // namespace platform
