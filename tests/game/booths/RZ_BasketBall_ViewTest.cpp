// Basketball: the hoops, rack, sensors and play area with their bodies, the pick that hangs a ball from an
// anchor following the finger below y 500, the throw and the rack moving up, the rings turning solid above
// y 636, baskets told apart by x 526 and paid once per throw, the bonus clock and its flight, a basket after
// the end still paying, and the mends: a cancelled hold throws the ball, and the booth runs without its
// shape file.
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/files/files.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "game/app/LevelRegistry.h"
#include "game/booths/RZ_BasketBall_View.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

using Bb = RZ_BasketBall_View;

// Frames from the countdown's start to play (7.9 s).
constexpr int kCountdownEnd = 474;

class BasketballTest : public game_test::BoothTest {
  protected:
    Bb* openBasket(int coins) {
        bb = openBooth<Bb>(12, coins);
        return bb;
    }
    BoothRound& round() { return bb->getRound(); }
    Vec2 world(const Vec2& layerPoint) const { return bb->convertToWorldSpace(layerPoint); }
    Vec2 ballAt(int k) const { return TestDriver::worldCentre(bb->getBall(k)); }
    Vec2 slot(int s) const { return Bb::kBallSlots[size_t(s - 1)]; }
    // Pays, counts down and steps to the first frame of play.
    void payAndPlay() {
        const uint64_t start = payAndStartCountdown(round().payMachine());
        ASSERT_NE(start, 0u);
        toFrame(start + kCountdownEnd);
        ASSERT_FALSE(round().isOverlayShowing());
    }
    // Picks ball k at its centre, lifts the finger straight up to y `top` in `seconds` and lets go.
    void throwUp(int k, float top = 480.0f, double seconds = 0.3) {
        const Vec2 from = ballAt(k);
        driver.drag(from, {from.x, top}, seconds);
    }
    // Steps until the ball in play is back in the rack (at most `seconds`); whether it came back.
    bool untilBack(double seconds = 10.0) {
        for (int64_t i = 0; i < TestDriver::framesFor(seconds) && !bb->canPickBall(); ++i) driver.frames(1);
        return bb->canPickBall();
    }
    PhysicsBody* body(const Node* node) const { return getPhysicsBody(node); }
    // Where a node of the booth layer stands in the window.
    Vec2 inWindow(const Node* node) const { return world(node->getPosition()); }
    std::vector<Label*> flyIns() const {
        std::vector<Label*> out;
        for (Node* n : driver.findByClass("Label"))
            if (auto* l = dynamic_cast<Label*>(n); l && l->getString().rfind('+', 0) == 0) out.push_back(l);
        return out;
    }

    Bb* bb = nullptr;
};

// ---- The booth ----

