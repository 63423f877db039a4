#pragma once
// The food truck's part of the scene table.

// Adds the scene classes of the food-truck hub and its cooking steps to the scene table.
void addFoodTruckScenes();
