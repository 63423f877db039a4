// The poke bowl's stove: the pot and the tool plate coming at the switch-on, the rice bag with the hint
// turned 2 degrees, the first water with the lid at 4.7 s and the rice ready at 13 s, the pot carried over
// the bowl where it is drawn (not where its plate-space box lies), the second cooking's jug swap, the eggs
// that only the water takes, the end burst and pop, no praise voice, and cancelled drags.
#include "engine/effects/particle_system.h"
#include "game/foodtruck/PokeBowl_Stove.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/CookingStepTest.h"

using namespace eng;

namespace {

using Stove = PokeBowl_Stove;

class PokeStoveTest : public cooking_test::CookingStepTest<Stove> {
  protected:
    // The stove switched on and the tool plate in front of it (1.5 s); the frame of the tap.
    uint64_t switchOn() {
        const uint64_t tap = tapOn(step->getButton());
        until(tap, 1.5);
        return tap;
    }
    // Tool k picked from the plate and moved so that its use sprite (70 above the finger) is centred on
    // `target` (layer space); the frame of that move; the finger stays down.
    uint64_t carryTool(int k, const Vec2& target) {
        downOn(step->getPlateItem(k));
        move(target - Stove::kToolLift);
        return frameNow();
    }
    // The tool dropped into the pot and released; the frame of the drop.
    uint64_t toolIntoPot(int k) {
        const uint64_t dropped = carryTool(k, Stove::kPotContents);
        up();
        return dropped;
    }
    // From the build to the rice ready: switch on, the rice, the plate back with the first jug, the water;
    // the frame of the water's drop.
    uint64_t cookRice() {
        switchOn();
        until(toolIntoPot(Stove::kRiceBag), 6.4);
        const uint64_t water = toolIntoPot(Stove::kFirstJug);
        until(water, Stove::kRiceReady);
        return water;
    }
    // The rice-ready tap and the bowl plate in (1.7 s).
    void bringBowl() { until(tapOn(step->getButton()), 1.7); }
    // The pot picked and carried so that its centre (100 above the finger) stands at `at`.
    void carryPot(const Vec2& at) {
        downOn(step->getPan());
        move(at - Stove::kPotLift);
    }
    // The bowl's centre where it is drawn, in the layer's space.
    Vec2 drawnBowl() const { return placeOf(step->getBowl()); }
    // The pot poured over the drawn bowl and the finger lifted; the frame of the pour.
    uint64_t pour() {
        carryPot(drawnBowl());
        const uint64_t poured = frameNow();
        up();
        return poured;
    }
    // From the build to the plate of eggs in front of the stove (second cooking).
    void toTheEggs() {
        cookRice();
        bringBowl();
        until(pour(), Stove::kSecondCookingAt);
        switchOn();
        until(toolIntoPot(Stove::kSecondJug), 4.9);
    }
    bool streaming(const ParticleSystem* p) const { return p->isActive(); }
    Sprite* hand() const { return step->getHint()->getHand(); }
};

TEST_F(PokeStoveTest, TheStoveIsBuiltWithThePotAndBothPlatesOffScreenAndTheHandOnTheButton) {
    open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(Poke_stove_hint, step->getHint());
    EXPECT_EQ(Poke_stove_Setting, step->getPanel());
    EXPECT_EQ(step->getButton()->getOpacity(), 255);
    EXPECT_EQ(step->getPan()->getPosition(), Vec2(-800, 411));
    EXPECT_EQ(step->getPan()->getOpacity(), 254);
    EXPECT_EQ(step->getRice(1)->getParent(), step->getPan());
    EXPECT_FLOAT_EQ(step->getRice(1)->getScale(), 0.0f);
    EXPECT_EQ(step->getRice(3)->getPosition(), Vec2(189, 346));
    EXPECT_EQ(step->getToolPlate()->getPosition(), Vec2(1500, 534));
    EXPECT_TRUE(step->getPlateItem(1)->isVisible());
    for (int k = 2; k <= 4; ++k) EXPECT_FALSE(step->getPlateItem(k)->isVisible()) << k;
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(step->getUseSprite(k)->getTextureName(), step->getPlateItem(k)->getTextureName()) << k;
        EXPECT_EQ(step->getUseSprite(k)->getLocalZOrder(), 0) << k;
    }
    EXPECT_TRUE(step->getBowlPlate()->isFlippedX());
    EXPECT_EQ(step->getBowl()->getParent(), step->getBowlPlate());
    EXPECT_TRUE(step->getPotStream()->isLoaded()) << "our own RiceDrop.plist";
    EXPECT_FALSE(streaming(step->getPotStream()));
    EXPECT_FALSE(streaming(step->getBowlStream()));
    EXPECT_EQ(step->getBowlStream()->getPosition(), Vec2(214 - 130, 406));
    EXPECT_EQ(step->getBowlStream()->getLocalZOrder(), 2);
    const uint64_t built = frameNow();
    EXPECT_EQ(hand()->getPosition(), Vec2(767, 256)) << "the first hint taps the button";
    EXPECT_EQ(hand()->getOpacity(), 0);
    until(built, 1.6);
    EXPECT_EQ(hand()->getOpacity(), 255) << "from 1.5 s";
}

