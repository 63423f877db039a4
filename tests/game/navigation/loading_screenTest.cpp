/*
 * Covers the three ways the loading screen can end: it opens the game numbered in which_level,
 * stays up when that number opens nothing, or, with isFirstLoding false, acts as a splash that
 * leads to the main menu. start() sets both globals before it builds the scene, and the tests then
 * step frames, 60 to the second, to look just before and right at the change. An empty named scene
 * registered through setLevelFactory takes the place of a real game.
 */
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "game/app/LevelRegistry.h"
#include "game/navigation/loading_screen.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

eng::Scene* standInGame() {
    eng::Scene* s = eng::Scene::create();
    s->setName("StandInGame");
    return s;
}

class loading_screenTest : public game_test::NavigationTest {
  protected:
    void TearDown() override {
        for (int n = 1; n <= 15; ++n) setLevelFactory(n, nullptr);
        NavigationTest::TearDown();
    }
    loading_screen* start(int game, bool menuBuilt = true) {
        which_level = game;
        isFirstLoding = menuBuilt;
        run(loading_screen::createScene());
        return top<loading_screen>();
    }
};

TEST_F(loading_screenTest, OpensTheGameTwoSecondsInFadingAllButTheClawCraneAndTheCoinPusher) {
    for (int game : {2, 7, 8, 3}) {
        SCOPED_TRACE(game);
        eng::Director::get().reset();
        setLevelFactory(game, &standInGame);
        loading_screen* screen = start(game);
        ASSERT_TRUE(screen->isLoadingFace());
        frames(119);
        EXPECT_EQ(topSceneName(), "loading_screen");
        // The bar is paced for 180 frames, so at frame 119 it stands near 66.1 % and the game
        // opens with it about two thirds full.
        EXPECT_NEAR(screen->getBar()->getPercentage(), 100.0f * 119.0f / 180.0f, 0.1f);
        frames(1);
        EXPECT_EQ(topSceneName(), "StandInGame");
        EXPECT_EQ(eng::Director::get().isTransitionRunning(), !loading_screen::opensWithoutFade(game));
        seconds(1.0);
        EXPECT_EQ(eng::Director::get().getSceneStackNames(), std::vector<std::string>{"StandInGame"});
    }
}

TEST_F(loading_screenTest, NumberThatOpensNothingLeavesTheScreenForGood) {
    for (int game : {0, 16}) {
        SCOPED_TRACE(game);
        eng::Director::get().reset();
        start(game);
        // Drops the log of the previous round, so that both counts below can be exactly 1.
        clearRecords();
        seconds(2.0);
        EXPECT_EQ(logLinesWith("loading screen: opening game " + std::to_string(game)), 1);
        EXPECT_EQ(logLinesWith("nothing opens"), 1);
        seconds(10.0);
        driver.back();
        EXPECT_EQ(eng::Director::get().getSceneStackNames(), std::vector<std::string>{"loading_screen"});
    }
}

TEST_F(loading_screenTest, BeforeAnyMainMenuItIsASplashThatLeadsToTheMenu) {
    setLevelFactory(4, &standInGame);
    loading_screen* screen = start(4, false);
    EXPECT_FALSE(screen->isLoadingFace());
    EXPECT_EQ(screen->getBar(), nullptr);
    EXPECT_EQ(screen->getChildrenCount(), 1u);
    EXPECT_EQ(screen->getSplash()->getTextureName(), "SplashBG.png");
    // The splash holds for 300 frames (5 s), against 120 for the loading face.
    frames(299);
    EXPECT_FALSE(eng::Director::get().isTransitionRunning());
    frames(1);
    EXPECT_TRUE(eng::Director::get().isTransitionRunning());
    seconds(1.0);
    EXPECT_EQ(topSceneName(), "main_screen");
}

}  // namespace
