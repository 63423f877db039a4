// The claw crane and the overlay round it plays: the pay test with the crane's input lock, the countdown
// under its overlay with "START" silent and input coming on by timers, the bar that drains to the result
// popup, the panel's clock bonus and the "+%d" fly-in; the heap, the bodies and their identities, the handle
// and the rail's ends, the green and red buttons, grabs and deliveries through the physics world, the board
// and its renewal, and the mends: a delivered toy scored by its own number, a machine without its shape
// file, a cancelled hold, and a machine left while its handle is held.
#include <cmath>
#include <utility>
#include <vector>

#include "engine/base/random.h"
#include "engine/effects/particle_system.h"
#include "engine/files/files.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/menu.h"
#include "game/app/LevelRegistry.h"
#include "game/booths/RZ_Toy_View_Physics.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/PhysicsShapeCache.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

using Crane = RZ_Toy_View_Physics;

// Frames from the countdown's start to its words, to Touch_Enable and to play (1.6, 3.7, 5.8, 6.0, 7.9 s).
constexpr int kTwo = 96, kOne = 222, kLast = 348, kInputOn = 360, kCountdownEnd = 474;
// A full bar drains in about 3334 frames at 0.03 a frame; the red phase starts about 2500 frames in.
constexpr int kRoundFrames = 3334, kWarnFrames = 2500;

// One toy of a scripted heap: its number and its drop point (1 to 6).
struct HeapToy {
    // Both numbers count from 1 here and are turned into draws from 0 by scriptHeap, so toy 7 at
    // drop point 1 is queued as 6 and then 0.
    int number, drop;
};

// The tests open a machine with openCrane, usually reach play with payAndPlay, and then act
// through real touches on the handle and the buttons. Where only scoring matters they call the
// machine's methods directly instead. Times are counted in frames at 60 a second, so 1.6 s is 96
// frames, and sounds found in the audio log serve as the marks of when something happened.
class ClawCraneTest : public game_test::BoothTest {
  protected:
    // Launches, stores `coins` and opens game 2; a non-empty `heap` (8 to 12 toys) is drawn instead of the
    // generator's.
    Crane* openCrane(int coins, const std::vector<HeapToy>& heap = {}) {
        // The order matters: the balance and the scripted draws must be in place before the scene
        // is created, because the machine settles the size of its heap while it is built.
        launch();
        setBalance(coins);
        scriptHeap(heap);
        Director::get().replaceStack(createLevelScene(2));
        // The new scene is built in this one frame, so top finds the crane only after it. Tests
        // that count frames from the opening start with this frame already spent.
        driver.frames(1);
        crane = top<Crane>();
        return crane;
    }
    // The draws of the next heap: its size, then each toy's number and drop point.
    static void scriptHeap(const std::vector<HeapToy>& heap) {
        // Without a script the generator draws the heap, which suits tests that don't care which
        // toys fall.
        if (heap.empty()) return;
        // The size is drawn as an offset from the smallest heap. The subtraction is unsigned, so a
        // list shorter than kHeapMin would wrap round to a huge number instead of giving a small
        // heap.
        std::vector<uint32_t> raws{uint32_t(heap.size()) - uint32_t(Crane::kHeapMin)};
        for (const HeapToy& t : heap) {
            // The pairs must stay in this order, number before drop point, because the draws are
            // handed out one after another with nothing to tell them apart.
            raws.push_back(uint32_t(t.number - 1));
            raws.push_back(uint32_t(t.drop - 1));
        }
        Random::get().scriptNext(raws);
    }
    BoothRound& round() { return crane->getRound(); }
    // Pays, counts down and steps to the first frame of play; the countdown's start frame.
    uint64_t payAndPlay() {
        // Play begins 474 frames after the countdown's start, and the bar loses its first 0.03 in
        // the frame after that. Tests that measure a round therefore add one more frame to the
        // start returned here.
        const uint64_t start = payAndStartCountdown(round().payMachine());
        toFrame(start + kCountdownEnd);
        return start;
    }
    // A booth-layer point as a window point (the wide-screen squeeze).
    Vec2 toWorld(const Vec2& p) const { return crane->convertToWorldSpace(p); }
    // The point is worked out anew on each call, with the booth's horizontal squeeze in it, so it
    // can be used as a touch point on both screen shapes.
    Vec2 handleAt() const { return TestDriver::worldCentre(crane->getHandle()); }
    // Holds the handle, steers until the stick reaches x (or stops moving), and lets go.
    void steerTo(float x) {
        // The finger only sets a direction. The crane then travels by itself, 5 units a frame,
        // until the finger lifts or the rail ends.
        driver.touchDown(0, handleAt());
        // The target must differ from the present x. If they are equal the side comes out as left,
        // the first move already leaves the target, and the crane runs on to the left end.
        const float side = x > crane->getStick()->getPositionX() ? 1.0f : -1.0f;
        driver.touchMove(0, handleAt() + Vec2(100.0f * side, 0));
        // No place on the rail is -1, so the test for a crane that has stopped moving can't end
        // the loop before its first step.
        float before = -1;
        // The comparison is exact, so x has to lie on the 5-unit grid that starts at the rest
        // place 282: 332 is 10 steps away and 432 is 30. A target off the grid is passed by, and
        // the loop ends only when the crane stands still at the end of the rail.
        while (crane->getStick()->getPositionX() != x && crane->getStick()->getPositionX() != before) {
            before = crane->getStick()->getPositionX();
            driver.frames(1);
        }
        driver.touchUp(0, handleAt());
    }
    void pressGreen() { driver.tapNode(crane->getGreenButton()); }
    void pressRed() { driver.tapNode(crane->getRedButton()); }
    // Steps until "Gift Box Fold Wrap.mp3" has played `n` times in all (at most `seconds`); its frame.
    uint64_t untilDelivered(int n = 1, double seconds = 15) {
        // The count runs over the whole audio log since the last clearRecords, so waiting for a
        // second delivery without clearing needs n = 2. When the time runs out first the result is
        // 0, which callers test for.
        for (int64_t i = 0; i < TestDriver::framesFor(seconds) && effectPlays("Gift Box Fold Wrap.mp3") < n;
             ++i)
            driver.frames(1);
        return effectPlays("Gift Box Fold Wrap.mp3") >= n ? lastEffectFrame("Gift Box Fold Wrap.mp3") : 0;
    }
    // The settled heap's toy nearest the rail x `x`, from the slots in use.
    int toyNear(float x) const {
        // Slots count from 1, so 0 can mean that no toy was found. Empty slots are skipped, and of
        // two toys equally near the one in the lower slot wins, because only a strictly smaller
        // distance replaces it.
        int best = 0;
        for (int slot = 1; slot < crane->getNextToySlot(); ++slot) {
            Sprite* toy = crane->getToy(slot);
            if (!toy) continue;
            if (!best ||
                std::abs(toy->getPositionX() - x) < std::abs(crane->getToy(best)->getPositionX() - x))
                best = slot;
        }
        return best;
    }
    // Steers over the settled toy nearest x, lowers the crane and steps until its delivery; the frame.
    uint64_t deliverNear(float x, int n = 1) {
        // The slots must hold at least one toy, and the place steered to must lie right of 430,
        // since the green button does nothing left of it and the wait would then end with 0.
        const int slot = toyNear(x);
        // The toy's x is rounded to the nearest place the crane can stand on, as steerTo compares
        // exactly. A toy settled at 634 is 70.4 steps from 282, which rounds to 70 and gives 632.
        const float over =
            Crane::kStickRest.x +
            Crane::kCraneStep *
                std::round((crane->getToy(slot)->getPositionX() - Crane::kStickRest.x) / Crane::kCraneStep);
        steerTo(over);
        pressGreen();
        return untilDelivered(n);
    }
    // Counting by the id of one play keeps the stops of other sounds out of the result, so a test
    // can show that precisely its own loop or warning was stopped.
    int stops(unsigned id) const {
        int n = 0;
        for (const AudioLogEntry& e : Audio::get().log())
            n += e.operation == "stopEffect" && e.id == id ? 1 : 0;
        return n;
    }
    int emptyPlays() const {
        int n = 0;
        for (const AudioLogEntry& e : Audio::get().log())
            n += e.operation == "playEffect" && e.file.empty() ? 1 : 0;
        return n;
    }
    // The fly-in labels have no getter, so they are picked out of the whole scene by their text.
    // The rfind limited to position 0 is a test for a leading plus sign, which the score and
    // countdown labels don't have.
    std::vector<Label*> flyIns() const {
        std::vector<Label*> out;
        for (Node* n : driver.findByClass("Label"))
            if (auto* l = dynamic_cast<Label*>(n); l && l->getString().rfind('+', 0) == 0) out.push_back(l);
        return out;
    }