TEST_F(PokeStoveTest, TheRiceBagPoursIntoThePotWhileThePlateRunsAndTheHintTurnsTwoDegrees) {
    open();
    const uint64_t tap = tapOn(step->getButton());
    EXPECT_EQ(step->getButton()->getOpacity(), 254);
    EXPECT_EQ(step->getButton()->getTextureName(), "StoveView_StoveBtn2.png");
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    until(tap, 1.1);
    EXPECT_EQ(step->getPan()->getPosition(), Stove::kPotOnStove);
    EXPECT_EQ(step->getPanFront()->getPosition(), Stove::kPotOnStove);
    EXPECT_NE(step->getToolPlate()->getPosition(), Stove::toolPlateHome());
    tapOn(step->getButton());
    EXPECT_EQ(effectPlays("tap button.mp3"), 1) << "the button is busy";
    until(tap, 1.5);
    EXPECT_EQ(step->getToolPlate()->getPosition(), Stove::toolPlateHome());

    // Over the pot the bag drops at once, before the finger lifts.
    clearRecords();
    const uint64_t dropped = carryTool(Stove::kRiceBag, Stove::kPotContents);
    EXPECT_EQ(step->getSelected(), 0);
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_TRUE(panelShown());
    up();
    Sprite* bag = step->getUseSprite(1);
    EXPECT_EQ(bag->getPosition(), Vec2(627, 639));
    EXPECT_EQ(step->getPlateItem(1)->getOpacity(), 254);
    until(dropped, 0.2);
    EXPECT_FLOAT_EQ(bag->getRotation(), -80.0f);
    until(dropped, 0.25);
    EXPECT_TRUE(streaming(step->getPotStream())) << "the rice pours once the bag has tipped";
    until(dropped, 1.5);
    EXPECT_FLOAT_EQ(step->getRice(1)->getScale(), 1.0f);
    EXPECT_EQ(effectPlays("pour_cakemix.mp3"), 1);
    until(dropped, 2.7);
    EXPECT_FALSE(bag->isVisible());
    EXPECT_TRUE(step->getPlateItem(1)->isVisible()) << "back on the plate at 2.5 s";
    // The plate still runs its sequence: the bag shown on it is not picked again.
    clearRecords();
    tapOn(step->getPlateItem(1));
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    until(dropped, 5.7);
    EXPECT_FALSE(step->getPlateItem(1)->isVisible());
    EXPECT_TRUE(step->getPlateItem(2)->isVisible());
    until(dropped, 6.4);
    EXPECT_EQ(step->getToolPlate()->getPosition(), Stove::toolPlateHome());
    EXPECT_FLOAT_EQ(hand()->getRotation(), 2.0f) << "the only turned hint";
    EXPECT_EQ(praiseVoices(), 0);
}

TEST_F(PokeStoveTest, AfterTheFirstWaterTheLidClosesAt4Point7AndTheButtonIsReadyAt13NotBefore) {
    open();
    switchOn();
    until(toolIntoPot(Stove::kRiceBag), 6.4);
    clearRecords();
    const uint64_t water = toolIntoPot(Stove::kFirstJug);
    Sprite* jug = step->getUseSprite(2);
    EXPECT_FLOAT_EQ(jug->getRotation(), -80.0f);
    EXPECT_EQ(jug->getPosition(), Vec2(651, 578));
    EXPECT_EQ(jug->getLocalZOrder(), 1);
    EXPECT_TRUE(streaming(step->getWaterStream()));
    until(water, 1.5);
    EXPECT_FLOAT_EQ(step->getPotWater()->getScale(), 1.0f);
    until(water, 2.5);
    EXPECT_FALSE(jug->isVisible());
    EXPECT_FALSE(streaming(step->getWaterStream()));
    until(water, 3.2);
    EXPECT_EQ(step->getToolPlate()->getPosition(), Vec2(1500, 534)) << "away for the rest of the cooking";

    until(water, 4.7 - 1.0 / 60);
    EXPECT_NE(step->getLid()->getPosition(), Stove::kLidOn);
    until(water, 4.7);
    EXPECT_EQ(step->getLid()->getPosition(), Stove::kLidOn);
    until(water, 7.0);
    EXPECT_EQ(step->getRice(2)->getOpacity(), 255) << "half cooked";
    until(water, 8.0);
    EXPECT_EQ(step->getRice(1)->getOpacity(), 0);
    EXPECT_EQ(step->getPotWater()->getOpacity(), 0);

    until(water, 11.9);
    EXPECT_EQ(hand()->getOpacity(), 0);
    until(water, 12.1);
    EXPECT_EQ(hand()->getOpacity(), 255) << "the tap hint from 12 s";
    until(water, 12.5);
    clearRecords();
    tapOn(step->getButton());
    EXPECT_EQ(effectPlays("tap button.mp3"), 0) << "a tap at 12.5 s does nothing";
    EXPECT_EQ(step->getLid()->getPosition(), Stove::kLidOn);
    until(water, 13.0 - 1.0 / 60);
    EXPECT_EQ(step->getButton()->getOpacity(), 254);
    until(water, 13.0);
    EXPECT_EQ(step->getButton()->getOpacity(), 253);
    EXPECT_EQ(step->getRice(3)->getOpacity(), 255);
    EXPECT_EQ(step->getRice(2)->getOpacity(), 0);
}

