// The coin pusher: the drop buttons and their shared cooldown, a coin's fall and landing, the toys, the fall
// lines that score a coin once and send the clock toy's bonus, the end of the round, the growing lists, and
// a booth whose shape files are missing.
#include <algorithm>

#include "engine/base/random.h"
#include "engine/files/files.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "game/booths/QV_Coin_Earn.h"
#include "game/shared/CoinCount.h"
#include "game/shared/CoinManage.h"
#include "game/shared/PhysicsShapeCache.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

// Runs the booth frame by frame, drives it with taps and scripted random draws, and reads back its
// coins, toys, sounds and balance. The fixture keeps the open booth in `pusher`, and play() takes
// it through the payment and the countdown to the point where drops are taken. A fall is staged by
// placing a sprite at or under its line and stepping one frame, so that the booth's own update
// finds it. Delays are checked in frames, 60 to the second, counted from a frameNow() read at the
// event.
constexpr int kCountdownEnd = 474;  // frames from the countdown's start to play
constexpr int kStartCoins = 15;

class CoinPusherTest : public game_test::BoothTest {
  protected:
    void open(int coins = 12) { pusher = openBooth<QV_Coin_Earn>(7, coins); }
    BoothRound& round() { return pusher->getRound(); }
    // Pays, counts down and steps to the first frame of play.
    void play() {
        // Opens with the default 12 coins, so a test that needs another balance has to call open()
        // itself and do the steps below.
        open();
        const uint64_t start = payAndStartCountdown(round().payMachine());
        ASSERT_NE(start, 0u);
        toFrame(start + kCountdownEnd);
    }
    void tapButton(int k) { driver.tapNode(pusher->getDropButton(k)); }
    // The next coin's fall (dx raw, dy raw) and, on a toy's coin, the toy's draws.
    static void scriptDrop(std::vector<uint32_t> raws) { Random::get().scriptNext(std::move(raws)); }

    // Null until open() or a test sets it, and not to be used once the booth has been left.
    QV_Coin_Earn* pusher = nullptr;
};

TEST_F(CoinPusherTest, TwoTapsWithinTheSharedCooldownDropOneCoin) {
    play();
    struct Case {
        int first, second;
    } cases[] = {{1, 3}, {2, 2}, {3, 1}};
    // Carried across the cases, since the coins stay on the table: 15 at the start, 18 after the
    // three cases, 20 at the end.
    int made = kStartCoins;
    for (const Case& c : cases) {
        // Names the case by its two buttons: 13, 22 or 31.
        SCOPED_TRACE(c.first * 10 + c.second);
        clearRecords();
        tapButton(c.first);
        EXPECT_EQ(pusher->getCoinCount(), ++made);
        EXPECT_EQ(pusher->getChosenSlot(), c.first);
        driver.seconds(0.7);
        tapButton(c.second);
        EXPECT_EQ(pusher->getCoinCount(), made) << "the second tap came within 0.8 s";
        EXPECT_EQ(effectPlays("tap button.mp3"), 1);
        // With the 0.7 s above this makes at least 0.9 s since the first tap, so the next case
        // starts with the cooldown over.
        driver.seconds(0.2);
    }
    // One drop at a time: a tap 0.8 s after the last drop is taken.
    tapButton(2);
    driver.seconds(0.8);
    tapButton(2);
    EXPECT_EQ(pusher->getCoinCount(), made + 2);
}

