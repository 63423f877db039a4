/*
 * Checks the table that gives each game its number. The first test pins numbers 1 to 15 to their
 * scene classes, the next two ask createLevelScene for scenes, and the last opens games through
 * the running application. levelFactory tells the tests which games are built, and they branch on
 * its answer, so they do not depend on one particular set of built games.
 */
#include <gtest/gtest.h>

#include "engine/app/driver.h"
#include "game/app/AppDelegate.h"
#include "game/app/LevelRegistry.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

class LevelRegistryTest : public game_test::GameTest {};

TEST_F(LevelRegistryTest, NumbersKeepTheirGames) {
    // The numbers index the stored play counts and unlocks, so they must never move.
    const char* const classes[] = {"CottonCandy_View",   "RZ_Toy_View_Physics", "PopcornView",
                                   "BallThrowToy_View",  "HummerHit_View",      "QV_IceCream_Cone_Serve",
                                   "QV_Coin_Earn",       "RZ_Bucket_Ball_View", "Air_Hockey",
                                   "QV_Fish_View",       "QV_Juice_View",       "RZ_BasketBall_View",
                                   "FoodTruck_MainView", "QV_Duck_Game",        "RZ_Car_Racing_View"};
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(levelTable()[size_t(n - 1)].number, n);
        EXPECT_STREQ(levelTable()[size_t(n - 1)].sceneClass, classes[n - 1]) << "game " << n;
    }
}

TEST_F(LevelRegistryTest, NumbersOutsideTheTableAndUnbuiltGamesOpenNothing) {
    for (int n : {-1, 0, 16, 40}) {
        // The log is emptied for each number, so the count of 1 below belongs to this one refused
        // call.
        eng::clearRecentLogLines();
        EXPECT_EQ(createLevelScene(n), nullptr) << n;
        EXPECT_EQ(eng::recentLogLines().size(), 1u) << n;
    }
    for (const LevelEntry& e : levelTable()) {
        if (!levelFactory(e.number)) {
            EXPECT_EQ(createLevelScene(e.number), nullptr) << e.number;
        }
    }
}

TEST_F(LevelRegistryTest, EveryBuiltGameGetsANewSceneOnEachCall) {
    for (const LevelEntry& e : levelTable()) {
        if (!levelFactory(e.number)) continue;
        eng::Scene* a = createLevelScene(e.number);
        eng::Scene* b = createLevelScene(e.number);
        ASSERT_NE(a, nullptr) << e.number;
        // The pool is drained only after the checks, while both scenes still exist, so different
        // addresses prove two objects.
        EXPECT_NE(a, b);
        EXPECT_FALSE(a->isRunning());
        EXPECT_EQ(a->describe(), e.sceneClass);
        eng::drainAutoreleasePool();
    }
}

TEST_F(LevelRegistryTest, RunnerGameOptionSetsTheGameAndKeepsTheSceneWhenNothingOpens) {
    launch();
    eng::TestDriver driver;
    eng::Application::getInstance()->openGame(7);
    driver.frames(1);
    EXPECT_EQ(which_level, 7);
    // With no factory for game 7 the first scene stays on the stack, although which_level has
    // already become 7.
    const bool built = levelFactory(7) != nullptr;
    EXPECT_EQ(driver.sceneStack(),
              std::vector<std::string>{built ? "QV_Coin_Earn" : AppDelegate::firstSceneName()});

    // 16 is one past the table's end, so which_level keeps the 7 of the earlier call.
    eng::Application::getInstance()->openGame(16);
    EXPECT_EQ(which_level, 7);
}

}  // namespace
