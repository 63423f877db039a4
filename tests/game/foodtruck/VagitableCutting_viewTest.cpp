// The knife-swipe vegetable cutting: the swipe rules (the stroke's length, one downward cut a touch, the
// 1.0 s cooldown, sideways cuts only to the right), the tomato's two rounds ending in the potato scene, the
// onion's end cut, sideways cuts and second round, vegetable 6's four slices, the drop square at the finger,
// a cancelled drag, and where each dish's chain goes.
#include "engine/effects/motion_streak.h"
#include "game/app/Globals.h"
#include "game/foodtruck/FrenchFry_PotatoCutting.h"
#include "game/foodtruck/VagitableCutting_view.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/CookingSceneTest.h"

using namespace eng;

namespace {

using Cutting = VagitableCutting_view;

class VagitableCuttingTest : public cooking_test::CookingSceneTest {
  protected:
    // The cutting scene of vegetable `veg` for `dish`, with `count` cutting scenes of the dish done.
    Cutting* openVegetable(int veg, int dish = 2, int count = 0, float frameWidth = 1024,
                           float frameHeight = 768) {
        cut = open<Cutting>(
            [=] {
                FoodId = dish;
                WhichVagitable = veg;
                VagitableCutCount = count;
            },
            frameWidth, frameHeight);
        return cut;
    }
    // The end cut of the onion or the tomato, then the wait until the pieces and the guide show.
    void endCut() {
        cutDown(cut->getEndGuide());
        seconds(1.0);
    }
    // Downward cuts at the slice guide until the round's slicing is over (the guide hidden or turned).
    void slice() {
        for (int i = 0; i < 12 && cut->getSliceGuide()->isVisible() && !cut->isSideways(); ++i)
            cutDown(cut->getSliceGuide());
    }
    // Once the plate has come in (1.5 s), a finger on the first shown piece moves onto the plate.
    void dragToPlate() {
        seconds(1.6);
        for (Sprite* piece : cut->dragPieces()) {
            if (!piece->isVisible()) continue;
            down(placeOf(piece));
            move(placeOf(cut->getPlate()));
            up(placeOf(cut->getPlate()));
            return;
        }
        ADD_FAILURE() << "no piece shows";
    }
    int shownCutPieces() const {
        int shown = 0;
        for (int i = 1; i <= cut->getPieceCount(); ++i) shown += cut->getCut(i)->isVisible() ? 1 : 0;
        return shown;
    }

    Cutting* cut = nullptr;
};

// ---- The swipe rules ----

struct SwipeCase {
    const char* what;
    float first;      // the first touch's downward stroke (design units)
    bool heldOn;      // the same finger then stays 1.1 s and goes 150 further down through the next stop
    int secondAfter;  // frames from the first cut to the cutting move of a second touch (0: none)
    int cuts;
};

TEST_F(VagitableCuttingTest, ADownwardCutNeeds50UnitsOneTouchAndTheEndOfTheCooldown) {
    const SwipeCase cases[] = {
        {"a 49-unit stroke cuts nothing", 49, false, 0, 0},
        {"a 50-unit stroke cuts once", 50, false, 0, 1},
        {"the same touch, held past the cooldown and moved on down, cuts no more", 50, true, 0, 1},
        {"a new touch 0.5 s after the cut is refused", 50, false, 30, 1},
        {"a new touch once the 1.0 s are over cuts again", 50, false, 61, 2},
    };
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.what);
        openVegetable(3, 3);
        const Vec2 start = cut->guideStop(7) + Vec2(0, 100);
        ASSERT_TRUE(cut->getSliceGuide()->getBoundingBox().containsPoint(start - Vec2(0, c.first)));
        down(start);
        moveAlong(start, start - Vec2(0, c.first));
        if (c.heldOn) {
            frames(66);
            const Vec2 next = cut->guideStop(6);
            move(next + Vec2(0, 10));
            moveAlong(next + Vec2(0, 10), next - Vec2(0, 140));
        }
        up(start - Vec2(0, c.first));
        if (c.secondAfter) {
            // The cut came with the stroke's last move; the lift took a frame.
            frames(c.secondAfter - 3);
            const Vec2 next = cut->guideStop(6);
            down(next + Vec2(0, 30));
            move(next - Vec2(0, 30));
            up(next - Vec2(0, 30));
        }
        EXPECT_EQ(cut->getCutCount(), c.cuts);
        EXPECT_EQ(effectPlays("KnifeCut.mp3"), c.cuts);
        EXPECT_EQ(cut->getGuideIndex(), 7 - c.cuts);
        EXPECT_EQ(cut->getSliceGuide()->getPosition(), cut->guideStop(7 - c.cuts));
        EXPECT_EQ(effectPlays("tap button.mp3"), 0) << "the pieces are not pickable while the child cuts";
        if (c.cuts && !c.heldOn) {
            EXPECT_GT(cut->getBackground()->getNumberOfRunningActions(), 0u) << "the cooldown";
        }
    }
}

