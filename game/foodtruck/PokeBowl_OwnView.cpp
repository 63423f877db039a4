/*
 * Each piece of meat exists twice, as a child of the plate and as an oven item in the layer, and a
 * drop hides one twin and shows the other instead of moving a sprite between parents. A touch
 * picks a piece into _selected and raises one of two drag flags; moves follow that flag and call
 * putIn or takeOut when boxes meet, and the release puts an undropped piece back. Opacity on the
 * plate twins and tags on the oven twins decide what may be picked or filled. The counters _putIn
 * and _takenOut start the next stage at two.
 */
#include "game/foodtruck/PokeBowl_OwnView.h"

#include "engine/core/actions.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

// Used for both twins of a piece in init, so they look alike when one replaces the other.
const char* const PokeBowl_OwnView::kRawPicture = "PokeBowl_Meat.png";
const char* const PokeBowl_OwnView::kCookedPicture = "PokeBowl_MeatFry1.png";

namespace {

// Hints: the hand glides from the plate into the oven at the first opening and back at the second; taps
// the open door once both pieces are in, the closed door after the bake (delays in seconds).
constexpr eng::Vec2 kIntoOvenFrom{860, 264}, kIntoOvenTo{499, 450};
constexpr eng::Vec2 kOutOfOvenFrom{430, 457}, kOutOfOvenTo{856, 279};
constexpr eng::Vec2 kOpenDoorHint{493, 231}, kCookedHint{608, 487};
constexpr float kOpenDoorHintDelay = 0.5f, kCookedHintDelay = 1.0f;
constexpr int kOpenDoorHintDy = 10;

}  // namespace

eng::Vec2 PokeBowl_OwnView::plateHome() {
    return {kPlateHomeX + edgeOffset(), kPlateHomeY};
}

// The order matters: initOven comes first and a failure there stops the build, the plate must
// exist before its meats are added to it, and finishOven closes the setup.
bool PokeBowl_OwnView::init() {
    std::vector<OvenItemSpec> meats(2);
    for (size_t i = 0; i < meats.size(); ++i) {
        meats[i].picture = kRawPicture;
        meats[i].cookedPicture = kCookedPicture;
        meats[i].position = kSlotAt[i];
    }
    if (!initOven(PokeBowl_OwnView_Hint, PokeBowl_OwnView_Setting, meats)) return false;
    _plate = createSprite(this, kToolPlatePicture, kPlateAway, 1, 1, 0);
    for (size_t i = 0; i < _plateMeats.size(); ++i)
        _plateMeats[i] = createSprite(_plate, kRawPicture, kHomeOnPlate[i], 1, 1, 0);
    finishOven();
    return true;
}

// ---- The door ----

void PokeBowl_OwnView::onDoorOpening() {
    bringCarrier(_plate, plateHome());
    if (isBaked()) {
        glideHint(kOutOfOvenFrom, kOutOfOvenTo);
        lockInputFor(kSecondOpeningLock);
        // Until this tag is set, pickFood ignores the oven meats, so nothing can be taken out at
        // the first opening.
        for (int n = 1; n <= 2; ++n) getOvenMeat(n)->setTag(kReadyToTakeOut);
    } else {
        glideHint(kIntoOvenFrom, kIntoOvenTo);
        lockInputFor(kFirstOpeningLock);
    }
}

void PokeBowl_OwnView::onCooked(int) {
    tapHint(kCookedHint, kCookedHintDelay);
}

// ---- Touches ----

bool PokeBowl_OwnView::onTouchBegan(eng::Touch* touch) {
    recordTouch(touch);
    const eng::Vec2 at = layerPoint(touch);
    // The touch that opens or closes the door runs the meat tests as well.
    tapDoorOrButton(at);
    // Runs whatever the door or button test did with the same touch.
    pickFood(touch, at);
    return true;
}

void PokeBowl_OwnView::pickFood(const eng::Touch* touch, const eng::Vec2& at) {
    // Plate meats are children of the plate, so their boxes are tested in plate space; oven meats
    // are tested with the layer point.
    const eng::Vec2 onPlate = pointIn(_plate, touch);
    const bool doorIdle = getDoor()->getNumberOfRunningActions() == 0;
    for (int n = 1; n <= 2; ++n) {
        eng::Sprite* plateMeat = getPlateMeat(n);
        // Opacity is checked as well as the box, because a piece already put in goes back to its
        // home hidden.
        if (plateMeat->getBoundingBox().containsPoint(onPlate) && plateMeat->getOpacity() == kReady) {
            playTapSound();
            _selected = n;
            _meatDrag = true;
            return;
        }
        eng::Sprite* ovenMeat = getOvenMeat(n);
        if (ovenMeat->getBoundingBox().containsPoint(at) && ovenMeat->getTag() == kReadyToTakeOut &&
            doorIdle) {
            playTapSound();
            _selected = n;
            _takingOut = true;
            return;
        }
    }
}

