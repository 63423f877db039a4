/*
 * Drives the shop popup through a wallet in a running scene and checks what a watched video pays.
 * A tap on the video button calls into Java, a later reward event reports the result, and the poll
 * `CheckPurchased20` then adds the coins. The balance lives both in the store under "TotalCoin"
 * and in the global `TotalCoin`, so several tests compare the two. The fixture starts each test at
 * 10 coins, which makes one paid video end at 30.
 */
#include <climits>
#include <thread>

#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/ui/menu.h"
#include "game/navigation/ShopScreen.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinManage.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

// A scene with a wallet, as every scene that can open the shop has.
class WalletLayer : public eng::Layer {
  public:
    static eng::Scene* createScene() {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(eng::create<WalletLayer>());
        return scene;
    }
    bool init() override {
        if (!Layer::init()) return false;
        wallet = eng::create<CoinManage>();
        addChild(wallet, 10);
        return true;
    }
    // Set in init(), so it is null before that and stays null if the base init fails.
    CoinManage* wallet = nullptr;
};

class ShopScreenTest : public game_test::NavigationTest {
  protected:
    void SetUp() override {
        NavigationTest::SetUp();
        // The SDK's reward reports arrive through these natives, so they are registered before a
        // test calls `driver.reward`.
        Zorbix::registerNatives();
        // Store and global get the same balance before the scene is built, so the wallet never
        // starts from two different amounts.
        store().setIntegerForKey("TotalCoin", 10);
        TotalCoin = 10;
        run(WalletLayer::createScene());
        // `top` searches the running scene, so this has to follow run(); before it, the result
        // could be nullptr and is dereferenced here.
        wallet = top<WalletLayer>()->wallet;
        frames(1);
    }
    // Opens the shop the way the wallet's shop button does and lets it spring open.
    ShopScreen* openShop() {
        wallet->go_to_shop_screen();
        ShopScreen* shop = nullptr;
        for (eng::Node* child : wallet->getChildren())
            if (auto* s = dynamic_cast<ShopScreen*>(child)) shop = s;
        // 80 frames are 1.33 s. The popup opens at scale 0 and its buttons can be tapped only once
        // it has grown.
        frames(80);
        return shop;
    }
    CoinManage* wallet = nullptr;
};

TEST_F(ShopScreenTest, OneEarnedRewardAddsTwentyOnceFromTheSdkThread) {
    ShopScreen* shop = openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(Zorbix::getZorbixRewardListener(), static_cast<ZorbixRewardListener*>(shop));
    driver.tapNode(shop->getVideoButton());
    EXPECT_EQ(javaCalls("RewardVideoAD"), 1);
    frames(30);
    EXPECT_EQ(storedInt("TotalCoin"), 10);  // nothing until the SDK reports the reward

    ASSERT_TRUE(driver.reward(eng::RewardEvent::Loaded));
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    EXPECT_EQ(Zorbix::getZorbixRewardListener(), nullptr);
    // A second video while the same popup stays open pays nothing: the listener is gone.
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    // The poll pays in a frame, not inside `driver.reward`. Of the three events above just one
    // adds coins: 10 + 20 = 30.
    frames(1);
    EXPECT_EQ(storedInt("TotalCoin"), 30);
    EXPECT_EQ(TotalCoin, 30);
    EXPECT_EQ(shop->getAmountLabel()->getString(), "20");
    EXPECT_FALSE(shop->isScheduled(&ShopScreen::CheckPurchased20));
    // Five more seconds give a leftover poll or a late animation step the chance to pay again.
    seconds(5.0);
    EXPECT_EQ(storedInt("TotalCoin"), 30);
    EXPECT_EQ(wallet->getBalanceLabel()->getString(), "30");
}