    // This pointer is borrowed from the running scene and is set again by each openCrane. Once
    // another scene has replaced the machine it may only be compared, not followed.
    Crane* crane = nullptr;
};

// Eight ordinary toys spread over the drop points, none of them wanted on the first board.
const std::vector<HeapToy> kPlainHeap = {{7, 1}, {8, 2}, {9, 3}, {10, 4}, {11, 5}, {12, 6}, {13, 3}, {5, 4}};

// ---- The overlay round ----

TEST_F(ClawCraneTest, ACoinBoxTapPaysFiveOrSendsTheChildToTheListAndTheCraneLocksInputAtThePay) {
    // The two balances lie on either side of the price of 5: 4 coins are one too few, and 5 are
    // just enough and leave 0.
    for (int coins : {4, 5}) {
        SCOPED_TRACE(coins);
        // Each pass begins with a fresh process, so the scene, the balance and the message boxes
        // of the pass before can't decide the next one.
        freshProcess();
        openCrane(coins);
        ASSERT_NE(crane, nullptr);
        Hand_Indication* hint = hnd_ToyView;
        ASSERT_NE(hint, nullptr);
        driver.seconds(5.5);  // the build's Touch_Enable has come
        EXPECT_EQ(hint->getHand()->getPosition(), Vec2(914, 330)) << "the hand blinks on the coin box";
        EXPECT_EQ(hint->getHand()->getRotation(), -30.0f);
        EXPECT_TRUE(crane->isKeyboardEnabled());
        // The log is cleared after the long wait, so the single button sound counted below can
        // only come from the tap.
        clearRecords();
        driver.tapNode(round().payMachine());
        EXPECT_EQ(effectPlays("tap button.mp3"), 1);
        EXPECT_EQ(round().payMachine()->getOpacity(), 254);
        EXPECT_EQ(hint->getHand()->getOpacity(), 0);
        if (coins < BoothRound::kRoundPrice) {
            EXPECT_EQ(game_test::messageBoxes(), std::vector<std::string>{"Popup: Coin Not Available 😥😥😥😥"});
            driver.seconds(2.1);
            EXPECT_EQ(topSceneName(), "LevelScreenScroll");
            // A depth of 1 shows that the list has taken the booth's place and isn't lying on top
            // of it.
            EXPECT_EQ(stackDepth(), 1u);
            EXPECT_EQ(storedBalance(), coins);
            continue;
        }
        EXPECT_TRUE(game_test::messageBoxes().empty());
        // This has to be read straight after the tap. The lock lasts only until the coin scene is
        // pushed, and 1.1 s later input is on again.
        EXPECT_FALSE(Director::get().getInput().isEnabled())
            << "Touch_Disable right after the pay sequence starts";
        EXPECT_FALSE(crane->isKeyboardEnabled());
        driver.seconds(1.1);
        EXPECT_EQ(topSceneName(), "CoinPut_View");
        EXPECT_TRUE(Director::get().getInput().isEnabled()) << "the push's fade switched input on again";
        driver.seconds(1.0);
        EXPECT_EQ(storedBalance(), 0);
    }
}

TEST_F(ClawCraneTest, TheCountdownRunsUnderItsOverlayWithASilentStartAndInputOnAtSixSeconds) {
    openCrane(12, kPlainHeap);
    driver.seconds(5.5);
    const uint64_t pop = payAtCoinBox(round().payMachine());
    ASSERT_NE(pop, 0u);
    EXPECT_EQ(round().countdownLabel(), nullptr) << "the countdown makes its label";
    // lastEffectFrame gives 0 for a sound that hasn't played, so the loop stops in the very frame
    // the countdown begins. Its limit of 200 leaves room beyond the 120 frames expected.
    for (int i = 0; i < 200 && !lastEffectFrame("3.mp3"); ++i) driver.frames(1);
    const uint64_t start = lastEffectFrame("3.mp3");
    // The delay of 3.0 s is 180 frames and the fade uses up 60 of them, which leaves 120, with one
    // frame allowed either way.
    EXPECT_NEAR(double(start - pop), 120.0, 1.0) << "the 3.0 s pay delay's rest after the 1.0 s fade";
    Label* label = round().countdownLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "3");
    EXPECT_EQ(label->getBMFontSize(), 150.0f);
    EXPECT_EQ(label->getLocalZOrder(), 20);
    EXPECT_EQ(label->getPosition(), Vec2(512, 384));
    EXPECT_TRUE(round().isOverlayShowing());
    EXPECT_TRUE(Director::get().getInput().isEnabled()) << "the overlay claims touches instead";

    const struct {
        int frame;
        const char* text;
        const char* sound;
    } words[] = {{kTwo, "2", "2.mp3"}, {kOne, "1", "1.mp3"}};
    for (const auto& w : words) {
        SCOPED_TRACE(w.text);
        // Text and sound are checked in one and the same frame, so a word that changes a frame
        // before or after its sound fails.
        toFrame(start + uint64_t(w.frame));
        EXPECT_EQ(label->getString(), w.text);
        EXPECT_EQ(lastEffectFrame(w.sound), start + uint64_t(w.frame));
    }
    // Touches under the overlay: claimed and nothing happens.
    clearRecords();
    // This drag would move the crane and start its loop if it got through. It happens after the 1
    // at frame 222 and well before START at 348, so the toFrame below still has frames to step.
    driver.touchDown(0, handleAt());
    driver.touchMove(0, handleAt() + Vec2(100, 0));
    driver.touchUp(0, handleAt());
    pressGreen();
    pressRed();
    EXPECT_EQ(effectPlays("Crain_Move_Conti.mp3") + effectPlays("menu_click.mp3"), 0);
    EXPECT_EQ(crane->getStick()->getPosition(), Crane::kStickRest);

    toFrame(start + kLast);
    EXPECT_EQ(label->getString(), "START");
    EXPECT_EQ(emptyPlays(), 1) << "START asks for an effect without a file";
    // The frame before and the frame itself are both checked, which pins the change to frame 360.
    // The overlay stays until 474, so for 114 frames it is the overlay alone that holds back the
    // controls.
    toFrame(start + kInputOn - 1);
    EXPECT_FALSE(crane->isKeyboardEnabled());
    driver.frames(1);
    EXPECT_TRUE(crane->isKeyboardEnabled()) << "Touch_Enable 6.0 s after the countdown started";
    // The overlay, the label and the clock must all change in this one frame. If the clock started
    // sooner the player would lose part of the bar while still unable to play.
    toFrame(start + kCountdownEnd - 1);
    EXPECT_TRUE(round().isOverlayShowing());
    EXPECT_FALSE(round().isClockRunning());
    driver.frames(1);
    EXPECT_FALSE(round().isOverlayShowing());
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(round().isClockRunning());
}

