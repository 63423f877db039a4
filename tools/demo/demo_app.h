#pragma once
// The demo that stands in for the game until the game exists: a small scene with placeholder pictures, a
// label and a half-full progress bar, plus behaviour that scripted headless runs check through the dump's
// "globals" (frames at which delays, timers, transitions and Back keys happened).
//
// What the demo does (frames are Director frame numbers):
//   - launch: the one-shot timer "oneShot" is armed for 1.0 s; a 5.0 s DelayTime and a 5.0 s one-shot timer
//     start on the demo layer (they stand still while the layer is covered and keep their remaining time).
//   - tap "coin": runs DelayTime(1.0) then a call that records the frame (60 frames after the tap's end).
//   - tap "balloon": re-arms "oneShot" for 1.0 s (it then fires once, 60 frames later).
//   - tap "video": asks the Java side for a rewarded video (a window run plays the simulated one).
//   - tap "push": pushes the cover scene with a 1.0 s fade; tap "pop" on it pops back (no fade).
//   - Back: counted by the demo layer and the cover layer, which enable key delivery, and never by the
//     "quiet" layer, which does not. On the cover layer it also shows a message box.
//   - launch: asks the Java side for the banner height, "isIconLoaded" and another query, and registers three
//     rewarded-video natives that record the event, the frame and whether they ran off the main thread.
//   - every frame: whether a transition runs and the input switch, folded into per-transition records.
#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/application.h"

namespace demo {

class DemoApp : public eng::Application {
  public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void openGame(int number) override;
    void fillDumpGlobals(nlohmann::json& globals) override;
};

// What the demo saw, for the dump.
struct DemoRecord {
    struct Transition {
        uint64_t firstFrame = 0;  // first frame a live update saw the transition running
        uint64_t lastFrame = 0;
        bool inputOffThroughout = true;
        int inputOnAfter = -1;  // the input switch in the first frame after it (-1: not seen yet)
    };

    int64_t delayRunFrame = -1;
    int64_t delayFiredFrame = -1;
    int64_t oneShotArmedFrame = -1;
    int64_t oneShotRearmedFrame = -1;
    std::vector<uint64_t> oneShotFiredFrames;
    int64_t longDelayFiredFrame = -1;
    int64_t longTimerFiredFrame = -1;
    int64_t pushRequestFrame = -1;
    int64_t coveredLastLiveFrame = -1;  // last frame the demo layer updated before it was covered
    int64_t popRequestFrame = -1;
    int64_t resumedFrame = -1;  // first frame the demo layer updated again after the pop
    int64_t suspendedFrames = 0;
    int demoBacks = 0;
    int quietBacks = 0;
    int coverBacks = 0;
    int touchesDuringTransitions = 0;
    int starTaps = 0;
    std::vector<Transition> transitions;
    // Rewarded-video callbacks in the order they came: {"event", "frame", "otherThread"}.
    nlohmann::json rewards = nlohmann::json::array();
    // What the Java side answered at launch.
    std::string bannerHeight, iconLoaded, otherQuery;
    uint64_t lastObservedFrame = 0;
    std::atomic<uint64_t> lastObservedFrameShared{0};  // the same, for the rewarded-video threads
    bool lastTransitionRunning = false;

    static DemoRecord& get();
    // Called from every live update; records once per frame.
    void observeFrame();
    nlohmann::json toJson() const;
};

}  // namespace demo
