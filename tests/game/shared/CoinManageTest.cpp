// The coin wallet in a booth: paying in and out, the per-frame re-read of the store, the shop button and
// the result popup with Replay and the game list.
#include <algorithm>
#include <climits>

#include "engine/effects/particle_system.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/platform/java_bridge.h"
#include "engine/ui/image_button.h"
#include "engine/ui/menu.h"
#include "game/app/Globals.h"
#include "game/navigation/ShopScreen.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinManage.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

// Exact frame checks build on this: an event due one second after frame n is expected in frame n +
// 60, and the tests look at n + 59 as well to catch an early one.
constexpr int kSecond = 60;  // frames

// The booth owns the wallet as its child, so the fixture holds only a plain pointer to it. Tests
// that loop over cases call freshProcess and then boothWithWallet again, which points it at the
// wallet of the new run.
class CoinManageTest : public game_test::SharedLayersTest {
  protected:
    // A booth with a wallet at z order 50 and the given balance; one frame stepped.
    CoinManage* boothWithWallet(int balance) {
        // The balance is set before the wallet is created, so the wallet starts from it rather
        // than meeting it as a later change.
        setBalance(balance);
        runBooth();
        wallet = eng::create<CoinManage>();
        booth->addChild(wallet, 50);
        driver.frames(1);
        return wallet;
    }
    std::string label() const { return wallet->getBalanceLabel()->getString(); }
    // The result popup, slid in and settled.
    void showSettledPopup(int result = 1) {
        // The zero delay starts the slide at once; 0.6 s is 36 frames and outlasts the slide's 30,
        // so the buttons are in place when a test taps them.
        wallet->Level_Complate(12, 0.0f, result);
        driver.seconds(0.6);
    }

    CoinManage* wallet = nullptr;
};

TEST_F(CoinManageTest, GetCoinStoresAtOnceAndFliesACoinIntoTheWallet) {
    boothWithWallet(10);
    clearRecords();
    wallet->getCoin(5, Vec2(600, 400), Vec2(740, 737));
    const uint64_t called = frameNow();
    // No frame has been stepped since the call: 10 + 5 = 15 must be in both the global and the
    // store while the coin is still flying.
    EXPECT_EQ(TotalCoin, 15);
    EXPECT_EQ(storedBalance(), 15);
    EXPECT_EQ(wallet->getCoinParticle()->getPosition(), Vec2(600, 400));

    driver.frames(kSecond);
    EXPECT_EQ(wallet->getCoinParticle()->getPosition(), Vec2(740, 737));
    EXPECT_EQ(label(), "15");
    // The coin sound starts when the coin arrives and is cut 0.62 s later.
    ASSERT_EQ(effectPlays("Coin Collect.mp3"), 1);
    EXPECT_EQ(lastEffectFrame("Coin Collect.mp3"), called + kSecond);
    driver.seconds(0.7);
    unsigned id = 0;
    uint64_t stopped = 0;
    // The log is read in order: the play entry supplies the id, and a later stop with that id
    // supplies the frame. The id != 0 test skips stops logged before the play. If no stop is
    // found, stopped stays 0 and the unsigned difference wraps to a huge number, which fails the
    // check below.
    for (const AudioLogEntry& e : Audio::get().log()) {
        if (e.operation == "playEffect" && e.file == "Coin Collect.mp3") id = e.id;
        if (e.operation == "stopEffect" && e.id == id && id != 0) stopped = e.frame;
    }
    // 0.62 * 60 is 37.2 frames, so the tolerance of one accepts a stop 37 or 38 frames after the
    // arrival.
    EXPECT_NEAR(double(stopped - (called + kSecond)), 0.62 * kSecond, 1.0);
}