TEST_F(ClawCraneTest, BetweenThePopAndTheCountdownTheControlsAlreadyAct) {
    openCrane(12, kPlainHeap);
    ASSERT_NE(payAtCoinBox(round().payMachine()), 0u);
    EXPECT_FALSE(round().isOverlayShowing());
    // The countdown's first sound is looked for before and after the steering, which proves that
    // the whole drag fell into the gap between the two.
    EXPECT_EQ(lastEffectFrame("3.mp3"), 0u);
    // From 282 to 332 takes 10 steps of 5, far fewer than the 120 frames or so before the
    // countdown.
    steerTo(332);
    EXPECT_EQ(crane->getStick()->getPositionX(), 332.0f);
    EXPECT_EQ(effectPlays("Crain_Move_Conti.mp3"), 1);
    EXPECT_EQ(lastEffectFrame("3.mp3"), 0u) << "still before the countdown";
}

TEST_F(ClawCraneTest, AnUntouchedRoundWarnsOnceAndEndsInTheResultPopup) {
    openCrane(12, kPlainHeap);
    const uint64_t start = payAndPlay();
    ASSERT_NE(start, 0u);
    const uint64_t first = start + kCountdownEnd + 1;  // the first frame of draining
    while (!round().clockWarned() && frameNow() < first + 4000) driver.frames(1);
    // The first draining frame counts as frame 1, hence the + 1. After 2500 frames the bar has
    // lost 2500 times 0.03, which is 75, so the warning comes with about a quarter left.
    EXPECT_NEAR(double(frameNow() - first + 1), double(kWarnFrames), 1.0);
    EXPECT_EQ(round().timerBar()->getSprite()->getTextureName(), "MainPanel_ProgressRed.png");
    const unsigned warning = round().clockSoundId();
    ASSERT_NE(warning, 0u);
    // The score is set by hand so that the popup has a figure to show without any toy being
    // delivered.
    TargetValue = 6;
    while (!round().isOver() && frameNow() < first + 4000) driver.frames(1);
    ASSERT_TRUE(round().isOver());
    // A full bar of 100 divided by 0.03 gives 3333.3, so the 3334th frame is the one that empties
    // it.
    EXPECT_NEAR(double(frameNow() - first + 1), double(kRoundFrames), 1.0);
    EXPECT_EQ(effectPlays("clock time.mp3"), 1);
    // The warning is a sound with its own id, and the end of the round has to stop it exactly once
    // so that it doesn't run on under the popup.
    EXPECT_EQ(stops(warning), 1);
    driver.seconds(1.6);
    CoinManage* wallet = CM_ToyView;
    ASSERT_NE(wallet, nullptr);
    ASSERT_NE(wallet->getPopupTitle(), nullptr);
    EXPECT_EQ(wallet->getPopupTitle()->getTextureName(), "CM_GameOver.png");
    EXPECT_EQ(wallet->getPopupCoinsLabel()->getString(), " 6");

    // A toy that lands after the end still scores and pays; the popup keeps its figure.
    const int balance = storedBalance();
    // Toy 3 is among the four wanted on the first board, so it is worth 3 and the score goes from
    // 6 to 9.
    crane->Check_Bord_Toy(3);
    EXPECT_EQ(TargetValue, 9);
    EXPECT_EQ(storedBalance(), balance + 3);
    EXPECT_EQ(wallet->getPopupCoinsLabel()->getString(), " 6");
}

TEST_F(ClawCraneTest, TheClockToyGivesTheBarTenPointsAndTheIconMovesByTheWholeStep) {
    openCrane(12, kPlainHeap);
    payAndPlay();
    // 167 frames at 0.03 take 5.01 from the bar. That leaves less than ten points of room, so the
    // bonus must run into the top.
    driver.frames(167);
    ASSERT_NEAR(round().timerBar()->getPercentage(), 94.99f, 1e-3);
    // The icon's height is kept before the bonus, because the burst belongs where the icon stood
    // and the icon moves only in the next frame.
    const float clockY = round().timerClock()->getPositionY();
    const int balance = storedBalance();
    clearRecords();
    crane->Check_Bord_Toy(Crane::kClockToy);
    // The bonus doesn't touch the bar here. It is put into the next step as a negative drain, 0.03
    // - 10.03 in effect replacing one ordinary step, and is used up in the following frame.
    EXPECT_FLOAT_EQ(round().clockStep(), -10.03f);
    ParticleSystem* burst = hnd_ToyView->getSmallBurst();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPosition(), Vec2(85, clockY))
        << "the icon's place in the panel, as a hint-layer point";
    // In this frame 94.99 + 10.03 would be 105.02, and the bar reads 100. The icon follows the
    // step and not the bar, so it climbs 370 * 10.03 / 100, about 37.1 units, and the step is back
    // at 0.03 afterwards.
    driver.frames(1);
    EXPECT_EQ(round().timerBar()->getPercentage(), 100.0f);
    EXPECT_NEAR(round().timerClock()->getPositionY(), clockY + 370.0f * 10.03f / 100.0f, 1e-3)
        << "the icon rides the step, past the bar's top";
    EXPECT_FLOAT_EQ(round().clockStep(), 0.03f);
    EXPECT_EQ(TargetValue, 0);
    EXPECT_EQ(storedBalance(), balance);
    EXPECT_TRUE(flyIns().empty()) << "no coins, no label, no score";
    EXPECT_EQ(effectPlays("Time clock.mp3"), 0);
}

// ---- The board ----