TEST_F(CoinPusherTest, ADroppedCoinFallsWithoutABodyAndLandsWithOne) {
    play();
    scriptDrop({10, 20});  // dx 5, dy 230
    tapButton(3);
    Sprite* coin = pusher->getCoin(kStartCoins + 1);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getTextureName(), "QV_CV_coin_1.png");
    EXPECT_EQ(getPhysicsBody(coin), nullptr);
    // Counting from the touch down, the 17 frames below end on frame 18 of the 36-frame fall, the
    // next 17 on frame 35, and one more on the landing.
    const uint64_t dropped = frameNow() - 1;  // the frame of the touch down
    driver.frames(17);
    // The fall starts at (650, 607), so half of dx 5 and dy 230 gives 652.5 and 492.
    EXPECT_NEAR(coin->getPositionX(), 652.5f, 0.01f) << "half way down its 0.6 s fall";
    EXPECT_NEAR(coin->getPositionY(), 607.0f - 115.0f, 0.01f);
    driver.frames(17);
    EXPECT_EQ(getPhysicsBody(coin), nullptr) << "still falling";
    driver.frames(1);
    EXPECT_EQ(lastEffectFrame("coin_fall.mp3"), dropped + 36);
    EXPECT_EQ(coin->getTextureName(), "QV_CV_coin_2.png");
    ASSERT_NE(getPhysicsBody(coin), nullptr);
    EXPECT_EQ(getPhysicsBody(coin)->getPositionOffset(), Vec2::ZERO);
    EXPECT_EQ(pusher->getMainTable()->getNumberOfRunningActions(), 0u) << "the table's bump is over";
}

TEST_F(CoinPusherTest, NoCoinDropsBeforeThePayOrAfterTheEndButOneBetweenThePopAndTheCountdown) {
    open();
    tapButton(1);
    EXPECT_EQ(pusher->getCoinCount(), kStartCoins) << "not paid yet";
    ASSERT_NE(payAtCoinBox(round().payMachine()), 0u);
    // No countdown sound yet: the coming tap falls between the payment and the countdown.
    EXPECT_EQ(lastEffectFrame("3.mp3"), 0u);
    tapButton(1);
    EXPECT_EQ(pusher->getCoinCount(), kStartCoins + 1) << "the box shows 254: drops are taken";

    // The buttons are marked by hand here, which tests the tag's effect apart from whatever sets
    // it in a round.
    for (int k = 1; k <= 3; ++k) pusher->getDropButton(k)->setTag(QV_Coin_Earn::kGone);
    // Longer than the 0.8 s cooldown, so only the tag can be the reason that the next tap drops
    // nothing.
    driver.seconds(1.0);
    tapButton(2);
    EXPECT_EQ(pusher->getCoinCount(), kStartCoins + 1) << "a dead button drops nothing";
}

TEST_F(CoinPusherTest, TheFifthDroppedCoinBringsAToyAndEveryTenthAfter) {
    play();
    struct Case {
        uint32_t odd;     // arc4random: odd gives the clock toy
        uint32_t number;  // else the toy 1 to 10 (raw)
        const char* picture;
    } cases[] = {{7, 0, "RZ_TV_BallThrow_Toy14.png"}, {4, 2, "RZ_TV_BallThrow_Toy4.png"}};
    int drops = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // A toy comes when the count reaches a multiple of ten. From 15 coins, four drops give 19
        // and the fifth makes 20; from 20, nine give 29 and the tenth makes 30.
        while (pusher->getCoinCount() % 10 != 9) {
            tapButton(1);
            driver.seconds(0.8);
            ++drops;
        }
        clearRecords();
        // The clock toy is settled by the odd draw alone, so its script has no number. One value
        // too many would be left over and fail the scriptedLeft() check.
        if (c.odd % 2 == 1)
            scriptDrop({5, 10, c.odd, 100, 10});
        else
            scriptDrop({5, 10, c.odd, c.number, 100, 10});
        tapButton(2);
        ++drops;
        EXPECT_EQ(drops, c.odd % 2 == 1 ? 5 : 15);
        Sprite* toy = pusher->getToy(pusher->getToyCount());
        ASSERT_NE(toy, nullptr);
        EXPECT_EQ(toy->getName(), c.picture);
        EXPECT_EQ(toy->getTextureName(), c.picture);
        EXPECT_EQ(Random::get().scriptedLeft(), 0u) << "the toy's place was drawn: (350, 206)";
        EXPECT_NEAR(toy->getPositionX(), 350.0f, 60.0f)
            << "it may shove and be shoved by the coins it lands on";
        EXPECT_FLOAT_EQ(toy->getScaleX(), 1.5f);
        EXPECT_LT(toy->getOpacity(), 10) << "it fades in";
        EXPECT_EQ(effectPlays("Popup.mp3"), 1);
        PhysicsBody* body = getPhysicsBody(toy);
        ASSERT_NE(body, nullptr) << "its body comes from the toy file under its name without .png";
        EXPECT_FALSE(body->isGravityEnabled());
        EXPECT_FALSE(body->isRotationEnabled());
        driver.seconds(1.0);
        EXPECT_EQ(toy->getOpacity(), 255);
        driver.seconds(0.8);
    }
    EXPECT_EQ(pusher->getToyCount(), 2);
}

