#pragma once
// The one environment of the game tests: every engine singleton and cache and the game's globals put back
// as at a process start (resetProcess), the platform's start-up of the game (launchGame), the queries of what
// the game did (sounds, Java calls, message boxes, log lines, nodes), and the fixtures built on them:
//   GameTest          a fresh process on a temporary data folder, with the test driver and the queries
//   NavigationTest    GameTest with today set (1 January 2027) and the start-up skeletons loaded
//   SharedLayersTest  GameTest running a stand-in booth (BoothStandIn) under the shared layers
//   BoothTest         GameTest with the game launched, a booth opened by its number and paid as a child pays
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// What the game tests use of the engine and the game, included once here.
#include "engine/app/application.h"
#include "engine/app/driver.h"
#include "engine/app/glview.h"
#include "engine/app/java_side.h"
#include "engine/audio/audio.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/files/files.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/message_box.h"
#include "engine/store/store.h"
#include "game/app/CharacterSkeleCache.h"
#include "game/app/Globals.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinCount.h"
#include "tests/support/temp_dir.h"

class RZ_Setting_Panel;

namespace game_test {

// The project's assets folder.
std::string assetsFolder();

// Everything as at a process start, with the store on `dataFolder`: the director (scene stack, scheduler,
// actions, input, automatic-release pool), the asset search path (the project's assets) and writable folder,
// the picture, font and bitmap-font caches, the calendar (no fixed day), the shared random source, the store,
// the audio and its log, the Java bridge and its calls, the natives, the GL view, message boxes, the recent
// log lines, the game's globals (coin counting included) and the reward listener slot. Log lines stop going
// to stderr.
void resetProcess(const std::string& dataFolder, float frameWidth = 1280.0f, float frameHeight = 720.0f);
// Empties all of it again at the end of a test; log lines go to stderr again.
void endProcess();
// The platform's start-up of the game: app-init, GL attributes, launch step. False when a step failed.
bool launchGame();

// ---- What the game did ----

// How often an effect of that file was started (audio log), and the frame of its last start (0: never).
int effectPlays(const std::string& file);
uint64_t lastEffectFrame(const std::string& file);
// How often the audio log holds that operation ("pauseAllEffects", "setEffectsVolume", ...).
int audioCalls(const std::string& operation);
// The Java methods called (found or not), in order; how often one was called; its last call's arguments.
std::vector<std::string> javaMethods();
int javaCalls(const std::string& method);
std::vector<std::string> lastJavaArgs(const std::string& method);
// The advertising SDK's bridge answers `answer` to its String method `method`.
void answerJava(const std::string& method, const std::string& answer);
// Message boxes shown, as "title: text".
std::vector<std::string> messageBoxes();
// Recent log lines that contain `text`.
int logLinesWith(const std::string& text);
// Forgets the audio log, the Java calls and the recent log lines.
void clearRecords();

// ---- The running game ----

// The scene stack, bottom to top, and its depth; the top scene's name ("" when empty).
size_t stackDepth();
std::string topSceneName();
// The frame count of the director.
uint64_t frameNow();
// The first child of class T of the running scene (the scene's own layer), or nullptr.
template <class T>
T* topLayer() {
    eng::Scene* scene = eng::Director::get().getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (T* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}
// Visible nodes of the running scene showing that picture, front-most first.
std::vector<eng::Node*> nodesShowing(const std::string& picture);
// The integer the store holds (0 when none); the stored balance (-999999 when none); both kinds of balance
// (the global and the store) set to `coins`.
int storedInt(const std::string& key);
int storedBalance();
void setBalance(int coins);

// A fresh process on a temporary data folder for each test, with the test driver.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override { freshProcess(); }
    void TearDown() override { endProcess(); }

    // Everything as at a process start, on the same data folder.
    void freshProcess(float frameWidth = 1280.0f, float frameHeight = 720.0f) {
        resetProcess(_data.path(), frameWidth, frameHeight);
    }
    // The platform's start-up of the game.
    void launch() { ASSERT_TRUE(launchGame()); }
    // The next start of the app on the same data folder, then its launch.
    void restartProcess(float frameWidth = 1280.0f, float frameHeight = 720.0f) {
        freshProcess(frameWidth, frameHeight);
        launch();
    }

    // Steps n frames, or round(s * 60) frames, through the driver.
    void frames(int n) { driver.frames(n); }
    void seconds(double s) { driver.seconds(s); }
    // Runs a new scene as the first one.
    static void run(eng::Scene* scene) { eng::Director::get().runWithScene(scene); }
    template <class T>
    static T* top() {
        return topLayer<T>();
    }

    static eng::KeyValueStore& store() { return eng::KeyValueStore::get(); }
    const testing_support::TempDir& dataFolder() const { return _data; }

    // The queries above, by their short names inside the tests.
    static int effectPlays(const std::string& file) { return game_test::effectPlays(file); }
    static uint64_t lastEffectFrame(const std::string& file) { return game_test::lastEffectFrame(file); }
    static int audioCalls(const std::string& operation) { return game_test::audioCalls(operation); }
    static std::vector<std::string> javaMethods() { return game_test::javaMethods(); }
    static int javaCalls(const std::string& method) { return game_test::javaCalls(method); }
    static std::vector<std::string> lastJavaArgs(const std::string& method) {
        return game_test::lastJavaArgs(method);
    }
    static void answer(const std::string& method, const std::string& text) { answerJava(method, text); }
    static int logLinesWith(const std::string& text) { return game_test::logLinesWith(text); }
    static void clearRecords() { game_test::clearRecords(); }
    static size_t stackDepth() { return game_test::stackDepth(); }
    static std::string topSceneName() { return game_test::topSceneName(); }
    static uint64_t frameNow() { return game_test::frameNow(); }
    static int storedInt(const std::string& key) { return game_test::storedInt(key); }
    static int storedBalance() { return game_test::storedBalance(); }
    static void setBalance(int coins) { game_test::setBalance(coins); }

    eng::TestDriver driver;

  private:
    testing_support::TempDir _data;
};

// 1 January 2027, the day NavigationTest sets unless a test sets another.
inline constexpr eng::Date kToday{2027, 1, 1};

// The navigation screens' tests: today fixed and the start-up skeletons loaded (what the launch leaves).
class NavigationTest : public GameTest {
  protected:
    void SetUp() override;
};

// A booth as the shared layers see it: a layer that counts the frames it is live and the touches that reach
// it (its listener sits at the bottom of the scene and does not swallow).
class BoothStandIn : public eng::Layer {
  public:
    bool init() override;
    ~BoothStandIn() override { ++destroyed; }
    void update(float) override { ++liveFrames; }