TEST_F(CoinManageTest, ReduceCoinHasNoLowerBoundAndShowsTheBalanceAtOnce) {
    struct Case {
        int balance, amount, after;
        const char* shown;
    } cases[] = {{3, 10, -7, "-7"}, {12, 5, 7, "7"}, {0, 5, -5, "-5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        freshProcess();
        boothWithWallet(c.balance);
        wallet->reduceCoin(c.amount, Vec2(739, 737), Vec2(523, 216));
        EXPECT_EQ(TotalCoin, c.after);
        EXPECT_EQ(storedBalance(), c.after);
        EXPECT_EQ(label(), c.shown);
        // This must be longer than one second, because the label's delayed refresh only begins to
        // run then and could overwrite what reduceCoin showed.
        driver.seconds(1.5);
        EXPECT_EQ(label(), c.shown) << "the per-frame refresh keeps it";
    }
}

TEST_F(CoinManageTest, ABalanceChangedInTheStoreReachesTheWalletNextFrame) {
    boothWithWallet(10);
    driver.seconds(1.2);
    // Writing straight to the store leaves the global alone, so TotalCoin still reads 10 until the
    // next frame copies the 99 over.
    store().setIntegerForKey("TotalCoin", 99);
    EXPECT_EQ(TotalCoin, 10);
    driver.frames(1);
    EXPECT_EQ(TotalCoin, 99);
    // Once the wallet has run for a second, a refresh queued a second ago runs every frame and reads the
    // balance of the moment.
    EXPECT_EQ(label(), "99");
}

TEST_F(CoinManageTest, ResultPopupSlidesInAfterItsDelayWithTheTitleOfTheResult) {
    boothWithWallet(10);
    wallet->Level_Complate(12, 1.5f, 1);
    Layer* popup = wallet->getPopupLayer();
    EXPECT_EQ(popup->getPosition(), Vec2(0, 1200));
    EXPECT_EQ(wallet->getPopupCoinsLabel()->getString(), " 12");
    EXPECT_EQ(wallet->getPopupTitle()->getTextureName(), "CM_win.png");
    // The delay of 1.5 s is 90 frames. The slide first moves in frame 91, and 1 + 29 = 30 frames
    // of it bring the popup to rest in frame 120.
    driver.frames(90);
    EXPECT_EQ(popup->getPosition(), Vec2(0, 1200)) << "still waiting at 1.5 s";
    driver.frames(1);
    EXPECT_LT(popup->getPositionY(), 1200.0f);
    driver.frames(29);
    EXPECT_EQ(popup->getPosition(), Vec2(0, 0)) << "settled 0.5 s later";
    EXPECT_EQ(TotalCoin, 10) << "the popup pays nothing";

    struct Case {
        int result;
        const char* title;
    } titles[] = {{0, "CM_GameOver.png"}, {1, "CM_win.png"}, {2, "CM_Draw.png"}, {5, "CM_GameOver.png"}};
    // No frame is stepped between the calls, so the title has to change within Level_Complate
    // itself, also when a popup is already up. The unknown result 5 falls back to the game-over
    // title, like 0.
    for (const Case& c : titles) {
        wallet->Level_Complate(3, 0.0f, c.result);
        EXPECT_EQ(wallet->getPopupTitle()->getTextureName(), c.title) << c.result;
    }
}

TEST_F(CoinManageTest, WithThePopupUpNeitherTheBoothNorTheShopButtonReacts) {
    boothWithWallet(10);
    driver.tap(Vec2(100, 100));
    ASSERT_EQ(booth->touches, 1) << "without the popup the booth hears the touch";
    showSettledPopup();
    clearRecords();
    driver.tap(Vec2(100, 100));
    driver.tapNode(wallet->getShopButton());
    EXPECT_EQ(booth->touches, 1);
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    // A working shop button would have switched input off. Input still being on also shows that
    // the popup stopped the touches, not a general input lock.
    EXPECT_TRUE(Director::get().getInput().isEnabled());
}

TEST_F(CoinManageTest, ShopButtonOpensTheShopAndIgnoresTouchesForOneSecond) {
    boothWithWallet(10);
    clearRecords();
    driver.tapNode(wallet->getCoinIcon());
    EXPECT_EQ(effectPlays("tap button.mp3"), 0) << "elsewhere on the panel nothing happens";

    driver.touchDown(0, TestDriver::worldCentre(wallet->getShopButton()));
    // The lock is counted from the touch, not from the release, so this frame number is taken
    // between the two.
    const uint64_t touched = frameNow();
    driver.touchUp(0, TestDriver::worldCentre(wallet->getShopButton()));
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    int shops = 0;
    for (Node* child : wallet->getChildren())
        if (dynamic_cast<ShopScreen*>(child) && child->getLocalZOrder() == CoinManage::kShopZ) ++shops;
    EXPECT_EQ(shops, 1);
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    // Steps to the last locked frame, touched + 59, whatever number of frames the touches
    // themselves used up. The next frame must unlock.
    driver.frames(int64_t(touched + kSecond - 1 - frameNow()));
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    driver.frames(1);
    EXPECT_TRUE(Director::get().getInput().isEnabled());
}

TEST_F(CoinManageTest, ReplayTappedTwiceOpensOnceAFullSecondAfterTheLastTap) {
    boothWithWallet(10);
    showSettledPopup();
    which_level = 7;
    clearRecords();
    driver.tapNode(wallet->getReplayItem());
    // Half the delay passes, so the second tap falls inside the first one's wait and has to
    // restart it. Without the restart the log line would come about 30 frames early and fail the
    // zero check below.
    driver.seconds(0.5);
    driver.tapNode(wallet->getReplayItem());
    const uint64_t second = frameNow();
    EXPECT_EQ(effectPlays("tap button.mp3"), 2);
    // No game scene is built yet, so the registry's answer is its log line: asked exactly once.
    driver.frames(int64_t(second + kSecond - 1 - frameNow()));
    EXPECT_EQ(logLinesWith("game 7 "), 0);
    driver.frames(1);
    EXPECT_EQ(logLinesWith("game 7 "), 1);
    // Two more seconds would bring out a second opening left queued by the first tap.
    driver.seconds(2.0);
    EXPECT_EQ(logLinesWith("game 7 "), 1);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_TRUE(wallet->getPopupLayer()->isRunning()) << "nothing opened: the popup stays";
}

TEST_F(CoinManageTest, GameListButtonPushesTheQuitPopupAtOnce) {
    boothWithWallet(10);
    showSettledPopup();
    driver.tapNode(wallet->getLevelItem());
    driver.frames(1);
    EXPECT_TRUE(isExitPopupVisible);
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(topSceneName(), "Exit_PopUp_Ad_View");
    EXPECT_TRUE(booth->isSuspended());

    // Back from the quit popup the result popup is still up and its buttons work again.
    Director::get().popScene();
    // The pop takes effect in the next frame. The button is then tapped again to show that its
    // first use did not leave it blocked.
    driver.frames(1);
    ASSERT_EQ(stackDepth(), 1u);
    driver.tapNode(wallet->getLevelItem());
    driver.frames(1);
    EXPECT_EQ(stackDepth(), 2u);
}

TEST_F(CoinManageTest, PaymentsStopAtTheIntLimitsInsteadOfWrappingRound) {
    struct Case {
        int balance, change, after;  // change > 0: getCoin, < 0: reduceCoin
    } cases[] = {{INT_MAX, 25, INT_MAX},
                 {INT_MAX - 3, 5, INT_MAX},
                 {INT_MIN, -5, INT_MIN},
                 {INT_MIN + 2, -5, INT_MIN},
                 {-3, -5, -8}};
    // INT_MAX - 3 plus 5 would pass the limit by 2 and INT_MIN + 2 minus 5 by 3, so both must stop
    // at the limit. The last case, -3 - 5 = -8, shows that ordinary negative balances are not
    // clamped.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << " " << c.change);
        freshProcess();
        boothWithWallet(c.balance);
        // The sign picks the method. reduceCoin takes a positive amount, so -5 is passed on as 5.
        if (c.change > 0)
            wallet->getCoin(c.change, Vec2(600, 400), Vec2(740, 737));
        else
            wallet->reduceCoin(-c.change, Vec2(739, 737), Vec2(523, 216));
        EXPECT_EQ(TotalCoin, c.after);
        EXPECT_EQ(storedBalance(), c.after);
        driver.seconds(1.1);
        EXPECT_EQ(label(), std::to_string(c.after));
    }
}

