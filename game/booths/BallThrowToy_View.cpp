/*
 * Runs a ball-throwing stall where two rails of toys slide past in opposite directions and five
 * balls from a rack are thrown at them for coins. Paying turns the start button green; that button
 * raises the rack, after a countdown the first time, and sets the rails moving. From then on
 * update moves the toys, tests the ball for a hit and asks for a new payment when enough racks are
 * used. Opacity is the state flag of machine, button and balls: kReady for usable, kUsed for
 * spent. _heldBall, counted from 1, links a rack ball to its flying twin.
 */
#include "game/booths/BallThrowToy_View.h"

#include <algorithm>

#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/effects/particle_system.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/Globals.h"
#include "game/shared/CoinManage.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/SaturatingMath.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

const char* const BallThrowToy_View::kPowerUp = "PowerUp";
const char* const BallThrowToy_View::kPowerDown = "PowerDown";
const char* const BallThrowToy_View::kPowerPicture = "BallThrow_Toy15.png";
const Vec2 BallThrowToy_View::kRackDown{495, 50};
const Vec2 BallThrowToy_View::kRackUp{495, 142};

namespace {

constexpr int kHintZ = 50, kWalletZ = 60, kSettingsZ = 70;
const char* const kRedButton = "BallThrow_RedBtn.png";
const char* const kGreenButton = "BallThrow_GreenBtn1.png";
const char* const kPressedButton = "BallThrow_GreenBtn2.png";
const char* const kBall = "BallThrow_Ball.png";
const char* const kTrack = "CSV_TrackMove";
// The rack balls' places in the rack's units, and the shadow's in a ball's.
const Vec2 kRackPlaces[BallThrowToy_View::kBalls] = {{87, 54}, {171, 53}, {252, 54}, {331, 52}, {413, 52}};
const Vec2 kShadowAt{31, 37};
const Vec2 kTrailAt{50, 50};
// Where a coin icon and the coin sparkle go: the wallet's panel.
const Vec2 kWalletIcon{741, 732};
const Vec2 kCoinBurstAt{738, 734};
const Vec2 kPowerShow{512, 484};
const Vec2 kPowerCoinsTo{738, 735};
// The per-frame steps of DurationValue for BallThrowLevelNo 1 to 10.
constexpr float kDurationSteps[10] = {0.2f, 0.1f, 0.09f, 0.08f, 0.07f, 0.06f, 0.05f, 0.03f, 0.02f, 0.01f};

BoothRoundRow ballThrowRound() {
    BoothRoundRow r;
    r.hintSlot = &BallThrow_Hitn;
    r.hintZ = kHintZ;
    r.walletSlot = &CoinObj_BallThrow;
    r.walletZ = kWalletZ;
    r.settingsSlot = &BallThroow_setting;
    r.settingsZ = kSettingsZ;
    r.layerOrder = {BoothLayer::Hint, BoothLayer::Wallet, BoothLayer::Settings};
    r.nextSpritePlace = {1094, 710};
    r.payMachinePicture = "BallThrow_CoinMachin.png";
    r.payMachinePosition = {896, 158};
    r.payMachineZ = 1;
    r.countdownZ = 20;
    return r;
}

// A random ordinary toy picture, 1 to 13.
std::string ordinaryToy() {
    return formatText("BallThrow_Toy%u.png", Random::get().arc4random() % 13 + 1);
}

// Shows the picture `file` on the button now.
Action* showPicture(Sprite* button, const char* file) {
    // The lambda keeps both bare pointers, so the name must outlive the action; the callers pass
    // the constants above.
    return CallFunc::create([button, file] { button->setTexture(file); });
}

}  // namespace

Scene* BallThrowToy_View::createScene() {
    return sceneWith<BallThrowToy_View>();
}

