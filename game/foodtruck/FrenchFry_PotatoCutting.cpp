/*
 * Turns a potato into chips through tap, peel, cut and carry, each step opening the next. A tap
 * swaps the potato for its strips and brings the peeler, which is dragged onto the last strip and
 * then peels with downward strokes from strip 4 to strip 1. The knife takes over for three cuts
 * along a moving guide, after which the loose chips fade into a pile to be dragged onto the tool
 * plate. The counters _peel and _cutIndex run downwards and pick both the segment and the tool's
 * next stop, while opacity, the potato's tag and _knifeOn decide which touches count.
 */
#include "game/foodtruck/FrenchFry_PotatoCutting.h"

#include "engine/core/actions.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

namespace {

// Segment i at index i - 1: the peel strip (anchored at its bottom centre), the peeled segment, the chip
// piece and how far the chip slides when it is cut free.
const eng::Vec2 kStripAt[4] = {{454, 277}, {488, 247}, {539, 247}, {590, 258}};
const eng::Vec2 kPeeledAt[4] = {{454, 373}, {486, 372}, {536, 372}, {586, 363}};
const eng::Vec2 kChipAt[4] = {{464, 371}, {504, 370}, {546, 370}, {593, 361}};
// The shifts fan the chips out: x 464, 504, 546 and 593 become 459, 524, 586 and 653, so the gaps
// grow from 40, 42 and 47 to 65, 62 and 67.
constexpr float kChipShift[4] = {-5, 20, 40, 60};
constexpr int kStripZ = 1, kToolZ = 3;

const eng::Vec2 kPotatoAt{538, 312};
constexpr int kTapped = 1;

// The peeler waits off the right edge until the potato is tapped; its stops before strip 1..4 (index
// i - 1) and after the last strip.
const eng::Vec2 kPeelerStart{1500, 331};
// Read from the end backwards: the peeler is set down at stop 4, and each peel sends it to the
// next lower one. Stop 0 is reached after the last strip, just before the peeler leaves.
const eng::Vec2 kPeelStops[5] = {{0, 0}, {456, 332}, {497, 382}, {545, 370}, {592, 326}};
constexpr float kPeelerArrivalDelay = 1.0f, kPeelerSlide = 0.7f;
// A peel: the strip curls (to y scale 0.2) and drops away; the peeler follows the stroke and goes to its
// next stop.
constexpr float kCurlTime = 0.7f, kCurlScaleY = 0.2f, kDropTime = 0.5f;
// Far enough to clear the bottom edge: a strip standing at y 247 ends at -653.
const eng::Vec2 kStripDrop{0, -900};
constexpr float kPeelerDipTime = 0.7f, kPeelerToStop = 0.2f;
const eng::Vec2 kPeelerDip{0, -200};
// After the last peel the peeler leaves to the left and the guide shows.
constexpr float kPeelerLeaveDelay = 1.0f, kPeelerLeaveTime = 0.7f;
const eng::Vec2 kPeelerLeave{-800, 0};

// The guide's stops before cut 1..4 (index i - 1).
const eng::Vec2 kGuideStops[4] = {{461, 372}, {478, 371}, {524, 372}, {578, 368}};
constexpr float kChipSlide = 0.5f;
// After the last cut the chips fade into the pile and the plate comes in.
constexpr float kFadeDelay = 0.2f, kFadeTime = 1.0f;
constexpr float kPlateDelay = 0.5f;
// The plate's picture place, its hop at the drop, and its leaving.
const eng::Vec2 kPlateStart{1500, 605};
const eng::Vec2 kPlateGone{1500, 605};
const eng::Vec2 kPlatePictureAt{140, 158};
constexpr float kPlateJumpTime = 0.7f, kPlateJumpHeight = 20.0f;
constexpr int kPlateJumps = 2;
constexpr float kPlateLeaveDelay = 1.0f, kPlateLeaveTime = 0.7f;

// Hints.
constexpr float kHintScale = 0.6f;
constexpr int kHintForever = -2;
constexpr float kTapHintDelay = 1.0f;
const eng::Vec2 kPeelerHintFrom{904, 317}, kPeelerHintTo{595, 381};
constexpr float kPeelerHintDelay = 2.0f;
const eng::Vec2 kPeelHintFrom{615, 356}, kPeelHintTo{635, 232};
constexpr float kPeelHintDelay = 0.5f;
const eng::Vec2 kPlateHintFrom{517, 287}, kPlateHintTo{839, 656};
constexpr float kPlateHintDelay = 2.0f;

const char* const kPeelSound = "color paint.mp3";
const char* const kPotatoPile = "PotatoCutting_PotatoPlat.png";

}  // namespace

