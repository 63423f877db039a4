#pragma once
// What actually makes (or pretends to make) the sounds behind eng::Audio. The default backend plays nothing
// and only keeps time (headless runs and tests); the window runner switches on the SDL2_mixer backend through
// Audio::enableDeviceOutput(). Paths are full file paths, "" when the asset was not found.
#include <string>

namespace eng {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Starts a music file (replacing the one playing); loop = play until stopped, else once.
    virtual void playMusic(const std::string& path, bool loop, float volume) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    // Music volume 0..1.
    virtual void setMusicVolume(float volume) = 0;
    // Music started, not paused and not ended.
    virtual bool isMusicPlaying() const = 0;

    // Starts an effect under the id Audio gave it. pitch 1 = unchanged; pan -1 (left) .. 1 (right);
    // gain 0..1 on top of the effects volume (0..1).
    virtual void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                            float gain, float effectsVolume) = 0;
    // Stops one effect; an ended or unknown id does nothing.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Effects volume 0..1; applies to the effects playing too.
    virtual void setEffectsVolume(float volume) = 0;
    // Loads an effect ahead of its first play.
    virtual void preloadEffect(const std::string& path) = 0;
    // Started and neither stopped nor ended (a paused effect still counts).
    virtual bool isEffectPlaying(unsigned id) const = 0;
};

}  // namespace eng
