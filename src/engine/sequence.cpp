/*
 * Reads sequences from JSON and plays them: a playhead runs along a definition's tracks, and
 * curves sampled at it pose one instance a track. parse_sequence() checks and sorts the data,
 * start() makes the instances, and step_sequences() calls advance(), which poses them through
 * apply() and sends the messages passed on the way through fire(). track_instances_ and created_
 * run parallel to the definition's tracks. A message handler may destroy the sequence, so fire()
 * reports whether it is still alive.
 */
#include "engine/sequence.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/anim_assets.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/room.h"

namespace engine {

// Engine-owned, so not in the type registry: nothing creates one by name.
const TypeInfo& Sequence::static_type() {
    static const TypeInfo info{"sequence", &Instance::static_type(), {}};
    return info;
}

namespace {

// The picture of a "sprite" track.
class sequence_sprite : public Instance {
    OBJECT(sequence_sprite, Instance)
};

}  // namespace

const TypeInfo& sequence_sprite::static_type() {
    static const TypeInfo info{"sequence_sprite", &Instance::static_type(), {}};
    return info;
}

namespace {

// ---------------------------------------------------------------- reading

bool read_channel(const nlohmann::json& track, const char* key, CurveKind track_kind, AnimChannel& out,
                  std::string& error) {
    auto it = track.find(key);
    // A missing channel is no error: it stays empty, and apply_track() then leaves that property
    // of the instance alone.
    if (it == track.end()) return true;
    CurveKind kind = track_kind;
    const nlohmann::json* keys = &*it;
    // A channel is either a bare key list, which uses the track's interp, or an object with "keys"
    // and perhaps an interp of its own.
    if (it->is_object()) {
        if (it->contains("interp") &&
            (!(*it)["interp"].is_string() || !AnimChannel::kind_from_text((*it)["interp"].get<std::string>(), kind))) {
            error = std::string("channel \"") + key + "\": interp must be \"linear\" or \"smooth\"";
            return false;
        }
        if (!it->contains("keys")) {
            error = std::string("channel \"") + key + "\" has no \"keys\"";
            return false;
        }
        keys = &(*it)["keys"];
    }
    std::vector<CurvePoint> points;
    if (!AnimChannel::points_from_json(*keys, points, error)) {
        error = std::string("channel \"") + key + "\": " + error;
        return false;
    }
    out = AnimChannel(key, kind, std::move(points));
    return true;
}

std::optional<SequenceDef> parse_sequence(const std::string& name, const nlohmann::json& j, std::string& error) {
    if (!j.is_object()) {
        error = "a sequence must be an object";
        return std::nullopt;
    }
    SequenceDef d;
    d.name = name;
    // Each return uses a comma expression to store the value or the error and hand back the
    // verdict. A missing key takes the fallback, while a key of the wrong type fails the whole
    // sequence.
    auto num = [&](const char* key, double fallback, double& out) {
        if (!j.contains(key)) return (out = fallback, true);
        if (!j[key].is_number()) return (error = std::string("\"") + key + "\" must be a number", false);
        out = j[key].get<double>();
        return true;
    };
    if (!num("length", 0, d.length) || !num("speed", 1, d.speed)) return std::nullopt;
    if (d.length < 0) {
        error = "\"length\" must not be negative";
        return std::nullopt;
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) {
            error = "\"loop\" must be true or false";
            return std::nullopt;
        }
        d.loop = j["loop"].get<bool>();
    }

