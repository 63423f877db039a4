// The scene classes of the food truck, in the scene table. The hub is replaced in; every cooking step is
// pushed by the hub and pops itself:
//     addSceneClass("FoodTruck_MainView", &FoodTruck_MainView::createScene, SceneOpening::Replaced);
//     addSceneClass("CupCake_OwnView", &CupCake_OwnView::createScene, SceneOpening::Pushed);
#include "game/foodtruck/FoodTruckScenes.h"

#include "game/app/SceneTable.h"

void addFoodTruckScenes() {}
