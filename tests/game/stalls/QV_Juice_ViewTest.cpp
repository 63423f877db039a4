// The juice stall played through the real input: the build and the spoken exchange, the fridge and its
// guards, the fruit's way to the cutting scene and back, the refill of a used-up row, the six making steps,
// serving, refusing and binning a glass, and the drags a cancelled touch must not leave behind.
#include <string>
#include <vector>

#include "engine/effects/node_grid.h"
#include "engine/effects/particle_system.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/menu.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/stalls/Juice_FruitCutting.h"
#include "game/stalls/QV_Juice_View.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;
using Stall = QV_Juice_View;
using Cutting = Juice_FruitCutting;

namespace {

const char* const kTap = "tap button.mp3";

class JuiceStallTest : public game_test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        fillCharacterSkeleCache();
    }

    // Opens the stall as the registry does (the customer enters in the build).
    Stall* open(int coins = 12) {
        setBalance(coins);
        run(Stall::createScene());
        stall = top<Stall>();
        return stall;
    }
    // Opens the stall and waits until the fridge button has turned active (14.7 s into the exchange).
    Stall* openReady(int coins = 12) {
        open(coins);
        seconds(14.8);
        return stall;
    }

    static Vec2 centre(const Node* node) { return TestDriver::worldCentre(node); }
    static bool inputOn() { return Director::get().getInput().isEnabled(); }
    static Vec2 onFridgeSide(const Vec2& stallPoint) { return stallPoint + Vec2(Stall::kFridgeSideX, 0); }

    // ---- The fruit's way ----
    void slideToFridge() {
        driver.tap(centre(stall->fridgeButton));
        seconds(1.1);
    }
    void openTheFridge() {
        driver.tap(centre(stall->fridge));
        seconds(1.1);  // the guard
    }
    // Drags fridge fruit (row, slot) onto the plate (the fruit rides 40 above the finger).
    void pickOntoPlate(int row, int slot) {
        driver.drag(centre(stall->fridgeFruits[size_t(row)][size_t(slot)]), Vec2(154, 230), 0.2);
        seconds(0.6);
    }
    // The back button once it has faded in, and the slide home with the plate.
    void backToCounter() {
        seconds(2.1);
        driver.tap(centre(stall->backButton));
        seconds(1.6);
    }
    // A fruit of `row` fetched onto the counter plate.
    void fetch(int row, int slot = 1) {
        slideToFridge();
        openTheFridge();
        pickOntoPlate(row, slot);
        backToCounter();
    }
    void plateFruitToBoard() { driver.drag(Vec2(883, 272), Vec2(850, 115), 0.2); }
    void plateFruitToBin() {
        driver.drag(Vec2(883, 272), Vec2(210, 254), 0.2);
        seconds(1.1);
    }
    // In the cutting scene: the knife onto the fruit, swipes until it is cut, the pieces onto the plate, and
    // back to the stall with its bowl filled.
    void cutAndPlate() {
        auto* cutting = top<Cutting>();
        ASSERT_NE(cutting, nullptr);
        driver.drag(Cutting::knifeHome, Vec2(600, 250), 1.0);
        seconds(0.3);
        for (int n = 0; n < 8 && cutting->cuttingKnife->getTag() != Cutting::kKnifeDone; ++n) {
            driver.drag(Vec2(400, 292), Vec2(700, 292), 0.1);
            seconds(1.1);
        }
        ASSERT_EQ(cutting->cuttingKnife->getTag(), Cutting::kKnifeDone);
        seconds(1.6);
        driver.drag(centre(cutting->pieces[3]), Vec2(960, 560), 0.3);
        seconds(1.7);
        ASSERT_EQ(topSceneName(), "QV_Juice_View");
        seconds(0.2);
    }
    void fetchAndCut(int row) {
        fetch(row);
        plateFruitToBoard();
        frames(1);
        cutAndPlate();
    }

    // ---- The making line (each step waits for the next one's tag) ----
    void glassToSpout() { driver.drag(centre(stall->glassStands[1]), Vec2(557, 164), 0.2); }
    void openCap() {
        driver.tap(centre(stall->jarCap) - Vec2(0, 12));  // its box is centred on its bottom edge
        seconds(0.3);
    }
    void pourMilk() {
        driver.drag(centre(stall->milkBottle), Vec2(455, 381), 0.2);
        seconds(3.2);
    }
    void pourBowl() {
        driver.drag(centre(stall->counterBowl), Vec2(456, 381), 0.2);
        seconds(2.2);
    }
    void blend() {
        driver.tap(centre(stall->blenderSwitch));
        seconds(3.1);
    }
    void pour() {
        driver.tap(centre(stall->pourButton));
        seconds(2.1);
    }
    void makeJuice() {
        glassToSpout();
        openCap();
        pourMilk();
        pourBowl();
        blend();
        pour();
    }
    // The full glass from the spout to the customer's bubble (it rides 30 above the finger).
    void serve() { driver.drag(Vec2(557, 194), Vec2(430, 450), 0.2); }

    SkeletonAnimation* customer() const { return stall->currentCustomer(); }
    int otherFruit() const { return stall->orderedFruit % Stall::kFruits + 1; }

    Stall* stall = nullptr;
};

