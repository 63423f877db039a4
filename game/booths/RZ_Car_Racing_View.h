#pragma once
// The car race (game 15): the child sits in a cockpit and drives a three-lane road that scrolls down the
// windscreen. The wheel moves the car a lane left or right, the gear lever shifts up through three gears
// (road speeds 6, 10 and 14 units a frame), a car ahead comes down a random lane every 3.0 s and a fuel pump
// every 5.0 s (it moves the fuel needle back). The race has three stages, each opened by the stage manager
// with "Level %d" and a 3-2-1-GO countdown; the stage bar fills 0.05 % a frame and a stage ends at 35, 70
// and 100 %. Touching a car ends the race lost ("Faild", a game-over popup with 15 a stage, nothing paid);
// finishing the third stage wins 45 coins.
//
// The round around it is the booth round's (BoothRound.h) without a timer panel or an overlay: the shared
// layers, the coin board's pay step with a 3.0 s delay, the wide-screen squeeze and the input timer. State
// lives where the cockpit shows it: the stage label's tag is the stage counter (1 before the first stage, 2
// to 4 while stage 1 to 3 runs, 5 won, 100 and then 101 crashed) and while the label shows the controls are
// ignored; the progress bar's tag counts down the first stage's start delay; the lever's tag is the gear, the
// player's car's tag its lane; a car ahead or the pump is in use while it is visible.
#include <array>
#include <string>

#include "engine/base/geometry.h"
#include "engine/core/scene.h"
#include "game/booths/BoothRound.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Label;
class ProgressTimer;
class Sprite;
struct Touch;
}  // namespace eng

class RZ_Car_Racing_View : public ScreenBase {
  public:
    // Lanes 1 to 3 (left, middle, right), gears 1 to 3, cars ahead 1 to 7 (entry 0 of the arrays is not
    // used, except in kNeedleAngle, where it is the stopped needle).
    static constexpr int kLanes = 3, kGears = 3, kCars = 7;
    static const std::array<int, kLanes + 1> kLaneX;
    static const std::array<int, kGears + 1> kNeedleAngle;
    // Where the flag stands at the end of stage 1, 2 and 3 (entry s - 1), and the stage bar's y scale then.
    static const std::array<eng::Vec2, 3> kFlagPoints;
    static const std::array<float, 3> kStageBarScales;
    // Units a frame: the first gear's road speed and what each shift adds.
    static constexpr int kBaseSpeed = 6, kShiftSpeed = 4;
    // Percentage points the bar gains a frame once it moves, and the frames the first stage waits first.
    static constexpr float kProgressStep = 0.05f;
    static constexpr int kStartDelayFrames = 20;
    // Where the three stages end (percent of the bar).
    static constexpr float kStage1End = 35.0f, kStage2End = 70.0f, kStage3End = 100.0f;
    // The road: a tile's height and the y below which it goes back on top.
    static constexpr float kTileHeight = 768.0f, kTileWrapY = -384.0f;
    // Where cars and the pump come in and where they are hidden: below y 0, a car on the pump at y 1200,
    // the pump taken at y -200.
    static constexpr float kComeInY = 800.0f, kCarOffPumpY = 1200.0f, kPumpTakenY = -200.0f;
    // The fuel needle: its turn at a road wrap and at a pump, and its two ends (degrees).
    static constexpr float kFuelPerTile = 2.0f, kFuelPerPump = 5.0f, kFuelEmpty = 45.0f, kFuelFull = -30.0f;
    // Seconds between cars and between pumps (also before the first of each).
    static constexpr float kCarInterval = 3.0f, kPumpInterval = 5.0f;
    // The player's car: its place, its box.
    static constexpr float kPlayerY = 256.0f;
    static const eng::Size kPlayerBox;
    // The points a stage is worth.
    static constexpr int kStagePoints = 15;
    // Stage label tags: before the race, the first at which a call ends the race, a crash.
    static constexpr int kFirstStage = 1, kRaceOverTag = 4, kCrashTag = 100;
    // Seconds: the black window's and the title's growth, a wheel half-turn, a lane change, a needle swing;
    // the countdown's word times.
    static constexpr float kGrowSeconds = 0.2f, kWheelSeconds = 0.2f, kLaneSeconds = 0.2f;
    static constexpr float kNeedleSeconds = 0.2f;
    static constexpr float kWordHold = 1.0f, kWordFadeOut = 0.6f, kWordFadeIn = 0.5f;
    // The wheel's turn (degrees).
    static constexpr float kWheelTurn = 30.0f;
    // Where a won race's coins fly.
    static const eng::Vec2 kCoinTarget;
    // The stage label's font and size.
    static const char* const kLabelFont;
    static constexpr float kLabelFontSize = 100.0f;

