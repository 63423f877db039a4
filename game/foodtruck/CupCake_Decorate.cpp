/*
 * Runs a drag-and-drop scene that keeps its fill state in the sprites themselves: opacity 255
 * marks a free place, 254 a filled one. A touch sets a stage's drag flag, each move hands the
 * finger's position to one drag method, and that method looks for a free place under the carried
 * sprite. A hit marks the place, clears the flag and counts the drop; a stage's third drop sends
 * its props away and brings in the next stage's, or ends the scene. No variable names the current
 * stage: the order comes from which props have slid into reach.
 */
#include "game/foodtruck/CupCake_Decorate.h"

#include "engine/core/actions.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

using eng::Vec2;

// Row n - 1 serves number n. The cake and bottle columns go by the item's number, the cup, pouring
// and drip columns by the cup place's, and the two numbers can differ within one drop.
const std::array<CupCake_Decorate::PlaceRow, CupCake_Decorate::kPlaces> CupCake_Decorate::kPlaceRows = {{
    {{70, 141}, {191, 162}, {539, 267}, {333, 368}, {410, 345}},
    {{227, 146}, {106, 99}, {642, 316}, {496, 368}, {250, 345}},
    {{153, 87}, {280, 100}, {735, 263}, {418, 307}, {336, 285}},
}};

namespace {

// The bottles wait this far right of their homes before the cream stage and leave this far after it.
constexpr Vec2 kBottlesWaiting{900, 0}, kBottlesGone{1000, 0};
// Things that leave to the right move by these (design units).
constexpr Vec2 kTrayLeaves{800, 0}, kBowlLeaves{1000, 0}, kDishToMiddle{200, 0};
// Seconds: the dish's and the tray's entries; a bottle's slide; the pour's length.
constexpr float kDishDelay = 0.5f, kTrayDelay = 1.0f, kEntrySlide = 0.7f, kBottleSlide = 0.6f, kPour = 1.0f;
// Seconds: the n-th bottle's wait before it slides (n times this); the leaving tray's and bowls' wait.
constexpr float kBottleStagger = 0.4f, kLeaveDelay = 0.4f;
// The hint hand's scale and repeat count (-2: practically without end).
constexpr float kHintScale = 0.6f;
constexpr int kHintTimes = -2;
// A poured bottle tilts this far (degrees).
constexpr float kPourTilt = -90.0f;

const char* const kToppingBowls[2] = {"CupCake_DecorateBowl1.png", "CupCake_DecorateBowl2.png"};
const char* const kToppings[2] = {"CupCake_DecorateItem1.png", "CupCake_DecorateItem2.png"};

}  // namespace

bool CupCake_Decorate::init() {
    if (!initFrame(CupCake_Decorate_hint, CupCake_Decorate_Setting)) return false;
    addBackground("Pizza_BreadMacking_BG.png");
    _dish = createSprite(this, "CupCake_Dish.png", kDishStart, 1, 1, 0);
    _tray = createSprite(this, "QV_CC_cake_tray.png", kTrayStart, 1, 1, 0);
    for (int n = 1; n <= kPlaces; ++n) {
        const PlaceRow& row = kPlaceRows[size_t(n - 1)];
        Place& p = _places[size_t(n - 1)];
        p.cup = createSprite(_dish, formatText("CupCake_Cup%d.png", n), row.cupOnDish, 1, 1, 0);
        p.cup->setVisible(false);
        p.cake = createSprite(_tray, "CupCake_Inside.png", row.cakeOnTray, 1, 1, 0);
        // The carried copy is a child of the layer, not of the tray, so it can be set straight to
        // the finger's layer position; lift() replaces the {0, 0} given here.
        p.cakeUse = createSprite(this, formatText("CupCake_CupUse%d.png", n), {0, 0}, 1, 1, 0);
        p.cakeUse->setVisible(false);
        // Cream and toppings are children of the cup, so they travel with it and the dish. They
        // start at scale 0 instead of hidden, and a drop only has to scale them up.
        p.cream = createSprite(p.cup, formatText("CupCake_CupCream%d.png", n), kCreamOnCup, 0, 0, 0);
        for (int kind = 1; kind <= 2; ++kind)
            p.topping[size_t(kind - 1)] = createSprite(p.cup, kToppings[kind - 1], kToppingOnCup, 0, 0, 0);
        // Bottle 1 has its home at x 539, so it starts at 539 + 900 = 1439, out of reach until
        // slideBottles() brings it in.
        p.bottle = createSprite(this, formatText("CupCake_Bottle%d.png", n), row.bottleHome + kBottlesWaiting,
                                1, 1, 0);
        p.bottleUse = createSprite(this, formatText("CupCake_BottleUse%d.png", n), row.bottleHome, 1, 1, 0);
        p.bottleUse->setVisible(false);
        p.drip = createSprite(this, formatText("CupCake_BottleDrop%d.png", n), row.dripAt, 1, 1, 0);
        p.drip->setVisible(false);
    }
    for (int kind = 1; kind <= 2; ++kind)
        _bowls[size_t(kind - 1)] = createSprite(this, kToppingBowls[kind - 1], kBowlStart, 1, 1, 0);
    for (int kind = 1; kind <= 2; ++kind) {
        _toppingUses[size_t(kind - 1)] = createSprite(this, kToppings[kind - 1], kBowlStart, 1, 1, 0);
        _toppingUses[size_t(kind - 1)]->setVisible(false);
    }

    // The dish waits 0.5 s and slides for 0.7 s, coming to rest at 1.2 s; the tray follows at 1.0
    // + 0.7 = 1.7 s.
    _dish->runAction(
        eng::Sequence::create({eng::DelayTime::create(kDishDelay),
                               eng::EaseBackIn::create(eng::MoveTo::create(kEntrySlide, kDishPlace))}));
    _tray->runAction(
        eng::Sequence::create({eng::DelayTime::create(kTrayDelay),
                               eng::EaseBackIn::create(eng::MoveTo::create(kEntrySlide, kTrayPlace))}));
    glideHint({696, 311}, {329, 238}, 1.0f);
    finishFrame();
    return true;
}

