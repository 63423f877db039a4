// The ice-cream cone stall played through the real input: the locked start, building and serving an ice
// cream, refusals, scoops and refills, the locked tools, and the two drags the stall must not leave behind.
#include <string>
#include <vector>

#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/menu.h"
#include "game/shared/CoinManage.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/stalls/QV_IceCream_Cone_Serve.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;
using Stall = QV_IceCream_Cone_Serve;

namespace {

const char* const kTap = "tap button.mp3";
const Vec2 kItemHome(502, 157);

// The number at the end of an order or item picture name ("QV_IC_use_1_2_4.png" -> 4).
int partNumber(const std::string& name) {
    const size_t dot = name.rfind(".png");
    return dot == std::string::npos || dot == 0 ? 0 : name[dot - 1] - '0';
}

class ConeStallTest : public game_test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        fillCharacterSkeleCache();
    }

    // Opens the stall as the registry does and waits until input comes on.
    Stall* open(int coins = 12) {
        setBalance(coins);
        run(Stall::createScene());
        stall = top<Stall>();
        seconds(Stall::kInputLockSeconds + 0.1);
        return stall;
    }

    int orderedCone(int slot) const { return partNumber(stall->orderLayers[size_t(slot)][1]->getName()); }
    int orderedBox(int slot) const { return partNumber(stall->orderLayers[size_t(slot)][2]->getName()); }
    static Vec2 centre(const Node* node) { return TestDriver::worldCentre(node); }

    // The building steps as a child does them, each followed by the wait its next step needs.
    void standToCounter() {
        driver.drag(centre(stall->standSprite), Vec2(502, 115), 0.2);
        seconds(1.1);
    }
    void chooseCone(int cone) {
        driver.tap(centre(stall->coneMachine));
        seconds(0.6);
        for (int i = 1; i < cone; ++i) {
            driver.tap(centre(stall->nextButton));
            seconds(0.6);
        }
        driver.tap(centre(stall->doneButton));
        seconds(0.6);
    }
    void coneToStand() {
        driver.drag(centre(stall->pickedCone), Vec2(502, 140), 0.2);
        seconds(1.1);
    }
    void scoopFrom(int box) {
        driver.drag(centre(stall->flavourBoxes[size_t(box)]), Vec2(502, 150), 0.2);
        seconds(1.1);
    }
    void build(int cone, int box) {
        standToCounter();
        chooseCone(cone);
        coneToStand();
        scoopFrom(box);
    }
    // Drags the item from the stand onto a customer's bubble (the item rides 30 above the finger).
    void serveTo(int slot) {
        driver.drag(kItemHome, centre(stall->orderBubbles[size_t(slot)]) - Vec2(0, Stall::kDragLift), 0.2);
    }
    SkeletonAnimation* customer(int slot) const { return stall->customerLine.currentCustomer(slot); }
    static int tryAgainVoices() {
        int n = 0;
        for (const char* voice : kTryAgainVoices) n += effectPlays(voice);
        return n;
    }

    Stall* stall = nullptr;
};

