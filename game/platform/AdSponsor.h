#pragma once
// Static calls of the app's Java activity (class path AppActivityClassName) for the review dialog, the
// app-open advertisement, sponsor advertisements and analytics events. A layer only by kinship with
// BridgeClass; no operation uses an instance.
#include <string>

#include "engine/core/scene.h"

class AdSponsor : public eng::Layer {
  public:
    // A scene holding one AdSponsor layer.
    static eng::Scene* createScene();
    bool init() override;

    // The in-app review dialog.
    static void RateGame();
    // The app-open advertisement.
    static void AppOpenMethod();
    // The sponsor video and the sponsor advertisement.
    static void showVideoSponsorAds();
    static void showSponsorAds();
    // An analytics event by name.
    static void setFirebaseEvent(const std::string& name);
    // Tells the activity the level number (its answer is not used).
    static void Show_Level_No(int number);
};
