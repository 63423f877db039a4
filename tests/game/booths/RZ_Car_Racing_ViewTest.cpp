// The car race: the cockpit and the frame's share (the moved wallet panel, the coin board's 3.0 s pay delay,
// input on 2.0 s after the build), the stage manager's timeline, the three stages with the first one's
// 20-frame delay and the win paying 45 once, the road's wrap and the fuel needle's ends, the pump, the cars
// ahead (a car on the pump, all seven in use), a crash, and the lever and the wheel with their limits,
// ignored while the stage label shows.
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "game/booths/RZ_Car_Racing_View.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

using Race = RZ_Car_Racing_View;

// Frames of a stage start: "3" 1.6 s after the stage manager's call, driving 10.0 s after it.
constexpr int kThree = 96, kDriving = 600;

class CarRaceTest : public game_test::BoothTest {
  protected:
    Race* openRace(int coins = 12) {
        race = openBooth<Race>(15, coins);
        return race;
    }
    BoothRound& round() { return race->getRound(); }
    // Every car ahead and every pump comes down lane 1 (car 1 when it is free) for the next `n` draws.
    static void everythingInLaneOne(size_t n = 400) { Random::get().scriptNext(std::vector<uint32_t>(n, 0)); }
    // Pays and steps until the stage manager's first call; its frame.
    uint64_t payAndCall() {
        if (!payAtCoinBox(round().payMachine())) return 0;
        for (int i = 0; i < 300 && race->getStage() == Race::kFirstStage; ++i) driver.frames(1);
        return race->getStage() == Race::kFirstStage ? 0 : frameNow();
    }
    // Steps until a stage is being driven (at most 12 s); its first frame.
    uint64_t untilDriving() {
        for (int i = 0; i < 720 && !race->isDriving(); ++i) driver.frames(1);
        return race->isDriving() ? frameNow() : 0;
    }
    // Steps until the stage being driven stops (at most `frames`); the frames driven.
    int64_t untilStopped(int64_t frames) {
        int64_t n = 0;
        while (race->isDriving() && n < frames) {
            driver.frames(1);
            ++n;
        }
        return n;
    }
    void tapLever() { driver.tapNode(race->getGearLever()); }
    // A tap on the wheel's right (or left) half.
    void tapWheel(bool right) {
        const Vec2 centre = TestDriver::worldCentre(race->getSteeringWheel());
        driver.tap(centre + Vec2(right ? 50.0f : -50.0f, 0));
    }

    Race* race = nullptr;
};

// ---- The build and the pay ----

