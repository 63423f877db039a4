/*
 * Keeps time for actions that change a node: an interval adds up frame time and turns it into a
 * progress value for update(), while an instant runs execute() once per start. Both step() methods
 * return the time they did not use, so whatever runs next can have it in the same frame.
 */
#include "engine/core/action.h"

#include <cmath>

#include "engine/core/node.h"
#include "engine/core/src/time_epsilon.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    _target = target;
    _started = true;
}

void Action::stop() {
    _started = false;
    _target = nullptr;
}

void ActionInterval::setDuration(double d) {
    // Rounding to a millionth removes float noise, so 0.1f, which widens to 0.100000001...,
    // becomes 0.1 and sums of durations stay exact enough to compare. Values from 1e12 up are kept
    // as given.
    _duration = d <= 0.0 ? 0.0 : (d >= 1e12 ? d : std::round(d * 1e6) / 1e6);
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0.0;
    _done = false;
}

double ActionInterval::step(double dt) {
    if (_done) return dt;
    _elapsed += dt;
    if (_elapsed >= _duration - kTimeEpsilon) {
        _done = true;
        update(1.0f);
        const double left = _elapsed - _duration;
        // With a duration of 0.5, 0.48 elapsed and a dt of 0.05, the action ends and 0.03 goes
        // back to the caller.
        return left > 0.0 ? left : 0.0;
    }
    update(static_cast<float>(_elapsed / _duration));
    return 0.0;
}

bool ActionInterval::isDone() const {
    return _done;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

double ActionInstant::step(double dt) {
    if (!_done) {
        _done = true;
        execute();
    }
    return dt;
}

}  // namespace eng
