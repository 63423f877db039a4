#include "game/app/AppDelegate.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/app/glview.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/render/picture_cache.h"
#include "engine/store/store.h"
#include "game/app/CharacterSkeleCache.h"
#include "game/app/Globals.h"
#include "game/app/LevelRegistry.h"
#include "game/app/SceneTable.h"
#include "game/navigation/OWBLoadingScreen.h"
#include "game/platform/Zorbix.h"
#include "game/shared/ScreenHelpers.h"

namespace {

// The one delegate of the run; storing a new one deletes the one before.
std::unique_ptr<AppDelegate> g_delegate;

std::string numbered(const char* pattern, int n) {
    return pattern + std::to_string(n);
}

}  // namespace

void AppDelegate::createDelegate() {
    ENG_LOGD("main", "appInit: starting the fairground");
    Zorbix::registerNatives();
    // The new delegate registers itself as the application before the old one is deleted.
    g_delegate.reset(new AppDelegate());
}

void AppDelegate::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    eng::GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The first scene's art decodes on the picture workers while the rest of the launch runs.
    eng::PictureCache::get().prefetch(OWBLoadingScreen::ownPictures());
    eng::Director& director = eng::Director::get();
    if (!eng::GLView::getCurrent()) eng::GLView::setCurrent(eng::GLView::create("quillomar"));
    eng::GLView* view = eng::GLView::getCurrent();
    director.setDisplayStats(false);

    // The screen height in pixels, read before the design resolution is set. The director reports the
    // design size as the window size, so the pixels come from the view's frame.
    Device_Resosultion_Height = view->getFrameSize().height;

    director.setAnimationInterval(1.0 / 60.0);
    view->setDesignResolutionSize(1024.0f, 768.0f, eng::ResolutionPolicy::StretchToFill);

    eng::Audio& audio = eng::Audio::get();
    audio.playBackgroundMusic("BG_Sound.mp3", true);
    audio.setBackgroundMusicVolume(0.2f);

    I5Width = 130;
    isIphon5 = isWideScreenFrame(view->getFrameSize());

    fillCharacterSkeleCache();

    if (!eng::KeyValueStore::get().getBoolForKey("isFirst", false)) writeFirstRunDefaults();
    loadStoredProgress();

    for (const char* effect :
         {"sound_1.mp3", "sound_2.mp3", "sound_3.mp3", "sound_4.mp3", "CandyMachine.mp3"})
        audio.preloadEffect(effect);

    ENG_LOGI("main", "first scene: %s", firstSceneName());
    director.runWithScene(createFirstScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Audio::get().pauseBackgroundMusic();
    eng::Audio::get().pauseAllEffects();
    eng::Director::get().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Audio::get().resumeBackgroundMusic();
    eng::Audio::get().resumeAllEffects();
    eng::Director::get().startAnimation();
}

void AppDelegate::openGame(int number) {
    if (number >= 1 && number <= MaxLevel) which_level = number;
    if (eng::Scene* scene = createLevelScene(number)) eng::Director::get().replaceScene(scene);
}

bool AppDelegate::openScene(const std::string& name, std::string& error) {
    if (openSceneClass(name)) return true;
    error = "no scene class named '" + name + "'; known: " + sceneClassNames();
    return false;
}

bool AppDelegate::setGlobal(const std::string& name, int index, const std::string& value,
                            std::string& error) {
    return setGlobalByName(name, index, value, error);
}

void AppDelegate::fillDumpGlobals(nlohmann::json& globals) {
    dumpGlobals(globals);
    globals["firstScene"] = firstSceneName();
}

void AppDelegate::GetBannerHeight(eng::Node* node) {
    if (!node || node->getScaleY() != 1.0f) return;
    node->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    const int banner = Zorbix::getBannerHeight();
    // Only a banner that is really on screen and shorter than it makes room: anything else (no banner yet,
    // an unknown screen height, a nonsense answer) would flip or flatten the layer.
    if (banner <= 0 || !(static_cast<float>(banner) < Device_Resosultion_Height)) return;
    node->setScaleY(node->getScaleY() - static_cast<float>(banner) / Device_Resosultion_Height);
}

bool AppDelegate::isWideScreenFrame(const eng::Size& framePixels) {
    static const eng::Size kFourByThree[] = {{1024, 768},  {768, 1024},  {2224, 1668},
                                             {1668, 2224}, {2048, 1536}, {1536, 2048}};
    for (const eng::Size& s : kFourByThree)
        if (framePixels == s) return false;
    return true;
}

// The app always opens on the first loading screen.
eng::Scene* AppDelegate::createFirstScene() {
    return OWBLoadingScreen::createScene();
}

const char* AppDelegate::firstSceneName() {
    return "OWBLoadingScreen";
}

void AppDelegate::writeFirstRunDefaults() {
    storeBool("First_Time_Use", false);
    for (int n = 1; n <= 2; ++n) storeInteger(numbered("islevel", n), 1);
    for (int n = 3; n <= 15; ++n) storeInteger(numbered("islevel", n), 0);
    for (int n = 1; n <= 4; ++n) storeBool(numbered("FoodItemUnlock", n), false);
    storeInteger("TotalCoin", 0);
    storeBool("isFirst", true);
    for (int n = 1; n <= 15; ++n) storeBool(numbered("isOpenRate", n), false);
}

void AppDelegate::loadStoredProgress() {
    const eng::KeyValueStore& store = eng::KeyValueStore::get();
    for (int n = 1; n <= 15; ++n) islevelOpen[n] = store.getIntegerForKey(numbered("islevel", n), 0);
    for (int n = 1; n <= 4; ++n)
        FoodItemUnlock[n] = store.getBoolForKey(numbered("FoodItemUnlock", n), false);
    TotalCoin = store.getIntegerForKey("TotalCoin", TotalCoin);
}