    // Stand-in booths destroyed so far (the release of covered games).
    static inline int destroyed = 0;
    int liveFrames = 0;
    int touches = 0;
};

// The shared layers' tests: a stand-in booth runs as the first scene.
class SharedLayersTest : public GameTest {
  protected:
    // Runs a stand-in booth as the first scene and steps one frame; returns its layer.
    BoothStandIn* runBooth();

    BoothStandIn* booth = nullptr;
};

// The booth games' tests: the game launched as the platform does (so I5Width and the wide-screen profile are
// as in play), a stored balance, a booth opened through the game registry and paid through the real
// insert-coin scene.
class BoothTest : public GameTest {
  protected:
    // Launches the game, stores `coins`, opens game `number` in place of every scene and steps one frame;
    // the booth's layer (nullptr when the game does not open as T).
    template <class T>
    T* openBooth(int number, int coins) {
        launch();
        setBalance(coins);
        openGameNow(number);
        return top<T>();
    }
    // Taps the coin box, drags the insert-coin scene's five coins into its slot and steps until the booth's
    // countdown has started ("3.mp3"); the frame of the countdown's start (0 when it never came).
    uint64_t payAndStartCountdown(const eng::Node* coinBox);
    // Taps the coin box and steps until the insert-coin scene has popped back to the booth; the frame of the
    // pop (0 when it never came).
    uint64_t payAtCoinBox(const eng::Node* coinBox);
    // With the insert-coin scene on top and its plate coins showing, drags the five coins into its slot and
    // steps until it has popped back to the booth; the frame of the pop (0 when it never came).
    uint64_t insertCoins();
    // Steps until frame `frame` has run (nothing when it has already).
    void toFrame(uint64_t frame);
    // Leaves the booth as a child does: a tap on its settings panel's next sprite, or on its menu sprite and
    // then on the quit popup's Yes, each followed by 0.5 s (both sprites answer 0.4 s after the tap); the top
    // scene's name then ("" when the quit popup never came).
    std::string leaveBooth(const RZ_Setting_Panel* settings, bool throughQuitPopup);

  private:
    void openGameNow(int number);
};

}  // namespace game_test