    const nlohmann::json tracks = j.value("tracks", nlohmann::json::array());
    if (!tracks.is_array()) {
        error = "\"tracks\" must be a list";
        return std::nullopt;
    }
    for (const auto& t : tracks) {
        SequenceTrackDef td;
        // Each accepted track is pushed, so the count so far is this track's index in the list,
        // from 0.
        const std::string where = "track " + std::to_string(d.tracks.size());
        if (!t.is_object()) {
            error = where + " is not an object";
            return std::nullopt;
        }
        td.name = t.value("name", "");
        // A track naming both an object and a sprite counts 2 and one naming nothing counts 0;
        // both are refused. "bind": false adds nothing.
        const int kinds = int(t.contains("object")) + int(t.contains("sprite")) + int(t.value("bind", false));
        if (kinds != 1) {
            error = where + " needs exactly one of \"object\", \"sprite\" or \"bind\": true";
            return std::nullopt;
        }
        if (t.contains("object")) {
            if (!t["object"].is_string()) return error = where + ": \"object\" must be a type name", std::nullopt;
            td.kind = SequenceTrackDef::Kind::Object;
            td.object = t["object"].get<std::string>();
        } else if (t.contains("sprite")) {
            if (!t["sprite"].is_string()) return error = where + ": \"sprite\" must be a sprite name", std::nullopt;
            td.kind = SequenceTrackDef::Kind::Sprite;
            td.sprite = t["sprite"].get<std::string>();
        }
        if (t.contains("depth")) {
            if (!t["depth"].is_number_integer()) return error = where + ": \"depth\" must be a whole number", std::nullopt;
            td.depth = t["depth"].get<int>();
        }
        // The track's interp is only the default for its channels; read_channel() lets a channel
        // override it.
        CurveKind kind = CurveKind::Linear;
        if (t.contains("interp") &&
            (!t["interp"].is_string() || !AnimChannel::kind_from_text(t["interp"].get<std::string>(), kind))) {
            error = where + ": interp must be \"linear\" or \"smooth\"";
            return std::nullopt;
        }
        std::string e;
        if (!read_channel(t, "x", kind, td.x, e) || !read_channel(t, "y", kind, td.y, e) ||
            !read_channel(t, "xscale", kind, td.xscale, e) || !read_channel(t, "yscale", kind, td.yscale, e) ||
            !read_channel(t, "angle", kind, td.angle, e) || !read_channel(t, "alpha", kind, td.alpha, e) ||
            !read_channel(t, "image", kind, td.image, e)) {
            error = where + ": " + e;
            return std::nullopt;
        }
        d.tracks.push_back(std::move(td));
    }

    const nlohmann::json messages = j.value("messages", nlohmann::json::array());
    if (!messages.is_array()) {
        error = "\"messages\" must be a list";
        return std::nullopt;
    }
    for (const auto& m : messages) {
        if (!m.is_object() || !m.contains("frame") || !m["frame"].is_number() || !m.contains("message") ||
            !m["message"].is_string()) {
            error = "message " + std::to_string(d.messages.size()) + " needs a \"frame\" number and a \"message\" text";
            return std::nullopt;
        }
        const double f = m["frame"].get<double>();
        // The playhead stays within 0..length, so a message outside that range could not be
        // reached.
        if (f < 0 || f > d.length) {
            error = "message '" + m["message"].get<std::string>() + "' lies outside 0.." + std::to_string(d.length);
            return std::nullopt;
        }
        d.messages.push_back({f, m["message"].get<std::string>()});
    }
    // fire() picks messages in list order and needs them ascending by frame. The stable sort keeps
    // messages on the same frame in the order they were written.
    std::stable_sort(d.messages.begin(), d.messages.end(),
                     [](const SequenceMessage& a, const SequenceMessage& b) { return a.frame < b.frame; });
    return d;
}

detail::AssetLibrary<SequenceDef>& library() {
    static detail::AssetLibrary<SequenceDef> lib("sequence", "sequences", &parse_sequence);
    return lib;
}

const SequenceDef* empty_def(const std::string& name) {
    // Sequences keep a pointer to their definition. Map nodes do not move when others are added,
    // so earlier pointers stay valid, and a repeated name reuses its entry.
    static std::map<std::string, SequenceDef> empties;
    auto it = empties.find(name);
    if (it == empties.end()) {
        SequenceDef d;
        d.name = name;
        it = empties.emplace(name, std::move(d)).first;
    }
    return &it->second;
}

}  // namespace

// ---------------------------------------------------------------- creating