TEST_F(ClawCraneTest, DeliveriesScoreAgainstTheBoardWhichRenewsAfterItsFourthWantedToy) {
    openCrane(12, kPlainHeap);
    payAndPlay();
    for (int k = 1; k <= Crane::kBoardSlots; ++k) {
        EXPECT_EQ(crane->getBoardToy(k)->getTag(), k) << "the first board wants 1 to 4";
        EXPECT_EQ(crane->getBoardToy(k)->getOpacity(), Crane::kWantedOpacity);
    }
    // One delivery and what it must bring: the toy's number, the points it pays, and the place on
    // the board it lights.
    struct Step {
        int toy, points;
        int lit;  // the board slot that lights, 0 none
    };
    // Toys 1 to 4 are wanted. A wanted toy pays 3, the bonus toy 15 pays 5 and other toys pay 1.
    // The second toy 2 pays only 1, since its place was used up by the first. Together that is 1 +
    // 3 + 5 + 1 + 3 + 3 = 16.
    const Step firstBoard[] = {{7, 1, 0}, {2, 3, 2}, {15, 5, 0}, {2, 1, 0}, {1, 3, 1}, {4, 3, 4}};
    int score = 0, balance = storedBalance();
    for (const Step& s : firstBoard) {
        SCOPED_TRACE(s.toy);
        crane->Crain_Reset();  // each run ends in a reset before its toy lands
        crane->Check_Bord_Toy(s.toy);
        score += s.points;
        // The stored balance grows with the score toy by toy, so what was earned is already saved
        // before the round ends.
        balance += s.points;
        EXPECT_EQ(TargetValue, score);
        EXPECT_EQ(round().scoreLabel()->getString(), std::to_string(score));
        EXPECT_EQ(storedBalance(), balance);
        if (s.lit) {
            EXPECT_EQ(crane->getBoardToy(s.lit)->getOpacity(), 255);
            // A lit place has its tag set to 0, a number no toy has. That is what keeps a second
            // toy of the same number from matching it again.
            EXPECT_EQ(crane->getBoardToy(s.lit)->getTag(), 0);
        }
    }
    // Toys 2, 1 and 4 have matched, which leaves the board one short of its renewal.
    EXPECT_EQ(crane->getBoardMatchCount(), 3);
    int threes = 0;
    // No frame has been stepped since the first delivery, so the labels of these deliveries are
    // all still on the screen to be counted.
    for (Label* label : flyIns()) {
        EXPECT_EQ(label->getLocalZOrder(), 20);
        EXPECT_EQ(label->getPositionX(), Crane::kBoardAt.x);
        threes += label->getString() == "+3" ? 1 : 0;
    }
    EXPECT_EQ(threes, 3) << "toys 2, 1 and 4";
    driver.seconds(1.1);
    EXPECT_TRUE(flyIns().empty()) << "each label rises for 1.0 s and goes";

    // The fourth wanted toy pays 3, then the board shrinks away and four new toys come 1.0 s later,
    // drawn from 1 to 13 with repeats: here 5, 5, 9 and 13.
    Random::get().scriptNext({4, 4, 8, 12});
    // The draws queued above count from 0, so 4, 4, 8 and 12 stand for toys 5, 5, 9 and 13. They
    // are queued before the fourth match because that match sets off the renewal.
    crane->Crain_Reset();
    crane->Check_Bord_Toy(3);
    EXPECT_EQ(TargetValue, score + 3);
    score += 3;
    // The count goes back to 0 in the same call as the fourth match, without waiting for the new
    // toys to appear.
    EXPECT_EQ(crane->getBoardMatchCount(), 0);
    // The renewal is looked at twice: after 0.2 s the four places are empty, and after 0.2 + 0.9 =
    // 1.1 s the new toys, due at 1.0 s, must be there.
    driver.seconds(0.2);
    for (int k = 1; k <= Crane::kBoardSlots; ++k) EXPECT_EQ(crane->getBoardToy(k), nullptr);
    driver.seconds(0.9);
    const int wanted[] = {5, 5, 9, 13};
    for (int k = 1; k <= Crane::kBoardSlots; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(crane->getBoardToy(k), nullptr);
        EXPECT_EQ(crane->getBoardToy(k)->getTag(), wanted[k - 1]);
        EXPECT_EQ(crane->getBoardToy(k)->getOpacity(), Crane::kWantedOpacity);
        // Board places count from 1 while the table of positions counts from 0, hence the k - 1.
        EXPECT_EQ(crane->getBoardToy(k)->getPosition(), Crane::kBoardPlaces[size_t(k - 1)]);
        EXPECT_EQ(crane->getBoardToy(k)->getTextureName(),
                  "RZ_TV_BallThrow_Toy" + std::to_string(wanted[k - 1]) + ".png");
    }
    // A repeated number lights the first of its slots, the next delivery the other; a toy nobody wants
    // leaves the new board as it is.
    const Step secondBoard[] = {{5, 3, 1}, {7, 1, 0}, {5, 3, 2}};
    // Place 1 is lit from the first step on. Place 2 lights only with the last step, which is why
    // the expected opacity for it depends on that step, and places 3 and 4 stay dim throughout.
    for (const Step& s : secondBoard) {
        SCOPED_TRACE(s.toy);
        crane->Crain_Reset();
        crane->Check_Bord_Toy(s.toy);
        score += s.points;
        EXPECT_EQ(TargetValue, score);
        for (int k = 1; k <= Crane::kBoardSlots; ++k)
            EXPECT_EQ(crane->getBoardToy(k)->getOpacity(),
                      k == 1 || (k == 2 && s.lit == 2) ? 255 : Crane::kWantedOpacity)
                << k;
    }
    EXPECT_EQ(crane->getBoardMatchCount(), 2);
}

// ---- The machine ----

TEST_F(ClawCraneTest, AHeapOfEightToTwelveToysFallsInOneEveryTenthOfASecond) {
    const std::vector<HeapToy> heap = {{1, 1}, {15, 2}, {14, 3}, {3, 4}, {6, 5},
                                       {9, 6}, {12, 1}, {2, 2},  {4, 3}, {13, 6}};
    openCrane(12, heap);
    // The size is known as soon as the machine is built, while the next slot is still 1 because no
    // toy has fallen yet.
    EXPECT_EQ(crane->getToyBatchSize(), 10);
    EXPECT_EQ(crane->getNextToySlot(), 1);
    // The build ran in frame 1: the first toy 6 frames later, then one every 6 frames.
    for (size_t k = 0; k < heap.size(); ++k) {
        SCOPED_TRACE(k + 1);
        const int slot = int(k) + 1;
        // The slot is checked empty just before its 6 frames and filled just after them, so
        // neither an early nor a late toy passes.
        EXPECT_EQ(crane->getToy(slot), nullptr);
        driver.frames(6);
        Sprite* toy = crane->getToy(slot);
        ASSERT_NE(toy, nullptr);
        EXPECT_EQ(toy->getTag(), heap[k].number);
        EXPECT_EQ(toy->getName(), "RZ_TV_BallThrow_Toy" + std::to_string(heap[k].number));
        EXPECT_EQ(toy->getTextureName(), toy->getName() + ".png");
        // Drop points 40 apart, toys 56 wide: a toy may be shoved aside a little by the one before.
        EXPECT_NEAR(toy->getPositionX(), Crane::kDropX[size_t(heap[k].drop - 1)], 8.0);
        EXPECT_EQ(toy->getLocalZOrder(), 0);
        PhysicsBody* body = getPhysicsBody(toy);
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isDynamic());
        EXPECT_TRUE(body->isGravityEnabled());
        // The mask carries the slot and not the toy's number. Two toys of the same number in one
        // heap can therefore still be told apart.
        EXPECT_EQ(body->getCollisionBitmask(), uint32_t(slot)) << "its slot is its identity";
        EXPECT_EQ(body->getContactTestBitmask(), 1u);
        EXPECT_NE(body->getCategoryBitmask() & 1u, 0u);
    }
    // The ten toys took 60 frames. Another whole second would be enough for ten more, so an empty
    // slot 11 shows that the dropping has really ended.
    driver.seconds(1.0);
    EXPECT_EQ(crane->getNextToySlot(), 11);
    EXPECT_EQ(crane->getToy(11), nullptr) << "a heap of ten";
    // The last toys need time to come to rest. A toy that slipped out through the floor or a wall
    // would lie outside the limits checked below.
    driver.seconds(3.0);
    for (int slot = 1; slot <= 10; ++slot) {
        SCOPED_TRACE(slot);
        const Vec2 at = crane->getToy(slot)->getPosition();
        EXPECT_GT(at.x, 375.0f) << "settled in the case, right of the toy box";
        EXPECT_LT(at.x, 915.0f);
        EXPECT_GT(at.y, 380.0f);
        EXPECT_LT(at.y, 600.0f);
    }
}

