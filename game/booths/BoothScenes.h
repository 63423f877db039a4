#pragma once
// The booth games' part of the scene table.

// Adds the scene classes of the booth games to the scene table.
void addBoothScenes();
