#pragma once
// A fresh director per test, a running scene and frame stepping at the fixed 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::get().reset();
        scene = eng::Scene::create();
        eng::Director::get().runWithScene(scene);
    }
    void TearDown() override { eng::Director::get().reset(); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::get().step(1.0 / 60.0);
    }
    static uint64_t frame() { return eng::Director::get().getFrameCount(); }

    eng::Scene* scene = nullptr;
    std::vector<std::string> events;
};
