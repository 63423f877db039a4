/*
 * Plays music and effects through SDL_mixer. open() brings up the audio device and yields an
 * object only on success; the destructor takes everything down again. Effects are loaded once and
 * cached by path, and each one started occupies a mixer channel, whose slot in _channels holds its
 * id and gain. Later calls find an effect by searching those slots, while music uses SDL_mixer's
 * single separate music stream.
 */
#include "engine/audio/src/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>

#include "engine/base/log.h"

namespace eng {
namespace {
constexpr int kChannels = 32;
constexpr const char* kTag = "audio";

// Maps 0..1 to SDL_mixer's 0..128, rounding to the nearest step: 0.3 gives 38.4 + 0.5, cut to 38.
int mixVolume(float v) {
    return std::clamp(int(v * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME);
}

std::string extensionOf(const std::string& path) {
    const auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    // Upper case lets "song.mp3" match the decoder name "MP3". The cast is needed because
    // toupper() is undefined for negative char values.
    for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}
}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        ENG_LOGW(kTag, "no sound: SDL audio did not start (%s); the game runs silent", SDL_GetError());
        return nullptr;
    }
    const int decoders = Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        ENG_LOGW(kTag, "no sound: no sound device could be opened (%s); the game runs silent",
                 Mix_GetError());
        // No backend object exists yet whose destructor could clean up, so the earlier steps are
        // undone by hand.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    backend->_decoders = decoders;
    // Sized by the number of channels actually allocated, which playEffect() uses as its bound.
    backend->_channels.resize(size_t(Mix_AllocateChannels(kChannels)));
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Playback is halted before the chunks and music it reads from are freed, and both are freed
    // before the device is closed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    for (auto& [path, chunk] : _chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerBackend::canDecode(const std::string& path, bool music) {
    const std::string ext = extensionOf(path);
    // Only MP3 is checked up front; for other formats the load itself reports a failure.
    if (ext != "MP3") return true;
    const bool ok = music ? Mix_HasMusicDecoder("MP3") == SDL_TRUE : Mix_HasChunkDecoder("MP3") == SDL_TRUE;
    if (!ok && _reported.insert(path).second)
        ENG_LOGW(kTag,
                 "this SDL_mixer cannot play MP3; \"%s\" stays silent (install an MP3-enabled SDL2_mixer)",
                 path.c_str());
    return ok;
}

Mix_Chunk* SdlMixerBackend::chunkFor(const std::string& path) {
    auto found = _chunks.find(path);
    if (found != _chunks.end()) return found->second;
    const bool decodable = canDecode(path, false);
    Mix_Chunk* chunk = decodable ? Mix_LoadWAV(path.c_str()) : nullptr;
    if (!chunk && decodable) ENG_LOGW(kTag, "cannot load sound \"%s\": %s", path.c_str(), Mix_GetError());
    // A failed load is cached as null too, so the file is neither tried nor warned about again.
    // The cache owns the chunks until the destructor runs.
    _chunks[path] = chunk;
    return chunk;
}

void SdlMixerBackend::playMusic(const std::string& path, bool loop, float volume) {
    // Comes before the checks, so the old music ends even when the new file is missing or cannot
    // be played.
    stopMusic();
    if (path.empty() || !canDecode(path, true)) return;
    _music = Mix_LoadMUS(path.c_str());
    if (!_music) {
        ENG_LOGW(kTag, "cannot load music \"%s\": %s", path.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixVolume(volume));
    // SDL_mixer counts plays: -1 without end, 1 once.
    if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0)
        ENG_LOGW(kTag, "cannot play music \"%s\": %s", path.c_str(), Mix_GetError());
}

void SdlMixerBackend::pauseMusic() {
    Mix_PauseMusic();
}
void SdlMixerBackend::resumeMusic() {
    Mix_ResumeMusic();
}

void SdlMixerBackend::stopMusic() {
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    _music = nullptr;
}

void SdlMixerBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixVolume(volume));
}

bool SdlMixerBackend::isMusicPlaying() const {
    // Mix_PlayingMusic() stays true during a pause, hence the extra test.
    return _music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerBackend::playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                                 float gain, float effectsVolume) {
    if (path.empty()) return;
    if (pitch != 1.0f && !_pitchReported) {
        _pitchReported = true;
        ENG_LOGI(kTag, "effects play at their own pitch: SDL_mixer has no pitch control");
    }
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return;
    // -1 takes any free channel. The last argument counts repeats, so 0 plays once, unlike the
    // count for music.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || size_t(channel) >= _channels.size())
        return;  // every channel busy: the effect is dropped
    // Overwrites the id of the ended effect that last used this channel. The gain is kept so that
    // setEffectsVolume() can work out the level again.
    _channels[size_t(channel)] = {id, gain};
    Mix_Volume(channel, mixVolume(gain * effectsVolume));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the opposite side: pan 0.5 gives left 127 and right 255, and pan 0
    // leaves both at 255.
    const auto left = uint8_t(std::clamp(int(255.0f * std::min(1.0f, 1.0f - p)), 0, 255));
    const auto right = uint8_t(std::clamp(int(255.0f * std::min(1.0f, 1.0f + p)), 0, 255));
    Mix_SetPanning(channel, left, right);
}

int SdlMixerBackend::channelOf(unsigned id) const {
    // A slot keeps its id after the effect ends, so the channel must also be in use. Mix_Playing()
    // counts paused channels, so paused effects are still found.
    for (size_t c = 0; c < _channels.size(); ++c)
        if (_channels[c].id == id && Mix_Playing(int(c))) return int(c);
    return -1;
}

void SdlMixerBackend::stopEffect(unsigned id) {
    const int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlMixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}
void SdlMixerBackend::pauseAllEffects() {
    Mix_Pause(-1);
}
void SdlMixerBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlMixerBackend::setEffectsVolume(float volume) {
    // Combines each slot's own gain with the new volume: gain 0.5 at volume 0.5 gives level 32 of
    // 128. Idle channels are set too, but playEffect() sets the level again at the next start.
    for (size_t c = 0; c < _channels.size(); ++c) Mix_Volume(int(c), mixVolume(_channels[c].gain * volume));
}

void SdlMixerBackend::preloadEffect(const std::string& path) {
    if (!path.empty()) chunkFor(path);
}

bool SdlMixerBackend::isEffectPlaying(unsigned id) const {
    return id != 0 && channelOf(id) >= 0;
}

}  // namespace eng
