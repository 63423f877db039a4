// The fruit-cutting scene pushed over a plain scene, played through the real input: the cuts of every fruit,
// the swipes that must not cut, the knife's guide, the splashes, the plate and its single pop, an unknown
// fruit, and the drags a cancelled touch must not leave behind.
#include <set>
#include <string>
#include <vector>

#include "engine/media/sprite.h"
#include "engine/ui/menu.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/stalls/Juice_FruitCutting.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;
using Cutting = Juice_FruitCutting;

namespace {

class FruitCuttingTest : public game_test::GameTest {
  protected:
    // A plain scene with the cutting scene pushed over it, as the juice stall does, for fruit `fruit`.
    Cutting* open(int fruit) {
        which_fruit_fridge = fruit;
        run(Scene::create());
        frames(1);
        Director::get().pushScene(Cutting::createScene());
        frames(1);
        cutting = top<Cutting>();
        return cutting;
    }
    static Vec2 centre(const Node* node) { return TestDriver::worldCentre(node); }
    static bool inputOn() { return Director::get().getInput().isEnabled(); }

    // The knife from its home onto the fruit, slowly (no cut on the way); it settles on a stop.
    void settleKnife() {
        driver.drag(Cutting::knifeHome, Vec2(600, 250), 1.0);
        seconds(0.3);
    }
    // A fast swipe across every knife stop (50 units a frame).
    void swipe() { driver.drag(Vec2(400, 292), Vec2(700, 292), 0.1); }
    // The pieces shown now.
    std::set<int> shownPieces() const {
        std::set<int> shown;
        for (int k = 1; k <= cutting->table.pieceCount; ++k)
            if (cutting->pieces[size_t(k)]->isVisible()) shown.insert(k);
        return shown;
    }
    // Cuts the whole fruit: the knife onto it, then swipes 1.1 s apart until it is done.
    void cutAll() {
        settleKnife();
        for (int n = 0; n < 8 && cutting->cuttingKnife->getTag() != Cutting::kKnifeDone; ++n) {
            swipe();
            seconds(1.1);
        }
    }

    Cutting* cutting = nullptr;
};

TEST_F(FruitCuttingTest, TheBuildLaysOutTheWholeFruitTheKnifeAndTheHiddenPlate) {
    how_open = 0;
    open(3);
    ASSERT_NE(cutting, nullptr);
    EXPECT_EQ(FruitCutting_hint, cutting->hint);
    EXPECT_EQ(FuritCutting_setting, cutting->settingPanel);
    EXPECT_EQ(cutting->hint->getLocalZOrder(), 50);
    EXPECT_EQ(cutting->settingPanel->getLocalZOrder(), 50);
    EXPECT_EQ(how_open, 0) << "the panel takes the stall's layout";
    EXPECT_EQ(cutting->fruitKind, 3);
    EXPECT_EQ(cutting->table.pieceCount, 5);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(cutting->wholeLayers[size_t(k)]->getTextureName(),
                  formatText("Juce_FruitCutting_Fruit3_Full%d.png", k));
        EXPECT_EQ(cutting->wholeLayers[size_t(k)]->getPosition(), Vec2(520, 333));
        EXPECT_EQ(cutting->pieces[size_t(k)]->getTextureName(),
                  formatText("Juce_FruitCutting_Fruit3_Part%d.png", k));
        EXPECT_FALSE(cutting->pieces[size_t(k)]->isVisible());
    }
    EXPECT_EQ(cutting->cuttingKnife->getPosition(), Cutting::knifeHome);
    EXPECT_FLOAT_EQ(cutting->cuttingKnife->getRotation(), 5.0f);
    EXPECT_EQ(cutting->servingPlate->getPosition(), Vec2(1500, 589));
    EXPECT_FALSE(cutting->cutFruitPicture->isVisible());
    EXPECT_EQ(cutting->cutFruitPicture->getTextureName(), "Juce_FruitCutting_CuttingPlate_3.png");
    seconds(0.35);
    EXPECT_EQ(cutting->hint->getArrow()->getPositionX(), Cutting::knifeHome.x)
        << "the arrow hops on the knife";
    EXPECT_NEAR(cutting->hint->getArrow()->getPositionY(), Cutting::knifeHome.y, 5.0f);
    EXPECT_GT(cutting->hint->getArrow()->getOpacity(), 0);
}

