// The pizza stove: the switch bringing the pan and the tool plate, the four drops in turn with the plate's
// cycles, bottles refused while the plate moves and the vegetable plate taken, the jiggling pieces, the
// button ready exactly 12 s after the soy sauce, the last tap ending both loops with the burst 0.5 s later
// and the pop 2.0 s later, the loops stopped by id when the scene is left early, and cancelled drags.
#include "engine/effects/particle_system.h"
#include "game/app/Globals.h"
#include "game/foodtruck/Pizza_Stove_View.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/CookingSceneTest.h"

using namespace eng;

namespace {

using Stove = Pizza_Stove_View;

const Vec2 kPan{Stove::kPanX, Stove::kPanY};
const Vec2 kButton{Stove::kButtonX, Stove::kButtonY};

class StoveTest : public cooking_test::CookingSceneTest {
  protected:
    Stove* openStove() {
        stove = open<Stove>();
        return stove;
    }
    // The switch, then the pan and the plate in (1.5 s).
    void switchOn() {
        driver.tap(at(kButton));
        seconds(1.6);
    }
    // Bottle k picked on the plate and carried until its use sprite stands on the pan; the finger stays down.
    void carryBottle(int k) {
        down(placeOf(stove->getBottle(k)));
        move({850, 150});
        move(kPan - Vec2(0, 70));
    }
    void dropBottle(int k) {
        carryBottle(k);
        up(kPan - Vec2(0, 70));
    }
    void dropVegetable() {
        down(placeOf(stove->getVegetablePlate()));
        move({850, 150});
        move(kPan - Vec2(0, 70));
        up(kPan - Vec2(0, 70));
    }
    // Everything up to the soy-sauce drop; returns the frame of that drop (the carry's last move).
    uint64_t upToTheSoy() {
        switchOn();
        dropBottle(Stove::kOil);
        seconds(9.5);
        dropVegetable();
        seconds(6.5);
        dropBottle(Stove::kSalt);
        seconds(9.5);
        carryBottle(Stove::kSoy);
        const uint64_t frame = frameNow();
        up(kPan - Vec2(0, 70));
        return frame;
    }
    bool plays(unsigned id) const { return id && Audio::get().isEffectPlaying(id); }

