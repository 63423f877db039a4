#pragma once
// Small helpers every scene uses instead of talking to the engine directly: a placed and scaled sprite in one
// call, the banner shrink of a scene's layer, short squash and wobble effects, a delayed particle burst and a
// hit test across coordinate spaces. They keep no state: each effect runs its actions on the node it is
// given, so the effect stops when the node goes away. A `times` count is handed to the engine's repeat as
// unsigned, so -1 repeats practically for ever.
#include <functional>
#include <string>

#include "engine/base/geometry.h"

namespace eng {
class Menu;
class MenuItemImage;
class Node;
class ParticleSystem;
class Ref;
class Sprite;
}  // namespace eng

// A sprite of `file` at `position` (design units, in the parent's space), scaled, added to `parent` at local
// z order `z`; owned by the parent. nullptr (one log line) without a parent.
eng::Sprite* createSprite(eng::Node* parent, std::string file, const eng::Vec2& position, float scaleX,
                          float scaleY, int z);

// A menu at `position` holding one item at scale 1 that shows `picture` normal and selected and calls
// `action` when chosen; the item is handed back in `item`. The caller adds the menu where it belongs.
eng::Menu* oneItemMenu(const std::string& picture, const eng::Vec2& position, eng::MenuItemImage*& item,
                       std::function<void(eng::Ref*)> action);

// Applies the banner rule (AppDelegate::GetBannerHeight) to a scene's layer now and then every second for
// as long as the layer lives; the layer shrinks once, at the first check after the banner has a height.
void viewGetScale(eng::Node* node);

// After `delay` seconds, `times` squash pulses: 0.3 s to (sx + 0.1, sy - 0.1), 0.3 s back to (sx, sy), with
// (sx, sy) the node's scale at the call.
void Jelly_effect(eng::Node* node, float delay, int times);
// As Jelly_effect, shrinking to (sx - 0.1, sy - 0.1) on each pulse.
void Scale_In_out(eng::Node* node, float delay, int times);
// After `delay` seconds a grey flash: 0.2 s tint to (150, 150, 150), 0.1 s pause, 0.2 s back to white.
void Tint_Effect(eng::Node* node, float delay);
// After `delay` seconds, `times` swings of 1 s each to r + 10 and r - 10 degrees (r the rotation at the
// call); the node stays at r - 10 at the end.
void Rotation_of_Sprite(eng::Node* node, float delay, int times);
// A particle system from `file`, stopped at once, placed at `position` in `parent` at z order `z`; after
// `delay` seconds it restarts and plays "tool_particle.mp3" (sound 1) or "cheer sound.mp3" (sound 2), no
// sound for other values. It stays a child of the parent. nullptr (one log line) without a parent.
eng::ParticleSystem* Particle_Use(eng::Node* parent, const std::string& file, float delay,
                                  const eng::Vec2& position, int z, int sound);
// Whether `point` (in `space`'s coordinates) lies in `item`'s box, edges included. A child of `space` is
// tested with its real bounding box; any other item with a box of its unscaled content size centred on its
// position converted into `space`, whatever its anchor, scale or rotation.
bool Object_Touch(const eng::Node* space, const eng::Node* item, const eng::Vec2& point);
