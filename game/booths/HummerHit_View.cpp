/*
 * Sends objects up through holes and turns taps on them into coins, lost bar time or a freeze.
 * Control runs along a chain of delays: init schedules the payment push and the tutorial, the
 * tutorial tap schedules the countdown, and the countdown schedules play. In play two timers lead
 * to pop, which prepares an object's name, opacity and actions. onTouchBegan reads the name and
 * opacity to admit a hit, and hit passes it on to the mouse, bomb or fruit case. The shared round
 * runs the bar and gets stopPops and the mouse count as callbacks.
 */
#include "game/booths/HummerHit_View.h"

#include "engine/audio/audio.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/effects/particle_system.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/Globals.h"
#include "game/shared/CoinManage.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

// Holes 1 to 3 form the back row, hole 4 the middle and holes 5 to 7 the front. The pop timers
// split the table into 1 to 4 and 5 to 7, so they never compete for a hole.
const std::array<Vec2, HummerHit_View::kHoles> HummerHit_View::kHolePositions = {
    {{329, 394}, {609, 403}, {877, 388}, {600, 283}, {312, 216}, {590, 179}, {891, 246}}};
// These match the z of the boards in _holeLayers, which run from 0 to 3. An object in hole 4 has z
// 1, so the boards at z 2 and 3 are drawn over it and it seems to come up from behind them.
const std::array<int, HummerHit_View::kHoles> HummerHit_View::kHoleZOrders = {0, 0, 0, 1, 2, 2, 2};
const std::array<Color3B, 4> HummerHit_View::kFruitColours = {
    {{58, 181, 255}, {255, 88, 80}, {255, 186, 53}, {238, 56, 50}}};
const std::array<Vec2, 4> HummerHit_View::kClockEmitterHomes = {{{0, 0}, {1024, 0}, {0, 768}, {768, 0}}};
const char* const HummerHit_View::kHitName = "Tap";

namespace {

// Layers and z orders.
constexpr int kSettingsZ = 1010, kHintZ = 50, kWalletZ = 1000;
constexpr int kSplashZ = 10, kHammerZ = 4, kHintNodesZ = 2, kCoinIconZ = 50, kCoinBurstZ = 50;
constexpr int kBombBlastZ = 2, kEmitterZ = 20, kFlyingClockZ = 1;
// The mouse skeleton on its object, the bomb's sparkle on the bomb.
const char* const kMouseJson = "Mouse.json";
const char* const kMouseAtlas = "Mouse.atlas";
const Vec2 kMouseOnObject{114, 76};
const Vec2 kSparkleOnBomb{193, 143};
// The hammer rests beside object 1 until the first hit; it swings beside the object hit.
const Vec2 kHammerRestOffset{200, 130};
const Vec2 kHammerSwingOffset{200, 90};
// The tutorial: the mouse's start and stop, the hammer, the ring and the tapping hand.
const Vec2 kHintMouseStart{591, -244};
const Vec2 kHintMouseUp{591, 156};
const Vec2 kHintHammerAt{772, 294};
const Vec2 kHintTapAt{592, 172};
// A mouse hit's coin: from beside the mouse up, turned, to the wallet; the coin the wallet pays.
const Vec2 kCoinIconOffset{-70, 50};
const Vec2 kCoinIconTarget{741, 732};
const Vec2 kWalletCoinAt{740, 737};
const Vec2 kCoinBurstAt{738, 734};
constexpr float kCoinBurstSeconds = 0.2f;
// The clock of a bonus and the window's centre its emitters gather at.
const Vec2 kClockTrailAt{50, 50};
const Vec2 kCentre{512, 384};

// The values that setUp hands to the shared round. The three slots are addresses of this booth's
// own globals. The hint layer has z 50, well below the wallet at 1000 and the settings at 1010, so
// the tutorial's hand does not cover those two.
BoothRoundRow whackAMoleRound() {
    BoothRoundRow r;
    r.settingsSlot = &HummerHit_setting;
    r.settingsZ = kSettingsZ;
    r.hintSlot = &HummerHit_hint;
    r.hintZ = kHintZ;
    r.walletSlot = &CoinObj_HummerHit;
    r.walletZ = kWalletZ;
    r.layerOrder = {BoothLayer::Settings, BoothLayer::Hint, BoothLayer::Wallet};
    r.howOpen = 3;
    r.placesSideSprites = true;
    r.sideSpritePlaces = {{{95, 710}, {205, 710}, {315, 710}, {1094, 710}}};
    // The panel moves left as I5Width grows: with an I5Width of 88 it would stand at x 0.
    r.timerPanelPosition = {88.0f - float(I5Width), 428.0f};
    r.timerPanelZ = 4;
    r.timerPanelScale = 1.0f;
    r.scoreFontSize = 60.0f;
    r.clockJellyAtBuild = true;
    r.clockRidesStep = true;
    r.baseStep = 0.03f;
    r.clockBonus = 10.0f;
    r.countdownZ = 20;
    r.countdownFont = "start_font.fnt";
    r.countdownFontSize = 200.0f;
    r.lastWord = "GO";
    r.lastWordSound = "go.mp3";
    r.hidesCountdownLabel = false;
    r.inputOnAfterCountdown = -1.0f;
    r.inputOnAfterBuild = -1.0f;
    return r;
}

}  // namespace

