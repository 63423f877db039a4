// The scene classes of the food truck, in the scene table. The hub is replaced in; every cooking step is
// pushed by the hub and pops itself, and joins the hub's push table (CookingStepTable.h) by its line here:
//     addSceneClass("CupCake_OwnView", &CupCake_OwnView::createScene, SceneOpening::Pushed);
#include "game/foodtruck/FoodTruckScenes.h"

#include "game/app/SceneTable.h"
#include "game/foodtruck/Burger_Macking.h"
#include "game/foodtruck/Burger_OwnView.h"
#include "game/foodtruck/CupCake_Decorate.h"
#include "game/foodtruck/CupCake_OwnView.h"
#include "game/foodtruck/FoodTruck_MainView.h"
#include "game/foodtruck/FrenchFry_FryView.h"
#include "game/foodtruck/FrenchFry_PotatoCutting.h"
#include "game/foodtruck/Pizza_Bread_Macking.h"
#include "game/foodtruck/Pizza_OwnView.h"
#include "game/foodtruck/Pizza_Stove_View.h"
#include "game/foodtruck/QV_FV_Cupcake_Make.h"
#include "game/foodtruck/VagitableCutting_view.h"

void addFoodTruckScenes() {
    using O = SceneOpening;
    addSceneClass("FoodTruck_MainView", &FoodTruck_MainView::createScene, O::Replaced);
    addSceneClass("VagitableCutting_view", &VagitableCutting_view::createScene, O::Pushed);
    // Never pushed by the hub: the vegetable cutting of the burger meal replaces itself by it.
    addSceneClass("FrenchFry_PotatoCutting", &FrenchFry_PotatoCutting::createScene, O::Pushed);
    addSceneClass("FrenchFry_FryView", &FrenchFry_FryView::createScene, O::Pushed);
    addSceneClass("Burger_Macking", &Burger_Macking::createScene, O::Pushed);
    addSceneClass("Pizza_Stove_View", &Pizza_Stove_View::createScene, O::Pushed);
    addSceneClass("Pizza_Bread_Macking", &Pizza_Bread_Macking::createScene, O::Pushed);
    addSceneClass("Pizza_OwnView", &Pizza_OwnView::createScene, O::Pushed);
    addSceneClass("QV_FV_Cupcake_Make", &QV_FV_Cupcake_Make::createScene, O::Pushed);
    addSceneClass("CupCake_OwnView", &CupCake_OwnView::createScene, O::Pushed);
    addSceneClass("CupCake_Decorate", &CupCake_Decorate::createScene, O::Pushed);
    addSceneClass("Burger_OwnView", &Burger_OwnView::createScene, O::Pushed);
}
