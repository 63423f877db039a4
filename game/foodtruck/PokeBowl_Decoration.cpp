/*
 * Runs a drag-and-tap cooking scene that fills a bowl in a fixed order: meat, tomato, then an egg
 * that is peeled, cut and carried over as two halves. Touch handlers route each touch by state,
 * and each drop starts the actions that bring in the next ingredient, so the sequence lives in the
 * drop methods rather than in a step counter. Sprite opacity doubles as the progress flag: 255 is
 * untouched, and 254 or 253 mark later stages that look the same to the eye. All sprites are built
 * once in init, and later steps mostly switch visibility.
 */
#include "game/foodtruck/PokeBowl_Decoration.h"

#include <utility>

#include "engine/core/actions.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

namespace {

// The bowl's children (bowl space) and their z orders.
constexpr eng::Vec2 kRiceInBowl{122, 104}, kTomatoInBowl{126, 75}, kEggInBowl{125, 117};
constexpr eng::Vec2 kMeatInBowl[2] = {{84, 84}, {83, 153}};
// The egg and the second meat piece have z 1, which puts them above the rim and the other z 0
// contents of the bowl.
constexpr int kEggInBowlZ = 1, kMeatInBowlZ[2] = {0, 1};

const char* const kMeatPicture = "Decorate_PlatMeat.png";
const char* const kPlateTomatoPicture = "VagitableCutting_V7_2_plat.png";
// Shared by the loose copy and the tomato in the bowl, while the plate shows its own picture, so
// the look changes as the drag begins.
const char* const kTomatoPicture = "PokeBowl_Tometo.png";

// The egg's start off the left edge; its pictures as it is peeled.
constexpr eng::Vec2 kEggAway{-800, 217};
const char* const kEggPictures[3] = {"PokeBowl_EggBoil1.png", "PokeBowl_EggBoil2.png",
                                     "PokeBowl_EggBoil3.png"};
// The shell pieces, the halves (z 2) and the carried egg (z 3).
constexpr eng::Vec2 kShellAt[2] = {{403, 205}, {345, 199}};
constexpr eng::Vec2 kLeftHalfAt{236, 219}, kRightHalfAt{270, 218};
constexpr int kHalfZ = 2, kCarriedZ = 3;
// The cut: each half slides 20 aside in 0.3 s, rests 0.3 s and turns to 80 degrees (the left one to -80).
constexpr float kHalfSlide = 20.0f, kHalfStep = 0.3f, kHalfTurn = 80.0f;

// The arrivals: the bowl and the plate after 1 s, in 0.7 s; the plate's round trip for the tomato waits
// 0.5 s; the egg comes 0.5 s after the tomato's drop, in 0.7 s; the full bowl leaves 0.7 s after the last
// drop, in 0.7 s; the big burst 1.0 s after it.
constexpr float kArrivalDelay = 1.0f, kSlide = 0.7f, kPlateWait = 0.5f, kEggWait = 0.5f, kBowlWait = 0.7f,
                kEndBurstDelay = 1.0f;

// Hints: from the plate into the bowl; taps on the egg; from the halves into the bowl.
constexpr eng::Vec2 kPlateHintFrom{169, 490}, kPlateHintTo{710, 306}, kEggHint{259, 201};
constexpr eng::Vec2 kHalvesHintFrom{246, 223}, kHalvesHintTo{721, 310};
constexpr float kHintScale = 0.6f, kFirstHintDelay = 1.5f, kMeatHintDelay = 2.0f, kEggHintDelay = 1.0f,
                kPeelHintDelay = 0.5f, kHalvesHintDelay = 2.0f;
constexpr int kHintForever = -2, kTapDy = 10;

}  // namespace

eng::Scene* PokeBowl_Decoration::createScene() {
    return sceneWith<PokeBowl_Decoration>();
}

eng::Vec2 PokeBowl_Decoration::plateStop() {
    // Subtracting the edge offset moves the stop further left as the offset grows; an offset of 40
    // gives kPlateStopX - 40.
    return {kPlateStopX - leftEdgeOffset(), kPlateY};
}

