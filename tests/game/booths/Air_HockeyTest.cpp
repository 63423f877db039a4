// Air hockey: the coin board's own pay step, the match clock, the results and their pay, the goal areas,
// the computer's pause and charges, the grab through a mouse joint and its end by a lifted finger or a
// cancelled touch, and the centre line that only the mallets meet.
#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "game/booths/Air_Hockey.h"
#include "game/shared/CoinManage.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

// Drives a match frame by frame at 60 frames a second. Box2D bodies are placed in metres and the
// booth layer in design units, kPtm units to the metre, so the helpers convert between the two.
// Tests move the bodies directly instead of waiting for play to bring them to a place.
class AirHockeyTest : public game_test::BoothTest {
  protected:
    Air_Hockey* open(int coins = 12) {
        // 9 is Air_Hockey's number in the level table.
        hockey = openBooth<Air_Hockey>(9, coins);
        return hockey;
    }
    Sprite* board() { return hockey->getRound().payMachine(); }
    // Pays and steps to the match's first frame; the frame of the insert-coin scene's pop.
    uint64_t play(int coins = 12) {
        open(coins);
        const uint64_t pop = payAtCoinBox(board());
        EXPECT_NE(pop, 0u);
        // Play starts half a second, 30 frames, after the pop. Second n of the match therefore
        // falls on frame pop + 30 + 60 * n, which the clock and result tests count from.
        toFrame(pop + 30);
        EXPECT_EQ(board()->getOpacity(), Air_Hockey::kPlaying);
        return pop;
    }
    // A point of the booth layer (design units) in the window, and a body's place as one.
    Vec2 world(const Vec2& at) const { return hockey->convertToWorldSpace(at); }
    Vec2 worldOf(const b2Body* body) const {
        return world(
            Vec2(body->GetPosition().x * Air_Hockey::kPtm, body->GetPosition().y * Air_Hockey::kPtm));
    }
    // Puts the puck at (x, y) m at rest and steps one frame; the goals that frame scored (child, computer).
    std::pair<int, int> puckAt(float x, float y) {
        // The scores are read before the step, so the pair returned holds just the goals of that
        // one frame, whatever was scored before.
        const int user = hockey->getUserScore(), computer = hockey->getComputerScore();
        b2Body* puck = hockey->getPuckBody();
        puck->SetTransform(b2Vec2(x, y), 0.0f);
        // Without this the puck would keep its old speed and could leave the chosen point during
        // the step.
        puck->SetLinearVelocity(b2Vec2_zero);
        driver.frames(1);
        return {hockey->getUserScore() - user, hockey->getComputerScore() - computer};
    }
    // Waits for the serve after a goal (0.4 s), then holds the computer still so that nothing else scores.
    void afterServe() {
        // 0.4 s is 24 frames; 26 leaves two to spare, so the puck is back in play when this
        // returns.
        driver.frames(26);
        // Some serves send the computer off at full speed, and its mallet could then strike the
        // puck a test puts down next.
        hockey->getComputerBody()->SetLinearVelocity(b2Vec2_zero);
    }
    // Counts the joints of the whole world, the puck's two as well as the drag joint.
    int joints() const { return hockey->getWorld()->GetJointCount(); }

    Air_Hockey* hockey = nullptr;
};

TEST_F(AirHockeyTest, ShortOfCoinsTheBoardStaysUnpaidWithoutATapSound) {
    // One coin short: a payment takes 5, as the next test shows when 10 coins become 5.
    open(4);
    clearRecords();
    driver.tapNode(board());
    EXPECT_EQ(game_test::messageBoxes(), std::vector<std::string>{"Popup: Coin Not Available 😥😥😥😥"});
    EXPECT_EQ(board()->getOpacity(), Air_Hockey::kUnpaid);
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    driver.seconds(2.1);
    EXPECT_EQ(topSceneName(), "LevelScreenScroll");
    EXPECT_EQ(storedBalance(), 4);
}

