/*
 * Builds sprites, menus and particle systems in one call, runs short effects on nodes and tests
 * touches. The effects read the node's scale or rotation at the call and build absolute target
 * values from it, then queue a delay and the repeated motion as one action on that node. A missing
 * node or parent makes a helper return without doing anything, with a log line where something
 * would have been created.
 */
#include "game/shared/SpriteHelpers.h"

#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/core/node.h"
#include "engine/effects/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/ui/menu.h"
#include "game/app/AppDelegate.h"
#include "game/shared/ScreenHelpers.h"

namespace {

// `times` pulses between (toX, toY) and the scale the node has now, after a delay.
void pulse(eng::Node* node, float delay, int times, float toX, float toY) {
    // Read now and not after the delay, so a scale set while the delay runs is undone by the first
    // pulse, which returns to these values.
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    eng::Action* once =
        eng::Sequence::create({eng::ScaleTo::create(0.3f, toX, toY), eng::ScaleTo::create(0.3f, sx, sy)});
    // One pulse takes 0.6 s, so a delay of 1 and 3 times end after 2.8 s.
    node->runAction(eng::Sequence::create(
        {eng::DelayTime::create(delay), eng::Repeat::create(once, static_cast<unsigned>(times))}));
}

}  // namespace

eng::Sprite* createSprite(eng::Node* parent, std::string file, const eng::Vec2& position, float scaleX,
                          float scaleY, int z) {
    if (!parent) {
        ENG_LOGW("sprite", "createSprite(%s): no parent given; the sprite is not made", file.c_str());
        return nullptr;
    }
    eng::Sprite* sprite = eng::Sprite::create(file);
    sprite->setPosition(position);
    sprite->setScaleX(scaleX);
    sprite->setScaleY(scaleY);
    parent->addChild(sprite, z);
    return sprite;
}

eng::Menu* oneItemMenu(const std::string& picture, const eng::Vec2& position, eng::MenuItemImage*& item,
                       std::function<void(eng::Ref*)> action) {
    // The same picture serves both states, so pressing the item does not change its look. The item
    // keeps its own position, and the menu is what gets placed.
    item = eng::MenuItemImage::create(picture, picture, std::move(action));
    item->setScale(1.0f);
    eng::Menu* menu = eng::Menu::create({item});
    menu->setPosition(position);
    return menu;
}

void viewGetScale(eng::Node* node) {
    if (!node) return;
    // The first check runs at once because the loop below begins with its one-second wait.
    AppDelegate::GetBannerHeight(node);
    // The call holds a bare node pointer; that works because the action runs on this same node and
    // ends with it.
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::DelayTime::create(1.0f),
                               eng::CallFunc::create([node] { AppDelegate::GetBannerHeight(node); })})));
}

void Jelly_effect(eng::Node* node, float delay, int times) {
    if (!node) return;
    // The step is absolute, not a share of the scale: 1.0 pulses to 1.1 by 0.9, while 0.5 pulses
    // to 0.6 by 0.4, a much stronger squash.
    pulse(node, delay, times, node->getScaleX() + 0.1f, node->getScaleY() - 0.1f);
}

void Scale_In_out(eng::Node* node, float delay, int times) {
    if (!node) return;
    pulse(node, delay, times, node->getScaleX() - 0.1f, node->getScaleY() - 0.1f);
}

void Tint_Effect(eng::Node* node, float delay) {
    if (!node) return;
    // The flash ends at full white, so a tint the node had before is not restored.
    node->runAction(
        eng::Sequence::create({eng::DelayTime::create(delay), eng::TintTo::create(0.2f, 150, 150, 150),
                               eng::DelayTime::create(0.1f), eng::TintTo::create(0.2f, 255, 255, 255)}));
}

void Rotation_of_Sprite(eng::Node* node, float delay, int times) {
    if (!node) return;
    // Fixed at the call, so the swings do not drift: with r = 30 they run between 40 and 20,
    // however many there are.
    const float r = node->getRotation();
    eng::Action* swing = eng::Sequence::create(
        {eng::RotateTo::create(1.0f, r + 10.0f), eng::RotateTo::create(1.0f, r - 10.0f)});
    node->runAction(eng::Sequence::create(
        {eng::DelayTime::create(delay), eng::Repeat::create(swing, static_cast<unsigned>(times))}));
}

eng::ParticleSystem* Particle_Use(eng::Node* parent, const std::string& file, float delay,
                                  const eng::Vec2& position, int z, int sound) {
    if (!parent) {
        ENG_LOGW("particle", "Particle_Use(%s): no parent given; no particles are made", file.c_str());
        return nullptr;
    }
    eng::ParticleSystem* particles = eng::ParticleSystem::create(file);
    // Stopped before it joins the parent, so nothing is emitted until resetSystem restarts it
    // after the delay.
    particles->stopSystem();
    particles->setPosition(position);
    parent->addChild(particles, z);
    // The burst's call runs on the system itself, so it dies with it.
    particles->runAction(
        eng::Sequence::create({eng::DelayTime::create(delay), eng::CallFunc::create([particles, sound] {
                                   particles->resetSystem();
                                   if (sound == 1)
                                       playEffectOnce("tool_particle.mp3");
                                   else if (sound == 2)
                                       playEffectOnce("cheer sound.mp3");
                               })}));
    return particles;
}

bool Object_Touch(const eng::Node* space, const eng::Node* item, const eng::Vec2& point) {
    if (!space || !item) return false;
    // A child's bounding box is already in its parent's coordinates, which are those of the point,
    // so no conversion is needed.
    if (item->getParent() == space) return item->getBoundingBox().containsPoint(point);
    const eng::Node* parent = item->getParent();
    // The position of an item without a parent is taken as a world position as it stands.
    const eng::Vec2 world = parent ? parent->convertToWorldSpace(item->getPosition()) : item->getPosition();
    const eng::Vec2 p = space->convertToNodeSpace(world);
    const eng::Size size = item->getContentSize();
    // The box is built around the centre: an item of 40 by 20 at (100, 100) covers 80 to 120
    // across and 90 to 110 up.
    const eng::Rect box(p.x - size.width / 2, p.y - size.height / 2, size.width, size.height);
    return box.containsPoint(point);
}
