/*
 * Pins down a progress bar's value, how actions change it over time and which part of a picture it
 * draws. Each test starts with a new bar in a running scene. Actions move on only when frames()
 * steps the director by 1/60 s, so a one-second action needs 60 frames. What is drawn is read from
 * a recording canvas as a rectangle in the bar's own units, paired with a source rectangle in
 * fractions of the picture.
 */
#include "engine/media/progress_timer.h"

#include <cmath>
#include <limits>

#include "engine/core/actions.h"
#include "tests/engine/media/media_fixture.h"

namespace {

using eng::ProgressTimer;
using eng::Rect;
using eng::Vec2;

class ProgressTimerTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        // The bar's size comes from this table: no PNG is written for these tests, yet the bar
        // measures 200 by 20.
        writeAsset("picture_sizes.json", R"({"timer bar.png": [200, 20], "gauge.png": [40, 300]})");
        bar = ProgressTimer::create("timer bar.png");
        bar->setType(ProgressTimer::Type::Bar);
        scene->addChild(bar);
    }
    ProgressTimer* bar = nullptr;
};

TEST_F(ProgressTimerTest, PercentageIsClampedToExactBounds) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in, out;
    } cases[] = {{-5, 0},    {150, 100},       {0, 0},     {100, 100}, {42.5f, 42.5f},
                 {-0.0f, 0}, {100.0001f, 100}, {inf, 100}, {-inf, 0},  {std::nanf(""), 0}};
    for (const Case& c : cases) {
        bar->setPercentage(c.in);
        EXPECT_EQ(bar->getPercentage(), c.out) << c.in;
        // -0.0f == 0 is true, so the comparison above cannot tell a negative zero from a plain
        // one; the sign bit can.
        EXPECT_FALSE(std::signbit(bar->getPercentage())) << c.in;
    }
}

TEST_F(ProgressTimerTest, ProgressToStartsFromTheValueWhenItStarts) {
    bar->setPercentage(30);
    bar->runAction(eng::ProgressTo::create(1.0f, 80));
    bar->setPercentage(50);  // still before the action's first step
    frames(30);
    // Halfway from 50 to 80. Had the action taken its start value in runAction, this would be 55,
    // halfway from 30.
    EXPECT_NEAR(bar->getPercentage(), 65.0f, 1e-3f);
    frames(30);
    EXPECT_EQ(bar->getPercentage(), 80.0f);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);

    // A round that runs out ends on exactly 0, even when asked to go below.
    bar->runAction(eng::ProgressTo::create(0.5f, -10));
    frames(30);
    EXPECT_EQ(bar->getPercentage(), 0.0f);

    bar->runAction(eng::ProgressFromTo::create(1.0f, 100, 20));
    frames(1);
    // Starts from the given 100, not from the bar's current 0, and covers 80 points in 60 frames,
    // about 1.33 each.
    EXPECT_NEAR(bar->getPercentage(), 100.0f - 80.0f / 60.0f, 1e-3f);
    frames(59);
    EXPECT_EQ(bar->getPercentage(), 20.0f);
}

// The change rate picks the axis that shrinks, and the midpoint says where the shown part stays
// anchored: its left edge is midpoint.x * (200 - shown width). At 25 percent with midpoint 1, that
// is 1 * (200 - 50) = 150, or 0.75 of the picture.
TEST_F(ProgressTimerTest, DrawsThePartOfThePictureTheBarShows) {
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Rect local, source;
    } cases[] = {
        {Vec2(0, 0.5f), Vec2(1, 0), 25, Rect(0, 0, 50, 20), Rect(0, 0, 0.25f, 1)},          // from the left
        {Vec2(1, 0.5f), Vec2(1, 0), 25, Rect(150, 0, 50, 20), Rect(0.75f, 0, 0.25f, 1)},    // from the right
        {Vec2(0.5f, 0.5f), Vec2(1, 0), 50, Rect(50, 0, 100, 20), Rect(0.25f, 0, 0.5f, 1)},  // from the middle
        {Vec2(0.5f, 0), Vec2(0, 1), 50, Rect(0, 0, 200, 10), Rect(0, 0, 1, 0.5f)},          // upwards
        {Vec2(0, 0.5f), Vec2(1, 0), 100, Rect(0, 0, 200, 20), Rect(0, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        const auto calls = drawn(bar).of("picture");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, "timer bar.png");
        EXPECT_EQ(calls[0].local, c.local) << c.percent;
        EXPECT_EQ(calls[0].source, c.source) << c.percent;
    }
    bar->setPercentage(0);
    // An empty bar makes no draw call at all, rather than one with an empty rectangle.
    EXPECT_TRUE(drawn(bar).calls.empty());
}

TEST_F(ProgressTimerTest, FlippedSpritesShowTheMirroredSide) {
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(25);
    bar->getSprite()->setFlippedX(true);
    const auto calls = drawn(bar).of("picture");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].local, Rect(0, 0, 50, 20));
    // The filled part stays at the left of the bar, but a mirrored picture has its right quarter
    // there, so the source starts at 0.75.
    EXPECT_EQ(calls[0].source, Rect(0.75f, 0, 0.25f, 1));
    EXPECT_TRUE(calls[0].flipX);
}

TEST_F(ProgressTimerTest, TintOpacityAndFadesReachTheDrawnBar) {
    bar->setPercentage(60);
    bar->setColor(eng::Color3B(255, 128, 0));
    bar->getSprite()->setColor(eng::Color3B(128, 255, 255));
    bar->setOpacity(128);
    auto calls = drawn(bar).of("picture");
    ASSERT_EQ(calls.size(), 1u);
    // The colours of the bar and its inner sprite multiply per channel: 255 * 128 / 255 = 128, 128
    // * 255 / 255 = 128, 0 * 255 / 255 = 0.
    EXPECT_EQ(calls[0].tint, eng::Color3B(128, 128, 0));
    EXPECT_EQ(calls[0].opacity, 128);

    bar->runAction(eng::FadeTo::create(0.5f, 0));
    frames(30);
    calls = drawn(bar).of("picture");
    // Faded out is not the same as empty: the picture is still drawn, with opacity 0.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].opacity, 0);
}

TEST_F(ProgressTimerTest, ReTexturingFollowsTheNewPicture) {
    bar->setPercentage(50);
    EXPECT_EQ(bar->getContentSize(), eng::Size(200, 20));
    bar->setTexture("gauge.png");
    EXPECT_EQ(bar->getContentSize(), eng::Size(40, 300));
    bar->getSprite()->setTexture("timer bar.png");  // straight on the inner sprite
    const auto calls = drawn(bar).of("picture");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "timer bar.png");
    // The bar follows a picture set behind its back on the inner sprite; the size is read here
    // after a draw.
    EXPECT_EQ(bar->getContentSize(), eng::Size(200, 20));

    eng::NodeInfo info;
    bar->inspect(info);
    EXPECT_EQ(info.picture, "timer bar.png");
    // Must stop the test when there is no value, since dereferencing an empty optional on the next
    // line is undefined behaviour.
    ASSERT_TRUE(info.percent.has_value());
    EXPECT_EQ(*info.percent, 50.0f);

    // A null sprite is accepted and leaves a bar that draws nothing and has no size.
    bar->setSprite(nullptr);
    EXPECT_TRUE(drawn(bar).calls.empty());
    EXPECT_EQ(bar->getContentSize(), eng::Size(0, 0));
}

}  // namespace