TEST_F(AirHockeyTest, TheInsertCoinSceneComesAtOnceAndTheClockRunsTwoMinutesFromHalfASecondAfterItsPop) {
    // Any value but 0 will do, since a reset to 0 would then show.
    TargetValue = 7;
    open(10);
    EXPECT_EQ(TargetValue, 7) << "the match keeps the score it finds";
    EXPECT_EQ(how_open, 1);
    ASSERT_TRUE(Air_Hockey_btn && Air_Hockey_Hand && Air_Hockey_Coin);
    EXPECT_EQ(Air_Hockey_Coin->getPosition(), Vec2(90, -7)) << "the whole wallet moves";
    EXPECT_EQ(Air_Hockey_btn->nextSprite->getPosition(), Vec2(-70, 380));
    // The opening text has a one-digit minute, while each tick writes two: after 1 s it reads
    // 01:59, not 1:59.
    EXPECT_EQ(hockey->getClockLabel()->getString(), "2:00");

    driver.tapNode(board());
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_FALSE(Director::get().isTransitionRunning()) << "no fade";
    EXPECT_EQ(board()->getOpacity(), Air_Hockey::kPaid);
    const uint64_t pop = payAtCoinBox(board());
    ASSERT_NE(pop, 0u);
    EXPECT_EQ(storedBalance(), 5);
    toFrame(pop + 29);
    EXPECT_EQ(board()->getOpacity(), Air_Hockey::kPaid);
    toFrame(pop + 30);
    EXPECT_EQ(board()->getOpacity(), Air_Hockey::kPlaying);
    const struct {
        int seconds;
        const char* label;
    } ticks[] = {{1, "01:59"}, {61, "00:59"}, {119, "00:01"}, {120, "00:00"}};
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.label);
        // Stops one frame before the tick, where the label must still differ, then steps once. For
        // 61 s that is frame pop + 30 + 3659, then 3660, so a clock that is one frame early or
        // late fails.
        toFrame(pop + 30 + uint64_t(t.seconds) * 60 - 1);
        EXPECT_NE(hockey->getClockLabel()->getString(), t.label);
        driver.frames(1);
        EXPECT_EQ(hockey->getClockLabel()->getString(), t.label);
    }
    EXPECT_EQ(hockey->getSecondsLeft(), 0);
    // Three more ticks would be due in this time, and a clock that ran on would go below zero.
    driver.seconds(3);
    EXPECT_EQ(hockey->getClockLabel()->getString(), "00:00") << "the clock stops at 0";
}

