// The push table: the cooking scene of every dish and step, found in the scene table by its class name, and
// the stand-ins tests put in its place.
#include "game/foodtruck/CookingStepTable.h"
#include "game/registry/GameRegistry.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

// Passed only by address here: the tests compare factory pointers and never call it.
eng::Scene* plainScene() {
    return eng::Scene::create();
}

class CookingStepTableTest : public game_test::GameTest {
  protected:
    void TearDown() override {
        for (int dish = 1; dish <= kDishes; ++dish)
            for (int step = 1; step <= kMostSteps; ++step) setCookingStepFactory(dish, step, nullptr);
        GameTest::TearDown();
    }
};

TEST_F(CookingStepTableTest, EveryDishNamesItsStepsInOrder) {
    // Indexed by dish - 1 and step - 1. The nullptr means the entry exists but names no scene:
    // dish 1, step 4 must still return an entry.
    const char* const classes[kDishes][kMostSteps] = {
        {"QV_FV_Cupcake_Make", "CupCake_OwnView", "CupCake_Decorate", nullptr},
        {"VagitableCutting_view", "FrenchFry_FryView", "Burger_Macking", "Burger_OwnView"},
        {"VagitableCutting_view", "Pizza_Stove_View", "Pizza_Bread_Macking", "Pizza_OwnView"},
        {"VagitableCutting_view", "PokeBowl_Stove", "PokeBowl_OwnView", "PokeBowl_Decoration"},
    };
    for (int dish = 1; dish <= kDishes; ++dish) {
        for (int step = 1; step <= kMostSteps; ++step) {
            SCOPED_TRACE(testing::Message() << "dish " << dish << " step " << step);
            const CookingStepEntry* entry = cookingStep(dish, step);
            // An ASSERT, since the lines below dereference the entry.
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->dish, dish);
            EXPECT_EQ(entry->step, step);
            if (classes[dish - 1][step - 1])
                EXPECT_STREQ(entry->sceneClass, classes[dish - 1][step - 1]);
            else
                EXPECT_EQ(entry->sceneClass, nullptr);
        }
    }
    // Pairs just outside each bound, plus a negative dish. Dish 5 would be row 4 of a table whose
    // last row is 3. The first pair is spelled out to give the list its type.
    for (auto [dish, step] : {std::pair{0, 1}, {5, 1}, {1, 0}, {1, 5}, {-3, 2}}) {
        EXPECT_EQ(cookingStep(dish, step), nullptr);
        EXPECT_EQ(cookingStepFactory(dish, step), nullptr);
        EXPECT_EQ(setCookingStepFactory(dish, step, &plainScene), nullptr);
    }
}

TEST_F(CookingStepTableTest, AStepHasAFactoryOnceItsSceneIsInTheSceneTableOrAStandInTakesItsPlace) {
    addGameScenes();
    for (const CookingStepEntry& e : cookingStepTable()) {
        // An entry without a class name skips the lookup and, like a class not in the scene table,
        // must give a null factory.
        const SceneClass* c = e.sceneClass ? findSceneClass(e.sceneClass) : nullptr;
        EXPECT_EQ(cookingStepFactory(e.dish, e.step), c ? c->factory : nullptr) << e.dish << "/" << e.step;
    }
    // The cupcake's missing fourth step too, while something stands in.
    EXPECT_EQ(setCookingStepFactory(1, 4, &plainScene), nullptr);
    EXPECT_EQ(cookingStepFactory(1, 4), &plainScene);
    EXPECT_EQ(setCookingStepFactory(3, 2, &plainScene), nullptr);
    EXPECT_EQ(cookingStepFactory(3, 2), &plainScene);
    EXPECT_EQ(setCookingStepFactory(3, 2, nullptr), &plainScene);
    EXPECT_EQ(cookingStepFactory(1, 4), &plainScene) << "one entry's stand-in leaves the others alone";
}

}  // namespace
