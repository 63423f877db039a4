#pragma once
// The game's sound: one background music and any number of effects, each play with its own id. Sound files
// are asset names found through eng::Files. Every call is written into the audio log (read by tests and the
// state dump). Without enableDeviceOutput() nothing is heard and no sound device is opened: the default
// backend only keeps time, so "is playing" still answers:
//   - a looping effect (or music) plays until it is stopped;
//   - a one-shot plays for the length of its file when the file is found and its length is known (WAV files
//     are measured from their header), measured in game time (Director::getTotalTime(), paused time not
//     counted); any other one-shot ends at once.
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace eng {

// One call made to Audio.
struct AudioLogEntry {
    uint64_t frame = 0;     // Director::get().getFrameCount() at the call
    std::string operation;  // "playMusic", "pauseMusic", "resumeMusic", "stopMusic", "setMusicVolume",
                            // "playEffect", "stopEffect", "stopAllEffects", "pauseAllEffects",
                            // "resumeAllEffects", "setEffectsVolume", "preloadEffect"
    std::string file;       // the asset name as passed ("" for calls without a file)
    bool loop = false;      // playMusic, playEffect
    unsigned id = 0;        // playEffect: the id returned (0: nothing played); stopEffect: the id passed
    // setMusicVolume / setEffectsVolume: the new volume after clamping to 0..1; playMusic: the music volume;
    // playEffect: the gain passed. Empty for the other calls.
    std::optional<float> volume;
    float pitch = 1.0f;  // playEffect
    float pan = 0.0f;    // playEffect
};

class Audio {
  public:
    // The process-wide instance.
    static Audio& get();

    // ---- Background music (one at a time) ----

    // Starts a music file, replacing the one playing. An empty name plays nothing (the music playing goes
    // on).
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    // Music volume 0..1 (clamped); default 1.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return _musicVolume; }
    // Started, not paused, not stopped and not ended.
    bool isBackgroundMusicPlaying() const;

    // ---- Effects ----

    // Plays an effect and returns its id: a fresh id for every play, never 0 (ids count up from 1 and are
    // never reused). An empty name plays nothing and returns 0. A file that is not found still gets an id
    // (and one log line the first time that name is missing). pitch 1 = unchanged; pan -1 (left) .. 1
    // (right); gain 0..1 on top of the effects volume.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    // Stops one effect; an ended, stopped or unknown id (0 included) does nothing.
    void stopEffect(unsigned id);
    void stopAllEffects();
    // Pauses and resumes every effect playing.
    void pauseAllEffects();
    void resumeAllEffects();
    // Effects volume 0..1 (clamped); default 1. At 0 effects still get ids and can be stopped.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }
    // Loads an effect ahead of its first play (nothing to do headless beyond the log).
    void preloadEffect(const std::string& file);
    // The effect plays (see the rules at the top); paused effects count as playing.
    bool isEffectPlaying(unsigned id) const;

    // ---- Output ----

    // Switches to real sound through SDL2_mixer (the window runner calls it once). False, with one log line,
    // when no sound device can be opened; the silent backend then stays. Music playing goes on on the device.
    bool enableDeviceOutput();
    bool isDeviceOutputEnabled() const { return _deviceOutput; }
    // Replaces the backend (a test's recording backend); nullptr restores the silent one.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    // ---- Log ----

    // Every call so far, oldest first (at most the last 4096).
    const std::vector<AudioLogEntry>& log() const { return _log; }
    void clearLog() { _log.clear(); }
    // Stops everything, restores default volumes, the silent backend and ids from 1, and clears the log
    // (tests).
    void reset();

  private:
    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    AudioLogEntry& record(const char* operation, const std::string& file = std::string());
    std::string pathFor(const std::string& file);

    std::unique_ptr<AudioBackend> _backend;
    bool _deviceOutput = false;
    std::vector<AudioLogEntry> _log;
    std::set<std::string> _reportedMissing;
    unsigned _nextId = 1;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    // The music last started (asset name and loop), for a switch to the device while it plays.
    std::string _musicFile;
    bool _musicLoop = false;
};

}  // namespace eng
