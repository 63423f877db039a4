/*
 * Runs the oven as a state machine whose state is the opacity of the door and the button. Touches
 * go to the door and button first and to the scene's hooks otherwise; an accepted tap marks its
 * target busy at once and starts timed actions. After the first opening the door stays busy until
 * the scene calls letDoorClose. initOven must come before everything else, since the other methods
 * use its sprites without checking them.
 */
#include "game/foodtruck/OvenFrame.h"

#include "engine/core/actions.h"
#include "engine/effects/particle_system.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

const char* const OvenFrame::kDoorClosed = "OwnView_Dor1.png";
const char* const OvenFrame::kDoorHalfOpen = "OwnView_Dor2.png";
const char* const OvenFrame::kDoorOpen = "OwnView_Dor3.png";
const char* const OvenFrame::kButtonOff = "OwnView_Btn1.png";
const char* const OvenFrame::kButtonOn = "OwnView_Btn2.png";
const char* const OvenFrame::kBackgroundPicture = "OwnView_BG.png";
const char* const OvenFrame::kBurstFile = "OwnParticle.plist";

namespace {

// The hint hand's scale and repeat count in every oven (-2: practically without end).
constexpr float kHintScale = 0.6f;
constexpr int kHintTimes = -2;
// The glide hint's delay after a door opening (seconds).
constexpr float kGlideDelay = 2.0f;
// The close hint's delay after the door closes (seconds).
constexpr float kCloseHintDelay = 0.5f;

}  // namespace

bool OvenFrame::initOven(Hand_Indication*& hintSlot, RZ_Setting_Panel*& panelSlot,
                         const std::vector<OvenItemSpec>& items) {
    if (!initFrame(hintSlot, panelSlot)) return false;
    if (RZ_Setting_Panel* panel = getPanel(); panel && panel->gameListSprite)
        panel->gameListSprite->setPosition(kGameListAt);

    _background = addBackground(kBackgroundPicture);

    _burst = eng::ParticleSystem::create(kBurstFile);
    _burst->setPosition(kBurstAt);
    addChild(_burst, 0);

    for (const OvenItemSpec& spec : items) {
        OvenItem item;
        item.spec = spec;
        item.sprite =
            createSprite(this, spec.picture ? spec.picture : "", spec.position, spec.scale, spec.scale, 0);
        item.sprite->setVisible(false);
        item.sprite->setOpacity(spec.opacity);
        _items.push_back(item);
    }

    _door = createSprite(this, kDoorClosed, kDoorClosedAt, 1, 1, 0);
    _door->setOpacity(kReady);
    _progressBack = createSprite(this, "OwnView_PrgressBack.png", kProgressAt, 1, 1, 0);
    _progressFill = eng::ProgressTimer::create("OwnView_PrgressFill.png");
    _progressFill->setType(eng::ProgressTimer::Type::Bar);
    // Anchored at the left and changing only in width, the bar grows to the right: at 50 percent
    // its left half shows.
    _progressFill->setMidpoint({0, 0});
    _progressFill->setBarChangeRate({1, 0});
    _progressFill->setPercentage(0);
    _progressFill->setPosition(kProgressAt);
    addChild(_progressFill, 1);
    _progressFront = createSprite(this, "OwnView_PrgressFront.png", kProgressAt, 1, 1, 0);
    _button = createSprite(this, kButtonOff, kButtonAt, 1, 1, 0);
    _button->setOpacity(kBusy);

    // The puff waits for the cooked swap.
    _burst->stopSystem();
    return true;
}

void OvenFrame::finishOven() {
    tapHint(kFirstHintAt, 1.0f);
    schedule(&ScreenBase::viewScale);
    finishFrame();
}

// ---- The routine ----

bool OvenFrame::tapDoorOrButton(const eng::Vec2& at) {
    // The states are exact opacity values, so a door at 254 passes neither test and the touch goes
    // on to the button and then, through onTouchBegan, to pickFood. That is what lets a scene pick
    // food within the open door's box.
    const bool onDoor = _door->getBoundingBox().containsPoint(at);
    if (onDoor && _door->getOpacity() == kReady) {
        openDoor();
        return true;
    }
    if (onDoor && _door->getOpacity() == kFoodIn) {
        closeDoor();
        return true;
    }
    if (_button->getBoundingBox().containsPoint(at) && _button->getOpacity() == kReady) {
        startBaking();
        return true;
    }
    return false;
}

// The opacity drops to 254 first, so a second tap on the door during the swing does not act, and
// it stays there: the next state has to be set elsewhere. The settled picture's pointer is used
// again 0.1 s later, so it must outlive the call, as the static names here do.
void OvenFrame::swingDoor(const char* picture, const char* settled, const eng::Vec2& place) {
    _door->setOpacity(kBusy);
    _door->setTexture(picture);
    _door->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kDoorSwing), eng::CallFunc::create([this, settled, place] {
             _door->setTexture(settled);
             _door->setPosition(place);
         })}));
}