eng::Scene* FrenchFry_PotatoCutting::createScene() {
    return sceneWith<FrenchFry_PotatoCutting>();
}

// An index outside 0 to kSegments falls back to stop 0 instead of reading past the table.
eng::Vec2 FrenchFry_PotatoCutting::peelStop(int i) {
    return i >= 0 && i <= kSegments ? kPeelStops[i] : kPeelStops[0];
}

// Counts from 1, unlike peelStop(), because no cut has index 0; anything out of range gives the
// stop of cut 1.
eng::Vec2 FrenchFry_PotatoCutting::guideStop(int i) {
    return i >= 1 && i <= kSegments ? kGuideStops[i - 1] : kGuideStops[0];
}

bool FrenchFry_PotatoCutting::init() {
    if (!initFrame(French_PotatoCut_hint, French_PotatoCut_Setting)) return false;
    _background = addBackground("VagitableCutting_BG.png");
    _potato = createSprite(this, "PotatoCutting_Potato1.png", kPotatoAt, 1, 1, 0);
    for (int i = 1; i <= kSegments; ++i) {
        const size_t s = size_t(i - 1);
        _strips[s] =
            createSprite(this, formatText("PotatoCutting_Chhal%d.png", i), kStripAt[s], 1, 1, kStripZ);
        _peeled[s] = createSprite(this, formatText("PotatoCutting_CutFull%d.png", i), kPeeledAt[s], 1, 1, 0);
        _chips[s] = createSprite(this, formatText("PotatoCutting_Cut%d.png", i), kChipAt[s], 1, 1, 0);
        if (_strips[s]) {
            // Anchored at the bottom, a strip scaled down in height in peel() shrinks towards its
            // foot, which reads as peel curling downwards.
            _strips[s]->setAnchorPoint({0.5f, 0.0f});
            _strips[s]->setVisible(false);
        }
        if (_peeled[s]) _peeled[s]->setVisible(false);
        if (_chips[s]) _chips[s]->setVisible(false);
    }
    _peeler = createSprite(this, "PotatoCutting_PotatoCutter.png", kPeelerStart, 1, 1, kToolZ);
    // The guide starts at the stop of segment 4, the first to be cut.
    _guide = KnifeSwipe::createGuide(this, guideStop(kSegments), kGuideScale, true);
    _pile = createSprite(this, kPotatoPile, {kPileX, kPileY}, 1, 1, kToolZ);
    // Starts unseen and becomes draggable only when its fade in cut() has brought it to full
    // opacity.
    if (_pile) _pile->setOpacity(0);
    addToolPlate(kPlateStart, kToolZ);
    // As a child of the tool plate the picture leaves with it; it stays hidden until the pile is
    // dropped there.
    _platePicture = createSprite(getToolPlate(), kPotatoPile, kPlatePictureAt, 1, 1, kToolZ);
    if (_platePicture) _platePicture->setVisible(false);
    _knife.build(this, _background);

    if (Hand_Indication* hint = getHint())
        hint->Tap_Effect(kPotatoAt, 0, kTapHintDelay, kHintScale, kHintForever, 0, 10);
    schedule(&ScreenBase::viewScale, 0.0f);
    finishFrame();
    return true;
}

// ---- Touches ----

bool FrenchFry_PotatoCutting::onTouchBegan(eng::Touch* touch) {
    recordTouch(touch);
    const eng::Vec2 p = layerPoint(touch);
    _knife.begin(p, _knifeOn);
    // A fresh node's tag is -1, and tapPotato() changes it. The tag is needed because a hidden
    // sprite still has its box, so hiding the potato would not stop a second tap.
    if (_potato && _potato->getTag() == -1 && _potato->getBoundingBox().containsPoint(p)) tapPotato();
    if (canPick(_peeler, p)) {
        playTapSound();
        _peelerDrag = true;
    }
    if (canPick(_pile, p)) {
        playTapSound();
        _chipsDrag = true;
    }
    return true;
}

