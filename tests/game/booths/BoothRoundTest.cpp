// The booth round as the coin pusher and the duck water-gun play it: the pay test and the refusal, the push
// of the insert-coin scene, the countdown with its sounds and its input lock, the timer bar that loses a
// fixed share per frame, the warning, the clock bonus, the praise cooldown and the result popup.
#include "engine/effects/particle_system.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/ui/image_button.h"
#include "game/app/LevelRegistry.h"
#include "game/booths/BoothRound.h"
#include "game/booths/QV_Coin_Earn.h"
#include "game/booths/QV_Duck_Game.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

// Frames from the countdown's start to its words and its end (1.6 s, 3.7 s, 5.8 s, 7.9 s).
constexpr int kTwo = 96, kOne = 222, kGo = 348, kCountdownEnd = 474;

// Plays a booth round frame by frame and checks each stage against the frame it must fall on. Most
// tests open the coin pusher, pay at its box, let the countdown run out and then read the timer
// bar, the clock, the sound log and the stored balance. The bar and the layer tests repeat their
// checks on the duck water-gun. The pusher pointer is shared by the helpers, so openPusher() has
// to run before any of them.
class BoothRoundTest : public game_test::BoothTest {
  protected:
    QV_Coin_Earn* openPusher(int coins) {
        pusher = openBooth<QV_Coin_Earn>(7, coins);
        return pusher;
    }
    // Dereferences the pusher, so it must not be called before openPusher() has set the pointer.
    BoothRound& round() { return pusher->getRound(); }
    // Pays, counts down and steps to the first frame of play; returns the countdown's start frame.
    uint64_t payAndPlay() {
        // toFrame() takes an absolute frame, so the offset is added to the logged start: a
        // countdown from frame 300 ends on frame 774.
        const uint64_t start = payAndStartCountdown(round().payMachine());
        toFrame(start + kCountdownEnd);
        return start;
    }
    int praiseVoices() const {
        int n = 0;
        // Sums over the whole list of praise clips, so the count does not depend on which voice a
        // success picked.
        for (const char* voice : kPraiseVoices) n += effectPlays(voice);
        return n;
    }
    // Puts table coin `slot` at or below the fall line.
    void pushOff(int slot) { pusher->getCoin(slot)->setPosition(400, QV_Coin_Earn::kFallLine - 8); }

    QV_Coin_Earn* pusher = nullptr;
};

TEST_F(BoothRoundTest, ShortOfCoinsATapShowsTheMessageAndFadesToTheLevelList) {
    // Five coins are the price: 4 is the nearest balance that must fail, 0 is the empty wallet.
    for (int coins : {4, 0}) {
        SCOPED_TRACE(coins);
        freshProcess();
        openPusher(coins);
        Hand_Indication* hint = Hand_Coin_Earn;
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->getHand()->getPosition(), Vec2(642, 707)) << "the pay hint blinks on the box";
        // Drops what opening the booth logged, so the counts below belong to the tap alone.
        clearRecords();
        driver.tapNode(round().payMachine());
        EXPECT_EQ(effectPlays("tap button.mp3"), 1);
        // One step below full opacity is too small to see, yet it lets the test tell a tapped box
        // from a fresh one.
        EXPECT_EQ(round().payMachine()->getOpacity(), 254);
        EXPECT_EQ(hint->getHand()->getOpacity(), 0);
        EXPECT_EQ(game_test::messageBoxes(), std::vector<std::string>{"Popup: Coin Not Available 😥😥😥😥"});
        driver.tapNode(round().payMachine());
        EXPECT_EQ(game_test::messageBoxes().size(), 1u) << "the box is paid: no second try";
        // The two waits bracket the end of the fade: still running after 1.9 s, finished after 2.1
        // s.
        driver.seconds(1.9);
        EXPECT_EQ(topSceneName(), "LevelScreenScroll") << "the list fades in";
        EXPECT_TRUE(Director::get().isTransitionRunning());
        driver.seconds(0.2);
        EXPECT_FALSE(Director::get().isTransitionRunning());
        EXPECT_EQ(storedBalance(), coins) << "nothing is paid";
        // The level list has taken the booth's place instead of being pushed on top of it.
        EXPECT_EQ(stackDepth(), 1u);
    }
}

