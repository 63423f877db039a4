/*
 * Implements the concrete actions: moves, jumps, scales, turns, fades, tints and instants, the
 * groups that combine them, and the back easings. A tween reads its start value from the node in
 * startWithTarget() and computes the node's state from that start in update(t). Sequence, Spawn
 * and the repeats drive their members in step() by passing time down and unused time on; under an
 * ease, Sequence and Spawn get update(t) instead and work out each member's own progress. A
 * member's code may stop the whole group, so groups check isStarted() after each call into a
 * member.
 */
#include "engine/core/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/src/time_epsilon.h"

namespace eng {
namespace {
// A repeat of members with no duration runs its rounds in the step it is reached, like any instant; no repeat
// runs more than this many rounds in one step, so an endless count can never lock the frame.
constexpr int kMaxRoundsPerStep = 1000;

// Gives the creating reference to the autorelease pool. A caller that wants the action beyond that
// must hold a reference of its own.
template <class T>
T* pooled(T* a) {
    a->autorelease();
    return a;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    // The difference is taken in float because it is negative when b is below a: 255 to 0 at t =
    // 0.25 gives 191.25, which rounds to 191. The clamp keeps the narrowing cast in range.
    const float v = float(a) + (float(b) - float(a)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

// ---- MoveTo / MoveBy ----

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo(duration);
    a->_end = position;
    return pooled(a);
}
Action* MoveTo::clone() const {
    return MoveTo::create(float(getDuration()), _end);
}
// The start point is read here and not in create(), so a move inside a Sequence begins wherever
// the members before it left the node.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}
void MoveTo::update(float t) {
    if (!_target) return;
    // The test is for exactly 1, since a back easing passes values above 1 on the way and those
    // must carry the node beyond the end. At 1 the given point is used as is, because the
    // interpolation may miss it by a rounding step. The qualified call runs Node's own
    // setPosition, not a subclass's version.
    _target->Node::setPosition(t == 1.0f ? _end : Vec2(lerp(_start.x, _end.x, t), lerp(_start.y, _end.y, t)));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy(duration);
    a->_delta = delta;
    return pooled(a);
}
Action* MoveBy::clone() const {
    return MoveBy::create(float(getDuration()), _delta);
}
Action* MoveBy::reverse() const {
    return MoveBy::create(float(getDuration()), -_delta);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _lastSet = target->getPosition();
}
// Each position is computed from _start and not added to the previous one, so rounding does not
// build up. Take a start of 0 and a delta of 100: at t = 0.5 the node is at 50. If other code then
// puts it at 60, _start becomes 10 and the move ends at 110. This is also how two relative moves
// on one node add up.
void MoveBy::update(float t) {
    if (!_target) return;
    const Vec2 cur = _target->getPosition();
    if (cur != _lastSet) {
        // Someone else moved the node since our last step: keep their change and add ours on top.
        _start += cur - _lastSet;
    }
    _lastSet = Vec2(_start.x + _delta.x * t, _start.y + _delta.y * t);
    _target->Node::setPosition(_lastSet);
}

// ---- JumpBy / JumpTo ----

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* a = new JumpBy(duration);
    a->_delta = delta;
    a->_height = height;
    // At least one jump, so the hop in update() has an arc to follow.
    a->_jumps = jumps < 1 ? 1 : jumps;
    return pooled(a);
}
Action* JumpBy::clone() const {
    return JumpBy::create(float(getDuration()), _delta, _height, _jumps);
}
Action* JumpBy::reverse() const {
    return JumpBy::create(float(getDuration()), -_delta, _height, _jumps);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _lastSet = target->getPosition();
}
// Follows outside changes in the same way as MoveBy::update. The hop is part of _lastSet; without
// it the action would take its own height for someone else's move.
void JumpBy::update(float t) {
    if (!_target) return;
    const Vec2 cur = _target->getPosition();
    if (cur != _lastSet) _start += cur - _lastSet;
    float hop = 0.0f;
    if (t < 1.0f) {
        // frac is the position within the current jump, and 4 * frac * (1 - frac) is a parabola
        // that is 0 at both ends and 1 in the middle. With two jumps, t = 0.25 gives frac 0.5 and
        // the full height, and t = 0.5 gives frac 0, back on the ground line. From t = 1 on there
        // is no hop, even when an easing overshoots.
        const double frac = std::fmod(double(t) * _jumps, 1.0);
        hop = static_cast<float>(double(_height) * 4.0 * frac * (1.0 - frac));
    }
    _lastSet = Vec2(_start.x + _delta.x * t, _start.y + hop + _delta.y * t);
    _target->Node::setPosition(_lastSet);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* a = new JumpTo(duration);
    a->_end = position;
    a->_height = height;
    a->_jumps = jumps < 1 ? 1 : jumps;
    return pooled(a);
}
Action* JumpTo::clone() const {
    return JumpTo::create(float(getDuration()), _end, _height, _jumps);
}
// Becomes a JumpBy once the start is known: the delta can only be worked out from where the node
// stands now, and a restart works it out again.
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _end - target->getPosition();
}
void JumpTo::update(float t) {
    JumpBy::update(t);
    // start + (end - start) can miss end by a rounding step: land on the position given.
    if (t == 1.0f && _target) _target->Node::setPosition(_end);
}

// ---- Scale ----

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo(duration);
    a->_endX = scaleX;
    a->_endY = scaleY;
    return pooled(a);
}
Action* ScaleTo::clone() const {
    return ScaleTo::create(float(getDuration()), _endX, _endY);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}