eng::Rect CupCake_Decorate::targetBox(const eng::Node* place) const {
    return itemDragRect(place);
}

void CupCake_Decorate::glideHint(const Vec2& from, const Vec2& to, float delay) {
    if (Hand_Indication* hint = getHint()) hint->OneWayMove(from, to, 0, delay, kHintScale, kHintTimes);
}

void CupCake_Decorate::praiseAt(const eng::Node* node) {
    // Cups are placed in dish space and cream in cup space, so the burst takes its centre from the
    // layer-space box, not from the node's own position.
    const eng::Rect box = targetBox(node);
    if (Hand_Indication* hint = getHint()) hint->Particle({box.getMidX(), box.getMidY()}, 0.0f, false);
    appriciation();
}

// ---- Touches ----

bool CupCake_Decorate::onTouchBegan(eng::Touch* touch) {
    recordTouch(touch);
    const Vec2 at = layerPoint(touch);
    // The cakes are children of the tray and are tested in tray space; the bottles and bowls
    // belong to the layer and are tested with the layer point.
    const Vec2 onTray = pointIn(_tray, touch);
    // The loop runs on after a match, so where two cakes lie under the finger the higher number
    // ends up as the dragged one.
    for (int n = 1; n <= kPlaces; ++n) {
        const Place& p = _places[size_t(n - 1)];
        if (canPick(p.cake, onTray)) {
            playTapSound();
            // A second finger takes the drag over: the cake the first one lifted goes back in its place.
            if (_dragging[kCakes] && _draggedCake != n)
                putBack(_places[size_t(_draggedCake - 1)].cake, _places[size_t(_draggedCake - 1)].cakeUse);
            _dragging[kCakes] = true;
            _draggedCake = n;
        } else if (canPick(p.bottle, at)) {
            playTapSound();
            if (_dragging[kCreams] && _draggedBottle != n)
                putBack(_places[size_t(_draggedBottle - 1)].bottle,
                        _places[size_t(_draggedBottle - 1)].bottleUse);
            _dragging[kCreams] = true;
            _draggedBottle = n;
        }
    }
    // The bowls keep no state: they can be touched while they stand on the screen.
    if (_bowls[0]->getBoundingBox().containsPoint(at)) {
        playTapSound();
        _dragging[kFirstTopping] = true;
    } else if (_bowls[1]->getBoundingBox().containsPoint(at)) {
        playTapSound();
        _dragging[kSecondTopping] = true;
    }
    return true;
}

