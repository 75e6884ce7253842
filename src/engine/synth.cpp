/*
 * Turns JSON recipes into checked Recipe values and renders those into interleaved 16-bit samples.
 * The readers report a bad field by throwing Malformed, which parse_recipe turns into its error
 * text. synthesise then takes the layers one at a time through a shared mono buffer: render_layer
 * decides between a drone, a single tone and a note sequence, and render_note adds the samples of
 * each note. The buffer is filtered, panned and summed into left and right, and the mix gets its
 * own filter, end fade, gain and clipping last. Rendering does not check ranges again, so it
 * relies on the limits set while reading, such as a length and step above zero.
 */
#include "engine/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string_view>

namespace engine {

namespace {

using nlohmann::json;
constexpr double kTau = 2 * std::numbers::pi;
// Seconds. Besides the sound's length it bounds the time fields of a layer (attack, release,
// delay, step and so on), which keeps buffers and note loops to a sensible size.
constexpr double kMaxLength = 60;

// ---------------------------------------------------------------- reading

struct Malformed {
    std::string what;
};

// The readers return plain values and leave through this exception on the first problem, so a
// recipe yields one message, not a list. It must be called beneath parse_recipe, which catches
// Malformed.
[[noreturn]] void malformed(std::string what) { throw Malformed{std::move(what)}; }

// `where` names the place in the recipe and starts the message, for example "layer 2 filter:
// unknown key ...". The check for an object comes first because the lookups that follow it in the
// callers are by key.
void only_keys(const json& j, std::initializer_list<std::string_view> keys, const std::string& where) {
    if (!j.is_object()) malformed(where + " is not an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
            malformed(where + ": unknown key \"" + it.key() + "\"");
}

// An absent key gives nullopt, while a present but wrong one throws, so a caller can tell "not
// given" from "bad". Both limits are allowed values.
std::optional<double> optional_number(const json& j, const char* key, double lo, double hi, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (!it->is_number()) malformed(where + ": \"" + key + "\" is not a number");
    const double v = it->get<double>();
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // rejected too.
    if (!(v >= lo && v <= hi)) {
        std::ostringstream s;
        s << where << ": \"" << key << "\" is " << v << ", outside " << lo << ".." << hi;
        malformed(s.str());
    }
    return v;
}

// The fallback is not checked against lo..hi. Callers use this to pass -1 or 0 as a "not given"
// mark that a recipe cannot write itself: "cutoff_end" accepts 10..20000 but falls back to -1.
double number(const json& j, const char* key, double fallback, double lo, double hi, const std::string& where) {
    return optional_number(j, key, lo, hi, where).value_or(fallback);
}

double required_number(const json& j, const char* key, double lo, double hi, const std::string& where) {
    auto v = optional_number(j, key, lo, hi, where);
    if (!v) malformed(where + ": \"" + key + "\" is missing");
    return *v;
}

FilterSpec read_filter(const json& j, const std::string& where) {
    // Must come before j.value below, which throws an exception of the JSON library when j is not
    // an object.
    only_keys(j, {"type", "cutoff", "cutoff_end", "q"}, where);
    FilterSpec f;
    const std::string type = j.value("type", std::string("lowpass"));
    if (type == "lowpass") f.type = FilterSpec::Type::Lowpass;
    else if (type == "highpass") f.type = FilterSpec::Type::Highpass;
    else if (type == "bandpass") f.type = FilterSpec::Type::Bandpass;
    else malformed(where + ": unknown filter type \"" + type + "\"");
    f.cutoff = required_number(j, "cutoff", 10, 20000, where);
    // -1 stands for no sweep; run_filter tests for a value above 0.
    f.cutoff_end = number(j, "cutoff_end", -1, 10, 20000, where);
    f.q = number(j, "q", f.q, 0.3, 30, where);
    return f;
}

// The depth limit comes from the caller because the units differ: up to 12 semitones for vibrato,
// up to 1 for tremolo.
Modulation read_modulation(const json& j, double max_depth, const std::string& where) {
    only_keys(j, {"rate", "depth"}, where);
    return {required_number(j, "rate", 0, 50, where), required_number(j, "depth", 0, max_depth, where)};
}

// "C4 E4 - . G3+B3": one token a step.
std::vector<NoteEvent> read_notes(const std::string& text, double step, double& span, const std::string& where) {
    // With step 0.25, "C4 - . E4" gives C4 at 0 held for 0.5, E4 at 0.75 held for 0.25, and a span
    // of 1.0. Rests make no event but still count towards the span, so a rest at the end delays
    // the next pass in a loop.
    std::vector<NoteEvent> events;
    std::istringstream in(text);
    std::string token;
    bool holding = false;   // the last token was a note (or held one)
    int tokens = 0;
    for (int i = 0; in >> token; ++i, ++tokens) {
        if (token == ".") {
            holding = false;
        } else if (token == "-") {
            // `holding` is false at the start and after a rest, so this check also guarantees that
            // events is not empty when back() is used.
            if (!holding) malformed(where + ": \"-\" at step " + std::to_string(i + 1) + " holds no note");
            events.back().hold += step;
        } else {
            // The start is computed from the step index rather than summed up, so rounding errors
            // do not build up along a long sequence.
            NoteEvent e{i * step, step, {}};
            std::istringstream chord(token);
            std::string name;
            while (std::getline(chord, name, '+')) {
                auto f = note_frequency(name);
                if (!f) malformed(where + ": \"" + name + "\" is not a note");
                e.freqs.push_back(*f);
            }
            events.push_back(std::move(e));
            holding = true;
        }
    }
    // A text of rests alone is refused as well as an empty one. This also makes the span positive,
    // which the repeat loop in render_layer needs in order to end.
    if (events.empty()) malformed(where + ": \"notes\" has no note");
    span = tokens * step;
    return events;
}

Layer read_layer(const json& j, const std::string& where) {
    only_keys(j, {"wave", "freq", "freq_end", "glide", "partials", "attack", "decay", "sustain", "release", "duration",
                  "delay", "gain", "pan", "vibrato", "tremolo", "filter", "notes", "step"},
              where);
    Layer l;
    auto wave = j.find("wave");
    if (wave == j.end() || !wave->is_string()) malformed(where + ": \"wave\" is missing");
    const std::string w = wave->get<std::string>();
    if (w == "sine") l.wave = Wave::Sine;
    else if (w == "square") l.wave = Wave::Square;
    else if (w == "triangle") l.wave = Wave::Triangle;
    else if (w == "saw") l.wave = Wave::Saw;
    else if (w == "noise") l.wave = Wave::Noise;
    else malformed(where + ": unknown wave \"" + w + "\"");

    const bool has_notes = j.contains("notes");
    // Noise may leave the rate out, and a sequence brings its own pitches, so "freq" is optional
    // for both; 0 then marks it as not given. The other waves have no pitch without it.
    if (l.wave == Wave::Noise || has_notes) l.freq = number(j, "freq", 0, 1, 20000, where);
    else l.freq = required_number(j, "freq", 1, 20000, where);
    l.freq_end = number(j, "freq_end", -1, 1, 20000, where);
    if (l.freq_end > 0 && l.freq <= 0 && !has_notes) malformed(where + ": \"freq_end\" needs \"freq\"");
    l.glide = number(j, "glide", -1, 0.001, kMaxLength, where);
    if (auto p = j.find("partials"); p != j.end()) {
        if (l.wave == Wave::Noise) malformed(where + ": noise has no partials");
        if (!p->is_array() || p->empty()) malformed(where + ": \"partials\" is not a list of [ratio, gain]");
        for (const json& e : *p) {
            // The array and size tests must stay ahead of the element accesses. A ratio has to be
            // positive to be a frequency, but a gain may be negative, which turns that partial
            // upside down.
            if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_number() || e[0].get<double>() <= 0)
                malformed(where + ": \"partials\" is not a list of [ratio, gain]");
            l.partials.emplace_back(e[0].get<double>(), e[1].get<double>());
        }
    }
    l.attack = number(j, "attack", l.attack, 0, kMaxLength, where);
    l.decay = number(j, "decay", l.decay, 0, kMaxLength, where);
    l.sustain = number(j, "sustain", l.sustain, 0, 1, where);
    l.release = number(j, "release", l.release, 0, kMaxLength, where);
    l.duration = number(j, "duration", -1, 0, kMaxLength, where);
    l.delay = number(j, "delay", 0, 0, kMaxLength, where);
    l.gain = number(j, "gain", 1, 0, 1, where);
    l.pan = number(j, "pan", 0, -1, 1, where);
    if (j.contains("vibrato")) l.vibrato = read_modulation(j["vibrato"], 12, where + " vibrato");
    if (j.contains("tremolo")) l.tremolo = read_modulation(j["tremolo"], 1, where + " tremolo");
    if (j.contains("filter")) l.filter = read_filter(j["filter"], where + " filter");
    if (has_notes) {
        if (!j["notes"].is_string()) malformed(where + ": \"notes\" is not a text");
        const double step = required_number(j, "step", 0.01, kMaxLength, where);
        l.notes = read_notes(j["notes"].get<std::string>(), step, l.notes_span, where);
    } else if (j.contains("step")) {
        malformed(where + ": \"step\" without \"notes\"");
    }
    return l;
}

// ---------------------------------------------------------------- rendering

// A small, fast, repeatable noise source.
struct Noise {
    std::uint32_t state;
    // Zero is replaced because the shifts and xors in next() would turn a zero state into zero for
    // ever.
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x2545F491u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state onto -1..1.
        return float(state) * (2.0f / 4294967296.0f) - 1.0f;
    }
};

// Smooths the corner of a square or saw at a phase wrap (less aliasing).
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// sin(2π·cycles) from a table: far quicker than std::sin and within 1e-6 of it.
constexpr int kSineSize = 2048;
const std::vector<float> kSineTable = [] {
    // One entry more than the table size, so that sine() can read i + 1 when i is the last index,
    // 2047.
    std::vector<float> t(kSineSize + 1);
    for (int i = 0; i <= kSineSize; ++i) t[i] = float(std::sin(kTau * i / kSineSize));
    return t;
}();

// `phase` in cycles, 0 <= phase < 1.
inline double sine(double phase) {
    const double x = phase * kSineSize;
    const int i = int(x);
    return kSineTable[i] + (kSineTable[i + 1] - kSineTable[i]) * (x - i);
}

inline double sine_of_time(double rate, double t) {
    const double c = rate * t;
    // Takes off the whole cycles, since sine() indexes the table without a range check.
    return sine(c - std::floor(c));
}

// The wave has two edges: it rises at phase 0 and falls at 0.5. `half` is the phase moved by half
// a cycle so that the falling edge also lies at a wrap for blep, whose correction is subtracted
// there because the step goes down.
double square(double phase, double dt) {
    const double half = phase < 0.5 ? phase + 0.5 : phase - 0.5;
    return (phase < 0.5 ? 1 : -1) + blep(phase, dt) - blep(half, dt);
}

double cube(double x) { return x * x * x; }

// A note's envelope: a straight attack, a decay to the sustain level, held,
// then released (decay and release fall fast first, like a struck sound).
class Envelope {
public:
    // The inverse times are worked out once, as at() runs for each sample. A time of zero gets
    // inverse 0 to avoid the division; that value goes unused, because the matching stage is then
    // empty.
    Envelope(const Layer& l, double hold)
        : attack_(l.attack), decay_(l.decay), sustain_(l.sustain), hold_(hold),
          inv_attack_(l.attack > 0 ? 1 / l.attack : 0), inv_decay_(l.decay > 0 ? 1 / l.decay : 0),
          inv_release_(l.release > 0 ? 1 / l.release : 0) {
        // The release starts from the level reached at `hold`, not from the sustain level. With
        // attack 0.1 and hold 0.05 the note is released from 0.5, so there is no jump.
        released_from_ = held(hold);
        release_end_ = hold + l.release;
    }
    double at(double t) const {
        if (t < hold_) return held(t);
        if (t >= release_end_) return 0;
        return released_from_ * cube(1 - (t - hold_) * inv_release_);
    }

private:
    double held(double t) const {
        if (t < attack_) return t * inv_attack_;
        t -= attack_;
        // The cube makes the fall steep at first: with sustain 0.5, halfway through the decay the
        // level is 0.5 + 0.5 × 0.125 = 0.5625.
        if (t < decay_) return sustain_ + (1 - sustain_) * cube(1 - t * inv_decay_);
        return sustain_;
    }
    double attack_, decay_, sustain_, hold_, inv_attack_, inv_decay_, inv_release_;
    double released_from_ = 0, release_end_ = 0;
};

// A state-variable filter (trapezoidal form: stable at every cutoff).
class Svf {
public:
    explicit Svf(const FilterSpec& f) : spec_(f) {}
    // Sets the coefficients and leaves the filter's memory (ic1_, ic2_) alone, so the cutoff can
    // change in the middle of a signal. It has to be called once before process, as the
    // coefficients start at zero.
    void tune(double cutoff) {
        // The cutoff is held to 0.45 of the sample rate (19845 Hz) because the tangent grows
        // without bound towards half the rate. A recipe may ask for up to 20000.
        const double g = std::tan(std::numbers::pi * std::min(cutoff, 0.45 * kSampleRate) / kSampleRate);
        k_ = 1 / spec_.q;
        a1_ = 1 / (1 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    // Each call advances the memory by one sample, so samples must be passed in order. All three
    // outputs come from the same step: v1 is the band, v2 the low part, and the high part is what
    // remains of the input.
    float process(float v0) {
        const double v3 = v0 - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (spec_.type) {
            case FilterSpec::Type::Lowpass: return float(v2);
            case FilterSpec::Type::Bandpass: return float(v1);
            case FilterSpec::Type::Highpass: return float(v0 - k_ * v1 - v2);
        }
        return v0;
    }

private:
    FilterSpec spec_;
    double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// Filters in place. A loop's filter first runs over the loop's last half
// second, so its state at the start matches the end and the seam stays clean.
void run_filter(const FilterSpec& f, std::vector<float>& x, bool loop) {
    if (x.empty()) return;
    Svf svf(f);
    const std::size_t n = x.size();
    const bool sweep = f.cutoff_end > 0;
    // The sweep is exponential, so equal times cover equal musical intervals: from 2000 to 500 Hz
    // the cutoff is 1000 Hz halfway through.
    const double ratio = sweep ? std::log(f.cutoff_end / f.cutoff) : 0;
    auto tune = [&](std::size_t i) {
        // Retunes every 32 samples, since exp and tan for each sample would be costly.
        if (sweep && i % 32 == 0) svf.tune(f.cutoff * std::exp(ratio * double(i) / double(n)));
    };
    svf.tune(f.cutoff);
    // The output of this first pass is dropped and x stays unchanged; its purpose is to fill the
    // filter's memory. A loop shorter than half a second is run through whole.
    if (loop)
        for (std::size_t i = n - std::min(n, std::size_t(kSampleRate / 2)); i < n; ++i) tune(i), svf.process(x[i]);
    for (std::size_t i = 0; i < n; ++i) tune(i), x[i] = svf.process(x[i]);
}

struct Context {
    int frames;          // of the whole sound
    double length;       // seconds
    bool loop;
};

// Whole cycles over the loop, so a held tone joins its own start without a click.
double snap_to_loop(double freq, double length) { return std::max(1.0, std::round(freq * length)) / length; }

// Adds one note of a layer into `out` (mono), starting `start` seconds in.
// A drone of a loop snaps its tones to whole cycles over the loop.
void render_note(const Layer& l, const Context& c, double start, double hold, const std::vector<double>& freqs,
                 bool drone, Noise& noise, std::vector<float>& out) {
    // Shortening the hold saves rendering silence. It also shortens the default glide time, which
    // is taken from `hold` below.
    if (l.sustain == 0) hold = std::min(hold, l.attack + l.decay);   // silent after the decay anyway
    const int first = int(std::lround(start * kSampleRate));
    const int count = int(std::ceil((hold + l.release) * kSampleRate));
    const bool glide = l.freq_end > 0;
    // Snapping the frequency closes the loop only when the pitch is constant, so a glide or
    // vibrato rules it out.
    const bool steady = drone && !glide && l.vibrato.depth == 0;

    struct Partial {
        double freq, gain, phase = 0;   // freq: in cycles a sample once set up
    };
    std::vector<Partial> partials;
    for (double f : freqs) {
        // A given list replaces the plain tone: to keep the fundamental, it must contain a ratio
        // of 1. In a chord the list applies to each of its notes.
        if (l.partials.empty()) partials.push_back({f, 1});
        for (auto [ratio, g] : l.partials) partials.push_back({f * ratio, g});
    }
    for (Partial& p : partials) {
        // Each partial is snapped by itself, because a ratio such as 2.7 of a snapped tone need
        // not give whole cycles. The ratios may shift slightly as a result.
        if (steady) p.freq = snap_to_loop(p.freq, c.length);
        p.freq /= kSampleRate;
    }
    // A rate of 0 is left as it is; snap_to_loop would raise it to one cycle per loop.
    auto rate = [&](double r) { return drone && r > 0 ? snap_to_loop(r, c.length) : r; };
    const double vib_rate = rate(l.vibrato.rate), trem_rate = rate(l.tremolo.rate);
    // The lower bound keeps t / glide_time defined for a note with no hold.
    const double glide_time = l.glide > 0 ? l.glide : std::max(hold, 1e-6);
    // The glide is measured from the first note, and the same bend applies to the whole chord, so
    // its intervals are kept while the first note reaches freq_end.
    const double glide_log = glide && !freqs.empty() ? std::log(l.freq_end / freqs.front()) : 0;
    const Envelope env(l, hold);
    // Starting at 1 makes the first sample draw a value at once rather than hold 0.
    double noise_phase = 1, noise_value = 0;

    for (int i = 0; i < count; ++i) {
        int at = first + i;
        if (at >= c.frames) {
            // Past the end, a one-shot sound is cut off, while in a loop the tail is added onto
            // the start. The modulo also covers tails longer than the loop.
            if (!c.loop) break;
            at %= c.frames;
        }
        const double t = double(i) * (1.0 / kSampleRate);
        double amp = l.gain * env.at(t);
        // Tremolo only lowers the level: with depth 0.3 the factor moves between 0.7 and 1.
        if (l.tremolo.depth > 0) amp *= 1 - l.tremolo.depth * (0.5 + 0.5 * sine_of_time(trem_rate, t));
        double bend = 1;
        // From 440 to 220 Hz in 0.1 s, the factor at 0.05 s is exp(-0.347) = 0.707, about 311 Hz.
        // After the glide time the pitch stays at the target, also during the release.
        if (glide) bend = std::exp(glide_log * std::min(1.0, t / glide_time));
        if (l.vibrato.depth > 0) bend *= std::exp2(l.vibrato.depth / 12 * sine_of_time(vib_rate, t));

        double s = 0;
        if (l.wave == Wave::Noise) {
            if (l.freq > 0) {
                noise_phase += l.freq * bend * (1.0 / kSampleRate);
                // Holds a value between draws: at 11025 Hz the phase grows by 0.25 a sample, so a
                // new value comes every fourth sample.
                if (noise_phase >= 1) noise_phase -= std::floor(noise_phase), noise_value = noise.next();
            } else {
                noise_value = noise.next();
            }
            s = noise_value;
        } else {
            auto sum = [&](auto wave) {
                for (Partial& p : partials) {
                    const double dt = p.freq * bend;
                    if (dt < 0.5) s += p.gain * wave(p.phase, dt);   // else above what 44.1 kHz can hold
                    // The phase also advances while a partial is too high to be heard, so it comes
                    // back in step when a glide or vibrato brings it down. Summing steps instead
                    // of multiplying by time keeps the wave continuous as `bend` changes.
                    p.phase += dt;
                    if (p.phase >= 1) p.phase -= std::floor(p.phase);
                }
            };
            switch (l.wave) {
                case Wave::Sine: sum([](double ph, double) { return sine(ph); }); break;
                case Wave::Square: sum([](double ph, double dt) { return square(ph, dt); }); break;
                case Wave::Triangle: sum([](double ph, double) { return 4 * std::abs(ph - 0.5) - 1; }); break;
                case Wave::Saw: sum([](double ph, double dt) { return 2 * ph - 1 - blep(ph, dt); }); break;
                case Wave::Noise: break;
            }
        }
        // Adds rather than assigns, since chords, overlapping releases and wrapped tails share
        // frames. The caller must clear the buffer first.
        out[at] += float(amp * s);
    }
}

// Notes take precedence: a layer with a sequence is not treated as a drone, even in a loop without
// a duration. `noise` is shared by the notes of the layer, so repeated noise notes differ from
// each other.
void render_layer(const Layer& l, const Context& c, Noise& noise, std::vector<float>& out) {
    if (l.notes.empty()) {
        std::vector<double> freqs;
        if (l.wave != Wave::Noise) freqs.push_back(l.freq);
        if (c.loop && l.duration < 0) {
            // A drone: steady over the whole loop, no envelope to dip at the seam.
            Layer steady = l;
            steady.attack = steady.decay = steady.release = 0;
            steady.sustain = 1;
            // Starts at 0 for the full length, so the layer's delay has no part in a drone.
            render_note(steady, c, 0, c.length, freqs, true, noise, out);
            return;
        }
        // Without a duration the hold leaves room for the release to finish at the sound's end:
        // length 0.4, delay 0.1 and release 0.05 give a hold of 0.25.
        const double hold = l.duration >= 0 ? l.duration : std::max(0.0, c.length - l.delay - l.release);
        render_note(l, c, l.delay, hold, freqs, false, noise, out);
        return;
    }
    // Once in a sound that does not loop; in a loop, over and over to its end.
    for (double base = l.delay; base < c.length - 1e-9; base += l.notes_span) {
        for (const NoteEvent& e : l.notes) {
            // Events are in order of start, so the rest of the pass lies beyond the end too. A
            // note that starts in time is still played in full, its tail wrapping round in a loop.
            if (base + e.start >= c.length - 1e-9) break;
            const double hold = l.duration >= 0 ? l.duration : e.hold;
            render_note(l, c, base + e.start, hold, e.freqs, false, noise, out);
        }
        if (!c.loop) break;
    }
}

}  // namespace

std::optional<double> note_frequency(const std::string& name) {
    // Semitones above C, because octave numbers change at C and not at A.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};   // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semis = kSemitone[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') ++semis, ++i;
    else if (name[i] == 'b') --semis, ++i;
    // A name that ends after its accidental ("A#") or, below, after its minus sign has no octave
    // and is refused.
    if (i >= name.size()) return std::nullopt;
    int octave = 0;
    bool negative = name[i] == '-';
    if (negative) ++i;
    if (i >= name.size()) return std::nullopt;
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        octave = octave * 10 + (name[i] - '0');
    }
    if (negative) octave = -octave;
    if (octave > 9) return std::nullopt;
    // MIDI numbering: A4 is 12 × 5 + 9 = 69, the 440 Hz reference, and C4 is 60. The octave
    // belongs to the letter, so Cb4 is 59, the same pitch as B3.
    const int midi = 12 * (octave + 1) + semis;
    return 440.0 * std::exp2((midi - 69) / 12.0);
}

// `error` is written on failure and left untouched on success.
std::optional<Recipe> parse_recipe(const nlohmann::json& j, std::string& error) {
    try {
        only_keys(j, {"group", "length", "loop", "gain", "filter", "layers", "about"}, "recipe");
        Recipe r;
        if (auto g = j.find("group"); g != j.end()) {
            if (!g->is_string() || g->get<std::string>().empty()) malformed("\"group\" is not a name");
            r.group = g->get<std::string>();
        }
        r.length = required_number(j, "length", 0.001, kMaxLength, "recipe");
        if (auto l = j.find("loop"); l != j.end()) {
            if (!l->is_boolean()) malformed("\"loop\" is not true or false");
            r.loop = l->get<bool>();
        }
        r.gain = number(j, "gain", 1, 0, 4, "recipe");
        if (j.contains("filter")) r.filter = read_filter(j["filter"], "filter");
        auto layers = j.find("layers");
        if (layers == j.end() || !layers->is_array() || layers->empty()) malformed("\"layers\" is missing or empty");
        for (std::size_t i = 0; i < layers->size(); ++i)
            r.layers.push_back(read_layer((*layers)[i], "layer " + std::to_string(i + 1)));
        return r;
    } catch (const Malformed& m) {
        error = m.what;
        return std::nullopt;
    }
}

int sound_frames(double length_seconds) { return int(std::lround(length_seconds * kSampleRate)); }

std::vector<std::int16_t> synthesise(const Recipe& r, std::uint32_t seed) {
    const Context c{sound_frames(r.length), r.length, r.loop};
    std::vector<float> left(c.frames, 0.0f), right(c.frames, 0.0f), layer(c.frames);
    for (std::size_t i = 0; i < r.layers.size(); ++i) {
        const Layer& l = r.layers[i];
        std::fill(layer.begin(), layer.end(), 0.0f);
        // Mixing in the layer's number gives each layer its own noise sequence, while the same
        // seed and recipe repeat the same samples. The unsigned arithmetic may wrap.
        Noise noise(seed * 2654435761u + std::uint32_t(i + 1) * 40503u);
        render_layer(l, c, noise, layer);
        if (l.filter) run_filter(*l.filter, layer, r.loop);
        // Panning turns down the far side and leaves the near one at full level: pan 0.25 gives
        // left 0.75 and right 1, and a centred layer is at full level in both.
        const float to_left = float(l.pan <= 0 ? 1 : 1 - l.pan), to_right = float(l.pan >= 0 ? 1 : 1 + l.pan);
        for (int f = 0; f < c.frames; ++f) {
            left[f] += layer[f] * to_left;
            right[f] += layer[f] * to_right;
        }
    }
    // Each channel gets its own run, since run_filter builds a fresh filter whose memory must not
    // mix the two signals.
    if (r.filter) {
        run_filter(*r.filter, left, r.loop);
        run_filter(*r.filter, right, r.loop);
    }
    if (!r.loop) {
        // A tail cut by the sound's end fades over its last few milliseconds instead of clicking.
        const int fade = std::min(c.frames / 4, kSampleRate / 200);
        for (int k = 0; k < fade; ++k) {
            const float w = float(k) / float(fade);
            left[c.frames - 1 - k] *= w;
            right[c.frames - 1 - k] *= w;
        }
    }
    std::vector<std::int16_t> out(std::size_t(c.frames) * 2);
    auto to16 = [&](float v) {
        // Summed layers and the master gain can pass full scale, so the value is clamped before
        // the conversion, where it would no longer fit 16 bits.
        const double x = std::clamp(double(v) * r.gain, -1.0, 1.0) * 32767;
        return std::int16_t(std::lrint(x));
    };
    for (int f = 0; f < c.frames; ++f) {
        out[2 * f] = to16(left[f]);
        out[2 * f + 1] = to16(right[f]);
    }
    return out;
}

void amplify(std::span<std::int16_t> samples, double gain) {
    if (gain == 1) return;
    for (std::int16_t& s : samples) {
        const double x = s * gain;
        // The limits are tested on the double before converting: 20000 at gain 2 is 40000, which
        // becomes 32767.
        s = x >= 32767 ? std::int16_t(32767) : x <= -32768 ? std::int16_t(-32768) : std::int16_t(std::lrint(x));
    }
}

}  // namespace engine
