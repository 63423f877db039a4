// The food truck's hub: its build and the customer's timeline, the recipe book and its unlocks, the chain of
// cooking steps (with no cooking scene built and with a stand-in step), serving and binning the plates.
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/foodtruck/CookingStepFrame.h"
#include "game/foodtruck/CookingStepTable.h"
#include "game/foodtruck/FoodTruck_MainView.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

using Hub = FoodTruck_MainView;

Hand_Indication* StandInCooking_hint = nullptr;
RZ_Setting_Panel* StandInCooking_setting = nullptr;

// A cooking step that does nothing until the test ends it.
class StandInCooking : public CookingStepFrame {
  public:
    static Scene* createScene() {
        ++built;
        return sceneWith<StandInCooking>();
    }
    bool init() override {
        if (!initFrame(StandInCooking_hint, StandInCooking_setting)) return false;
        addBackground("Black_BG.png");
        finishFrame();
        return true;
    }
    static inline int built = 0;
};

// While it lives, every cooking scene of the push table stands in the scene table without a factory, as
// before any of them was built; the entries come back as they were at its end.
class UnbuiltCookingScenes {
  public:
    UnbuiltCookingScenes() {
        for (const CookingStepEntry& e : cookingStepTable()) {
            if (!e.sceneClass) continue;
            const SceneClass* c = findSceneClass(e.sceneClass);
            if (!c || !c->factory) continue;
            _saved.push_back(*c);
            addSceneClass(c->name, nullptr, c->opening);
        }
    }
    ~UnbuiltCookingScenes() {
        for (const SceneClass& c : _saved) addSceneClass(c.name, c.factory, c.opening);
    }

  private:
    std::vector<SceneClass> _saved;
};

// The steps and their button pictures, by dish.
struct DishCase {
    int dish;
    int steps;
    std::vector<int> pictures;
    int firstVegetable;  // WhichVagitable after step 1 (0: left as it was)
};
const DishCase kDishCases[] = {
    {1, 3, {4, 3, 5}, 0},
    {2, 4, {1, 6, 7, 3}, 7},
    {3, 4, {1, 2, 4, 3}, 3},
    {4, 4, {1, 2, 3, 4}, 7},
};

class FoodTruckTest : public game_test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        launch();
        StandInCooking::built = 0;
    }
    void TearDown() override {
        for (int dish = 1; dish <= kDishes; ++dish)
            for (int step = 1; step <= kMostSteps; ++step) setCookingStepFactory(dish, step, nullptr);
        GameTest::TearDown();
    }

    // The hub in place of the running scene; `draws` stand in for the next random draws (two orders at the
    // build, two at the first customer's entry: the third value v orders dish (v & 3) + 1).
    Hub* openHub(std::vector<uint32_t> draws = {}) {
        if (!draws.empty()) Random::get().scriptNext(std::move(draws));
        Director::get().replaceStack(Hub::createScene());
        frames(1);
        hub = top<Hub>();
        clearRecords();
        return hub;
    }
    // The hub with its first customer waiting at the window for `dish` (the bubble fully grown).
    Hub* openHubOrdering(int dish) {
        openHub({0, 0, uint32_t(dish - 1), 0});
        seconds(3.5);
        return hub;
    }

    void tap(const Node* node) { driver.tapNode(node); }
    // The book button, then the open button once the book has grown.
    void openBook() {
        tap(hub->getBookButton());
        seconds(0.4);
        tap(hub->getOpenButton());
    }
    // Opens the book and picks the dish; the popup is filled 1.0 s later and input is back 2.0 s later.
    void pickDish(int dish) {
        openBook();
        tap(hub->getDishItem(dish));
    }
    // Puts `dish` onto the first free plate as the end of a dish does.
    void plateDish(int dish) {
        FoodId = dish;
        hub->BackView();
    }
    // A finger on plate n, moved so that the plate (70 above the finger) stands at `layerPoint`.
    void dragPlateTo(int n, const Vec2& layerPoint) {
        driver.touchDown(0, TestDriver::worldCentre(hub->getPlate(n)));
        driver.touchMove(0, hub->convertToWorldSpace(layerPoint - Vec2(0, 70)));
    }
    void release() { driver.touchUp(0, {0, 0}); }
    Vec2 bubble() const { return hub->getBubble(1)->getPosition(); }
    Vec2 dustbin() const { return hub->getDustbinFront()->getPosition(); }
    bool bookShown() const { return hub->getBookLayer()->getScale() > 0.0f; }

    Hub* hub = nullptr;
};

