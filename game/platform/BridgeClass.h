#pragma once
// Static calls of the app's Java activity (class path AppActivityClassName): sharing the screenshot, the
// market page, and the advertisement shortcuts built on Zorbix. It is a layer only so that scenes may hold
// one; no operation uses an instance.
#include "engine/core/scene.h"

class BridgeClass : public eng::Layer {
  public:
    // A lazily created instance, never freed.
    static BridgeClass* getInstance();

    // Hands "ScreenShot.png" to the activity's share method.
    static void ShareMyImage();
    // The same as ShareMyImage.
    static void CaptureScreen();
    // Hands "ScreenShot.png" to the activity's save method.
    static void SaveMyImage();
    // Opens the app's market page.
    static void RateGame();
    // Asks the activity for its exit popup.
    static void exitGame();
    // Starts a rewarded video (the outcome arrives through the Zorbix listener).
    static void rewardAd();
    // The SDK's more-apps page.
    static void MoreGame();
    // Banner at the top, banner at the bottom, rectangle banner, all hidden, interstitial.
    static void showTopBannerAd();
    static void showAd();
    static void showBoxAd();
    static void hideAd();
    static void admobFullAd();
    // 1 - (h * h / frame height) / window height for the banner height h: the share of the window left
    // below the banner. 1 when the frame height is unknown.
    static float scaleMyView();
    // Kept for callers that adjust nothing.
    static void ViewScale();
    static void scaleAfterAd(bool flag);
};
