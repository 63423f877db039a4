#pragma once
// The audio backend of the window runner: real sound through SDL2_mixer.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace eng {

class SdlMixerBackend : public AudioBackend {
  public:
    // Opens the default sound device; nullptr (and one log line) when there is none.
    static std::unique_ptr<SdlMixerBackend> open();
    ~SdlMixerBackend() override;

    void playMusic(const std::string& path, bool loop, float volume) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;

    void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain,
                    float effectsVolume) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void preloadEffect(const std::string& path) override;
    bool isEffectPlaying(unsigned id) const override;

  private:
    SdlMixerBackend() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    bool canDecode(const std::string& path, bool music);
    // The channel that plays effect `id`, or -1 when it has ended (its channel went to another effect).
    int channelOf(unsigned id) const;

    // Per mixer channel: the effect id it was last given and that effect's gain.
    struct Channel {
        unsigned id = 0;
        float gain = 1.0f;
    };
    std::vector<Channel> _channels;
    std::map<std::string, Mix_Chunk*> _chunks;  // nullptr: failed to load (not tried again)
    _Mix_Music* _music = nullptr;
    std::set<std::string> _reported;
    int _decoders = 0;
    bool _pitchReported = false;
};

}  // namespace eng
