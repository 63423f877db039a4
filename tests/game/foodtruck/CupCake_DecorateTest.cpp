// The cupcake decorating: what lands is the dragged item's own picture, the places are hit at their full
// picture size even at scale 0, an item over a filled place goes on to the next free one, a release or a
// cancelled touch shows the item in its place again, and the twelve drops that praise and end the scene.
#include "game/foodtruck/CupCake_Decorate.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/CookingStepTest.h"

using namespace eng;

namespace {

using Decorate = CupCake_Decorate;

class CupCakeDecorateTest : public cooking_test::CookingStepTest<Decorate> {
  protected:
    // The finger brings the use sprite (70 above it) to `useAt`, then lifts; the frame of the move.
    uint64_t carry(const Node* from, const Vec2& useAt) {
        downOn(from);
        move(useAt - Decorate::kUseOffset);
        const uint64_t moved = frameNow();
        up();
        return moved;
    }
    // Each stage played into places 1, 2, 3, waiting for the next stage's items.
    void cakes() {
        seconds(1.7);
        for (int n = 1; n <= 3; ++n) carry(step->getCake(n), placeOf(step->getCupPlace(n)));
        seconds(1.8);
    }
    void creams() {
        for (int n = 1; n <= 3; ++n) carry(step->getBottle(n), placeOf(step->getCream(n)));
        seconds(2.7);
    }
    void toppings(int kind) {
        for (int n = 1; n <= 3; ++n) carry(step->getToppingBowl(kind), placeOf(step->getTopping(kind, n)));
        seconds(1.3);
    }
};

TEST_F(CupCakeDecorateTest, WhatLandsIsTheDraggedItemsOwnPicture) {
    open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(CupCake_Decorate_hint, step->getHint());
    EXPECT_EQ(CupCake_Decorate_Setting, step->getPanel());
    seconds(1.7);
    EXPECT_EQ(step->getDish()->getPosition(), Decorate::kDishPlace);
    EXPECT_EQ(step->getTray()->getPosition(), Decorate::kTrayPlace);

    // Cake 2 into place 1.
    carry(step->getCake(2), placeOf(step->getCupPlace(1)));
    EXPECT_TRUE(step->getCupPlace(1)->isVisible());
    EXPECT_EQ(step->getCupPlace(1)->getTextureName(), "CupCake_Cup2.png");
    EXPECT_EQ(step->getCupPlace(1)->getOpacity(), 254);
    EXPECT_EQ(step->getCake(2)->getOpacity(), 254);
    EXPECT_FALSE(step->getCake(2)->isVisible());
    EXPECT_FALSE(step->getCakeUse(2)->isVisible());
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_EQ(praiseVoices(), 1);
    ASSERT_NE(step->getHint()->getSmallBurst(), nullptr);
    EXPECT_EQ(step->getHint()->getSmallBurst()->getPosition(), placeOf(step->getCupPlace(1)));
    carry(step->getCake(1), placeOf(step->getCupPlace(2)));
    carry(step->getCake(3), placeOf(step->getCupPlace(3)));
    EXPECT_EQ(step->getCupPlace(2)->getTextureName(), "CupCake_Cup1.png");
    seconds(1.8);
    EXPECT_EQ(step->getBottle(3)->getPosition(), Decorate::kPlaceRows[2].bottleHome) << "the bottles came";

    // Bottle 3 over cream place 1, which stands at scale 0: its box is the picture's full size, so a use
    // sprite that touches only the box's edge, 70 right of its centre, pours there.
    Sprite* cream = step->getCream(1);
    EXPECT_EQ(cream->getScale(), 0.0f);
    const uint64_t poured = carry(step->getBottle(3), placeOf(cream) + Vec2(70, 0));
    EXPECT_EQ(cream->getTextureName(), "CupCake_CupCream3.png");
    EXPECT_EQ(cream->getOpacity(), 254);
    EXPECT_EQ(step->getBottle(3)->getOpacity(), 254);
    EXPECT_EQ(step->getBottleUse(3)->getPosition(), Decorate::kPlaceRows[0].pouringPoint);
    EXPECT_FLOAT_EQ(step->getBottleUse(3)->getRotation(), -90.0f);
    EXPECT_EQ(effectPlays("color paint.mp3"), 1);
    EXPECT_EQ(step->getDrip(1)->getTextureName(), "CupCake_BottleDrop3.png");
    until(poured, 1.0);
    EXPECT_FLOAT_EQ(cream->getScale(), 1.0f);
    EXPECT_FALSE(step->getBottleUse(3)->isVisible());
    EXPECT_TRUE(step->getBottle(3)->isVisible());
    EXPECT_EQ(step->getBottle(3)->getPosition(), Decorate::kPlaceRows[2].bottleHome);
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(step->getDrip(n)->isVisible()) << "the drips stay hidden";
    EXPECT_TRUE(panelShown()) << "the decorating never hides the panel";
    EXPECT_TRUE(inputOn());
}

TEST_F(CupCakeDecorateTest, AnItemOverAFilledPlaceGoesOnToTheNextFreeOneItTouches) {
    open();
    seconds(1.7);
    // Here, between places 1 and 3, the cake's use sprite touches both (and not place 2).
    const Vec2 between{280, 246};
    carry(step->getCake(1), placeOf(step->getCupPlace(1)));
    carry(step->getCake(2), between);
    EXPECT_EQ(step->getCupPlace(3)->getOpacity(), 254) << "place 1 is taken: on to place 3";
    EXPECT_EQ(step->getCupPlace(3)->getTextureName(), "CupCake_Cup2.png");

    // Over a filled place alone it stays on the finger, and moves on to the free one.
    downOn(step->getCake(3));
    move(placeOf(step->getCupPlace(1)) - Decorate::kUseOffset);
    EXPECT_TRUE(step->isDragging(Decorate::kCakes));
    EXPECT_TRUE(step->getCakeUse(3)->isVisible());
    EXPECT_EQ(step->getCupPlace(1)->getTextureName(), "CupCake_Cup1.png");
    move(placeOf(step->getCupPlace(2)) - Decorate::kUseOffset);
    EXPECT_FALSE(step->isDragging(Decorate::kCakes));
    EXPECT_EQ(step->getCupPlace(2)->getTextureName(), "CupCake_Cup3.png");
    up();
    EXPECT_EQ(step->getDrops(Decorate::kCakes), 3);
}

TEST_F(CupCakeDecorateTest, AReleasedOrCancelledItemShowsInItsPlaceAgainAtOnce) {
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "released");
        open();
        auto letGo = [&] { cancelled ? cancel() : up(); };
        seconds(1.7);
        downOn(step->getCake(1));
        move({600, 600});
        EXPECT_FALSE(step->getCake(1)->isVisible());
        EXPECT_TRUE(step->getCakeUse(1)->isVisible());
        EXPECT_EQ(step->getCakeUse(1)->getLocalZOrder(), 3);
        letGo();
        EXPECT_TRUE(step->getCake(1)->isVisible());
        EXPECT_FALSE(step->getCakeUse(1)->isVisible());
        EXPECT_FALSE(step->isDragging(Decorate::kCakes));
        // Picked again and dropped.
        carry(step->getCake(1), placeOf(step->getCupPlace(1)));
        EXPECT_EQ(step->getCupPlace(1)->getOpacity(), 254);
        carry(step->getCake(2), placeOf(step->getCupPlace(2)));
        carry(step->getCake(3), placeOf(step->getCupPlace(3)));
        seconds(1.8);

