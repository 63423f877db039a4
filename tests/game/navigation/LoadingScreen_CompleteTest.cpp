/*
 * Steps the loading screen frame by frame and checks its bar, label, play count, rating request
 * and the delayed opening of the chosen game. At 60 frames a second, tick n falls on frame 42 + 6n
 * after the build: tick 1 on 48, tick 50 on 342, tick 51 on 348. The other frame counts here
 * follow from that, so a change to the tick or the first delay shifts them all.
 */
#include <climits>

#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "game/navigation/LoadingScreen_Complete.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

class LoadingScreen_CompleteTest : public game_test::NavigationTest {
  protected:
    LoadingScreen_Complete* start(int level) {
        // Set before the scene is built; the full bar later counts whichever game this global
        // holds at that moment.
        which_level = level;
        run(LoadingScreen_Complete::createScene());
        return top<LoadingScreen_Complete>();
    }
};

TEST_F(LoadingScreen_CompleteTest, BarFillsTwoPercentATickAndTheLabelFollowsIt) {
    LoadingScreen_Complete* screen = start(7);
    frames(41);
    EXPECT_FALSE(screen->getLabel()->isVisible());
    frames(1);  // 0.7 s: the label shows, the first tick comes 0.1 s later
    EXPECT_TRUE(screen->getLabel()->isVisible());
    EXPECT_EQ(screen->getLabel()->getString(), "0");
    frames(5);
    EXPECT_FLOAT_EQ(screen->getBar()->getPercentage(), 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(screen->getBar()->getPercentage(), 2.0f);
    // The number is padded to three places, so the label keeps its length from 2 to 100.
    EXPECT_EQ(screen->getLabel()->getString(), "  2%");
    EXPECT_TRUE(screen->getLabel()->isVisible());
    frames(6 * 48);  // tick 49
    EXPECT_EQ(screen->getLabel()->getString(), " 98%");
    frames(6);  // tick 50, 5.7 s
    EXPECT_EQ(screen->getLabel()->getString(), "100%");
    EXPECT_TRUE(screen->getLabel()->isVisible());
    // A bar that has just reached 100 counts nothing yet; the play is stored by the next tick,
    // which finds it full.
    EXPECT_EQ(storedInt("LevelPlay7"), 0);
    frames(6);  // tick 51 finds the bar full
    EXPECT_FALSE(screen->getLabel()->isVisible());
    EXPECT_FALSE(screen->getLoadingAnimation()->isVisible());
    EXPECT_EQ(storedInt("LevelPlay7"), 1);
    EXPECT_EQ(LevelValue[7], 1);
    EXPECT_TRUE(screen->isScheduled(&LoadingScreen_Complete::Open_Level));
    frames(29);
    EXPECT_TRUE(screen->isScheduled(&LoadingScreen_Complete::Open_Level));
    frames(1);  // 6.3 s after the build
    EXPECT_FALSE(screen->isScheduled(&LoadingScreen_Complete::Open_Level));
    EXPECT_FALSE(screen->isScheduled(&LoadingScreen_Complete::progress_done));
    // Ticking has stopped, so more time must not count the play again.
    seconds(2.0);
    EXPECT_EQ(storedInt("LevelPlay7"), 1);
}

// A tick looks at the bar before adding its 2 percent, so tick 26 still sees the 50 left by tick
// 25 and tick 27 is the first to see more than half.
TEST_F(LoadingScreen_CompleteTest, RatingIsAskedOncePerVisitPastHalfWayFromTheSecondStartOn) {
    struct Case {
        bool startedBefore;
        int requests;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.startedBefore);
        eng::Director::get().reset();
        eng::JavaBridge::get().clearCalls();
        RateUsManage = c.startedBefore;
        LoadingScreen_Complete* screen = start(4);
        // Ends on frame 203, one short of tick 27.
        frames(203);  // tick 26 (3.3 s) finds 50 %: not above half
        EXPECT_EQ(javaCalls("Review_Popup"), 0);
        frames(6);  // tick 27 (3.4 s) finds 52 %
        EXPECT_EQ(javaCalls("Review_Popup"), c.requests);
        EXPECT_EQ(screen->isRateAsked(), c.startedBefore);
        // Runs past the full bar, so the later ticks above half are shown not to ask again.
        seconds(3.0);
        EXPECT_EQ(javaCalls("Review_Popup"), c.requests);
    }
}

TEST_F(LoadingScreen_CompleteTest, GameTappedJustBeforeTheBarCompletesOpensHalfASecondAfterTheFullBar) {
    LoadingScreen_Complete* screen = start(7);
    frames(48 + 6 * 48);  // tick 49: 98 %
    // Game 2 in the one-column list, tapped two ticks before the full bar is found.
    driver.tapNode(screen->getList().getButton(2));  // accepted at the release, 2 frames from now
    EXPECT_EQ(which_level, 2);
    EXPECT_EQ(storedInt("LevelPlay2"), 1);
    frames(10);  // tick 51: the bar is full and counts the game which_level now holds
    // One play from the tap and one from the full bar, both for game 2.
    EXPECT_EQ(storedInt("LevelPlay2"), 2);
    EXPECT_EQ(storedInt("LevelPlay7"), 0);
    frames(29);
    // Frame 377: half a second after the tap has already passed, so the full bar must have started
    // the wait afresh.
    EXPECT_TRUE(screen->isScheduled(&LoadingScreen_Complete::Open_Level));
    frames(1);
    EXPECT_FALSE(screen->isScheduled(&LoadingScreen_Complete::Open_Level));
}

// Two taps with no pause between them both get through, and each stops the effects.
TEST_F(LoadingScreen_CompleteTest, MoreAnswersEveryTouchAndStopsTheEffects) {
    LoadingScreen_Complete* screen = start(1);
    driver.tapNode(screen->getMore());
    driver.tapNode(screen->getMore());
    EXPECT_EQ(javaCalls("moreApps"), 2);
    EXPECT_EQ(audioCalls("stopAllEffects"), 2);
    EXPECT_EQ(javaCalls("showVideoSponsorAdsMethod"), 0);
    driver.back();
    EXPECT_EQ(driver.sceneStack(), std::vector<std::string>{"LoadingScreen_Complete"});
}

TEST_F(LoadingScreen_CompleteTest, APlayCountAtTheIntLimitStaysThere) {
    store().setIntegerForKey("LevelPlay7", INT_MAX);
    start(7);
    // Long enough for the count at 5.8 s, but short of the opening at 6.3 s. Adding one to INT_MAX
    // would overflow, so both the store and the global must hold still.
    seconds(6.0);
    EXPECT_EQ(storedInt("LevelPlay7"), INT_MAX);
    EXPECT_EQ(LevelValue[7], INT_MAX);
}

}  // namespace
