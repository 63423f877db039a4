/*
 * Turns each static method into one static call on the activity class. The signature string must
 * match the Java method exactly, as JNI looks methods up by name and signature together.
 */
#include "game/platform/AdSponsor.h"

#include "engine/platform/java_bridge.h"
#include "game/app/Globals.h"

namespace {

void callActivity(const char* method, const char* signature, const std::vector<eng::JavaArg>& args = {}) {
    eng::JavaBridge::get().callStaticVoid(AppActivityClassName, method, signature, args);
}

}  // namespace

eng::Scene* AdSponsor::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (!scene) return nullptr;
    // Without the layer the scene is still returned, empty; the result is null only when the scene
    // itself could not be created.
    if (AdSponsor* layer = eng::create<AdSponsor>()) scene->addChild(layer, 0);
    return scene;
}

bool AdSponsor::init() {
    return eng::Layer::init();
}

void AdSponsor::RateGame() {
    callActivity("Review_Popup", "()V");
}

void AdSponsor::AppOpenMethod() {
    callActivity("AppOpenMethod", "()V");
}

void AdSponsor::showVideoSponsorAds() {
    callActivity("showVideoSponsorAdsMethod", "()V");
}

void AdSponsor::showSponsorAds() {
    callActivity("showSponsorAdsMethod", "()V");
}

void AdSponsor::setFirebaseEvent(const std::string& name) {
    callActivity("firebaseEvent", "(Ljava/lang/String;)V", {name});
}

// Does not go through callActivity, because the Java method returns a string and so needs the
// string call.
void AdSponsor::Show_Level_No(int number) {
    eng::JavaBridge::get().callStaticStringOrEmpty(AppActivityClassName, "Show_Level_call",
                                                   "(I)Ljava/lang/String;", {number});
}
