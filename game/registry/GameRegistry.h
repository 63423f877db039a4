#pragma once
// The one place that sees every game: it fills the scene table from every library of the game (the shell,
// the booths, the stalls, the food truck), which also gives the game registry its fifteen factories, and
// it holds the game's app-init entry (appInit, engine/app/application.h), which does so before anything of
// the game runs.

// Adds every scene class of the game to the scene table; calling it again changes nothing.
void addGameScenes();
