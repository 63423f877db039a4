// The world as a whole: life with its scene, stepping rules, units, determinism, and the pin joint.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/actions.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace eng;

namespace {
constexpr float kDt = 1.0f / 60.0f;
}

TEST_F(PhysicsTest, GravityIsInDesignUnitsPerSecondSquared) {
    startWorld(Vec2(0, -300));
    PhysicsBody* body = PhysicsBody::createCircle(5);
    Node* n = place(body, Vec2(100, 700));
    frames(60);
    // Box2D's semi-implicit Euler: v_k = k g dt, y drops by g dt^2 (1 + 2 + ... + 60).
    EXPECT_NEAR(body->getVelocity().y, -300.0f, 1e-2f);
    EXPECT_NEAR(n->getPositionY(), 700.0f - 300.0f * kDt * kDt * (60 * 61 / 2), 0.05f);
    world->setGravity(Vec2(0, 0));
    const Vec2 v = body->getVelocity();
    frames(10);
    EXPECT_EQ(body->getVelocity(), v);
}

TEST_F(PhysicsTest, SceneWorldAndPlainScene) {
    startWorld(Vec2(0, -500));
    EXPECT_EQ(PhysicsWorld::of(scene), world);
    Node* layer = Layer::create();
    scene->addChild(layer);
    EXPECT_EQ(PhysicsWorld::of(layer), world);  // the layer reaches its scene's world
    EXPECT_EQ(world->getGravity(), Vec2(0, -500));
    EXPECT_EQ(PhysicsWorld::of(Scene::create()), nullptr);
}

// The world stands still while its scene is covered and goes on when it is uncovered.
TEST_F(PhysicsTest, CoveredSceneDoesNotStep) {
    startWorld(Vec2(0, -500));
    PhysicsBody* body = PhysicsBody::createCircle(10);
    Node* ball = place(body, Vec2(100, 600));
    frames(10);
    Director::get().pushScene(Scene::create());
    frames(1);
    const Vec2 at = ball->getPosition();
    const Vec2 bodyAt = body->getPosition();
    frames(30);
    EXPECT_EQ(ball->getPosition(), at);
    EXPECT_EQ(body->getPosition(), bodyAt);
    Director::get().popScene();
    frames(2);
    EXPECT_LT(ball->getPositionY(), at.y);
}

// The world dies with its scene: bodies leave it, nothing is left half-linked.
TEST_F(PhysicsTest, WorldDiesWithItsScene) {
    startWorld(Vec2(0, -500));
    RefPtr<PhysicsWorld> keepWorld(world);
    RefPtr<PhysicsBody> body = PhysicsBody::createCircle(10);
    RefPtr<Node> ball = place(body.get(), Vec2(100, 600));
    place(PhysicsBody::createEdgeBox(Size(1024, 768)), Vec2(512, 384));
    frames(5);
    Director::get().replaceScene(Scene::create());
    frames(2);
    EXPECT_EQ(keepWorld->getBodyCount(), 0u);
    EXPECT_EQ(body->getWorld(), nullptr);
    const Vec2 at = ball->getPosition();
    frames(5);
    EXPECT_EQ(ball->getPosition(), at);
}

namespace {
// A busy little world: a box of walls, a tilted plank and 40 mixed bodies dropped from fixed places.
std::vector<uint32_t> runPile() {
    Director::get().reset();
    Scene* s = PhysicsWorld::createScene(Vec2(0, -500));
    Director::get().runWithScene(s);
    auto put = [s](PhysicsBody* b, Vec2 at, float rotation) {
        Node* n = Node::create();
        n->setPosition(at);
        n->setRotation(rotation);
        setPhysicsBody(n, b);
        s->addChild(n);
        return n;
    };
    put(PhysicsBody::createEdgeBox(Size(1000, 760)), Vec2(512, 384), 0);
    PhysicsBody* plank = PhysicsBody::createBox(Size(400, 20));
    plank->setDynamic(false);
    put(plank, Vec2(400, 200), -12);
    std::vector<Node*> nodes;
    for (int i = 0; i < 40; ++i) {
        const Vec2 at(100.0f + float((i * 137) % 800), 400.0f + float((i * 71) % 300));
        PhysicsBody* b = (i % 3 == 0)   ? PhysicsBody::createBox(Size(20.0f + float(i % 5) * 4, 16))
                         : (i % 3 == 1) ? PhysicsBody::createCircle(8.0f + float(i % 4) * 3)
                                        : PhysicsBody::createPolygon({{-12, -8}, {12, -8}, {0, 14}});
        nodes.push_back(put(b, at, float(i * 17 % 90)));
    }
    std::vector<uint32_t> bits;
    for (int f = 0; f < 300; ++f) {
        Director::get().step(1.0 / 60.0);
        for (Node* n : nodes) {
            for (float v : {n->getPositionX(), n->getPositionY(), n->getRotation()}) {
                uint32_t u;
                std::memcpy(&u, &v, sizeof u);
                bits.push_back(u);
            }
        }
    }
    return bits;
}
}  // namespace

TEST_F(PhysicsTest, SameInputsGiveTheSamePositionsBitForBit) {
    const std::vector<uint32_t> first = runPile();
    const std::vector<uint32_t> second = runPile();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
}

// The basketball drag: a hidden anchor node with a static body follows the finger, the ball hangs from it
// through a pin of at most mass x 50000; letting go removes the anchor and the joint, the ball flies on.
TEST_F(PhysicsTest, PinJointDragsTheBallAndReleaseKeepsItsVelocity) {
    startWorld(Vec2(0, -500));
    PhysicsBody* ballBody = PhysicsBody::createCircle(50, PhysicsMaterial(1, 0, 0));
    ballBody->setMass(10);
    ballBody->setRotationEnable(false);
    Node* ball = place(ballBody, Vec2(300, 300));
    const Vec2 touch(310, 320);
    Node* anchor = Node::create();
    anchor->setVisible(false);
    anchor->setPosition(touch);
    setPhysicsBody(anchor, PhysicsBody::createStatic());
    scene->addChild(anchor);
    RefPtr<PhysicsJointPin> pin = PhysicsJointPin::construct(getPhysicsBody(anchor), ballBody, touch);
    pin->setMaxForce(ballBody->getMass() * 50000.0f);
    world->addJoint(pin.get());
    EXPECT_EQ(world->getJointCount(), 1u);

    frames(30);  // it hangs from the finger: the touched point stays near it
    EXPECT_NEAR(ball->getPositionX(), 300.0f, 2.0f);
    EXPECT_NEAR(ball->getPositionY(), 300.0f, 2.0f);
    for (int i = 0; i < 30; ++i) {  // the finger moves right, 6 units a frame
        anchor->setPosition(anchor->getPosition() + Vec2(6, 0));
        frames(1);
    }
    EXPECT_NEAR(ball->getPositionX(), 300.0f + 180.0f, 25.0f);  // a spring's lag behind the finger
    EXPECT_GT(ballBody->getVelocity().x, 200.0f);

    const Vec2 v = ballBody->getVelocity();
    anchor->removeFromParent();  // touch up
    EXPECT_EQ(world->getJointCount(), 0u);
    EXPECT_EQ(pin->getWorld(), nullptr);
    EXPECT_EQ(world->getBodyCount(), 1u);
    EXPECT_EQ(ballBody->getVelocity(), v);
    frames(1);
    EXPECT_EQ(ballBody->getVelocity().x, v.x);
    EXPECT_NEAR(ballBody->getVelocity().y, v.y - 500.0f * kDt, 1e-2f);
}
