#include <algorithm>

#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/ui/menu.h"
#include "game/navigation/ShopScreen.h"
#include "game/navigation/level_purchase_popup.h"
#include "game/shared/CoinManage.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

class level_purchase_popupTest : public game_test::NavigationTest {
  protected:
    void SetUp() override {
        NavigationTest::SetUp();
        I5Width = 130;
    }
    // The popup for `game` over a plain scene, as the park map lays it (z 1000).
    level_purchase_popup* open(int game, int balance) {
        which_level = game;
        setBalance(balance);
        eng::Scene* scene = eng::Scene::create();
        popup = eng::create<level_purchase_popup>();
        scene->addChild(popup, 1000);
        run(scene);
        frames(1);
        return popup;
    }
    bool popupStands() const {
        eng::Scene* scene = eng::Director::get().getRunningScene();
        for (eng::Node* child : scene->getChildren())
            if (child == popup) return true;
        return false;
    }
    ShopScreen* shop() const {
        for (eng::Node* child : popup->getChildren())
            if (auto* s = dynamic_cast<ShopScreen*>(child)) return s;
        return nullptr;
    }
    level_purchase_popup* popup = nullptr;
};

TEST_F(level_purchase_popupTest, EnoughCoinsUnlockTheGameAndThePopupClosesAfterTheBagFills) {
    struct Case {
        int game, balance, price;
    };
    for (const Case c : {Case{3, 150, 100}, Case{5, 150, 150}, Case{15, 900, 500}}) {
        SCOPED_TRACE(c.game);
        eng::Director::get().reset();
        store().setIntegerForKey("islevel" + std::to_string(c.game), 0);
        islevelOpen[c.game] = 0;
        open(c.game, c.balance);
        EXPECT_EQ(Coin_purchase, popup->getWallet());
        driver.tapNode(popup->getUnlockButton());
        EXPECT_TRUE(popup->isPaid());
        EXPECT_EQ(storedInt("islevel" + std::to_string(c.game)), 1);
        EXPECT_EQ(storedBalance(), c.balance - c.price);
        EXPECT_EQ(TotalCoin, c.balance - c.price);
        // The map's own copy learns of it only when the map reads the store again.
        EXPECT_EQ(islevelOpen[c.game], 0);
        frames(58);
        EXPECT_EQ(popup->getCoinBag()->getTextureName(), "popup_coin_bag_1.png");
        frames(2);
        EXPECT_EQ(popup->getCoinBag()->getTextureName(), "popup_coin_bag_2.png");
        EXPECT_TRUE(popupStands());
        frames(12);
        EXPECT_FALSE(popupStands());
        EXPECT_EQ(Coin_purchase, nullptr);
    }
}

TEST_F(level_purchase_popupTest, APaidGameIsPaidOnceHoweverOftenUnlockIsPressed) {
    open(4, 300);
    driver.tapNode(popup->getUnlockButton());
    EXPECT_EQ(storedBalance(), 200);
    // Within the 0.5 s cooldown, and after it while the popup is still closing.
    driver.tapNode(popup->getUnlockButton());
    EXPECT_EQ(storedBalance(), 200);
    frames(36);  // 0.63 s after the payment
    ASSERT_TRUE(popupStands());
    driver.tapNode(popup->getUnlockButton());
    EXPECT_EQ(storedBalance(), 200);
    EXPECT_EQ(countedCoins(), -100);
    seconds(1.0);
    EXPECT_FALSE(popupStands());
    EXPECT_EQ(storedBalance(), 200);
}

// The popup's wallet switches input off for a second when its shop button is pressed; a paid popup that
// closes inside that second must not leave the map beneath deaf to every touch and to the Back key.
TEST_F(level_purchase_popupTest, TheShopButtonPressedWhileAPaidPopupClosesLeavesInputOn) {
    open(3, 150);
    driver.tapNode(popup->getUnlockButton());
    ASSERT_TRUE(popup->isPaid());
    frames(30);
    driver.tapNode(popup->getWallet()->getShopButton());
    ASSERT_FALSE(eng::Director::get().getInput().isEnabled()) << "the shop's opening second";
    frames(60);
    ASSERT_FALSE(popupStands()) << "closed 1.2 s after the payment";
    seconds(1.0);
    EXPECT_TRUE(eng::Director::get().getInput().isEnabled());
}

