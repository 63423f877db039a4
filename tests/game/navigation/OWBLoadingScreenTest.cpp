#include <algorithm>
#include <set>

#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/render/picture_cache.h"
#include "engine/render/renderer.h"
#include "engine/render/software_canvas.h"
#include "engine/ui/menu.h"
#include "game/navigation/DailyChallenge.h"
#include "game/navigation/LevelScreenScroll.h"
#include "game/navigation/OWBLoadingScreen.h"
#include "game/navigation/ShopScreen.h"
#include "game/navigation/main_screen.h"
#include "game/shared/CoinManage.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

class OWBLoadingScreenTest : public game_test::NavigationTest {
  protected:
    // Runs the loading screen as the first scene and keeps its layer alive past the switch to the menu.
    OWBLoadingScreen* start() {
        run(OWBLoadingScreen::createScene());
        _screen = top<OWBLoadingScreen>();
        return _screen.get();
    }
    // The pictures the running scene's nodes show that the list lacks, as "\"a.png\", \"b.png\"" ("" when
    // none).
    std::string picturesShownBeyond(const std::vector<std::string>& list) const {
        std::set<std::string> missing;
        for (eng::Node* node : driver.find([](const eng::Node*) { return true; })) {
            eng::NodeInfo info;
            node->inspect(info);
            const std::string& picture = info.picture;
            if (picture.size() > 4 && picture.compare(picture.size() - 4, 4, ".png") == 0 &&
                std::find(list.begin(), list.end(), picture) == list.end())
                missing.insert(picture);
        }
        std::string names;
        for (const std::string& m : missing) names += (names.empty() ? "\"" : ", \"") + m + "\"";
        return names;
    }
    eng::RefPtr<OWBLoadingScreen> _screen;
};

struct PaceCase {
    const char* interstitial;  // the SDK's answer to the interstitial query
    int menuFrame;             // the frame in which the main menu takes over
};

TEST_F(OWBLoadingScreenTest, BarHandsOverToTheMenuAtTheHundredthTickOfItsPace) {
    // Slow: 100 ticks of 0.6 s. Fast: the poll at 1.0 s finds the interstitial after one tick, and the other
    // 99 ticks take 0.05 s each: 60 + 99 x 3 frames = 5.95 s.
    for (const PaceCase& c : {PaceCase{"NO", 3600}, PaceCase{"YES", 357}}) {
        SCOPED_TRACE(c.interstitial);
        eng::Director::get().reset();
        answer("isLoadinterstitialAd", c.interstitial);
        OWBLoadingScreen* screen = start();
        ASSERT_NE(screen, nullptr);

        frames(c.menuFrame - 1);
        EXPECT_EQ(screen->getProgressCount(), 99);
        EXPECT_EQ(screen->getLabel()->getString(), "99 %");
        EXPECT_EQ(top<main_screen>(), nullptr);

        frames(1);
        EXPECT_NE(top<main_screen>(), nullptr);
        EXPECT_FLOAT_EQ(screen->getBar()->getPercentage(), 100.0f);
        // The last tick writes 100 % and hides the label and the animation before the switch.
        EXPECT_EQ(screen->getLabel()->getString(), "100 %");
        EXPECT_FALSE(screen->getLabel()->isVisible());
        EXPECT_FALSE(screen->getLoadingAnimation()->isVisible());
        EXPECT_EQ(javaCalls("AppOpenMethod"), 1);
        _screen.reset();
        eng::JavaBridge::get().reset();
    }
}

TEST_F(OWBLoadingScreenTest, NothingShowsBeforeTheFirstTickAndTouchesChangeNothing) {
    OWBLoadingScreen* screen = start();
    driver.tap({512, 384});
    frames(33);  // frame 35: the first tick (0.6 s) is one frame away
    EXPECT_EQ(screen->getProgressCount(), 0);
    EXPECT_FLOAT_EQ(screen->getLabel()->getScale(), 0.0f);
    EXPECT_FALSE(screen->getLoadingAnimation()->isVisible());

    frames(1);
    EXPECT_EQ(screen->getProgressCount(), 1);
    EXPECT_EQ(screen->getLabel()->getString(), "1 %");
    EXPECT_FLOAT_EQ(screen->getLabel()->getScale(), 1.0f);
    EXPECT_TRUE(screen->getLoadingAnimation()->isVisible());
    EXPECT_FLOAT_EQ(screen->getBar()->getPercentage(), 1.0f);
}

