#pragma once
// Particle systems read from particle-designer property lists. The engine simulates only what a drawing of
// moving dots needs (emission, life, motion, size and colour); every other key of the file is kept as data.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/files/plist.h"

namespace eng {

// Where live particles stay when the emitter moves.
enum class ParticlePositionType {
    Free,      // left behind in the world where they were emitted
    Relative,  // follow the emitter's parent; left behind by the emitter's own moves
    Grouped,   // move with the emitter
};

// The settings of a particle file (design units, seconds, degrees counterclockwise, colours 0..1).
struct ParticleSettings {
    int maxParticles = 0;
    float duration = -1.0f;  // seconds of emission; -1 = endless
    int emitterType = 0;     // 0 gravity (moves by speed and gravity), 1 radius (spirals from maxRadius)
    float lifespan = 0.0f, lifespanVariance = 0.0f;
    float angle = 0.0f, angleVariance = 0.0f;
    float speed = 0.0f, speedVariance = 0.0f;
    Vec2 gravity;
    Vec2 positionVariance;
    float startSize = 0.0f, startSizeVariance = 0.0f;
    float finishSize = 0.0f, finishSizeVariance = 0.0f;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F finishColor, finishColorVariance{0, 0, 0, 0};
    float maxRadius = 0.0f, maxRadiusVariance = 0.0f;
    float minRadius = 0.0f, minRadiusVariance = 0.0f;
    float rotatePerSecond = 0.0f, rotatePerSecondVariance = 0.0f;
    // Particles per second: maxParticles / lifespan, so a full system stays full.
    float emissionRate = 0.0f;
    std::string textureFileName;
    ValueMap raw;  // the whole file, for keys the engine does not use
};

// Reads the settings from a property-list dictionary (missing keys keep their defaults).
ParticleSettings particleSettingsFromMap(const ValueMap& map);

// A node emitting particles. It simulates in its per-frame update (armed on enter, dropped as soon as it is
// inactive with no particle left, so idle systems cost nothing) with its own seeded random source, so the
// same frames always give the same particles.
class ParticleSystem : public Node {
  public:
    // A system from a particle file (asset name or absolute path). Never nullptr: a missing or malformed
    // file gives an inert system (inactive, no particles) and one log line.
    static ParticleSystem* create(const std::string& plistFile);
    // Build steps: an empty inert system, or one read from a file (never fails).
    bool init() override;
    bool init(const std::string& plistFile);

    // Whether the file gave usable settings.
    bool isLoaded() const { return _loaded; }
    // The settings in use (the file's, with the setters' changes).
    const ParticleSettings& getSettings() const { return _settings; }
    // The particle file the system was created from.
    const std::string& getFileName() const { return _file; }

    // Stops at once: no particle stays alive and the system turns inactive.
    void stopSystem();
    // Restarts emission from the beginning (a new burst); live particles are dropped.
    void resetSystem();
    // True while emitting. Hides Node::isActive(); call Node::isActive() for the node's live state.
    bool isActive() const { return _emitting; }
    // Live particles.
    size_t getParticleCount() const { return _particles.size(); }

    // With this on, the system takes itself out of its parent (with cleanup) once an emission of finite
    // duration has run out by itself and its last particle has died: a burst that is made and forgotten
    // does not stay in the tree. An endless system never does; nor does one stopped by stopSystem(). Off by
    // default.
    void setAutoRemoveOnFinish(bool remove) { _autoRemove = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }

    // Seconds of emission from the last (re)start; -1 = endless.
    void setDuration(float seconds) { _settings.duration = seconds; }
    float getDuration() const { return _settings.duration; }
    // Whether live particles follow the emitter (default Free).
    void setPositionType(ParticlePositionType type) { _positionType = type; }
    ParticlePositionType getPositionType() const { return _positionType; }
    // Spread of the emission point around the emitter (design units, +- each axis).
    void setPosVar(const Vec2& variance) { _settings.positionVariance = variance; }
    const Vec2& getPosVar() const { return _settings.positionVariance; }
    // Replaces the particle picture by file name (kept for the renderer and the state dump).
    void setTexture(const std::string& pictureFile) { _settings.textureFileName = pictureFile; }
    const std::string& getTextureName() const { return _settings.textureFileName; }
    // Seeds the system's own random source (a fixed default seed otherwise).
    void setRandomSeed(uint32_t seed) { _rng = seed ? seed : 1u; }

    // Arms the per-frame update while there is something to simulate.
    void onEnter() override;
    // Emits, ages and moves particles by dt seconds.
    void update(float dt) override;
    // Draws the live particles as a few small squares of their colour.
    void draw(Canvas& canvas, const Affine& toWorld) override;
    // picture = the particle file name; the active flag and the live count.
    void inspect(NodeInfo& info) const override;

  private:
    struct Particle {
        Vec2 pos;     // offset from `origin`, in the emitter's units
        Vec2 origin;  // where it was emitted: world (Free), parent (Relative) or local (Grouped) space
        Vec2 velocity;
        Color4F color, colorDelta;
        float size = 0.0f, sizeDelta = 0.0f;
        float life = 0.0f;
        float angle = 0.0f, radius = 0.0f, radiusDelta = 0.0f, spin = 0.0f;  // radius mode, degrees
    };

    void emit();
    float randomMinus1To1();
    void wake();
    Vec2 drawnPosition(const Particle& p) const;

    ParticleSettings _settings;
    std::string _file;
    bool _loaded = false;
    bool _emitting = false;
    bool _ranOut = false;  // the last emission ended at its duration
    bool _autoRemove = false;
    float _elapsed = 0.0f;
    float _emitCounter = 0.0f;
    ParticlePositionType _positionType = ParticlePositionType::Free;
    uint32_t _rng = 0x2545F491u;
    std::vector<Particle> _particles;
};

}  // namespace eng