// As in MoveTo, only a progress of exactly 1 snaps to the end. An eased value above 1 scales past
// it for a while.
void ScaleTo::update(float t) {
    if (!_target) return;
    if (t == 1.0f) {
        _target->Node::setScaleX(_endX);
        _target->Node::setScaleY(_endY);
        return;
    }
    _target->Node::setScaleX(lerp(_startX, _endX, t));
    _target->Node::setScaleY(lerp(_startY, _endY, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy(duration);
    a->_byX = scaleX;
    a->_byY = scaleY;
    return pooled(a);
}
Action* ScaleBy::clone() const {
    return ScaleBy::create(float(getDuration()), _byX, _byY);
}
// The inverse factor undoes the scaling: 2 becomes 0.5. A factor of 0 has no inverse, so 0 is used
// in place of a division by zero.
Action* ScaleBy::reverse() const {
    return ScaleBy::create(float(getDuration()), _byX != 0 ? 1.0f / _byX : 0.0f,
                           _byY != 0 ? 1.0f / _byY : 0.0f);
}
// Turns the factors into end values from the scale found at the start: a node at 0.5 scaled by 3
// ends at 1.5. ScaleTo::startWithTarget must run first because it fills _startX and _startY. Scale
// changes made by others during the run are overwritten, unlike position changes under MoveBy.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endX = _startX * _byX;
    _endY = _startY * _byY;
}

// ---- Rotation ----

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo(duration);
    a->_end = degrees;
    return pooled(a);
}
Action* RotateTo::clone() const {
    return RotateTo::create(float(getDuration()), _end);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // Go the short way round: a difference within -180..180.
    float diff = std::fmod(_end - _start, 360.0f);
    // fmod keeps the sign of the difference and leaves it between -360 and 360, so one correction
    // by a full turn is enough. From 350 to 10, -340 becomes 20; from 10 to 350, 340 becomes -20.
    // A difference of exactly 180 keeps its direction.
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    _delta = diff;
}
void RotateTo::update(float t) {
    if (!_target) return;
    // The short way there, and the end on the angle given (350 -> 10 ends at 10, not 370).
    _target->setRotation(t == 1.0f ? _end : _start + _delta * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy(duration);
    a->_delta = degrees;
    return pooled(a);
}
Action* RotateBy::clone() const {
    return RotateBy::create(float(getDuration()), _delta);
}
Action* RotateBy::reverse() const {
    return RotateBy::create(float(getDuration()), -_delta);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _lastSet = target->getRotation();
}
// Adds outside rotation to its own, as MoveBy does for position. The angle is not wrapped, so a
// delta of 720 makes two full turns.
void RotateBy::update(float t) {
    if (!_target) return;
    const float cur = _target->getRotation();
    if (cur != _lastSet) _start += cur - _lastSet;
    _lastSet = _start + _delta * t;
    _target->setRotation(_lastSet);
}

Rotate3DTo* Rotate3DTo::create(float duration, const Vec3& degrees) {
    auto* a = new Rotate3DTo(duration);
    a->_end = degrees;
    return pooled(a);
}
Action* Rotate3DTo::clone() const {
    return Rotate3DTo::create(float(getDuration()), _end);
}
void Rotate3DTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation3D();
}
// Each axis runs straight from start to end with no search for the shorter way: 350 to 10 turns
// back through 340 degrees, where RotateTo would go forward by 20.
void Rotate3DTo::update(float t) {
    if (!_target) return;
    if (t == 1.0f) {
        _target->setRotation3D(_end);
        return;
    }
    _target->setRotation3D({lerp(_start.x, _end.x, t), lerp(_start.y, _end.y, t), lerp(_start.z, _end.z, t)});
}

