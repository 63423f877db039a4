// The ball throw: the payment, the start button with the countdown, rails and rack, picking and throwing
// (back into the rack, lobbed, flung), the hit test of the last picked ball, the rails' wraps and power
// toys, the coins of a hit and of a power toy, the 25 balls of a payment, and a held ball let go by a
// cancelled touch.
#include <climits>
#include <string>

#include "engine/effects/particle_system.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/booths/BallThrowToy_View.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

// Frames from the first press: the countdown, the rails, the rack up, play (input on).
constexpr int kCountdown = 30, kRails = 408, kRackUp = 468, kPlay = 505;

// Runs the booth from payment to play by real taps, then lets tests pick balls and place toys by
// hand. The frame numbers above count from the press of the start button, which is why play()
// returns that frame.
class BallThrowTest : public game_test::BoothTest {
  protected:
    BallThrowToy_View* open(int coins = 12) {
        // 4 is this game's number in the level table.
        game = openBooth<BallThrowToy_View>(4, coins);
        return game;
    }
    Sprite* box() { return game->getRound().payMachine(); }
    // Taps the box and pays through the insert-coin scene, pushed 0.5 s after the tap; the frame of its pop.
    uint64_t pay() {
        driver.tapNode(box());
        // 30 frames, after which the insert-coin scene is being pushed; payAtCoinBox needs it to
        // be on its way.
        driver.seconds(0.5);
        // The push's fade has begun: this second tap on the box reaches nobody.
        return payAtCoinBox(box());
    }
    // Pays, presses the start button once it is green and steps to the first frame of play; the press's
    // frame.
    uint64_t play(int coins = 12) {
        open(coins);
        EXPECT_NE(pay(), 0u);
        // The button turns green only some time after the pop, and a tap on the red one does
        // nothing.
        driver.seconds(0.6);
        driver.tapNode(game->getStartButton());
        // The tap has already moved on one frame when it returns, so the press belongs to the
        // frame before.
        const uint64_t press = frameNow() - 1;
        toFrame(press + kPlay);
        return press;
    }
    // A point of the layer in the window (the wide-screen squeeze applies to x).
    Vec2 world(const Vec2& at) const { return game->convertToWorldSpace(at); }
    // Picks ball k (a finger down on it, one frame).
    void pick(int k) { driver.touchDown(0, TestDriver::worldCentre(game->getRackBall(k))); }
    // Picks ball k and lets it go at `to` (layer units) after one jump there (fast) or after steps of 20.
    void throwBall(int k, const Vec2& to, bool fast) {
        const Vec2 from = TestDriver::worldCentre(game->getRackBall(k));
        driver.touchDown(0, from);
        const Vec2 end = world(to);
        // How a ball flies depends on the length of the last move before the release, not on the
        // whole path. One jump makes that move long, so the ball is flung.
        if (fast) {
            driver.touchMove(0, end);
        } else {
            // The division is rounded down and one is added, so no step is longer than 20 and
            // there is at least one. A way of 130 gives 6 + 1 = 7 steps of about 18.6, short
            // enough for a lob.
            const int steps = int((end - from).length() / 20.0f) + 1;
            for (int s = 1; s <= steps; ++s)
                driver.touchMove(0, from + (end - from) * (float(s) / float(steps)));
        }
        driver.touchUp(0, end);
    }
    // Puts a rail's toy (visible, upright) where it meets the held ball after this frame's move.
    void toyOnBall(Sprite* toy, bool lower) {
        const Vec2 ball = game->getFlyingBall(game->getHeldBall())->getPosition();
        // A toy that was hit earlier is hidden and tilted, so both are undone before it can serve
        // as a target.
        toy->setVisible(true);
        toy->setRotation(0);
        // Toys move before the hit test, so the toy starts one step behind: lower toys move right
        // and begin to the left of the ball, upper toys move left and begin to its right. After
        // the move the toy sits exactly on the ball.
        toy->setPosition(ball.x + (lower ? -BallThrowToy_View::kToySpeed : BallThrowToy_View::kToySpeed),
                         ball.y);
    }