// ---- Build ----

TEST_F(FoodTruckTest, EveryVisitStartsItsFirstDishAfreshWithItsLayersInPlace) {
    // An earlier visit left the pizza half done.
    FoodId = 3;
    FoodTaskCount = 2;
    VagitableCutCount = 1;
    openHub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(FoodId, 2);
    EXPECT_EQ(FoodTaskCount, 0);
    EXPECT_EQ(VagitableCutCount, 0);

    EXPECT_EQ(FoodTruckMain_hint, hub->getHint());
    EXPECT_EQ(FoodTruckMain_setting, hub->getPanel());
    EXPECT_EQ(FoodTruckMain_CoinObj, hub->getWallet());
    EXPECT_EQ(hub->getHint()->getLocalZOrder(), 500);
    EXPECT_EQ(hub->getWallet()->getLocalZOrder(), 600);
    EXPECT_EQ(hub->getPanel()->getLocalZOrder(), 700);
    EXPECT_EQ(hub->getPanel()->menuSprite->getPosition(), Vec2(-70, 710));
    EXPECT_EQ(hub->getPanel()->moreGamesSprite->getPosition(), Vec2(-70, 600));
    EXPECT_EQ(hub->getPanel()->gameListSprite->getPosition(), Vec2(1094, 710));
    EXPECT_FLOAT_EQ(hub->getScaleX(), 0.8f);

    EXPECT_EQ(hub->getDustbinFront()->getOpacity(), 254) << "the bin is shut";
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(hub->getPlate(n)->isVisible()) << n;
    EXPECT_EQ(hub->getBookLayer()->getScale(), 0.0f);
    EXPECT_EQ(hub->getStepPopup()->getScale(), 0.0f);
    EXPECT_EQ(hub->getBookButton()->getPosition(), Vec2(165 - 130, 713));
    EXPECT_EQ(hub->getOrderPicture(1)->getTag(), hub->getOrder(1));
    EXPECT_EQ(hub->getOrderPicture(1)->getName(),
              "FoodTruckMain_ItemPlat" + std::to_string(hub->getOrder(1)) + ".png");

    // Both customers in the plain outfit.
    for (int c = 1; c <= 2; ++c) {
        SkeletonAnimation* customer = hub->getCustomer(c);
        EXPECT_EQ(customer->getCurrentAnimationName(0), "Idle");
        EXPECT_EQ(customer->getSlotAlpha("ShoesL0"), 1.0f);
        EXPECT_EQ(customer->getSlotAlpha("D0_3"), 1.0f);
        EXPECT_EQ(customer->getSlotAlpha("ShoesR2"), 0.0f);
        EXPECT_EQ(customer->getSlotAlpha("Googles1"), 0.0f);
    }

    Director::get().replaceStack(Scene::create());
    frames(1);
    EXPECT_EQ(FoodTruckMain_hint, nullptr);
    EXPECT_EQ(FoodTruckMain_setting, nullptr);
    EXPECT_EQ(FoodTruckMain_CoinObj, nullptr);
}

