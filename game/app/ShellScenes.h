#pragma once
// The shell's part of the scene table.

// Adds the scene classes of the start-up, the shared layers and the navigation to the scene table.
void addShellScenes();
