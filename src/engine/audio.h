#pragma once
// The game's audio: synthesised sounds, the sounds playing on a fixed number
// of channels, audio groups with their gains, and synchronised groups.
//
// All bookkeeping lives here and runs on game time, so what plays, when it
// ends and where a fade stands are the same frame for frame in a window and
// headless. A backend (platform/) is told each change and makes it heard (the
// mixer) or writes it down (the silent backend of headless runs and of
// machines where no audio device opens).
//
// Rules:
// - Gains run from 0 to 5; values outside are clamped. A playing sound is
//   heard at its own gain × its sound's gain × its group's gain (at most 5).
//   Above 1 the samples are amplified and clip at the 16-bit limits.
// - Fades run on game time: a fade of N ms takes round(N × 60 / 1000) frames,
//   one step a frame(), straight from the current value to the target; the
//   target is reached exactly on the last step. 0 ms sets the gain at once.
// - A sound that does not loop ends after its length in frames
//   (ceil(length × 60)) of being heard; paused frames do not count.
// - Priority: a higher number is more important. A new sound takes a free
//   channel; when every channel is busy it takes the channel of the playing
//   sound with the lowest priority (the oldest among equals) provided that
//   priority is not above its own; otherwise the new sound is not played.
//   Paused sounds hold their channels and may be taken like any other.
// - Pausing has three layers: the sound's own pause, its group's pause and
//   the pause of everything (pause_all). A sound is heard only when none of
//   them holds it, so resume_all after pause_all leaves a sound paused on its
//   own (a switched-off fan's hum) paused. A paused sound still counts as
//   playing for is_playing.
// - Synchronised groups: tracks that loop together (the layers of one tune).
//   sync_play starts every member on the same frame, and they pause,
//   resume and stop together, so they stay in step for as long as they play
//   (give the members the same length). The mixer starts them one after the
//   other within a call, so in a window they may stand up to one mixing
//   buffer (about 12 ms) apart.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/synth.h"

namespace engine {

constexpr double kMaxGain = 5;
constexpr int kDefaultChannels = 32;

// A sound of the table; invalid (false) for a name that has no recipe.
struct SoundId {
    int index = -1;
    explicit operator bool() const { return index >= 0; }
    bool operator==(const SoundId&) const = default;
};

// One start of a sound; invalid (false) when nothing was started. Stays
// unique for the run: a handle of a sound that ended never names a new one.
struct PlayingId {
    std::int64_t serial = 0;
    explicit operator bool() const { return serial > 0; }
    bool operator==(const PlayingId&) const = default;
};

struct SyncId {
    int index = -1;
    explicit operator bool() const { return index >= 0; }
};

struct Sound {
    std::string name;
    std::string group = "sfx";
    bool loop = false;                    // made to loop seamlessly
    int frames = 0;                       // sample frames at 44.1 kHz
    int game_frames = 0;                  // how many 1/60 s frames it lasts
    std::vector<std::int16_t> samples;    // interleaved stereo; empty until synthesised
    std::optional<Recipe> recipe;         // nullopt for a malformed recipe (silence)
};

enum class AudioAction {
    Play,        // a sound starts on a channel (maybe paused)
    Stop,        // stopped by the game, or its channel taken by a new sound
    End,         // a sound that does not loop ran out
    Pause,
    Resume,
    Gain,        // the heard gain of a channel changed
    GroupGain,   // a group's own gain changed (no channel)
    SoundGain,   // a sound's own gain changed (no channel)
};
const char* action_name(AudioAction a);

// One change of what is heard, as the backend is told it.
struct AudioChange {
    AudioAction action = AudioAction::Play;
    int frame = 0;
    int channel = -1;           // -1 for group and sound gains
    PlayingId playing;
    SoundId sound;              // invalid for group gains
    const Sound* info = nullptr;
    std::string group;
    double gain = 1;            // channel changes: the heard gain; group/sound gains: that gain
    bool loop = false;          // Play
    bool paused = false;        // Play: starts paused
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // False when the backend never hears samples (synthesis is skipped).
    virtual bool needs_samples() const { return true; }
    // The channels the Audio will use (before any change).
    virtual void set_channels(int /*count*/) {}
    // A new table of sounds begins: forget every prepared sound.
    virtual void clear_sounds() {}
    // A sound of the table, with its samples when needs_samples().
    virtual void prepare(SoundId /*id*/, const Sound& /*s*/) {}
    virtual void apply(const AudioChange& change) = 0;
};

class Audio {
public:
    explicit Audio(std::unique_ptr<AudioBackend> backend = nullptr, int channels = kDefaultChannels);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Stops everything and hands the output to another backend (nullptr: none).
    void use(std::unique_ptr<AudioBackend> backend, int channels = kDefaultChannels);
    AudioBackend* backend() const { return backend_.get(); }

