#include "engine/base/ref.h"

#include <gtest/gtest.h>

namespace {
int g_alive = 0;
struct Thing : eng::Ref {
    Thing() { ++g_alive; }
    ~Thing() override { --g_alive; }
    bool init(bool ok) { return ok; }
};
}  // namespace

TEST(Ref, CreateHandsToPoolAndFailedBuildDeletes) {
    g_alive = 0;
    Thing* t = eng::create<Thing>(true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(eng::create<Thing>(false), nullptr);
    EXPECT_EQ(g_alive, 1);  // the failed one is gone at once

    t->retain();
    eng::drainAutoreleasePool();
    EXPECT_EQ(g_alive, 1);  // kept alive by our retain
    t->release();
    EXPECT_EQ(g_alive, 0);
}
