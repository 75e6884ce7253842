#pragma once
// Timeline animations ("sequences"): dialogs that slide in with their panel
// and buttons, a coin flying in from the counter, a bobbing pick-up.
//
// A sequence is data, data/sequences/<name>.json, found by name or by number
// (its "id", or a file named "<number>.json"):
//
//   {
//     "id": 7,
//     "length": 30,              frames (at speed 1)
//     "loop": false,             default false
//     "speed": 1,                frames advanced per game frame, default 1
//     "tracks": [
//       {"name": "panel", "object": "obj_mod_panel", "interp": "smooth",
//        "y": [[0, 900], [20, -30], [30, 0]],
//        "xscale": {"interp": "linear", "keys": [[0, 0.5], [30, 1]]},
//        "yscale": [[0, 0.5], [30, 1]]},
//       {"name": "arcade", "object": "obj_btn_arcade", "depth": -1, "x": [[0, -200]], "y": [[0, -120]]},
//       {"name": "coin", "sprite": "spr_coin", "alpha": [[0, 0], [6, 1]]},
//       {"name": "target", "bind": true, "y": [[0, 0], [30, -20], [60, 0]]}
//     ],
//     "messages": [{"frame": 30, "message": "fake_coin_end"}]
//   }
//
// Tracks. Each track is one of:
//   "object": a type name: an instance of it is created when the sequence is
//             created (through the type registry, create event included);
//   "sprite": a sprite name: a plain picture instance is created;
//   "bind": true: nothing is created; game code binds an existing instance
//             with bind(track name, instance) and the sequence then moves it.
// "depth" (default 0) is added to the layer's depth for the track's instance;
// instances of equal depth draw in track order (later ones in front).
//
// Channels of a track, each a key list [[frame, value], ...] or
// {"interp": ..., "keys": [...]}: "x", "y" (offsets from the sequence's
// position, turned and scaled with the sequence), "xscale", "yscale"
// (multiplied by the sequence's scale), "angle" (degrees counterclockwise,
// added to the sequence's angle), "alpha", "image" (the sprite frame; the
// instance's own animation stops). "interp" is "linear" (default) or
// "smooth" (a curve through the keys, as in anim_curve.h), per track or per
// channel. A channel the track does not key is left as the instance has it;
// the position is written when the track keys "x" or "y" (created instances
// start at the sequence's position either way).
//
// Playing. The loop advances every sequence of the room once a frame, right
// after the step events: the playhead moves by the speed, every track's
// instance is set to its keys at the new playhead, and each message whose
// frame the playhead reached is broadcast (game().broadcast) in frame order.
// A message at frame f thus arrives on the f-th frame after creation; one at
// frame 0 on the first. Setting the playhead (or a wrap of a looping
// sequence) makes the frame it lands on count again.
//
// The end. A non-looping sequence that reaches its length stops there:
// finished() becomes true and every instance gets the broadcast
// "<sequence name>:end" (end_message()) once, after that frame's messages.
// The sequence and its instances stay (a dialog stays open) until
// sequence_destroy(). A looping sequence wraps from its length to 0 and
// never finishes.
//
// Lifetime. A sequence is an engine-owned instance of its room (type name
// "sequence", never created by name): it goes with the room, and a kept room
// keeps it. sequence_destroy() destroys the instances it created (their
// destroy events run) but never a bound one. Keep a sequence across frames
// as Ref<Sequence>, like any instance link.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim_curve.h"
#include "engine/instance.h"

namespace engine {

class Room;

struct SequenceTrackDef {
    enum class Kind { Object, Sprite, Bound };
    std::string name;
    Kind kind = Kind::Bound;
    std::string object;     // Kind::Object: type name
    std::string sprite;     // Kind::Sprite: sprite name
    int depth = 0;          // added to the layer's depth
    AnimChannel x, y, xscale, yscale, angle, alpha, image;   // frames -> values; empty when not keyed
};

struct SequenceMessage {
    double frame = 0;
    std::string message;
};

struct SequenceDef {
    std::string name;
    double length = 0;
    bool loop = false;
    double speed = 1;
    std::vector<SequenceTrackDef> tracks;
    std::vector<SequenceMessage> messages;   // in frame order
};

class Sequence : public Instance {
    OBJECT(Sequence, Instance)

