#pragma once
// A fresh engine for every app test: director, Java side, natives, store, audio and message boxes reset.
#include <gtest/gtest.h>

#include "engine/app/driver.h"
#include "engine/app/java_side.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/message_box.h"
#include "engine/store/store.h"

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll() {
        eng::Director::get().reset();
        eng::JavaBridge::get().reset();
        eng::JavaNatives::get().reset();
        eng::KeyValueStore::get().reset();
        eng::Audio::get().reset();
        eng::clearMessageBoxes();
        eng::clearRecentLogLines();
    }

    // Runs a fresh scene and returns it.
    static eng::Scene* runScene() {
        eng::Scene* scene = eng::Scene::create();
        eng::Director::get().runWithScene(scene);
        return scene;
    }

    eng::TestDriver driver;
};