TEST_F(BoothRoundTest, FiveCoinsPayAndTheCountdownStartsOneSecondAfterThePop) {
    // A leftover score is planted first; without it the check for 0 below would pass even if the
    // booth never reset the value.
    TargetValue = 9;
    openPusher(5);
    EXPECT_EQ(TargetValue, 0) << "a new booth starts from 0";
    EXPECT_EQ(how_open, 0);
    EXPECT_EQ(round().scoreLabel()->getString(), "0");
    const uint64_t pop = payAtCoinBox(round().payMachine());
    ASSERT_NE(pop, 0u);
    EXPECT_EQ(storedBalance(), 0);
    EXPECT_TRUE(game_test::messageBoxes().empty());
    // A result of 0 means the sound has not been played yet.
    EXPECT_EQ(lastEffectFrame("3.mp3"), 0u);
    driver.seconds(1.0);
    const uint64_t start = lastEffectFrame("3.mp3");
    ASSERT_NE(start, 0u) << "the rest of the 2.0 s pay delay runs after the pop";
    // One second is 60 frames; 59 leaves one frame of slack for where the pop falls within its
    // frame.
    EXPECT_GE(start, pop + 59);
    driver.tapNode(round().payMachine());
    EXPECT_EQ(stackDepth(), 1u) << "a paid box never pays again";
}

TEST_F(BoothRoundTest, TheCountdownCountsWithItsSoundsWhileNoTouchOrKeyWorks) {
    openPusher(12);
    driver.seconds(2.5);  // the settings panel's Back key is live
    const uint64_t start = payAndStartCountdown(round().payMachine());
    ASSERT_NE(start, 0u);
    Label* label = round().countdownLabel();
    EXPECT_TRUE(round().startOverlay()->isVisible());
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    EXPECT_EQ(label->getString(), "3");

    struct Word {
        int frame;
        const char* text;
        const char* sound;
    } words[] = {{kTwo, "2", "2.mp3"}, {kOne, "1", "1.mp3"}, {kGo, "GO", "go.mp3"}};
    for (const Word& w : words) {
        SCOPED_TRACE(w.text);
        // Stops one frame short of each change, so an early word is caught too: at start + 95 the
        // label must not read \"2\" yet, at start + 96 it must.
        toFrame(start + uint64_t(w.frame) - 1);
        EXPECT_NE(label->getString(), w.text);
        // Nothing answers: not the drop buttons, not the settings panel's Back key.
        driver.tapNode(pusher->getDropButton(1));
        driver.back();
        // A drop button that answered would change the 15 coins on the table, and a Back key that
        // answered would change the stack depth.
        EXPECT_EQ(pusher->getCoinCount(), 15);
        EXPECT_EQ(stackDepth(), 1u);
        toFrame(start + uint64_t(w.frame));
        EXPECT_EQ(label->getString(), w.text);
        EXPECT_EQ(lastEffectFrame(w.sound), start + uint64_t(w.frame));
    }
    // Input stays locked through frame 473 of the countdown and comes back on frame 474, the same
    // frame that starts the clock.
    toFrame(start + kCountdownEnd - 1);
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    EXPECT_FALSE(round().isClockRunning());
    driver.frames(1);
    EXPECT_TRUE(Director::get().getInput().isEnabled());
    EXPECT_FALSE(round().startOverlay()->isVisible());
    // The overlay is moved away as well as hidden, so both its visibility and its place are
    // checked.
    EXPECT_EQ(round().startOverlay()->getPosition(), Vec2(BoothRound::kParked, BoothRound::kParked));
    EXPECT_EQ(label->getOpacity(), 0);
    EXPECT_EQ(label->getString(), "GO");
    EXPECT_TRUE(round().isClockRunning());
    EXPECT_EQ(Hand_Coin_Earn->getHand()->getPosition(), Vec2(383, 616))
        << "the hint moves to the left button";
    EXPECT_EQ(round().timerBar()->getPercentage(), 100.0f) << "the bar drains from the next frame";
}