TEST_F(JuiceStallTest, TheBuildPublishesItsLayersAndNeverLocksInput) {
    open();
    ASSERT_NE(stall, nullptr);
    EXPECT_EQ(how_open, 0);
    EXPECT_EQ(level_for_IG_Counter, 0);
    EXPECT_EQ(Setting_Panel_Juice_View, stall->settingPanel);
    EXPECT_EQ(Coin_Juice_View, stall->wallet);
    EXPECT_EQ(Hand_Juice_View, stall->hint);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(stall->bowlFruit, 1);
    EXPECT_EQ(stall->stallLayer->getPosition(), Vec2(0, 0));
    EXPECT_EQ(stall->fridgeButton->getOpacity(), 0);
    EXPECT_EQ(stall->backButton->getOpacity(), 0);
    EXPECT_EQ(stall->fridgeDoor->getOpacity(), 255);
    EXPECT_EQ(stall->customerLine.customerKind[1], StallCustomers::kGirl);
    EXPECT_EQ(customer()->getParent(), stall->stallLayer);
    EXPECT_EQ(customer()->getLocalZOrder(), 2);
    EXPECT_EQ(customer()->getPosition(), Stall::customerHome);
    EXPECT_EQ(stall->pourZone->getBoundingBox(), Rect(430, 330, 50, 30));
    EXPECT_TRUE(stall->orderBubble->isFlippedX());
    // The milk ripples sideways only, without end.
    frames(1);
    ASSERT_TRUE(stall->milkWaves->getGridEffect());
    EXPECT_TRUE(stall->milkWaves->getGridEffect()->isHorizontal());
    EXPECT_FALSE(stall->milkWaves->getGridEffect()->isVertical());
    // Every piece of both bowls got its own look, inside the ranges.
    for (int k = 1; k <= Stall::kPieces; ++k) {
        for (Sprite* piece : {stall->jarPieces[size_t(k)], stall->bowlPieces[size_t(k)]}) {
            EXPECT_GE(piece->getScale(), 0.8f);
            EXPECT_LT(piece->getScale(), 0.97f);
            EXPECT_LE(std::abs(piece->getRotation()), 10.0f);
            EXPECT_FALSE(piece->isVisible());
        }
    }

    // The Back key reaches the stall 2.0 s after the build.
    seconds(1.85);
    EXPECT_FALSE(stall->isKeyboardEnabled());
    seconds(0.2);
    EXPECT_TRUE(stall->isKeyboardEnabled());

    Director::get().replaceScene(Scene::create());
    frames(2);
    EXPECT_EQ(Setting_Panel_Juice_View, nullptr);
    EXPECT_EQ(Coin_Juice_View, nullptr);
    EXPECT_EQ(Hand_Juice_View, nullptr);
}

TEST_F(JuiceStallTest, TheExchangeTakesItsTimesAndTheFridgeButtonWaitsFor14Point7Seconds) {
    open();
    const int fruit = stall->orderedFruit;
    ASSERT_GE(fruit, 1);
    ASSERT_LE(fruit, 5);
    EXPECT_EQ(stall->askLine, "May I have fresh juice?");
    EXPECT_EQ(stall->fruitLine, Stall::fruitLines[size_t(fruit)]);
    EXPECT_EQ(stall->orderImages[2], formatText("QV_JV_Glass_inside_part_%d.png", fruit));
    EXPECT_FALSE(stall->orderLayers[1]->isVisible()) << "the glass hides while the customer talks";

    // The bubble opens one frame after the entry: the question, spoken, with a talking animation.
    frames(1);
    EXPECT_EQ(stall->orderBubble->getName(), "order");
    EXPECT_EQ(stall->speechLabel->getString(), "May I have fresh juice?");
    frames(13);
    EXPECT_EQ(customer()->getCurrentAnimationName(0).rfind("Speech", 0), 0u);
    EXPECT_EQ(customer()->getQueuedAnimationNames(0), std::vector<std::string>{"Idle"});
    EXPECT_EQ(effectPlays("sound_4.mp3"), 1);

    // The answer at the stall's side from 5.0 s, the fruit at home from 10.5 s.
    seconds(5.0 - 14 / 60.0 - 0.05);
    EXPECT_EQ(stall->speechLabel->getString(), "May I have fresh juice?");
    seconds(0.1);
    EXPECT_EQ(stall->speechLabel->getString(), "Yes, definitely, tell me which one?");
    EXPECT_EQ(stall->orderBubble->getPosition(), Vec2(138, 455));
    EXPECT_FALSE(stall->orderBubble->isFlippedX());
    EXPECT_EQ(stall->orderBubble->getLocalZOrder(), 5);
    seconds(0.3);
    EXPECT_EQ(effectPlays("sound_2.mp3"), 1);
    seconds(10.5 - 5.35 - 0.05);
    EXPECT_NE(stall->speechLabel->getString(), stall->fruitLine);
    seconds(0.1);
    EXPECT_EQ(stall->speechLabel->getString(), stall->fruitLine);
    EXPECT_EQ(stall->orderBubble->getPosition(), Stall::orderBubbleHome);
    EXPECT_TRUE(stall->orderBubble->isFlippedX());
    EXPECT_TRUE(stall->orderFruit->isVisible());
    EXPECT_EQ(stall->orderFruit->getTextureName(), formatText("QV_JV_Fruit_2_%d.png", fruit));
    EXPECT_FLOAT_EQ(stall->speechLabel->getPositionY(), stall->orderBubble->getContentSize().height / 1.37f);
    seconds(0.3);
    EXPECT_EQ(effectPlays(Stall::fruitSounds[size_t(fruit)]), 1);

    // Up to 14.7 s the fridge button is inactive and a tap on it does nothing.
    seconds(14.6 - 10.85);
    EXPECT_EQ(stall->fridgeButton->getOpacity(), 0);
    clearRecords();
    driver.tap(centre(stall->fridgeButton));
    EXPECT_EQ(effectPlays(kTap), 0);
    EXPECT_EQ(stall->stallLayer->getNumberOfRunningActions(), 0u);
    frames(6);
    EXPECT_EQ(stall->fridgeButton->getOpacity(), 255);
    EXPECT_EQ(stall->hint->getHand()->getPosition(), stall->fridgeButton->getPosition()) << "blinking on it";
    // The idle loop starts 2.0 s later, after the talking's "Idle".
    seconds(1.9);
    EXPECT_EQ(customer()->getCurrentAnimationName(0), "Idle");
    seconds(0.2);
    EXPECT_EQ(customer()->getCurrentAnimationName(0).rfind("Looking_", 0), 0u);
}

