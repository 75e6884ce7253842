#pragma once
// The sound synthesiser: every sound of the game is made at start from a
// small recipe (data/sounds/recipes.json), into 16-bit stereo at 44.1 kHz.
//
// A recipe is additive: layers of simple waves, each with its own envelope,
// pitch glide, vibrato, tremolo, pan and filter, summed, then an optional
// filter over the whole and a master gain.
//
//   "snd_x": {
//     "group": "sfx",            audio group (default "sfx")
//     "length": 0.4,             seconds, required (0 < length <= 60)
//     "loop": false,             made to loop: a layer with neither notes nor
//                                duration is a steady drone over the whole loop
//                                (no envelope), tone rates are snapped to whole
//                                cycles over the length, note tails wrap round
//                                to the start and filters run in steady state
//     "gain": 1,                 master gain (0..4)
//     "filter": FILTER,          over the mix (optional)
//     "about": "text",           a note for the reader, ignored
//     "layers": [ LAYER, ... ]   at least one
//   }
//   LAYER: {
//     "wave": "sine|square|triangle|saw|noise",
//     "freq": 440,               Hz; for noise the sample-and-hold rate (omit:
//                                fresh noise every sample)
//     "freq_end": 220,           glide target (exponential)
//     "glide": 0.1,              seconds the glide takes (default: the whole note)
//     "partials": [[1,1],[2.7,0.4]],   extra tones at frequency ratios, with gains
//     "attack": 0.002, "decay": 0, "sustain": 1, "release": 0.02,   envelope
//     "duration": 0.2,           held time before the release (default: to the end)
//     "delay": 0,                start, seconds into the sound
//     "gain": 1,                 0..1
//     "pan": 0,                  -1 left .. 1 right
//     "vibrato": {"rate": 5, "depth": 0.2},   Hz, semitones
//     "tremolo": {"rate": 4, "depth": 0.3},   Hz, 0..1
//     "filter": FILTER,
//     "notes": "C4 E4 G4 - . A3+C4", "step": 0.25
//                                a sequence instead of one tone: one token a
//                                step; a note name (C4, F#3, Bb2), notes joined
//                                by + for a chord, "-" holds the previous
//                                notes a step longer, "." is a rest; plays
//                                once, or over and over in a loop; each note
//                                gets the layer's envelope
//   }
//   FILTER: {"type": "lowpass|highpass|bandpass", "cutoff": 2000,
//            "cutoff_end": 500 (sweep over the sound), "q": 0.707}
//
// Unknown keys are errors, so a misspelt field never goes unnoticed.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct FilterSpec {
    enum class Type { Lowpass, Highpass, Bandpass } type = Type::Lowpass;
    double cutoff = 1000;
    double cutoff_end = -1;   // < 0: no sweep
    double q = 0.7071;
};

struct Modulation {
    double rate = 0;    // Hz
    double depth = 0;   // vibrato: semitones; tremolo: 0..1
};

struct NoteEvent {
    double start = 0;                // seconds from the layer's start
    double hold = 0;                 // seconds before the release
    std::vector<double> freqs;       // one for a note, several for a chord
};

struct Layer {
    Wave wave = Wave::Sine;
    double freq = 0;                 // 0 for plain noise
    double freq_end = -1;            // < 0: no glide
    double glide = -1;               // < 0: over the whole note
    std::vector<std::pair<double, double>> partials;   // ratio, gain (the fundamental is [1, 1] when empty)
    double attack = 0.002, decay = 0, sustain = 1, release = 0.02;
    double duration = -1;            // < 0: held to the end of the sound
    double delay = 0;
    double gain = 1;
    double pan = 0;
    Modulation vibrato, tremolo;
    std::optional<FilterSpec> filter;
    std::vector<NoteEvent> notes;    // empty: one tone at `freq`
    double notes_span = 0;           // one pass of the sequence: tokens × step
};

struct Recipe {
    std::string group = "sfx";
    double length = 0;
    bool loop = false;
    double gain = 1;
    std::optional<FilterSpec> filter;
    std::vector<Layer> layers;
};

// Reads one recipe; nullopt with a one-line reason in `error` when malformed.
std::optional<Recipe> parse_recipe(const nlohmann::json& j, std::string& error);

// Sample frames of a sound of the given length.
int sound_frames(double length_seconds);

// Renders a recipe into interleaved stereo samples (sound_frames(length) × 2).
// `seed` makes the noise of each sound its own and repeatable.
std::vector<std::int16_t> synthesise(const Recipe& r, std::uint32_t seed = 1);

// Frequency of a note name such as "A4" (440 Hz), "C#5", "Bb2"; nullopt when malformed.
std::optional<double> note_frequency(const std::string& name);

// Scales samples in place by gain (0..5), clipping at the 16-bit limits
// instead of wrapping. This is how gains above 1 are heard.
void amplify(std::span<std::int16_t> samples, double gain);

}  // namespace engine
