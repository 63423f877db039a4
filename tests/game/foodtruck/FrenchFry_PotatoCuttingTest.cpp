// The potato: the tap that shows the peel strips, the peeler's drag (a missed or cancelled drop sends it
// back), the strokes that peel (60 units) and cut (50 units), a fifth stroke once the strips are gone, the
// knife trail's span, the chips pile that can be picked only once it has faded in, and the pop 2.0 s after
// the chips reach the plate.
#include "engine/effects/motion_streak.h"
#include "game/app/Globals.h"
#include "game/foodtruck/FrenchFry_PotatoCutting.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/CookingSceneTest.h"

using namespace eng;

namespace {

using Potato = FrenchFry_PotatoCutting;

const Vec2 kPeelerWait{Potato::kPeelerWaitX, Potato::kPeelerWaitY};

class PotatoTest : public cooking_test::CookingSceneTest {
  protected:
    Potato* openPotato(float frameWidth = 1024, float frameHeight = 768) {
        potato = open<Potato>(frameWidth, frameHeight);
        return potato;
    }
    // The tap on the potato, then the peeler's arrival (1.0 s delay and a 0.7 s slide).
    void tapPotato() {
        driver.tapNode(potato->getPotato());
        seconds(1.8);
    }
    // The peeler dragged by a finger held under it until its box meets strip 4's.
    void peelerOntoStrip() {
        down(placeOf(potato->getPeeler()));
        move({700, 231});
        move({590, 231});
        up({590, 231});
    }
    // A downward stroke of `length` on the peeler where it stands, then the rest of the cooldown.
    void peelStroke(float length = 70.0f) {
        const Vec2 c = placeOf(potato->getPeeler());
        stroke(c + Vec2(0, length / 2), c - Vec2(0, length / 2));
        frames(60);
    }
    // Everything up to the shown guide: the tap, the peeler on, four peels and the peeler's leaving.
    void peelAll() {
        tapPotato();
        peelerOntoStrip();
        for (int i = 0; i < 4; ++i) peelStroke();
        seconds(1.0);
    }

    Potato* potato = nullptr;
};

TEST_F(PotatoTest, TheTappedPotatoShowsItsStripsAndThePeelerComesOnlyOnce) {
    openPotato();
    ASSERT_NE(potato, nullptr);
    EXPECT_EQ(French_PotatoCut_hint, potato->getHint());
    EXPECT_EQ(French_PotatoCut_Setting, potato->getPanel());
    EXPECT_EQ(potato->getPotato()->getTag(), -1);
    driver.tapNode(potato->getPotato());
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    EXPECT_EQ(potato->getPotato()->getTag(), 1);
    EXPECT_FALSE(potato->getPotato()->isVisible());
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(potato->getStrip(i)->isVisible()) << i;
    // A second tap where the potato was does nothing.
    driver.tap(at({538, 312}));
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    seconds(1.7);
    EXPECT_EQ(potato->getPeeler()->getPosition(), kPeelerWait);
}

TEST_F(PotatoTest, APeelerDroppedNowhereGoesBackAndStaysDraggableUntilItPeels) {
    openPotato();
    tapPotato();
    // Released away from the strips, then cancelled on the way: back to its waiting place both times.
    down(kPeelerWait);
    EXPECT_TRUE(potato->isDraggingPeeler());
    move({300, 600});
    EXPECT_EQ(potato->getPeeler()->getPosition(), Vec2(300, 700)) << "100 above the finger";
    EXPECT_FALSE(panelShown(potato));
    up({300, 600});
    EXPECT_EQ(potato->getPeeler()->getPosition(), kPeelerWait);
    EXPECT_TRUE(panelShown(potato));
    down(kPeelerWait);
    move({300, 600});
    cancel();
    EXPECT_EQ(potato->getPeeler()->getPosition(), kPeelerWait);
    EXPECT_FALSE(potato->isDraggingPeeler());
    EXPECT_TRUE(panelShown(potato));
    EXPECT_EQ(potato->getPeeler()->getOpacity(), 255);

    peelerOntoStrip();
    EXPECT_EQ(potato->getPeeler()->getPosition(), Potato::peelStop(4));
    EXPECT_EQ(potato->getPeeler()->getOpacity(), 254);
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    clearRecords();
    down(Potato::peelStop(4));
    EXPECT_FALSE(potato->isDraggingPeeler()) << "peeling mode: no more dragging";
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    up(Potato::peelStop(4));
}

TEST_F(PotatoTest, APeelNeeds60UnitsOnThePeelerAndAFifthStrokeFindsNothingToPeel) {
    struct Case {
        float length;
        int peels;
    };
    for (const Case& c : {Case{59, 0}, Case{60, 1}}) {
        SCOPED_TRACE(testing::Message() << c.length << " units");
        openPotato();
        tapPotato();
        peelerOntoStrip();
        clearRecords();
        peelStroke(c.length);
        EXPECT_EQ(effectPlays("color paint.mp3"), c.peels);
        EXPECT_EQ(potato->getPeelIndex(), 4 - c.peels);
        EXPECT_EQ(potato->getPeeled(4)->isVisible(), c.peels == 1);
        EXPECT_EQ(potato->getPeeler()->getPosition(), Potato::peelStop(4 - c.peels));
    }

    // Two more peels, right to left; the fourth sends the peeler down to (0, 0) and then off to the left.
    for (int i = 3; i >= 2; --i) {
        peelStroke();
        EXPECT_EQ(potato->getPeelIndex(), i - 1);
        EXPECT_TRUE(potato->getPeeled(i)->isVisible()) << i;
    }
    const Vec2 lastStrip = placeOf(potato->getPeeler());
    down(lastStrip + Vec2(0, 35));
    moveAlong(lastStrip + Vec2(0, 35), lastStrip - Vec2(0, 35));
    EXPECT_EQ(potato->getPeelIndex(), 0);
    EXPECT_TRUE(potato->getPeeled(1)->isVisible());
    EXPECT_TRUE(potato->isKnifeOn());
    EXPECT_EQ(potato->getPeeler()->getOpacity(), 254) << "the leaving peeler is still in peeling mode";
    // The same finger, once the cooldown is over, strokes on down onto the peeler as it begins to leave:
    // long enough, but there is no strip left to peel.
    frames(60);
    clearRecords();
    const Vec2 onPeeler(20, 20);
    move(onPeeler);
    ASSERT_TRUE(potato->getPeeler()->getBoundingBox().containsPoint(onPeeler));
    EXPECT_EQ(effectPlays("color paint.mp3"), 0);
    EXPECT_EQ(potato->getPeelIndex(), 0);
    up(onPeeler);
    seconds(1.0);
    EXPECT_EQ(potato->getPeeler()->getPosition(), Vec2(-800, 0));
    EXPECT_TRUE(potato->getGuide()->isVisible());
}

TEST_F(PotatoTest, TheGuideShowsOnceThePeelerHasLeftAndTheThirdCutFreesTheLastChip) {
    openPotato();
    tapPotato();
    peelerOntoStrip();
    for (int i = 0; i < 3; ++i) peelStroke();
    const Vec2 c = placeOf(potato->getPeeler());
    stroke(c + Vec2(0, 35), c - Vec2(0, 35));
    // The fourth peel was the last move of that stroke; the guide shows 1.7 s later.
    frames(100);
    EXPECT_FALSE(potato->getGuide()->isVisible());
    frames(2);
    EXPECT_TRUE(potato->getGuide()->isVisible());
    EXPECT_EQ(potato->getGuide()->getPosition(), Potato::guideStop(4));
    EXPECT_FLOAT_EQ(potato->getGuide()->getScale(), 1.0f);

    // While the knife is on, a touch lays the trail where it begins.
    down({200, 200});
    EXPECT_EQ(potato->getKnife().getTrail()->getPosition(), Vec2(200, 200));
    up({200, 200});

    clearRecords();
    cutDown(potato->getGuide(), 49);
    EXPECT_EQ(effectPlays("KnifeCut.mp3"), 0);
    cutDown(potato->getGuide(), 50);
    EXPECT_EQ(effectPlays("KnifeCut.mp3"), 1);
    EXPECT_TRUE(potato->getChip(4)->isVisible());
    EXPECT_FALSE(potato->getPeeled(4)->isVisible());
    EXPECT_EQ(potato->getGuide()->getPosition(), Potato::guideStop(3));
    cutDown(potato->getGuide());
    cutDown(potato->getGuide(), 60, false);
    EXPECT_EQ(effectPlays("KnifeCut.mp3"), 3);
    EXPECT_EQ(potato->getCutIndex(), 1);
    EXPECT_FALSE(potato->getGuide()->isVisible());
    EXPECT_FALSE(potato->isKnifeOn());
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(potato->getChip(i)->isVisible()) << i;
        EXPECT_FALSE(potato->getPeeled(i)->isVisible()) << i;
    }
    const Vec2 trailAt = potato->getKnife().getTrail()->getPosition();
    down({300, 300});
    EXPECT_EQ(potato->getKnife().getTrail()->getPosition(), trailAt) << "the knife is off after the last cut";
    up({300, 300});
    seconds(0.6);
    EXPECT_EQ(potato->getChip(1)->getPosition(), Vec2(464 - 5, 371));
    EXPECT_EQ(potato->getChip(4)->getPosition(), Vec2(593 + 60, 361));
}