struct SideCase {
    const char* what;
    float dx;  // the stroke through the turned guide's middle (negative: leftward)
    bool cuts;
};

TEST_F(VagitableCuttingTest, TheTurnedGuideCutsOnlyARightwardStrokeOf200) {
    const SideCase cases[] = {
        {"200 to the right cuts", 200, true},
        {"199 to the right does not", 199, false},
        {"300 to the left never cuts", -300, false},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.what);
        openVegetable(3, 3);
        slice();
        ASSERT_EQ(cut->getCutCount(), 6);
        ASSERT_TRUE(cut->isSideways());
        EXPECT_FLOAT_EQ(cut->getSliceGuide()->getRotation(), -90.0f);
        EXPECT_FLOAT_EQ(cut->getSliceGuide()->getScaleY(), 2.0f);
        EXPECT_EQ(cut->getSliceGuide()->getPosition(), cut->guideStop(1));
        clearRecords();
        const Vec2 c0 = cut->guideStop(1);
        stroke(c0 - Vec2(c.dx / 2, 0), c0 + Vec2(c.dx / 2, 0), 4);
        EXPECT_EQ(effectPlays("KnifeCut.mp3"), c.cuts ? 1 : 0);
        EXPECT_EQ(cut->isKnifeOff(), c.cuts);
        EXPECT_EQ(shownCutPieces(), c.cuts ? 7 : 0);
        EXPECT_EQ(cut->getSliceGuide()->isVisible(), !c.cuts);
        if (!c.cuts) continue;
        for (Sprite* piece : cut->dragPieces()) EXPECT_EQ(piece->getOpacity(), 255);
        // The hidden guide takes no more swipes.
        frames(61);
        stroke(c0 - Vec2(150, 0), c0 + Vec2(150, 0), 4);
        EXPECT_EQ(effectPlays("KnifeCut.mp3"), 1);
    }
}

// ---- The tomato ----

