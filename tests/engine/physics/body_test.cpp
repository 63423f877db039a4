// Bodies on nodes: who moves whom, switching off, scale, mass, attaching and bad shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace eng;

namespace {
constexpr float kDt = 1.0f / 60.0f;
// Box2D keeps polygons this far apart (its polygon skin, in design units).
constexpr float kSkin = 0.32f;
}  // namespace

TEST_F(PhysicsTest, SwitchedOffBodyStandsStillAndRestartsAtRestWhereItsNodeIs) {
    startWorld(Vec2(0, -500));
    PhysicsBody* body = PhysicsBody::createCircle(10);
    body->setEnabled(false);
    Node* n = place(body, Vec2(100, 500));
    frames(30);
    EXPECT_EQ(n->getPosition(), Vec2(100, 500));
    EXPECT_EQ(getPhysicsBody(n), body);

    n->setPosition(200, 400);  // moved while off (a ball going back to its rack)
    body->setEnabled(true);
    frames(1);
    EXPECT_EQ(body->getVelocity().x, 0.0f);
    EXPECT_NEAR(body->getVelocity().y, -500.0f * kDt, 1e-3f);  // one step of gravity from rest
    EXPECT_NEAR(n->getPositionX(), 200.0f, 1e-4f);

    frames(20);
    ASSERT_LT(body->getVelocity().y, -100.0f);
    body->setEnabled(false);
    body->setEnabled(true);
    frames(1);
    EXPECT_NEAR(body->getVelocity().y, -500.0f * kDt, 1e-3f);  // forgot its fall

    body->setEnabled(false);
    body->setVelocity(Vec2(120, 0));  // given while off: it starts with it
    frames(3);
    body->setEnabled(true);
    frames(1);
    EXPECT_NEAR(body->getVelocity().x, 120.0f, 1e-3f);
}

TEST_F(PhysicsTest, SwitchedOffFloorLetsThingsThrough) {
    startWorld(Vec2(0, -500));
    Node* floor = placeStaticBox(Size(200, 20), Vec2(100, 100));
    getPhysicsBody(floor)->setEnabled(false);
    Node* ball = place(PhysicsBody::createCircle(10), Vec2(100, 200));
    frames(60);
    EXPECT_LT(ball->getPositionY(), 80.0f);
}

// The crane's claws: a non-dynamic body on a node nested in a parent that moves and turns.
TEST_F(PhysicsTest, NonDynamicBodyFollowsAMovingTurningParent) {
    startWorld(Vec2(0, 0));
    Node* stick = Node::create();
    stick->setPosition(300, 300);
    scene->addChild(stick);
    Node* claw = placeStaticBox(Size(20, 40), Vec2(50, 0), stick);
    claw->setRotation(15);
    stick->runAction(Spawn::create({MoveBy::create(1.0f, Vec2(200, -100)), RotateBy::create(1.0f, 90)}));
    PhysicsBody* body = getPhysicsBody(claw);
    for (int i = 0; i < 75; ++i) {
        frames(1);
        const Vec2 expected = claw->convertToWorldSpace(Vec2());
        ASSERT_NEAR(body->getPosition().x, expected.x, 1e-3f) << "frame " << i;
        ASSERT_NEAR(body->getPosition().y, expected.y, 1e-3f) << "frame " << i;
        ASSERT_NEAR(body->getRotation(), stick->getRotation() + 15.0f, 1e-3f) << "frame " << i;
    }
    EXPECT_EQ(claw->getPosition(), Vec2(50, 0));  // nothing wrote into the node
}

TEST_F(PhysicsTest, NonDynamicBodyMovedByAnActionPushesDynamicOnes) {
    startWorld(Vec2(0, 0));
    logContacts(true);
    Node* paddle = placeStaticBox(Size(20, 100), Vec2(100, 300));
    getPhysicsBody(paddle)->setContactTestBitmask(kPhysicsAllBits);
    getPhysicsBody(paddle)->setCollisionBitmask(7);
    PhysicsBody* crateBody = PhysicsBody::createBox(Size(30, 30));
    crateBody->setContactTestBitmask(kPhysicsAllBits);
    crateBody->setCollisionBitmask(9);
    Node* crate = place(crateBody, Vec2(200, 300));
    paddle->runAction(MoveBy::create(1.0f, Vec2(200, 0)));
    frames(70);
    EXPECT_EQ(paddle->getPosition(), Vec2(300, 300));
    EXPECT_GE(crate->getPositionX(), 300.0f + 10.0f + 15.0f - 1.0f);  // pushed ahead of the paddle
    EXPECT_GT(crateBody->getVelocity().x, 150.0f);                    // and given the paddle's speed
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "begin 7-9");
}