TEST_F(ConeStallTest, TheBuildLocksInputForFourSecondsWhileCustomersAndToolsComeIn) {
    setBalance(12);
    run(Stall::createScene());
    stall = top<Stall>();
    ASSERT_NE(stall, nullptr);
    EXPECT_EQ(level_for_IG_Counter, 0);
    EXPECT_EQ(how_open, 0);
    EXPECT_TRUE(ad_upside);
    EXPECT_EQ(Setting_Panel_QV_IceCream, stall->settingPanel);
    EXPECT_EQ(Coin_QV_IceCream, stall->wallet);
    EXPECT_EQ(Hand_QV_IceCream_Cone_Serve, stall->hint);
    EXPECT_EQ(stall->wallet->coinPanel->getPosition(), Vec2(900, 600));
    EXPECT_EQ(stall->settingPanel->gameListSprite->getPosition(), Vec2(1094, 710));

    // Slot 1's girl enters on the first frame, her bubble opens one frame later; slot 2's boy 2.0 s after
    // her.
    frames(1);
    EXPECT_EQ(stall->customerLine.customerKind[1], StallCustomers::kGirl);
    EXPECT_EQ(stall->orderBubbles[1]->getName(), "");
    frames(1);
    EXPECT_EQ(stall->orderBubbles[1]->getName(), "order");
    frames(117);
    EXPECT_EQ(stall->customerLine.customerKind[2], 0);
    frames(1);
    EXPECT_EQ(stall->customerLine.customerKind[2], StallCustomers::kBoy);

    // Nothing reaches the stall or the settings panel before 4.0 s: not a drag, not Back.
    seconds(1.0);
    driver.back();
    driver.drag(centre(stall->standSprite), Vec2(502, 115), 0.2);
    seconds(0.5);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(stall->standSprite->getTag(), Stall::kUnlocked);
    EXPECT_EQ(stall->standSprite->getPosition(), Stall::standHome);
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    seconds(4.0 - 3.0 - 0.2);
    EXPECT_TRUE(Director::get().getInput().isEnabled());

    // Every tool has slid in, the locked ones too.
    struct Place {
        Node* node;
        Vec2 at;
    } places[] = {{stall->coneMachine, {938, 518}},
                  {stall->softyMachine, {871, 167}},
                  {stall->golaMachine, {154, 169}},
                  {stall->golaBowl, {64, 107}},
                  {stall->tray, {504, 103}},
                  {stall->syrupBottles[4], Stall::bottleHomes[4]},
                  {stall->flavourBoxes[5], Stall::boxHomes[5]}};
    for (const Place& p : places) EXPECT_EQ(p.node->getPosition(), p.at) << p.node->getName();

    // Leaving the stall clears its layer pointers.
    Director::get().replaceScene(Scene::create());
    frames(2);
    EXPECT_EQ(Setting_Panel_QV_IceCream, nullptr);
    EXPECT_EQ(Coin_QV_IceCream, nullptr);
    EXPECT_EQ(Hand_QV_IceCream_Cone_Serve, nullptr);
}

TEST_F(ConeStallTest, EachToolUnlocksAfterTheStepBeforeItWithItsHint) {
    open();
    EXPECT_EQ(stall->standSprite->getTag(), Stall::kUnlocked) << "unlocked by the opening bubbles";
    EXPECT_EQ(stall->coneMachine->getTag(), Stall::kLocked);
    driver.drag(centre(stall->standSprite), Vec2(502, 115), 0.2);
    EXPECT_EQ(stall->standSprite->getTag(), Stall::kPutDown);
    EXPECT_EQ(stall->standSprite->getPosition(), Stall::standOnCounter);
    frames(59);
    EXPECT_EQ(stall->coneMachine->getTag(), Stall::kLocked);
    frames(1);
    EXPECT_EQ(stall->coneMachine->getTag(), Stall::kUnlocked);
    EXPECT_EQ(stall->hint->getHand()->getPosition(), stall->coneMachine->getPosition()) << "blinks there";

    driver.tap(centre(stall->coneMachine));
    EXPECT_EQ(stall->coneMachine->getTag(), Stall::kLocked);
    seconds(0.6);
    EXPECT_EQ(stall->conePopup->getScale(), 1.0f);
    driver.tap(centre(stall->nextButton));
    seconds(0.6);
    driver.tap(centre(stall->doneButton));
    EXPECT_EQ(QV_IceCream_Cone_MainTain[1], 2);
    EXPECT_TRUE(stall->itemReady);
    EXPECT_EQ(stall->pickedCone->getTag(), Stall::kUnlocked);
    EXPECT_TRUE(stall->pickedCone->isVisible());
    EXPECT_FALSE(stall->itemLayers[1]->isVisible()) << "the cone waits for the stand";
    seconds(0.6);

    driver.drag(centre(stall->pickedCone), Vec2(502, 140), 0.2);
    EXPECT_EQ(stall->pickedCone->getTag(), Stall::kPutDown);
    EXPECT_TRUE(stall->itemLayers[1]->isVisible());
    EXPECT_EQ(stall->itemLayers[1]->getName(), "QV_IC_use_1_1_2.png");
    // 1.0 s later the hand glides from the box of the flavour ordered last (slot 2's) to the cone.
    frames(60);
    EXPECT_EQ(stall->hint->getHand()->getPosition(),
              stall->flavourBoxes[size_t(orderedBox(2))]->getPosition());

    // After the scoop no hint follows and no tool unlocks.
    scoopFrom(orderedBox(2));
    seconds(2.0);
    EXPECT_EQ(stall->hint->getHand()->getOpacity(), 0);
    EXPECT_EQ(stall->coneMachine->getTag(), Stall::kLocked);
    EXPECT_EQ(QV_IceCream_Cone_MainTain[2], orderedBox(2));
}