Scene* HummerHit_View::createScene() {
    return sceneWith<HummerHit_View>();
}

// A number outside 1 to 7 gives null instead of a read past the array. The callers in this class
// use the result untested, so a new caller has to keep its number in range.
Sprite* HummerHit_View::getObject(int k) const {
    return k >= 1 && k <= kHoles ? _holeObjects[size_t(k - 1)] : nullptr;
}

Sprite* HummerHit_View::getHoleLayer(int k) const {
    return k >= 1 && k <= int(_holeLayers.size()) ? _holeLayers[size_t(k - 1)] : nullptr;
}

Sprite* HummerHit_View::getSplash(int k) const {
    return k >= 1 && k <= kHoles ? _splashSprites[size_t(k - 1)] : nullptr;
}

// Gives a mouse looping "Idle" that has no parent yet; the caller places and adds it. The pose is
// reset and the tracks are emptied first, so the loop starts from the setup pose with nothing
// ahead of it.
SkeletonAnimation* HummerHit_View::makeMouse() {
    SkeletonAnimation* mouse = SkeletonAnimation::createWithFile(kMouseJson, kMouseAtlas, 1.0f);
    mouse->setToSetupPose();
    mouse->clearTracks();
    mouse->setAnimation(0, "Idle", true);
    return mouse;
}

