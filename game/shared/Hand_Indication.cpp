/*
 * Shows players where to touch, with a hand, an arrow and two rings, and plays particle bursts.
 * init() makes the four sprites once, transparent and parked, and it must have run before any hint
 * is called. A hint places its sprite and gives it one action sequence that begins with the delay;
 * most sequences end by hiding and parking the sprite again. The Hide methods cut a hint short,
 * also one still waiting in its delay. Bursts work apart from this: each call builds a new
 * particle system, and the layer itself runs the delay.
 */
#include "game/shared/Hand_Indication.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/effects/particle_system.h"
#include "engine/media/sprite.h"
#include "game/shared/ScreenHelpers.h"

using namespace eng;

namespace {

const Vec2 kParkedAt(Hand_Indication::kParked, Hand_Indication::kParked);

// An instant that sets the sprite's opacity (the engine has no "opacity at once" action).
Action* opacityNow(Sprite* sprite, uint8_t opacity) {
    // Holds a bare pointer, so use it in an action run by that same sprite, as every hint here
    // does.
    return CallFunc::create([sprite, opacity] { sprite->setOpacity(opacity); });
}

}  // namespace

Scene* Hand_Indication::createScene() {
    return sceneWith<Hand_Indication>();
}

// Mean of the two stretch factors against 1024 x 768, or 768 x 1024 when the window is taller than
// wide. A 2048 x 768 window gives (2 + 1) / 2 = 1.5. Hints use this one factor on both axes, so
// their pictures keep their proportions.
float Hand_Indication::screenFactor() {
    const Size win = Director::get().getWinSize();
    if (win.width >= win.height) return (win.width / 1024.0f + win.height / 768.0f) / 2.0f;
    return (win.width / 768.0f + win.height / 1024.0f) / 2.0f;
}

bool Hand_Indication::init() {
    if (!Layer::init()) return false;
    const Size win = Director::get().getWinSize();
    const float sx = win.width / 1024.0f, sy = win.height / 768.0f;

    auto make = [&](const char* picture, const Vec2& anchor, float scale) {
        Sprite* sprite = Sprite::create(picture);
        sprite->setAnchorPoint(anchor);
        sprite->setScaleX(scale * sx);
        sprite->setScaleY(scale * sy);
        sprite->setOpacity(0);
        sprite->setPosition(kParkedAt);
        addChild(sprite, 0);
        return sprite;
    };
    // The hand's anchor is its fingertip: top edge, 30 % in from the left; the arrow stands on its foot.
    _hand = make("Hand_Indication.png", Vec2(0.3f, 1.0f), 0.0f);
    _ring1 = make("Round_indication.png", Vec2(0.5f, 0.5f), 1.0f);
    // Starts at scale 0, and ringPulse sets no starting scale, so the first pulse of this ring
    // grows from nothing while the first ring starts at its screen size.
    _ring2 = make("Round_indication.png", Vec2(0.5f, 0.5f), 0.0f);
    _arrow = make("arrow.png", Vec2(0.5f, 0.0f), 0.0f);

    eng::listenTouches(this, &Hand_Indication::onTouchesBegan, &Hand_Indication::onTouchesMoved,
                       &Hand_Indication::onTouchesEnded);
    return true;
}

// Replaces the separate x and y scales from init() with one. Opacity is left alone: the action
// sequence decides when the sprite appears.
void Hand_Indication::setUp(Sprite* sprite, const Vec2& position, int angle, float scale) {
    sprite->setPosition(position);
    sprite->setRotation(float(angle));
    sprite->setScale(screenFactor() * scale);
}

void Hand_Indication::OneWayMove(const Vec2& from, const Vec2& to, int angle, float delay, float scale,
                                 int times) {
    setUp(_hand, from, angle, scale);
    // One round takes 1.5 s. It has to end back at the start, or the next round would glide from
    // the goal to the goal. With a delay of 2 and 3 rounds the hint lasts 2 + 3 * 1.5 = 6.5 s.
    Action* round = Sequence::create(
        {opacityNow(_hand, 255), MoveTo::create(1.0f, to), FadeTo::create(0.5f, 0), Place::create(from)});
    // The count is cast to unsigned here and in the other hints, so it must not be negative: -1
    // would turn into a huge number of rounds.
    _hand->runAction(Sequence::create({DelayTime::create(delay), Repeat::create(round, unsigned(times)),
                                       opacityNow(_hand, 0), Place::create(kParkedAt)}));
}