    BallThrowToy_View* game = nullptr;
};

TEST_F(BallThrowTest, APaymentMakesTheButtonReadyAndTheFirstPressRunsTheCountdownRailsAndRack) {
    // Not 0, so that the reset to 0 on opening can be seen.
    TargetValue = 3;
    open();
    EXPECT_EQ(BallThrowLevelNo, 5);
    EXPECT_EQ(IsEndlessBallThrow, 1);
    EXPECT_EQ(TargetValue, 0);
    ASSERT_TRUE(BallThroow_setting && BallThrow_Hitn && CoinObj_BallThrow);
    EXPECT_EQ(BallThroow_setting->nextSprite->getPosition(), Vec2(1094, 710));
    EXPECT_EQ(CoinObj_BallThrow->coinPanel->getPosition(), Vec2(797, 726)) << "the wallet is not moved";
    EXPECT_EQ(game->getStartButton()->getOpacity(), BallThrowToy_View::kUsed);
    driver.tapNode(game->getStartButton());
    EXPECT_FALSE(game->isStartPressed()) << "the red button does nothing";

    clearRecords();
    driver.tapNode(box());
    EXPECT_EQ(box()->getOpacity(), BallThrowToy_View::kUsed);
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    EXPECT_EQ(effectPlays("Panel Entry.mp3"), 1);
    // Right after the tap the booth is still alone; the coin scene is not pushed at once.
    EXPECT_EQ(stackDepth(), 1u);
    driver.seconds(0.5);
    EXPECT_EQ(topSceneName(), "CoinPut_View") << "pushed 0.5 s after the tap";
    const uint64_t pop = payAtCoinBox(box());
    ASSERT_NE(pop, 0u);
    // 12 coins less the price of 5.
    EXPECT_EQ(storedBalance(), 7);
    driver.seconds(0.6);
    EXPECT_EQ(game->getStartButton()->getTextureName(), "BallThrow_GreenBtn1.png");
    EXPECT_EQ(game->getStartButton()->getOpacity(), BallThrowToy_View::kReady);

    driver.tapNode(game->getStartButton());
    const uint64_t press = frameNow() - 1;
    EXPECT_EQ(game->getStartButton()->getTextureName(), "BallThrow_GreenBtn2.png");
    EXPECT_EQ(game->getStartButton()->getOpacity(), BallThrowToy_View::kUsed);
    toFrame(press + kCountdown);
    EXPECT_EQ(lastEffectFrame("3.mp3"), press + kCountdown);
    // Input stays off from the countdown until frame kPlay, so no ball can be picked while the
    // rack is still rising.
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    // The frame before the rails start at 6.8 s (408 frames): toys hidden and the update not yet
    // scheduled. Checking both sides of the edge fixes the exact frame.
    toFrame(press + kRails - 1);
    EXPECT_FALSE(game->getUpperToy(0)->isVisible());
    EXPECT_FALSE(game->isUpdateScheduled());
    toFrame(press + kRails);
    for (int i = 0; i < BallThrowToy_View::kToys; ++i) {
        EXPECT_TRUE(game->getUpperToy(i)->isVisible());
        EXPECT_TRUE(game->getLowerToy(i)->isVisible());
    }
    for (SkeletonAnimation* track : {game->getUpperTrack(), game->getLowerTrack()}) {
        EXPECT_EQ(track->getCurrentAnimationName(0), "Animation");
        EXPECT_TRUE(track->isLooping(0));
        EXPECT_FLOAT_EQ(track->getTimeScale(), 0.5f);
    }
    EXPECT_EQ(game->getUpperTrack()->getScaleX(), -1.0f) << "the upper belt runs the other way";
    // The rack arrives 60 frames, one second, after the rails start, and is still on its way one
    // frame earlier.
    toFrame(press + kRackUp - 1);
    EXPECT_NE(game->getBallRack()->getPosition(), BallThrowToy_View::kRackUp);
    toFrame(press + kRackUp);
    EXPECT_EQ(game->getBallRack()->getPosition(), BallThrowToy_View::kRackUp);
    for (int k = 1; k <= BallThrowToy_View::kBalls; ++k)
        EXPECT_EQ(game->getRackBall(k)->getOpacity(), BallThrowToy_View::kReady);
    toFrame(press + kPlay);
    EXPECT_TRUE(Director::get().getInput().isEnabled());
    EXPECT_EQ(game->getStartButton()->getTextureName(), "BallThrow_RedBtn.png");
}

