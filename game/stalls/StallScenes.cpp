// The scene classes of the food stalls, in the scene table. Each stall adds its line here with its header;
// the scenes a stall pushes (the ice-cream machines, the fruit cutting) are opened pushed.
#include "game/stalls/StallScenes.h"

#include "game/app/SceneTable.h"
#include "game/stalls/CottonCandy_View.h"
#include "game/stalls/Juice_FruitCutting.h"
#include "game/stalls/PopcornView.h"
#include "game/stalls/QV_IceCream_Cone_Serve.h"
#include "game/stalls/QV_IceCream_Gola_Machine.h"
#include "game/stalls/QV_IceCream_Softy_Machine.h"
#include "game/stalls/QV_Juice_View.h"

void addStallScenes() {
    addSceneClass("QV_IceCream_Cone_Serve", &QV_IceCream_Cone_Serve::createScene, SceneOpening::Replaced);
    addSceneClass("QV_IceCream_Softy_Machine", &QV_IceCream_Softy_Machine::createScene, SceneOpening::Pushed);
    addSceneClass("QV_IceCream_Gola_Machine", &QV_IceCream_Gola_Machine::createScene, SceneOpening::Pushed);
    addSceneClass("QV_Juice_View", &QV_Juice_View::createScene, SceneOpening::Replaced);
    addSceneClass("Juice_FruitCutting", &Juice_FruitCutting::createScene, SceneOpening::Pushed);
    addSceneClass("CottonCandy_View", &CottonCandy_View::createScene, SceneOpening::Replaced);
    addSceneClass("PopcornView", &PopcornView::createScene, SceneOpening::Replaced);
}