TEST_F(FoodTruckTest, TheCustomerWalksInAndTheOrderBubbleGrowsOnTime) {
    openHub();
    SkeletonAnimation* girl = hub->getCustomer(1);
    Sprite* bubble = hub->getBubble(1);
    seconds(1.0);
    EXPECT_EQ(girl->getPosition(), Vec2(1500, 220)) << "a 1.0 s pause first";
    seconds(1.0);
    EXPECT_EQ(girl->getPosition(), Vec2(615, 308));
    seconds(0.95);
    EXPECT_EQ(bubble->getScale(), 0.0f);
    seconds(0.4);
    EXPECT_EQ(bubble->getScale(), 1.0f);
    // The second customer and bubble are never shown.
    EXPECT_EQ(hub->getCustomer(2)->getPosition(), Vec2(-270, 220));
    EXPECT_EQ(hub->getBubble(2)->getScale(), 0.0f);
    EXPECT_TRUE(hub->getBubble(2)->isFlippedX());
    // The hand taps at the book button from 2.0 s on.
    EXPECT_EQ(hub->getHint()->getHand()->getOpacity(), 255);
    EXPECT_NEAR(hub->getHint()->getHand()->getPositionX(), hub->getBookButton()->getPositionX(), 10.0f);
    EXPECT_TRUE(hub->isKeyboardEnabled());

    // A customer waiting for a dish that is never served stays at the window.
    seconds(30);
    EXPECT_EQ(girl->getPosition(), Vec2(615, 308));
    EXPECT_EQ(bubble->getScale(), 1.0f);
}

TEST_F(FoodTruckTest, TheBookButtonGrowsTheBookAndPointsAtItsOpenButton) {
    openHub();
    tap(hub->getBookButton());
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    seconds(0.3);
    EXPECT_EQ(hub->getBookLayer()->getScale(), 1.0f);
    EXPECT_EQ(hub->getBook()->getTextureName(), "FoodTruckMain_Book1.png");
    EXPECT_TRUE(hub->getOpenButton()->isVisible());
    EXPECT_FALSE(hub->getDishItem(1)->isVisible());
    seconds(2.0);
    EXPECT_NEAR(hub->getHint()->getHand()->getPositionX(), 952, 10.0f);

    tap(hub->getOpenButton());
    EXPECT_EQ(hub->getBook()->getOpacity(), 254);
    EXPECT_EQ(hub->getBook()->getTextureName(), "FoodTruckMain_Book2.png");
    for (int dish = 1; dish <= 4; ++dish) EXPECT_TRUE(hub->getDishItem(dish)->isVisible()) << dish;
    EXPECT_TRUE(hub->getLock(3)->isVisible());
    EXPECT_TRUE(hub->getLock(4)->isVisible());
    EXPECT_TRUE(hub->getPriceCoin(3)->isVisible());
    EXPECT_TRUE(hub->getCloseButton()->isVisible());

    // The close button shuts the pages at once and the book shrinks after 0.3 s.
    tap(hub->getCloseButton());
    EXPECT_EQ(hub->getBook()->getOpacity(), 255);
    EXPECT_EQ(hub->getBook()->getTextureName(), "FoodTruckMain_Book1.png");
    EXPECT_FALSE(hub->getDishItem(3)->isVisible());
    seconds(0.6);
    EXPECT_EQ(hub->getBookLayer()->getScale(), 0.0f);
}

// ---- Book ----

TEST_F(FoodTruckTest, UnlockingThePizzaTakes200CoinsThroughTheWalletStoresTheFlagAndPicksIt) {
    setBalance(250);
    openHub();
    pickDish(3);
    EXPECT_EQ(TotalCoin, 50);
    EXPECT_EQ(storedBalance(), 50);
    EXPECT_EQ(countedCoins(), -200);
    EXPECT_TRUE(FoodItemUnlock[1]);
    EXPECT_TRUE(store().getBoolForKey("FoodItemUnlock1", false));
    EXPECT_FALSE(hub->getLock(3)->isVisible());
    EXPECT_TRUE(hub->getPriceCoin(3)->isVisible()) << "the price coin stays over the unlocked dish";
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    EXPECT_EQ(hub->getBook()->getOpacity(), 255);

    frames(59);
    EXPECT_EQ(FoodId, 2);
    frames(1);
    EXPECT_EQ(FoodId, 3) << "the step popup 1.0 s after the pick";
    seconds(0.6);
    EXPECT_EQ(hub->getStepPopup()->getScale(), 1.0f);
    EXPECT_EQ(hub->getBookLayer()->getScale(), 0.0f);
    EXPECT_EQ(hub->getDishIcon()->getTextureName(), "FoodTruckMain_ItemIcon3.png");
    seconds(0.4);
    EXPECT_TRUE(Director::get().getInput().isEnabled()) << "input back 2.0 s after the pick";
    EXPECT_TRUE(game_test::messageBoxes().empty());
}