TEST_F(BallThrowTest, ABallLetGoLowComesBackAndOneLetGoSlowlyIsLobbedToTheLowerRail) {
    play();
    // The height of the release decides first: at y = 300 or below the ball goes back, so 300
    // itself belongs to the rack. Above that, a slow release lands at the same x but at y = 400,
    // while a fast one lands where the finger let go.
    struct Case {
        const char* what;
        Vec2 release;  // layer units
        bool fast;
        bool thrown;
        Vec2 lands;  // where the ball is 0.5 s after the release
    } cases[] = {
        {"low", {332, 250}, true, false, {}},
        {"on the line", {332, 300}, true, false, {}},
        {"slow", {450, 520}, false, true, {450, 400}},
        {"flung", {600, 650}, true, true, {600, 650}},
    };
    int thrown = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A ball that went back is picked again, so the first three cases all use ball 1 and the
        // fling uses ball 2.
        const int k = thrown + 1;
        throwBall(k, c.release, c.fast);
        EXPECT_FALSE(game->isBallHeld());
        EXPECT_EQ(game->getBallsThrown(), thrown + (c.thrown ? 1 : 0));
        if (!c.thrown) {
            EXPECT_TRUE(game->getRackBall(k)->isVisible()) << "back in the rack";
            EXPECT_EQ(game->getRackBall(k)->getOpacity(), BallThrowToy_View::kReady);
            EXPECT_FALSE(game->getFlyingBall(k)->isVisible());
            continue;
        }
        ++thrown;
        EXPECT_FALSE(game->getRackBall(k)->isVisible());
        EXPECT_EQ(game->getRackBall(k)->getOpacity(), BallThrowToy_View::kUsed);
        driver.seconds(0.5);
        EXPECT_NEAR(game->getFlyingBall(k)->getPositionX(), c.lands.x, 0.01f);
        EXPECT_NEAR(game->getFlyingBall(k)->getPositionY(), c.lands.y, 0.01f);
        EXPECT_FLOAT_EQ(game->getFlyingBall(k)->getScale(), 0.8f);
        // 1.2 s after the release the ball has dropped 900 below its landing place: the lob from
        // 400 to -500, the fling from 650 to -250.
        driver.seconds(0.7);
        EXPECT_NEAR(game->getFlyingBall(k)->getPositionY(), c.lands.y - 900, 0.01f) << "then it falls away";
    }
    // Two of the four cases were throws; a ball that goes back makes no entry sound.
    EXPECT_EQ(effectPlays("entry_Sound.mp3"), 2);

    // A release without a move takes the length of the last move: the fling's, so the ball flies to the
    // release point.
    driver.touchDown(0, TestDriver::worldCentre(game->getRackBall(3)));
    driver.touchUp(0, world({700, 500}));
    driver.seconds(0.5);
    EXPECT_NEAR(game->getFlyingBall(3)->getPositionY(), 500, 0.01f);
}

