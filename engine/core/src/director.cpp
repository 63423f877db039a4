#include "engine/core/director.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/src/scheduler.h"
#include "engine/core/src/time_epsilon.h"
#include "engine/store/store.h"

namespace eng {

// A fade through black: the old picture fades out in the first half, the new one fades in in the second.
// The incoming scene runs from the start; the outgoing (or covered) scene runs until the end.
struct Director::Transition {
    Op op;
    RefPtr<Scene> incoming;
    std::vector<RefPtr<Scene>> outgoing;  // destroyed at the end (replace, replace-stack)
    RefPtr<Scene> covered;                // suspended at the end (push)
    double duration = 0.0;
    double elapsed = 0.0;
};

Director& Director::get() {
    static Director* director = new Director();  // never destroyed: nodes may outlive static destruction
    return *director;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()), _actions(std::make_unique<ActionManager>()) {}
Director::~Director() = default;

// ---- Requests ----

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_stack.empty() && !_inStep && !_transition) {
        apply({Op::RunFirst, scene, 0.0f});
        return;
    }
    request(Op::Replace, scene, 0.0f);
}

void Director::replaceScene(Scene* scene, float fadeSeconds) {
    request(Op::Replace, scene, fadeSeconds);
}
void Director::pushScene(Scene* scene, float fadeSeconds) {
    request(Op::Push, scene, fadeSeconds);
}
void Director::popScene() {
    request(Op::Pop, nullptr, 0.0f);
}
void Director::replaceStack(Scene* scene, float fadeSeconds) {
    request(Op::ReplaceStack, scene, fadeSeconds);
}

void Director::end() {
    _ended = true;
    _requests.clear();
}

void Director::request(Op op, Scene* scene, float fade) {
    if (op != Op::Pop && !scene) {
        ENG_LOGW("director", "scene change with no scene ignored (did the scene's create() fail?)");
        return;
    }
    // While a transition runs, what is asked waits for its end and the latest request wins.
    if (_transition) _requests.clear();
    _requests.push_back({op, scene, fade});
}

void Director::applyRequests() {
    if (_transition) return;
    while (!_requests.empty()) {
        Request r = _requests.front();
        _requests.pop_front();
        apply(r);
        if (_transition) {
            // What is asked while a transition runs waits for its end; the latest request wins.
            if (_requests.size() > 1) _requests.erase(_requests.begin(), _requests.end() - 1);
            return;
        }
    }
}

void Director::apply(const Request& r) {
    Scene* top = getRunningScene();
    switch (r.op) {
        case Op::RunFirst:
            _stack.push_back(r.scene);
            startScene(r.scene.get());
            r.scene->onEnterTransitionDidFinish();
            return;
        case Op::Pop: {
            if (_stack.size() <= 1) return;  // popping the last scene does nothing
            RefPtr<Scene> old = _stack.back();
            _stack.pop_back();
            destroyScene(old.get());
            resumeScene(_stack.back().get());
            return;
        }
        case Op::Replace:
        case Op::Push:
        case Op::ReplaceStack:
            break;
    }
    Scene* incoming = r.scene.get();
    if (!top) {
        _stack.push_back(r.scene);
        startScene(incoming);
        incoming->onEnterTransitionDidFinish();
        return;
    }
    auto t = std::make_unique<Transition>();
    t->op = r.op;
    t->incoming = r.scene;
    t->duration = r.fade;
    if (r.op == Op::Replace) {
        t->outgoing.push_back(_stack.back());
        _stack.back() = r.scene;
    } else if (r.op == Op::Push) {
        t->covered = _stack.back();
        _stack.push_back(r.scene);
    } else {
        // The covered scenes beneath go first; the top one keeps running until the end of the fade.
        for (auto it = _stack.rbegin(); it != _stack.rend(); ++it) t->outgoing.push_back(*it);
        _stack.clear();
        _stack.push_back(r.scene);
    }
    startScene(incoming);
    if (r.fade <= 0.0f) {
        _transition = std::move(t);
        finishTransition();
        return;
    }
    _input.setEnabled(false);
    _transition = std::move(t);
}

void Director::finishTransition() {
    std::unique_ptr<Transition> t = std::move(_transition);
    for (auto& s : t->outgoing) destroyScene(s.get());
    if (t->covered) {
        // Fingers still held on the covered scene end there as cancels: its drags are over when it returns.
        _input.cancelClaimsIn(t->covered.get());
        suspendScene(t->covered.get());
    }
    if (t->duration > 0.0) _input.setEnabled(true);
    t->incoming->onEnterTransitionDidFinish();
}

void Director::advanceTransition(double dt) {
    if (!_transition) return;
    _transition->elapsed += dt;
    if (_transition->elapsed >= _transition->duration - kTimeEpsilon) finishTransition();
}

