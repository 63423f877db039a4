// The chip fryer: its build (the fryer's parts, the oil's two-way ripple in its own rectangle, the stopped
// bubbles), the raw chips' drop into the basket and the 5.4 s of frying with its looping sound, the handle's
// three taps with the refusal while the fryer shakes, the chips carried back only while they show, the loop
// stopped whenever the scene goes, and cancelled drags.
#include "engine/effects/node_grid.h"
#include "engine/effects/particle_system.h"
#include "game/app/Globals.h"
#include "game/foodtruck/FrenchFry_FryView.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/CookingSceneTest.h"

using namespace eng;

namespace {

using Fryer = FrenchFry_FryView;

const Vec2 kBasket{Fryer::kBasketX, Fryer::kBasketY};
const Vec2 kChipsPlate{Fryer::kChipsPlateX, Fryer::kChipsPlateY};

class FryerTest : public cooking_test::CookingSceneTest {
  protected:
    Fryer* openFryer() {
        fryer = open<Fryer>();
        return fryer;
    }
    // Once the tool plate is in (1.4 s), the raw chips dragged from it onto the basket.
    void chipsIntoBasket() {
        seconds(1.5);
        down(placeOf(fryer->getChipsPlate()));
        move(kBasket);
        up(kBasket);
    }
    void tapHandle() { driver.tapNode(fryer->getHandle()); }
    // A finger on the basket's chips moved onto the tool plate.
    void basketToPlate() {
        down(placeOf(fryer->getBasketChips()));
        move({800, 500});
        up({800, 500});
    }
    bool fryingSoundPlays() const {
        return fryer->getFryingSoundId() && Audio::get().isEffectPlaying(fryer->getFryingSoundId());
    }

    Fryer* fryer = nullptr;
};

TEST_F(FryerTest, TheFryerStandsWithItsOilRipplingBothWaysAndTheRawChipsComingIn) {
    openFryer();
    ASSERT_NE(fryer, nullptr);
    EXPECT_EQ(FrenchFry_Fry_hint, fryer->getHint());
    EXPECT_EQ(FrenchFry_Fry_Setting, fryer->getPanel());
    const Vec2 parts[] = {{505, 444}, {508, 409}, {505, 443}, {507, 408}};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(fryer->getFryerPart(n)->getPosition(), parts[n - 1]) << n;
        EXPECT_EQ(fryer->getFryerPart(n)->getLocalZOrder(), n == 1 ? 0 : 1) << n;
    }
    NodeGrid* holder = fryer->getOilHolder();
    frames(1);
    EXPECT_EQ(holder->getGridRect(), Rect(-10, 0, 1320, 768));
    ASSERT_TRUE(holder->isGridActive());
    const WaveEffect* wave = holder->getGridEffect();
    EXPECT_EQ(wave->getGridSize(), Size(10, 10));
    EXPECT_EQ(wave->getWaves(), 5);
    EXPECT_FLOAT_EQ(wave->getAmplitude(), 3.0f);
    EXPECT_TRUE(wave->isHorizontal());
    EXPECT_TRUE(wave->isVertical());
    EXPECT_FALSE(fryer->getLowBubbles()->isActive());
    EXPECT_FALSE(fryer->getHighBubbles()->isActive());
    EXPECT_TRUE(fryer->getLowBubbles()->isLoaded()) << "our own ChipsFry.plist";
    EXPECT_FALSE(fryer->getBasketChips()->isVisible());
    EXPECT_EQ(fryer->getToolPlate()->getPosition(), Vec2(1500, 605));
    seconds(1.4);
    EXPECT_EQ(fryer->getToolPlate()->getPosition(), Vec2(907, 605));
}

TEST_F(FryerTest, TheChipsFryFor5Point4SecondsWhileTheHandleTakesThreeTapsOnePerShake) {
    openFryer();
    chipsIntoBasket();
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_FALSE(fryer->getChipsPlate()->isVisible());
    EXPECT_EQ(fryer->getChipsPlate()->getPosition(), kChipsPlate);
    EXPECT_EQ(fryer->getChipsPlate()->getTextureName(), "FrnchFry_FryChips.png");
    EXPECT_EQ(fryer->getChipsPlate()->getOpacity(), 254);
    EXPECT_TRUE(fryer->getBasketChips()->isVisible());
    EXPECT_TRUE(fryer->getLowBubbles()->isActive());
    EXPECT_FALSE(fryer->getHighBubbles()->isActive());
    const uint64_t dropFrame = frameNow() - 1;
    ASSERT_TRUE(fryingSoundPlays());
    for (const AudioLogEntry& e : Audio::get().log())
        if (e.file == Fryer::kFryingSound) {
            EXPECT_TRUE(e.loop) << "the frying sound loops";
        }
    seconds(0.75);
    EXPECT_TRUE(fryer->getHighBubbles()->isActive()) << "the high bubbles once the chips have sunk";

    // The first tap shakes the fryer for 0.8 s; a tap 0.5 s later is refused, one after the shake counts.
    clearRecords();
    tapHandle();
    EXPECT_EQ(fryer->getHandleTaps(), 1);
    frames(28);
    tapHandle();
    EXPECT_EQ(fryer->getHandleTaps(), 1) << "refused while part 4 shakes";
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    frames(17);
    tapHandle();
    EXPECT_EQ(fryer->getHandleTaps(), 2) << "0.8 s after the first";
    seconds(0.9);
    tapHandle();
    EXPECT_EQ(fryer->getHandleTaps(), 3);
    EXPECT_FALSE(fryer->getLowBubbles()->isActive()) << "the third tap stops both bubbles";
    EXPECT_FALSE(fryer->getHighBubbles()->isActive());
    EXPECT_EQ(fryer->getHandle()->getOpacity(), 254);
    EXPECT_EQ(fryer->getBasketChips()->getOpacity(), 255);
    seconds(0.9);
    tapHandle();
    EXPECT_EQ(fryer->getHandleTaps(), 3) << "no fourth tap";

    // 5.4 s after the drop the chips show fried and every effect stops, the frying loop with them.
    frames(int(dropFrame + 323 - frameNow()));
    EXPECT_TRUE(fryingSoundPlays());
    EXPECT_EQ(fryer->getBasketChips()->getTextureName(), "PotatoCutting_PotatoPlat.png");
    frames(1);
    EXPECT_EQ(fryer->getBasketChips()->getTextureName(), "FrnchFry_FryChips.png");
    EXPECT_EQ(audioCalls("stopAllEffects"), 1);
    EXPECT_FALSE(Audio::get().isEffectPlaying(fryer->getFryingSoundId()));

    basketToPlate();
    EXPECT_FALSE(fryer->getBasketChips()->isVisible());
    EXPECT_EQ(fryer->getBasketChips()->getOpacity(), 254);
    EXPECT_TRUE(fryer->getChipsPlate()->isVisible());
    ASSERT_NE(fryer->getHint()->getBigBurst(), nullptr);
    EXPECT_EQ(fryer->getHint()->getBigBurst()->getPosition(), Vec2(512, 384));
    // Nothing answers in the two seconds before the pop.
    clearRecords();
    driver.tap(at(kBasket));
    driver.tapNode(fryer->getHandle());
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    seconds(1.65);
    EXPECT_EQ(fryer->getToolPlate()->getPosition(), Vec2(1500, 605));
    EXPECT_EQ(stackDepth(), 2u);
    seconds(0.3);
    EXPECT_EQ(stackDepth(), 1u);
}

