/*
 * Tracks which sound occupies which channel and tells a backend about changes in what is heard.
 * `load_recipes` builds the sound table, `play` puts a Voice on a channel, and `frame` counts
 * voices down and moves the fades. Pause and gain calls change the stored state first;
 * `refresh_pauses` and `refresh_gains` then compare the outcome with what each voice last reported
 * and send only the differences. A PlayingId is looked up on each use, so one whose sound has
 * ended simply matches no voice. `sounds_` and `sound_gains_` share one index and must grow
 * together.
 */
#include "engine/audio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/log.h"
#include "engine/storage.h"

namespace engine {

namespace {

double clamp_gain(double g) {
    if (!(g > 0)) return 0;   // NaN too
    return std::min(g, kMaxGain);
}

// Each sound's noise is its own and the same in every run.
std::uint32_t name_seed(const std::string& name) {
    // The unsigned multiply wraps modulo 2^32, and reading bytes as unsigned char gives the same
    // result whether plain char is signed or not, so the seed does not vary between platforms.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

constexpr double kFallbackLength = 0.1;   // of a malformed recipe whose length cannot be read

}  // namespace

const char* action_name(AudioAction a) {
    switch (a) {
        case AudioAction::Play: return "play";
        case AudioAction::Stop: return "stop";
        case AudioAction::End: return "end";
        case AudioAction::Pause: return "pause";
        case AudioAction::Resume: return "resume";
        case AudioAction::Gain: return "gain";
        case AudioAction::GroupGain: return "group_gain";
        case AudioAction::SoundGain: return "sound_gain";
    }
    return "?";
}

Audio& audio() {
    static Audio the_audio;
    return the_audio;
}

// ---------------------------------------------------------------- fader

void Audio::Fader::set(double to, int fade_ms) {
    to = clamp_gain(to);
    // 500 ms gives 30 frames; 10 ms is 0.6 and rounds to 1, while 8 ms is 0.48 and rounds to 0,
    // which sets the gain at once. A new fade starts from the current value and replaces one still
    // under way.
    const int frames = int(std::lround(std::max(0, fade_ms) * 60 / 1000.0));
    target = to;
    if (frames <= 0) {
        value = to;
        frames_left = 0;
    } else {
        step = (to - value) / frames;
        frames_left = frames;
    }
}

bool Audio::Fader::advance() {
    if (frames_left == 0) return false;
    const double before = value;
    --frames_left;
    // The last step assigns the target itself, so rounding errors from the repeated additions do
    // not remain in the gain.
    value = frames_left == 0 ? target : value + step;
    return value != before;
}

// ---------------------------------------------------------------- set-up

Audio::Audio(std::unique_ptr<AudioBackend> backend, int channels) { use(std::move(backend), channels); }

Audio::~Audio() = default;

void Audio::use(std::unique_ptr<AudioBackend> backend, int channels) {
    // Must come before the backend is replaced: the old one still has to receive a Stop for each
    // voice. Serials are not reset, so handles from before the switch cannot match later voices.
    stop_all();
    backend_ = std::move(backend);
    channels_.assign(std::max(1, channels), std::nullopt);
    if (backend_) backend_->set_channels(int(channels_.size()));
    prepare_all();
}

void Audio::prepare_all() {
    if (!backend_) return;
    backend_->clear_sounds();
    if (backend_->needs_samples()) {
        // Each sound is made on its own from its recipe alone, so they are made
        // side by side on a few threads, the longest first; all are done on return.
        std::vector<Sound*> todo;
        // Samples made earlier are kept, so a change of backend synthesises only sounds that have
        // none yet.
        for (Sound& s : sounds_)
            if (s.samples.empty()) todo.push_back(&s);
        std::sort(todo.begin(), todo.end(), [](const Sound* a, const Sound* b) { return a->frames > b->frames; });
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t i; (i = next++) < todo.size();) {
                Sound& s = *todo[i];
                if (s.recipe) s.samples = synthesise(*s.recipe, name_seed(s.name));
                else s.samples.assign(std::size_t(s.frames) * 2, 0);
            }
        };
        // `hardware_concurrency` may return 0; then no thread is started and the call to `work`
        // below does everything. The calling thread counts as one worker, so three sounds start at
        // most two helpers. The jthreads join when `pool` leaves this block, before the sounds are
        // passed to `prepare`.
        const unsigned helpers = std::min<unsigned>(std::thread::hardware_concurrency(), 8);
        std::vector<std::jthread> pool;
        for (unsigned k = 1; k < helpers && k < todo.size(); ++k) pool.emplace_back(work);
        work();
    }
    for (std::size_t i = 0; i < sounds_.size(); ++i) backend_->prepare(SoundId{int(i)}, sounds_[i]);
}

