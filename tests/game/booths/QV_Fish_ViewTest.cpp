// Fishing: where its round sits, which taps cast, the aim and the rope's stretch, the catch of the newest
// item under the hook (once per cast), a caught time item with its late bonus, the fish's swim, and a rope
// picture without height.
#include <cmath>

#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/booths/QV_Fish_View.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

// Frames from the countdown's start to play; from a tap's first frame to the hook's arrival (0.3 s).
constexpr int kCountdownEnd = 474, kHookArrives = 19;

class FishTest : public game_test::BoothTest {
  protected:
    QV_Fish_View* open(int coins = 12) {
        fish = openBooth<QV_Fish_View>(10, coins);
        return fish;
    }
    BoothRound& round() { return fish->getRound(); }
    // Pays and steps to the first frame of play; the countdown's start.
    uint64_t play() {
        open();
        const uint64_t start = payAndStartCountdown(round().payMachine());
        EXPECT_NE(start, 0u);
        toFrame(start + kCountdownEnd + 1);
        return start;
    }
    // A tap at a point of the booth layer (the wide-screen squeeze applies); true when it cast.
    bool tapCasts(const Vec2& at) {
        const int pulls = effectPlays("FishRope.mp3");
        driver.tap(fish->convertToWorldSpace(at));
        return effectPlays("FishRope.mp3") > pulls;
    }
    // Where the hook is, in the booth layer.
    Vec2 hookInBooth() const {
        return fish->convertToNodeSpace(
            fish->getHookHolder()->convertToWorldSpace(fish->getHook()->getPosition()));
    }
    // The booth's child with that tag: a swimming item.
    Node* item(int tag) const { return fish->getChildByTag(tag); }

    QV_Fish_View* fish = nullptr;
};

TEST_F(FishTest, TheRoundSitsWhereFishingPutsIt) {
    ad_upside = false;
    open();
    EXPECT_EQ(how_open, 1);
    EXPECT_TRUE(ad_upside);
    ASSERT_TRUE(Setting_fish_view && Hand_Fish_Game && CoinObj_Fish_Game);
    EXPECT_EQ(Setting_fish_view->getLocalZOrder(), 1000);
    EXPECT_EQ(Hand_Fish_Game->getLocalZOrder(), 500);
    EXPECT_EQ(CoinObj_Fish_Game->getLocalZOrder(), 1000);
    EXPECT_EQ(CoinObj_Fish_Game->coinPanel->getPosition(), Vec2(797 + 1.1f * 130, 726 - 110));
    const Sprite* sides[] = {Setting_fish_view->menuSprite, Setting_fish_view->moreGamesSprite,
                             Setting_fish_view->gameListSprite, Setting_fish_view->nextSprite};
    const float ys[] = {710, 600, 490, 380};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(sides[k]->getPosition(), Vec2(-70, ys[k]));
    EXPECT_EQ(round().payMachine()->getPosition(), Vec2(781, 32));
    EXPECT_EQ(round().timerPanel()->getPosition(), Vec2(941 + 0.7f * 130, 290));
    EXPECT_EQ(round().scoreLabel()->getPosition(), Vec2(84, 548));
    EXPECT_EQ(round().countdownLabel()->getLocalZOrder(), 10010);
    EXPECT_EQ(Hand_Fish_Game->getHand()->getPosition(), Vec2(783, 33));
    EXPECT_FLOAT_EQ(round().clockStep(), 0.03f);
    EXPECT_EQ(fish->getFishCount(), 0) << "no fish before the countdown";
}

