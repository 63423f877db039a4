#pragma once
// Timed actions run on nodes, and the rules they follow.
//
// - An action run on a node counts as running at once (getNumberOfRunningActions) and takes its first step
//   at the next frame's action step, never inside runAction(); a leading call or a 0 s delay runs then.
// - Time is double seconds. A member of a sequence that ends hands its leftover time to the next one, and
//   instant members reached in a step run in the same step.
// - Every action's stop hook runs once: when its own time is up (inside sequences, spawns and repeats too),
//   or when it is stopped. An action ends by setting exactly its end value.
// - To-actions read their start value when they start; by-actions add their change to the current value, so
//   concurrent by-actions compose.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {

class Node;

class Action : public Ref {
  public:
    // A fresh copy, not started.
    virtual Action* clone() const = 0;
    // The reverse action where it makes sense; a clone otherwise.
    virtual Action* reverse() const { return clone(); }

    // Binds to the target and resets all progress; called again by repeats for every round.
    virtual void startWithTarget(Node* target);
    // The stop hook; the base clears the target. Overrides must call the base.
    virtual void stop();
    // Advances by dt seconds. Returns the time left over once the action is done (0 while it runs).
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    // Total duration in seconds (0 for instant actions; practically infinite for endless ones).
    virtual double getDuration() const { return 0.0; }

    Node* getTarget() const { return _target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    // True between startWithTarget() and stop().
    bool isStarted() const { return _started; }

  protected:
    Action() = default;
    Node* _target = nullptr;

  private:
    friend class ActionManager;
    friend class Node;
    int _tag = -1;
    bool _started = false;
    Node* _owner = nullptr;  // the node the action runs on (set by runAction)
    size_t _slot = 0;        // its place in the owner's list of actions
    uint64_t _runFrame = 0;  // frame in which it was run: it first steps in the next one
};

// An action with a duration that maps elapsed time to progress 0..1 through update().
class ActionInterval : public Action {
  public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override;
    double getDuration() const override { return _duration; }
    double getElapsed() const { return _elapsed; }
    // Applies progress t (0..1) to the target. t = 1 is applied exactly once, at the end.
    virtual void update(float t) = 0;

  protected:
    explicit ActionInterval(double duration = 0.0) { setDuration(duration); }
    // Durations come in as floats (0.1f is 0.100000001...); they are kept to the microsecond so that long
    // chains of them end on the frames their decimal values say.
    void setDuration(double d);

  private:
    double _duration;
    double _elapsed = 0.0;
    bool _done = false;
};

// An action that does its work at once, in the step it is reached.
class ActionInstant : public Action {
  public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return _done; }
    virtual void execute() = 0;

  private:
    bool _done = false;
};

}  // namespace eng
