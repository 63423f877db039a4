/*
 * Writes sound requests into the log and passes them to the current backend, which keeps time
 * silently, plays through SDL_mixer or was supplied by a caller. Asset names are turned into full
 * paths here, and volumes are clamped and remembered here, so a backend receives them ready to
 * use. The name and loop flag of the last music are kept as well, which lets a switch to the
 * device start that music again.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/src/sdl_mixer_backend.h"
#include "engine/audio/src/silent_backend.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/files/files.h"

namespace eng {
namespace {
constexpr size_t kLogLimit = 4096;
constexpr const char* kTag = "audio";

float clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

Audio& Audio::get() {
    static Audio instance;
    return instance;
}

Audio::Audio() : _backend(std::make_unique<SilentAudioBackend>()) {}
Audio::~Audio() = default;

AudioLogEntry& Audio::record(const char* operation, const std::string& file) {
    // A full log loses its oldest quarter at once (4096 entries become 3072), so the costly shift
    // of the vector happens once in 1024 calls rather than on each one.
    if (_log.size() >= kLogLimit) _log.erase(_log.begin(), _log.begin() + kLogLimit / 4);
    AudioLogEntry& e = _log.emplace_back();
    e.frame = Director::get().getFrameCount();
    e.operation = operation;
    e.file = file;
    // The reference points into the vector, so callers must finish with it before the next
    // record().
    return e;
}

std::string Audio::pathFor(const std::string& file) {
    std::string path = Files::get().fullPathFor(file);
    // insert() reports true only for a name not yet in the set, which limits the warning to one
    // per name. The empty path is still returned and handed to the backend.
    if (path.empty() && _reportedMissing.insert(file).second)
        ENG_LOGW(kTag, "sound \"%s\" is not in the asset folders; it plays silent", file.c_str());
    return path;
}

// ---- Music ----

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    AudioLogEntry& e = record("playMusic", file);
    e.loop = loop;
    e.volume = _musicVolume;
    // The request is already logged at this point, but the remembered music and the backend stay
    // untouched.
    if (file.empty()) return;
    _musicFile = file;
    _musicLoop = loop;
    _backend->playMusic(pathFor(file), loop, _musicVolume);
}

void Audio::pauseBackgroundMusic() {
    record("pauseMusic");
    _backend->pauseMusic();
}

void Audio::resumeBackgroundMusic() {
    record("resumeMusic");
    _backend->resumeMusic();
}

void Audio::stopBackgroundMusic() {
    record("stopMusic");
    // Forgetting the name keeps enableDeviceOutput() from starting stopped music again.
    _musicFile.clear();
    _backend->stopMusic();
}

void Audio::setBackgroundMusicVolume(float volume) {
    _musicVolume = clamp01(volume);
    record("setMusicVolume").volume = _musicVolume;
    _backend->setMusicVolume(_musicVolume);
}

bool Audio::isBackgroundMusicPlaying() const {
    return _backend->isMusicPlaying();
}

// ---- Effects ----

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    AudioLogEntry& e = record("playEffect", file);
    e.loop = loop;
    // The log keeps the gain as passed; the backend gets the clamped one, so 1.5 is logged but 1
    // is played.
    e.volume = gain;
    e.pitch = pitch;
    e.pan = pan;
    if (file.empty()) return 0;
    const unsigned id = _nextId++;
    if (_nextId == 0) _nextId = 1;  // after four billion plays; 0 stays "nothing played"
    e.id = id;
    _backend->playEffect(id, pathFor(file), loop, pitch, pan, clamp01(gain), _effectsVolume);
    return id;
}

void Audio::stopEffect(unsigned id) {
    record("stopEffect").id = id;
    if (id != 0) _backend->stopEffect(id);
}

void Audio::stopAllEffects() {
    record("stopAllEffects");
    _backend->stopAllEffects();
}

void Audio::pauseAllEffects() {
    record("pauseAllEffects");
    _backend->pauseAllEffects();
}

void Audio::resumeAllEffects() {
    record("resumeAllEffects");
    _backend->resumeAllEffects();
}

void Audio::setEffectsVolume(float volume) {
    _effectsVolume = clamp01(volume);
    record("setEffectsVolume").volume = _effectsVolume;
    _backend->setEffectsVolume(_effectsVolume);
}

void Audio::preloadEffect(const std::string& file) {
    record("preloadEffect", file);
    if (!file.empty()) _backend->preloadEffect(pathFor(file));
}

bool Audio::isEffectPlaying(unsigned id) const {
    return id != 0 && _backend->isEffectPlaying(id);
}

// ---- Output ----

bool Audio::enableDeviceOutput() {
    if (_deviceOutput) return true;
    std::unique_ptr<SdlMixerBackend> device = SdlMixerBackend::open();
    if (!device) return false;
    // Must be asked before the swap, since the new backend has no music yet. Paused or ended music
    // gives false and is not started on the device.
    const bool musicOn = !_musicFile.empty() && _backend->isMusicPlaying();
    _backend = std::move(device);
    _deviceOutput = true;
    _backend->setEffectsVolume(_effectsVolume);
    // The music starts from its beginning, as no position is handed over. The music volume travels
    // with this call, while the effects volume had to be set separately above.
    if (musicOn) _backend->playMusic(pathFor(_musicFile), _musicLoop, _musicVolume);
    return true;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    _deviceOutput = false;
}

void Audio::reset() {
    _backend = std::make_unique<SilentAudioBackend>();
    _deviceOutput = false;
    _log.clear();
    // Lets missing names be warned about again after a reset.
    _reportedMissing.clear();
    _nextId = 1;
    _musicVolume = 1.0f;
    _effectsVolume = 1.0f;
    _musicFile.clear();
    _musicLoop = false;
}

}  // namespace eng
