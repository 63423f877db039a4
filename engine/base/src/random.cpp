#include "engine/base/random.h"

#include <cmath>
#include <utility>

namespace eng {
namespace {
constexpr uint32_t kDefaultSeed = 5489u;  // the Mersenne Twister's own default

// Spreads a 32-bit seed over 64 bits so nearby seeds start the PCG generator far apart.
uint64_t mix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
}  // namespace

Random& Random::get() {
    static Random instance;
    return instance;
}

Random::Random() {
    seed(kDefaultSeed);
}

void Random::seed(uint32_t value) {
    _mt.seed(value);
    // PCG32: the increment must be odd; one step before and after adding the start state.
    _pcgIncrement = (mix64(uint64_t(value) ^ 0xA5A5A5A5ull) << 1) | 1u;
    _pcgState = 0;
    pcgNext();
    _pcgState += mix64(value);
    pcgNext();
}

uint32_t Random::pcgNext() {
    const uint64_t old = _pcgState;
    _pcgState = old * 6364136223846793005ull + _pcgIncrement;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const uint32_t rot = static_cast<uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

bool Random::nextScripted(uint32_t& out) {
    if (_script.empty()) return false;
    out = _script.front();
    _script.pop_front();
    return true;
}

int Random::uniformInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    uint32_t d = 0;
    if (!nextScripted(d)) d = static_cast<uint32_t>(_mt());
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1u;  // 1 .. 2^32
    return static_cast<int>(int64_t(lo) + int64_t(uint64_t(d) % span));
}

double Random::uniformReal(double lo, double hi) {
    if (lo == hi) return lo;
    const double u = static_cast<double>(static_cast<uint32_t>(_mt())) / 4294967296.0;
    const double r = lo + (hi - lo) * u;
    // Rounding can land exactly on hi for very wide or far-off ranges; hi itself is never returned.
    return r == hi ? std::nextafter(hi, lo) : r;
}

uint32_t Random::arc4random() {
    uint32_t v = 0;
    return nextScripted(v) ? v : pcgNext();
}

uint32_t Random::arc4randomUniform(uint32_t n) {
    if (n == 0) return 0;
    uint32_t v = 0;
    if (nextScripted(v)) return v % n;
    // Draws below 2^32 mod n would make the low results more likely; draw again.
    const uint32_t threshold = static_cast<uint32_t>(-n) % n;
    for (;;) {
        const uint32_t r = pcgNext();
        if (r >= threshold) return r % n;
    }
}

void Random::scriptNext(std::vector<uint32_t> raws) {
    for (uint32_t v : raws) _script.push_back(v);
}

void Random::reset() {
    seed(kDefaultSeed);
    _script.clear();
}

}  // namespace eng
