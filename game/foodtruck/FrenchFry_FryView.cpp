/*
 * Runs the chip frying out of two drags and a set of handle taps. init() builds the fryer, the
 * bubbles and the plate; after that the touch handlers test what may be taken and call
 * chipsIntoFryer(), tapHandle() or chipsOntoPlate(). These steps hand over through the opacity and
 * visibility of shared sprites, where 254 looks like 255 but marks an item as not to be taken. The
 * sinking, shaking and frying run as actions beside the touches, so no handler waits for them.
 */
#include "game/foodtruck/FrenchFry_FryView.h"

#include "engine/audio/audio.h"
#include "engine/core/actions.h"
#include "engine/effects/node_grid.h"
#include "engine/effects/particle_system.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

const char* const FrenchFry_FryView::kFryingSound = "Frying_Food.mp3";

namespace {

// The fryer's four parts: all built at one place, then set to their own (part n at index n - 1).
const eng::Vec2 kPartsBuiltAt{503, 419};
const eng::Vec2 kPartAt[4] = {{505, 444}, {508, 409}, {505, 443}, {507, 408}};
constexpr int kRaisedPartZ = 1;

// The oil's surface ripples in a grid wider than the window: 10 x 10 cells, 5 waves of height 3 in 7 s,
// both ways, for ever.
const eng::Rect kOilGrid{-10, 0, 1320, 768};
constexpr float kWaveTime = 7.0f, kWaveAmplitude = 3.0f;
constexpr int kWaveCells = 10, kWaves = 5;
const eng::Vec2 kOilAt{556, 381};

const char* const kBubbles = "ChipsFry.plist";
const eng::Vec2 kBubblesAt{566, 393};
// The low bubbles share the oil's level, behind the raised fryer parts (1) and the basket chips
// (2). The high ones at 10 are drawn in front of those and of the plate (3), so the chips look
// sunk among the bubbles.
constexpr int kLowBubblesZ = 0, kHighBubblesZ = 10;

constexpr float kBasketScale = 1.2f;
constexpr int kBasketZ = 2;
const char* const kRawChips = "PotatoCutting_PotatoPlat.png";
const char* const kFriedChips = "FrnchFry_FryChips.png";

const eng::Vec2 kPlateStart{1500, 605};
constexpr int kPlateZ = 3;
constexpr float kPlateArrivalDelay = 0.7f, kPlateLeaveDelay = 1.0f;

const eng::Vec2 kHandleAt{787, 188};
constexpr int kHandleZ = 1;

// A handle tap: the fryer shakes 10 to the right and back, the chips hop twice.
const eng::Vec2 kShake{10, 0};
constexpr float kHopTime = 0.4f, kHopHeight = 15.0f;
constexpr int kHops = 2;

// The frying: the basket and the chips sink 10 in 0.7 s, fry 4.0 s, and come up again in 0.7 s.
const eng::Vec2 kSink{0, -10};
// 0.7 + 4.0 + 0.7 adds up to the 5.4 s of kFryTime in the header. Nothing ties the two, so change
// them together.
constexpr float kSinkTime = 0.7f, kFryingHold = 4.0f;

// Hints.
constexpr float kHintScale = 0.6f;
constexpr int kHintForever = -2;
const eng::Vec2 kPlateCorner{835, 656}, kBasketHint{576, 377};
constexpr float kFirstHintDelay = 1.0f, kHintDelay = 0.5f;

}  // namespace

eng::Scene* FrenchFry_FryView::createScene() {
    return sceneWith<FrenchFry_FryView>();
}