    // A plain scene holding one car race.
    static eng::Scene* createScene();
    ~RZ_Car_Racing_View() override = default;
    bool init() override;

    // The pay step's countdown is the stage manager.
    using ScreenBase::CowndowStart;
    void CowndowStart() override;
    // The stage manager: "Level %d" over the black window; the next stage's countdown, or the end of the race
    // (the crash's game over, or the win paying TargetValue).
    void Count_Down_For_Start();
    // A stage is driven from Start_Play to Stop_Play: the road, the cars and the pump.
    void Start_Play();
    void Stop_Play();
    // One frame of a stage: the road, the pump, the cars and crashes, the stage bar, a car on the pump.
    void Road_Move();
    void Road_Move(float dt);
    // A car ahead into a random lane (every 3.0 s), the car to use, the pump (every 5.0 s).
    void Come_Car();
    void Come_Car(float dt);
    int Check_Car_Available();
    void Come_FualPump();
    void Come_FualPump(float dt);
    // Clears the road between stages: every car and the pump hidden, first gear.
    void Reset_Car_FualPump();
    // The stage bar's length and the flag for the stage in the stage bar's tag.
    void ProgressBar_Change();
    // The global input switch and this layer's Back-key listening together.
    using ScreenBase::Touch_Enable;
    void Touch_Enable() override;
    using ScreenBase::Touch_Disable;
    void Touch_Disable() override;

    // The pay step, then (while a stage is driven) the gear lever and the wheel; claims every touch.
    virtual bool onTouchBegan(eng::Touch* touch);
    // Both only note the touch.
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // ---- State, for tests ----
    BoothRound& getRound() { return _round; }
    int getRoadSpeed() const { return _roadSpeed; }
    float getProgressStep() const { return _progressStep; }
    int getLane() const;
    int getGear() const;
    int getStage() const;
    // Road tile k (1 to 3), car ahead k (1 to 7); nullptr outside.
    eng::Sprite* getRoadTile(int k) const;
    eng::Sprite* getCar(int k) const;
    eng::Sprite* getFuelPump() const { return _fuelPump; }
    eng::Sprite* getPlayerCar() const { return _playerCar; }
    eng::Sprite* getStageBar() const { return _stageBar; }
    eng::ProgressTimer* getProgressBar() const { return _progressBar; }
    eng::Sprite* getStageBarFront() const { return _stageBarFront; }
    eng::Sprite* getStageFlag() const { return _stageFlag; }
    eng::Sprite* getProgressCar() const { return _progressCar; }
    eng::Sprite* getBlackWindow() const { return _blackWindow; }
    eng::Label* getStageLabel() const { return _stageLabel; }
    eng::Sprite* getGearLever() const { return _gearLever; }
    eng::Sprite* getSpeedNeedle() const { return _speedNeedle; }
    eng::Sprite* getFuelNeedle() const { return _fuelNeedle; }
    eng::Sprite* getSteeringWheel() const { return _steeringWheel; }
    bool isDriving() const;
    // The last touch point noted (scene coordinates).
    const eng::Vec2& getLastTouch() const { return _lastTouch; }

  private:
    void countdownWord(const char* word, const char* sound);
    void shiftUp();
    void steer(float touchX);
    float progressCarX() const;

    BoothRound _round;
    int _roadSpeed = kBaseSpeed;
    float _progressStep = 0.0f;
    std::array<eng::Sprite*, 4> _roadTiles{};
    std::array<eng::Sprite*, kCars + 1> _traffic{};
    eng::Sprite* _fuelPump = nullptr;
    eng::Sprite* _playerCar = nullptr;
    eng::Sprite* _stageBar = nullptr;
    eng::ProgressTimer* _progressBar = nullptr;
    eng::Sprite* _stageBarFront = nullptr;
    eng::Sprite* _stageFlag = nullptr;
    eng::Sprite* _progressCar = nullptr;
    eng::Sprite* _blackWindow = nullptr;
    eng::Label* _stageLabel = nullptr;
    eng::Sprite* _gearLever = nullptr;
    eng::Sprite* _speedNeedle = nullptr;
    eng::Sprite* _fuelNeedle = nullptr;
    eng::Sprite* _steeringWheel = nullptr;
    eng::Vec2 _lastTouch;
};