int Audio::load_recipes(const nlohmann::json& recipes) {
    // Voices must end while the old table still exists, because the Stop change reads their Sound.
    // The sync groups go too, as they hold indexes into that table. `groups_` stays, so group
    // gains and pauses carry over to the new sounds.
    stop_all();
    sounds_.clear();
    by_name_.clear();
    sound_gains_.clear();
    syncs_.clear();
    unknown_reported_.clear();
    if (!recipes.is_object()) {
        log_line("sounds: the recipes are not a JSON object; no sounds");
        if (backend_) backend_->clear_sounds();
        return 0;
    }
    for (auto it = recipes.begin(); it != recipes.end(); ++it) {
        Sound s;
        s.name = it.key();
        std::string error;
        if (auto r = parse_recipe(it.value(), error)) {
            s.group = r->group;
            s.loop = r->loop;
            s.frames = sound_frames(r->length);
            // Moved last, since the lines above still read from the recipe.
            s.recipe = std::move(*r);
        } else {
            log_line("sound " + s.name + ": " + error + "; it plays silent");
            const nlohmann::json& j = it.value();
            // Group and length are salvaged one by one, so the silent sound still obeys its group
            // and lasts as long as intended when those fields are readable. A length outside 0 to
            // 60 falls back to the constant.
            double length = kFallbackLength;
            if (j.is_object()) {
                if (j.contains("group") && j["group"].is_string() && !j["group"].get<std::string>().empty())
                    s.group = j["group"].get<std::string>();
                if (j.contains("length") && j["length"].is_number()) {
                    const double l = j["length"].get<double>();
                    if (l > 0 && l <= 60) length = l;
                }
            }
            s.frames = sound_frames(length);
        }
        // Rounds up so that a voice is not ended before its samples run out: 5000 sample frames at
        // 44.1 kHz are 6.8 game frames, giving 7. The minimum of 1 covers very short sounds.
        s.game_frames = std::max(1, int(std::ceil(s.frames * 60.0 / kSampleRate)));
        // Called for its side effect: it creates the group entry, so `dump` lists the group before
        // anything plays in it.
        group(s.group);
        by_name_[s.name] = int(sounds_.size());
        sounds_.push_back(std::move(s));
        sound_gains_.emplace_back();
    }
    prepare_all();
    return int(sounds_.size());
}

bool Audio::load_recipe_file(const std::string& path) {
    auto text = read_file(path);
    if (!text) {
        log_line("sounds: cannot read " + path + "; no sounds");
        // A failed read empties the table instead of leaving the previous sounds in place.
        load_recipes(nlohmann::json::object());
        return false;
    }
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        log_line("sounds: " + path + " is not valid JSON; no sounds");
        load_recipes(nlohmann::json::object());
        return false;
    }
    load_recipes(j);
    return j.is_object();
}

SoundId Audio::sound(std::string_view name) const {
    auto it = by_name_.find(name);
    if (it != by_name_.end()) return SoundId{it->second};
    if (unknown_reported_.emplace(name).second) log_line("sounds: no sound named '" + std::string(name) + "'");
    return {};
}

// The pointer leads into `sounds_` and is valid only until the next `load_recipes`.
const Sound* Audio::info(SoundId id) const {
    if (id.index < 0 || id.index >= int(sounds_.size())) return nullptr;
    return &sounds_[id.index];
}

std::vector<std::string> Audio::sound_names() const {
    std::vector<std::string> out;
    for (const Sound& s : sounds_) out.push_back(s.name);
    return out;
}

// ---------------------------------------------------------------- voices

