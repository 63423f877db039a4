#pragma once
// The engine's stock actions. Each has a static create() handing the action to automatic release, so a
// chain reads in one line:
//   node->runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] { next(); })}));
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/action.h"

namespace eng {

// ---- Intervals: position ----

// Moves the node to a position over `duration` seconds.
class MoveTo : public ActionInterval {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    explicit MoveTo(double d) : ActionInterval(d) {}
    Vec2 _start, _end;
};

// Moves the node by an offset; concurrent by-actions add up.
class MoveBy : public ActionInterval {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    Action* clone() const override;
    Action* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    explicit MoveBy(double d) : ActionInterval(d) {}
    Vec2 _delta, _start, _lastSet;
};

// Jumps by an offset with `jumps` hops of `height` (in place when the offset is 0).
class JumpBy : public ActionInterval {
  public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    Action* clone() const override;
    Action* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    explicit JumpBy(double d) : ActionInterval(d) {}
    Vec2 _delta, _start, _lastSet;
    float _height = 0.0f;
    int _jumps = 1;
};

// Jumps to a position (the offset is read when it starts) and ends exactly on it.
class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    explicit JumpTo(double d) : JumpBy(d) {}
    Vec2 _end;
};

// ---- Intervals: scale and rotation ----

// Scales to a uniform or an x/y scale.
class ScaleTo : public ActionInterval {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    explicit ScaleTo(double d) : ActionInterval(d) {}
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

// Multiplies the scale by a factor (read at start).
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    Action* clone() const override;
    Action* reverse() const override;
    void startWithTarget(Node* target) override;

  private:
    explicit ScaleBy(double d) : ScaleTo(d) {}
    float _byX = 1, _byY = 1;
};

// Rotates to an angle the short way round (degrees) and ends exactly on the angle given.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    explicit RotateTo(double d) : ActionInterval(d) {}
    float _start = 0, _end = 0, _delta = 0;
};

// Rotates by an angle (degrees, clockwise positive); concurrent rotations add up.
class RotateBy : public ActionInterval {
  public:
    static RotateBy* create(float duration, float degrees);
    Action* clone() const override;
    Action* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    explicit RotateBy(double d) : ActionInterval(d) {}
    float _delta = 0, _start = 0, _lastSet = 0;
};

// Rotates the 3D rotation data to a value (nothing drawn differs).
class Rotate3DTo : public ActionInterval {
  public:
    static Rotate3DTo* create(float duration, const Vec3& degrees);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    explicit Rotate3DTo(double d) : ActionInterval(d) {}
    Vec3 _start, _end;
};

// ---- Intervals: opacity and colour ----

// Fades the node's own opacity to a value 0..255 (a 0 s fade ends on it in its first step).
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    explicit FadeTo(double d) : ActionInterval(d) {}
    uint8_t _start = 255, _end = 255;
};

// FadeTo 255.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    Action* clone() const override;
    Action* reverse() const override;

  private:
    explicit FadeIn(double d) : FadeTo(d) {}
};

// FadeTo 0.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    Action* clone() const override;
    Action* reverse() const override;

  private:
    explicit FadeOut(double d) : FadeTo(d) {}
};

// Tints the node's colour to a value.
class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    explicit TintTo(double d) : ActionInterval(d) {}
    Color3B _start, _end;
};

// Waits.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    Action* clone() const override;
    void update(float) override {}

  private:
    explicit DelayTime(double d) : ActionInterval(d) {}
};

// ---- Instants ----

// Sets the position.
class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    Action* clone() const override;
    void execute() override;

  private:
    Place() = default;
    Vec2 _position;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    Action* clone() const override;
    Action* reverse() const override;
    void execute() override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    Action* clone() const override;
    Action* reverse() const override;
    void execute() override;
};

// Removes the node from its parent (with cleanup) when reached.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create();
    Action* clone() const override;
    void execute() override;
};

// Calls a closure when reached.
class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> function);
    Action* clone() const override;
    void execute() override;

  private:
    std::function<void()> _function;
};

// ---- Composition ----

// Runs members one after another; leftover time carries over; instant members run in the step they are
// reached. nullptr members are skipped.
class Sequence : public ActionInterval {
  public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    Action* clone() const override;
    Action* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    bool isDone() const override { return _index >= _members.size(); }
    // Progress-driven stepping, used when the sequence is eased.
    void update(float t) override;

  private:
    Sequence() : ActionInterval(0) {}
    std::vector<RefPtr<Action>> _members;
    size_t _index = 0;
    double _indexStart = 0.0;  // start time of the current member
    bool _memberStarted = false;
};

// Runs members together; done when the longest is done.
class Spawn : public ActionInterval {
  public:
    static Spawn* create(std::initializer_list<Action*> actions);
    static Spawn* create(const std::vector<Action*>& actions);
    Action* clone() const override;
    Action* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    bool isDone() const override;
    // Progress-driven stepping, used when the spawn is eased.
    void update(float t) override;

  private:
    Spawn() : ActionInterval(0) {}
    std::vector<RefPtr<Action>> _members;
    std::vector<bool> _finished;
    double _elapsed = 0.0;
};

// Runs an action `times` times (unsigned: -1 and -2 run practically for ever), restarting it each round.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(Action* action, unsigned times);
    Action* clone() const override;
    Action* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    bool isDone() const override { return _count >= _times; }
    void update(float) override {}
    unsigned getRoundsDone() const { return _count; }

  protected:
    Repeat() : ActionInterval(0) {}
    RefPtr<Action> _inner;
    unsigned _times = 1;
    unsigned _count = 0;
    bool _innerStarted = false;
};

// Runs an action for ever, restarting it each round.
class RepeatForever : public ActionInterval {
  public:
    static RepeatForever* create(Action* action);
    Action* clone() const override;
    Action* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    bool isDone() const override { return false; }
    void update(float) override {}

  private:
    RepeatForever() : ActionInterval(0) {}
    RefPtr<Action> _inner;
    bool _innerStarted = false;
};

// ---- Easing (wraps an interval action and reshapes its progress) ----

class EaseAction : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    virtual float ease(float t) const = 0;

  protected:
    explicit EaseAction(ActionInterval* inner);
    RefPtr<ActionInterval> _inner;
};

// Back easing: pulls back a little before moving (in), overshoots and settles (out), or both (in-out).
class EaseBackIn : public EaseAction {
  public:
    static EaseBackIn* create(ActionInterval* inner);
    Action* clone() const override;
    Action* reverse() const override;
    float ease(float t) const override;

  private:
    using EaseAction::EaseAction;
};

class EaseBackOut : public EaseAction {
  public:
    static EaseBackOut* create(ActionInterval* inner);
    Action* clone() const override;
    Action* reverse() const override;
    float ease(float t) const override;

  private:
    using EaseAction::EaseAction;
};

class EaseBackInOut : public EaseAction {
  public:
    static EaseBackInOut* create(ActionInterval* inner);
    Action* clone() const override;
    Action* reverse() const override;
    float ease(float t) const override;

  private:
    using EaseAction::EaseAction;
};

}  // namespace eng