TEST_F(CoinPusherTest, ACoinPushedToTheFallLineIsScoredOnce) {
    play();
    const int balance = storedBalance();
    Sprite* coin = pusher->getCoin(5);
    // Exactly on the line, which shows that the line itself counts as crossed.
    coin->setPosition(460, QV_Coin_Earn::kFallLine);
    clearRecords();
    driver.frames(1);
    const uint64_t crossed = frameNow();
    EXPECT_EQ(coin->getTag(), QV_Coin_Earn::kGone);
    EXPECT_EQ(coin->getLocalZOrder(), 1000);
    EXPECT_EQ(coin->getTextureName(), "QV_CV_coin_1.png");
    driver.frames(1);
    EXPECT_EQ(lastEffectFrame("put sound.mp3"), crossed + 1) << "its exit's sound starts with the move";
    // Now 65 frames after the crossing; the payment is due on the 66th, 1.1 s at 60 frames a
    // second.
    driver.frames(64);
    EXPECT_EQ(TargetValue, 0);
    driver.frames(1);
    EXPECT_EQ(TargetValue, 1) << "paid 1.1 s after the crossing";
    EXPECT_EQ(storedBalance(), balance + 1);
    EXPECT_FALSE(getPhysicsBody(coin)->isEnabled());
    // 66 + 6 = 72 frames, or 1.2 s.
    driver.frames(6);
    EXPECT_EQ(pusher->getCoin(5), nullptr) << "the slot is cleared 1.2 s after the crossing";
    // The sprite is still read through the old pointer here, so it has to outlive its slot in the
    // list.
    EXPECT_FALSE(coin->isVisible());
    EXPECT_EQ(getPhysicsBody(coin), nullptr);
    driver.seconds(2.0);
    EXPECT_EQ(TargetValue, 1);
    EXPECT_EQ(effectPlays("put sound.mp3"), 1) << "its dip below the line and back scored nothing more";
    EXPECT_EQ(effectPlays("Coin Collect.mp3"), 1) << "one coin flew to the wallet";
}

TEST_F(CoinPusherTest, ACoinThatCrossedTheLineIsPaidWhenTheChildLeavesBeforeItsScoring) {
    // The next sprite and the quit popup's Yes, each asked for 0.3 s after the crossing (both answer 0.4 s
    // after the tap), well inside the 1.1 s before the coin's payment.
    for (bool throughQuitPopup : {false, true}) {
        SCOPED_TRACE(throughQuitPopup ? "quit popup" : "next sprite");
        // Both passes must start from the same state, or the first one's coins and globals would
        // leak into the second.
        freshProcess();
        play();
        // Read after play(), so the booth's price is already taken off and only the pushed coin
        // can change it.
        const int balance = storedBalance();
        const long long counted = countedCoins();
        pusher->getCoin(5)->setPosition(460, QV_Coin_Earn::kFallLine);
        driver.frames(1);
        ASSERT_EQ(pusher->getCoin(5)->getTag(), QV_Coin_Earn::kGone);
        driver.seconds(0.3);
        ASSERT_EQ(leaveBooth(Setting_Coin_Earn, throughQuitPopup),
                  throughQuitPopup ? "LevelScreenScroll" : "LoadingScreen_Complete");
        EXPECT_EQ(Coin_Earn_View, nullptr) << "the booth has gone";
        EXPECT_EQ(storedBalance(), balance + 1) << "the coin the child pushed off is not lost";
        EXPECT_EQ(TotalCoin, balance + 1);
        EXPECT_EQ(countedCoins(), counted + 1);
        // Runs past the moment 1.1 s after the crossing, when a payment still pending would show
        // up as a second coin.
        driver.seconds(2.0);
        EXPECT_EQ(storedBalance(), balance + 1) << "and paid once";
    }
}