TEST_F(BasketballTest, TheBoothBuildsItsHoopsRackSensorsAndPlayAreaWithTheirBodies) {
    openBasket(12);
    ASSERT_NE(bb, nullptr);
    EXPECT_EQ(how_open, 1);
    EXPECT_EQ(TargetValue, 0);
    ASSERT_NE(setting_basket, nullptr);
    ASSERT_NE(CM_BasketBallView, nullptr);
    ASSERT_NE(hnd_BasketBallView, nullptr);
    EXPECT_EQ(setting_basket->getLocalZOrder(), 1010);
    EXPECT_EQ(CM_BasketBallView->getLocalZOrder(), 1000);
    EXPECT_EQ(hnd_BasketBallView->getLocalZOrder(), 100);
    EXPECT_EQ(setting_basket->nextSprite->getPosition(), Vec2(1094, 380));
    ASSERT_NE(bb->getPhysicsWorld(), nullptr);
    EXPECT_EQ(bb->getPhysicsWorld()->getGravity(), Vec2(0, -500));
    EXPECT_EQ(round().payMachine()->getPosition(), Vec2(858, 387));
    EXPECT_EQ(round().timerPanel()->getPosition(), Vec2(83.0f - float(I5Width), 403.0f));
    EXPECT_GT(round().panelLight()->getNumberOfRunningActions(), 0u) << "the light animates";
    EXPECT_FALSE(round().isOverlayShowing());

    for (int k = 1; k <= Bb::kBalls; ++k) {
        SCOPED_TRACE(k);
        Sprite* ball = bb->getBall(k);
        EXPECT_EQ(ball->getPosition(), slot(k));
        EXPECT_EQ(ball->getTag(), k);
        EXPECT_EQ(ball->getLocalZOrder(), 2);
        PhysicsBody* b = body(ball);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(b->isGravityEnabled());
        EXPECT_FALSE(b->isRotationEnabled());
        EXPECT_EQ(b->getMass(), 10.0f);
        EXPECT_EQ(b->getCollisionBitmask(), 20u);
        EXPECT_EQ(b->getContactTestBitmask(), kPhysicsAllBits);
    }
    for (int h = 1; h <= 2; ++h) {
        SCOPED_TRACE(h);
        Sprite* ring = bb->getFrontRing(h);
        EXPECT_EQ(ring->getPosition(), Bb::kHoopPoints[size_t(h - 1)]);
        EXPECT_EQ(ring->getOpacity(), Bb::kRingPassable);
        ASSERT_NE(body(ring), nullptr);
        EXPECT_FALSE(body(ring)->isEnabled());
        EXPECT_EQ(body(ring)->getContactTestBitmask(), 0u) << "ring contacts never reach the callback";
        EXPECT_NE(body(ring)->getCategoryBitmask() & 20u, 0u);
        EXPECT_EQ(bb->getHoopBack(h)->getChildrenCount(), 2u);
        for (Node* s : {bb->getTopSensor(h), bb->getBottomSensor(h)}) {
            ASSERT_NE(body(s), nullptr);
            EXPECT_FALSE(body(s)->isEnabled());
            EXPECT_EQ(body(s)->getContactTestBitmask(), kPhysicsAllBits);
        }
        EXPECT_EQ(body(bb->getTopSensor(h))->getCollisionBitmask(), 1u);
        EXPECT_EQ(body(bb->getBottomSensor(h))->getCollisionBitmask(), 2u);
        EXPECT_EQ(bb->getTopSensor(h)->getPosition(), Bb::kTopSensorPoints[size_t(h - 1)]);
        EXPECT_EQ(bb->getBottomSensor(h)->getPosition(), Bb::kBottomSensorPoints[size_t(h - 1)]);
    }
    EXPECT_EQ(body(bb->getWindowBox())->getContactTestBitmask(), 0u);
    for (const char* wall : {"RZ_BB_WalkLeft.png", "RZ_BB_WalkRight.png"}) {
        const std::vector<Node*> found = driver.findByPicture(wall);
        ASSERT_EQ(found.size(), 1u) << wall;
        ASSERT_NE(body(found[0]), nullptr) << wall;
        EXPECT_EQ(body(found[0])->getContactTestBitmask(), 0u);
    }
    EXPECT_EQ(bb->getBonusClock()->getOpacity(), Bb::kClockHidden);
    EXPECT_EQ(bb->getBonusClock()->getTag(), 0);
    EXPECT_EQ(bb->getBonusClock()->getScaleX(), 0.6f);
    EXPECT_TRUE(bb->canPickBall());
    EXPECT_EQ(bb->getCurrentBall(), 0);
}

// ---- A throw ----

TEST_F(BasketballTest, APickHangsTheBallFromAnAnchorThatFollowsTheFingerBelowY500) {
    openBasket(12);
    driver.seconds(2.5);
    // Unpaid: a touch on a ball picks nothing.
    driver.tap(ballAt(3));
    EXPECT_TRUE(bb->canPickBall());
    EXPECT_EQ(effectPlays("press_Ball.mp3"), 0);
    // Between the pop of the insert-coin scene and the countdown the balls already answer.
    ASSERT_NE(payAtCoinBox(round().payMachine()), 0u);
    ASSERT_FALSE(round().isOverlayShowing());
    const Vec2 grip = ballAt(3) + Vec2(0, 20);
    driver.touchDown(0, grip);
    EXPECT_EQ(effectPlays("press_Ball.mp3"), 1);
    EXPECT_FALSE(bb->canPickBall());
    EXPECT_EQ(bb->getCurrentBall(), 3);
    Sprite* ball = bb->getBall(3);
    EXPECT_EQ(ball->getLocalZOrder(), 5);
    EXPECT_NEAR(ball->getScaleX(), 0.95f, 1e-6f);
    EXPECT_TRUE(body(ball)->isEnabled());
    EXPECT_TRUE(body(ball)->isGravityEnabled());
    Node* anchor = bb->getDragAnchor(0);
    ASSERT_NE(anchor, nullptr);
    EXPECT_FALSE(anchor->isVisible());
    EXPECT_FALSE(body(anchor)->isDynamic());
    EXPECT_LT(inWindow(anchor).distance(grip), 0.01f);
    EXPECT_EQ(bb->getPhysicsWorld()->getJointCount(), 1u);
    for (int h = 1; h <= 2; ++h) EXPECT_EQ(bb->getFrontRing(h)->getLocalZOrder(), 2);

    // A second finger on another ball picks nothing while this one is held.
    driver.tap(ballAt(1), 1);
    EXPECT_EQ(bb->getCurrentBall(), 3);
    EXPECT_EQ(bb->getDragAnchorCount(), 1u);
    // The anchor follows the finger below y 500 and stays at the last point below it.
    driver.touchMove(0, {grip.x + 30, 400});
    EXPECT_LT(inWindow(anchor).distance({grip.x + 30, 400}), 0.01f);
    driver.touchMove(0, {grip.x + 60, 499});
    driver.touchMove(0, {grip.x + 90, 560});
    driver.touchMove(0, {grip.x + 120, 700});
    EXPECT_LT(inWindow(anchor).distance({grip.x + 60, 499}), 0.01f) << "the last point below the line";
    driver.frames(60);
    EXPECT_NEAR(ball->getPositionY() + 20, 499, 12) << "the ball hangs by its grip from the anchor";
    EXPECT_NEAR(inWindow(ball).x, grip.x + 60, 12);
    driver.touchUp(0, {grip.x + 120, 700});
    EXPECT_EQ(bb->getDragAnchorCount(), 0u);
    EXPECT_EQ(bb->getPhysicsWorld()->getJointCount(), 0u);
    EXPECT_TRUE(untilBack());
}

