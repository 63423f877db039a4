/*
 * Runs each order as a cycle of timed actions on the nodes, with no update method. The constructor
 * fills in the positions; the skeletons and bubbles must then be built before an entry can show
 * anything. An entry draws the order into the bubble's item, and the hit and order tests read it
 * back from there. After a serve, leaving comes first and turning over second, and the turnover's
 * timer calls the entry again, which closes the cycle.
 */
#include "game/stalls/SweetCustomers.h"

#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/shared/CustomerOutfit.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

const std::array<Color3B, 5> kCandyColours = {
    Color3B(255, 255, 255), Color3B(255, 9, 0),   Color3B(255, 155, 17),
    Color3B(51, 44, 243),   Color3B(74, 231, 43),
};

namespace {

constexpr const char* kBubblePicture = "ThinkingPopup.png";
constexpr const char* kStickPicture = "CottonCandy_CandyStick.png";
constexpr float kCandyItemScale = 0.5f;
constexpr int kShapes = 4;
constexpr int kColours = 4;
constexpr int kKinds = 2;

const Vec2 kLeftBubble(414, 639);
const Vec2 kRightBubble(580, 639);
const Vec2 kCottonPlace1Stand(280, 220), kCottonPlace1Away(-270, 220);
const Vec2 kRightStand(720, 220), kRightAway(1500, 220);

// The remainder is taken unsigned, before the cast to int, so a large random value cannot turn
// negative. With count 4, a random 7 gives 1 + 3 = 4. The count must be above zero.
int draw(int count) {
    return 1 + int(Random::get().arc4random() % uint32_t(count));
}

SkeletonAnimation* customerSkeleton(const char* stem, const Vec2& parked) {
    SkeletonAnimation* skeleton =
        SkeletonAnimation::createWithFile(std::string(stem) + ".json", std::string(stem) + ".atlas", 1.0f);
    skeleton->setPosition(parked);
    skeleton->setToSetupPose();
    skeleton->clearTracks();
    // Idle loops on track 0, the same track on which leave() queues the cheer, so the cheer
    // follows the idle instead of mixing with it.
    skeleton->setAnimation(0, "Idle", true);
    skeleton->setScale(SweetCustomers::kSkeletonScale);
    return skeleton;
}

}  // namespace

SweetCustomers::SweetCustomers(Stall stall) : _stall(stall) {
    // The array counts from 0 and places count from 1, so _places[0] is place 1.
    Place& one = _places[0];
    Place& two = _places[1];
    if (stall == Stall::CottonCandy) {
        one.stand = kCottonPlace1Stand;
        one.away = kCottonPlace1Away;
        one.bubbleAt = kLeftBubble;
        one.flipped = true;
        one.itemAt = Vec2(70, 122);
        one.stickAt = Vec2(70, 63);
        two.stand = kRightStand;
        two.away = kRightAway;
        two.bubbleAt = kRightBubble;
        two.itemAt = Vec2(48, 122);
        two.stickAt = Vec2(48, 63);
    } else {
        one.stand = kRightStand;
        one.away = kRightAway;
        one.bubbleAt = kRightBubble;
        one.itemAt = Vec2(48, 78);
        // The second bubble is built and hit-tested but never grows and has no customer.
        two.stand = kRightStand;
        two.away = kRightAway;
        two.bubbleAt = kLeftBubble;
        two.flipped = true;
        two.itemAt = Vec2(72, 76);
    }
}

const SweetCustomers::Place& SweetCustomers::at(int place) const {
    // A place out of range falls back to place 1, so the reference is always valid. Methods that
    // must refuse such a place call valid() themselves.
    return _places[size_t(valid(place) ? place - 1 : 0)];
}

SweetCustomers::Place& SweetCustomers::at(int place) {
    return _places[size_t(valid(place) ? place - 1 : 0)];
}

void SweetCustomers::addSkeletons(Node* layer) {
    const bool candy = _stall == Stall::CottonCandy;
    // The girl's parking side depends on the stall: she comes from the left for cotton candy, but
    // at the popcorn stall both customers share the right side.
    _girl = customerSkeleton("GirlDance", candy ? kCottonPlace1Away : kRightAway);
    _boy = customerSkeleton("Boy", kRightAway);
    layer->addChild(_girl, 0);
    layer->addChild(_boy, 0);
}

void SweetCustomers::addBubbles(Node* layer) {
    for (Place& p : _places) {
        // Scale 0 hides the bubble together with its item and stick, which are its children and
        // grow with it.
        p.bubble = createSprite(layer, kBubblePicture, p.bubbleAt, 0.0f, 0.0f, 0);
        p.bubble->setFlippedX(p.flipped);
        if (_stall == Stall::CottonCandy) {
            createSprite(p.bubble, kStickPicture, p.stickAt, 1.0f, 1.0f, 0);
            p.item = createSprite(p.bubble, formatText("CottonCandy_CandyShape%d.png", draw(kShapes)),
                                  p.itemAt, kCandyItemScale, kCandyItemScale, 1);
        } else {
            p.item = createSprite(p.bubble, formatText("Popcorn_PopupItem%d.png", draw(kKinds)), p.itemAt,
                                  1.0f, 1.0f, 0);
        }
        // The return timer runs on a node of its own, so that counting the node's actions tells
        // about the turnover alone and not about the bubble growing or shrinking.
        p.guard = Node::create();
        layer->addChild(p.guard, 0);
    }
}

