/*
 * Runs a drag-and-drop scene in two phases on top of CookingStepFrame: fries go from the tool
 * plate into a bowl, then five parts go one by one onto a burger. init() lays out the sprites and
 * registers the tools, whose onDrop callbacks drive the rest. friesInBowl() brings the first part
 * through changeTool(); partOnBurger() counts drops in _stacked, swaps the plate part for its twin
 * on the burger and brings the next. The fifth drop sends plate and burger away and ends the step.
 */
#include "game/foodtruck/Burger_Macking.h"

#include "engine/core/actions.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

namespace {

constexpr int kPlateZ = 5, kBowlZ = 3, kFriesZ = 3;
const eng::Vec2 kFriesAt{140, 158};
// The bowl waits off the left edge; the fries and its rim lie at one place in it.
const eng::Vec2 kBowlStart{-800, 399};
const eng::Vec2 kInBowl{97, 127};
// The bowl is in place 0.7 + 0.7 = 1.4 s after the build. The leave delay counts from the fries'
// drop; for fries that land during the slide-in it outlasts the rest of the slide, so the two
// moves do not overlap.
constexpr float kBowlArrivalDelay = 0.7f, kBowlSlide = 0.7f, kBowlLeaveDelay = 1.0f;
constexpr float kPlateArrivalDelay = 0.6f, kPlateChangeAfterFries = 1.0f, kPlateChangeAfterPart = 0.6f;
// Plate part k's place on the tool plate (index k - 1) and its scale.
const eng::Vec2 kPlatePartAt[Burger_Macking::kParts] = {
    {139, 166}, {145, 162}, {144, 160}, {137, 159}, {149, 166}};
constexpr float kPlatePartScale = 0.9f;
// A stacked part hops once; the finished burger leaves to the right.
constexpr float kHopTime = 0.6f, kHopHeight = 15.0f;
// Together 2.0 s, equal to the frame's default kEndDelay: a longer exit would be cut off by the
// pop.
constexpr float kBurgerLeaveDelay = 1.0f, kBurgerLeaveTime = 1.0f;
// A position for the whole burger layer. The parts stand at x 542 inside it, so they end at x
// 2042.
const eng::Vec2 kBurgerGone{1500, 0};

constexpr float kHintScale = 0.6f;
constexpr int kHintForever = -2;
const eng::Vec2 kFirstHintFrom{836, 663}, kFirstHintTo{166, 407};
constexpr float kFirstHintDelay = 0.6f;
constexpr float kBurgerHintFromX = 836.0f, kBurgerHintFromY = 663.0f;
const eng::Vec2 kBurgerHintTo{542, 302};
constexpr float kBurgerHintDelay = 2.0f;

}  // namespace

eng::Scene* Burger_Macking::createScene() {
    return sceneWith<Burger_Macking>();
}

