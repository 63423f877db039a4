// The duck water-gun: the waves and the arming, the spray and its ticks, the stand's rail, the jet's lift and
// knock-offs, the wave bonus, the obstacles' push, and a spray that a release or a cancel ends.
#include <algorithm>

#include "engine/core/director.h"
#include "engine/effects/particle_system.h"
#include "engine/files/files.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/ui/menu.h"
#include "game/booths/QV_Duck_Game.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

// Frames from the countdown's start: the first wave, the arming (and the clock), play input.
constexpr int kFirstWave = 360, kArming = 840, kCountdownEnd = 474;

class DuckTest : public game_test::BoothTest {
  protected:
    // Pays and steps to `offset` frames after the countdown's start; returns the start.
    uint64_t playTo(int offset) {
        duck = openBooth<QV_Duck_Game>(14, 12);
        const uint64_t start = payAndStartCountdown(duck->getRound().payMachine());
        EXPECT_NE(start, 0u);
        toFrame(start + uint64_t(offset));
        return start;
    }
    // Pays, steps to the arming and holds every duck still at `at` (the others far right, out of the
    // jet's reach), their bodies off so that nothing but the jet moves them.
    void armedWithDucksAt(const std::vector<Vec2>& at) {
        playTo(kArming);
        for (int k = 1; k <= QV_Duck_Game::kDucks; ++k) {
            Sprite* d = duck->getDuck(k);
            d->stopAllActions();
            getPhysicsBody(d)->setEnabled(false);
            d->setPosition(k <= int(at.size()) ? at[size_t(k - 1)] : Vec2(880, 250 + 10.0f * float(k)));
        }
    }
    // A finger down on the stand (one frame).
    void holdStand() { driver.touchDown(0, TestDriver::worldCentre(duck->getWaterStand())); }
    void moveFinger(float x) { driver.touchMove(0, Vec2(toWorldX(x), 190)); }
    // A design x of the booth layer as a window x (the wide-screen squeeze about the centre).
    float toWorldX(float x) const { return duck->convertToWorldSpace(Vec2(x, 0)).x; }
    int stops(unsigned id) const {
        int n = 0;
        for (const AudioLogEntry& e : Audio::get().log())
            n += e.operation == "stopEffect" && e.id == id ? 1 : 0;
        return n;
    }

    QV_Duck_Game* duck = nullptr;
};

TEST_F(DuckTest, TheDucksSwimSixSecondsAfterTheCountdownStartsAndTheStandArmsAtFourteen) {
    const uint64_t start = playTo(kFirstWave - 1);
    EXPECT_EQ(duck->getDuck(1)->getPositionX(), -500.0f) << "waiting out of sight";
    EXPECT_EQ(duck->getDuck(6)->getPositionX(), 1300.0f);
    driver.frames(1);
    for (int k = 1; k <= QV_Duck_Game::kDucks; ++k) {
        SCOPED_TRACE(k);
        const QV_Duck_Game::DuckLane& lane = QV_Duck_Game::kLanes[size_t(k - 1)];
        Sprite* d = duck->getDuck(k);
        EXPECT_EQ(d->getPosition(), Vec2(lane.entryX, lane.lane.y));
        EXPECT_EQ(d->isFlippedX(), lane.flipped);
        EXPECT_EQ(d->getLocalZOrder(), lane.z);
        EXPECT_EQ(d->getTag(), QV_Duck_Game::kOnStand);
        EXPECT_FALSE(getPhysicsBody(d)->isEnabled());
    }
    toFrame(start + kFirstWave + 420);
    EXPECT_EQ(duck->getDuck(8)->getPosition(), QV_Duck_Game::kLanes[7].lane) << "its 7 s swim has ended";

    toFrame(start + kArming - 2);
    clearRecords();
    holdStand();  // frame kArming - 1: the stand is not armed yet
    EXPECT_EQ(effectPlays("Water_Shower.mp3"), 0);
    EXPECT_FALSE(duck->getRound().isClockRunning()) << "no drain during the countdown and the swim";
    EXPECT_EQ(duck->getRound().timerBar()->getPercentage(), 100.0f);
    driver.touchUp(0, TestDriver::worldCentre(duck->getWaterStand()));  // frame kArming
    EXPECT_EQ(duck->getWaterStand()->getTag(), QV_Duck_Game::kArmed);
    EXPECT_TRUE(duck->isClockStarted());
    EXPECT_TRUE(getPhysicsBody(duck->getDuck(3))->isEnabled());
    EXPECT_TRUE(duck->getTableBody()->isEnabled());
    EXPECT_EQ(Hand_Duck_Game->getHand()->getPosition(), duck->getWaterStand()->getPosition());
    holdStand();
    EXPECT_EQ(effectPlays("Water_Shower.mp3"), 1);
}