TEST_F(FoodTruckTest, WithoutTheCoinsAnUnlockIsRefusedWithAMessageAndAShortLock) {
    setBalance(150);
    openHub();
    pickDish(4);
    EXPECT_EQ(game_test::messageBoxes(), std::vector<std::string>{"Popup: Unlock Item Required 200 Coins"});
    EXPECT_EQ(effectPlays("tap button.mp3"), 3);  // book button, open button, the refusal
    EXPECT_EQ(TotalCoin, 150);
    EXPECT_EQ(storedBalance(), 150);
    EXPECT_FALSE(FoodItemUnlock[2]);
    EXPECT_FALSE(store().getBoolForKey("FoodItemUnlock2", false));
    EXPECT_TRUE(hub->getLock(4)->isVisible());
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    frames(41);
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    frames(1);
    EXPECT_TRUE(Director::get().getInput().isEnabled()) << "0.7 s only";
    seconds(1.0);
    EXPECT_EQ(FoodId, 2) << "nothing was picked";
    EXPECT_EQ(hub->getStepPopup()->getScale(), 0.0f);
    EXPECT_EQ(hub->getBook()->getOpacity(), 254) << "the book stays open";
}

TEST_F(FoodTruckTest, AnUnlockedDishIsPickedFreeAfterARestart) {
    setBalance(450);
    openHub();
    pickDish(4);
    EXPECT_EQ(TotalCoin, 250);

    restartProcess();
    EXPECT_TRUE(FoodItemUnlock[2]);
    EXPECT_FALSE(FoodItemUnlock[1]);
    EXPECT_EQ(TotalCoin, 250);
    openHub();
    openBook();
    EXPECT_FALSE(hub->getLock(4)->isVisible());
    EXPECT_TRUE(hub->getLock(3)->isVisible());
    tap(hub->getDishItem(4));
    EXPECT_EQ(TotalCoin, 250);
    EXPECT_EQ(countedCoinSteps(), 0);
    // Two small bursts: at the dish and at the hub's last touch.
    EXPECT_EQ(effectPlays("tool_particle.mp3"), 0);
    frames(2);
    EXPECT_EQ(effectPlays("tool_particle.mp3"), 2);
    seconds(1.0);
    EXPECT_EQ(FoodId, 4);
}

TEST_F(FoodTruckTest, APickIgnoresFurtherDishTapsForTwoSeconds) {
    openHub();
    pickDish(1);
    const uint64_t picked = frameNow();
    EXPECT_EQ(hub->getScenery()->getNumberOfRunningActions(), 1u);
    // Input is off as well; let a touch through to show the cooldown on its own.
    setInputEnabled(true);
    clearRecords();
    seconds(0.5);
    tap(hub->getDishItem(2));
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    // The popup comes 1.0 s after the first pick, not after the ignored tap.
    driver.frames(int64_t(picked + 60 - frameNow()) - 1);
    EXPECT_EQ(hub->getStepPopup()->getNumberOfRunningActions(), 0u);
    frames(1);
    EXPECT_EQ(hub->getStepPopup()->getNumberOfRunningActions(), 1u);
    driver.frames(int64_t(picked + 120 - frameNow()));
    EXPECT_EQ(hub->getScenery()->getNumberOfRunningActions(), 0u) << "the cooldown ends 2.0 s after the pick";
}

// ---- The chain of cooking steps ----

