/*
 * Runs the fishing tank: it spawns swimming items, turns a tap into a cast and settles the catch.
 * An item is a child of the booth found by its tag, a running spawn number, while its name says
 * which picture or skeleton to put on the hook. A tap in the tank leads to RopeMove, whose hook
 * action calls rop_fish_generate at the far end of the throw. Score, praise, clock and payment go
 * through the shared round object, which needs setUp before its build calls. The background sprite
 * doubles as the cast lock: while an action runs on it, no cast starts.
 */
#include "game/booths/QV_Fish_View.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/input.h"
#include "engine/effects/particle_system.h"
#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/Globals.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

const char* const QV_Fish_View::kTimeItem = "QV_FIV_Time.png";
const Vec2 QV_Fish_View::kHookRest{31, 181};

namespace {

constexpr int kSettingsZ = 1000, kHintZ = 500, kWalletZ = 1000;
// Items swim at z 2 in the booth; a caught one rides behind the hook.
constexpr int kItemZ = 2, kOnHookZ = -1;
constexpr float kRadiansToDegrees = 57.29578f;

const std::vector<std::string> kHandleOut = {"QV_FIV_side_handle_1.png", "QV_FIV_side_handle_3.png",
                                             "QV_FIV_side_handle_2.png", "QV_FIV_side_handle_1.png"};
// The pictures of kHandleOut in reverse order, 1-2-3-1 against 1-3-2-1, so the handle turns back
// the way it came.
const std::vector<std::string> kHandleBack = {"QV_FIV_side_handle_1.png", "QV_FIV_side_handle_2.png",
                                              "QV_FIV_side_handle_3.png", "QV_FIV_side_handle_1.png"};
constexpr float kHandleFrame = 0.2f;

// The booth's settings for the shared round. The slots are addresses of globals, not members, so
// they outlast a single booth. The catch also reads walletTarget from this row, as the point its
// coin flies to.
BoothRoundRow fishRound() {
    BoothRoundRow r;
    r.settingsSlot = &Setting_fish_view;
    r.settingsZ = kSettingsZ;
    r.hintSlot = &Hand_Fish_Game;
    r.hintZ = kHintZ;
    r.walletSlot = &CoinObj_Fish_Game;
    r.walletZ = kWalletZ;
    r.layerOrder = {BoothLayer::Settings, BoothLayer::Hint, BoothLayer::Wallet};
    r.walletPanelShiftX = 1.1f * float(I5Width);
    r.walletPanelShiftY = -110.0f;
    r.placesSideSprites = true;
    r.sideSpritePlaces = BoothRoundRow::kLeftColumn;
    r.howOpen = 1;
    r.setsAdUpside = true;
    r.payMachinePicture = "QV_CV_CoinMachin.png";
    r.payMachinePosition = {781, 32};
    r.payMachineZ = 10;
    r.payHintPosition = {783, 33};
    r.payHintAngle = 120;
    r.payHintScale = 0.6f;
    r.timerPanelPosition = {941.0f + 0.7f * float(I5Width), 290.0f};
    r.scoreLabelPosition = {84, 548};
    r.baseStep = 0.03f;
    r.clockBonus = 5.0f;
    r.clockFlightSound = "clock_particle.mp3";
    r.clockFlightSoundSeconds = 1.75f;
    r.countdownZ = 10010;
    r.walletTarget = {741.0f + float(I5Width), 599.0f};
    return r;
}

// The swimming speed of a skeleton: 0.1 to 0.7.
float randomTimeScale() {
    // The draw over its largest value gives 0 to 1, so 0 yields 0.7, the middle about 0.4 and the
    // maximum 0.1. The division is done in double because a float cannot hold 4294967295 exactly.
    return 0.7f - 0.6f * float(double(Random::get().arc4random()) / 4294967295.0);
}

}  // namespace

Scene* QV_Fish_View::createScene() {
    return sceneWith<QV_Fish_View>();
}

