#pragma once
// The director: the scene stack, transitions, and the one place where a frame's work is ordered.
//
// Order of work in one frame, step(dt):
//   1. input      queued touches and keys reach the running scene's listeners
//   2. timers     per-frame updates, then timers, in the order they were armed
//   3. actions    every running action steps
//   4. physics    the physics world of each live, uncovered scene steps
//   5. scenes     transitions advance; replace/push/pop requests made during the frame are applied here
//   6. release    the automatic-release pool is drained
//   7. save       what the frame flushed into the key-value store is written, in one atomic write
// Drawing is done by the runner after step().
// A 1.0 s delay or timer armed in frame N first counts in frame N + 1 and fires in frame N + 60.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/scene.h"

namespace eng {

class Scheduler;
class ActionManager;

class Director {
  public:
    // The one director of the process.
    static Director& get();

    // Runs the first scene (at once when nothing runs yet).
    void runWithScene(Scene* scene);
    // Replaces the top scene; with fadeSeconds > 0 through black. A replace swaps only the top scene.
    void replaceScene(Scene* scene, float fadeSeconds = 0.0f);
    // Pushes a scene over the running one; the covered scene stands still from the end of the fade (at once
    // without one) until it is uncovered.
    void pushScene(Scene* scene, float fadeSeconds = 0.0f);
    // Pops the top scene (destroyed); the one beneath resumes. Popping the last scene does nothing.
    void popScene();
    // Replaces the whole stack with one scene; all the old scenes are destroyed.
    void replaceStack(Scene* scene, float fadeSeconds = 0.0f);
    // Ends the run: every scene is destroyed at the next scenes step.
    void end();
    bool hasEnded() const { return _ended; }

    // The top of the stack (during a transition: the incoming scene).
    Scene* getRunningScene() const;
    const std::vector<RefPtr<Scene>>& getSceneStack() const { return _stack; }
    // Names of the stacked scenes, bottom to top (Scene::describe()).
    std::vector<std::string> getSceneStackNames() const;
    bool isTransitionRunning() const { return _transition != nullptr; }
    // Black overlay over the drawn scene during a transition, 0..1, and the scene to draw under it.
    float getTransitionFade() const;
    Scene* getSceneToDraw() const;

    // One frame of `dt` seconds (see the order above). Does nothing while the frame loop is stopped.
    void step(double dt);
    // Frames stepped so far; the first frame is 1.
    uint64_t getFrameCount() const { return _frame; }
    // Seconds of game time stepped so far.
    double getTotalTime() const { return _time; }

    // Frame interval (default 1/60 s).
    void setAnimationInterval(double seconds) { _interval = seconds; }
    double getAnimationInterval() const { return _interval; }
    // The frame-statistics overlay of the window runner (off by default).
    void setDisplayStats(bool on) { _displayStats = on; }
    bool isDisplayStats() const { return _displayStats; }
    // The frame loop stops in the background and restarts in the foreground.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }

    // The window: design size (1024 x 768) stretched to fill a frame of pixels.
    void setDesignResolutionSize(float width, float height);
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return _frameSize; }
    Size getWinSize() const { return _designSize; }
    Size getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return Vec2(0, 0); }
    // Design units to pixels and back (stretch to fill).
    Vec2 designToPixels(const Vec2& p) const;
    Vec2 pixelsToDesign(const Vec2& p) const;

    InputDispatcher& getInput() { return _input; }
    Scheduler& getScheduler() { return *_scheduler; }
    ActionManager& getActionManager() { return *_actions; }

    // Destroys every scene and timer and returns to the first-start state (tests, a new run).
    void reset();

  private:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    enum class Op { Replace, Push, Pop, ReplaceStack, RunFirst };
    struct Request {
        Op op;
        RefPtr<Scene> scene;
        float fade = 0.0f;
    };
    struct Transition;

    void request(Op op, Scene* scene, float fade);
    void applyRequests();
    void apply(const Request& r);
    void startScene(Scene* scene);
    void destroyScene(Scene* scene);
    void suspendScene(Scene* scene);
    void resumeScene(Scene* scene);
    void advanceTransition(double dt);
    void finishTransition();
    std::vector<Scene*> liveScenes() const;

    std::vector<RefPtr<Scene>> _stack;
    std::deque<Request> _requests;
    std::unique_ptr<Transition> _transition;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actions;
    InputDispatcher _input;
    uint64_t _frame = 0;
    double _time = 0.0;
    double _interval = 1.0 / 60.0;
    bool _animating = true;
    bool _displayStats = false;
    bool _ended = false;
    bool _inStep = false;
    Size _designSize{1024.0f, 768.0f};
    Size _frameSize{1280.0f, 720.0f};
};

}  // namespace eng