TEST_F(BoothRoundTest, TheBarLosesTheBaseStepEveryFrameAndTheClockRidesItsTop) {
    struct Case {
        const char* booth;
        // Percent of the bar lost per frame. At 0.03 a full bar lasts about 3334 frames, some 56 s
        // at 60 frames a second; at 0.01 it lasts 10000, about 167 s.
        float step;
    } cases[] = {{"coin pusher", 0.03f}, {"duck water-gun", 0.01f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.booth);
        freshProcess();
        BoothRound* r = nullptr;
        // The step doubles as the choice of booth. The exact float comparison holds because both
        // sides are the same literal.
        if (c.step == 0.03f) {
            openPusher(12);
            r = &round();
            payAndPlay();
        } else {
            QV_Duck_Game* duck = openBooth<QV_Duck_Game>(14, 12);
            r = &duck->getRound();
            // Waits 840 frames, well past the 474 of the countdown. The bar may already have
            // drained a little by then, which is why the loop compares with values read just
            // before each run.
            toFrame(payAndStartCountdown(r->payMachine()) + 14 * 60);
        }
        ASSERT_TRUE(r->isClockRunning());
        const float height = r->timerBar()->getContentSize().height;
        EXPECT_FLOAT_EQ(height, 370.0f);
        // The runs add up to 1101 frames, about 33 % of the pusher's bar, so neither the warning
        // mark nor zero is reached.
        for (int n : {1, 100, 1000}) {
            SCOPED_TRACE(n);
            const float before = r->timerBar()->getPercentage();
            const float clockBefore = r->timerClock()->getPositionY();
            driver.frames(n);
            // Float steps: a little rounding piles up over a thousand frames.
            EXPECT_NEAR(r->timerBar()->getPercentage(), before - c.step * float(n), 5e-3);
            // The clock falls by the same share of the bar's height: 100 frames at 0.03 are 3 % of
            // 370, or 11.1 units.
            EXPECT_NEAR(r->timerClock()->getPositionY(), clockBefore - height * c.step * float(n) / 100,
                        5e-2);
        }
        // Checks the place itself after the relative moves: 423 is the clock's height at a full
        // bar, so at 66.97 % it sits near 300.8.
        EXPECT_NEAR(r->timerClock()->getPositionY(),
                    423.0f - height * (100 - r->timerBar()->getPercentage()) / 100, 5e-2);
    }
}

TEST_F(BoothRoundTest, ABonusAtNinetyFiveGivesAHundredAndTheClockStopsAtTheTop) {
    openPusher(12);
    payAndPlay();
    // 167 frames at 0.03 take 5.01 off the bar, leaving 94.99, close enough to the top for the
    // bonus to overshoot.
    driver.frames(167);
    ASSERT_NEAR(round().timerBar()->getPercentage(), 94.99f, 1e-3);
    clearRecords();
    pusher->PowerUpClock();
    EXPECT_EQ(effectPlays("Time clock.mp3"), 1);
    // The bonus travels through the per-frame step: 0.03 - 10 = -10.03, and a negative step raises
    // the bar on the next frame.
    EXPECT_FLOAT_EQ(round().clockStep(), -10.03f);
    driver.frames(1);
    // 94.99 + 10.03 would be 105.02, so the bar has to be capped, and the clock must not ride past
    // its top place either.
    EXPECT_EQ(round().timerBar()->getPercentage(), 100.0f);
    EXPECT_NEAR(round().timerClock()->getPositionY(), 423.0f, 1e-2);
    // The bonus step lasts a single frame; if it stayed, the bar would be refilled on every frame.
    EXPECT_FLOAT_EQ(round().clockStep(), 0.03f);
    driver.frames(1);
    EXPECT_NEAR(round().timerBar()->getPercentage(), 99.97f, 1e-3);
}

