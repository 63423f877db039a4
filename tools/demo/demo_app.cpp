/*
 * Starts the demo and gathers what a run did into one JSON object. appInit creates the DemoApp,
 * whose launch step prepares the view, registers the rewarded-video callbacks, queries the Java
 * side and runs the first scene. From then on the layers write frame numbers and counts straight
 * into the single DemoRecord, while the reward callbacks append to it from another thread under a
 * mutex. fillDumpGlobals hands that record out through toJson, which also derives the intervals
 * between the recorded frames.
 */
#include "tools/demo/demo_app.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/app/glview.h"
#include "engine/app/java_side.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/platform/java_bridge.h"
#include "tools/demo/demo_scenes.h"

// The demo's start-up: one line, then the delegate (a later appInit replaces the earlier delegate).
void appInit() {
    // The static keeps the app alive after appInit returns; on a repeated call the new app is
    // built before reset deletes the old one.
    static std::unique_ptr<demo::DemoApp> owner;
    ENG_LOGD("main", "appInit: starting the fairground demo");
    owner.reset(new demo::DemoApp());
}

namespace demo {
namespace {
constexpr const char* kAdsClass = "org/fairground/demo/Ads";
// Guards DemoRecord::rewards alone: recordReward appends under it and toJson copies under it. The
// record's other plain fields have no lock, so they must stay off the callback threads.
std::mutex g_rewardMutex;
std::thread::id g_mainThread;

// The callbacks run on the SDK's thread, which must not read the director: the frame comes from here.
void recordReward(const char* event) {
    std::lock_guard<std::mutex> lock(g_rewardMutex);
    // The frame is the last one a live update observed, not the director's current one, so it lags
    // while no layer calls observeFrame.
    DemoRecord::get().rewards.push_back({{"event", event},
                                         {"frame", DemoRecord::get().lastObservedFrameShared.load()},
                                         {"otherThread", std::this_thread::get_id() != g_mainThread}});
}
void onRewardLoaded(eng::JavaEnv*, eng::JavaObject*) {
    recordReward("loaded");
}
void onRewardFailed(eng::JavaEnv*, eng::JavaObject*) {
    recordReward("failed");
}
void onRewardEarned(eng::JavaEnv*, eng::JavaObject*) {
    recordReward("earned");
}
}  // namespace

void DemoApp::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    eng::GLView::setGLContextAttrs(attrs);
}

bool DemoApp::applicationDidFinishLaunching() {
    // A view that already exists is kept; one is created only when there is none, so the next line
    // can rely on a current view.
    if (!eng::GLView::getCurrent()) eng::GLView::setCurrent(eng::GLView::create("fairground demo"));
    eng::GLView::getCurrent()->setDesignResolutionSize(1024.0f, 768.0f, eng::ResolutionPolicy::StretchToFill);
    eng::Director::get().setAnimationInterval(1.0 / 60.0);
    // Must come before the natives are registered: recordReward compares against this id, and a
    // callback arriving earlier would report otherThread as true even on the main thread.
    g_mainThread = std::this_thread::get_id();
    eng::JavaNatives& natives = eng::JavaNatives::get();
    // The names follow the JNI pattern of Java_, the class path with underscores, then the method.
    // A rename on the Java side has to be repeated here.
    natives.registerNative("Java_org_fairground_demo_Rewarded_onRewardLoaded", &onRewardLoaded);
    natives.registerNative("Java_org_fairground_demo_Rewarded_onRewardFailedToLoad", &onRewardFailed);
    natives.registerNative("Java_org_fairground_demo_Rewarded_onUserEarnedReward", &onRewardEarned);
    eng::JavaBridge& java = eng::JavaBridge::get();
    // The signature means no arguments and a String result, so even the height and the yes/no
    // answer are kept and dumped as text.
    const char* query = "()Ljava/lang/String;";
    DemoRecord& r = DemoRecord::get();
    r.bannerHeight = java.callStaticStringOrEmpty(kAdsClass, "bannerHeight", query);
    r.iconLoaded = java.callStaticStringOrEmpty(kAdsClass, "isIconLoaded", query);
    r.otherQuery = java.callStaticStringOrEmpty(kAdsClass, "isLoadInterstitial", query);

    eng::Audio::get().playBackgroundMusic("demo_music.mp3", true);
    eng::Audio::get().setBackgroundMusicVolume(0.2f);
    eng::Director::get().runWithScene(DemoLayer::createScene());
    return true;
}

void DemoApp::applicationDidEnterBackground() {
    eng::Audio::get().pauseBackgroundMusic();
    eng::Audio::get().pauseAllEffects();
    eng::Director::get().stopAnimation();
}

// Undoes applicationDidEnterBackground call by call; anything newly paused there needs its
// counterpart here.
void DemoApp::applicationWillEnterForeground() {
    eng::Audio::get().resumeBackgroundMusic();
    eng::Audio::get().resumeAllEffects();
    eng::Director::get().startAnimation();
}

// Any number is accepted, as DemoGameLayer only prints it in its label.
void DemoApp::openGame(int number) {
    eng::Director::get().replaceScene(DemoGameLayer::createScene(number));
}

