#include "game/foodtruck/CookingStepTable.h"

namespace {

std::array<CookingStepEntry, kDishes* kMostSteps> kSteps = {{
    {1, 1, "QV_FV_Cupcake_Make", nullptr},
    {1, 2, "CupCake_OwnView", nullptr},
    {1, 3, "CupCake_Decorate", nullptr},
    {1, 4, nullptr, nullptr},
    {2, 1, "VagitableCutting_view", nullptr},
    {2, 2, "FrenchFry_FryView", nullptr},
    {2, 3, "Burger_Macking", nullptr},
    {2, 4, "Burger_OwnView", nullptr},
    {3, 1, "VagitableCutting_view", nullptr},
    {3, 2, "Pizza_Stove_View", nullptr},
    {3, 3, "Pizza_Bread_Macking", nullptr},
    {3, 4, "Pizza_OwnView", nullptr},
    {4, 1, "VagitableCutting_view", nullptr},
    {4, 2, "PokeBowl_Stove", nullptr},
    {4, 3, "PokeBowl_OwnView", nullptr},
    {4, 4, "PokeBowl_Decoration", nullptr},
}};

CookingStepEntry* entryOf(int dish, int step) {
    if (dish < 1 || dish > kDishes || step < 1 || step > kMostSteps) return nullptr;
    // Dish 3, step 2 gives (3 - 1) * 4 + (2 - 1) = 9, the row {3, 2}. The rows must keep this
    // order, since the numbers stored in them aren't compared with the ones asked for.
    return &kSteps[size_t((dish - 1) * kMostSteps + (step - 1))];
}

}  // namespace

const std::array<CookingStepEntry, kDishes * kMostSteps>& cookingStepTable() {
    return kSteps;
}

const CookingStepEntry* cookingStep(int dish, int step) {
    return entryOf(dish, step);
}

SceneFactory cookingStepFactory(int dish, int step) {
    const CookingStepEntry* entry = entryOf(dish, step);
    if (!entry) return nullptr;
    if (entry->standIn) return entry->standIn;
    if (!entry->sceneClass) return nullptr;
    const SceneClass* c = findSceneClass(entry->sceneClass);
    return c ? c->factory : nullptr;
}

SceneFactory setCookingStepFactory(int dish, int step, SceneFactory factory) {
    CookingStepEntry* entry = entryOf(dish, step);
    if (!entry) return nullptr;
    SceneFactory before = entry->standIn;
    entry->standIn = factory;
    return before;
}
