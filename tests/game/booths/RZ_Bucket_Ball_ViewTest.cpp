// Bucket ball: the buckets with their bodies and identities, the locked slingshot until the countdown's end,
// the slingshot's rail and its lift, the colour buttons, throws through the physics world into buckets of the
// same and another colour (with a clock on the bucket), a miss, the bucket and clock timers, the end of the
// round, and the mends: a cancelled drag, and a booth without its shape file.
#include <algorithm>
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
#include "game/booths/RZ_Bucket_Ball_View.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

using Booth = RZ_Bucket_Ball_View;

// Frames from the countdown's start to play (7.9 s) and to Touch_Enable (6.0 s).
constexpr int kCountdownEnd = 474, kInputOn = 360;

// Each test opens the booth, plays it with simulated fingers and counted frames, then reads the
// result from its nodes, physics bodies, sounds and stored balance. Nothing runs between driver
// steps, so a check made straight after a touch sees only what that touch did at once.
class BucketBallTest : public game_test::BoothTest {
  protected:
    // Must run before the other helpers, since they go through the booth pointer it sets. A test
    // that calls freshProcess has to open the booth again to refresh that pointer.
    Booth* openBucketBall(int coins = 12) {
        booth = openBooth<Booth>(8, coins);
        return booth;
    }
    BoothRound& round() { return booth->getRound(); }
    // Pays, counts down and steps to the first frame of play; the countdown's start frame.
    uint64_t payAndPlay() {
        // The returned value is the countdown's start frame, not the first frame of play. Play
        // begins 474 frames later, which is 7.9 s at 60 frames a second, and toFrame has already
        // stepped there.
        const uint64_t start = payAndStartCountdown(round().payMachine());
        toFrame(start + kCountdownEnd);
        return start;
    }
    // Touches are given in world coordinates, so the slingshot's centre is converted rather than
    // read from its layer position.
    Vec2 slingAt() const { return TestDriver::worldCentre(booth->getSlingshot()); }
    // A finger down on the slingshot, one move that would carry it to layer x `x`, and the finger left there.
    void dragTo(float x) {
        // The distance is worked out in layer units and then scaled to world units. With the
        // slingshot at 688 and x at 600 the finger moves by -88 times the booth's scale. The
        // finger is still down on return, so the caller has to lift or cancel it.
        const Vec2 from = slingAt();
        driver.touchDown(0, from);
        driver.touchMove(0, from + Vec2((x - booth->getSlingshot()->getPositionX()) * booth->getScaleX(), 0));
    }
    // Colour `colour`, the slingshot to x and the finger lifted on it.
    void throwFrom(float x, int colour) {
        // The colour has to be tapped first, because the buttons no longer answer once the ball is
        // in flight. The lift point is read again after the drag, since only a lift on the
        // slingshot throws and the rail may have stopped it short of x.
        driver.tapNode(booth->getColourButton(colour));
        dragTo(x);
        driver.touchUp(0, slingAt());
    }
    // Steps until the slingshot is ready again (at most `seconds`); true when it is.
    bool untilBack(double seconds = 6.0) {
        // The slingshot's opacity is the ready signal. It is tested before each step, so a
        // slingshot that is already ready costs no frames, and once more after the loop so that
        // the last frame counts too.
        for (int64_t i = 0; i < TestDriver::framesFor(seconds); ++i) {
            if (booth->getSlingshot()->getOpacity() == Booth::kSlingReady) return true;
            driver.frames(1);
        }
        return booth->getSlingshot()->getOpacity() == Booth::kSlingReady;
    }
    std::vector<Label*> flyIns() const {
        std::vector<Label*> out;
        // The pay labels are told from other labels by a leading plus sign. Searching backwards
        // from position 0 can match only at the start, so "+2" is kept while the score's "2" and
        // an empty text are not.
        for (Node* n : driver.findByClass("Label"))
            if (auto* l = dynamic_cast<Label*>(n); l && l->getString().rfind('+', 0) == 0) out.push_back(l);
        return out;
    }
    // Gives null for a node without a body, which the test of the unreadable shape file relies on.
    // Tests that need the body assert on it first or use it where the build has already been
    // checked.
    PhysicsBody* bodyOf(const Node* node) const { return getPhysicsBody(node); }

    Booth* booth = nullptr;
};

// ---- The build and the start of play ----

