// The pizza dough: the water, the yeast and the honey by the spoon with their dips' input locks, the spoon
// refused before the water and a released loaded spoon going home loaded, the blender and its single switch,
// the hand-over to the rolling layer at z 51 exactly 7.0 s after the switch with the stack unchanged, one
// Back press under the layer opening one quit popup, and cancelled drags.
#include "engine/core/input.h"
#include "engine/effects/particle_system.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/PizzaDoughTest.h"

using namespace eng;

namespace {

// Adds a single query to the shared fixture, so the scene's steps and their waits come from the
// fixture's helpers and the tests below concentrate on the moments in between.
class DoughTest : public pizza_test::PizzaDoughTest {
  protected:
    // Reads the Director's global input switch, which is separate from the scene's own drag flags.
    // During a dip the two disagree: input is off while the spoon still counts as dragged.
    static bool inputOn() { return Director::get().getInput().isEnabled(); }
};

// Opacity doubles as a state flag for the tools: at 255 a tool answers, at 254 it refuses, a
// difference the eye does not notice. The test walks the spoon from 254 to 255 around the water,
// so a change to an opacity in the scene can also change what may be picked up.
TEST_F(DoughTest, TheSpoonWaitsForTheWaterAndTheHoneyBottleNeverAnswersATouch) {
    openDough();
    ASSERT_NE(dough, nullptr);
    EXPECT_EQ(Pizza_Bread_Macking_hint, dough->getHint());
    EXPECT_EQ(Pizza_Bread_Macking_Setting, dough->getPanel());
    seconds(1.8);
    EXPECT_EQ(dough->getToolPlate()->getPosition(), Vec2(947, 444));
    // Before the water: the spoon is at 254, the honey bottle too.
    clearRecords();
    down(placeOf(dough->getSpoon()));
    EXPECT_FALSE(dough->isDraggingSpoon());
    up(placeOf(dough->getSpoon()));
    driver.tapNode(dough->getHoneyBottle());
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);

    pourWater();
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_EQ(dough->getPouringJug()->getPosition(), Vec2(638, 400));
    EXPECT_FLOAT_EQ(dough->getPouringJug()->getRotation(), -80.0f);
    EXPECT_TRUE(dough->getWaterStream()->isActive());
    EXPECT_EQ(dough->getJug()->getOpacity(), 254);
    // The two waits bracket the moment: still 254 at 2.4 s, 255 at 2.5 s.
    seconds(2.4);
    EXPECT_EQ(dough->getSpoon()->getOpacity(), 254);
    seconds(0.1);
    EXPECT_EQ(dough->getSpoon()->getOpacity(), 255) << "ready 2.5 s after the drop";
    EXPECT_FALSE(dough->getWaterStream()->isActive());
    EXPECT_TRUE(dough->getJug()->isVisible());
    EXPECT_FLOAT_EQ(dough->getWaterLayer()->getScaleX(), 1.0f);
    // 2.5 s plus 1.3 s: by 3.8 s after the drop the tool plate has slid out to x 1500.
    seconds(1.3);
    EXPECT_EQ(dough->getToolPlate()->getPosition(), Vec2(1500, 444));
    // The empty spoon over the honey bottle before the yeast: the bottle is at 254.
    down(placeOf(dough->getSpoon()));
    ASSERT_TRUE(dough->isDraggingSpoon());
    // The spoon rides 70 to the left of the finger, so a finger 70 to the right of the bottle puts
    // the spoon right on it. The missing honey is therefore a refusal by the bottle, not a miss.
    move(dough->getHoneyBottle()->getPosition() + Vec2(70, 0));
    EXPECT_FALSE(dough->getSpoonHoney()->isVisible());
    up(dough->getHoneyBottle()->getPosition() + Vec2(70, 0));
    EXPECT_EQ(dough->getSpoon()->getPosition(), Vec2(Dough::kSpoonX, Dough::kSpoonY));
}

