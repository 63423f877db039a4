#pragma once
// The game's one source of randomness. Everything random goes through Random::get(), so one seed() makes a
// run repeatable and tests can script the next draws. Main thread only.
//
// Mappings (the same on every compiler and standard library; std::uniform_int_distribution is not used):
//   uniformInt(lo, hi)     = lo + (d mod (hi - lo + 1)), d one 32-bit draw of the Mersenne Twister
//   uniformReal(lo, hi)    = lo + (hi - lo) * (d / 2^32), d one 32-bit draw of the Mersenne Twister
//   arc4random()           = one draw of a PCG32 generator of our own (seeded by seed() too)
//   arc4randomUniform(n)   = rejection sampling: arc4random() draws below (2^32 mod n) are drawn again,
//                            then r mod n
// A scripted raw value v stands in for d in uniformInt (result lo + v mod span) and for a draw of
// arc4random (result v; arc4randomUniform(n) gives v mod n, never rejected). Scripted values do not advance
// the generators: once they run out, the draws go on as if there had been no script.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace eng {

class Random {
  public:
    // The process-wide instance.
    static Random& get();

    // The shared Mersenne Twister, for code that needs a raw standard generator (shuffles).
    std::mt19937& engine() { return _mt; }
    // Seeds both the Mersenne Twister and the arc4random generator. Scripted values stay queued.
    void seed(uint32_t value);

    // A whole number in lo..hi, both included (lo and hi may come in either order).
    int uniformInt(int lo, int hi);
    // A real number from lo (included) toward hi (excluded); lo when they are equal.
    double uniformReal(double lo, double hi);
    // A 32-bit random number, like the BSD call of that name but seedable.
    uint32_t arc4random();
    // A whole number in 0..n-1 without modulo bias; 0 when n is 0.
    uint32_t arc4randomUniform(uint32_t n);

    // Tests: the next draws of uniformInt and arc4random (and so arc4randomUniform) take these raw values,
    // in order, before the generators are used again. uniformReal and engine() are not scripted.
    void scriptNext(std::vector<uint32_t> raws);
    // Scripted values not used yet.
    size_t scriptedLeft() const { return _script.size(); }
    void clearScript() { _script.clear(); }

    // The state of a fresh start: the default seed and no scripted values (tests).
    void reset();

  private:
    Random();
    bool nextScripted(uint32_t& out);
    uint32_t pcgNext();

    std::mt19937 _mt;
    uint64_t _pcgState = 0;
    uint64_t _pcgIncrement = 0;
    std::deque<uint32_t> _script;
};

}  // namespace eng