TEST_F(BucketBallTest, TheBuildHangsFourBucketsWithTheirSensorsAndLocksTheSlingshot) {
    // Set to a known value before the build, so that the check after it can tell whether opening
    // the booth wrote to this shared variable.
    how_open = 2;
    openBucketBall();
    ASSERT_NE(booth, nullptr);
    EXPECT_EQ(how_open, 2) << "the booth leaves the panel's layout as it was";
    EXPECT_EQ(CM_BucketBallView->getLocalZOrder(), 100);
    EXPECT_EQ(hnd_BuckettBallView->getLocalZOrder(), 200);
    EXPECT_EQ(RZ_BallThrow_setting->getLocalZOrder(), 200);
    const Vec2 sides[] = {{1094, 710}, {1094, 600}, {1094, 490}, {1094, 380}};
    const Sprite* panelSides[] = {RZ_BallThrow_setting->menuSprite, RZ_BallThrow_setting->moreGamesSprite,
                                  RZ_BallThrow_setting->gameListSprite, RZ_BallThrow_setting->nextSprite};
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(panelSides[k]->getPosition(), sides[k]) << k;

    // Buckets count from 1, so slot 0 is only a filler. The name holds the bucket's place, and
    // Bucket_UpDown changes it: odd buckets start low and even ones high.
    const char* const names[] = {"", "Down", "Up", "Down", "Up"};
    for (int k = 1; k <= Booth::kBuckets; ++k) {
        SCOPED_TRACE(k);
        const Vec2 at = Booth::kBucketPos[size_t(k)];
        Sprite* bucket = booth->getBucket(k);
        EXPECT_EQ(bucket->getPosition(), at);
        EXPECT_EQ(bucket->getName(), names[k]);
        EXPECT_EQ(bucket->getTextureName(), "RZ_BUB_Bucket_" + std::to_string(k) + ".png");
        Sprite* clock = booth->getBucketClock(k);
        EXPECT_FALSE(clock->isVisible());
        EXPECT_EQ(clock->getParent(), bucket);
        EXPECT_EQ(clock->getPosition(),
                  Vec2(bucket->getContentSize().width / 2, bucket->getContentSize().height - 20));
        EXPECT_EQ(clock->getScaleX(), 0.6f);
        EXPECT_EQ(booth->getBucketBack(k)->getPosition(), Vec2(45, 78));
        EXPECT_EQ(booth->getBucketBack(k)->getLocalZOrder(), -1);

        // The front carries the bucket's walls and its state. Its opacity goes from kArmed to
        // kEntered to kLanded during a throw, and the tests read the state from there.
        Sprite* front = booth->getBucketFront(k);
        EXPECT_EQ(front->getTag(), k);
        EXPECT_EQ(front->getOpacity(), Booth::kArmed);
        EXPECT_EQ(front->getAnchorPoint(), Vec2(0.5f, 0.5f));
        PhysicsBody* walls = bodyOf(front);
        ASSERT_NE(walls, nullptr) << "the shape file's bucket";
        EXPECT_FALSE(walls->isDynamic());
        EXPECT_EQ(walls->getShapes().size(), 3u) << "two walls and a floor";
        EXPECT_EQ(walls->getCollisionBitmask(), kPhysicsAllBits) << "never an identity the booth reads";

        // The collision mask doubles as an identity: the top sensor of bucket 3 carries 3 and its
        // inner sensor 53. The two ranges, 1 to 4 and 51 to 54, must not overlap each other or the
        // ball's mask, or a contact could not be traced to one sensor.
        const struct {
            Node* sensor;
            float drop;
            uint32_t mask;
        } sensors[] = {{booth->getTopSensor(k), 5, uint32_t(k)},
                       {booth->getInnerSensor(k), 30, 50u + uint32_t(k)}};
        for (const auto& s : sensors) {
            EXPECT_EQ(s.sensor->getPosition(), Vec2(at.x, at.y - s.drop));
            PhysicsBody* body = bodyOf(s.sensor);
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->getCollisionBitmask(), s.mask);
            EXPECT_EQ(body->getContactTestBitmask(), kPhysicsAllBits);
            EXPECT_EQ(body->getCategoryBitmask(), kPhysicsAllBits);
        }
    }
    // Colours count from 1 but the position table from 0, hence the d - 1.
    for (int d = 1; d <= Booth::kBuckets; ++d)
        EXPECT_EQ(booth->getColourButton(d)->getPosition(), Booth::kColourButtons[size_t(d - 1)]);

    EXPECT_EQ(booth->getSlingshot()->getOpacity(), Booth::kSlingLocked);
    EXPECT_EQ(booth->getSlingshot()->getPosition(), Vec2(688, 268));
    EXPECT_EQ(booth->getSlingStand()->getParent(), booth->getSlingshot());
    EXPECT_EQ(booth->getSlingBelt()->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_EQ(booth->getSlingBelt()->getTextureName(), "RZ_BUB_Slingshot_Belt_2.png");
    Sprite* ball = booth->getBall();
    // The ball rests 46 below the slingshot's 268. Each return brings it back to this height, so
    // later tests check for 222 again.
    EXPECT_EQ(ball->getPosition(), Vec2(688, 222));
    EXPECT_EQ(ball->getTag(), 1);
    EXPECT_EQ(ball->getLocalZOrder(), 3);
    PhysicsBody* ballBody = bodyOf(ball);
    ASSERT_NE(ballBody, nullptr);
    EXPECT_EQ(ballBody->getCollisionBitmask(), Booth::kBallMask);
    EXPECT_EQ(ballBody->getContactTestBitmask(), kPhysicsAllBits);
    // Gravity stays off while the ball waits on the slingshot, and is switched on only when its
    // rise is over.
    EXPECT_FALSE(ballBody->isGravityEnabled());
    EXPECT_FLOAT_EQ(ballBody->getMass(), 10.0f);
    EXPECT_EQ(round().payMachine()->getPosition(), Vec2(900, 293));
    EXPECT_EQ(round().timerPanel()->getPosition(), Vec2(83.0f - float(I5Width), 403));

    driver.seconds(0.5);
    EXPECT_EQ(hnd_BuckettBallView->getHand()->getPosition(), Vec2(900, 293))
        << "the hand blinks on the coin box";
    EXPECT_FALSE(booth->isKeyboardEnabled());
    // With the half second above this makes 2.1 s since the build, just past the 2.0 s at which
    // touches are enabled.
    driver.seconds(1.6);
    EXPECT_TRUE(booth->isKeyboardEnabled()) << "Touch_Enable 2.0 s after the build";
}