TEST_F(CarRaceTest, TheCockpitMovesTheWalletPanelAndStandsWithTheStageLabelAtScaleZero) {
    ad_upside = false;
    openRace();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(how_open, 1);
    EXPECT_TRUE(ad_upside);
    EXPECT_EQ(CM_CarRaceView->getLocalZOrder(), 200);
    EXPECT_EQ(hnd_CarRaceView->getLocalZOrder(), 100);
    EXPECT_EQ(RZ_CAR_Setting->getLocalZOrder(), 300);
    EXPECT_EQ(CM_CarRaceView->coinPanel->getPosition(),
              Vec2(797.0f + 1.1f * float(I5Width), 726.0f - 130.0f));
    const Sprite* sides[] = {RZ_CAR_Setting->menuSprite, RZ_CAR_Setting->moreGamesSprite,
                             RZ_CAR_Setting->gameListSprite, RZ_CAR_Setting->nextSprite};
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(sides[k]->getPosition(), Vec2(-70, 710 - 110 * float(k))) << k;

    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(race->getRoadTile(k)->getPosition(), Vec2(512, 384 + 768 * (k - 1)));
    for (int k = 1; k <= Race::kCars; ++k) {
        EXPECT_FALSE(race->getCar(k)->isVisible()) << k;
        EXPECT_EQ(race->getCar(k)->getPosition(), Vec2(512, 384 * float(k))) << k;
        EXPECT_LT(race->getCar(k)->getContentSize().width + 50.0f, 2.0f * 135.0f)
            << "a car a lane over misses the player's box";
    }
    EXPECT_FALSE(race->getFuelPump()->isVisible());
    EXPECT_EQ(race->getPlayerCar()->getPosition(), Vec2(512, 256));
    EXPECT_EQ(race->getLane(), 2);
    EXPECT_EQ(race->getPlayerCar()->getBoundingBox().size, Size(50, 100));
    EXPECT_EQ(race->getStageBar()->getAnchorPoint(), Vec2(0.5f, 0.0f));
    EXPECT_FLOAT_EQ(race->getStageBar()->getScaleY(), 0.35f);
    EXPECT_FLOAT_EQ(race->getStageBarFront()->getScaleY(), 0.35f);
    EXPECT_EQ(race->getStageFlag()->getPosition(), Vec2(198, 354));
    EXPECT_EQ(race->getProgressBar()->getPercentage(), 0.0f);
    EXPECT_EQ(race->getProgressBar()->getTag(), Race::kStartDelayFrames);
    EXPECT_EQ(race->getProgressCar()->getParent(), race->getProgressBar());
    EXPECT_FALSE(race->getBlackWindow()->isVisible());
    Label* label = race->getStageLabel();
    EXPECT_EQ(label->getString(), "Level 1");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getScaleX(), 0.0f);
    EXPECT_EQ(race->getStage(), 1);
    EXPECT_EQ(race->getSpeedNeedle()->getRotation(), -100.0f);
    EXPECT_EQ(race->getFuelNeedle()->getRotation(), -30.0f);
    EXPECT_EQ(race->getFuelNeedle()->getAnchorPoint(), Vec2(0.0f, 0.5f));
    EXPECT_EQ(round().payMachine()->getTextureName(), "RZ_CR_coin_bord.png");
    EXPECT_EQ(round().timerPanel(), nullptr);
    EXPECT_EQ(round().countdownOverlay(), nullptr);

    driver.seconds(0.5);
    EXPECT_EQ(hnd_CarRaceView->getHand()->getPosition(), Vec2(196, 49))
        << "the hand blinks on the coin board";
    EXPECT_FALSE(race->isKeyboardEnabled());
    driver.seconds(1.6);
    EXPECT_TRUE(race->isKeyboardEnabled()) << "Touch_Enable 2.0 s after the build";
    // The label shows, so the lever and the wheel do nothing yet.
    clearRecords();
    tapLever();
    tapWheel(false);
    EXPECT_EQ(race->getGear(), 1);
    EXPECT_EQ(race->getLane(), 2);
    EXPECT_EQ(race->getSteeringWheel()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(effectPlays("HM_otherbutton.mp3"), 0);
}

TEST_F(CarRaceTest, EachStageOpensWithItsTitleAndACountdownAndIsDrivenTenSecondsAfterTheCall) {
    openRace();
    const uint64_t pop = payAtCoinBox(round().payMachine());
    ASSERT_NE(pop, 0u);
    EXPECT_EQ(storedBalance(), 7);
    for (int i = 0; i < 300 && race->getStage() == 1; ++i) driver.frames(1);
    const uint64_t call = frameNow();
    EXPECT_NEAR(double(call - pop), 120.0, 1.0) << "the 3.0 s pay delay's rest after the 1.0 s fade";
    EXPECT_EQ(race->getStage(), 2);
    EXPECT_EQ(race->getStageLabel()->getString(), "Level 1");
    EXPECT_TRUE(race->getBlackWindow()->isVisible());
    EXPECT_EQ(TargetValue, 0) << "the first call adds nothing";
    driver.frames(12);
    EXPECT_EQ(race->getStageLabel()->getScaleX(), 1.0f);
    EXPECT_EQ(race->getBlackWindow()->getScaleX(), 1.0f);

    const struct {
        int frame;
        const char* text;
        const char* sound;
    } words[] = {{kThree, "3", "3.mp3"}, {222, "2", "2.mp3"}, {348, "1", "1.mp3"}, {474, "GO", "go.mp3"}};
    for (const auto& w : words) {
        SCOPED_TRACE(w.text);
        toFrame(call + uint64_t(w.frame));
        EXPECT_EQ(race->getStageLabel()->getString(), w.text);
        EXPECT_EQ(lastEffectFrame(w.sound), call + uint64_t(w.frame));
        EXPECT_FALSE(race->getBlackWindow()->isVisible());
        EXPECT_EQ(race->getBlackWindow()->getScaleX(), 0.0f);
        clearRecords();
        tapLever();
        tapWheel(true);
        EXPECT_EQ(effectPlays("HM_otherbutton.mp3"), 0) << "the controls wait while the label shows";
        EXPECT_EQ(race->getLane(), 2);
    }
    toFrame(call + kDriving - 1);
    EXPECT_FALSE(race->isDriving());
    driver.frames(1);
    EXPECT_TRUE(race->isDriving());
    EXPECT_FALSE(race->getStageLabel()->isVisible());
    EXPECT_EQ(race->getSpeedNeedle()->getRotation(), -50.0f);
    EXPECT_EQ(race->getRoadSpeed(), 6);
}

