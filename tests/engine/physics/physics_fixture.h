#pragma once
// A fresh director with a running physics scene, bodies on plain nodes, frame stepping at 1/60 s and a
// contact log ("begin 1-20": the two bodies' collision bitmasks, smaller first).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override { eng::Director::get().reset(); }
    void TearDown() override { eng::Director::get().reset(); }

    // Runs a new physics scene with this gravity (design units / s^2).
    void startWorld(const eng::Vec2& gravity) {
        scene = eng::PhysicsWorld::createScene(gravity);
        world = eng::PhysicsWorld::of(scene);
        eng::Director::get().runWithScene(scene);
    }

    // A plain node at `position` carrying `body`, added to `parent` (the scene by default).
    eng::Node* place(eng::PhysicsBody* body, const eng::Vec2& position, eng::Node* parent = nullptr) {
        eng::Node* node = eng::Node::create();
        node->setPosition(position);
        eng::setPhysicsBody(node, body);
        (parent ? parent : scene)->addChild(node);
        return node;
    }

    // A non-dynamic box, e.g. a floor.
    eng::Node* placeStaticBox(const eng::Size& size, const eng::Vec2& position, eng::Node* parent = nullptr) {
        eng::PhysicsBody* body = eng::PhysicsBody::createBox(size);
        body->setDynamic(false);
        return place(body, position, parent);
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::get().step(1.0 / 60.0);
    }

    static std::string pair(const eng::PhysicsContact& c) {
        const uint32_t a = c.getBodyA()->getCollisionBitmask(), b = c.getBodyB()->getCollisionBitmask();
        return std::to_string(std::min(a, b)) + "-" + std::to_string(std::max(a, b));
    }

    // A listener that logs every callback; begin answers `beginAnswer`.
    eng::PhysicsContactListener* logContacts(bool beginAnswer) {
        auto* l = eng::PhysicsContactListener::create();
        l->onContactBegin = [this, beginAnswer](eng::PhysicsContact& c) {
            events.push_back("begin " + pair(c));
            return beginAnswer;
        };
        l->onContactPreSolve = [this](eng::PhysicsContact&) {
            ++preSolves;
            return true;
        };
        l->onContactPostSolve = [this](eng::PhysicsContact&) { ++postSolves; };
        l->onContactSeparate = [this](eng::PhysicsContact& c) { events.push_back("separate " + pair(c)); };
        world->addContactListener(l);
        return l;
    }

    eng::Scene* scene = nullptr;
    eng::PhysicsWorld* world = nullptr;
    std::vector<std::string> events;
    int preSolves = 0;
    int postSolves = 0;
};