TEST_F(BasketballTest, AThrowFromSlot3MovesTheRackUpAndTheBallComesBackToSlot5) {
    openBasket(12);
    payAndPlay();
    throwUp(3, 300);
    Sprite* thrown = bb->getBall(3);
    EXPECT_EQ(thrown->getTag(), 3) << "the thrown ball keeps its tag until it is back";
    driver.frames(13);
    for (int k : {1, 2}) EXPECT_EQ(bb->getBall(k)->getPosition(), slot(k)) << k;
    EXPECT_EQ(bb->getBall(4)->getPosition(), slot(3));
    EXPECT_EQ(bb->getBall(4)->getTag(), 3);
    EXPECT_EQ(bb->getBall(5)->getPosition(), slot(4));
    EXPECT_EQ(bb->getBall(5)->getTag(), 4);
    EXPECT_EQ(effectPlays("bounce_hit1.mp3"), 0);

    ASSERT_TRUE(untilBack());
    EXPECT_EQ(thrown->getPosition(), slot(5));
    EXPECT_EQ(thrown->getTag(), 5);
    EXPECT_EQ(thrown->getLocalZOrder(), 2);
    EXPECT_EQ(thrown->getScaleX(), 1.0f);
    for (int k = 1; k <= Bb::kBalls; ++k) EXPECT_FALSE(body(bb->getBall(k))->isEnabled()) << k;
    EXPECT_FALSE(bb->isScheduled(&Bb::Check_Ball_isBottome));
    EXPECT_FALSE(bb->isScheduled(&Bb::BasketBallPosition_Check));
    // The next throw from slot 5 (the ball just back) leaves the rack as it is.
    throwUp(3, 300);
    EXPECT_EQ(bb->getCurrentBall(), 3);
    ASSERT_TRUE(untilBack());
    EXPECT_EQ(bb->getBall(4)->getPosition(), slot(3));
    EXPECT_EQ(bb->getBall(5)->getPosition(), slot(4));
    EXPECT_EQ(thrown->getPosition(), slot(5));
    EXPECT_EQ(effectPlays("bounce_hit1.mp3"), 0) << "a ball that never rises above the rings scores nothing";
    for (int h = 1; h <= 2; ++h) {
        EXPECT_EQ(bb->getFrontRing(h)->getOpacity(), Bb::kRingPassable);
        EXPECT_FALSE(body(bb->getFrontRing(h))->isEnabled());
    }
}