TEST_F(ClawCraneTest, TheMachineTakesTheFilesBodiesAndAnchorsAndTheBoothsIdentities) {
    openCrane(12, kPlainHeap);
    // A collision value of 0 isn't a mask to compare with. It marks the parts that keep whatever
    // mask the shape file gives them and sends them to the check at the end of the loop.
    struct Case {
        const char* what;
        Sprite* sprite;
        uint32_t collision;  // 0: the file's
        Vec2 anchor;
    } cases[] = {
        {"stick", crane->getStick(), Crane::kStickMask, {0.506f, 1.0f}},
        {"left claw", crane->getLeftClaw(), Crane::kLeftClawMask, {0.901f, 0.896f}},
        {"right claw", crane->getRightClaw(), Crane::kRightClawMask, {0.097f, 0.896f}},
        {"chute", crane->getChute(), Crane::kChuteMask, {0.5f, 0.5f}},
        {"toy box", crane->getToyBox(), 0, {0.5f, 0.5f}},
        {"machine", crane->getMachineUp(), 0, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsBody* body = getPhysicsBody(c.sprite);
        ASSERT_NE(body, nullptr);
        // These parts are moved by the machine itself, so their bodies must be neither dynamic nor
        // under gravity. Otherwise the physics world would pull the crane down and push it about.
        EXPECT_FALSE(body->isDynamic());
        EXPECT_FALSE(body->isGravityEnabled());
        EXPECT_NEAR(c.sprite->getAnchorPoint().x, c.anchor.x, 1e-6);
        EXPECT_NEAR(c.sprite->getAnchorPoint().y, c.anchor.y, 1e-6);
        if (c.collision) {
            EXPECT_EQ(body->getCollisionBitmask(), c.collision);
            EXPECT_EQ(body->getContactTestBitmask(), 1u);
            continue;
        }
        // The case and the toy box must never read as a toy slot, the stick, a claw or the chute.
        const uint32_t mask = body->getCollisionBitmask();
        EXPECT_TRUE(mask > uint32_t(Crane::kToySlots) && mask != 20 && mask != 21 && mask != 22 && mask != 30)
            << mask;
    }
    // The claws are children of the stick, so moving the stick carries them along. Their positions
    // and rotations are therefore relative to it.
    EXPECT_EQ(crane->getLeftClaw()->getParent(), crane->getStick());
    EXPECT_EQ(crane->getLeftClaw()->getLocalZOrder(), -1);
    EXPECT_EQ(crane->getLeftClaw()->getRotation(), 30.0f);
    EXPECT_EQ(crane->getRightClaw()->getRotation(), -30.0f);
    EXPECT_EQ(crane->getLeftClaw()->getPosition(), Vec2(crane->getStick()->getContentSize().width / 2, 46));
    ASSERT_NE(crane->getEdgeBody(), nullptr);
    EXPECT_EQ(crane->getEdgeBody()->getNode()->getPosition(), Vec2(512, 384));
    // The machine light and the panel light blink without end.
    EXPECT_GT(crane->getMachineLight()->getNumberOfRunningActions(), 0u);
    EXPECT_GT(round().panelLight()->getNumberOfRunningActions(), 0u);
    driver.seconds(0.34);
    EXPECT_EQ(crane->getMachineLight()->getTextureName(), "RZ_TV_Machine_light_2.png");
    EXPECT_EQ(round().panelLight()->getTextureName(), "MainPanel_Light1.png");
}

TEST_F(ClawCraneTest, TheHandleSteersFiveAFrameBetweenTheRailsEndsAndStopsAtItsOwnX) {
    freshProcess(1024, 768);  // no squeeze: a finger can stand exactly at the handle's x
    openCrane(12, kPlainHeap);
    payAndPlay();
    clearRecords();
    driver.touchDown(0, handleAt());
    EXPECT_TRUE(crane->isHandleHeld());
    const unsigned loop = crane->getCraneMoveSoundId();
    ASSERT_NE(loop, 0u);
    driver.touchMove(0, handleAt() + Vec2(100, 0));
    EXPECT_EQ(crane->getHandle()->getRotation(), 30.0f);
    EXPECT_EQ(crane->getStick()->getPositionX(), 287.0f) << "5 units a frame";
    // 3.0 s are 180 frames. From 287 to 877 takes 118 steps, and back from 877 to 242 takes 127,
    // so both drives end with the crane pressing against the end of the rail for a while.
    driver.seconds(3.0);
    EXPECT_EQ(crane->getStick()->getPositionX(), 877.0f) << "stopped at the right end";
    driver.touchMove(0, handleAt() - Vec2(100, 0));
    EXPECT_EQ(crane->getHandle()->getRotation(), -30.0f);
    driver.seconds(3.0);
    EXPECT_EQ(crane->getStick()->getPositionX(), 242.0f) << "stopped at the left end";
    // The finger exactly at the handle's x: the crane stops and the handle keeps its tilt.
    driver.touchMove(0, handleAt() + Vec2(100, 0));
    driver.frames(3);
    const float x = crane->getStick()->getPositionX();
    // Only the finger's x against the handle's x decides the direction, so the height of 200 has
    // no meaning here.
    driver.touchMove(0, toWorld({Crane::kHandleX, 200}));
    EXPECT_EQ(crane->getHandleDirection(), Crane::kStop);
    EXPECT_EQ(crane->getHandle()->getRotation(), 30.0f);
    driver.frames(5);
    EXPECT_EQ(crane->getStick()->getPositionX(), x);
    // The sound belongs to a change of direction. The seconds of steady holding in between add
    // nothing to the count.
    EXPECT_EQ(effectPlays("Machine_Handle.mp3"), 4) << "right, left, right, stop";
    // The looping sound starts with the hold and runs on through the turns and the stop, so one id
    // is enough to end it when the finger lifts.
    EXPECT_EQ(effectPlays("Crain_Move_Conti.mp3"), 1);
    driver.touchUp(0, handleAt());
    EXPECT_FALSE(crane->isHandleHeld());
    EXPECT_EQ(crane->getHandle()->getRotation(), 0.0f);
    EXPECT_EQ(stops(loop), 1);
}

TEST_F(ClawCraneTest, GreenLowersTheCraneFromFourThirtyTwoAndAnEmptyRunComesBackAfterSixAndAHalfSeconds) {
    // Every toy at the right end: nothing under the crane at 432.
    openCrane(12, {{7, 6}, {8, 6}, {9, 6}, {10, 5}, {11, 5}, {12, 6}, {13, 5}, {5, 6}});
    payAndPlay();
    // 427 and 432 are neighbouring steps of the crane, the last one before the limit of 430 and
    // the first one past it, so the two presses test both sides of it.
    steerTo(427);
    clearRecords();
    pressGreen();
    EXPECT_EQ(crane->getGreenButton()->getTag(), Crane::kGreenReady) << "427 is left of 430";
    EXPECT_EQ(effectPlays("menu_click.mp3"), 0);
    EXPECT_EQ(crane->getRedButton()->getOpacity(), Crane::kRedReady);
    steerTo(432);
    driver.touchDown(1, TestDriver::worldCentre(crane->getGreenButton()));
    // The button acts when it is touched. The finger is put down on its own and not as a whole
    // tap, so that this frame is the exact zero of the timeline below.
    const uint64_t press = frameNow();
    EXPECT_EQ(effectPlays("menu_click.mp3"), 1);
    EXPECT_EQ(crane->getGreenButton()->getTag(), Crane::kGreenRunning);
    EXPECT_EQ(crane->getGreenButton()->getTextureName(), "RZ_TV_toy_Green_toy_button_2.png");
    EXPECT_EQ(crane->getRedButton()->getOpacity(), Crane::kRedLocked);
    driver.touchUp(1, TestDriver::worldCentre(crane->getGreenButton()));
    pressRed();
    EXPECT_EQ(effectPlays("menu_click.mp3"), 1) << "red waits for the run to end";
    toFrame(press + 60);
    // The run starts from the rail's height of 830, so 150 lower is 680.
    EXPECT_EQ(crane->getStick()->getPosition(), Vec2(432, 680)) << "150 down in 1.0 s";
    // By 2.0 s the claws have closed from 30 to 10 degrees. By 4.0 s the stick is up at 830 again,
    // and by 6.0 s it has crossed to 286 at the left.
    toFrame(press + 120);
    EXPECT_EQ(crane->getLeftClaw()->getRotation(), 10.0f);
    EXPECT_EQ(crane->getRightClaw()->getRotation(), -10.0f);
    toFrame(press + 240);
    EXPECT_EQ(crane->getStick()->getPosition(), Vec2(432, 830));
    toFrame(press + 360);
    EXPECT_EQ(crane->getStick()->getPosition(), Vec2(286, 830));
    EXPECT_EQ(effectPlays("gift box open.mp3"), 1);
    // The reset comes 6.5 s after the press, which is frame 390. One frame earlier the green
    // button must still be marked as running, so a second run can't start too soon.
    toFrame(press + 389);
    EXPECT_EQ(crane->getGreenButton()->getTag(), Crane::kGreenRunning);
    driver.frames(1);
    EXPECT_EQ(crane->getStick()->getPosition(), Crane::kStickRest) << "reset at 6.5 s";
    EXPECT_EQ(crane->getGreenButton()->getTag(), Crane::kGreenReady);
    EXPECT_EQ(crane->getGreenButton()->getTextureName(), "RZ_TV_toy_Green_toy_button_1.png");
    EXPECT_EQ(crane->getRedButton()->getOpacity(), Crane::kRedReady);
    EXPECT_EQ(effectPlays("Crain_Hook_Rotate.mp3"), 0) << "nothing was grabbed";
    EXPECT_EQ(TargetValue, 0);
}

TEST_F(ClawCraneTest, AToyTouchedOnTheWayDownIsCarriedToTheChuteAndDelivered) {
    // Every toy number 9: whichever the stick touches pays 1.
    openCrane(12, {{9, 1}, {9, 2}, {9, 3}, {9, 4}, {9, 5}, {9, 6}, {9, 2}, {9, 4}});
    payAndPlay();
    const int balance = storedBalance();
    clearRecords();
    // 632 is 70 steps from the rest place and stands over the middle of the heap.
    steerTo(632);
    pressGreen();
    // The descent takes 60 frames, so 90 are more than enough to meet a toy. If none is met the
    // slot stays 0 and the assertion after the loop ends the test.
    for (int i = 0; i < 90 && !crane->getHeldToySlot(); ++i) driver.frames(1);
    const int slot = crane->getHeldToySlot();
    ASSERT_NE(slot, 0) << "the stick met a toy on its way down";
    EXPECT_EQ(crane->getLastGrabbedSlot(), slot);
    // The stick's opacity serves as its state: with one value it is ready to grab and with the
    // other it is carrying.
    EXPECT_EQ(crane->getStick()->getOpacity(), Crane::kStickCarrying);
    EXPECT_EQ(effectPlays("Crain_Hook_Rotate.mp3"), 1);
    EXPECT_EQ(crane->getStick()->getNumberOfRunningActions(), 0u) << "the descent stopped where it was";
    // The offset is the stick's place minus the toy's at the grab, and the toy is kept at stick
    // minus offset from then on. It is read now because the place where the toy is let go is
    // checked against it later.
    const Vec2 offset = crane->getGrabOffset();
    driver.seconds(1.0);
    // The carried toy's body is switched to static so that gravity can't pull it off the stick. It
    // has to become dynamic again on release, or it would hang over the chute and not fall.
    EXPECT_FALSE(getPhysicsBody(crane->getToy(slot))->isDynamic()) << "carried";
    driver.seconds(4.0);
    EXPECT_EQ(crane->getHeldToySlot(), 0);
    EXPECT_TRUE(getPhysicsBody(crane->getToy(slot))->isDynamic()) << "let go over the chute";
    EXPECT_NEAR(crane->getToy(slot)->getPositionX(), Crane::kChuteX - offset.x, 3.0);
    const uint64_t delivered = untilDelivered();
    ASSERT_NE(delivered, 0u);
    EXPECT_EQ(crane->getStick()->getOpacity(), Crane::kStickReady);
    Sprite* toy = crane->getToy(slot);
    // With its body switched off the delivered toy can fly across the machine without pushing the
    // heap or touching the chute again.
    EXPECT_FALSE(getPhysicsBody(toy)->isEnabled());
    EXPECT_EQ(toy->getLocalZOrder(), 10);
    driver.seconds(1.1);
    EXPECT_FALSE(toy->isVisible());
    EXPECT_EQ(toy->getPosition(), Vec2(830, 220));
    EXPECT_FLOAT_EQ(toy->getScaleX(), 0.5f);
    EXPECT_EQ(crane->getToy(slot), toy) << "it keeps its slot, hidden";
    // Toy 9 isn't on the first board, so the delivery pays 1, and the score comes only after the
    // flight.
    EXPECT_EQ(TargetValue, 1);
    EXPECT_EQ(storedBalance(), balance + 1);
}

TEST_F(ClawCraneTest, RedGivesANewHeapAndLocksAllInputForFourSeconds) {
    openCrane(12, kPlainHeap);
    payAndPlay();
    steerTo(382);
    // These pointers are read again after the press, so the red button has to hide the old sprites
    // and take their bodies away while the sprites themselves live on.
    std::vector<Sprite*> old;
    for (int slot = 1; slot <= 8; ++slot) old.push_back(crane->getToy(slot));
    // The new heap is drawn when the button is pressed, so its script must be queued before that.
    scriptHeap({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 1}, {8, 2}, {9, 3}});
    clearRecords();
    pressRed();
    const uint64_t press = frameNow() - 1;  // the tap's down
    EXPECT_EQ(effectPlays("menu_click.mp3"), 1);
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    EXPECT_EQ(crane->getStick()->getPosition(), Crane::kStickRest);
    EXPECT_EQ(crane->getRedButton()->getTextureName(), "RZ_TV_toy_Red_toy_button_2.png");
    for (Sprite* toy : old) {
        EXPECT_FALSE(toy->isVisible());
        EXPECT_EQ(getPhysicsBody(toy), nullptr) << "out of the world";
    }
    EXPECT_EQ(crane->getToyBatchSize(), 9);
    // The new heap falls at the same pace as the first: one toy every 6 frames, the ninth at frame
    // 54. At frame 60 the next slot is therefore 10.
    toFrame(press + 6);
    ASSERT_NE(crane->getToy(1), nullptr);
    EXPECT_EQ(crane->getToy(1)->getTag(), 1);
    toFrame(press + 60);
    EXPECT_EQ(crane->getRedButton()->getTextureName(), "RZ_TV_toy_Red_toy_button_1.png");
    EXPECT_EQ(crane->getNextToySlot(), 10);
    // The lock of 4.0 s is 240 frames and is checked on both sides of its end.
    toFrame(press + 239);
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    driver.frames(1);
    EXPECT_TRUE(Director::get().getInput().isEnabled()) << "4.0 s later";
}