void CupCake_Decorate::onTouchMoved(eng::Touch* touch) {
    recordTouch(touch);
    const Vec2 at = layerPoint(touch);
    // One drag is served per move, the earliest stage first. A flag left set would therefore hold
    // back the later stages' drags, which is why each drop clears its own.
    if (_dragging[kCakes])
        dragCake(at);
    else if (_dragging[kCreams])
        dragBottle(at);
    else if (_dragging[kFirstTopping])
        dragTopping(1, at);
    else if (_dragging[kSecondTopping])
        dragTopping(2, at);
}

void CupCake_Decorate::onTouchEnded(eng::Touch* touch) {
    recordTouch(touch);
    if (_dragging[kCakes]) {
        // The number outlives its drag and starts at 0, so it may be used as an index only under
        // the flag, which onTouchBegan sets together with a number from 1 to 3.
        const Place& p = _places[size_t(_draggedCake - 1)];
        putBack(p.cake, p.cakeUse);
        _dragging[kCakes] = false;
    } else if (_dragging[kCreams]) {
        const Place& p = _places[size_t(_draggedBottle - 1)];
        putBack(p.bottle, p.bottleUse);
        _dragging[kCreams] = false;
    } else if (_dragging[kFirstTopping]) {
        // Nothing else to restore: the bowl stayed visible during the drag, unlike a lifted cake
        // or bottle.
        _toppingUses[0]->setVisible(false);
        _dragging[kFirstTopping] = false;
    } else if (_dragging[kSecondTopping]) {
        _toppingUses[1]->setVisible(false);
        _dragging[kSecondTopping] = false;
    }
}

// ---- The drags ----

void CupCake_Decorate::lift(eng::Sprite* item, eng::Sprite* use, const Vec2& at) {
    item->setVisible(false);
    use->setVisible(true);
    use->setPosition(at + kUseOffset);
    use->setLocalZOrder(kCarriedZ);
}

void CupCake_Decorate::putBack(eng::Sprite* item, eng::Sprite* use) {
    // Swapping visibility is enough, because a drag moves the carried copy and never the item
    // itself.
    item->setVisible(true);
    use->setVisible(false);
}

void CupCake_Decorate::slideBottles(const Vec2& fromHome) {
    // Bottle 1 starts after 0.4 s, bottle 2 after 0.8 s and bottle 3 after 1.2 s, so the last one
    // arrives at 1.8 s. The targets are absolute, counted from the homes, so it doesn't matter
    // where a bottle stands when the slide begins.
    for (int n = 1; n <= kPlaces; ++n)
        _places[size_t(n - 1)].bottle->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kBottleStagger * float(n)),
             eng::MoveTo::create(kBottleSlide, kPlaceRows[size_t(n - 1)].bottleHome + fromHome)}));
}

void CupCake_Decorate::dragCake(const Vec2& at) {
    Place& dragged = _places[size_t(_draggedCake - 1)];
    lift(dragged.cake, dragged.cakeUse, at);
    // The lowest-numbered free place that the copy touches wins, and the return after it keeps one
    // move from filling two places.
    for (int n = 1; n <= kPlaces; ++n) {
        eng::Sprite* cup = _places[size_t(n - 1)].cup;
        if (cup->getOpacity() != 255 || !targetBox(cup).intersectsRect(dragged.cakeUse->getBoundingBox()))
            continue;
        if (Hand_Indication* hint = getHint()) hint->HideHand();
        dragged.cakeUse->setVisible(false);
        // What lands is the dragged cake's own cup.
        cup->setVisible(true);
        cup->setTexture(formatText("CupCake_Cup%d.png", _draggedCake));
        // Closes this place to the other cakes; the change from 255 is too small to see.
        cup->setOpacity(254);
        dragged.cake->setOpacity(254);
        praiseAt(cup);
        _dragging[kCakes] = false;
        playEffectOnce(kDropSound);
        // Counted before the comparison, so the third cake itself triggers the change of props.
        if (++_drops[kCakes] == kPlaces) {
            _tray->runAction(eng::Sequence::create(
                {eng::DelayTime::create(kLeaveDelay), eng::MoveBy::create(kEntrySlide, kTrayLeaves)}));
            glideHint({638, 305}, {414, 330}, 1.4f);
            slideBottles({0, 0});
        }
        return;
    }
}

