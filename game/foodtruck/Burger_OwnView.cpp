/*
 * Handles the burger's way into the oven and back, as a set of hooks on OvenFrame. Two sprites
 * stand for the one burger, _burger on the plate and the oven item, and putIn() and takeOut() swap
 * which of them is shown. pickFood() sets one of two drag flags, dragFood() moves the matching
 * sprite and makes the drop at the first overlap, and releaseFood() undoes a drag that did not
 * drop. isBaked() decides which direction is open, and the door openings bring the plate for each.
 */
#include "game/foodtruck/Burger_OwnView.h"

#include "engine/core/actions.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

const char* const Burger_OwnView::kRawPicture = "BurgerView_Own1.png";
const char* const Burger_OwnView::kCookedPicture = "BurgerView_Own2.png";

namespace {

// Hints: the hand glides from the plate into the oven at the first opening and back at the second; taps the
// open door after the put-in and the closed door after the bake (delays in seconds).
constexpr eng::Vec2 kPlateHint{851, 280}, kOvenHint{499, 450};
constexpr eng::Vec2 kOpenDoorHint{503, 220}, kCookedHint{487, 608};
constexpr float kPutInHintDelay = 0.5f, kCookedHintDelay = 1.0f;

}  // namespace

eng::Vec2 Burger_OwnView::plateHome() {
    // Uses this class's own kPlateHomeY of 205, which hides the 605 of CookingStepFrame. With an
    // edge offset of 0 the result is (907, 205).
    return {kPlateHomeX + edgeOffset(), kPlateHomeY};
}

bool Burger_OwnView::init() {
    OvenItemSpec burger;
    burger.picture = kRawPicture;
    burger.cookedPicture = kCookedPicture;
    burger.position = kOvenItemAt;
    burger.scale = kBurgerScale;
    burger.opacity = kOvenItemOpacity;
    if (!initOven(Burger_own_hint, Burger_own_setting, {burger})) return false;
    // Starts out of view at x 1500; onDoorOpening() brings it in.
    _plate = createSprite(this, kToolPlatePicture, kPlateAway, 1, 1, 0);
    _burger = createSprite(_plate, kRawPicture, kBurgerOnPlate, kBurgerScale, kBurgerScale, 0);
    finishOven();
    return true;
}

void Burger_OwnView::onDoorOpening() {
    bringCarrier(_plate, plateHome());
    if (isBaked()) {
        // pickFood() demands this tag, so the oven item cannot be dragged before the opening that
        // follows the bake.
        getOvenItem()->setTag(kTakeOutTag);
        glideHint(kOvenHint, kPlateHint);
        lockInputFor(kSecondOpeningLock);
    } else {
        glideHint(kPlateHint, kOvenHint);
        lockInputFor(kFirstOpeningLock);
    }
}

void Burger_OwnView::onCooked(int) {
    // The burger jumps back to full opacity (the fade still runs on to 255).
    getOvenItem()->setOpacity(kReady);
    tapHint(kCookedHint, kCookedHintDelay);
}

void Burger_OwnView::pickFood(const eng::Touch* touch, const eng::Vec2& at) {
    // Tested in the plate's space because the burger is its child. After putIn() the opacity is
    // kBusy, so the hidden burger is not picked on the second visit.
    if (_burger->getBoundingBox().containsPoint(pointIn(_plate, touch)) && _burger->getOpacity() == kReady) {
        playTapSound();
        _draggingBurger = true;
        return;
    }
    eng::Sprite* item = getOvenItem();
    // The door must have finished its movement before the burger can be taken out.
    if (item->getBoundingBox().containsPoint(at) && item->getTag() == kTakeOutTag &&
        getDoor()->getNumberOfRunningActions() == 0) {
        playTapSound();
        _takingOut = true;
    }
}

eng::Rect Burger_OwnView::burgerRect() const {
    // The picture's size counts without kBurgerScale: one 200 units wide is drawn 140 wide but
    // tested at 200, which makes the drop more generous.
    return itemDragRect(_burger);
}

void Burger_OwnView::dragFood(const eng::Touch* touch, const eng::Vec2& at) {
    if (_draggingBurger) {
        // A touch at (100, 100) in the plate's space puts the burger at (100, 170).
        _burger->setPosition(pointIn(_plate, touch) + kDragOffset);
        // Stays ahead of putIn(), which shows the panel again at the drop.
        hidePanel();
        if (!isBaked() && burgerRect().intersectsRect(getOvenItem()->getBoundingBox())) putIn();
    } else if (_takingOut) {
        eng::Sprite* item = getOvenItem();
        item->setPosition(at + kDragOffset);
        // Lifts the item above the plate, which lies at z 0, while it is dragged.
        item->setLocalZOrder(kTakeOutZ);
        hidePanel();
        if (isBaked() && burgerRect().intersectsRect(item->getBoundingBox())) takeOut();
    }
}

void Burger_OwnView::putIn() {
    showPanel();
    _burger->setOpacity(kBusy);
    _burger->setVisible(false);
    // Back to its rest although hidden: burgerRect() is computed from this position and serves as
    // the target of the later take-out.
    _burger->setPosition(kBurgerOnPlate);
    getOvenItem()->setVisible(true);
    // Ends the drag while the finger is still down; further moves of the same touch then do
    // nothing.
    _draggingBurger = false;
    // The door can be closed only once the plate has gone.
    _plate->runAction(eng::Sequence::create({eng::DelayTime::create(kPlateLeaveDelay),
                                             eng::MoveTo::create(kPlateLeave, kPlateAway),
                                             eng::CallFunc::create([this] { letDoorClose(); })}));
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    playEffectOnce(kDropSound);
    tapHint(kOpenDoorHint, kPutInHintDelay);
}

void Burger_OwnView::takeOut() {
    showPanel();
    eng::Sprite* item = getOvenItem();
    item->setOpacity(kBusy);
    item->setVisible(false);
    // Taken out for good: the hidden burger left where it was dropped takes no second take-out.
    item->setTag(-1);
    _burger->setVisible(true);
    // The same sprite now shows the baked picture, and as a child of the plate it leaves with it.
    _burger->setTexture(kCookedPicture);
    _takingOut = false;
    _plate->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kPlateLeaveDelay), eng::MoveTo::create(kPlateLeave, kPlateAway)}));
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    playEffectOnce(kDropSound);
    finishStep(kOvenEndDelay);
}

void Burger_OwnView::releaseFood(const eng::Touch*, const eng::Vec2&) {
    showPanel();
    // After a drop both flags are already false, so a touch end then only shows the panel and
    // moves nothing.
    if (_draggingBurger) {
        _burger->setPosition(kBurgerOnPlate);
        _draggingBurger = false;
    }
    if (_takingOut) {
        eng::Sprite* item = getOvenItem();
        item->setPosition(kOvenItemAt);
        item->setLocalZOrder(0);
        _takingOut = false;
    }
}
