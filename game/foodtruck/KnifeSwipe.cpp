/*
 * Turns finger movement into accepted knife cuts. A touch begin stores the start point, moves drag
 * the trail along, and the stroke tests measure the finger against that start. When one passes,
 * the caller reports the cut through accept, whose delay on the cooldown node makes the next tests
 * fail until it ends. Without a cooldown node no stroke passes.
 */
#include "game/foodtruck/KnifeSwipe.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/effects/motion_streak.h"
#include "engine/media/sprite.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

const char* const KnifeSwipe::kTrailPicture = "streak_edited.png";
const char* const KnifeSwipe::kSlicePointPicture = "SlicePoint.png";
const char* const KnifeSwipe::kGuidePicture = "Juice_Cutting_indication.png";
const char* const KnifeSwipe::kArrowPicture = "CuttingArrow.png";
const char* const KnifeSwipe::kCutSound = "KnifeCut.mp3";

void KnifeSwipe::build(eng::Node* layer, eng::Node* cooldownNode, int trailZ) {
    _cooldown = cooldownNode;
    if (!layer) return;
    const eng::Size win = eng::Director::get().getWinSize();
    _slicePoint = createSprite(layer, kSlicePointPicture, {win.width / 2.0f, win.height / 2.0f},
                               win.width / 1024.0f, win.height / 768.0f, kSlicePointZ);
    if (_slicePoint) _slicePoint->setColor(eng::Color3B(0, 0, 0));
    _trail = eng::MotionStreak::create(kTrailFade, kTrailMinSegment, kTrailWidth, eng::Color3B(255, 255, 255),
                                       kTrailPicture);
    if (_trail) layer->addChild(_trail, trailZ);
}

eng::Sprite* KnifeSwipe::createGuide(eng::Node* parent, const eng::Vec2& position, float scale, bool hidden) {
    eng::Sprite* guide = createSprite(parent, kGuidePicture, position, scale, scale, kGuideZ);
    if (!guide) return nullptr;
    guide->setVisible(!hidden);
    const eng::Vec2 arrowHome(kArrowX, kArrowY);
    if (eng::Sprite* arrow = createSprite(guide, kArrowPicture, arrowHome, 1.0f, 1.0f, kArrowZ)) {
        // MoveBy is relative, so Place must bring the arrow back before each repeat: it glides
        // from y 204 to 4 and jumps to 204, where without Place it would sink 200 lower every
        // round.
        arrow->runAction(eng::RepeatForever::create(eng::Sequence::create({
            eng::MoveBy::create(kArrowGlideTime, {0.0f, -kArrowGlide}),
            eng::Place::create(arrowHome),
        })));
    }
    return guide;
}

void KnifeSwipe::begin(const eng::Vec2& finger, bool trail) {
    _start = finger;
    if (!trail) return;
    if (_trail) {
        // Forgetting the old points before the jump keeps a streak from being drawn from the last
        // touch's end to the new finger.
        _trail->reset();
        _trail->setPosition(finger);
    }
    if (_slicePoint) _slicePoint->setPosition(finger);
}

void KnifeSwipe::follow(const eng::Vec2& finger) {
    if (_trail) _trail->setPosition(finger);
    if (_slicePoint) _slicePoint->setPosition(finger);
}

// Counts every action running on the node, not just the delay from accept, so anything else
// animated there blocks cuts too.
bool KnifeSwipe::isCoolingDown() const {
    return !_cooldown || _cooldown->getNumberOfRunningActions() > 0;
}

bool KnifeSwipe::fingerInGuide(const eng::Node* guide, const eng::Vec2& finger, bool guideMustShow) const {
    if (!guide || (guideMustShow && !guide->isVisible())) return false;
    return guide->getBoundingBox().containsPoint(finger);
}

// With a start y of 400 and a stroke of 50, a finger at y 350 cuts and one at 351 does not.
bool KnifeSwipe::strokeDown(const eng::Node* guide, const eng::Vec2& finger, float stroke,
                            bool guideMustShow) const {
    return fingerInGuide(guide, finger, guideMustShow) && !isCoolingDown() && _start.y - finger.y >= stroke;
}

bool KnifeSwipe::strokeRight(const eng::Node* guide, const eng::Vec2& finger, float stroke) const {
    return fingerInGuide(guide, finger, true) && !isCoolingDown() && finger.x - _start.x >= stroke;
}

void KnifeSwipe::accept(const char* sound) {
    if (_cooldown) _cooldown->runAction(eng::DelayTime::create(kCooldown));
    if (sound) playEffectOnce(sound);
}