TEST_F(level_purchase_popupTest, TooFewCoinsOpenTheShopAboveThePopupASecondLater) {
    open(6, 199);
    driver.tapNode(popup->getUnlockButton());
    EXPECT_FALSE(popup->isPaid());
    EXPECT_FALSE(eng::Director::get().getInput().isEnabled());
    EXPECT_EQ(shop(), nullptr);
    frames(59);
    EXPECT_EQ(shop(), nullptr);
    frames(1);
    ASSERT_NE(shop(), nullptr);
    EXPECT_EQ(shop()->getLocalZOrder(), level_purchase_popup::kShopZ);
    EXPECT_TRUE(eng::Director::get().getInput().isEnabled());
    seconds(2.0);
    EXPECT_TRUE(popupStands());
    EXPECT_EQ(storedInt("islevel6"), 0);
    EXPECT_EQ(storedBalance(), 199);
}

// With a banner showing, the shop the popup opens is fitted below it and the top of the popup's own wallet
// button stays uncovered. That button must open no second shop: hidden behind the first, it would take the
// reward listener, come to light when the first is closed, and pay nothing for the video watched in it.
TEST_F(level_purchase_popupTest, TheWalletOpensNoSecondShopBehindTheOneThePopupOpened) {
    Device_Resosultion_Height = 720;
    Zorbix::registerNatives();
    eng::JavaBridge::get().registerMethod(ZorbixBridgeClassName, "bannerHeight", "()Ljava/lang/String;",
                                          [](const std::vector<eng::JavaArg>&) { return std::string("50"); });
    open(6, 100);
    driver.tapNode(popup->getUnlockButton());
    seconds(1.5);  // the shop opens a second later, and input is back
    ASSERT_NE(shop(), nullptr);
    ShopScreen* first = shop();

    auto worldBox = [](const eng::Node* n) {
        return n->getNodeToWorldTransform().applyToRect(
            eng::Rect(0, 0, n->getContentSize().width, n->getContentSize().height));
    };
    const std::vector<eng::Node*> backdrops = driver.find([first](const eng::Node* n) {
        const auto* item = dynamic_cast<const eng::MenuItemImage*>(n);
        if (!item || item->getCurrentPicture() != "Black_BG.png") return false;
        for (const eng::Node* up = n; up; up = up->getParent())
            if (up == first) return true;
        return false;
    });
    ASSERT_EQ(backdrops.size(), 1u);
    const eng::Rect button = worldBox(popup->getWallet()->getShopButton());
    const float backdropTop = worldBox(backdrops[0]).getMaxY();
    ASSERT_LT(backdropTop, button.getMaxY());
    const eng::Vec2 uncovered(button.getMidX(),
                              (std::max(backdropTop, button.getMinY()) + button.getMaxY()) / 2.0f);
    driver.tap(uncovered);
    seconds(1.5);
    EXPECT_EQ(Zorbix::getZorbixRewardListener(), static_cast<ZorbixRewardListener*>(first));

    auto shops = [this] {
        return driver.find([](const eng::Node* n) { return dynamic_cast<const ShopScreen*>(n) != nullptr; });
    };
    driver.tapNode(first->getCloseButton());
    frames(1);
    EXPECT_TRUE(shops().empty()) << "no shop is left behind the one closed";

    // The child opens the shop from the wallet and watches its video: it pays.
    if (shops().empty()) {
        driver.tap(uncovered);
        seconds(1.5);
    }
    ASSERT_EQ(shops().size(), 1u);
    driver.tapNode(static_cast<ShopScreen*>(shops()[0])->getVideoButton());
    driver.reward(eng::RewardEvent::Earned);
    frames(2);
    EXPECT_EQ(storedBalance(), 120);
}

TEST_F(level_purchase_popupTest, LabelsNameThePriceOfTheGameTapped) {
    for (int game : {3, 9, 15}) {
        SCOPED_TRACE(game);
        eng::Director::get().reset();
        open(game, 0);
        const std::string price = std::to_string(level_purchase_popup::priceOf(game));
        EXPECT_EQ(popup->getPriceLabel()->getString(), price);
        EXPECT_EQ(popup->getMessageLabel()->getString(), "UNLOCK LEVEL REQUIRES " + price + " COINS");
    }
    EXPECT_EQ(level_purchase_popup::priceOf(15), 500);
    EXPECT_EQ(level_purchase_popup::priceOf(0), 0);
    EXPECT_EQ(level_purchase_popup::priceOf(99), 0);
}

TEST_F(level_purchase_popupTest, CloseRemovesThePopupAndANumberOutsideTheGamesSellsNothing) {
    open(40, 1000);
    driver.tapNode(popup->getUnlockButton());
    EXPECT_FALSE(popup->isPaid());
    EXPECT_EQ(storedBalance(), 1000);
    frames(40);
    driver.tapNode(popup->getCloseButton());
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    EXPECT_FALSE(popupStands());
    EXPECT_EQ(Coin_purchase, nullptr);
}

}  // namespace