TEST_F(PokeStoveTest, ThePotPoursOnlyOverTheBowlWhereItIsDrawnAndIsDraggableOnlyUntilThePour) {
    open();
    cookRice();
    // Before the rice-ready tap the pot stays on the stove.
    downOn(step->getPan());
    EXPECT_FALSE(step->isDraggingPot());
    up();

    clearRecords();
    const uint64_t ready = tapOn(step->getButton());
    EXPECT_EQ(step->getPan()->getOpacity(), 255);
    EXPECT_EQ(step->getButton()->getTextureName(), "StoveView_StoveBtn1.png");
    until(ready, 1.7);
    EXPECT_EQ(step->getLid()->getPosition(), Vec2(-800, 511));
    EXPECT_EQ(step->getBowlPlate()->getPosition(), Stove::bowlPlateStop());
    const Vec2 bowl = drawnBowl();
    EXPECT_NEAR(bowl.x, 91 - 130 - 140 + 292, 0.01);
    EXPECT_NEAR(bowl.y, 234 - 160 + 208, 0.01);

    // Lifted at home and carried over where the bowl's plate-space box lies: nothing is drawn there, so
    // nothing pours (the plate-space box would hold the pot even at home).
    for (const Vec2& at : {Stove::kPotOnStove + Vec2(0, 5), Vec2(500, 300)}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        carryPot(at);
        ASSERT_TRUE(step->isDraggingPot());
        EXPECT_EQ(step->getPan()->getPosition(), at);
        EXPECT_EQ(step->getPanFront()->getPosition(), at);
        EXPECT_EQ(step->getPan()->getLocalZOrder(), 5);
        EXPECT_FALSE(panelShown());
        EXPECT_EQ(step->getBowl()->getOpacity(), 255);
        up();
        EXPECT_FALSE(step->isDraggingPot());
        EXPECT_EQ(step->getPan()->getPosition(), Stove::kPotOnStove);
        EXPECT_EQ(step->getPan()->getLocalZOrder(), 0);
        EXPECT_TRUE(panelShown());
    }

    clearRecords();
    carryPot(bowl + Vec2(150, 0));
    const uint64_t poured = frameNow();
    EXPECT_FALSE(step->isDraggingPot()) << "poured as soon as the pot's box reaches the drawn bowl";
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    up();
    EXPECT_EQ(step->getPan()->getPosition(), Stove::pourPlace());
    EXPECT_FLOAT_EQ(step->getPan()->getRotation(), -60.0f);
    EXPECT_EQ(step->getPan()->getLocalZOrder(), 0);
    EXPECT_EQ(step->getPotWater()->getLocalZOrder(), 1);
    EXPECT_EQ(step->getBowl()->getOpacity(), 254);
    EXPECT_TRUE(streaming(step->getBowlStream()));
    // The stream falls over the drawn bowl.
    const Rect drawn(bowl.x - 122, bowl.y - 104, 244, 208);
    EXPECT_TRUE(drawn.containsPoint({Stove::bowlStreamPlace().x, drawn.getMidY()}));
    EXPECT_LT(drawn.getMaxY(), Stove::bowlStreamPlace().y);

    // After the pour the pot is fixed again.
    downOn(step->getPan());
    EXPECT_FALSE(step->isDraggingPot());
    up();
    until(poured, 3.5);
    EXPECT_EQ(step->getPan()->getPosition(), Stove::kPotOnStove);
    EXPECT_FLOAT_EQ(step->getPan()->getRotation(), 0.0f);
    downOn(step->getPan());
    EXPECT_FALSE(step->isDraggingPot());
    up();
    until(poured, 6.2 - 1.0 / 60);
    EXPECT_EQ(step->getButton()->getOpacity(), 254);
    EXPECT_FALSE(step->isSecondCooking());
    until(poured, 6.2);
    EXPECT_EQ(step->getButton()->getOpacity(), 255);
    EXPECT_TRUE(step->isSecondCooking());
    EXPECT_EQ(step->getBowlPlate()->getPosition(), Stove::bowlPlateStop() - Vec2(800, 0));
}