void CupCake_Decorate::dragBottle(const Vec2& at) {
    Place& dragged = _places[size_t(_draggedBottle - 1)];
    lift(dragged.bottle, dragged.bottleUse, at);
    for (int n = 1; n <= kPlaces; ++n) {
        Place& target = _places[size_t(n - 1)];
        eng::Sprite* cream = target.cream;
        if (cream->getOpacity() != 255 ||
            !targetBox(cream).intersectsRect(dragged.bottleUse->getBoundingBox()))
            continue;
        playEffectOnce("color paint.mp3");
        if (Hand_Indication* hint = getHint()) hint->HideHand();
        dragged.bottleUse->setRotation(kPourTilt);
        // The point belongs to the place hit, not to the bottle: bottle 1 over place 3 pours from
        // {418, 307}.
        dragged.bottleUse->setPosition(kPlaceRows[size_t(n - 1)].pouringPoint);
        // The tilted copy hides and the standing bottle shows after the same 1 s wait, so the two
        // change places when the pour ends.
        dragged.bottleUse->runAction(
            eng::Sequence::create({eng::DelayTime::create(kPour), eng::Hide::create()}));
        dragged.bottle->runAction(
            eng::Sequence::create({eng::DelayTime::create(kPour), eng::Show::create()}));
        // The drip takes the bottle's colour and stays hidden.
        target.drip->setTexture(formatText("CupCake_BottleDrop%d.png", _draggedBottle));
        target.drip->runAction(eng::Sequence::create({eng::DelayTime::create(kPour), eng::Hide::create()}));
        playEffectOnce(kDropSound);
        cream->setTexture(formatText("CupCake_CupCream%d.png", _draggedBottle));
        cream->runAction(eng::ScaleTo::create(kPour, 1));
        // Set at once, though the cream takes 1 s to grow, so a second bottle can't pour into this
        // place meanwhile.
        cream->setOpacity(254);
        dragged.bottle->setOpacity(254);
        praiseAt(cream);
        _dragging[kCreams] = false;
        if (++_drops[kCreams] == kPlaces) {
            slideBottles(kBottlesGone);
            glideHint({651, 272}, {331, 279}, 2.5f);
            // The last bottle is gone 1.2 + 0.6 = 1.8 s after this drop, so a bowl that starts at
            // 2.0 s doesn't cross it.
            _bowls[0]->runAction(eng::Sequence::create(
                {eng::DelayTime::create(2.0f), eng::MoveTo::create(kEntrySlide, kBowlPlace)}));
        }
        return;
    }
}

void CupCake_Decorate::dragTopping(int kind, const Vec2& at) {
    const int stage = kind == 1 ? kFirstTopping : kSecondTopping;
    eng::Sprite* use = _toppingUses[size_t(kind - 1)];
    eng::Sprite* bowl = _bowls[size_t(kind - 1)];
    use->setVisible(true);
    use->setPosition(at + kUseOffset);
    for (int n = 1; n <= kPlaces; ++n) {
        // Each place has a separate sprite and opacity for each kind, so a first topping leaves
        // the place free for the second.
        eng::Sprite* topping = _places[size_t(n - 1)].topping[size_t(kind - 1)];
        if (topping->getOpacity() != 255 || !targetBox(topping).intersectsRect(use->getBoundingBox()))
            continue;
        playEffectOnce(kDropSound);
        if (Hand_Indication* hint = getHint()) hint->HideHand();
        topping->setOpacity(254);
        use->setVisible(false);
        use->setPosition(bowl->getPosition());
        topping->setScale(1);
        praiseAt(topping);
        _dragging[size_t(stage)] = false;
        // Until the third drop the bowl stays where it is, ready to be touched again for the next
        // place.
        if (++_drops[size_t(stage)] < kPlaces) return;
        bowl->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kLeaveDelay), eng::MoveBy::create(kEntrySlide, kBowlLeaves)}));
        if (kind == 1) {
            // The second bowl sets off at 0.6 s while the first is still leaving (0.4 s to 1.1 s),
            // and stands in the same spot at 1.3 s.
            _bowls[1]->runAction(eng::Sequence::create(
                {eng::DelayTime::create(0.6f), eng::MoveTo::create(kEntrySlide, kBowlPlace)}));
            glideHint({651, 272}, {331, 279}, 0.7f);
        } else {
            // The move runs from 1.0 s to 1.6 s, starting with the big burst and ending before the
            // pop at 2.0 s.
            _dish->runAction(eng::Sequence::create(
                {eng::DelayTime::create(1.0f), eng::MoveBy::create(0.6f, kDishToMiddle)}));
            finishStep(kPopDelay, kBurstDelay);
        }
        return;
    }
}