TEST_F(JuiceStallTest, TheSlideAndTheFridgeAnswerOnlyWhenTheirGuardsAllow) {
    openReady();
    // A second tap during the fridge button's squash does nothing; the slide makes it inactive.
    clearRecords();
    driver.tap(centre(stall->fridgeButton));
    driver.tap(centre(stall->fridgeButton));
    EXPECT_EQ(effectPlays(kTap), 1);
    // The fridge does not open while the stall slides.
    frames(20);
    driver.tap(centre(stall->fridge));
    EXPECT_EQ(stall->fridgeDoor->getOpacity(), 255);
    seconds(1.0);
    EXPECT_EQ(stall->stallLayer->getPosition(), Vec2(Stall::kFridgeSideX, 0));
    EXPECT_EQ(stall->fridgeButton->getOpacity(), 0);

    // The back button cannot be tapped while it fades in (2.0 s).
    driver.tap(centre(stall->backButton));
    EXPECT_EQ(stall->stallLayer->getPosition(), Vec2(Stall::kFridgeSideX, 0));

    // A fruit taken while the door is closed only opens it, once; a fruit taken within the next 1.0 s is
    // refused too, then it is picked.
    clearRecords();
    driver.drag(centre(stall->fridgeFruits[1][1]), Vec2(154, 230), 0.2);
    EXPECT_EQ(stall->fridgeDoor->getOpacity(), 254);
    EXPECT_EQ(stall->fridgeDoor->getTextureName(), "QV_JV_Fridge_Door_open.png");
    EXPECT_EQ(effectPlays("opendoor.mp3"), 1);
    EXPECT_FALSE(stall->plateFruit->isVisible());
    EXPECT_TRUE(stall->fridgeFruits[1][1]->isVisible());
    driver.tap(centre(stall->fridge));
    EXPECT_EQ(effectPlays("opendoor.mp3"), 1) << "a second tap on the open fridge";
    driver.drag(centre(stall->fridgeFruits[4][2]), Vec2(154, 230), 0.2);
    EXPECT_FALSE(stall->plateFruit->isVisible());
    seconds(0.6);
    EXPECT_EQ(stall->fruitPlate->getPosition(), Vec2(40, 235));
    EXPECT_TRUE(stall->fruitPlate->isFlippedX());
    pickOntoPlate(4, 2);
    EXPECT_EQ(which_fruit_fridge, 4);
    EXPECT_EQ(stall->pickedSlot, 2);
    EXPECT_EQ(stall->plateFruit->getPosition(), Vec2(154, 270));
    EXPECT_EQ(stall->plateFruit->getTextureName(), "QV_JV_Fruit_1_4.png");
    EXPECT_FALSE(stall->fridgeFruits[4][2]->isVisible());

    // A second pick within 0.5 s of a pick is ignored; a later one puts the first fruit back.
    driver.touchDown(0, centre(stall->fridgeFruits[2][1]));
    driver.touchUp(0, centre(stall->fridgeFruits[2][1]));
    frames(10);
    driver.touchDown(0, centre(stall->fridgeFruits[2][1]));
    EXPECT_FALSE(stall->dragging) << "within 0.5 s";
    driver.touchUp(0, centre(stall->fridgeFruits[2][1]));
    seconds(0.6);
    pickOntoPlate(2, 1);
    EXPECT_EQ(which_fruit_fridge, 2);
    EXPECT_TRUE(stall->fridgeFruits[4][2]->isVisible()) << "the earlier pick is back in the fridge";
    EXPECT_FALSE(stall->fridgeFruits[2][1]->isVisible());
    // A pick dropped off the plate goes back into the fridge.
    driver.drag(centre(stall->fridgeFruits[5][3]), Vec2(600, 600), 0.2);
    EXPECT_FALSE(stall->plateFruit->isVisible());
    EXPECT_TRUE(stall->fridgeFruits[5][3]->isVisible());
    EXPECT_EQ(which_fruit_fridge, 5) << "the global keeps the last pick";
}

TEST_F(JuiceStallTest, GoingBackWithAFruitUsesItAndWithoutOneFadesTheFridgeButtonIn) {
    openReady();
    // Without a fruit on the plate the fridge button fades in again.
    slideToFridge();
    backToCounter();
    EXPECT_EQ(stall->stallLayer->getPosition(), Vec2(0, 0));
    EXPECT_EQ(stall->backButton->getOpacity(), 0);
    EXPECT_GT(stall->fridgeButton->getNumberOfRunningActions(), 0u) << "fading in";
    seconds(2.0);
    EXPECT_EQ(stall->fridgeButton->getOpacity(), 255);

    // With one the plate comes in from the right, the fruit is used and the fridge button stays inactive.
    fetch(3, 3);
    EXPECT_EQ(stall->fruitPlate->getPosition(), Vec2(996, 235));
    EXPECT_FALSE(stall->fruitPlate->isFlippedX());
    EXPECT_EQ(stall->plateFruit->getPosition(), Vec2(883, 272));
    EXPECT_EQ(stall->plateFruit->getTag(), Stall::kWaiting);
    EXPECT_TRUE(stall->returnPlateReady);
    EXPECT_EQ(stall->fridgeFruits[3][3]->getScaleX(), 0.0f);
    EXPECT_EQ(stall->fridgeButton->getOpacity(), 0);
    EXPECT_EQ(stall->fridgeDoor->getOpacity(), 255) << "closed by the back button";
    seconds(3.0);
    EXPECT_EQ(stall->fridgeButton->getOpacity(), 0);

    // Dropped anywhere but the board or the bin it goes back onto the plate.
    driver.drag(Vec2(883, 272), Vec2(500, 600), 0.2);
    EXPECT_EQ(stall->plateFruit->getPosition(), Vec2(883, 272));
    seconds(0.6);
    // Binned: the fridge button fades in within 1.0 s, the fruit stays used.
    clearRecords();
    driver.drag(Vec2(883, 272), Vec2(210, 254), 0.2);
    EXPECT_EQ(effectPlays("put sound.mp3"), 1);
    EXPECT_EQ(stall->plateFruit->getTag(), Stall::kBinned);
    EXPECT_FALSE(stall->returnPlateReady);
    seconds(0.9);
    EXPECT_LT(stall->fridgeButton->getOpacity(), 255);
    seconds(0.2);
    EXPECT_EQ(stall->fridgeButton->getOpacity(), 255);
    EXPECT_EQ(stall->fridgeFruits[3][3]->getScaleX(), 0.0f);
    // A used fruit cannot be picked again, even at its very centre.
    slideToFridge();
    openTheFridge();
    driver.tap(onFridgeSide(Stall::fridgeFruitPoints[3][3]));
    EXPECT_FALSE(stall->dragging);
    EXPECT_FALSE(stall->plateFruit->isVisible());
}

