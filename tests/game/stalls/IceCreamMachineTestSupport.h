#pragma once
// What the tests of the two ice-cream machines share: a stand-in for the cone stall, which pushes a machine
// the way the stall's machine button does, and a fixture that sets the device profile and plays the touches.
#include <functional>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "tests/game/support/GameTestEnv.h"

namespace machine_test {

// The cone stall as a machine sees it: one sequence of a plain push of the machine (no transition), a 0.1 s
// delay and the stall's continuation, which counts the frames in which it ran.
class ConeStallStandIn : public eng::Layer {
  public:
    static ConeStallStandIn* runAsFirstScene() {
        eng::Scene* scene = eng::Scene::create();
        auto* stall = eng::create<ConeStallStandIn>();
        scene->addChild(stall, 0);
        eng::Director::get().runWithScene(scene);
        return stall;
    }
    // Starts the stall's sequence with a machine made by `factory`.
    void openMachine(eng::Scene* (*factory)()) {
        runAction(eng::Sequence::create(
            {eng::CallFunc::create([factory] { eng::Director::get().pushScene(factory()); }),
             eng::DelayTime::create(0.1f), eng::CallFunc::create([this] {
                 ++continuations;
                 continuedInFrame = eng::Director::get().getFrameCount();
             })}));
    }

    int continuations = 0;
    uint64_t continuedInFrame = 0;
};

class MachineTest : public game_test::GameTest {
  protected:
    // The device profile the launch leaves: the wide-screen one (squeezed layers) or 4:3, I5Width 130.
    void wideScreen(bool wide) {
        isIphon5 = wide;
        I5Width = 130;
    }
    // Runs a plain scene and pushes a machine over it; returns the machine's layer after one frame.
    template <class T>
    T* pushMachine() {
        run(eng::Scene::create());
        frames(1);
        eng::Director::get().pushScene(T::createScene());
        frames(1);
        return top<T>();
    }
    // Steps frames until `done` holds, at most `seconds`; false when it never did.
    bool waitUntil(const std::function<bool()>& done, double seconds = 10.0) {
        for (int64_t f = eng::TestDriver::framesFor(seconds); f > 0; --f) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // A point of a layer's space in the window (design units).
    static eng::Vec2 world(const eng::Node* layer, const eng::Vec2& p) {
        return layer->convertToWorldSpace(p);
    }
    static eng::Vec2 centre(const eng::Node* node) { return eng::TestDriver::worldCentre(node); }
    // Picks `node` at its centre and moves the finger a little (touching nothing), then to `to` (window
    // space): two moves, one frame each. The finger stays down.
    void pickAndMove(const eng::Node* node, const eng::Vec2& to) {
        const eng::Vec2 from = centre(node);
        driver.touchDown(0, from);
        driver.touchMove(0, {from.x + 2, from.y + 2});
        driver.touchMove(0, to);
    }
    // The same and the finger lifted at `to`.
    void drag(const eng::Node* node, const eng::Vec2& to) {
        pickAndMove(node, to);
        driver.touchUp(0, to);
    }
    static bool inputOn() { return eng::Director::get().getInput().isEnabled(); }

    // A new process on the wide-screen (1280 x 768) or the 4:3 frame (1024 x 768) running the stand-in cone
    // stall, which has opened a machine of class T; returns the machine's layer.
    template <class T>
    T* openFromConeStall(bool wide) {
        freshProcess(wide ? 1280.0f : 1024.0f, 768.0f);
        wideScreen(wide);
        stall = ConeStallStandIn::runAsFirstScene();
        frames(1);
        stall->openMachine(&T::createScene);
        frames(1);
        return top<T>();
    }
    // The ready done button, at x 962 (plus I5Width on the wide-screen profile, where the layer is squeezed)
    // inside the window, tapped at its centre: the machine pops in the tap's frame, and the stall's
    // continuation runs once after the pop, with the rest of its 0.1 s delay.
    void tapDoneAndResumeStall(const eng::Sprite* done) {
        EXPECT_EQ(stall->continuations, 0) << "the stall stands still beneath the machine";
        EXPECT_EQ(done->getPositionX(), isIphon5 ? 1092.0f : 962.0f);
        EXPECT_TRUE(eng::TestDriver::isInWindow(centre(done)));
        driver.touchDown(0, centre(done));
        const uint64_t popFrame = frameNow();
        EXPECT_EQ(stackDepth(), 1u) << "popped at once";
        driver.touchUp(0, {0, 0});
        ASSERT_TRUE(waitUntil([&] { return stall->continuations > 0; }, 1.0));
        EXPECT_EQ(stall->continuations, 1);
        EXPECT_GT(stall->continuedInFrame, popFrame);
        EXPECT_LE(stall->continuedInFrame, popFrame + 7);
    }

    ConeStallStandIn* stall = nullptr;
};

}  // namespace machine_test