TEST_F(FishTest, OnlyATapInTheTankDuringPlayAndOutsideTheCooldownCasts) {
    open();
    EXPECT_FALSE(tapCasts({400, 400})) << "before paying";
    const uint64_t start = payAndStartCountdown(round().payMachine());
    ASSERT_NE(start, 0u);
    toFrame(start + 200);
    EXPECT_FALSE(tapCasts({400, 400})) << "during the countdown";
    toFrame(start + kCountdownEnd + 1);
    for (const Vec2& outside :
         {Vec2(24, 400), Vec2(831, 400), Vec2(400, 169), Vec2(400, 671), Vec2(900, 400)}) {
        SCOPED_TRACE(testing::Message() << outside.x << ", " << outside.y);
        EXPECT_FALSE(tapCasts(outside));
        EXPECT_EQ(fish->getHookHolder()->getRotation(), 0.0f);
    }
    EXPECT_TRUE(tapCasts({830, 670})) << "the tank's edges are in it";
    const uint64_t cast = frameNow();
    toFrame(cast + 80);
    EXPECT_FALSE(tapCasts({25, 170})) << "1.4 s between casts";
    toFrame(cast + 84);
    EXPECT_TRUE(tapCasts({25, 170}));
}

TEST_F(FishTest, TheHolderTurnsTowardTheTapAndTheHookReachesIt) {
    play();
    struct Case {
        Vec2 tap;
        float degrees;  // clockwise from straight up
    } cases[] = {{{400, 400}, -10.05f}, {{700, 300}, 62.03f}, {{100, 650}, -35.08f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tap.x << ", " << c.tap.y);
        ASSERT_TRUE(tapCasts(c.tap));
        EXPECT_NEAR(fish->getHookHolder()->getRotation(), c.degrees, 0.01f);
        driver.frames(kHookArrives - 2);
        // The hook sits 1 left of the rope and 3 beyond its end.
        EXPECT_NEAR(hookInBooth().distance(c.tap), std::sqrt(10.0f), 0.01f) << "the hook is at the far end";
        // The rope's end meets the hook: its stretch is the reach over the picture's 91 units.
        const float reach = fish->getHook()->getPositionY() - QV_Fish_View::kHookBeyondRope;
        EXPECT_NEAR(fish->getRope()->getScaleY() * 91.0f, reach, 0.01f);
        driver.frames(60);
        EXPECT_EQ(fish->getHook()->getPosition(), QV_Fish_View::kHookRest) << "back at rest after 1.3 s";
        EXPECT_FLOAT_EQ(fish->getRope()->getScaleY(), 1.0f);
        EXPECT_NEAR(fish->getHookHolder()->getRotation(), c.degrees, 0.01f) << "the holder keeps its aim";
        driver.frames(10);
    }
}

TEST_F(FishTest, TheNewestItemUnderTheHookIsCaughtAndTheTestRunsOncePerCast) {
    play();
    const int newest = fish->getFishCount();
    ASSERT_GE(newest, 2);
    const Vec2 target(400, 400);
    item(newest)->setPosition(target);
    item(newest - 1)->setPosition(target);
    const std::string name = item(newest)->getName();
    const int balance = storedBalance();
    clearRecords();
    ASSERT_TRUE(tapCasts(target));
    const Vec2 tapped = fish->getLastTouch();
    for (int i = 0; i < 30 && TargetValue == 0; ++i) driver.frames(1);
    EXPECT_EQ(effectPlays("Popup.mp3"), 1);
    EXPECT_EQ(fish->getCaughtName(), name);
    EXPECT_EQ(item(newest), nullptr) << "the newer one is caught and leaves the tank";
    ASSERT_NE(item(newest - 1), nullptr);
    EXPECT_TRUE(item(newest - 1)->isVisible()) << "the older one swims on";
    EXPECT_EQ(TargetValue, 1);
    EXPECT_EQ(round().scoreLabel()->getString(), "1");
    EXPECT_EQ(storedBalance(), balance + 1);
    EXPECT_EQ(CoinObj_Fish_Game->getCoinParticle()->getPosition(), tapped) << "the coin flies from the tap";
    int onHook = 0;
    for (Node* child : fish->getHook()->getChildren())
        if (auto* copy = dynamic_cast<SkeletonAnimation*>(child)) {
            ++onHook;
            EXPECT_EQ(copy->getCurrentAnimationName(0), "Animation_1");
        }
    EXPECT_EQ(onHook, 1) << "its copy rides the hook";

    // Swimming into the hook's path during its pause: the test has run already.
    item(newest - 1)->setPosition(hookInBooth());
    driver.seconds(1.0);
    EXPECT_NE(item(newest - 1), nullptr);
    EXPECT_EQ(TargetValue, 1);
    driver.seconds(1.5);
    EXPECT_EQ(fish->getHook()->getChildrenCount(), 0u) << "the copy has left 2.3 s after the catch";
}