TEST_F(BucketBallTest, TheSlingshotAndTheColourButtonsWaitForTheCountdownsEndWhichStartsPlay) {
    openBucketBall();
    // Before paying only the coin box answers.
    clearRecords();
    // Taps, drags and lifts as a real throw would, so colour, slingshot and sound are all shown to
    // be locked. The same moves are repeated after paying, when the countdown has not yet begun.
    driver.tapNode(booth->getColourButton(2));
    dragTo(300);
    driver.touchUp(0, slingAt());
    EXPECT_EQ(booth->getBall()->getTag(), 1);
    EXPECT_EQ(booth->getSlingshot()->getPositionX(), 688.0f);
    EXPECT_EQ(effectPlays("tap button.mp3") + effectPlays("SlingThrow.mp3"), 0);

    const uint64_t pop = payAtCoinBox(round().payMachine());
    ASSERT_NE(pop, 0u);
    // Between the pop and the countdown the slingshot stays locked.
    clearRecords();
    driver.tapNode(booth->getColourButton(2));
    dragTo(300);
    driver.touchUp(0, slingAt());
    EXPECT_EQ(booth->getBall()->getTag(), 1);
    EXPECT_FALSE(booth->isSlingDragging());
    // Waits at most 120 frames, or 2 s, for the countdown's first sound, whose frame is taken as
    // the start. The expected gap is 1.5 s less 1.0 s, which is 30 frames.
    for (int i = 0; i < 120 && !lastEffectFrame("3.mp3"); ++i) driver.frames(1);
    const uint64_t start = lastEffectFrame("3.mp3");
    EXPECT_NEAR(double(start - pop), 30.0, 1.0) << "the 1.5 s pay delay's rest after the 1.0 s fade";
    EXPECT_TRUE(round().isOverlayShowing());

    // Touches are enabled again at frame 360, but the overlay stays until frame 474. Between the
    // two a tap on a colour button must still do nothing.
    toFrame(start + kInputOn);
    clearRecords();
    driver.tapNode(booth->getColourButton(2));
    EXPECT_EQ(effectPlays("tap button.mp3"), 0) << "under the overlay";
    // Stops one frame short of the end, so the single step that follows proves that the unlock,
    // the clock and both timers start on exactly that frame.
    toFrame(start + kCountdownEnd - 1);
    EXPECT_EQ(booth->getSlingshot()->getOpacity(), Booth::kSlingLocked);
    EXPECT_FALSE(booth->isScheduled(&Booth::Bucket_UpDown));
    driver.frames(1);
    EXPECT_FALSE(round().isOverlayShowing());
    EXPECT_TRUE(round().isClockRunning());
    EXPECT_EQ(booth->getSlingshot()->getOpacity(), Booth::kSlingReady);
    EXPECT_TRUE(booth->isScheduled(&Booth::Bucket_UpDown));
    EXPECT_TRUE(booth->isScheduled(&Booth::Random_ClockShow));
    // The glide hint: from the slingshot to 200 left of it, again and again.
    Sprite* hand = hnd_BuckettBallView->getHand();
    // A few frames into the glide the hand must be strictly between its ends, 688 and 488, which
    // shows that it is moving and not just placed.
    driver.frames(7);
    EXPECT_EQ(hand->getRotation(), -30.0f);
    EXPECT_NEAR(hand->getPositionY(), 268.0f, 1e-3);
    EXPECT_LT(hand->getPositionX(), 688.0f);
    EXPECT_GT(hand->getPositionX(), 488.0f);

    clearRecords();
    driver.tapNode(booth->getColourButton(2));
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    EXPECT_EQ(booth->getBall()->getTag(), 2);
    EXPECT_EQ(booth->getBall()->getTextureName(), "RZ_BUB_Ball_2.png");
    // The first touch on the slingshot hides the hint.
    dragTo(600);
    EXPECT_EQ(hand->getOpacity(), 0);
    EXPECT_TRUE(booth->isSlingDragging());
    // Lifted over a colour button, so the drag ends without a throw.
    driver.touchUp(0, TestDriver::worldCentre(booth->getColourButton(4)));
}