TEST_F(ConeStallTest, AMatchingServePaysExactlyFiveAndTheNextCustomerTakesTheSlot) {
    for (int slot : {1, 2}) {
        SCOPED_TRACE(slot);
        freshProcess();
        fillCharacterSkeleCache();
        open(12);
        const int cone = orderedCone(slot), box = orderedBox(slot);
        build(cone, box);
        EXPECT_EQ(stall->settingPanel->nextSprite->getPositionY(), 710 + RZ_Setting_Panel::kParked);
        clearRecords();
        serveTo(slot);
        EXPECT_EQ(TotalCoin, 17) << "paid at the drop";
        EXPECT_EQ(storedBalance(), 17);
        EXPECT_FALSE(stall->itemReady);
        EXPECT_EQ(stall->settingPanel->nextSprite->getPosition(), Vec2(984, 710));

        SkeletonAnimation* served = customer(slot);
        frames(11);
        EXPECT_NE(served->getCurrentAnimationName(0), "Eating");
        frames(1);
        EXPECT_EQ(served->getCurrentAnimationName(0), "Eating");
        EXPECT_EQ(stall->standSprite->getPosition(), Stall::standHome);
        EXPECT_FALSE(stall->itemLayers[1]->isVisible());
        // The bubble closes 0.4 s after the drop; at 0.6 s the customer is happy (which cuts "eat.mp3") and
        // fades out; at 1.3 s the next one enters with a new order.
        frames(24);
        EXPECT_EQ(served->getCurrentAnimationName(0).rfind("Tap_", 0), 0u);
        EXPECT_EQ(stall->orderBubbles[size_t(slot)]->getName(), "serve");
        frames(41);
        EXPECT_EQ(stall->customerLine.customerKind[size_t(slot)],
                  slot == 1 ? StallCustomers::kGirl : StallCustomers::kBoy);
        frames(1);
        EXPECT_EQ(stall->customerLine.customerKind[size_t(slot)],
                  slot == 1 ? StallCustomers::kBoy : StallCustomers::kGirl);
        frames(1);
        EXPECT_EQ(stall->orderBubbles[size_t(slot)]->getName(), "order");
        EXPECT_EQ(stall->standSprite->getTag(), Stall::kUnlocked) << "the new bubble unlocks the stand";
        seconds(2.0);
        EXPECT_EQ(effectPlays("eat.mp3"), 1);
        EXPECT_EQ(storedBalance(), 17) << "exactly five";
        EXPECT_EQ(countedCoins(), 5);
    }
}

TEST_F(ConeStallTest, AWrongItemIsRefusedEveryTimeAndTheCustomerKeepsTheOrder) {
    struct Case {
        const char* what;
        bool otherCone, otherBox;
    } cases[] = {{"a scoop from another box", false, true}, {"another cone", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshProcess();
        fillCharacterSkeleCache();
        open(12);
        const std::string orderCone = stall->orderLayers[1][1]->getName();
        const std::string orderScoop = stall->orderLayers[1][2]->getName();
        const int cone = c.otherCone ? orderedCone(1) % 5 + 1 : orderedCone(1);
        const int box = c.otherBox ? orderedBox(1) % 5 + 1 : orderedBox(1);
        build(cone, box);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            SCOPED_TRACE(attempt);
            clearRecords();
            serveTo(1);
            EXPECT_EQ(tryAgainVoices(), 1);
            const std::string reaction = customer(1)->getCurrentAnimationName(0);
            EXPECT_TRUE(reaction == "Tap_8_Angry" || reaction == "Tap_9Cray" || reaction == "Tap_10_NO" ||
                        reaction == "Tap_11_yawn")
                << reaction;
            EXPECT_EQ(stall->itemLayers[1]->getPosition(), kItemHome);
            EXPECT_EQ(stall->itemLayers[1]->getLocalZOrder(), 2);
            EXPECT_TRUE(stall->itemReady);
            seconds(1.0);
        }
        EXPECT_EQ(storedBalance(), 12);
        EXPECT_EQ(stall->orderBubbles[1]->getName(), "order");
        EXPECT_EQ(stall->orderLayers[1][1]->getName(), orderCone);
        EXPECT_EQ(stall->orderLayers[1][2]->getName(), orderScoop);
    }
}