TEST_F(ShopScreenTest, BurstStartsHiddenSpinsInAndEndsHidden) {
    ShopScreen* shop = openShop();
    EXPECT_FLOAT_EQ(shop->getWheel()->getScale(), 0.0f);
    driver.tapNode(shop->getVideoButton());
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    frames(1);
    seconds(0.7);  // 0.2 s wait, 0.5 s growing
    EXPECT_FLOAT_EQ(shop->getWheel()->getScale(), 1.0f);
    // 3.3 s after the frame that paid, the wheel is back at scale 0.
    seconds(2.6);
    EXPECT_FLOAT_EQ(shop->getWheel()->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(shop->getWheel()->getScaleY(), 0.0f);
}

// Each press asks Java for a video, but both share one poll, so a single reward gives 10 + 20 = 30
// and not 50.
TEST_F(ShopScreenTest, PressingTheVideoButtonTwiceArmsOnePoll) {
    ShopScreen* shop = openShop();
    driver.tapNode(shop->getVideoButton());
    driver.tapNode(shop->getVideoButton());
    EXPECT_EQ(javaCalls("RewardVideoAD"), 2);
    EXPECT_TRUE(shop->isScheduled(&ShopScreen::CheckPurchased20));
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    seconds(1.0);
    EXPECT_EQ(storedInt("TotalCoin"), 30);
}

TEST_F(ShopScreenTest, ClosingWhileTheVideoRunsForfeitsItsReward) {
    ShopScreen* shop = openShop();
    driver.tapNode(shop->getVideoButton());
    driver.tapNode(shop->getCloseButton());
    frames(1);
    for (eng::Node* child : wallet->getChildren()) EXPECT_EQ(dynamic_cast<ShopScreen*>(child), nullptr);
    EXPECT_EQ(Zorbix::getZorbixRewardListener(), nullptr);
    // The event is still accepted with no listener registered; it just reaches no shop, so the
    // balance stays at 10 and the completion flag stays false.
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    seconds(1.0);
    EXPECT_EQ(storedInt("TotalCoin"), 10);
    EXPECT_FALSE(isVideoComplete);
}

TEST_F(ShopScreenTest, PaymentInTheSameFrameAfterTheRewardKeepsTheTwenty) {
    ShopScreen* shop = openShop();
    driver.tapNode(shop->getVideoButton());
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    // The poll and then a wallet payment within one frame, before any wallet re-reads the store.
    shop->CheckPurchased20(0.0f);
    wallet->getCoin(5, {600, 400}, {740, 737});
    // 10 + 20 + 5 = 35. A payment based on a stale balance of 10 would write 15 and lose the
    // reward.
    EXPECT_EQ(storedInt("TotalCoin"), 35);
    // The still scheduled poll gets a frame here and must not pay a second time.
    frames(1);
    EXPECT_EQ(storedInt("TotalCoin"), 35);
}

TEST_F(ShopScreenTest, PopupSpringsOpenAndIgnoresBackAndOutsideTouches) {
    wallet->go_to_shop_screen();
    ShopScreen* shop = nullptr;
    for (eng::Node* child : wallet->getChildren())
        if (auto* s = dynamic_cast<ShopScreen*>(child)) shop = s;
    ASSERT_NE(shop, nullptr);
    EXPECT_FLOAT_EQ(shop->getPopupLayer()->getScale(), 0.0f);
    frames(6 + 6);  // 0.1 s to the opening, then 0.1 s to full size
    EXPECT_FLOAT_EQ(shop->getPopupLayer()->getScaleX(), 1.0f);
    frames(12);  // the first squash
    EXPECT_FLOAT_EQ(shop->getPopupLayer()->getScaleX(), 1.1f);
    EXPECT_FLOAT_EQ(shop->getPopupLayer()->getScaleY(), 0.9f);
    seconds(3.0);
    EXPECT_FLOAT_EQ(shop->getPopupLayer()->getScaleX(), 1.0f);
    driver.back();
    driver.tap({100, 100});
    frames(1);
    EXPECT_EQ(shop->getParent(), wallet);
    EXPECT_EQ(javaCalls("RewardVideoAD"), 0);
}

// INT_MAX - 5 plus 20 would overflow by 15, so the sum has to stop at INT_MAX instead of wrapping
// to a negative balance.
TEST_F(ShopScreenTest, ARewardOnABalanceAtTheIntLimitKeepsTheLimit) {
    store().setIntegerForKey("TotalCoin", INT_MAX - 5);
    ShopScreen* shop = openShop();
    ASSERT_NE(shop, nullptr);
    driver.tapNode(shop->getVideoButton());
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    frames(2);
    EXPECT_EQ(storedInt("TotalCoin"), INT_MAX);
    EXPECT_EQ(TotalCoin, INT_MAX);
}

}  // namespace

namespace {

// The 10 coins that SetUp writes straight to the store stay out of the count; the reward enters it
// as one step.
TEST_F(ShopScreenTest, TheVideoRewardIsCountedAsAPayment) {
    ShopScreen* shop = openShop();
    driver.tapNode(shop->getVideoButton());
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    frames(1);
    EXPECT_EQ(countedCoins(), ShopScreen::kVideoCoins);
    EXPECT_EQ(countedCoinSteps(), 1);
}

}  // namespace