void Hand_Indication::Blink(const Vec2& position, int angle, float delay, float scale, int times) {
    // Without this an earlier sequence would go on moving the hand, and its last steps would hide
    // and park it in the middle of the blinking.
    _hand->stopAllActions();
    setUp(_hand, position, angle, scale);
    // Half a second in and half a second out, so times is also the length in seconds.
    Action* round = Sequence::create({FadeTo::create(0.5f, 255), FadeTo::create(0.5f, 0)});
    _hand->runAction(Sequence::create({DelayTime::create(delay), Repeat::create(round, unsigned(times)),
                                       opacityNow(_hand, 0), Place::create(kParkedAt)}));
}

void Hand_Indication::Tap_Effect(const Vec2& position, int angle, float delay, float scale, int times, int dx,
                                 int dy) {
    _hand->stopAllActions();
    _hand->setPosition(position);
    // Stopping the actions leaves the opacity as it was, so a hand still visible would otherwise
    // show during the delay.
    _hand->setOpacity(0);
    _hand->setRotation(float(angle));
    _hand->setScale(screenFactor() * scale);
    const Vec2 by{float(dx), float(dy)};
    // Two quick taps and a rest, 0.9 s in all. Each move is undone by its opposite, so the hand
    // doesn't drift however many rounds run.
    Action* round = Sequence::create({MoveBy::create(0.1f, by), MoveBy::create(0.1f, Vec2(-by.x, -by.y)),
                                      MoveBy::create(0.1f, by), MoveBy::create(0.1f, Vec2(-by.x, -by.y)),
                                      DelayTime::create(0.5f)});
    // Unlike the other hand hints, this one has no closing steps: after the last round the hand
    // stays visible at its place until HideHand or another hint takes it.
    _hand->runAction(Sequence::create(
        {DelayTime::create(delay), opacityNow(_hand, 255), Repeat::create(round, unsigned(times))}));
}

void Hand_Indication::HideHand() {
    // Stop first: a sequence left running could show or move the hand again after the two lines
    // below.
    _hand->stopAllActions();
    _hand->setOpacity(0);
    _hand->setPosition(kParkedAt);
}

void Hand_Indication::ArrowHint(const Vec2& position, int angle, float delay, float scale, int times) {
    _arrow->stopAllActions();
    setUp(_arrow, position, angle, scale);
    // A jump by (0, 0) lands where it began: two hops, 5 units high, in half a second. Four rounds
    // take 2 s.
    Action* hop = JumpBy::create(0.5f, Vec2(0, 0), 5.0f, 2);
    _arrow->runAction(Sequence::create({DelayTime::create(delay), FadeTo::create(0.1f, 255),
                                        Repeat::create(hop, unsigned(times)), opacityNow(_arrow, 0),
                                        Place::create(kParkedAt)}));
}

void Hand_Indication::HideArrow() {
    _arrow->stopAllActions();
    _arrow->setOpacity(0);
    _arrow->setPosition(kParkedAt);
}

void Hand_Indication::ringPulse(Sprite* ring, const Vec2& position, float delay, int times) {
    ring->setPosition(position);
    const float f = screenFactor();
    // Swings between 110 % and 90 % of the screen factor in 0.8 s; a factor of 1.5 gives 1.65 and
    // 1.35. ScaleTo begins from the present scale, so rounds join without a jump.
    Action* round = Sequence::create({ScaleTo::create(0.4f, f * 1.1f), ScaleTo::create(0.4f, f * 0.9f)});
    ring->runAction(Sequence::create({DelayTime::create(delay), FadeTo::create(0.1f, 255),
                                      Repeat::create(round, unsigned(times)), opacityNow(ring, 0),
                                      Place::create(kParkedAt)}));
}

void Hand_Indication::Round1Indi1(const Vec2& position, float delay, int times) {
    ringPulse(_ring1, position, delay, times);
}

void Hand_Indication::HideRound1() {
    _ring1->stopAllActions();
    _ring1->setOpacity(0);
    _ring1->setPosition(kParkedAt);
}

// Has a ring of its own, so two places can be marked at once and each hidden separately.
void Hand_Indication::Round1Indi2(const Vec2& position, float delay, int times) {
    ringPulse(_ring2, position, delay, times);
}

