#pragma once
// Small steps the sweet stalls share: their three shared layers, the settings panel shown and hidden around a
// drag, a delayed action, a looping sound stopped by its kept id, the image buttons of their popups and the
// payment of a refill through the insert-coin scene.
#include <string>

#include "engine/base/geometry.h"

namespace eng {
class Action;
class ImageButton;
class Node;
}  // namespace eng

class CoinManage;
class Hand_Indication;
class RZ_Setting_Panel;

// A sweet stall's hint layer (z 50), wallet (z 60) and settings panel (z 70), each created, written into its
// per-scene pointer and added to `stall`. A layer whose build fails is nullptr in both places.
struct StallLayers {
    Hand_Indication* hint = nullptr;
    CoinManage* wallet = nullptr;
    RZ_Setting_Panel* panel = nullptr;
};
StallLayers addSweetStallLayers(eng::Node* stall, Hand_Indication*& hintSlot, CoinManage*& walletSlot,
                                RZ_Setting_Panel*& panelSlot);

// Shows or hides the settings panel's gear and fan buttons (nothing without a panel).
void showSettingPanel(RZ_Setting_Panel* panel, bool shown);

// Runs `action` on `node` after `delay` seconds (a sequence of a delay and the action).
void runAfter(eng::Node* node, float delay, eng::Action* action);
// Stops the looping effect whose id is kept in `id` and clears `id`; nothing for 0 (no loop playing).
void stopLoop(unsigned& id);
// A popup button showing `picture` (no pressed or disabled picture) at `position`, scaled, tagged and added
// to `parent` at z order `z`.
eng::ImageButton* popupButton(eng::Node* parent, const std::string& picture, const eng::Vec2& position,
                              int tag, float scale, int z = 0);

// One ingredient box of a refill popup: its button, the fill that shows once it is paid, its coin, and
// whether the child has paid for it since the popup was last closed.
struct RefillBox {
    eng::ImageButton* button = nullptr;
    eng::Node* fill = nullptr;
    eng::Node* coin = nullptr;
    bool paid = false;
};
// Seconds from the payment's push to the fill showing (the push's 1.0 s fade, then 0.3 s after the return).
constexpr float kRefillShowDelay = 1.3f;
// The child pays for a shown box that is not paid yet: it is marked paid and the insert-coin scene is pushed
// (1.0 s fade, no balance test: it takes 5 coins only when the wallet holds them); 1.3 s later the fill
// shows, the coin hides and a small burst plays at the button. The delays stand still while the insert-coin
// scene covers the stall, so they end 0.3 s after the child is back; the mark, not the fill, says it is paid.
// False (nothing pushed) for a hidden or paid box.
bool payForRefill(RefillBox& box, Hand_Indication* hint);