SkeletonAnimation* SweetCustomers::skeleton(int place) const {
    // Before the first popcorn entry _customer is 0, which selects the girl here.
    if (_stall == Stall::Popcorn) return place == 1 ? (_customer == 2 ? _boy : _girl) : nullptr;
    return place == 1 ? _girl : place == 2 ? _boy : nullptr;
}

void SweetCustomers::enter(int place) {
    if (!valid(place) || (_stall == Stall::Popcorn && place != 1)) return;
    Place& p = at(place);
    if (!p.bubble) return;
    if (_stall == Stall::CottonCandy) {
        _lastShape = draw(kShapes);
        _lastColour = draw(kColours);
        p.item->setTexture(formatText("CottonCandy_CandyShape%d.png", _lastShape));
        // The name differs from the picture: shape 3 shows "CottonCandy_CandyShape3.png" but is
        // named "Shape_3.png", and sameName() compares with the latter. For popcorn the two are
        // equal.
        p.item->setName(formatText("Shape_%d.png", _lastShape));
        p.item->setColor(kCandyColours[size_t(_lastColour)]);
    } else {
        _lastKind = draw(kKinds);
        const std::string picture = formatText("Popcorn_PopupItem%d.png", _lastKind);
        p.item->setTexture(picture);
        p.item->setName(picture);
        _secondKind = 1 + int(Random::get().arc4random() & 1u);
        // This must be drawn before skeleton() is called below, because the draw decides who walks
        // in. leave() later relies on the same value to send that customer away.
        _customer = draw(2);
    }
    if (SkeletonAnimation* walker = skeleton(place)) {
        // Drops a walk that is still pending or running, so two moves do not pull the node towards
        // different places.
        walker->stopAllActions();
        walker->runAction(
            Sequence::create({DelayTime::create(kWalkDelay), MoveTo::create(kWalkSeconds, p.stand)}));
    }
    if (_stall == Stall::CottonCandy) p.bubble->setTag(_lastShape);
    // The walk ends 1.0 + 1.0 = 2.0 s after the entry and the growth starts at 3.0 s, so the
    // customer stands at the counter for a second before the order appears.
    p.bubble->runAction(
        Sequence::create({DelayTime::create(kBubbleDelay), ScaleTo::create(kBubbleGrowSeconds, 1.0f)}));
}

void SweetCustomers::leave(int place) {
    const int served = _stall == Stall::Popcorn ? 1 : place;
    SkeletonAnimation* walker = skeleton(served);
    if (!walker) return;
    walker->addAnimation(0, "Full_Happy", false, 0.0f);
    walker->runAction(
        Sequence::create({DelayTime::create(kExitDelay), MoveTo::create(kWalkSeconds, at(served).away)}));
}

void SweetCustomers::dress() {
    dressPlain(_girl, CustomerKind::Girl);
    dressPlain(_boy, CustomerKind::Boy);
}

// The timer's callback holds a bare this pointer, so the object must outlive the guard's running
// action. Each call starts another timer, and each timer brings one entry.
void SweetCustomers::turnOver(int place) {
    if (!valid(place)) return;
    Place& p = at(place);
    if (!p.bubble) return;
    p.bubble->runAction(ScaleTo::create(kBubbleShrinkSeconds, 0.0f));
    // The walk out was started just before on the skeleton, so in the frame where both end the walk out
    // finishes first and the new entry starts from the exit place.
    p.guard->runAction(Sequence::create(
        {DelayTime::create(kReturnDelay), CallFunc::create([this, place] { enter(place); })}));
}

bool SweetCustomers::isTurningOver(int place) const {
    const Node* guard = at(place).guard;
    // Without the valid() test, a place such as 9 would report the state of place 1, because at()
    // falls back to it.
    return valid(place) && guard && guard->getNumberOfRunningActions() > 0;
}

bool SweetCustomers::candyReaches(int place, const Rect& candyBox) const {
    const Sprite* b = at(place).bubble;
    if (!valid(place) || !b) return false;
    const Rect box = b->getBoundingBox();
    // The midpoint is used as a corner, so the square reaches right and up: a bubble centred on
    // (414, 639) is hit within x 414 to 434 and y 639 to 659.
    return Rect(box.getMidX(), box.getMidY(), kCandySquare, kCandySquare).intersectsRect(candyBox);
}

bool SweetCustomers::bucketReaches(int place, const Rect& bucketBox) const {
    const Sprite* b = at(place).bubble;
    if (!valid(place) || !b) return false;
    // Unlike the candy test, this one uses the bubble's whole box, so the target grows and shrinks
    // with the bubble's scale.
    return Rect(bucketBox.getMidX(), bucketBox.getMidY(), kBucketRectWidth, kBucketRectHeight)
        .intersectsRect(b->getBoundingBox());
}

bool SweetCustomers::sameColour(int place, const Color3B& colour) const {
    const Sprite* i = at(place).item;
    return valid(place) && i && i->getColor() == colour;
}

bool SweetCustomers::sameName(int place, const std::string& name) const {
    const Sprite* i = at(place).item;
    return valid(place) && i && i->getName() == name;
}