TEST_F(FoodTruckTest, EveryDishRunsItsStepsInOrderWhenNoCookingSceneIsBuilt) {
    const UnbuiltCookingScenes unbuilt;
    FoodItemUnlock[1] = FoodItemUnlock[2] = true;
    openHub();
    // The burger meal, the cupcake and the pizza fill the three plates; the bin takes the first, and the
    // poke bowl goes onto that plate, the first free one.
    const int order[] = {2, 1, 3, 4};
    const int plateOf[] = {1, 2, 3, 1};
    for (int i = 0; i < 4; ++i) {
        const DishCase& c = kDishCases[order[i] - 1];
        SCOPED_TRACE(testing::Message() << "dish " << c.dish);
        if (c.dish == 4) {
            dragPlateTo(1, dustbin());
            release();
            seconds(0.5);
        }
        WhichVagitable = 0;
        eng::clearRecentLogLines();
        pickDish(c.dish);
        seconds(2.0);
        ASSERT_EQ(hub->getStepCount(), c.steps);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(hub->getStepButton(k)->isVisible(), k <= c.steps) << k;
            EXPECT_EQ(hub->getStepNumber(k)->isVisible(), k <= c.steps) << k;
            if (k > c.steps) continue;
            EXPECT_EQ(hub->getStepButton(k)->getNormalPicture(),
                      "FoodTruckMain_ProcessImg" + std::to_string(c.pictures[size_t(k - 1)]) + ".png");
            EXPECT_EQ(hub->getStepOverlay(k)->isVisible(), k > 1) << "only step 1 is open";
            EXPECT_EQ(hub->getTick(k)->getPosition(), hub->getStepButton(k)->getPosition());
        }
        for (int k = 1; k <= c.steps; ++k) {
            SCOPED_TRACE(testing::Message() << "step " << k);
            tap(hub->getStepButton(k));
            seconds(1.0);
            EXPECT_EQ(WhichVagitable, k == 1 ? c.firstVegetable : WhichVagitable);
            EXPECT_EQ(stackDepth(), 1u) << "nothing to push";
            frames(119);
            EXPECT_EQ(FoodTaskCount, k - 1);
            frames(1);
            EXPECT_EQ(FoodTaskCount, k) << "counted 3.0 s after the tap";
            EXPECT_TRUE(hub->getTick(k)->isVisible());
            EXPECT_EQ(hub->getTick(k)->getCurrentAnimationName(0), "Right_Stop");
            EXPECT_TRUE(hub->getTick(k)->isLooping(0));
            EXPECT_FALSE(hub->getStepButton(k)->isTouchEnabled());
            if (k < c.steps) {
                EXPECT_FALSE(hub->getStepOverlay(k + 1)->isVisible());
                EXPECT_FLOAT_EQ(hub->getStepButton(k + 1)->getZoomScale(), c.dish <= 2 ? 0.1f : 0.0f);
            }
        }
        EXPECT_EQ(logLinesWith("not built yet"), c.steps);
        EXPECT_FALSE(hub->getPlate(plateOf[i])->isVisible());
        seconds(1.5);
        EXPECT_TRUE(hub->getPlate(plateOf[i])->isVisible()) << "on the plate 1.5 s after the last count";
        EXPECT_EQ(hub->getPlate(plateOf[i])->getTextureName(),
                  "FoodTruckMain_ItemPlat" + std::to_string(c.dish) + ".png");
        EXPECT_EQ(PlateId[plateOf[i]], c.dish);
        EXPECT_EQ(FoodTaskCount, 0);
        EXPECT_EQ(VagitableCutCount, 0);
        seconds(0.3);
        EXPECT_EQ(hub->getStepPopup()->getScale(), 0.0f);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_FALSE(hub->getTick(k)->isVisible());
            EXPECT_TRUE(hub->getStepButton(k)->isTouchEnabled());
        }
    }
}

