#pragma once
// A particle effect simulated on the CPU: emission over time and in bursts from a sphere or
// a cone, a lifetime, a start speed, size and colour, and gravity. The animation system
// steps it each frame while its entity is active; the particles are plain data the renderer
// can draw as billboards. Random choices come from the world's generator, so the same seed
// and inputs give the same particles.
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

enum class ParticleShape { Sphere, Cone };
enum class ParticleSpace { Local, World };

struct ParticleBurst {
    float time = 0; // seconds into each cycle of the system
    int count = 0;
};

struct Particle {
    vec3 position{0}; // in the simulation space (local: the system entity's space)
    vec3 velocity{0};
    float size = 1;
    Color color;
    float age = 0, lifetime = 1;
};

class ParticleSystem : public Component {
  public:
    static constexpr float kGravity = -9.81f; // along world y, scaled by gravityModifier

    // Content fields.
    bool playOnAwake = true; // plays whenever the component becomes enabled on an active entity
    bool loop = true;
    /// Scatters its particles from a generator of its own instead of the game's seeded one, so
    /// that showing it (feedback effects) never changes how a seeded game plays out.
    bool ownRandom = false;
    float duration = 5;      // seconds of one emission cycle
    float emissionRate = 10; // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor;
    float gravityModifier = 0;
    ParticleShape shape = ParticleShape::Cone; // cones open along the entity's +z
    float shapeRadius = 1;
    float shapeAngle = 25; // degrees from the cone's axis
    int maxParticles = 1000;
    ParticleSpace simulationSpace = ParticleSpace::Local;

    /// Starts emitting from the beginning of a cycle; nothing when already emitting.
    void play();
    /// Stops emitting; live particles finish their lives.
    void stop();
    /// Removes every live particle (emission carries on if it was on).
    void clear();
    /// Emits `count` particles now, playing or not (capped by maxParticles).
    void emit(int count);
    /// True while emitting or while particles are alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    /// Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    vec3 worldPosition(const Particle& p) const;

    /// Moves the system on by dt seconds (the animation system calls this).
    void simulate(float dt);

    void onEnable() override;

  private:
    void emitSpan(float from, float to);
    void spawn();

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float time_ = 0;
    float pending_ = 0; // fractional particles owed by the emission rate
    Random own_;
    bool ownSeeded_ = false;
};

} // namespace tf

TF_ENUM_NAMES(tf::ParticleShape, "Sphere", "Cone");
TF_ENUM_NAMES(tf::ParticleSpace, "Local", "World");
TF_STRUCT(tf::ParticleBurst);