// Assigns the whole object, so entries put into globals beforehand are lost.
void DemoApp::fillDumpGlobals(nlohmann::json& globals) {
    globals = DemoRecord::get().toJson();
}

// ---- DemoRecord ----

DemoRecord& DemoRecord::get() {
    // Built on first use, which C++ makes thread-safe, so a reward callback may be the first
    // caller. It outlives the scenes, so counts carry on across scene changes.
    static DemoRecord record;
    return record;
}

void DemoRecord::observeFrame() {
    eng::Director& d = eng::Director::get();
    const uint64_t frame = d.getFrameCount();
    // Several layers may call this in one frame; only the first call counts. As lastObservedFrame
    // starts at 0, frame 0 is never recorded.
    if (frame == lastObservedFrame) return;
    lastObservedFrame = frame;
    lastObservedFrameShared.store(frame);
    const bool running = d.isTransitionRunning();
    const bool input = d.getInput().isEnabled();
    // A record opens on the first running frame and is closed by the first idle one. Seen running
    // in frames 61 to 120 and idle in 121, it gets firstFrame 61, lastFrame 120 and inputOnAfter
    // from frame 121. Two transitions with no idle frame observed between them share one record.
    if (running) {
        if (!lastTransitionRunning) transitions.push_back(Transition{frame, frame, true, -1});
        transitions.back().lastFrame = frame;
        if (input) transitions.back().inputOffThroughout = false;
    } else if (lastTransitionRunning && !transitions.empty()) {
        transitions.back().inputOnAfter = input ? 1 : 0;
    }
    lastTransitionRunning = running;
}

nlohmann::json DemoRecord::toJson() const {
    nlohmann::json j;
    // Intervals stay -1 until both ends are known; a tap in frame 100 that fires in frame 160
    // gives 60.
    j["delay"] = {
        {"runFrame", delayRunFrame},
        {"firedFrame", delayFiredFrame},
        {"frames", delayRunFrame >= 0 && delayFiredFrame >= 0 ? delayFiredFrame - delayRunFrame : -1}};
    // framesAfterRearm needs exactly one firing. Armed in 0, re-armed in 30 and fired in 90, it is
    // 60; if the timer also fired before the re-arm, two firings are listed and it is -1.
    j["oneShot"] = {{"armedFrame", oneShotArmedFrame},
                    {"rearmedFrame", oneShotRearmedFrame},
                    {"firedFrames", oneShotFiredFrames},
                    {"framesAfterRearm", oneShotFiredFrames.size() == 1 && oneShotRearmedFrame >= 0
                                             ? int64_t(oneShotFiredFrames[0]) - oneShotRearmedFrame
                                             : -1}};
    // coveredLastLiveFrame is written only when the demo layer resumes, so liveFramesAfterPush
    // remains -1 while the cover scene is still up.
    j["push"] = {
        {"requestFrame", pushRequestFrame},
        {"coveredLastLiveFrame", coveredLastLiveFrame},
        {"liveFramesAfterPush",
         pushRequestFrame >= 0 && coveredLastLiveFrame >= 0 ? coveredLastLiveFrame - pushRequestFrame : -1},
        {"popRequestFrame", popRequestFrame},
        {"resumedFrame", resumedFrame},
        {"suspendedFrames", suspendedFrames}};
    // Both started at launch (frame 0): 300 frames of live time, plus the frames the layer stood covered.
    j["remaining"] = {
        {"delayFiredFrame", longDelayFiredFrame},
        {"timerFiredFrame", longTimerFiredFrame},
        {"delayLiveFrames", longDelayFiredFrame >= 0 ? longDelayFiredFrame - suspendedFrames : -1},
        {"timerLiveFrames", longTimerFiredFrame >= 0 ? longTimerFiredFrame - suspendedFrames : -1}};
    nlohmann::json ts = nlohmann::json::array();
    // Both start true and so stay true for an empty list; check count along with them. A
    // transition with no idle frame after it still has inputOnAfter -1, which turns allOnAfter
    // false.
    bool allOff = true, allOnAfter = true;
    for (const Transition& t : transitions) {
        ts.push_back({{"firstFrame", t.firstFrame},
                      {"lastFrame", t.lastFrame},
                      {"inputOffThroughout", t.inputOffThroughout},
                      {"inputOnAfter", t.inputOnAfter == 1}});
        allOff = allOff && t.inputOffThroughout;
        allOnAfter = allOnAfter && t.inputOnAfter == 1;
    }
    j["transitions"] = {{"count", transitions.size()},
                        {"list", ts},
                        {"inputOffDuringAll", allOff},
                        {"inputOnAfterAll", allOnAfter},
                        {"touchesReachingScenes", touchesDuringTransitions}};
    j["back"] = {{"demo", demoBacks}, {"quiet", quietBacks}, {"cover", coverBacks}};
    j["starTaps"] = starTaps;
    {
        std::lock_guard<std::mutex> lock(g_rewardMutex);
        j["rewards"] = rewards;
    }
    j["java"] = {{"bannerHeight", bannerHeight}, {"iconLoaded", iconLoaded}, {"otherQuery", otherQuery}};
    return j;
}

}  // namespace demo