void PokeBowl_OwnView::dragFood(const eng::Touch* touch, const eng::Vec2& at) {
    if (_meatDrag) {
        eng::Sprite* meat = getPlateMeat(_selected);
        // The position is in plate space, so the dragged piece still rides along if the plate
        // itself moves.
        meat->setPosition(pointIn(_plate, touch) + kDragOffset);
        hidePanel();
        const eng::Rect rect = itemDragRect(meat);
        for (int slot = 1; slot <= 2; ++slot) {
            eng::Sprite* ovenMeat = getOvenMeat(slot);
            // Filled slots are passed over. Either piece fits either slot: piece 2 dropped on slot
            // 1 hides plate meat 2 and shows oven meat 1.
            if (ovenMeat->getTag() != kSlotFree || !rect.intersectsRect(ovenMeat->getBoundingBox())) continue;
            // Back at home the piece reaches no other slot: one slot a move.
            putIn(slot);
            break;
        }
    } else if (_takingOut) {
        eng::Sprite* dragged = getOvenMeat(_selected);
        dragged->setPosition(at + kDragOffset);
        dragged->setLocalZOrder(kTakeOutZ);
        hidePanel();
        // The piece's own home on the plate, where its plate meat rests hidden.
        const eng::Rect home = itemDragRect(getPlateMeat(_selected));
        for (int n = 1; n <= 2; ++n) {
            eng::Sprite* ovenMeat = getOvenMeat(n);
            if (ovenMeat->getTag() != kReadyToTakeOut || !home.intersectsRect(ovenMeat->getBoundingBox()))
                continue;
            takeOut(n);
            break;
        }
    }
}

// A drop has already cleared its drag flag, so the release after it only shows the panel and moves
// nothing back.
void PokeBowl_OwnView::releaseFood(const eng::Touch*, const eng::Vec2&) {
    showPanel();
    if (_meatDrag) getPlateMeat(_selected)->setPosition(kHomeOnPlate[_selected - 1]);
    if (_takingOut) {
        eng::Sprite* meat = getOvenMeat(_selected);
        meat->setPosition(kSlotAt[_selected - 1]);
        meat->setLocalZOrder(0);
    }
    _meatDrag = false;
    _takingOut = false;
}

// ---- Drops ----

void PokeBowl_OwnView::putIn(int slot) {
    playEffectOnce(kDropSound);
    appriciation();
    showPanel();
    _meatDrag = false;
    eng::Sprite* meat = getPlateMeat(_selected);
    meat->setVisible(false);
    meat->setPosition(kHomeOnPlate[_selected - 1]);
    // Keeps the piece from being picked again once it is in.
    meat->setOpacity(kBusy);
    eng::Sprite* ovenMeat = getOvenMeat(slot);
    ovenMeat->setVisible(true);
    ovenMeat->setTag(kRawIn);
    Hand_Indication* hint = getHint();
    if (hint) hint->Particle(ovenMeat->getPosition(), 0, false);
    // The first drop counts 1 and ends here; the second counts 2, sends the plate off and lets the
    // door close.
    if (++_putIn != 2) return;
    if (hint) hint->HideHand();
    tapHint(kOpenDoorHint, kOpenDoorHintDelay, 0, kOpenDoorHintDy);
    _plate->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kPlateLeaveDelay), eng::MoveTo::create(kPlateLeave, kPlateAway)}));
    letDoorClose();
}

void PokeBowl_OwnView::takeOut(int matched) {
    playEffectOnce(kDropSound);
    appriciation();
    showPanel();
    _takingOut = false;
    eng::Sprite* plateMeat = getPlateMeat(matched);
    plateMeat->setVisible(true);
    plateMeat->setTexture(kCookedPicture);
    // Set again as the piece reappears grilled, so a finished piece stays put on the plate.
    plateMeat->setOpacity(kBusy);
    getOvenMeat(_selected)->setVisible(false);
    getOvenMeat(matched)->setTag(kTakenOut);
    Hand_Indication* hint = getHint();
    if (hint) hint->Particle(_plate->getPosition(), 0, false);
    if (++_takenOut != 2) return;
    if (hint) hint->HideHand();
    // The plate is gone 0.5 + 0.7 = 1.2 s after the drop, before the scene pops.
    _plate->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kPlateLeaveDelay), eng::MoveTo::create(kPlateLeave, kPlateAway)}));
    if (hint) hint->Particle({kEndBurstX, kEndBurstY}, kEndBurstDelay, true);
    scheduleOnce(&CookingStepFrame::ReplaceScene, kOvenEndDelay);
}
