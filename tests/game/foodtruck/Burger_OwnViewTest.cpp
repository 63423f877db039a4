// The burger oven: what it does differently from the cupcake oven on the same oven base. Input off for a
// moment at each door opening, the plate that brings the burger and takes it back, the settings panel hidden
// while a finger drags, the door closable only once the plate has gone, and the take-out that a miss or a
// cancelled touch sends back into the oven to be tried again.
#include "engine/effects/particle_system.h"
#include "game/foodtruck/Burger_OwnView.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/CookingStepTest.h"

using namespace eng;

namespace {

class BurgerOvenTest : public cooking_test::CookingStepTest<Burger_OwnView> {
  protected:
    // Where the finger takes the burger so that its drop rectangle covers the oven item (70 above it).
    static constexpr Vec2 kIntoOven{490, 427};
    // The burger's place on the plate, in the layer's space, while the plate is in front of the oven.
    static Vec2 burgerAtPlate() {
        return Burger_OwnView::plateHome() - Vec2(140, 160) + Burger_OwnView::kBurgerOnPlate;
    }

    // The first opening and the plate in front of the oven; the frame of the tap.
    uint64_t openFirst() {
        const uint64_t tap = tapOn(door());
        until(tap, 1.7);
        return tap;
    }
    // The burger dragged into the oven; the frame of the drop.
    uint64_t putIn() {
        downOn(step->getBurger());
        move(kIntoOven);
        const uint64_t dropped = frameNow();
        up();
        return dropped;
    }
    // From the build to the second opening with the plate back in front of the oven and input on.
    void bakeAndReopen() {
        openFirst();
        until(putIn(), 0.9);
        const uint64_t closed = tapOn(door());
        until(closed, 0.7);
        const uint64_t pressed = tapOn(step->getStartButton());
        until(pressed, 10.41);
        const uint64_t reopened = tapOn(door());
        until(reopened, 1.7);
        clearRecords();
    }
    Sprite* door() const { return step->getDoor(); }
    Sprite* item() const { return step->getOvenItem(); }
};

TEST_F(BurgerOvenTest, BuildsItsBurgerInTheOvenAndOnThePlateOffScreen) {
    open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(Burger_own_hint, step->getHint());
    EXPECT_EQ(Burger_own_setting, step->getPanel());
    EXPECT_EQ(step->getPanel()->gameListSprite->getPosition(), Vec2(-70, 600));
    EXPECT_EQ(item()->getTextureName(), "BurgerView_Own1.png");
    EXPECT_EQ(item()->getPosition(), Vec2(490, 497));
    EXPECT_FLOAT_EQ(item()->getScale(), 0.7f);
    EXPECT_EQ(item()->getOpacity(), 254);
    EXPECT_FALSE(item()->isVisible());
    EXPECT_EQ(step->getPlate()->getPosition(), Vec2(1500, 205));
    EXPECT_EQ(step->getPlate()->getTextureName(), "Jucie_FruitPlate.png");
    EXPECT_EQ(step->getBurger()->getParent(), step->getPlate());
    EXPECT_EQ(step->getBurger()->getPosition(), Vec2(148, 190));
    EXPECT_FLOAT_EQ(step->getBurger()->getScale(), 0.7f);
    EXPECT_EQ(Burger_OwnView::plateHome(), Vec2(907 + 130, 205));
}

TEST_F(BurgerOvenTest, EachDoorOpeningSwitchesInputOffForAMomentAndBringsThePlate) {
    open();
    const uint64_t first = tapOn(door());
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(step->getHint()->getHand()->getPosition(), Vec2(851, 280)) << "the hand glides from the plate";
    until(first, 0.3 - 1.0 / 60);
    EXPECT_FALSE(inputOn());
    until(first, 0.3);
    EXPECT_TRUE(inputOn()) << "0.3 s after the first opening";
    until(first, 1.7);
    EXPECT_EQ(step->getPlate()->getPosition(), Burger_OwnView::plateHome());

    until(putIn(), 0.9);
    const uint64_t closed = tapOn(door());
    until(closed, 0.7);
    const uint64_t pressed = tapOn(step->getStartButton());
    until(pressed, 8.0 - 1.0 / 60);
    EXPECT_LT(item()->getOpacity(), 152);
    until(pressed, 8.0);
    EXPECT_EQ(item()->getTextureName(), "BurgerView_Own2.png");
    EXPECT_EQ(item()->getOpacity(), 255) << "the cooked burger jumps back to full";
    EXPECT_EQ(step->getHint()->getHand()->getPosition(), Vec2(487, 608));
    until(pressed, 10.41);

    const uint64_t second = tapOn(door());
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(item()->getTag(), Burger_OwnView::kTakeOutTag);
    EXPECT_EQ(step->getHint()->getHand()->getPosition(), Vec2(499, 450)) << "the hand glides from the oven";
    until(second, 1.3 - 1.0 / 60);
    EXPECT_FALSE(inputOn());
    until(second, 1.3);
    EXPECT_TRUE(inputOn()) << "1.3 s after the second opening";
    until(second, 1.7);
    EXPECT_EQ(step->getPlate()->getPosition(), Burger_OwnView::plateHome());
}

TEST_F(BurgerOvenTest, TheBurgerGoesInAndTheDoorClosesOnlyOnceThePlateHasGone) {
    open();
    openFirst();
    // A cancelled drag, as a released one, puts the burger back and shows the panel again.
    downOn(step->getBurger());
    move({700, 600});
    EXPECT_TRUE(step->isDraggingBurger());
    EXPECT_FALSE(panelShown()) << "hidden while the finger drags";
    cancel();
    EXPECT_FALSE(step->isDraggingBurger());
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(step->getBurger()->getPosition(), Vec2(148, 190));
    EXPECT_FALSE(item()->isVisible());

    clearRecords();
    const uint64_t dropped = putIn();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_TRUE(item()->isVisible());
    EXPECT_FALSE(step->getBurger()->isVisible());
    EXPECT_EQ(step->getBurger()->getOpacity(), 254);
    EXPECT_EQ(step->getBurger()->getPosition(), Vec2(148, 190));
    until(dropped, 0.9 - 1.0 / 60);
    EXPECT_EQ(door()->getOpacity(), 254);
    tapOn(door());
    EXPECT_EQ(effectPlays("oven_close.mp3"), 0) << "the plate is still leaving";
    until(dropped, 0.9);
    EXPECT_EQ(door()->getOpacity(), 253);
    EXPECT_EQ(step->getPlate()->getPosition(), Vec2(1500, 205));
    tapOn(door());
    EXPECT_EQ(effectPlays("oven_close.mp3"), 1);
}

TEST_F(BurgerOvenTest, AMissedTakeOutGoesBackIntoTheOvenAndIsTriedAgain) {
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "released");
        open();
        bakeAndReopen();
        downOn(item());
        EXPECT_TRUE(step->isTakingOut());
        move({300, 600});
        EXPECT_EQ(item()->getPosition(), Vec2(300, 670));
        EXPECT_EQ(item()->getLocalZOrder(), 10);
        EXPECT_FALSE(panelShown());
        if (cancelled)
            cancel();
        else
            up();
        EXPECT_FALSE(step->isTakingOut());
        EXPECT_EQ(item()->getPosition(), Vec2(490, 497));
        EXPECT_EQ(item()->getLocalZOrder(), 0);
        EXPECT_TRUE(panelShown());
        EXPECT_EQ(effectPlays("ending particle.mp3"), 0);

        // Tried again, onto the burger's place on the plate.
        downOn(item());
        move(burgerAtPlate() - Vec2(0, 70));
        const uint64_t takenOut = frameNow();
        EXPECT_FALSE(item()->isVisible());
        EXPECT_EQ(item()->getOpacity(), 254);
        EXPECT_TRUE(step->getBurger()->isVisible());
        EXPECT_EQ(step->getBurger()->getTextureName(), "BurgerView_Own2.png");
        EXPECT_TRUE(panelShown());
        EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
        up();
        EXPECT_EQ(effectPlays("ending particle.mp3"), 1) << "the big burst";
        // The burger left hidden where it was dropped takes no second take-out.
        down(burgerAtPlate());
        move(burgerAtPlate() - Vec2(0, 60));
        up();
        EXPECT_EQ(effectPlays("ending particle.mp3"), 1);
        EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
        until(takenOut, 0.9);
        EXPECT_EQ(step->getPlate()->getPosition(), Vec2(1500, 205));
        until(takenOut, 2.0 - 1.0 / 60);
        EXPECT_EQ(stackDepth(), 2u);
        until(takenOut, 2.0);
        EXPECT_EQ(stackDepth(), 1u) << "popped 2.0 s after the take-out";
    }
}

}  // namespace