// The ducks: dynamic bodies moved only by actions follow them exactly, report their contacts, and the
// callback may stop the action and start another.
TEST_F(PhysicsTest, DynamicBodyMovedByActionsFollowsThemAndReportsContacts) {
    startWorld(Vec2(0, 0));
    PhysicsBody* obstacle = PhysicsBody::createBox(Size(40, 40));
    obstacle->setDynamic(false);
    obstacle->setCollisionBitmask(20);
    obstacle->setContactTestBitmask(1);
    place(obstacle, Vec2(300, 200));
    PhysicsBody* duckBody = PhysicsBody::createBox(Size(30, 30));
    duckBody->setCollisionBitmask(5);
    duckBody->setContactTestBitmask(1);
    Node* duck = place(duckBody, Vec2(100, 200));
    duck->runAction(MoveBy::create(2.0f, Vec2(400, 0)));
    float xAtContact = 0.0f;
    auto* l = PhysicsContactListener::create();
    l->onContactBegin = [&](PhysicsContact& c) {
        events.push_back("begin " + pair(c));
        xAtContact = duck->getPositionX();
        duck->stopAllActions();
        duck->runAction(MoveBy::create(1.0f, Vec2(0, 100)));
        return true;
    };
    world->addContactListener(l);

    float lastX = duck->getPositionX();
    for (int i = 0; i < 60 && events.empty(); ++i) {
        frames(1);
        // Every step the node is where the action put it: x grows by 400 / 120 per frame.
        ASSERT_NEAR(duck->getPositionX() - lastX, 400.0f / 120.0f, 1e-3f);
        EXPECT_EQ(duck->getPositionY(), 200.0f);
        lastX = duck->getPositionX();
    }
    ASSERT_EQ(events, (std::vector<std::string>{"begin 5-20"}));
    EXPECT_NEAR(xAtContact, 300.0f - 20.0f - 15.0f, 4.0f);  // touching the obstacle's side
    frames(70);
    EXPECT_NEAR(duck->getPositionY(), 300.0f, 1e-3f);
    EXPECT_NEAR(duck->getPositionX(), xAtContact, 1e-3f);
    // The action added no motion of its own: the duck rests where the action left it.
    EXPECT_EQ(duckBody->getVelocity(), Vec2());
    const Vec2 rest = duck->getPosition();
    frames(30);
    EXPECT_EQ(duck->getPosition(), rest);
}

TEST_F(PhysicsTest, SettingADynamicNodesPositionMovesItsBody) {
    startWorld(Vec2(0, -500));
    PhysicsBody* body = PhysicsBody::createCircle(10);
    Node* n = place(body, Vec2(100, 500));
    frames(20);
    // A small move: the node wins for that step and the body keeps its own velocity.
    const Vec2 v = body->getVelocity();
    n->setPosition(n->getPositionX() + 5.0f, n->getPositionY());
    const Vec2 set = n->getPosition();
    frames(1);
    EXPECT_EQ(n->getPosition(), set);
    EXPECT_EQ(body->getVelocity(), v);
    EXPECT_NEAR(body->getPosition().x, set.x, 1e-3f);
    EXPECT_NEAR(body->getPosition().y, set.y, 1e-3f);
    // A jump: the body is put there and the step goes on from there, falling as before.
    n->setPosition(300, 600);
    frames(1);
    EXPECT_NEAR(n->getPositionX(), 300.0f, 1e-3f);
    EXPECT_NEAR(n->getPositionY(), 600.0f + (v.y - 500.0f * kDt) * kDt, 0.05f);
    EXPECT_NEAR(body->getVelocity().y, v.y - 500.0f * kDt, 1e-2f);
}