void Hand_Indication::HideRound2() {
    _ring2->stopAllActions();
    _ring2->setOpacity(0);
    _ring2->setPosition(kParkedAt);
}

// The sound name is kept as a bare pointer until the delay is over, so pass a string that lives
// that long, such as a literal; nullptr means no sound. The layer runs the delay, so the Hide
// methods don't cancel a burst.
void Hand_Indication::burst(const char* file, const char* sound, const Vec2& position, float delay,
                            bool big) {
    ParticleSystem* system = ParticleSystem::create(file);
    system->setScale(screenFactor());
    system->setPosition(position);
    // Holds the particles back during the delay; resetSystem in the callback starts them.
    system->stopSystem();
    // Scenes call this at every finished step: a burst that has run out leaves the layer.
    system->setAutoRemoveOnFinish(true);
    addChild(system);
    (big ? _bigBurst : _smallBurst) = system;
    // The burst restarts whichever system the member names when the delay is over, as a later call may
    // have replaced it meanwhile; one that has finished and left comes back for it.
    runAction(Sequence::create({DelayTime::create(delay), CallFunc::create([this, sound, big] {
                                    ParticleSystem* current = (big ? _bigBurst : _smallBurst).get();
                                    // The parent test keeps a system that is still on the layer
                                    // from being added a second time.
                                    if (current && current->getParent() != this) addChild(current);
                                    if (current) current->resetSystem();
                                    if (sound) playEffectOnce(sound);
                                })}));
}

// The flag picks the member as well as the files, so a small burst never takes the place of a big
// one that is still waiting.
void Hand_Indication::Particle(const Vec2& position, float delay, bool big) {
    if (big)
        burst("fallingstar.plist", "ending particle.mp3", position, delay, true);
    else
        burst("toolComplete.plist", "tool_particle.mp3", position, delay, false);
}

void Hand_Indication::Toy_Machine(const Vec2& position, float delay, bool flag) {
    (void)flag;
    // Shares the small burst's member with Particle. If a small Particle is still in its delay
    // when this is called, its callback plays its own sound but restarts this newer system.
    burst("Toy_Add_particle.plist", nullptr, position, delay, false);
}

void Hand_Indication::TowWayMove(const Vec2& a, const Vec2& b, int angle, float delay, float scale,
                                 int times) {
    setUp(_hand, a, angle, scale);
    // Ends where it began, so rounds join smoothly, 2 s each. The hand isn't faded between them,
    // which is why its opacity is set once, outside the repeat.
    Action* round = Sequence::create({MoveTo::create(1.0f, b), MoveTo::create(1.0f, a)});
    _hand->runAction(Sequence::create({DelayTime::create(delay), opacityNow(_hand, 255),
                                       Repeat::create(round, unsigned(times)), opacityNow(_hand, 0),
                                       Place::create(kParkedAt)}));
}

void Hand_Indication::TowMove(const Vec2& a, const Vec2& b, const Vec2& c, int angle, float delay,
                              float scale, int times) {
    setUp(_hand, a, angle, scale);
    // Each round fades the hand out, so the opacity must be set again inside the round. The jump
    // back to a happens unseen; a round lasts 2.5 s.
    Action* round = Sequence::create({opacityNow(_hand, 255), MoveTo::create(1.0f, b),
                                      MoveTo::create(1.0f, c), FadeTo::create(0.5f, 0), Place::create(a)});
    _hand->runAction(Sequence::create({DelayTime::create(delay), Repeat::create(round, unsigned(times)),
                                       opacityNow(_hand, 0), Place::create(kParkedAt)}));
}

// Gives a factor that only shrinks, at most 1. Only the longer side is held to its limit, and a
// square picture goes by its height. A 400 x 200 picture with a maxWidth of 200 gives 0.5; the two
// hundreds cancel out.
float Hand_Indication::rescaleImage(const Sprite* sprite, float maxWidth, float maxHeight) const {
    const Size& size = sprite->getContentSize();
    if (size.width > size.height)
        return size.width > maxWidth ? maxWidth * 100.0f / size.width / 100.0f : 1.0f;
    return size.height > maxHeight ? maxHeight * 100.0f / size.height / 100.0f : 1.0f;
}

// The three touch handlers only record the latest position in this layer's coordinates; none of
// the hints above reads it.
bool Hand_Indication::onTouchesBegan(Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    return true;
}

void Hand_Indication::onTouchesMoved(Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

void Hand_Indication::onTouchesEnded(Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}
