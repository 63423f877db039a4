/*
 * Fills the scene table library by library, then creates the app delegate, so the scenes are
 * registered before the delegate exists.
 */
#include "game/registry/GameRegistry.h"

#include "engine/app/application.h"
#include "game/app/AppDelegate.h"
#include "game/app/ShellScenes.h"
#include "game/booths/BoothScenes.h"
#include "game/foodtruck/FoodTruckScenes.h"
#include "game/stalls/StallScenes.h"

void addGameScenes() {
    addShellScenes();
    addBoothScenes();
    addStallScenes();
    addFoodTruckScenes();
}

void appInit() {
    addGameScenes();
    AppDelegate::createDelegate();
}