// ---- Opacity and colour ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo(duration);
    a->_end = opacity;
    return pooled(a);
}
Action* FadeTo::clone() const {
    return FadeTo::create(float(getDuration()), _end);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!_target) return;
    // Progress is limited at both ends, so a back easing cannot take the opacity past its end
    // value or behind its start; it rests there until the curve returns.
    _target->setOpacity(t >= 1.0f ? _end : lerpByte(_start, _end, std::max(0.0f, t)));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn(duration);
    a->_end = 255;
    return pooled(a);
}
Action* FadeIn::clone() const {
    return FadeIn::create(float(getDuration()));
}
// The reverse fades to 0, whatever opacity the node had before the fade in.
Action* FadeIn::reverse() const {
    return FadeOut::create(float(getDuration()));
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut(duration);
    a->_end = 0;
    return pooled(a);
}
Action* FadeOut::clone() const {
    return FadeOut::create(float(getDuration()));
}
Action* FadeOut::reverse() const {
    return FadeIn::create(float(getDuration()));
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo(duration);
    a->_end = Color3B(r, g, b);
    return pooled(a);
}
Action* TintTo::clone() const {
    return TintTo::create(float(getDuration()), _end.r, _end.g, _end.b);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getColor();
}
void TintTo::update(float t) {
    if (!_target) return;
    if (t >= 1.0f) {
        _target->setColor(_end);
        return;
    }
    // Values of 1 and above have already returned, so this leaves t in 0..1 and the three channels
    // stay between the two colours.
    t = std::max(0.0f, t);
    _target->setColor(
        Color3B(lerpByte(_start.r, _end.r, t), lerpByte(_start.g, _end.g, t), lerpByte(_start.b, _end.b, t)));
}

// Has no effect on the node; its duration holds back the members that follow it in a Sequence.
DelayTime* DelayTime::create(float duration) {
    return pooled(new DelayTime(duration));
}
Action* DelayTime::clone() const {
    return DelayTime::create(float(getDuration()));
}

// ---- Instants ----

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->_position = position;
    return pooled(a);
}
Action* Place::clone() const {
    return Place::create(_position);
}
void Place::execute() {
    if (_target) _target->Node::setPosition(_position);
}

Show* Show::create() {
    return pooled(new Show());
}
Action* Show::clone() const {
    return Show::create();
}
Action* Show::reverse() const {
    return Hide::create();
}
void Show::execute() {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() {
    return pooled(new Hide());
}
Action* Hide::clone() const {
    return Hide::create();
}
Action* Hide::reverse() const {
    return Show::create();
}
void Hide::execute() {
    if (_target) _target->setVisible(false);
}

RemoveSelf* RemoveSelf::create() {
    return pooled(new RemoveSelf());
}
Action* RemoveSelf::clone() const {
    return RemoveSelf::create();
}
void RemoveSelf::execute() {
    if (_target) _target->removeFromParent();
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* a = new CallFunc();
    a->_function = std::move(function);
    return pooled(a);
}
Action* CallFunc::clone() const {
    return CallFunc::create(_function);
}
void CallFunc::execute() {
    // Calling an empty std::function throws, so an action made without a function does nothing.
    if (_function) {
        // The closure may stop this very action (and so release it): call a copy.
        std::function<void()> f = _function;
        f();
    }
}

// ---- Sequence ----

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

// Null entries are skipped, so a list may contain optional actions. The total is the sum of the
// member durations; an enclosing group or ease relies on it, and update() uses it to turn progress
// into time.
Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* s = new Sequence();
    double total = 0.0;
    for (Action* a : actions) {
        if (!a) continue;
        s->_members.emplace_back(a);
        total += a->getDuration();
    }
    s->setDuration(total);
    return pooled(s);
}

// Members are cloned too, because they hold the state of a run, such as start values and elapsed
// time, which two running sequences cannot share.
Action* Sequence::clone() const {
    std::vector<Action*> copies;
    for (const auto& m : _members) copies.push_back(m->clone());
    return Sequence::create(copies);
}

