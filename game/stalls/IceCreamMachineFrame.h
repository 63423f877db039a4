#pragma once
// What the two ice-cream machine scenes (the soft-serve machine and the ice-gola crusher) share: the settings
// panel and hint layer each builds over its own content, the end of their build step, and their done button,
// which waits translucent until the machine's work is made and pops the machine when tapped. Both scenes are
// pushed over the cone stall and hand nothing back: the stall carries on once the machine has popped.
#include <cstdint>

#include "engine/base/geometry.h"

namespace eng {
class Layer;
class Node;
class Sprite;
}  // namespace eng

class Hand_Indication;
class RZ_Setting_Panel;

// Local z orders of the hint layer and the settings panel over a machine's content.
constexpr int kMachineHintZ = 1000;
constexpr int kMachinePanelZ = 1010;
// How far a machine moves its settings panel down from where the panel builds itself (design units).
constexpr float kMachinePanelDrop = 140.0f;
// The done button's opacities: waiting (translucent, not tappable), ready, tapped.
constexpr uint8_t kMachineDoneWaiting = 150;
constexpr uint8_t kMachineDoneReady = 255;
constexpr uint8_t kMachineDoneTapped = 254;

// The head of a machine's build step: how_open := 1, then the settings panel added at kMachinePanelZ,
// published in panelSlot and moved kMachinePanelDrop down, then the hint layer added at kMachineHintZ and
// published in hintSlot. A layer that fails its build is left out and its slot holds nullptr.
void buildMachineLayers(eng::Layer* machine, RZ_Setting_Panel*& panelSlot, Hand_Indication*& hintSlot);

// Where the done button stands (design units): x 962 at the right edge, y 589. On the wide-screen profile the
// machine's layer is squeezed to 0.8 in x, so the button moves I5Width further right to stay at the edge; on
// 4:3 nothing squeezes and x 962 keeps it inside the 1024-unit width, where the child can reach it.
eng::Vec2 machineDonePosition();
// The done button ("QV_IC_cone_done.png") added to the machine at z 0, waiting.
eng::Sprite* createMachineDoneButton(eng::Node* machine);
// The done tap: "tap button.mp3", the button's actions stopped, opacity kMachineDoneTapped, scale 1, and the
// running scene (the machine) popped at this frame's scene step.
void tapMachineDone(eng::Sprite* done);

// The end of a machine's build step: the layer's anchor at (0.5, 1), squeezed to 0.8 in x on the wide-screen
// profile, the banner rule (viewGetScale) and the rewarded-video listener cleared.
void finishMachineBuild(eng::Layer* machine);
