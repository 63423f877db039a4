#pragma once
// The scene table: every scene class of the game by its class name, with its static scene factory and how
// the class is opened on its own (the runner's --scene NAME, the smoke run of every scene). Each library of
// the game lists its own classes (addShellScenes here; addBoothScenes, addStallScenes and addFoodTruckScenes
// in their folders), and the game's entry (game/registry) adds them all before the launch. The game
// registry finds the fifteen games here by their class names.
#include <string>
#include <vector>

namespace eng {
class Scene;
}

// A static scene factory: a new scene holding one new layer of the class, not yet running.
using SceneFactory = eng::Scene* (*)();

// How a class is opened on its own. Replaced: it stands alone on the scene stack (the games, the
// navigation screens). Pushed: the game only ever pushes it over a scene it pops back to (the insert-coin
// scene, the quit popup, the in-game list, the machines, the cooking steps), so it is pushed over a plain
// scene.
enum class SceneOpening { Replaced, Pushed };

struct SceneClass {
    std::string name;  // the class name
    SceneFactory factory = nullptr;
    SceneOpening opening = SceneOpening::Replaced;
};

// Adds a class (a second call with the same name replaces its entry in place).
void addSceneClass(const std::string& name, SceneFactory factory, SceneOpening opening);
// Every class, in the order added.
const std::vector<SceneClass>& sceneTable();
// The class of that name, or nullptr.
const SceneClass* findSceneClass(const std::string& name);
// The class names in table order, separated by ", " (for messages).
std::string sceneClassNames();
// Opens class `name` on its own in place of every scene on the stack (no transition; it takes effect at the
// next frame's scene step): a replaced class alone, a pushed one over a new plain scene. False, changing
// nothing, for a name that is not in the table.
bool openSceneClass(const std::string& name);