TEST_F(BucketBallTest, TheSlingshotRunsFrom266To894WithTheBeltAndTheBallAndALiftOffItThrowsNothing) {
    openBucketBall();
    payAndPlay();
    // The first and last targets lie on the rail and are reached exactly. 2000 and -500 lie beyond
    // it and stop at its ends, 894 and 266.
    const struct { float to, expected; } slides[] = {{700, 700}, {2000, 894}, {-500, 266}, {450.5f, 450.5f}};
    for (const auto& s : slides) {
        SCOPED_TRACE(s.to);
        dragTo(s.to);
        EXPECT_NEAR(booth->getSlingshot()->getPositionX(), s.expected, 1e-3);
        EXPECT_EQ(booth->getSlingshot()->getPositionY(), 268.0f);
        // Belt and ball are separate nodes from the slingshot, so each has to be moved along with
        // it. The ball leaves from its own x, and a lag here would send it up in the wrong place.
        EXPECT_EQ(booth->getSlingBelt()->getPositionX(), booth->getSlingshot()->getPositionX());
        EXPECT_EQ(booth->getBall()->getPositionX(), booth->getSlingshot()->getPositionX());
        EXPECT_EQ(booth->getBall()->getPositionY(), 222.0f);
        // Lifted over a colour button, outside the slingshot: no throw, and the drag is over.
        clearRecords();
        driver.touchUp(0, TestDriver::worldCentre(booth->getColourButton(1)));
        EXPECT_FALSE(booth->isSlingDragging());
        EXPECT_EQ(effectPlays("SlingThrow.mp3"), 0);
        EXPECT_EQ(booth->getSlingshot()->getOpacity(), Booth::kSlingReady);
        const float x = booth->getSlingshot()->getPositionX();
        // A second finger goes down away from the slingshot and slides 80 to the right. Only a
        // touch that began on the slingshot may drag it.
        driver.touchDown(1, TestDriver::worldCentre(booth->getColourButton(3)));
        driver.touchMove(1, TestDriver::worldCentre(booth->getColourButton(3)) + Vec2(80, 0));
        driver.touchUp(1, TestDriver::worldCentre(booth->getColourButton(3)) + Vec2(80, 0));
        EXPECT_EQ(booth->getSlingshot()->getPositionX(), x) << "a finger elsewhere moves nothing";
    }
}

// ---- Throws ----