TEST_F(BallThrowTest, OnlyTheLastPickedBallHitsAndItKnocksDownOneToyTheLowestIndexLowerRailFirst) {
    play();
    throwBall(1, {150, 700}, true);
    // Ball 1 is still on its way after ten frames of its half-second flight, so there really are
    // two balls out when ball 2 is picked.
    driver.frames(10);
    pick(2);
    ASSERT_EQ(game->getHeldBall(), 2);
    // Toys on the first ball's way hit nothing: only the held ball is tested.
    const Vec2 first = game->getFlyingBall(1)->getPosition();
    // Both rails get a toy on ball 1, so a test of the wrong ball would pay a coin from either.
    game->getLowerToy(0)->setPosition(first);
    game->getUpperToy(0)->setPosition(first);
    const int balance = storedBalance();
    driver.frames(1);
    EXPECT_EQ(storedBalance(), balance);

    // Three toys meet the held ball in the same frame. Lower toy 3 must win: over lower toy 11 by
    // its smaller index, and over upper toy 3 because the lower rail is tested first.
    toyOnBall(game->getUpperToy(3), false);
    toyOnBall(game->getLowerToy(3), true);
    toyOnBall(game->getLowerToy(11), true);
    clearRecords();
    driver.frames(1);
    // The hit index counts from 1, so the toy at index 3 reads as 4.
    EXPECT_EQ(game->getHitToyIndex(), 4);
    EXPECT_EQ(effectPlays("ToyHit.mp3"), 1) << "one toy per ball";
    EXPECT_EQ(storedBalance(), balance + 1);
    EXPECT_EQ(game->getFlyingBall(2)->getOpacity(), BallThrowToy_View::kUsed);
    // A knocked-down toy runs an action; none on the other two means that they were left standing.
    EXPECT_EQ(game->getUpperToy(3)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(game->getLowerToy(11)->getNumberOfRunningActions(), 0u);
    driver.frames(30);
    EXPECT_FLOAT_EQ(game->getLowerToy(3)->getRotation(), -80.0f);
    EXPECT_FALSE(game->getLowerToy(3)->isVisible()) << "knocked down and hidden";
    EXPECT_TRUE(game->getLowerToy(11)->isVisible());
    EXPECT_EQ(effectPlays("ToyHit.mp3"), 1) << "a ball that has hit hits no more";
    driver.touchUp(0, TestDriver::worldCentre(game->getRackBall(2)));
}

TEST_F(BallThrowTest, TheRailsWrapAtTheirSpacingAndTheSeventhCountedWrapMakesAPowerToy) {
    play();
    // 97 frames of rails so far: upper toys 0 and 1 have wrapped once, no lower toy yet.
    EXPECT_EQ(game->getUpperWrapCount(), 1);
    // Two upper toys have wrapped but the count is 1, because the wrap of toy 0 is never counted.
    EXPECT_EQ(game->getLowerWrapCount(), 0);
    // Steps until the toy has wrapped round (jumped back against its rail's way).
    auto untilWrapped = [this](const Sprite* toy, bool upper) {
        // The limit turns a rail that stands still into a failure instead of an endless loop.
        for (int n = 0; n < 2000; ++n) {
            const float x = toy->getPositionX();
            driver.frames(1);
            // A rail moves its toys one way, so a step the other way can only be the wrap. Upper
            // toys move left, hence a growing x; lower toys move right, hence a shrinking one.
            if (upper ? toy->getPositionX() > x : toy->getPositionX() < x) return;
        }
        ADD_FAILURE() << "the toy never wrapped";
    };
    // A knocked-down toy comes back upright when it wraps, 242.4 behind its neighbour.
    Sprite* upper2 = game->getUpperToy(2);
    // Puts the toy in the state that a hit leaves behind, hidden and turned by -80, without having
    // to throw a ball.
    upper2->setVisible(false);
    upper2->setRotation(-80.0f);
    untilWrapped(upper2, true);
    EXPECT_TRUE(upper2->isVisible());
    EXPECT_EQ(upper2->getRotation(), 0.0f);
    EXPECT_EQ(upper2->getOpacity(), BallThrowToy_View::kReady);
    EXPECT_NEAR(upper2->getPositionX() - game->getUpperToy(1)->getPositionX(), 242.4f, 1e-3f);
    EXPECT_EQ(game->getUpperWrapCount(), 2);
    // Toys 3 to 6 add four to the count of 2 and make it 6, so toy 7 is the seventh.
    for (int i = 3; i <= 6; ++i) untilWrapped(game->getUpperToy(i), true);
    EXPECT_EQ(game->getUpperWrapCount(), 6);
    untilWrapped(game->getUpperToy(7), true);
    EXPECT_EQ(game->getUpperWrapCount(), 0) << "the seventh counted wrap starts the count again";
    EXPECT_EQ(game->getUpperToy(7)->getName(), BallThrowToy_View::kPowerUp);
    EXPECT_EQ(game->getUpperToy(7)->getTextureName(), BallThrowToy_View::kPowerPicture);
    // Only the seventh may change; the six counted before it keep their empty name and their
    // ordinary picture.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(game->getUpperToy(i)->getName(), "");
        EXPECT_NE(game->getUpperToy(i)->getTextureName(), BallThrowToy_View::kPowerPicture);
    }
    // The lower rail runs the other way, with its own count: toys 1 to 5 have wrapped by now.
    EXPECT_EQ(game->getLowerWrapCount(), 5);
    // Toy 6 brings the lower count to 6, and toy 7 brings it to 7, which resets it and makes the
    // power toy.
    untilWrapped(game->getLowerToy(6), false);
    untilWrapped(game->getLowerToy(7), false);
    EXPECT_EQ(game->getLowerWrapCount(), 0);
    EXPECT_EQ(game->getLowerToy(7)->getName(), BallThrowToy_View::kPowerDown);
    // Negative because lower toys queue to the left: the wrapped toy stands 242.4 to the left of
    // its neighbour.
    EXPECT_NEAR(game->getLowerToy(7)->getPositionX() - game->getLowerToy(6)->getPositionX(), -242.4f, 1e-3f);

    // Toy 0 lines up 248 behind toy 13 (which has not moved yet that frame), keeps its name and is not
    // counted.
    untilWrapped(game->getUpperToy(13), true);
    // Toys 8 to 13 have brought the count from 0 to 6. If toy 0 were counted it would be the
    // seventh and become a power toy, which its empty name below rules out.
    const int counted = game->getUpperWrapCount();
    untilWrapped(game->getUpperToy(0), true);
    EXPECT_NEAR(game->getUpperToy(0)->getPositionX() - game->getUpperToy(13)->getPositionX(), 248.0f, 1e-3f);
    EXPECT_EQ(game->getUpperToy(0)->getName(), "");
    EXPECT_EQ(game->getUpperWrapCount(), counted);
}