Sequence* sequence_create_from(Room& room, const std::string& layer, double px, double py, const SequenceDef* def) {
    // The sequence's own create event runs inside create(), before start() gives it a definition.
    Sequence& s = room.create<Sequence>(px, py, room.layer_depth(layer));
    s.start(def, layer);
    return &s;
}

Sequence* sequence_create(const std::string& layer, double x, double y, const std::string& name) {
    const SequenceDef* def = library().find(name);
    if (!def) {
        log_line("sequence '" + name + "': playing an empty one instead");
        def = empty_def(name);
    }
    return sequence_create_from(game().room(), layer, x, y, def);
}

Sequence* sequence_create(const std::string& layer, double x, double y, int number) {
    const SequenceDef* def = library().find(number);
    if (!def) {
        log_line("sequence number " + std::to_string(number) + ": playing an empty one instead");
        // An unknown number 7 gets an empty definition named "#7".
        def = empty_def("#" + std::to_string(number));
    }
    return sequence_create_from(game().room(), layer, x, y, def);
}

void Sequence::start(const SequenceDef* def, const std::string& layer) {
    def_ = def;
    layer_ = layer;
    speed_ = def->speed;
    loop_ = def->loop;
    // Both lists get their full size before anything is created, so index i means the same track
    // in each. A track without an instance keeps an empty reference.
    track_instances_.assign(def->tracks.size(), Ref<Instance>());
    created_.assign(def->tracks.size(), false);
    for (std::size_t i = 0; i < def->tracks.size(); ++i) {
        const SequenceTrackDef& t = def->tracks[i];
        if (t.kind == SequenceTrackDef::Kind::Bound) continue;
        // Created where frame 0 puts them, so their create events see their place.
        const Vec2 p = track_position(t, 0);
        Instance* inst = nullptr;
        if (t.kind == SequenceTrackDef::Kind::Object) {
            // A track's depth is an offset from the sequence's: a sequence at 100 with a track
            // depth of -5 creates at 95.
            inst = room().create_named(t.object, p.x, p.y, depth + t.depth);
        } else {
            inst = &room().create<sequence_sprite>(p.x, p.y, depth + t.depth);
            inst->sprite_index = sprites().get(t.sprite);
        }
        // An unknown object type leaves this track empty, and the other tracks still play.
        if (!inst) continue;
        track_instances_[i] = inst;
        // Marks the instance as made by the sequence, so on_destroy() takes it along.
        created_[i] = true;
        if (!alive()) return;   // a create event destroyed the sequence
    }
    // Scale, angle, alpha and image channels take hold only now, after the create events, and
    // override what those set.
    apply();
}

void sequence_destroy(Sequence* s) {
    if (s && sequence_exists(s)) s->destroy();
}

// Only instances the sequence made go with it. Bound ones belong to someone else and stay, and
// those already gone are skipped.
void Sequence::on_destroy() {
    for (std::size_t i = 0; i < track_instances_.size(); ++i)
        if (created_[i])
            if (Instance* inst = track_instances_[i].get()) inst->destroy();
}

bool sequence_exists(const Sequence* s) {
    if (!s || !Game::current() || !game().has_current_room()) return false;
    // The pointer is compared but not followed, so it may point to a sequence that has been
    // deleted. all() lists only active instances of the current room, so a deactivated sequence,
    // or one in another room, counts as not existing and sequence_destroy() leaves it alone.
    for (Sequence* live : game().room().all<Sequence>())
        if (live == s) return true;
    return false;
}

std::vector<Sequence*> sequences_on_layer(const std::string& layer) {
    std::vector<Sequence*> out;
    if (!Game::current() || !game().has_current_room()) return out;
    for (Sequence* s : game().room().all<Sequence>())
        if (s->layer() == layer) out.push_back(s);
    return out;
}

bool sequence_define(const std::string& name, const nlohmann::json& j) { return library().define(name, j); }

void set_sequence_folder(const std::filesystem::path& folder) { library().set_folder(folder); }

