#pragma once
// The game registry: the one mapping from a game number (1 to 15) to the factory of that game's scene. Every
// place that opens a game by number goes through createLevelScene; the caller decides how to show the scene.
// The numbers are part of the stored state ("LevelPlay%d", "islevel%d") and never change.
#include <array>

namespace eng {
class Scene;
}

// A game's scene factory: a new scene holding one new instance of the game's layer, handed to automatic
// release and not yet running.
using LevelSceneFactory = eng::Scene* (*)();

// One game of the registry.
struct LevelEntry {
    int number;                 // 1 to 15
    const char* game;           // what the game is, for log lines
    const char* sceneClass;     // the class of the game's layer
    LevelSceneFactory factory;  // nullptr while the game's scene is not built yet
};

// The fifteen games, entry i holding game number i + 1.
const std::array<LevelEntry, 15>& levelTable();

// Puts a factory in game `number`'s entry and returns the one it held (nullptr for a number outside 1 to 15).
// Tests and tools stand a game in with it while the game's own scene is not built.
LevelSceneFactory setLevelFactory(int number, LevelSceneFactory factory);

// A new scene of game `number`, or nullptr (one log line) for a number outside 1 to 15 or a game whose
// scene is not built yet. Calls the factory once per call; nothing is cached.
eng::Scene* createLevelScene(int number);