TEST_F(CarRaceTest, ThreeStagesEndAt35And70And100PercentAndTheThirdWinsFortyFiveOnce) {
    openRace();
    ASSERT_NE(payAndCall(), 0u);
    ASSERT_NE(untilDriving(), 0u);
    everythingInLaneOne();
    ProgressTimer* bar = race->getProgressBar();
    // The first stage waits 20 frames, then a frame at the starting step 0, then 0.05 % a frame.
    driver.frames(Race::kStartDelayFrames);
    EXPECT_EQ(bar->getTag(), 0);
    EXPECT_EQ(bar->getPercentage(), 0.0f);
    driver.frames(1);
    EXPECT_EQ(bar->getPercentage(), 0.0f);
    driver.frames(1);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0.05f);
    EXPECT_NEAR(race->getProgressCar()->getPositionY(), bar->getContentSize().height * 0.05f / 100.0f, 1e-4)
        << "the small car rides the top of the fill";
    const int64_t first = 22 + untilStopped(1000);
    EXPECT_NEAR(double(first), 721.0, 1.0);
    EXPECT_EQ(race->getStage(), 3);
    EXPECT_EQ(race->getStageLabel()->getString(), "Level 2");
    EXPECT_EQ(TargetValue, 15);
    EXPECT_EQ(race->getStageBar()->getTag(), 2);
    EXPECT_FLOAT_EQ(race->getStageBar()->getScaleY(), 0.7f);
    EXPECT_EQ(race->getStageFlag()->getPosition(), Vec2(198, 465));
    EXPECT_EQ(bar->getPercentage(), 0.0f);
    EXPECT_EQ(race->getSpeedNeedle()->getRotation(), -100.0f);

    // The second and third stages start filling at once.
    ASSERT_NE(untilDriving(), 0u);
    driver.frames(1);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0.05f);
    EXPECT_NEAR(double(1 + untilStopped(2000)), 1400.0, 1.0);
    EXPECT_EQ(race->getStage(), 4);
    EXPECT_EQ(TargetValue, 30);
    EXPECT_FLOAT_EQ(race->getStageBar()->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(race->getStageBarFront()->getScaleY(), 1.0f);
    EXPECT_EQ(race->getStageFlag()->getPosition(), Vec2(198, 565));

    ASSERT_NE(untilDriving(), 0u);
    const int balance = storedBalance();
    EXPECT_NEAR(double(untilStopped(2500)), 2000.0, 1.0);
    EXPECT_EQ(race->getStage(), 5);
    EXPECT_EQ(TargetValue, 45);
    EXPECT_EQ(storedBalance(), balance + 45) << "the won race pays its 45 at once";
    EXPECT_EQ(race->getStageLabel()->getString(), "Level 4");
    EXPECT_TRUE(race->getStageLabel()->isVisible());
    driver.seconds(2.0);
    ASSERT_NE(CM_CarRaceView->getPopupTitle(), nullptr);
    EXPECT_EQ(CM_CarRaceView->getPopupTitle()->getTextureName(), "CM_win.png");
    EXPECT_EQ(CM_CarRaceView->getPopupCoinsLabel()->getString(), " 45");
    EXPECT_EQ(effectPlays("Car_Accedent.mp3"), 0);
    driver.seconds(5.0);
    EXPECT_EQ(storedBalance(), balance + 45) << "once";
    EXPECT_FALSE(race->isDriving());
}

// ---- Driving ----