TEST_F(VagitableCuttingTest, TheTomatoIsCutInTwoRoundsAndGivesWayToThePotatoOneSecondAfterTheSecondDrop) {
    openVegetable(Cutting::kTomato, 2, 0);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(VagitableCut_hint, cut->getHint());
    EXPECT_EQ(VagitableCutting_setting, cut->getPanel());
    EXPECT_TRUE(cut->getEndGuide()->isVisible());
    EXPECT_FALSE(cut->getSliceGuide()->isVisible());
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(cut->getWhole(i)->isVisible()) << i;
    EXPECT_EQ(cut->getPlate()->getPosition(), Vec2(1500, 589));

    // The end cut: the end pieces fall away; the guide shows 1.5 s later, the slices 1.7 s later.
    cutDown(cut->getEndGuide(), 60, false);
    EXPECT_FALSE(cut->getEndGuide()->isVisible());
    EXPECT_FALSE(cut->getFull()->isVisible());
    EXPECT_TRUE(cut->getEndLeft()->isVisible());
    EXPECT_TRUE(cut->getEndRight()->isVisible());
    seconds(1.5);
    EXPECT_TRUE(cut->getSliceGuide()->isVisible());
    EXPECT_EQ(cut->getSliceGuide()->getPosition(), cut->guideStop(4));
    EXPECT_FALSE(cut->getWhole(1)->isVisible());
    seconds(0.2);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(cut->getWhole(i)->isVisible()) << i;
    EXPECT_FALSE(cut->getEndLeft()->isVisible());
    EXPECT_TRUE(cut->getEndRight()->isVisible()) << "the right end stays, far to the right";

    slice();
    EXPECT_EQ(cut->getCutCount(), 3);
    EXPECT_TRUE(cut->isKnifeOff());
    EXPECT_EQ(shownCutPieces(), 4) << "the third cut frees the left-hand piece";
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    dragToPlate();
    EXPECT_FALSE(cut->isDragging());
    EXPECT_EQ(effectPlays("put sound.mp3"), 1);
    EXPECT_EQ(shownCutPieces(), 0);
    for (Sprite* piece : cut->dragPieces()) EXPECT_EQ(piece->getOpacity(), 0);
    EXPECT_TRUE(cut->getPlatePicture()->isVisible());
    EXPECT_TRUE(cut->isSecondRoundTaken());

    // 1 s after the drop the second round starts; its guide shows 1.0 s later at the right-hand stop.
    frames(58);
    EXPECT_EQ(cut->getGuideIndex(), 1);
    frames(1);
    EXPECT_EQ(cut->getGuideIndex(), 4);
    EXPECT_EQ(cut->getCutCount(), 0);
    EXPECT_FALSE(cut->isKnifeOff());
    EXPECT_FALSE(cut->getPlatePicture()->isVisible());
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(cut->getCut(i)->isVisible()) << i;
        EXPECT_EQ(cut->getCut(i)->getPosition(), cut->piecePlace(i)) << i;
        EXPECT_EQ(cut->getCut(i)->getOpacity(), 254) << i;
    }
    seconds(1.05);
    EXPECT_TRUE(cut->getSliceGuide()->isVisible());
    EXPECT_FALSE(cut->getEndGuide()->isVisible()) << "no end cut in the second round";
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(cut->getWhole(i)->getPosition(), cut->piecePlace(i)) << i;

    slice();
    EXPECT_EQ(shownCutPieces(), 4);
    dragToPlate();
    ASSERT_EQ(effectPlays("put sound.mp3"), 2);
    frames(58);
    EXPECT_EQ(VagitableCutCount, 0);
    frames(1);
    EXPECT_EQ(VagitableCutCount, 1);
    EXPECT_EQ(WhichVagitable, 7);
    EXPECT_TRUE(Director::get().isTransitionRunning()) << "the potato fades in over 1.0 s";
    seconds(1.05);
    EXPECT_EQ(stackDepth(), 2u) << "in the same pushed slot";
    EXPECT_EQ(topSceneName(), "FrenchFry_PotatoCutting");
    ASSERT_NE(top<FrenchFry_PotatoCutting>(), nullptr);
    EXPECT_EQ(French_PotatoCut_hint, top<FrenchFry_PotatoCutting>()->getHint());
    EXPECT_EQ(VagitableCut_hint, nullptr) << "the tomato's globals went with it";
}

// ---- The onion ----

