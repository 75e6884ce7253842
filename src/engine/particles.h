#pragma once
// Particles: coin chips, petals, torch flames, bubble pops.
//
// A particle type (PartType) says how a particle looks and moves; a particle
// system (ParticleSystem) holds the live particles, updates them once a frame
// and draws them at its depth; emitters of a system spawn particles over a
// region. Every random draw goes through the game's seeded generator, so a
// run repeats exactly.
//
// Types are shared: hold a PartTypeRef (part_type_create()). A particle keeps
// its type alive, so a type may be dropped by its owner while its particles
// fly on; changing a type changes its live particles too.
//
// Systems are engine-owned instances of the room (type name
// "particle_system", never created by name), drawn in the normal draw pass at
// their instance depth. A system outlives the instance that made it; it goes
// when destroyed (part_system_destroy) or with its room, and a run-long
// system (created with persistent = true) moves on with the game from room
// to room. Keep one across frames as Ref<ParticleSystem>.
//
// A frame of a system (its begin step, unless auto_update is off): every
// particle ages by one frame and dies when its age reaches its life (its
// death spawn is made where it died); the others change their speed,
// direction, size and orientation by their increments, take gravity (added
// to their motion, as a force), move, and make their step spawn. Particles
// made during the frame start moving in the next one. So a burst of
// particles with life 30 is drawn on 30 frames and gone after the 30th
// update. Emitters with a stream then emit.
//
// Counts: a positive count makes that many particles; a negative count -N
// makes one particle with a chance of 1 in N (bursts by chance; also for
// streams, step and death spawns: -35 sheds about one every 35 frames).
//
// Built-in shapes are drawn with triangles, no textures: the pixel is one
// room unit square at size 1, every other shape 64 units across.
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/instance.h"
#include "engine/sprite.h"

namespace engine {

enum class PartShape { Pixel, Disk, Square, Line, Star, Ring, Spark, Flare, Smoke, Cloud, Snow, Explosion };

struct PartType;
using PartTypeRef = std::shared_ptr<PartType>;

struct PartType {
    // ---- look: a sprite when set, else the shape
    SpriteId sprite = no_sprite;
    bool sprite_animate = false;   // frame advances one a frame
    bool sprite_stretch = false;   // the frames spread over the life (wins over animate)
    bool sprite_random = false;    // a random first frame
    PartShape shape = PartShape::Pixel;
    bool additive = false;

    // ---- size (a factor on scale), scale, orientation (degrees)
    double size_min = 1, size_max = 1, size_incr = 0, size_wiggle = 0;
    double xscale = 1, yscale = 1;
    double angle_min = 0, angle_max = 0, angle_incr = 0, angle_wiggle = 0;
    bool angle_relative = false;   // added to the direction of motion

    // ---- motion (px and degrees a frame)
    double speed_min = 0, speed_max = 0, speed_incr = 0, speed_wiggle = 0;
    double dir_min = 0, dir_max = 0, dir_incr = 0, dir_wiggle = 0;
    double gravity = 0, gravity_dir = 270;

    // ---- life in frames
    int life_min = 100, life_max = 100;

    // ---- colour: over the life through 1 to 3 colours, or one picked per particle
    enum class ColorMode { OverLife, Mix, Hsv };
    ColorMode color_mode = ColorMode::OverLife;
    Color colors[3] = {colors::white, colors::white, colors::white};
    int color_count = 1;
    double hsv[6] = {0, 255, 0, 255, 0, 255};   // h min/max, s min/max, v min/max on 0..255
    double alphas[3] = {1, 1, 1};
    int alpha_count = 1;

    // ---- spawns
    PartTypeRef step_type;
    int step_count = 0;      // every frame of each particle
    PartTypeRef death_type;
    int death_count = 0;     // when a particle dies