TEST_F(BoothRoundTest, TheWarningStartsOnceAndTheRoundEndsOnTheFrameTheBarReadsZero) {
    openPusher(12);
    const uint64_t play = payAndPlay();
    // payAndPlay() returns the countdown's start, not the start of play, so the countdown is
    // added, plus one because draining begins a frame later.
    const uint64_t first = play + kCountdownEnd + 1;  // the first frame of draining
    while (!round().clockWarned() && frameNow() < first + 4000) driver.frames(1);
    // The loop above gives up after 4000 frames, so a warning that never comes fails here instead
    // of hanging the test.
    ASSERT_TRUE(round().clockWarned());
    // Losing 75 % at 0.03 per frame takes 2500 frames; the + 1 counts both the first and the last
    // frame.
    EXPECT_NEAR(double(frameNow() - first + 1), 2500.0, 1.0) << "25 % is reached after about 2500 frames";
    EXPECT_LE(round().timerBar()->getPercentage(), 25.0f);
    EXPECT_EQ(round().timerBar()->getSprite()->getTextureName(), "MainPanel_ProgressRed.png");
    EXPECT_GT(round().timerBar()->getNumberOfRunningActions(), 0u) << "the red bar blinks";
    // The id is kept to find this very sound's stop in the log once the round is over.
    const unsigned warning = round().clockSoundId();
    ASSERT_NE(warning, 0u);
    bool looping = false;
    for (const AudioLogEntry& e : Audio::get().log())
        if (e.operation == "playEffect" && e.file == "clock time.mp3") looping = e.loop;
    EXPECT_TRUE(looping);

    // A bonus lifts the bar above the mark: the warning stays and does not start again.
    pusher->PowerUpClock();
    driver.frames(2);
    // The bonus lifts the bar to about 35 %, so it will cross the 25 % mark a second time on its
    // way down.
    EXPECT_GT(round().timerBar()->getPercentage(), 25.0f);
    EXPECT_EQ(effectPlays("clock time.mp3"), 1);
    EXPECT_EQ(round().timerBar()->getSprite()->getTextureName(), "MainPanel_ProgressRed.png");

    TargetValue = 3;  // as if three coins had fallen
    while (!round().isOver() && frameNow() < first + 5000) driver.frames(1);
    ASSERT_TRUE(round().isOver());
    EXPECT_EQ(round().timerBar()->getPercentage(), 0.0f);
    // A full bar takes 100 / 0.03, about 3334 frames, and the bonus of 10.03 adds 10.03 / 0.03,
    // about 334 more.
    EXPECT_NEAR(double(frameNow() - first + 1), 3334.0 + 334.0, 2.0) << "about 3334 frames plus the bonus";
    EXPECT_FALSE(round().isClockRunning());
    int stopped = 0;
    for (const AudioLogEntry& e : Audio::get().log())
        stopped += e.operation == "stopEffect" && e.id == warning ? 1 : 0;
    EXPECT_EQ(stopped, 1) << "the looping warning stops with the round";
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(pusher->getDropButton(k)->getTag(), QV_Coin_Earn::kGone);

    CoinManage* wallet = Coin_Earn_View;
    ASSERT_NE(wallet, nullptr);
    driver.seconds(1.5);
    ASSERT_NE(wallet->getPopupTitle(), nullptr) << "the result popup slides in after its 1.0 s delay";
    EXPECT_EQ(wallet->getPopupTitle()->getTextureName(), "CM_GameOver.png");
    // stoi skips leading blanks, so padding in the label's text does not matter.
    EXPECT_EQ(std::stoi(wallet->getPopupCoinsLabel()->getString()), 3);
    const float after = round().timerBar()->getPercentage();
    driver.frames(10);
    EXPECT_EQ(round().timerBar()->getPercentage(), after) << "the clock stopped";
}

TEST_F(BoothRoundTest, TheLoopingWarningStopsWhenTheChildLeavesTheBoothInTheRedPhase) {
    // The two ways out that neither stop every effect nor leave them paused: the next sprite, and the quit
    // popup's Yes (which resumes what the menu sprite paused).
    for (bool throughQuitPopup : {false, true}) {
        SCOPED_TRACE(throughQuitPopup ? "quit popup" : "next sprite");
        freshProcess();
        openPusher(12);
        const uint64_t start = payAndPlay();
        // Sets the bar just above the mark to spare some 2500 frames: the 30 frames that follow
        // take 0.9 off, giving 24.6, and the warning starts.
        round().timerBar()->setPercentage(25.5f);
        toFrame(start + kCountdownEnd + 30);
        ASSERT_TRUE(round().clockWarned());
        const unsigned warning = round().clockSoundId();
        // Proves the sound is running before the booth is left; otherwise the final check could
        // pass without anything having been stopped.
        ASSERT_TRUE(Audio::get().isEffectPlaying(warning));
        ASSERT_EQ(leaveBooth(Setting_Coin_Earn, throughQuitPopup),
                  throughQuitPopup ? "LevelScreenScroll" : "LoadingScreen_Complete");
        EXPECT_EQ(Coin_Earn_View, nullptr) << "the booth has gone";
        EXPECT_FALSE(Audio::get().isEffectPlaying(warning)) << "no ticking clock outside the booth";
    }
}

