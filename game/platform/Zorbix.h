#pragma once
// The advertising SDK as the game sees it: static calls of the SDK's Java bridge class (class path
// ZorbixBridgeClassName) through the engine's Java bridge, the one rewarded-video listener slot, and the
// three natives the SDK calls back. A Java method that is not found makes its call a no-op: void calls do
// nothing, yes/no queries answer false, the banner height is 0.
#include "engine/app/java_side.h"

class ZorbixRewardListener;

class Zorbix {
  public:
    // Where the rectangle banner goes; passed to Java as its integer value (the game uses Center, 4).
    enum rectangleBannerPostion {
        TopLeft = 0,
        TopCenter = 1,
        TopRight = 2,
        CenterLeft = 3,
        Center = 4,
        CenterRight = 5,
        BottomLeft = 6,
        BottomCenter = 7,
        BottomRight = 8,
    };

    // ---- Banners and full-screen advertisements ----

    // The banner at the top ("bannerAdTop") or at the bottom ("bannerAdBottom") of the screen.
    static void showBannerAdsTop();
    static void showBannerAdsBottom();
    // Hides the banner ("hideBanner").
    static void hideBannerAds();
    // The rectangle banner at a position ("showRectangleBanner"), and hiding it ("rectangleBannerHide").
    static void showRectangleBanner(rectangleBannerPostion position);
    static void hideRectangleBanner();
    // A full-screen interstitial ("interstitialAd").
    static void showInterstitialAds();
    // The app-open advertisement ("AppOpenAD") and the overlay advertisement ("ShowAlertAD").
    static void showAppOpenAD();
    static void ShowOverlayAD();
    // The SDK's more-apps page ("moreApps").
    static void showMoreApps();
    // Starts a rewarded video ("RewardVideoAD"); the outcome arrives later through the listener slot.
    static void showRewardAds();

    // ---- Queries (true exactly when the SDK answers the three characters "YES") ----

    // An interstitial is ready ("isLoadinterstitialAd").
    static bool isInterstitalADLoaded();
    // The icon advertisement is ready ("isIconLoaded").
    static bool isIconADLoaded();
    // The overlay advertisement is ready ("isAlertLoaded").
    static bool isOverlayADLoaded();
    // The top banner's height in pixels: one decimal integer read from the start of the SDK's answer. An
    // answer that does not begin with a number, a negative number or one too large for an int gives 0.
    static int getBannerHeight();

    // ---- Icon advertisement ----

    // Shows the icon advertisement over the rectangle centred at (x, y) with size w x h (design units),
    // handed to Java in screen pixels from the top-left corner, y downwards: left, top, width, height.
    static void showIconAd(float x, float y, float w, float h);
    // Hides it: the same call with the 0 x 0 rectangle at the design origin.
    static void hideIconAd();

    // ---- Rewarded-video listener slot (guarded by a lock the same thread may take again) ----

    // Makes `listener` the one that receives the next callbacks (replacing any earlier one).
    static void setZorbixRewardListener(ZorbixRewardListener* listener);
    // Empties the slot; after it returns no callback reaches the listener that was there.
    static void removeZorbixRewardListener();
    // The listener in the slot now (tests and logs).
    static ZorbixRewardListener* getZorbixRewardListener();

    // Registers the three exported natives with the platform's natives registry (appInit calls it).
    static void registerNatives();
};

// The natives the SDK's rewarded-video class calls, on whatever thread it uses. Each forwards to the listener
// in the slot, if any, while holding the slot's lock; the environment and object are ignored.
extern "C" {
void Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnRewardADLoaded(eng::JavaEnv* env, eng::JavaObject* thiz);
void Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnRewardAdFailedToLoad(eng::JavaEnv* env,
                                                                          eng::JavaObject* thiz);
void Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnUserEarnedReward(eng::JavaEnv* env,
                                                                      eng::JavaObject* thiz);
}
