#pragma once
// Sums for balances and counters that come from the store, where a hand-edited file can hold any number: a
// result past the int limits stops at the limit instead of wrapping round.
#include <climits>
#include <cstdint>

// a + b, held to INT_MIN..INT_MAX.
inline int addSaturated(int a, int b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : int(sum);
}

// a - b, held to INT_MIN..INT_MAX.
inline int subtractSaturated(int a, int b) {
    const int64_t difference = int64_t(a) - int64_t(b);
    return difference > INT_MAX ? INT_MAX : difference < INT_MIN ? INT_MIN : int(difference);
}
