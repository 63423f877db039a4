#pragma once
// What the navigation tests share: a fresh game process with today's date set, frame stepping, the layer of
// the running scene by class, the calls the game made into Java, and the scripted answers of the SDK.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/driver.h"
#include "engine/audio/audio.h"
#include "engine/base/clock.h"
#include "engine/core/director.h"
#include "engine/platform/java_bridge.h"
#include "engine/store/store.h"
#include "game/app/CharacterSkeleCache.h"
#include "game/app/Globals.h"
#include "tests/game/support/GameTestEnv.h"

namespace nav_test {

// 1 January 2027 unless a test sets another day.
inline constexpr eng::Date kToday{2027, 1, 1};

class NavigationTest : public game_test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        eng::Calendar::get().setToday(kToday);
        fillCharacterSkeleCache();
    }
    void TearDown() override {
        eng::Calendar::get().clearToday();
        GameTest::TearDown();
    }

    // Steps n frames of 1/60 s.
    void frames(int n) { driver.frames(n); }
    void seconds(double s) { driver.seconds(s); }

    // Runs a new scene as the first one.
    void run(eng::Scene* scene) { eng::Director::get().runWithScene(scene); }

    // The first child of class T of the running scene (the scene's own layer), or nullptr.
    template <class T>
    static T* top() {
        eng::Scene* scene = eng::Director::get().getRunningScene();
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (T* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }

    // The SDK's bridge answers `answer` to a String method.
    static void answer(const std::string& method, const std::string& answerText) {
        eng::JavaBridge::get().registerMethod(
            ZorbixBridgeClassName, method, "()Ljava/lang/String;",
            [answerText](const std::vector<eng::JavaArg>&) { return answerText; });
    }

    // How often the game called a Java method of that name (found or not).
    static int javaCalls(const std::string& method) {
        int n = 0;
        for (const eng::JavaCall& call : eng::JavaBridge::get().calls()) n += call.method == method ? 1 : 0;
        return n;
    }
    // The arguments of the last call of that method ({} when none).
    static std::vector<std::string> lastJavaArgs(const std::string& method) {
        std::vector<std::string> args;
        for (const eng::JavaCall& call : eng::JavaBridge::get().calls())
            if (call.method == method) args = call.args;
        return args;
    }

    // How often an effect of that file was played.
    static int effectPlays(const std::string& file) {
        int n = 0;
        for (const eng::AudioLogEntry& e : eng::Audio::get().log())
            n += e.operation == "playEffect" && e.file == file ? 1 : 0;
        return n;
    }
    static int audioCalls(const std::string& operation) {
        int n = 0;
        for (const eng::AudioLogEntry& e : eng::Audio::get().log()) n += e.operation == operation ? 1 : 0;
        return n;
    }

    static int storedInt(const std::string& key) {
        return eng::KeyValueStore::get().getIntegerForKey(key, 0);
    }

    eng::TestDriver driver;
};

}  // namespace nav_test