bool BallThrowToy_View::init() {
    if (!Layer::init()) return false;
    BallThrowLevelNo = 5;
    IsEndlessBallThrow = 1;
    // hitTest looks up the held ball in each frame, so this must be a valid number, 1 to kBalls,
    // even before the first pick.
    _heldBall = 1;
    _toySpeed = kToySpeed;
    _trackTimeScale = 0.5f;
    _round.setUp(this, ballThrowRound());
    _round.begin();
    _round.buildSharedLayers();

    const Vec2 full = fullScreenScale();
    createSprite(this, "BallThrow_BG.png", {512, 384}, full.x, full.y, 0);
    _upperTrack =
        SkeletonAnimation::createWithFile(std::string(kTrack) + ".json", std::string(kTrack) + ".atlas");
    _upperTrack->setPosition(512, 333);
    // Mirroring turns the shared animation round to match the upper toys, which travel left while
    // the lower ones travel right.
    _upperTrack->setScaleX(-1.0f);
    _upperTrack->setScaleY(1.0f);
    _lowerTrack =
        SkeletonAnimation::createWithFile(std::string(kTrack) + ".json", std::string(kTrack) + ".atlas");
    _lowerTrack->setPosition(512, 153);
    for (SkeletonAnimation* track : {_upperTrack, _lowerTrack}) {
        // A track whose files did not load is left without an animation.
        if (track->isLoaded()) track->setAnimation(0, "Animation", true);
        track->setTimeScale(_trackTimeScale);
    }
    addChild(_upperTrack, 0);
    createSprite(this, "BallThrow_ToyStand2.png", {512, 574}, 1.1f, 1.1f, 0);
    toyGenrateUP();
    createSprite(this, "BallThrow_ToyStand1.png", {512, 414}, 1.0f, 1.0f, 0);
    addChild(_lowerTrack, 0);
    createSprite(this, "BallThrow_ToyStand2.png", {512, 394}, 1.1f, 1.1f, 0);
    createSprite(this, "BallThrow_ToyStand1.png", {512, 228}, 1.0f, 1.0f, 0);
    toyGenrateDOWN();

    createSprite(this, "BallThrow_BallTable.png", {512, 103}, 1.0f, 1.0f, 0);
    createSprite(this, "BallThrow_LeftStumbh.png", {-35, 452}, 1.0f, 1.0f, 1);
    createSprite(this, "BallThrow_RightStumbh.png", {1059, 449}, 1.0f, 1.0f, 1);
    createSprite(this, "BallThrow_Toybasket.png", {142, 183}, 1.0f, 1.0f, 1);
    _ballRack = createSprite(this, "BallThrow_BallTableCenter.png", kRackDown, 1.0f, 1.0f, 1);
    for (int k = 0; k < kBalls; ++k) {
        Sprite* ball = createSprite(_ballRack, kBall, kRackPlaces[k], 1.0f, 1.0f, 1);
        createSprite(ball, "BallThrow_BallShadow.png", kShadowAt, 1.0f, 1.0f, -1);
        // The rack starts spent, so no ball can be picked up before StartToyMove makes it ready.
        ball->setOpacity(kUsed);
        _rackBalls[size_t(k)] = ball;
        // Each rack ball has a twin on the layer that does the flying, because a rack ball is
        // placed in the rack's units and moves along with the rack.
        Sprite* flying = createSprite(this, kBall, Vec2::ZERO, 1.0f, 1.0f, 5);
        flying->setVisible(false);
        ParticleSystem* trail = ParticleSystem::create("StarMove.plist");
        trail->setPosition(kTrailAt);
        flying->addChild(trail);
        // Held back until a throw restarts it with resetSystem.
        trail->stopSystem();
        _flyingBalls[size_t(k)] = flying;
        _ballTrails[size_t(k)] = trail;
    }
    _startButton = createSprite(this, kRedButton, {774, 159}, 1.0f, 1.0f, 1);
    // Locked until PanelEnter opens it after the payment.
    _startButton->setOpacity(kUsed);
    _round.buildPayMachine();
    createSprite(this, "BallThrow_BallTableUp.png", {499, 66}, 1.0f, 1.0f, 1);

    startPayHint();
    _coinBurst = ParticleSystem::create("CoinMove.plist");
    _coinBurst->setPosition(kCoinBurstAt);
    addChild(_coinBurst, 50);
    _coinBurst->stopSystem();
    _round.buildCountdown();

    _round.armBackKey();
    setAnchorPoint({0.5f, 1.0f});
    // A touch the system takes away lets the held ball go as a lifted finger does.
    eng::listenTouches(this, &BallThrowToy_View::onTouchesBegan, &BallThrowToy_View::onTouchesMoved,
                       &BallThrowToy_View::onTouchesEnded, &BallThrowToy_View::onTouchesEnded);
    _round.finishBuild();
    return true;
}

