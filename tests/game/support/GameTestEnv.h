#pragma once
// A fresh engine for game tests: director, store (on a temporary folder), files (the project's assets),
// audio, Java bridge and natives, globals, all as at a process start. launch() starts the game the way the
// platform does; restartProcess() simulates the next start of the app on the same data folder.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/application.h"
#include "engine/app/glview.h"
#include "engine/app/java_side.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/director.h"
#include "engine/files/files.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/message_box.h"
#include "engine/store/store.h"
#include "game/app/Globals.h"
#include "game/platform/Zorbix.h"
#include "tests/support/temp_dir.h"

namespace game_test {

// The project's assets folder, found from this header's own path.
inline std::string assetsFolder() {
    std::string path = __FILE__;
    const std::string tail = "tests/game/support/GameTestEnv.h";
    if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
        return path.substr(0, path.size() - tail.size()) + "assets";
    return "assets";
}

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        freshProcess();
    }
    void TearDown() override {
        eng::Director::get().reset();
        eng::JavaBridge::get().reset();
        eng::JavaNatives::get().reset();
        eng::KeyValueStore::get().reset();
        eng::GLView::setCurrent(nullptr);
        eng::Audio::get().reset();
        resetGlobals();
        Zorbix::removeZorbixRewardListener();
        eng::Files::get().reset();
        eng::setLogToStderr(true);
    }

    // Everything as at a process start, on the same data folder.
    void freshProcess(float frameWidth = 1280.0f, float frameHeight = 720.0f) {
        eng::Director::get().reset();
        eng::Director::get().setFrameSize(frameWidth, frameHeight);
        eng::GLView::setCurrent(nullptr);
        eng::Audio::get().reset();
        eng::JavaBridge::get().reset();
        eng::JavaNatives::get().reset();
        eng::Random::get().reset();
        eng::clearMessageBoxes();
        eng::clearRecentLogLines();
        eng::Files::get().reset();
        eng::Files::get().setSearchPaths({assetsFolder()});
        eng::Files::get().setWritablePath(_data.path());
        eng::KeyValueStore::get().reset();
        eng::KeyValueStore::get().open(_data.path());
        resetGlobals();
        // A new process starts with no rewarded-video listener; a test's stack listener must not outlive it.
        Zorbix::removeZorbixRewardListener();
    }

    // The platform's start-up: app-init, GL attributes, launch step.
    void launch() {
        appInit();
        eng::Application* app = eng::Application::getInstance();
        ASSERT_NE(app, nullptr);
        app->initGLContextAttrs();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }

    // The next start of the app on the same data folder, then its launch.
    void restartProcess(float frameWidth = 1280.0f, float frameHeight = 720.0f) {
        freshProcess(frameWidth, frameHeight);
        launch();
    }

    static eng::KeyValueStore& store() { return eng::KeyValueStore::get(); }
    const testing_support::TempDir& dataFolder() const { return _data; }

  private:
    testing_support::TempDir _data;
};

}  // namespace game_test
