/*
 * Emulates playback without a device: every sound is a Voice clock that is compared with the
 * length of its file. Starting a sound stores a fresh Voice, pausing banks the seconds played so
 * far, and the is-playing queries work out their answer on demand, so nothing has to be updated
 * per frame. Music and effects share one cache of file lengths.
 */
#include "engine/audio/src/silent_backend.h"

#include "engine/audio/src/sound_length.h"
#include "engine/core/director.h"

namespace eng {
namespace {
double now() {
    return Director::get().getTotalTime();
}
}  // namespace

std::optional<double> SilentAudioBackend::lengthOf(const std::string& path) {
    if (path.empty()) return std::nullopt;
    auto found = _lengths.find(path);
    if (found != _lengths.end()) return found->second;
    // An empty length is cached too, so an unreadable file is tried once and stays without a
    // length even if it appears later.
    return _lengths[path] = soundFileSeconds(path);
}

SilentAudioBackend::Voice SilentAudioBackend::start(const std::string& path, bool loop) {
    Voice v;
    v.loop = loop;
    v.length = loop ? std::nullopt : lengthOf(path);
    v.since = now();
    return v;
}

bool SilentAudioBackend::sounding(const Voice& v) {
    if (v.loop) return true;
    // A one-shot sound of unknown length counts as ended at once.
    if (!v.length) return false;
    // Started at 10, paused at 12 and resumed at 20, a voice has played 2 + 1 = 3 seconds at time
    // 21.
    const double elapsed = v.played + (v.paused ? 0.0 : now() - v.since);
    return elapsed < *v.length;
}

void SilentAudioBackend::pause(Voice& v) {
    // Pausing twice would add the same stretch again, because since does not move here.
    if (v.paused) return;
    v.played += now() - v.since;
    v.paused = true;
}

void SilentAudioBackend::resume(Voice& v) {
    // Moving since on a running voice would lose the time played since its last start.
    if (!v.paused) return;
    v.since = now();
    v.paused = false;
}

void SilentAudioBackend::playMusic(const std::string& path, bool loop, float) {
    _music = start(path, loop);
}

void SilentAudioBackend::pauseMusic() {
    if (_music) pause(*_music);
}

void SilentAudioBackend::resumeMusic() {
    if (_music) resume(*_music);
}

void SilentAudioBackend::stopMusic() {
    _music.reset();
}

bool SilentAudioBackend::isMusicPlaying() const {
    // Paused music answers false, whereas isEffectPlaying still answers true for a paused effect
    // with time left.
    return _music && !_music->paused && sounding(*_music);
}

void SilentAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float, float, float,
                                    float) {
    // Forget the effects that have ended so the table stays small over a long run.
    for (auto it = _effects.begin(); it != _effects.end();)
        it = sounding(it->second) ? std::next(it) : _effects.erase(it);
    _effects[id] = start(path, loop);
}

void SilentAudioBackend::stopEffect(unsigned id) {
    _effects.erase(id);
}

void SilentAudioBackend::pauseAllEffects() {
    for (auto& [id, v] : _effects) pause(v);
}

void SilentAudioBackend::resumeAllEffects() {
    for (auto& [id, v] : _effects) resume(v);
}

void SilentAudioBackend::preloadEffect(const std::string& path) {
    lengthOf(path);
}

bool SilentAudioBackend::isEffectPlaying(unsigned id) const {
    auto found = _effects.find(id);
    return found != _effects.end() && sounding(found->second);
}

}  // namespace eng