// A binned fruit shrank to nothing but stayed shown: a trip to the fridge side and back without opening the
// door took it for a fruit on the plate, brought an empty plate in and left the fridge button off for good.
TEST_F(JuiceStallTest, AfterABinnedFruitATripToTheClosedFridgeAndBackBringsNoPlate) {
    openReady();
    fetch(3, 1);
    plateFruitToBin();
    ASSERT_EQ(stall->fridgeButton->getOpacity(), 255);
    slideToFridge();
    ASSERT_EQ(stall->fridgeDoor->getOpacity(), 255) << "not opened";
    backToCounter();
    EXPECT_FALSE(stall->plateFruit->isVisible());
    EXPECT_NE(stall->plateFruit->getTag(), Stall::kWaiting);
    EXPECT_FALSE(stall->returnPlateReady);
    seconds(2.0);
    EXPECT_EQ(stall->fridgeButton->getOpacity(), 255) << "the child can fetch another fruit";
    // And the next fruit makes its way as usual.
    fetch(2, 1);
    EXPECT_EQ(stall->plateFruit->getTag(), Stall::kWaiting);
    EXPECT_TRUE(stall->plateFruit->isVisible());
    EXPECT_EQ(stall->plateFruit->getScale(), 1.0f);
}

TEST_F(JuiceStallTest, AUsedUpRowShowsItsCoinButtonAtTheNextOpeningAndRefillsForFreeBelowFiveCoins) {
    openReady(3);
    // Rows 1 and 2: all three and two of three fruits carried to the counter and binned.
    const std::vector<std::pair<int, int>> carried = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}};
    for (const auto& [row, slot] : carried) {
        SCOPED_TRACE(row * 10 + slot);
        fetch(row, slot);
        plateFruitToBin();
    }
    EXPECT_FALSE(stall->coinButtons[1]->isVisible()) << "not before the next opening";
    slideToFridge();
    openTheFridge();
    EXPECT_TRUE(stall->coinButtons[1]->isVisible());
    EXPECT_FALSE(stall->coinButtons[2]->isVisible()) << "a row with a fruit left";

    // Row 1's coin button answers even with the door closed and pushes the insert-coin scene.
    backToCounter();
    seconds(1.5);
    slideToFridge();
    ASSERT_EQ(stall->fridgeDoor->getOpacity(), 255);
    clearRecords();
    driver.tap(centre(stall->coinButtons[1]));
    EXPECT_EQ(effectPlays("opendoor.mp3"), 1) << "the button lies on the closed fridge, which opens too";
    EXPECT_EQ(effectPlays(kTap), 2);
    EXPECT_EQ(stall->refillRow, 1);
    frames(1);
    EXPECT_EQ(stackDepth(), 2u);
    seconds(0.9);
    EXPECT_EQ(stall->fridgeFruits[1][1]->getScaleX(), 0.0f);
    seconds(0.1);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(stall->fridgeFruits[1][size_t(i)]->getScale(), 1.0f) << i;
        EXPECT_TRUE(stall->fridgeFruits[1][size_t(i)]->isVisible()) << i;
    }
    EXPECT_FALSE(stall->coinButtons[1]->isVisible());
    // The insert-coin scene took nothing from 3 coins; the child drops its coins and it pops.
    ASSERT_EQ(topSceneName(), "CoinPut_View");
    seconds(2.0);
    auto* insert = top<CoinPut_View>();
    for (int k = 1; k <= CoinPut_View::kCoinsToInsert; ++k) {
        const Vec2 slot = centre(insert->getSlotTarget()) - Vec2(0, CoinPut_View::kDragLift);
        const Vec2 from = centre(insert->getPlateCoin(k));
        driver.touchDown(0, from);
        driver.touchMove(0, from + Vec2(0, 2));
        driver.touchMove(0, slot);
        driver.touchUp(0, slot);
    }
    seconds(2.5);
    EXPECT_EQ(topSceneName(), "QV_Juice_View");
    EXPECT_EQ(storedBalance(), 3);
    EXPECT_EQ(countedCoins(), 0);
}

// The coin button pushes the insert-coin scene one frame after the touch: a second finger landing on it in
// that frame started a second refill, whose insert-coin scene followed the first and took 5 coins more.
TEST_F(JuiceStallTest, TwoFingersOnACoinButtonPayForOneRefill) {
    openReady(20);
    for (int slot = 1; slot <= 3; ++slot) {
        fetch(1, slot);
        plateFruitToBin();
    }
    slideToFridge();
    openTheFridge();
    ASSERT_TRUE(stall->coinButtons[1]->isVisible());
    const Vec2 coin = centre(stall->coinButtons[1]);
    driver.touchDown(0, coin);
    driver.touchDown(1, coin);
    driver.touchUp(0, coin);
    driver.touchUp(1, coin);
    seconds(3.0);
    EXPECT_EQ(stackDepth(), 2u) << "one insert-coin scene";
    EXPECT_EQ(storedBalance(), 15);
    EXPECT_FALSE(stall->coinButtons[1]->isVisible());
}