bool FrenchFry_FryView::init() {
    if (!initFrame(FrenchFry_Fry_hint, FrenchFry_Fry_Setting)) return false;
    addBackground("FrenchFry_BG.png");
    for (int n = 1; n <= 4; ++n) {
        _parts[size_t(n - 1)] =
            createSprite(this, formatText("FrenchFry_FryMachine%d.png", n), kPartsBuiltAt, 1, 1, 0);
        if (_parts[size_t(n - 1)]) _parts[size_t(n - 1)]->setPosition(kPartAt[n - 1]);
    }

    _oilHolder = eng::NodeGrid::create();
    if (_oilHolder) {
        _oilHolder->setAnchorPoint({0.5f, 0.5f});
        _oilHolder->setGridRect(kOilGrid);
        // Only the oil picture hangs in the grid, so the ripple bends nothing else. Part 1 was
        // added earlier at the same z and stays behind the oil.
        addChild(_oilHolder, 0);
        _oil = createSprite(_oilHolder, "FrenchFry_FryMachiOil.png", kOilAt, 1, 1, 0);
        _oilHolder->runAction(eng::RepeatForever::create(eng::WaveEffect::create(
            kWaveTime, eng::Size(kWaveCells, kWaveCells), kWaves, kWaveAmplitude, true, true)));
    }
    // Both emitters are stopped at once and stay quiet until chipsIntoFryer() resets them, the low
    // one at the drop and the high one when the chips have sunk.
    _bubblesLow = eng::ParticleSystem::create(kBubbles);
    _bubblesHigh = eng::ParticleSystem::create(kBubbles);
    _bubblesLow->setPosition(kBubblesAt);
    _bubblesLow->stopSystem();
    addChild(_bubblesLow, kLowBubblesZ);
    _bubblesHigh->setPosition(kBubblesAt);
    _bubblesHigh->stopSystem();
    addChild(_bubblesHigh, kHighBubblesZ);
    _basketChips = createSprite(this, kRawChips, {kBasketX, kBasketY}, kBasketScale, kBasketScale, kBasketZ);
    // The hidden sprite already serves as the drop target: its box is what the dragged raw chips
    // must meet. At 254 it cannot be carried until the third handle tap sets 255.
    if (_basketChips) {
        _basketChips->setVisible(false);
        _basketChips->setOpacity(254);
    }
    addToolPlate(kPlateStart, kPlateZ);
    // A child of the tool plate, so it rides in and out with it, and its position is counted in
    // the plate's own space.
    _chipsPlate = createSprite(getToolPlate(), kRawChips, {kChipsPlateX, kChipsPlateY}, 1, 1, kPlateZ);
    // Parts 2 to 4 are raised once everything below the handle stands.
    for (int n = 2; n <= 4; ++n)
        if (_parts[size_t(n - 1)]) _parts[size_t(n - 1)]->setLocalZOrder(kRaisedPartZ);
    _handle = createSprite(this, "FrenchFry_Handel.png", kHandleAt, 1, 1, kHandleZ);

    slideToolPlateIn(kPlateArrivalDelay);
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kPlateCorner, kBasketHint, 0, kFirstHintDelay, kHintScale, kHintForever);
    finishFrame();
    return true;
}

void FrenchFry_FryView::onExit() {
    // The loop would otherwise go on over the hub when the scene ends or is left before the 5.4 s are up.
    if (_fryingId) eng::Audio::get().stopEffect(_fryingId);
    // 0 stands for no running loop, so a later exit has nothing to stop.
    _fryingId = 0;
    CookingStepFrame::onExit();
}

// ---- Touches ----

bool FrenchFry_FryView::onTouchBegan(eng::Touch* touch) {
    recordTouch(touch);
    const eng::Vec2 p = layerPoint(touch);
    // The touch is converted into the tool plate's space here because the chips plate is its
    // child; the handle and the basket chips are tested with the layer point.
    if (canPick(_chipsPlate, pointIn(getToolPlate(), touch))) {
        playTapSound();
        _chipsDrag = true;
    }
    // Part 4 shakes for 0.8 s per tap, and a tap during that time is dropped. Three counted taps
    // therefore take at least 1.6 s from first to third.
    if (_handle && _handle->getOpacity() == 255 && _parts[3] && _parts[3]->getNumberOfRunningActions() == 0 &&
        _handle->getBoundingBox().containsPoint(p))
        tapHandle();
    // The chips in the basket are carried only while they are shown: three early taps make them ready
    // before the raw chips have gone in.
    if (canPick(_basketChips, p, true)) {
        playTapSound();
        _basketDrag = true;
    }
    return true;
}

void FrenchFry_FryView::onTouchMoved(eng::Touch* touch) {
    recordTouch(touch);
    RZ_Setting_Panel* panel = getPanel();
    if (_chipsDrag && _chipsPlate && getToolPlate()) {
        _chipsPlate->setPosition(pointIn(getToolPlate(), touch));
        if (panel) panel->hide_setting_panal();
        // The drop happens during the move, not at the finger's release. chipsIntoFryer() clears
        // the drag flag, so the next move cannot drop the chips again.
        if (_basketChips && itemDragRect(_chipsPlate).intersectsRect(_basketChips->getBoundingBox()))
            chipsIntoFryer();
    }
    if (_basketDrag && _basketChips) {
        _basketChips->setPosition(layerPoint(touch));
        if (panel) panel->hide_setting_panal();
        if (getToolPlate() && _basketChips->getBoundingBox().intersectsRect(getToolPlate()->getBoundingBox()))
            chipsOntoPlate();
    }
}

