#pragma once
// A timed action that plays one sound effect for as long as it runs: the effect starts when the action
// starts and is stopped (by its own id) when the action's time is up or the action is stopped, so the
// duration caps the sound. Put it in sequences and spawns next to the moves it belongs to.
#include <string>

#include "engine/core/action.h"

class SoundAction : public eng::ActionInterval {
  public:
    // An action playing `file` for `duration` seconds (automatic release); nullptr for a negative or
    // non-finite duration.
    static SoundAction* create(const std::string& file, float duration);
    ~SoundAction() override = default;

    // A fresh action with the same file and duration.
    eng::Action* clone() const override;
    // The same as clone: a sound played backwards is the same sound action.
    eng::Action* reverse() const override;
    // Starts the base action, then plays the file once (no loop, pitch 1, pan 0, gain 1) and keeps its id.
    void startWithTarget(eng::Node* target) override;
    // Stops the base action, then stops the effect with the kept id.
    void stop() override;
    // Nothing to do per frame: the sound plays on by itself.
    void update(float t) override;

    // The sound file.
    virtual const std::string& getFileName() const;
    // The id of the effect started last, 0 before the action was started.
    virtual unsigned getID() const;
    // Sets the duration (seconds) and the file; false, storing nothing, for a negative or non-finite
    // duration.
    virtual bool init(const std::string& file, float duration);

  private:
    SoundAction() : eng::ActionInterval(0.0) {}
    static bool validDuration(float duration);

    std::string _fileName;
    unsigned _soundId = 0;
};