bool QV_Fish_View::init() {
    if (!Layer::init()) return false;
    _round.setUp(this, fishRound(), {[this] { _round.startClock(); }, nullptr});
    _round.begin();
    _round.buildSharedLayers();

    // The tank.
    const Vec2 full = fullScreenScale();
    // Back to front: backgrounds, bubbles and hook holder at z 1, swimming items at 2, window and
    // border at 3. Items therefore pass in front of the hook but behind the frame.
    _castGuard = createSprite(this, "QV_FIV_background.png", {437, 376}, full.x, full.y, 1);
    _round.setPraiseGuard(createSprite(this, "QV_FIV_background_up.png", {439, 343}, full.x, full.y, 1));
    _bubbles = ParticleSystem::create("QV_FIV_bubble.plist");
    _bubbles->setPosition(350, 260);
    _bubbles->setScaleX(full.x);
    _bubbles->setScaleY(full.y);
    addChild(_bubbles, 1);
    _hookHolder = createSprite(this, "QV_FIV_inside_hook.png", {442, 163}, full.x, full.y, 1);
    _hookHolder->setAnchorPoint({0.5f, 0.4f});
    _rope = createSprite(_hookHolder, "QV_FIV_rope.png", {32, 87}, 1.0f, 1.0f, 1);
    // Anchored at its bottom edge, the rope grows only away from its base when its y scale
    // changes, and its position is the base that RopeMove measures the reach from.
    _rope->setAnchorPoint({0.5f, 0.0f});
    _hook = createSprite(_hookHolder, "QV_FIV_rope_Hook.png", kHookRest, 1.0f, 1.0f, 10);
    createSprite(this, "QV_FIV_bg_window.png", {430, 385}, full.x, full.y, 3);
    createSprite(this, "QV_FIV_bg_border.png", {512, 384}, full.x, full.y, 3);

    _round.buildPayMachine();
    _round.buildTimerPanel();
    _round.startPayHint();
    _round.buildCountdown();

    _sideHandle = createSprite(this, "QV_FIV_side_handle_1.png", {565, 61}, 1.0f, 1.0f, 3);
    createSprite(this, "QV_FIV_main_btn_up.png", {443, 75}, 1.0f, 1.0f, 4);
    createSprite(this, "QV_FIV_Green_Button_1.png", {443, 75}, 1.0f, 1.0f, 5);

    _round.buildCelebration();
    _round.armBackKey();
    eng::listenTouches(this, &QV_Fish_View::onTouchBegan, &QV_Fish_View::onTouchMoved,
                       &QV_Fish_View::onTouchEnded);
    _round.finishBuild();
    return true;
}

void QV_Fish_View::CowndowStart() {
    _round.startCountdown();
    // Called directly because the schedule first fires a whole interval later; items thus come at
    // 0, 3, 6 s and so on.
    FishCreate();
    schedule(&QV_Fish_View::FishCreate, kSpawnSeconds);
}

void QV_Fish_View::update(float) {
    _round.clockFrame();
}

void QV_Fish_View::PowerUpClock() {
    _round.grantBonus();
}

// The form the scheduler calls: it passes the elapsed time, which is not needed. The other float
// overloads here work the same way.
void QV_Fish_View::PowerUpClock(float) {
    PowerUpClock();
}

void QV_Fish_View::appriciation() {
    _round.praise();
}

void QV_Fish_View::show_full_screen_particle() {
    _round.showCelebration();
}

void QV_Fish_View::show_full_screen_particle(float) {
    show_full_screen_particle();
}

// Covers 1700 units in 30 s, about 57 a second, so an item starting at x 1400 ends at -300.
// RemoveSelf clears items nobody caught; a catch must stop these actions first, since it removes
// the item itself.
void QV_Fish_View::swim(Node* item) {
    item->runAction(
        Sequence::create({DelayTime::create(kSwimWait), MoveBy::create(kSwimSeconds, {-kSwimDistance, 0}),
                          RemoveSelf::create()}));
}