TEST_F(OWBLoadingScreenTest, FirstStartRecordsItselfAndLaterStartsAllowTheRatingPrompt) {
    struct Case {
        bool storedBefore;
        bool rateAfter;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.storedBefore);
        eng::Director::get().reset();
        RateUsManage = false;
        store().reset();
        store().open(dataFolder().path());
        if (c.storedBefore) store().setBoolForKey("FirstTimeRateUs", true);
        answer("isLoadinterstitialAd", "YES");
        start();
        frames(357);
        EXPECT_TRUE(store().getBoolForKey("FirstTimeRateUs", false));
        EXPECT_EQ(RateUsManage, c.rateAfter);
        _screen.reset();
    }
}

// A child's first start, headless: the loading bar, the day-1 reward paying 25 coins, the shop's video paying
// 20 once, Play and the level-select list, each on its frame.
TEST_F(OWBLoadingScreenTest, FirstStartFromTheLoadingBarToTheLevelList) {
    launch();  // the launch step opens the loading screen
    ASSERT_NE(top<OWBLoadingScreen>(), nullptr);

    frames(3599);
    ASSERT_NE(top<OWBLoadingScreen>(), nullptr);
    frames(1);
    main_screen* menu = top<main_screen>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(DC, nullptr);
    EXPECT_EQ(isDaily_Popup, 1);
    EXPECT_EQ(DC->getDayShown(), 1);

    seconds(0.6);  // the popup has slid in
    driver.tapNode(DC->getClaimButton());
    EXPECT_EQ(storedInt("TotalCoin"), 25);
    EXPECT_EQ(TotalCoin, 25);
    seconds(3.0);  // closes 2 s after the claim
    EXPECT_EQ(isDaily_Popup, 0);

    // The wallet's shop: one watched video pays 20, once (app-init registered the SDK's natives).
    driver.tapNode(DC->getWallet()->getShopButton());
    frames(80);  // the popup has sprung open
    ShopScreen* shop = nullptr;
    for (eng::Node* child : DC->getWallet()->getChildren())
        if ((shop = dynamic_cast<ShopScreen*>(child))) break;
    ASSERT_NE(shop, nullptr);
    driver.tapNode(shop->getVideoButton());
    EXPECT_EQ(javaCalls("RewardVideoAD"), 1);
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    frames(120);
    EXPECT_EQ(storedInt("TotalCoin"), 45);
    EXPECT_EQ(TotalCoin, 45);
    driver.tapNode(shop->getCloseButton());
    frames(1);

    // Play: a 0.6 s press, then the 1.0 s fade to the level-select list.
    driver.tapNode(menu->getPlay());  // the touch lands in the first of its two frames
    frames(34);
    EXPECT_EQ(top<LevelScreenScroll>(), nullptr);
    frames(1);
    EXPECT_NE(top<LevelScreenScroll>(), nullptr);
    EXPECT_TRUE(eng::Director::get().isTransitionRunning());
    frames(60);
    EXPECT_FALSE(eng::Director::get().isTransitionRunning());
    EXPECT_EQ(driver.sceneStack(), std::vector<std::string>{"LevelScreenScroll"});
    EXPECT_TRUE(eng::Director::get().getInput().isEnabled());
}

TEST_F(OWBLoadingScreenTest, TheMenuArtIsDecodedWhileTheBarFills) {
    // Every picture the menu shows in the frame that opens it (with its daily reward and wallet) is among
    // the ones the loading screen starts decoding at its first tick.
    answer("isLoadinterstitialAd", "YES");
    // One of them as real art, in a folder searched before the placeholder pack.
    testing_support::TempDir art;
    const std::vector<uint8_t> rgba(16 * 12 * 4, 200);
    ASSERT_TRUE(eng::savePng(art.file("MS_bg.png"), 16, 12, rgba.data()));
    eng::Files::get().setSearchPaths({art.path(), game_test::assetsFolder()});
    eng::PictureCache::get().reset();
    start();
    frames(36);  // the first tick
    eng::PictureCache& cache = eng::PictureCache::get();
    cache.waitForPrefetches();
    EXPECT_EQ(cache.stats().decodedAhead, 1u) << "decoded while the bar fills";
    frames(357 - 36);
    ASSERT_EQ(top<main_screen>() != nullptr, true);
    eng::SoftwareCanvas canvas(320, 240);
    eng::drawFrame(canvas);
    EXPECT_EQ(cache.stats().decodedOnDemand, 0u);
    EXPECT_EQ(cache.stats().waitedForWorker, 0u);
    EXPECT_EQ(picturesShownBeyond(OWBLoadingScreen::nextScreenPictures()), "") << "add them to the list";
}

TEST_F(OWBLoadingScreenTest, EveryPictureOfItsFirstFrameIsAmongTheOnesTheLaunchDecodesFirst) {
    start();
    EXPECT_EQ(picturesShownBeyond(OWBLoadingScreen::ownPictures()), "") << "add them to the list";
}

}  // namespace