TEST_F(BallThrowTest, AHitPaysOneAtOnceAndAPowerToyFiveMoreLaterWithoutACoinIcon) {
    play();
    // Icons that are there before the hit count as well, so the checks compare with this number
    // and not with 0 or 1.
    const int icons = int(game_test::nodesShowing("PanelCoinIcon.png").size());
    pick(1);
    toyOnBall(game->getLowerToy(2), true);
    const int balance = storedBalance();
    const long long counted = countedCoins();
    clearRecords();
    // The toy moves onto the ball, is hit and is paid for within this one frame, which the delays
    // below count from.
    driver.frames(1);
    const uint64_t hit = frameNow();
    EXPECT_EQ(storedBalance(), balance + 1);
    EXPECT_EQ(TotalCoin, balance + 1);
    EXPECT_EQ(countedCoins(), counted + 1);
    EXPECT_EQ(effectPlays("ToyHit.mp3"), 1);
    EXPECT_EQ(int(game_test::nodesShowing("PanelCoinIcon.png").size()), icons + 1) << "a coin icon flies";
    ASSERT_NE(game->getHitBurst(), nullptr);
    EXPECT_TRUE(game->getHitBurst()->isActive());
    toFrame(hit + 30);
    EXPECT_EQ(lastEffectFrame("Coin Collect.mp3"), hit + 30);
    toFrame(hit + 78);
    // The coin is stored in the frame of the hit, but the label is checked only 78 frames later,
    // when the flying icon's run is over.
    EXPECT_EQ(CoinObj_BallThrow->getBalanceLabel()->getString(), std::to_string(balance + 1));
    driver.touchUp(0, TestDriver::worldCentre(game->getRackBall(1)));

    pick(2);
    Sprite* power = game->getLowerToy(13);
    // Lower toy 13 is a power toy from the start of play, so no wraps are needed first.
    ASSERT_EQ(power->getName(), BallThrowToy_View::kPowerDown);
    toyOnBall(power, true);
    driver.frames(1);
    const uint64_t powerHit = frameNow();
    // The ordinary hit's coin and the power toy's first one. The icon of the first hit has gone
    // again, so the number is back at the start value.
    EXPECT_EQ(storedBalance(), balance + 2) << "1 at once";
    EXPECT_FALSE(power->isVisible()) << "the power toy goes at once";
    EXPECT_EQ(int(game_test::nodesShowing("PanelCoinIcon.png").size()), icons) << "no coin icon";
    EXPECT_EQ(effectPlays("ToyHit.mp3"), 2);
    toFrame(powerHit + 54);
    EXPECT_EQ(lastEffectFrame("MatukiBlast.mp3"), powerHit + 54);
    // One frame before the 1.3 s (78 frames) are up the five coins must still be missing.
    toFrame(powerHit + 77);
    EXPECT_EQ(storedBalance(), balance + 2);
    toFrame(powerHit + 78);
    // 1 for the ordinary hit, 1 for the power toy and its 5 later ones.
    EXPECT_EQ(storedBalance(), balance + 7) << "5 more 1.3 s later";
    EXPECT_EQ(countedCoins(), counted + 7);
    EXPECT_EQ(CoinObj_BallThrow->getBalanceLabel()->getString(), std::to_string(balance + 7));
    driver.touchUp(0, TestDriver::worldCentre(game->getRackBall(2)));
}