bool HummerHit_View::init() {
    if (!Layer::init()) return false;
    // The first callback is empty because StartView starts the clock here. The third reads
    // _mouseHits when it is called, so the round gets the current count and not the 0 of this
    // moment.
    _round.setUp(this, whackAMoleRound(), {nullptr, [this] { stopPops(); }, [this] { return _mouseHits; }});
    _round.begin();
    _round.buildSharedLayers();

    const Vec2 full = fullScreenScale();
    createSprite(this, "Comman_sky.png", kCentre, 1.0f, 1.0f, 0);
    createSprite(this, "HummerHitView_BG.png", kCentre, full.x, full.y, 0);
    for (size_t k = 0; k < _holeLayers.size(); ++k) {
        _holeLayers[k] =
            createSprite(this, formatText("HummerHitView_Hole%d.png", int(k + 1)), kCentre, 1.0f, 1.0f, 0);
        // Spreads the boards over z 0 to 3. If all four stayed at z 0, objects at z 1 or 2 would
        // be drawn in front of every board, even while they are down in their holes.
        _holeLayers[k]->setLocalZOrder(int(k));
    }

    Random& random = Random::get();
    for (size_t k = 0; k < size_t(kHoles); ++k) {
        // Object k starts under hole k: object 1 rests at (329, 394 - 600) = (329, -206), below
        // the window. Later pops may send it up through another hole of its group.
        const Vec2 rest = kHolePositions[k] - Vec2(0, kRestDepth);
        _holeObjects[k] = createSprite(this, formatText("HummerHitView_HoleObj_%d.png", int(k + 1)), rest,
                                       1.0f, 1.0f, kHoleZOrders[k]);
        // The splash picture, 1 to 3, is drawn once per object and kept; hitFruit changes only its
        // place, tint, size and opacity.
        const int splash = int(random.arc4random() % 3) + 1;
        _splashSprites[k] = createSprite(this, formatText("HummerHitView_Splash%d.png", splash), Vec2::ZERO,
                                         1.0f, 1.0f, kSplashZ);
        // Scale 0 hides the splash until hitFruit grows it, and hitFruit sets it back to 0
        // afterwards.
        _splashSprites[k]->setScale(0.0f);
    }
    _firstMouse = makeMouse();
    _firstMouse->setPosition(kMouseOnObject);
    // As a child of the object, the skeleton rises, sinks and hides with it. The actions that
    // hitMouse runs on the skeleton are not the object's own, so they do not make the object busy
    // for pop.
    getObject(kFirstMouse)->addChild(_firstMouse);
    _secondMouse = makeMouse();
    _secondMouse->setPosition(kMouseOnObject);
    getObject(kSecondMouse)->addChild(_secondMouse);
    ParticleSystem* sparkle = ParticleSystem::create("BombSprkel.plist");
    sparkle->setPosition(kSparkleOnBomb);
    getObject(kBomb)->addChild(sparkle);

    _hammer = createSprite(this, "HummerHitView_Hammer.png",
                           getObject(kFirstMouse)->getPosition() + kHammerRestOffset, 1.0f, 1.0f, kHammerZ);
    // The anchor is the middle of the lower edge, so every rotation turns the hammer about its
    // lower end and not about its centre.
    _hammer->setAnchorPoint({0.5f, 0.0f});
    _hammer->setRotation(-90.0f);

    _round.buildTimerPanel();
    // The clock icon hops in place as it wobbles.
    if (Sprite* clock = _round.timerClock())
        clock->runAction(RepeatForever::create(JumpBy::create(0.4f, Vec2::ZERO, 7.0f, 1)));

    _coinBurst = ParticleSystem::create("CoinFollower.plist");
    _coinBurst->setPosition(kCoinBurstAt);
    _coinBurst->setDuration(kCoinBurstSeconds);
    addChild(_coinBurst, kCoinBurstZ);
    // Built once and kept stopped; each arriving coin icon restarts it with resetSystem. The bomb
    // blast and the clock emitters below are kept ready the same way.
    _coinBurst->stopSystem();
    _bombBlast = ParticleSystem::create("BombExplose.plist");
    addChild(_bombBlast, kBombBlastZ);
    _bombBlast->stopSystem();
    for (size_t k = 0; k < _clockEmitters.size(); ++k) {
        ParticleSystem* emitter = ParticleSystem::create("PowerUPClock.plist");
        emitter->setPositionType(ParticlePositionType::Grouped);
        emitter->setPosVar(kClockEmitterHomes[k]);
        addChild(emitter, kEmitterZ);
        emitter->stopSystem();
        _clockEmitters[k] = emitter;
    }

    _round.finishBuild();
    setAnchorPoint({0.5f, 1.0f});
    scheduleOnce(&ScreenBase::KeyBackOn, kBackKeyDelay);
    scheduleOnce(&HummerHit_View::ReplaceCoin, kPayPushDelay);
    scheduleOnce(&HummerHit_View::StartingHint, kHintDelay);
    eng::listenTouches(this, &HummerHit_View::onTouchBegan, &HummerHit_View::onTouchMoved,
                       &HummerHit_View::onTouchEnded);
    return true;
}

void HummerHit_View::update(float) {
    _round.clockFrame();
}

// ---- Payment, tutorial and countdown ----

void HummerHit_View::ReplaceCoin() {
    Director::get().pushScene(CoinPut_View::createScene(), kPayFade);
}

void HummerHit_View::ReplaceCoin(float) {
    ReplaceCoin();
}

void HummerHit_View::StartingHint() {
    _hintMouse = makeMouse();
    _hintMouse->setPosition(kHintMouseStart);
    addChild(_hintMouse, kHintNodesZ);
    // The mouse waits 0.6 s and then rises 400 points in 1.0 s. The tap test looks at its box and
    // opacity, not at its actions, so the child may tap it while it is still rising.
    _hintMouse->runAction(Sequence::create({DelayTime::create(0.6f), MoveTo::create(1.0f, kHintMouseUp)}));

    _hintOverlay = createSprite(this, "HummerHit_HintBlackBG.png", kCentre, 1.0f, 1.0f, kHintNodesZ);
    _hintOverlay->setOpacity(0);
    _hintOverlay->runAction(Sequence::create({DelayTime::create(0.6f), FadeTo::create(0.4f, 255)}));

    // The tutorial swings a hammer of its own, hidden until tapHint shows it, so _hammer keeps its
    // resting place until the first real hit.
    _hintHammer = createSprite(this, "HummerHitView_Hammer.png", kHintHammerAt, 1.0f, 1.0f, kHammerZ);
    _hintHammer->setAnchorPoint({0.5f, 0.0f});
    _hintHammer->setRotation(0.0f);
    _hintHammer->setVisible(false);

    if (Hand_Indication* hint = _round.hint()) {
        hint->Round1Indi1(kHintTapAt, 1.2f, -2);
        hint->Tap_Effect(kHintTapAt, 0, 1.2f, 1.0f, -2, 0, 10);
    }
}