TEST_F(PokeStoveTest, TheSecondCookingSwapsTheJugsAndOnlyTheWaterTakesTheEggsThenBurstAt3AndPopAt4) {
    open();
    cookRice();
    bringBowl();
    until(pour(), Stove::kSecondCookingAt);
    const uint64_t second = tapOn(step->getButton());
    EXPECT_FALSE(step->getPlateItem(2)->isVisible()) << "swapped before the plate comes";
    EXPECT_TRUE(step->getPlateItem(3)->isVisible());
    until(second, 1.5);
    EXPECT_EQ(step->getPan()->getPosition(), Stove::kPotOnStove);
    EXPECT_EQ(step->getLid()->getPosition(), Vec2(-800, 511)) << "the lid stays away";

    const uint64_t water = toolIntoPot(Stove::kSecondJug);
    EXPECT_EQ(step->getPotWater()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(step->getPotWater()->getScale(), 0.0f);
    until(water, 4.2);
    EXPECT_TRUE(step->getPlateItem(4)->isVisible());
    until(water, 4.9);
    EXPECT_EQ(step->getToolPlate()->getPosition(), Stove::toolPlateHome());

    // Over the pot's lower part, clear of the water: no drop.
    clearRecords();
    const Rect water4 = step->getPotWater()->getBoundingBox();
    const Vec2 lowPot(523, water4.getMinY() - 60);
    carryTool(Stove::kEggs, lowPot);
    ASSERT_TRUE(step->getUseSprite(4)->getBoundingBox().intersectsRect(step->getPan()->getBoundingBox()));
    EXPECT_EQ(step->getSelected(), Stove::kEggs);
    up();
    EXPECT_TRUE(step->getPlateItem(4)->isVisible());
    EXPECT_FALSE(step->getUseSprite(4)->isVisible());
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 0);

    const uint64_t eggs = toolIntoPot(Stove::kEggs);
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_TRUE(step->getPotEggs()->isVisible());
    EXPECT_FALSE(step->getUseSprite(4)->isVisible());
    EXPECT_EQ(step->getSmoke()->getLocalZOrder(), 1);
    until(eggs, 3.0 - 1.0 / 60);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 0);
    until(eggs, 3.0);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 1);
    until(eggs, 3.2);
    EXPECT_EQ(step->getToolPlate()->getPosition(), Vec2(1500, 534));
    until(eggs, 4.0 - 1.0 / 60);
    EXPECT_EQ(stackDepth(), 2u);
    until(eggs, 4.0);
    EXPECT_EQ(stackDepth(), 1u) << "popped 4 s after the eggs";
}

TEST_F(PokeStoveTest, NoPraiseVoicePlaysFromTheSwitchOnToThePop) {
    open();
    toTheEggs();
    until(toolIntoPot(Stove::kEggs), 4.0);
    ASSERT_EQ(stackDepth(), 1u);
    // The records were cleared only at the opening.
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 5);
    EXPECT_EQ(praiseVoices(), 0);
}

TEST_F(PokeStoveTest, CancelledDragsOfAToolAndOfThePotActAsTheirTouchEnds) {
    open();
    switchOn();
    carryTool(Stove::kRiceBag, {300, 650});
    ASSERT_EQ(step->getSelected(), Stove::kRiceBag);
    EXPECT_TRUE(step->getUseSprite(1)->isVisible());
    EXPECT_FALSE(panelShown());
    cancel();
    EXPECT_EQ(step->getSelected(), 0);
    EXPECT_TRUE(step->getPlateItem(1)->isVisible());
    EXPECT_FALSE(step->getUseSprite(1)->isVisible());
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(step->getPlateItem(1)->getOpacity(), 255) << "still to be used";

    until(toolIntoPot(Stove::kRiceBag), 6.4);
    until(toolIntoPot(Stove::kFirstJug), Stove::kRiceReady);
    bringBowl();
    carryPot({700, 600});
    ASSERT_TRUE(step->isDraggingPot());
    EXPECT_FALSE(panelShown());
    cancel();
    EXPECT_FALSE(step->isDraggingPot());
    EXPECT_EQ(step->getPan()->getPosition(), Stove::kPotOnStove);
    EXPECT_EQ(step->getPanFront()->getPosition(), Stove::kPotOnStove);
    EXPECT_EQ(step->getPan()->getLocalZOrder(), 0);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(step->getPan()->getOpacity(), 255) << "still to be carried";
}

}  // namespace