TEST_F(FoodTruckTest, APushedStepCoversTheHubWhichCountsItOneSecondAfterItPops) {
    setCookingStepFactory(2, 1, &StandInCooking::createScene);
    openHub();
    pickDish(2);
    seconds(2.0);
    tap(hub->getStepButton(1));
    frames(59);
    EXPECT_EQ(StandInCooking::built, 0);
    frames(1);
    EXPECT_EQ(StandInCooking::built, 1) << "pushed 1.0 s after the tap";
    EXPECT_EQ(WhichVagitable, 7);
    frames(1);
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(topSceneName(), "StandInCooking");
    seconds(10.0);
    EXPECT_EQ(FoodTaskCount, 0) << "the hub stands still beneath";

    StandInCooking* step = top<StandInCooking>();
    ASSERT_NE(step, nullptr);
    step->ReplaceScene();
    frames(1);
    EXPECT_EQ(stackDepth(), 1u);
    frames(59);
    EXPECT_EQ(FoodTaskCount, 0);
    frames(1);
    EXPECT_EQ(FoodTaskCount, 1) << "the tick 1.0 s after the pop";
    EXPECT_TRUE(hub->getTick(1)->isVisible());
}

TEST_F(FoodTruckTest, ATappedStepTakesNoSecondTapUntilItIsCounted) {
    // Without a scene: input is back 1.5 s after the tap, 1.5 s before the count.
    const UnbuiltCookingScenes unbuilt;
    openHub();
    pickDish(1);
    seconds(2.0);
    tap(hub->getStepButton(1));
    EXPECT_TRUE(hub->isStepUnderWay());
    seconds(1.6);
    ASSERT_TRUE(Director::get().getInput().isEnabled());
    clearRecords();
    tap(hub->getStepButton(1));
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    seconds(2.0);
    EXPECT_EQ(FoodTaskCount, 1);
    EXPECT_FALSE(hub->isStepUnderWay());
    seconds(3.0);
    EXPECT_EQ(FoodTaskCount, 1) << "the second tap counted nothing";
    EXPECT_TRUE(hub->getTick(1)->isVisible());
    EXPECT_FALSE(hub->getTick(2)->isVisible());

    // With a scene: in the second between its pop and its count, the step is not pushed again.
    setCookingStepFactory(1, 2, &StandInCooking::createScene);
    tap(hub->getStepButton(2));
    seconds(2.1);
    ASSERT_EQ(stackDepth(), 2u);
    top<StandInCooking>()->ReplaceScene();
    frames(1);
    clearRecords();
    tap(hub->getStepButton(2));
    seconds(0.5);
    EXPECT_EQ(StandInCooking::built, 1);
    seconds(1.0);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(FoodTaskCount, 2);
    EXPECT_FALSE(hub->getStepOverlay(3)->isVisible()) << "step 3 opens only now, when step 2 is counted";
}

TEST_F(FoodTruckTest, AStepTappedWhileThePopupShrinksAwayStartsNothing) {
    const UnbuiltCookingScenes unbuilt;
    openHub();
    pickDish(1);
    seconds(2.0);
    for (int k = 1; k <= 3; ++k) {
        tap(hub->getStepButton(k));
        seconds(3.0);
    }
    ASSERT_EQ(FoodTaskCount, 3);
    while (!hub->getPlate(1)->isVisible()) frames(1);
    // The dish is done and the popup shrinks for 0.3 s; its first step already takes touches again.
    ASSERT_GT(hub->getStepPopup()->getScale(), 0.5f);
    clearRecords();
    tap(hub->getStepButton(1));
    EXPECT_FALSE(hub->isStepUnderWay());
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    seconds(3.5);
    EXPECT_EQ(FoodTaskCount, 0) << "nothing of the finished dish is counted again";

    // The next dish starts from its first step.
    pickDish(2);
    seconds(2.0);
    EXPECT_TRUE(hub->getStepButton(1)->isTouchEnabled());
    EXPECT_FALSE(hub->getTick(1)->isVisible());
    tap(hub->getStepButton(1));
    EXPECT_TRUE(hub->isStepUnderWay());
    seconds(3.0);
    EXPECT_EQ(FoodTaskCount, 1);
    EXPECT_FALSE(hub->getStepOverlay(2)->isVisible()) << "step 2 opens";
}

// ---- Serving and binning ----

