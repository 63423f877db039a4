// The scene classes of the shell, the shared layers and the navigation, in the scene table.
#include "game/app/ShellScenes.h"

#include "game/app/SceneTable.h"
#include "game/navigation/DailyChallenge.h"
#include "game/navigation/GamePlayScreenScroll.h"
#include "game/navigation/LevelScreenScroll.h"
#include "game/navigation/LoadingScreen_Complete.h"
#include "game/navigation/OWBLoadingScreen.h"
#include "game/navigation/ShopScreen.h"
#include "game/navigation/level_purchase_popup.h"
#include "game/navigation/level_screen.h"
#include "game/navigation/loading_screen.h"
#include "game/navigation/main_screen.h"
#include "game/shared/CoinManage.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/Exit_PopUp_Ad_View.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"

// The order of these calls becomes the order of sceneTable() and sceneClassNames(). A repeated
// call adds no duplicates, because addSceneClass overwrites an entry of the same name.
void addShellScenes() {
    using O = SceneOpening;
    // The string is the lookup key and is compared exactly, case included. The compiler does not
    // tie it to the class beside it, so renaming a class means changing its string by hand.
    addSceneClass("OWBLoadingScreen", &OWBLoadingScreen::createScene, O::Replaced);
    addSceneClass("main_screen", &main_screen::createScene, O::Replaced);
    addSceneClass("DailyChallenge", &DailyChallenge::createScene, O::Replaced);
    addSceneClass("LevelScreenScroll", &LevelScreenScroll::createScene, O::Replaced);
    // Pushed, so openSceneClass puts a plain scene under it first.
    addSceneClass("GamePlayScreenScroll", &GamePlayScreenScroll::createScene, O::Pushed);
    addSceneClass("LoadingScreen_Complete", &LoadingScreen_Complete::createScene, O::Replaced);
    addSceneClass("ShopScreen", &ShopScreen::createScene, O::Replaced);
    // The park map, its loading screen and its unlock popup: nothing in the game opens them.
    addSceneClass("level_screen", &level_screen::createScene, O::Replaced);
    addSceneClass("loading_screen", &loading_screen::createScene, O::Replaced);
    addSceneClass("level_purchase_popup", &level_purchase_popup::createScene, O::Replaced);
    addSceneClass("CoinManage", &CoinManage::createScene, O::Replaced);
    addSceneClass("CoinPut_View", &CoinPut_View::createScene, O::Pushed);
    addSceneClass("Hand_Indication", &Hand_Indication::createScene, O::Replaced);
    addSceneClass("RZ_Setting_Panel", &RZ_Setting_Panel::createScene, O::Replaced);
    // This factory is called scene, not createScene; the table needs only a static function
    // without parameters that returns a Scene pointer.
    addSceneClass("Exit_PopUp_Ad_View", &Exit_PopUp_Ad_View::scene, O::Pushed);
}