TEST_F(ClawCraneTest, GreenWhileAToyIsStillHeldOpensTheClawsAndForgetsIt) {
    openCrane(12, kPlainHeap);
    payAndPlay();
    // A toy put against the resting stick is grabbed at once: the stick is ready.
    crane->getToy(1)->setPosition(282, 560);
    // The contact is reported only when the physics world steps, so the grab comes some frames
    // after the toy is put in place.
    for (int i = 0; i < 10 && !crane->getHeldToySlot(); ++i) driver.frames(1);
    ASSERT_EQ(crane->getHeldToySlot(), 1);
    const uint64_t grabbed = frameNow();
    driver.frames(5);
    // The way to 432 is 30 steps. Together with the 5 frames before it this stays within the 50
    // frames counted from the grab below.
    steerTo(432);  // the green button is still ready, and the held toy follows the crane
    EXPECT_NEAR(crane->getToy(1)->getPositionX(), 432.0f - crane->getGrabOffset().x, 1e-2);
    // The claws have closed (0.68 s) and the crane rises on the spot at 432 when green comes.
    toFrame(grabbed + 50);
    ASSERT_EQ(crane->getStick()->getPositionX(), 432.0f);
    clearRecords();
    // With a toy held the press takes another path than a normal run. The crane isn't lowered, the
    // button isn't marked as running and no click is heard, but the red button is locked all the
    // same.
    pressGreen();
    EXPECT_EQ(crane->getHeldToySlot(), 0);
    // The held slot and the last grabbed slot are separate: letting go clears the first and leaves
    // the second.
    EXPECT_EQ(crane->getLastGrabbedSlot(), 1);
    EXPECT_EQ(crane->getRedButton()->getOpacity(), Crane::kRedLocked);
    EXPECT_EQ(crane->getStick()->getOpacity(), Crane::kStickReady);
    EXPECT_EQ(crane->getLeftClaw()->getRotation(), 30.0f);
    EXPECT_EQ(crane->getGreenButton()->getTag(), Crane::kGreenReady);
    EXPECT_EQ(effectPlays("menu_click.mp3"), 0);
    EXPECT_EQ(crane->getStick()->getPositionY(), 830.0f) << "not lowered";
}

