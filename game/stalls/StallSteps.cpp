/*
 * Gives the stalls free functions that act on nodes and slots passed in by the caller and keep no
 * state of their own. The refill payment is the one that chains the others: it sets the paid mark,
 * pushes the coin scene, then queues the fill and the coin through the delayed-action helper. That
 * mark lives in the caller's box, so clearing it there is what lets the box be paid again.
 */
#include "game/stalls/StallSteps.h"

#include "engine/audio/audio.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/ui/image_button.h"
#include "game/shared/CoinManage.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"

StallLayers addSweetStallLayers(eng::Node* stall, Hand_Indication*& hintSlot, CoinManage*& walletSlot,
                                RZ_Setting_Panel*& panelSlot) {
    StallLayers layers;
    // The chained assignment writes the caller's slot too, so a failed build replaces an older
    // pointer in the slot with null.
    hintSlot = layers.hint = eng::create<Hand_Indication>();
    if (layers.hint) stall->addChild(layers.hint, 50);
    walletSlot = layers.wallet = eng::create<CoinManage>();
    if (layers.wallet) stall->addChild(layers.wallet, 60);
    panelSlot = layers.panel = eng::create<RZ_Setting_Panel>();
    if (layers.panel) stall->addChild(layers.panel, 70);
    return layers;
}

void showSettingPanel(RZ_Setting_Panel* panel, bool shown) {
    if (!panel) return;
    if (shown)
        panel->show_setting_panal();
    else
        panel->hide_setting_panal();
}

void runAfter(eng::Node* node, float delay, eng::Action* action) {
    node->runAction(eng::Sequence::create({eng::DelayTime::create(delay), action}));
}

void stopLoop(unsigned& id) {
    if (id != 0) eng::Audio::get().stopEffect(id);
    // Clearing the id makes a repeated call harmless: the next one sees 0 and stops nothing.
    id = 0;
}

eng::ImageButton* popupButton(eng::Node* parent, const std::string& picture, const eng::Vec2& position,
                              int tag, float scale, int z) {
    eng::ImageButton* button = eng::ImageButton::create(picture, "", "");
    button->setPosition(position);
    button->setScale(scale);
    button->setTag(tag);
    parent->addChild(button, z);
    return button;
}

bool payForRefill(RefillBox& box, Hand_Indication* hint) {
    // Testing the mark refuses a second tap during the 1.3 s in which the fill is still hidden.
    // Only the button is tested for null, so a box with a button needs its fill and coin too.
    if (!box.button || !box.button->isVisible() || box.paid) return false;
    box.paid = true;
    eng::Director::get().pushScene(CoinPut_View::createScene(), 1.0f);
    runAfter(box.fill, kRefillShowDelay, eng::Show::create());
    runAfter(box.coin, kRefillShowDelay, eng::Hide::create());
    if (hint) hint->Particle(box.button->getPosition(), kRefillShowDelay, false);
    return true;
}