TEST_F(DuckTest, SprayingLoopsTheShowerAndTicksOnceASecond) {
    armedWithDucksAt({});
    clearRecords();
    holdStand();
    const uint64_t down = frameNow();
    EXPECT_TRUE(duck->isSpraying());
    EXPECT_TRUE(duck->getWaterJet()->isActive());
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    bool looping = false;
    for (const AudioLogEntry& e : Audio::get().log())
        if (e.file == "Water_Shower.mp3") looping = e.loop && e.id == duck->getWaterSoundId();
    EXPECT_TRUE(looping);

    // Each tick takes the stand's x: move the stand between ticks and read it back.
    const float places[] = {300, 640, 420};
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE(tick);
        moveFinger(places[tick - 1]);
        toFrame(down + uint64_t(60 * tick) - 1);
        EXPECT_NE(duck->getStandX(), places[tick - 1]);
        driver.frames(1);
        EXPECT_FLOAT_EQ(duck->getStandX(), places[tick - 1]);
    }
    // A duck voice at the first tick, then at most one every 3 s.
    int voices = 0;
    for (int v = 1; v <= 3; ++v) voices += effectPlays("duck_speach_" + std::to_string(v) + ".mp3");
    EXPECT_EQ(voices, 1);
}

TEST_F(DuckTest, AReleaseOrACancelEndsTheJetItsTicksAndItsSound) {
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "released");
        freshProcess();
        armedWithDucksAt({});
        holdStand();
        const unsigned sound = duck->getWaterSoundId();
        ASSERT_NE(sound, 0u);
        driver.seconds(1.5);
        moveFinger(600);
        if (cancel)
            driver.touchCancel(0);
        else
            driver.touchUp(0, Vec2(toWorldX(600), 190));
        EXPECT_FALSE(duck->isSpraying());
        EXPECT_FALSE(duck->getWaterJet()->isActive());
        EXPECT_FALSE(duck->isScheduled(static_cast<void (QV_Duck_Game::*)(float)>(&QV_Duck_Game::move_duck)));
        EXPECT_EQ(stops(sound), 1);
        const float standX = duck->getStandX();
        driver.seconds(3.0);
        EXPECT_EQ(duck->getStandX(), standX) << "no tick after the spray ended";
        // A new touch on the stand sprays again, its first tick a second later.
        clearRecords();
        holdStand();
        EXPECT_TRUE(duck->isSpraying());
        moveFinger(300);
        driver.frames(58);
        EXPECT_EQ(duck->getStandX(), standX);
        driver.frames(1);
        EXPECT_FLOAT_EQ(duck->getStandX(), 300.0f);
    }
}

TEST_F(DuckTest, TheShowerStopsWhenASecondFingerTakesTheChildOutOfTheBoothMidSpray) {
    // The next sprite replaces the booth 0.4 s after a finger lands on it: a second finger held there takes
    // the child out while the first one still sprays, and neither lifts inside the booth.
    armedWithDucksAt({});
    holdStand();
    const unsigned sound = duck->getWaterSoundId();
    ASSERT_TRUE(Audio::get().isEffectPlaying(sound));
    driver.seconds(1.5);
    driver.touchDown(1, TestDriver::worldCentre(Setting_Duck_Game->nextSprite));
    driver.seconds(1.0);
    ASSERT_EQ(topSceneName(), "LoadingScreen_Complete");
    EXPECT_EQ(CoinObj_Duck_Game, nullptr) << "the booth has gone";
    EXPECT_FALSE(Audio::get().isEffectPlaying(sound)) << "no shower outside the booth";
    driver.touchUp(1, Vec2(500, 190));
    driver.touchUp(0, Vec2(500, 190));
}