// Two coin buttons touched within that frame started two refills that both refilled the row tapped last:
// two insert-coin scenes took 10 coins, and the row tapped first stayed empty behind its coin button.
TEST_F(JuiceStallTest, TwoFingersOnTwoCoinButtonsStartOneRefill) {
    openReady(20);
    for (int row : {1, 2})
        for (int slot = 1; slot <= 3; ++slot) {
            fetch(row, slot);
            plateFruitToBin();
        }
    slideToFridge();
    openTheFridge();
    ASSERT_TRUE(stall->coinButtons[1]->isVisible());
    ASSERT_TRUE(stall->coinButtons[2]->isVisible());
    driver.touchDown(0, centre(stall->coinButtons[1]));
    driver.touchDown(1, centre(stall->coinButtons[2]));
    driver.touchUp(0, centre(stall->coinButtons[1]));
    driver.touchUp(1, centre(stall->coinButtons[2]));
    seconds(3.0);
    EXPECT_EQ(stackDepth(), 2u) << "one insert-coin scene";
    EXPECT_EQ(storedBalance(), 15);
    // The row of the first finger is the one refilled; the other keeps its coin button for its own turn.
    EXPECT_FALSE(stall->coinButtons[1]->isVisible());
    EXPECT_EQ(stall->fridgeFruits[1][1]->getScaleX(), 1.0f);
    EXPECT_TRUE(stall->coinButtons[2]->isVisible());
    EXPECT_EQ(stall->fridgeFruits[2][1]->getScaleX(), 0.0f);
}

TEST_F(JuiceStallTest, TheFruitOnTheBoardIsCutInItsOwnSceneAndFillsTheBowlAfterThePop) {
    openReady();
    const int fruit = stall->orderedFruit;
    fetch(fruit);
    clearRecords();
    plateFruitToBoard();
    EXPECT_EQ(effectPlays("put sound.mp3"), 1);
    EXPECT_EQ(stall->bowlFruit, fruit);
    EXPECT_EQ(stall->plateFruit->getTag(), Stall::kIdle);
    frames(1);
    EXPECT_EQ(stackDepth(), 2u) << "pushed at once, without a transition";
    EXPECT_EQ(topSceneName(), "Juice_FruitCutting");
    EXPECT_FALSE(Director::get().isTransitionRunning());
    auto* cutting = top<Cutting>();
    ASSERT_NE(cutting, nullptr);
    EXPECT_EQ(cutting->fruitKind, fruit);
    EXPECT_EQ(stall->plateFruit->getPosition(), Vec2(860, 143));

    // Nothing of the stall moves while it is covered; the bowl fills 0.1 s after the pop.
    cutAndPlate();
    EXPECT_TRUE(stall->bowlFilled);
    EXPECT_FALSE(stall->plateFruit->isVisible());
    for (int k = 1; k <= Stall::kPieces; ++k) {
        EXPECT_TRUE(stall->bowlPieces[size_t(k)]->isVisible()) << k;
        EXPECT_EQ(stall->bowlPieces[size_t(k)]->getTextureName(),
                  formatText("QV_JV_Bowl_Fruit_%d.png", fruit));
        EXPECT_EQ(stall->jarPieces[size_t(k)]->getTextureName(),
                  formatText("QV_JV_Bowl_Fruit_%d.png", fruit));
        EXPECT_FALSE(stall->jarPieces[size_t(k)]->isVisible()) << k;
    }
    EXPECT_EQ(stall->jarJuice->getColor(), Stall::juiceColours[size_t(fruit)]);
    EXPECT_TRUE(stall->orderLayers[1]->isVisible()) << "the ordered glass shows in the bubble";
    EXPECT_FALSE(stall->orderFruit->isVisible());
    EXPECT_FALSE(stall->speechLabel->isVisible());
    seconds(0.5);
    EXPECT_EQ(stall->fruitPlate->getPositionX(), 1500.0f) << "the plate left";
}

