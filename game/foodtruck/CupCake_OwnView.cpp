/*
 * Fills in the steps the oven frame leaves to its scenes: what a door opening brings, what follows
 * the bake, and how food is picked, dragged and released. One tray sprite outside the oven and one
 * item inside it stand for the same cupcakes, and the drop hides the first and shows the second.
 * The tray's opacity tells whether it may still be picked up, and the drag flag ties the three
 * touch steps together.
 */
#include "game/foodtruck/CupCake_OwnView.h"

#include "engine/core/actions.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

const char* const CupCake_OwnView::kRawPicture = "Cupcake_Own_Item1.png";
const char* const CupCake_OwnView::kBakedPicture = "Cupcake_Own_Item2.png";

namespace {

// The hand glides from the resting tray into the oven; after the put-in it taps the open door, after the
// bake the closed one (delays in seconds).
constexpr eng::Vec2 kPushFrom{506, 235}, kPushTo{499, 450};
constexpr eng::Vec2 kOpenDoorHint{503, 220}, kCookedHint{608, 487};
constexpr float kPutInHintDelay = 0.5f, kCookedHintDelay = 1.0f;

}  // namespace

bool CupCake_OwnView::init() {
    OvenItemSpec cupcakes;
    cupcakes.picture = kRawPicture;
    cupcakes.cookedPicture = kBakedPicture;
    cupcakes.position = kOvenItemAt;
    if (!initOven(CupCakeOwnView_hint, CupCakeOwnView_Setting, {cupcakes})) return false;
    _tray = createSprite(this, kRawPicture, kTrayStart, 1, 1, 0);
    _tray->setOpacity(kReady);
    finishOven();
    return true;
}

void CupCake_OwnView::onDoorOpening() {
    // The bake state alone tells the two kinds of opening apart: before the bake the tray comes
    // in, afterwards the cupcakes leave.
    if (isBaked()) {
        takeOut();
        return;
    }
    bringCarrier(_tray, kTrayRest);
    glideHint(kPushFrom, kPushTo);
}

void CupCake_OwnView::onCooked(int) {
    tapHint(kCookedHint, kCookedHintDelay);
}

void CupCake_OwnView::takeOut() {
    eng::Sprite* item = getOvenItem();
    item->setLocalZOrder(kTakeOutZ);
    // From {493, 455} the item drops to {493, 255}, then moves right to {1293, 255}; with the 1 s
    // wait that takes 2.4 s.
    item->runAction(eng::Sequence::create({eng::DelayTime::create(kTakeOutDelay),
                                           eng::MoveBy::create(kTakeOutSlide, kTakeOutDown),
                                           eng::MoveBy::create(kTakeOutSlide, kTakeOutRight)}));
    // The door stays at 254: nothing answers any more.
    finishStep(kOvenEndDelay);
}

void CupCake_OwnView::pickFood(const eng::Touch*, const eng::Vec2& at) {
    if (!_tray->getBoundingBox().containsPoint(at) || _tray->getOpacity() != kReady) return;
    playTapSound();
    _dragging = true;
}

void CupCake_OwnView::dragFood(const eng::Touch*, const eng::Vec2& at) {
    if (!_dragging) return;
    _tray->setPosition(at + kTrayOffset);
    // The test uses the tray's new position, so the drop happens on the very move that brings it
    // to the oven item, without waiting for a release.
    if (isBaked() || !_tray->getBoundingBox().intersectsRect(getOvenItem()->getBoundingBox())) return;
    // Any opacity but kReady makes pickFood() refuse the tray, so it can't be put in twice.
    _tray->setOpacity(kBusy);
    _tray->setVisible(false);
    getOvenItem()->setVisible(true);
    // Ends the drag before the finger lifts; releaseFood() then leaves the hidden tray alone.
    _dragging = false;
    letDoorClose();
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    playEffectOnce(kDropSound);
    tapHint(kOpenDoorHint, kPutInHintDelay);
}

void CupCake_OwnView::releaseFood(const eng::Touch*, const eng::Vec2&) {
    if (!_dragging) return;
    // A missed drop: back where the tray rested.
    _tray->setPosition(kTrayRest);
    _dragging = false;
}