TEST_F(CarRaceTest, ACarAheadInThePlayersLaneEndsTheRaceLostWithFifteenAStage) {
    openRace();
    ASSERT_NE(payAndCall(), 0u);
    ASSERT_NE(untilDriving(), 0u);
    // The first car comes down the middle lane 3.0 s into stage 1.
    Random::get().scriptNext({0, 1});
    const int balance = storedBalance();
    for (int i = 0; i < 400 && !effectPlays("Car_Accedent.mp3"); ++i) driver.frames(1);
    ASSERT_EQ(effectPlays("Car_Accedent.mp3"), 1);
    EXPECT_FALSE(race->isDriving());
    EXPECT_EQ(race->getSpeedNeedle()->getRotation(), -100.0f);
    EXPECT_EQ(race->getStage(), 101);
    EXPECT_EQ(race->getStageLabel()->getString(), "Faild");
    EXPECT_TRUE(race->getStageLabel()->isVisible());
    EXPECT_EQ(race->getStageLabel()->getOpacity(), 255);
    EXPECT_EQ(TargetValue, 15);
    driver.seconds(0.3);
    EXPECT_FALSE(race->getCar(1)->isVisible()) << "the road is cleared";
    driver.seconds(1.5);
    ASSERT_NE(CM_CarRaceView->getPopupTitle(), nullptr);
    EXPECT_EQ(CM_CarRaceView->getPopupTitle()->getTextureName(), "CM_GameOver.png");
    EXPECT_EQ(CM_CarRaceView->getPopupCoinsLabel()->getString(), " 15");
    EXPECT_EQ(storedBalance(), balance) << "a lost race pays nothing";
    driver.seconds(12.0);
    EXPECT_FALSE(race->isDriving()) << "no stage follows";
    EXPECT_EQ(effectPlays("3.mp3"), 1);
}