TEST_F(JuiceStallTest, TheMakingStepsActOnlyInTheirTurnAndThePourLocksInputForTwoSeconds) {
    openReady();
    const int fruit = stall->orderedFruit;
    // Before the bowl is filled no glass is given; no step answers before its turn.
    clearRecords();
    glassToSpout();
    EXPECT_FALSE(stall->itemLayers[1]->isVisible());
    openCap();
    pourMilk();
    pourBowl();
    driver.tap(centre(stall->blenderSwitch));
    driver.tap(centre(stall->pourButton));
    EXPECT_EQ(effectPlays(kTap), 0);
    EXPECT_EQ(effectPlays("bottle_open.mp3"), 0);
    EXPECT_EQ(stall->milkBottle->getPosition(), Stall::milkBottleHome);
    EXPECT_EQ(stall->counterBowl->getPosition(), Stall::counterBowlHome);
    for (Node* step : std::vector<Node*>{stall->jarCap, stall->milkBottle, stall->counterBowl,
                                         stall->blenderSwitch, stall->pourButton})
        EXPECT_EQ(step->getTag(), Stall::kIdle);

    fetchAndCut(fruit);
    // 1: the glass under the spout waits at tag 20 and opens the cap's turn.
    glassToSpout();
    EXPECT_EQ(stall->itemLayers[1]->getName(), "JUICE");
    EXPECT_EQ(stall->itemLayers[1]->getPosition(), Vec2(557, 194));
    EXPECT_EQ(stall->itemLayers[1]->getTag(), Stall::kWaiting);
    EXPECT_EQ(stall->jarCap->getTag(), Stall::kWaiting);
    EXPECT_EQ(stall->milkBottle->getTag(), Stall::kIdle);
    // The milk and the bowl before their turns go home.
    driver.drag(centre(stall->milkBottle), Vec2(455, 381), 0.2);
    EXPECT_EQ(stall->milkBottle->getPosition(), Stall::milkBottleHome);
    // 2: the cap; the bottle waits 0.2 s later.
    driver.tap(centre(stall->jarCap) - Vec2(0, 12));
    EXPECT_EQ(effectPlays("bottle_open.mp3"), 1);
    EXPECT_EQ(stall->jarCap->getTag(), Stall::kIdle);
    frames(10);
    EXPECT_EQ(stall->milkBottle->getTag(), Stall::kIdle);
    frames(2);
    EXPECT_EQ(stall->milkBottle->getTag(), Stall::kWaiting);
    // 3: a bottle dropped away goes home with its z and still waits; on the blender it pours.
    driver.drag(centre(stall->milkBottle), Vec2(800, 500), 0.2);
    EXPECT_EQ(stall->milkBottle->getPosition(), Stall::milkBottleHome);
    EXPECT_EQ(stall->milkBottle->getLocalZOrder(), 3);
    EXPECT_EQ(stall->milkBottle->getTag(), Stall::kWaiting);
    driver.drag(centre(stall->milkBottle), Vec2(455, 381), 0.2);
    EXPECT_EQ(stall->milkBottle->getTag(), Stall::kIdle);
    seconds(3.05);
    EXPECT_EQ(stall->counterBowl->getTag(), Stall::kIdle);
    seconds(0.1);
    EXPECT_EQ(stall->counterBowl->getTag(), Stall::kWaiting);
    EXPECT_EQ(stall->milkBottle->getPosition(), Stall::milkBottleHome);
    EXPECT_TRUE(stall->milkSurface->isVisible());
    // 4: the bowl: its pieces go into the jar one by one; it keeps z 3 below the blender.
    driver.drag(centre(stall->counterBowl), Vec2(456, 381), 0.2);
    EXPECT_EQ(stall->counterBowl->getTag(), Stall::kUsed);
    seconds(0.35);
    EXPECT_TRUE(stall->jarPieces[1]->isVisible());
    EXPECT_FALSE(stall->jarPieces[2]->isVisible());
    EXPECT_FALSE(stall->bowlPieces[1]->isVisible());
    EXPECT_TRUE(stall->bowlPieces[12]->isVisible());
    seconds(1.1);
    EXPECT_TRUE(stall->jarPieces[12]->isVisible());
    EXPECT_FALSE(stall->bowlPieces[12]->isVisible());
    seconds(0.7);
    EXPECT_EQ(stall->blenderSwitch->getTag(), Stall::kWaiting);
    EXPECT_EQ(stall->counterBowl->getLocalZOrder(), 3);
    EXPECT_EQ(stall->counterBowl->getPosition(), Stall::counterBowlHome);
    // 5: the blender in the blended fruit's colours; the pour button waits 3.0 s later.
    driver.tap(centre(stall->blenderSwitch));
    EXPECT_EQ(stall->blenderSwitch->getTextureName(), "QV_IC_softy_machine_on.png");
    EXPECT_EQ(stall->blenderSwitch->getTag(), Stall::kUsed);
    EXPECT_EQ(stall->jarJuice->getColor(), Stall::juiceColours[size_t(fruit)]);
    seconds(2.9);
    EXPECT_EQ(stall->pourButton->getTag(), Stall::kIdle);
    EXPECT_EQ(stall->milkSurface->getColor(), Stall::juiceColours[size_t(fruit)]);
    seconds(0.15);
    EXPECT_EQ(stall->pourButton->getTag(), Stall::kWaiting);
    // 6: the pour: no touch for 2.0 s, not even the settings panel's.
    driver.tap(centre(stall->pourButton));
    EXPECT_EQ(stall->pourButton->getTextureName(), "QV_JV_machine_button_2.png");
    EXPECT_TRUE(stall->glassReady);
    EXPECT_FALSE(inputOn());
    seconds(1.9);
    EXPECT_FALSE(inputOn());
    driver.touchDown(0, Vec2(557, 194));
    EXPECT_FALSE(stall->dragging);
    driver.touchUp(0, Vec2(557, 194));
    seconds(0.2);
    EXPECT_TRUE(inputOn());
    // The full glass at the spout shows the juice of the blended fruit in layer 2.
    EXPECT_EQ(stall->itemLayers[1]->getPosition(), Vec2(557, 194));
    EXPECT_TRUE(stall->itemLayers[2]->isVisible());
    EXPECT_EQ(stall->itemLayers[2]->getTextureName(), formatText("QV_JV_Glass_inside_part_%d.png", fruit));
    EXPECT_FALSE(stall->glassFill->isVisible());
    EXPECT_FALSE(stall->jarJuice->isVisible());
}