// Follows one spoon through both of its loads. The finger has to stay down until a lock is over,
// because a release under the lock reaches the scene as a cancel, which the cancelled drags test
// covers.
TEST_F(DoughTest, EachDipLocksInputWhileTheSpoonDragGoesOnAndALoadedSpoonGoesHomeLoaded) {
    openDough();
    seconds(1.8);
    pourWater();
    seconds(2.6);
    // The dip in the yeast: the spoon jumps to (324, 251), loaded; input is off for 0.5 s.
    down(placeOf(dough->getSpoon()));
    move(dough->getYeast()->getPosition() + Vec2(70, 0));
    EXPECT_TRUE(dough->getSpoonYeast()->isVisible());
    EXPECT_EQ(dough->getSpoon()->getPosition(), Vec2(324, 251));
    EXPECT_EQ(dough->getYeast()->getTextureName(), "Pizza_BreadMacking_BowlYast2.png");
    EXPECT_TRUE(dough->isDraggingSpoon()) << "the drag goes on";
    EXPECT_FALSE(inputOn());
    // At 60 frames a second 0.5 s is 30 frames: input must still be off after 29 and back on after
    // the 30th.
    frames(29);
    EXPECT_FALSE(inputOn());
    frames(1);
    EXPECT_TRUE(inputOn()) << "0.5 s";
    // Released away from the bowl: home, still loaded; the next drag goes straight to the bowl.
    up({400, 600});
    // The release ends the drag but keeps the load: the yeast stays on the spoon, so the next drag
    // needs no second dip.
    EXPECT_FALSE(dough->isDraggingSpoon());
    EXPECT_EQ(dough->getSpoon()->getPosition(), Vec2(Dough::kSpoonX, Dough::kSpoonY));
    EXPECT_TRUE(dough->getSpoonYeast()->isVisible());
    EXPECT_TRUE(dough->getSpoonShadow()->isVisible());
    down(placeOf(dough->getSpoon()));
    move(target() + Vec2(70, 0));
    // The drop happens in the move that reaches the bowl, before the finger lifts, so the release
    // further down finds no drag to end.
    EXPECT_FALSE(dough->isDraggingSpoon()) << "dropped";
    EXPECT_EQ(dough->getSpoon()->getPosition(), Vec2(580, 341));
    EXPECT_TRUE(dough->getSpoonDrip()->isActive());
    EXPECT_EQ(dough->getYeastLayer()->getOpacity(), 254);
    up(target() + Vec2(70, 0));
    EXPECT_EQ(dough->getHoneyBottle()->getOpacity(), 255) << "the honey is ready at once";
    // 3.0 s and then 0.15 s straddle the 3.1 s the spoon needs to be ready again. The honey bottle
    // is ready earlier, but without the spoon it cannot be used.
    seconds(3.0);
    EXPECT_EQ(dough->getSpoon()->getOpacity(), 254);
    seconds(0.15);
    EXPECT_EQ(dough->getSpoon()->getOpacity(), 255) << "ready again 3.1 s after the drop";

    // The honey: touching the spoon opens the bottle; the dip locks input for 1 s.
    down(placeOf(dough->getSpoon()));
    // The lid has moved on the touch alone, before any move, so opening belongs to picking up the
    // spoon and not to reaching the bottle.
    EXPECT_EQ(dough->getBottleLid()->getPosition(), Vec2(937, 204));
    move(dough->getHoneyBottle()->getPosition() + Vec2(70, 0));
    EXPECT_EQ(dough->getHoneyBottle()->getOpacity(), 254);
    EXPECT_FALSE(inputOn());
    frames(59);
    EXPECT_FALSE(inputOn());
    EXPECT_TRUE(dough->getSpoonHoney()->isVisible());
    frames(1);
    EXPECT_TRUE(inputOn()) << "1 s";
    EXPECT_TRUE(dough->isDraggingSpoon());
    move(target() + Vec2(70, 0));
    EXPECT_FALSE(dough->isDraggingSpoon());
    EXPECT_EQ(dough->getSpoonDrip()->getTextureName(), "Pizza_BreadMacking_HonySpoon.png");
    EXPECT_EQ(effectPlays("gel.mp3"), 1);
    up(target() + Vec2(70, 0));
    seconds(3.0);
    EXPECT_EQ(dough->getBottleLid()->getPosition(), Vec2(793, 252)) << "closed once the spoon is home";
    EXPECT_EQ(dough->getSpoon()->getOpacity(), 254) << "for good";
    // 3.75 s after the honey, just past the 3.7 s at which the blender's slide ends.
    seconds(0.75);
    EXPECT_EQ(dough->getBlender()->getPosition(), Vec2(Dough::kBlenderHomeX, Dough::kBlenderHomeY));
}