    Stove* stove = nullptr;
};

TEST_F(StoveTest, TheSwitchBringsThePanAndThePlateAndAnswersOnlyWhenOffOrReady) {
    openStove();
    ASSERT_NE(stove, nullptr);
    EXPECT_EQ(Pizza_stove_hint, stove->getHint());
    EXPECT_EQ(Pizza_stove_setting, stove->getPanel());
    EXPECT_EQ(stove->getPan()->getPosition(), Vec2(-800, 411));
    EXPECT_EQ(stove->getToolPlate()->getPosition(), Vec2(1500, 534));
    EXPECT_TRUE(stove->getBottle(Stove::kOil)->isVisible());
    EXPECT_FALSE(stove->getBottle(Stove::kSalt)->isVisible());
    EXPECT_FALSE(stove->getVegetablePlate()->isVisible());
    EXPECT_TRUE(stove->getSwitchOnBurst()->isLoaded()) << "our own InuctionStart.plist";
    EXPECT_FALSE(stove->getSwitchOnBurst()->isActive());

    driver.tap(at(kButton));
    EXPECT_EQ(stove->getButton()->getOpacity(), Stove::kButtonBusy);
    EXPECT_EQ(stove->getButton()->getTextureName(), "StoveView_StoveBtn2.png");
    EXPECT_TRUE(stove->getSwitchOnBurst()->isActive());
    seconds(1.1);
    EXPECT_EQ(stove->getPan()->getPosition(), kPan);
    EXPECT_EQ(stove->getPanFront()->getPosition(), kPan);
    seconds(0.5);
    EXPECT_EQ(stove->getToolPlate()->getPosition(), Vec2(929, 534));
    // On: a tap does nothing.
    clearRecords();
    driver.tap(at(kButton));
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    EXPECT_EQ(stove->getButton()->getOpacity(), Stove::kButtonBusy);
}

TEST_F(StoveTest, FourDropsInTurnEachOnThePanWhileTheToolPlateCyclesAndRefusesBottlesOnTheWay) {
    openStove();
    switchOn();
    // The oil: the drop at the first move whose use sprite meets the pan.
    carryBottle(Stove::kOil);
    EXPECT_EQ(stove->getSelectedBottle(), 0) << "dropped during the move";
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_TRUE(panelShown(stove));
    up(kPan - Vec2(0, 70));
    seconds(1.0);
    EXPECT_EQ(stove->getUseSprite(Stove::kOil)->getPosition(), Vec2(627, 539)) << "poured after its hop";
    EXPECT_FALSE(stove->getBottle(Stove::kOil)->isVisible());
    seconds(2.0);
    EXPECT_TRUE(stove->getBottle(Stove::kOil)->isVisible()) << "back on the plate 3 s after the drop";
    EXPECT_FALSE(stove->getUseSprite(Stove::kOil)->isVisible());
    EXPECT_EQ(effectPlays("oil  pour.mp3"), 1);
    // While the plate runs its sequence (its delays too) the bottle shown on it is refused.
    clearRecords();
    down(placeOf(stove->getBottle(Stove::kOil)));
    EXPECT_EQ(stove->getSelectedBottle(), 0);
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    up(placeOf(stove->getBottle(Stove::kOil)));
    // The oil callback at 8.7 s: frying with its loop, the vegetable plate on the plate.
    seconds(5.6);
    EXPECT_FALSE(stove->getFryingOil()->isActive());
    seconds(0.1);
    EXPECT_TRUE(stove->getFryingOil()->isActive());
    ASSERT_TRUE(plays(stove->getFryingSoundId()));
    EXPECT_FALSE(stove->getBottle(Stove::kOil)->isVisible());
    EXPECT_TRUE(stove->getVegetablePlate()->isVisible());

    // The vegetable plate is taken even while the plate still slides in.
    seconds(0.3);
    ASSERT_TRUE(stove->isToolPlateMoving());
    dropVegetable();
    EXPECT_FALSE(stove->isDraggingPlate());
    EXPECT_FALSE(stove->getVegetablePlate()->isVisible());
    ASSERT_TRUE(plays(stove->getVegetableSoundId()));
    for (const AudioLogEntry& e : Audio::get().log())
        if (e.file == Stove::kVegetableSound) {
            EXPECT_TRUE(e.loop);
        }
    for (int i = 1; i <= Stove::kPieces; ++i) {
        EXPECT_TRUE(stove->getPiece(i)->isVisible()) << i;
        EXPECT_EQ(stove->getPiece(i)->getNumberOfRunningActions(), 2u) << i;
    }
    // The vegetable callback 5.7 s after the drop: fried pieces, the salt shaker.
    seconds(5.8);
    EXPECT_EQ(stove->getPiece(3)->getTextureName(), "StoveCiew_MeatFry.png");
    EXPECT_TRUE(stove->getBottle(Stove::kSalt)->isVisible());
    seconds(0.8);
    dropBottle(Stove::kSalt);
    EXPECT_EQ(stove->getUseSprite(Stove::kSalt)->getTextureName(), "StoveView_UseTool2_2.png");
    seconds(2.0);
    EXPECT_FLOAT_EQ(stove->getSaltInPan()->getScaleX(), 1.0f);
    seconds(7.5);
    EXPECT_FALSE(stove->getBottle(Stove::kSalt)->isVisible());
    EXPECT_TRUE(stove->getBottle(Stove::kSoy)->isVisible());
    dropBottle(Stove::kSoy);
    EXPECT_FLOAT_EQ(stove->getUseSprite(Stove::kSoy)->getRotation(), -90.0f);
    EXPECT_TRUE(stove->getSoyStream()->isActive());
    seconds(4.8);
    EXPECT_EQ(stove->getLid()->getPosition(), Vec2(523, 511));
    EXPECT_EQ(stove->getToolPlate()->getPosition(), Vec2(1500, 534)) << "it does not come back";
    seconds(6.0);
    EXPECT_EQ(stove->getDish()->getOpacity(), 255) << "faded in from 7.7 s to 10.7 s";
    EXPECT_EQ(stove->getSoyInPan()->getOpacity(), 0);
    EXPECT_TRUE(stove->getSmoke()->isActive());
}

TEST_F(StoveTest, TheButtonTurnsReadyExactly12SecondsAfterTheSoyAndTheLastTapEndsEverything) {
    openStove();
    const uint64_t soy = upToTheSoy();
    const unsigned frying = stove->getFryingSoundId(), vegetable = stove->getVegetableSoundId();
    ASSERT_TRUE(plays(frying));
    ASSERT_TRUE(plays(vegetable));
    frames(int(soy + 713 - frameNow()));
    driver.touchDown(0, at(kButton));
    EXPECT_EQ(stove->getButton()->getOpacity(), Stove::kButtonBusy) << "11.9 s: a tap does nothing";
    driver.touchUp(0, at(kButton));
    frames(int(soy + 719 - frameNow()));
    EXPECT_EQ(stove->getButton()->getOpacity(), Stove::kButtonBusy) << "11.98 s";
    frames(1);
    EXPECT_EQ(stove->getButton()->getOpacity(), Stove::kButtonReady) << "12.0 s";

    clearRecords();
    down(kButton);
    const uint64_t tap = frameNow();
    up(kButton);
    EXPECT_EQ(audioCalls("stopAllEffects"), 1);
    EXPECT_FALSE(plays(frying));
    EXPECT_FALSE(plays(vegetable));
    EXPECT_EQ(stove->getButton()->getOpacity(), Stove::kButtonBusy);
    EXPECT_EQ(stove->getButton()->getTextureName(), "StoveView_StoveBtn1.png");
    EXPECT_FLOAT_EQ(stove->getFryingOil()->getScaleX(), 1.1f);
    EXPECT_TRUE(stove->getFryingOil()->isActive()) << "the frying oil keeps running";
    for (int i = 1; i <= Stove::kPieces; ++i) EXPECT_EQ(stove->getPiece(i)->getNumberOfRunningActions(), 0u);
    frames(int(tap + 29 - frameNow()));
    EXPECT_EQ(effectPlays("ending particle.mp3"), 0);
    frames(1);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 1) << "the burst 0.5 s after the tap";
    // Nothing answers any more.
    driver.tap(at(kButton));
    frames(int(tap + 119 - frameNow()));
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(stove->getLid()->getPosition(), Vec2(-800, 511));
    frames(1);
    EXPECT_EQ(stackDepth(), 1u) << "the pop 2.0 s after the tap";
}