// ---- Mends ----

TEST_F(ClawCraneTest, ADeliveredToyIsScoredByItsOwnNumberWhenRedEmptiesTheSlotsDuringItsFlight) {
    openCrane(12, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 2}, {2, 4}});
    payAndPlay();
    const int balance = storedBalance();
    clearRecords();
    // This returns when the delivery sound plays. The toy is then still on its way across the
    // machine and hasn't been scored.
    ASSERT_NE(deliverNear(632), 0u);
    ASSERT_EQ(crane->getRedButton()->getOpacity(), Crane::kRedReady)
        << "the run was reset before the landing";
    // The new heap refills the slots with toy 7 before the flight ends.
    scriptHeap(std::vector<HeapToy>(12, HeapToy{7, 1}));
    // The old toys are all number 2, worth 3, and the new ones all number 7, worth 1. The score
    // thus tells which of the two was read at the landing.
    pressRed();
    EXPECT_EQ(crane->getToy(crane->getLastGrabbedSlot()), nullptr) << "the slots are empty";
    // In 1.2 s the flight ends and the new toys, one every 0.1 s, have taken the slots again, so a
    // score read through the slot would find toy 7.
    driver.seconds(1.2);
    EXPECT_EQ(TargetValue, 3) << "toy 2 is wanted on the first board";
    EXPECT_EQ(storedBalance(), balance + 3);
    EXPECT_EQ(crane->getBoardToy(2)->getOpacity(), 255);
}

TEST_F(ClawCraneTest, ADeliveredToyIsScoredByItsOwnNumberWhenANewGrabRepointsTheSlot) {
    // Seven plain toys on the left, the bonus toy far right.
    openCrane(12, {{9, 1}, {9, 2}, {9, 3}, {9, 1}, {9, 2}, {9, 3}, {9, 1}, {15, 6}});
    payAndPlay();
    clearRecords();
    ASSERT_NE(deliverNear(550), 0u);
    // The delivered toy must not be the bonus toy itself, or the two numbers compared at the end
    // would be the same.
    ASSERT_NE(crane->getLastGrabbedSlot(), 8);
    // During the delivered toy's flight the bonus toy meets the resting stick and is grabbed.
    crane->getToy(8)->setPosition(282, 560);
    for (int i = 0; i < 10 && crane->getLastGrabbedSlot() != 8; ++i) driver.frames(1);
    ASSERT_EQ(crane->getLastGrabbedSlot(), 8);
    // The flight ends within this second. Toy 9 pays 1 and the bonus toy 15 would pay 5, so a
    // score of 5 would mean that the slot was read at the landing.
    driver.seconds(1.0);
    EXPECT_EQ(TargetValue, 1) << "toy 9 pays 1, whatever the slot now points to";
}

TEST_F(ClawCraneTest, WithoutItsShapeFileTheMachineBuildsAndRunsWithoutBodies) {
    // Two kinds of bad file are tried: text that is no property list at all, and a property list
    // that breaks off in the middle.
    for (const char* content : {"not a property list", "<plist><dict><key>metadata</key>"}) {
        SCOPED_TRACE(content);
        freshProcess();
        // The steps of openCrane are written out here because the bad file and the search path
        // must go in between the launch and the building of the machine.
        launch();
        dataFolder().write("RZ_All_Toy.plist", content);
        // The data folder stands first in the search order, so the bad copy is found before the
        // good one among the assets.
        Files::get().setSearchPaths({dataFolder().path(), game_test::assetsFolder()});
        setBalance(12);
        clearRecords();
        Director::get().replaceStack(createLevelScene(2));
        driver.frames(1);
        crane = top<Crane>();
        ASSERT_NE(crane, nullptr);
        EXPECT_EQ(getPhysicsBody(crane->getStick()), nullptr);
        EXPECT_EQ(crane->getStick()->getAnchorPoint(), Vec2(0.506f, 1.0f)) << "the layout's anchor stays";
        driver.seconds(1.5);
        ASSERT_NE(crane->getToy(1), nullptr);
        EXPECT_EQ(getPhysicsBody(crane->getToy(1)), nullptr);
        // The stick, the claws and each toy of the heap go without a body, yet the log gets a
        // single line for all of them.
        EXPECT_EQ(logLinesWith("the machine plays without it"), 1) << "one line for the machine";
        payAndPlay();
        steerTo(432);
        pressGreen();
        // Without bodies the stick can't meet a toy, so the run goes its empty way, and 7.0 s are
        // enough for the reset at 6.5 s.
        driver.seconds(7.0);
        EXPECT_EQ(crane->getStick()->getPosition(), Crane::kStickRest) << "an empty run and its reset";
        pressRed();
        // The wait covers the red button's lock of 4.0 s. The machine must still fill its slots,
        // and without logging the missing file a second time.
        driver.seconds(4.5);
        EXPECT_NE(crane->getToy(1), nullptr);
        EXPECT_EQ(logLinesWith("the machine plays without it"), 1);
    }
}

