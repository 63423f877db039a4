// Whack-a-mole: the board and its layers, the insert-coin scene pushed whatever the balance, the tutorial and
// the countdown ending on "GO", the two pop timers with the mouse on every second call, the hit rules, a
// mouse's coin and its suspended timer, the clock bonus of every tenth mouse, the bomb's points and the fruit
// freezes, and the end with one result popup of the mice hit (mended: pending restarts after the end do
// nothing).
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/effects/particle_system.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/LevelRegistry.h"
#include "game/booths/HummerHit_View.h"
#include "game/shared/CoinManage.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

using Wam = HummerHit_View;

// Frames from the countdown's start to its words and to play (1.6, 3.7, 5.8 and 6.0 s), and from there to
// the countdown label's last fade (7.9 s).
constexpr int kTwo = 96, kOne = 222, kGo = 348, kPlay = 360, kCountdownEnd = 474;
// Frames of a pop: up after its rise, retreating after its hold, at rest after its sink.
constexpr int kRisen = 42, kRetreat = 102, kRested = 144;
// The tutorial's tap point on the hint mouse.
const Vec2 kHintTap{592, 172};

class WhackAMoleTest : public game_test::BoothTest {
  protected:
    // Launches, stores `coins` and opens game 5; `splashes` (seven draws) pick the splash pictures.
    Wam* openWam(int coins, const std::vector<uint32_t>& splashes = {}) {
        launch();
        setBalance(coins);
        if (!splashes.empty()) Random::get().scriptNext(splashes);
        Director::get().replaceStack(createLevelScene(5));
        driver.frames(1);
        wam = top<Wam>();
        return wam;
    }
    BoothRound& round() { return wam->getRound(); }
    Vec2 world(const Vec2& layerPoint) const { return wam->convertToWorldSpace(layerPoint); }
    void tapAt(const Vec2& layerPoint) { driver.tap(world(layerPoint)); }
    void tapObject(int k) { tapAt(wam->getObject(k)->getPosition()); }
    Vec2 hole(int h) const { return Wam::kHolePositions[size_t(h - 1)]; }

    // Steps until the insert-coin scene (pushed 0.5 s in) shows its plate coins and drags them in; the
    // frame of its pop.
    uint64_t payAtInsertCoin() {
        driver.seconds(3.7);
        return insertCoins();
    }
    // Pays, waits for the tutorial mouse to be up and taps it; the countdown's first frame.
    uint64_t payAndTapHint() {
        if (!payAtInsertCoin()) return 0;
        driver.seconds(1.2);
        tapAt(kHintTap);
        for (int i = 0; i < 200 && !lastEffectFrame("3.mp3"); ++i) driver.frames(1);
        return lastEffectFrame("3.mp3");
    }
    // Pays, taps the tutorial and steps to the frame StartView ran; `first` scripts its pop (hole, object).
    uint64_t toPlay(int firstHole = 1, int firstObject = 3) {
        const uint64_t countdown = payAndTapHint();
        if (!countdown) return 0;
        toFrame(countdown + kPlay - 1);
        scriptPop(false, firstHole, firstObject);
        driver.frames(1);
        return round().isClockRunning() ? frameNow() : 0;
    }

    // The raw draws of the next call of a pop timer (ObjectCall, or ObjectCall2 when `second`) putting
    // `object` at `hole`; a mouse turn draws only the hole.
    void scriptPop(bool second, int holeNumber, int object) {
        const int count = (second ? wam->getPopCount2() : wam->getPopCount()) + 1;
        std::vector<uint32_t> raws{uint32_t(holeNumber - (second ? 5 : 1))};
        if (count % 2 == 1) raws.push_back(uint32_t(object - (second ? 5 : 2)));
        Random::get().scriptNext(raws);
    }
    // One call of the pop timer of `object` now, after a call of the other kind when its count would give
    // that (a filler at another hole).
    void popNow(int object, int holeNumber) {
        const bool second = object >= 5;
        const bool mouse = object == Wam::kFirstMouse || object == Wam::kSecondMouse;
        const int count = (second ? wam->getPopCount2() : wam->getPopCount()) + 1;
        if ((count % 2 == 0) != mouse) {
            const int first = second ? 5 : 1;
            scriptPop(second, holeNumber == first ? first + 1 : first, second ? 5 : 4);
            second ? wam->ObjectCall2() : wam->ObjectCall();
        }
        scriptPop(second, holeNumber, object);
        second ? wam->ObjectCall2() : wam->ObjectCall();
    }
    // Waits until `object` is idle, pops it at `hole` and taps it once it is up.
    void popAndHit(int object, int holeNumber) {
        Sprite* o = wam->getObject(object);
        for (int i = 0; i < 300 && o->getNumberOfRunningActions() > 0; ++i) driver.frames(1);
        popNow(object, holeNumber);
        driver.frames(kRisen + 6);
        tapObject(object);
    }
    float bar() const { return wam->getRound().timerBar()->getPercentage(); }
    std::vector<Node*> popups() const { return driver.findByPicture("CM_GameOver.png"); }

