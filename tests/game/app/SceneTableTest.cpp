// The scene table: every scene class by name, and how each is opened on its own.
#include <gtest/gtest.h>

#include "game/app/LevelRegistry.h"
#include "game/app/SceneTable.h"
#include "game/registry/GameRegistry.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

class SceneTableTest : public game_test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // Runs after the base set-up, so each test finds the shell's scenes and the games' scenes
        // in one table.
        addGameScenes();
    }
};

TEST_F(SceneTableTest, EveryClassBuildsASceneOfItsOwnLayer) {
    const std::vector<std::string> shell = {
        "OWBLoadingScreen",  "main_screen",          "DailyChallenge",
        "LevelScreenScroll", "GamePlayScreenScroll", "LoadingScreen_Complete",
        "ShopScreen",        "CoinManage",           "CoinPut_View",
        "Hand_Indication",   "RZ_Setting_Panel",     "Exit_PopUp_Ad_View"};
    // These names must be present; the loop below then builds whatever the table holds, games
    // included.
    for (const std::string& name : shell) EXPECT_NE(findSceneClass(name), nullptr) << name;
    for (const SceneClass& c : sceneTable()) {
        SCOPED_TRACE(c.name);
        eng::Scene* scene = c.factory();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->describe(), c.name);
        EXPECT_FALSE(scene->isRunning());
        eng::drainAutoreleasePool();
    }
    // Adding the game's classes again changes nothing.
    const size_t classes = sceneTable().size();
    addGameScenes();
    EXPECT_EQ(sceneTable().size(), classes);
}

TEST_F(SceneTableTest, AReplacedClassStandsAloneAndAPushedOneGoesOverAPlainScene) {
    launch();
    struct Case {
        const char* name;
        std::vector<std::string> stack;
    };
    // The order matters: LevelScreenScroll comes after a pushed class, so the stack has to shrink
    // from {Scene, GamePlayScreenScroll} to one entry, which shows that replacing also removes the
    // plain scene beneath.
    const Case cases[] = {
        {"main_screen", {"main_screen"}},
        {"CoinPut_View", {"Scene", "CoinPut_View"}},
        {"GamePlayScreenScroll", {"Scene", "GamePlayScreenScroll"}},
        {"LevelScreenScroll", {"LevelScreenScroll"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(openSceneClass(c.name));
        frames(1);
        EXPECT_EQ(driver.sceneStack(), c.stack);
    }
    // A pushed class pops back to its plain scene.
    EXPECT_TRUE(openSceneClass("Exit_PopUp_Ad_View"));
    frames(1);
    eng::Director::get().popScene();
    frames(1);
    EXPECT_EQ(driver.sceneStack(), std::vector<std::string>{"Scene"});

    EXPECT_FALSE(openSceneClass("QV_Coin_Earn_Typo"));
    frames(1);
    // The plain scene left by the pop is still there: a name that is not found must not disturb
    // the stack.
    EXPECT_EQ(driver.sceneStack(), std::vector<std::string>{"Scene"});
    std::string error;
    EXPECT_FALSE(eng::Application::getInstance()->openScene("Nope", error));
    // rfind with start 0 equals 0 only when the text begins with this prefix. The rest of the list
    // is left open, so classes added later do not break the check.
    EXPECT_EQ(error.rfind("no scene class named 'Nope'; known: OWBLoadingScreen, main_screen, ", 0), 0u)
        << error;
}

TEST_F(SceneTableTest, TheRegistryOpensExactlyTheGamesWhoseClassesAreInTheTable) {
    for (const LevelEntry& e : levelTable()) {
        const SceneClass* c = findSceneClass(e.sceneClass);
        // For a game whose class is not in the table both sides must be null, so an unbuilt game
        // passes here too.
        EXPECT_EQ(levelFactory(e.number), c ? c->factory : nullptr) << e.number;
        if (c) {
            // Replaced means a game opened by its class name stands alone on the stack, with no
            // plain scene beneath it.
            EXPECT_EQ(c->opening, SceneOpening::Replaced) << "games are replaced in: " << e.sceneClass;
        }
    }
}

}  // namespace
