/*
 * Runs a touch mini-game that makes one ice gola. init builds the sprites and the first hint;
 * dragging the bowl onto the crusher starts a timed chain in which bowl_ice_fall drops the cubes
 * and at last makes the handle ready. Each accepted handle tap runs turnHandle, which books either
 * the next turn or, after the last, gola_json_display. Sprite tags and the done button's opacity
 * decide which taps count, so a step opens when the one before sets them. _turns serves twice: as
 * a drag marker while the bowl is held, then as the number of handle turns.
 */
#include "game/stalls/QV_IceCream_Gola_Machine.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/effects/particle_system.h"
#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"
#include "game/stalls/IceCreamMachineFrame.h"

using eng::Vec2;

namespace {

// ---- Layout (design units, layer space) ----

// Where the cubes rest in the crusher, cube 1 to 6.
const Vec2 kRestPlaces[QV_IceCream_Gola_Machine::kCubes] = {{499, 497}, {535, 479}, {582, 481},
                                                            {626, 488}, {536, 497}, {579, 499}};
// Where a cube starts its fall, under the tipped bowl.
const Vec2 kCubeDrop(589, 545);
const Vec2 kBowlHome(QV_IceCream_Gola_Machine::kBowlHomeX, QV_IceCream_Gola_Machine::kBowlHomeY);
// The bowl tipped over the crusher.
const Vec2 kBowlTipped(666, 596);
// The invisible target over the crusher, the dot scaled 9 by 2.
const Vec2 kDropTargetAt(561, 507);
constexpr float kDropTargetScaleX = 9.0f, kDropTargetScaleY = 2.0f;
// How far above the finger the dragged bowl rides.
constexpr float kBowlLift = 40.0f;
const Vec2 kHandleAt(566, 210);
const Vec2 kCupAt(270, 186);
const Vec2 kCupIceAt(95, 98);
// Each turn's two cubes sink into the crusher.
const Vec2 kCrushDrift(30, -50);

constexpr float kHintScale = 0.4f;
constexpr int kEndless = -1;
// Z orders: the falling cubes above everything of the machine, then behind the crusher top for the end of
// their fall.
constexpr int kFallingZ = 12, kBehindTopZ = 1;
constexpr float kGolaTimeScale = 0.6f;
const char* const kGolaAnimation = "Animation_1";

eng::Action* call(std::function<void()> f) {
    return eng::CallFunc::create(std::move(f));
}

}  // namespace

QV_IceCream_Gola_Machine::~QV_IceCream_Gola_Machine() {
    clearLayerPointer(Setting_Panel_Gola, _panel);
    clearLayerPointer(Hand_Gola_Machine, _hint);
}