    Wam* wam = nullptr;
};

// ---- The board ----

TEST_F(WhackAMoleTest, TheBoardHoldsSevenObjectsBelowTheirHolesWithTheBoothsLayersPanelAndHammer) {
    openWam(12, {0, 1, 2, 0, 1, 2, 2});
    ASSERT_NE(wam, nullptr);
    EXPECT_EQ(how_open, 3);
    EXPECT_EQ(TargetValue, 0);
    ASSERT_NE(HummerHit_setting, nullptr);
    ASSERT_NE(HummerHit_hint, nullptr);
    ASSERT_NE(CoinObj_HummerHit, nullptr);
    EXPECT_EQ(HummerHit_setting->getLocalZOrder(), 1010);
    EXPECT_EQ(HummerHit_hint->getLocalZOrder(), 50);
    EXPECT_EQ(CoinObj_HummerHit->getLocalZOrder(), 1000);
    const Vec2 sides[4] = {{95, 710}, {205, 710}, {315, 710}, {1094, 710}};
    Sprite* const sideSprites[4] = {HummerHit_setting->menuSprite, HummerHit_setting->moreGamesSprite,
                                    HummerHit_setting->gameListSprite, HummerHit_setting->nextSprite};
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(sideSprites[k]->getPosition(), sides[k]) << k;
    ASSERT_TRUE(isIphon5);
    EXPECT_EQ(wam->getScaleX(), 0.8f);
    EXPECT_EQ(wam->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_NEAR(world(sides[3]).x, 977.6f, 0.01f) << "the squeeze brings the next sprite into view";

    for (int k = 1; k <= 4; ++k) EXPECT_EQ(wam->getHoleLayer(k)->getLocalZOrder(), k - 1) << k;
    const char* splashes[7] = {"1", "2", "3", "1", "2", "3", "3"};
    for (int k = 1; k <= Wam::kHoles; ++k) {
        SCOPED_TRACE(k);
        Sprite* object = wam->getObject(k);
        EXPECT_EQ(object->getTextureName(), "HummerHitView_HoleObj_" + std::to_string(k) + ".png");
        EXPECT_EQ(object->getPosition(), hole(k) - Vec2(0, Wam::kRestDepth));
        EXPECT_EQ(object->getLocalZOrder(), Wam::kHoleZOrders[size_t(k - 1)]);
        EXPECT_LT(world(object->getPosition()).y + object->getContentSize().height / 2, 0.0f)
            << "a resting object lies below the window";
        EXPECT_EQ(wam->getSplash(k)->getTextureName(),
                  std::string("HummerHitView_Splash") + splashes[k - 1] + ".png");
        EXPECT_EQ(wam->getSplash(k)->getScaleX(), 0.0f);
        EXPECT_EQ(wam->getSplash(k)->getLocalZOrder(), 10);
    }
    for (SkeletonAnimation* mouse : {wam->getFirstMouse(), wam->getSecondMouse()}) {
        ASSERT_TRUE(mouse->isLoaded());
        EXPECT_EQ(mouse->getPosition(), Vec2(114, 76));
        EXPECT_EQ(mouse->getCurrentAnimationName(0), "Idle");
        EXPECT_TRUE(mouse->isLooping(0));
    }
    EXPECT_EQ(wam->getFirstMouse()->getParent(), wam->getObject(1));
    EXPECT_EQ(wam->getSecondMouse()->getParent(), wam->getObject(7));
    Sprite* hammer = wam->getHammer();
    EXPECT_EQ(hammer->getPosition(), Vec2(529, -76));
    EXPECT_EQ(hammer->getRotation(), -90.0f);
    EXPECT_EQ(hammer->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_EQ(hammer->getLocalZOrder(), 4);

    EXPECT_EQ(round().timerPanel()->getPosition(), Vec2(88.0f - float(I5Width), 428.0f));
    EXPECT_EQ(round().timerPanel()->getLocalZOrder(), 4);
    EXPECT_EQ(round().timerPanel()->getScaleX(), 1.0f);
    EXPECT_EQ(round().scoreLabel()->getString(), "0");
    EXPECT_EQ(round().panelLight()->getNumberOfRunningActions(), 0u) << "the light stays still here";
    EXPECT_EQ(round().timerClock()->getNumberOfRunningActions(), 2u) << "the wobble and the hop";
    EXPECT_EQ(round().payMachine(), nullptr);
    EXPECT_EQ(round().countdownOverlay(), nullptr);
    EXPECT_FALSE(wam->getCoinBurst()->isActive());
    EXPECT_EQ(wam->getCoinBurst()->getPosition(), Vec2(738, 734));
    EXPECT_FALSE(wam->getBombBlast()->isActive());
    for (int k = 1; k <= 4; ++k) {
        ParticleSystem* e = wam->getClockEmitter(k);
        EXPECT_FALSE(e->isActive());
        EXPECT_EQ(e->getPosVar(), Wam::kClockEmitterHomes[size_t(k - 1)]);
        EXPECT_EQ(e->getPositionType(), ParticlePositionType::Grouped);
        EXPECT_EQ(e->getPosition(), Vec2::ZERO);
    }
}

// ---- Payment, tutorial and countdown ----

TEST_F(WhackAMoleTest, TheInsertCoinSceneComesHalfASecondInWhateverTheBalanceAndTakesFiveOnlyFromFive) {
    const struct { int coins, after; } rows[] = {{3, 3}, {4, 4}, {5, 0}, {12, 7}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.coins);
        freshProcess();
        openWam(row.coins);
        driver.seconds(0.45);
        EXPECT_EQ(stackDepth(), 1u);
        driver.seconds(0.1);
        EXPECT_EQ(stackDepth(), 2u) << "pushed 0.5 s in";
        EXPECT_TRUE(game_test::messageBoxes().empty());
        const uint64_t pop = payAtInsertCoin();
        ASSERT_NE(pop, 0u);
        EXPECT_EQ(storedBalance(), row.after);
        EXPECT_EQ(topSceneName(), "HummerHit_View");
        EXPECT_TRUE(wam->isKeyboardEnabled()) << "KeyBackOn at 1.5 s";
    }
}

TEST_F(WhackAMoleTest, TheTutorialWaitsForItsMouseThenTheCountdownEndsOnGoAndPlayStartsAtSixSeconds) {
    openWam(12);
    ASSERT_NE(payAtInsertCoin(), 0u);
    driver.seconds(1.2);
    SkeletonAnimation* mouse = wam->getHintMouse();
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->getPosition(), Vec2(591, 156));
    EXPECT_EQ(wam->getHintOverlay()->getOpacity(), 255);
    EXPECT_EQ(HummerHit_hint->getHand()->getPosition(), kHintTap);
    EXPECT_EQ(HummerHit_hint->getFirstRing()->getPosition(), kHintTap);
    // Touches anywhere else start nothing.
    for (const Vec2& p : {Vec2(100, 100), hole(4), Vec2(591, 300)}) tapAt(p);
    driver.seconds(3.0);
    EXPECT_EQ(effectPlays("3.mp3"), 0);
    EXPECT_EQ(mouse->getOpacity(), Wam::kHintWaiting);

    tapAt(kHintTap);
    const uint64_t tap = frameNow() - 1;
    EXPECT_EQ(mouse->getOpacity(), Wam::kHintTapped);
    EXPECT_EQ(HummerHit_hint->getHand()->getOpacity(), 0);
    EXPECT_EQ(HummerHit_hint->getFirstRing()->getOpacity(), 0);
    EXPECT_TRUE(wam->getHintHammer()->isVisible());
    tapAt(kHintTap);  // the tapped mouse takes no second tap
    driver.seconds(0.4);
    EXPECT_EQ(wam->getHintHammer()->getRotation(), -90.0f);
    EXPECT_EQ(mouse->getCurrentAnimationName(0), "Tap");
    EXPECT_FALSE(mouse->isLooping(0));
    driver.seconds(1.2);
    EXPECT_EQ(mouse->getPosition(), Vec2(591, -344)) << "it drops away";
    EXPECT_FALSE(wam->getHintHammer()->isVisible());
    EXPECT_EQ(wam->getHintOverlay()->getOpacity(), 0);

    const uint64_t start = lastEffectFrame("3.mp3");
    EXPECT_EQ(start, tap + 78) << "1.3 s after the tap";
    EXPECT_EQ(effectPlays("3.mp3"), 1);
    Label* label = round().countdownLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getBMFontSize(), 200.0f);
    EXPECT_EQ(label->getPosition(), Vec2(512, 384));
    EXPECT_EQ(lastEffectFrame("2.mp3"), 0u);
    toFrame(start + kGo);
    EXPECT_EQ(label->getString(), "GO");
    EXPECT_EQ(lastEffectFrame("2.mp3"), start + kTwo);
    EXPECT_EQ(lastEffectFrame("1.mp3"), start + kOne);
    EXPECT_EQ(lastEffectFrame("go.mp3"), start + kGo);
    toFrame(start + kPlay - 1);
    EXPECT_FALSE(round().isClockRunning());
    EXPECT_EQ(wam->getPopCount(), 0);
    driver.frames(1);
    EXPECT_TRUE(round().isClockRunning()) << "StartView 6.0 s after the countdown started";
    EXPECT_EQ(wam->getPopCount(), 1) << "a pop at once";
    toFrame(start + kCountdownEnd + 1);
    EXPECT_TRUE(label->isVisible()) << "the label stays, faded out";
    EXPECT_EQ(label->getOpacity(), 0);
    EXPECT_TRUE(Director::get().getInput().isEnabled()) << "the booth never switches input off";
}

