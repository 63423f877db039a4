// The scene classes of the booth games, in the scene table. Each booth adds its line here with its header,
// and the game registry then opens it by its number.
#include "game/booths/BoothScenes.h"

#include "game/app/SceneTable.h"
#include "game/booths/QV_Coin_Earn.h"
#include "game/booths/QV_Duck_Game.h"

void addBoothScenes() {
    addSceneClass("QV_Coin_Earn", &QV_Coin_Earn::createScene, SceneOpening::Replaced);
    addSceneClass("QV_Duck_Game", &QV_Duck_Game::createScene, SceneOpening::Replaced);
}