// ---- Scene life ----

void Director::startScene(Scene* scene) {
    if (!scene->isRunning()) scene->onEnter();
}

void Director::destroyScene(Scene* scene) {
    RefPtr<Scene> keep(scene);
    // Fingers still held on a scene that goes end there as cancels first: its loops and holds stop as a
    // lifted finger would stop them.
    _input.cancelClaimsIn(scene);
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
    // The tree goes with the scene's last reference; break parent links now so nothing is left half-alive.
    scene->removeAllChildrenWithCleanup(true);
}

void Director::suspendScene(Scene* scene) {
    scene->setSuspendedRecursive(true);
}
void Director::resumeScene(Scene* scene) {
    scene->setSuspendedRecursive(false);
}

std::vector<Scene*> Director::liveScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : _stack) out.push_back(s.get());
    if (_transition)
        for (const auto& s : _transition->outgoing) out.push_back(s.get());
    return out;
}

// ---- Frame ----

void Director::step(double dt) {
    if (!_animating || _inStep) return;
    _inStep = true;
    ++_frame;
    _time += dt;
    // Everything the frame flushes into the store is saved in one write at its end.
    KeyValueStore& store = KeyValueStore::get();
    store.holdWrites();

    // 1. input: nothing reaches any scene while a transition runs, whatever the switch says.
    _input.dispatch(getRunningScene(), _transition != nullptr);
    // 2. timers and per-frame updates
    _scheduler->update(dt, _frame);
    // 3. actions
    _actions->update(dt, _frame);
    // 4. physics of every live scene that is not covered
    for (Scene* s : liveScenes()) {
        RefPtr<Scene> keep(s);
        if (s->isActive()) s->stepPhysics(static_cast<float>(dt));
    }
    // 5. scene changes
    if (_ended) {
        // The scene a fade was leaving goes the same way as the stack: exit and cleanup run its stop hooks.
        if (std::unique_ptr<Transition> t = std::move(_transition))
            for (auto& s : t->outgoing) destroyScene(s.get());
        while (!_stack.empty()) {
            RefPtr<Scene> s = _stack.back();
            _stack.pop_back();
            destroyScene(s.get());
        }
    } else {
        advanceTransition(dt);
        applyRequests();
    }
    // 6. release what nobody kept
    drainAutoreleasePool();
    // 7. save what the frame flushed
    store.releaseWrites();
    _inStep = false;
}

// ---- Queries ----

Scene* Director::getRunningScene() const {
    return _stack.empty() ? nullptr : _stack.back().get();
}

std::vector<std::string> Director::getSceneStackNames() const {
    std::vector<std::string> names;
    for (const auto& s : _stack) names.push_back(s->describe());
    return names;
}

float Director::getTransitionFade() const {
    if (!_transition || _transition->duration <= 0.0) return 0.0f;
    const double half = _transition->duration / 2.0;
    const double e = _transition->elapsed;
    const double f = e < half ? e / half : 1.0 - (e - half) / half;
    return static_cast<float>(std::clamp(f, 0.0, 1.0));
}

Scene* Director::getSceneToDraw() const {
    if (_transition && _transition->elapsed < _transition->duration / 2.0) {
        if (_transition->covered) return _transition->covered.get();
        if (!_transition->outgoing.empty()) return _transition->outgoing.front().get();
    }
    return getRunningScene();
}

// ---- Window ----

void Director::setDesignResolutionSize(float width, float height) {
    _designSize = Size(width, height);
}
void Director::setFrameSize(float widthPixels, float heightPixels) {
    _frameSize = Size(widthPixels, heightPixels);
}

Vec2 Director::designToPixels(const Vec2& p) const {
    return {p.x * _frameSize.width / _designSize.width, p.y * _frameSize.height / _designSize.height};
}

Vec2 Director::pixelsToDesign(const Vec2& p) const {
    return {p.x * _designSize.width / _frameSize.width, p.y * _designSize.height / _frameSize.height};
}

void Director::reset() {
    _requests.clear();
    if (_transition) {
        std::unique_ptr<Transition> t = std::move(_transition);
        for (auto& s : t->outgoing) destroyScene(s.get());
    }
    while (!_stack.empty()) {
        RefPtr<Scene> s = _stack.back();
        _stack.pop_back();
        destroyScene(s.get());
    }
    drainAutoreleasePool();
    _scheduler->clear();
    _actions->clear();
    _input.reset();
    _frame = 0;
    _time = 0.0;
    _interval = 1.0 / 60.0;
    _animating = true;
    _displayStats = false;
    _ended = false;
    _designSize = Size(1024.0f, 768.0f);
    _frameSize = Size(1280.0f, 720.0f);
}

}  // namespace eng