void BallThrowToy_View::onExit() {
    // The booth's timers end with it: the five a recent power toy owes would never come.
    if (isScheduled(&BallThrowToy_View::getCoinPigi)) {
        // The timer goes first, so the same debt cannot be paid a second time. The check above is
        // needed too, because getCoinPigi pays one share even when nothing is owed.
        unschedule(&BallThrowToy_View::getCoinPigi);
        getCoinPigi();
    }
    ScreenBase::onExit();
}

void BallThrowToy_View::toyGenrateUP() {
    for (int i = 0; i < kToys; ++i) {
        // The last toy of the rail starts as the power toy. hit() recognises it by its name, not
        // by its picture, so the two have to be set together.
        const bool power = i == kToys - 1;
        Sprite* toy = createSprite(this, power ? kPowerPicture : formatText("BallThrow_Toy%d.png", i + 1),
                                   {201.0f + float(kToySpacing * i), 570.0f}, 1.0f, 1.0f, 1);
        // Hidden toys cannot be hit; TrackAnimation shows them when the rails start.
        toy->setVisible(false);
        if (power) toy->setName(kPowerUp);
        _upperToys[size_t(i)] = toy;
    }
    _toySpacing = kToySpacing;
}

// The mirror image of the upper rail: this row starts at x 801 and extends to the left, because
// the lower toys move right and the later ones follow from that side.
void BallThrowToy_View::toyGenrateDOWN() {
    for (int i = 0; i < kToys; ++i) {
        const bool power = i == kToys - 1;
        Sprite* toy = createSprite(this, power ? kPowerPicture : formatText("BallThrow_Toy%d.png", i + 1),
                                   {801.0f - float(kToySpacing * i), 390.0f}, 1.0f, 1.0f, 1);
        toy->setVisible(false);
        if (power) toy->setName(kPowerDown);
        _lowerToys[size_t(i)] = toy;
    }
}

void BallThrowToy_View::startPayHint() {
    if (Hand_Indication* hint = _round.hint())
        hint->Tap_Effect(_round.payMachine()->getPosition(), 0, 1.0f, 0.6f, -2, 0, 10);
}

// The index counts from 0 here, while _hitToyIndex and the ResetAll methods count from 1. An index
// outside the rail gives nullptr, which the callers have to expect.
Sprite* BallThrowToy_View::toyOf(int rail, int index) const {
    if (index < 0 || index >= kToys) return nullptr;
    return rail == kLowerRail ? _lowerToys[size_t(index)] : _upperToys[size_t(index)];
}

// ---- Paying, the start button and the rack ----

void BallThrowToy_View::ReplaceCoin() {
    if (!_round.refuseWhenShort()) Director::get().pushScene(CoinPut_View::createScene(), 1.0f);
}

void BallThrowToy_View::ReplaceCoin(float) {
    ReplaceCoin();
}

void BallThrowToy_View::PanelEnter() {
    // The touch code looks only at the opacity, so picture and opacity must change together for
    // the button to show its true state.
    _startButton->setTexture(kGreenButton);
    _startButton->setOpacity(kReady);
}

void BallThrowToy_View::PanelEnter(float) {
    PanelEnter();
}

void BallThrowToy_View::CowndowStart() {
    _round.startCountdown();
    // A fixed wait of 6 s. The countdown is not asked whether it has finished, so a change of its
    // length needs a change here.
    scheduleOnce(&BallThrowToy_View::StartToyMove, 6.0f);
}

void BallThrowToy_View::StartToyMove() {
    // The rails start once, with the first rack, and keep moving between racks, so update is not
    // scheduled again for later ones.
    if (!_toysStarted) {
        _toysStarted = true;
        scheduleOnce(&BallThrowToy_View::TrackAnimation, 0.3f);
    }
    _ballRack->runAction(Sequence::create({DelayTime::create(0.3f), MoveTo::create(1.0f, kRackUp)}));
    for (Sprite* ball : _rackBalls) {
        // onTouchesBegan hides a ball when it is picked and onTouchesEnded marks it used when
        // thrown, so a new rack has to undo both.
        ball->setVisible(true);
        ball->setOpacity(kReady);
    }
}