Audio::Group& Audio::group(const std::string& name) { return groups_[name]; }

Audio::Voice* Audio::find(PlayingId p) {
    if (!p) return nullptr;
    for (auto& v : channels_)
        if (v && v->id == p) return &*v;
    return nullptr;
}

const Audio::Voice* Audio::find(PlayingId p) const { return const_cast<Audio*>(this)->find(p); }

int Audio::channel_of(const Voice& v) const {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i] && channels_[i]->id == v.id) return int(i);
    return -1;
}

double Audio::heard_gain(const Voice& v) const {
    // Only the product is capped here: gains of 2, 1.5 and 2 multiply to 6 and are heard at 5.
    return std::min(kMaxGain,
                    v.gain.value * sound_gains_[v.sound.index].value * group_gain(sound_of(v).group));
}

bool Audio::held_paused(const Voice& v) const {
    if (v.own_pause || all_paused_) return true;
    auto g = groups_.find(sound_of(v).group);
    return g != groups_.end() && g->second.paused;
}

int Audio::channels_in_use() const {
    return int(std::count_if(channels_.begin(), channels_.end(), [](const auto& v) { return v.has_value(); }));
}

// Returning a busy channel ends its voice first, so call this only when the new sound is certain
// to start. With priorities 5, 3, 3 and serials 10, 12, 11, a new sound of priority 3 takes the
// third channel, whose voice is the older of the two lowest; one of priority 2 gets -1 and nothing
// is stopped.
int Audio::free_channel(int priority) {
    int victim = -1;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (!channels_[i]) return int(i);
        const Voice& v = *channels_[i];
        if (victim < 0) {
            victim = int(i);
            continue;
        }
        const Voice& w = *channels_[victim];
        if (v.priority < w.priority || (v.priority == w.priority && v.id.serial < w.id.serial)) victim = int(i);
    }
    if (victim < 0 || channels_[victim]->priority > priority) return -1;
    end_voice(victim, AudioAction::Stop);
    return victim;
}

// The channel must be occupied. Gain and pause are copied from the voice's `heard_` fields, so
// callers update those before building the change.
AudioChange Audio::change_for(AudioAction a, int channel) const {
    const Voice& v = *channels_[channel];
    AudioChange c;
    c.action = a;
    c.frame = frame_;
    c.channel = channel;
    c.playing = v.id;
    c.sound = v.sound;
    c.info = &sound_of(v);
    c.group = sound_of(v).group;
    c.gain = v.heard_gain;
    c.loop = v.loop;
    c.paused = v.heard_paused;
    return c;
}

void Audio::send(AudioChange c) {
    if (backend_) backend_->apply(c);
}

void Audio::end_voice(int channel, AudioAction why) {
    // Sent before the reset, because the change is built from the voice. References to that voice
    // are dead afterwards.
    send(change_for(why, channel));
    channels_[channel].reset();
}

PlayingId Audio::play(SoundId id, int priority, bool loop, double gain) {
    // Checked before a channel is sought, so an invalid id cannot push out a playing sound.
    if (!info(id)) return {};
    const int ch = free_channel(priority);
    if (ch < 0) return {};
    Voice v;
    v.id = PlayingId{next_serial_++};
    v.sound = id;
    v.priority = priority;
    v.loop = loop;
    v.frames_left = sounds_[id.index].game_frames;
    v.gain.set(gain, 0);
    // Both values are settled before Play is sent, so a sound started in a paused group begins
    // paused at its right gain, with no separate Pause or Gain change after it.
    v.heard_paused = held_paused(v);
    v.heard_gain = heard_gain(v);
    channels_[ch] = v;
    send(change_for(AudioAction::Play, ch));
    return v.id;
}

bool Audio::is_playing(SoundId id) const {
    return std::any_of(channels_.begin(), channels_.end(), [&](const auto& v) { return v && v->sound == id; });
}

bool Audio::is_playing(PlayingId p) const { return find(p) != nullptr; }

bool Audio::is_paused(PlayingId p) const {
    const Voice* v = find(p);
    return v && held_paused(*v);
}

void Audio::stop(PlayingId p) {
    if (const Voice* v = find(p)) end_voice(channel_of(*v), AudioAction::Stop);
}