TEST_F(DoughTest, TheSwitchWorksOnceAndTheLayerTakesOverAtZ51Exactly7SecondsLaterWithTheStackUnchanged) {
    openDough();
    upToTheSwitch();
    ASSERT_EQ(dough->getBlender()->getPosition(), Vec2(542, 365));
    ASSERT_EQ(dough->getBlenderButton()->getOpacity(), 255);
    clearRecords();
    down(placeOf(dough->getBlenderButton()));
    // Later waits are computed from this frame as tap + N - frameNow(), so the frames used up by
    // the second tap and the checks in between do not shift them. 6 s is tap + 360 and 7 s is tap
    // + 420.
    const uint64_t tap = frameNow();
    up(placeOf(dough->getBlenderButton()));
    EXPECT_EQ(dough->getBlenderButton()->getOpacity(), 254);
    EXPECT_EQ(dough->getBlenderButton()->getTextureName(), "QV_IC_blender_on.png");
    // The button is already at 254, so this second tap must add no sound; the counts of 1 below
    // cover both taps.
    tapSwitch();
    EXPECT_EQ(effectPlays("mixer.mp3"), 1) << "once";
    EXPECT_EQ(effectPlays("oven_turn_on.mp3"), 1);
    seconds(0.5);
    EXPECT_EQ(dough->getDough()->getOpacity(), 0);
    seconds(0.1);
    EXPECT_EQ(dough->getDough()->getOpacity(), 255) << "the dough shows 0.6 s after the switch";
    EXPECT_EQ(dough->getWaterLayer()->getOpacity(), 0);
    EXPECT_EQ(dough->getHoneyLayer()->getOpacity(), 0);
    frames(int(tap + 360 - frameNow()));
    EXPECT_EQ(dough->getDough()->getNumberOfRunningActions(), 0u) << "stopped at 6 s";
    EXPECT_EQ(dough->getDough()->getTextureName(), "Pizza_BreadMacking_BowlAnim3.png");
    EXPECT_EQ(dough->getBlenderButton()->getTextureName(), "QV_IC_blender_off.png");

    // One frame before the hand-over, 419 of 420: the layer must not exist yet, which makes the
    // 7.0 s exact and not just an upper limit.
    frames(int(tap + 419 - frameNow()));
    EXPECT_EQ(dough->getRollingLayer(), nullptr);
    frames(1);
    Pizza_rolling_decoration* rolling = dough->getRollingLayer();
    ASSERT_NE(rolling, nullptr) << "7.0 s after the switch";
    EXPECT_EQ(rolling->getParent(), dough);
    EXPECT_EQ(rolling->getLocalZOrder(), 51);
    EXPECT_EQ(Pizza_RD_hint, rolling->getHint());
    EXPECT_EQ(Pizza_RD_Setting, rolling->getPanel());
    // The layer is a child of the dough scene and not a pushed scene, so the depth stays at 2 and
    // the dough scene is still on top.
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(top<Dough>(), dough);
    // Two panels now live in one scene. The dough's own side sprites are parked far outside the
    // window, leaving the layer's set as the one on show.
    RZ_Setting_Panel* panel = dough->getPanel();
    for (Sprite* side : {panel->menuSprite, panel->moreGamesSprite, panel->gameListSprite})
        EXPECT_EQ(side->getPosition(), Vec2(1e8f, 1e8f));
    EXPECT_EQ(rolling->getPanel()->menuSprite->getPosition(), Vec2(-70, 710)) << "the layer's own stay";
    seconds(1.2);
    // The blender stood at x 542 on the bowl, and 542 + 1500 = 2042.
    EXPECT_EQ(dough->getBlender()->getPositionX(), 2042.0f) << "gone to the right";
}