    const std::string& name() const { return def_->name; }
    const SequenceDef& def() const { return *def_; }
    const std::string& layer() const { return layer_; }
    std::string end_message() const { return name() + ":end"; }

    // ---- playhead (frames)
    double playhead() const { return head_; }
    void set_playhead(double frame);            // clamped to 0..length; applies the keys at once
    double length() const { return def_->length; }
    double speed() const { return speed_; }
    void set_speed(double frames_per_frame) { speed_ = frames_per_frame; }
    bool looping() const { return loop_; }
    void set_looping(bool on) { loop_ = on; }
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool paused() const { return paused_; }
    bool finished() const { return finished_; }

    // ---- placement: the instance fields x, y, image_xscale, image_yscale and
    // image_angle are the sequence's own; the setters apply at once, a direct
    // write at the next advance.
    void set_position(double px, double py);
    void set_scale(double sx, double sy);
    void set_angle(double degrees);

    // ---- its instances
    // Binds an existing instance to a "bind" track (any track, in fact: a
    // created instance of that track is left alone and no longer moved).
    // False (and a log line) when the sequence has no such track.
    bool bind(const std::string& track, Instance& inst);
    Instance* instance_of_track(const std::string& track) const;
    std::vector<Instance*> instances() const;   // live ones, in track order

    // One frame of playing; the loop calls it (step_sequences).
    void advance();

    void draw() override {}
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;

private:
    friend Sequence* sequence_create_from(Room& room, const std::string& layer, double px, double py,
                                          const SequenceDef* def);
    void start(const SequenceDef* def, const std::string& layer);
    void apply();
    void apply_track(std::size_t i, Instance& inst) const;
    Vec2 track_position(const SequenceTrackDef& t, double frame) const;
    // Broadcasts the messages with frames between a and b (a excluded unless include_a).
    bool fire(double a, double b, bool include_a);

    const SequenceDef* def_ = nullptr;
    std::string layer_;
    double head_ = 0;
    double speed_ = 1;
    bool loop_ = false;
    bool paused_ = false;
    bool finished_ = false;
    bool fresh_ = true;                 // the frame under the playhead has not been passed yet
    std::vector<Ref<Instance>> track_instances_;
    std::vector<bool> created_;          // the instance of track i was made by the sequence
};

// Creates a sequence in the current room on a layer (its depth is the
// layer's) at (x, y), playing from frame 0. An unknown or malformed sequence
// logs and gives an empty one that finishes on its first frame.
Sequence* sequence_create(const std::string& layer, double x, double y, const std::string& name);
Sequence* sequence_create(const std::string& layer, double x, double y, int number);
// Destroys the sequence and the instances it created; nullptr or a destroyed one does nothing.
void sequence_destroy(Sequence* s);
// Whether the pointer is a live sequence of the current room (it is compared,
// never followed). Prefer Ref<Sequence> for links kept across frames.
bool sequence_exists(const Sequence* s);
// The live sequences of the current room on a layer, in creation order.
std::vector<Sequence*> sequences_on_layer(const std::string& layer);

// Adds or replaces a sequence from JSON of the file format above (tests, editors).
bool sequence_define(const std::string& name, const nlohmann::json& j);
// Where sequence files are read from (default: data/sequences/); empty: the default; forgets the ones read so far.
void set_sequence_folder(const std::filesystem::path& folder);

// Advances every live sequence of the room by one frame (the frame loop calls it).
void step_sequences(Room& room);

}  // namespace engine