TEST_F(CoinPusherTest, ACoinCrossingJustBeforeTheEndIsStillPaidAfterThePopup) {
    play();
    while (round().timerBar()->getPercentage() > 0.5f) driver.frames(1);
    // At 0.03 a frame, the last 0.5 of the bar lasts about 17 frames, far less than the 66 a
    // payment takes, so the round ends in between.
    pusher->getCoin(2)->setPosition(400, 100);
    while (!round().isOver()) driver.frames(1);
    EXPECT_EQ(TargetValue, 0);
    driver.seconds(1.2);
    EXPECT_EQ(TargetValue, 1) << "a crossing within 1.1 s of the end is paid after it";
    ASSERT_NE(Coin_Earn_View->getPopupCoinsLabel(), nullptr);
    EXPECT_EQ(std::stoi(Coin_Earn_View->getPopupCoinsLabel()->getString()), 0)
        << "the popup keeps the end's figure";
    pusher->getCoin(4)->setPosition(400, 100);
    driver.seconds(2.0);
    EXPECT_EQ(TargetValue, 1) << "after the end the fall line no longer runs";
}

TEST_F(CoinPusherTest, TheClockToyAddsTheBonusOnceTwoAndAHalfSecondsAfterItFalls) {
    play();
    // Two clock toys: the 5th and the 15th dropped coin. Their bodies go off, so that only this test moves
    // them.
    for (int drop = 1; drop <= 15; ++drop) {
        // The third draw, 1, is odd and so gives the clock toy; the others set the coin's fall and
        // the toy's place.
        if (drop == 5 || drop == 15) scriptDrop({5, 10, 1, 100, 10});
        tapButton(1 + drop % 3);
        if (drop == 5 || drop == 15) getPhysicsBody(pusher->getToy(pusher->getToyCount()))->setEnabled(false);
        driver.seconds(0.8);
    }
    ASSERT_EQ(pusher->getToyCount(), 2);
    ASSERT_EQ(pusher->getToy(1)->getTag(), -1);
    Sprite* first = pusher->getToy(1);
    Sprite* second = pusher->getToy(2);
    clearRecords();
    first->setPosition(500, QV_Coin_Earn::kToyLine);
    driver.frames(1);
    const uint64_t fell = frameNow();
    EXPECT_EQ(first->getTag(), QV_Coin_Earn::kGone);
    driver.frames(1);
    EXPECT_EQ(lastEffectFrame("put sound.mp3"), fell + 1) << "its exit's sound starts with the move";
    // The second toy falls on frame fell + 31. Alone, the first would send its flight on fell +
    // 60, so a flight at secondFell + 60 proves that the wait was restarted.
    driver.frames(29);
    second->setPosition(300, 150);  // while the first one's wait is pending
    driver.frames(1);
    const uint64_t secondFell = frameNow();
    driver.frames(int(secondFell + 60 - frameNow()));
    EXPECT_EQ(lastEffectFrame("full_particle.mp3"), secondFell + 60)
        << "the pending wait started again: one flight, 1.0 s after the second toy";
    const float before = round().timerBar()->getPercentage();
    driver.frames(90);
    EXPECT_EQ(effectPlays("Time clock.mp3"), 1);
    EXPECT_EQ(lastEffectFrame("Time clock.mp3"), secondFell + 150);
    driver.frames(1);
    // The 90 frames drain 2.7 and the bonus frame adds 10.03: a bar at 80 would end at 87.33. The
    // min keeps the expectation at 100 when the bar was nearly full.
    EXPECT_NEAR(round().timerBar()->getPercentage(), std::min(100.0f, before - 90 * 0.03f + 10.03f), 1e-2);
    EXPECT_EQ(effectPlays("full_particle.mp3"), 1);
    driver.seconds(1.0);
    EXPECT_EQ(pusher->getToy(1), nullptr);
    EXPECT_EQ(getPhysicsBody(first), nullptr);
}

