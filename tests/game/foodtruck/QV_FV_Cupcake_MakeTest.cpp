// The cupcake batter: its own layers, the five tools on the plate that comes from alternate sides, each with
// its own finger offset and drop, a short drag gliding back (released or cancelled), the blender, and the
// bowl carried between the blender and the third pour, in any order of the cups.
#include "engine/audio/audio.h"
#include "engine/effects/particle_system.h"
#include "game/foodtruck/QV_FV_Cupcake_Make.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/CookingStepTest.h"

using namespace eng;

namespace {

using Batter = QV_FV_Cupcake_Make;

class CupcakeBatterTest : public cooking_test::CookingStepTest<Batter> {
  protected:
    static constexpr Vec2 kTarget{517, 335};
    // Where the finger brings tool n so that its use sprite stands on the drop target.
    static Vec2 dropPoint(int n) { return kTarget - Batter::kToolRows[size_t(n - 1)].offset; }
    // Where the finger brings the bowl (100 below it) to pour into cup n alone.
    static Vec2 pourPoint(int n) {
        const Vec2 bowlAt[] = {{684, 360}, {530, 240}, {830, 240}};
        return bowlAt[n - 1] - Batter::kBowlOffset;
    }

    // Steps until tool n lies on the plate at rest (at most 10 s).
    void waitForTool(int n) {
        for (int i = 0; i < 600; ++i) {
            if (step->getPlateItem(n)->isVisible() && !step->isToolPlateMoving()) return;
            frames(1);
        }
        FAIL() << "tool " << n << " never came";
    }
    // Tool n dragged onto the bowl in one move; the frame of the drop.
    uint64_t dropTool(int n) {
        waitForTool(n);
        downOn(step->getPlateItem(n));
        move(dropPoint(n));
        const uint64_t dropped = frameNow();
        up();
        return dropped;
    }
    // The five tools and the blender: the bowl waits at its pouring home.
    void makeBatter() {
        for (int n = 1; n <= Batter::kTools; ++n) dropTool(n);
        seconds(0.6);
        tapOn(step->getBlenderSwitch());
        seconds(5.5);
        ASSERT_EQ(step->getBowl()->getTag(), Batter::kBowlReady);
    }
    // The bowl carried over cup n; the frame of the pour.
    uint64_t pourInto(int n) {
        downOn(step->getBowl());
        move(pourPoint(n));
        const uint64_t poured = frameNow();
        up();
        return poured;
    }
    Vec2 arrowAt() const { return step->getHint()->getArrow()->getPosition(); }
};

TEST_F(CupcakeBatterTest, WritesItsPanelLayoutAndBuildsItsLayersHigher) {
    open();
    how_open = 3;
    Director::get().pushScene(Batter::createScene());
    frames(1);
    step = top<Batter>();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(how_open, 1) << "written before its panel is built";
    EXPECT_EQ(Hand_Cupcake, step->getHint());
    EXPECT_EQ(Setting_Cupcake, step->getPanel());
    EXPECT_EQ(step->getHint()->getLocalZOrder(), 100);
    EXPECT_EQ(step->getPanel()->getLocalZOrder(), 110);

    // The bowl slides in for 1.0 s and its rim shows when it has come; the flour comes from the right.
    EXPECT_FALSE(step->getBowlRim()->isVisible());
    EXPECT_EQ(step->getToolPlate()->getPosition(), Vec2(1400, 468));
    EXPECT_TRUE(step->getPlateItem(1)->isVisible());
    EXPECT_EQ(step->getHint()->getHand()->getPosition(), Vec2(920, 514));
    seconds(1.0);
    EXPECT_EQ(step->getBowl()->getPosition(), Vec2(514, 274));
    EXPECT_TRUE(step->getBowlRim()->isVisible());
    EXPECT_EQ(step->getDropTarget()->getBoundingBox(), Rect(457, 315, 120, 40));
    EXPECT_EQ(step->getDropTarget()->getLocalZOrder(), -1) << "behind the background";
}

TEST_F(CupcakeBatterTest, EachToolComesFromItsSideAndDropsAtItsOwnOffset) {
    open();
    struct ToolCase {
        int n;
        Vec2 plateGoal;
        bool flipped;
        Vec2 handFrom;
    };
    const ToolCase cases[] = {
        {1, {940, 444}, false, {920, 514}}, {2, {86, 468}, true, {106, 518}},
        {3, {940, 444}, false, {920, 514}}, {4, {86, 468}, true, {106, 518}},
        {5, {940, 444}, false, {920, 514}},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.n);
        waitForTool(c.n);
        EXPECT_EQ(step->getToolPlate()->getPosition(), c.plateGoal);
        EXPECT_EQ(step->getToolPlate()->isFlippedX(), c.flipped);
        EXPECT_EQ(step->getToolPlate()->getOpacity(), c.n == 5 ? 0 : 255)
            << "the blender comes without a plate";
        clearRecords();
        const Vec2 picked = placeOf(step->getPlateItem(c.n));
        downOn(step->getPlateItem(c.n));
        EXPECT_EQ(step->getSelected(), c.n);
        EXPECT_EQ(effectPlays("tap button.mp3"), 1);
        EXPECT_EQ(step->getPlateItem(c.n)->isVisible(), c.n == Batter::kSugar) << "only the sugar bowl stays";
        Sprite* use = step->getUseSprite(c.n);
        EXPECT_TRUE(use->isVisible());
        EXPECT_NEAR(use->getPosition().x, picked.x, 0.01);
        EXPECT_NEAR(use->getPosition().y, picked.y, 0.01);
        EXPECT_EQ(use->getLocalZOrder(), 10);
        EXPECT_EQ(arrowAt(), kTarget);
        EXPECT_EQ(step->getHint()->getHand()->getOpacity(), 0);

        // The finger on the target misses unless its tool's offset brings the use sprite there (the flour's
        // and the milk's offsets are the largest; the others' pictures reach the dot from the finger).
        move(dropPoint(c.n) + Vec2(0, 200));
        EXPECT_EQ(step->getPlateItem(c.n)->getOpacity(), 255);
        EXPECT_EQ(use->getPosition(),
                  dropPoint(c.n) + Vec2(0, 200) + Batter::kToolRows[size_t(c.n - 1)].offset);
        move(dropPoint(c.n));
        EXPECT_EQ(step->getPlateItem(c.n)->getOpacity(), 254) << "dropped at the move";
        EXPECT_FALSE(step->isDragging());
        EXPECT_TRUE(panelShown()) << "the batter never hides the panel";
        EXPECT_TRUE(inputOn());
        up();
        EXPECT_EQ(effectPlays("Puzzle Put.mp3"), c.n == Batter::kSugar ? 1 : 0);
    }
    // The sugar bowl left with its plate; the jar stands on the bowl 0.5 s after its drop and the hand blinks
    // at its switch.
    EXPECT_EQ(step->getPlateItem(Batter::kSugar)->isVisible(), false);
    seconds(0.5);
    EXPECT_EQ(step->getUseSprite(5)->getPosition(), Vec2(528, 420));
    EXPECT_EQ(step->getHint()->getHand()->getPosition(), Vec2(516, 477));
    EXPECT_FLOAT_EQ(step->getHint()->getHand()->getRotation(), 120.0f);
}

