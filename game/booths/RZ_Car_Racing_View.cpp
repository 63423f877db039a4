/*
 * Alternates between a countdown and a driven stage, with most of its state kept in node tags.
 * init builds the cockpit; CowndowStart enters Count_Down_For_Start, whose action sequence ends in
 * Start_Play. That schedules Road_Move for each frame plus the two spawn timers, and Road_Move
 * calls Stop_Play and then Count_Down_For_Start again when a stage is full or a car is hit. The
 * stage label links the two halves: its tag selects the next countdown or ending and the threshold
 * Road_Move waits for, and its visibility locks the lever and the wheel.
 */
#include "game/booths/RZ_Car_Racing_View.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

const std::array<int, RZ_Car_Racing_View::kLanes + 1> RZ_Car_Racing_View::kLaneX = {0, 377, 512, 650};
const std::array<int, RZ_Car_Racing_View::kGears + 1> RZ_Car_Racing_View::kNeedleAngle = {-100, -50, 30, 100};
const std::array<Vec2, 3> RZ_Car_Racing_View::kFlagPoints = {{{198, 354}, {198, 465}, {198, 565}}};
const std::array<float, 3> RZ_Car_Racing_View::kStageBarScales = {0.35f, 0.7f, 1.0f};
const Size RZ_Car_Racing_View::kPlayerBox{50, 100};
const Vec2 RZ_Car_Racing_View::kCoinTarget{740, 737};
const char* const RZ_Car_Racing_View::kLabelFont = "BD_Cartoon_Shout.ttf";