bool PokeBowl_Decoration::init() {
    if (!initFrame(PokeBowl_Decorate_hint, PokeBowl_Decorate_Setting)) return false;
    _background = addBackground("Pizza_BreadMacking_BG.png");

    _bowl = createSprite(this, "PokeBowl_Bowl.png", kBowlAway, 1, 1, 0);
    _bowlRice = createSprite(_bowl, "PokeBowl_BowlRice.png", kRiceInBowl, 1, 1, 0);
    _bowlTomato = createSprite(_bowl, kTomatoPicture, kTomatoInBowl, 1, 1, 0);
    _bowlTomato->setVisible(false);
    _bowlEgg = createSprite(_bowl, "PokeBowl_BowlEgg.png", kEggInBowl, 1, 1, kEggInBowlZ);
    _bowlEgg->setVisible(false);
    for (int n = 1; n <= 2; ++n) {
        eng::Sprite* meat = createSprite(_bowl, formatText("PokeBowl_MeatFry%d.png", n), kMeatInBowl[n - 1],
                                         1, 1, kMeatInBowlZ[n - 1]);
        meat->setVisible(false);
        _bowlMeat[size_t(n - 1)] = meat;
    }
    // Added last among the z 0 children, so it covers the rice, the tomato and the first meat
    // piece.
    _bowlRim = createSprite(_bowl, "PokeBowl_BowlUp.png", kRiceInBowl, 1, 1, 0);

    eng::Sprite* plate = addToolPlate(kPlateAway, 0);
    plate->setFlippedX(true);
    _plateMeat = createSprite(plate, kMeatPicture, kMeatOnPlate, 1, 1, 0);
    _plateTomato = createSprite(plate, kPlateTomatoPicture, kTomatoOnPlate, 1, 1, 0);
    _plateTomato->setVisible(false);
    // The copy belongs to the layer, not the plate, so that it can travel to the bowl. Its start
    // position is a plate coordinate and does not matter: the copy stays hidden until
    // dragPlateItem places it under the finger.
    _looseMeat = createSprite(this, kMeatPicture, kMeatOnPlate, 1, 1, kCopyZ);
    _looseMeat->setVisible(false);
    _looseTomato = createSprite(this, kTomatoPicture, kTomatoOnPlate, 1, 1, kCopyZ);
    _looseTomato->setVisible(false);

    _egg = createSprite(this, kEggPictures[0], kEggAway, 1, 1, 0);
    for (int n = 1; n <= 2; ++n) {
        eng::Sprite* shell =
            createSprite(this, formatText("PokeBowl_EggPart%d.png", n), kShellAt[n - 1], 1, 1, 0);
        shell->setVisible(false);
        _shell[size_t(n - 1)] = shell;
    }
    // Both halves use one picture; the left one is mirrored.
    _halfLeft = createSprite(this, "PokeBowl_EggCutPart.png", kLeftHalfAt, 1, 1, kHalfZ);
    _halfLeft->setFlippedX(true);
    _halfLeft->setVisible(false);
    _halfRight = createSprite(this, "PokeBowl_EggCutPart.png", kRightHalfAt, 1, 1, kHalfZ);
    _halfRight->setVisible(false);
    _carriedEgg = createSprite(this, "ready_boil_egg.png", kEggAt, 1, 1, kCarriedZ);
    _carriedEgg->setVisible(false);
    _guide = KnifeSwipe::createGuide(this, kGuideAt, kGuideScale, true);
    _knife.build(this, _background, KnifeSwipe::kGuideZ);

    _bowl->runAction(
        eng::Sequence::create({eng::DelayTime::create(kArrivalDelay), eng::MoveTo::create(kSlide, kBowlAt)}));
    plate->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kArrivalDelay), eng::MoveTo::create(kSlide, plateStop())}));
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kPlateHintFrom, kPlateHintTo, 0, kFirstHintDelay, kHintScale, kHintForever);
    schedule(&ScreenBase::viewScale);
    finishFrame();
    return true;
}

// ---- Touches ----

bool PokeBowl_Decoration::onTouchBegan(eng::Touch* touch) {
    recordTouch(touch);
    const eng::Vec2 at = layerPoint(touch);
    // The plate's items are its children, so they are tested in plate space, while the egg and its
    // halves are tested in layer space.
    const eng::Vec2 onPlate = pointIn(getToolPlate(), touch);
    for (int which : {kMeat, kTomato}) {
        if (!canPick(plateItem(which), onPlate, true)) continue;
        playTapSound();
        _dragged = which;
    }
    // Opacity 255 means not yet peeled, so the taps stop counting once tapEgg has set 254. The egg
    // can be tapped while it is still sliding in, since its current box is tested.
    if (_egg->getOpacity() == 255 && _egg->getBoundingBox().containsPoint(at)) tapEgg();
    // The peeled egg waits for the knife: every touch starts a new stroke (the second tap's own too).
    if (_egg->getOpacity() == 254) {
        _knife.begin(at, true);
        _guide->setVisible(true);
    }
    // Visibility is the gate here: the halves appear only in cutEgg and stay hidden after the
    // drop, so they cannot be picked up a second time. The touch that makes the cut cannot carry
    // them either, because the drag flag is set only when a touch begins.
    if (_halfLeft->isVisible() &&
        (_halfLeft->getBoundingBox().containsPoint(at) || _halfRight->getBoundingBox().containsPoint(at))) {
        playTapSound();
        _halvesDrag = true;
    }
    return true;
}