void HummerHit_View::StartingHint(float) {
    StartingHint();
}

void HummerHit_View::tapHint() {
    // The drop from 255 to 254 cannot be seen, but it makes the test in onTouchBegan fail from now
    // on. Without it a second tap would start the swing and the mouse's exit again.
    _hintMouse->setOpacity(kHintTapped);
    if (Hand_Indication* hint = _round.hint()) {
        hint->HideRound1();
        hint->HideHand();
    }
    SkeletonAnimation* mouse = _hintMouse;
    // Counted from the tap, the hammer is down at 0.3 s, the mouse leaves at 0.3 + 0.7 = 1.0 s,
    // and the overlay is gone at 1.0 + 0.3 = 1.3 s. kCountdownDelay equals that last sum, so a
    // change to the fade should be matched there.
    _hintHammer->runAction(
        Sequence::create({Show::create(), RotateTo::create(0.3f, -90.0f), CallFunc::create([mouse] {
                              mouse->clearTrack(0);
                              mouse->addAnimation(0, "Tap", false);
                              mouse->runAction(Sequence::create(
                                  {DelayTime::create(0.7f), MoveBy::create(0.4f, {0.0f, -500.0f})}));
                          }),
                          DelayTime::create(0.4f), Hide::create()}));
    _hintOverlay->runAction(Sequence::create({DelayTime::create(1.0f), FadeTo::create(0.3f, 0)}));
    scheduleOnce(&ScreenBase::CowndowStart, kCountdownDelay);
}

void HummerHit_View::CowndowStart() {
    _round.startOverlayCountdown();
    // This delay runs alongside the countdown and is not triggered by its end, so a longer
    // countdown needs a longer kPlayDelay.
    scheduleOnce(&HummerHit_View::StartView, kPlayDelay);
}

void HummerHit_View::StartView() {
    // The first group pops at once and then every 3.0 s, while the second waits 5.0 s for its
    // first pop. Both counts start at 0 and the first turn is odd, so play opens with one of
    // objects 2 to 4 and the first mouse is due at 3.0 s.
    _round.startClock();
    ObjectCall();
    schedule(&HummerHit_View::ObjectCall, kPopInterval);
    schedule(&HummerHit_View::ObjectCall2, kPopInterval2);
}

void HummerHit_View::StartView(float) {
    StartView();
}

// ---- Pops ----

