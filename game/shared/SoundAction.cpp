/*
 * Ties one sound effect to the life of a timed action: startWithTarget keeps the id of the effect
 * it plays, and stop ends that effect by the id. A clone takes over the file and duration but not
 * the id, so it has nothing to stop until it is started itself.
 */
#include "game/shared/SoundAction.h"

#include <cmath>
#include <new>

#include "engine/audio/audio.h"

SoundAction* SoundAction::create(const std::string& file, float duration) {
    if (!validDuration(duration)) return nullptr;
    // The nothrow form turns a failed allocation into a null result instead of an exception.
    SoundAction* action = new (std::nothrow) SoundAction();
    if (!action) return nullptr;
    action->setDuration(duration);
    action->_fileName = file;
    action->autorelease();
    return action;
}

bool SoundAction::init(const std::string& file, float duration) {
    if (!validDuration(duration)) return false;
    setDuration(duration);
    _fileName = file;
    return true;
}

bool SoundAction::validDuration(float duration) {
    // NaN and infinity fail isfinite, while a duration of 0 passes.
    return std::isfinite(duration) && duration >= 0.0f;
}

eng::Action* SoundAction::clone() const {
    return SoundAction::create(getFileName(), static_cast<float>(getDuration()));
}

eng::Action* SoundAction::reverse() const {
    return clone();
}

void SoundAction::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    _soundId = eng::Audio::get().playEffect(_fileName, false, 1.0f, 0.0f, 1.0f);
}

void SoundAction::stop() {
    // A sequence stopped before it reached this action stops it unstarted: there is no effect of its own.
    const bool started = isStarted();
    // The flag is taken before this call, so the decision below does not depend on what the base
    // stop does to it.
    eng::ActionInterval::stop();
    if (started) eng::Audio::get().stopEffect(_soundId);
}

void SoundAction::update(float t) {
    (void)t;
}

const std::string& SoundAction::getFileName() const {
    return _fileName;
}

unsigned SoundAction::getID() const {
    return _soundId;
}
