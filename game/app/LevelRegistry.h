#pragma once
// The game registry: the one mapping from a game number (1 to 15) to the factory of that game's scene. Every
// place that opens a game by number goes through createLevelScene; the caller decides how to show the scene.
// The numbers are part of the stored state ("LevelPlay%d", "islevel%d") and never change.
//
// The table names each game's scene class; the factory comes from the scene table (SceneTable.h), which the
// game's entry fills with every library's classes before the launch. A game whose class is not in the scene
// table is not built yet and opens nothing.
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
    const char* sceneClass;     // the class of the game's layer, its name in the scene table
    LevelSceneFactory standIn;  // a factory a test or tool put in its place (nullptr: the class's own)
};

// The fifteen games, entry i holding game number i + 1.
const std::array<LevelEntry, 15>& levelTable();

// Stands a factory in for game `number` (nullptr: back to the game's own) and returns the stand-in it held
// (nullptr for a number outside 1 to 15). Tests and tools stand a game in with it.
LevelSceneFactory setLevelFactory(int number, LevelSceneFactory factory);

// The factory that opens game `number` now: its stand-in, else its class's factory from the scene table;
// nullptr for a number outside 1 to 15 or a game that is not built yet.
LevelSceneFactory levelFactory(int number);

// A new scene of game `number`, or nullptr (one log line) for a number outside 1 to 15 or a game whose
// scene is not built yet. Calls the factory once per call; nothing is cached.
eng::Scene* createLevelScene(int number);