TEST_F(BucketBallTest, ABallOfItsBucketsColourEntersOncePaysTwoAndComesBackAfterItsLanding) {
    openBucketBall();
    payAndPlay();
    // Read after paying, so the price of the round is already taken off. Each hit adds 2 to both
    // totals, and the score stands at 8 after the fourth bucket.
    int balance = storedBalance(), score = 0;
    for (int k = 1; k <= Booth::kBuckets; ++k) {
        SCOPED_TRACE(k);
        const float x = Booth::kBucketPos[size_t(k)].x;
        // Effect counts run from the last clearing, so each bucket's pass can expect exactly one
        // throw and one collect sound.
        clearRecords();
        throwFrom(x, k);
        EXPECT_EQ(effectPlays("SlingThrow.mp3"), 1);
        EXPECT_EQ(booth->getSlingshot()->getOpacity(), Booth::kSlingLocked);
        EXPECT_EQ(booth->getSlingBelt()->getTextureName(), "RZ_BUB_Slingshot_Belt_1.png");
        EXPECT_FALSE(bodyOf(booth->getBall())->isEnabled()) << "the rise runs with the body off";
        driver.frames(1);
        // Drawing order makes the ball seem to enter the bucket. The fronts drop to 0 so that the
        // ball, at 2, passes before them. On entry the ball goes to 1 and the fronts to 2, which
        // hides it behind them.
        for (int j = 1; j <= Booth::kBuckets; ++j) EXPECT_EQ(booth->getBucketFront(j)->getLocalZOrder(), 0);
        driver.seconds(0.5);
        EXPECT_NEAR(booth->getBall()->getPositionY(), 700.0f, 0.5f)
            << "the top of the rise, falling from there";
        EXPECT_TRUE(bodyOf(booth->getBall())->isEnabled());
        EXPECT_TRUE(bodyOf(booth->getBall())->isGravityEnabled());
        EXPECT_EQ(booth->getBall()->getLocalZOrder(), 2);

        // The fall's length depends on whether the bucket is high or low, so the test waits for
        // the sound for up to 2 s instead of a fixed number of frames.
        for (int i = 0; i < 120 && !effectPlays("CollectSound.mp3"); ++i) driver.frames(1);
        ASSERT_EQ(effectPlays("CollectSound.mp3"), 1);
        balance += Booth::kCoinsPerHit;
        score += Booth::kCoinsPerHit;
        EXPECT_EQ(storedBalance(), balance);
        EXPECT_EQ(TargetValue, score);
        EXPECT_EQ(round().scoreLabel()->getString(), std::to_string(score));
        ASSERT_EQ(flyIns().size(), 1u);
        EXPECT_EQ(flyIns()[0]->getString(), "+2");
        EXPECT_EQ(booth->getBall()->getLocalZOrder(), 1) << "inside, behind the fronts";
        for (int j = 1; j <= Booth::kBuckets; ++j) EXPECT_EQ(booth->getBucketFront(j)->getLocalZOrder(), 2);
        // The entered bucket's top sensor is switched off at once, so the same ball cannot be paid
        // twice while it still touches the sensor.
        EXPECT_EQ(bodyOf(booth->getTopSensor(k))->getContactTestBitmask(), 0u);
        EXPECT_FALSE(bodyOf(booth->getTopSensor(k))->isEnabled());

        // Landing is a second step after entry. The inner sensor marks the bucket kLanded and is
        // then switched off as well, and the ball returns to its resting place with its body
        // disabled.
        ASSERT_TRUE(untilBack());
        EXPECT_EQ(booth->getBucketFront(k)->getOpacity(), Booth::kLanded);
        EXPECT_FALSE(bodyOf(booth->getInnerSensor(k))->isEnabled());
        EXPECT_EQ(effectPlays("CollectSound.mp3"), 1) << "one entry, one pay";
        EXPECT_EQ(storedBalance(), balance);
        EXPECT_NEAR(booth->getBall()->getPositionX(), x, 1e-3);
        EXPECT_EQ(booth->getBall()->getPositionY(), 222.0f);
        EXPECT_EQ(booth->getBall()->getLocalZOrder(), 3);
        EXPECT_FALSE(bodyOf(booth->getBall())->isEnabled());
        EXPECT_EQ(booth->getSlingBelt()->getTextureName(), "RZ_BUB_Slingshot_Belt_2.png");
        EXPECT_FALSE(booth->isScheduled(&Booth::Check_Ball_isBottome));
        driver.seconds(1.1);  // the label has gone
    }
    // The next throw arms every bucket again.
    throwFrom(500, 1);
    // Checked right after the lift with no frame between, so arming belongs to the throw itself.
    // Bucket 4 is the one that was still switched off from the last pass.
    for (int k = 1; k <= Booth::kBuckets; ++k) {
        EXPECT_EQ(booth->getBucketFront(k)->getOpacity(), Booth::kArmed);
        EXPECT_TRUE(bodyOf(booth->getTopSensor(k))->isEnabled());
        EXPECT_EQ(bodyOf(booth->getInnerSensor(k))->getContactTestBitmask(), kPhysicsAllBits);
    }
}

