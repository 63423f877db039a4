// The scene classes of the food truck, in the scene table. The hub is replaced in; every cooking step is
// pushed by the hub and pops itself, and joins the hub's push table (CookingStepTable.h) by its line here:
//     addSceneClass("CupCake_OwnView", &CupCake_OwnView::createScene, SceneOpening::Pushed);
#include "game/foodtruck/FoodTruckScenes.h"

#include "game/app/SceneTable.h"
#include "game/foodtruck/FoodTruck_MainView.h"

void addFoodTruckScenes() {
    using O = SceneOpening;
    addSceneClass("FoodTruck_MainView", &FoodTruck_MainView::createScene, O::Replaced);
}