TEST_F(FoodTruckTest, AServedPlatePaysByDishAndTheNextCustomerOrders2Point2SecondsLater) {
    const int pay[] = {25, 25, 50, 50};
    for (int dish = 1; dish <= 4; ++dish) {
        SCOPED_TRACE(dish);
        if (dish > 1) restartProcess();
        setBalance(10);
        openHubOrdering(dish);
        plateDish(dish);
        dragPlateTo(1, bubble());
        EXPECT_EQ(TotalCoin, 10 + pay[dish - 1]);
        EXPECT_EQ(storedBalance(), 10 + pay[dish - 1]);
        EXPECT_FALSE(hub->getPlate(1)->isVisible());
        EXPECT_EQ(hub->getPlate(1)->getPosition(), Hub::plateHome(1));
        EXPECT_EQ(hub->getSelectedPlate(), 0);
        EXPECT_EQ(hub->getOrderPicture(1)->getTag(), 0) << "the order is taken";
        EXPECT_EQ(hub->getPanel()->nextSprite->getPosition(), Vec2(1094, 600));
        EXPECT_EQ(hub->getWallet()->getCoinParticle()->getPosition(), bubble());
        release();

        Random::get().scriptNext({1, 0});
        seconds(0.2);
        EXPECT_EQ(hub->getBubble(1)->getScale(), 0.0f);
        seconds(1.95);
        EXPECT_EQ(hub->getOrderPicture(1)->getTag(), 0);
        seconds(0.1);
        EXPECT_EQ(hub->getOrderPicture(1)->getTag(), 2) << "a new order 2.2 s after the serve";
        EXPECT_EQ(hub->getCustomer(1)->getQueuedAnimationNames(0).size() +
                      (hub->getCustomer(1)->getCurrentAnimationName(0) == "Full_Happy"),
                  1u);
        seconds(3.3);
        EXPECT_EQ(hub->getCustomer(1)->getPosition(), Vec2(615, 308));
        EXPECT_EQ(hub->getBubble(1)->getScale(), 1.0f);
    }
}

TEST_F(FoodTruckTest, AWrongDishIsNotTakenAndGoesHomeAtTheRelease) {
    openHubOrdering(1);
    plateDish(2);
    dragPlateTo(1, bubble());
    EXPECT_TRUE(hub->getPlate(1)->isVisible());
    EXPECT_EQ(hub->getPlate(1)->getPosition(), bubble()) << "it follows the finger";
    EXPECT_EQ(hub->getPlate(1)->getLocalZOrder(), 10);
    EXPECT_EQ(hub->getOrderPicture(1)->getTag(), 1);
    release();
    EXPECT_EQ(hub->getPlate(1)->getPosition(), Hub::plateHome(1));
    EXPECT_EQ(hub->getPlate(1)->getLocalZOrder(), 1);
    EXPECT_EQ(countedCoinSteps(), 0);
}

TEST_F(FoodTruckTest, ASecondPlateOfTheSameDishIsNotPaidBeforeTheNextOrder) {
    setBalance(0);
    openHubOrdering(3);
    plateDish(3);
    plateDish(3);
    dragPlateTo(1, bubble());
    release();
    EXPECT_EQ(TotalCoin, 50);
    // The bubble shrinks to a point that still lies under the plate: the order is gone all the same.
    Random::get().scriptNext({2, 0});
    seconds(0.5);
    dragPlateTo(2, bubble());
    EXPECT_TRUE(hub->getPlate(2)->isVisible());
    EXPECT_EQ(TotalCoin, 50);
    release();
    // The next customer orders the pizza again: now the second plate is taken.
    seconds(2.0);
    ASSERT_EQ(hub->getOrderPicture(1)->getTag(), 3);
    dragPlateTo(2, bubble());
    release();
    EXPECT_EQ(TotalCoin, 100);
    EXPECT_EQ(countedCoinSteps(), 2);
}