void Audio::stop_sound(SoundId id) {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i] && channels_[i]->sound == id) end_voice(int(i), AudioAction::Stop);
}

void Audio::stop_all() {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i]) end_voice(int(i), AudioAction::Stop);
}

void Audio::refresh_pauses() {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (!channels_[i]) continue;
        Voice& v = *channels_[i];
        const bool paused = held_paused(v);
        // Compares the combined state, not one layer. Pausing a voice already held by `pause_all`
        // sends nothing, and neither does `resume_all` for a voice that keeps its own pause.
        if (paused == v.heard_paused) continue;
        v.heard_paused = paused;
        send(change_for(paused ? AudioAction::Pause : AudioAction::Resume, int(i)));
    }
}

void Audio::pause(PlayingId p) {
    if (Voice* v = find(p)) v->own_pause = true, refresh_pauses();
}

void Audio::resume(PlayingId p) {
    if (Voice* v = find(p)) v->own_pause = false, refresh_pauses();
}

void Audio::pause_all() {
    all_paused_ = true;
    refresh_pauses();
}

void Audio::resume_all() {
    all_paused_ = false;
    refresh_pauses();
}

// ---------------------------------------------------------------- gains

void Audio::refresh_gains() {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (!channels_[i]) continue;
        Voice& v = *channels_[i];
        const double g = heard_gain(v);
        if (g == v.heard_gain) continue;
        v.heard_gain = g;
        send(change_for(AudioAction::Gain, int(i)));
    }
}

void Audio::set_gain(PlayingId p, double gain, int fade_ms) {
    if (Voice* v = find(p)) {
        v->gain.set(gain, fade_ms);
        refresh_gains();
    }
}

double Audio::gain(PlayingId p) const {
    const Voice* v = find(p);
    return v ? v->gain.value : 0;
}

void Audio::set_sound_gain(SoundId id, double gain, int fade_ms) {
    if (!info(id)) return;
    Fader& f = sound_gains_[id.index];
    const double before = f.value;
    f.set(gain, fade_ms);
    // True only when the gain changed at once; a fade leaves the value alone until `frame` takes
    // its first step and reports it there.
    if (f.value != before) {
        AudioChange c;
        c.action = AudioAction::SoundGain;
        c.frame = frame_;
        c.sound = id;
        c.info = &sounds_[id.index];
        c.group = sounds_[id.index].group;
        c.gain = f.value;
        send(c);
    }
    refresh_gains();
}

double Audio::sound_gain(SoundId id) const { return info(id) ? sound_gains_[id.index].value : 0; }

// ---------------------------------------------------------------- groups

void Audio::group_set_gain(const std::string& name, double gain, int fade_ms) {
    Fader& f = group(name).gain;
    const double before = f.value;
    f.set(gain, fade_ms);
    if (f.value != before) {
        AudioChange c;
        c.action = AudioAction::GroupGain;
        c.frame = frame_;
        c.group = name;
        c.gain = f.value;
        send(c);
    }
    refresh_gains();
}

double Audio::group_gain(const std::string& name) const {
    auto g = groups_.find(name);
    // A group that was never named counts as gain 1, which leaves the product in `heard_gain`
    // unchanged, and the lookup does not create it.
    return g == groups_.end() ? 1 : g->second.gain.value;
}

void Audio::group_stop(const std::string& name) {
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i] && sound_of(*channels_[i]).group == name) end_voice(int(i), AudioAction::Stop);
}

void Audio::group_pause(const std::string& name) {
    // The flag belongs to the group, so sounds started later in it also begin paused until
    // `group_resume`.
    group(name).paused = true;
    refresh_pauses();
}

void Audio::group_resume(const std::string& name) {
    group(name).paused = false;
    refresh_pauses();
}

bool Audio::group_is_playing(const std::string& name) const {
    return std::any_of(channels_.begin(), channels_.end(),
                       [&](const auto& v) { return v && sound_of(*v).group == name; });
}

// ---------------------------------------------------------------- synchronised groups

SyncId Audio::sync_create(std::vector<SoundId> tracks) {
    syncs_.push_back({std::move(tracks), {}});
    return SyncId{int(syncs_.size()) - 1};
}

