#pragma once
// A fresh engine for one test: the director reset, the asset search path set to the test's own fixtures,
// a running scene, an empty recent log, and frame stepping at the fixed 1/60 s. Header-only: a test using it
// links eng_core and eng_files itself.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/files/files.h"

namespace testing_support {

class SceneFixture : public ::testing::Test {
  protected:
    explicit SceneFixture(std::string fixtures) : _fixtures(std::move(fixtures)) {}

    void SetUp() override {
        eng::Director::get().reset();
        eng::Files::get().reset();
        eng::Files::get().setSearchPaths({_fixtures});
        scene = eng::Scene::create();
        eng::Director::get().runWithScene(scene);
        eng::clearRecentLogLines();
    }
    void TearDown() override {
        eng::Director::get().reset();
        eng::Files::get().reset();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::get().step(1.0 / 60.0);
    }

    eng::Scene* scene = nullptr;

  private:
    std::string _fixtures;
};

}  // namespace testing_support