TEST_F(BallThrowTest, TwoPowerToysInsideTheDelayPayFiveEach) {
    play();
    const int balance = storedBalance();
    pick(1);
    Sprite* lower = game->getLowerToy(13);
    ASSERT_EQ(lower->getName(), BallThrowToy_View::kPowerDown);
    toyOnBall(lower, true);
    driver.frames(1);
    driver.touchUp(0, TestDriver::worldCentre(game->getRackBall(1)));
    // The second hit comes about half a second after the first, so both 1.3 s delays run at the
    // same time. A single shared timer or amount would lose one of the two fives.
    driver.seconds(0.5);
    pick(2);
    Sprite* upper = game->getUpperToy(13);
    ASSERT_EQ(upper->getName(), BallThrowToy_View::kPowerUp);
    toyOnBall(upper, false);
    driver.frames(1);
    const uint64_t second = frameNow();
    driver.touchUp(0, TestDriver::worldCentre(game->getRackBall(2)));
    EXPECT_EQ(storedBalance(), balance + 2) << "1 at once for each";
    toFrame(second + 78);
    // Two power toys at 1 + 5 each. By now the first toy's delay has run out too, as it started
    // earlier.
    EXPECT_EQ(storedBalance(), balance + 12) << "neither power toy's five is lost";
    EXPECT_EQ(CoinObj_BallThrow->getBalanceLabel()->getString(), std::to_string(balance + 12));
    // Longer than a whole delay, so a payment that was started twice would have arrived.
    driver.seconds(2.0);
    EXPECT_EQ(storedBalance(), balance + 12) << "and none is paid twice";
}