// A drag may begin while the slide is still running. If that slide went on after the drop, it
// would pull the blender off the bowl to its home place, where the switch test would no longer
// find it set.
TEST_F(DoughTest, ABlenderCaughtAsItSlidesInStaysOnTheBowlWhereItWasSet) {
    openDough();
    upToTheHoney();
    // Sliding in, it shows at the window's edge first.
    seconds(3.6);
    Sprite* blender = dough->getBlender();
    // Both asserts guard the setup: the slide is still running, and the blender is already far
    // enough inside the 1024 wide window to be touched.
    ASSERT_GT(blender->getNumberOfRunningActions(), 0u);
    ASSERT_LT(placeOf(blender).x, 1024.0f);
    down(placeOf(blender));
    ASSERT_TRUE(dough->isDraggingBlender());
    move(target() + Vec2(0, 100));
    up(target() + Vec2(0, 100));
    ASSERT_EQ(blender->getOpacity(), 254);
    // Far longer than the 0.1 s or so left of the slide, so a slide still alive would have moved
    // the blender by now.
    seconds(1.0);
    EXPECT_EQ(blender->getPosition(), Vec2(542, 365)) << "on the bowl, not carried on to its home";
    tapSwitch();
    EXPECT_EQ(dough->getBlenderButton()->getOpacity(), 254) << "switched on";
}
// The scene and its layer each own a panel that can take the Back key. The key must pass from one
// to the other, or a single press could be answered twice.
TEST_F(DoughTest, OneBackPressUnderTheLayerOpensOneQuitPopup) {
    openDough();
    upToTheSwitch();
    tapSwitch();
    seconds(6.9);
    ASSERT_EQ(dough->getRollingLayer(), nullptr);
    EXPECT_TRUE(dough->getPanel()->isKeyboardEnabled()) << "the scene's own panel takes it until then";
    seconds(0.2);
    ASSERT_NE(dough->getRollingLayer(), nullptr);
    EXPECT_FALSE(dough->getPanel()->isKeyboardEnabled());
    // The layer's panel is checked for the keyboard only after this further wait, so the press
    // below has a listener.
    seconds(2.1);
    ASSERT_TRUE(dough->getRollingLayer()->getPanel()->isKeyboardEnabled());
    // This flag is a global that can outlive a test, so it is cleared first; finding it true
    // afterwards then proves this press opened the popup.
    isExitPopupVisible = false;
    driver.back();
    seconds(0.5);
    // The dough scene sits at depth 2, so one popup makes 3 and a second one would make 4.
    EXPECT_EQ(stackDepth(), 3u) << "one quit popup over the dough scene";
    EXPECT_TRUE(isExitPopupVisible);
}