TEST_F(CarRaceTest, TheRoadWrapsBurningFuelAndThePumpGivesItBackWithinTheGaugesEnds) {
    openRace();
    ASSERT_NE(payAndCall(), 0u);
    ASSERT_NE(untilDriving(), 0u);
    // Car 1 down lane 1 at 3 s, the pump down the player's lane at 5 s, then cars (and the pump) in lane 1.
    Random::get().scriptNext({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    Sprite* needle = race->getFuelNeedle();
    // Tile 1 falls below -384 after 129 frames and goes on top of tile 3; the needle turns by 2.
    driver.frames(128);
    EXPECT_EQ(race->getRoadTile(1)->getPositionY(), 384.0f - 128 * 6);
    EXPECT_EQ(needle->getRotation(), -30.0f);
    driver.frames(1);
    EXPECT_EQ(race->getRoadTile(1)->getPositionY(), race->getRoadTile(3)->getPositionY() + 768.0f);
    EXPECT_EQ(needle->getRotation(), -28.0f);
    // The pump comes down lane 2 at 5 s and the car takes it: at -27 the needle goes to -30, not -32.
    for (int i = 0; i < 200 && !race->getFuelPump()->isVisible(); ++i) driver.frames(1);
    ASSERT_TRUE(race->getFuelPump()->isVisible());
    EXPECT_EQ(race->getFuelPump()->getPosition(), Vec2(512, 794)) << "in at 800 and one road step down";
    clearRecords();
    for (int i = 0; i < 200 && race->getFuelPump()->isVisible(); ++i) {
        needle->setRotation(-27.0f);
        driver.frames(1);
    }
    EXPECT_EQ(effectPlays("CollectSound.mp3"), 1);
    EXPECT_EQ(needle->getRotation(), -30.0f);
    EXPECT_EQ(race->getFuelPump()->getPositionY(), -200.0f);
    EXPECT_TRUE(race->isDriving()) << "the pump is no crash";
    // A wrap at 44 stops at 45.
    needle->setRotation(44.0f);
    for (int i = 0; i < 130 && needle->getRotation() == 44.0f; ++i) driver.frames(1);
    EXPECT_EQ(needle->getRotation(), 45.0f);
    for (int i = 0; i < 130; ++i) driver.frames(1);
    EXPECT_EQ(needle->getRotation(), 45.0f) << "empty stays empty";
}

TEST_F(CarRaceTest, WithAllSevenCarsInUseOneGoesBackToTheTopAndACarSentOntoThePumpVanishes) {
    openRace();
    ASSERT_NE(payAndCall(), 0u);
    ASSERT_NE(untilDriving(), 0u);
    // A drawn car in use gives the first free one; with all seven in use the drawn one is sent back to the
    // top in a new lane.
    Random::get().scriptNext({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 3, 1});
    for (int i = 0; i < 7; ++i) race->Come_Car();
    for (int k = 1; k <= Race::kCars; ++k) {
        EXPECT_TRUE(race->getCar(k)->isVisible()) << k;
        EXPECT_EQ(race->getCar(k)->getPosition(), Vec2(k % 2 ? 377 : 512, 800)) << k;
    }
    driver.frames(1);
    race->Come_Car();
    EXPECT_EQ(race->getCar(4)->getPosition(), Vec2(512, 800)) << "car 4 drawn, back on top in lane 2";
    EXPECT_EQ(race->getCar(3)->getPositionY(), 794.0f);

    // The pump and then car 1 into lane 3 in the same frame: the car goes at the next road step.
    Random::get().scriptNext({2, 0, 2});
    race->Come_FualPump();
    race->Come_Car();
    EXPECT_EQ(race->getCar(1)->getPosition(), Vec2(650, 800));
    driver.frames(1);
    EXPECT_FALSE(race->getCar(1)->isVisible());
    EXPECT_EQ(race->getCar(1)->getPositionY(), 1200.0f);
    EXPECT_TRUE(race->getFuelPump()->isVisible()) << "the pump goes on";
    EXPECT_TRUE(race->getCar(2)->isVisible());
}

TEST_F(CarRaceTest, TheWheelTurnsEvenAtTheOuterLanesAndTheLeverShiftsUpTwice) {
    openRace();
    ASSERT_NE(payAndCall(), 0u);
    ASSERT_NE(untilDriving(), 0u);
    everythingInLaneOne();
    // Before the first car (3.0 s in): right, right (stays in 3), left to 2, left to 1, left (stays in 1),
    // and back to the middle; the wheel turns each time.
    const struct {
        bool right;
        int lane;
        float wheel;
    } turns[] = {{true, 3, 30},   {true, 3, 30},   {false, 2, -30},
                 {false, 1, -30}, {false, 1, -30}, {true, 2, 30}};
    for (const auto& t : turns) {
        SCOPED_TRACE(t.lane);
        tapWheel(t.right);
        driver.frames(11);
        EXPECT_NEAR(race->getSteeringWheel()->getRotation(), t.wheel, 1e-3);
        EXPECT_EQ(race->getLane(), t.lane);
        driver.seconds(0.3);
        EXPECT_EQ(race->getSteeringWheel()->getRotation(), 0.0f);
        EXPECT_EQ(race->getPlayerCar()->getPosition(), Vec2(float(Race::kLaneX[size_t(t.lane)]), 256));
    }

    clearRecords();
    const struct { int gear, speed, needle; } shifts[] = {{2, 10, 30}, {3, 14, 100}, {3, 14, 100}};
    for (const auto& s : shifts) {
        SCOPED_TRACE(s.gear);
        tapLever();
        EXPECT_EQ(race->getGear(), s.gear);
        EXPECT_EQ(race->getRoadSpeed(), s.speed);
        EXPECT_EQ(race->getGearLever()->getTextureName(),
                  "RZ_CR_speed_gear_" + std::to_string(s.gear) + ".png");
        driver.seconds(0.25);
        EXPECT_EQ(race->getSpeedNeedle()->getRotation(), float(s.needle));
    }
    EXPECT_EQ(effectPlays("HM_otherbutton.mp3"), 2) << "no shift past third";

    // The next stage starts in first gear at speed 6, in the lane the car kept.
    untilStopped(1000);
    ASSERT_EQ(race->getStage(), 3);
    driver.seconds(0.3);
    EXPECT_EQ(race->getGear(), 1);
    EXPECT_EQ(race->getGearLever()->getTextureName(), "RZ_CR_speed_gear_1.png");
    ASSERT_NE(untilDriving(), 0u);
    EXPECT_EQ(race->getRoadSpeed(), 6);
    EXPECT_EQ(race->getLane(), 2);
    EXPECT_EQ(effectPlays("Car_Accedent.mp3"), 0);
}

}  // namespace
