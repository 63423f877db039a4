#pragma once
// Small steps the food stalls share: a delayed action, a looping sound stopped by its kept id, and the image
// buttons of their popups. They keep no state of their own.
#include <string>

#include "engine/base/geometry.h"

namespace eng {
class Action;
class ImageButton;
class Node;
}  // namespace eng

// Runs `action` on `node` after `delay` seconds (a sequence of a delay and the action).
void runAfter(eng::Node* node, float delay, eng::Action* action);
// Stops the looping effect whose id is kept in `id` and clears `id`; nothing for 0 (no loop playing).
void stopLoop(unsigned& id);
// A popup button showing `picture` (no pressed or disabled picture) at `position`, scaled, tagged and added
// to `parent` at z order `z`.
eng::ImageButton* popupButton(eng::Node* parent, const std::string& picture, const eng::Vec2& position,
                              int tag, float scale, int z = 0);