        downOn(step->getBottle(2));
        move({600, 600});
        EXPECT_FALSE(step->getBottle(2)->isVisible());
        letGo();
        EXPECT_TRUE(step->getBottle(2)->isVisible());
        EXPECT_EQ(step->getBottle(2)->getPosition(), Decorate::kPlaceRows[1].bottleHome);
        EXPECT_FALSE(step->getBottleUse(2)->isVisible());
        EXPECT_FALSE(step->isDragging(Decorate::kCreams));
        creams();

        downOn(step->getToppingBowl(1));
        move({600, 600});
        EXPECT_TRUE(step->getToppingUse(1)->isVisible());
        letGo();
        EXPECT_FALSE(step->getToppingUse(1)->isVisible());
        EXPECT_FALSE(step->isDragging(Decorate::kFirstTopping));
        EXPECT_EQ(step->getToppingBowl(1)->getPosition(), Decorate::kBowlPlace);
        toppings(1);
        EXPECT_EQ(step->getDrops(Decorate::kFirstTopping), 3);
    }
}

TEST_F(CupCakeDecorateTest, ASecondFingerOnAnotherItemPutsTheLiftedOneBackInItsPlace) {
    open();
    seconds(1.7);
    // One finger lifts cake 1; a second one lands on cake 2 and takes the drag over.
    downOn(step->getCake(1));
    move({600, 600});
    ASSERT_FALSE(step->getCake(1)->isVisible());
    driver.touchDown(1, at(placeOf(step->getCake(2))));
    EXPECT_EQ(step->getDraggedCake(), 2);
    EXPECT_TRUE(step->getCake(1)->isVisible()) << "cake 1 shows in its place again";
    EXPECT_FALSE(step->getCakeUse(1)->isVisible()) << "nothing of cake 1 is left in the air";
    driver.touchMove(1, at(placeOf(step->getCupPlace(2)) - Decorate::kUseOffset));
    EXPECT_EQ(step->getCupPlace(2)->getTextureName(), "CupCake_Cup2.png");
    driver.touchUp(1, at(placeOf(step->getCupPlace(2))));
    up();
    EXPECT_TRUE(step->getCake(1)->isVisible());
    EXPECT_FALSE(step->getCakeUse(1)->isVisible());
    carry(step->getCake(1), placeOf(step->getCupPlace(1)));
    carry(step->getCake(3), placeOf(step->getCupPlace(3)));
    EXPECT_EQ(step->getDrops(Decorate::kCakes), 3);
    seconds(1.8);

    // The same with the bottles.
    downOn(step->getBottle(1));
    move({600, 600});
    ASSERT_FALSE(step->getBottle(1)->isVisible());
    driver.touchDown(1, at(placeOf(step->getBottle(3))));
    EXPECT_EQ(step->getDraggedBottle(), 3);
    EXPECT_TRUE(step->getBottle(1)->isVisible()) << "bottle 1 shows in its home again";
    EXPECT_FALSE(step->getBottleUse(1)->isVisible());
    driver.touchUp(1, at(placeOf(step->getBottle(3))));
    up();
    creams();
    EXPECT_EQ(step->getDrops(Decorate::kCreams), 3);
}

