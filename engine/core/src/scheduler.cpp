#include "engine/core/src/scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/action.h"
#include "engine/core/director.h"

namespace eng {
namespace {
constexpr double kTimeEpsilon = 1e-9;
// A timer shorter than a frame catches up, but never more than this many calls in one frame.
constexpr int kMaxCallsPerFrame = 100;

// Intervals and delays come in as floats; keep them to the microsecond (0.05f fires every 3 frames).
double seconds(double s) {
    return s <= 0.0 ? 0.0 : std::round(s * 1e6) / 1e6;
}

bool sameTimer(const Scheduler::Timer* t, const Node* target, Node::Selector selector, const std::string& key,
               bool isUpdate) {
    if (t->dead || t->target != target || t->isUpdate != isUpdate) return false;
    if (isUpdate) return true;
    return selector ? t->selector == selector : (!t->selector && t->key == key);
}
}  // namespace

Scheduler::Timer* Scheduler::find(const Node* target, Node::Selector selector, const std::string& key,
                                  bool isUpdate) const {
    const auto& list = isUpdate ? _updates : _timers;
    for (Timer* t : list)
        if (sameTimer(t, target, selector, key, isUpdate)) return t;
    return nullptr;
}

void Scheduler::arm(Node* target, Node::Selector selector, const std::string& key,
                    std::function<void(float)> cb, double interval, unsigned repeat, double delay) {
    Timer* t = find(target, selector, key, false);
    if (!t) {
        t = new Timer();
        t->target = target;
        t->selector = selector;
        t->key = key;
        _timers.push_back(t);
    }
    // Arming again starts the timer anew with the new values.
    t->callback = std::move(cb);
    t->interval = seconds(interval);
    t->repeat = repeat;
    t->delay = seconds(delay);
    t->elapsed = 0.0;
    t->calls = 0;
    t->generation = _nextGeneration++;
    t->armedFrame = Director::get().getFrameCount();  // the first frame after arming counts
}

void Scheduler::disarm(Node* target, Node::Selector selector, const std::string& key) {
    if (Timer* t = find(target, selector, key, false)) t->dead = true;
    if (_depth == 0) compact();
}

bool Scheduler::isArmed(const Node* target, Node::Selector selector, const std::string& key) const {
    return find(target, selector, key, false) != nullptr;
}

void Scheduler::armUpdate(Node* target) {
    if (find(target, nullptr, "", true)) return;
    auto* t = new Timer();
    t->target = target;
    t->isUpdate = true;
    t->armedFrame = Director::get().getFrameCount();
    _updates.push_back(t);
}

void Scheduler::disarmUpdate(Node* target) {
    if (Timer* t = find(target, nullptr, "", true)) t->dead = true;
    if (_depth == 0) compact();
}

bool Scheduler::isUpdateArmed(const Node* target) const {
    return find(target, nullptr, "", true) != nullptr;
}

void Scheduler::disarmAll(Node* target) {
    bool any = false;
    for (Timer* t : _updates)
        if (t->target == target) t->dead = any = true;
    for (Timer* t : _timers)
        if (t->target == target) t->dead = any = true;
    if (any && _depth == 0) compact();
}

void Scheduler::compact() {
    for (auto* list : {&_updates, &_timers}) {
        auto it = std::remove_if(list->begin(), list->end(), [](Timer* t) {
            if (!t->dead) return false;
            delete t;
            return true;
        });
        list->erase(it, list->end());
    }
}

void Scheduler::update(double dt, uint64_t frame) {
    ++_depth;
    // Anything armed during this frame waits for the next one (armedFrame >= frame).

    const size_t updates = _updates.size();
    for (size_t i = 0; i < updates; ++i) {
        Timer* t = _updates[i];
        if (t->dead || t->armedFrame >= frame || !t->target->isActive()) continue;
        RefPtr<Node> keep(t->target);
        t->target->update(static_cast<float>(dt));
    }

    const size_t timers = _timers.size();
    for (size_t i = 0; i < timers; ++i) {
        Timer* t = _timers[i];
        if (t->dead || t->armedFrame >= frame || !t->target->isActive()) continue;
        RefPtr<Node> keep(t->target);
        t->elapsed += dt;
        for (int n = 0; n < kMaxCallsPerFrame && !t->dead; ++n) {
            const double due = (t->calls == 0 && t->delay > 0.0) ? t->delay : t->interval;
            if (t->elapsed < due - kTimeEpsilon) break;
            const bool last = t->repeat != kRepeatForever && t->calls >= uint64_t(t->repeat);
            const double passed = t->elapsed;
            t->elapsed -= due;
            if (t->elapsed < 0.0) t->elapsed = 0.0;
            ++t->calls;
            const uint64_t generation = t->generation;
            if (last) t->dead = true;
            // A callback that re-arms its own timer gets a fresh timer: a new generation, not dead.
            if (t->selector) {
                (t->target->*(t->selector))(static_cast<float>(passed));
            } else if (t->callback) {
                std::function<void(float)> cb = t->callback;
                cb(static_cast<float>(passed));
            }
            if (t->generation != generation) {
                t->dead = false;
                break;
            }
            if (due <= kTimeEpsilon) break;  // an every-frame timer calls once a frame
        }
    }
    --_depth;
    if (_depth == 0) compact();
}

void Scheduler::clear() {
    for (Timer* t : _updates) delete t;
    for (Timer* t : _timers) delete t;
    _updates.clear();
    _timers.clear();
}

size_t Scheduler::size() const {
    return _updates.size() + _timers.size();
}

// ---- ActionManager ----

void ActionManager::addTarget(Node* node) {
    node->_actionSlot = static_cast<int>(_targets.size());
    _targets.push_back(node);
}

void ActionManager::removeTarget(Node* node) {
    if (node->_actionSlot >= 0 && size_t(node->_actionSlot) < _targets.size() &&
        _targets[size_t(node->_actionSlot)] == node)
        _targets[size_t(node->_actionSlot)] = nullptr;
    node->_actionSlot = -1;
}

void ActionManager::update(double dt, uint64_t frame) {
    _updating = true;
    const size_t count = _targets.size();
    std::vector<Action*> batch;
    for (size_t i = 0; i < count; ++i) {
        Node* node = _targets[i];
        if (!node || node->_actions.empty() || !node->isActive()) continue;
        RefPtr<Node> keep(node);
        batch = node->_actions;
        for (Action* a : batch) a->retain();
        for (Action* a : batch) {
            if (a->_owner != node || a->_runFrame >= frame) continue;
            if (!a->isStarted()) a->startWithTarget(node);
            a->step(dt);
            if (a->_owner == node && a->isDone()) {
                auto it = std::find(node->_actions.begin(), node->_actions.end(), a);
                if (it != node->_actions.end()) node->_actions.erase(it);
                a->_owner = nullptr;
                if (a->isStarted()) a->stop();
                a->release();
            }
        }
        for (Action* a : batch) a->release();
    }
    _updating = false;
    // Drop holes and nodes with nothing left to run.
    size_t out = 0;
    for (size_t i = 0; i < _targets.size(); ++i) {
        Node* n = _targets[i];
        if (!n) continue;
        if (n->_actions.empty()) {
            n->_actionSlot = -1;
            continue;
        }
        n->_actionSlot = static_cast<int>(out);
        _targets[out++] = n;
    }
    _targets.resize(out);
}

void ActionManager::clear() {
    for (Node* n : _targets)
        if (n) n->_actionSlot = -1;
    _targets.clear();
}

size_t ActionManager::targetCount() const {
    return _targets.size();
}

}  // namespace eng
