#pragma once
// The cooking scenes' fixture for one scene class, on the wide-screen frame unless a test asks for 4:3 (the
// layer is then squeezed): one finger whose down and tap give the frame the scene saw the down, the time
// counted from such a frame, and the praise voices heard.
#include "game/shared/ScreenHelpers.h"
#include "tests/game/foodtruck/CookingSceneTest.h"

namespace cooking_test {

template <class Step>
class CookingStepTest : public CookingSceneTest {
  protected:
    Step* open(float frameWidth = 1280, float frameHeight = 720) {
        step = CookingSceneTest::open<Step>(frameWidth, frameHeight);
        return step;
    }

    // One finger in the layer's space, each event a frame of its own; down, downOn and tapOn return the frame
    // the scene saw the down; up lifts the finger where it last was.
    uint64_t down(const eng::Vec2& layerPoint) {
        CookingSceneTest::down(layerPoint);
        _last = layerPoint;
        return frameNow();
    }
    uint64_t downOn(const eng::Node* node) { return down(placeOf(node)); }
    void move(const eng::Vec2& layerPoint) {
        CookingSceneTest::move(layerPoint);
        _last = layerPoint;
    }
    void up() { CookingSceneTest::up(_last); }
    uint64_t tapOn(const eng::Node* node) {
        const uint64_t at = downOn(node);
        up();
        return at;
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
    bool panelShown() const { return CookingSceneTest::panelShown(step); }
    static bool inputOn() { return eng::Director::get().getInput().isEnabled(); }

    Step* step = nullptr;

  private:
    eng::Vec2 _last;
};

}  // namespace cooking_test