void HummerHit_View::pop(int& popCount, int firstHole, int holes, int mouse, int firstOther, int others) {
    // Turns alternate: an even count brings the group's mouse, an odd one another object drawn at
    // random, so the mouse is due every second turn however the draws fall. The draws are a
    // remainder plus a first number: for 3 holes from 5 on, 0 to 2 becomes hole 5 to 7.
    Random& random = Random::get();
    const int hole = int(random.arc4random() % uint32_t(holes)) + firstHole;
    // Counted before the busy test below, so a lost turn still uses up its place in the
    // alternation.
    ++popCount;
    int k = mouse;
    if (popCount % 2 == 0) {
        SkeletonAnimation* skeleton = mouse == kFirstMouse ? _firstMouse : _secondMouse;
        // After a hit the mouse has been looping "Tap"; emptying the track lets it come up idle.
        skeleton->clearTrack(0);
        skeleton->addAnimation(0, "Idle", true);
    } else {
        k = int(random.arc4random() % uint32_t(others)) + firstOther;
    }
    Sprite* object = getObject(k);
    // The test stands before any change to the sprite, because a second sequence on a moving
    // object would set two moves against each other.
    if (object->getNumberOfRunningActions() > 0) return;  // still busy: the turn is lost

    const Vec2 up = kHolePositions[size_t(hole - 1)];
    const Vec2 rest = up - Vec2(0, kRestDepth);
    // Undoes what the last pop or hit left behind: the name that blocks hits and the hidden state
    // of a hit bomb or fruit. The position is set outright, since a hit object sinks 600 points
    // from wherever it was tapped and the new hole may be a different one.
    object->setName("");
    object->setVisible(true);
    object->setPosition(rest);
    // The z belongs to the hole, not to the object: object 1 needs z 0 in hole 1 but z 1 in hole
    // 4.
    reorderChild(object, kHoleZOrders[size_t(hole - 1)]);
    // An undisturbed pop lasts 0.7 + 1.0 + 0.7 = 2.4 s, less than the shortest timer interval of
    // 3.0 s, so the hole is free again by the next turn. The opacity is 254 only while the object
    // sinks, which refuses hits on the way down; without the return to 255 it could not be hit in
    // later pops.
    object->runAction(Sequence::create({EaseBackOut::create(MoveTo::create(kRiseSeconds, up)),
                                        DelayTime::create(kHoldSeconds),
                                        CallFunc::create([object] { object->setOpacity(kRetreating); }),
                                        EaseBackIn::create(MoveTo::create(kSinkSeconds, rest)),
                                        CallFunc::create([object] { object->setOpacity(kHittable); })}));
}

void HummerHit_View::ObjectCall() {
    // Object 1 is the mouse of this group and 2 to 4 are the others, so the bomb comes up only
    // from this timer.
    pop(_popCount, 1, 4, kFirstMouse, 2, 3);
}

void HummerHit_View::ObjectCall(float) {
    ObjectCall();
}

void HummerHit_View::ObjectCall2() {
    // Object 7 is the mouse here and the others are fruits 5 and 6.
    pop(_popCount2, 5, 3, kSecondMouse, 5, 2);
}

void HummerHit_View::ObjectCall2(float) {
    ObjectCall2();
}

// ---- Hits ----

bool HummerHit_View::onTouchBegan(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    // _hintMouse is null until StartingHint has run, so it is tested before its opacity and box.
    if (_hintMouse && _hintMouse->getOpacity() == kHintWaiting &&
        _hintMouse->getBoundingBox().containsPoint(point))
        tapHint();
    // An object takes a hit only with the touch inside its box, an empty name and opacity 255. The
    // search goes from 1 up and ends at the first match, so one touch hits one object, the lower
    // number where boxes overlap.
    for (int k = 1; k <= kHoles; ++k) {
        Sprite* object = getObject(k);
        if (!object->getBoundingBox().containsPoint(point) || !object->getName().empty() ||
            object->getOpacity() != kHittable)
            continue;
        hit(k);
        break;
    }
    return true;
}

void HummerHit_View::onTouchMoved(Touch*) {}

void HummerHit_View::onTouchEnded(Touch*) {}

void HummerHit_View::hit(int k) {
    Sprite* object = getObject(k);
    const Vec2 at = object->getPosition();
    _hammer->setRotation(-90.0f);
    // From here on another touch on this object is refused until pop empties the name again.
    object->setName(kHitName);
    playEffectOnce("entry_Sound.mp3");
    if (k == kPraisedFruitA || k == kPraisedFruitB) appriciation();
    // A tap can land when the bar has already run empty. The timers and the low-time sound stop,
    // but the hit itself still goes through the branches below.
    if (ProgressTimer* bar = _round.timerBar(); bar && bar->getPercentage() == 0.0f) stopPlay();

    if (k == kFirstMouse || k == kSecondMouse)
        hitMouse(k);
    else if (k == kBomb)
        hitBomb();
    else
        hitFruit(k);

    _hammer->setPosition(at + kHammerSwingOffset);
    _hammer->setVisible(true);
    // The stroke takes 0.2 + 0.2 = 0.4 s. The mouse's "Tap", the bomb's blast and the fruit's
    // splash wait the same 0.4 s, so a change of the swing has to be carried over to them.
    _hammer->runAction(Sequence::create({RotateTo::create(0.2f, 70.0f), RotateTo::create(0.2f, -90.0f),
                                         DelayTime::create(0.4f), Hide::create()}));
}