TEST_F(BucketBallTest, ABallDroppedOverABucketsMouthOrRimFallsInAndOneBesideItFallsPast) {
    // The mouth is 72 wide and the rims slope into it: a ball up to 44 off the bucket's x goes in, one 50
    // off falls past; either way it comes back to the slingshot.
    const float ins[] = {-44, -30, -16, 0, 16, 30, 44}, outs[] = {-50, 50};
    // Bucket 3 starts low and bucket 2 high, so both heights are tried. Half the mouth is 36, so
    // offsets of 44 land on the sloping rim and must still slide in.
    for (int k : {3, 2}) {
        SCOPED_TRACE(k);
        freshProcess();
        openBucketBall();
        payAndPlay();
        for (const float* offs : {ins, outs}) {
            // The size is taken from the arrays themselves, because offs is a plain pointer and no
            // longer knows its length.
            const size_t n = offs == ins ? std::size(ins) : std::size(outs);
            for (size_t i = 0; i < n; ++i) {
                SCOPED_TRACE(offs[i]);
                clearRecords();
                // Colour 1 matches neither bucket, so no coins are paid, but the collect sound
                // still plays on entry and serves to count the catches.
                throwFrom(Booth::kBucketPos[size_t(k)].x + offs[i], 1);
                ASSERT_TRUE(untilBack());
                EXPECT_EQ(effectPlays("CollectSound.mp3"), offs == ins ? 1 : 0);
                EXPECT_EQ(booth->getBucketFront(k)->getOpacity(),
                          offs == ins ? Booth::kLanded : Booth::kArmed);
            }
        }
    }
}

TEST_F(BucketBallTest, ABallOfAnotherColourEarnsNothingButTakesTheBucketsClock) {
    openBucketBall();
    payAndPlay();
    // The draw counts from 0, so a 2 picks bucket 3. It has to be queued just before the call that
    // uses it.
    Random::get().scriptNext({2});  // the next clock goes on bucket 3
    booth->Random_ClockShow();
    Sprite* clock = booth->getBucketClock(3);
    ASSERT_TRUE(clock->isVisible());
    // Kept because the clock hops away when it is taken. Once hidden it must be back at this spot,
    // ready to be shown again.
    const Vec2 clockAt = clock->getPosition();
    const int balance = storedBalance();
    clearRecords();
    throwFrom(671, 2);
    for (int i = 0; i < 120 && !effectPlays("CollectSound.mp3"); ++i) driver.frames(1);
    ASSERT_EQ(effectPlays("CollectSound.mp3"), 1);
    EXPECT_EQ(booth->getBucketFront(3)->getOpacity(), Booth::kEntered);
    // The usual step is 0.03. The bonus takes 10 off it for a single step, giving -10.03, and the
    // next frame must show 0.03 again or the bonus would be counted repeatedly.
    EXPECT_FLOAT_EQ(round().clockStep(), -10.03f) << "the clock bonus at once";
    EXPECT_TRUE(clock->isVisible()) << "it hops first";
    EXPECT_TRUE(flyIns().empty());
    driver.frames(1);
    EXPECT_FLOAT_EQ(round().clockStep(), 0.03f);
    ASSERT_TRUE(untilBack());
    driver.seconds(0.2);
    EXPECT_FALSE(clock->isVisible());
    EXPECT_EQ(clock->getPosition(), clockAt);
    EXPECT_EQ(storedBalance(), balance);
    EXPECT_EQ(TargetValue, 0);
    EXPECT_EQ(booth->getBucketFront(3)->getOpacity(), Booth::kLanded);
}