TEST_F(DuckTest, ADuckTheOldBoothKnocksOffDuringTheReplaysFadePaysButScoresNothingInTheNewRound) {
    // The finger sprays on through the result popup; a second finger taps its replay button. The new booth
    // is built at the start of the 1.0 s fade, while the old one still ticks underneath it.
    which_level = 14;
    armedWithDucksAt({});
    holdStand();
    duck->getRound().timerBar()->setPercentage(0.3f);
    while (!duck->getRound().isOver() && driver.framesRun() < 100000) driver.frames(1);
    driver.seconds(1.6);
    ASSERT_NE(CoinObj_Duck_Game, nullptr);
    ASSERT_NE(CoinObj_Duck_Game->getReplayItem(), nullptr);
    QV_Duck_Game* const old = duck;
    driver.tap(TestDriver::worldCentre(CoinObj_Duck_Game->getReplayItem()), 1);
    while (top<QV_Duck_Game>() == old && driver.framesRun() < 100000) driver.frames(1);
    QV_Duck_Game* const fresh = top<QV_Duck_Game>();
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(Director::get().isTransitionRunning()) << "the old booth still runs beneath the fade";
    EXPECT_EQ(TargetValue, 0) << "the new round starts from 0";

    // A duck of the old booth lifted high enough in front of the jet falls at its next tick.
    const int balance = storedBalance();
    old->getDuck(1)->setPosition(old->getWaterStand()->getPositionX(), 460);
    driver.seconds(1.1);
    ASSERT_FALSE(Director::get().isTransitionRunning());
    EXPECT_EQ(storedBalance(), balance + 1) << "the coin the child saw fall is paid";
    EXPECT_EQ(TargetValue, 0) << "but it is no point of the new round";
    EXPECT_EQ(fresh->getRound().scoreLabel()->getString(), "0");
    EXPECT_FALSE(fresh->getRound().wallet()->getCoinParticle()->isActive())
        << "no coin flies in the new booth";
    driver.touchUp(0, Vec2(500, 190));
}

TEST_F(DuckTest, TheStandFollowsTheFingerOnlyAlongItsRail) {
    armedWithDucksAt({});
    holdStand();
    struct Case {
        float finger, stand;
    } cases[] = {{100, 215}, {215, 215}, {216, 216}, {500, 500}, {784, 784}, {900, 784}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finger);
        driver.touchMove(0, Vec2(toWorldX(c.finger), 40));
        EXPECT_NEAR(duck->getWaterStand()->getPositionX(), c.stand, 1e-3);
        EXPECT_EQ(duck->getWaterStand()->getPositionY(), 190.0f);
    }
    driver.touchUp(0, Vec2(toWorldX(900), 40));
    driver.touchMove(0, Vec2(toWorldX(400), 40));
    EXPECT_NEAR(duck->getWaterStand()->getPositionX(), 784.0f, 1e-3) << "it stays put without a spray";
}

