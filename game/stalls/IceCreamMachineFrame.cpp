/*
 * Sets up the parts that two machine scenes have in common and closes such a scene again. A
 * machine calls buildMachineLayers at the start of its build and finishMachineBuild at the end;
 * the done button created in between carries its state in its opacity, and tapping it pops the
 * running scene.
 */
#include "game/stalls/IceCreamMachineFrame.h"

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/platform/Zorbix.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

namespace {

// The done button's place at the right edge of the 1024-unit width (design units).
constexpr float kDoneX = 962.0f;
constexpr float kDoneY = 589.0f;
// The machines' squeeze on the wide-screen profile.
constexpr float kWideSqueeze = 0.8f;

}  // namespace

void buildMachineLayers(eng::Layer* machine, RZ_Setting_Panel*& panelSlot, Hand_Indication*& hintSlot) {
    how_open = 1;
    RZ_Setting_Panel* panel = eng::create<RZ_Setting_Panel>();
    panelSlot = panel;
    if (panel) {
        machine->addChild(panel, kMachinePanelZ);
        panel->setPositionY(panel->getPositionY() - kMachinePanelDrop);
    }
    Hand_Indication* hint = eng::create<Hand_Indication>();
    hintSlot = hint;
    if (hint) machine->addChild(hint, kMachineHintZ);
}

eng::Vec2 machineDonePosition() {
    return {kDoneX + (isIphon5 ? float(I5Width) : 0.0f), kDoneY};
}

eng::Sprite* createMachineDoneButton(eng::Node* machine) {
    eng::Sprite* done = createSprite(machine, "QV_IC_cone_done.png", machineDonePosition(), 1.0f, 1.0f, 0);
    done->setOpacity(kMachineDoneWaiting);
    return done;
}

void tapMachineDone(eng::Sprite* done) {
    playTapSound();
    // The actions stop first, so that a fade or pulse still running cannot overwrite the opacity
    // and scale set next.
    done->stopAllActions();
    done->setOpacity(kMachineDoneTapped);
    done->setScale(1.0f);
    eng::Director::get().popScene();
}

void finishMachineBuild(eng::Layer* machine) {
    // The anchor is the pivot of the squeeze: a point 100 units from the vertical middle line ends
    // up 80 from it.
    machine->setAnchorPoint({0.5f, 1.0f});
    if (isIphon5) machine->setScaleX(kWideSqueeze);
    viewGetScale(machine);
    Zorbix::removeZorbixRewardListener();
}