void QV_Fish_View::FishCreate() {
    Random& random = Random::get();
    const Vec2 full = fullScreenScale();
    // The remainder is 0 to 5 and the kind 1 to 6: a draw of 13 leaves 1 and picks fish 2.
    const int kind = int(random.arc4random() % kFishKinds) + 1;
    const std::string name = formatText("QV_FIV_Fish_%d", kind);
    SkeletonAnimation* fish = SkeletonAnimation::createWithFile(name + ".json", name + ".atlas", 1.0f);
    addChild(fish, kItemZ);
    // Tags rise with each spawn and are not reused, which lets the catch test search from the
    // newest item down. The time item takes its number from the same counter.
    fish->setTag(++_fishCount);
    fish->setTimeScale(randomTimeScale());
    fish->setScaleX(0.5f * full.x);
    fish->setScaleY(0.5f * full.y);
    if (fish->isLoaded()) fish->setAnimation(0, "Animation_3", true);
    const float x = float(random.uniformInt(1400, 1500));
    const float y = float(random.uniformInt(230, 470));
    fish->setPosition(x * full.x, y * full.y);
    // The name is also the base of the skeleton's file names; the catch uses it to load a second
    // copy for the hook.
    fish->setName(name);
    swim(fish);

    // One value out of seven goes on, so about six fish in seven come without a time item.
    if (random.uniformInt(1, 7) != 3) return;
    const float tx = float(random.uniformInt(1400, 1500));
    const float ty = float(random.uniformInt(280, 470));
    Sprite* clock = createSprite(this, kTimeItem, {tx, ty}, full.x, full.y, kItemZ);
    clock->setTag(++_fishCount);
    clock->setName(kTimeItem);
    // The pulse never ends by itself. It runs beside the swim and stops when the item is removed
    // or its actions are stopped.
    clock->runAction(
        RepeatForever::create(Sequence::create({ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f)})));
    swim(clock);
}

void QV_Fish_View::FishCreate(float) {
    FishCreate();
}

bool QV_Fish_View::onTouchBegan(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    _lastTouch = point;
    _round.payStep(point);
    const bool inTank =
        point.x >= kTankLeft && point.x <= kTankRight && point.y >= kTankBottom && point.y <= kTankTop;
    // Three conditions for a cast: no cooldown running on the background, the pay machine at
    // opacity exactly 254, and a tap inside the tank. A tap that fails one is still claimed, but
    // throws nothing.
    if (_castGuard->getNumberOfRunningActions() == 0 && _round.payMachine()->getOpacity() == 254 && inTank) {
        _sideHandle->runAction(Animate::create(kHandleOut, kHandleFrame));
        RopeMove();
        // This delay changes nothing on screen; its presence is the cooldown. At 1.4 s it outlasts
        // the 1.3 s of the rope and hook actions, so a new cast finds both at rest.
        _castGuard->runAction(DelayTime::create(kCastCooldown));
    }
    return true;
}

void QV_Fish_View::onTouchMoved(Touch* touch) {
    // A cast under way keeps its own copy of the target, so a moving finger does not bend it. The
    // coin of a catch, however, starts from the newest point stored here.
    _lastTouch = convertTouchToNodeSpace(touch);
}