void FrenchFry_PotatoCutting::onTouchMoved(eng::Touch* touch) {
    recordTouch(touch);
    const eng::Vec2 p = layerPoint(touch);
    RZ_Setting_Panel* panel = getPanel();
    if (_knifeOn) {
        _knife.follow(p);
        if (panel) panel->hide_setting_panal();
    }

    // Peeling: the stroke on the peeler itself, only while a strip is left.
    if (_peel >= 1 && _peeler && _peeler->getOpacity() == 254 &&
        _knife.strokeDown(_peeler, p, kPeelStroke, false))
        peel();

    if (_peelerDrag && _peeler) {
        // The peeler is held kPeelerLift off the finger, and the box tested below is that of the
        // shifted peeler.
        _peeler->setPosition({p.x, p.y + kPeelerLift});
        if (panel) panel->hide_setting_panal();
        if (_strips[3] && _peeler->getBoundingBox().intersectsRect(_strips[3]->getBoundingBox())) {
            playEffectOnce(kDropSound);
            if (panel) panel->show_setting_panal();
            if (Hand_Indication* hint = getHint()) hint->HideHand();
            // The peeler snaps to its stop on strip 4. Clearing the drag flag keeps onTouchEnded()
            // from sending it back to its waiting place.
            _peeler->setPosition(peelStop(kSegments));
            _peelerDrag = false;
            // On the peeler 254 means set down: it can no longer be dragged, and the peeling test
            // above now accepts strokes. That test runs earlier in this handler, so the move that
            // sets the peeler down cannot peel as well.
            _peeler->setOpacity(254);
            if (Hand_Indication* hint = getHint())
                hint->OneWayMove(kPeelHintFrom, kPeelHintTo, 0, kPeelHintDelay, kHintScale, kHintForever);
        }
    }

    if (_knife.strokeDown(_guide, p, kCutStroke)) cut();

    if (_chipsDrag && _pile) {
        _pile->setPosition({p.x, p.y + kPileLift});
        if (panel) panel->hide_setting_panal();
        if (getToolPlate() && _pile->getBoundingBox().intersectsRect(getToolPlate()->getBoundingBox()))
            chipsOnPlate();
    }
}

void FrenchFry_PotatoCutting::onTouchEnded(eng::Touch* touch) {
    recordTouch(touch);
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    // Still set only when the peeler never reached the potato; it goes back to where it waits, not
    // to the right edge it came from.
    if (_peelerDrag) {
        if (_peeler) _peeler->setPosition({kPeelerWaitX, kPeelerWaitY});
        _peelerDrag = false;
    }
    if (_chipsDrag) {
        if (_pile) _pile->setPosition({kPileX, kPileY});
        _chipsDrag = false;
    }
}

// ---- Steps ----

void FrenchFry_PotatoCutting::tapPotato() {
    playTapSound();
    _potato->setTag(kTapped);
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    _potato->setVisible(false);
    for (eng::Sprite* strip : _strips)
        if (strip) strip->setVisible(true);
    // The peeler arrives after 1.0 + 0.7 = 1.7 s, so the drag hint, delayed by 2.0 s, starts when
    // there is something to take hold of.
    if (_peeler)
        _peeler->runAction(
            eng::Sequence::create({eng::DelayTime::create(kPeelerArrivalDelay),
                                   eng::MoveTo::create(kPeelerSlide, {kPeelerWaitX, kPeelerWaitY})}));
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kPeelerHintFrom, kPeelerHintTo, 0, kPeelerHintDelay, kHintScale, kHintForever);
}

void FrenchFry_PotatoCutting::peel() {
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    _knife.accept(nullptr);
    // Segments are numbered from 1 and the arrays from 0. The caller's test for _peel >= 1 keeps
    // this index from running below zero.
    const size_t s = size_t(_peel - 1);
    if (_peeled[s]) _peeled[s]->setVisible(true);
    // The peeled segment already shows behind while the strip shrinks for 0.7 s and then falls for
    // 0.5 s.
    if (_strips[s])
        _strips[s]->runAction(eng::Sequence::create({eng::ScaleTo::create(kCurlTime, 1.0f, kCurlScaleY),
                                                     eng::MoveBy::create(kDropTime, kStripDrop)}));
    --_peel;
    playEffectOnce(kPeelSound);
    // _peel is already the next segment here. After strip 4 the peeler dips from (592, 326) to
    // (592, 126) in 0.7 s, then goes to stop 3 at (545, 370) in 0.2 s.
    _peeler->runAction(eng::Sequence::create({eng::MoveBy::create(kPeelerDipTime, kPeelerDip),
                                              eng::MoveTo::create(kPeelerToStop, peelStop(_peel))}));
    if (_peel > 0) return;

    if (Hand_Indication* hint = getHint()) hint->Particle(kPotatoAt, 0.0f, false);
    appriciation();
    // This runs beside the dip started above, which takes 0.7 + 0.2 = 0.9 s and ends at (0, 0).
    // The 1.0 s delay lets it finish first; a shorter one would have two moves pulling at the
    // peeler. It then slides to (-800, 0), and the guide appears after 1.7 s in all.
    _peeler->runAction(eng::Sequence::create({
        eng::DelayTime::create(kPeelerLeaveDelay),
        eng::MoveBy::create(kPeelerLeaveTime, kPeelerLeave),
        eng::CallFunc::create([this] {
            if (_guide) _guide->setVisible(true);
        }),
    }));
    // Set at once, without waiting for the guide: from the next move on the knife follows the
    // finger.
    _knifeOn = true;
}