bool QV_IceCream_Gola_Machine::init() {
    if (!Layer::init()) return false;
    buildMachineLayers(this, Setting_Panel_Gola, Hand_Gola_Machine);
    // Own copies of the two globals: the handlers work through these, and the destructor needs
    // them to tell whether the globals still point at this scene's layers.
    _panel = Setting_Panel_Gola;
    _hint = Hand_Gola_Machine;

    // The machine's art is scaled to the window (1 in the design space).
    const eng::Size win = eng::Director::get().getWinSize();
    const float sx = win.width / 1024.0f, sy = win.height / 768.0f;

    createSprite(this, "QV_IC_Zoom_bg.png", {512, 384}, sx, sy, 0);
    _heap = createSprite(this, "QV_IC_Round_1.png", {273, 307}, sx, sy, 0);
    _machine = createSprite(this, "QV_IC_popup_gola_machine.png", {467, 355}, sx, sy, 0);
    for (int n = 0; n < kCubes; ++n) {
        _restCubes[size_t(n)] = createSprite(this, "QV_IC_ice_use_img.png", kRestPlaces[n], sx, sy, 0);
        _restCubes[size_t(n)]->setVisible(false);
    }
    _crusherTop = createSprite(this, "QV_IC_gola_machine_bowl_up.png", {559, 465}, sx, sy, 2);
    _light = createSprite(this, "QV_IC_softy_machine_light_1.png", {266, 389}, sx, sy, 2);
    createSprite(this, "QV_IC_gola_Handle_back.png", kHandleAt, sx, sy, 2);
    _handle = createSprite(this, "QV_IC_gola_Handle.png", kHandleAt, sx, sy, 3);
    // Not ready yet: taps on the handle are ignored until show_handle_indication sets
    // kHandleReady.
    _handle->setTag(0);
    createSprite(this, "QV_IC_gola_Handle_up.png", kHandleAt, sx, sy, 4);
    _cup = createSprite(this, "QV_IC_use_2_1_1.png", kCupAt, sx, sy, 2);
    // Children of the cup take scale 1 because they inherit the cup's sx and sy. B is added before
    // A at the same z, so A draws over it, which the cross-fade in turnHandle relies on.
    _cupIceB = createSprite(_cup, "QV_LC_Bowl_Ice_1.png", kCupIceAt, 1, 1, 0);
    _cupIceB->setOpacity(0);
    _cupIceA = createSprite(_cup, "QV_LC_Bowl_Ice_1.png", kCupIceAt, 1, 1, 0);
    _cupIceA->setOpacity(0);
    createSprite(_cup, "QV_IC_use_2_5_1.png", {98, 57}, 1, 1, 0);
    // Starts below the screen: 126 - 500 gives y = -374, and the MoveTo further down brings it up
    // to kBowlHome.
    _bowl = createSprite(this, "QV_IC_ice_bowl.png", {kBowlHomeX, kBowlHomeY - kBowlEntryDrop}, sx, sy, 10);
    _bowl->setTag(0);
    for (int n = 0; n < kCubes; ++n) {
        // Each cube has a pair of sprites: this one, at 0.8 of the size, flies and hides, and the
        // resting one at the same index appears where it lands.
        _fallingCubes[size_t(n)] =
            createSprite(this, "QV_IC_ice_use_img.png", kCubeDrop, sx * 0.8f, sy * 0.8f, kFallingZ);
        _fallingCubes[size_t(n)]->setVisible(false);
    }
    _spray = eng::ParticleSystem::create("QV_IC_Ice_par.plist");
    _spray->setPosition(275, 285);
    // Emits nothing until a handle turn restarts it with resetSystem.
    _spray->stopSystem();
    addChild(_spray, 100);
    _gola =
        eng::SkeletonAnimation::createWithFile("QV_IC_BarafakaGola.json", "QV_IC_BarafakaGola.atlas", 1.0f);
    _gola->setPosition(277, 124);
    _gola->setVisible(false);
    _gola->setTimeScale(kGolaTimeScale);
    addChild(_gola, 100);
    _dropTarget =
        createSprite(this, "dummy_dot.png", kDropTargetAt, kDropTargetScaleX, kDropTargetScaleY, -1);
    _done = createMachineDoneButton(this);

    // The bowl slides up from below, then the hand shows the way to the crusher.
    _bowl->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.5f), eng::Spawn::create({eng::MoveTo::create(0.5f, kBowlHome),
                                                           SoundAction::create("entry_Sound.mp3", 0.24f)})}));
    if (_hint) _hint->OneWayMove(kBowlHome, {559, 505}, 0, 1.0f, kHintScale, kEndless);

    scheduleOnce(&ScreenBase::KeyBackOn, 2.0f);
    schedule(&ScreenBase::viewScale, 0.0f);
    eng::listenTouches(this, &QV_IceCream_Gola_Machine::onTouchBegan, &QV_IceCream_Gola_Machine::onTouchMoved,
                       &QV_IceCream_Gola_Machine::onTouchEnded, &QV_IceCream_Gola_Machine::onTouchCancelled);
    finishMachineBuild(this);
    return true;
}

// The branches form one else-if chain, so a touch picks up the bowl, turns the handle or presses
// done, but not two of them. The boxes are in the layer's space, hence the converted point.
bool QV_IceCream_Gola_Machine::onTouchBegan(eng::Touch* touch) {
    const Vec2 p = convertTouchToNodeSpace(touch);
    if (_bowl->getBoundingBox().containsPoint(p) && _bowl->getTag() != kTagDelivered) {
        if (_panel) _panel->hide_setting_panal();
        playTapSound();
        _bowlDrag = true;
        // Marks a drag that has not reached the crusher yet; onTouchMoved and onTouchEnded both
        // test for 1.
        _turns = 1;
        _bowl->setTexture("QV_IC_ice_bowl_Use.png");
        if (_hint) {
            _hint->HideHand();
            _hint->ArrowHint({553, 502}, 0, 0.0f, kHintScale, kEndless);
        }
    } else if (_handle->getBoundingBox().containsPoint(p) && _handle->getTag() == kHandleReady &&
               _handle->getNumberOfRunningActions() == 0) {
        // The tag is set by a timer as long as the rotation, so the check for running actions
        // still holds a tap off if the timer fires just before the rotation ends.
        turnHandle();
    } else if (_done->getBoundingBox().containsPoint(p) && _done->getOpacity() == kMachineDoneReady) {
        tapMachineDone(_done);
    }
    return true;
}