TEST_F(FryerTest,
       AfterThreeEarlyTapsTheHiddenChipsStayAndTheShownOnesGoBackAtOnceStoppingTheLoopWithTheScene) {
    openFryer();
    seconds(1.5);
    for (int i = 0; i < 3; ++i) {
        tapHandle();
        seconds(0.85);
    }
    ASSERT_EQ(fryer->getHandleTaps(), 3);
    ASSERT_EQ(fryer->getBasketChips()->getOpacity(), 255);
    // The basket's chips are ready but not shown: a touch there carries nothing.
    clearRecords();
    down(kBasket);
    EXPECT_FALSE(fryer->isDraggingBasket());
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    move({800, 500});
    up({800, 500});
    EXPECT_TRUE(fryer->getChipsPlate()->isVisible()) << "the raw chips are still on the plate";
    EXPECT_EQ(fryer->getChipsPlate()->getOpacity(), 255);

    // In they go; the bubbles that start now are not stopped again, and the chips may leave at once.
    chipsIntoBasket();
    EXPECT_TRUE(fryer->getLowBubbles()->isActive());
    const unsigned loop = fryer->getFryingSoundId();
    ASSERT_TRUE(fryingSoundPlays());
    seconds(0.5);
    basketToPlate();
    EXPECT_TRUE(fryer->getChipsPlate()->isVisible());
    EXPECT_EQ(fryer->getChipsPlate()->getTextureName(), "FrnchFry_FryChips.png");
    EXPECT_TRUE(fryer->getLowBubbles()->isActive());
    EXPECT_TRUE(fryingSoundPlays());
    seconds(2.0);
    ASSERT_EQ(stackDepth(), 1u) << "popped before the 5.4 s were up";
    EXPECT_EQ(stopsOf(loop), 1) << "the frying loop stopped with the scene";
    EXPECT_FALSE(Audio::get().isEffectPlaying(loop));
}

TEST_F(FryerTest, AFryerLeftInTheMiddleOfTheFryingStopsItsLoop) {
    openFryer();
    chipsIntoBasket();
    const unsigned loop = fryer->getFryingSoundId();
    ASSERT_TRUE(fryingSoundPlays());
    seconds(1.0);
    // The child leaves the game from the settings panel: the whole stack goes.
    Director::get().replaceStack(Scene::create());
    frames(1);
    EXPECT_EQ(stopsOf(loop), 1);
    EXPECT_FALSE(Audio::get().isEffectPlaying(loop));
}

TEST_F(FryerTest, CancelledDragsPutTheChipsBackAsATouchEndDoes) {
    openFryer();
    seconds(1.5);
    down(placeOf(fryer->getChipsPlate()));
    ASSERT_TRUE(fryer->isDraggingChips());
    move({300, 600});
    EXPECT_EQ(placeOf(fryer->getChipsPlate()), Vec2(300, 600)) << "exactly under the finger";
    EXPECT_FALSE(panelShown(fryer));
    cancel();
    EXPECT_FALSE(fryer->isDraggingChips());
    EXPECT_EQ(fryer->getChipsPlate()->getPosition(), kChipsPlate);
    EXPECT_TRUE(panelShown(fryer));

    chipsIntoBasket();
    for (int i = 0; i < 3; ++i) {
        tapHandle();
        seconds(0.85);
    }
    down(kBasket);
    ASSERT_TRUE(fryer->isDraggingBasket());
    move({300, 200});
    EXPECT_EQ(fryer->getBasketChips()->getPosition(), Vec2(300, 200));
    cancel();
    EXPECT_FALSE(fryer->isDraggingBasket());
    EXPECT_EQ(fryer->getBasketChips()->getPosition(), kBasket);
    EXPECT_TRUE(panelShown(fryer));
    EXPECT_EQ(fryer->getBasketChips()->getOpacity(), 255) << "still to be carried";
}

}  // namespace
