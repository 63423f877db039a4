// The scene classes of the food stalls, in the scene table. Each stall adds its line here with its header;
// the scenes a stall pushes (the ice-cream machines, the fruit cutting) are opened pushed:
//     addSceneClass("QV_Juice_View", &QV_Juice_View::createScene, SceneOpening::Replaced);
//     addSceneClass("Juice_FruitCutting", &Juice_FruitCutting::createScene, SceneOpening::Pushed);
#include "game/stalls/StallScenes.h"

#include "game/app/SceneTable.h"

void addStallScenes() {}