TEST_F(BoothRoundTest, ASuccessWithinASecondOfTheLastPraiseScoresAndPaysWithoutAVoice) {
    openPusher(12);
    payAndPlay();
    // Read after the entry fee has gone, so the difference below holds just the coins won.
    const int balance = storedBalance();
    clearRecords();
    pushOff(3);
    // Half a second, inside the one-second praise cooldown.
    driver.frames(30);
    pushOff(5);
    driver.seconds(2.5);  // paid 1.1 s after the crossing, the coin's sound when it reaches the wallet
    EXPECT_EQ(TargetValue, 2);
    EXPECT_EQ(round().scoreLabel()->getString(), "2");
    EXPECT_EQ(storedBalance(), balance + 2);
    EXPECT_EQ(effectPlays("Coin Collect.mp3"), 2);
    EXPECT_EQ(praiseVoices(), 1) << "the second success came 0.5 s after the first voice";
    // About 3 s after the first voice, so the cooldown is over and this success is praised again.
    pushOff(7);
    driver.seconds(2.0);
    EXPECT_EQ(praiseVoices(), 2);
}

TEST_F(BoothRoundTest, TheSharedLayersSitAtTheBoothsZOrdersAndPlaces) {
    struct Case {
        int game;
        int settingsZ, walletZ, hintZ;
        // Added to the coin panel's base x of 797: 115 puts it at 912 in the pusher, 105 at 902 in
        // the duck booth.
        float walletShift;
    } cases[] = {{7, 2020, 2010, 2000, 130 - 15}, {14, 210, 200, 50, 130 - 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        freshProcess();
        launch();
        Director::get().replaceStack(createLevelScene(c.game));
        driver.frames(1);
        RZ_Setting_Panel* settings = c.game == 7 ? Setting_Coin_Earn : Setting_Duck_Game;
        CoinManage* wallet = c.game == 7 ? Coin_Earn_View : CoinObj_Duck_Game;
        Hand_Indication* hint = c.game == 7 ? Hand_Coin_Earn : Hand_Duck_Game;
        ASSERT_TRUE(settings && wallet && hint);
        EXPECT_EQ(settings->getLocalZOrder(), c.settingsZ);
        EXPECT_EQ(wallet->getLocalZOrder(), c.walletZ);
        EXPECT_EQ(hint->getLocalZOrder(), c.hintZ);
        EXPECT_EQ(wallet->coinPanel->getPositionX(), 797.0f + c.walletShift);
        EXPECT_EQ(settings->nextSprite->getPosition(), Vec2(1094, 710));
        EXPECT_FLOAT_EQ(settings->getParent()->getScaleX(), isIphon5 ? 0.8f : 1.0f);
        // The booth's pointers are cleared with it, the next scene's kept.
        Director::get().replaceStack(createLevelScene(c.game));
        driver.frames(1);
        RZ_Setting_Panel* next = c.game == 7 ? Setting_Coin_Earn : Setting_Duck_Game;
        EXPECT_NE(next, nullptr);
        // A new panel must be registered. If the leaving booth cleared the pointer without
        // checking whose it was, the new scene's could be lost.
        EXPECT_NE(next, settings);
        // An empty scene registers no layers, so the pointers must now be null through the booth's
        // own clearing.
        Director::get().replaceStack(Scene::create());
        driver.frames(1);
        EXPECT_EQ(c.game == 7 ? Setting_Coin_Earn : Setting_Duck_Game, nullptr);
        EXPECT_EQ(c.game == 7 ? Coin_Earn_View : CoinObj_Duck_Game, nullptr);
        EXPECT_EQ(c.game == 7 ? Hand_Coin_Earn : Hand_Duck_Game, nullptr);
    }
}

}  // namespace