void Audio::sync_play(SyncId s, int priority, double gain) {
    if (s.index < 0 || s.index >= int(syncs_.size())) return;
    sync_stop(s);
    Sync& sync = syncs_[s.index];
    // The handle is stored even when `play` returns an invalid one, so position k in `playing`
    // still belongs to track k, as `sync_track` expects.
    for (SoundId t : sync.tracks) sync.playing.push_back(play(t, priority, true, gain));
}

void Audio::sync_stop(SyncId s) {
    if (s.index < 0 || s.index >= int(syncs_.size())) return;
    for (PlayingId p : syncs_[s.index].playing) stop(p);
    syncs_[s.index].playing.clear();
}

void Audio::sync_pause(SyncId s) {
    if (s.index < 0 || s.index >= int(syncs_.size())) return;
    // Flags are set on all members before the single refresh, so their Pause changes go out in one
    // pass.
    for (PlayingId p : syncs_[s.index].playing)
        if (Voice* v = find(p)) v->own_pause = true;
    refresh_pauses();
}

void Audio::sync_resume(SyncId s) {
    if (s.index < 0 || s.index >= int(syncs_.size())) return;
    for (PlayingId p : syncs_[s.index].playing)
        if (Voice* v = find(p)) v->own_pause = false;
    refresh_pauses();
}

bool Audio::sync_is_playing(SyncId s) const {
    if (s.index < 0 || s.index >= int(syncs_.size())) return false;
    const auto& p = syncs_[s.index].playing;
    return std::any_of(p.begin(), p.end(), [&](PlayingId id) { return is_playing(id); });
}

PlayingId Audio::sync_track(SyncId s, int member) const {
    if (s.index < 0 || s.index >= int(syncs_.size())) return {};
    const auto& p = syncs_[s.index].playing;
    return member >= 0 && member < int(p.size()) ? p[member] : PlayingId{};
}

// ---------------------------------------------------------------- the loop

void Audio::frame(int frame_number) {
    // Set first, so that the changes sent below carry the new frame number.
    frame_ = frame_number;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (!channels_[i]) continue;
        Voice& v = *channels_[i];
        // The short-circuit keeps looping and paused voices from counting down. A sound of 6 game
        // frames started after `frame(10)` and never paused gets its End in `frame(16)`.
        if (!v.loop && !v.heard_paused && --v.frames_left <= 0) end_voice(int(i), AudioAction::End);
    }
    for (auto& [name, g] : groups_)
        if (g.gain.advance()) {
            AudioChange c;
            c.action = AudioAction::GroupGain;
            c.frame = frame_;
            c.group = name;
            c.gain = g.gain.value;
            send(c);
        }
    for (std::size_t i = 0; i < sound_gains_.size(); ++i)
        if (sound_gains_[i].advance()) {
            AudioChange c;
            c.action = AudioAction::SoundGain;
            c.frame = frame_;
            c.sound = SoundId{int(i)};
            c.info = &sounds_[i];
            c.group = sounds_[i].group;
            c.gain = sound_gains_[i].value;
            send(c);
        }
    for (auto& v : channels_)
        if (v) v->gain.advance();
    // Runs once after all three kinds of fade have moved, so a voice affected by several of them
    // gets a single Gain change per frame. Voices that ended above are already gone and get none.
    refresh_gains();
}

nlohmann::json Audio::dump() const {
    nlohmann::json j;
    nlohmann::json groups = nlohmann::json::object();
    for (auto& [name, g] : groups_) groups[name] = {{"gain", g.gain.value}, {"paused", g.paused}};
    j["groups"] = std::move(groups);
    nlohmann::json playing = nlohmann::json::array();
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (!channels_[i]) continue;
        const Voice& v = *channels_[i];
        playing.push_back({{"sound", sound_of(v).name},
                           {"group", sound_of(v).group},
                           {"channel", int(i)},
                           {"gain", v.heard_gain},
                           {"loop", v.loop},
                           {"paused", v.heard_paused}});
    }
    j["playing"] = std::move(playing);
    return j;
}

}  // namespace engine