TEST_F(DoughTest, CancelledDragsPutTheJugTheSpoonAndTheBlenderBack) {
    openDough();
    seconds(1.8);
    down(placeOf(dough->getJug()));
    ASSERT_TRUE(dough->isDraggingJug());
    move({300, 650});
    EXPECT_FALSE(dough->getJug()->isVisible());
    // While dragged, the jug on the plate is hidden and the pouring jug stands in for it, 50 to
    // the left of the finger: 300 - 50 = 250. That is why pourWater aims 50 to the right of the
    // bowl.
    EXPECT_EQ(dough->getPouringJug()->getPosition(), Vec2(250, 650));
    EXPECT_FALSE(panelShown(dough));
    cancel();
    EXPECT_FALSE(dough->isDraggingJug());
    EXPECT_TRUE(dough->getJug()->isVisible());
    EXPECT_FALSE(dough->getPouringJug()->isVisible());
    EXPECT_TRUE(panelShown(dough));

    pourWater();
    seconds(2.6);
    down(placeOf(dough->getSpoon()));
    ASSERT_TRUE(dough->isDraggingSpoon());
    move({500, 650});
    EXPECT_FALSE(panelShown(dough));
    cancel();
    EXPECT_FALSE(dough->isDraggingSpoon());
    EXPECT_EQ(dough->getSpoon()->getPosition(), Vec2(Dough::kSpoonX, Dough::kSpoonY));
    EXPECT_TRUE(dough->getSpoonShadow()->isVisible());
    EXPECT_TRUE(panelShown(dough));
    // A touch cancelled while a dip has switched input off ends the drag too.
    down(placeOf(dough->getSpoon()));
    move(dough->getYeast()->getPosition() + Vec2(70, 0));
    ASSERT_TRUE(dough->getSpoonYeast()->isVisible());
    up(dough->getYeast()->getPosition() + Vec2(70, 0));
    EXPECT_FALSE(dough->isDraggingSpoon()) << "the end under the lock came as a cancel";
    EXPECT_EQ(dough->getSpoon()->getPosition(), Vec2(Dough::kSpoonX, Dough::kSpoonY));
    // Outlasts the 0.5 s yeast lock, so the touch that follows is really delivered and can show
    // that no drag was left behind.
    seconds(0.6);
    down({800, 600});
    move({600, 300});
    EXPECT_EQ(dough->getSpoon()->getPosition(), Vec2(Dough::kSpoonX, Dough::kSpoonY)) << "no drag left over";
    up({600, 300});

    move(target() + Vec2(70, 0));
    down(placeOf(dough->getSpoon()));
    // The spoon kept its yeast through the cancel, so it goes straight to the bowl without another
    // dip.
    move(target() + Vec2(70, 0));
    up(target() + Vec2(70, 0));
    seconds(3.2);
    // A finger lifted during the honey dip: the loaded spoon goes home and stays at rest below the tools.
    down(placeOf(dough->getSpoon()));
    move(dough->getHoneyBottle()->getPosition() + Vec2(70, 0));
    ASSERT_EQ(dough->getHoneyBottle()->getOpacity(), 254);
    up(dough->getHoneyBottle()->getPosition() + Vec2(70, 0));
    // Waits until just after the honey lock ends, so whatever the dip does at its end has already
    // run when the spoon's place and z order are checked.
    seconds(Dough::kHoneyDipLock + 0.05);
    EXPECT_FALSE(dough->isDraggingSpoon());
    EXPECT_TRUE(dough->getSpoonHoney()->isVisible());
    EXPECT_EQ(dough->getSpoon()->getPosition(), Vec2(Dough::kSpoonX, Dough::kSpoonY));
    EXPECT_EQ(dough->getSpoon()->getLocalZOrder(), 1) << "the dip's end does not lift a spoon nobody holds";
    honeyIn();
    seconds(3.8);
    down(placeOf(dough->getBlender()));
    ASSERT_TRUE(dough->isDraggingBlender());
    move({800, 700});
    // The shadow belongs to the blender's resting place: it is hidden during the drag and must
    // come back with the cancel.
    EXPECT_FALSE(dough->getBlenderShadow()->isVisible());
    cancel();
    EXPECT_FALSE(dough->isDraggingBlender());
    EXPECT_EQ(dough->getBlender()->getPosition(), Vec2(Dough::kBlenderHomeX, Dough::kBlenderHomeY));
    EXPECT_TRUE(dough->getBlenderShadow()->isVisible());
    EXPECT_TRUE(panelShown(dough));
}

}  // namespace
