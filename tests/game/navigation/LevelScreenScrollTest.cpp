#include "engine/media/sprite.h"
#include "engine/ui/scroll_view.h"
#include "game/navigation/LevelScreenScroll.h"
#include "game/platform/Zorbix.h"
#include "game/platform/ZorbixRewardListener.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

class LevelScreenScrollTest : public game_test::NavigationTest {
  protected:
    LevelScreenScroll* start() {
        run(LevelScreenScroll::createScene());
        return top<LevelScreenScroll>();
    }
};

TEST_F(LevelScreenScrollTest, GamesStayInNumberOrderAndOnlyUnplayedOnesWearTheBadge) {
    // Counts that a play-count list would reorder (2, 0, 1 for games 1 to 3).
    store().setIntegerForKey("LevelPlay1", 2);
    store().setIntegerForKey("LevelPlay3", 1);
    store().setIntegerForKey("LevelPlay15", 4);
    LevelScreenScroll* screen = start();
    const LevelListScroll& list = screen->getList();
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(list.getButton(n)->getPosition(), LevelListScroll::slotPosition(list.getStyle(), n - 1));
        EXPECT_EQ(list.getBadge(n)->isVisible(), n != 1 && n != 3 && n != 15);
    }
    EXPECT_EQ(list.getButton(8)->getPosition(), eng::Vec2(400, 1230));
    EXPECT_EQ(list.getButton(15)->getPosition(), eng::Vec2(175, 158));
}

TEST_F(LevelScreenScrollTest, ListShowsItsBottomThenGlidesToTheTopWithTheKnob) {
    LevelScreenScroll* screen = start();
    eng::ScrollView* view = screen->getList().getScrollView();
    eng::Sprite* knob = screen->getList().getKnob();
    frames(1);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 100.0f);
    EXPECT_FLOAT_EQ(knob->getPositionY(), 210.0f);  // the bottom of its track
    frames(18);  // 0.3 s wait; the glide moves from the frame after it started
    EXPECT_NEAR(view->getScrolledPercentVertical(), 100.0f - 100.0f / 60.0f, 0.01f);
    frames(29);  // half way, at constant speed
    EXPECT_NEAR(view->getScrolledPercentVertical(), 50.0f, 0.01f);
    frames(29);
    EXPECT_GT(view->getScrolledPercentVertical(), 0.0f);
    frames(1);  // 1.3 s after the build
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0.0f);
    EXPECT_FLOAT_EQ(knob->getPositionY(), 560.0f);
}

TEST_F(LevelScreenScrollTest, TapDuringTheGlideChoosesThatGameAndOpensItHalfASecondLater) {
    // A booth short of coins may have left input off.
    eng::Director::get().getInput().setEnabled(false);
    LevelScreenScroll* screen = start();
    EXPECT_TRUE(eng::Director::get().getInput().isEnabled());
    store().setIntegerForKey("LevelPlay14", 6);
    LevelValue[14] = 2;  // the stored count decides
    frames(20);
    // The glide has begun; game 14, in the last row, is still in view.
    driver.tapNode(screen->getList().getButton(14));
    EXPECT_EQ(which_level, 14);
    EXPECT_EQ(storedInt("LevelPlay14"), 7);
    EXPECT_EQ(LevelValue[14], 7);
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    EXPECT_EQ(javaCalls("interstitialAd"), 1);
    // A second game is not taken while the first is opening.
    driver.tapNode(screen->getList().getButton(13));
    EXPECT_EQ(which_level, 14);
    EXPECT_EQ(storedInt("LevelPlay13"), 0);
    EXPECT_TRUE(screen->isScheduled(&LevelScreenScroll::OpenLevel));
    frames(27);  // 0.5 s after the accepted release, less one frame
    EXPECT_TRUE(screen->isScheduled(&LevelScreenScroll::OpenLevel));
    frames(1);
    EXPECT_FALSE(screen->isScheduled(&LevelScreenScroll::OpenLevel));
}

struct SilentListener : ZorbixRewardListener {
    virtual ~SilentListener() = default;
    void onRewardAdLoaded() override {}
    void onRewardAdFailedToLoad() override {}
    void onUserEarnedReward() override {}
};

TEST_F(LevelScreenScrollTest, BuildClearsTheRewardListenerAndShowsTheRectangleBanner) {
    SilentListener listener;
    Zorbix::setZorbixRewardListener(&listener);
    LevelScreenScroll* screen = start();
    EXPECT_EQ(Zorbix::getZorbixRewardListener(), nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(lastJavaArgs("showRectangleBanner"), std::vector<std::string>{"4"});
    EXPECT_EQ(javaCalls("hideBanner"), 1);
    driver.back();
    EXPECT_EQ(driver.sceneStack(), std::vector<std::string>{"LevelScreenScroll"});
}

}  // namespace