// Both the order and the members are reversed: A, B becomes reverse of B, reverse of A. If a
// member's reverse() gives null, create() leaves that member out.
Action* Sequence::reverse() const {
    std::vector<Action*> copies;
    for (auto it = _members.rbegin(); it != _members.rend(); ++it) copies.push_back((*it)->reverse());
    return Sequence::create(copies);
}

// No member is started here. Each one starts when its turn comes, so it reads the node as the
// earlier members left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _index = 0;
    _indexStart = 0.0;
    _memberStarted = false;
}

// Members before _index were stopped as they ended and later ones have not started, so the current
// member alone may need stopping.
void Sequence::stop() {
    if (_index < _members.size() && _memberStarted && _members[_index]->isStarted()) _members[_index]->stop();
    _memberStarted = false;
    ActionInterval::stop();
}

// Runs as many members as the time allows and hands each one what the last left over, so a long
// frame does not delay the chain. For a delay of 0.5, a callback and a move, a dt of 0.7 ends the
// delay, runs the callback and gives the move its first 0.2. What is left after the last member
// goes to the caller.
double Sequence::step(double dt) {
    double remaining = dt;
    Node* target = _target;
    while (_index < _members.size()) {
        Action* m = _members[_index].get();
        if (!_memberStarted) {
            m->startWithTarget(target);
            _memberStarted = true;
        }
        const double left = m->step(remaining);
        if (!isStarted()) return 0.0;  // a member's call stopped the whole sequence
        if (!m->isDone()) return 0.0;
        m->stop();
        ++_index;
        // Keeps the start time of the next member, measured from the start of the sequence;
        // update() needs it to find local progress.
        _indexStart += m->getDuration();
        _memberStarted = false;
        remaining = left;
    }
    return remaining;
}

// Used when an ease drives the sequence. With members of 1 and 3 seconds, t = 0.5 means 2 seconds:
// the first member is finished at progress 1, and the second gets (2 - 1) / 3, about 0.33. _index
// only moves forward, so a member that has ended stays ended if the curve later falls back. A t of
// 1 or more finishes all that remain, in order.
void Sequence::update(float t) {
    const double now = double(t) * getDuration();
    Node* target = _target;
    while (_index < _members.size()) {
        Action* m = _members[_index].get();
        if (!_memberStarted) {
            m->startWithTarget(target);
            _memberStarted = true;
        }
        const double d = m->getDuration();
        auto* interval = dynamic_cast<ActionInterval*>(m);
        const bool ends = t >= 1.0f || now >= _indexStart + d - kTimeEpsilon;
        if (!interval || d <= kTimeEpsilon) {
            // An instant has no progress to set, and a duration near zero must not be used as a
            // divisor below. A step of 0 is enough to run either to its end.
            m->step(0.0);
        } else {
            // While a member is still running, local progress cannot fall below 0, so the dip of a
            // back easing does not pull it behind its start.
            const double local = ends ? 1.0 : std::max(0.0, (now - _indexStart) / d);
            interval->update(static_cast<float>(local));
        }
        if (!isStarted()) return;
        if (!ends) return;
        m->stop();
        ++_index;
        _indexStart += d;
        _memberStarted = false;
    }
}

// ---- Spawn ----

Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

// Lasts as long as its longest member; null entries are skipped.
Spawn* Spawn::create(const std::vector<Action*>& actions) {
    auto* s = new Spawn();
    double longest = 0.0;
    for (Action* a : actions) {
        if (!a) continue;
        s->_members.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    s->setDuration(longest);
    return pooled(s);
}

Action* Spawn::clone() const {
    std::vector<Action*> copies;
    for (const auto& m : _members) copies.push_back(m->clone());
    return Spawn::create(copies);
}

Action* Spawn::reverse() const {
    std::vector<Action*> copies;
    for (const auto& m : _members) copies.push_back(m->reverse());
    return Spawn::create(copies);
}

// All members start together and read the node before any of them has changed it. _finished is
// reset here so that a repeat can run the same Spawn again.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _elapsed = 0.0;
    _finished.assign(_members.size(), false);
    for (auto& m : _members) m->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < _members.size(); ++i)
        if (!_finished[i] && _members[i]->isStarted()) _members[i]->stop();
    ActionInterval::stop();
}

