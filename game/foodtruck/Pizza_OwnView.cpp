#include "game/foodtruck/Pizza_OwnView.h"

#include "engine/core/actions.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

const char* const Pizza_OwnView::kRawPicture = "Pizza_BreadMacking_Pizza1.png";
const char* const Pizza_OwnView::kCookedPicture = "Pizza_BreadMacking_Pizza2.png";

namespace {

// The hand pushes the peel up into the oven at both openings; after the put-in it taps the open door, after
// the bake the closed one (delays in seconds).
constexpr eng::Vec2 kPushFrom{506, 235}, kPushTo{499, 450};
constexpr eng::Vec2 kOpenDoorHint{503, 220}, kCookedHint{487, 608};
constexpr float kPutInHintDelay = 0.5f, kCookedHintDelay = 1.0f;

}  // namespace

bool Pizza_OwnView::init() {
    OvenItemSpec pizza;
    pizza.picture = kRawPicture;
    pizza.cookedPicture = kCookedPicture;
    pizza.position = kOvenItemAt;
    if (!initOven(OwnView_hint, OwnView_Setting, {pizza})) return false;
    _peel = createSprite(this, "Pizza_BreadMacking_Pizza_droper.png", kPeelBelow, 1, 1, 0);
    _peel->setOpacity(kReady);
    _pizza = createSprite(_peel, kRawPicture, kPizzaOnPeel, 1, 1, 0);
    finishOven();
    return true;
}

void Pizza_OwnView::onDoorOpening() {
    // Both openings alike: the peel rises in front of the oven.
    bringCarrier(_peel, kPeelRest);
    glideHint(kPushFrom, kPushTo);
}

void Pizza_OwnView::onCooked(int) {
    // The empty peel, waiting below the screen, can be pushed up again.
    _peel->setOpacity(kReady);
    tapHint(kCookedHint, kCookedHintDelay);
}

void Pizza_OwnView::pickFood(const eng::Touch*, const eng::Vec2& at) {
    if (!_peel->getBoundingBox().containsPoint(at) || _peel->getOpacity() != kReady) return;
    playTapSound();
    _dragging = true;
}

void Pizza_OwnView::dragFood(const eng::Touch*, const eng::Vec2& at) {
    if (!_dragging) return;
    _peel->setPosition({kPeelX, at.y});
    // The oven item's box counts even while it is hidden.
    if (!_peel->getBoundingBox().intersectsRect(getOvenItem()->getBoundingBox())) return;
    if (isBaked())
        takeOut();
    else
        putIn();
}

void Pizza_OwnView::putIn() {
    _peel->setOpacity(kBusy);
    if (_pizza) _pizza->setVisible(false);
    getOvenItem()->setVisible(true);
    _dragging = false;
    // The door can be closed only once the peel is back below the screen.
    _peel->runAction(
        eng::Sequence::create({eng::DelayTime::create(kPeelDelay), eng::MoveTo::create(kPeelMove, kPeelBelow),
                               eng::CallFunc::create([this] { letDoorClose(); })}));
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    playEffectOnce(kDropSound);
    tapHint(kOpenDoorHint, kPutInHintDelay);
}

void Pizza_OwnView::takeOut() {
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    _peel->setOpacity(kBusy);
    if (_pizza) {
        _pizza->setVisible(true);
        _pizza->setTexture(kCookedPicture);
    }
    getOvenItem()->setVisible(false);
    _dragging = false;
    playEffectOnce(kDropSound);
    _peel->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kPeelDelay), eng::MoveTo::create(kPeelMove, kPeelDone)}));
    finishStep(kOvenEndDelay, kEndBurstDelay);
}

void Pizza_OwnView::releaseFood(const eng::Touch*, const eng::Vec2&) {
    if (!_dragging) return;
    // A missed drop: back where the peel rested.
    _peel->setPosition(kPeelRest);
    _dragging = false;
}
