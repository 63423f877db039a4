/*
 * Keeps a running sum and a step count in plain file-local globals without locking, logging each
 * change as it is counted.
 */
#include "game/shared/CoinCount.h"

#include "engine/base/log.h"

namespace {
long long g_counted = 0;
int g_steps = 0;
}  // namespace

void countCoins(int change, const char* source) {
    g_counted += change;
    ++g_steps;
    ENG_LOGD("coins", "%+d coins (%s)", change, source ? source : "?");
}

long long countedCoins() {
    return g_counted;
}

int countedCoinSteps() {
    return g_steps;
}

void resetCoinCount() {
    g_counted = 0;
    g_steps = 0;
}