void PokeBowl_Decoration::onTouchMoved(eng::Touch* touch) {
    recordTouch(touch);
    const eng::Vec2 at = layerPoint(touch);
    if (_dragged != kNothing) dragPlateItem(at);
    if (_egg->getOpacity() == 254) {
        _knife.follow(at);
        hidePanel();
    }
    // Follow runs before this test, so the stroke is judged with the current point already passed
    // to the knife.
    if (_knife.strokeDown(_guide, at, kCutStroke)) cutEgg();
    if (_halvesDrag) dragHalves(at);
}

void PokeBowl_Decoration::onTouchEnded(eng::Touch* touch) {
    recordTouch(touch);
    // Reached with an item still set only if it never met the bowl; a drop clears _dragged first,
    // which keeps the used item from reappearing on the plate.
    if (_dragged != kNothing) {
        plateItem(_dragged)->setVisible(true);
        looseCopy(_dragged)->setVisible(false);
        _dragged = kNothing;
    }
    if (_halvesDrag) {
        // The halves show again where they lie.
        _halfLeft->setVisible(true);
        _halfRight->setVisible(true);
        _carriedEgg->setVisible(false);
        _halvesDrag = false;
    }
    showPanel();
}

// ---- The plate's meat and tomato ----

void PokeBowl_Decoration::dragPlateItem(const eng::Vec2& at) {
    eng::Sprite* copy = looseCopy(_dragged);
    plateItem(_dragged)->setVisible(false);
    copy->setVisible(true);
    copy->setPosition(at + kCopyLift);
    hidePanel();
    // Both boxes are in layer space because copy and bowl are children of the layer. The drop
    // happens on the first overlapping move, while the finger is still down.
    if (!copy->getBoundingBox().intersectsRect(_bowl->getBoundingBox())) return;
    if (_dragged == kMeat)
        meatIn();
    else
        tomatoIn();
}

void PokeBowl_Decoration::meatIn() {
    showPanel();
    playEffectOnce(kDropSound);
    // Marks the meat as used. It was already hidden by the drag and stays so, because clearing
    // _dragged below skips the restore in onTouchEnded.
    _plateMeat->setOpacity(254);
    _looseMeat->setVisible(false);
    // One drag fills in both meat pieces.
    for (eng::Sprite* meat : _bowlMeat) meat->setVisible(true);
    Hand_Indication* hint = getHint();
    if (hint) {
        hint->HideHand();
        // The plate's trip takes 0.5 + 0.7 + 0.7 = 1.9 s, so a 2.0 s delay starts this hint just
        // after the tomato has arrived.
        hint->OneWayMove(kPlateHintFrom, kPlateHintTo, 0, kMeatHintDelay, kHintScale, kHintForever);
    }
    // The plate goes out of view and comes back with the tomato.
    getToolPlate()->runAction(eng::Sequence::create({
        // The tomato is switched on between the two moves, while the plate is out of view, so the
        // player does not see it pop up.
        eng::DelayTime::create(kPlateWait),
        eng::MoveTo::create(kSlide, kPlateAway),
        eng::CallFunc::create([this] { _plateTomato->setVisible(true); }),
        eng::MoveTo::create(kSlide, plateStop()),
    }));
    if (hint) hint->Particle(_bowl->getPosition(), 0, false);
    appriciation();
    _dragged = kNothing;
}

