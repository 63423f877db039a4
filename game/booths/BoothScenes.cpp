// The scene classes of the booth games, in the scene table. Each booth adds its line here with its header,
// and the game registry then opens it by its number.
#include "game/booths/BoothScenes.h"

#include "game/app/SceneTable.h"
#include "game/booths/Air_Hockey.h"
#include "game/booths/BallThrowToy_View.h"
#include "game/booths/HummerHit_View.h"
#include "game/booths/QV_Coin_Earn.h"
#include "game/booths/QV_Duck_Game.h"
#include "game/booths/QV_Fish_View.h"
#include "game/booths/RZ_BasketBall_View.h"
#include "game/booths/RZ_Bucket_Ball_View.h"
#include "game/booths/RZ_Car_Racing_View.h"
#include "game/booths/RZ_Toy_View_Physics.h"

void addBoothScenes() {
    addSceneClass("QV_Coin_Earn", &QV_Coin_Earn::createScene, SceneOpening::Replaced);
    addSceneClass("QV_Duck_Game", &QV_Duck_Game::createScene, SceneOpening::Replaced);
    addSceneClass("RZ_Toy_View_Physics", &RZ_Toy_View_Physics::createScene, SceneOpening::Replaced);
    addSceneClass("QV_Fish_View", &QV_Fish_View::createScene, SceneOpening::Replaced);
    addSceneClass("Air_Hockey", &Air_Hockey::createScene, SceneOpening::Replaced);
    addSceneClass("BallThrowToy_View", &BallThrowToy_View::createScene, SceneOpening::Replaced);
    addSceneClass("RZ_Bucket_Ball_View", &RZ_Bucket_Ball_View::createScene, SceneOpening::Replaced);
    addSceneClass("RZ_Car_Racing_View", &RZ_Car_Racing_View::createScene, SceneOpening::Replaced);
    addSceneClass("HummerHit_View", &HummerHit_View::createScene, SceneOpening::Replaced);
    addSceneClass("RZ_BasketBall_View", &RZ_BasketBall_View::createScene, SceneOpening::Replaced);
}
