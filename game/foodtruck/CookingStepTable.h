#pragma once
// The food truck's push table: which cooking scene each step of each dish pushes over the hub. Dishes and
// steps are numbered from 1 (dishes: 1 cupcake, 2 burger meal, 3 pizza, 4 poke bowl); the cupcake has three
// steps, the others four.
//
// Like the game registry, an entry names the scene class; its factory comes from the scene table, so a
// cooking scene joins the chain with its one scene-table line (a pushed class in FoodTruckScenes.cpp). Until
// then the step has no factory and the hub pushes nothing for it. Tests and tools stand a factory in with
// setCookingStepFactory.
#include <array>

#include "game/app/SceneTable.h"

// The dishes and the most steps a dish has.
constexpr int kDishes = 4;
constexpr int kMostSteps = 4;

// One step of one dish.
struct CookingStepEntry {
    int dish;                // 1 to 4
    int step;                // 1 to 4
    const char* sceneClass;  // the cooking scene's class, its name in the scene table; nullptr: no such step
    SceneFactory standIn;    // a factory a test or tool put in its place (nullptr: the class's own)
};

// The sixteen entries, dish by dish: entry (dish - 1) * 4 + (step - 1).
const std::array<CookingStepEntry, kDishes * kMostSteps>& cookingStepTable();

// The entry of a dish and step, or nullptr outside 1..4 x 1..4.
const CookingStepEntry* cookingStep(int dish, int step);

// The factory that pushes that step now: its stand-in, else its class's factory from the scene table;
// nullptr outside the table, for the cupcake's missing fourth step or a scene not built yet.
SceneFactory cookingStepFactory(int dish, int step);

// Stands a factory in for a step (nullptr: back to the class's own) and returns the stand-in it held
// (nullptr, changing nothing, outside the table).
SceneFactory setCookingStepFactory(int dish, int step, SceneFactory factory);