bool Burger_Macking::init() {
    if (!initFrame(Burger_Macking_hint, Burger_Macking_Setting)) return false;
    addBackground("VagitableCutting_BG.png");
    // Comes before the fries and the plate parts, which become its children and are placed in its
    // space.
    addToolPlate({kPlateHomeX, kPlateHomeY}, kPlateZ);
    _fries = createSprite(getToolPlate(), "PotatoCutting_PotatoPlat.png", kFriesAt, 1, 1, kFriesZ);
    _bowl = createSprite(this, "FrenchFryBowl.png", kBowlStart, 1, 1, kBowlZ);
    _bowlFries = createSprite(_bowl, "FrenchFry_PotatoInside.png", kInBowl, 1, 1, kBowlZ);
    if (_bowlFries) _bowlFries->setVisible(false);
    createSprite(_bowl, "FrenchFryBowlUp.png", kInBowl, 1, 1, kBowlZ);

    _burgerLayer = eng::Layer::create();
    if (_burgerLayer) addChild(_burgerLayer, 0);
    const eng::Vec2 burgerAt(kBurgerX, kBurgerY);
    for (int k = 1; k <= kParts; ++k) {
        eng::Sprite* part =
            createSprite(_burgerLayer, formatText("BurgerView_BurgerItem%d.png", k), burgerAt, 1, 1, 0);
        if (part) {
            part->setVisible(false);
            part->setOpacity(254);
        }
        _burgerParts[size_t(k - 1)] = part;
    }
    for (int k = 1; k <= kParts; ++k) {
        eng::Sprite* part = createSprite(getToolPlate(), formatText("BurgerView_PlateItem%d.png", k),
                                         kPlatePartAt[k - 1], kPlatePartScale, kPlatePartScale, 0);
        if (part) part->setVisible(false);
        _plateParts[size_t(k - 1)] = part;
    }
    // The invisible stacking target, behind the background.
    _stackTarget = createSprite(this, "CloseNormal.png", burgerAt, 1, 1, -1);

    Tool fries;
    fries.item = _fries;
    fries.target = _bowl;
    fries.onDrop = [this] { friesInBowl(); };
    addTool(fries);
    // The fries are tool 1, so part k is tool k + 1. addTool() takes the item's present position
    // as its home, so the parts must already lie in place.
    for (int k = 1; k <= kParts; ++k) {
        Tool part;
        part.item = _plateParts[size_t(k - 1)];
        // The drop zone is this sprite's bounding box, so its picture's size decides how close a
        // part must come.
        part.target = _stackTarget;
        // Without this a touch could pick a part that is still hidden, because the pick otherwise
        // tests just opacity and box.
        part.mustBeVisible = true;
        part.onDrop = [this] { partOnBurger(); };
        addTool(part);
    }

    slideToolPlateIn(kPlateArrivalDelay);
    if (_bowl)
        _bowl->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kBowlArrivalDelay), eng::MoveTo::create(kBowlSlide, {kBowlX, kBowlY})}));
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kFirstHintFrom, kFirstHintTo, 0, kFirstHintDelay, kHintScale, kHintForever);
    finishFrame();
    return true;
}

void Burger_Macking::Burger_hint() {
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove({kBurgerHintFromX + edgeOffset(), kBurgerHintFromY}, kBurgerHintTo, 0,
                         kBurgerHintDelay, kHintScale, kHintForever);
}

void Burger_Macking::friesInBowl() {
    // The frame has played the drop, shown the panel, hidden the hand and used the fries up.
    _fries->setVisible(false);
    if (_bowlFries) _bowlFries->setVisible(true);
    _bowl->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kBowlLeaveDelay), eng::MoveTo::create(kBowlSlide, kBowlStart)}));
    if (Hand_Indication* hint = getHint()) hint->Particle(_bowl->getPosition(), 0.0f, false);
    appriciation();
    // Counted from the drop, the plate leaves at 1.0 s, is out at 1.7 s, receives part 1 there and
    // is home again at 2.9 s.
    changeTool(kPlateChangeAfterFries, [this] {
        if (_plateParts[0]) _plateParts[0]->setVisible(true);
    });
    Burger_hint();
}

// Does not learn which tool was dropped. The count stands for it, which holds as long as the plate
// shows one part at a time, in order.
void Burger_Macking::partOnBurger() {
    if (_stacked >= kParts) return;
    ++_stacked;
    const size_t n = size_t(_stacked - 1);
    if (eng::Sprite* part = _burgerParts[n]) {
        part->setVisible(true);
        part->runAction(eng::JumpBy::create(kHopTime, {0, 0}, kHopHeight, 1));
    }
    if (_plateParts[n]) _plateParts[n]->setVisible(false);
    if (Hand_Indication* hint = getHint()) hint->Particle({kBurgerX, kBurgerY}, 0.0f, false);
    appriciation();
    if (_stacked < kParts) {
        // Hide first, then start the new hint; the other way round would hide the hand just asked
        // for.
        if (Hand_Indication* hint = getHint()) hint->HideHand();
        Burger_hint();
        const size_t next = n + 1;
        // Captures next by value, since the callback runs 1.3 s later. After the first drop n is 0
        // and next is 1, which is plate part 2.
        changeTool(kPlateChangeAfterPart, [this, next] {
            if (_plateParts[next]) _plateParts[next]->setVisible(true);
        });
        return;
    }
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    slideToolPlateOut(kPlateChangeAfterPart);
    if (_burgerLayer)
        _burgerLayer->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kBurgerLeaveDelay), eng::MoveTo::create(kBurgerLeaveTime, kBurgerGone)}));
    finishStep();
}
