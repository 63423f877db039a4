#pragma once
// The fixture of the cooking scenes' tests: a fresh launch (the 4:3 frame unless a test asks for the wide
// one), the scene pushed over a plain scene as the hub pushes its steps, and a finger that works in the
// scene's layer space (strokes of a given length, drags, cancels).
#include <algorithm>
#include <string>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/media/sprite.h"
#include "engine/ui/menu.h"
#include "game/foodtruck/CookingStepFrame.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "tests/game/support/GameTestEnv.h"

namespace cooking_test {

class CookingSceneTest : public game_test::GameTest {
  protected:
    // The launch on a frame of that size, then `globals` set (what the hub leaves for the scene), then a
    // new T pushed over a plain scene; one frame later it runs. The records are cleared.
    template <class T, class Globals>
    T* open(Globals&& globals, float frameWidth = 1024, float frameHeight = 768) {
        restartProcess(frameWidth, frameHeight);
        globals();
        eng::Director::get().replaceStack(eng::Scene::create());
        eng::Director::get().pushScene(T::createScene());
        frames(1);
        T* scene = top<T>();
        layer = scene;
        clearRecords();
        return scene;
    }
    template <class T>
    T* open(float frameWidth = 1024, float frameHeight = 768) {
        return open<T>([] {}, frameWidth, frameHeight);
    }

    // A point of the scene's layer where a finger touches it.
    eng::Vec2 at(const eng::Vec2& layerPoint) const { return layer->convertToWorldSpace(layerPoint); }
    // A node's position in the layer's space.
    eng::Vec2 placeOf(const eng::Node* node) const {
        return layer->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()));
    }

    // One finger (id 0) in layer space; each call is one frame.
    void down(const eng::Vec2& p) { driver.touchDown(0, at(p)); }
    void move(const eng::Vec2& p) { driver.touchMove(0, at(p)); }
    void up(const eng::Vec2& p) { driver.touchUp(0, at(p)); }
    void cancel() { driver.touchCancel(0); }
    // The finger moves from where it is (`from`) to `to` in `steps` equal moves, one a frame.
    void moveAlong(const eng::Vec2& from, const eng::Vec2& to, int steps = 5) {
        for (int i = 1; i <= steps; ++i) move(from + (to - from) * (float(i) / float(steps)));
    }
    // Down at `from`, the moves to `to`, up there.
    void stroke(const eng::Vec2& from, const eng::Vec2& to, int steps = 5) {
        down(from);
        moveAlong(from, to, steps);
        up(to);
    }
    // A downward stroke of `length` through the middle of `guide`'s box, then the rest of the 1.0 s
    // cooldown.
    void cutDown(const eng::Node* guide, float length = 60.0f, bool waitOut = true) {
        const eng::Vec2 c = placeOf(guide);
        stroke(c + eng::Vec2(0, length / 2), c - eng::Vec2(0, length / 2));
        if (waitOut) frames(60);
    }
    // A rightward stroke of `length` through the middle of a turned guide, then the cooldown.
    void cutRight(const eng::Node* guide, float length = 300.0f) {
        const eng::Vec2 c = placeOf(guide);
        stroke(c - eng::Vec2(length / 2, 0), c + eng::Vec2(length / 2, 0));
        frames(60);
    }

    // Whether the settings panel's gear shows.
    bool panelShown(const CookingStepFrame* scene) const {
        return scene->getPanel()->getGearMenu()->isVisible();
    }
    // How often the audio log holds "stopEffect" for that id.
    static int stopsOf(unsigned id) {
        return int(std::count_if(
            eng::Audio::get().log().begin(), eng::Audio::get().log().end(),
            [id](const eng::AudioLogEntry& e) { return e.operation == "stopEffect" && e.id == id; }));
    }

    eng::Node* layer = nullptr;
};

}  // namespace cooking_test
