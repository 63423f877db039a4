// Contacts: which pairs collide, which reach the listeners, what begin's answer does, and what callbacks
// may change inside the step.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/actions.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace eng;

namespace {
constexpr uint32_t kAll = kPhysicsAllBits;

// A ball in the basketball style: circle, density 1, no bounce or friction, mass 10, collision 20.
PhysicsBody* ball(float radius) {
    PhysicsBody* b = PhysicsBody::createCircle(radius, PhysicsMaterial(1.0f, 0.0f, 0.0f));
    b->setMass(10.0f);
    b->setCollisionBitmask(20);
    b->setContactTestBitmask(kAll);
    b->setRotationEnable(false);
    return b;
}
}  // namespace

// The ball passes an enabled sensor whose begin says false and bounces off the window box, whose contacts
// never reach the listener.
TEST_F(PhysicsTest, SensorRefusedByBeginLetsTheBallThroughAndTheWindowBoxStopsIt) {
    startWorld(Vec2(0, -500));
    logContacts(false);
    place(PhysicsBody::createEdgeBox(Size(1024, 850)), Vec2(512, 384));  // floor at y -41
    PhysicsBody* sensor = PhysicsBody::createEdgeBox(Size(20, 20));
    sensor->setCollisionBitmask(1);
    sensor->setContactTestBitmask(kAll);
    place(sensor, Vec2(512, 400));
    Node* b = place(ball(50), Vec2(512, 600));

    float lowest = 1e9f, highestAfterLowest = -1e9f;
    for (int i = 0; i < 150; ++i) {
        frames(1);
        const float y = b->getPositionY();
        if (y < lowest) {
            lowest = y;
            highestAfterLowest = y;
        }
        highestAfterLowest = std::max(highestAfterLowest, y);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"begin 1-20", "separate 1-20"}));
    EXPECT_NEAR(lowest, -41.0f + 50.0f, 3.0f);      // on the floor, not through it
    EXPECT_GT(highestAfterLowest, lowest + 50.0f);  // and bounced back up
    EXPECT_EQ(preSolves, 0);                        // a refused contact is never solved
}

// The ball lands on a bucket's box: the contact is reported and the pair collides.
TEST_F(PhysicsTest, ContactAcceptedByBeginCollides) {
    startWorld(Vec2(0, -300));
    logContacts(true);
    PhysicsBody* box = PhysicsBody::createEdgeBox(Size(60, 10));
    box->setCollisionBitmask(1);
    box->setContactTestBitmask(kAll);
    place(box, Vec2(300, 200));
    Node* b = place(ball(20), Vec2(300, 300));
    frames(180);
    // The box's restitution of 0.5 wins: the ball bounces a few times, then rests on it.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "begin 1-20");
    EXPECT_EQ(events.back(), "begin 1-20");
    EXPECT_EQ(std::count(events.begin(), events.end(), "begin 1-20"),
              std::count(events.begin(), events.end(), "separate 1-20") + 1);
    EXPECT_NEAR(b->getPositionY(), 205.0f + 20.0f, 1.5f);  // resting on the box's top edge
    EXPECT_GT(preSolves, 0);
    EXPECT_GT(postSolves, 0);
}