TEST_F(CoinPusherTest, TheCoinAndToyListsGrowPastAnyFixedSize) {
    play();
    // Far more coins than a long round makes; they are only made, not let fall, to keep the world small.
    for (int i = 0; i < 20010; ++i) pusher->generate_coin();
    EXPECT_EQ(pusher->getCoinCount(), kStartCoins + 20010);
    // One toy for each multiple of ten from 20 to 20020: (20020 - 20) / 10 + 1 = 2001.
    EXPECT_EQ(pusher->getToyCount(), 2001);
    EXPECT_NE(pusher->getCoin(kStartCoins + 20010), nullptr);
    EXPECT_NE(pusher->getToy(2001), nullptr);
    // One past the end, and index 0 below, must answer null: both lists count from 1.
    EXPECT_EQ(pusher->getCoin(kStartCoins + 20011), nullptr);
    EXPECT_EQ(pusher->getToy(0), nullptr);
    // The last slot is used because a walk that stopped early would miss it.
    pusher->getCoin(kStartCoins + 20010)->setPosition(400, 100);
    pusher->update(1.0f / 60);  // the fall line walks every slot
    EXPECT_EQ(pusher->getCoin(kStartCoins + 20010)->getTag(), QV_Coin_Earn::kGone);
}

TEST_F(CoinPusherTest, WithoutItsShapeFilesTheBoothBuildsAndPlaysWithoutBodies) {
    // Only launches, because the broken files must be in place before the booth is built and reads
    // them.
    launch();
    // A malformed coin file and a toy file that is not a property list, found ahead of the project's.
    dataFolder().write("QV_CV_Coin.plist", "<plist><dict><key>metadata</key>");
    dataFolder().write("RZ_All_Toy.plist", "not a property list");
    // The data folder comes first, so its two files hide the real ones while everything else is
    // still found in the assets.
    Files::get().setSearchPaths({dataFolder().path(), game_test::assetsFolder()});
    clearRecords();
    setBalance(12);
    Director::get().replaceStack(QV_Coin_Earn::createScene());
    driver.frames(1);
    pusher = top<QV_Coin_Earn>();
    ASSERT_NE(pusher, nullptr);
    // One line for the file, although the booth has already made its 15 starting coins.
    EXPECT_EQ(logLinesWith("QV_CV_Coin.plist"), 1);
    EXPECT_EQ(logLinesWith("RZ_All_Toy.plist"), 1);
    EXPECT_EQ(getPhysicsBody(pusher->getCoin(1)), nullptr);
    const uint64_t start = payAndStartCountdown(round().payMachine());
    ASSERT_NE(start, 0u);
    toFrame(start + kCountdownEnd);
    for (int drop = 0; drop < 6; ++drop) {
        tapButton(1);
        driver.seconds(0.8);
    }
    // Six drops pass the fifth, so the toy's path runs without a shape too.
    EXPECT_EQ(pusher->getCoinCount(), kStartCoins + 6);
    EXPECT_EQ(pusher->getToyCount(), 1);
    EXPECT_EQ(getPhysicsBody(pusher->getToy(1)), nullptr);
    pusher->getCoin(kStartCoins + 1)->setPosition(400, 100);
    // Longer than the 1.1 s between a crossing and its payment.
    driver.seconds(1.5);
    EXPECT_EQ(TargetValue, 1) << "the fall line still scores";
}

}  // namespace