TEST_F(DuckTest, TheJetLiftsTheDucksInFrontOfItAndKnocksOffThoseLiftedHighEnough) {
    // The stand stays at 493: its window is 443 to 543, both ends open.
    armedWithDucksAt({{443, 375},
                      {542, 392},
                      {800, 377},
                      {265, 393},
                      {700, 237},
                      {337, 248},
                      {250, 267},
                      {800, 258},
                      {900, 269},
                      {500, 254}});
    const int balance = storedBalance();
    holdStand();
    driver.seconds(1.0);  // tick 1
    EXPECT_EQ(duck->getDuck(1)->getNumberOfRunningActions(), 0u) << "exactly 50 left of the stand";
    EXPECT_GT(duck->getDuck(2)->getNumberOfRunningActions(), 0u);
    EXPECT_GT(duck->getDuck(10)->getNumberOfRunningActions(), 0u);
    // Each lift is stopped one frame short by the next tick: 59/60 of its 100 units.
    driver.seconds(1.0);  // tick 2: duck 2 reads 490.3, duck 10 reads 352.3
    EXPECT_EQ(duck->getDuck(2)->getTag(), QV_Duck_Game::kKnocked) << "the back row falls after one lift";
    EXPECT_FALSE(getPhysicsBody(duck->getDuck(2))->isEnabled());
    EXPECT_EQ(duck->getDuck(2)->getLocalZOrder(), 3);
    EXPECT_EQ(duck->getDuck(10)->getTag(), QV_Duck_Game::kOnStand);
    EXPECT_EQ(duck->getDuck(10)->getLocalZOrder(), 4) << "lifted behind the door";
    EXPECT_NEAR(duck->getDuck(10)->getPositionX(), 500.0f - 35.0f * 59 / 60, 1e-3)
        << "lifted towards the stand's middle";
    EXPECT_EQ(TargetValue, 1);
    EXPECT_EQ(storedBalance(), balance + 1);
    driver.seconds(1.0);  // tick 3: duck 10 reads 450.7
    EXPECT_EQ(effectPlays("duck_push.mp3"), 1);
    EXPECT_EQ(duck->getDuck(10)->getTag(), QV_Duck_Game::kKnocked) << "the front row needs two lifts";
    EXPECT_EQ(TargetValue, 2);
    driver.seconds(1.1);
    EXPECT_FALSE(duck->getDuck(2)->isVisible()) << "hidden after its fall";
}

TEST_F(DuckTest, ADuckLeftOfTheEdgeIsNudgedBackAndEndsTheTick) {
    armedWithDucksAt({{200, 375}, {493, 392}});
    holdStand();
    driver.seconds(1.0);
    EXPECT_EQ(duck->getDuck(1)->getPositionX(), 250.0f);
    EXPECT_EQ(duck->getDuck(2)->getNumberOfRunningActions(), 0u) << "duck 2 was not looked at this tick";
    driver.seconds(1.0);
    EXPECT_GT(duck->getDuck(2)->getNumberOfRunningActions(), 0u);
}

TEST_F(DuckTest, TheTenthDuckDownDisarmsTheStandAndBringsTheBonusAndTheNextWave) {
    std::vector<Vec2> high;
    for (int k = 0; k < QV_Duck_Game::kDucks; ++k) high.push_back({250.0f + 55.0f * float(k), 460});
    armedWithDucksAt(high);
    holdStand();
    const unsigned shower = duck->getWaterSoundId();
    toFrame(frameNow() + 59);
    clearRecords();
    driver.frames(1);
    const uint64_t tick = frameNow();
    EXPECT_EQ(duck->getKnockedCount(), 10);
    EXPECT_EQ(TargetValue, 10);
    EXPECT_EQ(duck->getWaterStand()->getTag(), QV_Duck_Game::kDisarmed);
    EXPECT_EQ(stops(shower), 1) << "the shower stops";
    EXPECT_TRUE(duck->getWaterJet()->isActive()) << "the jet runs on while the finger holds";
    EXPECT_EQ(effectPlays("full_particle.mp3"), 1);
    EXPECT_TRUE(duck->getRound().celebrationParticle(0)->isActive());

    const float before = duck->getRound().timerBar()->getPercentage();
    toFrame(tick + 90);
    EXPECT_EQ(lastEffectFrame("Time clock.mp3"), tick + 90);
    driver.frames(1);
    EXPECT_NEAR(duck->getRound().timerBar()->getPercentage(), std::min(100.0f, before - 90 * 0.01f + 20.01f),
                1e-3);
    toFrame(tick + 179);
    EXPECT_FALSE(duck->getDuck(1)->isVisible());
    driver.frames(1);
    EXPECT_TRUE(duck->getDuck(1)->isVisible()) << "the next wave swims in 3.0 s after the tenth";
    EXPECT_EQ(duck->getKnockedCount(), 0);
    EXPECT_EQ(effectPlays("Time clock.mp3"), 1) << "later ticks complete no second wave";

    driver.touchUp(0, TestDriver::worldCentre(duck->getWaterStand()));
    clearRecords();
    holdStand();
    EXPECT_EQ(effectPlays("Water_Shower.mp3"), 0) << "no spray until the next arming";
    driver.touchUp(0, TestDriver::worldCentre(duck->getWaterStand()));
    toFrame(tick + 180 + 480);
    holdStand();
    EXPECT_EQ(effectPlays("Water_Shower.mp3"), 1);
}