TEST_F(StoveTest, LeavingBeforeTheLastTapStopsBothLoopsById) {
    openStove();
    switchOn();
    dropBottle(Stove::kOil);
    seconds(9.5);
    dropVegetable();
    const unsigned frying = stove->getFryingSoundId(), vegetable = stove->getVegetableSoundId();
    ASSERT_TRUE(plays(frying));
    ASSERT_TRUE(plays(vegetable));
    // The quit popup pauses every effect; the child then leaves for another game: the whole stack goes.
    Audio::get().pauseAllEffects();
    Director::get().replaceStack(Scene::create());
    frames(1);
    EXPECT_EQ(stopsOf(frying), 1);
    EXPECT_EQ(stopsOf(vegetable), 1);
    EXPECT_FALSE(plays(frying));
    EXPECT_FALSE(plays(vegetable));
}

TEST_F(StoveTest, CancelledDragsPutTheBottleAndTheVegetablePlateBackAsATouchEndDoes) {
    openStove();
    switchOn();
    down(placeOf(stove->getBottle(Stove::kOil)));
    ASSERT_EQ(stove->getSelectedBottle(), Stove::kOil);
    move({300, 650});
    EXPECT_FALSE(stove->getBottle(Stove::kOil)->isVisible());
    EXPECT_EQ(stove->getUseSprite(Stove::kOil)->getPosition(), Vec2(300, 720));
    EXPECT_FALSE(panelShown(stove));
    cancel();
    EXPECT_EQ(stove->getSelectedBottle(), 0);
    EXPECT_TRUE(stove->getBottle(Stove::kOil)->isVisible());
    EXPECT_FALSE(stove->getUseSprite(Stove::kOil)->isVisible());
    EXPECT_TRUE(panelShown(stove));

    dropBottle(Stove::kOil);
    seconds(9.5);
    down(placeOf(stove->getVegetablePlate()));
    ASSERT_TRUE(stove->isDraggingPlate());
    move({200, 650});
    EXPECT_FALSE(panelShown(stove));
    cancel();
    EXPECT_FALSE(stove->isDraggingPlate());
    EXPECT_EQ(stove->getVegetablePlate()->getPosition(),
              Vec2(Stove::kVegetablePlateX, Stove::kVegetablePlateY));
    EXPECT_TRUE(panelShown(stove));
    EXPECT_EQ(stove->getVegetableSoundId(), 0u) << "nothing went into the pan";
}

}  // namespace