// ---------------------------------------------------------------- instances

bool Sequence::bind(const std::string& track, Instance& inst) {
    for (std::size_t i = 0; i < def_->tracks.size(); ++i) {
        if (def_->tracks[i].name != track) continue;
        track_instances_[i] = &inst;
        // A bound instance is not the sequence's own, so it outlives the sequence.
        created_[i] = false;
        // Poses the instance at once instead of waiting for the next advance().
        apply_track(i, inst);
        return true;
    }
    log_line("sequence '" + name() + "' has no track '" + track + "' to bind");
    return false;
}

Instance* Sequence::instance_of_track(const std::string& track) const {
    // The first track of that name wins. The result is null for an unknown name and also for a
    // track that has no instance now.
    for (std::size_t i = 0; i < def_->tracks.size(); ++i)
        if (def_->tracks[i].name == track) return track_instances_[i].get();
    return nullptr;
}

std::vector<Instance*> Sequence::instances() const {
    std::vector<Instance*> out;
    for (const Ref<Instance>& r : track_instances_)
        if (Instance* inst = r.get()) out.push_back(inst);
    return out;
}

// ---------------------------------------------------------------- placing

void Sequence::set_position(double px, double py) {
    x = px;
    y = py;
    apply();
}

void Sequence::set_scale(double sx, double sy) {
    image_xscale = sx;
    image_yscale = sy;
    apply();
}

void Sequence::set_angle(double degrees) {
    image_angle = degrees;
    apply();
}

Vec2 Sequence::track_position(const SequenceTrackDef& t, double frame) const {
    // The offset is scaled first, then turned, then added to the sequence's position. An axis
    // without keys has offset 0.
    const double ox = (t.x.empty() ? 0 : t.x.value(frame)) * image_xscale;
    const double oy = (t.y.empty() ? 0 : t.y.value(frame)) * image_yscale;
    if (image_angle == 0) return {x + ox, y + oy};
    // Counterclockwise on screen, with y growing down.
    const double c = std::cos(degtorad(image_angle)), s = std::sin(degtorad(image_angle));
    // At 90 degrees an offset of (10, 0) becomes (0, -10), so what lay to the right now lies
    // above.
    return {x + ox * c + oy * s, y - ox * s + oy * c};
}

void Sequence::apply_track(std::size_t i, Instance& inst) const {
    const SequenceTrackDef& t = def_->tracks[i];
    const double f = head_;
    // One keyed axis is enough to set both, the other then following the sequence's own position.
    // With neither keyed the instance keeps its place, even when the sequence moves.
    if (!t.x.empty() || !t.y.empty()) {
        const Vec2 p = track_position(t, f);
        inst.x = p.x;
        inst.y = p.y;
    }
    // Scales multiply and angles add: a sequence xscale of 2 with a key of 0.5 gives 1. A
    // sequence's scale or angle reaches the instance's own only through a track that keys it.
    if (!t.xscale.empty()) inst.image_xscale = image_xscale * t.xscale.value(f);
    if (!t.yscale.empty()) inst.image_yscale = image_yscale * t.yscale.value(f);
    if (!t.angle.empty()) inst.image_angle = image_angle + t.angle.value(f);
    if (!t.alpha.empty()) inst.image_alpha = std::clamp(t.alpha.value(f), 0.0, 1.0);
    if (!t.image.empty()) {
        inst.image_index = std::max(0.0, t.image.value(f));
        // Stops the instance's own animation, which would otherwise move image_index away from the
        // curve's frame.
        inst.image_speed = 0;
    }
}

void Sequence::apply() {
    for (std::size_t i = 0; i < track_instances_.size(); ++i)
        if (Instance* inst = track_instances_[i].get()) apply_track(i, *inst);
}

// ---------------------------------------------------------------- playing

void Sequence::set_playhead(double frame) {
    // Jumping sends no messages for the frames skipped. It clears the finished state, so an ended
    // sequence can play again, and sets fresh_ so that the next advance() also sends messages
    // lying exactly on the new frame.
    head_ = std::clamp(frame, 0.0, def_->length);
    finished_ = false;
    fresh_ = true;
    apply();
}