TEST_F(CupCakeDecorateTest, TwelveDropsPraiseTwelveTimesAndEndTheScene) {
    open();
    cakes();
    creams();
    EXPECT_EQ(step->getToppingBowl(1)->getPosition(), Decorate::kBowlPlace);
    toppings(1);
    EXPECT_EQ(step->getToppingBowl(2)->getPosition(), Decorate::kBowlPlace);
    for (int n = 1; n <= 2; ++n) carry(step->getToppingBowl(2), placeOf(step->getTopping(2, n)));
    // Both toppings on one cup.
    EXPECT_FLOAT_EQ(step->getTopping(1, 1)->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(step->getTopping(2, 1)->getScale(), 1.0f);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 0);
    const uint64_t last = carry(step->getToppingBowl(2), placeOf(step->getTopping(2, 3)));
    EXPECT_EQ(praiseVoices(), 12);
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 12);

    // Meanwhile the used items pick nothing.
    clearRecords();
    tapOn(step->getCake(1));
    tapOn(step->getBottle(1));
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    until(last, 1.0 - 1.0 / 60);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 0);
    until(last, 1.0);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 1) << "the big burst 1.0 s after the twelfth drop";
    ASSERT_NE(step->getHint()->getBigBurst(), nullptr);
    EXPECT_EQ(step->getHint()->getBigBurst()->getPosition(), Vec2(512, 384));
    until(last, 1.6);
    EXPECT_EQ(step->getDish()->getPosition(), Vec2(527, 247)) << "the dish in the middle";
    until(last, 2.0 - 1.0 / 60);
    EXPECT_EQ(stackDepth(), 2u);
    until(last, 2.0);
    EXPECT_EQ(stackDepth(), 1u) << "popped 2.0 s after the twelfth drop";
    EXPECT_EQ(effectPlays("ending particle.mp3"), 1);
}

}  // namespace