namespace {

// Layers.
constexpr int kWalletZ = 200, kHintZ = 100, kSettingsZ = 300;
// Where the road tiles, the cars and the bars stand at the build.
constexpr float kRoadX = 512.0f, kRoadFirstY = 384.0f, kCarParkStep = 384.0f;
const Vec2 kBarAt{211, 222};
const Vec2 kProgressBarAt{211, 384};
const Vec2 kWindowAt{512, 399};
const Vec2 kFuelNeedleAt{22, 38};
const char* const kGearPicture = "RZ_CR_speed_gear_%d.png";

// The slot fields take the addresses of globals, not copies. kCoinTarget is also the point handed
// to getCoin after a win, so changing the constant moves both.
BoothRoundRow carRaceRound() {
    BoothRoundRow r;
    r.settingsSlot = &RZ_CAR_Setting;
    r.settingsZ = kSettingsZ;
    r.walletSlot = &CM_CarRaceView;
    r.walletZ = kWalletZ;
    r.hintSlot = &hnd_CarRaceView;
    r.hintZ = kHintZ;
    r.layerOrder = {BoothLayer::Wallet, BoothLayer::Hint, BoothLayer::Settings};
    r.walletPanelShiftX = 1.1f * float(I5Width);
    r.walletPanelShiftY = -130.0f;
    r.howOpen = 1;
    r.setsAdUpside = true;
    r.placesSideSprites = true;
    r.sideSpritePlaces = {{{-70, 710}, {-70, 600}, {-70, 490}, {-70, 380}}};
    r.payMachinePicture = "RZ_CR_coin_bord.png";
    r.payMachinePosition = {196, 49};
    r.payMachineZ = 0;
    r.payHintPosition = {196, 49};
    r.payHintAngle = -30;
    r.payHintDelay = 0.1f;
    r.payHintScale = 0.8f;
    r.payFade = 1.0f;
    r.payDelay = 3.0f;
    r.inputOnAfterCountdown = -1.0f;
    r.inputOnAfterBuild = 2.0f;
    r.walletTarget = RZ_Car_Racing_View::kCoinTarget;
    return r;
}

// Bounding boxes are in the parent's coordinates, so both nodes must share a parent, as the cars,
// the pump and the player's car do. Visibility plays no part: a hidden node still overlaps, and
// callers that care must test it themselves.
bool overlaps(const Node* a, const Node* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

}  // namespace

Scene* RZ_Car_Racing_View::createScene() {
    return sceneWith<RZ_Car_Racing_View>();
}

bool RZ_Car_Racing_View::init() {
    if (!Layer::init()) return false;
    _round.setUp(this, carRaceRound());
    _round.begin();
    _progressStep = 0.0f;
    _round.buildSharedLayers();
    _roadSpeed = kBaseSpeed;

    const Size win = Director::get().getWinSize();
    const Vec2 full = fullScreenScale();
    auto art = [this, full](const std::string& picture, const Vec2& at) {
        return createSprite(this, picture, at, full.x, full.y, 0);
    };
    // Everything from here on is added at z 0, so the order of creation is the drawing order: the
    // road first, then the traffic, the black window and the label, and the cockpit over them. The
    // tiles start at y 384, 1152 and 1920, one tile height apart.
    for (int k = 1; k <= 3; ++k)
        _roadTiles[size_t(k)] = art("RZ_CR_Road_bg.png", {kRoadX, kRoadFirstY + kTileHeight * float(k - 1)});
    _fuelPump = art("RZ_CR_fuel_icon.png", {kRoadX, kComeInY});
    _fuelPump->setVisible(false);
    for (int k = 1; k <= kCars; ++k) {
        Sprite* car = art(formatText("RZ_CR_Car_%d.png", k), {kRoadX, kCarParkStep * float(k)});
        car->setVisible(false);
        _traffic[size_t(k)] = car;
    }
    _playerCar = art("RZ_CR_main_car.png", {float(kLaneX[2]), kPlayerY});
    _playerCar->setTag(2);
    // Crashes and pump pickups are judged by getBoundingBox, so this box decides them instead of
    // the picture's own size.
    _playerCar->setContentSize(kPlayerBox);

    _stageBar = art("RZ_CR_progress_bar_1.png", kBarAt);
    // Anchored at its foot, so that a larger y scale in a later stage lengthens the bar upwards
    // only.
    _stageBar->setAnchorPoint({0.5f, 0.0f});
    _stageBar->setScaleY(kStageBarScales[0] * full.y);
    _stageBar->setTag(1);
    _progressBar = ProgressTimer::create("RZ_CR_progress_bar_2.png");
    // Midpoint at the bottom and change only in y: the bar fills from the bottom up.
    _progressBar->setMidpoint({0.0f, 0.0f});
    _progressBar->setBarChangeRate({0.0f, 1.0f});
    _progressBar->setPercentage(0.0f);
    _progressBar->setPosition(kProgressBarAt);
    _progressBar->setScaleX(full.x);
    _progressBar->setScaleY(full.y);
    _progressBar->setTag(kStartDelayFrames);
    addChild(_progressBar, 0);
    _stageBarFront = art("RZ_CR_progress_bar_3.png", kBarAt);
    _stageBarFront->setAnchorPoint({0.5f, 0.0f});
    _stageBarFront->setScaleY(kStageBarScales[0] * full.y);
    _stageFlag = art("RZ_CR_flag.png", kFlagPoints[0]);
    // A child of the progress bar, so its y is in the bar's own units and it takes on the bar's
    // scale. progressCarX reads _stageBar, which must therefore be built first.
    _progressCar = createSprite(_progressBar, "RZ_CR_car.png", {progressCarX(), 0.0f}, 1.0f, 1.0f, 0);

    _blackWindow = art("RZ_CR_BlackWindow.png", kWindowAt);
    _blackWindow->setScaleX(0.0f);
    _blackWindow->setVisible(false);
    _stageLabel = Label::createWithTTF("Level 1", kLabelFont, kLabelFontSize);
    _stageLabel->setPosition(kWindowAt);
    // Scaled to nothing but left visible: onTouchBegan takes a visible label as "controls locked",
    // which holds the lever and the wheel until the first countdown has ended.
    _stageLabel->setScale(0.0f);
    _stageLabel->setTag(kFirstStage);
    addChild(_stageLabel, 0);
    art("RZ_CR_Glasswindow.png", kWindowAt);
    art("RZ_CR_BG.png", {win.width / 2, win.height / 2});
    _round.buildPayMachine();
    _gearLever = art(formatText(kGearPicture, 1), {334, 65});
    _gearLever->setTag(1);
    Sprite* speedMeter = art("RZ_CR_speed_meter.png", {478, 48});
    const Size meter = speedMeter->getContentSize();
    _speedNeedle =
        createSprite(speedMeter, "RZ_CR_speed_meter_Kanto.png", {meter.width / 2, meter.height / 2}, 1, 1, 0);
    _speedNeedle->setRotation(float(kNeedleAngle[0]));
    Sprite* fuelMeter = art("RZ_CR_fuel_meter.png", {585, 42});
    _fuelNeedle = createSprite(fuelMeter, "RZ_CR_fuel_meter_1.png", kFuelNeedleAt, 1, 1, 0);
    // Anchored at its left end, so the needle swings about that end instead of its middle.
    _fuelNeedle->setAnchorPoint({0.0f, 0.5f});
    _fuelNeedle->setRotation(kFuelFull);
    _steeringWheel = art("RZ_CR_main_handle.png", {836, 106});
    art("RZ_CR_speker_2.png", {103, 689});
    art("RZ_CR_speker_2.png", {922, 688});
    art("RZ_CR_speker_1.png", {216, 667});
    art("RZ_CR_speker_1.png", {809, 668});

    ProgressBar_Change();
    _round.startPayHint();
    _round.finishBuild();
    eng::listenTouches(this, &RZ_Car_Racing_View::onTouchBegan, &RZ_Car_Racing_View::onTouchMoved,
                       &RZ_Car_Racing_View::onTouchEnded);
    _round.armInputOn();
    return true;
}

void RZ_Car_Racing_View::CowndowStart() {
    Count_Down_For_Start();
}

void RZ_Car_Racing_View::Touch_Enable() {
    _round.switchInput(true);
}

void RZ_Car_Racing_View::Touch_Disable() {
    _round.switchInput(false);
}

int RZ_Car_Racing_View::getLane() const {
    return _playerCar->getTag();
}

int RZ_Car_Racing_View::getGear() const {
    return _gearLever->getTag();
}

// The raw tag, one ahead of the stage being driven: 2 during stage 1, 4 during stage 3.
int RZ_Car_Racing_View::getStage() const {
    return _stageLabel->getTag();
}

Sprite* RZ_Car_Racing_View::getRoadTile(int k) const {
    return k >= 1 && k <= 3 ? _roadTiles[size_t(k)] : nullptr;
}

Sprite* RZ_Car_Racing_View::getCar(int k) const {
    return k >= 1 && k <= kCars ? _traffic[size_t(k)] : nullptr;
}

// The schedule itself is the flag: Start_Play and Stop_Play add and remove Road_Move, so there is
// no separate state to keep in step.
bool RZ_Car_Racing_View::isDriving() const {
    return isScheduled(&RZ_Car_Racing_View::Road_Move);
}

float RZ_Car_Racing_View::progressCarX() const {
    return _stageBar->getContentSize().width / 2;
}

// ---- The stage manager ----

void RZ_Car_Racing_View::countdownWord(const char* word, const char* sound) {
    _stageLabel->setString(word);
    playEffectOnce(sound);
}

// Acts on the label's tag as it stands on entry, then adds one. Tag 1 opens stage 1; tags 2 and 3
// credit the finished stage and open the next; tag 4 credits the third and wins; 100 is a crash.
void RZ_Car_Racing_View::Count_Down_For_Start() {
    const Vec2 full = fullScreenScale();
    _blackWindow->setVisible(true);
    // The road is cleared only once the window has finished growing, so the cars and the pump
    // vanish behind it and not in plain view.
    _blackWindow->runAction(Sequence::create(
        {ScaleTo::create(kGrowSeconds, full.x, full.y), CallFunc::create([this] { Reset_Car_FualPump(); })}));
    _stageLabel->runAction(ScaleTo::create(kGrowSeconds, 1.0f, 1.0f));
    const int tag = _stageLabel->getTag();
    _stageLabel->setString(formatText("Level %d", tag));
    // A crash comes in with tag 100 and so adds points for the unfinished stage as well: a crash
    // in stage 2 has added 15 twice, 30 in all.
    if (tag >= 2) TargetValue += kStagePoints;

    if (tag >= kRaceOverTag) {
        _stageLabel->setOpacity(255);
        _stageLabel->setVisible(true);
        CoinManage* wallet = _round.wallet();
        // Crash tags also satisfy the outer test, so they are told apart here. Level_Complate gets
        // 0 as its last argument for a crash and 1 for a win, and only a win goes on to getCoin.
        if (tag >= kCrashTag) {
            _stageLabel->setString("Faild");
            if (wallet) wallet->Level_Complate(TargetValue, 1.0f, 0);
        } else if (wallet) {
            wallet->Level_Complate(TargetValue, 1.0f, 1);
            wallet->getCoin(TargetValue, _stageLabel->getPosition(), kCoinTarget);
        }
    } else {
        // The previous countdown left the label faded to 0 and hidden, so both must be restored
        // before the title can be seen.
        _stageLabel->setOpacity(255);
        _stageLabel->setVisible(true);
        // The lambda keeps bare pointers until the action fires, so pass string literals, which
        // live as long as the program.
        auto word = [this](const char* text, const char* sound) {
            return CallFunc::create([this, text, sound] { countdownWord(text, sound); });
        };
        // These make a new action at each call, since one action object cannot stand at several
        // places in a sequence.
        auto fadeOut = [] { return FadeTo::create(kWordFadeOut, 0); };
        auto fadeIn = [] { return FadeTo::create(kWordFadeIn, 255); };
        auto hold = [] { return DelayTime::create(kWordHold); };
        // The title takes 1.0 + 0.6 s, then each of the four words 0.5 + 1.0 + 0.6 = 2.1 s, so
        // driving starts after about 10 s. The text changes only while the label is faded out. The
        // label must be hidden at the end, or the controls would stay locked during the stage.
        _stageLabel->runAction(
            Sequence::create({hold(), fadeOut(), CallFunc::create([this] {
                                  _blackWindow->setVisible(false);
                                  _blackWindow->setScale(0.0f);
                                  countdownWord("3", "3.mp3");
                              }),
                              fadeIn(), hold(), fadeOut(), word("2", "2.mp3"), fadeIn(), hold(), fadeOut(),
                              word("1", "1.mp3"), fadeIn(), hold(), fadeOut(), word("GO", "go.mp3"), fadeIn(),
                              hold(), fadeOut(), CallFunc::create([this] {
                                  _stageLabel->setVisible(false);
                                  Start_Play();
                              })}));
    }
    // Done at once, not when the countdown ends, so Road_Move already finds the new value on its
    // first frame: 1 becomes 2 for stage 1. A win leaves 5 and a crash 101, which match no stage
    // threshold.
    _stageLabel->setTag(_stageLabel->getTag() + 1);
}

// ---- Driving ----

void RZ_Car_Racing_View::Start_Play() {
    // Each stage starts from an empty bar and in first gear, whatever the last one reached. The
    // timers first fire after a full interval, so the road is empty for the first 3 s.
    _progressBar->setPercentage(0.0f);
    _progressCar->setPosition(progressCarX(), 0.0f);
    _roadSpeed = kBaseSpeed;
    _gearLever->setTag(1);
    _speedNeedle->setRotation(float(kNeedleAngle[1]));
    schedule(&RZ_Car_Racing_View::Come_FualPump, kPumpInterval);
    schedule(&RZ_Car_Racing_View::Come_Car, kCarInterval);
    schedule(&RZ_Car_Racing_View::Road_Move);
}

void RZ_Car_Racing_View::Stop_Play() {
    _progressBar->setPercentage(0.0f);
    _progressCar->setPosition(progressCarX(), 0.0f);
    _speedNeedle->setRotation(float(kNeedleAngle[0]));
    unschedule(&RZ_Car_Racing_View::Come_FualPump);
    unschedule(&RZ_Car_Racing_View::Come_Car);
    unschedule(&RZ_Car_Racing_View::Road_Move);
}

void RZ_Car_Racing_View::Road_Move() {
    const float speed = float(_roadSpeed);
    // The road, and a tile gone below the window back on top of the one before it; each wrap burns fuel.
    for (Sprite* tile : {_roadTiles[1], _roadTiles[2], _roadTiles[3]})
        tile->setPositionY(tile->getPositionY() - speed);
    // All tiles have moved before any wraps, so the gap stays exactly one tile. At speed 6, tile 1
    // goes from 384 to -390 in 129 frames; tile 3 is then at 1146, and tile 1 lands at 1914.
    for (int k = 1; k <= 3; ++k) {
        Sprite* tile = _roadTiles[size_t(k)];
        if (tile->getPositionY() >= kTileWrapY) continue;
        const Sprite* before = _roadTiles[size_t(k == 1 ? 3 : k - 1)];
        tile->setPositionY(before->getPositionY() + kTileHeight);
        _fuelNeedle->setRotation(std::min(_fuelNeedle->getRotation() + kFuelPerTile, kFuelEmpty));
    }

    if (_fuelPump->isVisible()) {
        _fuelPump->setPositionY(_fuelPump->getPositionY() - speed);
        if (_fuelPump->getPositionY() < 0.0f) _fuelPump->setVisible(false);
        if (overlaps(_playerCar, _fuelPump)) {
            _fuelPump->setVisible(false);
            _fuelPump->setPositionY(kPumpTakenY);
            playEffectOnce("CollectSound.mp3");
            // Stops at the full end: a needle at 10 goes back to 5, one at -28 only to -30.
            _fuelNeedle->setRotation(std::max(_fuelNeedle->getRotation() - kFuelPerPump, kFuelFull));
        }
    }

    for (int k = 1; k <= kCars; ++k) {
        Sprite* car = _traffic[size_t(k)];
        // A hidden car is free for Check_Car_Available; it neither moves nor crashes.
        if (!car->isVisible()) continue;
        car->setPositionY(car->getPositionY() - speed);
        if (car->getPositionY() < 0.0f) car->setVisible(false);
        if (overlaps(_playerCar, car)) {
            Stop_Play();
            playEffectOnce("Car_Accedent.mp3");
            // Must be set before the call below, which would otherwise take the running stage's
            // tag and open the next stage or pay a win.
            _stageLabel->setTag(kCrashTag);
            Count_Down_For_Start();
        }
    }

    // The tag is set to 20 only in init, so just the first stage waits. The frame after the wait
    // still adds the initial step of 0; from then on each frame adds 0.05.
    if (_progressBar->getTag() >= 1) {
        _progressBar->setTag(_progressBar->getTag() - 1);
    } else {
        _progressBar->setPercentage(_progressBar->getPercentage() + _progressStep);
        _progressCar->setPositionY(_progressCar->getPositionY() +
                                   _progressBar->getContentSize().height * _progressStep / 100.0f);
        _progressStep = kProgressStep;
        // Both values are read before the branches, because Stop_Play empties the bar and
        // Count_Down_For_Start raises the tag.
        const float p = _progressBar->getPercentage();
        const int stage = _stageLabel->getTag();
        // The bar restarts from 0 in each stage, so the tag must match too: stage 2 runs past 35
        // with tag 3 and goes on to 70. The stages thus take about 700, 1400 and 2000 moving
        // frames, whatever the gear.
        if (p >= kStage3End && stage == 4) {
            Stop_Play();
            Count_Down_For_Start();
        } else if (p >= kStage2End && stage == 3) {
            Stop_Play();
            Count_Down_For_Start();
            _stageBar->setTag(3);
            ProgressBar_Change();
        } else if (p >= kStage1End && stage == 2) {
            Stop_Play();
            Count_Down_For_Start();
            _stageBar->setTag(2);
            ProgressBar_Change();
        }
    }

    if (!_fuelPump->isVisible()) return;
    // Hidden cars are tested too, and one parked in the middle lane can match. Moving it does no
    // harm, since Come_Car places a car afresh before showing it. At most one car is cleared a
    // frame.
    for (int k = 1; k <= kCars; ++k) {
        Sprite* car = _traffic[size_t(k)];
        if (!overlaps(car, _fuelPump)) continue;
        car->setVisible(false);
        car->setPositionY(kCarOffPumpY);
        break;
    }
}

// The scheduler's overload. The elapsed time is ignored: speeds and bar steps are per frame, so a
// lower frame rate slows the whole race.
void RZ_Car_Racing_View::Road_Move(float) {
    Road_Move();
}

// Takes the drawn car if it is free, otherwise the lowest-numbered free one: with 4 drawn and 1
// and 4 in use, the answer is 2. With all seven in use the drawn car is returned, and Come_Car
// sends it back to the top.
int RZ_Car_Racing_View::Check_Car_Available() {
    const int drawn = Random::get().uniformInt(1, kCars);
    if (!_traffic[size_t(drawn)]->isVisible()) return drawn;
    for (int k = 1; k <= kCars; ++k)
        if (!_traffic[size_t(k)]->isVisible()) return k;
    return drawn;
}

void RZ_Car_Racing_View::Come_Car() {
    const int k = Check_Car_Available();
    const int lane = Random::get().uniformInt(1, kLanes);
    Sprite* car = _traffic[size_t(k)];
    car->setPosition(float(kLaneX[size_t(lane)]), kComeInY);
    car->setVisible(true);
}

void RZ_Car_Racing_View::Come_Car(float) {
    Come_Car();
}

void RZ_Car_Racing_View::Come_FualPump() {
    // There is a single pump, so a tick that finds it still on the road is skipped. In first gear
    // it needs 134 frames to go from y 800 to below 0.
    if (_fuelPump->isVisible()) return;
    const int lane = Random::get().uniformInt(1, kLanes);
    _fuelPump->setPosition(float(kLaneX[size_t(lane)]), kComeInY);
    _fuelPump->setVisible(true);
}

void RZ_Car_Racing_View::Come_FualPump(float) {
    Come_FualPump();
}

void RZ_Car_Racing_View::Reset_Car_FualPump() {
    for (int k = 1; k <= kCars; ++k) {
        Sprite* car = _traffic[size_t(k)];
        car->stopAllActions();
        car->setPosition(kRoadX, kCarParkStep * float(k));
        car->setVisible(false);
    }
    _fuelPump->setPosition(kRoadX, kComeInY);
    _fuelPump->setVisible(false);
    // Gear and picture are reset together, as shiftUp derives the next picture from the tag.
    _gearLever->setTag(1);
    _gearLever->setTexture(formatText(kGearPicture, 1));
}

void RZ_Car_Racing_View::ProgressBar_Change() {
    // Works from the stage bar's tag, which the caller sets first. Tag 2 gives 0.7 of the full y
    // scale and the flag at y 465; tags outside 1 to 3 change nothing.
    const int stage = _stageBar->getTag();
    if (stage < 1 || stage > 3) return;
    const float scale = kStageBarScales[size_t(stage - 1)] * fullScreenScale().y;
    _stageBar->setScaleY(scale);
    _stageBarFront->setScaleY(scale);
    _stageFlag->setPosition(kFlagPoints[size_t(stage - 1)]);
}

// ---- The controls ----

void RZ_Car_Racing_View::shiftUp() {
    // The caller must have checked that the gear is at most 2, since a fourth gear would read past
    // the end of kNeedleAngle. The speed goes 6, 10, 14; there is no shift down within a stage.
    const int gear = _gearLever->getTag() + 1;
    _gearLever->setTag(gear);
    _gearLever->setTexture(formatText(kGearPicture, gear));
    _speedNeedle->stopAllActions();
    _speedNeedle->runAction(RotateTo::create(kNeedleSeconds, float(kNeedleAngle[size_t(gear)])));
    _roadSpeed += kShiftSpeed;
    playEffectOnce("HM_otherbutton.mp3");
}

// touchX is in the layer's coordinates, like the wheel's position; a touch exactly on the wheel's
// centre counts as left. In an outer lane the wheel still turns, but the car stays.
void RZ_Car_Racing_View::steer(float touchX) {
    _steeringWheel->stopAllActions();
    const int lane = _playerCar->getTag();
    int next = lane;
    if (touchX > _steeringWheel->getPositionX()) {
        _steeringWheel->runAction(Sequence::create(
            {RotateTo::create(kWheelSeconds, kWheelTurn), RotateTo::create(kWheelSeconds, 0.0f)}));
        if (lane <= 2) next = lane + 1;
    } else {
        _steeringWheel->runAction(Sequence::create(
            {RotateTo::create(kWheelSeconds, -kWheelTurn), RotateTo::create(kWheelSeconds, 0.0f)}));
        if (lane >= 2) next = lane - 1;
    }
    if (next == lane) return;
    // The lane changes at once while the car slides for 0.2 s, so a quick second touch counts from
    // the new lane. It replaces the running slide, and as MoveTo aims at a fixed x, the car still
    // ends exactly on a lane.
    _playerCar->setTag(next);
    _playerCar->stopAllActions();
    _playerCar->runAction(
        MoveTo::create(kLaneSeconds, {float(kLaneX[size_t(next)]), _playerCar->getPositionY()}));
}

bool RZ_Car_Racing_View::onTouchBegan(Touch* touch) {
    _lastTouch = touch->getLocation();
    const Vec2 point = convertTouchToNodeSpace(touch);
    // Comes before the label test, because the label is also visible before the race starts and
    // returning first would leave paying out of reach.
    _round.payStep(point);
    if (_stageLabel->isVisible()) return true;
    if (_gearLever->getBoundingBox().containsPoint(point) && _gearLever->getTag() <= 2) shiftUp();
    if (_steeringWheel->getBoundingBox().containsPoint(point)) steer(point.x);
    return true;
}

void RZ_Car_Racing_View::onTouchMoved(Touch* touch) {
    _lastTouch = touch->getLocation();
}

void RZ_Car_Racing_View::onTouchEnded(Touch* touch) {
    _lastTouch = touch->getLocation();
}