// A body that came to rest (and fell asleep) and is then put elsewhere by its node falls from there and
// meets what it lands on.
TEST_F(PhysicsTest, ARestingBodyPutElsewhereFallsFromThere) {
    startWorld(Vec2(0, -500));
    placeStaticBox(Size(400, 20), Vec2(200, 100));
    PhysicsBody* body = PhysicsBody::createCircle(10);
    Node* n = place(body, Vec2(100, 200));
    frames(180);  // long at rest on the floor
    ASSERT_NEAR(n->getPositionY(), 120.0f, 1.0f);
    n->setPosition(300, 400);
    frames(1);
    EXPECT_LT(n->getPositionY(), 400.0f) << "it falls at once";
    frames(300);
    EXPECT_NEAR(n->getPositionY(), 120.0f, 1.0f) << "and comes to rest on the floor again";
    EXPECT_NEAR(n->getPositionX(), 300.0f, 1e-3f);
}

// Shapes are scaled by the node's world scale: a ball at scale 0.5 rests at half its radius, a floor in a
// layer squeezed to 0.8 is 0.8 as wide, and a scale change reshapes a body already in the world.
TEST_F(PhysicsTest, ShapesFollowTheWorldScale) {
    startWorld(Vec2(0, -500));
    Node* squeezed = Node::create();
    squeezed->setScaleX(0.8f);
    scene->addChild(squeezed);
    const PhysicsMaterial dead(0.1f, 0.0f, 0.5f);  // no bounce: quick to settle
    PhysicsBody* floor = PhysicsBody::createBox(Size(100, 20), dead);
    floor->setDynamic(false);
    place(floor, Vec2(500, 100), squeezed);  // world: x 360..440, top at 110
    Node* small = place(PhysicsBody::createCircle(40, dead), Vec2(370, 200));
    small->setScale(0.5f);
    Node* inside = place(PhysicsBody::createCircle(2, dead), Vec2(400 + 37, 200));
    Node* outside = place(PhysicsBody::createCircle(2, dead), Vec2(400 + 43, 200));
    frames(120);
    EXPECT_NEAR(small->getPositionY(), 110.0f + 20.0f, 0.2f + kSkin);
    EXPECT_GT(inside->getPositionY(), 100.0f);
    EXPECT_LT(outside->getPositionY(), 90.0f);
    small->setScale(1.0f);
    frames(60);
    EXPECT_NEAR(small->getPositionY(), 110.0f + 40.0f, 0.2f + kSkin);
}

TEST_F(PhysicsTest, MassesOfShapesAddUpAndCanBeOverridden) {
    startWorld(Vec2(0, 0));
    PhysicsBody* body = PhysicsBody::create();
    body->addShape(PhysicsShapeCircle::create(10, PhysicsMaterial(1, 0, 0), Vec2(-30, 0)));
    body->addShape(PhysicsShapeCircle::create(20, PhysicsMaterial(1, 0, 0), Vec2(30, 0)));
    const float pi = 3.14159265f;
    EXPECT_NEAR(body->getMass(), pi * (100 + 400), 1.0f);
    // About the centre of mass: each disc's own moment plus its distance to the common centre.
    const float m1 = pi * 100, m2 = pi * 400, cx = (m1 * -30 + m2 * 30) / (m1 + m2);
    const float expected =
        m1 * 100 / 2 + m1 * (cx + 30) * (cx + 30) + m2 * 400 / 2 + m2 * (30 - cx) * (30 - cx);
    EXPECT_NEAR(body->getMoment(), expected, expected * 1e-3f);
    Node* n = place(body, Vec2(100, 100));
    EXPECT_NEAR(body->getMass(), pi * 500, 1.0f);  // the same once in the world
    EXPECT_NEAR(body->getMoment(), expected, expected * 1e-3f);
    body->setMass(10);
    EXPECT_EQ(body->getMass(), 10.0f);
    EXPECT_NEAR(body->getMoment(), expected * 10 / (pi * 500), expected * 1e-5f);
    (void)n;

    EXPECT_NEAR(PhysicsBody::createCircle(10)->getMass(), 0.1f * pi * 100, 0.05f);  // default density 0.1
    EXPECT_EQ(PhysicsBody::createStatic()->getMass(), kPhysicsInfinity);
    EXPECT_EQ(PhysicsBody::createStatic()->getMoment(), kPhysicsInfinity);
    PhysicsBody* made = PhysicsBody::createBox(Size(10, 10));
    made->setMass(kPhysicsInfinity);
    EXPECT_FALSE(made->isDynamic());
}

