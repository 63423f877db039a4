/*
 * Puts the engine's process-wide singletons and the game's globals into a known state around a
 * test, starts the game, and reads back what it did. A reset empties everything first and then
 * sets frame size, search path, writable folder and store, so a launch or a hand-built scene has
 * to come after it. The query functions keep no state of their own: they walk the records held by
 * the audio, Java bridge, message box and log modules. The fixture methods drive the running scene
 * by taps and stepped frames, and learn how far it got from the scene stack and the audio log.
 */
#include "tests/game/support/GameTestEnv.h"

#include "engine/app/application.h"
#include "engine/app/glview.h"
#include "engine/app/java_side.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/input.h"
#include "engine/files/files.h"
#include "engine/media/bmfont.h"
#include "engine/media/sprite.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/message_box.h"
#include "engine/render/fonts.h"
#include "engine/render/picture_cache.h"
#include "game/app/CharacterSkeleCache.h"
#include "game/app/LevelRegistry.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/Exit_PopUp_Ad_View.h"
#include "game/shared/GB2ShapeCache.h"
#include "game/shared/PhysicsShapeCache.h"
#include "game/shared/RZ_Setting_Panel.h"

namespace game_test {

std::string assetsFolder() {
    return FG_ASSETS_DIR;
}

namespace {

// What every reset and the end of a test share: the engine's singletons and caches emptied.
void emptyEngine() {
    eng::Director::get().reset();
    eng::GLView::setCurrent(nullptr);
    eng::Audio::get().reset();
    eng::JavaBridge::get().reset();
    eng::JavaNatives::get().reset();
    eng::Random::get().reset();
    eng::Calendar::get().clearToday();
    eng::clearMessageBoxes();
    eng::KeyValueStore::get().reset();
    eng::Files::get().reset();
    eng::PictureCache::get().reset();
    eng::FontCache::get().reset();
    eng::resetBMFonts();
    resetGlobals();
    PhysicsShapeCache::getInstance()->removeAllShapes();
    gbox2d::GB2ShapeCache::getInstance()->reset();
    // A new process starts with no rewarded-video listener; a test's stack listener must not outlive it.
    Zorbix::removeZorbixRewardListener();
    // Comes last so that lines logged by the resets above do not count in the next test's
    // logLinesWith.
    eng::clearRecentLogLines();
}

}  // namespace

void resetProcess(const std::string& dataFolder, float frameWidth, float frameHeight) {
    // Silenced before the emptying, while endProcess turns it on again after its own, so what the
    // resets log stays off stderr both times.
    eng::setLogToStderr(false);
    emptyEngine();
    // These settings live in the same singletons that emptyEngine resets, so setting them before
    // that call would lose them.
    eng::Director::get().setFrameSize(frameWidth, frameHeight);
    eng::Files::get().setSearchPaths({assetsFolder()});
    eng::Files::get().setWritablePath(dataFolder);
    eng::KeyValueStore::get().open(dataFolder);
}

void endProcess() {
    emptyEngine();
    eng::setLogToStderr(true);
}

bool launchGame() {
    appInit();
    // Asked for after appInit has run; without an instance the launch ends here as failed, before
    // anything is called on it.
    eng::Application* app = eng::Application::getInstance();
    if (!app) return false;
    app->initGLContextAttrs();
    return app->applicationDidFinishLaunching();
}

// The file must match the logged name exactly, folder included; a part of the name does not count.
int effectPlays(const std::string& file) {
    int n = 0;
    for (const eng::AudioLogEntry& e : eng::Audio::get().log())
        n += e.operation == "playEffect" && e.file == file ? 1 : 0;
    return n;
}

uint64_t lastEffectFrame(const std::string& file) {
    // The walk goes on to the end of the log, so a later start overwrites an earlier one: starts
    // at frames 5 and 90 give 90.
    uint64_t frame = 0;
    for (const eng::AudioLogEntry& e : eng::Audio::get().log())
        if (e.operation == "playEffect" && e.file == file) frame = e.frame;
    return frame;
}

int audioCalls(const std::string& operation) {
    int n = 0;
    for (const eng::AudioLogEntry& e : eng::Audio::get().log()) n += e.operation == operation ? 1 : 0;
    return n;
}

std::vector<std::string> javaMethods() {
    std::vector<std::string> out;
    for (const eng::JavaCall& c : eng::JavaBridge::get().calls()) out.push_back(c.method);
    return out;
}

int javaCalls(const std::string& method) {
    int n = 0;
    for (const eng::JavaCall& c : eng::JavaBridge::get().calls()) n += c.method == method ? 1 : 0;
    return n;
}

// An empty result means either no such call or a last call without arguments; javaCalls tells the
// two apart.
std::vector<std::string> lastJavaArgs(const std::string& method) {
    std::vector<std::string> args;
    for (const eng::JavaCall& c : eng::JavaBridge::get().calls())
        if (c.method == method) args = c.args;
    return args;
}

void answerJava(const std::string& method, const std::string& answer) {
    // The signature is the JNI form of a method that takes nothing and returns a String. The
    // lambda holds its own copy of the answer because it is called after this function has
    // returned.
    eng::JavaBridge::get().registerMethod(ZorbixBridgeClassName, method, "()Ljava/lang/String;",
                                          [answer](const std::vector<eng::JavaArg>&) { return answer; });
}

std::vector<std::string> messageBoxes() {
    std::vector<std::string> out;
    for (const eng::MessageBoxRecord& m : eng::messageBoxes()) out.push_back(m.title + ": " + m.text);
    return out;
}

// Counts lines, not occurrences: a line holding the text twice adds 1.
int logLinesWith(const std::string& text) {
    int n = 0;
    for (const std::string& line : eng::recentLogLines()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// Message boxes are kept, so messageBoxes still lists those shown since the last reset.
void clearRecords() {
    eng::Audio::get().clearLog();
    eng::JavaBridge::get().clearCalls();
    eng::clearRecentLogLines();
}

size_t stackDepth() {
    return eng::Director::get().getSceneStack().size();
}

std::string topSceneName() {
    const std::vector<std::string> names = eng::Director::get().getSceneStackNames();
    return names.empty() ? "" : names.back();
}

uint64_t frameNow() {
    return eng::Director::get().getFrameCount();
}

std::vector<eng::Node*> nodesShowing(const std::string& picture) {
    eng::TestDriver driver;
    std::vector<eng::Node*> out;
    for (eng::Node* n : driver.findByPicture(picture))
        if (n->isVisible()) out.push_back(n);
    return out;
}

int storedInt(const std::string& key) {
    return eng::KeyValueStore::get().getIntegerForKey(key, 0);
}

int storedBalance() {
    // The odd default keeps a stored balance of 0 apart from no balance, which storedInt cannot
    // do.
    return eng::KeyValueStore::get().getIntegerForKey("TotalCoin", -999999);
}

void setBalance(int coins) {
    TotalCoin = coins;
    eng::KeyValueStore::get().setIntegerForKey("TotalCoin", coins);
    eng::KeyValueStore::get().flush();
}

void NavigationTest::SetUp() {
    // Has to run first: its reset clears the calendar's fixed day, so a day set earlier would be
    // gone.
    GameTest::SetUp();
    eng::Calendar::get().setToday(kToday);
    fillCharacterSkeleCache();
}

bool BoothStandIn::init() {
    if (!Layer::init()) return false;
    scheduleUpdate();
    eng::TouchListener* listener = eng::TouchListener::create();
    listener->onBegan = [this](eng::Touch*) {
        ++touches;
        return true;
    };
    addTouchListener(listener);
    return true;
}

// One frame has already been stepped on return, so a test that counts frames should compare with
// the value of liveFrames read after this call. The scene holds the layer; booth is a plain
// pointer that must not be used once the scene is destroyed.
BoothStandIn* SharedLayersTest::runBooth() {
    eng::Scene* scene = eng::Scene::create();
    booth = eng::create<BoothStandIn>();
    scene->addChild(booth, 0);
    eng::Director::get().runWithScene(scene);
    driver.frames(1);
    return booth;
}

void BoothTest::openGameNow(int number) {
    // Leaves the booth as the one scene on the stack, which insertCoins relies on when it takes a
    // depth of 1 for "back in the booth".
    eng::Director::get().replaceStack(createLevelScene(number));
    driver.frames(1);
}

void BoothTest::toFrame(uint64_t frame) {
    // Frame counts are unsigned, so the comparison guards the subtraction: at frame 100 a target
    // of 130 steps 30 frames, while at frame 130 a target of 100 would wrap around.
    if (frame > frameNow()) driver.frames(int64_t(frame - frameNow()));
}

std::string BoothTest::leaveBooth(const RZ_Setting_Panel* settings, bool throughQuitPopup) {
    if (!settings) return "";
    driver.tapNode(throughQuitPopup ? settings->menuSprite : settings->nextSprite);
    driver.seconds(0.5);
    if (throughQuitPopup) {
        Exit_PopUp_Ad_View* popup = topLayer<Exit_PopUp_Ad_View>();
        if (!popup) return "";
        driver.tapNode(popup->getYesButton());
        driver.seconds(0.5);
    }
    return topSceneName();
}

uint64_t BoothTest::payAtCoinBox(const eng::Node* coinBox) {
    // insertCoins looks for its layer once and gives up with 0 when it is not there, so the
    // waiting has to be done here.
    driver.tapNode(coinBox);
    // The push and its fade, then the two seconds before the plate coins show.
    driver.seconds(3.2);
    return insertCoins();
}

uint64_t BoothTest::insertCoins() {
    CoinPut_View* view = topLayer<CoinPut_View>();
    if (!view) return 0;
    const eng::Vec2 slot = eng::TestDriver::worldCentre(view->getSlotTarget());
    // The touch ends kDragLift below the slot's centre, not on it: for a centre at y 300 and a
    // lift of 40 that is y 260.
    const eng::Vec2 finger(slot.x, slot.y - CoinPut_View::kDragLift);
    // Plate coins are numbered from 1. Each drag is released before the next begins, so the same
    // touch id 0 serves for every coin.
    for (int k = 1; k <= CoinPut_View::kCoinsToInsert; ++k) {
        const eng::Vec2 start = eng::TestDriver::worldCentre(view->getPlateCoin(k));
        driver.touchDown(0, start);
        driver.touchMove(0, eng::Vec2(start.x, start.y + 2));
        driver.touchMove(0, finger);
        driver.touchUp(0, finger);
    }
    // Waits at most 600 frames, 10 seconds at 60 a second. A stack still deeper than 1 after that
    // gives 0.
    for (int i = 0; i < 600 && stackDepth() > 1; ++i) driver.frames(1);
    return stackDepth() == 1 ? frameNow() : 0;
}

uint64_t BoothTest::payAndStartCountdown(const eng::Node* coinBox) {
    if (!payAtCoinBox(coinBox)) return 0;
    // Searches the whole audio log, so a "3.mp3" left from an earlier round would end the wait at
    // once with the old frame; clearRecords before paying again avoids that.
    for (int i = 0; i < 600 && !lastEffectFrame("3.mp3"); ++i) driver.frames(1);
    return lastEffectFrame("3.mp3");
}

}  // namespace game_test
