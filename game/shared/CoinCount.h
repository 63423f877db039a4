#pragma once
// The count of every change of the stored balance "TotalCoin", made where the change happens: the wallet's
// getCoin and reduceCoin, the shop's video reward, and every place a game pays or takes coins straight in the
// store, which calls countCoins next to its write. The smoke run checks that the stored balance moved by
// exactly what was counted. Game-loop thread only; resetGlobals() starts the count again.

// Counts a change of the stored balance (coins, + paid to the child, - taken); `source` names the step.
void countCoins(int change, const char* source);
// The sum of the changes counted, and how many steps were counted.
long long countedCoins();
int countedCoinSteps();
// Starts the count again at 0.
void resetCoinCount();
