#pragma once
// The default audio backend: plays nothing and opens no device, but keeps time so that "is playing" answers
// by the rules in engine/audio/audio.h. Time is the director's game time.
#include <map>
#include <optional>
#include <string>

#include "engine/audio/audio_backend.h"

namespace eng {

class SilentAudioBackend : public AudioBackend {
  public:
    void playMusic(const std::string& path, bool loop, float volume) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float) override {}
    bool isMusicPlaying() const override;

    void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain,
                    float effectsVolume) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override { _effects.clear(); }
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float) override {}
    void preloadEffect(const std::string& path) override;
    bool isEffectPlaying(unsigned id) const override;

  private:
    // One sound's clock: seconds played before the last pause, and the game time it last (re)started.
    struct Voice {
        bool loop = false;
        std::optional<double> length;
        double played = 0.0;
        double since = 0.0;
        bool paused = false;
    };
    Voice start(const std::string& path, bool loop);
    static bool sounding(const Voice& v);
    static void pause(Voice& v);
    static void resume(Voice& v);
    std::optional<double> lengthOf(const std::string& path);

    std::optional<Voice> _music;
    std::map<unsigned, Voice> _effects;
    std::map<std::string, std::optional<double>> _lengths;
};

}  // namespace eng