TEST_F(DuckTest, ADuckMeetingAnObstacleIsPushedUpAtMostOnceASecond) {
    armedWithDucksAt({});
    getPhysicsBody(duck->getDuck(6))->setEnabled(true);
    getPhysicsBody(duck->getDuck(7))->setEnabled(true);
    Sprite* piece = duck->getDifficultyPiece(1);
    const Vec2 top = piece->getPosition() + Vec2(0, 43);
    duck->getDuck(6)->setPosition(top);
    driver.frames(2);
    const Vec2 pushedFrom = duck->getDuck(6)->getPosition();
    EXPECT_GT(duck->getDuck(6)->getNumberOfRunningActions(), 0u) << "the contact pushes it";
    EXPECT_GT(duck->getContactGuard()->getNumberOfRunningActions(), 0u);
    duck->getDuck(7)->setPosition(duck->getDifficultyPiece(2)->getPosition() + Vec2(0, 43));
    driver.frames(2);
    EXPECT_EQ(duck->getDuck(7)->getNumberOfRunningActions(), 0u) << "within a second of the last push";
    driver.seconds(1.0);
    const Vec2 moved = duck->getDuck(6)->getPosition() - pushedFrom;
    EXPECT_GE(moved.x, 25.0f);
    EXPECT_LE(moved.x, 36.0f);
    EXPECT_GE(moved.y, 55.0f);
    EXPECT_LE(moved.y, 81.0f);
}

}  // namespace

TEST_F(DuckTest, WithoutItsShapeFileTheBoothBuildsAndPlaysWithoutBodies) {
    launch();
    // A shape file that is not a property list, found ahead of the project's.
    dataFolder().write("QV_DV_Physics.plist", "<plist><dict><key>bodies");
    Files::get().setSearchPaths({dataFolder().path(), game_test::assetsFolder()});
    clearRecords();
    setBalance(12);
    Director::get().replaceStack(QV_Duck_Game::createScene());
    driver.frames(1);
    duck = top<QV_Duck_Game>();
    ASSERT_NE(duck, nullptr);
    EXPECT_EQ(logLinesWith("QV_DV_Physics.plist"), 1);
    EXPECT_EQ(getPhysicsBody(duck->getDuck(1)), nullptr);
    EXPECT_EQ(getPhysicsBody(duck->getDifficultyPiece(1)), nullptr);
    EXPECT_NE(duck->getTableBody(), nullptr) << "the table's box is made in code";
    const uint64_t start = payAndStartCountdown(duck->getRound().payMachine());
    ASSERT_NE(start, 0u);
    toFrame(start + kArming);
    EXPECT_EQ(duck->getWaterStand()->getTag(), QV_Duck_Game::kArmed);
    duck->getDuck(1)->stopAllActions();
    duck->getDuck(1)->setPosition(470, 460);
    holdStand();
    driver.seconds(1.0);
    EXPECT_EQ(duck->getDuck(1)->getTag(), QV_Duck_Game::kKnocked) << "the jet still knocks ducks off";
    EXPECT_EQ(TargetValue, 1);
}