void OvenFrame::openDoor() {
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    playEffectOnce("oven_open.mp3");
    swingDoor(kDoorHalfOpen, kDoorOpen, kDoorOpenAt);
    // Runs while the door still swings, not after it has settled.
    onDoorOpening();
}

void OvenFrame::closeDoor() {
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    tapHint(kButtonAt, kCloseHintDelay);
    playEffectOnce("oven_close.mp3");
    swingDoor(kDoorHalfOpen, kDoorClosed, kDoorClosedAt);
    // A fade of zero length sets an opacity as a step of a sequence. The door has settled at 0.1
    // s, before the button answers at 0.7 s.
    _button->runAction(
        eng::Sequence::create({eng::DelayTime::create(kButtonArmDelay), eng::FadeTo::create(0.0f, kReady)}));
}

void OvenFrame::startBaking() {
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    _button->setOpacity(kBusy);
    playEffectOnce("oven_turn_on.mp3");
    _button->setTexture(kButtonOn);
    // The bar is never reset: an oven bakes once.
    _progressFill->runAction(
        eng::Sequence::create({eng::DelayTime::create(0.0f), eng::ProgressTo::create(kBakeTime, 100.0f)}));
    _button->runAction(eng::Sequence::create({eng::DelayTime::create(kBakeTime),
                                              SoundAction::create("oven_ready.mp3", kReadySoundTime),
                                              eng::CallFunc::create([this] { bakeEnd(); })}));
    // These sequences run beside the button's and end later: when the door answers again at 10.41
    // s, the food has come back only to about 150 + 105 * 2.41 / 4 = 213, and it reaches 255 at 12
    // s.
    for (size_t i = 0; i < _items.size(); ++i) {
        const int n = int(i) + 1;
        _items[i].sprite->runAction(eng::Sequence::create({
            eng::DelayTime::create(kFadeDelay),
            eng::FadeTo::create(kFadeTime, kHalfBaked),
            eng::CallFunc::create([this, n] { cookedSwap(n); }),
            eng::FadeTo::create(kFadeTime, kReady),
        }));
    }
}

// The flag is set before onCooked, so the hook already sees isBaked() true. Each item comes
// through here, so with two the puff is restarted for the second; with no items the flag stays
// false.
void OvenFrame::cookedSwap(int n) {
    OvenItem& item = _items[size_t(n - 1)];
    item.sprite->setTexture(item.spec.cookedPicture ? item.spec.cookedPicture : "");
    _baked = true;
    _burst->setPosition(kBurstAt);
    _burst->resetSystem();
    onCooked(n);
}

// Only the button's picture goes back; its opacity stays at 254, so the bake cannot be started
// again.
void OvenFrame::bakeEnd() {
    _button->setTexture(kButtonOff);
    _door->setOpacity(kReady);
}

// ---- Touch handlers ----

bool OvenFrame::onTouchBegan(eng::Touch* touch) {
    recordTouch(touch);
    const eng::Vec2 at = layerPoint(touch);
    if (!tapDoorOrButton(at)) pickFood(touch, at);
    return true;
}

void OvenFrame::onTouchMoved(eng::Touch* touch) {
    recordTouch(touch);
    dragFood(touch, layerPoint(touch));
}

void OvenFrame::onTouchEnded(eng::Touch* touch) {
    recordTouch(touch);
    releaseFood(touch, layerPoint(touch));
}

// ---- Helpers ----

void OvenFrame::letDoorClose() {
    // swingDoor's callback leaves the opacity alone, so this state holds even if the food goes in
    // before the swing ends.
    _door->setOpacity(kFoodIn);
}

void OvenFrame::bringCarrier(eng::Node* carrier, const eng::Vec2& to) {
    if (!carrier) return;
    carrier->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kCarrierDelay), eng::MoveTo::create(kCarrierSlide, to)}));
}

void OvenFrame::lockInputFor(float seconds) {
    Touch_Disable();
    scheduleOnce(&ScreenBase::Touch_Enable, seconds);
}

void OvenFrame::tapHint(const eng::Vec2& at, float delay, int dx, int dy) {
    if (Hand_Indication* hint = getHint()) hint->Tap_Effect(at, 0, delay, kHintScale, kHintTimes, dx, dy);
}

void OvenFrame::glideHint(const eng::Vec2& from, const eng::Vec2& to) {
    if (Hand_Indication* hint = getHint()) hint->OneWayMove(from, to, 0, kGlideDelay, kHintScale, kHintTimes);
}
