#pragma once
// A running scene with a small asset folder of picture sizes, touches through the real dispatcher, and a
// listener behind everything that records the touches nobody in front swallowed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/files/files.h"
#include "engine/render/picture_cache.h"
#include "tests/support/temp_dir.h"

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::get().reset();
        eng::Files::get().reset();
        assets.write("picture_sizes.json",
                     R"({"button.png": [100, 50], "button pressed.png": [100, 50], "button off.png": [90, 40],
                         "slot.png": [100, 80], "item.png": [60, 60], "item on.png": [60, 60],
                         "blocker.png": [1024, 768], "bigger.png": [200, 120]})");
        eng::Files::get().addSearchPath(assets.path());
        eng::PictureCache::get().reset();
        scene = eng::Scene::create();
        eng::Director::get().runWithScene(scene);
        // Behind everything: claims every touch without swallowing and records its begins.
        auto* back = eng::Node::create();
        scene->addChild(back, -1000);
        auto* l = eng::TouchListener::create();
        l->onBegan = [this](eng::Touch*) {
            ++reachedBehind;
            return true;
        };
        back->addTouchListener(l);
    }
    void TearDown() override {
        eng::Director::get().reset();
        eng::Files::get().reset();
        eng::PictureCache::get().reset();
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::get().step(1.0 / 60.0);
    }
    static eng::InputDispatcher& input() { return eng::Director::get().getInput(); }
    // The world point at the centre of a node's content box.
    static eng::Vec2 centreOf(const eng::Node* n) {
        const eng::Size& s = n->getContentSize();
        return n->convertToWorldSpace(eng::Vec2(s.width * 0.5f, s.height * 0.5f));
    }
    static void down(eng::Vec2 p, int id = 0) {
        input().touchDown(id, p);
        frames(1);
    }
    static void move(eng::Vec2 p, int id = 0) {
        input().touchMove(id, p);
        frames(1);
    }
    static void up(eng::Vec2 p, int id = 0) {
        input().touchUp(id, p);
        frames(1);
    }
    static void tap(eng::Vec2 p) {
        down(p);
        up(p);
    }

    testing_support::TempDir assets;
    eng::Scene* scene = nullptr;
    int reachedBehind = 0;
    std::vector<std::string> events;
};