// Sends the messages from a to b, with b included and a left out unless include_a is set, because
// the step that arrived at a has already sent those. Going from 3 to 5 sends 4 and 5, and the next
// step from 5 to 7 leaves 5 out. A false result means the sequence is gone and the caller must
// stop.
bool Sequence::fire(double a, double b, bool include_a) {
    const bool forward = a <= b;
    const double lo = std::min(a, b), hi = std::max(a, b);
    auto in_range = [&](double f) {
        if (f < lo || f > hi) return false;
        return include_a || f != a;
    };
    std::vector<const SequenceMessage*> due;
    for (const SequenceMessage& m : def_->messages)
        if (in_range(m.frame)) due.push_back(&m);
    // Running backwards meets the later frames first, so the order turns round, also among
    // messages on one frame.
    if (!forward) std::reverse(due.begin(), due.end());
    for (const SequenceMessage* m : due) {
        game().broadcast(m->message);
        if (!alive()) return false;   // a handler removed the sequence
    }
    return true;
}

void Sequence::advance() {
    if (!def_) return;
    if (paused_ || finished_ || speed_ == 0) {
        // A finished sequence also returns here, so its end message is not sent again on later
        // frames.
        apply();   // a moved sequence still carries its instances
        return;
    }
    const double len = def_->length;
    const double from = head_;
    const bool include = fresh_;
    // Cleared before any message goes out, so that a handler calling set_playhead() can set it
    // again for the next step.
    fresh_ = false;
    double to = from + speed_;

    // Landing exactly on the end counts as reaching it. At length 10 and speed 4 the head goes 0,
    // 4, 8, and the next step, to 12, ends or wraps.
    const bool past_end = speed_ > 0 ? to >= len : to <= 0;
    if (!past_end) {
        // The head moves before the messages go out, so a handler that calls set_playhead() has
        // the last word.
        head_ = to;
        apply();
        fire(from, to, include);
        return;
    }
    const double edge = speed_ > 0 ? len : 0;
    // A looping sequence of length 0 has nothing to wrap round, and fmod by 0 gives no number, so
    // it finishes like one that does not loop.
    if (loop_ && len > 0) {
        // Play to the edge, wrap, and go on from the other end.
        if (!fire(from, edge, include)) return;
        // At length 10, going from 8 by 4 passes the edge by 2 and lands on 2; going from 1 by -4
        // passes it by 3 and lands on 7. fmod drops whole laps when the speed exceeds the length.
        const double rest = std::fmod(std::abs(to - edge), len);
        const double restart = speed_ > 0 ? 0 : len;
        head_ = speed_ > 0 ? rest : len - rest;
        apply();
        // The restart frame is included because the first span ended at the opposite edge. Landing
        // exactly on the edge at length 10 puts the head on 0 and sends frame 0 now, and the next
        // step leaves it out.
        fire(restart, head_, true);
        return;
    }
    head_ = edge;
    // Set before the messages go out, so handlers already see the sequence finished, with its
    // instances in their last pose.
    finished_ = true;
    apply();
    if (!fire(from, edge, include)) return;
    // The end message comes after those on the last frame, and is not sent if one of their
    // handlers removed the sequence.
    game().broadcast(end_message());
}

void Sequence::dump_fields(nlohmann::json& j) const {
    j["sequence"] = name();
    j["playhead"] = head_;
    if (finished_) j["finished"] = true;
}

void step_sequences(Room& room) {
    // all() returns its own list, so handlers may create sequences during the walk; those first
    // advance on the next call. One destroyed earlier in the walk is caught by the alive() test.
    for (Sequence* s : room.all<Sequence>()) {
        if (!s->alive()) continue;
        s->advance();
        // Once a message has asked for a room change, the remaining sequences do not advance.
        if (game().pending_room()) return;
    }
}

}  // namespace engine