void FrenchFry_PotatoCutting::cut() {
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    _knife.accept(nullptr);
    // With _cutIndex at 4 this swaps segment 4 for its chip, which slides 60 to the right, and the
    // guide moves on to stop 3.
    const size_t k = size_t(_cutIndex - 1);
    if (_peeled[k]) _peeled[k]->setVisible(false);
    if (_chips[k]) _chips[k]->setVisible(true);
    playEffectOnce(KnifeSwipe::kCutSound);
    if (_chips[k]) _chips[k]->runAction(eng::MoveBy::create(kChipSlide, {kChipShift[k], 0.0f}));
    --_cutIndex;
    if (_guide) _guide->setPosition(guideStop(_cutIndex));
    // Cuts at 4, 3 and 2 bring the index to 1 and end the cutting, since three cuts part four
    // pieces.
    if (_cutIndex > 1) return;

    // The third cut frees the left-hand chip too.
    if (_guide) _guide->setVisible(false);
    if (_peeled[0]) _peeled[0]->setVisible(false);
    if (_chips[0]) {
        _chips[0]->setVisible(true);
        _chips[0]->runAction(eng::MoveBy::create(kChipSlide, {kChipShift[0], 0.0f}));
    }
    // The fade runs beside the slide: the last chips slide until 0.5 s and fade from 0.2 to 1.2 s.
    // The pile uses the same delay and time, so one picture melts into the other.
    for (eng::Sprite* chip : _chips)
        if (chip)
            chip->runAction(eng::Sequence::create(
                {eng::DelayTime::create(kFadeDelay), eng::FadeTo::create(kFadeTime, 0)}));
    if (_pile)
        _pile->runAction(
            eng::Sequence::create({eng::DelayTime::create(kFadeDelay), eng::FadeTo::create(kFadeTime, 255)}));
    if (eng::Sprite* plate = getToolPlate())
        plate->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kPlateDelay), eng::MoveTo::create(kPlateSlide, getToolPlateHome())}));
    // Stops the knife from following the finger, which is now needed to drag the pile.
    _knifeOn = false;
    if (Hand_Indication* hint = getHint()) {
        hint->OneWayMove(kPlateHintFrom, kPlateHintTo, 0, kPlateHintDelay, kHintScale, kHintForever);
        hint->Particle(kPotatoAt, 0.0f, false);
    }
    appriciation();
}

void FrenchFry_PotatoCutting::chipsOnPlate() {
    playEffectOnce(kDropSound);
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    _pile->setVisible(false);
    // Below 255 the pile cannot be picked again, and the cleared drag flag further down ends the
    // current drag, so the chips land once.
    _pile->setOpacity(254);
    if (_platePicture) {
        _platePicture->setVisible(true);
        // The hop ends after 0.7 s, before the plate starts to leave at 1.0 s with the picture on
        // it.
        _platePicture->runAction(eng::JumpBy::create(kPlateJumpTime, {0, 0}, kPlateJumpHeight, kPlateJumps));
    }
    if (eng::Sprite* plate = getToolPlate())
        plate->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kPlateLeaveDelay), eng::MoveTo::create(kPlateLeaveTime, kPlateGone)}));
    _chipsDrag = false;
    if (Hand_Indication* hint = getHint()) hint->Particle(kPotatoAt, 0.0f, false);
    appriciation();
    scheduleOnce(&FrenchFry_PotatoCutting::ReplaceScene, kEndDelay);
}