TEST_F(PhysicsTest, BodiesJoinAndLeaveWithTheirNodesAndAttachingReplaces) {
    startWorld(Vec2(0, 0));
    PhysicsBody* first = PhysicsBody::createCircle(10);
    RefPtr<Node> n = place(first, Vec2(100, 100));
    EXPECT_EQ(first->getWorld(), world);
    PhysicsBody* second = PhysicsBody::createBox(Size(10, 10));
    setPhysicsBody(n.get(), second);
    EXPECT_EQ(getPhysicsBody(n.get()), second);
    EXPECT_EQ(first->getWorld(), nullptr);
    EXPECT_EQ(second->getWorld(), world);
    EXPECT_EQ(world->getBodyCount(), 1u);

    n->removeFromParent();
    EXPECT_EQ(world->getBodyCount(), 0u);
    EXPECT_EQ(getPhysicsBody(n.get()), second);
    scene->addChild(n.get());
    EXPECT_EQ(second->getWorld(), world);

    second->removeFromWorld();
    EXPECT_EQ(getPhysicsBody(n.get()), nullptr);
    EXPECT_EQ(world->getBodyCount(), 0u);

    // A plain scene has no world; its bodies simply stay out.
    Scene* plain = Scene::create();
    Director::get().replaceScene(plain);
    frames(1);
    EXPECT_EQ(PhysicsWorld::of(plain), nullptr);
    Node* loose = place(PhysicsBody::createCircle(5), Vec2(10, 10), plain);
    frames(3);
    EXPECT_EQ(getPhysicsBody(loose)->getWorld(), nullptr);
    EXPECT_EQ(loose->getPosition(), Vec2(10, 10));
}

TEST_F(PhysicsTest, BadShapesAreLoggedAndNeverCrash) {
    startWorld(Vec2(0, -500));
    clearRecentLogLines();
    const Vec2 two[] = {{0, 0}, {10, 0}};
    EXPECT_EQ(PhysicsShapePolygon::create(two, 2), nullptr);
    const Vec2 line[] = {{0, 0}, {10, 0}, {20, 0}};
    EXPECT_EQ(PhysicsShapePolygon::create(line, 3), nullptr);
    EXPECT_EQ(PhysicsShapeCircle::create(-1), nullptr);
    EXPECT_EQ(PhysicsShapeBox::create(Size(0, 10)), nullptr);
    EXPECT_TRUE(PhysicsBody::createCircle(0)->getShapes().empty());
    EXPECT_EQ(recentLogLines().size(), 5u);

    // A C shape becomes its hull; a 12-corner disc is split into sections of at most 8 corners.
    const std::vector<Vec2> cShape = {{-20, -20}, {20, -20}, {20, -10}, {-10, -10},
                                      {-10, 10},  {20, 10},  {20, 20},  {-20, 20}};
    std::vector<Vec2> disc;
    for (int i = 0; i < 12; ++i)
        disc.push_back(Vec2(20 * std::cos(0.2617994f + float(i) * 0.5235988f),
                            20 * std::sin(0.2617994f + float(i) * 0.5235988f)));
    clearRecentLogLines();
    Node* c = place(PhysicsBody::createPolygon(cShape), Vec2(100, 200));
    Node* d = place(PhysicsBody::createPolygon(disc), Vec2(300, 200));
    EXPECT_EQ(recentLogLines().size(), 2u);
    EXPECT_NEAR(getPhysicsBody(c)->getMass(), 0.1f * 40 * 40, 1.0f);
    EXPECT_NEAR(getPhysicsBody(d)->getMass(), 0.1f * 0.5f * 12 * 400 * 0.5f, 1.0f);
    placeStaticBox(Size(600, 20), Vec2(300, 100));
    frames(120);
    EXPECT_NEAR(c->getPositionY(), 110.0f + 20.0f, 1.0f);
    EXPECT_NEAR(d->getPositionY(), 110.0f + 20.0f * 0.9659258f, 1.0f);  // resting on a flat side
}
