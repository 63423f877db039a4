/*
 * Reads emission settings from a property list and runs the particles they describe. init() loads
 * the file and marks the system as emitting; onEnter() and resetSystem() arm the per-frame update
 * through wake(). emit() draws a particle's random values once and turns them into rates per
 * second, so update() only has to add rate times dt. draw() paints a limited sample of the live
 * particles as squares. All random draws share _rng, so adding, removing or reordering them
 * changes what a given seed produces.
 */
#include "engine/effects/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/canvas.h"

namespace eng {
namespace {
constexpr const char* kTag = "particles";
constexpr double kPi = 3.14159265358979323846;
// A malformed file must not make the engine allocate millions of particles.
constexpr int kMaxParticlesCap = 5000;
// Drawing: at most this many dots per system, each a square of this side range (design units).
constexpr size_t kMaxDots = 32;
constexpr float kMinDot = 2.0f, kMaxDot = 6.0f;
// Particle designer's "finish size equals start size".
constexpr float kSameSize = -1.0f;

// The fallback covers a missing key or a non-finite number. A key that is present but holds text
// that is not a number reads as 0, not as the fallback.
float number(const ValueMap& m, const char* key, float fallback = 0.0f) {
    const Value* v = m.find(key);
    if (!v) return fallback;
    const float f = v->asFloat();
    return std::isfinite(f) ? f : fallback;
}

// Each channel falls back on its own, so a file may give only some of the four.
Color4F colour(const ValueMap& m, const std::string& prefix, Color4F fallback) {
    return {
        number(m, (prefix + "Red").c_str(), fallback.r), number(m, (prefix + "Green").c_str(), fallback.g),
        number(m, (prefix + "Blue").c_str(), fallback.b), number(m, (prefix + "Alpha").c_str(), fallback.a)};
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A whole number held to lo..hi before the conversion (a float beyond int's range does not convert).
int wholeNumber(float v, int lo, int hi) {
    return static_cast<int>(std::clamp(v, float(lo), float(hi)));
}

uint8_t toByte(float v01) {
    return static_cast<uint8_t>(std::lround(clamp01(v01) * 255.0f));
}
}  // namespace

ParticleSettings particleSettingsFromMap(const ValueMap& m) {
    ParticleSettings s;
    // The cap is applied before emissionRate is worked out below, so the rate matches the capped
    // count.
    s.maxParticles = wholeNumber(number(m, "maxParticles"), 0, kMaxParticlesCap);
    s.duration = number(m, "duration", -1.0f);
    // Only 1 (radius) changes the motion; anything else moves by speed and gravity.
    s.emitterType = number(m, "emitterType") == 1.0f ? 1 : 0;
    s.lifespan = std::max(0.0f, number(m, "particleLifespan"));
    s.lifespanVariance = number(m, "particleLifespanVariance");
    s.angle = number(m, "angle");
    s.angleVariance = number(m, "angleVariance");
    s.speed = number(m, "speed");
    s.speedVariance = number(m, "speedVariance");
    s.gravity = {number(m, "gravityx"), number(m, "gravityy")};
    s.positionVariance = {number(m, "sourcePositionVariancex"), number(m, "sourcePositionVariancey")};
    s.startSize = number(m, "startParticleSize");
    s.startSizeVariance = number(m, "startParticleSizeVariance");
    s.finishSize = number(m, "finishParticleSize");
    // Files from the designer spell this one with a capital F.
    s.finishSizeVariance = number(m, "finishParticleSizeVariance", number(m, "FinishParticleSizeVariance"));
    // Without colour keys, a particle starts opaque white and fades to transparent white.
    s.startColor = colour(m, "startColor", {1, 1, 1, 1});
    s.startColorVariance = colour(m, "startColorVariance", {0, 0, 0, 0});
    s.finishColor = colour(m, "finishColor", {1, 1, 1, 0});
    s.finishColorVariance = colour(m, "finishColorVariance", {0, 0, 0, 0});
    s.maxRadius = number(m, "maxRadius");
    s.maxRadiusVariance = number(m, "maxRadiusVariance");
    s.minRadius = number(m, "minRadius");
    s.minRadiusVariance = number(m, "minRadiusVariance");
    s.rotatePerSecond = number(m, "rotatePerSecond");
    s.rotatePerSecondVariance = number(m, "rotatePerSecondVariance");
    // 200 particles living 4 s give 50 per second. A zero lifespan gives rate 0, which init()
    // turns down, so update() does not divide by it.
    s.emissionRate = s.lifespan > 0.0f ? float(s.maxParticles) / s.lifespan : 0.0f;
    if (const Value* t = m.find("textureFileName")) s.textureFileName = t->asString();
    s.raw = m;
    return s;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return eng::create<ParticleSystem>(plistFile);
}

bool ParticleSystem::init() {
    return Node::init();
}

bool ParticleSystem::init(const std::string& plistFile) {
    if (!Node::init()) return false;
    _file = plistFile;
    // readPlist writes the one log line for a missing or malformed file and hands back an empty dictionary.
    const ValueMap map = readPlist(plistFile);
    // Still reports success, so the caller gets a usable node. _loaded stays false, which also
    // keeps resetSystem() from starting emission.
    if (map.empty()) return true;
    _settings = particleSettingsFromMap(map);
    if (_settings.maxParticles <= 0 || _settings.emissionRate <= 0.0f) {
        ENG_LOGW(kTag, "%s emits nothing (maxParticles %d, particleLifespan %g); check the file's values",
                 plistFile.c_str(), _settings.maxParticles, double(_settings.lifespan));
        return true;
    }
    _loaded = true;
    _emitting = true;
    return true;
}

// Leaves _loaded and the settings alone, so resetSystem() can start the system again.
void ParticleSystem::stopSystem() {
    _emitting = false;
    _ranOut = false;
    _particles.clear();
    unscheduleUpdate();
}

void ParticleSystem::resetSystem() {
    _particles.clear();
    _elapsed = 0.0f;
    _emitCounter = 0.0f;
    _emitting = _loaded;
    _ranOut = false;
    wake();
}

// Does nothing while the node is not running. A reset made before then is not lost, because
// onEnter() calls this again and finds _emitting set.
void ParticleSystem::wake() {
    if (isRunning() && (_emitting || !_particles.empty())) scheduleUpdate();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    wake();
}

// The state must not be 0, since shifts and xors would keep it there; setRandomSeed() therefore
// swaps 0 for 1. A state of 1073741824 is a quarter of the range and gives -0.5.
float ParticleSystem::randomMinus1To1() {
    // xorshift32: small, fast and the same everywhere.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    return float(double(_rng) / 4294967296.0 * 2.0 - 1.0);
}

void ParticleSystem::emit() {
    const ParticleSettings& s = _settings;
    Particle p;
    // Life is drawn first because the rates below divide by it. A particle with no life is dropped
    // here, before any further random draw.
    p.life = std::max(0.0f, s.lifespan + s.lifespanVariance * randomMinus1To1());
    if (p.life <= 0.0f) return;
    p.pos = {s.positionVariance.x * randomMinus1To1(), s.positionVariance.y * randomMinus1To1()};
    // The space chosen for origin must match the conversion for the same case in drawnPosition().
    switch (_positionType) {
        case ParticlePositionType::Free:
            p.origin = convertToWorldSpace(Vec2::ZERO);
            break;
        case ParticlePositionType::Relative:
            p.origin = getPosition();
            break;
        case ParticlePositionType::Grouped:
            p.origin = Vec2::ZERO;
            break;
    }

    Color4F start{clamp01(s.startColor.r + s.startColorVariance.r * randomMinus1To1()),
                  clamp01(s.startColor.g + s.startColorVariance.g * randomMinus1To1()),
                  clamp01(s.startColor.b + s.startColorVariance.b * randomMinus1To1()),
                  clamp01(s.startColor.a + s.startColorVariance.a * randomMinus1To1())};
    Color4F end{clamp01(s.finishColor.r + s.finishColorVariance.r * randomMinus1To1()),
                clamp01(s.finishColor.g + s.finishColorVariance.g * randomMinus1To1()),
                clamp01(s.finishColor.b + s.finishColorVariance.b * randomMinus1To1()),
                clamp01(s.finishColor.a + s.finishColorVariance.a * randomMinus1To1())};
    p.color = start;
    // Change per second: alpha going from 1 to 0 over a 2 s life gives -0.5.
    p.colorDelta = {(end.r - start.r) / p.life, (end.g - start.g) / p.life, (end.b - start.b) / p.life,
                    (end.a - start.a) / p.life};

    p.size = std::max(0.0f, s.startSize + s.startSizeVariance * randomMinus1To1());
    // The marker is compared before variance is applied; when it matches, sizeDelta stays 0 and no
    // random number is drawn for the end size.
    if (s.finishSize != kSameSize) {
        const float endSize = std::max(0.0f, s.finishSize + s.finishSizeVariance * randomMinus1To1());
        p.sizeDelta = (endSize - p.size) / p.life;
    }

    const float angle = s.angle + s.angleVariance * randomMinus1To1();
    // Radius mode stores angle, radius and their rates, while the other mode stores only a
    // velocity. update() tests the same setting to decide which of them to advance.
    if (s.emitterType == 1) {
        p.angle = angle;
        p.radius = s.maxRadius + s.maxRadiusVariance * randomMinus1To1();
        const float endRadius = s.minRadius + s.minRadiusVariance * randomMinus1To1();
        p.radiusDelta = (endRadius - p.radius) / p.life;
        p.spin = s.rotatePerSecond + s.rotatePerSecondVariance * randomMinus1To1();
    } else {
        // An angle of 90 degrees at speed 100 gives a velocity of about (0, 100).
        const double rad = double(angle) * kPi / 180.0;
        const float speed = s.speed + s.speedVariance * randomMinus1To1();
        p.velocity = {float(std::cos(rad)) * speed, float(std::sin(rad)) * speed};
    }
    _particles.push_back(p);
}

// Emission runs before ageing, so a new particle already ages and moves by dt in the frame that
// creates it.
void ParticleSystem::update(float dt) {
    if (_emitting) {
        const float interval = 1.0f / _settings.emissionRate;
        // Time is not saved up while the system is full; otherwise a backlog would burst out as
        // soon as places came free.
        if (_particles.size() < size_t(_settings.maxParticles)) _emitCounter += dt;
        // At 50 per second the interval is 0.02 s, so a 0.05 s frame starting from zero emits two
        // particles and carries about 0.01 s over. The interval is subtracted even when emit()
        // adds nothing, which lets the loop end.
        while (_particles.size() < size_t(_settings.maxParticles) && _emitCounter > interval) {
            emit();
            _emitCounter -= interval;
        }
        _elapsed += dt;
        // The check comes after emitting, so a duration of 0 still emits during its first update.
        // Negative durations never end.
        if (_settings.duration >= 0.0f && _elapsed > _settings.duration) {
            _emitting = false;
            _ranOut = true;
        }
    }

    // The index moves on only past a survivor. After a removal, the particle swapped into slot i
    // has not been aged yet and must be handled next.
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.life -= dt;
        if (p.life <= 0.0f) {
            // Order does not matter for dots: swap the last one in.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_settings.emitterType == 1) {
            p.angle += p.spin * dt;
            p.radius += p.radiusDelta * dt;
            const double rad = double(p.angle) * kPi / 180.0;
            p.pos = {float(std::cos(rad)) * p.radius, float(std::sin(rad)) * p.radius};
        } else {
            // Velocity changes before position, so gravity already affects the movement of this
            // same step.
            p.velocity += _settings.gravity * dt;
            p.pos += p.velocity * dt;
        }
        p.color = {p.color.r + p.colorDelta.r * dt, p.color.g + p.colorDelta.g * dt,
                   p.color.b + p.colorDelta.b * dt, p.color.a + p.colorDelta.a * dt};
        // Size is held at 0 or above here, whereas colour may drift slightly out of range and is
        // clamped by toByte() when drawn.
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        ++i;
    }

    if (!_emitting && _particles.empty()) {
        unscheduleUpdate();
        // Last: the parent may hold the only reference (the scheduler keeps this node alive meanwhile).
        if (_autoRemove && _ranOut) removeFromParentAndCleanup(true);
    }
}

// Only the origin is converted; pos is already in the node's units. If an unrotated, unscaled
// emitter moves 10 to the right, the converted origin moves 10 to the left, so the particle
// appears to stay behind. Grouped particles need no conversion.
Vec2 ParticleSystem::drawnPosition(const Particle& p) const {
    switch (_positionType) {
        case ParticlePositionType::Free:
            return convertToNodeSpace(p.origin) + p.pos;
        case ParticlePositionType::Relative:
            return getNodeToParentTransform().inverse().apply(p.origin) + p.pos;
        case ParticlePositionType::Grouped:
            break;
    }
    return p.pos;
}

void ParticleSystem::draw(Canvas& canvas, const Affine& toWorld) {
    if (_particles.empty()) return;
    // Rounds up so that the dot limit holds: 32 particles give stride 1, while 100 give stride 4
    // and 25 dots.
    const size_t stride = (_particles.size() + kMaxDots - 1) / kMaxDots;
    const float opacity = float(getOpacity()) / 255.0f;
    for (size_t i = 0; i < _particles.size(); i += stride) {
        const Particle& p = _particles[i];
        // One fifth of the particle size, within the limits: size 20 gives a side of 4, sizes
        // below 10 give 2 and sizes above 30 give 6.
        const float side = std::clamp(p.size * 0.2f, kMinDot, kMaxDot);
        const Vec2 at = drawnPosition(p);
        canvas.fillRect(
            toWorld, Rect(at.x - side * 0.5f, at.y - side * 0.5f, side, side),
            Color4B(toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a * opacity)));
    }
}

void ParticleSystem::inspect(NodeInfo& info) const {
    info.picture = _file;
    info.particlesActive = _emitting;
    info.particleCount = _particles.size();
}

}  // namespace eng
