#include "engine/core/src/scheduler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/src/time_epsilon.h"

namespace eng {
namespace {
// A timer shorter than a frame catches up, but never more than this many calls in one frame.
constexpr int kMaxCallsPerFrame = 100;
// Dead timers are deleted outside a frame only once there are this many and they outnumber the live ones.
constexpr size_t kCompactAtLeast = 64;

// Intervals and delays come in as floats; keep them to the microsecond (0.05f fires every 3 frames).
double seconds(double s) {
    return s <= 0.0 ? 0.0 : std::round(s * 1e6) / 1e6;
}

size_t mix(size_t h, size_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}
}  // namespace

bool Scheduler::Key::operator==(const Key& o) const {
    return target == o.target && isUpdate == o.isUpdate && selector == o.selector && key == o.key;
}

size_t Scheduler::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.target);
    h = mix(h, k.isUpdate ? 1 : 0);
    if (k.selector) {
        // A member pointer is a small plain value; equal members have equal bytes.
        unsigned char bytes[sizeof(Node::Selector)];
        std::memcpy(bytes, &k.selector, sizeof bytes);
        h = mix(h, std::hash<std::string_view>()(
                       std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes)));
    }
    if (!k.key.empty()) h = mix(h, std::hash<std::string_view>()(k.key));
    return h;
}

Scheduler::Timer* Scheduler::find(const Node* target, Node::Selector selector, const std::string& key,
                                  bool isUpdate) const {
    // A member timer is found by its member alone, a closure timer by its key, the update by its node.
    const Key k{target, isUpdate ? nullptr : selector, isUpdate || selector ? std::string_view() : key,
                isUpdate};
    auto it = _index.find(k);
    return it == _index.end() ? nullptr : it->second;
}

Scheduler::Timer* Scheduler::add(Node* target, Node::Selector selector, const std::string& key,
                                 bool isUpdate) {
    auto* t = new Timer();
    t->target = target;
    t->isUpdate = isUpdate;
    if (!isUpdate) {
        t->selector = selector;
        if (!selector) t->key = key;
    }
    _index.emplace(Key{target, t->selector, t->key, isUpdate}, t);
    t->nextOfTarget = target->_firstTimer;
    if (t->nextOfTarget) t->nextOfTarget->prevOfTarget = t;
    target->_firstTimer = t;
    (isUpdate ? _updates : _timers).push_back(t);
    return t;
}

void Scheduler::kill(Timer* t) {
    t->dead = true;
    ++_dead;
    _index.erase(Key{t->target, t->selector, t->key, t->isUpdate});
    if (t->prevOfTarget)
        t->prevOfTarget->nextOfTarget = t->nextOfTarget;
    else
        t->target->_firstTimer = t->nextOfTarget;
    if (t->nextOfTarget) t->nextOfTarget->prevOfTarget = t->prevOfTarget;
    t->prevOfTarget = t->nextOfTarget = nullptr;
}

void Scheduler::arm(Node* target, Node::Selector selector, const std::string& key,
                    std::function<void(float)> cb, double interval, unsigned repeat, double delay) {
    Timer* t = find(target, selector, key, false);
    if (!t) t = add(target, selector, key, false);
    // Arming again starts the timer anew with the new values, in its old place in the order.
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
    if (Timer* t = find(target, selector, key, false)) kill(t);
    compactIfWorth();
}

bool Scheduler::isArmed(const Node* target, Node::Selector selector, const std::string& key) const {
    return find(target, selector, key, false) != nullptr;
}

void Scheduler::armUpdate(Node* target) {
    if (find(target, nullptr, "", true)) return;
    Timer* t = add(target, nullptr, "", true);
    t->armedFrame = Director::get().getFrameCount();
}

void Scheduler::disarmUpdate(Node* target) {
    if (Timer* t = find(target, nullptr, "", true)) kill(t);
    compactIfWorth();
}

bool Scheduler::isUpdateArmed(const Node* target) const {
    return find(target, nullptr, "", true) != nullptr;
}

void Scheduler::disarmAll(Node* target) {
    if (!target->_firstTimer) return;
    while (Timer* t = target->_firstTimer) kill(t);  // kill() hands the node its next timer
    compactIfWorth();
}

void Scheduler::compactIfWorth() {
    if (_depth == 0 && _dead >= kCompactAtLeast && _dead * 2 > _updates.size() + _timers.size()) compact();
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
    _dead = 0;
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
            // After its last call a timer is gone: a callback that arms it again gets a fresh one.
            if (last) kill(t);
            if (t->selector) {
                (t->target->*(t->selector))(static_cast<float>(passed));
            } else if (t->callback) {
                std::function<void(float)> cb = t->callback;
                cb(static_cast<float>(passed));
            }
            // A callback that re-arms its own live timer restarted it: the new count starts next frame.
            if (t->generation != generation) break;
            if (due <= kTimeEpsilon) break;  // an every-frame timer calls once a frame
        }
    }
    --_depth;
    if (_depth == 0 && _dead > 0) compact();
}

void Scheduler::clear() {
    for (auto& entry : _index) entry.second->target->_firstTimer = nullptr;
    for (Timer* t : _updates) delete t;
    for (Timer* t : _timers) delete t;
    _updates.clear();
    _timers.clear();
    _index.clear();
    _dead = 0;
}

size_t Scheduler::size() const {
    return _index.size();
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
    // Steps one action of the node; one that is done leaves the node and its stop hook runs.
    auto stepOne = [dt, frame](Node* node, Action* a) {
        if (a->_owner != node || a->_runFrame >= frame) return;
        if (!a->isStarted()) a->startWithTarget(node);
        a->step(dt);
        if (a->_owner == node && a->isDone()) {
            node->detachAction(a);
            if (a->isStarted()) a->stop();
            a->release();
        }
    };
    const size_t count = _targets.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = _targets[i];
        if (!node || node->_runningActions == 0 || !node->isActive()) continue;
        RefPtr<Node> keep(node);
        // The actions the node had when its turn came, in order. Hooks may stop any of them (their places
        // empty, as the list is not compacted while stepped) or run new ones (appended; they wait for the
        // next frame), or stop them all (a fresh list, holding only new ones).
        _stepping = node;
        const size_t had = node->_actions.size();
        for (size_t k = 0; k < had && k < node->_actions.size(); ++k) {
            Action* a = node->_actions[k];
            if (!a) continue;
            RefPtr<Action> held(a);
            stepOne(node, a);
        }
        _stepping = nullptr;
    }
    // Drop holes and nodes with nothing left to run; close the empty places of the others' lists once there
    // are a few of them.
    size_t out = 0;
    for (size_t i = 0; i < _targets.size(); ++i) {
        Node* n = _targets[i];
        if (!n) continue;
        if (n->_runningActions == 0) {
            n->_actions.clear();
            n->_actionSlot = -1;
            continue;
        }
        const size_t empty = n->_actions.size() - n->_runningActions;
        if (empty >= 8 && empty * 4 > n->_runningActions) n->compactActions();
        n->_actionSlot = static_cast<int>(out);
        _targets[out++] = n;
    }
    _targets.resize(out);
}

void ActionManager::track(const Action* action) {
    _running.insert(action);
}

void ActionManager::forget(const Action* action) {
    _running.erase(action);
}

bool ActionManager::isStepping(const Node* node) const {
    return _stepping == node;
}

bool ActionManager::isTracked(const Action* action) const {
    return _running.count(action) != 0;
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