TEST_F(JuiceStallTest, TheRightJuicePaysFiveTheCustomerDrinksAndTheNextOneComesAfter7Point7Seconds) {
    openReady(12);
    fetchAndCut(stall->orderedFruit);
    makeJuice();
    ASSERT_TRUE(stall->glassReady);
    EXPECT_EQ(stall->settingPanel->nextSprite->getPositionY(), 710 + RZ_Setting_Panel::kParked);
    SkeletonAnimation* girl = customer();
    std::vector<std::pair<float, float>> looks;
    for (int k = 1; k <= Stall::kPieces; ++k)
        looks.push_back(
            {stall->bowlPieces[size_t(k)]->getScale(), stall->bowlPieces[size_t(k)]->getRotation()});
    clearRecords();
    serve();
    const uint64_t drop = frameNow();
    // Steps to `t` seconds after the drop.
    auto at = [&](double t) {
        frames(int64_t(drop + uint64_t(TestDriver::framesFor(t))) - int64_t(frameNow()));
    };
    EXPECT_EQ(storedBalance(), 17) << "paid at the drop";
    EXPECT_EQ(countedCoins(), 5);
    EXPECT_FALSE(stall->glassReady);
    EXPECT_EQ(stall->settingPanel->nextSprite->getPosition(), Vec2(1094, 710));
    EXPECT_TRUE(stall->glassFill->isVisible());
    EXPECT_FALSE(stall->itemLayers[2]->isVisible());
    // At 0.2 s she drinks and the glass drains from 100 % to 0 % in 4.0 s.
    at(0.2 - 1 / 60.0);
    EXPECT_NE(girl->getCurrentAnimationName(0), "Drinking");
    at(0.2);
    EXPECT_EQ(girl->getCurrentAnimationName(0), "Drinking");
    EXPECT_EQ(stall->itemLayers[1]->getPosition(), Vec2(587, 398));
    EXPECT_FLOAT_EQ(stall->glassFill->getPercentage(), 100.0f);
    at(2.2);
    EXPECT_NEAR(stall->glassFill->getPercentage(), 50.0f, 2.0f);
    at(4.2);
    EXPECT_FLOAT_EQ(stall->glassFill->getPercentage(), 0.0f);
    // At 4.5 s the reset and the happy animation, which cuts the drink's second sound.
    at(4.45);
    EXPECT_TRUE(stall->bowlFilled);
    EXPECT_EQ(effectPlays("Girl_Drink.mp3"), 2);
    at(4.55);
    EXPECT_FALSE(stall->bowlFilled);
    EXPECT_EQ(girl->getCurrentAnimationName(0).rfind("Tap_", 0), 0u);
    EXPECT_EQ(girl->getNumberOfRunningActions(), 0u) << "the drinking sound was stopped";
    EXPECT_EQ(stall->orderBubble->getName(), "serve");
    int newLooks = 0;
    for (int k = 1; k <= Stall::kPieces; ++k) {
        Sprite* piece = stall->bowlPieces[size_t(k)];
        EXPECT_FALSE(piece->isVisible());
        EXPECT_GE(piece->getScale(), 0.8f);
        EXPECT_LT(piece->getScale(), 0.97f);
        EXPECT_EQ(piece->getPosition(), Stall::bowlPiecePoints[size_t(k)]);
        if (std::make_pair(piece->getScale(), piece->getRotation()) != looks[size_t(k - 1)]) ++newLooks;
    }
    EXPECT_GE(newLooks, Stall::kPieces - 1) << "a fresh random look for the next fruit";
    for (Node* step : std::vector<Node*>{stall->itemLayers[1], stall->jarCap, stall->milkBottle,
                                         stall->counterBowl, stall->blenderSwitch, stall->pourButton})
        EXPECT_EQ(step->getTag(), Stall::kIdle);
    EXPECT_EQ(stall->blenderSwitch->getTextureName(), "QV_IC_softy_machine_off.png");
    EXPECT_EQ(stall->pourButton->getTextureName(), "QV_JV_machine_button_1.png");
    EXPECT_FALSE(stall->itemLayers[1]->isVisible());
    EXPECT_EQ(stall->itemLayers[1]->getName(), "");
    // She fades out from 6.7 s; a boy enters at 7.7 s with a new exchange.
    at(6.65);
    EXPECT_EQ(girl->getOpacity(), 255);
    at(6.8);
    EXPECT_LT(girl->getOpacity(), 255);
    at(7.65);
    EXPECT_EQ(stall->customerLine.customerKind[1], StallCustomers::kGirl);
    at(7.75);
    EXPECT_EQ(stall->customerLine.customerKind[1], StallCustomers::kBoy);
    frames(2);
    EXPECT_EQ(stall->orderBubble->getName(), "order");
    EXPECT_EQ(stall->speechLabel->getString(), "May I have fresh juice?");
    EXPECT_TRUE(stall->speechLabel->isVisible());
    EXPECT_EQ(storedBalance(), 17) << "exactly five";
}

TEST_F(JuiceStallTest, AGlassOfAnotherFruitIsRefusedAndABinnedGlassKeepsTheOrder) {
    openReady(12);
    const int ordered = stall->orderedFruit;
    const std::string orderGlass = stall->orderImages[2];
    fetchAndCut(otherFruit());
    makeJuice();
    EXPECT_EQ(stall->itemLayers[2]->getTextureName(),
              formatText("QV_JV_Glass_inside_part_%d.png", otherFruit()));
    EXPECT_EQ(stall->orderLayers[2]->getTextureName(), orderGlass) << "the bubble shows the ordered juice";
    // Refused on the bubble and on the serving square: an angry customer, the glass back at the spout.
    for (const Vec2& to : {Vec2(430, 450), Vec2(633, 427)}) {
        clearRecords();
        driver.drag(Vec2(557, 194), to, 0.2);
        const std::string reaction = customer()->getCurrentAnimationName(0);
        EXPECT_TRUE(reaction == "Tap_8_Angry" || reaction == "Tap_9Cray" || reaction == "Tap_10_NO" ||
                    reaction == "Tap_11_yawn")
            << reaction;
        EXPECT_EQ(stall->itemLayers[1]->getPosition(), Vec2(557, 194));
        EXPECT_EQ(stall->itemLayers[1]->getLocalZOrder(), 5);
        EXPECT_TRUE(stall->glassReady);
        seconds(1.0);
    }
    // Dropped anywhere else a full glass returns to the spout.
    driver.drag(Vec2(557, 194), Vec2(800, 600), 0.2);
    EXPECT_EQ(stall->itemLayers[1]->getPosition(), Vec2(557, 194));
    EXPECT_EQ(storedBalance(), 12);

    // Binned: the fridge button at once, the reset after the glass's 0.2 s shrink; the order stays.
    driver.drag(Vec2(557, 194), Vec2(210, 260), 0.2);
    EXPECT_FALSE(stall->glassReady);
    EXPECT_EQ(stall->fridgeButton->getOpacity(), 255);
    EXPECT_TRUE(stall->bowlFilled);
    seconds(0.25);
    EXPECT_FALSE(stall->bowlFilled);
    EXPECT_EQ(stall->itemLayers[1]->getTag(), Stall::kIdle);
    EXPECT_EQ(stall->orderedFruit, ordered);
    EXPECT_EQ(stall->orderBubble->getName(), "order");
    EXPECT_EQ(stall->customerLine.customerKind[1], StallCustomers::kGirl);
    // A new fruit, the right one this time, is served.
    fetchAndCut(ordered);
    makeJuice();
    serve();
    EXPECT_EQ(storedBalance(), 17);
}