    // Setters in groups, for readable set-ups: `t->set_speed(10, 20, -0.1).set_gravity(0.3, 270);`
    PartType& set_sprite(SpriteId s, bool animate = false, bool stretch = false, bool random = false);
    PartType& set_shape(PartShape s);
    PartType& set_size(double min, double max, double incr = 0, double wiggle = 0);
    PartType& set_scale(double x, double y);
    PartType& set_orientation(double min, double max, double incr = 0, double wiggle = 0, bool relative = false);
    PartType& set_speed(double min, double max, double incr = 0, double wiggle = 0);
    PartType& set_direction(double min, double max, double incr = 0, double wiggle = 0);
    PartType& set_gravity(double amount, double direction);
    PartType& set_life(int min, int max);
    PartType& set_color(Color c);
    PartType& set_color(Color c1, Color c2);
    PartType& set_color(Color c1, Color c2, Color c3);
    PartType& set_color_mix(Color c1, Color c2);   // a random blend of the two, per particle
    PartType& set_color_hsv(double hmin, double hmax, double smin, double smax, double vmin, double vmax);
    PartType& set_alpha(double a);
    PartType& set_alpha(double a1, double a2);
    PartType& set_alpha(double a1, double a2, double a3);
    PartType& set_additive(bool on);
    PartType& set_step(int count, PartTypeRef type);
    PartType& set_death(int count, PartTypeRef type);
};

PartTypeRef part_type_create();

enum class EmitterShape { Rectangle, Ellipse, Diamond, Line };
// Linear: even over the region; Gaussian: gathered near the middle;
// InverseGaussian: gathered near the edges.
enum class EmitterDistribution { Linear, Gaussian, InverseGaussian };

class ParticleSystem : public Instance {
    OBJECT(ParticleSystem, Instance)

    // A live particle, oldest first in particles().
    struct Particle {
        PartTypeRef type;
        double x = 0, y = 0;
        double speed = 0, dir = 0;
        double size = 1, angle = 0;
        double frame = 0;
        double phase = 0;       // wiggle phase
        int age = 0, life = 1;
        Color color = colors::white;   // Mix and Hsv colours
    };

    // Makes particles at a point.
    void burst(double px, double py, const PartTypeRef& type, int count);

    // ---- emitters (numbers valid while the system lives)
    int emitter_create();
    void emitter_destroy(int emitter);
    bool emitter_exists(int emitter) const;
    // The region: x1..x2 by y1..y2; a Line runs from (x1, y1) to (x2, y2).
    void emitter_region(int emitter, double x1, double x2, double y1, double y2,
                        EmitterShape shape = EmitterShape::Rectangle,
                        EmitterDistribution distribution = EmitterDistribution::Linear);
    void emitter_burst(int emitter, const PartTypeRef& type, int count);
    // Emits `count` every frame (after the update); 0 stops.
    void emitter_stream(int emitter, const PartTypeRef& type, int count);

    // ---- running
    bool auto_update = true;   // false: the owner calls update()
    bool auto_draw = true;     // false: the owner calls render() where it wants them
    void update();
    void render() const;
    void clear();
    int count() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    void begin_step() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

private:
    struct Emitter {
        bool live = false;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        EmitterShape shape = EmitterShape::Rectangle;
        EmitterDistribution distribution = EmitterDistribution::Linear;
        PartTypeRef stream;
        int stream_count = 0;
    };
    void spawn(double px, double py, const PartTypeRef& type, int count);
    void emit(const Emitter& e, const PartTypeRef& type, int count);
    Emitter* emitter(int n);

    std::vector<Particle> particles_;
    std::vector<Emitter> emitters_;
};

// A new system in the current room drawn at `depth`.
ParticleSystem* part_system_create(int depth, bool persistent = false);
// Destroys the system with its particles; nullptr or a destroyed one does nothing.
void part_system_destroy(ParticleSystem* s);
int particle_count(const ParticleSystem* s);   // 0 for nullptr

}  // namespace engine
