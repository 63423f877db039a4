#pragma once
// What the shared-layer tests have in common: a fresh engine (GameTest), the test driver, a stand-in booth
// scene that counts its frames and touches, and readers of the audio, Java and log records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/driver.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/platform/java_bridge.h"
#include "tests/game/support/GameTestEnv.h"

namespace shared_test {

// A booth as the shared layers see it: a layer that counts the frames it is live and the touches that reach
// it (its listener sits at the bottom of the scene and does not swallow).
class BoothStandIn : public eng::Layer {
  public:
    bool init() override {
        if (!Layer::init()) return false;
        scheduleUpdate();
        eng::TouchListener* listener = eng::TouchListener::create();
        listener->onBegan = [this](eng::Touch*) {
            ++touches;
            return true;
        };
        addTouchListener(listener);
        return true;
    }
    ~BoothStandIn() override { ++destroyed; }
    void update(float) override { ++liveFrames; }

    // Stand-in booths destroyed so far (the release of covered games).
    static inline int destroyed = 0;
    int liveFrames = 0;
    int touches = 0;
};

class SharedLayersTest : public game_test::GameTest {
  protected:
    // Runs a stand-in booth as the first scene and steps one frame; returns its layer.
    BoothStandIn* runBooth() {
        eng::Scene* scene = eng::Scene::create();
        booth = eng::create<BoothStandIn>();
        scene->addChild(booth, 0);
        eng::Director::get().runWithScene(scene);
        drive.frames(1);
        return booth;
    }

    // The balance in memory and in the store.
    void setBalance(int coins) {
        TotalCoin = coins;
        store().setIntegerForKey("TotalCoin", coins);
        store().flush();
    }
    static int storedBalance() { return store().getIntegerForKey("TotalCoin", -999999); }

    static size_t stackDepth() { return eng::Director::get().getSceneStack().size(); }
    static std::string topSceneName() {
        auto names = eng::Director::get().getSceneStackNames();
        return names.empty() ? "" : names.back();
    }

    // How often an effect was started since the last clearRecords().
    static int effectPlays(const std::string& file) {
        int n = 0;
        for (const eng::AudioLogEntry& e : eng::Audio::get().log())
            if (e.operation == "playEffect" && e.file == file) ++n;
        return n;
    }
    // The frame of the last start of an effect (0 when none).
    static uint64_t lastEffectFrame(const std::string& file) {
        uint64_t frame = 0;
        for (const eng::AudioLogEntry& e : eng::Audio::get().log())
            if (e.operation == "playEffect" && e.file == file) frame = e.frame;
        return frame;
    }
    static int audioCalls(const std::string& operation) {
        int n = 0;
        for (const eng::AudioLogEntry& e : eng::Audio::get().log())
            if (e.operation == operation) ++n;
        return n;
    }
    // The Java methods called since the last clearRecords(), in order.
    static std::vector<std::string> javaMethods() {
        std::vector<std::string> out;
        for (const eng::JavaCall& c : eng::JavaBridge::get().calls()) out.push_back(c.method);
        return out;
    }
    static int javaCalls(const std::string& method) {
        int n = 0;
        for (const eng::JavaCall& c : eng::JavaBridge::get().calls())
            if (c.method == method) ++n;
        return n;
    }
    // Log lines since the last clearRecords() that contain `text`.
    static int logLinesWith(const std::string& text) {
        int n = 0;
        for (const std::string& line : eng::recentLogLines())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    static void clearRecords() {
        eng::Audio::get().clearLog();
        eng::JavaBridge::get().clearCalls();
        eng::clearRecentLogLines();
    }
    static uint64_t frameNow() { return eng::Director::get().getFrameCount(); }

    eng::TestDriver drive;
    BoothStandIn* booth = nullptr;
};

}  // namespace shared_test