void PokeBowl_Decoration::tomatoIn() {
    showPanel();
    _plateTomato->setOpacity(254);
    _looseTomato->setVisible(false);
    _bowlTomato->setVisible(true);
    playEffectOnce(kDropSound);
    // The plate leaves for good.
    getToolPlate()->runAction(
        eng::Sequence::create({eng::DelayTime::create(kPlateWait), eng::MoveTo::create(kSlide, kPlateAway)}));
    Hand_Indication* hint = getHint();
    if (hint) hint->Particle(_bowl->getPosition(), 0, false);
    appriciation();
    _dragged = kNothing;
    if (hint) {
        hint->HideHand();
        hint->Tap_Effect(kEggHint, 0, kEggHintDelay, kHintScale, kHintForever, 0, kTapDy);
    }
    // The egg is at its place 0.5 + 0.7 = 1.2 s after the drop.
    _egg->runAction(
        eng::Sequence::create({eng::DelayTime::create(kEggWait), eng::MoveTo::create(kSlide, kEggAt)}));
}

// ---- The egg ----

void PokeBowl_Decoration::tapEgg() {
    playTapSound();
    ++_eggTaps;
    Touch_Disable();
    // Touches are off for kTapLock after each tap, so quick double taps cannot skip the
    // half-peeled picture.
    scheduleOnce(&ScreenBase::Touch_Enable, kTapLock);
    Hand_Indication* hint = getHint();
    if (_eggTaps < kPeelTaps) {
        _shell[0]->setVisible(true);
        _egg->setTexture(kEggPictures[1]);
        if (hint) {
            hint->HideHand();
            hint->Tap_Effect(_egg->getPosition(), 0, kPeelHintDelay, kHintScale, kHintForever, 0, kTapDy);
        }
        return;
    }
    _shell[1]->setVisible(true);
    _egg->setTexture(kEggPictures[2]);
    // Peeled: 254 ends the tapping and opens the knife stage. onTouchBegan tests for it right
    // after this call, so the same touch already begins a stroke and shows the guide.
    _egg->setOpacity(254);
    _eggTaps = 0;
    if (hint) hint->HideHand();
}

void PokeBowl_Decoration::cutEgg() {
    showPanel();
    // 253 matches neither the tap test nor the knife test, which closes both stages for good.
    _egg->setOpacity(253);
    _knife.accept();
    _knife.useStroke();
    _guide->setVisible(false);
    _egg->setVisible(false);
    for (auto [half, side] : {std::pair{_halfLeft, -1.0f}, std::pair{_halfRight, 1.0f}}) {
        half->setVisible(true);
        // The left half goes from x 236 to 216 and the right from 270 to 290. The turn by 0
        // degrees only fills 0.3 s as a pause, so the whole motion lasts 0.9 s.
        half->runAction(eng::Sequence::create({
            eng::MoveBy::create(kHalfStep, {side * kHalfSlide, 0}),
            eng::RotateBy::create(kHalfStep, 0),
            eng::RotateTo::create(kHalfStep, side * kHalfTurn),
        }));
    }
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kHalvesHintFrom, kHalvesHintTo, 0, kHalvesHintDelay, kHintScale, kHintForever);
}

// ---- The halves ----

void PokeBowl_Decoration::dragHalves(const eng::Vec2& at) {
    _halfLeft->setVisible(false);
    _halfRight->setVisible(false);
    _carriedEgg->setVisible(true);
    _carriedEgg->setPosition(at);
    hidePanel();
    // The opacity check lets the drop count once, since halvesIn sets 254.
    if (_carriedEgg->getOpacity() == 255 &&
        _carriedEgg->getBoundingBox().intersectsRect(_bowl->getBoundingBox()))
        halvesIn();
}

void PokeBowl_Decoration::halvesIn() {
    showPanel();
    playEffectOnce(kDropSound);
    Hand_Indication* hint = getHint();
    if (hint) hint->HideHand();
    _carriedEgg->setOpacity(254);
    _carriedEgg->setVisible(false);
    _bowlEgg->setVisible(true);
    if (hint) hint->Particle(_bowl->getPosition(), 0, false);
    appriciation();
    // Without this, releasing the finger would show the two halves on the board again although the
    // egg is in the bowl.
    _halvesDrag = false;
    // The bowl is gone after 0.7 + 0.7 = 1.4 s, so the burst at 1.0 s plays while it is leaving.
    _bowl->runAction(
        eng::Sequence::create({eng::DelayTime::create(kBowlWait), eng::MoveTo::create(kSlide, kBowlAway)}));
    if (hint) hint->Particle({kEndBurstX, kEndBurstY}, kEndBurstDelay, true);
    scheduleOnce(&CookingStepFrame::ReplaceScene, kPopDelay);
}