TEST_F(BallThrowTest, APowerToysFiveArePaidWhenTheChildLeavesInsideTheDelay) {
    // The next sprite, and the quit popup's Yes (the booth stands still beneath the popup), both well inside
    // the 1.3 s.
    for (bool throughQuitPopup : {false, true}) {
        SCOPED_TRACE(throughQuitPopup ? "quit popup" : "next sprite");
        // Each way out starts from its own fresh wallet and booth, so the sums below do not add up
        // over the two turns.
        freshProcess();
        play();
        const int balance = storedBalance();
        const long long counted = countedCoins();
        pick(1);
        Sprite* power = game->getLowerToy(13);
        ASSERT_EQ(power->getName(), BallThrowToy_View::kPowerDown);
        toyOnBall(power, true);
        driver.frames(1);
        driver.touchUp(0, TestDriver::worldCentre(game->getRackBall(1)));
        ASSERT_EQ(storedBalance(), balance + 1);
        // 18 frames after the hit, with 60 of the 78 still to go: the five coins are owed but not
        // paid when the child leaves.
        driver.seconds(0.3);
        ASSERT_EQ(leaveBooth(BallThroow_setting, throughQuitPopup),
                  throughQuitPopup ? "LevelScreenScroll" : "LoadingScreen_Complete");
        EXPECT_EQ(CoinObj_BallThrow, nullptr) << "the booth has gone";
        // 1 paid at the hit and 5 paid because the booth closes, whose timer can no longer do it.
        EXPECT_EQ(storedBalance(), balance + 6) << "the five the power toy owed are not lost";
        EXPECT_EQ(TotalCoin, balance + 6);
        EXPECT_EQ(countedCoins(), counted + 6);
        // Past the moment when the original delay would have ended, so a timer that outlived the
        // booth would show as a second five.
        driver.seconds(2.0);
        EXPECT_EQ(storedBalance(), balance + 6) << "and paid once";
    }
}

TEST_F(BallThrowTest, APaymentGivesTwentyFiveBallsThenTheBoxTakesTheNextOne) {
    const uint64_t press = play();
    // The first rack came up in play(). Each later one needs a press of the button but no new
    // payment.
    for (int rack = 1; rack <= BallThrowToy_View::kRacksPerPayment; ++rack) {
        SCOPED_TRACE(rack);
        if (rack > 1) {
            EXPECT_EQ(game->getStartButton()->getOpacity(), BallThrowToy_View::kReady);
            EXPECT_EQ(game->getBallRack()->getPosition(), BallThrowToy_View::kRackDown);
            driver.tapNode(game->getStartButton());
            // A countdown would take until frame 505 after the press; 1.4 s is 84 frames, enough
            // for the rack alone.
            driver.seconds(1.4);
            EXPECT_EQ(game->getBallRack()->getPosition(), BallThrowToy_View::kRackUp) << "no countdown again";
        }
        for (int k = 1; k <= BallThrowToy_View::kBalls; ++k) {
            // The box must refuse payment until the last ball of the last rack has gone, so it is
            // checked before each throw.
            EXPECT_EQ(box()->getOpacity(), BallThrowToy_View::kUsed);
            // The release points run from x = 320 for ball 1 in steps of 120, at y = 700, far
            // above the line at 300, so each ball counts as thrown.
            throwBall(k, {200.0f + 120.0f * float(k), 700}, true);
            driver.frames(6);
        }
        // The count starts again with each empty rack, so it tells the balls of the present rack
        // and not of the payment.
        EXPECT_EQ(game->getBallsThrown(), 0);
        driver.seconds(0.6);
    }
    driver.seconds(0.3);
    EXPECT_EQ(effectPlays("entry_Sound.mp3"), 25);
    EXPECT_EQ(effectPlays("3.mp3"), 1);
    // The countdown sound still dates from the first press, so none of the later racks has played
    // it.
    EXPECT_EQ(lastEffectFrame("3.mp3"), press + kCountdown);
    EXPECT_EQ(box()->getOpacity(), BallThrowToy_View::kReady) << "the box takes the next payment";
    EXPECT_EQ(game->getStartButton()->getOpacity(), BallThrowToy_View::kUsed);
    EXPECT_EQ(game->getStartButton()->getTextureName(), "BallThrow_RedBtn.png");
    EXPECT_EQ(BallThrow_Hitn->getHand()->getPosition(), box()->getPosition());
    EXPECT_EQ(game->getRacksUsed(), 0);
    const float x = game->getUpperToy(5)->getPositionX();
    driver.frames(1);
    EXPECT_NE(game->getUpperToy(5)->getPositionX(), x) << "the rails run on";

    // Short of coins for the next payment: the message and the level-select list.
    driver.seconds(2);
    // One coin less than the price, as a payment costs 5.
    setBalance(4);
    driver.tapNode(box());
    driver.seconds(0.6);
    EXPECT_EQ(game_test::messageBoxes(), std::vector<std::string>{"Popup: Coin Not Available 😥😥😥😥"});
    driver.seconds(2.1);
    EXPECT_EQ(topSceneName(), "LevelScreenScroll");
}