TEST_F(CupcakeBatterTest, AShortDragGlidesBackAndTheToolIsPickedAgain) {
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "released");
        open();
        waitForTool(1);
        const Vec2 picked = placeOf(step->getPlateItem(1));
        downOn(step->getPlateItem(1));
        move(picked + Vec2(-100, -50));
        if (cancelled)
            cancel();
        else
            up();
        const uint64_t let = frameNow();
        EXPECT_FALSE(step->isDragging());
        EXPECT_EQ(step->getSelected(), 0);
        EXPECT_EQ(step->getHint()->getArrow()->getOpacity(), 0);
        EXPECT_EQ(step->getUseSprite(1)->getLocalZOrder(), 0);
        // Half way back after 0.25 s; a touch on the plate then picks nothing.
        until(let, 0.25);
        clearRecords();
        tapOn(step->getPlateItem(1));
        EXPECT_EQ(effectPlays("tap button.mp3"), 0);
        until(let, 0.5);
        EXPECT_FALSE(step->getUseSprite(1)->isVisible());
        EXPECT_NEAR(step->getUseSprite(1)->getPosition().x, picked.x, 0.01);
        EXPECT_TRUE(step->getPlateItem(1)->isVisible());
        EXPECT_EQ(step->getHint()->getHand()->getOpacity(), 0) << "the hand does not come back after a miss";
        // Picked and dropped again.
        dropTool(1);
        EXPECT_EQ(step->getPlateItem(1)->getOpacity(), 254);
    }
}