TEST_F(BucketBallTest, AMissFallsToTheBottomAndComesBackWhileTheColourButtonsWait) {
    openBucketBall();
    payAndPlay();
    clearRecords();
    throwFrom(574, 4);  // between buckets 2 and 3
    // By now the ball is in flight, so the tap on colour 1 has to be ignored and the ball keeps
    // tag 4.
    driver.seconds(0.2);
    driver.tapNode(booth->getColourButton(1));
    EXPECT_EQ(effectPlays("tap button.mp3"), 1) << "only the colour chosen before the throw";
    EXPECT_EQ(booth->getBall()->getTag(), 4);
    float lowest = 1e9f;
    bool back = false;
    for (int i = 0; i < 360 && !back; ++i) {
        // The height is sampled before each step, so the last sample is the final frame of the
        // fall. Sampling after the step would also take in the reset to 222, though that could not
        // lower the minimum.
        lowest = std::min(lowest, booth->getBall()->getPositionY());
        driver.frames(1);
        back = booth->getSlingshot()->getOpacity() == Booth::kSlingReady;
    }
    ASSERT_TRUE(back);
    EXPECT_LE(lowest, 80.0f) << "it comes back once it has fallen to y 80";
    EXPECT_GT(lowest, 60.0f) << "not later than the next frame";
    EXPECT_EQ(effectPlays("CollectSound.mp3"), 0);
    for (int k = 1; k <= Booth::kBuckets; ++k)
        EXPECT_EQ(booth->getBucketFront(k)->getOpacity(), Booth::kArmed);
    EXPECT_NEAR(booth->getBall()->getPositionX(), 574.0f, 1e-3);
    EXPECT_EQ(booth->getBall()->getPositionY(), 222.0f);
}

// ---- Timers ----

TEST_F(BucketBallTest, BucketsSwapPlacesEveryFiveSecondsUnlessStillMovingAndClocksAppearEveryTen) {
    openBucketBall();
    payAndPlay();
    // 5 s in: bucket 1 rises; 10 s in: a clock on bucket 2, then bucket 1 goes down again.
    Random::get().scriptNext({0, 1, 0});
    // Both timers draw from the same queue, so the values are used in the order the timers fire.
    // At 10 s both are due, and the clock's draw of 1 comes before the bucket's draw of 0.
    driver.seconds(5.0);
    EXPECT_EQ(booth->getBucket(1)->getName(), "Up");
    driver.seconds(1.0);
    EXPECT_EQ(booth->getBucket(1)->getPosition(), Vec2(277, 624));
    // Front and sensors are separate nodes that must travel with the bucket and keep their drops:
    // 624 less 5 is 619, and 624 less 30 is 594. Otherwise the ball would meet walls or sensors
    // where no bucket is seen.
    EXPECT_EQ(booth->getBucketFront(1)->getPosition(), Vec2(277, 624));
    EXPECT_EQ(booth->getTopSensor(1)->getPosition(), Vec2(277, 619));
    EXPECT_EQ(booth->getInnerSensor(1)->getPosition(), Vec2(277, 594));
    driver.seconds(4.0);
    EXPECT_TRUE(booth->getBucketClock(2)->isVisible());
    EXPECT_EQ(booth->getBucket(1)->getName(), "Down");
    driver.seconds(1.0);
    EXPECT_EQ(booth->getBucket(1)->getPosition(), Vec2(277, 492));

    // A bucket drawn while it moves stays on its move, and no other moves that time.
    Random::get().scriptNext({3, 3});
    // Called directly rather than waiting for the timer, so that the second call falls at frame
    // 30, halfway through a move of about 60 frames.
    booth->Bucket_UpDown();
    driver.frames(30);
    booth->Bucket_UpDown();
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(booth->getBucket(k)->getNumberOfRunningActions(), 0u) << k;
    // The name changes as the move starts. A second draw that acted on it would turn bucket 4
    // round, and it would end high instead of at 492.
    EXPECT_EQ(booth->getBucket(4)->getName(), "Down");
    driver.frames(31);
    EXPECT_EQ(booth->getBucket(4)->getPosition(), Vec2(870, 492));
    EXPECT_EQ(booth->getBucket(3)->getName(), "Down");

    // Four clocks at most: a fifth draw changes nothing.
    Random::get().scriptNext({0, 1, 2, 3, 2});
    // The first four draws cover buckets 1 to 4, one of which already shows its clock from the 10
    // s timer. The fifth names bucket 3 again, and its clock must stay as it is.
    for (int i = 0; i < 5; ++i) booth->Random_ClockShow();
    for (int k = 1; k <= Booth::kBuckets; ++k) EXPECT_TRUE(booth->getBucketClock(k)->isVisible()) << k;
}