// Every unfinished member gets the full dt, since they run side by side. The unused time comes
// from the group's own clock and not from the members: with durations 0.5 and 1 and 1.1 elapsed,
// 0.1 is returned. An empty Spawn is done at once and gives back all of dt.
double Spawn::step(double dt) {
    _elapsed += dt;
    for (size_t i = 0; i < _members.size(); ++i) {
        if (_finished[i]) continue;
        _members[i]->step(dt);
        if (!isStarted()) return 0.0;
        if (_members[i]->isDone()) {
            _finished[i] = true;
            _members[i]->stop();
        }
    }
    if (!isDone()) return 0.0;
    const double left = _elapsed - getDuration();
    // A member may end up to kTimeEpsilon early, which would make the difference slightly
    // negative.
    return left > 0.0 ? left : 0.0;
}

// Converts group progress into each member's own. With durations 1 and 2, t = 0.25 is 0.5 seconds,
// so the short member is at 0.5; it ends at t = 0.5 and is not touched again, even if the easing
// goes back.
void Spawn::update(float t) {
    const double total = getDuration();
    for (size_t i = 0; i < _members.size(); ++i) {
        if (_finished[i]) continue;
        Action* m = _members[i].get();
        const double d = m->getDuration();
        auto* interval = dynamic_cast<ActionInterval*>(m);
        bool ends = t >= 1.0f;
        if (!interval || d <= kTimeEpsilon) {
            m->step(0.0);
            ends = true;
        } else if (d >= total - kTimeEpsilon) {
            // A t below 0 is passed on here, so the longest members follow the dip of a back
            // easing, while shorter ones are held at 0.
            interval->update(ends ? 1.0f : t);  // the longest member takes the eased progress as it is
        } else {
            const double local = std::min(1.0, double(t) * total / d);
            ends = ends || local >= 1.0;
            interval->update(ends ? 1.0f : static_cast<float>(std::max(0.0, local)));
        }
        if (!isStarted()) return;
        if (ends) {
            _finished[i] = true;
            m->stop();
        }
    }
}

// True for a Spawn without members, so it cannot block a Sequence.
bool Spawn::isDone() const {
    for (bool f : _finished)
        if (!f) return false;
    return true;
}

// ---- Repeat ----

Repeat* Repeat::create(Action* action, unsigned times) {
    auto* r = new Repeat();
    r->_inner = action;
    r->_times = times;
    r->setDuration(action ? action->getDuration() * double(times) : 0.0);
    return pooled(r);
}