void HummerHit_View::hitMouse(int k) {
    // The object's pop is left running, so a hit mouse sinks by itself. Its timer is stopped and
    // comes back 0.4 + 2.0 = 2.4 s after the hit, the length of a whole pop, so the mouse is down
    // by then even if it was hit early in its rise.
    const bool first = k == kFirstMouse;
    if (first)
        unschedule(&HummerHit_View::ObjectCall);
    else
        unschedule(&HummerHit_View::ObjectCall2);
    SkeletonAnimation* mouse = first ? _firstMouse : _secondMouse;
    mouse->runAction(
        Sequence::create({DelayTime::create(kMouseTapDelay), CallFunc::create([mouse] {
                              mouse->clearTrack(0);
                              mouse->addAnimation(0, "Tap", true);
                          }),
                          DelayTime::create(kMouseTimerRest), CallFunc::create([this, first, mouse] {
                              // A hit just before the end brings no pops after it.
                              if (!_round.isOver()) {
                                  // The hit mouse came up on an even turn and the timer has been
                                  // off since, so this extra turn is odd and draws one of the
                                  // group's other objects.
                                  if (first) {
                                      ObjectCall();
                                      schedule(&HummerHit_View::ObjectCall, kPopInterval);
                                  } else {
                                      ObjectCall2();
                                      schedule(&HummerHit_View::ObjectCall2, kPopInterval2AfterHit);
                                  }
                              }
                              mouse->addAnimation(0, "Idle", true);
                          })}));
    // The count rises at once, but the label follows when the coin icon arrives, 0.6 + 0.5 + 0.3 +
    // 0.5 = 1.9 s later. The callback reads the count at that moment, so after two quick hits the
    // first icon may already show the second total.
    ++_mouseHits;

    const Vec2 at = getObject(k)->getPosition();
    Sprite* coin = createSprite(this, "PanelCoinIcon.png", at + kCoinIconOffset, 1.0f, 1.0f, kCoinIconZ);
    coin->runAction(Sequence::create({DelayTime::create(0.6f), MoveBy::create(0.5f, {0.0f, 100.0f}),
                                      Rotate3DTo::create(0.3f, {200.0f, 180.0f, 20.0f}),
                                      MoveTo::create(0.5f, kCoinIconTarget), CallFunc::create([this] {
                                          _coinBurst->resetSystem();
                                          if (Label* score = _round.scoreLabel())
                                              score->setString(formatText("%d", _mouseHits));
                                      }),
                                      RemoveSelf::create()}));
    runAction(Sequence::create({DelayTime::create(0.3f), SoundAction::create("mouse_hit.mp3", 1.46f)}));
    // The wallet is called at the hit and not at the icon's arrival, so the payment does not
    // depend on the flight.
    if (CoinManage* wallet = _round.wallet()) wallet->getCoin(kMouseCoins, kWalletCoinAt, kWalletCoinAt);
    // Both mice share this counter. The tenth hit sets it back to 0 before the bonus starts, so
    // the next bonus again needs ten hits.
    if (++_mouseBonusCount == kHitsPerBonus) {
        _mouseBonusCount = 0;
        clockBonus(at);
    }
}

void HummerHit_View::clockBonus(const Vec2& from) {
    // The bonus has a timer of its own and does not wait for the flying clock, so the two have to
    // be tuned together.
    scheduleOnce(&HummerHit_View::PowerUpClock, kBonusDelay);
    Sprite* clock = _round.runClockFlight(from, kFlyingClockZ);
    ParticleSystem* trail = ParticleSystem::create("ClockMove.plist");
    trail->setPosition(kClockTrailAt);
    // A z of -1 draws the trail behind the clock that carries it.
    clock->addChild(trail, -1);
    for (size_t k = 0; k < _clockEmitters.size(); ++k) {
        _clockEmitters[k]->resetSystem();
        // The emitters gather at the centre for 1.0 s and stay 0.6 s; Place then moves them back
        // in a single step, ready for the next bonus.
        _clockEmitters[k]->runAction(Sequence::create(
            {MoveTo::create(1.0f, kCentre), DelayTime::create(0.6f), Place::create(kClockEmitterHomes[k])}));
    }
}

void HummerHit_View::PowerUpClock() {
    _round.grantPanelBonus();
}

void HummerHit_View::PowerUpClock(float) {
    PowerUpClock();
}

