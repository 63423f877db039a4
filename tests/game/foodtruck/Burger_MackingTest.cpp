// The burger assembly: the fries into the bowl (picked even while the tool plate slides), the five parts
// brought one at a time and stacked on the invisible target, a part dropped elsewhere or cancelled going
// back, and the finished burger carried off with the pop 2.0 s after the fifth drop.
#include "game/app/Globals.h"
#include "game/foodtruck/Burger_Macking.h"
#include "game/shared/Exit_PopUp_Ad_View.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/CookingSceneTest.h"

using namespace eng;

namespace {

const Vec2 kBurger{Burger_Macking::kBurgerX, Burger_Macking::kBurgerY};
const Vec2 kBowl{Burger_Macking::kBowlX, Burger_Macking::kBowlY};

class BurgerTest : public cooking_test::CookingSceneTest {
  protected:
    Burger_Macking* openBurger(float frameWidth = 1024, float frameHeight = 768) {
        burger = open<Burger_Macking>(frameWidth, frameHeight);
        return burger;
    }
    // A finger on `item` (on the tool plate) moved to `to` in one move; the finger stays down.
    void dragTo(const Node* item, const Vec2& to) {
        driver.touchDown(0, TestDriver::worldCentre(item));
        move(to);
    }
    void fries() {
        seconds(1.5);
        dragTo(burger->getFries(), kBowl);
        up(kBowl);
    }

    Burger_Macking* burger = nullptr;
};

TEST_F(BurgerTest, TheFriesCanBeTakenFromTheSlidingPlateAndDropOnceIntoTheBowl) {
    openBurger(1280, 720);
    ASSERT_NE(burger, nullptr);
    EXPECT_EQ(Burger_Macking_hint, burger->getHint());
    EXPECT_EQ(Burger_Macking_Setting, burger->getPanel());
    EXPECT_EQ(burger->getStackTarget()->getLocalZOrder(), -1) << "behind the background";
    // The plate slides from 907 to 907 + 130 between 0.6 s and 1.3 s; the fries go with it.
    seconds(0.9);
    ASSERT_TRUE(burger->isToolPlateMoving());
    dragTo(burger->getFries(), {400, 600});
    EXPECT_EQ(burger->getSelectedTool(), 1);
    // Put under the finger in the plate's space; the plate slides on by 130 / 42 in the same frame.
    EXPECT_NEAR(placeOf(burger->getFries()).x, 400 + 130.0f / 42, 0.01);
    EXPECT_FLOAT_EQ(placeOf(burger->getFries()).y, 600);
    EXPECT_FALSE(panelShown(burger));
    EXPECT_GT(burger->getHint()->getHand()->getNumberOfRunningActions(), 0u)
        << "the hand hides only at a drop";
    up({400, 600});
    EXPECT_EQ(burger->getFries()->getPosition(), Vec2(140, 158)) << "back on the plate";
    EXPECT_TRUE(panelShown(burger));

    seconds(0.6);
    EXPECT_EQ(burger->getBowl()->getPosition(), kBowl);
    dragTo(burger->getFries(), kBowl);
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_FALSE(burger->getFries()->isVisible());
    EXPECT_EQ(burger->getFries()->getOpacity(), 254);
    EXPECT_TRUE(burger->getBowlFries()->isVisible());
    up(kBowl);
    // The bowl leaves after 1.0 s; the plate goes out and comes back with the first part.
    seconds(1.75);
    EXPECT_EQ(burger->getBowl()->getPosition(), Vec2(-800, 399));
    EXPECT_TRUE(burger->getPlatePart(1)->isVisible());
    EXPECT_FALSE(burger->getPlatePart(2)->isVisible());
    seconds(1.3);
    EXPECT_EQ(burger->getToolPlate()->getPosition(), Vec2(907 + 130, 605));
}

// Back while a part is held: the quit popup covers the burger and the held part goes home at once, so after
// No nothing is left selected and the settings gear is back, though the finger lifted over the popup.
TEST_F(BurgerTest, APartHeldWhenTheQuitPopupComesGoesHomeAndNoFindsNothingSelected) {
    openBurger();
    fries();
    seconds(3.0);
    Sprite* part1 = burger->getPlatePart(1);
    const Vec2 home = part1->getPosition();
    dragTo(part1, {300, 600});
    ASSERT_NE(burger->getSelectedTool(), 0);
    ASSERT_FALSE(panelShown(burger));
    driver.back();
    seconds(0.5);
    ASSERT_EQ(topSceneName(), "Exit_PopUp_Ad_View");
    EXPECT_EQ(part1->getPosition(), home);
    EXPECT_EQ(burger->getSelectedTool(), 0);
    up({300, 600});
    auto* popup = dynamic_cast<Exit_PopUp_Ad_View*>(Director::get().getRunningScene()->getChildren().front());
    ASSERT_NE(popup, nullptr);
    driver.tapNode(popup->getNoButton());
    seconds(0.5);
    ASSERT_EQ(top<Burger_Macking>(), burger);
    EXPECT_EQ(burger->getSelectedTool(), 0);
    EXPECT_TRUE(panelShown(burger));
    EXPECT_EQ(part1->getPosition(), home);
}

TEST_F(BurgerTest, FivePartsStackOneAtATimeAndTheBurgerLeavesBeforeThePop) {
    openBurger();
    fries();
    seconds(3.0);
    // A part dropped away from the burger, or cancelled, goes back to its place on the plate.
    Sprite* part1 = burger->getPlatePart(1);
    const Vec2 home = part1->getPosition();
    dragTo(part1, {300, 600});
    up({300, 600});
    EXPECT_EQ(part1->getPosition(), home);
    dragTo(part1, {300, 600});
    cancel();
    EXPECT_EQ(part1->getPosition(), home);
    EXPECT_EQ(burger->getSelectedTool(), 0);
    EXPECT_EQ(burger->getStackedParts(), 0);

    clearRecords();
    for (int k = 1; k <= Burger_Macking::kParts; ++k) {
        SCOPED_TRACE(testing::Message() << "part " << k);
        ASSERT_TRUE(burger->getPlatePart(k)->isVisible());
        ASSERT_FALSE(burger->isToolPlateMoving());
        dragTo(burger->getPlatePart(k), kBurger);
        EXPECT_EQ(burger->getStackedParts(), k);
        EXPECT_TRUE(burger->getBurgerPart(k)->isVisible());
        EXPECT_FALSE(burger->getPlatePart(k)->isVisible());
        EXPECT_EQ(burger->getPlatePart(k)->getOpacity(), 254);
        if (k < Burger_Macking::kParts) {
            EXPECT_FALSE(burger->getBurgerPart(k + 1)->isVisible());
        }
        up(kBurger);
        if (k < Burger_Macking::kParts) seconds(2.6);
    }
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 5);
    ASSERT_NE(burger->getHint()->getBigBurst(), nullptr);
    EXPECT_EQ(burger->getHint()->getBigBurst()->getPosition(), Vec2(512, 384));
    // The burger layer leaves from 1.0 s to 2.0 s after the fifth drop; the pop comes at 2.0 s.
    frames(117);
    EXPECT_EQ(burger->getToolPlate()->getPosition(), Vec2(1500, 605));
    EXPECT_GT(burger->getBurgerLayer()->getPositionX(), 1300.0f);
    EXPECT_EQ(stackDepth(), 2u);
    frames(2);
    EXPECT_EQ(stackDepth(), 1u);
}

}  // namespace
