// The scene classes of the booth games, in the scene table. Each booth adds its line here with its header,
// for example
//     addSceneClass("QV_Coin_Earn", &QV_Coin_Earn::createScene, SceneOpening::Replaced);
// and the game registry then opens it by its number.
#include "game/booths/BoothScenes.h"

#include "game/app/SceneTable.h"

void addBoothScenes() {}
