#include <cmath>

#include "game/navigation/PanZoomLayer.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

// The park map's picture size and the bounds it gives the map: the picture centred on the layer's origin,
// less 130 units at both sides.
constexpr float kW = 2048.0f, kH = 1536.0f;
const eng::Rect kMapBounds(130.0f - kW / 2, -kH / 2, kW - 260.0f, kH);

class PanZoomLayerTest : public game_test::GameTest {
  protected:
    // A running scene holding one layer with `bounds` and the park map's scale limits, placed at `at`.
    PanZoomLayer* start(const eng::Rect& bounds, const eng::Vec2& at = {500, 300}) {
        eng::Scene* scene = eng::Scene::create();
        layer = PanZoomLayer::create();
        scene->addChild(layer);
        layer->SetPanBoundsRect(bounds);
        layer->SetMinScale(1.0f);
        layer->SetMaxScale(1.5f);
        layer->setPosition(at);
        run(scene);
        frames(1);
        return layer;
    }
    PanZoomLayer* layer = nullptr;
};

TEST_F(PanZoomLayerTest, BuildsTransparentAtTheOriginWithTheDefaultLimits) {
    PanZoomLayer* l = PanZoomLayer::create();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getOpacity(), 0);
    EXPECT_EQ(l->getColor(), eng::Color3B(255, 0, 0));
    EXPECT_EQ(l->getAnchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(l->getContentSize(), eng::Size(1024, 768));
    EXPECT_FLOAT_EQ(l->GetMinScale(), 1.0f);
    EXPECT_FLOAT_EQ(l->GetMaxScale(), 1.5f);
    EXPECT_FLOAT_EQ(l->getProductFactor(), 55.0f);
    EXPECT_FALSE(l->isHolding());
    // The bounds set a minimum that fills the window with them.
    l->SetPanBoundsRect(kMapBounds);
    EXPECT_FLOAT_EQ(l->GetMinScale(), 2.0f);
}