TEST_F(FishTest, ACaughtTimeItemPaysLikeAFishPausesInputAndAddsFivePointsLater) {
    play();
    // The next fish brings a time item: kind 1, speed 0.7, at (1400, 230); the draw of 3; the item at
    // (1400, 280).
    Random::get().scriptNext({0, 0, 0, 0, 2, 0, 0});
    fish->FishCreate();
    Node* clock = item(fish->getFishCount());
    ASSERT_NE(clock, nullptr);
    ASSERT_EQ(clock->getName(), QV_Fish_View::kTimeItem);
    const Vec2 target(300, 450);
    clock->setPosition(target);
    const int balance = storedBalance();
    ASSERT_TRUE(tapCasts(target));
    uint64_t caught = 0;
    for (int i = 0; i < 30 && !caught; ++i) {
        driver.frames(1);
        if (TargetValue == 1) caught = frameNow();
    }
    ASSERT_NE(caught, 0u);
    EXPECT_EQ(fish->getCaughtName(), QV_Fish_View::kTimeItem);
    EXPECT_EQ(storedBalance(), balance + 1) << "one coin, as a fish";
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    toFrame(caught + 35);
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    toFrame(caught + 36);
    EXPECT_TRUE(Director::get().getInput().isEnabled()) << "input comes back 0.6 s after the catch";

    // The bonus: the clock flight 1.6 s after the catch, the bar 5.03 points up 4.6 s after it.
    while (round().clockStep() > 0.0f && frameNow() < caught + 400) driver.frames(1);
    EXPECT_NEAR(double(frameNow() - caught), 276.0, 1.0);
    EXPECT_EQ(effectPlays("clock_particle.mp3"), 1);
    EXPECT_EQ(effectPlays("Time clock.mp3"), 1);
    const float before = round().timerBar()->getPercentage();
    driver.frames(1);
    EXPECT_NEAR(round().timerBar()->getPercentage() - before, 5.03f, 1e-3f);
}

TEST_F(FishTest, FishSwimLeftAndLeaveThirtyPointTwoSecondsAfterTheyAreMade) {
    open();
    const uint64_t start = payAndStartCountdown(round().payMachine());
    ASSERT_NE(start, 0u);
    Node* first = item(1);
    ASSERT_NE(first, nullptr) << "the first fish comes with the countdown";
    const float startX = first->getPositionX();
    EXPECT_GE(startX, 1400.0f);
    EXPECT_LE(startX, 1500.0f);
    toFrame(start + 1811);
    ASSERT_EQ(item(1), first);
    EXPECT_NEAR(first->getPositionX(), startX - 1700.0f, 1.0f) << "all the way at 56.7 units a second";
    toFrame(start + 1813);
    EXPECT_EQ(item(1), nullptr);
    EXPECT_GE(fish->getFishCount(), 11) << "one every 3.0 s, also after the round";
}

TEST_F(FishTest, ARopePictureWithoutHeightKeepsItsScale) {
    play();
    fish->getRope()->setContentSize(Size(8, 0));
    ASSERT_TRUE(tapCasts({400, 600}));
    driver.frames(kHookArrives);
    EXPECT_TRUE(std::isfinite(fish->getRope()->getScaleY()));
    EXPECT_FLOAT_EQ(fish->getRope()->getScaleY(), 1.0f);
    EXPECT_NEAR(hookInBooth().distance({400, 600}), std::sqrt(10.0f), 0.01f) << "the hook still goes out";
}

}  // namespace