TEST_F(BasketballTest, ABallThrownUpUnderAHoopScoresTwoAtThatHoopOncePerThrow) {
    struct Row {
        int ball, hoop;
    };
    for (const Row& row : {Row{4, 1}, Row{1, 2}}) {
        SCOPED_TRACE(row.hoop);
        freshProcess();
        openBasket(12);
        payAndPlay();
        const int before = storedBalance();
        clearRecords();
        throwUp(row.ball);
        for (int i = 0; i < 300 && !effectPlays("bounce_hit1.mp3"); ++i) driver.frames(1);
        ASSERT_EQ(effectPlays("bounce_hit1.mp3"), 1);
        Sprite* ring = bb->getFrontRing(row.hoop);
        EXPECT_EQ(bb->getScoredHoop(), row.hoop);
        EXPECT_EQ(TargetValue, 2);
        EXPECT_EQ(round().scoreLabel()->getString(), "2");
        EXPECT_EQ(storedBalance(), before + 2);
        ASSERT_EQ(flyIns().size(), 1u);
        EXPECT_EQ(flyIns()[0]->getString(), "+2");
        EXPECT_EQ(flyIns()[0]->getPositionX(), ring->getPositionX()) << "from the front ring of that hoop";
        EXPECT_EQ(bb->getBall(row.ball)->getLocalZOrder(), 1) << "behind the rings";
        // The net swings once; the rings let the ball fall through and the sensors are spent.
        driver.frames(2);
        EXPECT_EQ(ring->getTextureName(), "RZ_BB_basket_FrontRing2.png");
        EXPECT_EQ(bb->getFrontRing(3 - row.hoop)->getTextureName(), "RZ_BB_basket_FrontRing.png");
        for (int h = 1; h <= 2; ++h) {
            EXPECT_FALSE(body(bb->getFrontRing(h))->isEnabled());
            EXPECT_EQ(bb->getFrontRing(h)->getOpacity(), Bb::kRingSolid);
            for (Node* s : {bb->getTopSensor(h), bb->getBottomSensor(h)}) {
                EXPECT_FALSE(body(s)->isEnabled());
                EXPECT_EQ(body(s)->getContactTestBitmask(), 0u);
            }
        }
        driver.seconds(0.5);
        EXPECT_EQ(ring->getTextureName(), "RZ_BB_basket_FrontRing.png");
        ASSERT_TRUE(untilBack());
        EXPECT_EQ(effectPlays("bounce_hit1.mp3"), 1) << "one basket per throw";
        EXPECT_EQ(bb->getBall(row.ball)->getPosition(), slot(5));
        // The next pick arms the net again.
        const Vec2 next = ballAt(2);
        driver.touchDown(0, next);
        for (int h = 1; h <= 2; ++h) {
            EXPECT_EQ(bb->getFrontRing(h)->getOpacity(), Bb::kRingPassable);
            EXPECT_EQ(body(bb->getTopSensor(h))->getContactTestBitmask(), kPhysicsAllBits);
        }
        driver.touchUp(0, next);
    }
}

// ---- The bonus clock ----

TEST_F(BasketballTest,
       TheBonusClockComesEveryTwelveSecondsOnTheHoopItsDrawNamesAndFliesToThePanelAfterABasketThere) {
    openBasket(12);
    // Unpaid and never covered: the first tick 12.0 s after the build.
    Random::get().scriptNext({1});
    driver.seconds(11.9);
    EXPECT_EQ(bb->getBonusClock()->getOpacity(), Bb::kClockHidden);
    driver.seconds(0.1);
    EXPECT_EQ(bb->getBonusClock()->getOpacity(), Bb::kClockShowing);
    EXPECT_EQ(bb->getBonusClock()->getTag(), 2) << "1 mod 4 is not 0: the right hoop";
    EXPECT_EQ(bb->getBonusClock()->getPosition(), Bb::kTopSensorPoints[1]);
    // A tick while a clock shows draws nothing and changes nothing.
    Random::get().scriptNext({4});
    bb->Random_Generate_TimerClock();
    EXPECT_EQ(Random::get().scriptedLeft(), 1u);
    EXPECT_EQ(bb->getBonusClock()->getTag(), 2);
    Random::get().clearScript();

    payAndPlay();
    ASSERT_EQ(bb->getBonusClock()->getOpacity(), Bb::kClockShowing);
    // A basket at the other hoop leaves it there.
    throwUp(4);
    ASSERT_TRUE(untilBack());
    ASSERT_EQ(bb->getScoredHoop(), 1);
    EXPECT_EQ(bb->getBonusClock()->getOpacity(), Bb::kClockShowing);
    EXPECT_EQ(bb->getBonusClock()->getTag(), 2);
    // A basket at its hoop sends it to the panel in one jump of 1.0 s, then the clock bonus.
    throwUp(1);  // the ball of slot 1, under the right hoop
    for (int i = 0; i < 300 && bb->getBonusClock()->getOpacity() == Bb::kClockShowing; ++i) driver.frames(1);
    ASSERT_EQ(bb->getScoredHoop(), 2);
    const uint64_t basket = frameNow();
    EXPECT_EQ(bb->getBonusClock()->getOpacity(), Bb::kClockFlying);
    EXPECT_EQ(bb->getBonusClock()->getTag(), 0);
    EXPECT_EQ(bb->getBonusClock()->getLocalZOrder(), 10);
    // A tick while it flies changes nothing either.
    bb->Random_Generate_TimerClock();
    EXPECT_EQ(bb->getBonusClock()->getOpacity(), Bb::kClockFlying);
    toFrame(basket + 59);
    EXPECT_NEAR(round().clockStep(), 0.03f, 1e-6f);
    driver.frames(1);
    EXPECT_EQ(bb->getBonusClock()->getPosition(), Bb::kBonusClockTarget);
    EXPECT_EQ(bb->getBonusClock()->getOpacity(), Bb::kClockHidden);
    EXPECT_NEAR(round().clockStep(), -10.03f, 1e-4f) << "PowerUpClock at the end of the jump";
    // Hidden again: the next tick may place a clock, on the left hoop when the draw is a multiple of 4.
    Random::get().scriptNext({8});
    bb->Random_Generate_TimerClock();
    EXPECT_EQ(bb->getBonusClock()->getTag(), 1);
    EXPECT_EQ(bb->getBonusClock()->getPosition(), Bb::kTopSensorPoints[0]);
}

