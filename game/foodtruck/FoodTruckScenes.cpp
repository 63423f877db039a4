// The scene classes of the food truck, in the scene table. The hub is replaced in; every cooking step is
// pushed by the hub and pops itself, and joins the hub's push table (CookingStepTable.h) by its line here:
//     addSceneClass("CupCake_OwnView", &CupCake_OwnView::createScene, SceneOpening::Pushed);
#include "game/foodtruck/FoodTruckScenes.h"

#include "game/app/SceneTable.h"
#include "game/foodtruck/Burger_OwnView.h"
#include "game/foodtruck/CupCake_Decorate.h"
#include "game/foodtruck/CupCake_OwnView.h"
#include "game/foodtruck/FoodTruck_MainView.h"
#include "game/foodtruck/QV_FV_Cupcake_Make.h"

void addFoodTruckScenes() {
    using O = SceneOpening;
    addSceneClass("FoodTruck_MainView", &FoodTruck_MainView::createScene, O::Replaced);
    addSceneClass("QV_FV_Cupcake_Make", &QV_FV_Cupcake_Make::createScene, O::Pushed);
    addSceneClass("CupCake_OwnView", &CupCake_OwnView::createScene, O::Pushed);
    addSceneClass("CupCake_Decorate", &CupCake_Decorate::createScene, O::Pushed);
    addSceneClass("Burger_OwnView", &Burger_OwnView::createScene, O::Pushed);
}
