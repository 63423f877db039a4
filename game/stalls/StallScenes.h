#pragma once
// The food stalls' part of the scene table.

// Adds the scene classes of the food stalls and their machines to the scene table.
void addStallScenes();
