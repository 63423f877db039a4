/*
 * Connects the game with the advertisement SDK's Java class in both directions. Outgoing calls go
 * through callVoid, askYes or the string call in getBannerHeight(), and a call without an answer
 * counts as "no" or 0. Incoming reward events arrive in the extern "C" functions, which
 * registerNatives() makes known to the bridge, and forwardToListener() hands them to the one
 * registered listener. That listener slot is the only state kept here, and a lock guards it.
 */
#include "game/platform/Zorbix.h"

#include <cctype>
#include <climits>
#include <mutex>
#include <string>

#include "engine/core/director.h"
#include "engine/platform/java_bridge.h"
#include "game/app/Globals.h"
#include "game/platform/ZorbixRewardListener.h"

namespace {

const char* const kVoid = "()V";
const char* const kString = "()Ljava/lang/String;";

// The listener slot. Recursive: a listener may clear the slot from inside its own callback.
std::recursive_mutex g_listenerLock;
// Holds one listener at a time and does not own it: whoever registers it must remove it before it
// is destroyed.
ZorbixRewardListener* zorbixRewardListener = nullptr;

void callVoid(const char* method, const char* signature = kVoid, const std::vector<eng::JavaArg>& args = {}) {
    // A method that is not found is logged by the bridge and does nothing.
    eng::JavaBridge::get().callStaticVoid(ZorbixBridgeClassName, method, signature, args);
}

// Only the exact text "YES" counts, so an empty answer from a failed call reads as not loaded.
bool askYes(const char* method) {
    return eng::JavaBridge::get().callStaticStringOrEmpty(ZorbixBridgeClassName, method, kString) == "YES";
}

// Reads one decimal integer from the start of `text`: blanks skipped, an optional sign, then digits up to the
// first other character. No number, a negative one or one beyond the int range gives 0.
int leadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value is at most INT_MAX before the next multiplication and
        // cannot overflow the long long, however many digits follow. " 120px" gives 120.
        if (value > INT_MAX) return 0;
    }
    return negative ? 0 : static_cast<int>(value);
}

template <class Callback>
void forwardToListener(Callback callback) {
    // The lock is held during the callback, so another thread cannot remove the listener halfway
    // through it. A slow callback therefore makes set and remove wait.
    std::lock_guard<std::recursive_mutex> lock(g_listenerLock);
    if (zorbixRewardListener) callback(*zorbixRewardListener);
}

}  // namespace

void Zorbix::showBannerAdsTop() {
    callVoid("bannerAdTop");
}
void Zorbix::showBannerAdsBottom() {
    callVoid("bannerAdBottom");
}
void Zorbix::hideBannerAds() {
    callVoid("hideBanner");
}
void Zorbix::showRectangleBanner(rectangleBannerPostion position) {
    callVoid("showRectangleBanner", "(I)V", {static_cast<int>(position)});
}
void Zorbix::hideRectangleBanner() {
    callVoid("rectangleBannerHide");
}
void Zorbix::showInterstitialAds() {
    callVoid("interstitialAd");
}
void Zorbix::showAppOpenAD() {
    callVoid("AppOpenAD");
}
void Zorbix::ShowOverlayAD() {
    callVoid("ShowAlertAD");
}
void Zorbix::showMoreApps() {
    callVoid("moreApps");
}
void Zorbix::showRewardAds() {
    callVoid("RewardVideoAD");
}

bool Zorbix::isInterstitalADLoaded() {
    return askYes("isLoadinterstitialAd");
}
bool Zorbix::isIconADLoaded() {
    return askYes("isIconLoaded");
}
bool Zorbix::isOverlayADLoaded() {
    return askYes("isAlertLoaded");
}

int Zorbix::getBannerHeight() {
    return leadingInt(
        eng::JavaBridge::get().callStaticStringOrEmpty(ZorbixBridgeClassName, "bannerHeight", kString));
}

// x and y are the centre of the icon, measured from the bottom left. With a frame of 2048 by 1536
// over a design of 1024 by 768 both factors are 2, so an icon at (71, 119) of 80 by 100 gets left
// 62, top 1198, width 160 and height 200.
void Zorbix::showIconAd(float x, float y, float w, float h) {
    // Design units to screen pixels the way a widget's box is converted: origin top left, y downwards.
    const eng::Size frame = eng::Director::get().getFrameSize();
    const eng::Size design = eng::Director::get().getWinSize();
    const float sx = frame.width / design.width;
    const float sy = frame.height / design.height;
    const float left = frame.width / 2 + (x - w / 2 - design.width / 2) * sx;
    const float top = frame.height / 2 - (y + h / 2 - design.height / 2) * sy;
    callVoid(
        "showIconAd", "(IIII)V",
        {static_cast<int>(left), static_cast<int>(top), static_cast<int>(w * sx), static_cast<int>(h * sy)});
}

// Hides by shrinking: the icon is sent to the bottom left corner with width and height 0.
void Zorbix::hideIconAd() {
    showIconAd(0, 0, 0, 0);
}

// Replaces an earlier listener without telling it.
void Zorbix::setZorbixRewardListener(ZorbixRewardListener* listener) {
    std::lock_guard<std::recursive_mutex> lock(g_listenerLock);
    zorbixRewardListener = listener;
}

void Zorbix::removeZorbixRewardListener() {
    std::lock_guard<std::recursive_mutex> lock(g_listenerLock);
    zorbixRewardListener = nullptr;
}

ZorbixRewardListener* Zorbix::getZorbixRewardListener() {
    std::lock_guard<std::recursive_mutex> lock(g_listenerLock);
    return zorbixRewardListener;
}

// Must run before reward events can arrive through the bridge. The names follow the JNI pattern of
// package, class and method, so renaming any of these on the Java side means changing both the
// string and the function here.
void Zorbix::registerNatives() {
    eng::JavaNatives& natives = eng::JavaNatives::get();
    natives.registerNative("Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnRewardADLoaded",
                           &Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnRewardADLoaded);
    natives.registerNative("Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnRewardAdFailedToLoad",
                           &Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnRewardAdFailedToLoad);
    natives.registerNative("Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnUserEarnedReward",
                           &Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnUserEarnedReward);
}

extern "C" {

// This and the two functions below ignore the Java arguments and do nothing while no listener is
// set; an event arriving then is not kept for later.
void Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnRewardADLoaded(eng::JavaEnv*, eng::JavaObject*) {
    forwardToListener([](ZorbixRewardListener& l) { l.onRewardAdLoaded(); });
}

void Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnRewardAdFailedToLoad(eng::JavaEnv*, eng::JavaObject*) {
    forwardToListener([](ZorbixRewardListener& l) { l.onRewardAdFailedToLoad(); });
}

void Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnUserEarnedReward(eng::JavaEnv*, eng::JavaObject*) {
    forwardToListener([](ZorbixRewardListener& l) { l.onUserEarnedReward(); });
}

}  // extern "C"