// ---- Pops ----

TEST_F(WhackAMoleTest, PopsComeOnTheirTimersWithTheMouseOnEverySecondCallAndABusyObjectLosesItsTurn) {
    openWam(12);
    const uint64_t play = toPlay(2, 3);
    ASSERT_NE(play, 0u);
    // First call of ObjectCall: fruit 3 at hole 2, rising 0.7 s, holding 1.0 s, sinking 0.7 s.
    Sprite* fruit = wam->getObject(3);
    EXPECT_EQ(fruit->getName(), "");
    EXPECT_EQ(fruit->getLocalZOrder(), 0);
    toFrame(play + kRisen);
    EXPECT_EQ(fruit->getPosition(), hole(2));
    toFrame(play + kRetreat);
    EXPECT_EQ(fruit->getOpacity(), Wam::kRetreating);
    toFrame(play + kRested);
    EXPECT_EQ(fruit->getPosition(), hole(2) - Vec2(0, Wam::kRestDepth));
    EXPECT_EQ(fruit->getOpacity(), Wam::kHittable);
    EXPECT_EQ(fruit->getNumberOfRunningActions(), 0u);

    // The second call, 3.0 s in, is the mouse's (its "Idle" starts again); at hole 4 it takes that hole's z.
    toFrame(play + 179);
    scriptPop(false, 4, 0);
    driver.frames(1);
    EXPECT_EQ(wam->getPopCount(), 2);
    EXPECT_EQ(wam->getObject(1)->getLocalZOrder(), 1);
    EXPECT_GT(wam->getObject(1)->getNumberOfRunningActions(), 0u);
    // ObjectCall2 first at 5.0 s with a non-mouse, then the second mouse at 10.0 s.
    toFrame(play + 299);
    scriptPop(true, 7, 6);
    driver.frames(1);
    EXPECT_EQ(wam->getPopCount2(), 1);
    EXPECT_GT(wam->getObject(6)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(wam->getObject(6)->getLocalZOrder(), 2);
    toFrame(play + 599);
    scriptPop(true, 5, 0);
    driver.frames(1);
    EXPECT_EQ(wam->getPopCount2(), 2);
    EXPECT_GT(wam->getObject(7)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(wam->getObject(7)->getPosition(), hole(5) - Vec2(0, Wam::kRestDepth));

    // A call that draws an object still up is lost: the count moves on and the object's pop goes on.
    popNow(4, 3);
    Sprite* four = wam->getObject(4);
    driver.frames(10);
    const Vec2 rising = four->getPosition();
    if ((wam->getPopCount() + 1) % 2 == 0) {
        scriptPop(false, 1, 0);  // the mouse's turn first
        wam->ObjectCall();
    }
    const int before = wam->getPopCount();
    scriptPop(false, 2, 4);
    wam->ObjectCall();
    EXPECT_EQ(wam->getPopCount(), before + 1);
    driver.frames(1);
    EXPECT_EQ(four->getPositionX(), hole(3).x) << "still at hole 3";
    EXPECT_GT(four->getPositionY(), rising.y);
}

// ---- Hits ----

TEST_F(WhackAMoleTest, AHitNeedsAnUpObjectWithAnEmptyNameAndTakesTheLowerNumberedOfTwo) {
    openWam(12);
    ASSERT_NE(toPlay(3, 2), 0u);
    driver.frames(kRested + 1);
    // Object 4 at hole 4 and fruit 6 at hole 6 overlap between y 208 and 254.
    popNow(4, 4);
    popNow(6, 6);
    driver.frames(kRisen + 2);
    clearRecords();
    tapAt({595, 230});
    EXPECT_EQ(wam->getObject(4)->getName(), Wam::kHitName) << "the lower-numbered object";
    EXPECT_EQ(wam->getObject(6)->getName(), "");
    EXPECT_EQ(effectPlays("entry_Sound.mp3"), 1);
    auto praises = [] {
        int n = 0;
        for (const char* voice : kPraiseVoices) n += effectPlays(voice);
        return n;
    };
    EXPECT_EQ(praises(), 0) << "object 4 is not praised";
    EXPECT_EQ(wam->getHammer()->getPosition(), hole(4) + Vec2(200, 90));
    EXPECT_TRUE(wam->getHammer()->isVisible());

    tapAt(hole(6) - Vec2(0, 40));
    EXPECT_EQ(wam->getObject(6)->getName(), Wam::kHitName);
    EXPECT_EQ(praises(), 1) << "object 6 is praised";
    tapAt(hole(6) - Vec2(0, 40));  // already hit
    EXPECT_EQ(effectPlays("entry_Sound.mp3"), 2);

    // A retreating object takes no hit and the hammer does not swing.
    driver.seconds(1.0);
    popNow(5, 5);
    driver.frames(kRetreat + 2);
    ASSERT_EQ(wam->getObject(5)->getOpacity(), Wam::kRetreating);
    const size_t swings = wam->getHammer()->getNumberOfRunningActions();
    tapObject(5);
    tapAt({40, 40});
    EXPECT_EQ(wam->getObject(5)->getName(), "");
    EXPECT_EQ(effectPlays("entry_Sound.mp3"), 2);
    EXPECT_EQ(wam->getHammer()->getNumberOfRunningActions(), swings);
}

TEST_F(WhackAMoleTest, AMouseHitPaysOneCoinAtOnceAndSuspendsItsTimerUntilItsNextPop) {
    struct Row {
        int mouse, hole;
        double interval;  // the timer's interval after the hit
    };
    for (const Row& row : {Row{1, 1, 3.0}, Row{7, 7, 3.4}}) {
        SCOPED_TRACE(row.mouse);
        freshProcess();
        openWam(12);
        ASSERT_NE(toPlay(3, 4), 0u);
        driver.frames(kRested + 1);
        const bool second = row.mouse == Wam::kSecondMouse;
        popNow(row.mouse, row.hole);
        driver.frames(kRisen + 2);
        const int before = storedBalance();
        const int pops = second ? wam->getPopCount2() : wam->getPopCount();
        clearRecords();
        tapObject(row.mouse);
        const uint64_t hit = frameNow() - 1;
        EXPECT_EQ(wam->getMouseHits(), 1);
        EXPECT_EQ(storedBalance(), before + 1) << "1 coin at once";
        EXPECT_EQ(TargetValue, 0) << "the booth counts its mice itself";
        EXPECT_FALSE(second ? wam->isScheduled(&Wam::ObjectCall2) : wam->isScheduled(&Wam::ObjectCall));
        int icons = 0;
        for (Node* icon : driver.findByPicture("PanelCoinIcon.png"))
            icons += icon->getParent() == wam ? 1 : 0;
        EXPECT_EQ(icons, 1) << "the coin icon flies to the wallet";
        SkeletonAnimation* skeleton = second ? wam->getSecondMouse() : wam->getFirstMouse();
        toFrame(hit + 25);
        EXPECT_EQ(skeleton->getCurrentAnimationName(0), "Tap");
        EXPECT_TRUE(skeleton->isLooping(0));
        EXPECT_EQ(lastEffectFrame("mouse_hit.mp3"), hit + 18);
        toFrame(hit + 113);
        EXPECT_EQ(round().scoreLabel()->getString(), "0");
        toFrame(hit + 114);
        EXPECT_EQ(round().scoreLabel()->getString(), "1") << "when the coin icon lands";
        EXPECT_TRUE(wam->getCoinBurst()->isActive());
        // 2.4 s after the hit: a pop at once and the timer again.
        toFrame(hit + 143);
        EXPECT_EQ(second ? wam->getPopCount2() : wam->getPopCount(), pops);
        driver.frames(1);
        EXPECT_EQ(second ? wam->getPopCount2() : wam->getPopCount(), pops + 1);
        EXPECT_EQ(skeleton->getQueuedAnimationNames(0), std::vector<std::string>{"Idle"});
        const uint64_t next = hit + 144 + uint64_t(TestDriver::framesFor(row.interval));
        toFrame(next - 1);
        EXPECT_EQ(second ? wam->getPopCount2() : wam->getPopCount(), pops + 1);
        driver.frames(1);
        EXPECT_EQ(second ? wam->getPopCount2() : wam->getPopCount(), pops + 2);
    }
}

TEST_F(WhackAMoleTest, EveryTenthMouseHitBringsTheClockBonusCountingBothMice) {
    openWam(12);
    ASSERT_NE(toPlay(3, 4), 0u);
    clearRecords();
    auto hitMouse = [this](int mouse) {
        // The second mouse goes to a hole where neither lower-numbered fruit of its timer stands.
        int at = 1;
        if (mouse == Wam::kSecondMouse)
            for (at = 5; at < 7; ++at)
                if (wam->getObject(5)->getPosition().distance(hole(at)) > 150 &&
                    wam->getObject(6)->getPosition().distance(hole(at)) > 150)
                    break;
        const int hits = wam->getMouseHits();
        popAndHit(mouse, at);
        return wam->getMouseHits() == hits + 1;
    };
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(hitMouse(n % 3 == 0 ? Wam::kSecondMouse : Wam::kFirstMouse));
        if (n % 10 != 0) {
            EXPECT_EQ(wam->getMouseBonusCount(), n % 10);
            continue;
        }
        EXPECT_EQ(wam->getMouseBonusCount(), 0);
        const uint64_t hit = frameNow() - 1;
        // The flying clock leaves the mouse with its trail; the emitters gather at the centre.
        bool flying = false;
        for (Node* clock : driver.findByPicture("MainPanel_Clock.png"))
            flying |= clock->getLocalZOrder() == 1 && !clock->getChildren().empty();
        EXPECT_TRUE(flying);
        for (int k = 1; k <= 4; ++k) EXPECT_TRUE(wam->getClockEmitter(k)->isActive());
        toFrame(hit + 41);
        EXPECT_NEAR(round().clockStep(), 0.03f, 1e-6f);
        driver.frames(1);
        EXPECT_NEAR(round().clockStep(), -10.03f, 1e-4f) << "PowerUpClock 0.7 s later";
        const float before = bar();
        driver.frames(1);
        EXPECT_NEAR(bar(), std::min(100.0f, before + 10.03f), 0.001f);
        driver.frames(2);
        EXPECT_EQ(effectPlays("tool_particle.mp3"), n / 10) << "its burst on the panel's clock";
        toFrame(hit + 100);
        EXPECT_EQ(wam->getClockEmitter(4)->getPosition(), Vec2(768, 0)) << "back home";
    }
}

TEST_F(WhackAMoleTest, ABombTakesItsPointsOnTheFirstFrameAfterAFreezeThatEndsThreeSecondsAfterTheFirstFruit) {
    openWam(12);
    const uint64_t play = toPlay(3, 4);
    ASSERT_NE(play, 0u);
    toFrame(play + 179);
    scriptPop(false, 4, 0);  // the mouse at hole 4, out of the bomb's way
    driver.frames(1);
    popAndHit(5, 5);  // fruit 5: the bar stands still from here
    const uint64_t first = frameNow() - 1;
    EXPECT_EQ(wam->getObject(5)->getName(), Wam::kHitName);
    EXPECT_FALSE(round().isClockRunning());
    const float frozen = bar();
    EXPECT_EQ(effectPlays("Plant_Fruit.mp3"), 0);
    driver.frames(20);
    EXPECT_EQ(lastEffectFrame("Plant_Fruit.mp3"), first + 18);
    EXPECT_EQ(wam->getSplash(5)->getColor(), Wam::kFruitColours[2]);

    popAndHit(Wam::kBomb, 2);  // the bomb during the freeze
    EXPECT_EQ(wam->getObject(2)->getName(), Wam::kHitName);
    EXPECT_NEAR(round().clockStep(), 4.97f, 1e-5f);
    EXPECT_EQ(bar(), frozen);
    toFrame(first + 100);
    popAndHit(6, 7);  // a second fruit 2 s after the first
    EXPECT_EQ(wam->getObject(6)->getName(), Wam::kHitName);
    ASSERT_LT(frameNow(), first + 180);

    toFrame(first + 180);
    EXPECT_EQ(bar(), frozen) << "three seconds after the first fruit";
    driver.frames(1);
    EXPECT_NEAR(bar(), frozen - 4.97f, 1e-4f) << "the bomb's points on the first frame after the freeze";
    driver.frames(1);
    EXPECT_NEAR(bar(), frozen - 5.0f, 1e-4f);
    toFrame(first + 400);
    EXPECT_NEAR(bar(), frozen - 4.97f - 0.03f * 219, 2e-3f) << "the second fruit's restart changes nothing";
}

// ---- The end ----

TEST_F(WhackAMoleTest, TheRoundEndsOnTheFrameTheBarReadsZeroWithOnePopupOfTheMiceAndNoPopsAfterIt) {
    openWam(12);
    ASSERT_NE(toPlay(3, 4), 0u);
    driver.frames(kRested + 1);
    popAndHit(Wam::kFirstMouse, 1);
    const int afterHit = storedBalance();
    // Nobody plays until the bar is nearly empty: a fruit freezes it at about 3 %, a second fruit late in
    // the freeze arms a restart due after the end, and a mouse hit 1 s before the end a pop timer after it.
    auto busy = [this](int k) { return wam->getObject(k)->getNumberOfRunningActions() > 0; };
    while (bar() > 4.8f || busy(5)) driver.frames(1);
    popNow(5, 5);
    while (bar() > 3.3f) driver.frames(1);
    tapObject(5);
    const uint64_t freeze = frameNow() - 1;
    ASSERT_FALSE(round().isClockRunning());
    toFrame(freeze + 95);
    popAndHit(6, 7);
    ASSERT_EQ(wam->getObject(6)->getName(), Wam::kHitName);
    ASSERT_LT(frameNow(), freeze + 180);
    toFrame(freeze + 181);
    ASSERT_TRUE(round().isClockRunning());
    while (bar() > 2.8f || busy(1)) driver.frames(1);
    popAndHit(Wam::kFirstMouse, 2);
    ASSERT_EQ(wam->getMouseHits(), 2);
    EXPECT_EQ(storedBalance(), afterHit + 1);

    for (int i = 0; i < 200 && !round().isOver(); ++i) driver.frames(1);
    ASSERT_TRUE(round().isOver());
    EXPECT_EQ(bar(), 0.0f);
    EXPECT_FALSE(wam->isScheduled(&Wam::ObjectCall));
    EXPECT_FALSE(wam->isScheduled(&Wam::ObjectCall2));
    const int pops = wam->getPopCount(), pops2 = wam->getPopCount2();
    driver.seconds(6.0);  // both restarts are due in here
    EXPECT_FALSE(round().isClockRunning());
    EXPECT_EQ(bar(), 0.0f);
    EXPECT_EQ(wam->getPopCount(), pops) << "the mouse's timer stays off";
    EXPECT_EQ(wam->getPopCount2(), pops2);
    EXPECT_FALSE(wam->isScheduled(&Wam::ObjectCall));
    EXPECT_EQ(popups().size(), 1u) << "one result popup";
    EXPECT_EQ(CoinObj_HummerHit->getPopupCoinsLabel()->getString(), " 2") << "the mice hit";
    EXPECT_EQ(TargetValue, 0);
    EXPECT_EQ(storedBalance(), afterHit + 1) << "the popup pays nothing";
}

}  // namespace