TEST_F(FruitCuttingTest, EachFruitTakesItsCutsAndTheLastCutReleasesTwoPieces) {
    struct Case {
        int fruit;
        std::vector<std::set<int>> released;  // the pieces each cut releases
    } cases[] = {
        {1, {{1}, {2}, {3}, {4, 5}}},      {2, {{1}, {2}, {3, 4}}},      {3, {{1}, {2}, {3}, {4, 5}}},
        {4, {{1}, {6}, {5}, {4}, {3, 2}}}, {5, {{1}, {5}, {4}, {3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fruit);
        freshProcess();
        open(c.fruit);
        EXPECT_EQ(Cutting::cutsToFinish(c.fruit), int(c.released.size()));
        settleKnife();
        std::set<int> before;
        for (size_t cut = 1; cut <= c.released.size(); ++cut) {
            SCOPED_TRACE(cut);
            swipe();
            EXPECT_EQ(cutting->cutCount, int(cut));
            std::set<int> now = shownPieces(), added;
            for (int k : now)
                if (!before.count(k)) added.insert(k);
            EXPECT_EQ(added, c.released[cut - 1]);
            for (int k : added) EXPECT_FALSE(cutting->wholeLayers[size_t(k)]->isVisible()) << k;
            before = now;
            if (cut < c.released.size()) {
                EXPECT_EQ(cutting->cuttingKnife->getTag(), Cutting::kKnifeCutting);
                seconds(1.1);
                EXPECT_EQ(cutting->cuttingKnife->getPosition(), cutting->knifeStop(int(cut)))
                    << "back on the stop of the cut just made";
            }
        }
        // Finished: every piece out, the knife away, the plate in after 1.5 s.
        EXPECT_EQ(int(shownPieces().size()), cutting->table.pieceCount);
        EXPECT_TRUE(cutting->piecesReady);
        EXPECT_EQ(cutting->cuttingKnife->getTag(), Cutting::kKnifeDone);
        EXPECT_EQ(cutting->cuttingKnife->getOpacity(), Cutting::kKnifeSettled);
        seconds(1.3);
        EXPECT_NE(cutting->servingPlate->getPosition(), Cutting::plateOnBoard);
        seconds(0.2);
        EXPECT_EQ(cutting->servingPlate->getPosition(), Cutting::plateOnBoard);
        EXPECT_EQ(cutting->cuttingKnife->getPosition(), Cutting::knifeGone);
        // No more cuts: the knife is gone and done.
        swipe();
        EXPECT_EQ(cutting->cutCount, int(c.released.size()));
    }
}

TEST_F(FruitCuttingTest, APineappleOrStrawberryLosesItsFirstPieceToTheRightAndTheRestMovesAlong) {
    for (int fruit : {4, 5}) {
        SCOPED_TRACE(fruit);
        freshProcess();
        open(fruit);
        settleKnife();
        const Vec2 first = cutting->table.piecePoints[1];
        swipe();
        seconds(1.0);
        EXPECT_GE(cutting->pieces[1]->getPositionX(), first.x + 700);
        EXPECT_EQ(cutting->pieces[1]->getOpacity(), 0);
        EXPECT_EQ(cutting->wholeLayers[2]->getPosition(), cutting->table.wholePoint + Vec2(20, 0));
        EXPECT_EQ(cutting->pieces[2]->getPosition(), cutting->table.piecePoints[2] + Vec2(20, 0));
    }
}

TEST_F(FruitCuttingTest, SlowShortOrTooEarlySwipesDoNotCut) {
    open(1);
    // A swipe before the knife is on the fruit does nothing.
    swipe();
    EXPECT_EQ(cutting->cutCount, 0);
    // One long move brings the knife onto the fruit, where it settles; the moves over it in the next 0.2 s
    // do not cut.
    driver.touchDown(0, Cutting::knifeHome);
    driver.touchMove(0, Vec2(600, 250));
    ASSERT_EQ(cutting->cuttingKnife->getOpacity(), Cutting::kKnifeSettled);
    EXPECT_EQ(cutting->cuttingKnife->getPosition(), cutting->knifeStop(1));
    driver.touchMove(0, Vec2(600, 292));
    driver.touchMove(0, Vec2(570, 292));
    EXPECT_EQ(cutting->cutCount, 0) << "in the instant the knife settled";
    seconds(0.3);
    // Steps of 10 units or less over the knife do not cut; a long one beside the knife does not either.
    for (float x = 580; x >= 550; x -= 10) driver.touchMove(0, Vec2(x, 292));
    driver.touchMove(0, Vec2(300, 600));
    driver.touchUp(0, Vec2(300, 600));
    EXPECT_EQ(cutting->cutCount, 0);
    // A fast one does; input is off for 0.6 s and the knife busy for 1.0 s.
    swipe();
    EXPECT_EQ(cutting->cutCount, 1);
    EXPECT_FALSE(inputOn());
    seconds(0.45);  // the swipe's last frames came after the cut
    EXPECT_FALSE(inputOn());
    seconds(0.15);
    EXPECT_TRUE(inputOn());
    swipe();
    EXPECT_EQ(cutting->cutCount, 1) << "the knife is still on its way back";
    seconds(0.3);
    swipe();
    EXPECT_EQ(cutting->cutCount, 2);
}

TEST_F(FruitCuttingTest, TheGuideShowsTheNextCutsStopAndASettledKnifeStaysWhereItIs) {
    open(1);
    clearRecords();
    driver.touchDown(0, Cutting::knifeHome);
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    EXPECT_TRUE(cutting->knifeHeld);
    EXPECT_TRUE(cutting->cutGuide->isVisible());
    EXPECT_EQ(cutting->cutGuide->getPosition(), cutting->knifeStop(1) + Vec2(-20, 30));
    // Released away from the fruit the knife goes home and the guide hides.
    driver.touchMove(0, Vec2(880, 600));
    driver.touchUp(0, Vec2(880, 600));
    EXPECT_FALSE(cutting->knifeHeld);
    EXPECT_EQ(cutting->cuttingKnife->getPosition(), Cutting::knifeHome);
    EXPECT_FALSE(cutting->cutGuide->isVisible());

    settleKnife();
    // Settled (opacity 254), a touch does not pick it up.
    driver.touchDown(0, centre(cutting->cuttingKnife));
    EXPECT_FALSE(cutting->knifeHeld);
    driver.touchUp(0, centre(cutting->cuttingKnife));
    swipe();
    seconds(1.1);
    ASSERT_EQ(cutting->cutCount, 1);
    // After a cut the knife may be picked up again: the guide shows the stop of cut 2, and the knife
    // settles on the first whole layer not yet settled on.
    EXPECT_EQ(cutting->cuttingKnife->getOpacity(), Cutting::kKnifeFree);
    driver.touchDown(0, centre(cutting->cuttingKnife));
    ASSERT_TRUE(cutting->knifeHeld);
    EXPECT_EQ(cutting->cutGuide->getPosition(), cutting->knifeStop(2) + Vec2(-20, 30));
    driver.touchMove(0, Vec2(560, 240));
    EXPECT_FALSE(cutting->knifeHeld);
    EXPECT_EQ(cutting->cuttingKnife->getPosition(), cutting->knifeStop(2));
    EXPECT_EQ(cutting->wholeLayers[2]->getOpacity(), Cutting::kKnifeSettled);
    driver.touchUp(0, Vec2(560, 240));
}

TEST_F(FruitCuttingTest, EachCutLeavesATranslucentSplashThatFadesAfterOneToThreeSeconds) {
    open(2);
    settleKnife();
    Random::get().scriptNext({1});  // 1 + 1 mod 3: two seconds
    swipe();
    ASSERT_EQ(cutting->juiceSplashes.size(), 1u);
    Sprite* splash = cutting->juiceSplashes[0];
    EXPECT_EQ(splash->getOpacity(), 150);
    EXPECT_EQ(splash->getColor(), Color3B(17, 7, 51));
    EXPECT_EQ(splash->getPosition(), cutting->table.piecePoints[1]);
    EXPECT_EQ(splash->getLocalZOrder(), 1);
    seconds(1.95);
    EXPECT_EQ(splash->getOpacity(), 150);
    seconds(0.6);
    EXPECT_EQ(splash->getOpacity(), 0);
    EXPECT_EQ(splash->getParent(), cutting) << "faded, not removed";
    EXPECT_EQ(effectPlays("KnifeCut.mp3"), 1);
}

// The pieces dropped on the plate were only hidden and piecesReady stayed set: a touch on them while the
// plate waited and left made a second drop and a second pop, which took the scene beneath away too.
TEST_F(FruitCuttingTest, ThePiecesOnThePlatePopTheSceneExactlyOnce) {
    open(1);
    cutAll();
    ASSERT_TRUE(cutting->piecesReady);
    seconds(1.6);
    // Let go away from the plate, the pieces go back to their points (their falls lost, turns kept).
    const Vec2 third = centre(cutting->pieces[3]);
    driver.drag(third, Vec2(300, 600), 0.2);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(cutting->pieces[size_t(k)]->getPosition(), cutting->table.piecePoints[size_t(k)]) << k;
        EXPECT_EQ(cutting->pieces[size_t(k)]->getLocalZOrder(), 0);
    }
    EXPECT_FLOAT_EQ(cutting->pieces[1]->getRotation(), 80.0f);
    // Onto the plate: hidden at once, the cut fruit hops on the plate, which leaves 0.5 s later.
    clearRecords();
    driver.drag(centre(cutting->pieces[3]), Vec2(960, 560), 0.3);
    EXPECT_EQ(effectPlays("put sound.mp3"), 1);
    EXPECT_FALSE(cutting->piecesHeld);
    EXPECT_FALSE(cutting->piecesReady);
    for (int k = 1; k <= 5; ++k) EXPECT_FALSE(cutting->pieces[size_t(k)]->isVisible()) << k;
    EXPECT_TRUE(cutting->cutFruitPicture->isVisible());
    // Touches on the hidden pieces during the plate's 1.5 s make no second drop.
    const Vec2 hidden = centre(cutting->pieces[3]);
    driver.drag(hidden, Vec2(960, 570), 0.2);
    driver.drag(hidden, Vec2(965, 560), 0.2);
    EXPECT_EQ(effectPlays("put sound.mp3"), 1);
    seconds(1.6);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(topSceneName(), "Scene");
    seconds(2.0);
    EXPECT_EQ(stackDepth(), 1u) << "one pop only";
    EXPECT_EQ(FruitCutting_hint, nullptr);
    EXPECT_EQ(FuritCutting_setting, nullptr);
}

// A touch cancelled while the knife or the pieces were held left knifeHeld or piecesHeld set: the next
// touch's moves carried them along.
TEST_F(FruitCuttingTest, ACancelledTouchLetsGoOfTheKnifeAndThePieces) {
    open(1);
    driver.touchDown(0, Cutting::knifeHome);
    driver.touchMove(0, Vec2(880, 600));
    ASSERT_TRUE(cutting->knifeHeld);
    EXPECT_FALSE(cutting->settingPanel->getGearMenu()->isVisible());
    driver.touchCancel(0);
    EXPECT_FALSE(cutting->knifeHeld);
    EXPECT_EQ(cutting->cuttingKnife->getPosition(), Cutting::knifeHome);
    EXPECT_FALSE(cutting->cutGuide->isVisible());
    EXPECT_TRUE(cutting->settingPanel->getGearMenu()->isVisible());
    driver.touchDown(0, Vec2(100, 100));
    driver.touchMove(0, Vec2(120, 120));
    EXPECT_EQ(cutting->cuttingKnife->getPosition(), Cutting::knifeHome) << "no longer follows";
    driver.touchUp(0, Vec2(120, 120));

    cutAll();
    seconds(1.6);
    driver.touchDown(0, centre(cutting->pieces[3]));
    driver.touchMove(0, Vec2(300, 600));
    ASSERT_TRUE(cutting->piecesHeld);
    driver.touchCancel(0);
    EXPECT_FALSE(cutting->piecesHeld);
    EXPECT_EQ(cutting->pieces[3]->getPosition(), cutting->table.piecePoints[3]);
    driver.touchDown(0, Vec2(100, 700));
    driver.touchMove(0, Vec2(120, 700));
    EXPECT_EQ(cutting->pieces[3]->getPosition(), cutting->table.piecePoints[3]);
    driver.touchUp(0, Vec2(120, 700));
    EXPECT_EQ(stackDepth(), 2u);
}

TEST_F(FruitCuttingTest, AFruitNumberOutsideOneToFiveCutsAnAppleWithOneLogLine) {
    for (int fruit : {0, 6, -3}) {
        SCOPED_TRACE(fruit);
        freshProcess();
        open(fruit);
        EXPECT_EQ(cutting->fruitKind, 1);
        EXPECT_EQ(cutting->table.pieceCount, 5);
        EXPECT_EQ(cutting->wholeLayers[1]->getTextureName(), "Juce_FruitCutting_Fruit1_Full1.png");
        EXPECT_EQ(logLinesWith("cutting an apple"), 1);
        cutAll();
        EXPECT_EQ(cutting->cutCount, 4);
    }
}

}  // namespace