// A touch cancelled during a drag left `dragging` set: the thing raised, the panel hidden, no new pick.
TEST_F(JuiceStallTest, ACancelledDragEndsAsALiftDoes) {
    openReady();
    fetchAndCut(stall->orderedFruit);
    glassToSpout();
    openCap();
    driver.touchDown(0, centre(stall->milkBottle));
    driver.touchMove(0, Vec2(700, 500));
    ASSERT_TRUE(stall->dragging);
    EXPECT_EQ(stall->milkBottle->getLocalZOrder(), Stall::kDragZ);
    EXPECT_FALSE(stall->settingPanel->getGearMenu()->isVisible());
    driver.touchCancel(0);
    EXPECT_FALSE(stall->dragging);
    EXPECT_EQ(stall->dragKind, Stall::kDragNone);
    EXPECT_EQ(stall->milkBottle->getPosition(), Stall::milkBottleHome);
    EXPECT_EQ(stall->milkBottle->getLocalZOrder(), 3);
    EXPECT_TRUE(stall->settingPanel->getGearMenu()->isVisible());
    // The next touch drags again, and a cancel over the blender pours like a lift there.
    driver.touchDown(0, centre(stall->milkBottle));
    driver.touchMove(0, Vec2(455, 381));
    driver.touchCancel(0);
    EXPECT_EQ(stall->milkBottle->getTag(), Stall::kIdle);
    EXPECT_GT(stall->milkBottle->getNumberOfRunningActions(), 0u) << "pouring";
}

// An empty glass let go away from the spout glides back to its stand and hides; taken again before it got
// there, it was hidden under the finger and stayed hidden under the spout for the whole making line.
TEST_F(JuiceStallTest, AGlassTakenAgainWhileItGlidesBackStaysInSight) {
    openReady();
    fetchAndCut(stall->orderedFruit);
    const Vec2 stand = centre(stall->glassStands[1]);
    driver.touchDown(0, stand);
    driver.touchMove(0, Vec2(300, 420));
    frames(50);
    driver.touchUp(0, Vec2(300, 420));
    for (int i = 0; i < 20 && stall->busyGuard->getNumberOfRunningActions() > 0; ++i) frames(1);
    ASSERT_EQ(stall->busyGuard->getNumberOfRunningActions(), 0u);
    ASSERT_GT(stall->itemLayers[1]->getNumberOfRunningActions(), 0u) << "still gliding back";
    driver.touchDown(0, stand);
    ASSERT_EQ(stall->dragKind, Stall::kDragGlass);
    driver.touchMove(0, Vec2(400, 300));
    frames(20);
    EXPECT_TRUE(stall->itemLayers[1]->isVisible());
    EXPECT_EQ(stall->itemLayers[1]->getPosition(), Vec2(400, 300 + Stall::kGlassLift));
    driver.touchMove(0, Vec2(557, 164));
    driver.touchUp(0, Vec2(557, 164));
    EXPECT_EQ(stall->itemLayers[1]->getTag(), Stall::kWaiting) << "placed under the spout";
    frames(20);
    EXPECT_TRUE(stall->itemLayers[1]->isVisible());
}

TEST_F(JuiceStallTest, DuringADragASecondFingerPicksNothingButTheArrowsStillAct) {
    openReady();
    slideToFridge();
    openTheFridge();
    seconds(1.0);  // the back button has faded in
    driver.touchDown(0, centre(stall->fridgeFruits[1][1]));
    driver.touchMove(0, Vec2(154, 230));
    ASSERT_EQ(stall->dragKind, Stall::kDragPlateFruit);
    seconds(0.6);  // the pick's guard is over
    driver.touchDown(1, centre(stall->fridgeFruits[2][1]));
    EXPECT_EQ(which_fruit_fridge, 1);
    EXPECT_TRUE(stall->fridgeFruits[2][1]->isVisible());
    driver.touchDown(2, centre(stall->backButton));
    EXPECT_GT(stall->stallLayer->getNumberOfRunningActions(), 0u) << "the back button acts";
    EXPECT_TRUE(stall->dragging);
    // Any finger's lift ends the drag, judged where the fruit is: on the plate.
    clearRecords();
    driver.touchUp(1, centre(stall->fridgeFruits[2][1]));
    EXPECT_FALSE(stall->dragging);
    EXPECT_EQ(effectPlays("put sound.mp3"), 1);
    driver.touchUp(2, Vec2(0, 0));
    driver.touchUp(0, Vec2(154, 230));
    seconds(1.6);
    EXPECT_EQ(stall->plateFruit->getTag(), Stall::kWaiting) << "it rode to the counter";
    EXPECT_EQ(stall->fridgeFruits[1][1]->getScaleX(), 0.0f);
}

TEST_F(JuiceStallTest, OnTheWideScreenTheStallIsSqueezedAndItsDropAreasStillWork) {
    isIphon5 = true;
    openReady();
    EXPECT_FLOAT_EQ(stall->getScaleX(), 0.8f);
    EXPECT_EQ(stall->fridgeButton->getPosition(), Vec2(77, 300)) << "positions stay in the scene's own space";
    slideToFridge();
    openTheFridge();
    driver.drag(centre(stall->fridgeFruits[2][1]), stall->convertToWorldSpace(Vec2(154, 230)), 0.2);
    EXPECT_EQ(stall->plateFruit->getPosition(), Vec2(154, 270));
}

}  // namespace