TEST_F(FoodTruckTest, TheLastFreePlateOpensTheBinForOnePlateAndShutsTheBookMeanwhile) {
    setBalance(0);
    openHubOrdering(1);
    plateDish(1);
    plateDish(2);
    EXPECT_EQ(hub->getDustbinFront()->getOpacity(), 254);
    plateDish(3);
    EXPECT_EQ(hub->getDustbinFront()->getOpacity(), 255);
    seconds(0.35);
    EXPECT_EQ(hub->getHint()->getHand()->getOpacity(), 255) << "the hand glides from plate 1 to the bin";
    // A dish finished now would be lost: no plate changes.
    plateDish(4);
    EXPECT_EQ(PlateId[1], 1);
    EXPECT_EQ(PlateId[3], 3);

    tap(hub->getBookButton());
    seconds(0.5);
    EXPECT_FALSE(bookShown()) << "no new dish while the bin is open";

    // Serving one plate frees it, but the bin stays open and the book shut.
    dragPlateTo(1, bubble());
    release();
    EXPECT_EQ(TotalCoin, 25);
    EXPECT_EQ(hub->getDustbinFront()->getOpacity(), 255);
    tap(hub->getBookButton());
    seconds(0.5);
    EXPECT_FALSE(bookShown());

    // The bin takes exactly one plate, which pays nothing, and shuts.
    dragPlateTo(2, dustbin());
    EXPECT_EQ(hub->getDustbinFront()->getOpacity(), 254);
    EXPECT_EQ(hub->getSelectedPlate(), 0);
    release();
    seconds(0.35);
    EXPECT_FALSE(hub->getPlate(2)->isVisible());
    EXPECT_EQ(hub->getPlate(2)->getPosition(), Hub::plateHome(2));
    EXPECT_EQ(PlateId[2], 2) << "the dish number stays, stale";
    EXPECT_EQ(TotalCoin, 25);
    dragPlateTo(3, dustbin());
    EXPECT_TRUE(hub->getPlate(3)->isVisible()) << "one plate each time the bin opens";
    release();

    tap(hub->getBookButton());
    seconds(0.5);
    EXPECT_TRUE(bookShown());
}

TEST_F(FoodTruckTest, APlateOnItsWayIntoTheBinCannotBeServed) {
    setBalance(0);
    openHubOrdering(2);
    for (int n = 1; n <= 3; ++n) plateDish(2);
    dragPlateTo(1, dustbin());
    release();
    frames(5);
    ASSERT_TRUE(hub->getPlate(1)->isVisible()) << "still falling into the bin";
    driver.touchDown(0, TestDriver::worldCentre(hub->getPlate(1)));
    EXPECT_EQ(hub->getSelectedPlate(), 0);
    driver.touchMove(0, hub->convertToWorldSpace(bubble() - Vec2(0, 70)));
    release();
    EXPECT_EQ(TotalCoin, 0);
    EXPECT_EQ(hub->getOrderPicture(1)->getTag(), 2);
}

TEST_F(FoodTruckTest, ServingEveryPlateWhileTheBinIsOpenShutsTheBinAndFreesTheBook) {
    setBalance(0);
    openHubOrdering(1);
    for (int n = 1; n <= 3; ++n) plateDish(1);
    ASSERT_EQ(hub->getDustbinFront()->getOpacity(), 255);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        Random::get().scriptNext({0, 0});
        dragPlateTo(n, bubble());
        release();
        EXPECT_EQ(TotalCoin, 25 * n);
        EXPECT_EQ(hub->getDustbinFront()->getOpacity(), n < 3 ? 255 : 254);
        seconds(2.3);
    }
    EXPECT_EQ(hub->getHint()->getHand()->getOpacity(), 0) << "the bin's hint is gone";
    tap(hub->getBookButton());
    seconds(0.5);
    EXPECT_TRUE(bookShown()) << "a new dish can be cooked";
}

TEST_F(FoodTruckTest, ACancelledPlateDragSendsThePlateHome) {
    openHubOrdering(1);
    plateDish(2);
    dragPlateTo(1, {400, 400});
    ASSERT_EQ(hub->getSelectedPlate(), 1);
    driver.touchCancel(0);
    EXPECT_EQ(hub->getSelectedPlate(), 0);
    EXPECT_EQ(hub->getPlate(1)->getPosition(), Hub::plateHome(1));
    EXPECT_EQ(hub->getPlate(1)->getLocalZOrder(), 1);
}

}  // namespace