void FrenchFry_FryView::onTouchEnded(eng::Touch* touch) {
    recordTouch(touch);
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    // A drag that reached its target has already cleared its flag, so only an unfinished one is
    // sent home here.
    if (_chipsDrag) {
        if (_chipsPlate) _chipsPlate->setPosition({kChipsPlateX, kChipsPlateY});
        _chipsDrag = false;
    }
    if (_basketDrag) {
        if (_basketChips) _basketChips->setPosition({kBasketX, kBasketY});
        _basketDrag = false;
    }
}

// ---- Steps ----

void FrenchFry_FryView::tapHandle() {
    playTapSound();
    // Parts 4 and 2 move 10 to the right in 0.4 s and back in 0.4 s. Part 4's running action is
    // also what onTouchBegan() checks before it takes another tap.
    for (eng::Sprite* part : {_parts[3], _parts[1]})
        if (part)
            part->runAction(eng::Sequence::create({eng::MoveBy::create(kShakeTime / 2.0f, kShake),
                                                   eng::MoveBy::create(kShakeTime / 2.0f, -kShake)}));
    if (_basketChips) _basketChips->runAction(eng::JumpBy::create(kHopTime, {0, 0}, kHopHeight, kHops));
    // Only the tap that brings the count to exactly 3 goes on to end the frying.
    if (++_taps != kHandleTaps) return;
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    _bubblesLow->stopSystem();
    _bubblesHigh->stopSystem();
    // 254 closes the handle to further taps, and 255 on the next line opens the basket chips for
    // carrying.
    _handle->setOpacity(254);
    if (_basketChips) _basketChips->setOpacity(255);
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kBasketHint, kPlateCorner, 0, kHintDelay, kHintScale, kHintForever);
}

void FrenchFry_FryView::chipsIntoFryer() {
    playEffectOnce(kDropSound);
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    _chipsPlate->setVisible(false);
    _basketChips->setVisible(true);
    _bubblesLow->resetSystem();
    // The plate's picture is sent home and changed to fried chips while hidden, ready for
    // chipsOntoPlate() to show it again. Its 254 keeps it from being dragged a second time.
    _chipsPlate->setPosition({kChipsPlateX, kChipsPlateY});
    _chipsPlate->setTexture(kFriedChips);
    _chipsPlate->setOpacity(254);
    _chipsDrag = false;
    _fryingId = eng::Audio::get().playEffect(kFryingSound, true);
    // Part 2 gets the same three moves and times as the basket chips below, so the two sink and
    // rise together.
    if (_parts[1])
        _parts[1]->runAction(
            eng::Sequence::create({eng::MoveBy::create(kSinkTime, kSink), eng::DelayTime::create(kFryingHold),
                                   eng::MoveBy::create(kSinkTime, -kSink)}));
    _basketChips->runAction(eng::Sequence::create({
        eng::MoveBy::create(kSinkTime, kSink),
        eng::CallFunc::create([this] { _bubblesHigh->resetSystem(); }),
        eng::DelayTime::create(kFryingHold),
        eng::MoveBy::create(kSinkTime, -kSink),
        eng::CallFunc::create([this] {
            _basketChips->setTexture(kFriedChips);
            // Every effect stops here, the frying sound with them.
            eng::Audio::get().stopAllEffects();
            // The loop has just been stopped with the other effects; clearing the id keeps
            // onExit() from stopping it again.
            _fryingId = 0;
        }),
    }));
    if (Hand_Indication* hint = getHint())
        hint->Tap_Effect(kHandleAt, 0, kHintDelay, kHintScale, kHintForever, 0, 10);
}

void FrenchFry_FryView::chipsOntoPlate() {
    playEffectOnce(kDropSound);
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    // With the chips hidden at 254 and the drag flag cleared, this step cannot run twice. The
    // plate's own picture, already the fried one, takes their place.
    _basketChips->setOpacity(254);
    _basketChips->setVisible(false);
    if (_chipsPlate) _chipsPlate->setVisible(true);
    _basketDrag = false;
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    // The 1.0 s wait leaves the filled plate in view before it slides away.
    slideToolPlateOut(kPlateLeaveDelay);
    finishStep();
    appriciation();
}
