/*
 * Offers the screens short names for calls that end in Java. Sharing, saving, the market page and
 * the exit popup go to the app's activity through callActivity, while the advertisement calls are
 * passed on to Zorbix. The banner methods pair showing one kind with hiding the others, so callers
 * need not track what is on screen.
 */
#include "game/platform/BridgeClass.h"

#include <new>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/platform/java_bridge.h"
#include "game/app/Globals.h"
#include "game/platform/Zorbix.h"

namespace {

const char* const kScreenShot = "ScreenShot.png";

void callActivity(const char* method, const char* signature, const std::vector<eng::JavaArg>& args = {}) {
    eng::JavaBridge::get().callStaticVoid(AppActivityClassName, method, signature, args);
}

}  // namespace

BridgeClass* BridgeClass::getInstance() {
    static BridgeClass* instance = nullptr;
    if (!instance) {
        // If the allocation fails, the pointer stays null and the next call tries again; callers
        // may therefore receive null.
        instance = new (std::nothrow) BridgeClass();
        if (instance) instance->init();
    }
    return instance;
}

void BridgeClass::ShareMyImage() {
    ENG_LOGD("bridge", "share: handing the screenshot to the activity");
    ENG_LOGD("bridge", "share: file %s", kScreenShot);
    callActivity("ShareImageAndroidJNI", "(Ljava/lang/String;)V", {kScreenShot});
}

void BridgeClass::CaptureScreen() {
    ShareMyImage();
}

void BridgeClass::SaveMyImage() {
    ENG_LOGD("bridge", "save: handing the screenshot %s to the activity", kScreenShot);
    callActivity("SaveImageAndroidJNI", "(Ljava/lang/String;)V", {kScreenShot});
}

void BridgeClass::RateGame() {
    callActivity("launchMarket", "()V");
}

void BridgeClass::exitGame() {
    callActivity("popup1", "()V");
}

void BridgeClass::rewardAd() {
    Zorbix::showRewardAds();
}

void BridgeClass::MoreGame() {
    Zorbix::showMoreApps();
}

void BridgeClass::showTopBannerAd() {
    // Both kinds are hidden first, so a banner at the bottom or a rectangle does not stay beside
    // the new one.
    Zorbix::hideBannerAds();
    Zorbix::hideRectangleBanner();
    Zorbix::showBannerAdsTop();
}

void BridgeClass::showAd() {
    Zorbix::hideBannerAds();
    Zorbix::hideRectangleBanner();
    Zorbix::showBannerAdsBottom();
}

void BridgeClass::showBoxAd() {
    Zorbix::showRectangleBanner(Zorbix::Center);
    Zorbix::hideBannerAds();
}

void BridgeClass::hideAd() {
    Zorbix::hideBannerAds();
    Zorbix::hideRectangleBanner();
}

void BridgeClass::admobFullAd() {
    Zorbix::showInterstitialAds();
}

// With a banner of 160, a frame height of 1600 and a window height of 800, 160 * 160 / 1600 is 16,
// and 16 / 800 leaves 0.98. A banner height of 0 gives 1.
float BridgeClass::scaleMyView() {
    const float h = static_cast<float>(Zorbix::getBannerHeight());
    const float frameHeight = eng::Director::get().getFrameSize().height;
    const float winHeight = eng::Director::get().getWinSize().height;
    ENG_LOGD("bridge", "scaleMyView: banner height %d", static_cast<int>(h));
    // Guards both divisions; without a known size the view stays unscaled.
    if (frameHeight <= 0.0f || winHeight <= 0.0f) return 1.0f;
    return 1.0f - (h * h / frameHeight) / winHeight;
}

void BridgeClass::ViewScale() {}

void BridgeClass::scaleAfterAd(bool flag) {
    (void)flag;
}