TEST_F(AirHockeyTest, TheResultGoesByTheScoreAndOnlyAWinPaysOneCoinPerGoal) {
    // shown is the higher of the two scores, paid is what reaches the wallet. They differ on a
    // defeat: at 1 to 4 the popup shows 4 and nothing is paid.
    struct Case {
        int user, computer;
        const char* title;
        int shown, paid;
    } cases[] = {{0, 0, "CM_Draw.png", 0, 0}, {3, 1, "CM_win.png", 3, 3}, {1, 4, "CM_GameOver.png", 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case pays and plays a whole match, so it must not inherit the wallet or scene of
        // the case before.
        freshProcess();
        const uint64_t pop = play(12);
        for (int k = 0; k < c.user; ++k) {
            // (3, 12) lies in the computer's mouth and (31, 22) past the child's end. Each goal
            // needs its own serve, because play stops in between.
            ASSERT_EQ(puckAt(3, 12).first, 1);
            afterServe();
        }
        for (int k = 0; k < c.computer; ++k) {
            ASSERT_EQ(puckAt(31, 22).second, 1);
            afterServe();
        }
        EXPECT_EQ(hockey->getUserScoreLabel()->getString(), std::to_string(c.user));
        EXPECT_EQ(hockey->getComputerScoreLabel()->getString(), std::to_string(c.computer));
        // Read after the entry payment, so it is 12 - 5 = 7 here; the 3 to 1 win must bring it to
        // 10.
        const int balance = storedBalance();
        // 120 s of 60 frames after the first frame of play: the frame in which the clock reaches
        // 0.
        toFrame(pop + 30 + 120 * 60);
        EXPECT_EQ(storedBalance(), balance + c.paid) << "paid in the frame of the result";
        driver.seconds(1.5);
        ASSERT_NE(Air_Hockey_Coin->getPopupTitle(), nullptr);
        EXPECT_EQ(Air_Hockey_Coin->getPopupTitle()->getTextureName(), c.title);
        EXPECT_EQ(std::stoi(Air_Hockey_Coin->getPopupCoinsLabel()->getString()), c.shown);
        // Checked again once the popup is up, so a second payment made with the popup would be
        // caught.
        EXPECT_EQ(storedBalance(), balance + c.paid);
    }
}

TEST_F(AirHockeyTest, APuckInTheComputersMouthOrOnItsMarkerScoresForTheChildOnePastTheEndForTheComputer) {
    play();
    // Places are in metres, and user and computer are the goals expected from the single frame
    // that puckAt steps.
    struct Case {
        float x, y;
        int user, computer;
    } cases[] = {
        {3.0f, 12.0f, 1, 0},   // in the mouth
        {3.5f, 10.0f, 1, 0},   // its lower edge
        {4.2f, 13.2f, 1, 0},   // right of the mouth, but on the marker
        {3.2f, 8.0f, 0, 0},    // beside the mouth, off the marker
        {16.0f, 12.0f, 0, 0},  // mid-table
        {28.3f, 12.0f, 0, 0},  // short of the child's end
        {30.5f, 12.0f, 0, 1},  // through the child's mouth
        {31.0f, 22.0f, 0, 1},  // past the end, whatever the height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // A puck put next to the computer's mallet is struck: its pause ends before the next case.
        for (int i = 0; i < 80 && hockey->getStrikePause()->getNumberOfRunningActions() > 0; ++i)
            driver.frames(1);
        const std::pair<int, int> scored = puckAt(c.x, c.y);
        EXPECT_EQ(scored.first, c.user);
        EXPECT_EQ(scored.second, c.computer);
        if (c.user + c.computer > 0) {
            EXPECT_FALSE(hockey->isUpdateScheduled()) << "play stops for the serve";
            // Box2D does not move a static body, so the puck cannot drift or be struck between the
            // goal and the serve.
            EXPECT_EQ(hockey->getPuckBody()->GetType(), b2_staticBody);
            afterServe();
            EXPECT_TRUE(hockey->isUpdateScheduled());
            EXPECT_EQ(hockey->getPuck()->getPosition(), Air_Hockey::kPuckStart);
        } else {
            // Without a goal no serve resets the table, so the puck and the computer's mallet are
            // put back by hand. Otherwise the next case would start from wherever this one left
            // them.
            puckAt(Air_Hockey::kPuckStart.x / 32, Air_Hockey::kPuckStart.y / 32);
            // The mallet's place in metres: 177 / 32 = 5.53 and 354 / 32 = 11.06.
            hockey->getComputerBody()->SetTransform(b2Vec2(177.0f / 32, 354.0f / 32), 0.0f);
            hockey->getComputerBody()->SetLinearVelocity(b2Vec2_zero);
        }
    }
    // Three of the cases are goals for the child and two for the computer: five score sounds, but
    // three cheers.
    EXPECT_EQ(effectPlays("score.mp3"), 5);
    EXPECT_EQ(effectPlays("cheer sound.mp3"), 3) << "the child's goals are cheered";
}

TEST_F(AirHockeyTest, AfterAStrikeTheComputerWaitsAndAGoalCountsOnlyWhenThePauseIsOver) {
    play();
    // The puck put on the computer's mallet: the strike.
    const b2Vec2 mallet = hockey->getComputerBody()->GetPosition();
    // 1.5 m to the right of the mallet's centre is near enough for the two to touch in the step.
    puckAt(mallet.x + 1.5f, mallet.y);
    ASSERT_GT(hockey->getStrikePause()->getNumberOfRunningActions(), 0u);
    // Only the size is checked, since the strike may send the puck either way along x.
    EXPECT_FLOAT_EQ(std::fabs(hockey->getPuckBody()->GetLinearVelocity().x), 50.0f);
    int waited = 0;
    while (hockey->getUserScore() == 0 && waited < 100) {
        ++waited;
        // The puck is put in the mouth again before each frame, so the one thing that can hold the
        // goal back is the pause. 1.2 s at 60 frames a second is 72 turns; the limit of 100 ends
        // the loop if no goal ever comes.
        puckAt(3, 12);
    }
    EXPECT_EQ(hockey->getUserScore(), 1);
    EXPECT_NEAR(waited, 72, 1) << "the goal waits out the 1.2 s pause";
}

TEST_F(AirHockeyTest, EverySecondServeTheComputerChargesAndItKeepsItsVelocityWhileThePuckIsRightOfItsHalf) {
    play();
    for (int goal = 1; goal <= 3; ++goal) {
        SCOPED_TRACE(goal);
        ASSERT_EQ(puckAt(3, 12).first, 1);
        const int serves = hockey->getServeCount();
        // Stops on the very frame of the serve, before later frames can change the velocity that
        // is read next. The limit of 40 frames is well past the 24 that a serve takes.
        for (int i = 0; i < 40 && hockey->getServeCount() == serves; ++i) driver.frames(1);
        ASSERT_EQ(hockey->getServeCount(), serves + 1);
        const b2Vec2 v = hockey->getComputerBody()->GetLinearVelocity();
        // The serves after goals 1 and 3 start a charge of 100 m/s along x, the one after goal 2
        // leaves the mallet at rest.
        EXPECT_EQ(v.x, goal % 2 == 1 ? 100.0f : 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        // Ends the charge, so that the mallet does not run into the puck before the next goal is
        // set up.
        hockey->getComputerBody()->SetLinearVelocity(b2Vec2_zero);
        driver.frames(10);
    }
    // The puck at the start (right of 15 m): the computer's velocity stays as it is.
    hockey->getComputerBody()->SetLinearVelocity(b2Vec2(0.5f, 0.25f));
    driver.frames(10);
    // A small velocity unlike 0 or 100 shows steering and damping alike, as either would change it
    // within the ten frames.
    EXPECT_FLOAT_EQ(hockey->getComputerBody()->GetLinearVelocity().x, 0.5f);
    EXPECT_FLOAT_EQ(hockey->getComputerBody()->GetLinearVelocity().y, 0.25f);
    // Left of it, the computer heads for the puck.
    puckAt(10, 6);
    const b2Vec2 chase = hockey->getComputerBody()->GetLinearVelocity();
    const b2Vec2 gap = hockey->getPuckBody()->GetPosition() - hockey->getComputerBody()->GetPosition();
    // The speed grows with the distance, 7 m/s for each metre: a gap of 4 m gives 28 m/s.
    EXPECT_NEAR(chase.Length(), 7.0f * gap.Length(), 0.5f);
    // The length says nothing of direction; a positive dot product means that the mallet moves
    // towards the puck.
    EXPECT_GT(b2Dot(chase, gap), 0.0f);
}

TEST_F(AirHockeyTest, TheMalletFollowsTheFingerThroughOneJointAndALiftOrACancelStopsItDead) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "lifted");
        freshProcess();
        open();
        driver.touchDown(0, worldOf(hockey->getUserBody()));
        driver.touchUp(0, worldOf(hockey->getUserBody()));
        EXPECT_EQ(hockey->getDragJoint(), nullptr) << "no grab before paying";
        // play() opens the booth again and assigns hockey anew, so nothing read from the unpaid
        // booth may be used from here on.
        play();
        clearRecords();
        driver.touchDown(0, world({860, 354}));
        ASSERT_NE(hockey->getDragJoint(), nullptr) << "a touch inside the mallet's circle grabs it";
        EXPECT_EQ(effectPlays("tap button.mp3"), 1);
        b2MouseJoint* drag = hockey->getDragJoint();
        // About 314.16, the factor in the force, stiffness and damping below: the force limit
        // comes to some 377,000.
        const float mass = hockey->getUserBody()->GetMass();
        EXPECT_NEAR(mass, 100.0f * b2_pi, 0.01f);
        EXPECT_FLOAT_EQ(drag->GetMaxForce(), 1200.0f * mass);
        // 5 Hz with a damping ratio of 0.7 on the mallet's mass.
        EXPECT_NEAR(drag->GetStiffness(), mass * 986.96f, 5.0f);
        // The angular frequency is 2 * pi * 5 = 31.416. Its square, 986.96, times the mass is the
        // stiffness, and 2 * 0.7 * 31.416 = 43.98 times the mass is the damping.
        EXPECT_NEAR(drag->GetDamping(), mass * 43.982f, 1.0f);
        EXPECT_TRUE(drag->GetCollideConnected());
        ASSERT_NE(hockey->getPuckLineJoint(), nullptr);
        ASSERT_NE(hockey->getPuckUpperJoint(), nullptr);
        // A joint with no force cannot pull the puck. It works through its flag: Box2D lets two
        // bodies pass through each other when a joint between them has collideConnected off.
        // Removing the joint as useless would make the puck bounce off the centre line.
        EXPECT_EQ(hockey->getPuckLineJoint()->GetMaxForce(), 0.0f);
        EXPECT_FALSE(hockey->getPuckLineJoint()->GetCollideConnected());
        EXPECT_TRUE(hockey->getLineBody()->IsEnabled());
        // The drag joint and the puck's two.
        EXPECT_EQ(joints(), 3);

        driver.touchDown(1, worldOf(hockey->getUserBody()));
        EXPECT_EQ(hockey->getDragJoint(), drag) << "a second finger makes no second joint";
        EXPECT_EQ(joints(), 3);
        driver.touchUp(1, worldOf(hockey->getUserBody()));
        EXPECT_EQ(hockey->getDragJoint(), nullptr) << "any lifted finger lets go";
        // Finger 0 is still down although its joint has gone; it is lifted so that the next touch
        // starts afresh.
        driver.touchUp(0, world({860, 354}));

        driver.touchDown(0, worldOf(hockey->getUserBody()));
        ASSERT_NE(hockey->getDragJoint(), nullptr);
        driver.touchMove(0, world({700, 250}));
        EXPECT_FLOAT_EQ(hockey->getDragJoint()->GetTarget().x, 700.0f / 32);
        // Five frames of pull get the mallet moving, without which the zero velocity after the
        // release would prove nothing.
        driver.frames(5);
        const b2Vec2 there = hockey->getUserBody()->GetPosition();
        if (cancel)
            driver.touchCancel(0);
        else
            driver.touchUp(0, world({700, 250}));
        EXPECT_EQ(hockey->getDragJoint(), nullptr);
        EXPECT_EQ(joints(), 2) << "the puck's two joints stay";
        EXPECT_EQ(hockey->getUserBody()->GetLinearVelocity(), b2Vec2_zero);
        driver.frames(30);
        // Half a second later it may have shifted by less than 0.2 m, so the stop is lasting and
        // not just a velocity cleared for one frame.
        EXPECT_LT((hockey->getUserBody()->GetPosition() - there).Length(), 0.2f) << "it does not glide on";
    }
}