TEST_F(CupcakeBatterTest, TheBowlIsCarriedOnlyBetweenTheBlenderAndTheThirdPourInAnyOrderOfTheCups) {
    open();
    seconds(1.0);
    // Not before the blender has run.
    tapOn(step->getBowl());
    EXPECT_EQ(step->getSelected(), 0);
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);

    for (int n = 1; n <= Batter::kTools; ++n) dropTool(n);
    seconds(0.6);
    clearRecords();
    const uint64_t switched = tapOn(step->getBlenderSwitch());
    EXPECT_EQ(step->getBlenderSwitch()->getTextureName(), "QV_IC_blender_on.png");
    // "mixer.mp3" plays once, not looping, and is stopped by its own id when the jar switches off 3.5 s
    // later.
    auto mixerStop = [] {
        unsigned mixer = 0;
        uint64_t stoppedAt = 0;
        for (const AudioLogEntry& e : Audio::get().log()) {
            if (e.operation == "playEffect" && e.file == "mixer.mp3" && !e.loop) mixer = e.id;
            if (e.operation == "stopEffect" && mixer && e.id == mixer) stoppedAt = e.frame;
        }
        return std::pair{mixer, stoppedAt};
    };
    ASSERT_NE(mixerStop().first, 0u);
    until(switched, 3.5 - 1.0 / 60);
    EXPECT_EQ(mixerStop().second, 0u);
    until(switched, 3.5);
    EXPECT_EQ(mixerStop().second, frameNow());
    EXPECT_EQ(step->getBlenderSwitch()->getTextureName(), "QV_IC_blender_off.png");
    EXPECT_EQ(step->getBatter()->getTextureName(), "QV_CC_main_bowl_mixtureframe_4.png");
    until(switched, 4.4);
    EXPECT_EQ(step->getBowl()->getTag(), Batter::kBowlReady);
    // Moving to its pouring home for 1.0 s: not yet.
    tapOn(step->getBowl());
    EXPECT_EQ(step->getSelected(), 0);
    until(switched, 5.4);

    // A bowl let go without pouring (or its touch cancelled) is back at once with its shadow.
    for (bool cancelled : {false, true}) {
        downOn(step->getBowl());
        EXPECT_EQ(arrowAt(), Vec2(674, 288)) << "the arrow at the first empty cup";
        EXPECT_FALSE(step->getBowlShadow()->isVisible());
        move({400, 600});
        cancelled ? cancel() : up();
        EXPECT_EQ(step->getBowl()->getPosition(), Vec2(283, 257));
        EXPECT_TRUE(step->getBowlShadow()->isVisible());
        EXPECT_FALSE(step->isDragging());
    }

    // Cups 3, 1, 2; the arrow always at the lowest empty one, the batter smaller by 0.2 each time.
    struct Pour {
        int cup;
        Vec2 arrow;
        float batter;
    };
    const Pour pours[] = {{3, {674, 288}, 0.8f}, {1, {674, 288}, 0.6f}, {2, {592, 226}, 0.4f}};
    uint64_t last = 0;
    for (const Pour& p : pours) {
        SCOPED_TRACE(testing::Message() << "cup " << p.cup);
        downOn(step->getBowl());
        EXPECT_EQ(arrowAt(), p.arrow);
        move(pourPoint(p.cup));
        last = frameNow();
        up();
        EXPECT_EQ(step->getCup(p.cup)->getTag(), Batter::kCupFilled);
        EXPECT_EQ(step->getBowl()->getPosition(), Batter::kCupRows[size_t(p.cup - 1)].bowlAt);
        // Pouring (1.6 s): the bowl cannot be picked.
        tapOn(step->getBowl());
        EXPECT_FALSE(step->isDragging());
        if (p.cup == pours[2].cup) {
            // After the third pour the big burst at the window's centre, 1.0 s later.
            until(last, 1.0 - 1.0 / 60);
            EXPECT_EQ(step->getHint()->getBigBurst(), nullptr);
            until(last, 1.0);
            ASSERT_NE(step->getHint()->getBigBurst(), nullptr);
            EXPECT_EQ(step->getHint()->getBigBurst()->getPosition(), Vec2(512, 384));
        }
        until(last, 1.6);
        EXPECT_NEAR(step->getBatter()->getScale(), p.batter, 1e-4);
        EXPECT_FLOAT_EQ(step->getCup(p.cup)->getScale(), 1.0f) << "the cup filled up";
        EXPECT_EQ(step->getBowl()->getPosition(), Vec2(283, 257));
    }
    // After the third pour the bowl is never carried again; the pop 2.3 s after the pour.
    EXPECT_EQ(step->getBowl()->getTag(), Batter::kBowlDone);
    downOn(step->getBowl());
    EXPECT_FALSE(step->isDragging());
    up();
    until(last, 2.3 - 1.0 / 60);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 1);
    EXPECT_EQ(stackDepth(), 2u);
    until(last, 2.3);
    EXPECT_EQ(stackDepth(), 1u);
}

TEST_F(CupcakeBatterTest, PraisesFourTimesInTheWholeScene) {
    open();
    makeBatter();
    for (int n = 1; n <= 3; ++n) {
        pourInto(n);
        seconds(1.7);
    }
    seconds(1.0);
    EXPECT_EQ(stackDepth(), 1u);
    // The flour, the sugar's plate leaving, the readied bowl, the third cup.
    EXPECT_EQ(praiseVoices(), 4);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 1);
}

}  // namespace