TEST_F(CoinManageTest, WhileAShopIsOpenTheShopButtonOpensNoOther) {
    // A 1280 x 720 phone showing a banner of 50 pixels: the shop is fitted below it.
    Device_Resosultion_Height = 720;
    // Registered before any shop opens, so the height is there to be asked for when the shop is
    // fitted.
    eng::JavaBridge::get().registerMethod(ZorbixBridgeClassName, "bannerHeight", "()Ljava/lang/String;",
                                          [](const std::vector<eng::JavaArg>&) { return std::string("50"); });
    boothWithWallet(10);
    auto shops = [this] {
        std::vector<ShopScreen*> out;
        for (Node* child : wallet->getChildren())
            if (auto* shop = dynamic_cast<ShopScreen*>(child)) out.push_back(shop);
        return out;
    };
    // Both boxes are taken to world coordinates, since the button and the backdrop have different
    // parents and can only be compared there.
    auto worldBox = [](const Node* n) {
        return n->getNodeToWorldTransform().applyToRect(
            Rect(0, 0, n->getContentSize().width, n->getContentSize().height));
    };
    driver.tapNode(wallet->getShopButton());
    driver.seconds(1.5);  // open, and touches are taken again
    ASSERT_EQ(shops().size(), 1u);
    ShopScreen* first = shops()[0];

    // The top of the wallet's button lies above the shop's backdrop, which the fitting moved down.
    const std::vector<Node*> backdrops = driver.find([first](const Node* n) {
        const auto* item = dynamic_cast<const MenuItemImage*>(n);
        if (!item || item->getCurrentPicture() != "Black_BG.png") return false;
        // The walk up the parents accepts only a backdrop inside this shop, so the same picture
        // used elsewhere in the scene is not picked up.
        for (const Node* up = n; up; up = up->getParent())
            if (up == first) return true;
        return false;
    });
    ASSERT_EQ(backdrops.size(), 1u);
    const Rect button = worldBox(wallet->getShopButton());
    const float backdropTop = worldBox(backdrops[0]).getMaxY();
    // Without an uncovered strip the tap would land on the backdrop, and the test would pass
    // without ever reaching the button.
    ASSERT_LT(backdropTop, button.getMaxY());
    // The point is the middle of the uncovered strip. With a button from 700 to 780 and a backdrop
    // top at 740, y is (740 + 780) / 2 = 760; a backdrop ending below the button gives the
    // button's own centre.
    const Vec2 uncovered(button.getMidX(),
                         (std::max(backdropTop, button.getMinY()) + button.getMaxY()) / 2.0f);

    clearRecords();
    driver.tap(uncovered);
    EXPECT_EQ(shops().size(), 1u);
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    EXPECT_TRUE(Director::get().getInput().isEnabled());
    // The cast turns the shop pointer into its listener base, the type that the getter's result is
    // compared as.
    EXPECT_EQ(Zorbix::getZorbixRewardListener(), static_cast<ZorbixRewardListener*>(first))
        << "the open shop keeps the reward";

    // Once it is closed the button opens a shop again.
    driver.tapNode(first->getCloseButton());
    driver.frames(1);
    ASSERT_TRUE(shops().empty());
    // The same point now opens a shop, which proves that the earlier tap did hit the button and
    // was refused because a shop was open.
    driver.tap(uncovered);
    EXPECT_EQ(shops().size(), 1u);
}

}  // namespace

namespace {

TEST_F(CoinManageTest, EveryPayAndTakeIsCounted) {
    boothWithWallet(10);
    wallet->getCoin(5, Vec2(600, 400), Vec2(740, 737));
    wallet->reduceCoin(12, Vec2(740, 737), Vec2(600, 400));
    wallet->getCoin(1, Vec2(600, 400), Vec2(740, 737));
    // The count is signed: 5 - 12 + 1 = -6 over three steps, matching the stored change from 10 to
    // 4.
    EXPECT_EQ(countedCoins(), -6);
    EXPECT_EQ(countedCoinSteps(), 3);
    EXPECT_EQ(storedBalance() - 10, countedCoins());
}

}  // namespace