TEST_F(PotatoTest, TheChipsPileIsPickedOnlyOnceFadedInAndItsDropPopsTheSceneTwoSecondsLater) {
    openPotato();
    peelAll();
    for (int i = 0; i < 3; ++i) cutDown(potato->getGuide(), 60, i < 2);
    // The last cut was the last move of the stroke; the pile fades in from 0.2 s to 1.2 s after it.
    frames(30);
    clearRecords();
    down({Potato::kPileX, Potato::kPileY});
    EXPECT_FALSE(potato->isDraggingChips()) << "not while it fades in";
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    up({Potato::kPileX, Potato::kPileY});
    frames(42);
    EXPECT_EQ(potato->getPile()->getOpacity(), 255);
    EXPECT_EQ(potato->getToolPlate()->getPosition(), potato->getToolPlateHome());

    // A cancelled drag puts the pile back; the next one reaches the plate.
    down({Potato::kPileX, Potato::kPileY});
    EXPECT_TRUE(potato->isDraggingChips());
    move({300, 500});
    EXPECT_EQ(potato->getPile()->getPosition(), Vec2(300, 570));
    cancel();
    EXPECT_EQ(potato->getPile()->getPosition(), Vec2(Potato::kPileX, Potato::kPileY));
    EXPECT_TRUE(panelShown(potato));
    clearRecords();
    down({Potato::kPileX, Potato::kPileY});
    move(potato->getToolPlateHome() - Vec2(0, 70));
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_FALSE(potato->getPile()->isVisible());
    EXPECT_EQ(potato->getPile()->getOpacity(), 254);
    EXPECT_TRUE(potato->getPlatePicture()->isVisible());
    EXPECT_FALSE(potato->isDraggingChips());
    up(potato->getToolPlateHome());
    frames(118);
    EXPECT_EQ(potato->getToolPlate()->getPosition(), Vec2(1500, 605)) << "gone without the edge offset";
    EXPECT_EQ(stackDepth(), 2u);
    frames(1);
    EXPECT_EQ(stackDepth(), 1u) << "popped 2.0 s after the drop";
}

}  // namespace