void BallThrowToy_View::StartToyMove(float) {
    StartToyMove();
}

void BallThrowToy_View::TrackAnimation() {
    for (int i = 0; i < kToys; ++i) {
        _upperToys[size_t(i)]->setVisible(true);
        _lowerToys[size_t(i)]->setVisible(true);
    }
    for (SkeletonAnimation* track : {_upperTrack, _lowerTrack})
        if (track->isLoaded()) track->setAnimation(0, "Animation", true);
    // The toys are visible by now, so hitTest can count them from the first frame.
    scheduleUpdate();
}

void BallThrowToy_View::TrackAnimation(float) {
    TrackAnimation();
}

// ---- Touches ----

bool BallThrowToy_View::onTouchesBegan(Touch* touch) {
    // The touch is kept in two spaces: the layer's for the machine, the button and the flying
    // ball, and the rack's for the rack balls, whose bounding boxes are in the rack's units.
    _touchPoint = convertTouchToNodeSpace(touch);
    _rackTouchPoint = _ballRack->convertTouchToNodeSpace(touch);

    Sprite* box = _round.payMachine();
    if (box->getBoundingBox().containsPoint(_touchPoint) && box->getOpacity() == kReady) {
        playTapSound();
        // Used from the first tap on, so a second tap does not start the sequence again;
        // paymentCycle makes the machine ready for the next payment.
        box->setOpacity(kUsed);
        if (Hand_Indication* hint = _round.hint()) hint->HideHand();
        scheduleOnce(&BallThrowToy_View::ReplaceCoin, 0.5f);
        playEffectOnce("Panel Entry.mp3");
        scheduleOnce(&BallThrowToy_View::PanelEnter, 2.0f);
    }

    if (_startButton->getBoundingBox().containsPoint(_touchPoint) && _startButton->getOpacity() == kReady) {
        playTapSound();
        _startButton->setOpacity(kUsed);
        _startButton->setTexture(kPressedButton);
        // The pressed picture stays for 0.5 s, green follows for 0.3 s, then red, the picture of a
        // locked button.
        _startButton->runAction(
            Sequence::create({DelayTime::create(0.5f), showPicture(_startButton, kGreenButton),
                              DelayTime::create(0.3f), showPicture(_startButton, kRedButton)}));
        // Only the first press of the booth goes through the countdown; later ones raise the rack
        // at once.
        if (!_startPressed) {
            _startPressed = true;
            scheduleOnce(&ScreenBase::CowndowStart, 0.5f);
        } else {
            StartToyMove();
        }
    }

    // The first match sets _ballHeld, which rules out the rest. Where two boxes overlap the lower
    // number wins, and a second finger picks up nothing while a ball is held.
    for (int k = 1; k <= kBalls; ++k) {
        Sprite* ball = getRackBall(k);
        if (!ball->getBoundingBox().containsPoint(_rackTouchPoint) || _ballHeld ||
            ball->getOpacity() != kReady)
            continue;
        _heldBall = k;
        _ballHeld = true;
        ball->setVisible(false);
        Sprite* flying = getFlyingBall(k);
        flying->setPosition(_touchPoint + Vec2(0, kPickLift));
        flying->setVisible(true);
    }
    return true;
}

void BallThrowToy_View::onTouchesMoved(Touch* touch) {
    // Only the finger's data are recorded; the flying ball stays where it was picked up until the
    // release.
    _touchPoint = convertTouchToNodeSpace(touch);
    // The length of the latest move alone, so a flick is judged by the finger's last step and not
    // by the whole drag.
    _lastMoveLength = touch->getLocation().distance(touch->getPreviousLocation());
}

