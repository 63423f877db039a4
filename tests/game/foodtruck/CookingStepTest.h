#pragma once
// What the tests of the cooking scenes share: the scene pushed over a plain scene as the hub pushes it, a
// finger at points of the scene's layer (which the wide-screen profile squeezes), frames counted from the
// frame a touch reached the scene, and the praise voices heard.
#include "engine/media/sprite.h"
#include "engine/ui/menu.h"
#include "game/foodtruck/CookingStepFrame.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "tests/game/support/GameTestEnv.h"

namespace cooking_test {

template <class Step>
class CookingStepTest : public game_test::GameTest {
  protected:
    // The launch (wide-screen frame unless given), then the step pushed over a plain scene; its first frame
    // has run.
    Step* open(float frameWidth = 1280, float frameHeight = 720) {
        restartProcess(frameWidth, frameHeight);
        eng::Director::get().replaceStack(eng::Scene::create());
        eng::Director::get().pushScene(Step::createScene());
        frames(1);
        step = top<Step>();
        clearRecords();
        return step;
    }

    // A point of the step's layer where a finger touches it.
    eng::Vec2 world(const eng::Vec2& layerPoint) const { return step->convertToWorldSpace(layerPoint); }
    // A node's centre in the layer's space.
    eng::Vec2 centreOf(const eng::Node* node) const {
        return step->convertToNodeSpace(eng::TestDriver::worldCentre(node));
    }

    // One finger's events, each in a frame of its own; down and tap return the frame the step saw the down.
    uint64_t down(const eng::Vec2& layerPoint) {
        driver.touchDown(0, world(layerPoint));
        return frameNow();
    }
    uint64_t downOn(const eng::Node* node) {
        driver.touchDown(0, eng::TestDriver::worldCentre(node));
        return frameNow();
    }
    void move(const eng::Vec2& layerPoint) {
        _lastMove = layerPoint;
        driver.touchMove(0, world(layerPoint));
    }
    void up() { driver.touchUp(0, world(_lastMove)); }
    void cancel() { driver.touchCancel(0); }
    uint64_t tapOn(const eng::Node* node) {
        const uint64_t at = downOn(node);
        driver.touchUp(0, eng::TestDriver::worldCentre(node));
        return at;
    }
    // down, one move, up: a drag that drops (or not) at its only move.
    void dragTo(const eng::Node* from, const eng::Vec2& layerPoint) {
        downOn(from);
        move(layerPoint);
        up();
    }

    // Steps to round(seconds * 60) frames after frame `from` (nothing when that frame has passed).
    void until(uint64_t from, double seconds) {
        const uint64_t target = from + uint64_t(eng::TestDriver::framesFor(seconds));
        if (target > frameNow()) frames(int(target - frameNow()));
    }

    // Praise voices started since the records were last cleared.
    static int praiseVoices() {
        int n = 0;
        for (const char* voice : kPraiseVoices) n += effectPlays(voice);
        return n;
    }
    bool panelShown() const { return step->getPanel()->getGearMenu()->isVisible(); }
    bool inputOn() const { return eng::Director::get().getInput().isEnabled(); }

    Step* step = nullptr;

  private:
    eng::Vec2 _lastMove;
};

}  // namespace cooking_test