// A dynamic box dropped on a non-dynamic floor, for each combination of the two bodies' masks.
TEST_F(PhysicsTest, MasksDecideCollisionAndReporting) {
    struct Masks {
        int group;
        uint32_t category, collision, contactTest;
    };
    struct Row {
        const char* what;
        Masks faller, floor;
        bool floorDynamic;
        bool collides, reported;
    };
    const Row rows[] = {
        {"defaults collide, report nothing", {0, kAll, kAll, 0}, {0, kAll, kAll, 0}, false, true, false},
        {"category meets mask both ways", {0, 1, 2, 0}, {0, 2, 1, 0}, false, true, false},
        {"faller's category misses floor's mask", {0, 1, kAll, 0}, {0, kAll, 2, 0}, false, false, false},
        {"floor's category misses faller's mask", {0, kAll, 4, 0}, {0, 2, kAll, 0}, false, false, false},
        {"test masks both ways", {0, 1, kAll, 2}, {0, 2, kAll, 1}, false, true, true},
        {"test mask one way only", {0, 1, kAll, 2}, {0, 2, kAll, 0}, false, true, false},
        {"reported but not colliding", {0, 1, 0, 2}, {0, 2, 0, 1}, false, false, true},
        {"shared positive group beats masks", {3, 1, 0, 0}, {3, 2, 0, 0}, false, true, false},
        {"shared negative group beats masks", {-3, kAll, kAll, 0}, {-3, kAll, kAll, 0}, false, false, false},
        {"different groups: masks decide", {1, 1, 0, 0}, {2, kAll, kAll, 0}, false, false, false},
        {"negative group still reports", {-3, kAll, kAll, kAll}, {-3, kAll, kAll, kAll}, false, false, true},
        {"two non-dynamic bodies never touch",
         {0, kAll, kAll, kAll},
         {0, kAll, kAll, kAll},
         true,
         false,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        eng::Director::get().reset();
        events.clear();
        startWorld(Vec2(0, -500));
        logContacts(true);
        PhysicsBody* floor = PhysicsBody::createBox(Size(200, 20));
        floor->setDynamic(false);
        PhysicsBody* faller = PhysicsBody::createBox(Size(20, 20));
        // The last row: the "faller" is non-dynamic too, placed overlapping the floor and moved through it.
        if (row.floorDynamic) faller->setDynamic(false);
        for (auto [body, m] : {std::pair{faller, row.faller}, std::pair{floor, row.floor}}) {
            body->setGroup(m.group);
            body->setCategoryBitmask(m.category);
            body->setCollisionBitmask(m.collision);
            body->setContactTestBitmask(m.contactTest);
        }
        place(floor, Vec2(500, 100));
        Node* f = place(faller, Vec2(500, row.floorDynamic ? 105 : 150));
        if (row.floorDynamic) f->runAction(MoveBy::create(1.0f, Vec2(0, -100)));
        frames(60);
        if (!row.floorDynamic) {
            EXPECT_EQ(f->getPositionY() > 100.0f, row.collides);
        }
        EXPECT_EQ(!events.empty(), row.reported);
    }
}

// Inside begin the game removes a node, switches a body off, changes masks, stops and runs actions, adds
// a body and asks for another scene: all of it lands safely after the step.
TEST_F(PhysicsTest, CallbacksMayChangeTheWorld) {
    startWorld(Vec2(0, -500));
    PhysicsBody* floorBody = PhysicsBody::createBox(Size(600, 20));
    floorBody->setDynamic(false);
    floorBody->setCollisionBitmask(100);
    floorBody->setContactTestBitmask(kAll);
    place(floorBody, Vec2(300, 100));
    RefPtr<Node> balls[4];
    for (int k = 0; k < 4; ++k) {
        PhysicsBody* b = ball(10);
        b->setCollisionBitmask(uint32_t(k + 1));
        balls[k] = place(b, Vec2(100.0f + 100.0f * float(k), 150));
    }
    RefPtr<Node> spawned;
    Scene* next = Scene::create();
    RefPtr<Scene> keepNext(next);
    RefPtr<PhysicsWorld> keepWorld(world);
    std::vector<uint32_t> readBack;
    auto* l = PhysicsContactListener::create();
    l->onContactBegin = [&](PhysicsContact& c) {
        PhysicsBody* b = c.getBodyA()->getCollisionBitmask() == 100 ? c.getBodyB() : c.getBodyA();
        switch (b->getCollisionBitmask()) {
            case 1:
                b->getNode()->removeFromParent();
                break;
            case 2:
                b->setEnabled(false);
                b->setContactTestBitmask(0);
                readBack.push_back(b->getContactTestBitmask());
                break;
            case 3:
                b->setCollisionBitmask(0);  // falls through from now on
                readBack.push_back(b->getCollisionBitmask());
                break;
            case 4:
                b->getNode()->stopAllActions();
                b->getNode()->runAction(MoveBy::create(1.0f, Vec2(0, 50)));
                spawned = place(PhysicsBody::createCircle(5), Vec2(50, 400));
                Director::get().replaceScene(next);
                break;
        }
        return true;
    };
    world->addContactListener(l);

    // All four land in the same step.
    int frame = 0;
    while (readBack.empty() && frame++ < 60) frames(1);
    ASSERT_EQ(readBack, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(balls[0]->getParent(), nullptr);
    EXPECT_EQ(getPhysicsBody(balls[0].get())->getWorld(), nullptr);
    EXPECT_FALSE(getPhysicsBody(balls[1].get())->isEnabled());
    ASSERT_TRUE(spawned);
    EXPECT_EQ(getPhysicsBody(spawned.get())->getWorld(),
              nullptr);  // its scene was replaced in the same frame
    EXPECT_EQ(Director::get().getRunningScene(), next);
    EXPECT_EQ(keepWorld->getBodyCount(), 0u);  // every body left with the old scene
    frames(5);
}

// The same mutations while the old scene keeps running: their effects on the bodies after the step.
TEST_F(PhysicsTest, MutationsFromCallbacksTakeEffectAfterTheStep) {
    startWorld(Vec2(0, -500));
    PhysicsBody* floorBody = PhysicsBody::createBox(Size(600, 20));
    floorBody->setDynamic(false);
    floorBody->setCollisionBitmask(100);
    floorBody->setContactTestBitmask(kAll);
    place(floorBody, Vec2(300, 100));
    Node* disabled = place(ball(10), Vec2(100, 150));
    getPhysicsBody(disabled)->setCollisionBitmask(2);
    Node* passing = place(ball(10), Vec2(200, 150));
    getPhysicsBody(passing)->setCollisionBitmask(3);
    Node* spawned = nullptr;
    auto* l = PhysicsContactListener::create();
    l->onContactBegin = [&](PhysicsContact& c) {
        PhysicsBody* b = c.getBodyA()->getCollisionBitmask() == 100 ? c.getBodyB() : c.getBodyA();
        if (b->getCollisionBitmask() == 2) b->setEnabled(false);
        if (b->getCollisionBitmask() == 3) b->setCollisionBitmask(0);
        if (!spawned) spawned = place(PhysicsBody::createCircle(5), Vec2(50, 400));
        return true;
    };
    world->addContactListener(l);
    frames(60);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(getPhysicsBody(spawned)->getWorld(), world);
    EXPECT_LT(spawned->getPositionY(), 400.0f);
    const float stoppedAt = disabled->getPositionY();
    EXPECT_GT(stoppedAt, 100.0f);
    EXPECT_LT(passing->getPositionY(), 80.0f);  // its new mask lets it through the floor
    frames(30);
    EXPECT_EQ(disabled->getPositionY(), stoppedAt);  // off: it stays where it was switched off
    EXPECT_NE(getPhysicsBody(disabled), nullptr);    // and keeps its body
}

// Pre-solve's false skips the solve of that step: a ball refused at every step falls through the floor,
// its twin that is accepted rests on it.
TEST_F(PhysicsTest, PreSolveRefusalSkipsTheSolve) {
    startWorld(Vec2(0, -500));
    PhysicsBody* floor = PhysicsBody::createBox(Size(400, 20));
    floor->setDynamic(false);
    floor->setCollisionBitmask(100);
    floor->setContactTestBitmask(kAll);
    place(floor, Vec2(200, 100));
    Node* balls[2];
    for (int k = 0; k < 2; ++k) {
        PhysicsBody* b = PhysicsBody::createCircle(10);
        b->setCollisionBitmask(uint32_t(k + 1));
        b->setContactTestBitmask(kAll);
        balls[k] = place(b, Vec2(100.0f + 200.0f * float(k), 150));
    }
    int begins = 0;
    auto* l = PhysicsContactListener::create();
    l->onContactBegin = [&](PhysicsContact&) { return ++begins > 0; };
    l->onContactPreSolve = [](PhysicsContact& c) { return pair(c) != "1-100"; };
    world->addContactListener(l);
    frames(90);
    EXPECT_GE(begins, 2);  // both began (the accepted one bounces a little)
    EXPECT_LT(balls[0]->getPositionY(), 80.0f);
    EXPECT_GT(balls[1]->getPositionY(), 115.0f);
}

// A listener registered with an owner node hears nothing once that node has left the scene.
TEST_F(PhysicsTest, ListenerOfAnOwnerHearsNothingAfterItLeaves) {
    startWorld(Vec2(0, -500));
    Node* layer = Layer::create();
    scene->addChild(layer);
    auto* l = PhysicsContactListener::create();
    int begins = 0;
    l->onContactBegin = [&](PhysicsContact&) { return ++begins > 0; };
    world->addContactListener(l, layer);
    Node* floor = placeStaticBox(Size(600, 20), Vec2(300, 100));
    getPhysicsBody(floor)->setContactTestBitmask(kAll);
    for (float x : {100.0f, 300.0f}) {
        PhysicsBody* b = PhysicsBody::createCircle(10);
        b->setContactTestBitmask(kAll);
        place(b, Vec2(x, x == 100.0f ? 150.0f : 400.0f));
    }
    frames(30);
    EXPECT_EQ(begins, 1);  // the first ball landed
    layer->removeFromParent();
    frames(60);
    EXPECT_EQ(begins, 1);  // the second one lands unheard
}