TEST_F(VagitableCuttingTest, TheOnionsLongRightwardSwipeMakesBothSidewaysCutsOneSecondApartWithoutATrail) {
    openVegetable(Cutting::kOnion, 3, 1);
    endCut();
    for (int i = 1; i <= 12; ++i) EXPECT_TRUE(cut->getWhole(i)->isVisible()) << i;
    slice();
    ASSERT_EQ(cut->getCutCount(), 11);
    ASSERT_TRUE(cut->isSideways());
    EXPECT_FLOAT_EQ(cut->getSliceGuide()->getScaleY(), 1.7f);
    seconds(0.5);
    EXPECT_EQ(cut->getWhole(1)->getPosition(), cut->piecePlace(1) + Vec2(5, 0));
    EXPECT_EQ(cut->getWhole(12)->getPosition(), cut->piecePlace(12) + Vec2(60, 0));

    clearRecords();
    const Vec2 c0 = cut->guideStop(1);
    down(c0 - Vec2(250, 0));
    moveAlong(c0 - Vec2(250, 0), c0 - Vec2(40, 0), 3);
    const uint64_t first = frameNow();
    EXPECT_EQ(effectPlays("KnifeCut.mp3"), 1);
    EXPECT_TRUE(cut->getCross(1)->isVisible());
    EXPECT_FALSE(cut->getCross(2)->isVisible());
    EXPECT_TRUE(cut->isKnifeOff());
    EXPECT_EQ(cut->getSliceGuide()->getPosition(), Vec2(524, 320));
    const Vec2 trailAt = cut->getKnife().getTrail()->getPosition();

    // The same finger goes on to the right: the second cut comes as soon as the cooldown is over.
    for (int x = -38; effectPlays("KnifeCut.mp3") < 2 && x < 100; x += 2) move(c0 + Vec2(float(x), 0));
    EXPECT_EQ(frameNow() - first, 61u) << "1.0 s apart";
    EXPECT_TRUE(cut->getCross(2)->isVisible());
    EXPECT_TRUE(cut->getCross(3)->isVisible());
    for (int i = 1; i <= 12; ++i) EXPECT_FALSE(cut->getWhole(i)->isVisible()) << i;
    EXPECT_FALSE(cut->getSliceGuide()->isVisible());
    EXPECT_EQ(cut->getKnife().getTrail()->getPosition(), trailAt) << "no trail once the knife is off";
    up(c0);
    down({100, 100});
    EXPECT_EQ(cut->getKnife().getTrail()->getPosition(), trailAt) << "a new touch lays no trail either";
    up({100, 100});

    // The cross pieces go onto the plate; 1 s later the second round is set up.
    dragToPlate();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(cut->getCross(i)->getOpacity(), 0) << i;
    seconds(1.0);
    EXPECT_FLOAT_EQ(cut->getSliceGuide()->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(cut->getSliceGuide()->getScaleY(), 1.0f);
    EXPECT_FALSE(cut->isSideways());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(cut->getCross(i)->isVisible()) << i;
        EXPECT_EQ(cut->getCross(i)->getPosition(), Vec2(513, 300)) << i;
        EXPECT_EQ(cut->getCross(i)->getOpacity(), 254) << i;
    }
    seconds(1.0);
    EXPECT_TRUE(cut->getSliceGuide()->isVisible());
    EXPECT_EQ(cut->getSliceGuide()->getPosition(), cut->guideStop(12));
    EXPECT_EQ(cut->getWhole(12)->getPosition(), cut->piecePlace(12));
}

TEST_F(VagitableCuttingTest, TheOnionsHiddenCrossPiecesAreNotPickedUntilItsCuttingIsOver) {
    openVegetable(Cutting::kOnion, 3, 1);
    endCut();
    clearRecords();
    // Every downward stroke begins on the onion, where its cross pieces lie hidden.
    slice();
    ASSERT_TRUE(cut->isSideways());
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);

    // A sideways swipe that begins on the onion: the cross piece it brings out stays on the board.
    const Vec2 from = cut->guideStop(1) - Vec2(110, 0);
    ASSERT_TRUE(cut->getCross(1)->getBoundingBox().containsPoint(from));
    down(from);
    EXPECT_FALSE(cut->isDragging());
    moveAlong(from, from + Vec2(240, 0), 4);
    ASSERT_TRUE(cut->getCross(1)->isVisible());
    move(from + Vec2(260, 0));
    EXPECT_EQ(cut->getCross(1)->getPosition(), Vec2(513, 300));
    up(from + Vec2(260, 0));
}

// ---- Vegetable 6, the drop and a cancelled drag ----