// A binned ice cream leaves its scoop's name on the hidden scoop layer: a bare cone of the ordered kind
// served next was taken for the whole order.
TEST_F(ConeStallTest, ABareConeIsRefusedEvenWhenTheHiddenScoopStillHasTheOrderedName) {
    open(12);
    build(orderedCone(1), orderedBox(1));
    driver.drag(kItemHome, Vec2(54, 490), 0.2);
    seconds(1.2);
    ASSERT_EQ(stall->coneMachine->getTag(), Stall::kUnlocked) << "binned";
    chooseCone(orderedCone(1));
    coneToStand();
    ASSERT_TRUE(stall->itemLayers[1]->isVisible());
    ASSERT_FALSE(stall->itemLayers[2]->isVisible()) << "no scoop on the cone";
    ASSERT_EQ(stall->itemLayers[2]->getName(), stall->orderLayers[1][2]->getName());
    clearRecords();
    serveTo(1);
    EXPECT_EQ(storedBalance(), 12);
    EXPECT_EQ(tryAgainVoices(), 1);
    EXPECT_TRUE(stall->itemReady);
    EXPECT_EQ(stall->itemLayers[1]->getPosition(), kItemHome);
    // With the scoop on, the same cone pays.
    scoopFrom(orderedBox(1));
    serveTo(1);
    EXPECT_EQ(storedBalance(), 17);
}

TEST_F(ConeStallTest, ACustomerEnteringMidBuildHidesTheItemButLeavesItsNamesAndTheTools) {
    open();
    standToCounter();
    chooseCone(4);
    coneToStand();
    ASSERT_TRUE(stall->itemLayers[1]->isVisible());
    stall->Customer_enter(1);
    EXPECT_FALSE(stall->itemLayers[1]->isVisible());
    EXPECT_EQ(stall->itemLayers[1]->getTextureName(), stall->orderImages[1]);
    EXPECT_EQ(stall->itemLayers[2]->getTextureName(), stall->orderImages[2]);
    EXPECT_EQ(stall->itemLayers[1]->getName(), "QV_IC_use_1_1_4.png");
    EXPECT_TRUE(stall->itemReady);
    EXPECT_EQ(stall->pickedCone->getTag(), Stall::kPutDown);
    frames(1);
    EXPECT_EQ(stall->standSprite->getTag(), Stall::kUnlocked) << "its bubble opened";
    // The hidden item gives no scoops (layer 1 is not shown).
    clearRecords();
    driver.tap(centre(stall->flavourBoxes[1]));
    EXPECT_EQ(effectPlays(kTap), 0);
}

TEST_F(ConeStallTest, AScoopCanBeReplacedAndEachUsesAFillOfItsBox) {
    open();
    // Before a cone stands on the stand the boxes give nothing, not even an empty one.
    stall->boxFills[3]->setTag(Stall::kLocked);
    clearRecords();
    driver.tap(centre(stall->flavourBoxes[3]));
    driver.tap(centre(stall->flavourBoxes[1]));
    EXPECT_EQ(effectPlays(kTap), 0);
    EXPECT_EQ(stall->refillPopup->getScale(), 0.0f);
    stall->boxFills[3]->setTag(Stall::kUnlocked);

    standToCounter();
    chooseCone(1);
    coneToStand();
    scoopFrom(1);
    EXPECT_EQ(stall->itemLayers[2]->getName(), "QV_IC_use_1_2_1.png");
    EXPECT_EQ(QV_IceCream_Cone_MainTain[2], 1);
    scoopFrom(4);
    EXPECT_EQ(stall->itemLayers[2]->getName(), "QV_IC_use_1_2_4.png");
    EXPECT_EQ(stall->itemLayers[2]->getTextureName(), "QV_IC_use_1_2_4.png");
    EXPECT_EQ(QV_IceCream_Cone_MainTain[2], 4);
    EXPECT_EQ(stall->refillCount[1], 2);
    EXPECT_EQ(stall->refillCount[4], 2);
    EXPECT_EQ(stall->boxFills[4]->getTextureName(), "QV_IC_Flavour_1_4_2.png");
    // A scoop dropped off the cone is gone and costs the box nothing.
    driver.drag(centre(stall->flavourBoxes[2]), Vec2(800, 250), 0.2);
    EXPECT_EQ(stall->refillCount[2], 1);
    EXPECT_EQ(stall->itemLayers[2]->getName(), "QV_IC_use_1_2_4.png");
    EXPECT_EQ(stall->handPart->getPosition(), Vec2(Stall::kParked, Stall::kParked));
}