    // ---- the sound table
    // Replaces the table with the recipes of a JSON object {name: recipe}. A
    // malformed recipe is logged and its sound plays silent. Returns the
    // number of sounds.
    int load_recipes(const nlohmann::json& recipes);
    // The same from a file; false (logged, empty table) when it cannot be read.
    bool load_recipe_file(const std::string& path);
    // Unknown names are logged once and give an invalid id.
    SoundId sound(std::string_view name) const;
    const Sound* info(SoundId id) const;
    std::vector<std::string> sound_names() const;

    // ---- playing
    PlayingId play(SoundId id, int priority, bool loop, double gain = 1);
    bool is_playing(SoundId id) const;
    bool is_playing(PlayingId p) const;
    bool is_paused(PlayingId p) const;   // held by any pause layer
    void stop(PlayingId p);
    void stop_sound(SoundId id);          // every start of that sound
    void stop_all();
    void pause(PlayingId p);
    void resume(PlayingId p);
    void pause_all();
    void resume_all();

    // ---- gains
    void set_gain(PlayingId p, double gain, int fade_ms = 0);
    double gain(PlayingId p) const;       // its own gain now (0 when not playing)
    void set_sound_gain(SoundId id, double gain, int fade_ms = 0);
    double sound_gain(SoundId id) const;

    // ---- groups (named by the recipes; a group exists once named)
    void group_set_gain(const std::string& group, double gain, int fade_ms = 0);
    double group_gain(const std::string& group) const;
    void group_stop(const std::string& group);
    void group_pause(const std::string& group);
    void group_resume(const std::string& group);
    bool group_is_playing(const std::string& group) const;

    // ---- synchronised groups
    SyncId sync_create(std::vector<SoundId> tracks);
    void sync_play(SyncId s, int priority, double gain = 1);   // restarts when playing
    void sync_stop(SyncId s);
    void sync_pause(SyncId s);
    void sync_resume(SyncId s);
    bool sync_is_playing(SyncId s) const;
    PlayingId sync_track(SyncId s, int member) const;          // to set one member's gain

    // ---- the loop
    // Once a frame, before the game's events: advances fades, ends sounds
    // that ran out, and stamps later changes with this frame.
    void frame(int frame_number);
    int current_frame() const { return frame_; }
    int channels() const { return int(channels_.size()); }
    int channels_in_use() const;

    // What plays now and the group gains, for the state dump.
    nlohmann::json dump() const;

private:
    // A gain that can glide to a target over whole frames.
    struct Fader {
        double value = 1, target = 1, step = 0;
        int frames_left = 0;
        void set(double to, int fade_ms);
        bool advance();   // true when the value changed
    };
    struct Voice {
        PlayingId id;
        SoundId sound;
        int priority = 0;
        bool loop = false;
        bool own_pause = false;
        bool heard_paused = false;   // as last told to the backend
        double heard_gain = 1;       // as last told to the backend
        int frames_left = 0;
        Fader gain;
    };
    struct Group {
        Fader gain;
        bool paused = false;
    };
    struct Sync {
        std::vector<SoundId> tracks;
        std::vector<PlayingId> playing;
    };

    Group& group(const std::string& name);
    const Sound& sound_of(const Voice& v) const { return sounds_[v.sound.index]; }
    Voice* find(PlayingId p);
    const Voice* find(PlayingId p) const;
    int channel_of(const Voice& v) const;
    double heard_gain(const Voice& v) const;
    bool held_paused(const Voice& v) const;
    int free_channel(int priority);
    void end_voice(int channel, AudioAction why);
    void send(AudioChange c);
    AudioChange change_for(AudioAction a, int channel) const;
    void refresh_gains();    // tells the backend every changed heard gain
    void refresh_pauses();   // tells the backend every changed pause
    void prepare_all();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Sound> sounds_;
    std::map<std::string, int, std::less<>> by_name_;
    std::vector<Fader> sound_gains_;
    std::map<std::string, Group, std::less<>> groups_;
    std::vector<std::optional<Voice>> channels_;
    std::vector<Sync> syncs_;
    mutable std::set<std::string, std::less<>> unknown_reported_;
    std::int64_t next_serial_ = 1;
    bool all_paused_ = false;
    int frame_ = 0;
};

// The game's audio; silent with no backend until the platform installs one.
Audio& audio();

}  // namespace engine