TEST_F(BucketBallTest, TheRoundEndsInThePopupWithTheGlideHintGoneAndTheTimersRunningOn) {
    openBucketBall();
    payAndPlay();
    // The limit of 3400 frames, nearly 57 s, only keeps the loop from running forever, and the
    // assert after it reports a round that did not end.
    for (int i = 0; i < 3400 && !round().isOver(); ++i) driver.frames(1);
    ASSERT_TRUE(round().isOver());
    EXPECT_EQ(hnd_BuckettBallView->getHand()->getOpacity(), 0);
    // The hint is moved far off the screen as well as made transparent.
    EXPECT_EQ(hnd_BuckettBallView->getHand()->getPosition(), Vec2(1e8f, 1e8f));
    driver.seconds(1.6);
    ASSERT_NE(CM_BucketBallView->getPopupTitle(), nullptr);
    EXPECT_EQ(CM_BucketBallView->getPopupTitle()->getTextureName(), "CM_GameOver.png");
    // The end of the round does not stop the bucket and clock timers, so their callbacks can still
    // run while the popup is up.
    EXPECT_TRUE(booth->isScheduled(&Booth::Bucket_UpDown));
    EXPECT_TRUE(booth->isScheduled(&Booth::Random_ClockShow));
}

// ---- Mends ----

TEST_F(BucketBallTest, ACancelledDragEndsTheDragAsALiftDoes) {
    openBucketBall();
    payAndPlay();
    dragTo(500);
    ASSERT_TRUE(booth->isSlingDragging());
    driver.touchMove(0, TestDriver::worldCentre(booth->getColourButton(1)));  // off the slingshot
    // Read after the second move, because the slingshot may have followed the finger further along
    // the rail. This is the place it must keep from now on.
    const float x = booth->getSlingshot()->getPositionX();
    clearRecords();
    driver.touchCancel(0);
    EXPECT_FALSE(booth->isSlingDragging()) << "a cancel ends the drag";
    EXPECT_EQ(effectPlays("SlingThrow.mp3"), 0);
    // Another finger, not on the slingshot, moves nothing.
    const Vec2 elsewhere = TestDriver::worldCentre(booth->getColourButton(4)) + Vec2(0, 300);
    driver.touchDown(1, elsewhere);
    driver.touchMove(1, elsewhere + Vec2(100, 0));
    driver.touchUp(1, elsewhere + Vec2(100, 0));
    EXPECT_EQ(booth->getSlingshot()->getPositionX(), x);
    // A cancel with the finger on the ready slingshot throws, as a lift there does.
    dragTo(671);
    // The finger is on the ready slingshot this time, so the cancel takes the same path as a lift
    // and the ball is thrown once.
    driver.touchCancel(0);
    EXPECT_EQ(effectPlays("SlingThrow.mp3"), 1);
    EXPECT_FALSE(booth->isSlingDragging());
}

TEST_F(BucketBallTest, WithoutItsShapeFileTheBucketsHaveNoWallsAndTheBoothPlaysOn) {
    // One text is no property list at all, the other starts like one but breaks off. Both must
    // lead to the same result.
    for (const char* content : {"not a property list", "<plist><dict><key>metadata</key>"}) {
        SCOPED_TRACE(content);
        freshProcess();
        launch();
        dataFolder().write(Booth::kShapeFile, content);
        // The data folder comes first in the search order, so the broken file is found before the
        // good one among the assets. This has to be set before the scene is built, which is why
        // openBucketBall is not used here.
        Files::get().setSearchPaths({dataFolder().path(), game_test::assetsFolder()});
        setBalance(12);
        clearRecords();
        Director::get().replaceStack(createLevelScene(8));
        driver.frames(1);
        booth = top<Booth>();
        ASSERT_NE(booth, nullptr);
        for (int k = 1; k <= Booth::kBuckets; ++k) EXPECT_EQ(bodyOf(booth->getBucketFront(k)), nullptr) << k;
        // Logged once for the booth and not once for each of the four buckets.
        EXPECT_EQ(logLinesWith("the buckets have no walls"), 1);
        payAndPlay();
        throwFrom(671, 3);
        EXPECT_TRUE(untilBack()) << "the sensors still catch the ball, or it falls to the bottom";
        // This drop is 23 off bucket 1's x of 277. Where it ends up is left open, and only the
        // slingshot's return is required.
        throwFrom(300, 1);
        EXPECT_TRUE(untilBack());
    }
}

}  // namespace