void BallThrowToy_View::onTouchesEnded(Touch* touch) {
    _touchPoint = convertTouchToNodeSpace(touch);
    if (!_ballHeld) return;
    _ballHeld = false;
    Sprite* rackBall = getRackBall(_heldBall);
    Sprite* flying = getFlyingBall(_heldBall);
    // Letting go at or below the line puts the ball back. Its opacity and _ballsThrown are
    // untouched, so the throw is not used up.
    if (_touchPoint.y <= kReleaseLine) {
        flying->setVisible(false);
        rackBall->setVisible(true);
        return;
    }
    rackBall->setOpacity(kUsed);
    // After a quick last move the ball flies to the point of release; after a slower one it keeps
    // only the x and goes to the fixed height kLobY.
    const Vec2 target = _lastMoveLength > kFlickLength ? _touchPoint : Vec2(_touchPoint.x, kLobY);
    // The flight lasts 1.1 s: 0.4 s to the target, with the shrinking done after 0.3 s, then 0.3 s
    // of rest and 0.4 s falling 900 units.
    flying->runAction(
        Sequence::create({Spawn::create({ScaleTo::create(0.3f, 0.8f), MoveTo::create(0.4f, target)}),
                          DelayTime::create(0.3f), MoveBy::create(0.4f, {0, -900})}));
    getBallTrail(_heldBall)->resetSystem();
    playEffectOnce("entry_Sound.mp3");

    // Throws are counted whether they hit or miss; the rest runs only after the last ball of the
    // rack.
    if (++_ballsThrown < kBalls) return;
    _ballsThrown = 0;
    _ballRack->runAction(MoveTo::create(0.5f, kRackDown));
    _startButton->setTexture(kGreenButton);
    _startButton->setOpacity(kReady);
    // paymentCycle reads this count in the next frame and locks the button again if a payment is
    // due.
    ++_racksUsed;
    // The fifth ball's flight, already running, still ends at 0.8.
    for (Sprite* ball : _flyingBalls) {
        ball->setOpacity(kReady);
        ball->setScale(1.0f);
    }
}

// ---- Every frame ----

void BallThrowToy_View::update(float) {
    // The toys move before the hit test, so a hit is judged by the places they have in this frame.
    moveRails();
    hitTest();
    paymentCycle();
}

// Undoes what a hit does to a toy, the tilt and the hiding, so the same sprite can come round
// again as a new toy.
void BallThrowToy_View::showUpright(Sprite* toy) {
    if (!toy) return;
    toy->setVisible(true);
    toy->setOpacity(kReady);
    toy->setRotation(0.0f);
}

void BallThrowToy_View::moveRails() {
    for (int i = 0; i < kToys; ++i) {
        Sprite* up = _upperToys[size_t(i)];
        if (up->getPositionX() < kUpperWrapX) {
            // Toy 0 lines up behind toy 13, which has not moved yet this frame; every other toy behind its
            // neighbour, which has.
            const Sprite* ahead = _upperToys[size_t(i == 0 ? kToys - 1 : i - 1)];
            // The step after this block still applies. Toy 0 ends a full spacing behind toy 13,
            // which takes the same step later in the loop; another toy ends one step closer, as
            // its neighbour has already moved.
            up->setPositionX(ahead->getPositionX() + float(_toySpacing));
            // Toy 0 gets only ordinary pictures and is left out of the count. It was created
            // without a power name, so there is none to clear.
            if (i == 0) {
                up->setTexture(ordinaryToy());
            } else if (++_upperWrapCount == kWrapsPerPowerToy) {
                up->setTexture(kPowerPicture);
                up->setName(kPowerUp);
                // The count starts over, so one power toy comes for every kWrapsPerPowerToy wraps
                // of toys 1 to 13 on this rail.
                _upperWrapCount = 0;
            } else {
                up->setTexture(ordinaryToy());
                // The name must go with the picture: a former power toy that kept it would still
                // pay as one.
                up->setName("");
            }
            showUpright(up);
        }
        up->setPositionX(up->getPositionX() - _toySpeed);

        Sprite* down = _lowerToys[size_t(i)];
        // The same wrap mirrored: a toy past the right limit rejoins at the left end, with this
        // rail's own count and power name.
        if (down->getPositionX() > kLowerWrapX) {
            const Sprite* ahead = _lowerToys[size_t(i == 0 ? kToys - 1 : i - 1)];
            down->setPositionX(ahead->getPositionX() - float(_toySpacing));
            if (i == 0) {
                down->setTexture(ordinaryToy());
            } else if (++_lowerWrapCount == kWrapsPerPowerToy) {
                down->setTexture(kPowerPicture);
                down->setName(kPowerDown);
                _lowerWrapCount = 0;
            } else {
                down->setTexture(ordinaryToy());
                down->setName("");
            }
            showUpright(down);
        }
        down->setPositionX(down->getPositionX() + _toySpeed);
    }
}

