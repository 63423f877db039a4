/*
 * Checks rectangle hit tests and affine transforms at their limits. Rectangles include their
 * edges, so one of zero size still contains its own corner point. Transforms are checked by
 * mapping a point forth and back.
 */
#include "engine/base/geometry.h"

#include <gtest/gtest.h>

using eng::Affine;
using eng::Rect;
using eng::Vec2;

TEST(Rect, ClosedEdgesAndZeroSize) {
    struct Case {
        Rect r;
        Vec2 p;
        bool inside;
    } cases[] = {
        {{0, 0, 10, 10}, {0, 0}, true},       {{0, 0, 10, 10}, {10, 10}, true},
        {{0, 0, 10, 10}, {10.01f, 5}, false}, {{5, 5, 0, 0}, {5, 5}, true},
        {{5, 5, 0, 0}, {5.01f, 5}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersectsRect(Rect(10, 10, 5, 5)));  // touching corners overlap
    EXPECT_TRUE(Rect(3, 3, 0, 0).intersectsRect(Rect(0, 0, 10, 10)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersectsRect(Rect(10.5f, 0, 5, 5)));
}

TEST(Affine, InverseRoundTripsAndSingularIsFarAway) {
    Affine t;
    t.a = 0.8;
    t.d = 2.0;
    t.tx = 100;
    t.ty = -50;
    const Vec2 p = t.inverse().apply(t.apply({12.5f, 7.0f}));
    EXPECT_NEAR(p.x, 12.5f, 1e-4);
    EXPECT_NEAR(p.y, 7.0f, 1e-4);

    // A transform that flattens everything to one point cannot be undone. Its inverse must send
    // points outside this square of 2,000,000 units a side, so that ordinary rectangles are not
    // hit.
    Affine zero;
    zero.a = zero.d = 0;
    const Vec2 far = zero.inverse().apply({1, 1});
    EXPECT_FALSE(Rect(-1e6f, -1e6f, 2e6f, 2e6f).containsPoint(far));
}