Action* Repeat::clone() const {
    return Repeat::create(_inner ? _inner->clone() : nullptr, _times);
}
Action* Repeat::reverse() const {
    return Repeat::create(_inner ? _inner->reverse() : nullptr, _times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Without an inner action all rounds count as done, which keeps step() out of the loop that
    // uses _inner.
    _count = _inner ? 0 : _times;
    _innerStarted = false;
}

void Repeat::stop() {
    if (_inner && _innerStarted && _inner->isStarted()) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

// Time left from one round goes into the next. With an inner duration of 0.3 and a dt of 1, three
// rounds finish and the fourth begins with 0.1. The inner action is stopped and started anew for
// each round, so relative actions build on the node's latest state.
double Repeat::step(double dt) {
    double remaining = dt;
    Node* target = _target;
    for (int rounds = 0; _count < _times; ++rounds) {
        if (!_innerStarted) {
            _inner->startWithTarget(target);
            _innerStarted = true;
        }
        const double left = _inner->step(remaining);
        if (!isStarted()) return 0.0;
        if (!_inner->isDone()) return 0.0;
        _inner->stop();
        _innerStarted = false;
        ++_count;
        remaining = left;
        if (_count >= _times) break;
        // A practically endless count of rounds without duration runs one round a step, like RepeatForever.
        if (_inner->getDuration() <= kTimeEpsilon && _times - _count > unsigned(kMaxRoundsPerStep))
            return 0.0;
        // Ends the step at the cap and drops any time left; _count is kept, so the next step
        // carries on from there. By the check above, 5000 rounds without duration go one a step
        // until 1000 remain, and the cap then splits those over two steps.
        if (rounds + 1 >= kMaxRoundsPerStep) return 0.0;
    }
    return remaining;
}

RepeatForever* RepeatForever::create(Action* action) {
    auto* r = new RepeatForever();
    r->_inner = action;
    // Very large but finite: multiplying an infinite duration by a progress of 0 in an enclosing
    // group's update() would give NaN.
    r->setDuration(1e300);
    return pooled(r);
}

Action* RepeatForever::clone() const {
    return RepeatForever::create(_inner ? _inner->clone() : nullptr);
}
Action* RepeatForever::reverse() const {
    return RepeatForever::create(_inner ? _inner->reverse() : nullptr);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerStarted = false;
}

void RepeatForever::stop() {
    if (_inner && _innerStarted && _inner->isStarted()) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

// Returns 0 on every path, as no time is ever left for an action after it. Within a frame, time
// still carries from round to round: an inner duration of 0.25 and a dt of 0.6 give two full
// rounds and 0.1 of the third.
double RepeatForever::step(double dt) {
    if (!_inner) return 0.0;
    double remaining = dt;
    Node* target = _target;
    for (int rounds = 0; rounds < kMaxRoundsPerStep; ++rounds) {
        if (!_innerStarted) {
            _inner->startWithTarget(target);
            _innerStarted = true;
        }
        const double left = _inner->step(remaining);
        if (!isStarted()) return 0.0;
        if (!_inner->isDone()) return 0.0;
        _inner->stop();
        _innerStarted = false;
        remaining = left;
        // A round without duration uses up no time, so repeating it here would spin until the cap.
        // One round a step is run instead.
        if (_inner->getDuration() <= kTimeEpsilon) return 0.0;
    }
    return 0.0;
}

// ---- Easing ----

EaseAction::EaseAction(ActionInterval* inner)
    : ActionInterval(inner ? inner->getDuration() : 0.0), _inner(inner) {}

// The inner action is started but not stepped: the ease keeps the time and reaches it through
// update(), so the inner action's own clock does not move.
void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void EaseAction::stop() {
    if (_inner && _inner->isStarted()) _inner->stop();
    ActionInterval::stop();
}

void EaseAction::update(float t) {
    // The end is passed as exactly 1, not as ease(1), which may be off by a rounding step and miss
    // the branches that test for t == 1.
    if (_inner) _inner->update(t >= 1.0f ? 1.0f : ease(t));
}

namespace {
// Sets how far the back curves overshoot: EaseBackIn is lowest near t = 0.42, at about -0.1.
constexpr float kBack = 1.70158f;
}

EaseBackIn* EaseBackIn::create(ActionInterval* inner) {
    return pooled(new EaseBackIn(inner));
}
Action* EaseBackIn::clone() const {
    // The cast is unchecked and relies on the clone of an interval being an interval as well. The
    // other clone() and reverse() methods of the easings rely on the same.
    return EaseBackIn::create(static_cast<ActionInterval*>(_inner->clone()));
}
Action* EaseBackIn::reverse() const {
    // Played backwards, this curve is EaseBackOut, since Out(t) = 1 - In(1 - t), so both the
    // motion and the easing are turned round.
    return EaseBackOut::create(static_cast<ActionInterval*>(_inner->reverse()));
}
// Pulls back before going forward: t = 0.5 gives 0.25 * (1.35 - 1.70), about -0.09.
float EaseBackIn::ease(float t) const {
    return t * t * ((kBack + 1.0f) * t - kBack);
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
    return pooled(new EaseBackOut(inner));
}
Action* EaseBackOut::clone() const {
    return EaseBackOut::create(static_cast<ActionInterval*>(_inner->clone()));
}
Action* EaseBackOut::reverse() const {
    return EaseBackIn::create(static_cast<ActionInterval*>(_inner->reverse()));
}
// Shifting t to -1..0 lets the curve approach 1 from above: t = 0.5 gives about 1.09, past the
// end, before it settles.
float EaseBackOut::ease(float t) const {
    t -= 1.0f;
    return t * t * ((kBack + 1.0f) * t + kBack) + 1.0f;
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* inner) {
    return pooled(new EaseBackInOut(inner));
}
Action* EaseBackInOut::clone() const {
    return EaseBackInOut::create(static_cast<ActionInterval*>(_inner->clone()));
}
// The curve is symmetric about its middle, so it is its own reverse.
Action* EaseBackInOut::reverse() const {
    return EaseBackInOut::create(static_cast<ActionInterval*>(_inner->reverse()));
}
// Joins a half-size In curve and a half-size Out curve, with a larger overshoot factor because
// each half is scaled by 0.5. t = 0.25 gives about -0.1 and t = 0.75 about 1.1. At t = 0.5 the
// second branch gives 0.5 * (-1 + 2) = 0.5, where the halves meet.
float EaseBackInOut::ease(float t) const {
    const float s = kBack * 1.525f;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
    t -= 2.0f;
    return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
}

}  // namespace eng