TEST_F(PanZoomLayerTest, PositionStaysInsideTheBoundsAtEveryScale) {
    struct Case {
        eng::Rect bounds;
        float scale;
        eng::Vec2 asked, expected;
    };
    const Case cases[] = {
        // No bounds: nothing is clamped.
        {eng::Rect::ZERO, 1.0f, {-5000, 9000}, {-5000, 9000}},
        // The park map at scale 1: x from 1154 - w/2 to w/2 - 130, y from 768 - h/2 to h/2.
        {kMapBounds, 1.0f, {500, 300}, {500, 300}},
        {kMapBounds, 1.0f, {-2000, -2000}, {130, 0}},
        {kMapBounds, 1.0f, {5000, 5000}, {894, 768}},
        {kMapBounds, 1.0f, {-kW / 2, kH + 200}, {130, 768}},
        // Zoomed in, the limits grow with the scale.
        {kMapBounds, 1.5f, {5000, -5000}, {1.5f * 894, 1.5f * -768 + 768}},
        // Bounds smaller than the window: the limits cross and the later test of each axis wins.
        {eng::Rect(-100, -100, 200, 200), 1.0f, {200, 200}, {100, -100 + 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "asked " << c.asked.x << ", " << c.asked.y << " at " << c.scale);
        start(c.bounds);
        layer->setScale(c.scale);
        layer->setPosition(c.asked);
        EXPECT_FLOAT_EQ(layer->getPositionX(), c.expected.x);
        EXPECT_FLOAT_EQ(layer->getPositionY(), c.expected.y);
    }
}

TEST_F(PanZoomLayerTest, ScaleStaysWithinTheLimitsAndThePositionIsClampedAgain) {
    start(kMapBounds, {1300, 1000});  // clamped to (894, 768) at scale 1
    layer->setScale(3.0f);
    EXPECT_FLOAT_EQ(layer->getScale(), 1.5f);
    // Zoomed in the map reaches further: the same place now lies inside.
    layer->setPosition(1300, 1000);
    EXPECT_EQ(layer->getPosition(), eng::Vec2(1300, 1000));
    layer->setScale(0.2f);
    EXPECT_FLOAT_EQ(layer->getScale(), 1.0f);
    // Shrinking pulls the position back inside the smaller limits.
    EXPECT_EQ(layer->getPosition(), eng::Vec2(894, 768));
    // A minimum above the maximum: the maximum wins.
    layer->SetMinScale(2.0f);
    layer->setScale(1.0f);
    EXPECT_FLOAT_EQ(layer->getScale(), 1.5f);
}

TEST_F(PanZoomLayerTest, OneFingerPansByTheFingerAndGlidesOnLosingAboutThreeAndAHalfPercentAFrame) {
    start(kMapBounds, {400, 300});
    driver.drag({300, 400}, {500, 400}, 0.5);  // 30 moves of 6.67 units, then the lift
    // The drag itself moved the layer by 200; the frame of the lift already glides a little.
    EXPECT_GT(layer->getPositionX(), 600.0f);
    EXPECT_LT(layer->getPositionX(), 620.0f);
    EXPECT_FLOAT_EQ(layer->getPositionY(), 300.0f);
    EXPECT_EQ(layer->getHeldTouchCount(), 0u);

    double speed = layer->getFlingSpeed();
    ASSERT_GT(speed, PanZoomLayer::kRestSpeed);
    int glideFrames = 0;
    while (layer->getFlingSpeed() > 0.0 && glideFrames < 1000) {
        const float x = layer->getPositionX();
        frames(1);
        ++glideFrames;
        if (layer->getFlingSpeed() == 0.0) break;
        EXPECT_NEAR(layer->getFlingSpeed() / speed, 0.99 * (1.0 - 0.99 * 0.025), 1e-6);
        EXPECT_GT(layer->getPositionX(), x);
        speed = layer->getFlingSpeed();
    }
    EXPECT_LT(speed, PanZoomLayer::kRestSpeed / 0.96);
    const eng::Vec2 rest = layer->getPosition();
    frames(30);
    EXPECT_EQ(layer->getPosition(), rest);
    EXPECT_LT(glideFrames, 200);
}

TEST_F(PanZoomLayerTest, AFrameLongerThanOneFiftyFifthOfASecondDoesNothing) {
    start(kMapBounds, {400, 300});
    driver.drag({300, 400}, {500, 400}, 0.5);
    const eng::Vec2 at = layer->getPosition();
    const double speed = layer->getFlingSpeed();
    ASSERT_GT(speed, 0.0);
    layer->update(0.02f);
    EXPECT_EQ(layer->getPosition(), at);
    EXPECT_EQ(layer->getFlingSpeed(), speed);
    layer->update(1.0f / 60.0f);
    EXPECT_GT(layer->getPositionX(), at.x);
    EXPECT_LT(layer->getFlingSpeed(), speed);
}

TEST_F(PanZoomLayerTest, PinchZoomsUpToTheMaximumAndKeepsTheWindowInside) {
    start(kMapBounds, {500, 300});
    driver.touchDown(0, {400, 384});
    driver.touchDown(1, {600, 384});
    // Fingers twice as far apart: scale 2, held at 1.5.
    driver.touchMove(1, {800, 384});
    EXPECT_FLOAT_EQ(layer->getScale(), 1.5f);
    const eng::Rect b = kMapBounds;
    const float s = layer->getScale();
    EXPECT_GE(layer->getPositionX(), s * b.getMinX() + 1024 - 1e-3f);
    EXPECT_LE(layer->getPositionX(), s * b.getMaxX() + 1e-3f);
    EXPECT_GE(layer->getPositionY(), s * b.getMinY() + 768 - 1e-3f);
    EXPECT_LE(layer->getPositionY(), s * b.getMaxY() + 1e-3f);
    // A pinch leaves the glide alone, and fingers that lift leave nothing to glide.
    EXPECT_EQ(layer->getFlingSpeed(), 0.0);
    driver.touchUp(1, {800, 384});
    driver.touchUp(0, {400, 384});
    frames(5);
    EXPECT_FLOAT_EQ(layer->getScale(), 1.5f);
    EXPECT_EQ(layer->getHeldTouchCount(), 0u);
}

TEST_F(PanZoomLayerTest, OnlyTheFirstTwoFingersDriveAPinch) {
    start(eng::Rect::ZERO, {100, 50});
    driver.touchDown(0, {400, 300});
    driver.touchDown(1, {500, 300});
    driver.touchDown(2, {700, 500});
    EXPECT_EQ(layer->getHeldTouchIds(), (std::vector<int>{0, 1, 2}));
    driver.touchMove(2, {900, 100});
    EXPECT_FLOAT_EQ(layer->getScale(), 1.0f);
    EXPECT_EQ(layer->getPosition(), eng::Vec2(100, 50));
    driver.touchMove(1, {600, 300});
    EXPECT_FLOAT_EQ(layer->getScale(), 1.5f);
}

TEST_F(PanZoomLayerTest, HeldLayerIgnoresTouchesAndKeepsAFingerThatLiftedMeanwhile) {
    start(kMapBounds, {400, 300});
    driver.touchDown(0, {300, 300});
    layer->Holding();
    driver.touchMove(0, {500, 300});
    driver.touchUp(0, {500, 300});
    EXPECT_EQ(layer->getPosition(), eng::Vec2(400, 300));
    EXPECT_EQ(layer->getHeldTouchCount(), 1u);
    driver.drag({300, 300}, {600, 300}, 0.2);
    EXPECT_EQ(layer->getPosition(), eng::Vec2(400, 300));
    // Leaving the stage forgets every finger.
    layer->UnHolding();
    eng::RefPtr<PanZoomLayer> keep(layer);
    layer->removeFromParent();
    EXPECT_EQ(layer->getHeldTouchCount(), 0u);
}

// A touch the system cancels ends like a lifted finger: the next one-finger drag pans instead of pinching.
TEST_F(PanZoomLayerTest, ACancelledTouchEndsLikeALiftedOne) {
    start(kMapBounds, {400, 300});
    driver.touchDown(0, {300, 300});
    driver.touchCancel(0);
    EXPECT_EQ(layer->getHeldTouchCount(), 0u);
    // A touch that ends while input is off reaches the layer as a cancel too.
    driver.touchDown(1, {300, 300});
    eng::Director::get().getInput().setEnabled(false);
    driver.touchUp(1, {300, 300});
    eng::Director::get().getInput().setEnabled(true);
    EXPECT_EQ(layer->getHeldTouchCount(), 0u);

    driver.touchDown(2, {300, 300});
    driver.touchMove(2, {350, 320});
    EXPECT_FLOAT_EQ(layer->getScale(), 1.0f);
    EXPECT_EQ(layer->getPosition(), eng::Vec2(450, 320));
}

}  // namespace
