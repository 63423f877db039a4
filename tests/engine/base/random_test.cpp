/*
 * Pins how the shared random source turns raw draws into results, so that a seed keeps giving the
 * same game. Values come either from seeded generators or from a script queued in advance, which
 * integer draws use up first. The fixture resets the source around each test.
 */
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

using eng::Random;

class RandomTest : public ::testing::Test {
  protected:
    // The source outlives a single test, so a seed or leftover scripted values would otherwise
    // reach the next one.
    void SetUp() override { Random::get().reset(); }
    void TearDown() override { Random::get().reset(); }
    Random& random() { return Random::get(); }
};

TEST_F(RandomTest, MappingsFollowTheDocumentedFormulas) {
    // The Mersenne Twister is fully defined by the standard, so the same draws give the same game anywhere.
    random().seed(42);
    std::mt19937 reference(42);
    for (int i = 0; i < 100; ++i) {
        const uint32_t d = reference();
        // The range -3 to 7 holds 11 values, so a draw of 25 gives -3 + 25 % 11 = 0.
        ASSERT_EQ(random().uniformInt(-3, 7), -3 + int(d % 11u));
    }
    // The reference carries on from the first loop, which shows that integers and reals take one
    // draw each from the same generator.
    for (int i = 0; i < 100; ++i) {
        const uint32_t d = reference();
        ASSERT_EQ(random().uniformReal(2.0, 5.0), 2.0 + 3.0 * (double(d) / 4294967296.0));
    }
}

TEST_F(RandomTest, Arc4randomIsPinnedForASeed) {
    // Saved runs and golden scripts depend on this sequence; a change here changes every replay.
    random().seed(1);
    for (uint32_t expected : {4013594575u, 4048919317u, 1289123002u, 1415790954u})
        EXPECT_EQ(random().arc4random(), expected);
    random().seed(2);
    EXPECT_EQ(random().arc4random(), 2518196314u);
}

TEST_F(RandomTest, RangesAreClosedAndOrderFree) {
    random().seed(7);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        // The bounds are given in reverse on purpose; -2 to 2 holds the five values expected in
        // the set.
        const int v = random().uniformInt(2, -2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(random().uniformInt(4, 4), 4);
    for (int i = 0; i < 100; ++i) {
        random().uniformInt(INT_MIN, INT_MAX);  // a span of 2^32 must not overflow
        const double r = random().uniformReal(-1.0, 1.0);
        ASSERT_GE(r, -1.0);
        ASSERT_LT(r, 1.0);
        ASSERT_LT(random().arc4randomUniform(3), 3u);
    }
    EXPECT_EQ(random().uniformReal(1.5, 1.5), 1.5);
    EXPECT_EQ(random().arc4randomUniform(0), 0u);
    EXPECT_EQ(random().arc4randomUniform(1), 0u);
}

TEST_F(RandomTest, ScriptedValuesComeFirstWithoutUsingTheGenerators) {
    random().seed(9);
    const int plainInt = random().uniformInt(0, 1000);
    const uint32_t plainArc = random().arc4random();

    // Seeding again rewinds to the state before the two plain draws. If a scripted value also
    // advanced a generator, the last two checks would differ from them.
    random().seed(9);
    random().scriptNext({3, 14, 7, 25, 4000000000u});
    EXPECT_EQ(random().uniformInt(0, 5), 3);
    EXPECT_EQ(random().uniformInt(10, 15), 10 + 14 % 6);
    EXPECT_EQ(random().arc4random(), 7u);
    EXPECT_EQ(random().arc4randomUniform(10), 5u);
    // The offset is added in 64 bits: -2147483648 + 4000000000 = 1852516352, which fits an int
    // again.
    EXPECT_EQ(random().uniformInt(INT_MIN, INT_MAX), int(int64_t(INT_MIN) + 4000000000ll));
    EXPECT_EQ(random().scriptedLeft(), 0u);
    EXPECT_EQ(random().uniformInt(0, 1000), plainInt);
    EXPECT_EQ(random().arc4random(), plainArc);
}

TEST_F(RandomTest, UniformRealIsNotScriptedAndSeedKeepsTheScript) {
    random().scriptNext({1});
    random().seed(3);
    std::mt19937 reference(3);
    EXPECT_EQ(random().uniformReal(0.0, 1.0), double(reference()) / 4294967296.0);
    EXPECT_EQ(random().scriptedLeft(), 1u);
    EXPECT_EQ(random().uniformInt(0, 9), 1);
}

}  // namespace