TEST_F(ConeStallTest, FourScoopsEmptyABoxAndItsRefillBelowFiveCoinsIsFree) {
    open(3);
    standToCounter();
    chooseCone(1);
    coneToStand();
    for (int n = 1; n <= 4; ++n) scoopFrom(2);
    EXPECT_EQ(stall->refillCount[2], Stall::kEmptyCount);
    EXPECT_EQ(stall->boxFills[2]->getTag(), Stall::kLocked);
    EXPECT_EQ(stall->boxFills[2]->getTextureName(), "QV_IC_Flavour_1_2_5.png");

    // The empty box opens the refill popup with the levels and a coin mark over the empty box only.
    driver.tap(centre(stall->flavourBoxes[2]));
    seconds(1.1);  // the popup's opening and the box's cooldown
    EXPECT_EQ(stall->refillPopup->getPosition(), Vec2(0, 0));
    EXPECT_EQ(stall->refillPopup->getScale(), 1.0f);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(stall->refillCoins[size_t(k)]->isVisible(), k == 2) << k;
    EXPECT_EQ(stall->refillFills[2]->getTextureName(), "QV_IC_Flavour_1_2_5.png");
    EXPECT_EQ(stall->refillFills[1]->getTextureName(), "QV_IC_Flavour_1_1_1.png");

    // A box without a mark does nothing, not even the tap sound; the marked one tapped within 0.5 s of it
    // does nothing either.
    clearRecords();
    driver.tap(centre(stall->refillButtons[1]));
    driver.tap(centre(stall->refillButtons[2]));
    seconds(0.6);
    EXPECT_EQ(effectPlays(kTap), 0);
    EXPECT_EQ(stackDepth(), 1u);

    driver.tap(centre(stall->refillButtons[2]));
    EXPECT_EQ(effectPlays(kTap), 1);
    EXPECT_EQ(stall->refillCount[2], 1);
    EXPECT_EQ(stall->boxFills[2]->getTag(), Stall::kUnlocked);
    seconds(2.2);
    ASSERT_EQ(topSceneName(), "CoinPut_View");
    auto* insert = top<CoinPut_View>();
    for (int k = 1; k <= CoinPut_View::kCoinsToInsert; ++k) {
        const Vec2 slot = TestDriver::worldCentre(insert->getSlotTarget()) - Vec2(0, CoinPut_View::kDragLift);
        const Vec2 from = TestDriver::worldCentre(insert->getPlateCoin(k));
        driver.touchDown(0, from);
        driver.touchMove(0, from + Vec2(0, 2));
        driver.touchMove(0, slot);
        driver.touchUp(0, slot);
    }
    seconds(2.5);
    ASSERT_EQ(topSceneName(), "QV_IceCream_Cone_Serve");
    seconds(0.5);
    EXPECT_EQ(storedBalance(), 3) << "free below five coins";
    EXPECT_EQ(stall->boxFills[2]->getTextureName(), "QV_IC_Flavour_1_2_1.png");
    EXPECT_EQ(stall->refillFills[2]->getTextureName(), "QV_IC_Flavour_1_2_1.png");
    EXPECT_FALSE(stall->refillCoins[2]->isVisible());
    EXPECT_EQ(stall->refillPopup->getScale(), 1.0f) << "only its close button closes it";
    driver.tap(centre(stall->closeButton));
    seconds(1.0);
    EXPECT_EQ(stall->refillPopup->getScale(), 0.0f);
    scoopFrom(2);
    EXPECT_EQ(stall->refillCount[2], 2) << "the box gives scoops again";
}