void HummerHit_View::hitBomb() {
    Sprite* bomb = getObject(kBomb);
    // Ends the pop, which would otherwise sink the bomb alongside the move below. Only objects at
    // opacity 255 can be hit, so stopping here cannot leave the bomb at 254.
    bomb->stopAllActions();
    _bombBlast->setPosition(bomb->getPosition());
    ParticleSystem* blast = _bombBlast;
    blast->runAction(
        Sequence::create({DelayTime::create(0.4f), CallFunc::create([blast] { blast->resetSystem(); })}));
    _round.takeFromBar(kBombPoints);
    bomb->runAction(Sequence::create({DelayTime::create(0.4f), Hide::create()}));
    // Runs beside the sequence above: hidden at 0.4 s, the bomb sinks unseen from 0.7 to 1.4 s.
    // Until then it counts as busy, and pop will not use it.
    bomb->runAction(Sequence::create({DelayTime::create(0.7f),
                                      EaseBackIn::create(MoveBy::create(kSinkSeconds, {0.0f, -kRestDepth})),
                                      Hide::create()}));
    runAction(Sequence::create({DelayTime::create(0.3f), SoundAction::create("bomb.mp3", 1.0f)}));
    // A jump by zero ends where it began, so the boards shake without drifting. Each call makes
    // 100 hops of 5 points in 0.4 s, and two in a row give 0.8 s.
    for (Sprite* board : _holeLayers)
        board->runAction(
            Sequence::create({DelayTime::create(0.4f), JumpBy::create(0.4f, Vec2::ZERO, 5.0f, 100),
                              JumpBy::create(0.4f, Vec2::ZERO, 5.0f, 100)}));
}

void HummerHit_View::hitFruit(int k) {
    Sprite* fruit = getObject(k);
    fruit->stopAllActions();
    const Vec2 at = fruit->getPosition();
    Sprite* splash = getSplash(k);
    splash->setPosition(at);
    // Only objects 3 to 6 get here, since hit sends 1, 2 and 7 elsewhere. Object 5 takes entry 2,
    // (255, 186, 53); another fruit number would need its own entry.
    splash->setColor(kFruitColours[size_t(k - 3)]);
    // The splash is over after 0.4 + 0.2 + 0.5 = 1.1 s. Size and opacity are then reset together:
    // at opacity 0 the next splash would grow unseen.
    splash->runAction(Sequence::create({DelayTime::create(0.4f), ScaleTo::create(0.2f, 1.0f),
                                        FadeTo::create(0.5f, 0), CallFunc::create([splash] {
                                            splash->setScale(0.0f);
                                            splash->setOpacity(255);
                                        })}));
    fruit->runAction(Sequence::create({DelayTime::create(0.4f), Hide::create()}));
    // The sink starts at 0.3 s and the sequence above hides the fruit at 0.4 s, so only its first
    // 0.1 s shows.
    fruit->runAction(Sequence::create({DelayTime::create(0.3f),
                                       EaseBackIn::create(MoveBy::create(kSinkSeconds, {0.0f, -kRestDepth})),
                                       Hide::create()}));
    if (Hand_Indication* hint = _round.hint()) hint->Particle(at, 0.5f, false);
    FruitPower();
    runAction(Sequence::create({DelayTime::create(0.3f), SoundAction::create("Plant_Fruit.mp3", 1.0f)}));
}

void HummerHit_View::FruitPower() {
    // The restart runs on the layer, so stopAllActions on a fruit cannot cancel it. A second fruit
    // 2 s into a freeze leaves the first restart where it was, at 3 s.
    _round.pauseClock();
    // Each fruit brings its own restart; one after the end of the round does nothing.
    runAction(Sequence::create(
        {DelayTime::create(kFreezeSeconds), CallFunc::create([this] { _round.startClock(); })}));
}

void HummerHit_View::stopPops() {
    // This does not cancel a restart that hitMouse has queued on a skeleton, which is why that
    // callback asks isOver before it schedules again.
    unschedule(&HummerHit_View::ObjectCall);
    unschedule(&HummerHit_View::ObjectCall2);
}

void HummerHit_View::stopPlay() {
    _round.pauseClock();
    stopPops();
    // An id of 0 is taken as no sound to stop.
    if (_round.clockSoundId()) Audio::get().stopEffect(_round.clockSoundId());
}