void BallThrowToy_View::hitTest() {
    // Only the ball picked last is tested, so picking up the next one ends the chance of a ball
    // still in flight.
    Sprite* ball = getFlyingBall(_heldBall);
    // The first hit marks the ball used, so one throw strikes at most one toy.
    if (ball->getOpacity() != kReady) return;
    const Rect box = ball->getBoundingBox();
    for (int j = 0; j < kToys; ++j) {
        // The search ends at the first match: the lower index wins, and at the same index the
        // lower rail.
        for (int rail : {kLowerRail, kUpperRail}) {
            Sprite* toy = toyOf(rail, j);
            if (toy->isVisible() && toy->getBoundingBox().intersectsRect(box)) {
                hit(j, rail);
                return;
            }
        }
    }
}

void BallThrowToy_View::hit(int index, int rail) {
    // Set before anything else, because PowerCall and getCoin find the toy through it. It counts
    // from 1.
    _hitToyIndex = index + 1;
    Sprite* toy = toyOf(rail, index);
    Sprite* ball = getFlyingBall(_heldBall);
    if (toy->getName() == (rail == kLowerRail ? kPowerDown : kPowerUp)) {
        PowerCall(rail);
        ball->setOpacity(kUsed);
        // Hidden at once, since the copy made by PowerCall takes over the show from the toy's
        // place.
        toy->setVisible(false);
        // Adds the one coin of an ordinary hit to the coins that getCoinPigi pays later.
        targetCheck();
        return;
    }
    ball->setOpacity(kUsed);
    toy->runAction(
        Sequence::create({RotateTo::create(0.2f, -80.0f), DelayTime::create(0.2f), Hide::create()}));
    // The low two bits give 0 to 3, so the kind is 1 to 4. HitParticle has one file for 2 and 3,
    // so that burst comes half the time and the other two a quarter each.
    HitParticle(int(Random::get().arc4random() & 3u) + 1);
    // HitParticle has just replaced _hitBurst, so it must run before these lines.
    _hitBurst->setPosition(toy->getPosition());
    _hitBurst->resetSystem();
    targetCheck();
    getCoin(rail);
}

void BallThrowToy_View::paymentCycle() {
    if (_racksUsed != kRacksPerPayment) return;
    _racksUsed = 0;
    // Takes back the green button that onTouchesEnded set after the last ball, so play goes on
    // only after the machine is paid and PanelEnter runs.
    _startButton->setOpacity(kUsed);
    _startButton->runAction(
        Sequence::create({DelayTime::create(0.5f), showPicture(_startButton, kGreenButton),
                          DelayTime::create(0.3f), showPicture(_startButton, kRedButton)}));
    _round.payMachine()->setOpacity(kReady);
    startPayHint();
}

// ---- Coins ----

void BallThrowToy_View::showBalance() {
    if (CoinManage* wallet = _round.wallet())
        if (Label* label = wallet->getBalanceLabel()) label->setString(formatText("%d", TotalCoin));
}

void BallThrowToy_View::targetCheck() {
    // The coin is paid at once, while the label follows after kPowerDelay. The balance shown
    // therefore lags behind TotalCoin for that time.
    payIntoStore(1, "ball throw hit");
    runAction(
        Sequence::create({DelayTime::create(kPowerDelay), CallFunc::create([this] { showBalance(); })}));
    playEffectOnce("ToyHit.mp3");
}

void BallThrowToy_View::getCoin(int rail) {
    runAction(Sequence::create({DelayTime::create(0.5f), SoundAction::create("Coin Collect.mp3", 0.62f),
                                CallFunc::create([] { playEffectOnce("tool_particle.mp3"); })}));
    const Sprite* toy = toyOf(rail, _hitToyIndex - 1);
    Sprite* icon =
        createSprite(this, "PanelCoinIcon.png", toy ? toy->getPosition() : Vec2::ZERO, 1.0f, 1.0f, 50);
    ParticleSystem* burst = _coinBurst;
    // Only a show, as targetCheck has already paid the coin. The icon rises for 0.5 s, turns for
    // 0.3 s and flies for 0.5 s, so the sparkle at the wallet starts after 1.3 s.
    icon->runAction(
        Sequence::create({MoveBy::create(0.5f, {0, 100}), Rotate3DTo::create(0.3f, {200, 180, 20}),
                          MoveTo::create(0.5f, kWalletIcon),
                          CallFunc::create([burst] { burst->resetSystem(); }), RemoveSelf::create()}));
}