// ---- The end ----

TEST_F(BasketballTest, ABasketAfterTheEndStillPaysWhileThePopupKeepsItsNumber) {
    openBasket(12);
    payAndPlay();
    // Nobody plays until the bar is nearly empty; the ball thrown then scores after the end.
    while (round().timerBar()->getPercentage() > 0.5f) driver.frames(1);
    const int before = storedBalance();
    throwUp(4);
    ASSERT_TRUE(round().isOver());
    EXPECT_EQ(effectPlays("bounce_hit1.mp3"), 0);
    for (int i = 0; i < 300 && !effectPlays("bounce_hit1.mp3"); ++i) driver.frames(1);
    ASSERT_EQ(effectPlays("bounce_hit1.mp3"), 1);
    EXPECT_EQ(TargetValue, 2);
    EXPECT_EQ(storedBalance(), before + 2);
    driver.seconds(1.5);
    EXPECT_EQ(CM_BasketBallView->getPopupCoinsLabel()->getString(), " 0") << "the number passed at the end";
    EXPECT_TRUE(bb->isScheduled(&Bb::Random_Generate_TimerClock)) << "the clock generator runs on";
}

// ---- Mends ----

TEST_F(BasketballTest, ACancelledHoldThrowsTheBallAsALiftedFingerDoes) {
    openBasket(12);
    payAndPlay();
    const Vec2 grip = ballAt(3);
    driver.touchDown(0, grip);
    driver.touchMove(0, grip + Vec2(0, 100));
    ASSERT_EQ(bb->getDragAnchorCount(), 1u);
    driver.touchCancel(0);
    EXPECT_EQ(bb->getDragAnchorCount(), 0u);
    EXPECT_EQ(bb->getPhysicsWorld()->getJointCount(), 0u) << "the anchor took its joint with it";
    EXPECT_EQ(bb->getBall(4)->getTag(), 3) << "the rack moves up as after a release";
    ASSERT_TRUE(untilBack());
    EXPECT_EQ(bb->getBall(3)->getPosition(), slot(5));
    // Another ball can be picked.
    driver.touchDown(0, ballAt(1));
    EXPECT_EQ(bb->getCurrentBall(), 1);
    EXPECT_EQ(bb->getDragAnchorCount(), 1u);
    driver.touchUp(0, ballAt(1));
    EXPECT_TRUE(untilBack());
}

TEST_F(BasketballTest, WithoutItsShapeFileTheBoothRunsWithoutRingAndWallBodies) {
    const char* contents[] = {"not a property list", "<plist><dict><key>metadata</key>",
                              "<plist><dict><key>metadata</key><dict><key>format</key><integer>1</integer>"
                              "</dict><key>bodies</key><dict/></dict></plist>"};
    for (const char* content : contents) {
        SCOPED_TRACE(content);
        freshProcess();
        launch();
        dataFolder().write("RZ_Basketball_view.plist", content);
        Files::get().setSearchPaths({dataFolder().path(), game_test::assetsFolder()});
        setBalance(12);
        clearRecords();
        Director::get().replaceStack(createLevelScene(12));
        driver.frames(1);
        bb = top<Bb>();
        ASSERT_NE(bb, nullptr);
        for (int h = 1; h <= 2; ++h) EXPECT_EQ(body(bb->getFrontRing(h)), nullptr);
        EXPECT_EQ(body(driver.findByPicture("RZ_BB_WalkLeft.png").at(0)), nullptr);
        EXPECT_EQ(logLinesWith("stay without bodies"), 1) << "one line for the booth";
        payAndPlay();
        throwUp(4);
        EXPECT_TRUE(untilBack()) << "the ball flies through where the rings would be and comes back";
        EXPECT_EQ(logLinesWith("stay without bodies"), 1);
    }
}

}  // namespace