TEST_F(AirHockeyTest, AGoalLetsTheHeldMalletGoAndAGrabOutsideTheMalletDoesNothing) {
    play();
    driver.touchDown(0, world({600, 600}));
    EXPECT_EQ(hockey->getDragJoint(), nullptr);
    driver.touchUp(0, world({600, 600}));
    driver.touchDown(0, worldOf(hockey->getUserBody()));
    ASSERT_NE(hockey->getDragJoint(), nullptr);
    // The finger stays down during the goal, so the joint's end below is the goal's doing and not
    // a release.
    ASSERT_EQ(puckAt(3, 12).first, 1);
    EXPECT_EQ(hockey->getDragJoint(), nullptr);
    EXPECT_EQ(joints(), 2);
    // The lift now finds no joint to end and must pass without harm.
    driver.touchUp(0, worldOf(hockey->getUserBody()));
}

TEST_F(AirHockeyTest, AfterTheFirstGrabThePuckPassesTheCentreLineAndTheMalletsDoNot) {
    play();
    b2Body* user = hockey->getUserBody();
    b2Body* puck = hockey->getPuckBody();
    // Before any grab the line is off: the mallet crosses.
    EXPECT_FALSE(hockey->getLineBody()->IsEnabled());
    user->SetTransform(b2Vec2(18, 6), 0.0f);
    user->SetLinearVelocity(b2Vec2(-20, 0));
    // 20 frames at 20 m/s are about 6.7 m, so a free mallet gets from x = 18 to about 11.3, well
    // past the line.
    driver.frames(20);
    EXPECT_LT(user->GetPosition().x, 15.0f);

    // Back on the child's side before the grab, since the grab switches the line on.
    user->SetTransform(b2Vec2(26, 11), 0.0f);
    user->SetLinearVelocity(b2Vec2_zero);
    driver.frames(1);
    driver.touchDown(0, worldOf(user));
    // Lifted at once: the line must stay on after the drag has ended, and no joint may hold the
    // mallet in the run below.
    driver.touchUp(0, worldOf(user));
    ASSERT_TRUE(hockey->getLineBody()->IsEnabled());
    user->SetTransform(b2Vec2(18, 6), 0.0f);
    user->SetAwake(true);
    user->SetLinearVelocity(b2Vec2(-20, 0));
    // Same x and speed as the mallet but 10 m away in y, so the two do not meet and differ only in
    // how the line treats them.
    puck->SetTransform(b2Vec2(18, 16), 0.0f);
    puck->SetLinearVelocity(b2Vec2(-20, 0));
    driver.frames(20);
    EXPECT_GT(user->GetPosition().x, 16.5f) << "the line stops the child's mallet";
    EXPECT_LT(puck->GetPosition().x, 15.0f) << "the puck passes";
}

}  // namespace