void BallThrowToy_View::PowerCall(int rail) {
    const Sprite* toy = toyOf(rail, _hitToyIndex - 1);
    // A separate copy does the swelling and fading, so the toy itself stays on its rail and can be
    // used again at its next wrap.
    Sprite* show = createSprite(this, kPowerPicture, toy ? toy->getPosition() : kPowerShow, 1.0f, 1.0f, 1);
    show->runAction(Sequence::create(
        {Spawn::create({ScaleTo::create(0.3f, 1.2f), MoveTo::create(0.3f, kPowerShow)}),
         ScaleTo::create(0.2f, 1.5f), ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.5f),
         ScaleTo::create(0.2f, 1.1f), FadeTo::create(0.4f, 0), RemoveSelf::create()}));
    ParticleSystem* crack = ParticleSystem::create("PigiCrack.plist");
    crack->setPosition(kPowerShow);
    crack->setAutoRemoveOnFinish(true);
    addChild(crack, 1);
    crack->stopSystem();
    ParticleSystem* coins = ParticleSystem::create("CoinMove.plist");
    coins->setPosition(kPowerShow);
    coins->setAutoRemoveOnFinish(true);
    addChild(coins, 50);
    coins->stopSystem();
    // The 0.9 s match the copy's second swelling: 0.3 + 0.2 + 0.2 + 0.2 s brings it to scale 1.5
    // as the burst and the coins start. Changing the steps above means changing this delay.
    crack->runAction(Sequence::create({DelayTime::create(0.9f), CallFunc::create([crack, coins] {
                                           crack->resetSystem();
                                           coins->resetSystem();
                                           playEffectOnce("MatukiBlast.mp3");
                                           coins->runAction(MoveTo::create(1.0f, kPowerCoinsTo));
                                       })}));
    // A second power toy inside the delay re-arms the one timer, so it counts what it owes and pays
    // them all when it runs instead of dropping the earlier five.
    ++_powerPaysDue;
    scheduleOnce(&BallThrowToy_View::getCoinPigi, kPowerDelay);
}

void BallThrowToy_View::getCoinPigi() {
    // A call with nothing owed still pays one share. Two power toys inside the delay make it two.
    const int due = std::max(_powerPaysDue, 1);
    // Cleared before paying, so the next power toy starts a new debt.
    _powerPaysDue = 0;
    int amount = 0;
    for (int i = 0; i < due; ++i) amount = addSaturated(amount, kPowerCoins);
    payIntoStore(amount, "ball throw power toy");
    showBalance();
}

void BallThrowToy_View::getCoinPigi(float) {
    getCoinPigi();
}

void BallThrowToy_View::HitParticle(int kind) {
    const char* file = kind == 1 ? "ToyHit1.plist" : kind == 4 ? "ToyHit4.plist" : "ToyHit2.plist";
    // Only the newest burst is kept here; an earlier one still playing goes on as a child of the
    // layer.
    _hitBurst = ParticleSystem::create(file);
    _hitBurst->setAutoRemoveOnFinish(true);
    addChild(_hitBurst.get(), 10);
    _hitBurst->stopSystem();
}

// ---- Members nothing calls ----

void BallThrowToy_View::DurationValue() {
    // The table counts from 0: level 5 takes entry 4, which is 0.07. A level outside 1 to 10
    // leaves the step unchanged.
    if (BallThrowLevelNo >= 1 && BallThrowLevelNo <= 10) _durationStep = kDurationSteps[BallThrowLevelNo - 1];
}

// Counts toys from 1. A number outside the rail makes toyOf return nullptr, which showUpright
// ignores.
void BallThrowToy_View::ResetAll(int i) {
    showUpright(toyOf(kUpperRail, i - 1));
}

void BallThrowToy_View::ResetAllDown(int i) {
    showUpright(toyOf(kLowerRail, i - 1));
}
