// The pizza oven: the peel below the screen, rising at each door opening and following only the finger's
// height, the put-in with the door closable only once the peel has gone (0.9 s), the cooked swap making the
// empty peel draggable again, the take-out lifting the cooked pizza onto the peel with the burst 0.5 s and
// the pop 2.0 s later, and a cancelled drag.
#include "engine/effects/particle_system.h"
#include "game/app/Globals.h"
#include "game/foodtruck/Pizza_OwnView.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/CookingStepTest.h"

using namespace eng;

namespace {

using Oven = Pizza_OwnView;

class PizzaOvenTest : public cooking_test::CookingStepTest<Oven> {
  protected:
    Sprite* door() const { return step->getDoor(); }
    Sprite* item() const { return step->getOvenItem(); }
    Sprite* peel() const { return step->getPeel(); }
    // The door opened and the peel risen in front of the oven (1.7 s); returns the frame of the tap.
    uint64_t openAndRaise() {
        const uint64_t tap = tapOn(door());
        until(tap, 1.75);
        return tap;
    }
    // The peel pushed up 120 from its rest; returns the frame of the move.
    uint64_t pushPeelUp() {
        downOn(peel());
        move(placeOf(peel()) + Vec2(0, 120));
        const uint64_t at = frameNow();
        up();
        return at;
    }
    // From the put-in: the door closed once the peel has gone, the bake started; returns the button's frame.
    uint64_t closeAndBake(uint64_t putIn) {
        until(putIn, 0.95);
        tapOn(door());
        seconds(0.8);
        return tapOn(step->getStartButton());
    }
};

TEST_F(PizzaOvenTest, ThePeelWaitsBelowTheScreenWithTheRawPizza) {
    open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(OwnView_hint, step->getHint());
    EXPECT_EQ(OwnView_Setting, step->getPanel());
    EXPECT_EQ(step->getPanel()->gameListSprite->getPosition(), Vec2(-70, 600));
    EXPECT_EQ(item()->getTextureName(), "Pizza_BreadMacking_Pizza1.png");
    EXPECT_EQ(item()->getPosition(), Vec2(493, 455));
    EXPECT_FALSE(item()->isVisible());
    EXPECT_EQ(peel()->getPosition(), Vec2(507, -600));
    EXPECT_EQ(peel()->getOpacity(), 255);
    EXPECT_TRUE(step->getPizzaOnPeel()->isVisible());
    EXPECT_EQ(step->getPizzaOnPeel()->getPosition(), Vec2(127, 347));
    EXPECT_LT(door()->getOrderOfArrival(), peel()->getOrderOfArrival()) << "the peel draws over the door";
    // At rest the peel stays below the oven item's box and meets it when pushed up about 100.
    peel()->setPosition(Oven::kPeelRest);
    EXPECT_FALSE(peel()->getBoundingBox().intersectsRect(item()->getBoundingBox()));
    peel()->setPosition(Oven::kPeelRest + Vec2(0, 100));
    EXPECT_TRUE(peel()->getBoundingBox().intersectsRect(item()->getBoundingBox()));
    peel()->setPosition(Oven::kPeelBelow);
}

TEST_F(PizzaOvenTest, ThePeelFollowsOnlyTheFingersHeightAndGoesBackToItsRestWhenReleased) {
    open();
    openAndRaise();
    EXPECT_EQ(peel()->getPosition(), Vec2(507, 74));
    downOn(peel());
    ASSERT_TRUE(step->isDraggingPeel());
    move({900, 74});
    EXPECT_EQ(peel()->getPosition(), Vec2(507, 74)) << "a horizontal drag moves nothing";
    move({200, -300});
    EXPECT_EQ(peel()->getPosition(), Vec2(507, -300)) << "out of the screen";
    EXPECT_TRUE(panelShown()) << "the pizza oven never hides the panel";
    up();
    EXPECT_FALSE(step->isDraggingPeel());
    EXPECT_EQ(peel()->getPosition(), Vec2(507, 74));
    // A cancelled drag ends the same way.
    downOn(peel());
    move({507, 0});
    cancel();
    EXPECT_FALSE(step->isDraggingPeel());
    EXPECT_EQ(peel()->getPosition(), Vec2(507, 74));
}

TEST_F(PizzaOvenTest, ThePizzaGoesInAndTheDoorClosesOnlyOnceThePeelHasGone) {
    open();
    openAndRaise();
    clearRecords();
    const uint64_t putIn = pushPeelUp();
    EXPECT_FALSE(step->isDraggingPeel()) << "dropped during the move";
    EXPECT_EQ(peel()->getOpacity(), 254);
    EXPECT_FALSE(step->getPizzaOnPeel()->isVisible());
    EXPECT_TRUE(item()->isVisible());
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    // The close hint already shows, but the door answers only at +0.9 s.
    until(putIn, 0.85);
    EXPECT_EQ(door()->getOpacity(), 254);
    tapOn(door());
    EXPECT_EQ(door()->getTextureName(), "OwnView_Dor3.png") << "still open";
    until(putIn, 0.9);
    EXPECT_EQ(door()->getOpacity(), 253);
    EXPECT_EQ(peel()->getPosition(), Vec2(507, -600));
    tapOn(door());
    EXPECT_EQ(door()->getOpacity(), 254);
    EXPECT_EQ(effectPlays("oven_close.mp3"), 1);
}

TEST_F(PizzaOvenTest, TheCookedPizzaComesOutOnTheEmptyPeelWithTheBurstAt0Point5AndThePopAt2Seconds) {
    open();
    openAndRaise();
    const uint64_t bake = closeAndBake(pushPeelUp());
    until(bake, 8.0 - 1.0 / 60.0);
    EXPECT_EQ(peel()->getOpacity(), 254);
    until(bake, 8.0);
    EXPECT_EQ(item()->getTextureName(), "Pizza_BreadMacking_Pizza2.png");
    EXPECT_EQ(peel()->getOpacity(), 255) << "the empty peel is draggable again";
    EXPECT_TRUE(step->isBaked());
    EXPECT_TRUE(step->getOvenBurst()->isActive());
    until(bake, 10.45);
    ASSERT_EQ(door()->getOpacity(), 255);
    const uint64_t second = tapOn(door());
    until(second, 1.75);
    EXPECT_EQ(peel()->getPosition(), Vec2(507, 74)) << "the empty peel rises again";
    EXPECT_FALSE(step->getPizzaOnPeel()->isVisible());
    clearRecords();
    const uint64_t takeOut = pushPeelUp();
    EXPECT_EQ(peel()->getOpacity(), 254);
    EXPECT_FALSE(item()->isVisible());
    EXPECT_TRUE(step->getPizzaOnPeel()->isVisible());
    EXPECT_EQ(step->getPizzaOnPeel()->getTextureName(), "Pizza_BreadMacking_Pizza2.png");
    until(takeOut, 0.5 - 1.0 / 60.0);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 0);
    until(takeOut, 0.5);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 1) << "the burst 0.5 s after the take-out";
    until(takeOut, 0.9);
    EXPECT_EQ(peel()->getPosition(), Vec2(507, 93));
    until(takeOut, 2.0 - 1.0 / 60.0);
    EXPECT_EQ(stackDepth(), 2u);
    until(takeOut, 2.0);
    EXPECT_EQ(stackDepth(), 1u) << "the pop 2.0 s after the take-out";
}

}  // namespace