TEST_F(BallThrowTest, ACancelledTouchLetsTheHeldBallGoAsALiftedFingerDoes) {
    play();
    struct Case {
        const char* what;
        int ball;
        Vec2 at;
        bool thrown;
    } cases[] = {{"above the line", 3, {500, 560}, true}, {"below it", 5, {500, 260}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count carries over from the first case to the second, so the expected values are
        // taken relative to it.
        const int thrown = game->getBallsThrown();
        pick(c.ball);
        ASSERT_TRUE(game->isBallHeld());
        driver.touchMove(0, world(c.at));
        // A cancel is given no point, so the ball's place after the last move decides: 560 is
        // above the line at 300 and is thrown, 260 is below it and goes back.
        driver.touchCancel(0);
        EXPECT_FALSE(game->isBallHeld());
        EXPECT_EQ(game->getBallsThrown(), thrown + (c.thrown ? 1 : 0));
        EXPECT_EQ(game->getRackBall(c.ball)->isVisible(), !c.thrown);
        pick(4);
        EXPECT_TRUE(game->isBallHeld()) << "the next ball can be picked";
        EXPECT_EQ(game->getHeldBall(), 4);
        // Let go over its place in the rack, ball 4 goes back and can be picked again in the
        // second case.
        driver.touchUp(0, TestDriver::worldCentre(game->getRackBall(4)));
    }
}

TEST_F(BallThrowTest, HitsOnABalanceAtTheIntLimitKeepTheLimitAndTheirBurstsLeave) {
    play();
    // Taken before the first hit, as the measure for the bursts at the end.
    const size_t children = game->getChildrenCount();
    // One more coin would overflow an int, which is undefined behaviour in C++, so the sum has to
    // be capped before it is stored.
    setBalance(INT_MAX);
    pick(1);
    toyOnBall(game->getLowerToy(2), true);
    driver.frames(1);
    EXPECT_EQ(storedBalance(), INT_MAX);
    EXPECT_EQ(TotalCoin, INT_MAX);
    driver.touchUp(0, TestDriver::worldCentre(game->getRackBall(1)));
    pick(2);
    Sprite* power = game->getLowerToy(13);
    ASSERT_EQ(power->getName(), BallThrowToy_View::kPowerDown);
    toyOnBall(power, true);
    driver.frames(1);
    driver.touchUp(0, TestDriver::worldCentre(game->getRackBall(2)));
    // Past the 1.3 s delay, so the five later coins have also been added to a wallet that is
    // already full.
    driver.seconds(1.5);
    EXPECT_EQ(storedBalance(), INT_MAX) << "the power toy's five more stop at the limit";
    EXPECT_EQ(TotalCoin, INT_MAX);
    driver.seconds(6.0);
    // Each hit adds a burst to the layer, so played-out bursts that stayed would pile up over a
    // long game. The allowance of 2 leaves room for children unrelated to that.
    EXPECT_LE(game->getChildrenCount(), children + 2) << "played-out bursts leave the layer";
}

}  // namespace
