#pragma once
// What the sweet-stall tests share: the stall opened as the first scene with scripted customer draws, touches
// given in the stall layer's own space (the wide-screen profile squeezes it), and the insert-coin scene
// played through to its pop.
#include <cstdint>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/scene.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/menu.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "tests/game/support/GameTestEnv.h"

namespace sweet_test {

constexpr int kSecond = 60;  // frames

class SweetStallTest : public game_test::GameTest {
  protected:
    // The next arc4random draws (raw values: a draw of 1 + r mod n gives 1 + value mod n).
    static void nextDraws(std::vector<uint32_t> raws) { eng::Random::get().scriptNext(std::move(raws)); }

    // Runs a new stall of class T as the first scene; it is live at once (its actions count from frame 1).
    template <class T>
    T* openStall() {
        run(T::createScene());
        layer = top<T>();
        return top<T>();
    }

    // A point of the stall layer in world space, where the finger must be.
    eng::Vec2 at(const eng::Vec2& layerPoint) const { return layer->convertToWorldSpace(layerPoint); }
    eng::Vec2 centreOf(const eng::Node* node) const { return eng::TestDriver::worldCentre(node); }

    // One touch in layer points: down at `from`, one move (one frame) to each point, then up at the last.
    void touchPath(const eng::Vec2& from, const std::vector<eng::Vec2>& points, bool lift = true) {
        driver.touchDown(0, at(from));
        for (const eng::Vec2& p : points) driver.touchMove(0, at(p));
        if (lift) driver.touchUp(0, at(points.empty() ? from : points.back()));
    }
    void tapAt(const eng::Vec2& layerPoint) { driver.tap(at(layerPoint)); }

    // Whether the settings panel shows its gear (hidden while the child drags something).
    static bool panelShown(const RZ_Setting_Panel* panel) {
        return panel && panel->getGearMenu()->isVisible();
    }

    // Plays the pushed insert-coin scene to its end: the five coins dragged into the slot, then its pop
    // (2 s after the fifth), stepping up to the frame in which the stall is back on top. Returns false when
    // no insert-coin scene came.
    bool insertFiveCoins() {
        driver.frames(kSecond + 1);  // the push's fade
        auto* coins = top<CoinPut_View>();
        if (!coins) return false;
        const size_t depth = stackDepth();
        driver.seconds(1.2);  // the plate coins show 2 s after the scene opened
        for (int k = 1; k <= CoinPut_View::kCoinsToInsert; ++k) {
            const eng::Vec2 start = centreOf(coins->getPlateCoin(k));
            const eng::Vec2 slot = centreOf(coins->getSlotTarget());
            driver.touchDown(0, start);
            driver.touchMove(0, eng::Vec2(start.x, start.y + 2));
            driver.touchMove(0, eng::Vec2(slot.x, slot.y - CoinPut_View::kDragLift));
            driver.touchUp(0, eng::Vec2(slot.x, slot.y - CoinPut_View::kDragLift));
        }
        for (int i = 0; i < 3 * kSecond && stackDepth() >= depth; ++i) driver.frames(1);
        return stackDepth() < depth;
    }

    // A skeleton's slot alpha (-1 when the slot is missing).
    static float slotAlpha(const eng::SkeletonAnimation* skeleton, const std::string& slot) {
        return skeleton->getSlotAlpha(slot).value_or(-1.0f);
    }

    eng::Node* layer = nullptr;
};

}  // namespace sweet_test