TEST_F(VagitableCuttingTest, Vegetable6LeavesFourSlicesThatDropWhenTheSquareAtTheFingerTouchesThePlate) {
    // The pizza's first vegetable, so that the scene outlives the drop by the next one's fade.
    openVegetable(6, 3, 0);
    EXPECT_TRUE(cut->getSliceGuide()->isVisible()) << "no end cut: the guide shows at once";
    slice();
    EXPECT_EQ(cut->getCutCount(), 5);
    seconds(0.6);
    EXPECT_EQ(shownCutPieces(), 4) << "both ends fell away";
    EXPECT_EQ(cut->getCut(6)->getPosition(), cut->piecePlace(6) + Vec2(700, 0));
    EXPECT_EQ(cut->getCut(1)->getPosition(), cut->piecePlace(1) + Vec2(-500, 0));
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(cut->getWhole(i)->isVisible()) << i;
    seconds(1.0);
    EXPECT_EQ(cut->getPlate()->getPosition(), Vec2(812, 589));

    // A cancelled drag puts the slices back where they were built; they stay pickable.
    clearRecords();
    down(placeOf(cut->getCut(3)));
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    move({300, 600});
    EXPECT_EQ(cut->getCut(3)->getPosition(), Vec2(300, 650));
    EXPECT_EQ(cut->getCut(3)->getLocalZOrder(), 5);
    cancel();
    EXPECT_FALSE(cut->isDragging());
    for (int i = 2; i <= 5; ++i) {
        EXPECT_EQ(cut->getCut(i)->getPosition(), cut->piecePlace(i)) << i;
        EXPECT_EQ(cut->getCut(i)->getLocalZOrder(), 0) << i;
        EXPECT_EQ(cut->getCut(i)->getOpacity(), 255) << i;
    }

    // The 70 x 70 square whose lower left corner is the finger: 80 off the plate's corner it misses, 60 off
    // it touches.
    const Rect plate = cut->getPlate()->getBoundingBox();
    down(placeOf(cut->getCut(3)));
    move(Vec2(plate.getMinX(), plate.getMinY()) - Vec2(80, 80));
    EXPECT_TRUE(cut->isDragging());
    move(Vec2(plate.getMinX(), plate.getMinY()) - Vec2(60, 60));
    EXPECT_FALSE(cut->isDragging()) << "dropped";
    EXPECT_EQ(effectPlays("put sound.mp3"), 1);
    up({0, 0});
    seconds(1.6);
    EXPECT_EQ(cut->getPlate()->getPosition(), Vec2(1500, 589));
}

TEST_F(VagitableCuttingTest, OnTheWideScreenThePlateComesFromTheEdgeOffsetAndLeavesWithoutIt) {
    openVegetable(7, 2, 0, 1280, 720);
    EXPECT_EQ(cut->getPlate()->getPosition(), Vec2(1500 + 130, 589));
    EXPECT_EQ(cut->getToolPlateHome(), Vec2(812 + 130, 589));
    EXPECT_FLOAT_EQ(cut->getScaleX(), 0.8f);
}

// ---- The chains ----

struct ChainCase {
    int dish;
    int countBefore;
    int vegetable;
    const char* next;  // the scene on top after the fade ("" when the scene pops)
    int nextVegetable;
};

TEST_F(VagitableCuttingTest, EachDishsChainGoesOnOrPopsAndNoneGoesNowhere) {
    const ChainCase cases[] = {
        {2, 0, 7, "FrenchFry_PotatoCutting", 7},
        {2, 1, 7, "", 7},
        {2, 2, 7, "", 7},  // a burger count the chain has no branch for
        {3, 0, 3, "VagitableCutting_view", 5},
        {3, 1, 5, "VagitableCutting_view", 6},
        {3, 2, 6, "", 6},
        {3, 4, 6, "", 6},
        {4, 0, 7, "", 7},
        {4, 1, 7, "", 7},  // a poke-bowl count other than the first
        {1, 0, 7, "", 7},  // a dish without a cutting step
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dish " << c.dish << ", " << c.countBefore << " cut before");
        openVegetable(c.vegetable, c.dish, c.countBefore);
        cut->ReplaceScene();
        cut->ReplaceScene();
        EXPECT_EQ(VagitableCutCount, c.countBefore + 1) << "counted once";
        EXPECT_EQ(WhichVagitable, c.nextVegetable);
        seconds(1.05);
        if (*c.next) {
            EXPECT_EQ(stackDepth(), 2u);
            EXPECT_EQ(topSceneName(), c.next);
        } else {
            EXPECT_EQ(stackDepth(), 1u) << "popped";
        }
    }
}

TEST_F(VagitableCuttingTest, TheNextVegetablesSceneKeepsItsGlobalsWhenTheOldOneDies) {
    openVegetable(3, 3, 0);
    cut->ReplaceScene();
    frames(1);
    Cutting* next = nullptr;
    for (Node* n : driver.findByClass("VagitableCutting_view"))
        if (n != cut) next = dynamic_cast<Cutting*>(n);
    ASSERT_NE(next, nullptr) << "the next scene is built at once, while the old one still fades out";
    EXPECT_EQ(VagitableCut_hint, next->getHint());
    seconds(1.05);
    ASSERT_EQ(top<Cutting>(), next);
    EXPECT_EQ(next->getVegetable(), 5);
    EXPECT_EQ(VagitableCut_hint, next->getHint());
    EXPECT_EQ(VagitableCutting_setting, next->getPanel());
}

}  // namespace