TEST_F(ConeStallTest, TheMachinesBottlesTrayAndBowlIgnoreEveryTouch) {
    open();
    clearRecords();
    std::vector<Node*> locked = {stall->softyMachine, stall->golaMachine, stall->golaBowl,
                                 stall->trayThumbs[1], stall->trayThumbs[2]};
    for (int j = 1; j <= Stall::kBottles; ++j) locked.push_back(stall->syrupBottles[size_t(j)]);
    for (Node* node : locked) {
        driver.tap(centre(node));
        EXPECT_FALSE(stall->isDragging);
    }
    seconds(1.0);
    EXPECT_EQ(effectPlays(kTap), 0);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(stall->softyMachine->getTag(), Stall::kLocked);
    EXPECT_EQ(stall->golaMachine->getTag(), Stall::kLocked);
    // Neither machine scene is in the scene table: an opening opens nothing and says so once.
    EXPECT_FALSE(stall->open_machine("QV_IceCream_Softy_Machine"));
    EXPECT_EQ(logLinesWith("QV_IceCream_Softy_Machine is not built yet"), 1);
    frames(2);
    EXPECT_EQ(stackDepth(), 1u);
}

// A hidden item or picked cone was draggable: after Done the item waits hidden at its home until the cone is
// on the stand, and a binned picked cone waits hidden, still unlocked.
TEST_F(ConeStallTest, TheItemAndThePickedConeArePickedUpOnlyWhileShown) {
    open();
    standToCounter();
    chooseCone(orderedCone(1));
    ASSERT_TRUE(stall->itemReady);
    ASSERT_FALSE(stall->itemLayers[1]->isVisible());
    driver.touchDown(0, kItemHome);
    EXPECT_FALSE(stall->isDragging);
    driver.touchUp(0, kItemHome);
    // Dragged to the customer or to the bin it stays where it is: no serve, no binning.
    serveTo(1);
    driver.drag(kItemHome, Vec2(54, 490), 0.2);
    EXPECT_EQ(storedBalance(), 12);
    EXPECT_TRUE(stall->itemReady);
    EXPECT_EQ(stall->itemLayers[1]->getPosition(), kItemHome);

    // The picked cone into the bin; once it is hidden again it cannot be picked up.
    driver.drag(centre(stall->pickedCone), Vec2(54, 490), 0.2);
    seconds(1.2);
    ASSERT_FALSE(stall->pickedCone->isVisible());
    ASSERT_EQ(stall->pickedCone->getTag(), Stall::kUnlocked);
    driver.touchDown(0, Stall::pickedConeHome);
    EXPECT_NE(stall->dragKind, Stall::DragKind::PickedCone);
    driver.touchUp(0, Stall::pickedConeHome);
}

// A touch cancelled during a drag left the drag on: the thing raised, the panel hidden, no new drag.
TEST_F(ConeStallTest, ACancelledDragEndsAsALiftDoes) {
    open();
    driver.touchDown(0, centre(stall->standSprite));
    driver.touchMove(0, Vec2(700, 300));
    ASSERT_TRUE(stall->isDragging);
    EXPECT_EQ(stall->standSprite->getLocalZOrder(), 1000);
    EXPECT_FALSE(stall->settingPanel->getGearMenu()->isVisible());
    driver.touchCancel(0);
    EXPECT_FALSE(stall->isDragging);
    EXPECT_EQ(stall->standSprite->getPosition(), Stall::standHome);
    EXPECT_EQ(stall->standSprite->getLocalZOrder(), 1);
    EXPECT_TRUE(stall->settingPanel->getGearMenu()->isVisible());
    // The next touch drags again, and a cancel over the counter puts the stand down like a lift there.
    driver.touchDown(0, centre(stall->standSprite));
    driver.touchMove(0, Vec2(502, 115));
    driver.touchCancel(0);
    EXPECT_EQ(stall->standSprite->getTag(), Stall::kPutDown);
    EXPECT_EQ(stall->standSprite->getPosition(), Stall::standOnCounter);
}

TEST_F(ConeStallTest, OnTheWideScreenTheStallIsSqueezedAndTouchesStillReachItsTools) {
    isIphon5 = true;
    open();
    EXPECT_FLOAT_EQ(stall->getScaleX(), 0.8f);
    const Vec2 counter = stall->convertToWorldSpace(Vec2(502, 115));
    driver.drag(centre(stall->standSprite), counter, 0.2);
    EXPECT_EQ(stall->standSprite->getTag(), Stall::kPutDown);
}

}  // namespace
