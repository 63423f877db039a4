// The rolling and topping layer inside the dough scene: its own hint layer and panel, the nine tools brought
// by ToolEnter from either side, the three pours into the kneading bowl, the dough bowl and the kneading,
// tool 4's fixed board square, the kneaded dough's probe, the pin held at x 652 within its y range and
// growing the base one 0.1 step per 0.2 s at most (x first) until twelve steps have rolled it out, the five
// tools on the base's box, the pop 6.0 s after the cheese, and cancelled drags.
#include <vector>

#include "engine/effects/particle_system.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/PizzaDoughTest.h"

using namespace eng;

namespace {

using Rolling = Pizza_rolling_decoration;

const Vec2 kBowlTarget{560, 324};
const Vec2 kBoardSquareCentre{665, 243};
const Vec2 kBase{652, 245};

class RollingTest : public pizza_test::PizzaDoughTest {
  protected:
    // The dough scene with its layer handed over at once, on a frame of that size.
    Rolling* openLayer(float frameWidth = 1024, float frameHeight = 768) {
        dough = open<Dough>([] {}, frameWidth, frameHeight);
        dough->ReplaceScene();
        frames(1);
        rolling = dough->getRollingLayer();
        layer = rolling;
        clearRecords();
        return rolling;
    }
    // Tool k from the plate until its use sprite (70 above the finger) stands at `on`.
    void dragTool(int k, const Vec2& on) {
        down(placeOf(rolling->getTool(k)));
        move(on - Vec2(0, 70));
        up(on - Vec2(0, 70));
    }
    // Tools 1 to 3 into the bowl: until the dough bowl is ready.
    void upToTheDoughBowl() {
        seconds(1.3);
        dragTool(1, kBowlTarget);
        seconds(5.5);
        dragTool(2, kBowlTarget);
        seconds(5.5);
        dragTool(3, kBowlTarget);
        seconds(4.6);
    }
    // Then the dough bowl and tool 4: until the kneaded dough is ready.
    void doughBowlAndBoard() {
        down(placeOf(rolling->getDoughBowl()));
        move(kBowlTarget - Vec2(0, 70));
        up(kBowlTarget - Vec2(0, 70));
        seconds(10.0);
        dragTool(4, kBoardSquareCentre);
        seconds(4.3);
    }
    void upToTheKneadedDough() {
        upToTheDoughBowl();
        doughBowlAndBoard();
    }
    // The kneaded dough onto the board: its probe (left-middle of its box) on the flour.
    void kneadedOnBoard() {
        down(placeOf(rolling->getKneaded()));
        move({741, 171});
        up({741, 171});
        seconds(1.3);
    }
    // Holds the pin and moves it 1 up or down every `gap` frames, `moves` times; the finger stays down.
    void rollMoves(int moves, int gap) {
        Vec2 finger = placeOf(rolling->getPin());
        down(finger);
        for (int i = 0; i < moves; ++i) {
            finger.y += (i % 2) ? -1.0f : 1.0f;
            move(finger);
            frames(gap - 1);
        }
    }
    // Rolls until the base is rolled out and the pin has left (the finger up), then waits for tool 5.
    void rollOut() {
        rollMoves(13, 13);
        up(placeOf(rolling->getPin()));
        seconds(2.5);
    }