void QV_Fish_View::onTouchEnded(Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

Vec2 QV_Fish_View::holderToBooth(const Vec2& point) const {
    // Going through world space takes in the holder's present position, turn and scale.
    return convertToNodeSpace(_hookHolder->convertToWorldSpace(point));
}

void QV_Fish_View::RopeMove() {
    const Vec2 target = _lastTouch;
    const Vec2 holder = _hookHolder->getPosition();
    // atan2 of (dx, dy): the angle from straight up, clockwise, which turns the holder's up toward the
    // target.
    _hookHolder->setRotation(std::atan2(target.x - holder.x, target.y - holder.y) * kRadiansToDegrees);

    // Measured after the turn, because the rope's base moves around the holder's anchor as the
    // holder rotates.
    const float reach = holderToBooth(_rope->getPosition()).distance(target);
    // The stretch is the reach over the rope picture's height; a rope without height keeps its scale.
    const float height = _rope->getContentSize().height;
    // A reach of 400 with a picture 100 high gives a y scale of 4.
    const float stretch = height > 0.0f ? reach / height : _rope->getScaleY();

    runAction(Sequence::create({SoundAction::create("FishRope.mp3", 0.4f), DelayTime::create(1.0f),
                                SoundAction::create("FishRope.mp3", 0.4f)}));
    _rope->runAction(Sequence::create(
        {ScaleTo::create(0.3f, 1.0f, stretch), DelayTime::create(0.5f), ScaleTo::create(0.5f, 1.0f, 1.0f)}));
    // The hook travels with the rope: 0.3 s out, 0.5 s still, 0.5 s back. A reach of 300 sends it
    // to y 390 in the holder. The catch test sits between arrival and pause, so it runs once per
    // cast.
    _hook->runAction(Sequence::create({MoveTo::create(0.3f, {kHookRest.x, reach + kHookBeyondRope}),
                                       CallFunc::create([this] { rop_fish_generate(); }),
                                       DelayTime::create(0.5f), MoveTo::create(0.5f, kHookRest)}));
    _sideHandle->runAction(
        Sequence::create({DelayTime::create(0.5f), Animate::create(kHandleBack, kHandleFrame)}));
}

void QV_Fish_View::rop_fish_generate() {
    const Vec2 centre = holderToBooth(_hook->getPosition());
    const Size size = _hook->getContentSize();
    // The hook's centre is brought into booth coordinates, where the items' boxes lie. The box is
    // the upright picture size and does not turn with the holder.
    const Rect hookBox(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
    Node* caught = nullptr;
    // Tags of items already gone give null and are skipped. The first hit ends the search, so one
    // cast takes at most one item even when several overlap.
    for (int tag = _fishCount; tag >= 1 && !caught; --tag) {
        Node* item = getChildByTag(tag);
        if (item && item->getBoundingBox().intersectsRect(hookBox) && item->isVisible()) caught = item;
    }
    if (!caught) return;

    // Copied now because the item is removed at the end, while the name is still needed to choose
    // the branch and load the skeleton.
    _caughtName = caught->getName();
    playEffectOnce("Popup.mp3");
    caught->stopAllActions();
    caught->setVisible(false);

    Random& random = Random::get();
    const Vec2 full = fullScreenScale();
    const Size hook = _hook->getContentSize();
    if (_caughtName != kTimeItem) {
        if (Hand_Indication* hint = _round.hint()) hint->Particle(caught->getPosition(), 0.0f, false);
        SkeletonAnimation* fish =
            SkeletonAnimation::createWithFile(_caughtName + ".json", _caughtName + ".atlas", 1.0f);
        _hook->addChild(fish, kOnHookZ);
        fish->setTimeScale(randomTimeScale());
        fish->setScaleX(0.4f * full.x);
        fish->setScaleY(0.4f * full.y);
        if (fish->isLoaded()) fish->setAnimation(0, "Animation_1", true);
        // The swimming fish is not moved over: a new, smaller skeleton hangs on the hook as its
        // child and so rides back with it.
        fish->setPosition(hook.width / 2 - 30, hook.height / 2 - 50);
        const float dx = float(random.uniformInt(180, 220));
        // Counted from the catch, the hook is home after 1.0 s; the fish hangs until 1.3 s, then
        // drops to y -500 within 0.3 s and removes itself.
        fish->runAction(
            Sequence::create({DelayTime::create(1.3f),
                              Spawn::create({MoveTo::create(0.3f, {fish->getPositionX() + dx, -500}),
                                             SoundAction::create("Fish_Put.mp3", 0.99f)}),
                              RemoveSelf::create()}));
    } else {
        Sprite* clock =
            createSprite(_hook, kTimeItem, {hook.width / 2, hook.height / 2}, full.x, full.y, kOnHookZ);
        setInputEnabled(false);
        scheduleOnce(&ScreenBase::Touch_Enable, kInputPause);
        const float dx = float(random.uniformInt(180, 220));
        clock->runAction(Sequence::create({DelayTime::create(1.3f),
                                           MoveTo::create(0.3f, {clock->getPositionX() + dx, -500}),
                                           RemoveSelf::create()}));
        // The time item's drop takes 1.3 + 0.3 s, the same 1.6 s as this delay, so the clock
        // flight starts as the item is gone.
        scheduleOnce(&QV_Fish_View::Show_Clock, kClockDelay);
    }

    _round.addScore(1);
    if (CoinManage* wallet = _round.wallet()) wallet->getCoin(1, _lastTouch, _round.row().walletTarget);
    appriciation();
    // Removed last, since the particle call above still reads the item's position.
    removeChild(caught);
}

void QV_Fish_View::Show_Clock() {
    _round.runClockFlight();
    scheduleOnce(&QV_Fish_View::show_full_screen_particle, 1.5f);
    scheduleOnce(&QV_Fish_View::PowerUpClock, 3.0f);
}

void QV_Fish_View::Show_Clock(float) {
    Show_Clock();
}