void QV_IceCream_Gola_Machine::onTouchMoved(eng::Touch* touch) {
    if (!_bowlDrag || _turns != 1) return;
    const Vec2 p = convertTouchToNodeSpace(touch);
    _bowl->setPosition(p.x, p.y + kBowlLift);
    if (_bowl->getBoundingBox().intersectsRect(_dropTarget->getBoundingBox())) {
        // The tag stops the bowl from being picked up again. ice_fall_animation then clears
        // _bowlDrag, so further moves of the same finger cannot start a second fall.
        _bowl->setTag(kTagDelivered);
        if (_hint) _hint->HideArrow();
        ice_fall_animation();
    }
}

void QV_IceCream_Gola_Machine::onTouchEnded(eng::Touch* touch) {
    (void)touch;
    if (_panel) _panel->show_setting_panal();
    // After a delivery _bowlDrag is already false, so lifting the finger does not pull the tipped
    // bowl home. The same return keeps _turns intact when a finger lifts after a handle tap.
    if (!_bowlDrag) return;
    // Released away from the crusher: the bowl goes home as it was and may be picked again.
    if (_turns == 1) {
        _bowl->setPosition(kBowlHome);
        _bowl->setTexture("QV_IC_ice_bowl.png");
    }
    _bowlDrag = false;
    _turns = 0;
}

void QV_IceCream_Gola_Machine::onTouchCancelled(eng::Touch* touch) {
    // A cancelled touch lets go of the bowl exactly as a touch end does.
    onTouchEnded(touch);
}

void QV_IceCream_Gola_Machine::ice_fall_animation() {
    _bowl->setTexture("QV_IC_ice_bowl_1.png");
    _bowl->setPosition(kBowlTipped);
    _bowl->runAction(eng::Animate::create(eng::Animate::numberedFrames("QV_IC_ice_bowl_%d.png", 1, 7), 0.4f));
    // Cube 1 falls at once and the timer does the rest. Seven calls are needed in all: six drop a
    // cube each, and the seventh finds _cubes at 6 and sends the bowl home.
    bowl_ice_fall(0.0f);
    schedule(&QV_IceCream_Gola_Machine::bowl_ice_fall, kCubeInterval, kCubes - 1, 0.0f);
    _bowlDrag = false;
    // Back to 0 so that turnHandle counts the first handle turn as 1.
    _turns = 0;
}

void QV_IceCream_Gola_Machine::bowl_ice_fall(float dt) {
    (void)dt;
    if (_cubes < kCubes) {
        const int n = ++_cubes;
        eng::Sprite* falling = _fallingCubes[size_t(n - 1)];
        // The falling sprite moves for kCubeFall and hides, while the resting one waits the same
        // time before it shows, so the two swap at the landing place. Their times must stay equal.
        falling->runAction(
            eng::Sequence::create({eng::Show::create(), eng::Place::create(kCubeDrop),
                                   eng::MoveTo::create(kCubeFall, kRestPlaces[n - 1]), eng::Hide::create()}));
        _restCubes[size_t(n - 1)]->runAction(
            eng::Sequence::create({eng::DelayTime::create(kCubeFall), eng::Show::create()}));
        // 0.3 s is shorter than the 0.4 s between cubes, so _cubes still names this cube when
        // ice_order runs. A delay beyond kCubeInterval would send the next cube back instead.
        scheduleOnce(&QV_IceCream_Gola_Machine::ice_order, 0.3f);
        playEffectOnce("put sound.mp3");
        return;
    }
    _bowl->runAction(eng::MoveTo::create(0.2f, kBowlHome));
    playEffectOnce("put sound.mp3");
    scheduleOnce(&QV_IceCream_Gola_Machine::show_handle_indication, 0.3f);
    if (_hint) _hint->Particle(_handle->getPosition(), 0.2f, false);
}

void QV_IceCream_Gola_Machine::ice_order(float dt) {
    (void)dt;
    // Z 1 lies between the resting cubes at 0 and the crusher top at 2.
    if (_cubes >= 1 && _cubes <= kCubes) _fallingCubes[size_t(_cubes - 1)]->setLocalZOrder(kBehindTopZ);
}

void QV_IceCream_Gola_Machine::show_handle_indication() {
    if (_hint) _hint->Blink(_handle->getPosition(), 0, 0.0f, kHintScale, kEndless);
    _handle->setTag(kHandleReady);
}

