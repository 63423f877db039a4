#include "game/app/LevelRegistry.h"

#include "engine/base/log.h"
#include "game/app/SceneTable.h"

namespace {

// Lookups go by position and not by the number field, so rows must stay in number order: game 15
// is kLevels[14].
std::array<LevelEntry, 15> kLevels = {{
    {1, "cotton-candy stall", "CottonCandy_View", nullptr},
    {2, "claw crane", "RZ_Toy_View_Physics", nullptr},
    {3, "popcorn stall", "PopcornView", nullptr},
    {4, "ball throw", "BallThrowToy_View", nullptr},
    {5, "whack-a-mole", "HummerHit_View", nullptr},
    {6, "ice-cream cone stall", "QV_IceCream_Cone_Serve", nullptr},
    {7, "coin pusher", "QV_Coin_Earn", nullptr},
    {8, "bucket ball", "RZ_Bucket_Ball_View", nullptr},
    {9, "air hockey", "Air_Hockey", nullptr},
    {10, "fishing", "QV_Fish_View", nullptr},
    {11, "juice stall", "QV_Juice_View", nullptr},
    {12, "basketball", "RZ_BasketBall_View", nullptr},
    {13, "food truck", "FoodTruck_MainView", nullptr},
    {14, "duck water-gun", "QV_Duck_Game", nullptr},
    {15, "car race", "RZ_Car_Racing_View", nullptr},
}};

// Has to pass before number - 1 is used as an index, because 0 would wrap to a huge size_t.
bool known(int number) {
    return number >= 1 && number <= int(kLevels.size());
}

}  // namespace

const std::array<LevelEntry, 15>& levelTable() {
    return kLevels;
}

LevelSceneFactory setLevelFactory(int number, LevelSceneFactory factory) {
    if (!known(number)) return nullptr;
    LevelSceneFactory before = kLevels[size_t(number - 1)].standIn;
    kLevels[size_t(number - 1)].standIn = factory;
    return before;
}

LevelSceneFactory levelFactory(int number) {
    if (!known(number)) return nullptr;
    const LevelEntry& entry = kLevels[size_t(number - 1)];
    if (entry.standIn) return entry.standIn;
    // Looked up on every call, so a class added to the scene table later is found without a reset.
    const SceneClass* c = findSceneClass(entry.sceneClass);
    return c ? c->factory : nullptr;
}

eng::Scene* createLevelScene(int number) {
    if (!known(number)) {
        ENG_LOGW("registry", "game %d does not exist (games are numbered 1 to %d); nothing opens", number,
                 int(kLevels.size()));
        return nullptr;
    }
    // The range was checked above, so a null factory here means that the class has none yet.
    if (LevelSceneFactory factory = levelFactory(number)) return factory();
    const LevelEntry& entry = kLevels[size_t(number - 1)];
    ENG_LOGW("registry", "game %d (%s, %s) is not built yet; nothing opens", number, entry.game,
             entry.sceneClass);
    return nullptr;
}