    Rolling* rolling = nullptr;
};

TEST_F(RollingTest, TheLayerBuildsItsOwnSharedLayersAndBringsTheToolsInFromEitherSide) {
    openLayer();
    ASSERT_NE(rolling, nullptr);
    EXPECT_EQ(rolling->getParent(), dough);
    EXPECT_EQ(Pizza_RD_hint, rolling->getHint());
    EXPECT_EQ(Pizza_RD_Setting, rolling->getPanel());
    EXPECT_EQ(rolling->getHint()->getLocalZOrder(), 50);
    EXPECT_EQ(rolling->getPanel()->getLocalZOrder(), 50);
    EXPECT_FLOAT_EQ(rolling->getScaleX(), 1.0f) << "no squeeze of its own";
    EXPECT_TRUE(rolling->getTool(1)->isVisible());
    for (int k = 2; k <= Rolling::kTools; ++k) EXPECT_FALSE(rolling->getTool(k)->isVisible()) << k;
    SkeletonAnimation* cheese = rolling->getCheeseMachine();
    EXPECT_TRUE(cheese->isLoaded()) << "our own Chess_Machin.json";
    EXPECT_FALSE(cheese->isVisible());
    EXPECT_EQ(cheese->getCurrentAnimationName(0), "Animation_2");
    EXPECT_TRUE(cheese->isLooping(0));
    EXPECT_FLOAT_EQ(cheese->getTimeScale(), 0.7f);
    seconds(1.0);
    EXPECT_GT(cheese->getTrackTime(0), 0.6f) << "it runs while hidden";
    seconds(0.2);
    EXPECT_EQ(rolling->getToolPlate()->getPosition(), Vec2(947, 444));
    EXPECT_FALSE(rolling->getToolPlate()->isFlippedX());
    // Tool 1 poured: the plate leaves to the right, jumps left and comes back flipped with tool 2.
    dragTool(1, kBowlTarget);
    EXPECT_EQ(rolling->getUse(1)->getPosition(), Vec2(633, 383));
    EXPECT_FLOAT_EQ(rolling->getUse(1)->getRotation(), -70.0f);
    EXPECT_EQ(rolling->getTool(1)->getOpacity(), 254);
    EXPECT_TRUE(rolling->getFlourDust()->isActive());
    seconds(5.5);
    EXPECT_EQ(rolling->getToolPlate()->getPosition(), Vec2(93, 468));
    EXPECT_TRUE(rolling->getToolPlate()->isFlippedX());
    EXPECT_FALSE(rolling->getTool(1)->isVisible());
    EXPECT_TRUE(rolling->getTool(2)->isVisible());
}

TEST_F(RollingTest, OnTheWideScreenTheHomesTakeTheEdgeOffsetAndTheLayerTheSceneSqueeze) {
    openLayer(1280, 720);
    seconds(1.3);
    EXPECT_EQ(rolling->getToolPlate()->getPosition(), Vec2(947 + 130, 444));
    EXPECT_FLOAT_EQ(dough->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(rolling->getScaleX(), 1.0f);
    dragTool(1, kBowlTarget);
    EXPECT_EQ(rolling->getTool(1)->getOpacity(), 254) << "the drop works through the scene's squeeze";
    seconds(5.5);
    EXPECT_EQ(rolling->getToolPlate()->getPosition(), Vec2(93 - 130, 468));
}

TEST_F(RollingTest, TheKneadingThenTool4OnlyOnItsSquareAndTheDoughOnlyThroughItsProbe) {
    openLayer();
    seconds(1.3);
    dragTool(1, kBowlTarget);
    seconds(5.5);
    dragTool(2, kBowlTarget);
    EXPECT_EQ(rolling->getUse(2)->getTextureName(), "StoveView_UseTool2_2.png");
    seconds(5.5);
    dragTool(3, kBowlTarget);
    EXPECT_EQ(effectPlays("oil  pour.mp3"), 0);
    seconds(0.6);
    EXPECT_EQ(effectPlays("oil  pour.mp3"), 1);
    seconds(3.8);
    EXPECT_EQ(rolling->getDoughBowl()->getOpacity(), 254);
    seconds(0.2);
    EXPECT_EQ(rolling->getDoughBowl()->getOpacity(), 255) << "ready 4.5 s after the oil";

    down(placeOf(rolling->getDoughBowl()));
    move(kBowlTarget - Vec2(0, 70));
    EXPECT_FALSE(rolling->isDraggingDoughBowl());
    EXPECT_EQ(rolling->getDoughBowl()->getPosition(), Vec2(437, 476));
    EXPECT_TRUE(rolling->getDoughDrip()->isActive());
    up(kBowlTarget - Vec2(0, 70));
    seconds(3.1);
    EXPECT_TRUE(rolling->getHand()->isVisible());
    EXPECT_EQ(rolling->getHand()->getNumberOfRunningActions(), 2u) << "its loop and its exit";
    seconds(5.7);
    EXPECT_EQ(rolling->getKneaded()->getPosition(), Vec2(276, 236));
    EXPECT_EQ(rolling->getKneadingBowl()->getPosition(), Vec2(276, 236));
    seconds(1.2);
    ASSERT_TRUE(rolling->getTool(4)->isVisible());

    // Tool 4 over the board's flour but outside the 50 x 50 square does nothing.
    down(placeOf(rolling->getTool(4)));
    move(Vec2(560, 160) - Vec2(0, 70));
    EXPECT_TRUE(
        rolling->getUse(4)->getBoundingBox().intersectsRect(rolling->getBoardFlour()->getBoundingBox()));
    EXPECT_EQ(rolling->getCurrentTool(), 4) << "not on the square";
    move(kBoardSquareCentre - Vec2(0, 70));
    EXPECT_EQ(rolling->getCurrentTool(), 0);
    EXPECT_EQ(rolling->getUse(4)->getPosition(), Vec2(751, 341));
    up(kBoardSquareCentre - Vec2(0, 70));
    seconds(4.3);
    ASSERT_EQ(rolling->getKneaded()->getOpacity(), 255);

    // The kneaded dough's box on the flour without its probe does not count; released, it goes to (276, 247).
    down(placeOf(rolling->getKneaded()));
    move({520, 200});
    EXPECT_TRUE(
        rolling->getKneaded()->getBoundingBox().intersectsRect(rolling->getBoardFlour()->getBoundingBox()));
    EXPECT_FALSE(rolling->doughProbe().intersectsRect(rolling->getBoardFlour()->getBoundingBox()));
    EXPECT_TRUE(rolling->isDraggingKneaded());
    up({520, 200});
    EXPECT_EQ(rolling->getKneaded()->getPosition(), Vec2(276, 247));
    kneadedOnBoard();
    EXPECT_FALSE(rolling->getKneaded()->isVisible());
    EXPECT_TRUE(rolling->getLump()->isVisible());
    EXPECT_EQ(rolling->getPin()->getPosition(), Vec2(652, 245));
}

TEST_F(RollingTest, ThePinStaysOnX652WithinItsRangeAndRollsOneStepPer0Point2SecondsUntilTwelve) {
    openLayer();
    upToTheKneadedDough();
    kneadedOnBoard();
    // However far the finger goes, the pin keeps x 652 and y 151 to 327 (clamped before the dough test).
    down({652, 245});
    move({100, 700});
    EXPECT_EQ(rolling->getPin()->getPosition(), Vec2(652, 327));
    move({900, -200});
    EXPECT_EQ(rolling->getPin()->getPosition(), Vec2(652, 151));
    EXPECT_EQ(rolling->getRollSteps(), 0);
    up({900, -200});
    EXPECT_EQ(rolling->getPin()->getPosition(), Vec2(652, 151)) << "left where it was released";

    // Moved every frame over the dough: a step starts only once the last 0.2 s growth has finished; x first.
    down({652, 151});
    std::vector<uint64_t> stepFrames;
    for (int i = 0; i < 40; ++i) {
        move({652, 245.0f + float(i % 2)});
        if (rolling->getRollSteps() > int(stepFrames.size())) stepFrames.push_back(frameNow());
        if (stepFrames.size() == 1) {
            EXPECT_EQ(rolling->getRollPhase(), 1);
            EXPECT_TRUE(rolling->getBase()->isVisible());
        }
    }
    up({652, 245});
    ASSERT_EQ(stepFrames.size(), 4u);
    for (size_t i = 1; i < stepFrames.size(); ++i) EXPECT_EQ(stepFrames[i] - stepFrames[i - 1], 13u) << i;
    seconds(0.3);
    EXPECT_EQ(rolling->getBase()->getScaleX(), 0.5f);
    EXPECT_EQ(rolling->getBase()->getScaleY(), 0.5f);
    EXPECT_EQ(rolling->getRollPhase(), 2);

    // On to twelve steps, one every 13 frames; the move after the twelfth has finished ends the rolling.
    const int left = 12 - rolling->getRollSteps();
    rollMoves(left, 13);
    EXPECT_EQ(rolling->getRollSteps(), 12);
    EXPECT_EQ(rolling->getPin()->getOpacity(), 255);
    frames(1);
    move(placeOf(rolling->getPin()) + Vec2(0, 1));
    EXPECT_EQ(rolling->getPin()->getOpacity(), 254) << "rolled out";
    EXPECT_FALSE(rolling->isDraggingPin());
    EXPECT_EQ(rolling->getRollSteps(), 13)
        << "that move still found the pin over the dough: a seventh x step";
    up(placeOf(rolling->getPin()));
    seconds(0.3);
    EXPECT_EQ(rolling->getBase()->getScaleY(), 0.900000095f);
    EXPECT_EQ(rolling->getBase()->getScaleX(), 1.00000012f);
    seconds(1.0);
    EXPECT_EQ(rolling->getPin()->getPositionX(), 1452.0f);
    EXPECT_TRUE(rolling->getTool(5)->isVisible()) << "tool 5 comes in 1.2 s after the end";
    EXPECT_TRUE(rolling->getToolPlate()->isFlippedX());
}

TEST_F(RollingTest, AMoveAwayFromTheDoughEndsTheRollingWithBothAxesAt0Point9) {
    openLayer();
    upToTheKneadedDough();
    kneadedOnBoard();
    rollMoves(12, 13);
    up(placeOf(rolling->getPin()));
    // The pin is rolled off the dough before the move that ends the rolling.
    down(placeOf(rolling->getPin()));
    move(placeOf(rolling->getPin()) + Vec2(0, 200));
    EXPECT_EQ(rolling->getPin()->getOpacity(), 254);
    EXPECT_EQ(rolling->getRollSteps(), 12);
    up({652, 500});
    EXPECT_EQ(rolling->getBase()->getScaleX(), 0.900000095f);
    EXPECT_EQ(rolling->getBase()->getScaleY(), 0.900000095f);
}

TEST_F(RollingTest, TheFiveToolsLandOnTheBaseBoxAndTheLayerPopsTheScene6SecondsAfterTheCheese) {
    openLayer();
    upToTheKneadedDough();
    kneadedOnBoard();
    rollOut();
    ASSERT_TRUE(rolling->getTool(5)->isVisible());
    // Just outside the base's box the sauce does not drop.
    const Rect base = rolling->getBase()->getBoundingBox();
    down(placeOf(rolling->getTool(5)));
    move(Vec2(base.getMinX() - rolling->getUse(5)->getContentSize().width / 2 - 2, 245) - Vec2(0, 70));
    EXPECT_EQ(rolling->getCurrentTool(), 5);
    move(kBase - Vec2(0, 70));
    EXPECT_EQ(rolling->getCurrentTool(), 0);
    EXPECT_EQ(rolling->getUse(5)->getPosition(), Vec2(540, 420));
    EXPECT_TRUE(rolling->getSauceDrip()->isActive());
    up(kBase - Vec2(0, 70));
    seconds(2.4);
    EXPECT_FLOAT_EQ(rolling->getTopping(1)->getScaleX(), 1.0f);
    EXPECT_TRUE(rolling->getTool(5)->isVisible());
    EXPECT_EQ(rolling->getTool(5)->getOpacity(), 254) << "shown again, used up";
    seconds(2.5);
    dragTool(6, kBase);
    EXPECT_FLOAT_EQ(rolling->getTopping(2)->getScaleX(), 1.0f) << "a topping shows at once";
    seconds(3.5);
    dragTool(7, kBase);
    EXPECT_FLOAT_EQ(rolling->getTopping(3)->getScaleX(), 1.0f);
    seconds(3.5);
    dragTool(8, kBase);
    EXPECT_FLOAT_EQ(rolling->getUse(8)->getRotation(), -50.0f);
    seconds(5.9);
    down(placeOf(rolling->getTool(9)));
    move(kBase - Vec2(0, 70));
    const uint64_t drop = frameNow();
    up(kBase - Vec2(0, 70));
    EXPECT_TRUE(rolling->getCheeseMachine()->isVisible());
    EXPECT_EQ(rolling->getCheeseMachine()->getCurrentAnimationName(0), "Animation_2");
    seconds(2.1);
    EXPECT_EQ(rolling->getTopping(5)->getOpacity(), 255);
    seconds(1.0);
    EXPECT_FALSE(rolling->getCheeseMachine()->isVisible()) << "hidden 3 s after the drop";
    frames(int(drop + 299 - frameNow()));
    EXPECT_EQ(effectPlays("ending particle.mp3"), 0);
    frames(1);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 1) << "the burst 5 s after the cheese";
    frames(int(drop + 359 - frameNow()));
    EXPECT_EQ(stackDepth(), 2u);
    frames(1);
    EXPECT_EQ(stackDepth(), 1u) << "the pop 6.0 s after the cheese";
}

TEST_F(RollingTest, CancelledDragsEndAsATouchEndDoes) {
    openLayer();
    seconds(1.3);
    down(placeOf(rolling->getTool(1)));
    ASSERT_EQ(rolling->getCurrentTool(), 1);
    move({300, 600});
    EXPECT_FALSE(rolling->getTool(1)->isVisible());
    EXPECT_FALSE(panelShown(rolling));
    cancel();
    EXPECT_EQ(rolling->getCurrentTool(), 0);
    EXPECT_TRUE(rolling->getTool(1)->isVisible());
    EXPECT_FALSE(rolling->getUse(1)->isVisible());
    EXPECT_TRUE(panelShown(rolling));

    upToTheDoughBowl();
    down(placeOf(rolling->getDoughBowl()));
    ASSERT_TRUE(rolling->isDraggingDoughBowl());
    move({300, 600});
    cancel();
    EXPECT_FALSE(rolling->isDraggingDoughBowl());
    EXPECT_EQ(rolling->getDoughBowl()->getPosition(), Vec2(255, 229));
    EXPECT_TRUE(panelShown(rolling));

    doughBowlAndBoard();
    down(placeOf(rolling->getKneaded()));
    ASSERT_TRUE(rolling->isDraggingKneaded());
    move({300, 600});
    cancel();
    EXPECT_FALSE(rolling->isDraggingKneaded());
    EXPECT_EQ(rolling->getKneaded()->getPosition(), Vec2(276, 247));

    kneadedOnBoard();
    down(placeOf(rolling->getPin()));
    ASSERT_TRUE(rolling->isDraggingPin());
    move(placeOf(rolling->getPin()) + Vec2(0, 5));
    EXPECT_FALSE(panelShown(rolling));
    cancel();
    EXPECT_FALSE(rolling->isDraggingPin());
    EXPECT_TRUE(panelShown(rolling));
    const Vec2 pin = rolling->getPin()->getPosition();
    down({100, 100});
    move({100, 300});
    EXPECT_EQ(rolling->getPin()->getPosition(), pin) << "no drag left over";
    up({100, 300});
}

}  // namespace