TEST_F(ClawCraneTest, ACancelledHoldLetsTheHandleGoAsALiftedFingerDoes) {
    for (bool lock : {false, true}) {
        SCOPED_TRACE(lock ? "let go in the red button's lock" : "cancelled by the system");
        freshProcess();
        openCrane(12, kPlainHeap);
        payAndPlay();
        clearRecords();
        driver.touchDown(0, handleAt());
        driver.touchMove(0, handleAt() + Vec2(100, 0));
        // The id is taken while the hold is running, so that the stop can later be matched to this
        // loop.
        const unsigned loop = crane->getCraneMoveSoundId();
        driver.frames(10);
        if (lock) {
            const Vec2 red = TestDriver::worldCentre(crane->getRedButton());
            // The second finger presses red while the first still holds the handle. Input goes off
            // with that press, which is what turns the first finger's lift into a cancel.
            driver.touchDown(1, red);
            driver.touchUp(1, red);
            ASSERT_FALSE(Director::get().getInput().isEnabled());
            driver.touchUp(0, handleAt());  // reaches the crane as a cancel
        } else {
            driver.touchCancel(0);
        }
        EXPECT_FALSE(crane->isHandleHeld());
        EXPECT_EQ(crane->getHandle()->getRotation(), 0.0f);
        EXPECT_EQ(stops(loop), 1);
        const float x = crane->getStick()->getPositionX();
        // A crane still under way would cover 150 units in 30 frames, so an unchanged x shows that
        // the hold has really ended.
        driver.frames(30);
        EXPECT_EQ(crane->getStick()->getPositionX(), x) << "the crane stopped";
    }
}

TEST_F(ClawCraneTest, ASecondFingerOnTheHeldHandleStartsNoSecondLoop) {
    openCrane(12, kPlainHeap);
    payAndPlay();
    clearRecords();
    driver.touchDown(0, handleAt());
    const unsigned loop = crane->getCraneMoveSoundId();
    driver.touchDown(1, handleAt());
    EXPECT_EQ(effectPlays("Crain_Move_Conti.mp3"), 1);
    // The id must be the same one as before. A second loop would replace it, and the first could
    // then no longer be stopped.
    EXPECT_EQ(crane->getCraneMoveSoundId(), loop);
    driver.touchUp(1, handleAt());  // any lifted finger lets the handle go
    EXPECT_FALSE(crane->isHandleHeld());
    EXPECT_EQ(stops(loop), 1);
    // The handle was already let go with the other finger, so this lift finds nothing to do and
    // adds no second stop.
    driver.touchUp(0, handleAt());
    EXPECT_EQ(audioCalls("stopEffect"), 1);
}

TEST_F(ClawCraneTest, ACraneLeftWhileItsHandleIsHeldStopsTheLoopingCraneSound) {
    // The finger stays on the handle through the result popup; a second finger taps its replay button, so
    // the old machine goes while the hold still runs.
    openCrane(12, kPlainHeap);
    which_level = 2;
    payAndPlay();
    // The point is saved now because the finger is lifted at the very end, when the handle it
    // rests on belongs to a machine that has been replaced.
    const Vec2 handle = handleAt();
    driver.touchDown(0, handle);
    ASSERT_TRUE(crane->isHandleHeld());
    const unsigned loop = crane->getCraneMoveSoundId();
    ASSERT_TRUE(Audio::get().isEffectPlaying(loop));
    // 0.3 at 0.03 a frame empties the bar in about 10 frames and saves stepping through the 3334
    // of a full round.
    round().timerBar()->setPercentage(0.3f);
    while (!round().isOver() && driver.framesRun() < 100000) driver.frames(1);
    driver.seconds(1.6);
    ASSERT_NE(CM_ToyView, nullptr);
    ASSERT_NE(CM_ToyView->getReplayItem(), nullptr);
    // The old pointer is kept only to compare addresses after the replay and isn't followed any
    // more.
    const Crane* old = crane;
    // The last argument is the finger, 1 here, because finger 0 is still down on the handle.
    driver.tap(TestDriver::worldCentre(CM_ToyView->getReplayItem()), 1);
    driver.seconds(3.0);
    ASSERT_NE(top<Crane>(), nullptr);
    ASSERT_NE(top<Crane>(), old) << "a new machine";
    EXPECT_FALSE(Audio::get().isEffectPlaying(loop)) << "no crane sound without its crane";
    driver.touchUp(0, handle);
}

TEST_F(ClawCraneTest, RedWhileTheClawsCloseOnAToyAtRestTakesTheHeldToyWithTheHeap) {
    openCrane(12, kPlainHeap);
    payAndPlay();
    // The resting stick grabs a toy put against it; red is still ready and gives a new heap at once.
    crane->getToy(1)->setPosition(282, 560);
    for (int i = 0; i < 10 && !crane->getHeldToySlot(); ++i) driver.frames(1);
    ASSERT_EQ(crane->getHeldToySlot(), 1);
    scriptHeap(std::vector<HeapToy>(8, HeapToy{7, 2}));
    pressRed();
    // Red has to forget the held slot together with the toys. Otherwise the next toy dropped into
    // slot 1 would be taken for the held one and carried off.
    EXPECT_EQ(crane->getHeldToySlot(), 0);
    // The claws' closing still ends in the rise and the carry, with nothing to carry.
    driver.seconds(1.5);
    ASSERT_NE(crane->getToy(1), nullptr);
    // A carried toy has a static body, so a dynamic one shows that the rise left it alone.
    EXPECT_TRUE(getPhysicsBody(crane->getToy(1))->isDynamic()) << "the new toy 1 was never grabbed";
    // With the 1.5 s before, this makes 7.5 s, time enough for the interrupted grab to run to its
    // end without a delivery.
    driver.seconds(6.0);
    EXPECT_EQ(effectPlays("Gift Box Fold Wrap.mp3"), 0);
    EXPECT_EQ(TargetValue, 0);
}

TEST_F(ClawCraneTest, TheSharedLayersAndSideSpritesSitAtTheCranesPlaces) {
    openCrane(12, kPlainHeap);
    ASSERT_TRUE(RZ_TOY_Setting && CM_ToyView && hnd_ToyView);
    EXPECT_EQ(CM_ToyView->getLocalZOrder(), 200);
    EXPECT_EQ(hnd_ToyView->getLocalZOrder(), 100);
    EXPECT_EQ(RZ_TOY_Setting->getLocalZOrder(), 300);
    const Vec2 sides[] = {{1094, 710}, {1094, 600}, {1094, 490}, {1094, 380}};
    Sprite* sprites[] = {RZ_TOY_Setting->menuSprite, RZ_TOY_Setting->moreGamesSprite,
                         RZ_TOY_Setting->gameListSprite, RZ_TOY_Setting->nextSprite};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(sprites[k]->getPosition(), sides[k]) << k;
    // On the wide screen the booth is squeezed to 0.8 of its width, which is why touch points in
    // these tests go through world coordinates.
    EXPECT_FLOAT_EQ(crane->getScaleX(), isIphon5 ? 0.8f : 1.0f);
    Sprite* panel = round().timerPanel();
    EXPECT_EQ(panel->getPosition(), Vec2(83.0f - float(I5Width), 403));
    EXPECT_EQ(panel->getScale(), 1.0f);
    EXPECT_EQ(panel->getLocalZOrder(), 5);
    EXPECT_EQ(round().scoreLabel()->getFontSize(), 60.0f);
    EXPECT_GT(round().timerClock()->getNumberOfRunningActions(), 0u) << "the clock icon wobbles";
    EXPECT_EQ(round().countdownOverlay()->getLocalZOrder(), 20);
    EXPECT_FALSE(round().countdownOverlay()->isVisible());
    // An empty scene takes the booth's place. The three global pointers must be null after that,
    // so that code running later can't reach layers that have gone with the machine.
    Director::get().replaceStack(Scene::create());
    driver.frames(1);
    EXPECT_EQ(RZ_TOY_Setting, nullptr);
    EXPECT_EQ(CM_ToyView, nullptr);
    EXPECT_EQ(hnd_ToyView, nullptr);
}

}  // namespace