void QV_IceCream_Gola_Machine::show_handle_indication(float dt) {
    (void)dt;
    show_handle_indication();
}

void QV_IceCream_Gola_Machine::turnHandle() {
    const char* const handleSound = "Handle move down on table.mp3";
    // Three plays of 0.48 s take 1.44 s, within the 2 s turn. They run on the layer, not on the
    // handle, whose running actions guard the next tap.
    runAction(eng::Sequence::create({SoundAction::create(handleSound, 0.48f),
                                     SoundAction::create(handleSound, 0.48f),
                                     SoundAction::create(handleSound, 0.48f)}));
    playTapSound();
    const int n = ++_turns;
    if (_hint) _hint->HideHand();
    _handle->setTag(kHandleBusy);

    _handle->runAction(eng::RotateBy::create(kTurnTime, 360));
    if (_hint) _hint->Particle(_handle->getPosition(), kTurnTime, false);
    _spray->resetSystem();

    // The cup's ice grows by a cross-fade: A fades the new picture in over the last one that B shows.
    const std::string ice = formatText("QV_LC_Bowl_Ice_%d.png", n);
    _cupIceA->setTexture(ice);
    // A turns clear once it has the new picture, so B's older one shows through. On turn 1 both
    // fade in with picture 1; on turn 2 picture 2 fades in over picture 1. The callback holds ice
    // by value because it runs after this method has returned.
    _cupIceA->setOpacity(0);
    _cupIceA->runAction(eng::Sequence::create(
        {eng::FadeTo::create(kTurnTime, 255), call([this, ice] { _cupIceB->setTexture(ice); })}));
    _cupIceB->runAction(eng::FadeTo::create(kTurnTime, 255));

    if (_hint) _hint->Particle(_handle->getPosition(), kTurnTime, false);
    _light->runAction(eng::Repeat::create(
        eng::Spawn::create({eng::Animate::create(
                                eng::Animate::numberedFrames("QV_IC_softy_machine_light_%d.png", 1, 3), 0.2f),
                            SoundAction::create("mixer on off.mp3", 0.46f)}),
        3));
    // Turn 1 takes cubes 1 and 2, turn 2 cubes 3 and 4, turn 3 cubes 5 and 6. The range check
    // keeps the index inside the array.
    for (int k : {2 * n - 1, 2 * n})
        if (k >= 1 && k <= kCubes)
            _restCubes[size_t(k - 1)]->runAction(
                eng::Spawn::create({eng::MoveBy::create(1.0f, kCrushDrift), eng::ScaleTo::create(1.0f, 0)}));

    // Turns before the last make the handle ready again when the rotation is over. After the last
    // one it stays kHandleBusy, so no further turn can start.
    if (n < kTurns) {
        scheduleOnce(&QV_IceCream_Gola_Machine::show_handle_indication, kTurnTime);
        _heap->runAction(
            eng::Animate::create(eng::Animate::numberedFrames("QV_IC_Round_%d.png", 1, 3), 0.1f, 6));
    } else {
        scheduleOnce(&QV_IceCream_Gola_Machine::gola_json_display, kGolaDelay);
    }
}

void QV_IceCream_Gola_Machine::gola_json_display(float dt) {
    (void)dt;
    _gola->setVisible(true);
    // The same animation is queued once more behind the first on track 0, so it plays twice in a
    // row.
    _gola->setAnimation(0, kGolaAnimation, false);
    _gola->addAnimation(0, kGolaAnimation, false, 0.0f);
    _gola->setTimeScale(kGolaTimeScale);
    // The gola fades out from 2.46 s to 2.66 s, and then the cup takes its last picture. The done
    // button is ready earlier, at 1.5 s.
    _gola->runAction(
        eng::Sequence::create({eng::DelayTime::create(2.46f), eng::FadeTo::create(0.2f, 0), call([this] {
                                   for (eng::Sprite* ice : {_cupIceA, _cupIceB}) {
                                       // Ends any cup fade still running, whose callback could put
                                       // an older picture back over the full one.
                                       ice->stopAllActions();
                                       ice->setTexture("QV_LC_Bowl_Ice_4.png");
                                   }
                                   appriciation();
                               })}));
    Jelly_effect(_done, kDoneDelay, kEndless);
    // A fade of 0 s works as a delayed setOpacity. onTouchBegan compares the opacity for equality,
    // so the button takes taps from this moment.
    _done->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kDoneDelay), eng::FadeTo::create(0.0f, kMachineDoneReady)}));
    if (_hint) _hint->Particle({264, 198}, 2.5f, false);
}
